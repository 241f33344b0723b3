// The device data stream: a device folder read as one stream and written
// back into another, in chunks of every size; the lists a restore refuses
// before it writes anything; links neither read nor followed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "DevMgr/devhub_stream.h"
#include "device_stream.h"
#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;
using devhub::DeviceStream;

// The stream is drained into one vector until a call fails or answers 0 bytes. With a chunk of
// 1024 and a stream of 490 bytes, the first call brings all 490 and the second brings 0. Bytes
// delivered by a failing call are dropped, because the loop leaves before the insert.
std::vector<std::uint8_t> ReadAll(const fs::path& folder, std::size_t chunk, std::int32_t* last = nullptr) {
  DeviceStream stream(folder.string() + "/", true);
  EXPECT_TRUE(stream.MakeList());
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> buffer(chunk);
  // The bound on calls lets a stream that never answers 0 fail a test instead of hanging it.
  for (int calls = 0; calls < 100000; ++calls) {
    std::size_t count = 0;
    const std::int32_t rc = stream.Read(buffer.data(), chunk, &count);
    if (last != nullptr) *last = rc;
    if (rc != 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
    if (count == 0) break;
  }
  return bytes;
}

// The stream without its mark, written in chunks; the result of the last
// call and whether the stream said it was whole (a count below the chunk).
std::int32_t WriteAll(const fs::path& folder, const std::vector<std::uint8_t>& stream_bytes, std::size_t chunk,
                      bool* ended = nullptr) {
  DeviceStream stream(folder.string() + "/", false);
  // Reading starts at 4 because the writing side expects the list length first, not the mark.
  for (std::size_t at = 4; at < stream_bytes.size(); at += chunk) {
    const std::size_t n = std::min(chunk, stream_bytes.size() - at);
    std::size_t count = 0;
    const std::int32_t rc = stream.Write(stream_bytes.data() + at, n, &count);
    if (rc != 0) return rc;
    // The count is compared with n, not with chunk, so a short last piece is not taken for the end
    // of the stream.
    if (count < n) {
      if (ended != nullptr) *ended = true;
      return 0;
    }
  }
  return 0;
}

// Paths are kept relative to the folder, so source and target maps compare equal when names and
// contents agree. Empty folders leave no trace in the map. is_regular_file follows links, hence
// the second check.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && !e.is_symlink()) files[fs::relative(e.path(), folder).string()] = kyrtest::ReadText(e.path());
  return files;
}

// The four bytes are in little-endian order: 10 01 00 00 gives 272. The top byte is cast before
// its shift because a value of 0x80 or more would otherwise reach the sign bit of an int. The
// caller must have at + 3 inside the vector.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

class DeviceStreamTest : public testing::Test {
 protected:
  // The fixed sizes determine the numbers in the tests: 4 bytes of mark, 4 of list length, two
  // entries of 136, then 160 and 50 bytes of contents make 490. The target gets its folders here
  // because a restore fails without them.
  void SetUp() override {
    fs::create_directories(source() / "DirData/NCPRG");
    kyrtest::WriteText(source() / "DataHeader.bin", std::string(160, 'h'));
    kyrtest::WriteText(source() / "DirData/NCPRG/1000.PRG", std::string(50, 'p'));
    fs::create_directories(target() / "DirData/NCPRG");
  }
  fs::path source() const { return dir_ / "Device1"; }
  fs::path target() const { return dir_ / "Device2"; }

  kyrtest::TempDir dir_;
};

TEST_F(DeviceStreamTest, AFolderIsMarkListAndContents) {
  const auto bytes = ReadAll(source(), 1024);
  ASSERT_EQ(bytes.size(), 490u);
  EXPECT_EQ(Le32(bytes, 0), 0x0A0A0A0Au);
  EXPECT_EQ(Le32(bytes, 4), 272u);
  std::map<std::string, std::uint32_t> listed;
  // An entry is a 4-byte size followed by a 132-byte path field. Collecting into a map makes the
  // check independent of the order in which the folder was walked.
  for (std::size_t at = 8; at < 8 + 272; at += 136)
    listed[reinterpret_cast<const char*>(bytes.data() + at + 4)] = Le32(bytes, at);
  EXPECT_EQ(listed, (std::map<std::string, std::uint32_t>{{"DataHeader.bin", 160}, {"DirData/NCPRG/1000.PRG", 50}}));
  // The contents follow in list order.
  const bool header_first = std::string(reinterpret_cast<const char*>(bytes.data() + 12)) == "DataHeader.bin";
  // Offset 280 is the first content byte, after 8 bytes of head and 272 of list; 489 is the last
  // of the stream.
  EXPECT_EQ(bytes[280], header_first ? 'h' : 'p');
  EXPECT_EQ(bytes[489], header_first ? 'p' : 'h');
}

