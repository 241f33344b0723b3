// The load inertia estimate's coefficients from noisy sampled rows of the
// demo machine's X, compared with numpy.linalg.lstsq of the same rows
// (interop/inertia_lstsq.py), which decimates and converts them itself.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "ncs_inertia.h"
#include "ncs_inertia_support.h"

namespace {

class InertiaInterop : public inertiatest::InertiaFixture {};

TEST_F(InertiaInterop, CoefficientsAgreeWithNumpyLstsq) {
  KYR_REQUIRE_PYTHON("numpy");
  // 0.444 ms: every 16th row; a motion of the demo's size with noise on
  // every sampled speed and current.
  const double period = 0.444;
  const double full_torque = FullTorque(1, 1);
  const auto motion = inertiatest::MakeMotion(400, 16 * period / 1000, {3.6e-3, 0.18, 0.05, 6e-4});
  CMatrix samples = inertiatest::Samples(motion, 16, 1, full_torque);
  std::mt19937 random(7);
  std::normal_distribution<double> noise;
  for (int r = 0; r < samples.Row(); ++r) samples[r][0] += 2 * noise(random), samples[r][1] += 0.5 * noise(random);
  const AtsifSmpFileStat stat = inertiatest::Stat(period, {{1, 1, 10, "r/min"}, {1, 1, 11, "%"}});
  const ncsmpx::InertiaEstimate e = ncsmpx::EstimateInertia(file_, stat, samples, {1, 1, 1, 2, -1});
  ASSERT_EQ(e.code, 0);

  std::string text;
  char line[96];
  for (int r = 0; r < samples.Row(); ++r) {
    std::snprintf(line, sizeof line, "%.17g %.17g\n", samples[r][0], samples[r][1]);
    text += line;
  }
  kyrtest::WriteText(dir_ / "rows.txt", text);
  auto number = [](double v) {
    char t[40];
    std::snprintf(t, sizeof t, "%.17g", v);
    return std::string(t);
  };
  const auto script = kyrtest::SourceDir() / "Plugin" / "tests" / "interop" / "inertia_lstsq.py";
  const auto result = kyrtest::RunProcess({"/usr/bin/python3", "-B", script.string(), (dir_ / "rows.txt").string(),
                                           number(period), number(full_torque), number(e.fit.inertia),
                                           number(e.fit.coulomb), number(e.fit.offset), number(e.fit.viscous)});
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

}  // namespace
