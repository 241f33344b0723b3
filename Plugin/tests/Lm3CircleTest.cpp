// The lost-motion type 3 compensation of the simulated drive against the
// adjustment's fit: the drive's ramp in the units the fit sees (position in
// m, speed in m/s), and a whole adjustment on the demo machine whose
// fitted values lower the quadrant glitches of a circle by 60 % or more.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "lm3_run_fixture.h"
#include "ncsim/axis_dynamics.h"
#include "ncsim/motion.h"
#include "testsupport/circle_glitches.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The quadrant glitches (µm) of the machine-end radius of one and a half
// clockwise turns of radius 10 mm at F2000 in X-Y, from the circle's
// right-hand point, the start from rest left out.
std::array<double, 4> QuadrantGlitches(ncsim::AxisDynamics x, ncsim::AxisDynamics y) {
  constexpr double kRadius = 10, kFeed = 2000;
  const double omega = kFeed / 60 / kRadius, turn = 2 * kPi / omega;
  x.Home(kRadius);
  y.Home(0);
  std::vector<double> mx, my;
  const auto ticks = static_cast<std::uint64_t>(1.5 * turn / ncsim::kTickSeconds);
  for (std::uint64_t t = 0; t < ticks; ++t) {
    const bool loop = t % ncsim::kPositionLoopTicks == 0;
    const double time = t * ncsim::kTickSeconds;
    if (loop) {
      x.SetPositionCommand(kRadius * std::cos(-omega * time));
      y.SetPositionCommand(kRadius * std::sin(-omega * time));
    }
    x.Tick(loop);
    y.Tick(loop);
    if (time < 0.2 * turn) continue;
    mx.push_back(x.signals().machine_position);
    my.push_back(y.signals().machine_position);
  }
  return kyrtest::QuadrantGlitches(mx, my);
}

ncsim::AxisDynamics DemoX(const ncsim::ServoParameters& p) {
  ncsim::Mechanics m;  // the demo's mechanics are the defaults
  return ncsim::AxisDynamics(m, p, 3);
}

// One reversal of a cosine command of 1 mm at 20 rad/s with type 3 on:
// the motor's travel (m) and speed (m/s) where the drive's ramp reaches
// +LMC1/2, from the tick at which it left -LMC1/2.
struct RampEnd {
  double metres = -1, metres_per_second = -1;
};
RampEnd RampOf(double lmc1, double lmck, double lmcc) {
  ncsim::ServoParameters p;
  p.ssf5 = 2, p.lmc1 = lmc1, p.lmck = lmck, p.lmcc = lmcc;
  auto axis = DemoX(p);
  axis.Home(1);
  constexpr double kAmplitude = 1, kOmega = 20;
  double start_mm = 0, previous = 0;  // the motor at the turn, the torque of the tick before
  bool ramping = false;
  RampEnd end;
  for (std::uint64_t t = 0; t < 0.3 / ncsim::kTickSeconds; ++t) {
    const bool loop = t % ncsim::kPositionLoopTicks == 0;
    if (loop) axis.SetPositionCommand(kAmplitude * std::cos(kOmega * t * ncsim::kTickSeconds));
    axis.Tick(loop);
    const auto& s = axis.signals();
    // Moving to -, then the turn to +: the torque leaves -LMC1/2 there.
    if (!ramping && previous == -lmc1 / 2 && s.lost_motion > previous) ramping = true, start_mm = s.position_feedback;
    if (ramping && s.lost_motion == lmc1 / 2) {
      end.metres = std::abs(s.position_feedback - start_mm) / 1000;
      end.metres_per_second = std::abs(s.speed_feedback) * p.pit / 60 / 1000;
      break;
    }
    previous = s.lost_motion;
  }
  return end;
}

// The ramp ends where the fit's model ends it: LMC1 = LMCk x 10,000 x
// distance (m) with LMCc 0, LMC1 = LMCc x 10 x speed (m/s) with LMCk 0.
TEST(Lm3DriveRamp, EndsWhereTheFittedModelEndsIt) {
  const RampEnd by_distance = RampOf(6, 50, 0);
  EXPECT_NEAR(by_distance.metres, 6 / (50 * 1e4), 0.1 * 6 / (50 * 1e4));  // 12 µm
  const RampEnd by_speed = RampOf(6, 0, 100);
  EXPECT_NEAR(by_speed.metres_per_second, 6 / (100 * 10.0), 0.1 * 6 / (100 * 10.0));  // 6 mm/s
  EXPECT_GT(by_speed.metres, 1e-6);  // well after the turn
}

// The lower feed of the adjustment's laps (the upper is F3000).
class Lm3Circle : public plugintest::Lm3Fixture, public testing::WithParamInterface<double> {
 protected:
  // A copy of the machine's axis with its present parameters, at rest.
  ncsim::AxisDynamics Axis(std::size_t serial) {
    std::unique_ptr<ncsim::AxisDynamics> copy;
    model_->WithMotion([&](ncsim::Motion& m) {
      copy = std::make_unique<ncsim::AxisDynamics>(m.axis(serial).mechanics(), m.axis(serial).parameters(), 7);
    });
    return *copy;
  }
};

// The operator's check of the adjustment: its four programs (a dwell, two
// laps of radius 10 at the lower feed, a dwell, two at F3000, sampling value
// 8, as coreifctl lm3 sets them for these feeds), then a circle of radius 10
// at F2000 with the drive's parameters before and after. Measured: 2.57 µm
// before; after, at most 0.79 µm with F1500 (69 % lower) and 0.42 µm with
// F1000 (84 % lower).
TEST_P(Lm3Circle, TheFittedCompensationLowersTheQuadrantGlitchesBySixtyPercent) {
  WritePrograms(10, GetParam(), 3000);
  ASSERT_EQ(Word("SET_LM3_SETTING", "PI1=$1-X&PI2=$1-Y&PI3=0&PI4=0"), 0) << error_;
  ASSERT_EQ(Word("SET_LM3_PRG", "PI1=NCPRG/LM3A&PI2=NCPRG/LM3B&PI3=NCPRG/LM3C&PI4=NCPRG/LM3D&PI5=8&PI6=8"), 0)
      << error_;
  const auto bare = QuadrantGlitches(Axis(0), Axis(1));
  ASSERT_EQ(Word("START_LM3"), 0) << error_;
  std::int32_t code = -1;
  PollToEnd(4000, &code);
  ASSERT_EQ(code, 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(Output("PO2="), 5);
  for (int axis : {1, 2}) {
    ASSERT_NE(Params(axis)[1] & 2, 0) << axis;  // type 3 on
    ASSERT_GT(Params(axis)[2], 0) << axis;
  }
  const auto fitted = QuadrantGlitches(Axis(0), Axis(1));
  const double before = *std::max_element(bare.begin(), bare.end());
  const double after = *std::max_element(fitted.begin(), fitted.end());
  EXPECT_GT(before, 2.0);
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_LE(fitted[k], 0.4 * before) << "crossing " << k << ": " << bare[k] << " -> " << fitted[k] << " µm";
  std::printf("F%g: largest glitch %.3f -> %.3f um (%.0f %% lower)\n", GetParam(), before, after,
              100 * (1 - after / before));
}

INSTANTIATE_TEST_SUITE_P(LowerFeeds, Lm3Circle, testing::Values(1500.0, 1000.0));

}  // namespace
