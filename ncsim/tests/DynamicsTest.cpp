// The axis in motion: its modes, a raised velocity gain that oscillates
// unless notches sit on the modes, a circle whose quadrant glitches
// lost-motion compensation of the right strength lowers. (The transfer
// estimate from an M-sequence run is in DriveRegisterTest, the velocity
// loop's margins and the inertia estimate in VelocityLoopTest, through the
// sampling file.)

#include "ncsim/axis_dynamics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>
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

// The rms of X's speed error (r/min) over the last half second of two at
// rest after a small step at its speed command (0.5 r/min).
double SpeedErrorRms(const ncsim::AxisDescription& d, const ncsim::ServoParameters& p) {
  auto axis = Axis(d, p);
  constexpr std::uint64_t kTicks = 18000, kTail = 4500;
  double sum = 0;
  RunAxis(axis, kTicks, 0, [&](std::uint64_t t, const ncsim::AxisSignals& s) {
    axis.SetInjection(ncsim::Injection::kSpeedCommand, 0.5);
    const double e = s.speed_command - s.speed_feedback;
    if (t >= kTicks - kTail) sum += e * e;
  });
  return std::sqrt(sum / kTail);
}

// The velocity loop of X at its default gain settles; at three times VGN1
// it oscillates at the first mode's upper flank unless notches sit on both
// modes (the second has too little margin at that gain). The bound of a
// settled loop is ten times below that of an oscillating one; the rms of
// the demo model beside each.
TEST(AxisDynamics, ThreeTimesTheVelocityGainOscillatesWithoutNotchesAndSettlesWithThem) {
  constexpr double kOscillates = 5.0;  // r/min
  struct Case {
    const char* name;
    double gain, fhz1, fhz2;
    bool settles;
  };
  const Case kCases[] = {
      {"default", 1, 0, 0, true},                          // measured 0.029 r/min
      {"3 x VGN1", 3, 0, 0, false},                        // measured 50 r/min
      {"3 x VGN1, 620 Hz", 3, 620, 0, true},               // measured 0.028 r/min (2.3 dB of margin left)
      {"3 x VGN1, 620 and 1,450 Hz", 3, 620, 1450, true},  // measured 0.025 r/min
  };
  const auto d = DemoAxis("X");
  for (const auto& c : kCases) {
    auto p = Parameters(d);
    p.vgn1 *= c.gain, p.fhz1 = c.fhz1, p.fhz2 = c.fhz2;
    const double rms = SpeedErrorRms(d, p);
    if (c.settles) EXPECT_LT(rms, kOscillates / 10) << c.name;
    else EXPECT_GT(rms, kOscillates) << c.name;
    std::printf("%s: speed error rms %.4f r/min\n", c.name, rms);
  }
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
// turn of a clockwise circle of radius 10 mm at F2000 in X-Y, with LMC1 and
// LMC2 at `lmc` and type 2 (SSF1 bit 9) on or off.
double CircleGlitch(double lmc, bool type2 = true) {
  const auto dx = DemoAxis("X"), dy = DemoAxis("Y");
  auto px = Parameters(dx), py = Parameters(dy);
  px.lmc1 = px.lmc2 = py.lmc1 = py.lmc2 = lmc;
  px.ssf1 = py.ssf1 = type2 ? 0x200 : 0;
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

// The demo's friction and backlash leave quadrant glitches of about 2.5 µm;
// LMC at twice the friction (6 %) lowers them by about 80 % (measured 81 %).
// The bound of 65 % is one that half that compensation (3 %: 52 %) and
// twice it (12 %: the glitch grows) both fail, so that the test holds the
// model to a compensation of the right strength, not to any. Without its
// enabling bit the kick does nothing.
TEST(AxisDynamics, LostMotionCompensationOfTheRightStrengthLowersTheQuadrantGlitches) {
  const double bare = CircleGlitch(0);
  EXPECT_GT(bare, 2.0);  // µm: friction and backlash at the quadrants
  EXPECT_LT(bare, 3.0);
  constexpr double kLowered = 0.65;
  const struct {
    double lmc;
    bool lowers;
  } kCases[] = {{3, false}, {6, true}, {12, false}};
  for (const auto& c : kCases) {
    const double improvement = 1 - CircleGlitch(c.lmc) / bare;
    EXPECT_EQ(improvement > kLowered, c.lowers) << "LMC " << c.lmc << " %: lowered by " << 100 * improvement << " %";
    std::printf("LMC %g %%: the glitch of %.2f um lowered by %.0f %%\n", c.lmc, bare, 100 * improvement);
  }
  // Far too much compensation is worse than none.
  EXPECT_GT(CircleGlitch(20), bare);
  EXPECT_EQ(CircleGlitch(6, false), bare);
}

// X moved from `from` to `to` at `feed` (mm/min) and left at rest for half a
// second; `each` sees every tick's signals.
template <typename Each>
void MoveAxis(ncsim::AxisDynamics& axis, double from, double to, double feed, Each each) {
  const double seconds = std::abs(to - from) / (feed / 60);
  const auto ticks = static_cast<std::uint64_t>((seconds + 0.5) / ncsim::kTickSeconds);
  for (std::uint64_t t = 0; t < ticks; ++t) {
    const bool loop = t % ncsim::kPositionLoopTicks == 0;
    const double time = t * ncsim::kTickSeconds;
    if (loop) axis.SetPositionCommand(time < seconds ? from + (to - from) * time / seconds : to);
    axis.Tick(loop);
    each(axis.signals());
  }
}

// The nut meets the table through a contact of finite stiffness and
// damping. At rest the play shows whole at the machine end: a point
// approached from either side (a scale of 1 nm) lies the backlash apart with
// the NC's compensation off (measured 4.02 µm) and in one place with it.
// After a reversal the table's friction is taken up over several drive
// ticks (measured 8 ticks to within a fifth of its sliding level).
TEST(AxisDynamics, ThePlayShowsAtRestAndItsCrossingTakesSeveralDriveTicks) {
  const auto d = DemoAxis("X");
  for (const double comp : {0.0, -1.0}) {
    auto mechanics = ncsim::Mechanics::FromDescription(d.mechanics);
    mechanics.backlash_comp_um = comp, mechanics.scale_um = 0.001;
    ncsim::AxisDynamics axis(mechanics, Parameters(d), 7);
    axis.Home(0);
    auto rest = [&](double from) {
      MoveAxis(axis, 0, from, 1000, [](const auto&) {});
      MoveAxis(axis, from, 0, 1000, [](const auto&) {});
      return axis.signals().machine_position * 1000;
    };
    const double reversal = rest(1) - rest(-1);
    if (comp == 0) EXPECT_NEAR(reversal, mechanics.backlash_um, 0.05);
    else EXPECT_NEAR(reversal, 0, 0.05);
    std::printf("compensation %s: reversal value %.3f um\n", comp == 0 ? "off" : "on", reversal);
  }

  auto mechanics = ncsim::Mechanics::FromDescription(d.mechanics);
  mechanics.backlash_comp_um = 0, mechanics.noise_percent = 0;
  ncsim::AxisDynamics axis(mechanics, Parameters(d), 7);
  axis.Home(0);
  MoveAxis(axis, 0, 1, 200, [](const auto&) {});
  std::vector<double> contact;  // from the reversal on
  MoveAxis(axis, 1, 0, 200, [&](const ncsim::AxisSignals& s) { contact.push_back(s.contact); });
  const auto touch = std::find_if(contact.begin(), contact.end(), [](double c) { return c < 0; });
  ASSERT_LT(std::distance(touch, contact.end()), static_cast<std::ptrdiff_t>(contact.size()));  // the nut crossed
  ASSERT_GT(std::distance(touch, contact.end()), 1000);
  const double level = std::accumulate(touch + 500, touch + 1000, 0.0) / 500;  // sliding: the table's friction
  EXPECT_LT(level, 0);
  // The last tick that is off the level by more than a fifth.
  std::ptrdiff_t taken = 0;
  for (auto it = touch; it != touch + 500; ++it)
    if (std::abs(*it - level) > std::abs(level) / 5) taken = std::distance(touch, it) + 1;
  EXPECT_GE(taken, 6) << "ticks";  // three drive ticks at least
  EXPECT_LE(taken, 40) << "ticks";
  std::printf("the table's friction (%.2f %% of rated torque) taken up in %td ticks\n", -level, taken);
}

}  // namespace
