// The cutting (G01) kind driven from kyr2-shell through the wizard against
// a kyr-ncsim of the demo machine with its operator: the Next-kind chain
// from the G01 run through both further cutting kinds, travel-all and the
// torque check to the lost-motion kind, and the cutting page's program
// written to the NC.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

namespace {

class CuttingWizardOnSimulatedNc : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    const auto programs = kyrtest::LinkedProgramFolder(dir_ / "bin", {});
    setenv("KYR_PROGRAM_DIR", programs.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    std::filesystem::create_directories(dir_ / "registry");
    setenv("KYR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", name_space_.c_str(), 1);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path()), "--socket", socket_, "--fs",
        (dir_ / "fs").string(), "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max",
        "--operator", "--print-endpoints"});
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
    ASSERT_EQ(Shell({"recent"}).exit_code, 0);
    const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  }
  void TearDown() override {
    ncsim_.reset();
    kyrtest::RemoveSharedMemoryOf(name_space_);
  }

  std::string Project() const { return (dir_ / "demo.kyr").string(); }
  kyrtest::ProcessResult Shell(std::vector<std::string> args) const {
    args.insert(args.begin(), KYR_SHELL_PROGRAM);
    return kyrtest::RunProcess(args);
  }
  kyrtest::ProcessResult Adjust(const std::string& press) const {
    return Shell({"open", Project(), "adjust", "g01", "--axes", "X", "--press", press, "--timeout", "120"});
  }
  // A program of the NC's user folder as nctool gets it; empty when none.
  std::string NcProgram(const std::string& name) const {
    const auto file = dir_ / "got.txt";
    const auto got = kyrtest::RunProcess(
        {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "get", "M01:\\PRG\\USER\\" + name, file.string()});
    if (got.exit_code != 0) return {};
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The steps the run printed, in order.
  static std::vector<int> Steps(const std::string& output) {
    std::vector<int> steps;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind("step ", 0) == 0) steps.push_back(std::atoi(line.c_str() + 5));
    return steps;
  }

  kyrtest::TempDir dir_;
  std::string name_space_ = kyrtest::UniqueName("cutwizard");
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"},
      ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(CuttingWizardOnSimulatedNc, NextKindChainToTheLostMotionKind) {
  const auto run = Adjust(
      "next,start,stop,wait,next,next-kind,next,start,stop,next,next-kind,next,start,stop,next,next-kind,"
      "next,start,stop,wait,next-kind,next,start,stop,next-kind");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<int> expected{310, 320, 330, 340, 350, 510, 520, 530, 540, 550, 610, 620, 630,
                                  640, 650, 410, 420, 430, 440, 710, 720, 730, 740, 210};
  EXPECT_EQ(Steps(run.output), expected) << run.output;
  EXPECT_NE(run.output.find("\nprogress "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cell 0 1 S1-X\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("disabled"), std::string::npos) << run.output;
}

TEST_F(CuttingWizardOnSimulatedNc, CuttingPageWritesItsProgram) {
  // An empty program is refused and writes nothing.
  const auto empty = Adjust("next,13079=O7100,13094");
  ASSERT_EQ(empty.exit_code, 0) << empty.output;
  EXPECT_NE(empty.output.find("message 20632"), std::string::npos) << empty.output;
  EXPECT_EQ(NcProgram("7100"), "");

  const auto run = Adjust("next,13079=O7100,13090=(T)\\nG91G01X1.F1000\\nX-1.\\nM30\\n,13094");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("disabled"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("message"), run.output.find("message 20633")) << run.output;
  EXPECT_EQ(NcProgram("7100"), "(T)\r\nG91G01X1.F1000\r\nX-1.\r\nM30\r\n");
}

}  // namespace
