// Acceleration of velocities that the NC updates only every few samples:
// differenced over the update interval and interpolated in between.

#include <algorithm>

#include "CURVCALC32/curvcalc.h"
#include "period.h"

using namespace curvcalc;

namespace {

enum class Unit { kPerMinute, kDegrees, kRpm };

// The NC's update interval in ms for 8 and 16 ticks.
constexpr double kUpdateInterval = 3.5555555555555554;

double Slope(const double* v, int i, int d, double e, Unit unit) {
  const double dv = v[i + d] - v[i];
  switch (unit) {
    case Unit::kPerMinute:
      return dv / e / 60.0;
    case Unit::kDegrees:
      return dv / 60.0 / (e / 1000.0);
    case Unit::kRpm:
      return dv * 360.0 / 60.0 / (e / 1000.0);
  }
  return 0.0;
}

// The first sample at which the held velocity changes, as a phase of the
// update interval; nothing for tick counts without a known interval.
bool FindPhase(const double* v, int n, int ticks, int* phase) {
  if (ticks == 8 || ticks == 16) {
    for (int i = 1; i <= n - 3; ++i) {
      if (v[i] != v[i - 1] && v[i + 1] == v[i]) {
        *phase = ticks == 8 ? i % 4 : i % 2;
        return true;
      }
    }
    return false;
  }
  if (ticks == 24) {
    for (int k = 0; k < n - 4; k += 3) {
      if (v[k] != v[k + 1] && v[k + 1] != v[k + 2] && v[k + 2] != v[k + 3]) {
        *phase = (k + 3) % 4;
        return true;
      }
    }
  }
  return false;
}

void FillGaps(double* out, int ticks, int p, int g) {
  if (ticks == 8 && p + 2 < g - 3) {
    const int groups = (g - p - 6) / 4 + 1;
    for (int k = p, left = groups; left > 0; k += 4, --left) {
      const double step = out[k + 4] - out[k];
      out[k + 1] = out[k] + 0.25 * step;
      out[k + 2] = out[k] + 0.5 * step;
      out[k + 3] = out[k] + 0.75 * step;
    }
  } else if (ticks == 16) {
    for (int k = p + 1; k < g - 1; k += 2) out[k] = (out[k - 1] + out[k + 1]) / 2.0;
  } else if (ticks == 24) {
    for (int k = p; k < g - 3; k += 4) {
      if (k > 0) out[k] = (out[k - 1] + out[k + 1]) / 2.0;
    }
  }
}

int Lerp(const double* v, int n, int ticks, double* out, int* count, Unit unit) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  if (!v || !out || !count) return GRPH_FAILED;
  const int b = EffectiveTicks(ticks);
  const int d = b == 8 ? 4 : b == 16 ? 2 : 1;
  const double e = (b == 8 || b == 16) ? kUpdateInterval : b * 0.1111111111111111;
  n = std::max(n, 0);
  std::fill(out, out + n, 0.0);

  int p = 0;
  const bool found = FindPhase(v, n, b, &p);
  // Before the phase every sample is differenced (as long as v[i + d] exists).
  for (int i = 0; i < p && i < n - d; ++i) out[i] = Slope(v, i, d, e, unit);
  int g = p;
  for (; g < n - d; g += d) out[g] = Slope(v, g, d, e, unit);
  g = std::min(g, n);
  if (found) FillGaps(out, b, p, g);
  *count = g;
  return GRPH_OK;
}

}  // namespace

extern "C" {

int grphConvertAccelerationLerp(const double* v, int n, int ticks, double* out, int* count) {
  return Lerp(v, n, ticks, out, count, Unit::kPerMinute);
}

int grphConvertAccelerationLerpFromVelForDeg(const double* v, int n, int ticks, double* out, int* count) {
  return Lerp(v, n, ticks, out, count, Unit::kDegrees);
}

int grphConvertAccelerationLerpFromVelForRpm(const double* v, int n, int ticks, double* out, int* count) {
  return Lerp(v, n, ticks, out, count, Unit::kRpm);
}

}  // extern "C"
