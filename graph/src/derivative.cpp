// Velocity, acceleration and resultant velocity from sampled positions or
// velocities, in both period forms.

#include <cmath>

#include "CURVCALC32/curvcalc.h"
#include "period.h"

using namespace curvcalc;

namespace {

// The rotary flag turns degrees per minute into revolutions per minute.
constexpr double kPerRevolution = 0.002777777777777778;

// The negated >= also rejects a NaN period, for which every comparison is false; the plainer
// period < kMinPeriod would let NaN through.
bool BadPeriod(double period) { return !(period >= kMinPeriod); }

// The loops below are built for AVX-512, AVX2 and plain x86-64, chosen when
// the library loads: the divisions dominate, and wider vectors do more of
// them at once. Every operation is the same IEEE operation in every build
// (no contraction into fused multiply-adds, no reassociation), so the
// results are the same to the bit on every machine.
#define CURVCALC_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

// out[i] = scale * (x[i+1] - x[i]) / divisor, i < m.
CURVCALC_VECTOR_CLONES
void ScaledDifference(const double* x, int m, double* out, double scale, double divisor) {
  // Step i reads x[i] and x[i + 1] and writes only out[i], so x must hold m + 1 samples.
  // Converting in place works too, because no later step needs the element just overwritten.
  for (int i = 0; i < m; ++i) out[i] = scale * (x[i + 1] - x[i]) / divisor;
}

// out[i] = (x[i+1] - x[i]) * factor / first / second, i < m (factor 1 is exact).
CURVCALC_VECTOR_CLONES
void DifferenceOverTwo(const double* x, int m, double* out, double factor, double first, double second) {
  // The two divisions stay separate and in the caller's order: dividing once by first * second
  // rounds differently and can change the last bits of a result.
  for (int i = 0; i < m; ++i) out[i] = (x[i + 1] - x[i]) * factor / first / second;
}

// out[i] = d / ts / ts (/ 1000), d the second difference at i, i < m.
CURVCALC_VECTOR_CLONES
void SecondDifferenceOver(const double* x, int m, double* out, double ts, bool perMetre) {
  // The flag is tested once, outside the loops, so neither loop body branches. With x = 0, 0.001,
  // 0.004 and ts = 0.001 the second difference is 0.003 - 0.001 = 0.002, which gives 2000, or 2
  // with perMetre set.
  if (perMetre) {
    for (int i = 0; i < m; ++i) out[i] = ((x[i + 2] - x[i + 1]) - (x[i + 1] - x[i])) / ts / ts / 1000.0;
  } else {
    for (int i = 0; i < m; ++i) out[i] = ((x[i + 2] - x[i + 1]) - (x[i + 1] - x[i])) / ts / ts;
  }
}

// out[i] = sqrt(dx^2 + dy^2 (+ dz^2)) / minutes, i < m.
CURVCALC_VECTOR_CLONES
void PathSpeed(const double* x, const double* y, const double* z, int m, double* out, double minutes) {
  // A null z selects the planar form, so two-axis callers need no array of zeros.
  if (z) {
    for (int i = 0; i < m; ++i) {
      const double dx = x[i + 1] - x[i];
      const double dy = y[i + 1] - y[i];
      const double dz = z[i + 1] - z[i];
      // The root is the straight distance between two neighbouring samples; steps of 3, 4 and 0
      // give 5, which is then divided by the sample period in minutes.
      out[i] = std::sqrt(dx * dx + dy * dy + dz * dz) / minutes;
    }
  } else {
    for (int i = 0; i < m; ++i) {
      const double dx = x[i + 1] - x[i];
      const double dy = y[i + 1] - y[i];
      out[i] = std::sqrt(dx * dx + dy * dy) / minutes;
    }
  }
}

// out[i] = sqrt(vx^2 + vy^2 (+ vz^2)), i < m.
CURVCALC_VECTOR_CLONES
void Magnitude(const double* vx, const double* vy, const double* vz, int m, double* out) {
  if (vz) {
    for (int i = 0; i < m; ++i) out[i] = std::sqrt(vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
  } else {
    for (int i = 0; i < m; ++i) out[i] = std::sqrt(vx[i] * vx[i] + vy[i] * vy[i]);
  }
}

int FirstDifference(const double* x, int n, double* out, int* count, double scale, double divisor) {
  // The last sample has no successor to subtract, so n samples yield one value fewer. The caller
  // learns the usable length of out from count.
  const int m = CountLess(n, 1);
  ScaledDifference(x, m, out, scale, divisor);
  *count = m;
  return GRPH_OK;
}

int SecondDifference(const double* x, int n, double* out, int* count, double period, bool perMetre) {
  // Each value needs three consecutive samples, hence two results fewer than samples.
  const int m = CountLess(n, 2);
  SecondDifferenceOver(x, m, out, period / 1000.0, perMetre);
  *count = m;
  return GRPH_OK;
}

}  // namespace

extern "C" {

int grphConvertExtDataVelocity(const double* x, int n, double* out, int* count, int rotary,
                               double period) {
  // The checks run before anything is written, so out and count keep their contents when an
  // argument is refused.
  if (!x || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  // The period is in ms and the divisor in minutes. For a step of 0.36 degrees in 1 ms with rotary
  // set, 0.36 / 360 is 0.001 revolutions, and divided by 1 / 60000 min that makes 60 rpm.
  return FirstDifference(x, n, out, count, rotary ? kPerRevolution : 1.0, period / 60000.0);
}

int grphConvertVelocity(const double* x, int n, int ticks, double* out, int* count, int rotary) {
  // Ticks are validated here, before TickPeriod turns them into a period; pointers are left to the
  // period form, which does the work.
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataVelocity(x, n, out, count, rotary, TickPeriod(ticks));
}

int grphConvertExtDataAcceleration(const double* v, int n, double* out, int* count, double period) {
  if (!v || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  const int m = CountLess(n, 1);
  // Dividing by ms instead of seconds leaves the result 1000 times smaller, which takes mm/min to
  // m/s². A change of 600 over 2 ms gives 600 / 2 / 60 = 5.
  DifferenceOverTwo(v, m, out, 1.0, period, 60.0);
  *count = m;
  return GRPH_OK;
}

int grphConvertAcceleration(const double* v, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAcceleration(v, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataResultantVelocity(const double* x, const double* y, const double* z, int n,
                                        double* out, int* count, double period) {
  // z is left out of the null check on purpose: null is a valid value that means two axes.
  if (!x || !y || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  const int m = CountLess(n, 1);
  PathSpeed(x, y, z, m, out, period / 60000.0);
  *count = m;
  return GRPH_OK;
}

int grphConvertResultantVelocity(const double* x, const double* y, const double* z, int n, int ticks,
                                 double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataResultantVelocity(x, y, z, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataResultantVelocityFromVel(const double* vx, const double* vy, const double* vz,
                                               int n, double* out, int* count, double period) {
  if (!vx || !vy || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  // No neighbour is read here, so nothing is deducted and each velocity sample gives one result.
  const int m = CountLess(n, 0);
  Magnitude(vx, vy, vz, m, out);
  *count = m;
  return GRPH_OK;
}

int grphConvertResultantVelocityFromVel(const double* vx, const double* vy, const double* vz, int n,
                                        int ticks, double* out, int* count) {
  // The period does not enter the result; the ticks only decide whether the call is accepted.
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataResultantVelocityFromVel(vx, vy, vz, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataAccelerationFromDist(const double* x, int n, double* out, int* count,
                                           double period) {
  if (!x || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  // The true adds the division by 1000, so positions in mm give m/s².
  return SecondDifference(x, n, out, count, period, true);
}

int grphConvertAccelerationFromDist(const double* x, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAccelerationFromDist(x, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataAccelerationFromDistForMm(const double* x, int n, double* out, int* count,
                                                double period) {
  if (!x || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  // Without the division by 1000 the result keeps the unit of x, per second squared.
  return SecondDifference(x, n, out, count, period, false);
}

int grphConvertExtDataAccelerationFromDistForDeg(const double* x, int n, double* out, int* count,
                                                 double period) {
  // Degrees need the same arithmetic as mm, so a change to the mm form changes this one as well.
  return grphConvertExtDataAccelerationFromDistForMm(x, n, out, count, period);
}

int grphConvertAccelerationFromDistForMm(const double* x, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAccelerationFromDistForMm(x, n, out, count, TickPeriod(ticks));
}

int grphConvertAccelerationFromDistForDeg(const double* x, int n, int ticks, double* out, int* count) {
  return grphConvertAccelerationFromDistForMm(x, n, ticks, out, count);
}

// These two check the period first and answer a null pointer with 1, as the
// graph view expects of them.
int grphConvertExtDataAccelerationFromVelForDeg(const double* v, int n, double* out, int* count,
                                                double period) {
  if (BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  if (!v || !out || !count) return GRPH_FAILED;
  const int m = CountLess(n, 1);
  // Per minute becomes per second first, then the period in seconds divides. A change of 120 over
  // 2 ms gives 120 / 60 / 0.002 = 1000, where grphConvertExtDataAcceleration would give 1.
  DifferenceOverTwo(v, m, out, 1.0, 60.0, period / 1000.0);
  *count = m;
  return GRPH_OK;
}

int grphConvertAccelerationFromVelForDeg(const double* v, int n, int ticks, double* out, int* count) {
  // Bad ticks are answered before the pointers are looked at, so a call with both faults returns
  // GRPH_BAD_ARGUMENT, not GRPH_FAILED.
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAccelerationFromVelForDeg(v, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataAccelerationFromVelForRpm(const double* v, int n, double* out, int* count,
                                                double period) {
  if (BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  if (!v || !out || !count) return GRPH_FAILED;
  const int m = CountLess(n, 1);
  // The factor 360 over 60 turns rpm into degrees per second: a change of 10 rpm over 2 ms gives
  // 3600 / 60 / 0.002 = 30000 degrees per second squared.
  DifferenceOverTwo(v, m, out, 360.0, 60.0, period / 1000.0);
  *count = m;
  return GRPH_OK;
}

int grphConvertAccelerationFromVelForRpm(const double* v, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAccelerationFromVelForRpm(v, n, out, count, TickPeriod(ticks));
}

}  // extern "C"
