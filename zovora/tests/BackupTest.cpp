// atcmBackupDevice and atcmRestoreDevice: the checks before anything is
// touched, the backup file's name and place, and files that are no backup.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "DevMgr/devhub_stream.h"
#include "testsupport/test_support.h"
#include "tunemm/tunemm32.h"
#include "zovora/atcm.h"

namespace {

namespace fs = std::filesystem;

// Runs backup and restore on virtual devices whose documents folder is a temporary directory, so
// the files they leave can be checked directly. The Backup fixture uses one device and looks
// mainly at refusals and their result codes. BackupRoundTrip fills one device with program files,
// restores them into a second and has a Python script read the backup's layout independently. In
// both fixtures the environment is set before the first device is created.
class Backup : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", dir_.path().c_str(), 1);
    // The folder must exist beforehand: tests write straight into it, and one checks that it is
    // still empty.
    fs::create_directories(dir_ / "Kyrolith");
    std::int32_t error = -1;
    device_ = atcmCreateVirtualDevice("BACKUP-1", "", &error);
    ASSERT_NE(device_, 0u) << error;
  }
  void TearDown() override { atcmCloseDevice(device_); }

  kyrtest::ScopedEnv documents_{"XDG_DOCUMENTS_DIR"};
  kyrtest::TempDir dir_;
  ATS_HANDLE device_ = 0;
};

TEST_F(Backup, ChecksComeBeforeAnythingIsTouched) {
  // A cancel value already set on entry gives 12, although the device and the name are valid.
  std::int32_t cancel = 1;
  EXPECT_EQ(atcmBackupDevice(device_, "b1", nullptr, 0, &cancel), 12);
  EXPECT_EQ(atcmRestoreDevice(device_, "b1", nullptr, 0, &cancel), 12);
  cancel = 0;
  EXPECT_EQ(atcmBackupDevice(0, "b1", nullptr, 0, &cancel), 2);
  const struct {
    const char* name;
    const char* why;
  } kNames[] = {{"", "empty"}, {"..", "parent"}, {".", "this folder"}, {"a/b", "separator"},
                {"../b1", "parent path"}, {"a\\b", "backslash"}};
  for (const auto& c : kNames) {
    EXPECT_EQ(atcmBackupDevice(device_, c.name, nullptr, 0, &cancel), 4) << c.why;
    EXPECT_EQ(atcmRestoreDevice(device_, c.name, nullptr, 0, &cancel), 4) << c.why;
  }
  EXPECT_EQ(atcmBackupDevice(device_, nullptr, nullptr, 0, nullptr), 4);
  // The folder and the name together hold at most 260 characters.
  const std::size_t folder = (dir_.path() / "Kyrolith/").string().size();
  // The name is sized so that folder and name make 261 characters, one too many: a folder of 30
  // gets a name of 231. The temporary path must be shorter than 261 for the subtraction to hold.
  EXPECT_EQ(atcmBackupDevice(device_, std::string(261 - folder, 'n').c_str(), nullptr, 0, &cancel), 4);
  EXPECT_EQ(cancel, 0);
  // None of the refusals above may have left a file behind.
  EXPECT_TRUE(fs::is_empty(dir_ / "Kyrolith"));
}

TEST_F(Backup, AnExistingFileIsNeverReplaced) {
  kyrtest::WriteText(dir_ / "Kyrolith/kept", "kept");
  EXPECT_EQ(atcmBackupDevice(device_, "kept", nullptr, 0, nullptr), 11);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "Kyrolith/kept"), "kept");
  // The link's target does not exist. A check that followed the link would find nothing and let
  // the backup create the target, which the last line rules out.
  fs::create_symlink(dir_ / "target", dir_ / "Kyrolith/link");
  EXPECT_EQ(atcmBackupDevice(device_, "link", nullptr, 0, nullptr), 11);
  EXPECT_FALSE(fs::exists(dir_ / "target"));
}

TEST_F(Backup, ARestoreNeedsABackupFile) {
  EXPECT_EQ(atcmRestoreDevice(device_, "missing", nullptr, 0, nullptr), 2);
  // The link leads to a file that does begin with four line feeds, so a missing mark cannot be the
  // reason for the 2.
  fs::create_symlink(dir_ / "Kyrolith/real", dir_ / "Kyrolith/link");
  kyrtest::WriteText(dir_ / "Kyrolith/real", "\n\n\n\n");
  EXPECT_EQ(atcmRestoreDevice(device_, "link", nullptr, 0, nullptr), 2);
}

