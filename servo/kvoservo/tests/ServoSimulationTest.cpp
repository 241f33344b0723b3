// Model-following simulation of an R7K axis: rmfc1_r7k (current loop and
// two-mass mechanics) and rmfc2_r7k (a discrete state-space plant).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kvoservo/kvoservo.h"

namespace {

// Simulates moves of a servo axis through two entry points that share the profile, controller and
// model arguments but differ in the plant. An Axis holds valid arguments; a test changes a few,
// runs one simulation and reads the outputs by index. Output buffers and timing start at this
// sentinel, which shows how far a run wrote and that a refused call wrote nothing. The tests cover
// output timing, profile tracking, settling, overspeed and argument codes.
constexpr double kUntouched = -777.0;
// Position step in seconds. Profile times are counted in these steps, so 0.05 s becomes 455 of
// them.
constexpr double kStep = 0.00011;

// Set the fields and moves first, then call Run1 or Run2 once, then read through At and Count. The
// run functions allocate the outputs, so At has nothing to read before them.
struct Axis {
  // Two leading elements and ten segment records of 12 values: 2 + 10 * 12 = 122. Segments that
  // are not filled stay at zero.
  std::vector<double> profile = std::vector<double>(122, 0.0);
  double motor[7] = {1e-4, 0.005, 1.0, 0.5, 0.5, 300, 1.0};  // inertia, L, R, Kt, Ke, limit %, rated
  double load[4] = {2000, 0.1, 1.0, 1.0};                   // stiffness, damping, motor, load factor
  double loop[4] = {40, 40, 400, 20};
  double model[7] = {4, 6, 8, 0, 0, 0, 0};
  // Second load record: total inertia at 7, drag at 9.
  double load2[10] = {0, 0, 0, 0, 0, 0, 0, 2e-4, 0, 0};
  // A rigid inertia of 2e-4 sampled at the position rate.
  std::vector<double> A = {1, 1, 1}, B = {1, 1, kStep / 2e-4}, C = {1, 1, 1}, D = {1, 1, 0};
  double T = 0.6;
  double pulses = 4096;
  std::vector<std::vector<double>> out;
  double timing[2] = {kUntouched, kUntouched};

  double* Segment(int j) { return profile.data() + 2 + 12 * j; }
  // One move: speed (r/min), then acceleration, constant, deceleration and dwell times.
  void Move(int j, double rpm, double acc, double run, double dec, double dwell, double mode = 0) {
    double* s = Segment(j);
    s[0] = rpm;
    s[1] = mode;
    s[2] = acc;
    s[3] = run;
    s[4] = dec;
    s[5] = dwell;
  }

