// The radius fit of the curve control against numpy's least-squares circle
// fit (interop/radius_check.py): noisy points on a circle of radius 5.

#include "Curve.h"

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

TEST(CurveRadiusInterop, AgreesWithNumpyLeastSquares) {
  KYR_REQUIRE_PYTHON("numpy");
  // A fixed seed gives the same noise on each run with the same standard library, so a failure can
  // be repeated.
  std::mt19937 random(28);
  std::normal_distribution<double> noise(0.0, 0.02);
  std::vector<double> x, y;
  for (int i = 0; i < 600; ++i) {
    const double t = 2 * M_PI * i / 600;
    x.push_back(1.5 + 5 * std::cos(t) + noise(random));
    y.push_back(-2 + 5 * std::sin(t) + noise(random));
  }
  CCurve c;
  c.m_nGraphType = GRAPH_RANDOM;
  c.SetValues(x.data(), y.data(), static_cast<int>(x.size()));
  ASSERT_EQ(c.CollectRadiusPoints({_DBRECT{-10, 10, 10, -10}}), 1);
  ASSERT_EQ(c.CalcRadii(), 1);
  ASSERT_EQ(c.m_RadiusArray.size(), 1u);
  // Over 600 points, noise of 0.02 shifts the fitted radius by roughly 0.02 / sqrt(600), about
  // 0.0008, so 0.01 leaves ample room.
  EXPECT_NEAR(c.m_RadiusArray[0], 5, 0.01);

  kyrtest::TempDir dir;
  std::string text;
  char line[80];
  for (std::size_t i = 0; i < x.size(); ++i) {
    // With 17 significant digits the script reads back the same doubles that the curve was given.
    std::snprintf(line, sizeof line, "%.17g %.17g\n", x[i], y[i]);
    text += line;
  }
  kyrtest::WriteText(dir / "circle.txt", text);
  // The buffer is used again for the fitted radius, which goes to the script as its last argument;
  // the script's exit code decides the outcome.
  std::snprintf(line, sizeof line, "%.17g", c.m_RadiusArray[0]);
  const auto script = kyrtest::SourceDir() / "viewbasic" / "tests" / "interop" / "radius_check.py";
  const auto result =
      kyrtest::RunProcess({"/usr/bin/python3", "-B", script.string(), "radius", (dir / "circle.txt").string(), line});
  EXPECT_EQ(result.exit_code, 0) << result.output;
  std::printf("%s", result.output.c_str());
}

}  // namespace
