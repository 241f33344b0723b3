// Model-following simulation of one R7K servo axis: a command position from
// the profile drives a fourth-order reference model whose position, speed
// and torque feed a position loop, a PI speed loop and the plant
// (rmfc1_r7k: current loop and two-mass mechanics; rmfc2_r7k: a discrete
// state-space mechanical model).

#include <algorithm>
#include <cmath>
#include <vector>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "rmfc_profile.h"
#include "state_space.h"

using namespace kvoservo;

namespace {

// A position step lasts h in the loops, so the timing figures built on this constant match the run
// when h is 0.00011.
constexpr double kPositionStep = 0.00011;  // s; the profile's time base
constexpr double kMaxMotorSpeed = 1047.197551;  // rad/s, 10000 r/min
constexpr double kMaxDifference = 62.83185307179586;  // rad, 10 revolutions
constexpr double kTwoPi = 6.283185307179586;

// Periods in ticks of h / 10: the speed loop runs every 5 or 4, the position loop every 10 (one
// h), the model every 20. The model period is a multiple of the position period, so a model step
// always finds a speed command computed in the same tick.
enum Rate { kSpeedRate1 = 5, kSpeedRate2 = 4, kPositionRate = 10, kModelRate = 20 };

// The ten output arrays in argument order (outputs 1-3 and 5-11).
struct Outputs {
  // v[3] is output 5, because argument 4 is the profile record.
  double* v[10];
};

struct Settings {
  double h = 0.0;
  double limit = 0.0;    // L
  double inertia = 0.0;  // (Q3 + Q2) P0, or J
  double torque_constant = 0.0;
  double loop[4] = {};   // R0..R3
  double g[4] = {};      // model gains
  double c[4] = {};      // resonance corrections c1..c4
  int speed_rate = kSpeedRate1;
};

// std::clamp needs -limit <= limit; the motor checks keep the limit above 0.
double clamp(double v, double limit) { return std::clamp(v, -limit, limit); }

int check_loop(const double* r) {
  for (int i = 0; i < 4; ++i) {
    // Written as a negated comparison so that a NaN is rejected too.
    if (!(r[i] > 0.0)) return 102;
  }
  return 0;
}

// The model gains are r[0] and its products with s[0], s[1] and s[2]: r[0] = 50 with factors 2, 4,
// 8 gives 50, 100, 200, 400. A failure can leave set partly filled, so the callers return at once.
int check_model(const double* r, const double* s, Settings* set) {
  const double gains[4] = {r[0], r[0] * s[0], r[0] * s[1], r[0] * s[2]};
  for (int i = 0; i < 4; ++i) {
    if (!(gains[i] > 0.0)) return 103;
    set->g[i] = gains[i];
  }
  for (int i = 3; i < 7; ++i) {
    if (!(s[i] >= 0.0)) return 103;
  }
  // Both values are divisors. With either at 0 all four corrections stay 0, and the model outputs
  // reduce to plain position, speed and scaled acceleration.
  if (s[3] != 0.0 && s[4] != 0.0) {
    set->c[0] = 1.0 / (s[3] * s[3]);
    set->c[1] = 2.0 * s[5] / s[3];
    set->c[2] = 1.0 / (s[4] * s[4]);
    set->c[3] = 2.0 * s[6] / s[4];
  }
  std::copy(r, r + 4, set->loop);
  return 0;
}

// The loops shared by both simulations; the plant is the caller's.
struct Loops {
  explicit Loops(const Settings& s) : set(s) {}

  // Held by reference, so the Settings must outlive the Loops.
  const Settings& set;
  double a = 0.0;       // profile speed
  double wc = 0.0;      // speed command
  double M = 0.0;       // command position
  double x[4] = {};     // model position, speed, acceleration, jerk
  double N = 0.0, N_prev = 0.0, Y = 0.0, F = 0.0;
  double P = 0.0;
  double e_hist_Y[3] = {}, P_1 = 0.0, F_hist[3] = {};
  double I = 0.0, V = 0.0, T = 0.0;

  void ProfileStep(Profile& profile, double pulses) {
    a = profile.Step(a);
    // Rounds a forward speed to whole pulses per second: a = 10 with pulses = 100 gives 159.15,
    // then 159, so wc is 9.990 rad/s. The unrounded a goes back into the profile, so the rounding
    // does not build up in the ramp.
    const double m = std::trunc(a * pulses * 0.15915494309189535 + 0.5);
    wc = m * kTwoPi / pulses;
  }

