// The legacy ROZ entries of a device: slot lookup by path and file time, the
// converted files named after the device, and their deletion.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_settings.h"
#include "tunemm/tunemm32.h"

namespace {

// Exercises the per-device ROZ entries against real files in the temporary directory. The fixture
// opens a device and a file on it, so the tests can pass either handle and expect the same
// device's entries. File names are rebuilt here from the device handle, independently of the
// library, and compared with what it returns or removes from disk. Two numberings run through the
// tests: five slots, 0 to 4, and three kinds, 0 to 2, where one kind can cover several slots.
std::string TempPath(const std::string& name) {
  char buffer[4096] = {};
  EXPECT_EQ(atscGetTempFilePath(name.c_str(), buffer, sizeof buffer), 0) << name;
  return buffer;
}

// The assertion leaves only this helper when the file cannot be created; the calling test carries
// on with the failure recorded.
void Touch(const std::string& name) {
  std::FILE* f = std::fopen(TempPath(name).c_str(), "w");
  ASSERT_NE(f, nullptr) << name;
  std::fclose(f);
}

bool Exists(const std::string& name) { return std::filesystem::exists(TempPath(name)); }

// The format must hold exactly one hexadecimal conversion, because the handle is the only argument
// passed.
std::string Hex(const char* format, ATS_HANDLE h) {
  char text[64];
  std::snprintf(text, sizeof text, format, h);
  return text;
}

class RozFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Releasing the blocks first keeps devices and slot entries of an earlier test from showing up
    // in this one.
    tmReleaseAll();
    std::int32_t error = -1;
    device_ = dvCreateVirtualDevice("offline", "c", &error);
    ASSERT_NE(device_, 0u);
    file_ = dvOpenFile(device_, "FreqRsps", nullptr, &error);
    ASSERT_NE(file_, 0u);
  }
  void TearDown() override { tmReleaseAll(); }

  // The converted sampling file and graph-information files of every slot.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> names;
    // The order matters to callers that index the result: the three kinds take places 0 to 2, and
    // slot n follows at place 3 + n.
    for (const char* ext : {"ncs", "frs", "lms"}) names.push_back(Hex(("ats_%08X." + std::string(ext)).c_str(), device_));
    for (int slot = 0; slot < 5; ++slot) names.push_back(Hex(("ats_%08x_" + std::to_string(slot) + ".ini").c_str(), device_));
    return names;
  }

  ATS_HANDLE device_ = 0;
  ATS_HANDLE file_ = 0;
};

TEST_F(RozFiles, ConvertedNamesHoldTheDeviceHandle) {
  // Reopen until the handle holds a hexadecimal letter, so that upper and
  // lower case differ.
  for (int i = 0; i < 64 && Hex("%08x", device_) == Hex("%08X", device_); ++i) {
    // Both handles are renewed together, since the file was opened on the device being closed. The
    // loop gives up after 64 tries, and the assertion below it then fails the test.
    ASSERT_EQ(dvCloseDevice(device_), 0);
    std::int32_t error = -1;
    device_ = dvCreateVirtualDevice("offline", "c", &error);
    file_ = dvOpenFile(device_, "FreqRsps", nullptr, &error);
  }
  ASSERT_NE(Hex("%08x", device_), Hex("%08X", device_));
  struct Case { std::int32_t kind; const char* format; };
  const Case cases[] = {{0, "ats_%08X.ncs"}, {1, "ats_%08X.frs"}, {2, "ats_%08X.lms"}};
  for (const Case& c : cases) {
    // "ats_", eight digits and a four-character extension make 16 characters, plus one for the
    // terminator.
    char buffer[17] = {};
    // A file handle names its device's files.
    ASSERT_EQ(dvGetAtsSmpFileName(file_, c.kind, buffer), 0) << c.kind;
    EXPECT_EQ(std::string(buffer), Hex(c.format, device_)) << c.kind;
    EXPECT_EQ(std::string(buffer).size(), 16u);
  }
  char buffer[17] = {};
  EXPECT_EQ(dvGetAtsSmpFileName(device_, 3, buffer), kDvErrArgument);
  EXPECT_EQ(dvGetAtsSmpFileName(device_, -1, buffer), kDvErrArgument);
  EXPECT_EQ(dvGetAtsSmpFileName(device_, 0, nullptr), kDvErrArgument);
  EXPECT_EQ(dvGetAtsSmpFileName(0, 0, buffer), kDvErrHandle);
  EXPECT_EQ(dvGetAtsSmpFileName(0x81FF0000u, 0, buffer), kDvErrHandle);

  // Graph-information files carry the same number in lower case.
  Touch(Hex("ats_%08x_3.ini", device_));
  Touch(Hex("ats_%08x_Temp.ini", device_));
  EXPECT_EQ(dvDeleteAtsWaveIniFile(device_, 3), 0);
  EXPECT_FALSE(Exists(Hex("ats_%08x_3.ini", device_)));
  EXPECT_NE(dvDeleteAtsWaveIniFile(device_, 3), 0) << "nothing left to remove";
  // Slot -1 stands for the file ending in _Temp instead of a numbered one.
  EXPECT_EQ(dvDeleteAtsWaveIniFile(device_, -1), 0);
  EXPECT_FALSE(Exists(Hex("ats_%08x_Temp.ini", device_)));
  for (std::int32_t slot : {-2, 5, 65535}) EXPECT_NE(dvDeleteAtsWaveIniFile(device_, slot), 0) << slot;
  EXPECT_NE(dvDeleteAtsWaveIniFile(0, 0), 0);
}