TEST_F(DeviceStreamTest, EveryChunkSizeGivesTheSameStreamAndAnEmptyEnd) {
  const auto whole = ReadAll(source(), 1024);
  // The sizes cover a read of just the head (8), one byte more, one entry's length, and 245 and
  // 490, which divide the stream exactly. In those two cases the last full chunk looks like any
  // other, and one more read with 0 bytes ends the loop.
  for (std::size_t chunk : {8u, 9u, 136u, 245u, 490u, 1024u}) {
    DeviceStream stream(source().string() + "/", true);
    ASSERT_TRUE(stream.MakeList());
    std::vector<std::uint8_t> bytes, buffer(chunk);
    std::size_t count = chunk;
    while (count == chunk) {
      ASSERT_EQ(stream.Read(buffer.data(), chunk, &count), 0) << chunk;
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
    }
    EXPECT_EQ(bytes, whole) << chunk;
    // A stream read to its end answers 0 bytes from then on.
    ASSERT_EQ(stream.Read(buffer.data(), chunk, &count), 0);
    EXPECT_EQ(count, 0u) << chunk;
  }
  DeviceStream small(source().string() + "/", true);
  ASSERT_TRUE(small.MakeList());
  std::uint8_t head[7];
  std::size_t count = 0;
  // Seven bytes cannot hold the eight of mark and list length, so the first read is refused with
  // 16.
  EXPECT_EQ(small.Read(head, sizeof(head), &count), 16);
}

TEST_F(DeviceStreamTest, ARestoreRecreatesTheFilesInChunksOfEverySize) {
  kyrtest::WriteText(source() / "DirData/NCPRG/EMPTY.PRG", "");  // an empty program is backed up too
  const auto bytes = ReadAll(source(), 1024);
  // Chunks of 1 and 7 split the length field and the entries across calls, so the writer has to
  // carry partial data over. The empty program has an entry but no content bytes and must still be
  // created.
  for (std::size_t chunk : {1u, 7u, 136u, 160u, 1024u}) {
    fs::remove_all(target());
    fs::create_directories(target() / "DirData/NCPRG");
    // An older, longer file at a target is replaced, not written over.
    kyrtest::WriteText(target() / "DataHeader.bin", std::string(500, 'o'));
    bool ended = false;
    ASSERT_EQ(WriteAll(target(), bytes, chunk, &ended), 0) << chunk;
    EXPECT_EQ(Files(target()), Files(source())) << chunk;
  }
  // Bytes after the last file's contents are not the stream's.
  auto longer = bytes;
  longer.insert(longer.end(), 100, 'x');
  bool ended = false;
  // One call offers 722 bytes, of which 622 belong to the stream: 4 of length, three entries and
  // 210 of contents. The count below the offer sets ended.
  ASSERT_EQ(WriteAll(target(), longer, 1024, &ended), 0);
  EXPECT_TRUE(ended);
  EXPECT_EQ(Files(target()), Files(source()));
}

TEST_F(DeviceStreamTest, ARestoreKnowsWhetherItIsWhole) {
  const auto bytes = ReadAll(source(), 1024);
  DeviceStream cut(target().string() + "/", false);
  std::size_t count = 0;
  // A cut stream is no error for Write, which takes all it is given and answers 0. A caller learns
  // that something is missing from Complete, and the same object can still take the rest.
  ASSERT_EQ(cut.Write(bytes.data() + 4, bytes.size() - 4 - 1, &count), 0);  // the last byte missing
  EXPECT_EQ(count, bytes.size() - 5);
  EXPECT_FALSE(cut.Complete());
  ASSERT_EQ(cut.Write(bytes.data() + bytes.size() - 1, 1, &count), 0);
  EXPECT_TRUE(cut.Complete());
  DeviceStream nothing(target().string() + "/", false);
  EXPECT_FALSE(nothing.Complete());
}

