#pragma once
// The motion profile of the model-following simulations: up to 10 segments
// of acceleration, constant speed, deceleration and dwell, stepped at the
// position rate of 0.00011 s.

#include <vector>

namespace kvoservo {

struct Segment {
  double speed = 0.0;  // rad/s
  double mode = 0.0;
  long long start = 0;  // first position step
  long long n_acc = 0, n_const = 0, n_dec = 0, n_dwell = 0;
  double acc_step = 0.0;
  double dec_step = 0.0;
};

class Profile {
 public:
  // 106 when a segment value at indexes 1 to 11 is negative; record is the
  // caller's 122 doubles (segment j at 2 + 12 j).
  int Read(const double* record);

  // One position step from the speed a; returns the new speed.
  double Step(double a);

 private:
  std::vector<Segment> segments_;
  std::size_t j_ = 0;
  long long k_ = 1;
};

}  // namespace kvoservo
