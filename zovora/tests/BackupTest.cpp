// atcmBackupDevice and atcmRestoreDevice: the checks before anything is
// touched, the backup file's name and place, and files that are no backup.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DevMgr/devhub32.h"
#include "testsupport/test_support.h"
#include "tunemm/tunemm32.h"
#include "zovora/atcm.h"

namespace {

namespace fs = std::filesystem;

class Backup : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", dir_.path().c_str(), 1);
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
  EXPECT_EQ(atcmBackupDevice(device_, std::string(261 - folder, 'n').c_str(), nullptr, 0, &cancel), 4);
  EXPECT_EQ(cancel, 0);
  EXPECT_TRUE(fs::is_empty(dir_ / "Kyrolith"));
}

TEST_F(Backup, AnExistingFileIsNeverReplaced) {
  kyrtest::WriteText(dir_ / "Kyrolith/kept", "kept");
  EXPECT_EQ(atcmBackupDevice(device_, "kept", nullptr, 0, nullptr), 11);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "Kyrolith/kept"), "kept");
  fs::create_symlink(dir_ / "target", dir_ / "Kyrolith/link");
  EXPECT_EQ(atcmBackupDevice(device_, "link", nullptr, 0, nullptr), 11);
  EXPECT_FALSE(fs::exists(dir_ / "target"));
}

TEST_F(Backup, ARestoreNeedsABackupFile) {
  EXPECT_EQ(atcmRestoreDevice(device_, "missing", nullptr, 0, nullptr), 2);
  fs::create_symlink(dir_ / "Kyrolith/real", dir_ / "Kyrolith/link");
  kyrtest::WriteText(dir_ / "Kyrolith/real", "\n\n\n\n");
  EXPECT_EQ(atcmRestoreDevice(device_, "link", nullptr, 0, nullptr), 2);
}

}  // namespace
