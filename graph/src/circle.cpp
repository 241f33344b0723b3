// The circle test: centre the measured circle, trim its run-in and run-out,
// measure radius error, roundness and the spread near the axis crossings,
// choose the division and map every point onto the magnified polar plot.

#include <algorithm>
#include <cmath>

#include "CURVCALC32/curvcalc.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Extent {
  double minX, maxX, minY, maxY;
};

Extent ExtentOf(const double* x, const double* y, int n) {
  Extent e{x[0], x[0], y[0], y[0]};
  for (int i = 1; i < n; ++i) {
    e.minX = std::min(e.minX, x[i]);
    e.maxX = std::max(e.maxX, x[i]);
    e.minY = std::min(e.minY, y[i]);
    e.maxY = std::max(e.maxY, y[i]);
  }
  return e;
}

double Angle(const double* x, const double* y, int i) { return std::atan2(y[i], x[i]); }

// The angle the centred points sweep: half turns between sign changes of y,
// plus the partial turns before the first and after the last change.
double SweptAngle(const double* x, const double* y, int n) {
  const double first = Angle(x, y, 0);
  bool upper = y[0] >= 0.0;
  int crossings = 0;
  int last = 0;
  double lead = 0.0;
  for (int j = 1; j < n; ++j) {
    if ((y[j] >= 0.0) == upper) continue;
    upper = !upper;
    if (crossings++ == 0) lead = std::fabs(std::fabs(Angle(x, y, j)) - std::fabs(first));
    last = j;
  }
  const int later = std::max(crossings - 1, 0);
  return later * kPi + lead + std::fabs(std::fabs(Angle(x, y, last)) - std::fabs(Angle(x, y, n - 1)));
}

double TrimWindow(double swept) {
  if (swept >= 12.566370614359172) return 2.356194490192345;
  if (swept > 7.853981633974483) return (swept - 7.853981633974483) / 2.0;
  return 0.0;
}

double AngularDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return d > kPi ? 2.0 * kPi - d : d;
}

// Axis zone of an angle: 1 around 0, 2 around 90, 3 around 180, 4 around
// -90 degrees, 0 outside; bounds included.
int ZoneOf(double phi, double w) {
  if (-kPi <= phi && phi <= w - kPi) return 3;
  if (-kPi / 2 - w <= phi && phi <= w - kPi / 2) return 4;
  if (-w <= phi && phi <= w) return 1;
  if (kPi / 2 - w <= phi && phi <= kPi / 2 + w) return 2;
  if (kPi - w <= phi && phi <= kPi) return 3;
  return 0;
}

struct Spread {
  double roundness = 0.0;
  double zoneSpread = 0.0;
  double deviation = 0.0;  // largest |radius - k|, for the automatic division
};

// Roundness, zone spread and the largest deviation from the mean radius k,
// in one pass over the points.
Spread MeasureSpread(const double* x, const double* y, int m, double w, double k) {
  bool outside = false;
  double outMax = 0.0, outMin = 0.0;
  int runZone = 0;
  double runMax = 0.0, runMin = 0.0;
  bool anyRun = false;
  double zoneSpread = 0.0;
  double deviation = 0.0;
  for (int i = 0; i < m; ++i) {
    const double r = std::sqrt(x[i] * x[i] + y[i] * y[i]);
    deviation = std::max(deviation, std::fabs(r - k));
    const int zone = ZoneOf(std::atan2(y[i], x[i]), w);
    if (zone == 0) {
      outMax = outside ? std::max(outMax, r) : r;
      outMin = outside ? std::min(outMin, r) : r;
      outside = true;
    }
    if (zone != 0 && zone == runZone) {
      runMax = std::max(runMax, r);
      runMin = std::min(runMin, r);
      continue;
    }
    if (runZone != 0) {
      // A run ends at a point outside it; one still open at the end is not counted.
      if (!anyRun || runMax - runMin > zoneSpread) zoneSpread = runMax - runMin;
      anyRun = true;
    }
    runZone = zone;
    runMax = runMin = r;
  }
  return {outside ? (outMax - outMin) * 1000.0 : 0.0, zoneSpread * 1000.0, deviation};
}

// Division in m; deviation is the largest |radius - k| of the points.
double ChooseDivision(const _stConvertData& in, double deviation, double k) {
  if (in.autoDivision && in.deviationDivision) return std::ceil(deviation / 3.0 / 1000.0 / 0.000001) * 0.000001;
  if (in.autoDivision) return std::ceil(std::fabs(in.refRadius - k) / 1000.0 / 0.000001 * 0.5) * 0.000001;
  return in.division > 0.0 ? in.division / 1000.0 / 1000.0 : 0.000002;
}

