#include "ncsim/axis_dynamics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ncsim {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kSubSteps = 8;                 // mechanics steps per tick: the 1,450 Hz mode needs them
// Velocity-loop bandwidth in rad/s per unit of VGN1: with it the demo's
// default gains keep 7 dB of gain margin, and three times VGN1 goes unstable
// at the first mode's upper flank unless notches sit on both modes.
constexpr double kVelocityGainScale = 3.2;
constexpr double kIntegralScale = 0.05;      // integral corner in rad/s per unit of VIA
constexpr double kNotchDamping = 0.3;        // fixed notch width
constexpr double kNotchDepth = 0.1;          // -20 dB
constexpr double kTurnBand = 1.0 / 60;       // mm/s: a speed command beyond it has a direction
constexpr int kTurnPeriods = 64;             // position-loop periods a stopped command still counts as moving

double RadPerSecToRpm(double w) { return w * 60 / kTwoPi; }

}  // namespace

ServoParameters ServoParameters::FromTable(const std::array<std::int16_t, 256>& sv) {
  ServoParameters p;
  auto at = [&](int number) { return static_cast<double>(sv[number - 1]); };
  p.pgn1 = at(3), p.pgn2 = at(4), p.vgn1 = at(5), p.vgn2 = at(6), p.via = at(8), p.iqa = at(9), p.iqg = at(11);
  p.ffc = at(15), p.lmc1 = at(16), p.pit = at(18), p.jl = at(37), p.fhz1 = at(38), p.lmc2 = at(41);
  p.fhz2 = at(46), p.shgc = at(57), p.tlmt = at(60);
  p.tof = at(32), p.ssf5 = static_cast<double>(static_cast<std::uint16_t>(sv[82 - 1])), p.lmck = at(85),
  p.lmcc = at(86);
  p.ssf1 = static_cast<double>(static_cast<std::uint16_t>(sv[27 - 1]));
  return p;
}

Mechanics Mechanics::FromDescription(const std::map<std::string, double>& keys) {
  Mechanics m;
  auto take = [&](const char* key, double& field) {
    if (const auto it = keys.find(key); it != keys.end()) field = it->second;
  };
  take("ResonanceHz", m.resonance_hz);
  take("ResonanceDamping", m.resonance_damping);
  take("SecondResonanceHz", m.second_resonance_hz);
  take("SecondResonanceDamping", m.second_damping);
  take("SecondInertiaRatio", m.second_inertia_ratio);
  take("MotorInertia", m.motor_inertia);
  take("RatedTorque", m.rated_torque);
  take("FrictionPercent", m.friction_percent);
  take("PreSlidingUm", m.presliding_um);
  take("PreSlidingDamping", m.presliding_damping);
  take("ViscousPercentPerKrpm", m.viscous_percent_per_krpm);
  take("BacklashUm", m.backlash_um);
  take("BacklashCompUm", m.backlash_comp_um);
  take("CurrentBandwidthHz", m.current_bandwidth_hz);
  take("SpeedFilterHz", m.speed_filter_hz);
  take("EncoderPulses", m.encoder_pulses);
  take("ScaleUm", m.scale_um);
  take("NoisePercent", m.noise_percent);
  return m;
}

void AxisDynamics::Biquad::Notch(double hz) {
  on = hz > 0 && hz < 0.45 / kTickSeconds;
  if (!on) return;
  // Bilinear transform prewarped at the notch frequency.
  const double w = kTwoPi * hz, k = w / std::tan(w * kTickSeconds / 2);
  const double zz = kNotchDamping * kNotchDepth, zp = kNotchDamping;
  const double a0 = k * k + 2 * zp * w * k + w * w;
  b0 = (k * k + 2 * zz * w * k + w * w) / a0;
  b1 = 2 * (w * w - k * k) / a0;
  b2 = (k * k - 2 * zz * w * k + w * w) / a0;
  a1 = 2 * (w * w - k * k) / a0;
  a2 = (k * k - 2 * zp * w * k + w * w) / a0;
}

double AxisDynamics::Biquad::Step(double x) {
  if (!on) return x;
  const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1, x1 = x, y2 = y1, y1 = y;
  return y;
}