  void ModelStep() {
    const double dt = 2.0 * set.h;
    M += dt * wc;
    // q is the derivative of the jerk, taken from the states before this step. The states are then
    // updated from the highest derivative down, each from the value just computed; another order
    // would change the dynamics.
    const double q = ((((M - x[0]) * set.g[0] - x[1]) * set.g[1] - x[2]) * set.g[2] - x[3]) * set.g[3];
    x[3] += dt * q;
    x[2] += dt * x[3];
    x[1] += dt * x[2];
    x[0] += dt * x[1];
    const double* c = set.c;
    // N and Y carry the same correction one derivative apart, so Y remains the speed that belongs
    // to N.
    N = x[0] + c[3] * x[1] + c[2] * x[2];
    Y = x[1] + c[3] * x[2] + c[2] * x[3];
    F = clamp(set.inertia / set.torque_constant * (x[2] + c[1] * x[3] + c[0] * q), set.limit);
  }

  void PositionStep(double O) {
    // N changes on every second position step, so the mean with N_prev splits its jump in two:
    // when N goes from 1.0 to 1.2, this run uses 1.1 and the next 1.2.
    P = ((N + N_prev) / 2.0 - O) * set.loop[1];
    N_prev = N;
  }

  void SpeedStep(double wm) {
    // Four runs at 5 ticks span one model period, so a jump of Y from 0 to 4 enters as 1, 2, 3, 4.
    // The two-run mean of P smooths a position period in the same way.
    const double e = (Y + e_hist_Y[0] + e_hist_Y[1] + e_hist_Y[2]) / 4.0 + (P + P_1) / 2.0 - wm;
    // The integral stops while the T left from before is at the limit, which keeps it from winding
    // up.
    if (std::fabs(T) < set.limit) I += e * set.h * 0.5;
    V = clamp(set.inertia / set.torque_constant * set.loop[2] * (e + I / (set.loop[3] * 0.001)), set.limit);
    T = clamp(V + (F + F_hist[0] + F_hist[1] + F_hist[2]) / 4.0, set.limit);
    e_hist_Y[2] = e_hist_Y[1];
    e_hist_Y[1] = e_hist_Y[0];
    e_hist_Y[0] = Y;
    P_1 = P;
    F_hist[2] = F_hist[1];
    F_hist[1] = F_hist[0];
    F_hist[0] = F;
  }

  bool Diverged(double O) const {
    return std::fabs(M - N) > kMaxDifference || std::fabs(M - O) > kMaxDifference ||
           std::fabs(N - O) > kMaxDifference;
  }
};

// Writes one output event at index and, provisionally, at index + 1.
void write_event(const Outputs& out, long long index, const double values[10]) {
  // The next event overwrites index + 1, so the values of the last event remain there; each array
  // needs room for one element beyond that event.
  for (int k = 0; k < 10; ++k) {
    out.v[k][index] = values[k];
    out.v[k][index + 1] = values[k];
  }
}

struct Timing {
  long long decimation = 1;
  long long ticks = 0;
};

// T = 10 gives 2.818, cut to a decimation of 2, so timing[0] = 0.00022 and timing[1] = 45454. With
// h = 0.00011 the run has 909090 ticks and 45454 events, which fill elements 1 to 45454 plus the
// held copy at 45455.
Timing set_timing(double T, double h, double* timing) {
  Timing t;
  t.decimation = static_cast<long long>(T * 0.18181818181818182 + 1.0);
  timing[0] = static_cast<double>(t.decimation) * kPositionStep;
  timing[1] = std::trunc(T / (static_cast<double>(t.decimation) * kPositionStep));
  const double ticks = T * 10.0 / h;
  // A negative, NaN or huge quotient, such as the one from h = 0, becomes 0 ticks, since casting a
  // value outside the range of long long is undefined.
  t.ticks = ticks > 0.0 && ticks < 9.0e15 ? static_cast<long long>(ticks) : 0;
  return t;
}

// Element 0 of outputs 1, 6, 7, 8, 10 and 11: the state before the first event.
void zero_first(const Outputs& out) {
  for (const int k : {0, 4, 5, 6, 8, 9}) out.v[k][0] = 0.0;
}

// Two-mass mechanics behind a PI current loop, stepped every tick.
struct TwoMass {
  const double* P;
  const double* Q;
  double damping = 0.0;
  double i = 0.0, G = 0.0, wm = 0.0, O = 0.0;
  double wL = 0.0, load = 0.0, twist = 0.0, Tc = 0.0;
  double T_hist[4] = {};

