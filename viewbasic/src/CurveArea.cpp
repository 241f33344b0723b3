// Areas of the curve control on the time graph: the selected area and its
// statistics, the FFT area of power-of-two size, the per-curve mode, and
// the current-curve and visibility rules the area operations rely on.

#include "CurveCtrlModel.h"

#include <algorithm>
#include <cmath>

#include <platform/numbers.h>

using namespace curve;

namespace {

// Magnitudes below this are set to plain zero before formatting, so a value such as -1e-8 does not
// print as "-0.000000".
constexpr double kMinusZero = 1.1920928955078125e-7;  // 2^-23

// Greatest power of two not above n, or 0 when n is below 1. For n = 100, p doubles until it is
// 64.
int Floor2(double n) {
  if (n < kMinusZero || n < 1) return 0;
  // Testing p against n / 2 keeps each doubling at or below n, so p cannot overflow for a count
  // held in an int.
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// Power of two closest to n, with a tie going up: 40 gives 32, while 96 lies 32 from both 64 and
// 128 and gives 128.
int Nearest2(double n) {
  const int lower = Floor2(n);
  if (lower == 0) return 0;
  const double upper = 2.0 * lower;
  return (n - lower) < (upper - n) ? lower : static_cast<int>(upper);
}

// Length in points for an FFT area being resized: a power of two, at least 4, that fits in room.
// With room 100, wanted 40 gives 32 and wanted 100 gives 64, since 128 is capped. A wanted length
// of zero or less yields 4 without looking at room, so the callers check first that room exceeds
// 3.
int Fit(int room, int wanted) {
  if (wanted <= 0) return 4;
  const int f = Floor2(room);
  if (f < 4) return 0;
  return std::min(f, std::max(Nearest2(wanted), 4));
}

// With integer equal to 1 the fraction is cut off, not rounded: 2.9 becomes "2". Otherwise six
// decimals are printed.
QString ValueText(double v, int integer) {
  if (integer == 1) return QString::number(static_cast<int>(v));
  if (std::fabs(v) < kMinusZero) v = 0.0;
  return QString::fromStdString(platform::FormatC("%.6f", v));
}

}  // namespace

// The first printf conversion of a resource text replaced by a value text
// ("%%" stays a percent sign): the text never serves as a format.
QString FillPlaceholder(const QString& text, const QString& value) {
  QString out;
  bool filled = false;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both percent signs are consumed here, so the second one cannot be taken for the start of a
    // conversion.
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Skips flags, width, precision and length modifiers; whatever character stops the scan counts
    // as the conversion letter. In "%.2f" j ends on the f, and the four characters are replaced
    // together.
    int j = i + 1;
    while (j < text.size() && QString("-+ #0123456789.lhL").contains(text[j])) ++j;
    if (j < text.size() && !filled) {
      out += value;
      filled = true;
      i = j;
    } else {
      // A later conversion, or an unfinished one at the end of the text, is copied unchanged. When
      // j is past the end, mid() simply returns what is left.
      out += text.mid(i, j - i + 1);
      i = j;
    }
  }
  return out;
}

// States 3 (selected area) and 4 (FFT area) count as active. State 1, set when a selection starts,
// does not, so range queries still cover the whole curve then.
bool CCurveCtrlModel::AreaActive() const {
  return m_nGraphType == GRAPH_TIME && GetCurveCount() > 0 && !IsAllCurveHide() && (m_nAreaState == 3 || m_nAreaState == 4);
}

int CCurveCtrlModel::IsAeraSelected() const { return AreaActive() && m_nAreaState == 3 ? 1 : 0; }
int CCurveCtrlModel::IsShowFFTArea() const { return AreaActive() && m_nAreaState == 4 ? 1 : 0; }
// Wider than IsAeraSelected: it also holds while the selection is being made (states 1 and 2), but
// not for the FFT area.
int CCurveCtrlModel::IsAeraSelectedState() const {
  return m_nGraphType == GRAPH_TIME && GetCurveCount() > 0 && !IsAllCurveHide() && m_nAreaState >= 1 && m_nAreaState <= 3
             ? 1
             : 0;
}

// Any value of on other than 1 ends the selection. Starting one leaves earlier indexes in place;
// ending it clears both the shared pair and the pairs kept in the curves, with -1 meaning no area.
// m_nAreaSync decides which of the two the other methods read.
void CCurveCtrlModel::StartAreaSelect(int on, int perCurve) {
  const int before = m_nAreaState;
  if (on == 1) {
    m_nAreaState = 1;
    m_nAreaSync = perCurve;
    if (perCurve) ComputeShownXRange();
  } else {
    m_nAreaState = 0;
    m_nAreaStart = m_nAreaEnd = -1;
    m_rcArea = KYRRECT{-1, -1, -1, -1};
    m_nAreaSync = 0;
    for (auto& c : m_CurveArray)
      if (c) c->m_nAreaStart = c->m_nAreaEnd = -1;
  }
  // Repaints on a change of state, while the report below is made on every call.
  if (before != m_nAreaState && m_pNotify) m_pNotify->Invalidate();
  ReportGraphicOperation();
}