AxisDynamics::AxisDynamics(const Mechanics& mechanics, const ServoParameters& parameters, std::uint64_t seed)
    : m_(mechanics), p_(parameters), rng_(seed * 0x9E3779B97F4A7C15ull + 1) {
  // The mechanics: the JL of the description's own drive setting is the
  // whole load beyond the motor (JL = 100 (Jm + Jl + J3) / Jm), so that an
  // inertia estimate finds what the drive is told; the small third inertia
  // on the motor carries the second mode. Springs are chosen so that the
  // coupled system has exactly the two mode frequencies.
  jm_ = m_.motor_inertia;
  j3_ = jm_ * m_.second_inertia_ratio;
  jl_ = jm_ * std::max(0.0, p_.jl / 100 - 1) - j3_;
  if (jl_ <= jm_ * 1e-3) jl_ = jm_ * 1e-3;
  // The table beyond the play is a small part of the load. The springs are
  // solved for the motor side and the nut, which is what a frequency
  // response at rest sees (the play open); moving, with the table on the
  // nut, the modes lie a little lower.
  jt_ = jl_ * std::clamp(m_.table_inertia_share, 1e-3, 0.5);
  jl_ -= jt_;
  const double w1 = kTwoPi * m_.resonance_hz, w2 = kTwoPi * m_.second_resonance_hz;
  const double sum = w1 * w1 + w2 * w2, product = w1 * w1 * w2 * w2;
  const double a = 1 / jm_ + 1 / jl_, b = 1 / jm_ + 1 / j3_;
  const double q = product * jm_ * jl_ * j3_ / (jm_ + jl_ + j3_);
  const double disc = sum * sum - 4 * a * b * q;
  if (disc >= 0 && j3_ > 0) {
    // Of the two roots, the one where the load carries the lower mode.
    k1_ = (sum - std::sqrt(disc)) / (2 * a);
    k3_ = q / k1_;
    if (std::abs(k1_ * a - w1 * w1) > std::abs((sum + std::sqrt(disc)) / 2 - w1 * w1)) {
      k1_ = (sum + std::sqrt(disc)) / (2 * a);
      k3_ = q / k1_;
    }
  } else {
    k1_ = w1 * w1 / a;
    k3_ = j3_ > 0 ? w2 * w2 / b : 0;
  }
  c1_ = 2 * m_.resonance_damping * std::sqrt(k1_ / a);
  c3_ = j3_ > 0 ? 2 * m_.second_damping * std::sqrt(k3_ / b) : 0;
  {
    const double s = k1_ * a + k3_ * b, p = k1_ * k3_ * (jm_ + jl_ + j3_) / (jm_ * jl_ * j3_);
    const double r = std::sqrt(std::max(0.0, s * s - 4 * p));
    mode_hz_[0] = std::sqrt((s - r) / 2) / kTwoPi;
    mode_hz_[1] = std::sqrt((s + r) / 2) / kTwoPi;
  }
  // The contact that closes the play: its stiffness and damping from its
  // natural frequency with the table.
  const double wc = kTwoPi * m_.contact_hz;
  kc_ = jt_ * wc * wc;
  cc_ = 2 * m_.contact_damping * jt_ * wc;
  Derive();
}

double AxisDynamics::VelocityGainPerRpm() const { return kp_ * kTwoPi / 60; }

void AxisDynamics::SetParameters(const ServoParameters& parameters) {
  const bool notches = parameters.fhz1 != p_.fhz1 || parameters.fhz2 != p_.fhz2;
  p_ = parameters;
  const auto n1 = notch1_, n2 = notch2_;
  Derive();
  if (!notches) notch1_ = n1, notch2_ = n2;
}

void AxisDynamics::Derive() {
  const double pit = p_.pit > 0 ? p_.pit : 10;
  mm_per_rad_ = pit / kTwoPi;
  gap_ = m_.backlash_um / 1000 / mm_per_rad_ / 2;
  const double coulomb = m_.friction_percent / 100 * m_.rated_torque;
  const double table_share = std::clamp(m_.table_friction_share, 0.0, 1.0);
  viscous_ = m_.viscous_percent_per_krpm / 100 * m_.rated_torque / (1000 * kTwoPi / 60);
  // Each bristle reaches its Coulomb level over the pre-sliding distance
  // (at the table); the load's damping is a share of critical on the whole
  // inertia, the table's on its own.
  const double presliding_rad = std::max(0.01, m_.presliding_um) / 1000 / mm_per_rad_;
  auto bristle = [&](double level, double inertia) {
    Bristle b;
    if (level <= 0) return b;
    b.k = level / presliding_rad;
    b.c = 2 * m_.presliding_damping * std::sqrt(b.k * inertia);
    b.rate = b.k / level;
    return b;
  };
  load_bristle_ = bristle(coulomb * (1 - table_share), jm_ + jl_ + jt_ + j3_);
  table_bristle_ = bristle(coulomb * table_share, jt_);
  comp_mm_ = (m_.backlash_comp_um < 0 ? m_.backlash_um : m_.backlash_comp_um) / 1000 / 2;
  // Velocity loop: the gain scaled by the inertia the drive is told (JL).
  const double j_told = jm_ * std::max(100.0, p_.jl) / 100;
  kp_ = p_.vgn1 * kVelocityGainScale * j_told / m_.rated_torque * 100;  // % per rad/s
  ki_ = kp_ * p_.via * kIntegralScale;                                     // % per rad
  const double bandwidth = m_.current_bandwidth_hz * std::max(1.0, p_.iqg) / 768 * 4096 / std::max(1.0, p_.iqa);
  current_alpha_ = 1 - std::exp(-kTwoPi * bandwidth * kTickSeconds);
  speed_alpha_ = m_.speed_filter_hz > 0 ? 1 - std::exp(-kTwoPi * m_.speed_filter_hz * kTickSeconds) : 1;
  quantum_ = m_.encoder_pulses > 0 ? kTwoPi / m_.encoder_pulses : 0;
  notch1_ = Biquad{};
  notch1_.Notch(p_.fhz1);
  notch2_ = Biquad{};
  notch2_.Notch(p_.fhz2);
}