// Each point keeps its direction: the unit vector (x, y) / r is at hand, so
// no angle is taken and no cos/sin rebuilds it. A point at the centre takes
// direction 0, as atan2(0, 0) gives.
void PlotPoints(const _stConvertData& in, double* x, double* y, int m, double p, double q) {
  const double ref = in.refRadius;
  const double toPlot = in.plotRadius / ref;
  const double shiftX = in.offsetX / in.division;
  const double shiftY = in.offsetY / in.division;
  for (int i = 0; i < m; ++i) {
    const double r = std::sqrt(x[i] * x[i] + y[i] * y[i]);
    const double ux = r > 0.0 ? x[i] / r : 1.0;
    const double uy = r > 0.0 ? y[i] / r : 0.0;
    const double rho = r + q;
    double px = rho * ux;
    double py = rho * uy;
    const double radius = std::fabs(rho);
    if (radius > 0.0) {
      // Magnify the radial error about the reference radius; a negative rho
      // points the other way, which px / radius keeps.
      const double scale = (ref + p * (radius - ref)) / radius;
      px *= scale;
      py *= scale;
    }
    x[i] = px * toPlot - shiftX;
    y[i] = py * toPlot - shiftY;
  }
}

}  // namespace

extern "C" int grphConvertCircularError(_stConvertData* in, _stConvertedResult* out) {
  if (!in || !out || !in->x || !in->y || !out->x || !out->y) return GRPH_BAD_ARGUMENT;
  const int n = in->count;
  if (n < 2) return GRPH_FAILED;

  // First centre, from the extent of all points.
  const Extent all = ExtentOf(in->x, in->y, n);
  const double cx = (all.maxX + all.minX) / 2.0;
  const double cy = (all.maxY + all.minY) / 2.0;
  for (int j = 0; j < n; ++j) {
    out->x[j] = in->x[j] - cx;
    out->y[j] = in->y[j] - cy;
  }

  // Trim run-in and run-out: the points within g of the first and last angle.
  const double g = TrimWindow(SweptAngle(out->x, out->y, n));
  const double firstAngle = Angle(out->x, out->y, 0);
  const double lastAngle = Angle(out->x, out->y, n - 1);
  int s = 1;
  while (s < n && !(AngularDistance(Angle(out->x, out->y, s), firstAngle) > g)) ++s;
  if (s >= n) return GRPH_FAILED;
  int e = n - 2;
  while (e >= 0 && !(AngularDistance(Angle(out->x, out->y, e), lastAngle) > g)) --e;
  if (e < 0) return GRPH_FAILED;
  const int m = e - s + 1;
  if (m < 1) return GRPH_FAILED;  // nothing left between run-in and run-out
  std::copy(in->x + s - 1, in->x + e, out->x);
  std::copy(in->y + s - 1, in->y + e, out->y);

  // Second centre and mean radius of the trimmed circle.
  const Extent trimmed = ExtentOf(out->x, out->y, m);
  const double h = (trimmed.maxX + trimmed.minX) / 2.0;
  const double i0 = (trimmed.maxY + trimmed.minY) / 2.0;
  const double k = ((trimmed.maxY - trimmed.minY) / 2.0 + (trimmed.maxX - trimmed.minX) / 2.0) / 2.0;
  for (int j = 0; j < m; ++j) {
    out->x[j] -= h;
    out->y[j] -= i0;
  }
  out->centerX = h * 1000.0;
  out->centerY = i0 * 1000.0;

  const Spread spread = MeasureSpread(out->x, out->y, m, in->angleWindow * kPi / 180.0, k);
  out->roundness = spread.roundness;
  out->zoneSpread = spread.zoneSpread;
  out->radiusError = (in->refRadius - k) * 1000.0;

  const double d = ChooseDivision(*in, spread.deviation, k);
  out->division = d * 1000000.0;
  if (in->plotRadius == 0.0 || d == 0.0 || in->refRadius == 0.0) return GRPH_FAILED;
  const double p = (3.0 / in->plotRadius) * (in->refRadius / 1000.0) / (3.0 * d);

  if (in->autoDivision || in->offsetReset) {
    in->offsetX = 0.0;
    in->offsetY = 0.0;
  }
  if (in->division <= 0.0) in->division = 1.0;
  const double q = in->deviationDivision ? in->refRadius - k : 0.0;
  PlotPoints(*in, out->x, out->y, m, p, q);
  out->count = m;
  return GRPH_OK;
}