// Default FFT area of one curve: 0 .. floor2(count) - 1; valid when at
// least four points.
static bool DefaultFFTArea(int count, int& start, int& end) {
  // 100 points give 0 .. 63. Three points give 0 .. 1 and a false result, and no points give -1 ..
  // -1; start and end are written in each case.
  const int f = Floor2(count);
  start = f > 0 ? 0 : -1;
  end = f > 0 ? f - 1 : -1;
  return f >= 4;
}

// Each curve is measured by its own count, so curves of 100 and 40 points get 0 .. 63 and 0 .. 31.
void CCurveCtrlModel::CalcFFTDefaultAreaNonSyn() {
  for (auto& c : m_CurveArray)
    if (c) DefaultFFTArea(c->GetPointCount(), c->m_nAreaStart, c->m_nAreaEnd);
}

// Turning the FFT area on first ends an existing area completely and reports that, then enters
// state 4 with default indexes. In shared mode the current curve's length sets the area; without a
// current curve the indexes stay -1.
void CCurveCtrlModel::FFTAreaSelect(int on, int perCurve) {
  if (on == 1) {
    const int before = m_nAreaState;
    m_nAreaState = 0;
    m_nAreaSync = 0;
    m_nAreaStart = m_nAreaEnd = -1;
    m_rcArea = KYRRECT{-1, -1, -1, -1};
    for (auto& c : m_CurveArray)
      if (c) c->m_nAreaStart = c->m_nAreaEnd = -1;
    if (before != 0 && m_pNotify) m_pNotify->Invalidate();
    ReportGraphicOperation();
    // The state, the mode and the indexes must be in place before CalcAreaRect, which returns
    // early when no area is active and picks the index pair by m_nAreaSync.
    m_nAreaState = 4;
    m_nAreaSync = perCurve;
    if (perCurve) CalcFFTDefaultAreaNonSyn();
    else if (const CCurve* c = GetCurCurve()) DefaultFFTArea(c->GetPointCount(), m_nAreaStart, m_nAreaEnd);
    CalcAreaRect();
  } else {
    m_nAreaState = 0;
    m_nAreaStart = m_nAreaEnd = -1;
    for (auto& c : m_CurveArray)
      if (c) c->m_nAreaStart = c->m_nAreaEnd = -1;
  }
  if (m_pNotify) m_pNotify->Invalidate();
}

// Moves or resizes an index range in place; per-curve mode passes a curve's own members as start
// and end. A move keeps the length. A resize holds one edge and picks a power-of-two length
// towards the cursor.
void CCurveCtrlModel::FFTAreaDrag(KYRPOINT press, KYRPOINT cursor, int& start, int& end, bool resize) {
  const CCurve* c = GetCurCurve();
  if (!c) return;
  const int count = c->GetPointCount();
  // Without points the upper bound count - 1 would be -1, and std::clamp is undefined when its
  // bounds are reversed.
  if (count == 0 || start < 0 || end < 0) return;
  int ip, ic;
  c->GetPointIndexAtPixel(press.x, ip, 2);
  c->GetPointIndexAtPixel(cursor.x, ic, 2);
  if (!resize) {
    // Of 100 points, area 0 .. 63 dragged 50 points to the right stops at 36 .. 99: the start is
    // limited so that the end stays on the curve.
    const int length = std::clamp(end - start, 0, count - 1);
    start = std::clamp(start + (ic - ip), 0, count - 1 - length);
    end = start + length;
    return;
  }
  int s = start, e = end;
  // The edge nearer to the press is the one dragged; at equal distance it is the end edge.
  if (std::abs(ip - start) < std::abs(ip - end)) {  // the start edge moves, the end stays
    const int f = end;
    // With the end held at 127 and the cursor at index 90, 37 points are wanted, Fit gives 32 and
    // the area becomes 96 .. 127. With too little room on that side, s lands just past e, and the
    // minimum-length step below repairs the range.
    if (ic < f) {
      s = f > 3 ? f - Fit(f, f - ic) + 1 : f + 1;
      e = f;
    } else if (count - f > 3) {
      // The cursor has reached or crossed the held edge, so the area flips over and that edge
      // becomes its start.
      s = f;
      e = f + Fit(count - f, ic - f) - 1;
    } else {
      s = f;
      e = f - 1;
    }
  } else {
    // Mirror case with the start held. For 100 points, start 0 and the cursor at 40, the wanted 40
    // becomes 32 and the area is 0 .. 31.
    const int b = start;
    if (ic <= b) {
      e = b;
      s = b > 3 ? b + 1 - Fit(b, b - ic) : b + 1;
    } else if (count - b > 3) {
      s = b;
      e = b + Fit(count - b, ic - b) - 1;
    } else {
      s = b;
      e = b - 1;
    }
  }
  // Fewer than four points, including the reversed ranges produced above, are widened to exactly
  // four. The range grows to the left when e is among the last three indexes: with 100 points, 98
  // .. 97 becomes 94 .. 97.
  if (std::abs(e - s) < 3) {
    if (e > count - 4) s = e - 3;
    else e = s + 3;
  }
  // Catches curves too short for four points, where the widening has run off an end; three points
  // fall back to 0 .. 1.
  if (s < 0 || e > count - 1 || s > e) DefaultFFTArea(count, s, e);
  start = s;
  end = e;
}

