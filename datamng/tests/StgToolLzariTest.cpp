// stgtool's LZARI forms against the project container: a stream the tool
// encodes reads back through the container, and a stream the container
// compresses decodes through the tool.

#include "KYR2VIEWStgDataFile.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Tool() { return (kyrtest::ProgramDir() / "stgtool").string(); }

// The tool reads the stream's content from its standard input, so a shell is started just for the
// redirection. With exec the tool replaces the shell, and the exit code seen by the caller is the
// tool's own.
kyrtest::ProcessResult PutFrom(const std::filesystem::path& file, const std::string& path,
                               const std::filesystem::path& input, const char* option) {
  // Paths travel as quoted positional parameters, so blanks in them do no harm. $4 is left
  // unquoted on purpose: an empty option then vanishes instead of reaching the tool as an empty
  // argument.
  return kyrtest::RunProcess({"/bin/sh", "-c", "exec \"$0\" put \"$1\" \"$2\" $4 < \"$3\"", Tool(), file.string(), path,
                              input.string(), option});
}

TEST(StgToolLzari, PutEncodesWhatTheContainerDecodes) {
  kyrtest::TempDir dir;
  // 16 characters of names, 5000 of filling and 3 of "end" make 5019, which is 0x139B; the long
  // run makes the encoded stream certain to be shorter.
  const std::string text = "Param&1,Param&2," + std::string(5000, 'x') + "end";
  kyrtest::WriteText(dir / "in.txt", text);
  auto put = PutFrom(dir / "p.kyr", "Node/Key", dir / "in.txt", "--lzari");
  ASSERT_EQ(put.exit_code, 0) << put.output;

  auto raw = kyrtest::RunProcess({Tool(), "cat", (dir / "p.kyr").string(), "Node/Key"});
  ASSERT_EQ(raw.exit_code, 0);
  ASSERT_GE(raw.output.size(), 4u);
  // The explicit length 4 is needed because the expected bytes contain zeros, which would end a
  // plain C string after two bytes.
  EXPECT_EQ(raw.output.substr(0, 4), std::string("\x9B\x13\x00\x00", 4)) << "the length 5019, little-endian";
  EXPECT_LT(raw.output.size(), text.size());

  CKYR2VIEWStgDataFile stg;
  ASSERT_EQ(stg.Open(QString::fromStdString((dir / "p.kyr").string())), 0u);
  // Set before the Read, so that the container decodes the stream instead of handing out its
  // encoded bytes.
  stg.SetZipFlag(1);
  std::vector<std::uint8_t> buffer(8192);
  std::uint32_t length = 0;
  ASSERT_EQ(stg.Read(stg.GetChild("Key", stg.GetChild("Node", nullptr)), buffer.data(), 8192, &length), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), length), text);
}

TEST(StgToolLzari, CatDecodesWhatTheContainerCompressed) {
  kyrtest::TempDir dir;
  const auto file = dir / "c.kyr";
  const std::string text = std::string(3000, ' ').append("tail");
  {
    CKYR2VIEWStgDataFile stg;
    ASSERT_EQ(stg.Create(QString::fromStdString(file.string())), 0u);
    stg.SetZipFlag(1);
    _Node* node = nullptr;
    ASSERT_EQ(stg.CreateChild("S", 2, nullptr, &node), 0u);
    ASSERT_EQ(stg.Write(node, reinterpret_cast<const std::uint8_t*>(text.data()),
                        static_cast<std::uint32_t>(text.size())), 0u);
  }
  auto decoded = kyrtest::RunProcess({Tool(), "cat", file.string(), "S", "--lzari"});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.output;
  EXPECT_EQ(decoded.output, text);

  kyrtest::WriteText(dir / "short.txt", "ab");
  // Without an option the two bytes are stored as they are, giving a stream too short for the
  // length field that --lzari expects.
  ASSERT_EQ(PutFrom(file, "Short", dir / "short.txt", "").exit_code, 0);
  auto bad = kyrtest::RunProcess({Tool(), "cat", file.string(), "Short", "--lzari"});
  EXPECT_EQ(bad.exit_code, 1) << "fewer than 4 bytes hold no length";
  // An unknown option answers 2, kept apart from the 1 of a stream that cannot be decoded.
  EXPECT_EQ(kyrtest::RunProcess({Tool(), "cat", file.string(), "S", "--other"}).exit_code, 2);
}

}  // namespace
