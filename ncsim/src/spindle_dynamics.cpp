#include "ncsim/spindle_dynamics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ncsim/axis_dynamics.h"

namespace ncsim {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kOrientGain = 30;     // 1/s on the angle error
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
  const double bandwidth = kTwoPi * take("SpindleBandwidthHz", 30);
  kp_ = bandwidth * inertia_;   // N m per rad/s
  ki_ = kp_ * bandwidth / 5;    // N m per rad
  friction_ = 0.01 * rated_ / (1000 * kTwoPi / 60);  // 1 % of rated at 1,000 r/min
}

void SpindleDynamics::SetSpeed(double rpm) {
  orienting_ = false;
  command_ = rpm * kTwoPi / 60;
}

void SpindleDynamics::Orient(double degrees) {
  orienting_ = true;
  target_ = std::fmod(std::fmod(degrees, 360) + 360, 360) * kTwoPi / 360;
}

void SpindleDynamics::Tick(bool position_loop) {
  if (orienting_ && position_loop) {
    // The shortest way to the stop angle, at most the orientation speed.
    double error = std::remainder(target_ - angle_, kTwoPi);
    const double limit = orient_speed_ * kTwoPi / 60;
    command_ = std::clamp(kOrientGain * error, -limit, limit);
  }
  const double error = command_ - speed_;
  const double limit = kTorqueLimit / 100 * rated_;
  integral_ = std::clamp(integral_ + ki_ * error * kTickSeconds, -limit, limit);
  const double torque = std::clamp(kp_ * error + integral_, -limit, limit);
  speed_ += kTickSeconds * (torque - friction_ * speed_) / inertia_;
  angle_ = std::fmod(std::fmod(angle_ + speed_ * kTickSeconds, kTwoPi) + kTwoPi, kTwoPi);
  s_.speed_command = command_ * 60 / kTwoPi;
  s_.speed_feedback = speed_ * 60 / kTwoPi;
  s_.position = angle_ * 360 / kTwoPi;
  s_.torque = torque / rated_ * 100;
  s_.oriented = orienting_ && std::abs(std::remainder(target_ - angle_, kTwoPi)) * 360 / kTwoPi < kOrientBand &&
                std::abs(s_.speed_feedback) < 1;
}

}  // namespace ncsim