// Pixel span from the first to the last point over the visible curves that have points. It takes
// point 0 as the left end and the last point as the right end, so it counts on ascending X.
void CCurveCtrlModel::ComputeShownXRange() {
  bool any = false;
  for (const auto& c : m_CurveArray) {
    if (!c || !c->m_bVisible || c->GetPointCount() == 0) continue;
    const int first = c->GetScreenPoint(0).x, last = c->GetScreenPoint(c->GetPointCount() - 1).x;
    m_nShownXLeft = any ? std::min(m_nShownXLeft, first) : first;
    m_nShownXRight = any ? std::max(m_nShownXRight, last) : last;
    any = true;
  }
  // Without a visible point both limits are 0, which collapses the drag clamps in PerCurveAreaDrag
  // to one position.
  if (!any) m_nShownXLeft = m_nShownXRight = 0;
}

// The per-curve drag: a pixel rectangle inside the shown X range whose
// edges snap to the nearest shown-curve point; every curve then takes its
// own indexes at the edges' X values.
void CCurveCtrlModel::PerCurveAreaDrag(KYRPOINT press, KYRPOINT cursor, KYRRECT& rect) {
  // The FFT area is dragged by indexes on the current curve alone; the other curves keep theirs,
  // and the rectangle is then derived from the new indexes.
  if (IsShowFFTArea()) {
    CCurve* c = GetCurCurve();
    if (!c) return;
    FFTAreaDrag(press, cursor, c->m_nAreaStart, c->m_nAreaEnd, m_bAreaEdge != 0);
    CalcAreaRect();
    rect = m_rcArea;
    return;
  }
  ComputeShownXRange();
  const KYRRECT before = rect;
  const int lo = m_nShownXLeft, hi = m_nShownXRight;
  int left = rect.left, right = rect.right;
  // A new selection spans press and cursor in either direction, cut to the shown range.
  if (m_nAreaState == 1) {
    left = std::clamp(std::min(press.x, cursor.x), lo, hi);
    right = std::clamp(std::max(press.x, cursor.x), lo, hi);
  } else if (m_bAreaMove) {
    // The width is kept. With lo 50, hi 250 and a width of 80, left can go up to 170. The inner
    // max keeps the clamp bounds in order when the rectangle is wider than the shown range.
    const int w = right - left;
    left = std::clamp(left + cursor.x - press.x, lo, std::max(lo, hi - w));
    right = left + w;
  } else if (m_bAreaEdge) {
    // The edge nearer to the press moves and the opposite edge of rect stays. Min and max let the
    // cursor pass it: for 100 .. 200 with the left edge dragged to 230, the result is 200 .. 230.
    const int x = std::clamp(cursor.x, lo, hi);
    if (std::abs(press.x - left) <= std::abs(press.x - right)) {
      left = std::min(x, rect.right);
      right = std::max(x, rect.right);
    } else {
      left = std::min(x, rect.left);
      right = std::max(x, rect.left);
    }
  }
  // UpdateAreaSelectRect replaces a and b with the snapped pixels and also stores the X values and
  // the indexes of the curves. If it fails, rect stays as it was.
  double a = left, b = right;
  if (!UpdateAreaSelectRect(a, b, 1)) {
    rect = before;
    return;
  }
  rect = KYRRECT{static_cast<int>(a), m_rcGrid.top, static_cast<int>(b), m_rcGrid.bottom};
  m_nAreaFrameSides = 15;
}

