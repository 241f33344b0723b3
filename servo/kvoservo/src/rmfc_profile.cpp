/*
 * Turns a record of up to ten motion segments into one speed value per position step. Read checks
 * the whole record and reduces each segment to step counts and speed increments; it has to run
 * before Step and rewinds to the start. Step counts its calls in k_ and moves j_ along the
 * segments, while the caller keeps the speed and hands it back each time.
 */
#include "rmfc_profile.h"

#include <cmath>

namespace kvoservo {

namespace {

constexpr int kSegments = 10;
constexpr int kFields = 12;
constexpr double kStepsPerSecond = 9090.909090909090082;  // 1 / 0.00011 s
constexpr double kRadPerRpm = 0.10471975511965977;

long long steps(double seconds) { return static_cast<long long>(seconds * kStepsPerSecond + 0.5); }

bool is_end(const double* s) { return s[0] == 0.0 && s[2] == 0.0 && s[3] == 0.0 && s[4] == 0.0 && s[5] == 0.0; }

}  // namespace

int Profile::Read(const double* record) {
  for (int j = 0; j < kSegments; ++j) {
    const double* s = record + 2 + kFields * j;
    // Index 0 is left out because a negative speed means reverse motion. Nothing is cleared until
    // all ten segments pass, so a failed read keeps the earlier profile.
    for (int i = 1; i < kFields; ++i) {
      if (!(s[i] >= 0.0)) return 106;
    }
  }
  segments_.clear();
  for (int j = 0; j < kSegments; ++j) {
    const double* s = record + 2 + kFields * j;
    if (is_end(s)) break;
    Segment seg;
    seg.speed = s[0] * kRadPerRpm;
    seg.mode = s[1];
    seg.n_acc = steps(s[2]);
    seg.n_const = steps(s[3]);
    seg.n_dec = steps(s[4]);
    seg.n_dwell = steps(s[5]);
    const Segment* prev = segments_.empty() ? nullptr : &segments_.back();
    const double from = prev != nullptr && prev->mode == 1.0 && seg.n_acc >= 2 ? prev->speed : 0.0;
    // From rest to 100 with n_acc = 5 the increment is 25. After a segment of mode 0 the switching
    // step adds nothing, which leaves four steps to reach 100.
    seg.acc_step = seg.n_acc < 2 ? seg.speed : (seg.speed - from) / static_cast<double>(seg.n_acc - 1);
    seg.dec_step = seg.n_dec < 2 ? seg.speed : seg.speed / static_cast<double>(seg.n_dec - 1);
    if (prev != nullptr) {
      seg.start = prev->start + prev->n_acc + prev->n_const;
      if (prev->mode == 0.0) seg.start += prev->n_dec + prev->n_dwell;
    }
    segments_.push_back(seg);
  }
  j_ = 0;
  k_ = 1;
  return 0;
}

double Profile::Step(double a) {
  const std::size_t count = segments_.size();
  if (j_ < count) {
    const Segment& s = segments_[j_];
    const long long run_end = s.start + s.n_acc + s.n_const;
    if (k_ > run_end) {
      if (k_ > run_end + s.n_dec + s.n_dwell) {
        ++j_;
      } else if (s.mode != 0.0) {
        // Past the last segment there is no acceleration to take over.
        if (j_ + 1 < count) a += segments_[j_ + 1].acc_step;
        ++j_;
      } else {
        a -= s.dec_step;
        if ((s.speed > 0.0 && a < 0.0) || (s.speed < 0.0 && a > 0.0)) a = 0.0;
      }
    } else {
      // The increment is also added during the constant part; the clamps then hold the target
      // speed.
      a += s.acc_step;
      if (s.acc_step > 0.0 && a > s.speed) a = s.speed;
      if (s.acc_step < 0.0 && a < s.speed) a = s.speed;
    }
  }
  ++k_;
  return a;
}

}  // namespace kvoservo