  int Tick(double T, double h) {
    // The mean over five ticks ramps a new command in over one speed-loop period: a jump of T from
    // 0 to 5 acts as 1, 2, 3, 4, 5.
    const double e = (T + T_hist[0] + T_hist[1] + T_hist[2] + T_hist[3]) / 5.0 - i;
    G += e * h * 120.0;
    // P[1] cancels out of the (e + G) term, so it does not affect the gain of the current loop.
    i += ((e + G) * P[1] * 12000.0 - wm * P[4] - i * P[2]) * h / (P[1] * 10.0);
    wm += (P[3] * i - Tc) * h / (10.0 * P[0] * Q[2]);
    // The ranges overlap with the target higher up, so the copy has to run backward.
    std::copy_backward(T_hist, T_hist + 3, T_hist + 4);
    T_hist[0] = T;
    if (std::fabs(wm) > kMaxMotorSpeed) return 104;
    O += wm * h * 0.1;
    // Without load inertia wL and Tc stay 0 and the motor turns alone, which also avoids dividing
    // by Q[3]. Tc comes last, so it acts on the motor in the next tick.
    if (Q[3] > 0.0) {
      wL += Tc * h / (10.0 * Q[3] * P[0]);
      load += wL * h * 0.1;
      twist += (wm - wL) * Q[0] * h * 0.1;
      Tc = (wm - wL) * damping + twist;
    }
    return 0;
  }
};

int check_motor1(const double* P) {
  for (int k = 0; k < 7; ++k) {
    if (!(P[k] > 0.0)) return 100;
  }
  return 0;
}

int check_load1(const double* Q) {
  // Q[2] is a divisor and must be positive, while Q[3] = 0 is accepted and means no load.
  if (!(Q[0] >= 0.0) || !(Q[1] >= 0.0 && Q[1] <= 1.0) || !(Q[2] > 0.0) || !(Q[3] >= 0.0)) return 101;
  return 0;
}

int simulate1(const Outputs& out, double* profile_record, double h, double* P, double* Q, double* R,
              double* S, double T, double pulses, double* timing) {
  if (const int rc = check_motor1(P)) return rc;
  if (const int rc = check_load1(Q)) return rc;
  if (const int rc = check_loop(R)) return rc;
  Settings set;
  if (const int rc = check_model(R, S, &set)) return rc;
  Profile profile;
  if (const int rc = profile.Read(profile_record)) return rc;
  set.h = h;
  // P[5] acts as a percentage: P[5] = 300, P[6] = 2 and P[3] = 0.5 give a limit of 12.
  set.limit = P[5] * 0.01 * P[6] / P[3];
  set.inertia = (Q[3] + Q[2]) * P[0];
  set.torque_constant = P[3];
  TwoMass plant{P, Q};
  if (Q[3] > 0.0) {
    // The square root is the natural frequency of the motor and load inertias coupled by the
    // stiffness Q[0].
    plant.damping = 2.0 * Q[1] * Q[3] * P[0] * std::sqrt(Q[0] * (1.0 / (Q[3] * P[0]) + 1.0 / (Q[2] * P[0]))) /
                    (Q[3] + Q[2]);
  }
  const Timing timing_set = set_timing(T, h, timing);
  zero_first(out);
  if (timing_set.ticks < 2) return 0;

  Loops loops(set);
  long long index = 1;
  long long since_event = 0;
  for (long long t = 1; t < timing_set.ticks; ++t) {
    const bool position = t % kPositionRate == 0;
    const bool model = t % kModelRate == 0;
    // Command, model, position loop, speed loop and plant run in this order, so each uses fresh
    // values from the one before, while the loops see the plant as the previous tick left it.
    if (position) loops.ProfileStep(profile, pulses);
    if (model) loops.ModelStep();
    if (position) loops.PositionStep(plant.O);
    if (t % set.speed_rate == 0) loops.SpeedStep(plant.wm);
    if (const int rc = plant.Tick(loops.T, h)) return rc;
    if (model && loops.Diverged(plant.O)) return 105;
    // The first event falls at tick 10 * decimation. Events written before a 104 or 105 stay in
    // the arrays.
    if (position && ++since_event == timing_set.decimation) {
      since_event = 0;
      const double values[10] = {loops.M - loops.N, loops.M - plant.O, loops.N - plant.O, loops.wc, loops.Y,
                                 plant.wm, plant.wL, loops.T, loops.F, loops.V};
      write_event(out, index++, values);
    }
  }
  return 0;
}

// The discrete mechanical model x' = A x + B w_prev, speed = C x' + D w.
struct StateSpacePlant {
  Model m;
  Mat x;
  double w_prev = 0.0;
  double wm = 0.0;
  double O = 0.0;

