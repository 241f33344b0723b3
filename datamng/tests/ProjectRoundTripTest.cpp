// A project-sized container: 200 storages of 50 streams, half of them
// compressed, written, closed, reopened and read back; python3-olefile, an
// independent reader, lists the same tree.

#include "KYR2VIEWStgDataFile.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

// Writes a container with one CKYR2VIEWStgDataFile object, then opens and checks it with a second
// one. Content depends on the two indexes alone, so the reading pass regenerates each expected
// text instead of keeping it. The map of written sizes serves the closing olefile comparison. The
// zip flag is state of the object, so both passes set it by the same parity before touching a
// storage.
constexpr int kStorages = 200;
constexpr int kStreams = 50;

QString StorageName(int s) { return QString("Node%1").arg(s, 3, 10, QChar('0')); }
QString StreamName(int i) { return QString("Key%1").arg(i); }

// Text-like content of varied length, ending with the zero byte the callers store.
std::string Content(int s, int i) {
  // Indexes below 1000 streams per storage give distinct seeds: storage 3, stream 7 seeds with
  // 3007.
  std::mt19937 random(static_cast<unsigned>(s * 1000 + i));
  std::string text;
  const int words = static_cast<int>(random() % 200);
  for (int w = 0; w < words; ++w) text += "Param" + std::to_string(random() % 97) + "&" + std::to_string(random()) + ",";
  // Even when no words are drawn the text is one byte long, so no write is empty.
  text += '\0';
  return text;
}

TEST(ProjectRoundTrip, TwoHundredStoragesOfFiftyStreams) {
  kyrtest::TempDir dir;
  const QString file = QString::fromStdString((dir / "big.kyr").string());
  std::map<std::string, std::uint32_t> written;  // path -> stored size
  {
    CKYR2VIEWStgDataFile stg;
    ASSERT_EQ(stg.Create(file), 0u);
    for (int s = 0; s < kStorages; ++s) {
      stg.SetZipFlag(s % 2 == 0 ? 1 : 0);
      _Node* storage = nullptr;
      ASSERT_EQ(stg.CreateChild(StorageName(s), 1, nullptr, &storage), 0u);
      for (int i = 0; i < kStreams; ++i) {
        _Node* stream = nullptr;
        ASSERT_EQ(stg.CreateChild(StreamName(i), 2, storage, &stream), 0u);
        std::string data = Content(s, i);
        ASSERT_EQ(stg.Write(stream, reinterpret_cast<const std::uint8_t*>(data.data()),
                            static_cast<std::uint32_t>(data.size())), 0u);
        // The stream keeps the size it was given when its code is shorter.
        written[(StorageName(s) + "/" + StreamName(i)).toStdString()] =
            std::max<std::uint32_t>(static_cast<std::uint32_t>(data.size()), stream->iDataLen);
      }
    }
    // The commit precedes the close, and the scope ends the writer before the reader opens the
    // file.
    stg.SetDataCommit();
    stg.Close();
  }

  CKYR2VIEWStgDataFile stg;
  ASSERT_EQ(stg.Open(file), 0u);
  QStringList storages;
  stg.GetChildList(nullptr, storages);
  ASSERT_EQ(storages.size(), kStorages);
  // The longest content is 199 words of 19 bytes plus the zero byte, 3782 bytes, so 1 MiB leaves
  // ample room.
  std::vector<std::uint8_t> buffer(1 << 20);
  for (int s = 0; s < kStorages; ++s) {
    stg.SetZipFlag(s % 2 == 0 ? 1 : 0);
    _Node* storage = stg.GetChild(StorageName(s), nullptr);
    ASSERT_NE(storage, nullptr);
    for (int i = 0; i < kStreams; ++i) {
      _Node* stream = stg.GetChild(StreamName(i), storage);
      ASSERT_NE(stream, nullptr);
      std::uint32_t length = 0;
      ASSERT_EQ(stg.Read(stream, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &length), 0u);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), length), Content(s, i))
          << StorageName(s).toStdString() << "/" << StreamName(i).toStdString();
    }
  }
  stg.Close();

  // Required only here, after the C++ round trip has been checked.
  KYR_REQUIRE_PYTHON("olefile");
  auto listed = kyrtest::RunPython(
      "import olefile, sys\n"
      "ole = olefile.OleFileIO(sys.argv[1])\n"
      "for entry in sorted(ole.listdir(streams=True, storages=False)):\n"
      "    print('/'.join(entry), ole.get_size('/'.join(entry)))\n",
      {(dir / "big.kyr").string()});
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  std::string expected;
  // Map order matches Python's sort of path parts because all storage names have the same length;
  // in both, Key10 comes before Key2.
  for (const auto& [path, size] : written) expected += path + " " + std::to_string(size) + "\n";
  EXPECT_EQ(listed.output, expected);
}

}  // namespace
