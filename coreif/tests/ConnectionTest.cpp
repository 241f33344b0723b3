// Finding controllers, opening, testing and making an NC current, the
// virtual NC and the function file, against the scripted engine.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "FakeEngine.h"

namespace coreiftest {
namespace {

// Runs the connection calls of the core interface against a FakeEngine that has one NC at
// 127.0.0.1. The tests set the engine's records and error codes, make a call, and then compare its
// return code with the state left behind: the engine's open devices and the handle, name and
// serial kept in the core. Outcomes of comparing address and serial have codes from 0x10000
// upwards, while failures of the engine keep their own small codes. The engine is declared before
// the core, so the core is destroyed first and can still close what it holds.
class Connection : public testing::Test {
 protected:
  void SetUp() override {
    engine_.ncs["127.0.0.1"] = {};
    engine_.words["GET_FUNCTION_STATUS PI1=\"MULTPRG\""] = {0, "PO1=1"};
  }
  FakeEngine engine_;
  TestCoreIF core_;
};

TEST_F(Connection, DiscoveryListsEachControllerOnce) {
  engine_.controllers = {"127.0.0.1\tZK5\tV1\tKV5-1\t", "127.0.0.1\tZK5\tV1\tKV5-1\tK", "127.0.0.1\tZK5\tV1\tKV5-2\tK",
                         "127.0.0.2\tZK5\tV1", "127.0.0.3\tZK3\tV2\tKV3-9"};
  QList<_stControllerInfo> list;
  ASSERT_EQ(core_.GetOnlineNCList(list), 0u);
  ASSERT_EQ(list.size(), 3);
  const struct {
    const char* address;
    const char* serial;
    const char* state;
  } expected[] = {{"127.0.0.1", "KV5-1", "NORMAL"}, {"127.0.0.1", "KV5-2", "K"}, {"127.0.0.3", "KV3-9", "NORMAL"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i].szAddress, expected[i].address);
    EXPECT_EQ(list[i].szSerialNo, expected[i].serial);
    EXPECT_EQ(list[i].szState, expected[i].state);
    EXPECT_TRUE(list[i].szDeviceName.isEmpty());
  }
  // No controller answered: the list stays as it was.
  engine_.controllers.clear();
  EXPECT_EQ(core_.GetOnlineNCList(list), 0u);
  EXPECT_EQ(list.size(), 3);
}

TEST_F(Connection, OpenDeviceInformation) {
  _stControllerInfo info;
  EXPECT_EQ(core_.GetOpenNCInfo("", &info), 4083u);
  EXPECT_EQ(core_.GetOpenNCInfo("127.0.0.1", nullptr), 4083u);
  EXPECT_TRUE(engine_.calls.empty());
  EXPECT_EQ(core_.GetOpenNCInfo("127.0.0.1", &info), 1001u);  // nothing open at all
  ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
  EXPECT_EQ(core_.GetOpenNCInfo("127.0.0.9", &info), 1001u);
  // Filled beforehand, so that the checks below can tell a field that was written from one that
  // was left alone.
  info.szState = "left";
  info.szAddress = "10.9.9.9";  // an earlier record's: the open device's name gives the address
  info.iRouteKind = 0;
  ASSERT_EQ(core_.GetOpenNCInfo("127.0.0.1", &info), 0u);
  EXPECT_EQ(info.szAddress, "127.0.0.1");
  EXPECT_EQ(info.szDeviceName, "127.0.0.1");
  EXPECT_EQ(info.szSerialNo, "KV5-000123");
  EXPECT_EQ(info.szState, "K");
  EXPECT_EQ(core_.m_strNCSerial, "KV5-000123");
}

TEST_F(Connection, DeviceNameOfARoute) {
  const struct {
    int route;
    const char* address;
    const char* parsed;
  } cases[] = {{0, "192.168.1.5", "192.168.1.5"}, {1, "U0/N1/I10.0.0.7", "10.0.0.7"},
               {1, "U0/I10.0.0.7/S2", "10.0.0.7"}, {1, "U0/N1", ""}, {2, "10.0.0.7", ""}};
  for (const auto& c : cases) {
    _stControllerInfo info;
    info.iRouteKind = c.route;
    info.szAddress = c.address;
    EXPECT_EQ(TestCoreIF::ParseDeviceName(&info), c.parsed) << c.address;
  }
  EXPECT_EQ(TestCoreIF::ParseDeviceName(nullptr), "");
}

TEST_F(Connection, OpenAndTestFailuresLeaveNoDevice) {
  // Starts at 7, so the 0 below shows that a failed test clears the caller's handle.
  ATS_HANDLE handle = 7;
  EXPECT_EQ(core_.TestDevice("127.0.0.9", handle), 8u);
  EXPECT_EQ(handle, 0u);
  engine_.device_test = 17;
  EXPECT_EQ(core_.TestDevice("127.0.0.1", handle), 17u);
  EXPECT_EQ(handle, 0u);
  engine_.device_test = 0;
  // Here the device itself opens and only its DeviceTest file fails; OpenNC returns the code of
  // that file.
  engine_.file_errors["DeviceTest"] = 5;
  EXPECT_EQ(core_.OpenNC("127.0.0.1"), 5u);
  engine_.file_errors.clear();
  engine_.open_error = 8;  // opened but the NC did not answer
  EXPECT_EQ(core_.OpenNC("127.0.0.1"), 8u);
  // A device left open by one of these failures would have no handle in the core through which it
  // could be closed later.
  EXPECT_TRUE(engine_.open_devices().empty());
  EXPECT_EQ(core_.m_hDevice, 0u);
}

TEST_F(Connection, SetCurrentNC) {
  // An empty serial changes nothing and asks nothing.
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.1", ""), 0x40000u);
  EXPECT_EQ(core_.SetCurrentNC("", "KV5-000123"), 0x40000u);
  EXPECT_TRUE(engine_.calls.empty());

  // Another serial on the NC: refused, and nothing stays open.
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-999"), 0x20000u);
  EXPECT_TRUE(engine_.open_devices().empty());
  EXPECT_EQ(core_.m_hDevice, 0u);
  EXPECT_TRUE(core_.m_strNCName.isEmpty());

  engine_.ncs["127.0.0.2"].serial = "";
  // An NC that reports no serial has a code of its own, apart from the 0x20000 of a different
  // serial.
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.2", "KV5-000123"), 0x30000u);
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.3", "KV5-000123"), 8u);

  ASSERT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
  EXPECT_NE(core_.m_hDevice, 0u);
  EXPECT_EQ(core_.m_strNCName, "127.0.0.1");
  EXPECT_EQ(core_.m_strNCSerial, "KV5-000123");

  // Already current: the controller itself is asked, unless the NC is on
  // the PC card.
  engine_.calls.clear();
  // The fields are separated by tabs, and the fourth is the serial that is compared.
  engine_.controller_info = "127.0.0.1\tZK5\tV1\tKV5-000123\tK";
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
  EXPECT_EQ(engine_.calls.back(), "atcmGetControllerInfo 127.0.0.1");
  engine_.controller_info = "127.0.0.1\tZK5\tV1\tKV5-777\tK";
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0x20000u);
  ConfigWindow window;
  window.config["CommSetting/Type"] = "PCI0";
  engine_.calls.clear();
  // The controller's record still says KV5-777, so asking for it would give 0x20000 again.
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
  for (const std::string& call : engine_.calls) EXPECT_EQ(call.find("atcmGetControllerInfo"), std::string::npos);
  EXPECT_EQ(engine_.open_devices().size(), 1u);
}

