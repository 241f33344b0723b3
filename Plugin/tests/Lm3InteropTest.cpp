// The lost-motion fit against numpy on a set recorded from a whole run on
// the simulated demo machine: the friction coefficients against
// numpy.linalg.lstsq, and the model objective of the four reversal windows
// against a numpy version of it at random points (interop/lm3_check.py).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "lm3_fit.h"
#include "lm3_run_fixture.h"

namespace {

std::string Number(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.17g", v);
  return t;
}

class Lm3Interop : public plugintest::Lm3Fixture {
 protected:
  // A whole run on circles of radius 10 at F1500 and F3000; its last
  // sampling file is the recorded set.
  void SetUp() override {
    plugintest::Lm3Fixture::SetUp();
    if (HasFatalFailure()) return;
    WritePrograms(10, 1500, 3000);
    Configure("PI1=$1-X&PI2=$1-Y&PI3=0&PI4=0");
    ASSERT_EQ(Word("START_LM3"), 0) << error_;
    bool pressed = false;
    for (int i = 0; i < 600 && Output("PO2=") != 5; ++i) {
      ASSERT_EQ(Word("GET_LM3_STATUS"), 0) << kyrtest::ReadText(log_);
      if (Output("PO2=") == 1 && !pressed) pressed = true, PressCycleStart();
    }
    ASSERT_EQ(Output("PO2="), 5);
    set_ = RecordedSet();
    ASSERT_GT(set_.Col(), 100);
  }
  kyrtest::ProcessResult Check(const std::vector<std::string>& arguments) {
    const auto script = kyrtest::SourceDir() / "Plugin" / "tests" / "interop" / "lm3_check.py";
    std::vector<std::string> command{"/usr/bin/python3", "-B", script.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return kyrtest::RunProcess(command);
  }
  CMatrix set_{0, 0};
};

TEST_F(Lm3Interop, FrictionCoefficientsAgreeWithNumpyLstsq) {
  KYR_REQUIRE_PYTHON("numpy");
  for (int q = 0; q < 2; ++q) {
    SCOPED_TRACE(q);
    double ours[4] = {};
    std::int32_t code = -1;
    constexpr int kStep = 4;  // the demo's cycle code 5
    ASSERT_TRUE(lm3opt::FrictionCoefficients(set_.ValPtr(0), set_.ValPtr(2 + 3 * q), set_.ValPtr(3 + 3 * q),
                                             set_.Col(), kStep, ours, &code));
    std::string text;
    for (int r = 0; r < set_.Col(); ++r)
      text += Number(set_[0][r]) + " " + Number(set_[2 + 3 * q][r]) + " " + Number(set_[3 + 3 * q][r]) + "\n";
    kyrtest::WriteText(dir_.path() / "rows.txt", text);
    const auto result = Check({"friction", (dir_.path() / "rows.txt").string(), std::to_string(kStep), Number(ours[0]),
                               Number(ours[1]), Number(ours[2]), Number(ours[3])});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    std::printf("%s", result.output.c_str());
  }
}

TEST_F(Lm3Interop, TheObjectiveAgreesWithNumpyAtRandomPoints) {
  KYR_REQUIRE_PYTHON("numpy");
  // The run's own steps 1 to 4 on the recorded set (taken for both sets)
  // install the four windows of each axis.
  const CMatrix sets[2] = {set_, set_};
  lm3opt::FitData fit;
  lm3opt::ResetFit(fit, 0, false);
  ASSERT_EQ(lm3opt::SpeedPeaks(sets, fit), 0);
  ASSERT_EQ(lm3opt::FrictionFit(sets, 5, fit), 0);
  ASSERT_EQ(lm3opt::ReversalSegments(sets, fit), 0);
  ASSERT_EQ(lm3opt::ReversalWindows(fit, true), 0);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int q = 0; q < 2; ++q) {
    SCOPED_TRACE(q);
    lm3opt::CLmc3Optimization& f = fit.optimizer[q];
    ASSERT_EQ(f.Check(), 1);
    f.d = fit.coefficient[q][0] > 0 ? fit.coefficient[q][0] : 0;
    f.e = fit.coefficient[q][2];
    // The data: a line "set sign reversal rows" per window, then its rows.
    std::string data = Number(f.d) + " " + Number(f.e) + "\n";
    for (int k = 0; k < lm3opt::CLmc3Optimization::kSets; ++k) {
      data += Number(f.sign[k]) + " " + std::to_string(f.reversal[k]) + " " + std::to_string(f.data[k].Row()) + "\n";
      for (int r = 0; r < f.data[k].Row(); ++r) {
        for (int c = 0; c < 5; ++c) data += Number(f.data[k][r][c]) + (c == 4 ? "\n" : " ");
      }
    }
    // Points from the fit's start pairs' range, both signs, and their
    // objectives: ramps that end early, late and never.
    std::string points;
    for (int n = 0; n < 40; ++n) {
      const double p[3] = {std::pow(10.0, 4 * unit(random) + 4) * (unit(random) < 0 ? -1 : 1),
                           std::pow(10.0, 3 * unit(random) + 2) * (unit(random) < 0 ? -1 : 1), 10 * unit(random)};
      points += Number(p[0]) + " " + Number(p[1]) + " " + Number(p[2]) + " " + Number(f.Objective(p)) + "\n";
    }
    kyrtest::WriteText(dir_.path() / "windows.txt", data);
    kyrtest::WriteText(dir_.path() / "points.txt", points);
    const auto result =
        Check({"objective", (dir_.path() / "windows.txt").string(), (dir_.path() / "points.txt").string()});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    std::printf("%s", result.output.c_str());
  }
}

}  // namespace
