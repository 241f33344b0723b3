// The background NC sampling through kyr2-shell on a kyr-ncsim of the demo
// machine: after a timed run of coreifctl with its test program (started by
// nctool), `ncsamp` on the open project stores an NCSAMP node whose data are
// the NC's sampling as coreifctl reads it.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

namespace {

class NcSamplingOnSimulatedNc : public testing::Test {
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
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", kyrtest::DemoMachine(dir_.path()), "--socket", socket_, "--fs",
        (dir_ / "fs").string(), "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max",
        "--print-endpoints"});
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);
    ASSERT_EQ(Run({KYR_SHELL_PROGRAM, "recent"}).exit_code, 0);
    const auto made = Run({KYR_SHELL_PROGRAM, "new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  }
  void TearDown() override {
    ncsim_.reset();
    kyrtest::RemoveSharedMemoryOf(name_space_);
  }

  std::string Project() const { return (dir_ / "demo.kyr").string(); }
  static kyrtest::ProcessResult Run(const std::vector<std::string>& args) { return kyrtest::RunProcess(args); }
  kyrtest::ProcessResult Tool(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }

  kyrtest::TempDir dir_;
  std::string name_space_ = kyrtest::UniqueName("ncsampling");
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"},
      kvocfg_{"KYR_KVOCFG"}, ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(NcSamplingOnSimulatedNc, StoresTheNcsSamplingAsANode) {
  const auto program = dir_ / "F";
  kyrtest::WriteText(program, "G91 G01 X30. F1000\nX-30.\nM30\n");
  // The sampling waits for its program's start, which nctool gives.
  kyrtest::LineProcess measure({KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_, "measure", "--channel", "1:X:10",
                                "--channel", "1:X:11", "--samples", "2000", "--program", "O4321", "--text",
                                program.string()});
  std::vector<std::string> lines;
  bool started = false;
  for (std::string line; !(line = measure.Line()).empty();) {
    lines.push_back(line);
    if (!started && line == "percent 30 stage 1") {
      started = true;
      kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire", socket_, "run", "4321", "--system", "1"});
    }
  }
  ASSERT_EQ(measure.Wait(), 0) << testing::PrintToString(lines);
  ASSERT_TRUE(started);
  const auto read = Tool({"ncs-read", "--out", (dir_ / "nc.txt").string()});
  ASSERT_EQ(read.exit_code, 0) << read.output;
  const std::string expected = kyrtest::ReadText(dir_ / "nc.txt");
  ASSERT_GT(expected.size(), 1000u);

  const auto sampled = Run({KYR_SHELL_PROGRAM, "open", Project(), "ncsamp"});
  ASSERT_EQ(sampled.exit_code, 0) << sampled.output;
  std::smatch graph;
  ASSERT_TRUE(std::regex_search(sampled.output, graph, std::regex("graph (\\d+) 4 (NCSAMP[^\\n(]*)\\n")))
      << sampled.output;
  EXPECT_EQ(sampled.output.find("message"), std::string::npos) << sampled.output;

  // The saved project holds the node with the NC's data.
  const auto stored = Run({KYR_PROJTOOL_PROGRAM, "data", Project(), graph[1].str(), "--out", (dir_ / "node.txt").string()});
  ASSERT_EQ(stored.exit_code, 0) << stored.output;
  EXPECT_TRUE(kyrtest::ReadText(dir_ / "node.txt") == expected);
}

}  // namespace
