/*
 * Splices, converts and searches frequency responses, one matrix column per point. SpliceResponses
 * shifts the new phases by whole turns to meet the accumulated ones, gathers points in a list and
 * builds the matrix once their number is known; ValueAt supplies the accumulated values inside the
 * blend. ClosedLoopOf works point by point, then unwraps the finished phase row. Nothing is kept
 * between calls.
 */
#include "freq_rsps_math.h"

#include <cmath>
#include <vector>

namespace tunecmn {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-16;

struct Point {
  double f, gain, phase;
};

CMatrix FromPoints(const std::vector<Point>& points) {
  CMatrix m(3, static_cast<int>(points.size()));
  for (int j = 0; j < static_cast<int>(points.size()); ++j) {
    m[0][j] = points[static_cast<std::size_t>(j)].f;
    m[1][j] = points[static_cast<std::size_t>(j)].gain;
    m[2][j] = points[static_cast<std::size_t>(j)].phase;
  }
  return m;
}

// The first value of `row` where the frequency row crosses f.
bool CrossValue(const CServoLink& link, const CMatrix& m, double f, double* value) {
  CMatrix out(1, 1);
  if (link.GetCrossPointValue(&out, m, 0, 2, f) != 0 || out.Row() < 1 || out.Col() < 1) return false;
  *value = out[0][0];
  return true;
}

// `before` is already corrected and `shift` carries on, so 170, -170, -160 becomes 170, 190, 200.
// One turn per step is enough for atan2 angles.
void Unwrap(CMatrix* m, int row) {
  double shift = 0;
  for (int j = 1; j < m->Col(); ++j) {
    const double before = (*m)[row][j - 1];
    const double here = (*m)[row][j] + shift;
    if (here - before > 180) shift -= 360;
    else if (here - before < -180) shift += 360;
    (*m)[row][j] += shift;
  }
}

}  // namespace

bool ValueAt(const CMatrix& r, int row, double f, double* value) {
  const int n = r.Col();
  if (n < 1 || f < r[0][0] || f > r[0][n - 1]) return false;
  for (int j = 0; j + 1 < n; ++j) {
    const double f0 = r[0][j], f1 = r[0][j + 1];
    if (f < f0 || f > f1) continue;
    *value = f1 - f0 < kTiny ? r[row][j] : r[row][j] + (r[row][j + 1] - r[row][j]) * (f - f0) / (f1 - f0);
    return true;
  }
  *value = r[row][n - 1];
  return true;
}

CMatrix SpliceResponses(const CServoLink& link, const CMatrix& a, CMatrix n, const SpliceRecord& s) {
  const double c = s.dCross;
  // The exponent slides the limit between the cross-over (0) and dLower (1): c = 100, dLower = 25,
  // exponent 0.5 gives 50.
  const double r = c > 0 ? c * std::pow(s.dLower / c, s.dLowerExp) : 0;
  const double top = c > 0 ? c * std::pow(s.dUpper / c, s.dUpperExp) : 0;
  double pn = 0, pa = 0;
  // Without this, blending -350 with -10 would average across a full turn; here n moves up by 360
  // to 10.
  if (c > 0 && CrossValue(link, n, c, &pn) && CrossValue(link, a, c, &pa) && std::fabs(pn - pa) > 180) {
    const double turns = std::round((pa - pn) / 360);
    for (int j = 0; j < n.Col(); ++j) n[2][j] += 360 * turns;
  }
  std::vector<Point> points;
  for (int j = 0; j < n.Col(); ++j)
    if (n[0][j] > 0 && n[0][j] <= r) points.push_back({n[0][j], n[1][j], n[2][j]});
  // Indices are collected first because the weights below need the final count e.
  std::vector<int> blend;
  for (int j = 0; j < n.Col(); ++j)
    if (n[0][j] > r && n[0][j] <= top) blend.push_back(j);
  const int e = static_cast<int>(blend.size());
  for (int k = 0; k < e; ++k) {
    const int j = blend[static_cast<std::size_t>(k)];
    Point p{n[0][j], n[1][j], n[2][j]};
    double ga = 0, pha = 0;
    if (ValueAt(a, 1, p.f, &ga) && ValueAt(a, 2, p.f, &pha)) {
      // Weights go by position, not frequency: with e = 4, a's share is 0, 1/4, 1/2, 3/4. Outside
      // a's range the point stays n's own.
      p.gain = ((e - k) * p.gain + k * ga) / e;
      p.phase = ((e - k) * p.phase + k * pha) / e;
    }
    points.push_back(p);
  }
  for (int j = 0; j < a.Col(); ++j)
    if (a[0][j] > top) points.push_back({a[0][j], a[1][j], a[2][j]});
  return FromPoints(points);
}

CMatrix ClosedLoopOf(const CMatrix& open) {
  const int n = open.Col();
  CMatrix closed(3, n);
  double gain = 0, phase = 0;
  for (int j = 0; j < n; ++j) {
    // 0 dB at -90 degrees gives g = 1 and den = 2, so about -3.01 dB closed.
    const double g = std::pow(10.0, open[1][j] / 20);
    const double p = open[2][j] * kPi / 180;
    const double den = 1 + 2 * g * std::cos(p) + g * g;
    // At G = -1 the closed loop has no value: the previous point's stands.
    if (std::fabs(den) >= kTiny) gain = 10 * std::log10(g * g / den);
    // This is the angle of G / (1 + G) with the common positive factor g removed; the same example
    // gives atan2(-1, 1) = -45 degrees.
    const double y = std::sin(p), x = std::cos(p) + g;
    if (std::fabs(y) >= kTiny || std::fabs(x) >= kTiny) phase = std::atan2(y, x) * 180 / kPi;
    closed[0][j] = open[0][j];
    closed[1][j] = gain;
    closed[2][j] = phase;
  }
  Unwrap(&closed, 2);
  return closed;
}

void NormalisePhase(CMatrix* m) {
  if (m->Row() < 3 || m->Col() < 1) return;
  const double p0 = (*m)[2][0];
  // A first phase of -400 gives trunc(490 / 360) = 1 and ends at -40; 300 gives k = -1 and ends at
  // -60.
  double k = std::trunc((std::fabs(p0 + 90) + 180) / 360);
  if (p0 > 0) k = -k;
  for (int j = 0; j < m->Col(); ++j) (*m)[2][j] += k * 360;
}

CMatrix AntiVibrationPeaks(const CMatrix& open, const CMatrix& vib) {
  const int peaks = vib.Row() >= 1 ? vib.Col() : 0;
  CMatrix anti(2, peaks);
  if (open.Col() < 1) return CMatrix(0, 0);
  double from = open[0][0];
  for (int k = 0; k < peaks; ++k) {
    const double to = vib[0][k];
    int low = -1;
    // Both window ends are included, and of equal gains the lowest frequency wins.
    for (int j = 0; j < open.Col(); ++j)
      if (open[0][j] >= from && open[0][j] <= to && (low < 0 || open[1][j] < open[1][low])) low = j;
    if (low < 0) low = 0;
    anti[0][k] = open[0][low];
    anti[1][k] = open[1][low];
    from = to;
  }
  return anti;
}

double PeakToPeak(const CMatrix& m, int row) {
  if (m.Col() < 1 || row >= m.Row()) return 0;
  return m.GetMax(row) - m.GetMin(row);
}

}  // namespace tunecmn
