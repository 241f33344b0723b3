// stgtool: its commands on a file, its exit codes, and "hold" keeping a
// file from every other open.

#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::storage;
using namespace storagetest;

namespace {

std::string Tool() { return (kyrtest::ProgramDir() / "stgtool").string(); }

// Puts the tool's path in front, so callers give just the command and its operands. Empty args run
// the tool bare, as the first row of ExitCodes does.
kyrtest::ProcessResult RunTool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{Tool()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kyrtest::RunProcess(argv);
}

// put takes the stream's bytes from standard input, which the shell redirects from the input file.
// After the script, sh assigns the arguments from $0 on: tool, file, path, input. The quotes keep
// spaces in paths whole, and exec makes the exit code the tool's own.
kyrtest::ProcessResult Put(const std::filesystem::path& file, const std::string& path,
                           const std::filesystem::path& input) {
  return kyrtest::RunProcess({"/bin/sh", "-c", "exec \"$0\" put \"$1\" \"$2\" < \"$3\"", Tool(), file.string(), path,
                              input.string()});
}

}  // namespace

TEST(StgTool, CommandsOnAFile) {
  kyrtest::TempDir dir;
  const auto file = dir / "tool.kyr";
  const auto input = dir / "input.bin";
  const std::string bytes = Pattern(6000, 5);
  // The temporary ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before put reads it.
  std::ofstream(input, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  ASSERT_EQ(Put(file, "Node/Inner/Data", input).exit_code, 0) << "creates the file and the storages";
  ASSERT_EQ(Put(file, "Top", input).exit_code, 0);
  auto listed = RunTool({"list", file.string()});
  EXPECT_EQ(listed.exit_code, 0);
  // Streams show their size and storages a slash, with two spaces of indent for each level. Top
  // comes first although it was put last, so the listing does not follow creation order.
  EXPECT_EQ(listed.output, "Top  6000\nNode/\n  Inner/\n    Data  6000\n");
  auto cat = RunTool({"cat", file.string(), "Node/Inner/Data"});
  EXPECT_EQ(cat.exit_code, 0);
  EXPECT_TRUE(cat.output == bytes);

  // The last operand is a new name, not a path: Inner stays under Node and becomes Node/Renamed.
  EXPECT_EQ(RunTool({"mv", file.string(), "Node/Inner", "Renamed"}).exit_code, 0);
  EXPECT_EQ(RunTool({"rm", file.string(), "Top"}).exit_code, 0);
  Tree tree;
  ASSERT_EQ(ReadTreeFile(file, &tree), S_OK);
  EXPECT_TRUE(SameTree(tree, Tree{{"Node/", ""}, {"Node/Renamed/", ""}, {"Node/Renamed/Data", bytes}}));
}

TEST(StgTool, ExitCodes) {
  kyrtest::TempDir dir;
  const auto file = dir / "codes.kyr";
  struct ToolCase { std::vector<std::string> args; int exit; const char* output; };
  // Exit code 2 stands for a command line the tool cannot use, 1 for a storage call that failed.
  // The text need only occur somewhere in the output. The list row relies on codes.kyr not
  // existing yet, so the file is created after the loop.
  const ToolCase kCases[] = {
      {{}, 2, "stgtool --help"},
      {{"list"}, 2, "list takes 1 argument"},
      {{"frobnicate", file.string()}, 2, "unknown command 'frobnicate'"},
      {{"hold", file.string(), "soon"}, 2, "not 'soon'"},
      {{"list", file.string()}, 1, "no such file or element (0x80030002)"},
      {{"cat", (dir / "no" / "x.kyr").string(), "S"}, 1, "no such folder or path (0x80030003)"},
      {{"put", file.string(), "S", "--zip"}, 2, "unknown option '--zip'"},
  };
  for (const auto& c : kCases) {
    auto result = RunTool(c.args);
    EXPECT_EQ(result.exit_code, c.exit) << result.output;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
  }
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgCreateDocfile(file, kCreate, &root), S_OK);
  root.reset();
  // The file exists now, so the same code 0x80030002 that list gave for a missing file here means
  // a missing element.
  auto missing = RunTool({"cat", file.string(), "Missing"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("0x80030002"), std::string::npos) << missing.output;
}

TEST(StgTool, HoldKeepsOtherProcessesOut) {
  kyrtest::TempDir dir;
  const auto file = dir / "held.kyr";
  std::shared_ptr<Storage> root;
  ASSERT_EQ(StgCreateDocfile(file, kCreate, &root), S_OK);
  // Our own handle has to go first, or hold would itself meet a sharing violation.
  root.reset();

  kyrtest::BackgroundProcess holder({Tool(), "hold", file.string(), "30"}, "held");
  ASSERT_TRUE(holder.ok());

  EXPECT_EQ(StgOpenStorage(file, kRw, &root), STG_E_SHAREVIOLATION);
  // Asking just to read does not help: hold shuts out readers as well as writers.
  EXPECT_EQ(StgOpenStorage(file, kRead, &root), STG_E_SHAREVIOLATION);
  auto listed = RunTool({"list", file.string()});
  EXPECT_EQ(listed.exit_code, 1);
  // 0x80030020 is the value of STG_E_SHAREVIOLATION, so a second tool process fails for the same
  // reason as the opens above.
  EXPECT_NE(listed.output.find("0x80030020"), std::string::npos) << listed.output;

  holder.Kill();
  EXPECT_EQ(StgOpenStorage(file, kRw, &root), S_OK);
}