void AxisDynamics::Home(double mm) {
  thm_ = thl_ = th3_ = tht_ = mm / mm_per_rad_;
  wm_ = wl_ = w3_ = wt_ = bristle_ = table_deflection_ = 0;
  target_mm_ = last_cmd_mm_ = mm;
  enc_prev_ = quantum_ > 0 ? std::floor(thm_ / quantum_) * quantum_ : thm_;
  speed_cmd_ = speed_from_ = speed_to_ = integral_ = current_ = applied_ = speed_filtered_ = 0;
  ramp_ticks_ = kPositionLoopTicks;
  direction_ = 0;
  ramp_done_ = true;
  idle_periods_ = 1000;
  backlash_mm_ = 0;
  s_ = AxisSignals{};
  s_.position_command = s_.position_feedback = s_.machine_position = mm;
}

double AxisDynamics::Noise() {
  // xorshift64*: uniform in [-1, 1).
  rng_ ^= rng_ >> 12, rng_ ^= rng_ << 25, rng_ ^= rng_ >> 27;
  const std::uint64_t x = rng_ * 0x2545F4914F6CDD1Dull;
  return static_cast<double>(x >> 11) / 4503599627370496.0 - 1;
}

void AxisDynamics::Tick(bool position_loop) {
  const double enc = quantum_ > 0 ? std::floor(thm_ / quantum_) * quantum_ : thm_;
  const double raw_speed = (enc - enc_prev_) / kTickSeconds;
  enc_prev_ = enc;
  speed_filtered_ += speed_alpha_ * (raw_speed - speed_filtered_);
  const double speed = speed_filtered_;
  const double inj_speed = injection_ == Injection::kSpeedCommand ? injected_ * kTwoPi / 60 : 0;
  const double inj_torque = injection_ == Injection::kTorqueCommand ? injected_ : 0;

  if (position_loop) {
    // Speed command of the position loop.
    const double step = target_mm_ - last_cmd_mm_;
    const double period = kPositionLoopTicks * kTickSeconds;
    const double feed_forward = p_.ffc / 100 * step / mm_per_rad_ / period;
    double next = p_.pgn1 * (target_mm_ + backlash_mm_ - enc * mm_per_rad_) / mm_per_rad_ + feed_forward;
    // Where the speed command changes sign the motor reverses: the backlash
    // compensation moves across the play at once (its distance fed forward
    // in this period) and the drive's lost-motion compensation sets the
    // velocity integral towards the friction of the new direction (LMC2 0:
    // as LMC1).
    // Only a moving command turns: an axis at rest keeps its side of the play.
    idle_periods_ = step != 0 ? 0 : std::min(idle_periods_ + 1, 1000);
    const double band = kTurnBand / mm_per_rad_;
    const int turn = next > band ? 1 : next < -band ? -1 : 0;
    if (turn != 0 && turn != direction_ && idle_periods_ < kTurnPeriods) {
      const double comp = turn * comp_mm_;
      if (direction_ != 0) {
        next += (comp - backlash_mm_) / mm_per_rad_ / period;
        // The kick of type 2 while SSF1 enables it; type 3 replaces it by its ramp.
        if (p_.Type2() && !p_.Type3()) integral_ += turn * (turn > 0 || p_.lmc2 == 0 ? p_.lmc1 : p_.lmc2);
        reversal_mm_ = enc * mm_per_rad_;
        ramp_done_ = false;
      }
      backlash_mm_ = comp;
      direction_ = turn;
    }
    s_.position_command = target_mm_ + backlash_mm_;
    s_.droop = s_.position_command - enc * mm_per_rad_;
    last_cmd_mm_ = target_mm_;
    speed_from_ = speed_cmd_, speed_to_ = next, ramp_ticks_ = 0;
  }
  if (ramp_ticks_ < kPositionLoopTicks) ++ramp_ticks_;
  speed_cmd_ = speed_from_ + (speed_to_ - speed_from_) * ramp_ticks_ / kPositionLoopTicks;

  // Velocity loop PI, notches, LMC, torque limit.
  const double limit = std::max(0.0, p_.tlmt);
  const double error = speed_cmd_ + inj_speed - speed;
  integral_ = std::clamp(integral_ + ki_ * error * kTickSeconds, -limit, limit);
  double torque = notch2_.Step(notch1_.Step(kp_ * error + integral_));
  const double lost_motion = Type3Torque(enc * mm_per_rad_, speed * mm_per_rad_);
  torque += inj_torque + lost_motion;
  torque = std::clamp(torque, -limit, limit);

  // The drive applies a command one tick after it computed it; the current
  // loop follows with a first-order lag.
  current_ += current_alpha_ * (applied_ - current_);
  applied_ = torque;
  StepMechanics(current_ / 100 * m_.rated_torque);

  s_.speed_command = RadPerSecToRpm(speed_cmd_ + inj_speed);
  s_.speed_feedback = RadPerSecToRpm(speed);
  s_.torque_command = torque;
  s_.current_feedback = current_ + m_.noise_percent * Noise();
  s_.position_feedback = enc * mm_per_rad_;
  const double load_mm = tht_ * mm_per_rad_;
  const double scale = m_.scale_um > 0 ? m_.scale_um / 1000 : 1e-5;
  s_.machine_position = std::floor(load_mm / scale) * scale;
  s_.injected = injected_ * (injection_ != Injection::kNone);
  s_.lost_motion = lost_motion;
}

