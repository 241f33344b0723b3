// Velocity, acceleration and resultant velocity from sampled positions or
// velocities, in both period forms.

#include <cmath>

#include "CURVCALC32/curvcalc.h"
#include "period.h"

using namespace curvcalc;

namespace {

// The rotary flag turns degrees per minute into revolutions per minute.
constexpr double kPerRevolution = 0.002777777777777778;

bool BadPeriod(double period) { return !(period >= kMinPeriod); }

// out[i] = scale * (x[i+1] - x[i]) / divisor over n - 1 points.
int FirstDifference(const double* x, int n, double* out, int* count, double scale, double divisor) {
  const int m = CountLess(n, 1);
  for (int i = 0; i < m; ++i) out[i] = scale * (x[i + 1] - x[i]) / divisor;
  *count = m;
  return GRPH_OK;
}

int SecondDifference(const double* x, int n, double* out, int* count, double period, bool perMetre) {
  const double ts = period / 1000.0;
  const int m = CountLess(n, 2);
  for (int i = 0; i < m; ++i) {
    const double d = (x[i + 2] - x[i + 1]) - (x[i + 1] - x[i]);
    out[i] = perMetre ? d / ts / ts / 1000.0 : d / ts / ts;
  }
  *count = m;
  return GRPH_OK;
}

}  // namespace

extern "C" {

int grphConvertExtDataVelocity(const double* x, int n, double* out, int* count, int rotary,
                               double period) {
  if (!x || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  return FirstDifference(x, n, out, count, rotary ? kPerRevolution : 1.0, period / 60000.0);
}

int grphConvertVelocity(const double* x, int n, int ticks, double* out, int* count, int rotary) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataVelocity(x, n, out, count, rotary, TickPeriod(ticks));
}

int grphConvertExtDataAcceleration(const double* v, int n, double* out, int* count, double period) {
  if (!v || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  const int m = CountLess(n, 1);
  for (int i = 0; i < m; ++i) out[i] = (v[i + 1] - v[i]) / period / 60.0;
  *count = m;
  return GRPH_OK;
}

int grphConvertAcceleration(const double* v, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAcceleration(v, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataResultantVelocity(const double* x, const double* y, const double* z, int n,
                                        double* out, int* count, double period) {
  if (!x || !y || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  const double minutes = period / 60000.0;
  const int m = CountLess(n, 1);
  for (int i = 0; i < m; ++i) {
    const double dx = x[i + 1] - x[i];
    const double dy = y[i + 1] - y[i];
    double sum = dx * dx + dy * dy;
    if (z) sum += (z[i + 1] - z[i]) * (z[i + 1] - z[i]);
    out[i] = std::sqrt(sum) / minutes;
  }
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
  const int m = CountLess(n, 0);
  for (int i = 0; i < m; ++i) {
    double sum = vx[i] * vx[i] + vy[i] * vy[i];
    if (vz) sum += vz[i] * vz[i];
    out[i] = std::sqrt(sum);
  }
  *count = m;
  return GRPH_OK;
}

int grphConvertResultantVelocityFromVel(const double* vx, const double* vy, const double* vz, int n,
                                        int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataResultantVelocityFromVel(vx, vy, vz, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataAccelerationFromDist(const double* x, int n, double* out, int* count,
                                           double period) {
  if (!x || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  return SecondDifference(x, n, out, count, period, true);
}

int grphConvertAccelerationFromDist(const double* x, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAccelerationFromDist(x, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataAccelerationFromDistForMm(const double* x, int n, double* out, int* count,
                                                double period) {
  if (!x || !out || !count || BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  return SecondDifference(x, n, out, count, period, false);
}

int grphConvertExtDataAccelerationFromDistForDeg(const double* x, int n, double* out, int* count,
                                                 double period) {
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
  const double ts = period / 1000.0;
  const int m = CountLess(n, 1);
  for (int i = 0; i < m; ++i) out[i] = (v[i + 1] - v[i]) / 60.0 / ts;
  *count = m;
  return GRPH_OK;
}

int grphConvertAccelerationFromVelForDeg(const double* v, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAccelerationFromVelForDeg(v, n, out, count, TickPeriod(ticks));
}

int grphConvertExtDataAccelerationFromVelForRpm(const double* v, int n, double* out, int* count,
                                                double period) {
  if (BadPeriod(period)) return GRPH_BAD_ARGUMENT;
  if (!v || !out || !count) return GRPH_FAILED;
  const double ts = period / 1000.0;
  const int m = CountLess(n, 1);
  for (int i = 0; i < m; ++i) out[i] = (v[i + 1] - v[i]) * 360.0 / 60.0 / ts;
  *count = m;
  return GRPH_OK;
}

int grphConvertAccelerationFromVelForRpm(const double* v, int n, int ticks, double* out, int* count) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphConvertExtDataAccelerationFromVelForRpm(v, n, out, count, TickPeriod(ticks));
}

}  // extern "C"
