#pragma once
// One feed axis of the simulated machine in motion: the drive's current and
// velocity loops every base tick, the NC's position loop every 8 ticks (the
// drive moves its speed command linearly to each new value over the next 8
// ticks, so that the velocity loop sees no steps and its torque no ripple
// at the position loop's rate), and
// the mechanics behind them (motor, load and a second, weaker mode, with
// spring, damping and friction; beyond the play of the nut the table,
// which the nut meets through a contact of finite stiffness and damping).
// Servo parameters come from the
// axis's SV table by number; `SetParameters` takes a new table and the next
// tick uses it.
//
// Units inside are SI at the motor shaft; the signals are in the units the
// sampling channels name (mm, r/min, % of rated torque).

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace ncsim {

inline constexpr double kTickSeconds = 1.0 / 9000.0;  // one base tick, 1/9 ms
inline constexpr int kPositionLoopTicks = 8;           // position loop and interpolator period

// The servo parameters the model reads, by SV number.
struct ServoParameters {
  double pgn1 = 33, pgn2 = 100, vgn1 = 150, vgn2 = 0, via = 1364, iqa = 4096, iqg = 768, ffc = 0, lmc1 = 0,
         pit = 10, jl = 300, fhz1 = 0, lmc2 = 0, fhz2 = 0, shgc = 0, tlmt = 500;
  // Lost-motion compensation type 3 (SSF5 bit 1): LMC1 the step, LMCk and
  // LMCc the ramp's slopes (LMCk x 10,000 % per m of motor travel, LMCc x
  // 10 % per m/s of speed: the units in which the adjustment's fit sees the
  // sampled position and speed), TOF a torque offset.
  double ssf5 = 0, lmck = 0, lmcc = 0, tof = 0;
  bool Type3() const { return (static_cast<int>(ssf5) & 2) != 0; }
  // Lost-motion compensation type 2, the kick of LMC1 and LMC2, while SSF1
  // (SV027) has bit 9 set.
  double ssf1 = 0;
  bool Type2() const { return (static_cast<int>(ssf1) & 0x200) != 0; }
  // From an SV table (index = SV number - 1), as the NC stores it (int16).
  static ServoParameters FromTable(const std::array<std::int16_t, 256>& sv);
};

// The machine behind the drive; `FromDescription` reads the keys of the
// axis's section of a machine description (resources/machines/README.md).
struct Mechanics {
  double resonance_hz = 620, resonance_damping = 0.03;
  double second_resonance_hz = 1450, second_damping = 0.02, second_inertia_ratio = 0.15;
  double motor_inertia = 1.2e-3;  // kg m^2
  double rated_torque = 6.0;      // N m
  double friction_percent = 3;    // Coulomb friction on the load, % of rated torque
  double viscous_percent_per_krpm = 1;
  double presliding_um = 1;         // table travel over which a stuck load's friction builds to the Coulomb level
  double presliding_damping = 0.3;  // of the stuck load on that compliance, share of critical
  double backlash_um = 4;
  // The table beyond the play: its share of the load inertia and of the
  // friction (its guideways; the rest is the nut's and the screw's), and
  // the contact that closes the play at either end: its natural frequency
  // with the table and its damping, share of critical.
  double table_inertia_share = 0.02, table_friction_share = 0.1;
  double contact_hz = 1000, contact_damping = 0.7;
  double backlash_comp_um = -1;  // NC backlash compensation; < 0: the backlash
  double current_bandwidth_hz = 1500;  // at IQG 768
  double speed_filter_hz = 1000;       // speed feedback filter; 0: none
  double encoder_pulses = 4194304;     // motor encoder, pulses per revolution
  double scale_um = 0;                 // machine-end scale resolution; 0: none
  double noise_percent = 0.05;         // current measurement noise, % of rated torque
  static Mechanics FromDescription(const std::map<std::string, double>& keys);
};

// Where an injected test signal enters.
enum class Injection { kNone, kSpeedCommand, kTorqueCommand };

// Signals of the last tick.
struct AxisSignals {
  double position_command = 0;    // mm, after backlash compensation
  double position_feedback = 0;   // mm, motor encoder
  double machine_position = 0;    // mm, machine end (scale or load)
  double droop = 0;               // mm
  double speed_command = 0;       // r/min
  double speed_feedback = 0;      // r/min
  double torque_command = 0;      // % of rated
  double current_feedback = 0;    // % of rated
  double injected = 0;            // r/min or % as the injection point takes it
  double lost_motion = 0;         // % of rated: the type 3 compensation torque in the torque command
  double contact = 0;             // % of rated: the force the nut passes to the table across the play
};

class AxisDynamics {
 public:
  AxisDynamics(const Mechanics& mechanics, const ServoParameters& parameters, std::uint64_t seed);

  void SetParameters(const ServoParameters& parameters);
  const ServoParameters& parameters() const { return p_; }
  // The interpolator's command, in mm; read at the next position-loop tick.
  void SetPositionCommand(double mm) { target_mm_ = mm; }
  double target() const { return target_mm_; }
  // The velocity loop's proportional gain: % of rated torque per r/min of speed error.
  double VelocityGainPerRpm() const;
  // A test signal for the ticks that follow (r/min at the speed command, %
  // at the torque command).
  void SetInjection(Injection point, double value) { injection_ = point; injected_ = value; }
  // Moves the axis and its command to a position at rest (machine start).
  void Home(double mm);

  // One base tick; `position_loop` on the ticks where the position loop runs.
  void Tick(bool position_loop);
  const AxisSignals& signals() const { return s_; }

  // The modes of the mechanics as built (Hz), for checks.
  double ModeHz(int n) const { return n == 0 ? mode_hz_[0] : mode_hz_[1]; }
  const Mechanics& mechanics() const { return m_; }

 private:
  struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    bool on = false;
    void Notch(double hz);
    double Step(double x);
  };
  void Derive();
  void StepMechanics(double torque_nm);
  // The type 3 compensation torque of this tick, % of rated.
  double Type3Torque(double position_mm, double speed_mm_per_s);
  double Noise();

  Mechanics m_;
  ServoParameters p_;
  // Derived from mechanics and parameters.
  double jm_ = 0, jl_ = 0, j3_ = 0, jt_ = 0, k1_ = 0, c1_ = 0, k3_ = 0, c3_ = 0, gap_ = 0, viscous_ = 0;
  // The contact across the play: stiffness (N m/rad) and damping.
  double kc_ = 0, cc_ = 0;
  // Friction of the load and of the table: pre-sliding stiffness (N m/rad)
  // and damping, and the stiffness over the Coulomb level (1/rad: how fast
  // the bristle settles).
  struct Bristle {
    double k = 0, c = 0, rate = 0;
  };
  Bristle load_bristle_, table_bristle_;
  double mm_per_rad_ = 0, kp_ = 0, ki_ = 0, current_alpha_ = 0, comp_mm_ = 0, quantum_ = 0;
  double mode_hz_[2] = {0, 0};
  Biquad notch1_, notch2_;
  // State.
  double thm_ = 0, wm_ = 0, thl_ = 0, wl_ = 0, th3_ = 0, w3_ = 0, tht_ = 0, wt_ = 0, bristle_ = 0, table_deflection_ = 0;
  double target_mm_ = 0, last_cmd_mm_ = 0, speed_cmd_ = 0, integral_ = 0, current_ = 0, enc_prev_ = 0;
  double backlash_mm_ = 0, applied_ = 0, speed_filtered_ = 0, speed_alpha_ = 1;
  // The drive moves its speed command from the position loop's last value
  // to its new one over the loop's period, tick by tick.
  double speed_from_ = 0, speed_to_ = 0;
  int ramp_ticks_ = kPositionLoopTicks;
  int direction_ = 0;  // of the speed command
  // Type 3: the motor position at the last reversal and whether the ramp
  // has reached its end since.
  double reversal_mm_ = 0;
  bool ramp_done_ = true;
  int idle_periods_ = 1000;
  Injection injection_ = Injection::kNone;
  double injected_ = 0;
  std::uint64_t rng_;
  AxisSignals s_;
};

}  // namespace ncsim