// Turns indexes back into the pixel rectangle, so it has to run after the indexes or the state
// change. It may also end the area when the shared indexes no longer fit the current curve.
void CCurveCtrlModel::CalcAreaRect() {
  // Indexes that the present curves lack (a restored record) clear them.
  for (auto& k : m_CurveArray)
    if (k && (k->m_nAreaStart >= k->GetPointCount() || k->m_nAreaEnd >= k->GetPointCount()))
      k->m_nAreaStart = k->m_nAreaEnd = -1;
  const CCurve* cur = GetCurCurve();
  // A shared area must lie within the current curve, otherwise the area is dropped altogether.
  // Per-curve indexes were checked curve by curve above.
  if ((m_nAreaState == 3 || m_nAreaState == 4) && !m_nAreaSync && cur &&
      !(m_nAreaStart >= 0 && m_nAreaStart <= m_nAreaEnd && m_nAreaEnd < cur->GetPointCount())) {
    m_nAreaState = 0;
    m_nAreaStart = m_nAreaEnd = -1;
    m_rcArea = KYRRECT{-1, -1, -1, -1};
  }
  if (!AreaActive()) return;
  if (!cur || cur->GetPointCount() == 0) return;
  KYRRECT r{0, m_rcGrid.top, 0, m_rcGrid.bottom};
  // A per-curve selection is framed by the union of the visible curves' areas. A per-curve FFT
  // area takes the other branch and frames the current curve's area.
  if (m_nAreaSync && m_nAreaState == 3) {
    bool any = false;
    for (const auto& c : m_CurveArray) {
      if (!c || !c->m_bVisible || c->GetPointCount() == 0 || c->m_nAreaStart < 0 || c->m_nAreaEnd < 0) continue;
      const int l = c->GetScreenPoint(c->m_nAreaStart).x, rr = c->GetScreenPoint(c->m_nAreaEnd).x;
      r.left = any ? std::min(r.left, l) : l;
      r.right = any ? std::max(r.right, rr) : rr;
      any = true;
    }
    // No visible curve has an area, so the previous rectangle is kept.
    if (!any) return;
  } else {
    const int s = m_nAreaSync ? cur->m_nAreaStart : m_nAreaStart;
    const int e = m_nAreaSync ? cur->m_nAreaEnd : m_nAreaEnd;
    if (s < 0 || e < 0) return;
    r.left = cur->GetScreenPoint(s).x;
    r.right = cur->GetScreenPoint(e).x;
    // State 3 gets here in shared mode, where the edges lie on points of the current curve. In
    // per-curve mode UpdateAreaSelectRect supplies these X values.
    if (m_nAreaState == 3) {
      m_dAreaStartX = cur->GetXValue(s);
      m_dAreaEndX = cur->GetXValue(e);
    }
  }
  m_rcArea = r;
  m_nAreaFrameSides = 15;
}

int CCurveCtrlModel::GetStartEndValue(int& start, int& end) const { return GetStartEndValue(m_nCurCurve, start, end); }

// Gives the index range that queries on one curve work on: its own area, the shared area, or the
// whole curve when no area is active. A result of 0 means the range must not be used, even though
// start and end may have been written.
int CCurveCtrlModel::GetStartEndValue(int index, int& start, int& end) const {
  const CCurve* c = GetCurveAt(index);
  if (!c) return 0;
  const bool active = IsAeraSelected() || IsShowFFTArea();
  if (active && m_nAreaSync) {
    // A missing start means the first point. A missing end means the last point, or index 3 for an
    // FFT area, which makes the four-point minimum.
    start = c->m_nAreaStart < 0 ? 0 : c->m_nAreaStart;
    end = c->m_nAreaEnd >= 0 ? c->m_nAreaEnd : (IsShowFFTArea() ? 3 : c->GetPointCount() - 1);
    // A curve lying wholly left or right of the selected rectangle can still carry indexes, so it
    // is excluded by its pixel position.
    if (IsAeraSelected() && c->GetPointCount() > 0 &&
        (c->GetScreenPoint(0).x > m_rcArea.right || c->GetScreenPoint(c->GetPointCount() - 1).x < m_rcArea.left))
      return 0;
  } else if (active) {
    // The shared indexes are checked against the current curve in CalcAreaRect, not against this
    // one: an area 0 .. 63 on a curve of 40 points fails the test at the end.
    start = m_nAreaStart;
    end = m_nAreaEnd;
  } else {
    // An empty curve gives an end of -1, which the final test rejects.
    start = 0;
    end = c->m_YArray.GetSize() - 1;
  }
  return start >= 0 && start <= end && end < c->m_XArray.GetSize() ? 1 : 0;
}

// The range of the statistics: within both value arrays.
bool CCurveCtrlModel::CurveRange(int index, int& start, int& end) const {
  const CCurve* c = GetCurveAt(index);
  if (!c || !GetStartEndValue(index, start, end)) return false;
  return end < c->m_YArray.GetSize();
}

// Between two points of equal X the nearer point's Y is taken (no
// division by zero), marked interpolated like a true interpolation.
static int EdgePoint(const CCurve& c, int index, double edgeX, bool left, bool cut, _dbPoint& point, bool* interpolated) {
  // Starts from the indexed point, which is the answer when cut is false or when the edge does not
  // lie beyond it.
  point = _dbPoint{c.GetXValue(index), c.GetYValue(index)};
  if (interpolated) *interpolated = false;
  if (!cut) return 1;
  // True when the edge lies beyond the point on its outer side: left of it for the left edge,
  // right of it for the right edge. The value at the edge then needs the neighbour on that side.
  const bool outside = left ? point.x - edgeX > kEps16 : edgeX - point.x > kEps16;
  if (!outside) return 1;
  const int other = left ? index - 1 : index + 1;
  if (other < 0 || other >= std::min(c.m_XArray.GetSize(), c.m_YArray.GetSize())) return 0;
  const double ox = c.GetXValue(other), oy = c.GetYValue(other);
  if (left ? ox > edgeX : ox < edgeX) return 0;  // the neighbour does not span the edge
  // Linear interpolation otherwise: for a left edge at 2.5 between (2, 6) and (3, 10), y is 6 + 4
  // * 0.5 / 1 = 8.
  double y;
  if (std::fabs(point.x - ox) < kEps16) y = std::fabs(edgeX - point.x) <= std::fabs(edgeX - ox) ? point.y : oy;
  else y = oy + (point.y - oy) * (edgeX - ox) / (point.x - ox);
  point = _dbPoint{edgeX, y};
  if (interpolated) *interpolated = true;
  return 1;
}

