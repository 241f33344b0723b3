// The atcm exports of the control library against the demo machine simulated
// in the test process: the library's blocks, the command-word dispatch, the
// sampling-buffer size, opening and closing devices, the record-buffer
// checks, the log lines and the sub-error list.

#include <cstring>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif_test_support.h"
#include "ctl_state.h"
#include "tunemm/tunemm32.h"
#include "zovora/atcm.h"

namespace {

class Atcm : public atsiftest::NcFixture {
 protected:
  // The fixture's device is opened again through the control library, which
  // reads the identity and initialises the NC interface itself.
  void SetUp() override {
    Start("zk5-demo.ini", "ZK500W");
    dvCloseDevice(device_);
    std::int32_t error = -1;
    device_ = atcmOpenDevice("127.0.0.1", &error);
    ASSERT_NE(device_, 0u);
    open_error_ = error;
  }

  std::string Log() const { return kyrtest::ReadText(log_); }

  std::int32_t open_error_ = -1;
};

TEST_F(Atcm, LoadTakesTheControlBlockAndTheSamplingHeader) {
  EXPECT_NE(tmGetBlock(2), nullptr);
  EXPECT_NE(tmGetBlock(1), nullptr);
  EXPECT_EQ(tunectl::LoadResult(), 0);
  EXPECT_EQ(static_cast<void*>(tunectl::State()), tmGetBlock(2));
}

TEST_F(Atcm, DispatchRefusesUnknownAndFileWords) {
  const struct {
    const char* word;
    std::int32_t result;
  } kCases[] = {
      {"get_nc_info", 4},      // exact, case-sensitive
      {"GET_NC_INFO ", 4},     // no trimming
      {"NO_SUCH_WORD", 4},
      {"", 4},
      {"MAKE_NC_PROGRAM", 3},  // file command words
      {"GET_NCPRG_PI_LIST", 3},
      {"GET_SMP_SIZE", 3},
  };
  for (const auto& c : kCases) {
    char output[256] = "untouched";
    char error[256] = "stale";
    EXPECT_EQ(atcmIoctlDevice(device_, c.word, "", output, error), c.result) << c.word;
    EXPECT_STREQ(error, "") << c.word;  // the local error text is copied back
  }
}

TEST_F(Atcm, DispatchChecksHandleAndWordBeforeAnything) {
  char error[256] = "kept";
  EXPECT_EQ(atcmIoctlDevice(0, "GET_NC_INFO", "", nullptr, error), 2);
  EXPECT_STREQ(error, "kept");
  EXPECT_EQ(atcmIoctlDevice(device_, nullptr, "", nullptr, error), 4);
  EXPECT_STREQ(error, "kept");
}

// The size is process-wide and set once, so the whole sequence is one test.
TEST_F(Atcm, SamplingBufferSizeIsSetOnceAndTakenAtTheNextOpen) {
  EXPECT_EQ(atcmSetSmpDataBuffSize(1023), 4);
  EXPECT_EQ(atcmSetSmpDataBuffSize(20481), 4);
  EXPECT_EQ(tmGetSmpBuffSize(), 0u);
  EXPECT_EQ(atcmSetSmpDataBuffSize(1024), 0);
  EXPECT_EQ(atcmSetSmpDataBuffSize(1024), 0);
  EXPECT_EQ(atcmSetSmpDataBuffSize(2048), 86);
  EXPECT_EQ(tmGetSmpBuffSize(), 1024u * 1024u);

  ASSERT_EQ(atcmCloseDevice(device_), 0);
  std::int32_t error = -1;
  device_ = atcmOpenDevice("127.0.0.1", &error);
  ASSERT_NE(device_, 0u);
  EXPECT_NE(tmGetBlock(0), nullptr);
}

TEST_F(Atcm, OpenAndCloseDevices) {
  EXPECT_EQ(open_error_, 0);
  EXPECT_EQ(atcmCloseDevice(0), 2);

  // A second open of an open device is the device manager's refusal.
  std::int32_t error = 0;
  EXPECT_EQ(atcmOpenDevice("127.0.0.1", &error), 0u);
  EXPECT_NE(error, 0);
  EXPECT_EQ(atcmOpenDevice(nullptr, &error), 0u);
  EXPECT_NE(error, 0);

  ASSERT_EQ(atcmCloseDevice(device_), 0);
  EXPECT_EQ(atcmCloseDevice(device_), 2);  // closed handles are not reused
  device_ = 0;

  const ATS_HANDLE offline = atcmCreateVirtualDevice("BENCH-1", "spare head", &error);
  ASSERT_NE(offline, 0u) << error;
  EXPECT_EQ(error, 0);
  EXPECT_EQ(atcmCloseDevice(offline), 0);
}

TEST_F(Atcm, RecordBuffersAreChecked) {
  std::int32_t error = -1;
  char record[256];
  EXPECT_EQ(atcmGetControllerList(nullptr, 256, &error), nullptr);
  EXPECT_EQ(error, 4);
  EXPECT_EQ(atcmGetControllerList(record, 0, &error), nullptr);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(atcmGetNextControllerList(nullptr, nullptr, 256, &error), 0);
  EXPECT_EQ(error, 4);
  EXPECT_EQ(atcmGetControllerInfo(nullptr, record, 256), 4);
  EXPECT_EQ(atcmGetControllerInfo("127.0.0.1", nullptr, 256), 4);
  EXPECT_EQ(atcmGetControllerInfo("127.0.0.1", record, 0), 6);
  EXPECT_EQ(atcmGetDeviceList(record, 0, &error), nullptr);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(atcmGetNextDeviceList(nullptr, record, 256, &error), 0);
  EXPECT_EQ(error, 2);
}

TEST_F(Atcm, DeviceListNamesTheOpenDevice) {
  std::int32_t error = -1;
  char record[256];
  void* list = atcmGetDeviceList(record, sizeof(record), &error);
  ASSERT_NE(list, nullptr) << error;
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::string(record).substr(0, 10), "127.0.0.1\t");
  EXPECT_EQ(atcmGetNextDeviceList(list, record, sizeof(record), &error), 0);
  EXPECT_EQ(error, 0);