  int Step(double w) {
    Mat in(1, 1, false);
    in.Re(0, 0) = w_prev;
    // B takes the previous input and D the present one, so with D = 0 a command shows in the speed
    // one step later.
    const Mat next = mat_add(mat_mul(m.A, x), mat_mul(m.B, in), 1.0);
    in.Re(0, 0) = w;
    const Mat y = mat_add(mat_mul(m.C, next), mat_mul(m.D, in), 1.0);
    x = next;
    w_prev = w;
    wm = y.Re(0, 0);
    // A NaN would pass the speed comparison below, so finiteness is tested first.
    if (!std::isfinite(wm)) return 107;
    if (std::fabs(wm) > kMaxMotorSpeed) return 104;
    O += wm * kPositionStep;
    return 0;
  }
};

// This plant has no current loop, so P[1], P[2] and P[4] are neither checked nor used.
int check_motor2(const double* P) {
  for (const int k : {0, 3, 5, 6}) {
    if (!(P[k] > 0.0)) return 100;
  }
  return 0;
}

int simulate2(const Outputs& out, double* profile_record, double h, double* P, double* Q, double* R,
              double* S, double T, double* Ma, double* Mb, double* Mc, double* Md, double pulses,
              double* timing) {
  if (const int rc = check_motor2(P)) return rc;
  if (!(Q[7] > 0.0) || !(Q[9] >= 0.0)) return 101;
  if (const int rc = check_loop(R)) return rc;
  Settings set;
  if (const int rc = check_model(R, S, &set)) return rc;
  Profile profile;
  if (const int rc = profile.Read(profile_record)) return rc;
  int states = 0;
  // The state-space products need real parts of matching sizes.
  if (check_ss(Ma, Mb, Mc, Md, 2, &states) != 0) return 107;
  set.h = h;
  set.limit = P[5] * 0.01 * P[6] / P[3];
  set.inertia = Q[7];
  set.torque_constant = P[3];
  set.speed_rate = kSpeedRate2;
  const double drag = P[6] / P[3] * Q[9] * 3.183098861837907e-05;
  StateSpacePlant plant{read_model(Ma, Mb, Mc, Md), Mat(states, 1, false)};
  const Timing timing_set = set_timing(T, h, timing);
  zero_first(out);
  if (timing_set.ticks < 2) return 0;

  Loops loops(set);
  long long index = 1;
  long long since_event = 0;
  double sampled_speed = 0.0;
  for (long long t = 1; t < timing_set.ticks; ++t) {
    const bool position = t % kPositionRate == 0;
    const bool model = t % kModelRate == 0;
    if (position) loops.ProfileStep(profile, pulses);
    if (model) loops.ModelStep();
    if (position) loops.PositionStep(plant.O);
    if (t % set.speed_rate == 0) {
      // Kept for the output, because the plant can step again before the event is written.
      sampled_speed = plant.wm;
      loops.SpeedStep(plant.wm);
    }
    // Taken before the drag is subtracted, so the output shows the speed loop's own command.
    const double torque_command = loops.T;
    if (position) {
      // The speed-proportional drag is taken off the command the next speed-loop run tests.
      loops.T -= plant.wm * drag;
      if (const int rc = plant.Step(loops.T * P[3])) return rc;
    }
    if (model && loops.Diverged(plant.O)) return 105;
    if (position && ++since_event == timing_set.decimation) {
      since_event = 0;
      // This model yields a single speed, so the place of the load speed holds a constant 0.0.
      const double values[10] = {loops.M - loops.N, loops.M - plant.O, loops.N - plant.O, loops.wc, loops.Y,
                                 sampled_speed, 0.0, torque_command, loops.F, loops.V};
      write_event(out, index++, values);
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// The profile record stands among the output arrays but is only read.
int rmfc1_r7k(double* o1, double* o2, double* o3, double* profile, double* o5, double* o6, double* o7,
              double* o8, double* o9, double* o10, double* o11, double h, double* motor, double* load,
              double* loop, double* model, double T, double pulses, double* timing) {
  const Outputs out{{o1, o2, o3, o5, o6, o7, o8, o9, o10, o11}};
  return guarded([&] { return simulate1(out, profile, h, motor, load, loop, model, T, pulses, timing); });
}

int rmfc2_r7k(double* o1, double* o2, double* o3, double* profile, double* o5, double* o6, double* o7,
              double* o8, double* o9, double* o10, double* o11, double h, double* motor, double* load,
              double* loop, double* model, double T, double* Ma, double* Mb, double* Mc, double* Md,
              double pulses, double* timing) {
  const Outputs out{{o1, o2, o3, o5, o6, o7, o8, o9, o10, o11}};
  return guarded(
      [&] { return simulate2(out, profile, h, motor, load, loop, model, T, Ma, Mb, Mc, Md, pulses, timing); });
}

}  // extern "C"
