// Cross-checks of KVOSERVO against numpy and scipy: random cases run through
// kvoservo-cli and are compared in Python (tests/interop/*.py).

#include <gtest/gtest.h>

#include <string>

#include "testsupport/test_support.h"

namespace {

// Hands the path of kvoservo-cli to one Python script per test, which does the comparison itself.
// Exit code 0 is the only sign of success, and the script's output becomes the failure message.
// Each test names the modules its script relies on before it calls RunCheck.
void RunCheck(const std::string& script) {
  const auto folder = kyrtest::SourceDir() / "servo" / "kvoservo" / "tests" / "interop";
  const auto cli = kyrtest::ProgramDir() / "kvoservo-cli";
  // The -B option keeps Python from writing bytecode files into the source folder that holds the
  // scripts.
  const auto result =
      kyrtest::RunProcess({"/usr/bin/python3", "-B", (folder / script).string(), cli.string()});
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

TEST(KvoInterop, MatricesAndPolynomialsAgreeWithNumpy) {
  KYR_REQUIRE_PYTHON("numpy");
  RunCheck("matrix_check.py");
}

TEST(KvoInterop, BodeAgreesWithScipyFreqsAndFreqz) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  RunCheck("bode_check.py");
}

TEST(KvoInterop, WindowedSpectrumAgreesWithNumpyFft) {
  KYR_REQUIRE_PYTHON("numpy");
  RunCheck("fft_check.py");
}

TEST(KvoInterop, FilterAndIdentificationAgreeWithScipyAndNumpy) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  RunCheck("filter_check.py");
}

TEST(KvoInterop, StateSpaceAgreesWithScipyAndNumpy) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  RunCheck("state_space_check.py");
}

TEST(KvoInterop, EstimatorsAndMechanicalModelFollowPlantsSimulatedWithScipy) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  RunCheck("estimate_check.py");
}

// Unlike the checks above, this one needs numpy alone although it simulates no library
// counterpart.
TEST(KvoInterop, CurrentLoopCrossingOfAFirstOrderLoop) {
  KYR_REQUIRE_PYTHON("numpy");
  RunCheck("iloop_check.py");
}

}  // namespace