TEST_F(RozFiles, WaveTypeFoundByPathAndBothKeys) {
  ASSERT_EQ(dvSetAtsFilePath(device_, 1, "/data/gain.ats", 0x01D9, 0xABCD), 0);
  ASSERT_EQ(dvSetAtsFilePath(device_, 3, "/data/gain.ats", 0x01D9, 0xABCD), 0);
  ASSERT_EQ(dvSetAtsFilePath(device_, 4, "/data/lm.ats", 5, 6), 0);
  struct Case { const char* path; std::uint32_t key1, key2; std::int32_t slot; };
  const Case cases[] = {
      {"/data/gain.ats", 0x01D9, 0xABCD, 1},  // the lowest slot of two
      {"/data/lm.ats", 5, 6, 4},
      {"/data/gain.ats", 0x01D9, 0xABCE, -1},  // another second key
      {"/data/gain.ats", 0x01DA, 0xABCD, -1},
      {"/data/GAIN.ats", 0x01D9, 0xABCD, -1},  // case counts
      {"/data/gain.at", 0x01D9, 0xABCD, -1},
      {"", 0, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(dvGetAtsFileWaveType(file_, c.path, c.key1, c.key2), c.slot) << c.path;
  EXPECT_EQ(dvGetAtsFileWaveType(device_, nullptr, 0, 0), -1);
  EXPECT_EQ(dvGetAtsFileWaveType(0, "/data/lm.ats", 5, 6), -1);

  struct FlagCase { std::int32_t slot; std::uint8_t flag; };
  // No load flag is set in this test, so a stored path alone yields 1 here. Slot 65537 is expected
  // to act as slot 1, its value in the low 16 bits.
  const FlagCase flags[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {-1, 0}, {65536 + 1, 1}};
  for (const FlagCase& f : flags) EXPECT_EQ(dvGetAtsSmpFileFlgfromWaveType(device_, f.slot), f.flag) << f.slot;
  EXPECT_EQ(dvGetAtsSmpFileFlgfromWaveType(0, 1), 0);
}

TEST_F(RozFiles, DeleteInfoRemovesTheKindsFilesAndEntriesOnly) {
  for (int slot = 0; slot < 5; ++slot) {
    ASSERT_EQ(dvSetAtsFilePath(device_, slot, ("/data/w" + std::to_string(slot) + ".ats").c_str(), 1, 2), 0);
    ASSERT_EQ(dvSetAtsLoadFlg(device_, slot, 1), 0);
  }
  for (const std::string& name : AllFiles()) Touch(name);

  // Kind 1 through a file handle of the device: its .frs and slots 1 and 2.
  ASSERT_EQ(dvDeleteAtsFileInfo(file_, 1), 0);
  const std::vector<std::string> files = AllFiles();
  // Places follow AllFiles: 1 is the .frs file, and 4 and 5 are the .ini files of slots 1 and 2.
  const bool gone[] = {false, true, false, false, true, true, false, false};
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Exists(files[i]), !gone[i]) << files[i];
  EXPECT_EQ(dvGetAtsSmpFileFlg(device_, 1), 0);
  EXPECT_EQ(dvGetAtsSmpFileFlgfromWaveType(device_, 1), 0);
  EXPECT_EQ(dvGetAtsSmpFileFlgfromWaveType(device_, 2), 0);
  EXPECT_EQ(dvGetAtsFileWaveType(device_, "/data/w1.ats", 1, 2), -1);
  EXPECT_EQ(dvGetAtsSmpFileFlg(device_, 0), 1);
  // The argument is a kind, not a slot: slot 2 was just cleared, yet kind 2 still reports loaded.
  EXPECT_EQ(dvGetAtsSmpFileFlg(device_, 2), 1);
  // A cleared entry keeps no loaded flag: a new path alone is not loaded.
  ASSERT_EQ(dvSetAtsFilePath(device_, 1, "/data/again.ats", 1, 2), 0);
  EXPECT_EQ(dvGetAtsSmpFileFlg(device_, 1), 0);

  EXPECT_EQ(dvDeleteAtsFileInfo(device_, 3), kDvErrArgument);
  EXPECT_EQ(dvDeleteAtsFileInfo(0, 0), kDvErrHandle);

  // Closing the device deletes the converted files of all three kinds.
  ASSERT_EQ(dvCloseDevice(device_), 0);
  // The list has all eight names, so the .ini files of the slots must be gone too.
  for (const std::string& name : files) EXPECT_FALSE(Exists(name)) << name;
}

}  // namespace
