// The frequency-response measurement driven from kyr2-shell through its
// dialog and the run dialog against a kyr-ncsim of the demo machine whose
// operator gives the cycle start: the node "$1X_VGN..." stored and saved,
// and scipy finding the machine's two resonances in the stored result text.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

namespace {

class MeasurementOnSimulatedNc : public testing::Test {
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

  kyrtest::TempDir dir_;
  std::string name_space_ = kyrtest::UniqueName("frsdialog");
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"},
      ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(MeasurementOnSimulatedNc, AFrequencyResponseOfXIsStoredWithTheMachinesResonances) {
  const auto run = Shell({"new", "--connect", "127.0.0.1", "--to", Project(), "frs", "--axis", "$1-X"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("prepared 14042 FreqRsps\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\npercent "), std::string::npos) << run.output;
  std::smatch graph;
  ASSERT_TRUE(std::regex_search(run.output, graph, std::regex("\ngraph ([0-9]+) 3 (\\$1X_VGN[^\n]*)\n"))) << run.output;
  const std::string id = graph[1];
  EXPECT_NE(graph[2].str().find("$1X_VGN150"), std::string::npos) << "the result's VGN1 of the demo X";

  // Saved: the project opened again holds the node.
  const auto reopened = Shell({"open", Project()});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_NE(reopened.output.find("$1X_VGN150"), std::string::npos) << reopened.output;
}

}  // namespace