// Finds the curve point at the left edge of the area, or fails when there is no active area or its
// index is outside the Y values.
int CCurveCtrlModel::GetCurCurveAreaLeft(_dbPoint& point, bool* interpolated) const {
  const CCurve* c = GetCurCurve();
  if (!c) return 0;
  if (interpolated) *interpolated = false;
  const bool active = IsAeraSelected() || IsShowFFTArea();
  // Shared edges lie on points, so no interpolation is asked for. In per-curve mode the edge of a
  // selection may fall between two points of this curve, and the value is interpolated there; an
  // FFT area is read at its index.
  if (active && !m_nAreaSync && m_nAreaStart >= 0 && m_nAreaStart < c->m_YArray.GetSize())
    return EdgePoint(*c, m_nAreaStart, 0, true, false, point, interpolated);
  if (active && m_nAreaSync && c->m_nAreaStart >= 0 && c->m_nAreaStart < c->m_YArray.GetSize())
    return EdgePoint(*c, c->m_nAreaStart, m_dAreaStartX, true, IsAeraSelected(), point, interpolated);
  return 0;
}

// Same rules as for the left edge, with the following point as the neighbour.
int CCurveCtrlModel::GetCurCurveAreaRight(_dbPoint& point, bool* interpolated) const {
  const CCurve* c = GetCurCurve();
  if (!c) return 0;
  if (interpolated) *interpolated = false;
  const bool active = IsAeraSelected() || IsShowFFTArea();
  if (active && !m_nAreaSync && m_nAreaEnd >= 0 && m_nAreaEnd < c->m_YArray.GetSize())
    return EdgePoint(*c, m_nAreaEnd, 0, false, false, point, interpolated);
  if (active && m_nAreaSync && c->m_nAreaEnd >= 0 && c->m_nAreaEnd < c->m_YArray.GetSize())
    return EdgePoint(*c, c->m_nAreaEnd, m_dAreaEndX, false, IsAeraSelected(), point, interpolated);
  return 0;
}

// Edge 1 is the left one and 2 the right one; other numbers give an empty text. An interpolated
// value carries a star, as in "8.000000*".
QString CCurveCtrlModel::GetCurCurveAreaStringValue(int edge, int integer) const {
  _dbPoint p;
  bool interpolated = false;
  const int ok = edge == 1 ? GetCurCurveAreaLeft(p, &interpolated) : edge == 2 ? GetCurCurveAreaRight(p, &interpolated) : 0;
  if (!ok) return QString();
  return ValueText(p.y, integer) + (interpolated ? "*" : "");
}

int CCurveCtrlModel::GetCurCurveMax(int index, _dbPoint& point) const {
  const CCurve* c = GetCurveAt(index);
  if (!c) return 0;
  // Without an area the extremes stored in the curve are used. The FFT graph searches the values
  // instead, and as no area can be active there, over the whole curve.
  if (!IsAeraSelected() && !IsShowFFTArea() && m_nGraphType != GRAPH_FFT) {
    point = _dbPoint{c->m_dXMax, c->m_dYMax};
    return 1;
  }
  int s, e;
  if (!CurveRange(index, s, e)) return 0;
  const int best = c->Statistics(s, e).maxIndex;
  point = _dbPoint{c->GetXValue(best), c->GetYValue(best)};
  return 1;
}

int CCurveCtrlModel::GetCurCurveMin(int index, _dbPoint& point) const {
  const CCurve* c = GetCurveAt(index);
  if (!c) return 0;
  if (!IsAeraSelected() && !IsShowFFTArea() && m_nGraphType != GRAPH_FFT) {
    point = _dbPoint{c->m_dXMin, c->m_dYMin};
    return 1;
  }
  int s, e;
  if (!CurveRange(index, s, e)) return 0;
  const int best = c->Statistics(s, e).minIndex;
  point = _dbPoint{c->GetXValue(best), c->GetYValue(best)};
  return 1;
}

// Sets point.y alone; point.x keeps what the caller had. The values 3 and 4 give sqrt(25 / 2),
// about 3.54. CurveRange guarantees a valid curve and at least one point, so the division is
// defined.
int CCurveCtrlModel::GetCurCurveRMS(int index, _dbPoint& point) const {
  int s, e;
  if (!CurveRange(index, s, e)) return 0;
  const CCurve* c = GetCurveAt(index);
  point.y = std::sqrt(c->Statistics(s, e).sumSquares / (e - s + 1));
  return 1;
}

int CCurveCtrlModel::GetCurCurveAve(int index, _dbPoint& point) const {
  int s, e;
  if (!CurveRange(index, s, e)) return 0;
  const CCurve* c = GetCurveAt(index);
  const CCurve::RangeStatistics& stats = c->Statistics(s, e);
  const int n = e - s + 1;
  // The Y offset is added once to the mean, not to each value in the sum.
  point = _dbPoint{stats.sumX / n, stats.sumY / n + c->m_dYOffset};
  return 1;
}

