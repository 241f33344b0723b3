/*
 * Simulates a spindle drive as one rotating inertia under a proportional-integral speed loop. The
 * constructor and SetParameters pass through Derive, which turns inertia, bandwidth and gains into
 * loop constants. SetSpeed, Track and Orient pick one of three modes and store its targets; Tick
 * then moves the spindle by one kTickSeconds step and refreshes s_. In the two position modes
 * command_ is recomputed only on ticks with position_loop set and holds its last value between
 * them. Inside, angles are radians and speeds rad/s.
 */
#include "ncsim/spindle_dynamics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ncsim/axis_dynamics.h"

namespace ncsim {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTorqueLimit = 150;   // % of rated
constexpr double kOrientBand = 0.05;   // degrees: oriented within it

}  // namespace

SpindleDynamics::SpindleDynamics(const std::map<std::string, double>& keys) {
  auto take = [&](const char* key, double fallback) {
    const auto it = keys.find(key);
    return it == keys.end() ? fallback : it->second;
  };
  inertia_ = take("SpindleInertia", 0.02);
  rated_ = take("SpindleRatedTorque", 20);
  orient_speed_ = take("OrientSpeed", 300);
  bandwidth_ = kTwoPi * take("SpindleBandwidthHz", 30);
  friction_ = 0.01 * rated_ / (1000 * kTwoPi / 60);  // 1 % of rated at 1,000 r/min
  Derive();
}

SpindleParameters SpindleParameters::FromTable(const std::array<std::int16_t, 256>& sp) {
  SpindleParameters p;
  auto take = [&](int number, double& field) {
    if (sp[number - 1] > 0) field = sp[number - 1];
  };
  take(1, p.pgv), take(2, p.pgn), take(5, p.vgn1), take(6, p.via1);
  return p;
}

void SpindleDynamics::SetParameters(const SpindleParameters& p) {
  p_ = p;
  Derive();
}

// Both gains scale with the inertia, so the loop keeps its bandwidth when the inertia changes.
// With the fallback 30 Hz, vgn1 = 100 and inertia 0.02, bandwidth is 188.5 rad/s and kp_ is 3.77.
void SpindleDynamics::Derive() {
  const double bandwidth = bandwidth_ * p_.vgn1 / 100;
  kp_ = bandwidth * inertia_;                                  // N m per rad/s
  ki_ = kp_ * (p_.via1 > 0 ? 0.05 * p_.via1 : bandwidth / 5);  // N m per rad
}

void SpindleDynamics::SetSpeed(double rpm) {
  orienting_ = tracking_ = false;
  s_.tapping_error = 0;
  command_ = rpm * kTwoPi / 60;
}

void SpindleDynamics::Track(double degrees, double rpm, double error) {
  orienting_ = false;
  tracking_ = true;
  track_ = degrees * kTwoPi / 360, track_rpm_ = rpm;
  s_.tapping_error = error;
}

void SpindleDynamics::Orient(double degrees) {
  orienting_ = true;
  tracking_ = false;
  // The inner fmod keeps the sign, so a turn is added and wrapped again: -90 gives 270, and 450
  // gives 90.
  target_ = std::fmod(std::fmod(degrees, 360) + 360, 360) * kTwoPi / 360;
}

void SpindleDynamics::Tick(bool position_loop) {
  if (orienting_ && position_loop) {
    // The shortest way to the stop angle, at most the orientation speed.
    double error = std::remainder(target_ - angle_, kTwoPi);
    const double limit = orient_speed_ * kTwoPi / 60;
    command_ = std::clamp(p_.pgv * error, -limit, limit);
  }
  if (tracking_ && position_loop) command_ = track_rpm_ * kTwoPi / 60 + p_.pgn * (track_ - turned_);
  const double error = command_ - speed_;
  const double limit = kTorqueLimit / 100 * rated_;
  // Holding the integral within the torque limit stops it winding up while the torque is
  // saturated.
  integral_ = std::clamp(integral_ + ki_ * error * kTickSeconds, -limit, limit);
  const double torque = std::clamp(kp_ * error + integral_, -limit, limit);
  speed_ += kTickSeconds * (torque - friction_ * speed_) / inertia_;
  angle_ = std::fmod(std::fmod(angle_ + speed_ * kTickSeconds, kTwoPi) + kTwoPi, kTwoPi);
  // Unlike angle_, this is not wrapped at a turn, so Track can follow targets of many turns.
  turned_ += speed_ * kTickSeconds;
  s_.speed_command = command_ * 60 / kTwoPi;
  s_.speed_feedback = speed_ * 60 / kTwoPi;
  s_.position = angle_ * 360 / kTwoPi;
  s_.turned = turned_ * 360 / kTwoPi;
  s_.torque = torque / rated_ * 100;
  s_.oriented = orienting_ && std::abs(std::remainder(target_ - angle_, kTwoPi)) * 360 / kTwoPi < kOrientBand &&
                std::abs(s_.speed_feedback) < 1;
}

}  // namespace ncsim
