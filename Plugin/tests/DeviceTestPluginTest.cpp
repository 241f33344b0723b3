// DVTOPT32 through the control library's file API: EXEC_DEVT_TEST on the
// machine simulated in the test process and on one whose answers are unfit.

#include <string>

#include "plugin_test_support.h"

namespace {

class DeviceTestPlugin : public plugintest::ControlFixture {
 protected:
  void SetUp() override {}  // each test starts its own machine


  std::int32_t RunTest() {
    std::int32_t error = -1;
    const ATS_HANDLE file = atpnOpenFile(device_, "DeviceTest", nullptr, &error);
    EXPECT_NE(file, 0u) << error;
    if (file == 0) return -1;
    char output[256] = "stale";
    char err[256] = "stale";
    const std::int32_t rc = atpnIoctlFile(file, "EXEC_DEVT_TEST", nullptr, output, err);
    EXPECT_STREQ(output, "");
    EXPECT_STREQ(err, "");
    EXPECT_EQ(atpnCloseFile(file), 0);
    return rc;
  }
};

// The demo machine answers both questions; the file takes no NC lock, so an
// adjustment opens beside it; Read ends at once; other words are unknown.
TEST_F(DeviceTestPlugin, PassesOnTheDemoMachine) {
  OpenDevice(atsiftest::Machine("zk5-demo.ini"));
  EXPECT_EQ(RunTest(), 0);

  std::int32_t error = -1;
  const ATS_HANDLE file = atpnOpenFile(device_, "DeviceTest", nullptr, &error);
  ASSERT_NE(file, 0u) << error;
  const ATS_HANDLE sampling = atpnOpenFile(device_, "NCDataSampling", nullptr, &error);
  EXPECT_NE(sampling, 0u) << error;
  EXPECT_EQ(atpnIoctlFile(file, "EXEC_DEVT_TEST", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(atpnCloseFile(sampling), 0);
  char buffer[16];
  std::int32_t count = -1;
  EXPECT_EQ(atpnReadFile(file, buffer, sizeof(buffer), &count), 1);
  EXPECT_EQ(count, 0);
  for (const char* word : {"exec_devt_test", "EXEC_DEVT_TEST2", "NO_SUCH_WORD"})
    EXPECT_EQ(atpnIoctlFile(file, word, nullptr, nullptr, nullptr), 3) << word;
  EXPECT_EQ(atpnCloseFile(file), 0);
}

// An offline device has no NC to ask: the NC interface's refusal, converted.
TEST_F(DeviceTestPlugin, AnOfflineDeviceFails) {
  OpenDevice(atsiftest::Machine("zk5-demo.ini"));
  std::int32_t error = -1;
  const ATS_HANDLE offline = atcmCreateVirtualDevice("offline", "", &error);
  ASSERT_NE(offline, 0u) << error;
  const ATS_HANDLE file = atpnOpenFile(offline, "DeviceTest", nullptr, &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(atpnIoctlFile(file, "EXEC_DEVT_TEST", nullptr, nullptr, nullptr), 71);
  EXPECT_EQ(atpnCloseFile(file), 0);
  EXPECT_EQ(atcmCloseDevice(offline), 0);
}

}  // namespace
