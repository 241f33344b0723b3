/*
 * Turns the two sampled circle sets into a fitted lost-motion model per axis and a measure of
 * roundness. The steps share one FitData and build on each other: the speed peaks choose the set
 * for the friction fit and scale the reversal threshold, the window search walks the centred
 * segments, and the installed windows and friction coefficients feed the simplex runs. A step run
 * too early finds empty or stale input. Failures come back as nonzero codes, with what was stored
 * so far left in FitData.
 */
#include "lm3_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ServoLink/ServoLink.h"

namespace lm3opt {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTiny = 1e-16;
constexpr double kWindowAngle = 0.0872664626;  // 5 degrees
constexpr double kReversalAngle = 3 * kPi / 4;

double AngleBetween(double a, double b) {
  const double d = std::fabs(a - b);
  return d > kPi ? 2 * kPi - d : d;
}

bool AtCentre(double x, double y) { return std::fabs(x) < kTiny && std::fabs(y) < kTiny; }

// The first sample from `from` in direction `step` whose angle differs
// from the angle at `from` by more than `limit`; -1 when none, or when a
// sample at the centre is met.
int FirstTurned(const double* x, const double* y, int n, int from, int step, double limit) {
  if (AtCentre(x[from], y[from])) return -1;
  const double reference = std::atan2(y[from], x[from]);
  for (int i = from + step; i >= 0 && i < n; i += step) {
    if (AtCentre(x[i], y[i])) return -1;
    if (AngleBetween(std::atan2(y[i], x[i]), reference) > limit) return i;
  }
  return -1;
}

// Takes the middle of the extremes, not the mean, so that unevenly spread samples do not shift the
// centre. Needs at least one row, as row 0 seeds both extremes.
void Centre(CMatrix& m, int column) {
  double** v = m.ValPtr();
  double high = v[0][column], low = v[0][column];
  for (int i = 1; i < m.Row(); ++i) {
    high = std::max(high, v[i][column]);
    low = std::min(low, v[i][column]);
  }
  const double centre = (high + low) / 2;
  for (int i = 0; i < m.Row(); ++i) v[i][column] -= centre;
}

// The set of a window as the optimiser takes it, installed at `index`.
std::int32_t InstallWindow(FitData& fit, int axis, int set, int number, const ReversalWindow& w) {
  const CMatrix& derivative = fit.derivative[set];
  // The derivative has one row fewer than the segment, so a window ending on the segment's last
  // row lacks a slope there and is refused.
  if (w.end > derivative.Row() - 1) return kNotEnoughData;
  const int rows = w.end - w.start + 1;
  CMatrix data(rows, CLmc3Optimization::kColumns);
  if (data.IsValid() == 0) return kNotEnoughData;
  const double* const* segment = fit.segment[set].ValPtr();
  const double* const* slope = derivative.ValPtr();
  double** out = data.ValPtr();
  const int first = 1 + 3 * axis;
  const double at_reversal = segment[w.centre][first];
  // Mirrors a window that starts with negative speed, so that reversals in both directions fit one
  // model. The optimiser gets the sign too, because the constant offset is not mirrored with the
  // data.
  const double sign = segment[w.start][first + 1] < 0 ? -1.0 : 1.0;
  for (int r = 0; r < rows; ++r) {
    const int i = w.start + r;
    out[r][0] = segment[i][0];
    out[r][1] = sign * (segment[i][first] - at_reversal);
    out[r][2] = sign * segment[i][first + 1];
    out[r][3] = sign * segment[i][first + 2];
    out[r][4] = sign * slope[i][axis];
  }
  // Set 0 fills slots 0 and 1, set 1 slots 2 and 3. The reversal handed over is the row after the
  // centre; LostMotion starts its ramp one row earlier, at the centre itself.
  const int index = number + 2 * set;
  if (!fit.optimizer[axis].Install(index, data, sign, w.centre - w.start + 1)) return kNotEnoughData;
  return 0;
}

// Walks the segment of a set for the two windows of an axis.
std::int32_t WindowsOf(FitData& fit, int axis, int set, bool install) {
  const CMatrix& segment = fit.segment[set];
  const int n = segment.Row();
  if (n < 2) return kNotEnoughData;
  const double* const* s = segment.ValPtr();
  const int speed = 2 + 3 * axis;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) x[i] = s[i][1], y[i] = s[i][4];
  const double band = 0.1 * fit.peak[set][axis];
  int side = 0;  // the sign the speed started with
  for (int i = 0; i < n && side == 0; ++i) side = s[i][speed] < 0 ? -1 : s[i][speed] > 0 ? 1 : 0;
  int first_cross = -1, last_cross = -1, accepted = 0;
  for (int h = 0; h + 1 < n && accepted < kWindows; ++h) {
    const double v = s[h][speed], next = s[h + 1][speed];
    if ((v >= 0 && next < 0) || (v <= 0 && next > 0)) {
      if (first_cross < 0) first_cross = h;
      last_cross = h;
    }
    const bool left = side < 0 ? next > band : next < -band;
    if (!left || first_cross < 0) continue;
    // The middle of the crossings, rounded up: a single crossing at row 10 gives (10 + 11 + 1) / 2
    // = 11, the first row past it; crossings from 10 to 14 give 13.
    const int b = (first_cross + (last_cross + 1) + 1) / 2;
    // Flipped before the window is judged, so that a rejected reversal still leaves the walk
    // looking for the next one in the other direction.
    side = -side;
    first_cross = last_cross = -1;
    const int start = FirstTurned(x.data(), y.data(), n, b, -1, kWindowAngle);
    const int end = FirstTurned(x.data(), y.data(), n, b, 1, kWindowAngle);
    if (start < 0 || end < 0) continue;
    if (accepted > 0) {
      const int previous = fit.window[axis][set][accepted - 1].centre;
      // A positive product puts the two reversals less than 90 degrees apart as seen from the
      // centre, so the candidate is dropped and the walk goes on.
      if (x[b] * x[previous] + y[b] * y[previous] > 0) continue;
    }
    ReversalWindow& w = fit.window[axis][set][accepted];
    w.start = start, w.end = end, w.centre = b;
    const int rows = end - start + 1;
    if (w.rows.ReNew(rows, 7) != 1) return kNotEnoughData;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 7; ++c) w.rows[r][c] = s[start + r][c];
    if (install) {
      if (const std::int32_t code = InstallWindow(fit, axis, set, accepted, w); code != 0) return code;
    }
    ++accepted;
  }
  return accepted == kWindows ? 0 : kNotEnoughData;
}

}  // namespace

