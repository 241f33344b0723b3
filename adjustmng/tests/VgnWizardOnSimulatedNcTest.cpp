// The velocity-loop adjustment driven from kyr2-shell through the wizard
// against a kyr-ncsim of the demo machine whose operator gives the cycle
// starts: the gain and the notch filters found, the node kept in the
// project, and Recover putting back the NC's values of before a run.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_support.h"

namespace {

// The "row LABEL BEFORE AFTER" lines of the first result shown, by label.
std::map<std::string, std::pair<std::string, std::string>> Rows(const std::string& output) {
  std::map<std::string, std::pair<std::string, std::string>> rows;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("row ", 0) != 0) continue;
    std::istringstream words(line.substr(4));
    std::string label, before, after;
    words >> label >> before >> after;
    if (!rows.count(label)) rows[label] = {before, after};
  }
  return rows;
}

bool Near(const std::string& text, double target) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && std::fabs(value - target) <= 0.05 * target;
}

class VgnWizardOnSimulatedNc : public testing::Test {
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
    ASSERT_EQ(Shell({"new", "--connect", "127.0.0.1", "--to", Project()}).exit_code, 0);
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
    return Shell({"open", Project(), "adjust", "vgn", "--axes", "X", "--press", press, "--timeout", "300"});
  }
  // VGN1 of axis X (item 40, subsection 4) as the NC holds it.
  std::string NcVgn1() const {
    const auto read =
        kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "--system", "1", "--axis", "1", "read", "40", "4"});
    std::string text = read.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

  kyrtest::TempDir dir_;
  std::string name_space_ = kyrtest::UniqueName("vgnwizard");
  kyrtest::ScopedEnv program_{"KYR_PROGRAM_DIR"}, registry_{"KYR_REGISTRY_DIR"}, data_{"XDG_DATA_HOME"},
      config_{"XDG_CONFIG_HOME"}, runtime_{"XDG_RUNTIME_DIR"}, namespace_{"KYR_IPC_NAMESPACE"},
      ncwire_{"KYR_NCWIRE"}, root_{"KYR_ROOT"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
};

TEST_F(VgnWizardOnSimulatedNc, AdjustsXAndKeepsItsNode) {
  const auto run = Adjust("next,settings,16879,16318=200,ok,start,wait,next");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("settings ok\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("progress 15 0 1 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\npass 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("node "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("$1X_VGN"), std::string::npos) << run.output;
  const auto rows = Rows(run.output);
  ASSERT_EQ(rows.size(), 10u) << run.output;
  const std::string vgn1 = rows.at("SV005(VGN1)").second;
  EXPECT_GT(std::atoi(vgn1.c_str()), 150) << run.output;
  bool notch = false;
  for (const char* label : {"SV038(FHz1)", "SV046(FHz2)", "SV087(FHz4)", "SV088(FHz5)"}) {
    const std::string& after = rows.at(label).second;
    notch = notch || Near(after, 620) || Near(after, 1450);
  }
  EXPECT_TRUE(notch) << run.output;
  EXPECT_NE(run.output.find("column $1-X " + vgn1 + " "), std::string::npos) << run.output;
  // The adjusted gain is in force on the NC.
  EXPECT_EQ(NcVgn1(), vgn1);

  // Reopened, the project holds the node with its values.
  const auto reopened = Shell({"open", Project(), "params", "1"});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_NE(reopened.output.find("$1X_VGN"), std::string::npos) << reopened.output;
  EXPECT_NE(reopened.output.find("SV005Adjusted\t" + vgn1 + "\n"), std::string::npos) << reopened.output;
}

TEST_F(VgnWizardOnSimulatedNc, RecoverAfterASecondRunPutsItsBeforeValuesBack) {
  const std::string press =
      "next,settings,16879,16318=200,ok,start,wait,redo,settings,16879,16318=170,ok,start,wait,recover";
  const auto run = Adjust(press);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto first = Rows(run.output).at("SV005(VGN1)").second;
  ASSERT_GT(std::atoi(first.c_str()), 170) << run.output;
  // The second run's own result, lower under its limit, was recovered.
  const std::size_t second = run.output.rfind("row SV005(VGN1) ");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(run.output.substr(second).rfind("row SV005(VGN1) " + first + " ", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("recover done\n"), std::string::npos) << run.output;
  EXPECT_EQ(NcVgn1(), first) << run.output;
}

}  // namespace