  const ATS_HANDLE offline = atcmCreateVirtualDevice("BENCH-2", "", &error);
  ASSERT_NE(offline, 0u);
  list = atcmGetDeviceList(record, sizeof(record), &error);
  ASSERT_NE(list, nullptr);
  std::string names = std::string(record).substr(0, std::string(record).find('\t'));
  while (atcmGetNextDeviceList(list, record, sizeof(record), &error) != 0)
    names += " " + std::string(record).substr(0, std::string(record).find('\t'));
  EXPECT_NE(names.find("127.0.0.1"), std::string::npos) << names;
  EXPECT_NE(names.find("BENCH-2"), std::string::npos) << names;
  EXPECT_EQ(atcmCloseDevice(offline), 0);
}

TEST_F(Atcm, ExportsLogTheirCallsAndResults) {
  atcmCloseDevice(device_);
  device_ = 0;
  std::int32_t error = 0;
  atcmOpenDevice(nullptr, &error);
  const std::string log = Log();
  EXPECT_NE(log.find("UI_CALL:atcmOpenDevice lpcszDeviceName:(127.0.0.1)\n"), std::string::npos);
  EXPECT_NE(log.find("UI_CALL:atcmOpenDevice lpcszDeviceName:((NULL))\n"), std::string::npos);
  EXPECT_NE(log.find("UI_CALL:atcmCloseDevice HANDLE:("), std::string::npos);
  EXPECT_NE(log.find("return:(00000000) lpdwError:("), std::string::npos);
}

