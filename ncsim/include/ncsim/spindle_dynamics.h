#pragma once
// One spindle of the simulated machine: a single inertia with viscous
// friction behind a PI speed loop and a torque limit; in orientation a
// position loop turns it to its stop angle and holds it there.

#include <cstdint>
#include <map>
#include <string>

namespace ncsim {

struct SpindleSignals {
  double speed_command = 0;   // r/min
  double speed_feedback = 0;  // r/min
  double position = 0;        // degrees, 0-360
  double torque = 0;          // % of rated
  bool oriented = false;      // at the stop angle and at rest
};

class SpindleDynamics {
 public:
  // Keys of the spindle's section: SpindleInertia (kg m^2), SpindleRatedTorque
  // (N m), SpindleBandwidthHz (speed loop), OrientSpeed (r/min).
  explicit SpindleDynamics(const std::map<std::string, double>& keys);

  void SetSpeed(double rpm);       // speed mode
  void Orient(double degrees);     // orientation to this angle
  void Tick(bool position_loop);
  const SpindleSignals& signals() const { return s_; }

 private:
  double inertia_ = 0.02, rated_ = 20, kp_ = 0, ki_ = 0, orient_speed_ = 300, friction_ = 0;
  double angle_ = 0, speed_ = 0, integral_ = 0, command_ = 0, target_ = 0;
  bool orienting_ = false;
  SpindleSignals s_;
};

}  // namespace ncsim