// A refused list writes nothing, not even the files listed before the bad entry.
TEST_F(DeviceStreamTest, BadListsAreRefusedBeforeAnyFileIsWritten) {
  const auto good = ReadAll(source(), 1024);
  const auto with_path = [&](const std::string& path, std::size_t field = 132) {
    auto bytes = good;
    // The second entry gets the path.
    std::uint8_t* at = bytes.data() + 8 + 136 + 4;
    // The filler holds no zero byte, so a path that fills its field really has no terminator: 140
    // letters are cut to 132 and none is added.
    std::memset(at, 'z', 132);
    std::memcpy(at, path.data(), std::min(path.size(), field));
    if (path.size() < field) at[path.size()] = '\0';
    return bytes;
  };
  auto odd_length = good;
  // The length 272 is 10 01 00 00 in the stream; 100 in the low byte makes it 356, between two and
  // three entries.
  odd_length[4] = 100;
  auto too_long = good;
  // These bytes spell 0x00CF8588, which is 100,001 entries, one more than the bound allows.
  too_long[4] = 0x88;  // 13,600,136: a multiple of 136 above the bound
  too_long[5] = 0x85;
  too_long[6] = 0xCF;
  too_long[7] = 0x00;
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"length not a multiple of 136", odd_length},
      {"length over 13,600,000", too_long},
      {"parent folder", with_path("../escaped")},
      {"parent folder inside", with_path("DirData/../../escaped")},
      {"absolute path", with_path("/tmp/escaped")},
      {"backslash", with_path("DirData\\NCPRG\\x")},
      {"empty part", with_path("DirData//x")},
      {"empty path", with_path("")},
      {"no terminator", with_path(std::string(140, 'a'), 132)},
  };
  for (const auto& [what, bytes] : cases) {
    fs::remove_all(target());
    fs::create_directories(target() / "DirData/NCPRG");
    EXPECT_EQ(WriteAll(target(), bytes, 1024), 18) << what;
    EXPECT_TRUE(Files(target()).empty()) << what;
  }
  // Both parent paths would have ended up here, beside the target folder.
  EXPECT_FALSE(fs::exists(dir_ / "escaped"));
}

TEST_F(DeviceStreamTest, LinksAreNeitherBackedUpNorFollowed) {
  kyrtest::WriteText(dir_ / "outside.txt", "secret");
  fs::create_symlink(dir_ / "outside.txt", source() / "link.txt");
  // This link leads to a folder that contains the source itself, so a walk that followed it would
  // meet the source again.
  fs::create_directory_symlink(dir_.path(), source() / "linked");
  fs::create_directories(source() / ".hidden");
  kyrtest::WriteText(source() / ".hidden/x", "x");
  const auto bytes = ReadAll(source(), 1024);
  EXPECT_EQ(Le32(bytes, 4), 272u);  // only the two files

  // A restore whose folder part is a link to elsewhere writes nothing there.
  fs::remove_all(target());
  fs::create_directories(target());
  // The NCPRG folder exists behind the link, so a write that followed it would succeed; its
  // absence afterwards shows that the link was refused.
  fs::create_directories(dir_ / "elsewhere/NCPRG");
  fs::create_directory_symlink(dir_ / "elsewhere", target() / "DirData");
  EXPECT_EQ(WriteAll(target(), bytes, 1024), 18);
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere/NCPRG/1000.PRG"));
  // A restore makes no folders.
  fs::remove(target() / "DirData");
  EXPECT_EQ(WriteAll(target(), bytes, 1024), 18);
}

TEST_F(DeviceStreamTest, AFileShorterThanItsEntryEndsTheBackup) {
  DeviceStream stream(source().string() + "/", true);
  ASSERT_TRUE(stream.MakeList());
  // The files shrink after the list has fixed their sizes at 160 and 50. Both are cut, so
  // whichever comes first is already too short.
  fs::resize_file(source() / "DataHeader.bin", 10);
  fs::resize_file(source() / "DirData/NCPRG/1000.PRG", 10);
  std::vector<std::uint8_t> buffer(1024);
  std::size_t count = 0;
  EXPECT_EQ(stream.Read(buffer.data(), buffer.size(), &count), 17);
  EXPECT_EQ(count, 280u);  // the head and the list went out before
}

TEST(DeviceDataExports, RefuseBadArguments) {
  std::int32_t error = -1;
  EXPECT_EQ(dvOpenDeviceData(0, "r", &error), nullptr);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(dvOpenDeviceData(0, "r", nullptr), nullptr);
  char buffer[16];
  std::int32_t count = 0;
  EXPECT_EQ(dvReadDeviceData(nullptr, buffer, sizeof(buffer), &count), 5);
  // A missing buffer or count is reported as 16 even though the handle is null too, so the
  // arguments are checked before the handle.
  EXPECT_EQ(dvReadDeviceData(nullptr, nullptr, sizeof(buffer), &count), 16);
  EXPECT_EQ(dvWriteDeviceData(nullptr, buffer, sizeof(buffer), nullptr), 16);
  EXPECT_EQ(dvCloseDeviceData(nullptr), 5);
  EXPECT_EQ(dvCloseDeviceData(buffer), 5);

  // A real device is needed to get past the handle check and reach the mode. No fixture empties
  // the table here, so the test closes the device itself.
  const ATS_HANDLE device = dvCreateVirtualDevice("STREAM-1", "", &error);
  ASSERT_NE(device, 0u);
  EXPECT_EQ(dvOpenDeviceData(device, "a", &error), nullptr);
  EXPECT_EQ(error, 8);
  dvCloseDevice(device);
}

}  // namespace