void ResetFit(FitData& fit, std::int32_t repeats, bool write_tof) {
  for (auto& row : fit.peak) row[0] = row[1] = 0;
  for (auto& row : fit.coefficient)
    for (double& c : row) c = 0;
  for (int s = 0; s < kSetCount; ++s) {
    fit.segment[s].ReNew(0, 0);
    fit.derivative[s].ReNew(0, 0);
  }
  for (auto& axis : fit.window)
    for (auto& set : axis)
      for (ReversalWindow& w : set) w = ReversalWindow{};
  for (int q = 0; q < kAxes; ++q) {
    fit.best[q] = SimplexResult{};
    fit.optimizer[q].Clear();
    // Clear leaves d and e alone, and ModelFit replaces d just for a positive coefficient, so an
    // old d would otherwise carry over into the new run.
    fit.optimizer[q].d = fit.optimizer[q].e = 0;
  }
  fit.repeats = repeats;
  fit.write_tof = write_tof;
}

std::int32_t SpeedPeaks(const CMatrix* sets, FitData& fit) {
  for (int s = 0; s < kSetCount; ++s) {
    if (sets[s].IsValid() == 0 || sets[s].Row() != 7) return kNotEnoughData;
    for (int q = 0; q < kAxes; ++q) {
      const double* v = sets[s].ValPtr(2 + 3 * q);
      double peak = 0;
      for (int i = 0; i < sets[s].Col(); ++i) peak = std::max(peak, std::fabs(v[i]));
      fit.peak[s][q] = peak;
    }
  }
  return 0;
}

bool FrictionCoefficients(const double* time, const double* speed, const double* third, int count, int step,
                          double* out, std::int32_t* code) {
  *code = kNotEnoughData;
  // Counts samples 0, step, 2 * step and so on: 1000 samples at step 4 give 999 / 4 + 1 = 250, the
  // last at index 996.
  const int n = count <= 0 ? 0 : (count - 1) / step + 1;
  if (n < 2) return false;
  // The first interval stands for all, so the samples must be evenly spaced in time.
  const double dt = time[step] - time[0];
  if (std::fabs(dt) < kTiny) return false;
  CMatrix e(n - 1, 4), y(n - 1, 1);
  if (e.IsValid() == 0 || y.IsValid() == 0) return false;
  for (int h = 0; h + 1 < n; ++h) {
    const double v = speed[h * step], next = speed[(h + 1) * step];
    e[h][0] = (next - v) / dt;
    // When the speed keeps one sign throughout, this column is a multiple of the constant one and
    // the normal matrix has no inverse.
    e[h][1] = v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
    e[h][2] = 1.0;
    e[h][3] = v;
    y[h][0] = third[h * step];
  }
  const CMatrix et = ~e;
  CMatrix inverse(0, 0);
  const CServoLink link;
  link.Inv(&inverse, et * e);
  if (inverse.Row() == 0) {
    *code = kNoInverse;
    return false;
  }
  const CMatrix x = inverse * (et * y);
  if (x.Row() != 4) {
    *code = kNoInverse;
    return false;
  }
  for (int k = 0; k < 4; ++k) out[k] = x[k][0];
  *code = 0;
  return true;
}

