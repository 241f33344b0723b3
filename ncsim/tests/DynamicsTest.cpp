// The axis in motion: its modes, a raised velocity gain that oscillates
// unless a notch sits on the resonance, a circle whose quadrant glitches
// lost-motion compensation lowers. (The transfer estimate from an M-sequence
// run is in DriveRegisterTest, through the sampling file.)

#include "ncsim/axis_dynamics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "ncsim/description.h"
#include "ncsim/m_sequence.h"
#include "demo_machine.h"
#include "testsupport/test_support.h"

namespace {

ncsim::AxisDescription DemoAxis(const std::string& name) {
  const auto m = ncsimtest::Demo();
  for (const auto& system : m.systems)
    for (const auto& axis : system.axes)
      if (axis.name == name) return axis;
  ADD_FAILURE() << "no axis " << name;
  return {};
}

ncsim::ServoParameters Parameters(const ncsim::AxisDescription& axis) {
  std::array<std::int16_t, 256> table{};
  for (const auto& [number, value] : axis.servo_parameters) table[number - 1] = static_cast<std::int16_t>(value);
  return ncsim::ServoParameters::FromTable(table);
}

ncsim::AxisDynamics Axis(const ncsim::AxisDescription& d, const ncsim::ServoParameters& p) {
  ncsim::AxisDynamics axis(ncsim::Mechanics::FromDescription(d.mechanics), p, 7);
  axis.Home(0);
  return axis;
}

// Runs ticks with a command of constant feed (mm/min) and returns nothing;
// `each` sees every tick.
template <typename Each>
void RunAxis(ncsim::AxisDynamics& axis, std::uint64_t ticks, double feed, Each each) {
  for (std::uint64_t t = 0; t < ticks; ++t) {
    const bool loop = t % ncsim::kPositionLoopTicks == 0;
    if (loop) axis.SetPositionCommand(axis.target() + feed / 60 * ncsim::kPositionLoopTicks * ncsim::kTickSeconds);
    axis.Tick(loop);
    each(t, axis.signals());
  }
}

TEST(MSequence, EveryLengthIsMaximalAndHoldsItsBits) {
  for (int bits = 2; bits <= 16; ++bits) {
    ncsim::MSequence seq(bits, 1, 1);
    std::set<std::uint32_t> states;
    for (std::uint32_t i = 0; i < seq.length(); ++i) {
      seq.Next();
      states.insert(seq.state());
    }
    EXPECT_EQ(states.size(), seq.length()) << bits;
    EXPECT_EQ(seq.state(), 1u) << bits;  // back where it began
  }
  ncsim::MSequence held(5, 3, 4);
  for (int bit = 0; bit < 31; ++bit) {
    const int v = held.Next();
    for (int i = 1; i < 4; ++i) EXPECT_EQ(held.Next(), v);
  }
}

TEST(AxisDynamics, ModesAreTheDescriptionsResonances) {
  const auto d = DemoAxis("X");
  const auto axis = Axis(d, Parameters(d));
  EXPECT_NEAR(axis.ModeHz(0), 620, 0.5);
  EXPECT_NEAR(axis.ModeHz(1), 1450, 0.5);
}

struct Swing {
  double range = 0;      // r/min, largest minus smallest speed in the last 0.1 s
  double frequency = 0;  // Hz, from the crossings of the mean in that window
};

// The speed of X at rest after a short knock on the torque command.
Swing Knock(const ncsim::AxisDescription& d, const ncsim::ServoParameters& p, std::uint64_t ticks) {
  auto axis = Axis(d, p);
  std::vector<double> speed;
  RunAxis(axis, ticks, 0, [&](std::uint64_t t, const ncsim::AxisSignals& s) {
    axis.SetInjection(ncsim::Injection::kTorqueCommand, t < 9 ? 5.0 : 0.0);
    speed.push_back(s.speed_feedback);
  });
  const std::vector<double> tail(speed.end() - 900, speed.end());
  const auto [lo, hi] = std::minmax_element(tail.begin(), tail.end());
  double mean = 0;
  for (double v : tail) mean += v / tail.size();
  int crossings = 0;
  for (std::size_t i = 1; i < tail.size(); ++i) crossings += (tail[i - 1] - mean) * (tail[i] - mean) < 0;
  return {*hi - *lo, crossings / 2.0 / (tail.size() * ncsim::kTickSeconds)};
}

TEST(AxisDynamics, HighVelocityGainOscillatesWithoutANotchAndNotWithOne) {
  const auto d = DemoAxis("X");
  auto p = Parameters(d);
  const Swing calm = Knock(d, p, 18000);
  EXPECT_LT(calm.range, 1.0);  // the default gain settles to the encoder's resolution
  p.vgn1 = 3 * p.vgn1;
  const Swing bare = Knock(d, p, 18000);
  EXPECT_GT(bare.range, 50.0);
  EXPECT_GT(bare.frequency, 450);
  EXPECT_LT(bare.frequency, 800);
  p.fhz1 = 620;
  const Swing notched = Knock(d, p, 18000);
  EXPECT_LT(notched.range, 2.0);
}

TEST(AxisDynamics, ParameterWriteActsAtTheNextTick) {
  const auto d = DemoAxis("X");
  auto p = Parameters(d);
  auto a = Axis(d, p), b = Axis(d, p);
  RunAxis(a, 800, 1000, [](auto, const auto&) {});
  RunAxis(b, 800, 1000, [](auto, const auto&) {});
  p.vgn1 = 2 * p.vgn1;
  a.SetParameters(p);
  a.Tick(false);
  b.Tick(false);
  EXPECT_NE(a.signals().torque_command, b.signals().torque_command);
}

// Largest deviation (µm) of the machine-end radius from its median over one
// turn of a clockwise circle of radius 10 mm at F2000 in X-Y.
double CircleGlitch(double lmc) {
  const auto dx = DemoAxis("X"), dy = DemoAxis("Y");
  auto px = Parameters(dx), py = Parameters(dy);
  px.lmc1 = px.lmc2 = py.lmc1 = py.lmc2 = lmc;
  auto x = Axis(dx, px), y = Axis(dy, py);
  const double radius = 10, omega = 2000.0 / 60 / radius;  // rad/s
  x.Home(radius);
  const double turn = 2 * std::numbers::pi / omega;
  const auto ticks = static_cast<std::uint64_t>(1.5 * turn / ncsim::kTickSeconds);
  std::vector<double> error;
  for (std::uint64_t t = 0; t < ticks; ++t) {
    const bool loop = t % ncsim::kPositionLoopTicks == 0;
    if (loop) {
      const double phi = -omega * t * ncsim::kTickSeconds;
      x.SetPositionCommand(radius * std::cos(phi));
      y.SetPositionCommand(radius * std::sin(phi));
    }
    x.Tick(loop);
    y.Tick(loop);
    const double time = t * ncsim::kTickSeconds;
    if (time > 0.375 * turn && time < 1.375 * turn)
      error.push_back(std::hypot(x.signals().machine_position, y.signals().machine_position) - radius);
  }
  auto sorted = error;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double median = sorted[sorted.size() / 2];
  double glitch = 0;
  for (double e : error) glitch = std::max(glitch, std::abs(e - median));
  return glitch * 1000;
}

TEST(AxisDynamics, CircleShowsQuadrantGlitchesThatLostMotionCompensationHalves) {
  const double bare = CircleGlitch(0);
  EXPECT_GT(bare, 1.0);  // µm: friction and backlash at the quadrants
  // Twice the friction of the demo axis turns the torque at once.
  EXPECT_LE(CircleGlitch(6), bare / 2);
  // Far too much compensation is worse than none.
  EXPECT_GT(CircleGlitch(20), bare);
}

}  // namespace