TEST_F(Atcm, TheNcProgramDirectoryIsListedFromTheNc) {
  std::int32_t error = -1;
  char record[256];
  void* list = atcmGetDirectoryList(device_, "NCPRG/", record, sizeof(record), &error);
  ASSERT_NE(list, nullptr) << error;
  EXPECT_EQ(error, 0);
  std::vector<std::string> names{std::string(record).substr(0, std::string(record).find('\t'))};
  while (atcmGetNextDirectoryList(list, record, sizeof(record), &error) == 1)
    names.push_back(std::string(record).substr(0, std::string(record).find('\t')));
  EXPECT_EQ(error, 0);  // the end of the directory is no error
  EXPECT_EQ(names, (std::vector<std::string>{"O1000", "O2000"}));
  EXPECT_EQ(atcmGetNextDirectoryList(list, record, sizeof(record), &error), 0);

  // A record that does not fit is refused; the size is looked at first.
  EXPECT_EQ(atcmGetDirectoryList(device_, "NCPRG/", record, 3, &error), nullptr);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(atcmGetDirectoryList(device_, "NCPRG", record, 0, &error), nullptr);
  EXPECT_EQ(error, 6);
  const struct {
    const char* directory;
    std::int32_t error;
  } kRefused[] = {{"NCPRG", 22}, {"ncprg/", 22}, {"NCPRM/", 22}, {"", 22}, {nullptr, 4}};
  for (const auto& c : kRefused) {
    EXPECT_EQ(atcmGetDirectoryList(device_, c.directory, record, sizeof(record), &error), nullptr);
    EXPECT_EQ(error, c.error) << (c.directory ? c.directory : "(null)");
  }
  EXPECT_EQ(atcmGetDirectoryList(0, "NCPRG/", record, sizeof(record), &error), nullptr);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(atcmGetNextDirectoryList(record, record, sizeof(record), &error), 0);
  EXPECT_EQ(error, 2);  // not a handle the listing gave
}

// The device record's 32-character fields filled to the last character.
TEST_F(Atcm, FullTypeNameAndVersionAreAnswered) {
  const std::string type(32, 'T'), version = "ZK5-2051K000-D0" + std::string(17, 'v');
  ASSERT_EQ(dvSetTypeName(device_, type.c_str()), 0);
  ASSERT_EQ(dvSetSWVersion(device_, version.c_str()), 0);
  char output[256] = {};
  char error[256] = {};
  ASSERT_EQ(atcmIoctlDevice(device_, "GET_NC_INFO", "", output, error), 0);
  EXPECT_EQ(std::string(output).rfind("PO1=\"" + type + "\"&PO2=\"" + version + "\"&PO3=2&", 0), 0u) << output;
}

TEST(SubErrorList, LaterEntriesGoInFrontWithinTheBound) {
  char text[256] = {};
  EXPECT_EQ(tunectl::AddSubError(text, 2, 5), 0);
  EXPECT_EQ(tunectl::AddSubError(text, 7, 0), 0);  // a code of 0 adds nothing
  EXPECT_EQ(tunectl::AddSubError(text, 1, 1), 0);
  EXPECT_STREQ(text, "ER1=1&ER2=5");
  EXPECT_EQ(tunectl::AddSubError(text, 0, 1), 4);
  EXPECT_EQ(tunectl::AddSubError(text, 257, 1), 4);
  EXPECT_EQ(tunectl::AddSubError(text, 256, 1), 0);
  EXPECT_STREQ(text, "ER256=1&ER1=1&ER2=5");

  // Entries that would pass 255 characters are left out; the text stays whole.
  char full[256] = {};
  for (int n = 1; n <= 50; ++n) tunectl::AddSubError(full, n, 15);
  EXPECT_LE(std::strlen(full), 255u);
  EXPECT_EQ(std::string(full).substr(std::strlen(full) - 6), "ER1=15");
  const std::string before = full;
  tunectl::AddSubError(full, 50, 15);
  EXPECT_EQ(std::string(full), before);
}

}  // namespace