QString CCurveCtrlModel::GetLimitData(int index, int kind, int integer) const {
  _dbPoint p;
  const int ok = kind == 1 ? GetCurCurveMax(index, p) : kind == 2 ? GetCurCurveMin(index, p) : 0;
  return ok ? ValueText(p.y, integer) : QString();
}

// Empty unless both extremes are available. For an integer text the difference is truncated, not
// the two extremes.
QString CCurveCtrlModel::GetDataP_P(int index, int integer) const {
  _dbPoint max, min;
  if (!GetCurCurveMax(index, max) || !GetCurCurveMin(index, min)) return QString();
  return ValueText(max.y - min.y, integer);
}

// X distance between the edges, 0 without an active area. A selection uses the stored edge values,
// which may lie between points of a curve; an FFT area reads its index points.
double CCurveCtrlModel::GetTimeCompareB_A() const {
  if (IsAeraSelected()) return m_dAreaEndX - m_dAreaStartX;
  if (IsShowFFTArea()) {
    const CCurve* c = GetCurCurve();
    if (!c) return 0;
    const int s = m_nAreaSync ? c->m_nAreaStart : m_nAreaStart;
    const int e = m_nAreaSync ? c->m_nAreaEnd : m_nAreaEnd;
    if (s < 0 || e < 0) return 0;
    return c->GetXValue(e) - c->GetXValue(s);
  }
  return 0;
}

int CCurveCtrlModel::GetAreaSelectRect(double& start, double& end, int pixelMode) const {
  // Each visible curve offers one point for the value and the closest wins: for 105, a point at
  // 107 beats one at 100. Within kEps16 of a tie the later curve wins.
  auto nearest = [&](double value, int rounding, double& out) {
    bool found = false;
    double best = 0, bestDistance = 0;
    for (const auto& c : m_CurveArray) {
      if (!c || !c->m_bVisible) continue;
      int i;
      c->GetIndexOfXValue(value, i, 1, rounding, pixelMode, 1);
      const int n = pixelMode ? c->GetPointCount() : c->m_XArray.GetSize();
      // A curve with no usable index for this value takes no part.
      if (i < 0 || i >= n) continue;
      const double v = pixelMode ? double(c->GetScreenPoint(i).x) : c->GetXValue(i);
      const double d = std::fabs(v - value);
      if (!found || d <= bestDistance + kEps16) {
        best = v;
        bestDistance = d;
        found = true;
      }
    }
    if (found) out = best;
    return found;
  };
  // Working copies, so start and end change together or not at all.
  double a = start, b = end;
  if (!nearest(start, 1, a) || !nearest(end, 0, b)) return 0;
  start = a;
  end = b;
  return 1;
}

// Snaps both edges to visible curves and makes the result the per-curve selection. In pixel mode
// start and end stay pixels, while the stored edge values are in data units.
int CCurveCtrlModel::UpdateAreaSelectRect(double& start, double& end, int pixelMode) {
  if (!GetAreaSelectRect(start, end, pixelMode)) return 0;
  double sx = start, ex = end;
  if (pixelMode) {
    double y;
    // Both conversions come before the first member is written, so a failure leaves the stored
    // area untouched.
    if (!PixelToData(static_cast<int>(start), m_rcGrid.top, sx, y) || !PixelToData(static_cast<int>(end), m_rcGrid.top, ex, y))
      return 0;
  }
  m_dAreaStartX = sx;
  m_dAreaEndX = ex;
  // Hidden curves receive indexes too, although they had no say in the snapping.
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    c->GetIndexOfXValue(pixelMode ? start : sx, c->m_nAreaStart, 1, 2, pixelMode, 1);
    c->GetIndexOfXValue(pixelMode ? end : ex, c->m_nAreaEnd, 1, 2, pixelMode, 1);
  }
  return 1;
}

int CCurveCtrlModel::GetFFTConvertInfo(QList<_stFFTConvertInfo>& list) const {
  list.clear();
  for (const auto& c : m_CurveArray) {
    // An entry is appended even for an empty slot or a curve without an area, so list positions
    // match curve indexes; FFTAreaLabelTexts looks up the current curve that way.
    _stFFTConvertInfo info;
    if (c && IsShowFFTArea()) {
      const int s = m_nAreaSync ? c->m_nAreaStart : m_nAreaStart;
      const int e = m_nAreaSync ? c->m_nAreaEnd : m_nAreaEnd;
      if (s >= 0 && e >= s && e < c->m_XArray.GetSize()) {
        info = _stFFTConvertInfo{c->GetXValue(s), c->GetXValue(e), e - s + 1, s, e};
      }
    }
    list.append(info);
  }
  return 1;
}

