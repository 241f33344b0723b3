// The velocity-loop adjustment driven from kyr2-shell through the wizard
// against a kyr-ncsim of the demo machine whose operator gives the cycle
// starts: the gain and the notch filters found, the node kept in the
// project, and Recover putting back the NC's values of before a run.

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "ShellOnSimulatedNc.h"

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

class VgnWizardOnSimulatedNc : public ShellOnSimulatedNc {
 protected:
  VgnWizardOnSimulatedNc() : ShellOnSimulatedNc("vgnwizard") {}
  void SetUp() override {
    ShellOnSimulatedNc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Shell({"recent"}).exit_code, 0);
    const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  }
  kyrtest::ProcessResult Adjust(const std::string& press) const {
    return Shell({"open", Project(), "adjust", "vgn", "--axes", "X", "--press", press, "--timeout", "300"});
  }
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

// An NC that freezes (SIGSTOP) while the adjustment runs ends the run once
// it has answered nothing for its deadline (3 s here): the wizard shows the
// deadline's text, not the engine's failure.
TEST_F(VgnWizardOnSimulatedNc, AFrozenNcEndsTheRunWithTheDeadlinesText) {
  kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nNcDeadline=3\n");
  const auto run = ShellWithNcFrozenAt({"open", Project(), "adjust", "vgn", "--axes", "X", "--press",
                                        "next,settings,16879,16318=200,ok,start,wait,next", "--timeout", "300"},
                                       "progress ");
  ASSERT_TRUE(run.signalled) << run.output;
  EXPECT_NE(run.output.find("message: The NC did not answer for 3 s.\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("node "), std::string::npos) << run.output;
}

}  // namespace
