// The cutting (G01) kind driven from kyr2-shell through the wizard against
// a kyr-ncsim of the demo machine with its operator: the Next-kind chain
// from the G01 run through both further cutting kinds, travel-all and the
// torque check to the lost-motion kind, and the cutting page's program
// written to the NC.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ShellOnSimulatedNc.h"
#include "testsupport/test_support.h"

namespace {

class CuttingWizardOnSimulatedNc : public ShellOnSimulatedNc {
 protected:
  CuttingWizardOnSimulatedNc() : ShellOnSimulatedNc("cutwizard") {}
  void SetUp() override {
    ShellOnSimulatedNc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Shell({"recent"}).exit_code, 0);
    const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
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