  // Returns the simulation's code. Prepare must come before the pointers are taken, because
  // assigning the buffers can move them.
  int Run1(std::size_t room = 0) {
    Prepare(room);
    auto o = [&](int k) { return out[k].data(); };
    return rmfc1_r7k(o(0), o(1), o(2), profile.data(), o(3), o(4), o(5), o(6), o(7), o(8), o(9), kStep, motor, load,
                     loop, model, T, pulses, timing);
  }
  int Run2(std::size_t room = 0) {
    Prepare(room);
    auto o = [&](int k) { return out[k].data(); };
    return rmfc2_r7k(o(0), o(1), o(2), profile.data(), o(3), o(4), o(5), o(6), o(7), o(8), o(9), kStep, motor, load2,
                     loop, model, T, A.data(), B.data(), C.data(), D.data(), pulses, timing);
  }
  void Prepare(std::size_t room) {
    // A run writes up to index Count() + 1. With T = 0.6 that is 5454 + 1, and the default room of
    // 5462 leaves elements behind it that must stay untouched.
    if (room == 0) room = static_cast<std::size_t>(T / kStep) + 8;
    out.assign(10, std::vector<double>(room, kUntouched));
  }
  // Meaningful only once a run has filled timing; before that it converts the sentinel to -777.
  int Count() const { return static_cast<int>(timing[1]); }
  // Output k (0..9 for outputs 1-3, 5-11) at index i.
  double At(int k, int i) const { return out[k][i]; }
};

// Speed in rad/s after rounding to whole pulses per second: 600 r/min at 4096 pulses is 40960
// pulses/s. Adding 0.5 before truncating toward zero acts differently below zero: -600 r/min gives
// trunc(-40959.5) = -40959.
double Quantised(double rpm, double pulses) {
  const double w = rpm * 0.10471975511965977;
  return std::trunc(w * pulses / (2 * M_PI) + 0.5) * 2 * M_PI / pulses;
}

TEST(KvoServoSimulation, StandstillKeepsEveryOutputAtZero) {
  Axis axis;
  ASSERT_EQ(axis.Run1(), 0);
  for (int k = 0; k < 10; ++k) {
    for (int i = 1; i <= axis.Count() + 1; ++i) ASSERT_EQ(axis.At(k, i), 0.0) << k << " " << i;
  }
}

struct TimingCase {
  double T;
  double period;
  double count;
};
const TimingCase kTimingCases[] = {
    {1.0, 0.00011, 9090},    // 90909 ticks, K = 1
    {6.0, 0.00022, 27272},   // K = 2
    {0.00001, 0.00011, 0},   // fewer than 2 ticks: nothing simulated
};

TEST(KvoServoSimulation, OutputPeriodCountAndLastElement) {
  for (const auto& c : kTimingCases) {
    Axis axis;
    axis.T = c.T;
    // Room follows the expected count here, not T / kStep, so a run that wrote many more elements
    // than expected would not fit.
    ASSERT_EQ(axis.Run1(static_cast<std::size_t>(c.count) + 8), 0) << c.T;
    EXPECT_DOUBLE_EQ(axis.timing[0], c.period) << c.T;
    EXPECT_EQ(axis.timing[1], c.count) << c.T;
    EXPECT_EQ(axis.At(0, 0), 0.0) << c.T;
    // One event per output period writes its element and the next one.
    const int last = c.count > 0 ? axis.Count() + 1 : 0;
    EXPECT_NE(axis.At(0, last), kUntouched) << c.T;
    EXPECT_EQ(axis.At(0, last + 1), kUntouched) << c.T;
    if (c.count > 0) {
      EXPECT_EQ(axis.At(0, last), axis.At(0, last - 1)) << c.T;
    }
  }
}

TEST(KvoServoSimulation, MoveFollowsTheProfileAndComesToRest) {
  Axis axis;
  // The move takes 0.5 s of the 0.6 s simulated. The long dwell and the idle rest give the
  // position error and motor speed time to decay below the limits checked at n.
  axis.Move(0, 600, 0.05, 0.1, 0.05, 0.3);
  ASSERT_EQ(axis.Run1(), 0);
  const int n = axis.Count();
  double top = 0;
  double top_motor = 0;
  for (int i = 1; i <= n; ++i) {
    top = std::max(top, axis.At(3, i));
    top_motor = std::max(top_motor, axis.At(5, i));
  }
  EXPECT_DOUBLE_EQ(top, Quantised(600, 4096));  // speed command in whole pulses per second
  EXPECT_NEAR(top_motor, top, 0.01 * top);
  EXPECT_LT(std::fabs(axis.At(1, n)), 1e-6);  // command and motor positions meet again
  EXPECT_LT(std::fabs(axis.At(5, n)), 1e-4);
  // Index n / 4 lies near 0.15 s, about the end of the constant-speed phase, so the load must be
  // turning.
  EXPECT_NE(axis.At(6, n / 4), 0.0);  // the load moves with the motor
}

TEST(KvoServoSimulation, ZeroAccelerationTimeReachesTheSpeedInOneStep) {
  Axis axis;
  axis.T = 0.01;
  axis.Move(0, 300, 0, 1, 0, 0);
  ASSERT_EQ(axis.Run1(), 0);
  EXPECT_DOUBLE_EQ(axis.At(3, 1), Quantised(300, 4096));
}

TEST(KvoServoSimulation, SecondSegmentStartsAfterTheFirstEnds) {
  Axis axis;
  axis.T = 0.5;
  axis.Move(0, 300, 0, 0.05, 0, 0.05);
  axis.Move(1, -600, 0, 0.05, 0, 0);
  ASSERT_EQ(axis.Run1(), 0);
  // The first segment runs 455 position steps at +300 r/min, and its
  // deceleration of zero steps drops the speed at once; then 455 steps of dwell.
  EXPECT_DOUBLE_EQ(axis.At(3, 400), Quantised(300, 4096));
  EXPECT_EQ(axis.At(3, 700), 0.0);
  EXPECT_DOUBLE_EQ(axis.At(3, 1000), Quantised(-600, 4096));
}

TEST(KvoServoSimulation, RigidAxisHasNoLoadSpeed) {
  Axis axis;
  // A load factor of 0 removes the second mass. The load speed must then be exactly 0 in each
  // element, while the motor still settles.
  axis.load[3] = 0;
  axis.Move(0, 600, 0.05, 0.1, 0.05, 0.3);
  ASSERT_EQ(axis.Run1(), 0);
  for (int i = 0; i <= axis.Count() + 1; ++i) ASSERT_EQ(axis.At(6, i), 0.0) << i;
  EXPECT_LT(std::fabs(axis.At(1, axis.Count())), 1e-6);
}

TEST(KvoServoSimulation, OverspeedStopsWith104AndKeepsWhatWasWritten) {
  Axis axis;
  axis.Move(0, 12000, 0.05, 0.2, 0.05, 0);
  ASSERT_EQ(axis.Run1(), 104);
  // The run stops during acceleration. Count() is used after the failure, so timing must be filled
  // before the stop; early samples survive and the element at Count() is never reached.
  EXPECT_GT(axis.At(5, 10), 0.0);
  EXPECT_EQ(axis.At(5, axis.Count()), kUntouched);
}

struct BadCase {
  const char* what;
  void (*spoil)(Axis&);
  int code;
};
// The code names the argument group: 100 motor, 101 load, 102 loop, 103 model, 106 profile.
// Segment 3 is otherwise all zero, so unused segments are checked too.
const BadCase kBadCases[] = {
    {"motor inertia 0", [](Axis& a) { a.motor[0] = 0; }, 100},
    {"rated torque negative", [](Axis& a) { a.motor[6] = -1; }, 100},
    {"damping ratio above 1", [](Axis& a) { a.load[1] = 1.5; }, 101},
    {"motor inertia factor 0", [](Axis& a) { a.load[2] = 0; }, 101},
    {"negative load factor", [](Axis& a) { a.load[3] = -1; }, 101},
    {"speed integral time 0", [](Axis& a) { a.loop[3] = 0; }, 102},
    {"model gain factor 0", [](Axis& a) { a.model[1] = 0; }, 103},
    {"negative resonance damping", [](Axis& a) { a.model[5] = -0.1; }, 103},
    {"segment value at index 7", [](Axis& a) { a.Segment(0)[7] = -1; }, 106},
    {"negative time in segment 3", [](Axis& a) { a.Segment(3)[4] = -0.1; }, 106},
};

TEST(KvoServoSimulation, ArgumentErrorsComeBeforeAnyOutput) {
  for (const auto& c : kBadCases) {
    Axis axis;
    // A valid move keeps the spoiled field the only reason for the refusal.
    axis.Move(0, 600, 0.05, 0.1, 0.05, 0.3);
    c.spoil(axis);
    EXPECT_EQ(axis.Run1(), c.code) << c.what;
    EXPECT_EQ(axis.timing[0], kUntouched) << c.what;
    EXPECT_EQ(axis.At(0, 0), kUntouched) << c.what;
  }
}

TEST(KvoServoSimulation, StateSpacePlantFollowsTheProfile) {
  Axis axis;
  axis.Move(0, 600, 0.05, 0.1, 0.05, 0.3);
  ASSERT_EQ(axis.Run2(), 0);
  const int n = axis.Count();
  double top = 0;
  for (int i = 1; i <= n; ++i) top = std::max(top, axis.At(5, i));
  EXPECT_NEAR(top, Quantised(600, 4096), 0.02 * top);
  EXPECT_LT(std::fabs(axis.At(1, n)), 1e-5);
  // This plant has a single state and no separate load, so the load speed output stays 0 over the
  // full written range.
  for (int i = 0; i <= n + 1; ++i) ASSERT_EQ(axis.At(6, i), 0.0) << i;
}

TEST(KvoServoSimulation, StateSpacePlantErrors) {
  struct Case {
    const char* what;
    void (*spoil)(Axis&);
    int code;
  };
  // The first case must succeed: inductance, resistance and back-EMF constant may be 0 because the
  // plant comes from A to D. Matrices that do not fit a real single-input model give 107.
  const Case cases[] = {
      {"current-loop fields are not needed", [](Axis& a) { a.motor[1] = a.motor[2] = a.motor[4] = 0; }, 0},
      {"torque constant 0", [](Axis& a) { a.motor[3] = 0; }, 100},
      {"total inertia 0", [](Axis& a) { a.load2[7] = 0; }, 101},
      {"negative drag", [](Axis& a) { a.load2[9] = -1; }, 101},
      {"B of two rows", [](Axis& a) { a.B = {2, 1, 1, 1}; }, 107},
      {"complex A", [](Axis& a) { a.A = {-1, -1, 1, 0}; }, 107},
  };
  for (const auto& c : cases) {
    Axis axis;
    axis.T = 0.05;
    axis.Move(0, 600, 0.01, 0.01, 0.01, 0);
    c.spoil(axis);
    EXPECT_EQ(axis.Run2(), c.code) << c.what;
    if (c.code != 0) {
      EXPECT_EQ(axis.timing[0], kUntouched) << c.what;
    }
  }
}

TEST(KvoServoSimulation, StateSpaceOverspeed) {
  Axis axis;
  axis.Move(0, 12000, 0.05, 0.2, 0.05, 0);
  EXPECT_EQ(axis.Run2(), 104);
}

}  // namespace
