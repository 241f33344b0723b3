// The frequency response that CServoLink identifies from a synthetic
// second-order discrete system, compared with scipy.signal.freqz of the
// true system (interop/freqz_check.py).

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "ServoLink/ServoLink.h"
#include "testsupport/test_support.h"

namespace {

TEST(ServoLinkInterop, IdentifiedResponseAgreesWithScipyFreqz) {
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  // y[k] = 0.2 u[k] + 0.1 u[k-1] + 1.5 y[k-1] - 0.7 y[k-2]: poles at radius 0.84.
  const double b[] = {0.2, 0.1};
  const double a[] = {1.0, -1.5, 0.7};
  // The fixed seed makes the input repeatable from run to run.
  std::mt19937 random(11);
  std::normal_distribution<double> noise;
  const int n = 4000;
  // Row 0 is the input and row 1 the output, the order CalculateFrequencyResponse reads. The
  // output gets no measurement noise, so a model with two feedback and two input coefficients can
  // describe it exactly.
  CMatrix data(2, n);
  for (int k = 0; k < n; ++k) {
    const double u = noise(random);
    data[0][k] = u;
    double y = b[0] * u;
    // Samples before the start count as zero, hence the guards on k.
    if (k >= 1) y += b[1] * data[0][k - 1] - a[1] * data[1][k - 1];
    if (k >= 2) y -= a[2] * data[1][k - 2];
    data[1][k] = y;
  }
  const double period = 0.000444;
  const CServoLink link;
  CMatrix out(0, 0);
  // The upper limit of 1000 Hz stays below half the sampling rate, 1 / (2 * 0.000444), or about
  // 1126 Hz.
  ASSERT_EQ(link.CalculateFrequencyResponse(&out, data, 5.0, 1000.0, period, 2, 2), 0);
  ASSERT_EQ(out.Row(), 3);

  kyrtest::TempDir dir;
  std::string text;
  char line[128];
  for (int j = 0; j < out.Col(); ++j) {
    // Seventeen significant digits carry a double through text without loss.
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", out[0][j], out[1][j], out[2][j]);
    text += line;
  }
  kyrtest::WriteText(dir / "response.txt", text);
  const auto script = kyrtest::SourceDir() / "servo" / "ServoLink" / "tests" / "interop" / "freqz_check.py";
  // std::to_string writes six decimals, which is just enough for 0.000444; a period with more
  // decimals would reach the script rounded.
  const auto result = kyrtest::RunProcess({"/usr/bin/python3", "-B", script.string(),
                                           (dir / "response.txt").string(), std::to_string(period)});
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

}  // namespace