// Devices with data folders (FileSuppression 0): a backup of one restored
// into another, a cancelled backup, a backup file cut short.
class BackupRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    tmReleaseAll();
    setenv("XDG_DOCUMENTS_DIR", (dir_ / "docs").c_str(), 1);
    setenv("KYR_PROGRAM_DIR", (dir_ / "prog").c_str(), 1);
    fs::create_directories(dir_ / "prog");
    // The ini has to be in place before the devices are created, because the tests need their data
    // folders.
    kyrtest::WriteText(dir_ / "prog/ROZ.ini", "[DevMgr]\nFileSuppression=0\n");
    std::int32_t error = -1;
    from_ = atcmCreateVirtualDevice("FROM", "", &error);
    to_ = atcmCreateVirtualDevice("TO", "", &error);
    ASSERT_NE(from_, 0u);
    ASSERT_NE(to_, 0u);
    ASSERT_TRUE(fs::is_directory(Folder(from_) / "DirData/NCPRG"));
    // The CR LF ends would show any text conversion, the 3,000 bytes give the copy some length,
    // and the empty file shows that a restore creates files without content.
    kyrtest::WriteText(Folder(from_) / "DirData/NCPRG/1000.PRG", "(TEST PROGRAM)\r\nM30\r\n");
    kyrtest::WriteText(Folder(from_) / "DirData/NCPRG/2000.PRG", std::string(3000, 'g'));
    kyrtest::WriteText(Folder(from_) / "DirData/NCPRG/EMPTY.PRG", "");
  }
  void TearDown() override {
    atcmCloseDevice(from_);
    atcmCloseDevice(to_);
    tmReleaseAll();
  }
  fs::path Folder(ATS_HANDLE device) const {
    // Folder names count from 1 and the index from 0, so index 0 is Device1.
    return dir_ / "docs/Kyrolith/Device" / ("Device" + std::to_string(dvGetDeviceIndex(device) + 1));
  }
  // Keyed by file name, so two folders compare equal whatever order the directory lists them in.
  std::map<std::string, std::string> Programs(ATS_HANDLE device) const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(Folder(device) / "DirData/NCPRG"))
      files[e.path().filename().string()] = kyrtest::ReadText(e.path());
    return files;
  }

  kyrtest::ScopedEnv documents_{"XDG_DOCUMENTS_DIR"}, program_{"KYR_PROGRAM_DIR"};
  kyrtest::TempDir dir_;
  ATS_HANDLE from_ = 0, to_ = 0;
};

// A callback result of 0 cancels the backup. Count returns its running number, which starts at 1,
// so the backup goes on.
std::int32_t Cancel(ATS_HANDLE, const char*, void*, std::int32_t) { return 0; }
int g_calls = 0;
std::int32_t Count(ATS_HANDLE, const char*, void*, std::int32_t) { return ++g_calls; }

TEST_F(BackupRoundTrip, ABackupRestoredIntoAnotherDeviceGivesItsFiles) {
  // The counter is global and keeps its value between tests, so it is reset here.
  g_calls = 0;
  ASSERT_EQ(atcmBackupDevice(from_, "monday", Count, 1, nullptr), 0);
  EXPECT_GE(g_calls, 2);  // a call after each full chunk
  const std::string backup = kyrtest::ReadText(dir_ / "docs/Kyrolith/monday");
  ASSERT_GE(backup.size(), 8u);
  EXPECT_EQ(backup.substr(0, 4), "\n\n\n\n");
  ASSERT_EQ(atcmRestoreDevice(to_, "monday", nullptr, 0, nullptr), 0);
  EXPECT_EQ(Programs(to_), Programs(from_));
  // The at call throws when the file is absent, so this also shows that the empty file was
  // restored.
  EXPECT_EQ(Programs(to_).at("EMPTY.PRG"), "");
  // The second backup of the same name is refused; the first stays.
  EXPECT_EQ(atcmBackupDevice(to_, "monday", nullptr, 0, nullptr), 11);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "docs/Kyrolith/monday"), backup);
}

TEST_F(BackupRoundTrip, ACancelledBackupLeavesNoFile) {
  std::int32_t cancel = 0;
  // A cancelled backup still returns 0; only the cancel value and the absent file tell it from a
  // finished one.
  EXPECT_EQ(atcmBackupDevice(from_, "cancelled", Cancel, 1, &cancel), 0);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(fs::exists(dir_ / "docs/Kyrolith/cancelled"));
  // Without a value the callback is not asked.
  cancel = 0;
  EXPECT_EQ(atcmBackupDevice(from_, "whole", Cancel, 0, &cancel), 0);
  EXPECT_EQ(cancel, 0);
  EXPECT_TRUE(fs::exists(dir_ / "docs/Kyrolith/whole"));
}

