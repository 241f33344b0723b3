#pragma once
// One spindle of the simulated machine: a single inertia with viscous
// friction behind a PI speed loop and a torque limit; in orientation a
// position loop turns it to its stop angle and holds it there; in
// synchronous tapping a position loop makes it follow the angle that the
// tapping axis's command asks for.

#include <array>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>

namespace ncsim {

struct SpindleSignals {
  double speed_command = 0;   // r/min
  double speed_feedback = 0;  // r/min
  double position = 0;        // degrees, 0-360
  double turned = 0;          // degrees counted on over whole turns
  double torque = 0;          // % of rated
  bool oriented = false;      // at the stop angle and at rest
  double tapping_error = 0;   // degrees: synchronous tapping, the spindle behind the tapping axis
};

// The spindle parameters the model reads, by SP number (0 in the table keeps the default).
struct SpindleParameters {
  double pgv = 30;    // SP001 PGV: orientation position gain, rad/s
  double pgn = 33;    // SP002 PGN: synchronous tapping position gain, rad/s
  double vgn1 = 100;  // SP005 VGN1: speed loop gain, % of the description's bandwidth
  double via1 = 0;    // SP006 VIA1: integral corner, 0.05 rad/s per unit; 0: a fifth of the bandwidth
  static SpindleParameters FromTable(const std::array<std::int16_t, 256>& sp);
  bool operator==(const SpindleParameters&) const = default;
};

class SpindleDynamics {
 public:
  // Keys of the spindle's section: SpindleInertia (kg m^2), SpindleRatedTorque
  // (N m), SpindleBandwidthHz (speed loop), OrientSpeed (r/min).
  explicit SpindleDynamics(const std::map<std::string, double>& keys);

  void SetParameters(const SpindleParameters& p);
  const SpindleParameters& parameters() const { return p_; }
  void SetSpeed(double rpm);       // speed mode
  void Orient(double degrees);     // orientation to this angle
  // Synchronous tapping: follow `degrees` (an angle counted on over whole
  // turns) with PGN, `rpm` being the command's own speed (feed-forward);
  // `error` is the synchronisation error the NC shows for it.
  void Track(double degrees, double rpm, double error);
  // The angle counted on over whole turns, degrees.
  double turned() const { return turned_ * 180 / std::numbers::pi; }
  void Tick(bool position_loop);
  const SpindleSignals& signals() const { return s_; }

 private:
  void Derive();
  SpindleParameters p_;
  double inertia_ = 0.02, rated_ = 20, kp_ = 0, ki_ = 0, orient_speed_ = 300, friction_ = 0, bandwidth_ = 0;
  double angle_ = 0, turned_ = 0, speed_ = 0, integral_ = 0, command_ = 0, target_ = 0;
  double track_ = 0, track_rpm_ = 0;
  bool orienting_ = false, tracking_ = false;
  SpindleSignals s_;
};

}  // namespace ncsim
