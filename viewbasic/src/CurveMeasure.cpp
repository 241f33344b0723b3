// Reading values off the curves: the two-point measurement with its
// snapping to curve points, grid crossings and auxiliary-line crossings;
// the search point of the FFT and torque graphs; the radius measurement.

#include "CurveCtrlModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <platform/numbers.h>

using namespace curve;

namespace {

double PixelDistance(KYRPOINT a, KYRPOINT b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Maps through the current curve's scaling, so without a current curve or a grid there is no
// position. p is written only on success.
bool CCurveCtrlModel::DataToPixel(double x, double y, KYRPOINT& p) const {
  const CCurve* c = GetCurCurve();
  if (!c || !HasGrid()) return false;
  KYRPOINT q;
  const_cast<CCurve*>(c)->DataToScreen(0, x, y, q);
  p = q;
  return true;
}

// Finds the nearest point within reach over all visible curves. On failure both indices are -1,
// which MeasureHover stores as they are.
bool CCurveCtrlModel::PickCurvePoint(KYRPOINT p, int& curve, int& point) const {
  curve = point = -1;
  double best = DBL_MAX, currentDistance = DBL_MAX;
  int currentPoint = -1;
  for (int i = 0; i < GetCurveCount(); ++i) {
    const CCurve* c = GetCurveAt(i);
    if (!c || !c->m_bVisible) continue;
    double d;
    int index;
    if (!c->FindNearestPointInReach(d, p, index)) continue;
    if (i == m_nCurCurve) {
      currentDistance = d;
      currentPoint = index;
    }
    if (d < best) {
      best = d;
      curve = i;
      point = index;
    }
  }
  // Where curves overlap, the loop keeps the one with the lowest index. At equal distance the
  // current curve takes precedence, so the pick stays on the curve in use.
  if (currentPoint >= 0 && std::fabs(currentDistance - best) <= kEps16) {
    curve = m_nCurCurve;
    point = currentPoint;
  }
  return curve >= 0;
}

bool CCurveCtrlModel::NearestGridCross(KYRPOINT p, _dbPoint& cross) const {
  double best = DBL_MAX;
  for (const _dbPoint& g : m_GridCrossPoints) {
    KYRPOINT q;
    if (!DataToPixel(g.x, g.y, q)) return false;
    // Distances are compared in pixels, because the two data axes have different units. The cross
    // may be filled in even when the result is false.
    const double d = PixelDistance(p, q);
    if (d < best) {
      best = d;
      cross = g;
    }
  }
  return best < 6;
}

// A point on a curve is stored as curve and point index, and its coordinates are read afresh here,
// so it follows changed values. An index beyond a shortened curve falls back to the last point.
// Other points carry their own coordinates.
bool CCurveCtrlModel::ReadMeasurePoint(const _MEASUREPOINT& stored, _MEASUREPOINT& out) const {
  if (!stored.bOnCurve) {
    out = stored;
    return true;
  }
  const CCurve* c = GetCurveAt(stored.nCurveIndex);
  if (!c) return false;
  const int n = std::min(c->m_XArray.GetSize(), c->m_YArray.GetSize());
  if (n == 0) return false;  // a curve without points has no point to read
  out = stored;
  out.nPointIndex = std::clamp(stored.nPointIndex, 0, n - 1);
  out.x = c->GetXValue(out.nPointIndex);
  out.y = c->GetYValue(out.nPointIndex);
  return true;
}

int CCurveCtrlModel::GetMeasureFirPoint(_MEASUREPOINT& point) const {
  if (m_nMeasureState != MEASURE_FIRST_POINT && m_nMeasureState != MEASURE_BOTH_POINTS) return 0;
  return ReadMeasurePoint(m_MeasureFirst, point) ? 1 : 0;
}

int CCurveCtrlModel::GetMeasureSecPoint(_MEASUREPOINT& point) const {
  // The second point counts only once both are placed; before that the stored one may stem from an
  // earlier measurement.
  if (m_nMeasureState != MEASURE_BOTH_POINTS) return 0;
  return ReadMeasurePoint(m_MeasureSecond, point) ? 1 : 0;
}

int CCurveCtrlModel::ChangeMeasurePoint() {
  if (m_nMeasureState != MEASURE_BOTH_POINTS) return 0;
  // Switches which of the two points StepMeasurePoint moves.
  m_nMeasureActive = m_nMeasureActive == 0 ? 1 : 0;
  if (m_pNotify) m_pNotify->InvalidateOverlay();
  return 1;
}

int CCurveCtrlModel::IsMeasurePtOnGridCross() const {
  auto onCross = [this](const _MEASUREPOINT& stored) {
    _MEASUREPOINT p;
    if (!ReadMeasurePoint(stored, p)) return false;
    // Compares data coordinates, not the crossing flag, so a curve point that happens to lie on a
    // crossing counts as well.
    for (const _dbPoint& g : m_GridCrossPoints)
      if (std::fabs(g.x - p.x) < kEps15 && std::fabs(g.y - p.y) < kEps15) return true;
    return false;
  };
  if (m_nMeasureState != MEASURE_FIRST_POINT && m_nMeasureState != MEASURE_BOTH_POINTS) return 0;
  if (onCross(m_MeasureFirst)) return 1;
  return m_nMeasureState == MEASURE_BOTH_POINTS && onCross(m_MeasureSecond) ? 1 : 0;
}

// Moves the active point along its curve, stopping at the ends: with 100 points, index 98 and a
// step of 5 give 99. A point on a crossing has no neighbours to step to, so the result is 0.
int CCurveCtrlModel::StepMeasurePoint(int step) {
  if (m_nMeasureState == MEASURE_OFF || (m_nMeasureActive != 0 && m_nMeasureActive != 1)) return 0;
  _MEASUREPOINT& p = m_nMeasureActive == 0 ? m_MeasureFirst : m_MeasureSecond;
  const CCurve* c = GetCurveAt(p.nCurveIndex);
  if (!p.bOnCurve || !c || c->GetPointCount() == 0) return 0;
  p.nPointIndex = std::clamp(p.nPointIndex + step, 0, c->GetPointCount() - 1);
  if (m_pNotify) m_pNotify->InvalidateOverlay();
  return 1;
}

// Finds what the pointer would snap to and prepares the preview. It only switches preview flags on
// and never clears them, so the caller has to reset the preview first.
void CCurveCtrlModel::MeasureHover(KYRPOINT p) {
  if (!InGrid(p)) return;
  _dbPoint cross;
  int curve, point;
  if (NearestAuxCross(p, cross)) {
    m_MeasureHover = _MEASUREPOINT{0, 0, -1, -1, cross.x, cross.y};
  } else if (!PickCurvePoint(p, curve, point) && NearestGridCross(p, cross)) {
    m_MeasureHover = _MEASUREPOINT{0, 1, -1, -1, cross.x, cross.y};
  } else {
    // Picks again to fill the indices. If nothing is in reach they are -1, GetCurveAt then gives
    // null and no marker is shown.
    PickCurvePoint(p, curve, point);
    m_MeasureHover = _MEASUREPOINT{1, 0, curve, point, -1.0, -1.0};
  }
  KYRPOINT hover;
  bool shown = false;
  if (m_MeasureHover.bOnCurve) {
    if (const CCurve* c = GetCurveAt(m_MeasureHover.nCurveIndex)) {
      hover = c->GetScreenPoint(m_MeasureHover.nPointIndex);
      shown = true;
    }
  } else {
    shown = DataToPixel(m_MeasureHover.x, m_MeasureHover.y, hover);
  }
  if (shown) {
    m_Preview.bHoverMarker = true;
    m_Preview.ptHover = hover;
    _MEASUREPOINT first;
    KYRPOINT from;
    // The dotted line is drawn only while the second point is awaited, from the first point to the
    // snapped position.
    if (m_nMeasureState == MEASURE_FIRST_POINT && ReadMeasurePoint(m_MeasureFirst, first)) {
      const CCurve* fc = first.bOnCurve ? GetCurveAt(first.nCurveIndex) : nullptr;
      // A first point on a curve starts the line at its screen point; one off the curves is mapped
      // from its coordinates.
      const bool ok = fc ? (from = fc->GetScreenPoint(first.nPointIndex), true) : DataToPixel(first.x, first.y, from);
      if (ok) {
        m_Preview.bDottedLine = true;
        m_Preview.ptLineFrom = from;
        m_Preview.ptLineTo = hover;
      }
    }
  }
}

// Snaps to a curve point, else a grid crossing, else an auxiliary crossing; a click near none of
// them changes nothing. The state goes from on to first point to both points, and a further click
// starts over with a new first point.
void CCurveCtrlModel::PlaceMeasurePoint(KYRPOINT p) {
  if (m_nMeasureState == MEASURE_OFF) return;
  _dbPoint cross;
  int curve, point;
  _MEASUREPOINT placed;
  if (PickCurvePoint(p, curve, point)) placed = _MEASUREPOINT{1, 0, curve, point, -1.0, -1.0};
  else if (NearestGridCross(p, cross)) placed = _MEASUREPOINT{0, 1, -1, -1, cross.x, cross.y};
  else if (NearestAuxCross(p, cross)) placed = _MEASUREPOINT{0, 0, -1, -1, cross.x, cross.y};
  else return;
  m_MeasureHover = placed;
  if (m_nMeasureState == MEASURE_ON || m_nMeasureState == MEASURE_BOTH_POINTS) {
    m_MeasureFirst = placed;
    m_nMeasureState = MEASURE_FIRST_POINT;
    m_nMeasureActive = 0;
  } else if (m_nMeasureState == MEASURE_FIRST_POINT) {
    m_MeasureSecond = placed;
    m_nMeasureActive = 1;
    m_nMeasureState = MEASURE_BOTH_POINTS;
  }
  if (m_pNotify) m_pNotify->InvalidateOverlay();
}

// A point off the curves needs no curve to stay valid. One on a curve requires that curve to
// exist, be visible and still hold the index.
bool CCurveCtrlModel::MeasurePointValid(const _MEASUREPOINT& p) const {
  if (!p.bOnCurve || p.bOnCrossing) return true;
  const CCurve* c = GetCurveAt(p.nCurveIndex);
  return c && c->m_bVisible && p.nPointIndex >= 0 && p.nPointIndex < c->m_YArray.GetSize();
}

void CCurveCtrlModel::ValidateMeasurePoints() {
  if (m_nMeasureState != MEASURE_FIRST_POINT && m_nMeasureState != MEASURE_BOTH_POINTS) {
    if (m_nMeasureState < MEASURE_OFF || m_nMeasureState > MEASURE_BOTH_POINTS) m_nMeasureState = MEASURE_OFF;
    return;
  }
  const bool first = MeasurePointValid(m_MeasureFirst);
  // While only the first point is placed, the second counts as good, so its stale content cannot
  // fail the check.
  const bool second = m_nMeasureState == MEASURE_FIRST_POINT || MeasurePointValid(m_MeasureSecond);
  if (first && second) return;
  if (!first && !second) {
    m_nMeasureState = MEASURE_ON;
  } else if (m_nMeasureState == MEASURE_BOTH_POINTS) {
    // Losing either point of a finished pair discards the measurement and waits for a new first
    // point.
    m_nMeasureState = MEASURE_ON;
  } else if (!first) {
    // With only the first point placed and now invalid, a valid stored second one replaces it. One
    // marked as on a curve but with a negative index is not accepted.
    if (MeasurePointValid(m_MeasureSecond) && !(m_MeasureSecond.bOnCurve && m_MeasureSecond.nCurveIndex < 0)) m_MeasureFirst = m_MeasureSecond;
    else m_nMeasureState = MEASURE_ON;
  }
  // With no point placed none is active, and StepMeasurePoint refuses to move anything.
  if (m_nMeasureState == MEASURE_ON) m_nMeasureActive = -1;
}

void CCurveCtrlModel::CalcGridCrossPoints() {
  QList<_dbPoint> crosses;
  _DBRECT area;
  if (HasGrid() && GetCurveArea(area)) {
    // The 81 inner crossings of the ten by ten grid, in data coordinates: for x from 0 to 50, j =
    // 3 gives 15. The border is left out.
    for (int j = 1; j <= 9; ++j)
      for (int k = 1; k <= 9; ++k)
        crosses.append(_dbPoint{area.x1 + j * (area.x2 - area.x1) / 10, area.y1 + k * (area.y2 - area.y1) / 10});
  }
  // The new crossings are compared with the old ones, so a rebuild that leaves the area alone
  // keeps the points snapped to them.
  bool changed = crosses.size() != m_GridCrossPoints.size();
  for (int i = 0; i < crosses.size(); ++i) {
    if (i >= m_GridCrossPoints.size()) {
      m_GridCrossPoints.append(crosses[i]);
      continue;
    }
    _dbPoint& old = m_GridCrossPoints[i];
    if (std::fabs(old.x - crosses[i].x) >= kEps15 || std::fabs(old.y - crosses[i].y) >= kEps15) {
      old = crosses[i];
      changed = true;
    }
  }
  while (m_GridCrossPoints.size() > crosses.size()) m_GridCrossPoints.removeLast();
  if (changed) {
    // A zoom or move shifts the crossings, and a point snapped to an old one no longer lies on the
    // grid, so it is reset.
    if (m_MeasureFirst.bOnCrossing) m_MeasureFirst = _MEASUREPOINT{};
    if (m_MeasureSecond.bOnCrossing) m_MeasureSecond = _MEASUREPOINT{};
  }
  // Runs even when the crossings are unchanged, because a curve may have been hidden or shortened
  // since the last rebuild.
  ValidateMeasurePoints();
}

// ---------------------------------------------------------------- search point

void CCurveCtrlModel::SetShowSearchPoint(int flag) {
  m_bShowSearchPoint = m_bShowPointTip = flag;
  // The flag is set before this call, since PlaceSearchPoint does nothing while the search point
  // is hidden. Hiding it therefore keeps the last index.
  PlaceSearchPoint(KYRPOINT{m_rcGrid.left, m_rcGrid.top}, 0, 2);
  if (m_pNotify) m_pNotify->InvalidateOverlay();
}

// Moves the marker of every curve to the X value of one point. Curves may be sampled differently,
// so each looks up its own nearest index; a curve with fewer than two values gets -1. Equal start
// and end indices denote a single marker.
void CCurveCtrlModel::SetFFTSearchAt(int curveIndex, int pointIndex) {
  CCurve* c = GetCurveAt(curveIndex);
  if (!c || c->m_XArray.GetSize() == 0) return;
  const double x = c->GetXValue(pointIndex);
  for (auto& k : m_CurveArray) {
    if (!k) continue;
    int i;
    k->GetIndexOfXValue(x, i, 1, 2, 0, 1);
    k->m_nAreaStart = k->m_nAreaEnd = i;
  }
}

// Sets the search point from a pixel position inside the grid. A pick of 0 takes the point to the
// right, 1 the one to the left, and other values the nearest.
void CCurveCtrlModel::PlaceSearchPoint(KYRPOINT p, int pick, int fallback) {
  if (m_nGraphType != GRAPH_FFT && m_nGraphType != GRAPH_TORQUE) return;
  CCurve* c = GetCurCurve();
  if (!m_bShowSearchPoint || !c || c->GetPointCount() == 0) return;
  if (p.x < m_rcGrid.left || p.x > m_rcGrid.right || p.y < m_rcGrid.top || p.y > m_rcGrid.bottom) return;
  int index;
  c->GetPointIndexAtPixel(p.x, index, pick == 0 ? 0 : pick == 1 ? 1 : 2);
  const KYRPOINT at = c->GetScreenPoint(index);
  const int lastX = c->GetScreenPoint(c->GetPointCount() - 1).x;
  // The point found lies left of the grid, or the position is beyond the last point, so the
  // fallback decides.
  if (at.x < m_rcGrid.left || lastX < p.x) {
    if (fallback == 0) return;  // the previous index stays
    if (fallback == 1) {
      // The retry passes fallback 2, which never recurses, so the depth is limited to one.
      PlaceSearchPoint(KYRPOINT{m_rcGrid.left, m_rcGrid.top}, 0, 2);
      return;
    }
    index = c->GetFirstNonNegativeIndex();
    if (index < 0 || index >= c->GetPointCount()) return;
  }
  // The FFT graph keeps an index per curve, the torque graph one index for all of them.
  if (m_nGraphType == GRAPH_FFT) SetFFTSearchAt(m_nCurCurve, index);
  else m_nSearchPointIndex = index;
}

void CCurveCtrlModel::MoveSearchPoint(int step, int absolute) {
  if (!m_bShowSearchPoint) {
    if (m_pNotify) m_pNotify->CurveNotify(CURVE_NOTIFY_TO_DIALOG, 0);
    return;
  }
  const CCurve* c = GetCurCurve();
  if (!c || c->GetPointCount() == 0) return;
  const int last = c->GetPointCount() - 1;
  if (m_nGraphType == GRAPH_FFT) {
    // A step continues from the end of the area that lies in its direction: with an area from 10
    // to 20, a step of 1 leads to 21 and -1 to 9. An unset index starts at 0.
    const int from = step >= 0 ? c->m_nAreaStart : c->m_nAreaEnd;
    SetFFTSearchAt(m_nCurCurve, std::clamp(from < 0 ? 0 : from + step, 0, last));
  } else {
    // With absolute set, step is the new index itself.
    m_nSearchPointIndex = std::clamp(absolute ? step : m_nSearchPointIndex + step, 0, last);
  }
  if (m_pNotify) m_pNotify->InvalidateOverlay();
}

// Gives the value under the search point for one curve. The interpolated flag is written only when
// the value was interpolated, so callers must set it to 0 beforehand.
int CCurveCtrlModel::GetSearchPoint(int index, _dbPoint& point, int* interpolated) const {
  const CCurve* c = GetCurveAt(index);
  if (!c || c->m_XArray.GetSize() == 0) return 0;
  auto at = [&](int i) {
    const int n = c->m_XArray.GetSize();
    // The torque index is shared by curves of different lengths, so it is limited to this curve's
    // values.
    i = std::clamp(i, 0, n - 1);
    point = _dbPoint{c->GetXValue(i), c->GetYValue(i)};
  };
  if (m_nGraphType == GRAPH_TORQUE) {
    at(m_nSearchPointIndex);
    return 1;
  }
  if (c->m_nAreaStart < 0 || c->m_nAreaEnd < 0) return 0;
  if (c->m_nAreaStart == c->m_nAreaEnd) {
    at(c->m_nAreaStart);
    return 1;
  }
  const CCurve* marker = nullptr;
  // A curve with a real area has no single X. It is taken from the first visible curve whose area
  // is one point; without such a curve there is no result.
  for (const auto& k : m_CurveArray)
    if (k && k->m_bVisible && k->m_nAreaStart >= 0 && k->m_nAreaStart == k->m_nAreaEnd) {
      marker = k.get();
      break;
    }
  if (!marker) return 0;
  const double x = marker->GetXValue(marker->m_nAreaStart);
  const int n = std::min(c->m_XArray.GetSize(), c->m_YArray.GetSize());
  const int s = std::clamp(c->m_nAreaStart, 0, n - 1), e = std::clamp(c->m_nAreaEnd, 0, n - 1);
  const double x0 = c->GetXValue(s), x1 = c->GetXValue(e), y0 = c->GetYValue(s), y1 = c->GetYValue(e);
  double y;
  // Interpolates between the ends of the area: from (10, 2) to (20, 6), x = 15 gives 4. Equal X
  // values would divide by zero.
  if (std::fabs(x1 - x0) < kEps16) y = std::fabs(x - x0) <= std::fabs(x - x1) ? y0 : y1;  // equal X: the nearer point
  else y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
  point = _dbPoint{x, y};
  if (interpolated) *interpolated = 1;
  return 1;
}

// ---------------------------------------------------------------- radius measurement

int CCurveCtrlModel::IsRadiusMeasureCompleted() const {
  return m_nRadiusState >= 1 && m_nRadiusState <= 3 && !m_RadiusRects.isEmpty() ? 1 : 0;
}

QString CCurveCtrlModel::GetCurveRadius(int curve, int number, int precision) const {
  const CCurve* c = GetCurveAt(curve);
  // An unknown curve or rectangle gives an empty text, distinct from the infinity sign used when
  // no circle could be fitted.
  if (!c || number < 0 || number >= m_RadiusRects.size()) return QString();
  if (number >= static_cast<int>(c->m_RadiusArray.size()) || c->m_RadiusArray[number] < -kEps16)
    return QString::fromUtf8("\u221e");
  return QString::fromStdString(platform::FormatC(precision == 1 ? "%.4f" : "%.3f", c->m_RadiusArray[number]));
}

int CCurveCtrlModel::GetRoundCircleRadius(int n) const {
  // The radius follows the shorter side of the grid: in a 700 by 350 grid each unit is 10 pixels,
  // so n = 0 gives 140 and n = 6 gives 200.
  return static_cast<int>(std::min(m_rcGrid.Width(), m_rcGrid.Height()) / 35.0 * (n + 14));
}

void CCurveCtrlModel::RadiusRelease(KYRPOINT p) {
  double x1, y1, x2, y2;
  // The drag may run in any direction, so the corners are sorted first.
  const int l = std::min(p.x, m_ptDragStart.x), r = std::max(p.x, m_ptDragStart.x);
  const int t = std::min(p.y, m_ptDragStart.y), b = std::max(p.y, m_ptDragStart.y);
  // If either corner cannot be converted, the previous rectangle and radii stay.
  if (!PixelToData(l, t, x1, y1) || !PixelToData(r, b, x2, y2)) return;
  // The new rectangle replaces earlier ones, so afterwards number 0 is the only valid one in
  // GetCurveRadius.
  m_RadiusRects = {_DBRECT{x1, y1, x2, y2}};
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    // The indices must be collected first, because CalcRadii works on the lists from the last
    // collection.
    c->CollectRadiusPoints(m_RadiusRects);
    c->CalcRadii();
  }
  m_nRadiusState = 3;
  if (m_pNotify) m_pNotify->Invalidate();
}