TEST_F(Connection, OpenStatusOfTheDeviceList) {
  EXPECT_EQ(core_.GetNCOpenStatus("127.0.0.1", "KV5-000123"), 0x40000u);  // no list at all
  ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
  EXPECT_EQ(core_.GetNCOpenStatus("127.0.0.1", "KV5-000123"), 0u);
  EXPECT_EQ(core_.GetNCOpenStatus("127.0.0.1", "KV5-1"), 0x20000u);
  // An address that is not in the list gives 0x10000, an address found with another serial
  // 0x20000.
  EXPECT_EQ(core_.GetNCOpenStatus("127.0.0.5", "KV5-000123"), 0x10000u);
  // IsNCOpening turns these codes into 1 for a full match and 0 otherwise.
  EXPECT_EQ(core_.IsNCOpening("127.0.0.1", "KV5-000123"), 1);
  EXPECT_EQ(core_.IsNCOpening("127.0.0.1", "KV5-1"), 0);
  // The fourth field is empty here: the controller answers but names no serial.
  engine_.controller_info = "127.0.0.1\tZK5\tV1\t\tK";
  EXPECT_EQ(core_.GetNCOpenStatusByIP("127.0.0.1", "KV5-000123"), 0x30000u);
  engine_.controller_info_code = 8;
  EXPECT_EQ(core_.GetNCOpenStatusByIP("127.0.0.1", "KV5-000123"), 8u);
}