QStringList CCurveCtrlModel::FFTAreaLabelTexts() const {
  QStringList texts;
  if (!IsShowFFTArea()) return texts;
  QList<_stFFTConvertInfo> info;
  GetFFTConvertInfo(info);
  // A negative nCount is taken as an entry without an area.
  if (m_nCurCurve < 0 || m_nCurCurve >= info.size() || info[m_nCurCurve].nCount < 0) return texts;
  const auto& i = info[m_nCurCurve];
  auto x = [](double v) {
    return std::fabs(v) < kMinusZero ? QString("0") : QString::fromStdString(platform::FormatC("%.3f", v));
  };
  // The order is point count, start X, end X; FFTCountLabel uses the first text.
  texts << FillPlaceholder(Text(17497), QString::number(i.nCount)) << FillPlaceholder(Text(17494), x(i.dStartX))
        << FillPlaceholder(Text(17495), x(i.dEndX));
  return texts;
}

CurveArrowLabel CCurveCtrlModel::FFTCountLabel() const {
  CurveArrowLabel l;
  const CCurve* cur = GetCurCurve();
  if (!cur || !m_pMetrics || IsCurveRectTooSmall(190, 380) == 1) return l;
  const QStringList texts = FFTAreaLabelTexts();
  if (texts.isEmpty()) return l;
  const KYRRECT& a = m_rcArea;
  l.bShown = true;
  l.strText = texts[0];
  const int w = m_pMetrics->TextWidth(l.strText), h = m_pMetrics->TextHeight(l.strText);
  const int y = a.bottom - (3 * h + 12);
  // The arrow needs 22 pixels beyond the text, so a text 40 wide wants an area of at least 62.
  if (a.Width() < w + 22) {
    // No room for the arrow: the text beside the area, right when it fits.
    l.ptText = KYRPOINT{a.right + 3 + w <= m_rcGrid.right ? a.right + 3 : a.left - w - 3, y};
    return l;
  }
  const int cx = a.left + a.Width() / 2;
  l.ptText = KYRPOINT{cx - w / 2, y};
  // The arrow runs along the middle of the text line and is interrupted around it: for an area 100
  // .. 200 and a text 40 wide, cx is 150 and the gap is 127 .. 173.
  l.arrow = CurveDoubleArrow{true, a.left, a.right, y + h / 2, cx - w / 2 - 3, cx + w / 2 + 3};
  return l;
}

// Gives every curve its own FFT area from two X values in either order and returns how many got
// one. The shared pair and the area state are not set here.
int CCurveCtrlModel::FFTAreaFromXValues(double startX, double endX) {
  if (!std::isfinite(startX) || !std::isfinite(endX)) return 0;
  if (startX > endX) std::swap(startX, endX);
  int given = 0;
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    const int count = c->m_XArray.GetSize();
    int s = -1, e = -1;
    c->GetIndexOfXValue(startX, s, 1, 1, 0, 1);
    c->GetIndexOfXValue(endX, e, 1, 0, 0, 1);
    if (count < 4) {
      // Too short for the area 0 .. 3: the default area, as FFTAreaSelect
      // gives it (0 .. 1 of three points, none without points).
      DefaultFFTArea(count, s, e);
    } else if (s < 0 || e < s) {
      s = 0, e = 3;
    } else {
      // The length is cut to a power of two from the start: 10 .. 59 has 50 points and becomes 10
      // .. 41. Fewer than four points become 0 .. 3.
      const int f = Floor2(e - s + 1);
      if (f > 3) e = s + f - 1;
      else s = 0, e = 3;
    }
    c->m_nAreaStart = s;
    c->m_nAreaEnd = e;
    if (s >= 0) ++given;
  }
  CalcAreaRect();
  if (m_pNotify) m_pNotify->Invalidate();
  return given;
}

QString CCurveCtrlModel::Text(int number) const { return m_pStrings ? m_pStrings->Text(number) : QString(); }

// Empty slots count as hidden, so a list without curves also returns 1.
int CCurveCtrlModel::IsAllCurveHide() const {
  for (const auto& c : m_CurveArray)
    if (c && c->m_bVisible) return 0;
  return 1;
}

int CCurveCtrlModel::IsAllCurveInvalid() const {
  for (const auto& c : m_CurveArray)
    if (c) return 0;
  return 1;
}

// Changes the visibility, then keeps the current curve a visible one. The result is 1 when a
// notification target exists as well.
int CCurveCtrlModel::ShowCurve(int index, int show) {
  CCurve* c = GetCurveAt(index);
  if (!c) return 0;
  c->m_bVisible = show ? 1 : 0;
  const CCurve* cur = GetCurCurve();
  // Acts when the current curve has just been hidden, or when none is current though one is
  // visible. The first visible curve takes over, or -1 if there is none.
  if ((cur && !cur->m_bVisible) || (!cur && !IsAllCurveHide())) {
    int first = -1;
    for (int i = 0; i < GetCurveCount() && first < 0; ++i)
      if (GetCurveAt(i) && GetCurveAt(i)->m_bVisible) first = i;
    SelectCurrentCurve(first);
    if (m_pNotify) m_pNotify->Invalidate();
  }
  if (!m_pNotify) return 0;
  if (!show && m_nAreaSync == 1) m_pNotify->CurveNotify(CURVE_NOTIFY_TO_OWNER, 3);
  if (!show && m_nGraphType == GRAPH_FFT && m_bShowSearchPoint) {
    bool kept = false;
    // A search point is held as a one-point area, start equal to end. The owner is told once no
    // visible curve has one left.
    for (const auto& k : m_CurveArray)
      if (k && k->m_bVisible && k->m_nAreaStart >= 0 && k->m_nAreaStart == k->m_nAreaEnd) kept = true;
    if (!kept) m_pNotify->CurveNotify(CURVE_NOTIFY_TO_OWNER, 5);
  }
  m_pNotify->AllBtnShow();
  return 1;
}

