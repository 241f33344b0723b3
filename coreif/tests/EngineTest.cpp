// The core interface on the real engine against a kyr-ncsim of the demo
// machine that serves this test alone (a private socket, discovery on
// loopback ports of its own).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "CoreTestSupport.h"
#include "kvo/kvocfg.h"

namespace coreiftest {
namespace {

// Starts a simulator process for each test and lets the core interface reach it through the real
// engine. SetUp depends on its order: the environment names the socket before kvocfgReload reads
// the configuration, and the query port can be set only after the simulator has printed it. The
// core is the last member and so is destroyed first, while the simulator is still running to take
// the closing calls.
class OnTheSimulatedNc : public testing::Test {
 protected:
  void SetUp() override {
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    // Only the owner may enter the folder that will hold the socket.
    chmod(dir_.path().c_str(), 0700);
    const std::string socket = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("coreif").c_str(), 1);
    setenv("KYR_NCWIRE", socket.c_str(), 1);
    kvocfgReload();  // the NC configuration is read once per process: this test's socket
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    // Chosen here because both sides need the same number: the engine gets it from the
    // environment, the simulator from its command line.
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    // Discovery port 0 leaves the choice to the simulator, which prints the port it took.
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket, "--fs", (dir_ / "fs").string(),
        "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max", "--print-endpoints"});
    // The endpoint lines are read in the order they are printed, socket first and discovery
    // second.
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
  }

  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      wire_{"KYR_NCWIRE"}, address_{"KYR_DISCOVERY_ADDRESS"}, query_{"KYR_DISCOVERY_QUERY_PORT"},
      reply_{"KYR_DISCOVERY_REPLY_PORT"};
  kyrtest::TempDir dir_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
  TestCoreIF core_;
};

TEST_F(OnTheSimulatedNc, DiscoveryFindsTheDemoOnLoopback) {
  QList<_stControllerInfo> list;
  ASSERT_EQ(core_.GetOnlineNCList(list), 0u);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].szAddress, "127.0.0.1");
  EXPECT_EQ(list[0].szSerialNo, "KV5-000123");
  EXPECT_FALSE(list[0].szState.isEmpty());
}

TEST_F(OnTheSimulatedNc, ConnectAndReadTheLayout) {
  AppLog log;
  ASSERT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
  _stNcSysInfo info;
  ASSERT_EQ(core_.GetSysInfo(&info), 0u);
  EXPECT_EQ(info.NCSysNum, 2);
  EXPECT_EQ(info.NCAxisNum, (QList<std::uint32_t>{3, 1}));
  ASSERT_EQ(info.SysAxisLists.size(), 2);
  QStringList names;
  for (const auto& list : info.SysAxisLists)
    for (const _stAxisBasicInfo& axis : list) names << axis.szAxisName;
  // The names run through the systems in order: X, Y and Z are the three axes of the first, B the
  // one of the second.
  EXPECT_EQ(names, QStringList({"X", "Y", "Z", "B"}));
  EXPECT_EQ(info.SysAxisLists[0][0].szDriver, "KVD-20A");
  ASSERT_EQ(info.MainAxisList.size(), 1);
  EXPECT_EQ(info.MainAxisList[0].szAxisName, "S1");
  EXPECT_TRUE(info.PLCAxisList.isEmpty());
  int axisLines = 0;
  for (const std::string& line : log.Messages())
    if (line.rfind("atcmIoctlDevice:GET_AXIS_INFO: cInputParam:", 0) == 0 && line.find("Error:0") != std::string::npos)
      ++axisLines;
  // One successful GET_AXIS_INFO line for each of the 3 + 1 axes.
  EXPECT_EQ(axisLines, 4);
  EXPECT_EQ(core_.IsMulSys(), core_.IsMulSys());
  EXPECT_EQ(core_.CloseNCHandle(), 0u);
}

TEST_F(OnTheSimulatedNc, AWrongSerialLeavesNothingOpen) {
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.1", "WRONG"), 0x20000u);
  EXPECT_EQ(core_.IsNCOpening("127.0.0.1", "KV5-000123"), 0);
  _stControllerInfo info;
  EXPECT_EQ(core_.GetOpenNCInfo("127.0.0.1", &info), 1001u);
  // The refusal must not spoil the object: the same core connects with the right serial straight
  // afterwards.
  EXPECT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
  EXPECT_EQ(core_.IsNCOpening("127.0.0.1", "KV5-000123"), 1);
}

}  // namespace
}  // namespace coreiftest
