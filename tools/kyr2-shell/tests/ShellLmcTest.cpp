// The lost-motion adjustment of the wizard through kyr2-shell on kyr-ncsim's
// demo machine with its operator: plane X-Y of system 1 at radius 10 and the
// speeds 1500 and 3000. The node is stored under its plane's name, the test
// programs are gone from the NC afterwards, and the NC holds the adjusted
// compensation (SSF5 bit 1, LMC1 above 0) on both axes.

#include <sys/socket.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "ShellTestProject.h"

namespace {

class LmcWizardOnSimulatedNc : public kyrshelltest::ShellTestProject {
 protected:
  LmcWizardOnSimulatedNc() : ShellTestProject("kyr2shelllmc") {}
  void SetUp() override {
    ShellTestProject::SetUp();
    socket_ = File("nc.sock");
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", File("root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    std::filesystem::create_directories(dir_ / "fs" / "M01" / "PRM");
    kyrtest::WriteText(dir_ / "fs" / "M01" / "PRM" / "ALL.PRM", "%\r\nN1001 3\r\n%");
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path()), "--socket", socket_, "--fs",
        File("fs"), "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max", "--operator",
        "--print-endpoints"});
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
  }
  kyrtest::ProcessResult Shell(const std::vector<std::string>& args) const { return Run(KYR_SHELL_PROGRAM, args); }

  kyrtest::ScopedEnv ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

// The cells of the "param NAME ..." line of a row.
std::vector<std::string> ParamRow(const std::string& output, const std::string& name) {
  const std::size_t at = output.find("param " + name + " ");
  if (at == std::string::npos) return {};
  std::istringstream line(output.substr(at, output.find('\n', at) - at));
  std::vector<std::string> cells;
  for (std::string cell; line >> cell;) cells.push_back(cell);
  return cells;  // "param", the name, X before, X after, Y before, Y after
}

TEST_F(LmcWizardOnSimulatedNc, AdjustsPlaneXYAndLeavesNoTestProgram) {
  ASSERT_EQ(Shell({"recent"}).exit_code, 0);
  ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")}).exit_code, 0);
  const auto run = Shell({"open", File("demo.kyr"), "adjust", "lmc", "--planes", "$1-X-Y", "--press",
                          "next,13112=10,13115=1500,13114=3000,13113,start,wait,next", "--timeout", "120",
                          "--screenshot", File("lmc.png")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("step 230 back- stop- cancel-\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("progress 100 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("node $1X_$1Y_R10F1500F3000\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("$1X_$1Y_R10F1500F3000_001"), std::string::npos) << run.output;  // in the tree
  EXPECT_NE(run.output.find("plane $1-XY 3\n"), std::string::npos) << run.output;
  const auto ssf5 = ParamRow(run.output, "SV082_bit1");
  const auto lmc1 = ParamRow(run.output, "SV016(LMC1)");
  ASSERT_EQ(ssf5.size(), 6u) << run.output;
  ASSERT_EQ(lmc1.size(), 6u) << run.output;
  EXPECT_EQ(ssf5[3], "On");
  EXPECT_EQ(ssf5[5], "On");
  EXPECT_GT(std::stoi(lmc1[3]), 0);
  EXPECT_GT(std::stoi(lmc1[5]), 0);
  // The core writes the test programs without their 'O'; none is left.
  const auto user = dir_ / "fs" / "M01" / "PRG" / "USER";
  for (const auto& entry : std::filesystem::directory_iterator(user))
    EXPECT_EQ(entry.path().filename().string().find("KYROLITH"), std::string::npos) << entry.path();
  EXPECT_TRUE(std::filesystem::exists(File("lmc.png")));
}

}  // namespace