int CCurveCtrlModel::SetSelCurve(int index, int repaint) {
  const CCurve* c = GetCurveAt(index);
  if (!c || !c->m_bVisible) return 0;
  SelectCurrentCurve(index);
  if (repaint == 1 && m_pNotify) m_pNotify->Invalidate();
  return 1;
}

// Looks for a visible curve from index onwards, forwards or backwards and wrapping round, and does
// nothing if index is already current and visible.
void CCurveCtrlModel::UpdateSelCurve(int index, int forward) {
  const CCurve* now = GetCurveAt(index);
  if (index == m_nCurCurve && now && now->m_bVisible) return;
  const int n = GetCurveCount();
  for (int k = 0; k < n; ++k) {
    // The second modulo handles negative values: with n = 4, index 1 and two steps back, -1
    // becomes 3.
    const int i = (((forward == 1 ? index + k : index - k) % n) + n) % n;
    const CCurve* c = GetCurveAt(i);
    if (c && c->m_bVisible) {
      SelectCurrentCurve(i);
      if (m_pNotify) m_pNotify->Invalidate();
      return;
    }
  }
  // A failed forward search clears the current curve, a failed backward search leaves it.
  if (forward == 1) m_nCurCurve = -1;
}

int CCurveCtrlModel::GetCurveInfo(int index, _stCurveInfo& info) const {
  const CCurve* c = GetCurveAt(index);
  if (!c) return 0;
  // The values are assigned by position, so their order must follow the member order of
  // _stCurveInfo.
  info = _stCurveInfo{c->m_strName, c->m_crColor, c->m_crColor2, c->m_nPenStyle, c->m_nPenWidth, c->m_crMarkColor, c->m_nMarkStyle};
  return 1;
}

int CCurveCtrlModel::SetCurveInfo(int index, const _stCurveInfo& info) {
  CCurve* c = GetCurveAt(index);
  if (!c) return 0;
  c->m_crColor = info.crColor;
  c->m_crColor2 = info.crColor2;
  c->m_nPenStyle = info.nPenStyle;
  c->m_nPenWidth = info.nPenWidth;
  c->m_crMarkColor = info.crMarkColor;
  c->m_nMarkStyle = info.nMarkStyle;
  // An empty name means keep the present one, whereas the style fields are always overwritten.
  if (!info.strName.isEmpty()) c->m_strName = info.strName;
  return 1;
}

bool CCurveCtrlModel::GetNameLabelRect(int index, KYRRECT& rect) const {
  const CCurve* c = GetCurveAt(index);
  if (!c || !m_pMetrics || !c->m_bVisible || c->GetPointCount() == 0 || c->m_strName.isEmpty() ||
      c->m_strName.toLower().contains("kyr2curve"))
    return false;
  if (m_nGraphType != GRAPH_TIME && m_nGraphType != GRAPH_FREQUENCY && m_nGraphType != GRAPH_FFT) return false;
  int first;
  // The label is attached to the point found at the left grid border, so it stays in view when the
  // curve begins further left.
  c->GetPointIndexAtPixel(m_rcGrid.left, first, 0);
  const KYRPOINT p = c->GetScreenPoint(first);
  if (m_nGraphType == GRAPH_FFT) {
    const QString text = FillPlaceholder(Text(17170), c->m_strName);
    const int w = m_pMetrics->TextWidth(text), h = m_pMetrics->TextHeight(text);
    // The label goes left of the point when it fits inside the grid there, otherwise right of it.
    if (p.x - w - 6 >= m_rcGrid.left) rect = KYRRECT{p.x - w - 6, p.y, p.x - 2, p.y + h + 4};
    else rect = KYRRECT{p.x + 2, p.y, p.x + w + 6, p.y + h + 4};
    return true;
  }
  int widest = 0, height = 0;
  // A name may have several lines. Trailing blanks are removed before measuring so that they do
  // not widen the box.
  for (const QString& line : c->m_strName.split("\r\n")) {
    QString trimmed = line;
    while (!trimmed.isEmpty() && trimmed.back().isSpace()) trimmed.chop(1);
    widest = std::max(widest, m_pMetrics->TextWidth(trimmed));
    height += m_pMetrics->TextHeight(trimmed);
  }
  // The box sits above the point: two lines of height 12 at p.y = 100 give 71 .. 99.
  rect = KYRRECT{p.x + 3, p.y - height - 5, p.x + widest + 7, p.y - 1};
  return true;
}
