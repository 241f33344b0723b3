// Queries of one curve: hit tests, nearest point, index searches, and the
// circle fit behind the radius measurement. Every index read from the point
// and value arrays is kept inside them.

#include "Curve.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

using namespace curve;

namespace {

double Distance(const KYRPOINT& a, const KYRPOINT& b) {
  // Widening to double before subtracting avoids integer overflow for far-off coordinates.
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// First point index whose x is not left of x (count when every point is):
// a bisection when the points ascend in x, else a scan.
static int FirstPointNotLeftOf(const CCurve& c, int x) {
  if (!c.PointsAscending()) {
    int i = 0;
    while (i < c.GetPointCount() && c.GetScreenPoint(i).x < x) ++i;
    return i;
  }
  // Points before lo are left of x, and points from hi on are not. For x values 10, 20, 20, 30 and
  // x = 20 the result is 1, the first of the equal ones.
  int lo = 0, hi = c.GetPointCount();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (c.GetScreenPoint(mid).x < x) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Tests the end points near p first, then the line between them. A return of 1 with index -1 means
// the line was hit away from its points, so callers must check the index. An invisible curve
// leaves index untouched.
int CCurve::HitTest(const KYRPOINT& p, int& index) const {
  if (!m_bVisible) return 0;
  index = -1;
  const int n = GetPointCount();
  if (n == 0) return 0;
  const int i = FirstPointNotLeftOf(*this, p.x);
  // Before the first or after the last point there is no segment to cross, so only that end point
  // can be hit.
  if (i == 0 || i == n) {
    const int only = i == 0 ? 0 : n - 1;
    if (Distance(p, GetScreenPoint(only)) < 6) {
      index = only;
      return 1;
    }
    return 0;
  }
  const KYRPOINT a = GetScreenPoint(i - 1);
  const KYRPOINT b = GetScreenPoint(i);
  if (Distance(p, b) < 6) {
    index = i;
    return 1;
  }
  if (Distance(p, a) < 6) {
    index = i - 1;
    return 1;
  }
  // A segment at least 6 pixels wide is tested by its height at p.x. From (100, 50) to (120, 90)
  // the line is at 70 for x = 110, so a y of 74 hits.
  if (std::abs(double(b.x) - a.x) >= 6) {
    const double y = a.y + (double(b.y) - a.y) * (double(p.x) - a.x) / (double(b.x) - a.x);
    return std::fabs(std::trunc(y - p.y)) < 6 ? 1 : 0;
  }
  // On a steeper segment the height changes too fast with x to compare. Any y strictly between the
  // ends counts, and the end nearer in y is reported.
  auto between = [](int v, int e1, int e2) { return (v > e1 && v < e2) || (v > e2 && v < e1); };
  if (between(p.y, a.y, b.y)) {
    index = std::abs(p.y - a.y) < std::abs(p.y - b.y) ? i - 1 : i;
    return 1;
  }
  // When several points share an x, i is the first of them, so p may lie on the stretch to the
  // following point.
  if (i + 1 < n) {
    const KYRPOINT e = GetScreenPoint(i + 1);
    if (between(p.y, b.y, e.y)) {
      index = std::abs(p.y - e.y) < std::abs(p.y - b.y) ? i + 1 : i;
      return 1;
    }
  }
  return 0;
}

// Scans every point, and the first wins a tie. Distance and index describe the nearest point even
// when it is out of reach and the return is 0.
int CCurve::FindNearestPoint(double& distance, const KYRPOINT& p, int& index) const {
  if (!m_bVisible) return 0;
  distance = DBL_MAX;
  index = -1;
  const int n = GetPointCount();
  if (n == 0) return 0;
  for (int i = 0; i < n; ++i) {
    const double d = Distance(p, GetScreenPoint(i));
    if (d < distance) {
      distance = d;
      index = i;
    }
  }
  return distance < 6 ? 1 : 0;
}

// Positions outside the points give the nearest end. An empty curve gives 0, which is no valid
// index, so callers check the count first.
void CCurve::GetPointIndexAtPixel(int x, int& index, int rounding) const {
  const int n = GetPointCount();
  index = 0;
  if (n == 0 || x <= GetScreenPoint(0).x) return;
  if (x >= GetScreenPoint(n - 1).x) {
    index = n - 1;
    return;
  }
  const int m = FirstPointNotLeftOf(*this, x);  // 0 < m < n here
  const KYRPOINT right = GetScreenPoint(m);
  if (right.x == x) {
    index = m;
    return;
  }
  const KYRPOINT left = GetScreenPoint(m - 1);
  // With points at 10 and 20 and x = 13, rounding 1 gives the left one, 0 the right one and other
  // values the nearer, here the left. A tie also goes left.
  if (rounding == 1) index = m - 1;
  else if (rounding == 0) index = m;
  else index = (x - left.x) <= (right.x - x) ? m - 1 : m;
}

// Looks up x among the values, or among screen positions with byScreenX. Fewer than two entries
// give -1, as does an x outside the range unless clamp is 1. The scan direction decides which of
// several equal values is found.
void CCurve::GetIndexOfXValue(double x, int& index, int forward, int rounding, int byScreenX, int clamp) const {
  index = -1;
  const int n = byScreenX ? GetPointCount() : m_XArray.GetSize();
  if (n < 2) return;
  auto v = [&](int i) { return byScreenX ? double(GetScreenPoint(i).x) : GetXValue(i); };
  if (x < v(0) - kEps16) {
    index = clamp == 1 ? 0 : -1;
    return;
  }
  if (x > v(n - 1) + kEps16) {
    index = clamp == 1 ? n - 1 : -1;
    return;
  }
  auto settle = [&](int g) {
    if (rounding == 1) index = g - 1;
    else if (rounding == 0) index = g;
    else {
      const double below = x - v(g - 1), above = v(g) - x;
      index = std::fabs(below - above) <= kEps16 || below < above ? g - 1 : g;
    }
  };
  // Scans from either end, jumping 10000 values at a time while still short of x.
  const int dir = forward == 1 ? 1 : -1;
  for (int g = forward == 1 ? 0 : n - 1; g >= 0 && g < n;) {
    const double vg = v(g);
    if (std::fabs(vg - x) <= kEps16) {
      index = g;
      return;
    }
    // Here x lies strictly between two neighbours. This and the jump below rely on ascending
    // values.
    if (g > 0 && v(g - 1) < x - kEps16 && x < vg - kEps16) {
      settle(g);
      return;
    }
    const int far = g + dir * 10000;
    // A jump is taken only if its target has not reached x, so no neighbour pair around x is
    // skipped.
    const bool jump = far >= 0 && far < n && (dir > 0 ? v(far) < x : v(far) > x);
    g = jump ? far : g + dir;
  }
}

int CCurve::GetPointX(int index) const {
  const int n = GetPointCount();
  if (n == 0) return -1;
  return GetScreenPoint(std::clamp(index, 0, n - 1)).x;
}

int CCurve::GetPixelDistance(int i, int j) const {
  const int n = GetPointCount();
  if (i < 0 || j < 0 || n == 0) return 0;
  // Indices past the end fall back to the last point, so two such indices give a distance of 0.
  const int hi = std::min(std::max(i, j), n - 1);
  const int lo = std::min(std::min(i, j), n - 1);
  return std::abs(GetScreenPoint(hi).x - GetScreenPoint(lo).x);
}

int CCurve::GetFirstNonNegativeIndex() const {
  const int n = GetPointCount();
  if (n == 0 || std::fabs(m_dXInitDiv) < kEps16) return -1;
  const double width = m_rcPlot.Width();
  for (int i = 0; i < n; ++i) {
    // X is converted to whole pixels, the plot width covering ten divisions. With a width of 500
    // and a division of 1, -0.005 is -0.25 pixels, rounds to zero and is accepted, while -0.02
    // becomes -1. When none qualifies the result is the point count, which callers must reject.
    const double v = std::round(GetXValue(i) * width / (m_dXInitDiv * 10));
    if (v >= 0 || v > double(INT_MAX)) return i;
  }
  return n;
}

// Builds one index list per box, in box order, for CalcRadii to use next. An empty box list
// returns 0 and keeps the earlier lists.
int CCurve::CollectRadiusPoints(const QList<_DBRECT>& boxes) {
  if (boxes.isEmpty()) return 0;
  m_RadiusIndexArrays.clear();
  const int n = std::min(m_XArray.GetSize(), m_YArray.GetSize());
  for (const auto& box : boxes) {
    auto indices = std::make_unique<std::vector<int>>();
    for (int j = 0; j < n; ++j)
      if (IsInDbRect(box, GetXValue(j), m_YArray[j] + m_dYOffset)) indices->push_back(j);
    m_RadiusIndexArrays.push_back(std::move(indices));
  }
  return 1;
}

int CCurve::CalcRadii() {
  m_RadiusArray.clear();
  const int nx = m_XArray.GetSize(), ny = m_YArray.GetSize();
  auto valid = [&](int k) { return k >= 0 && k < nx && k < ny; };
  // Values without offsets suffice, because shifting all points leaves a radius unchanged.
  auto at = [&](int k) { return _dbPoint{m_XArray[k], m_YArray[k]}; };
  for (const auto& indices : m_RadiusIndexArrays) {
    const int n = static_cast<int>(indices->size());
    // The points are split into thirds, and each circle takes one point from each, which keeps its
    // points well apart. Seven indices give the triples 0, 2, 4 and 1, 3, 5; the seventh counts
    // only in the mean distance. Fewer than three give a radius of 0.
    const int a = n / 3;
    if (a == 0) {
      m_RadiusArray.push_back(0);
      continue;
    }
    double sx = 0, sy = 0;
    int centres = 0;
    for (int j = 0; j < a; ++j) {
      const int i1 = (*indices)[j], i2 = (*indices)[j + a], i3 = (*indices)[j + 2 * a];
      if (!valid(i1) || !valid(i2) || !valid(i3)) continue;
      double cx, cy;
      if (CircleCentre(at(i1), at(i2), at(i3), cx, cy)) {
        sx += cx;
        sy += cy;
        ++centres;
      }
    }
    // No triple had a centre, as with points on a straight line. The -1 keeps the radii aligned
    // with the boxes, and GetCurveRadius shows it as infinity.
    if (centres == 0) {
      m_RadiusArray.push_back(-1);
      continue;
    }
    // The radius is the mean distance of the points from the averaged centre.
    const double cx = sx / centres, cy = sy / centres;
    double sum = 0;
    for (int k : *indices) {
      if (!valid(k)) continue;
      sum += std::hypot(m_XArray[k] - cx, m_YArray[k] - cy);
    }
    m_RadiusArray.push_back(sum / n);
  }
  return 1;
}

// Intersects the perpendicular bisectors of the chords p1-p2 and p2-p3. Returns 0 and leaves the
// centre unset when there is no single intersection.
int CircleCentre(const _dbPoint& p1, const _dbPoint& p2, const _dbPoint& p3, double& cx, double& cy) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  const bool flat12 = std::fabs(y1 - y2) < kEps15;
  const bool flat23 = std::fabs(y2 - y3) < kEps15;
  if (flat12 && flat23) return 0;
  // The bisector of a level chord is vertical and its slope would divide by zero, so cx is the
  // chord's middle. For (0, 0), (2, 0), (2, 2) the centre is (1, 1).
  if (flat12) {
    cx = (x1 + x2) / 2;
    const double s = (x2 - x3) / (y3 - y2);
    cy = (y2 + y3) / 2 - (x2 + x3) / 2 * s + cx * s;
    return 1;
  }
  if (flat23) {
    cx = (x2 + x3) / 2;
    const double u = (x1 - x2) / (y2 - y1);
    cy = (y1 + y2) / 2 - (x1 + x2) / 2 * u + cx * u;
    return 1;
  }
  const double g = (x2 - x3) / (y3 - y2);
  const double l = (x1 - x2) / (y2 - y1);
  // Equal slopes mean parallel bisectors, so the points lie on one line. Otherwise (0, 0), (1, 1),
  // (2, 0) gives slopes 1 and -1 and the centre (1, 0).
  if (std::fabs(g - l) < kEps15) return 0;
  const double P = (y1 + y2) / 2 - (x1 + x2) / 2 * l;
  const double Q = (y2 + y3) / 2 - (x2 + x3) / 2 * g;
  cx = (P - Q) / (g - l);
  cy = (P * g - l * Q) / (g - l);
  return 1;
}

int IsInDbRect(const _DBRECT& box, double x, double y) {
  // The corners may come in any order, and the edges belong to the box.
  const double xl = std::min(box.x1, box.x2), xh = std::max(box.x1, box.x2);
  const double yl = std::min(box.y1, box.y2), yh = std::max(box.y1, box.y2);
  return x >= xl && x <= xh && y >= yl && y <= yh ? 1 : 0;
}

// Only points within 5 pixels in x can lie nearer than 6 pixels: on
// ascending points the window is found by bisection and scanned in index
// order, so the first nearest point is the one the full scan finds.
int CCurve::FindNearestPointInReach(double& distance, const KYRPOINT& p, int& index) const {
  if (!PointsAscending()) {
    const int found = FindNearestPoint(distance, p, index);
    // The full scan reports an index even out of reach; clearing it makes both paths agree.
    if (!found) index = -1;
    return found;
  }
  distance = DBL_MAX;
  index = -1;
  if (!m_bVisible) return 0;
  const int n = GetPointCount();
  for (int i = FirstPointNotLeftOf(*this, p.x - 5); i < n; ++i) {
    const KYRPOINT q = GetScreenPoint(i);
    if (q.x > p.x + 5) break;
    const double d = Distance(p, q);
    if (d < distance) {
      distance = d;
      index = i;
    }
  }
  if (distance < 6) return 1;
  // The window limits x only, so a point 40 pixels above p may have been recorded; a miss discards
  // it.
  distance = DBL_MAX;
  index = -1;
  return 0;
}
