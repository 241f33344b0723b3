// The travel-all, torque and cutting-page kinds' pages through kyr2-shell
// on kyr-ncsim's demo machine: the steps each walk prints, the common
// result page's title and items, and the item:N press.

#include <sys/socket.h>

#include <filesystem>
#include <memory>

#include "ShellTestProject.h"

namespace {

// Each test drives kyr2-shell as a child process against a live NC simulator and judges it by exit
// code and printed text. SetUp extends the base's private environment, starts the simulator, reads
// its endpoints and has the shell create demo.kyr, which Adjust then opens in every test. One
// Adjust call plays a comma-separated list of presses in a single shell run, so a test's whole
// walk is in one output. A fatal assertion in SetUp keeps the test body from running.
class TravelTorquePagesOnSimulatedNc : public kyrshelltest::ShellTestProject {
 protected:
  TravelTorquePagesOnSimulatedNc() : ShellTestProject("kyr2shelltravel") {}
  void SetUp() override {
    ShellTestProject::SetUp();
    socket_ = File("nc.sock");
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", File("root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    // The simulator and the shell must agree on this port, so it is picked once and handed to
    // both, by argument and by environment.
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path()), "--socket", socket_, "--fs",
        File("fs"), "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max",
        "--print-endpoints"});
    // The endpoint lines are read in the order they are printed, the wire socket first and then
    // discovery.
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
    ASSERT_EQ(Shell({"recent"}).exit_code, 0);
    ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", File("demo.kyr")}).exit_code, 0);
  }
  kyrtest::ProcessResult Shell(const std::vector<std::string>& args) const { return Run(KYR_SHELL_PROGRAM, args); }
  kyrtest::ProcessResult Adjust(const std::string& kind, const std::string& press) const {
    return Shell({"open", File("demo.kyr"), "adjust", kind, "--axes", "$1X", "--press", press});
  }

  kyrtest::ScopedEnv ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  // Declared last and so destroyed first, while the variables above and the base's folder with the
  // socket still exist.
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(TravelTorquePagesOnSimulatedNc, TravelAllEndsOnTheResultPageWithItsItems) {
  // The run's worker ends at its next poll after the stop.
  const auto run = Adjust("travel", "next,start,stop,wait,item:1,item:0,item:2");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::size_t result = run.output.find("step 440 ");
  ASSERT_NE(result, std::string::npos) << run.output;
  // Searching from `result` keeps text of earlier steps from satisfying the checks of the result
  // page.
  EXPECT_NE(run.output.find("title Axis: $1-X(", result), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nprogress "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("item 0 16527\nitem 1 16528\n", result), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("selected 1 16536 -\n", result), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("selected 0 16532 13001\n", result), std::string::npos) << run.output;
  // The list ends at item 1, so pressing item 2 must be reported as disabled.
  EXPECT_NE(run.output.find("disabled item:2\n", result), std::string::npos) << run.output;
}

TEST_F(TravelTorquePagesOnSimulatedNc, TorqueWalksItsThreePages) {
  const auto run = Adjust("torque", "next,start,stop,item:0,redo");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::size_t program = run.output.find("step 720 back start cancel\n");
  const std::size_t running = run.output.find("step 730 back- stop cancel-\n");
  const std::size_t confirm = run.output.find("step 740 redo finish");
  ASSERT_NE(program, std::string::npos) << run.output;
  ASSERT_NE(running, std::string::npos) << run.output;
  // Without this check a missing page 740 would be npos, the largest value, and would pass the
  // order check below.
  ASSERT_NE(confirm, std::string::npos) << run.output;
  EXPECT_LT(program, running);
  EXPECT_LT(running, confirm);
  EXPECT_NE(run.output.find("disabled item:0\n", confirm), std::string::npos) << "no result page at 740";
  // The search starts after page 740, so it finds the 720 that redo leads back to and not the
  // first one.
  EXPECT_NE(run.output.find("step 720 ", confirm), std::string::npos) << run.output;
}

TEST_F(TravelTorquePagesOnSimulatedNc, CuttingPageKindShowsItsDefaultTitle) {
  const auto run = Adjust("cut1", "next,start,stop,item:3,item:4");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::size_t result = run.output.find("step 540 ");
  ASSERT_NE(result, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("title Cutting result: choice 33, time constant 100 ms\n", result), std::string::npos)
      << run.output;
  // Items are pressed by position: 16528 is item 4 here but item 1 in the travel list, and both
  // presses answer "16536 -".
  EXPECT_NE(run.output.find("item 0 16527\nitem 1 16529\nitem 2 16530\nitem 3 16531\nitem 4 16528\n", result),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("selected 3 16535 13004\nhint 16511\n", result), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("selected 4 16536 -\n", result), std::string::npos) << run.output;
}

}  // namespace
