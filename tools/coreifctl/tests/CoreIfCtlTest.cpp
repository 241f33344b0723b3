// coreifctl as a user runs it, against a kyr-ncsim of the demo machine with
// discovery on loopback ports of its own.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "testsupport/test_support.h"

namespace {

// Gives each test its own simulated NC, socket, folders and IPC namespace, so that no state passes
// from one test to the next. The tool runs as a separate process and learns of all this through
// the environment and --ncwire.
class CoreIfCtl : public testing::Test {
 protected:
  // The order matters: the environment must be set before the simulator starts, since child
  // processes inherit it, and the query port can be set only after the simulator has printed it.
  void SetUp() override {
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    chmod(dir_.path().c_str(), 0700);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("coreifctl").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    // The reply port is chosen here because both sides need it beforehand: the simulator as an
    // option, the tool through the environment. The query port is left to the simulator (port 0).
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs", (dir_ / "fs").string(),
        "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max", "--print-endpoints"});
    // Reading this line also waits until the simulator has announced its socket, so no test
    // connects too early.
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
  }

  // Runs the tool to its end. Each call is a new process, so a connection made by one call does
  // not last into the next.
  kyrtest::ProcessResult Tool(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }

  // Members are destroyed in reverse order, so the simulator goes first, while its folder and
  // these variables still exist.
  kyrtest::ScopedEnv kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"}, namespace_{"KYR_IPC_NAMESPACE"},
      address_{"KYR_DISCOVERY_ADDRESS"}, query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(CoreIfCtl, ListShowsTheDemo) {
  const auto list = Tool({"list"});
  ASSERT_EQ(list.exit_code, 0) << list.output;
  EXPECT_EQ(list.output.rfind("127.0.0.1\t", 0), 0u) << list.output;
  EXPECT_NE(list.output.find("\tKV5-000123\t"), std::string::npos) << list.output;
}

TEST_F(CoreIfCtl, SysinfoPrintsTheLayoutAndLogsEachCall) {
  const auto log = dir_ / "log";
  std::filesystem::create_directory(log);
  const auto run = Tool({"--serial", "KV5-000123", "--log", log.string(), "sysinfo"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output,
            "systems 2\n"
            "system 1 axes 3 sub 0\naxis 1 1 X\naxis 1 2 Y\naxis 1 3 Z\n"
            "system 2 axes 1 sub 0\naxis 2 1 B\n"
            "spindles 1\nspindle 1 S1\n"
            "plc-axes 0\n");
  std::string text;
  // The texts of all log files are joined, so the checks do not depend on file names or on how
  // calls are spread over files.
  for (const auto& entry : std::filesystem::directory_iterator(log)) text += kyrtest::ReadText(entry.path());
  EXPECT_NE(text.find("atcmOpenDevice:127.0.0.1 Error:0"), std::string::npos) << text;
  EXPECT_NE(text.find("atpnIoctlFile:EXEC_DEVT_TEST, Error:0"), std::string::npos) << text;
  // One call is expected for each axis of the layout above: three in system 1 and one in system 2
  // make 4.
  std::size_t axes = 0;
  for (std::size_t at = 0; (at = text.find("atcmIoctlDevice:GET_AXIS_INFO:", at)) != std::string::npos; ++at) ++axes;
  EXPECT_EQ(axes, 4u);
}

TEST_F(CoreIfCtl, AWrongSerialFails) {
  const auto run = Tool({"--serial", "WRONG", "connect"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("code 131072 (0x20000)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("WRONG"), std::string::npos) << run.output;
  // Exit code 2 stands for a command line the tool does not accept, 1 for a command that was
  // accepted but failed.
  EXPECT_EQ(Tool({"bogus"}).exit_code, 2);
}

TEST_F(CoreIfCtl, MessagesAsTable) {
  // Numbers may be decimal or hexadecimal: 0x47 is 4 * 16 + 7 = 71, and the third row shows it as
  // 71.
  const auto run = Tool({"message", "0", "16", "0x47"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::istringstream lines(run.output);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("0\t20552\t64\t", 0), 0u) << line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("16\t20549\t16\t", 0), 0u) << line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("71\t20574\t16\t", 0), 0u) << line;
  EXPECT_NE(line.find("71"), std::string::npos);
  const auto comm = Tool({"message", "--comm", "10.1.2.3", "KV5-1", "8"});
  EXPECT_EQ(comm.output.rfind("8\t20667\t64\t", 0), 0u) << comm.output;
  EXPECT_NE(comm.output.find("10.1.2.3"), std::string::npos) << comm.output;
  // A status without an entry still gives a row, with dashes and an empty text, and is not an
  // error.
  EXPECT_EQ(Tool({"message", "--nc-status", "7"}).output, "7\t-\t-\t\n");
  EXPECT_EQ(Tool({"message", "x1"}).exit_code, 2);
  // What the NC's type cannot do.
  EXPECT_EQ(Tool({"message", "88", "89"}).output,
            "88\t62100\t64\tNC data sampling is not available on this NC type.\n"
            "89\t62101\t64\tThe machine compensation switch is not available on this NC type.\n");
}

TEST_F(CoreIfCtl, ARunGoesOnOnlyWhereMarked) {
  const auto script = dir_ / "steps";
  // The leading "-" marks the first step, so its failure neither stops the script nor shows in the
  // exit code, and connect still runs.
  kyrtest::WriteText(script, "# a failure marked to go on\n-virtual\nconnect\nvirtual old.roz\n");
  const auto run = Tool({"run", script.string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("connected 127.0.0.1\t"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("axis 1 1 -\n"), std::string::npos) << run.output;
  // No step is marked now, so the failure ends the script with its exit code.
  kyrtest::WriteText(script, "test\nconnect x\nsysinfo\n");
  const auto stopped = Tool({"run", script.string()});
  EXPECT_EQ(stopped.exit_code, 2) << stopped.output;
  // "systems" begins the output of sysinfo, so its absence shows that the last step was never
  // reached.
  EXPECT_EQ(stopped.output.find("systems"), std::string::npos) << stopped.output;
}

}  // namespace