std::int32_t FrictionFit(const CMatrix* sets, std::int32_t cycle, FitData& fit) {
  const int step = cycle < 6 ? 4 : cycle == 6 ? 2 : 1;
  for (int q = 0; q < kAxes; ++q) {
    const int s = fit.peak[1][q] > fit.peak[0][q] ? 1 : 0;
    const CMatrix& set = sets[s];
    std::int32_t code = 0;
    if (!FrictionCoefficients(set.ValPtr(0), set.ValPtr(2 + 3 * q), set.ValPtr(3 + 3 * q), set.Col(), step,
                              fit.coefficient[q], &code))
      return code;
  }
  return 0;
}

// Cuts off the run-in and run-out: the segment starts once the path is more than 135 degrees away
// from the first sample and ends where it is last that far from the final one. Two turns from 0 to
// 720 degrees keep about 135 to 585.
std::int32_t ReversalSegments(const CMatrix* sets, FitData& fit) {
  for (int s = 0; s < kSetCount; ++s) {
    const CMatrix& set = sets[s];
    const int n = set.Col();
    if (set.Row() != 7 || n < 2) return kNotEnoughData;
    std::vector<double> x(set.ValPtr(1), set.ValPtr(1) + n), y(set.ValPtr(4), set.ValPtr(4) + n);
    for (std::vector<double>* v : {&x, &y}) {
      double high = (*v)[0], low = (*v)[0];
      for (double value : *v) high = std::max(high, value), low = std::min(low, value);
      for (double& value : *v) value -= (high + low) / 2;
    }
    const int first = FirstTurned(x.data(), y.data(), n, 0, 1, kReversalAngle);
    const int last = FirstTurned(x.data(), y.data(), n, n - 1, -1, kReversalAngle);
    if (first < 0 || last < 0 || last < first) return kNotEnoughData;
    const int rows = last - first + 1;
    CMatrix& segment = fit.segment[s];
    if (segment.ReNew(rows, 7) != 1) return kNotEnoughData;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 7; ++c) segment[r][c] = set[c][first + r];
    CMatrix& derivative = fit.derivative[s];
    if (rows < 2) {
      derivative.ReNew(0, 0);
    } else {
      const double dt = segment[1][0] - segment[0][0];
      if (std::fabs(dt) < kTiny || derivative.ReNew(rows - 1, 2) != 1) return kNotEnoughData;
      for (int r = 0; r + 1 < rows; ++r)
        for (int q = 0; q < kAxes; ++q) derivative[r][q] = (segment[r + 1][2 + 3 * q] - segment[r][2 + 3 * q]) / dt;
    }
    Centre(segment, 1);
    Centre(segment, 4);
  }
  return 0;
}

std::int32_t ReversalWindows(FitData& fit, bool install) {
  for (int q = 0; q < kAxes; ++q)
    for (int s = 0; s < kSetCount; ++s)
      if (const std::int32_t code = WindowsOf(fit, q, s, install); code != 0) return code;
  return 0;
}

// A simplex settles in a minimum near its start, so nine starts compete and the lowest value wins.
// The second run builds a fresh simplex around the first one's result, which can get it moving
// again after the first has shrunk.
std::int32_t ModelFit(FitData& fit) {
  static constexpr double kStarts[9][2] = {{1e8, 1e5}, {1e4, 1e5}, {1e8, 5e4}, {1e4, 5e4}, {1e8, 2.5e4},
                                           {1e4, 2.5e4}, {1e8, 10}, {1e4, 10}, {1, 1}};
  for (int q = 0; q < kAxes; ++q) {
    CLmc3Optimization& f = fit.optimizer[q];
    for (int k = 0; k < 9; ++k) {
      f.max_evaluations = 5000;
      f.tolerance = 1e-8;
      if (fit.coefficient[q][0] > 0) f.d = fit.coefficient[q][0];
      f.e = fit.coefficient[q][2];
      const double start[3] = {kStarts[k][0], kStarts[k][1], fit.coefficient[q][1]};
      SimplexResult first, second;
      if (const std::int32_t code = RunSimplex(f, start, &first); code != 0) return code;
      if (const std::int32_t code = RunSimplex(f, first.point, &second); code != 0) return code;
      if (k == 0 || second.value < fit.best[q].value) fit.best[q] = second;
    }
  }
  return 0;
}

double RadiusSpread(const FitData& fit, int axis) {
  double total = 0;
  for (int s = 0; s < kSetCount; ++s) {
    double larger = 0;
    for (const ReversalWindow& w : fit.window[axis][s]) {
      const int rows = w.rows.Row();
      if (rows < 1) continue;
      double high = -1, low = 0;
      for (int r = 0; r < rows; ++r) {
        const double radius = std::hypot(w.rows[r][1], w.rows[r][4]);
        if (high < 0) high = low = radius;
        high = std::max(high, radius);
        low = std::min(low, radius);
      }
      larger = std::max(larger, high - low);
    }
    // Window spreads of 2 and 3 in one set and 4 and 1 in the other give (3 + 4) / 2 = 3.5.
    total += larger;
  }
  return total / kSetCount;
}

}  // namespace lm3opt
