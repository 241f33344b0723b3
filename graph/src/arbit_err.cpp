// Arbitrary-path error: for every measured point the nearest reference
// point of the last second, the perpendicular distance to its neighbouring
// reference segments, and that error drawn magnified around the point.

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CURVCALC32/curvcalc.h"
#include "nearest.h"
#include "period.h"

using namespace curvcalc;

namespace {

constexpr double kPi = 3.141592653589793;

struct Error {
  double distance;
  double direction;
};

// Distance of m from the line through a and b (from a when a = b).
double LineDistance(double ax, double ay, double bx, double by, double mx, double my) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) return std::sqrt((mx - ax) * (mx - ax) + (my - ay) * (my - ay));
  return std::fabs(dx * (my - ay) - dy * (mx - ax)) / length;
}

Error ErrorAt(const PathPoints& p, int i, int w) {
  const double mx = p.measX[i];
  const double my = p.measY[i];
  if (SquaredDistance(p.refX[w], p.refY[w], mx, my) == 0.0) return {0.0, 0.0};
  const int a = std::max(w - 1, 0);
  const int b = std::min(w + 1, p.count - 1);
  const double before = LineDistance(p.refX[a], p.refY[a], p.refX[w], p.refY[w], mx, my);
  const double after = LineDistance(p.refX[w], p.refY[w], p.refX[b], p.refY[b], mx, my);
  // The nearer line wins, the one before on a tie.
  const int s = after < before ? w : a;
  const int e = after < before ? b : w;
  const double distance = std::min(before, after);
  const double dx = p.refX[e] - p.refX[s];
  const double dy = p.refY[e] - p.refY[s];
  const double cross = dx * (my - p.refY[s]) - dy * (mx - p.refX[s]);
  const double heading = std::atan2(dy, dx);
  double direction;
  if (cross < 0.0) {
    direction = heading < -kPi / 2 ? heading + 3 * kPi / 2 : heading - kPi / 2;
  } else if (cross > 0.0) {
    direction = heading + kPi / 2;
  } else {
    direction = std::atan2(my - p.refY[e], mx - p.refX[e]);
  }
  return {distance, direction};
}

// Rounded up to two significant digits; an exact two-digit value is raised too.
double RoundUpTwoDigits(double v) {
  if (v == 0.0) return 0.0;
  const double c = std::floor(std::log10(std::fabs(v)));
  const double scale = std::pow(10.0, 1.0 - c);
  const double m = std::floor(std::fabs(v) * scale);
  return std::copysign((m + 1.0) / scale, v);
}

// Samples in one second, at most the whole path.
int WindowOf(double period, int n) {
  const double samples = 1.0 / (period / 1000.0);
  return samples >= n ? n : static_cast<int>(samples);
}

}  // namespace

extern "C" {

int grphConvertExtDataArbitErr(const _stArbitErrConvData* in, _stArbitErrConvResult* out) {
  if (!in || !out || !(in->period >= kMinPeriod)) return GRPH_BAD_ARGUMENT;
  if (!(in->scale >= 0.001 && in->scale <= 1000000.0)) return GRPH_SCALE_RANGE;
  if (!in->refX || !in->refY || !in->measX || !in->measY || !out->x || !out->y) return GRPH_BAD_ARGUMENT;
  const int n = std::max(in->count, 0);
  const PathPoints path{in->refX, in->refY, in->measX, in->measY, n};

  std::vector<int> nearest;
  try {
    nearest.resize(n);
    NearestReferenceIndices(path, WindowOf(in->period, n), nearest.data());
  } catch (const std::bad_alloc&) {
    return GRPH_FAILED;
  }
  // Errors and directions wait in the output arrays until they are plotted;
  // the same pass finds the largest error and the reference path's extent.
  double largest = 0.0;
  double xMax = n ? in->refX[0] : 0.0, xMin = xMax, yMax = n ? in->refY[0] : 0.0, yMin = yMax;
  for (int i = 0; i < n; ++i) {
    const Error e = ErrorAt(path, i, nearest[i]);
    out->x[i] = e.distance;
    out->y[i] = e.direction;
    largest = std::max(largest, e.distance);
    xMax = std::max(xMax, in->refX[i]);
    xMin = std::min(xMin, in->refX[i]);
    yMax = std::max(yMax, in->refY[i]);
    yMin = std::min(yMin, in->refY[i]);
  }
  out->refXMax = xMax;
  out->refXMin = xMin;
  out->refYMax = yMax;
  out->refYMin = yMin;

  // The plot box: square, with the path filling 80% of it; ten divisions.
  const double range = std::max(xMax - xMin, yMax - yMin);
  const double boxWidth = range + 2.0 * ((range / 0.8 - range) / 2.0);
  const double division = boxWidth / 10.0;
  const double perDivision = in->autoScale == 1 ? RoundUpTwoDigits(largest) : in->scale / 1000.0;
  const double k = perDivision == 0.0 ? 0.0 : division / perDivision;

  for (int i = 0; i < n; ++i) {
    const double error = out->x[i];
    const double direction = out->y[i];
    out->x[i] = k * error * std::cos(direction) + in->measX[i];
    out->y[i] = k * error * std::sin(direction) + in->measY[i];
  }
  out->count = static_cast<uint32_t>(n);
  out->scale = perDivision * 1000.0;
  return GRPH_OK;
}

int grphConvertArbitErr(const _stArbitErrConvTickData* in, _stArbitErrConvResult* out) {
  if (!in || !ValidTicks(in->ticks) || in->count > 0x7fffffffu) return GRPH_BAD_ARGUMENT;
  const _stArbitErrConvData data{in->refX, in->refY, in->measX, in->measY,
                                 static_cast<int32_t>(in->count), in->autoScale,
                                 TickPeriod(in->ticks), in->scale};
  return grphConvertExtDataArbitErr(&data, out);
}

}  // extern "C"