double AxisDynamics::Type3Torque(double position_mm, double speed_mm_per_s) {
  if (!p_.Type3()) return 0;
  // From -LMC1/2 at the reversal towards +LMC1/2 in the new direction,
  // rising with the distance (LMCk x 10,000 per m) and the speed (LMCc x 10
  // per m/s) since the reversal, then held. Metres and m/s are what the
  // lost-motion sampling gives the adjustment's fit, so that the ramp it
  // fits is the ramp the drive runs.
  const double half = p_.lmc1 / 2;
  double amount = half;
  if (!ramp_done_) {
    const double metres = std::abs(position_mm - reversal_mm_) / 1000;
    const double metres_per_second = std::abs(speed_mm_per_s) / 1000;
    amount = p_.lmck * 10000 * metres + p_.lmcc * 10 * metres_per_second - half;
    if (amount >= half) {
      amount = half;
      ramp_done_ = true;
    }
  }
  return direction_ * amount + p_.tof;
}

void AxisDynamics::StepMechanics(double torque_nm) {
  const double h = kTickSeconds / kSubSteps;
  // Friction: a bristle that holds a stuck body elastically within the
  // pre-sliding distance and slides at the Coulomb level beyond it, damped
  // at small speeds. Its rate of settling at the body's speed is taken once
  // a tick; its deflection follows the body towards its sliding value,
  // implicit in the sub-step, as rapid traverse makes it stiff.
  const double settle_load = 1 / (1 + h * load_bristle_.rate * std::abs(wl_));
  const double settle_table = 1 / (1 + h * table_bristle_.rate * std::abs(wt_));
  auto friction = [](const Bristle& b, double deflection, double speed) {
    return b.k * deflection + b.c * (speed - b.rate * std::abs(speed) * deflection);
  };
  for (int i = 0; i < kSubSteps; ++i) {
    const double f1 = k1_ * (thm_ - thl_) + c1_ * (wm_ - wl_);
    const double f3 = k3_ * (thm_ - th3_) + c3_ * (wm_ - w3_);
    // The nut meets the table at either end of the play through a contact
    // of finite stiffness and damping, which only pushes.
    const double play = thl_ - tht_;
    double contact = 0;
    if (play > gap_) contact = std::max(0.0, kc_ * (play - gap_) + cc_ * (wl_ - wt_));
    else if (play < -gap_) contact = std::min(0.0, kc_ * (play + gap_) + cc_ * (wl_ - wt_));
    wm_ += h * (torque_nm - f1 - f3) / jm_;
    if (j3_ > 0) w3_ += h * f3 / j3_;
    wl_ += h * (f1 - contact - friction(load_bristle_, bristle_, wl_) - viscous_ * wl_) / jl_;
    wt_ += h * (contact - friction(table_bristle_, table_deflection_, wt_)) / jt_;
    s_.contact = contact / m_.rated_torque * 100;
    bristle_ = (bristle_ + h * wl_) * settle_load;
    table_deflection_ = (table_deflection_ + h * wt_) * settle_table;
    thm_ += h * wm_;
    th3_ += h * w3_;
    thl_ += h * wl_;
    tht_ += h * wt_;
  }
}

}  // namespace ncsim
