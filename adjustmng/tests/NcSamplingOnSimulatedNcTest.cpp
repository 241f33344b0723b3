// The background NC sampling through kyr2-shell on a kyr-ncsim of the demo
// machine: after a timed run of coreifctl with its test program (started by
// nctool), `ncsamp` on the open project stores an NCSAMP node whose data are
// the NC's sampling as coreifctl reads it.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ShellOnSimulatedNc.h"
#include "testsupport/test_support.h"

namespace {

// The test starts its program itself, so the simulator runs without its operator.
class NcSamplingOnSimulatedNc : public ShellOnSimulatedNc {
 protected:
  NcSamplingOnSimulatedNc() : ShellOnSimulatedNc("ncsampling", Operator::kNone) {}
  void SetUp() override {
    ShellOnSimulatedNc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Shell({"recent"}).exit_code, 0);
    const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  }
  kyrtest::ProcessResult Tool(std::vector<std::string> args) const {
    args.insert(args.begin(), {KYR_COREIFCTL_PROGRAM, "--ncwire=" + socket_});
    return kyrtest::RunProcess(args);
  }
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

  const auto sampled = Shell({"open", Project(), "ncsamp"});
  ASSERT_EQ(sampled.exit_code, 0) << sampled.output;
  std::smatch graph;
  ASSERT_TRUE(std::regex_search(sampled.output, graph, std::regex("graph (\\d+) 4 (NCSAMP[^\\n(]*)\\n")))
      << sampled.output;
  EXPECT_EQ(sampled.output.find("message"), std::string::npos) << sampled.output;

  // The saved project holds the node with the NC's data.
  const auto stored = kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "data", Project(), graph[1].str(), "--out", (dir_ / "node.txt").string()});
  ASSERT_EQ(stored.exit_code, 0) << stored.output;
  EXPECT_TRUE(kyrtest::ReadText(dir_ / "node.txt") == expected);
}

}  // namespace