TEST_F(Connection, FunctionFiles) {
  EXPECT_EQ(core_.OpenFileHandle("VelocityLoopAdjust"), 2u);  // no device
  ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
  ASSERT_EQ(core_.OpenFileHandle("VelocityLoopAdjust"), 0u);
  const ATS_HANDLE first = core_.m_hFile;
  // An empty name is refused before the open file is touched, so the earlier handle stays valid.
  EXPECT_EQ(core_.OpenFileHandle(""), 2u);
  EXPECT_EQ(core_.m_hFile, first);
  ASSERT_EQ(core_.OpenFileHandle("FreqRsps"), 0u);
  EXPECT_NE(core_.m_hFile, first);
  engine_.file_errors["Lostmotion3Adjust"] = 5;
  EXPECT_EQ(core_.OpenFileHandle("Lostmotion3Adjust"), 5u);
  // Unlike the empty name, a failed open has already given up the earlier file, and no handle
  // remains.
  EXPECT_EQ(core_.m_hFile, 0u);
  EXPECT_EQ(core_.FinishAdjust(), 0u);
  EXPECT_EQ(core_.CloseNCHandle(), 0u);
  EXPECT_EQ(core_.m_nCurAxis, -1);
  // Closing without an open device succeeds, so callers may close twice.
  EXPECT_EQ(core_.CloseNCHandle(), 0u);
}

TEST_F(Connection, VirtualNcAndItsLayout) {
  ASSERT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
  ASSERT_EQ(core_.OpenVirtualNC("old.roz"), 0u);
  // The virtual NC takes the place of the real one: the earlier device is closed, and its name and
  // serial are cleared so that they cannot be taken for those of the file.
  EXPECT_EQ(engine_.open_devices(), std::vector<std::string>{"old.roz"});
  EXPECT_TRUE(core_.m_strNCName.isEmpty());
  EXPECT_TRUE(core_.m_strNCSerial.isEmpty());
  EXPECT_EQ(engine_.calls.back(), "atcmCreateVirtualDevice old.roz Ostrane AtsFile Load");

  EXPECT_EQ(core_.GetAtsSysInfo(nullptr), 2u);
  _stNcSysInfo info;
  ASSERT_EQ(core_.GetAtsSysInfo(&info), 0u);
  EXPECT_EQ(info.NCSysNum, 1);
  EXPECT_EQ(info.NCAxisNum, QList<std::uint32_t>{1});
  ASSERT_EQ(info.SysAxisLists.size(), 1);
  ASSERT_EQ(info.SysAxisLists[0].size(), 1);
  const _stAxisBasicInfo& axis = info.SysAxisLists[0][0];
  // The layout has one system with one axis, and its texts are filled with a hyphen, not left
  // empty.
  for (const QString* text : {&axis.szAxisName, &axis.ExpressAxis, &axis.IncreaseAxis, &axis.szDriver,
                              &axis.szDriverSWVer, &axis.szMotor, &axis.szCoder})
    EXPECT_EQ(*text, "-");
}

TEST_F(Connection, MultiProgramFunction) {
  // Without a device the answer is 0 and the engine is not asked.
  EXPECT_EQ(core_.IsMulSys(), 0);
  EXPECT_TRUE(engine_.calls.empty());
  ASSERT_EQ(core_.OpenNC("127.0.0.1"), 0u);
  EXPECT_EQ(core_.IsMulSys(), 1);
  engine_.words["GET_FUNCTION_STATUS PI1=\"MULTPRG\""] = {0, "PO1=0"};
  EXPECT_EQ(core_.IsMulSys(), 0);
}

// Each engine call of a connect writes one line, in the call's order.
TEST_F(Connection, EveryCallOfAConnectWritesItsLogLine) {
  // The log has to exist before the connect, or its first lines would be missing.
  AppLog log;
  ASSERT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
  const std::vector<std::string> lines = log.Messages();
  ASSERT_EQ(lines.size(), engine_.calls.size());
  // The device list is read twice: empty before the open, and after the device test with the
  // record that holds the serial.
  const std::vector<std::string> expected = {
      "atcmGetDeviceList: Error:0",
      "atcmOpenDevice:127.0.0.1 Error:0",
      "atpnOpenFile:DeviceTest, Error:0",
      "atpnIoctlFile:EXEC_DEVT_TEST, Error:0",
      "atpnCloseFile:close plugin  Error:0",
      "atcmGetDeviceList:127.0.0.1\tZK5 demo\tC1ZK5-0150K000-D0\tKV5-000123\t\tK Error:0",
  };
  EXPECT_EQ(lines, expected);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string entry = engine_.calls[i].substr(0, engine_.calls[i].find(' '));
    EXPECT_EQ(lines[i].rfind(entry, 0), 0u) << lines[i] << " for " << engine_.calls[i];
  }
}

}  // namespace
}  // namespace coreiftest
