// The frequency-response measurement driven from kyr2-shell through its
// dialog and the run dialog against a kyr-ncsim of the demo machine whose
// operator gives the cycle start: the node "$1X_VGN..." stored and saved,
// and scipy finding the machine's two resonances in the stored result text.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <csignal>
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
  // VGN1 of axis X (item 40, subsection 4) as the NC holds it.
  std::string NcVgn1() const {
    return kyrtest::RunProcess(
               {KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "--system", "1", "--axis", "1", "read", "40", "4"})
        .output;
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

  // Saved: the project opened again holds the node, and its result text
  // holds the demo machine's two resonances in the open loop's gain.
  const auto reopened = Shell({"open", Project()});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_NE(reopened.output.find("$1X_VGN150"), std::string::npos) << reopened.output;
  const auto result = dir_ / "result.txt";
  const auto data = kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "data", Project(), id, "--out", result.string()});
  ASSERT_EQ(data.exit_code, 0) << data.output;
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  const auto peaks = kyrtest::RunPython(R"(
import sys, numpy as np
from scipy.signal import find_peaks
lines = open(sys.argv[1]).read().split('\n')
rows = np.array([[float(x) for x in l.split(',')] for l in lines[4:] if l.count(',') == 4])
band = rows[(rows[:, 0] >= 300) & (rows[:, 0] <= 2250)]
at, shape = find_peaks(band[:, 1], prominence=0)
top = at[np.argsort(shape['prominences'])[::-1][:2]]
print(' '.join('%.1f' % f for f in sorted(band[top, 0])))
)",
                                        {result.string()});
  ASSERT_EQ(peaks.exit_code, 0) << peaks.output;
  std::istringstream found(peaks.output);
  double first = 0, second = 0;
  found >> first >> second;
  EXPECT_NEAR(first, 620, 0.05 * 620) << peaks.output;
  EXPECT_NEAR(second, 1450, 0.05 * 1450) << peaks.output;
}

// SIGINT while the excitation runs presses Cancel of the run (its notice
// answered), then of the dialog: no node, and the NC's velocity-loop gain as
// it was.
TEST_F(MeasurementOnSimulatedNc, AnInterruptedMeasurementStoresNothing) {
  ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", Project()}).exit_code, 0);
  const std::string vgn1 = NcVgn1();
  ASSERT_NE(vgn1.find("150"), std::string::npos) << vgn1;
  kyrtest::LineProcess shell({KYR_SHELL_PROGRAM, "open", Project(), "frs", "--axis", "$1-X"});
  std::string output;
  bool interrupted = false;
  for (std::string line; !(line = shell.Line()).empty();) {
    output += line + "\n";
    if (!interrupted && line.rfind("percent ", 0) == 0) {
      interrupted = true;
      shell.Signal(SIGINT);
    }
  }
  EXPECT_NE(shell.Wait(), 0) << output;
  EXPECT_TRUE(interrupted) << output;
  EXPECT_NE(output.find("interrupted: cancel"), std::string::npos) << output;
  EXPECT_NE(output.find("message 20511:"), std::string::npos) << output;
  EXPECT_EQ(output.find("\ngraph "), std::string::npos) << output;
  EXPECT_EQ(NcVgn1(), vgn1);
  const auto reopened = Shell({"open", Project()});
  EXPECT_EQ(reopened.output.find("_VGN"), std::string::npos) << reopened.output;
}

}  // namespace