TEST_F(BackupRoundTrip, ABackupFileCutShortIsAFailedRestore) {
  ASSERT_EQ(atcmBackupDevice(from_, "whole", nullptr, 0, nullptr), 0);
  const std::string backup = kyrtest::ReadText(dir_ / "docs/Kyrolith/whole");
  // The cuts lose the last byte, lose the last 1,024 bytes, and leave only the mark with half of
  // the length field. Each gives 1, not the 2 of a file without the mark.
  for (std::size_t cut : {backup.size() - 1, backup.size() - 1024, std::size_t{6}}) {
    kyrtest::WriteText(dir_ / "docs/Kyrolith/cut", backup.substr(0, cut));
    EXPECT_EQ(atcmRestoreDevice(to_, "cut", nullptr, 0, nullptr), 1) << cut;
  }
  // Only the fourth byte differs from a good backup, so the mark alone decides this refusal.
  kyrtest::WriteText(dir_ / "docs/Kyrolith/nomark", "\n\n\nX" + backup.substr(4));
  EXPECT_EQ(atcmRestoreDevice(to_, "nomark", nullptr, 0, nullptr), 2);
}

TEST_F(BackupRoundTrip, TenStreamsAtMost) {
  std::vector<void*> streams;
  std::int32_t error = -1;
  // Reading and writing streams alternate, five of each, and count towards the same limit of ten.
  for (int i = 0; i < 10; ++i) {
    streams.push_back(dvOpenDeviceData(from_, i % 2 == 0 ? "r" : "w", &error));
    ASSERT_NE(streams.back(), nullptr) << i << " " << error;
  }
  EXPECT_EQ(dvOpenDeviceData(from_, "r", &error), nullptr);
  EXPECT_EQ(error, 11);
  // The backup needs a stream of its own and finds none left; it must not leave an empty file
  // either.
  EXPECT_EQ(atcmBackupDevice(from_, "busy", nullptr, 0, nullptr), 31);  // 11 converted
  EXPECT_FALSE(fs::exists(dir_ / "docs/Kyrolith/busy"));
  // The writing streams at odd positions received no data, and closing them reports 18. They must
  // give their places back all the same.
  for (std::size_t i = 0; i < streams.size(); ++i) EXPECT_EQ(dvCloseDeviceData(streams[i]), i % 2 == 0 ? 0 : 18);
  void* again = dvOpenDeviceData(from_, "r", &error);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(dvCloseDeviceData(again), 0);
}

// Python's struct reads the backup file as the mark, L, the entries and the
// contents, and they are the device folder's files.
TEST_F(BackupRoundTrip, StructReadsTheBackupAsTheFolder) {
  KYR_REQUIRE_PYTHON();
  ASSERT_EQ(atcmBackupDevice(from_, "interop", nullptr, 0, nullptr), 0);
  // Each entry takes 136 bytes: a 4-byte size and a zero-ended path in the other 132. The contents
  // follow in entry order, so three entries give a length of 408 and contents from byte 416. The
  // final assert refuses leftover bytes.
  const char* kScript = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
mark, length = struct.unpack_from('<II', b, 0)
assert mark == 0x0A0A0A0A and length % 136 == 0, (mark, length)
at = 8 + length
for i in range(length // 136):
    size, = struct.unpack_from('<I', b, 8 + 136 * i)
    path = b[8 + 136 * i + 4:8 + 136 * (i + 1)].split(b'\0')[0].decode()
    print(path, b[at:at + size].hex())
    at += size
assert at == len(b), (at, len(b))
)";
  const auto run = kyrtest::RunPython(kScript, {(dir_ / "docs/Kyrolith/interop").string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::map<std::string, std::string> read;
  std::istringstream lines(run.output);
  for (std::string path, hex; lines >> path;) {
    hex.clear();
    // The script prints a path, a space and the hex digits. The space is dropped here, and an
    // empty file then leaves an empty text. Paths must hold no spaces, since the extraction stops
    // at the first one.
    if (lines.peek() == ' ') lines.get();
    std::getline(lines, hex);
    read[path] = hex;
  }
  std::map<std::string, std::string> folder;
  for (const auto& e : fs::recursive_directory_iterator(Folder(from_))) {
    if (!e.is_regular_file()) continue;
    std::string hex;
    char digits[3];
    // Taken as unsigned char, a byte such as 0xFF prints as ff; a negative char would widen to
    // more digits than the buffer holds.
    for (unsigned char c : kyrtest::ReadText(e.path())) {
      std::snprintf(digits, sizeof(digits), "%02x", c);
      hex += digits;
    }
    folder[fs::relative(e.path(), Folder(from_)).string()] = hex;
  }
  // The whole device folder is compared, not just the programs, so an omitted or an additional
  // file fails the test.
  EXPECT_EQ(read, folder);
  EXPECT_EQ(read.count("DirData/NCPRG/EMPTY.PRG"), 1u);
}

}  // namespace
