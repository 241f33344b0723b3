// The curve control's move, zoom and scroll commands, the zoom limits that
// keep every division between 1e-6 and 99999.999999, the torque zoom box
// and the zoom to a data rectangle or to the selected area.

#include "CurveCtrlModel.h"
#include "ZWDebugger.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace curve;

namespace {
// Widened from a float, so the step is slightly under 0.01 (about 0.0099999998). Comparing against
// a plain 0.01 would not match exactly.
constexpr double kStep001 = static_cast<double>(0.01f);
constexpr double kStep0006 = static_cast<double>(0.006f);
// "%f" writes six decimals, so the lower limit 1e-6 becomes "0.000001" and the upper limit keeps
// all its digits.
QString DivText(double v) { return QString::fromLatin1(platform::FormatC("%f", v).c_str()); }
bool NotAboveOne(double z) { return std::fabs(z - 1) < kEps16 || z < 1; }
}  // namespace

// ---------------------------------------------------------------- moves

void CCurveCtrlModel::MoveLeft() {
  // Move values are fractions of the plot width, so one step is about a hundredth of it. All
  // curves take the same step and stay aligned in x.
  for (auto& c : m_CurveArray)
    if (c) c->m_dXMove += kStep001;
  Rebuild();
}

void CCurveCtrlModel::MoveRight() {
  for (auto& c : m_CurveArray)
    if (c) c->m_dXMove -= kStep001;
  Rebuild();
}

// Moves only the current curve. Its zero position e is compared with d, the nearest multiple of
// 0.1. Just above a line (up to 0.006) the full step is skipped and the zero snaps onto the line;
// anywhere else it steps by 0.01 first. With e = 0.504 it goes straight to 0.5; with e = 0.507 it
// steps to 0.497 and then snaps to 0.5.
void CCurveCtrlModel::MoveUp() {
  CCurve* c = GetCurCurve();
  if (!c) return;
  const double z = c->GetYZeroPos(GetCurveCount());
  double e = z - c->m_dYMove;
  const double d = std::round(e / 0.1) * 0.1;
  if (e <= d + 1e-8 || e >= d + kStep0006) {
    c->m_dYMove += kStep001;
    // The base takes the same step because ScaleYZoom rebuilds m_dYMove from it on time graphs;
    // without this the next vertical zoom would undo the move.
    c->m_dYMoveBase += kStep001;
    e = z - c->m_dYMove;
  }
  if (d - kStep0006 < e && e < d + kStep0006) c->m_dYMove = z - d;  // the zero lands on the grid line
  Rebuild();
}

// Mirror of MoveUp: the step is skipped when the zero is just below a grid line. With e = 0.495 it
// snaps straight up to 0.5, while e = 0.5 already lies on the line and steps to 0.51.
void CCurveCtrlModel::MoveDown() {
  CCurve* c = GetCurCurve();
  if (!c) return;
  const double z = c->GetYZeroPos(GetCurveCount());
  double e = z - c->m_dYMove;
  const double d = std::round(e / 0.1) * 0.1;
  if (e <= d - kStep0006 || e >= d - 1e-8) {
    c->m_dYMove -= kStep001;
    c->m_dYMoveBase -= kStep001;
    e = z - c->m_dYMove;
  }
  if (d - kStep0006 < e && e < d + kStep0006) c->m_dYMove = z - d;
  Rebuild();
}

// Only the current curve's zoom decides whether shifting is allowed, but the shift applies to all
// curves. Returns 0 when nothing moved.
int CCurveCtrlModel::ShiftX(double step, int forward) {
  const CCurve* cur = GetCurCurve();
  if (!cur || NotAboveOne(cur->m_dXZoom)) return 0;
  for (auto& c : m_CurveArray)
    if (c) c->m_dXMove += forward ? step : -step;
  GraphRefresh(1, 0, 1);
  return 1;
}

void CCurveCtrlModel::ShiftY(double step, int forward) {
  const CCurve* cur = GetCurCurve();
  if (!cur || NotAboveOne(cur->m_dYZoom)) return;
  // Read once before the loop, so every curve gets the same decision. A forward shift stops when
  // the vertical scroll bar is at position 0 or 1.
  const int position = m_VScroll.nPos;
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    if (!forward) c->m_dYMove += step;
    else if (position > 1) c->m_dYMove -= step;
  }
  GraphRefresh(0, 1, 1);
}

void CCurveCtrlModel::ShiftCurvesByPixels(double dx, double dy) {
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    // On time and FFT graphs the curves share the horizontal shift, but only selected ones move
    // vertically. Graph types not named in either branch do not move.
    if (m_nGraphType == GRAPH_TIME || m_nGraphType == GRAPH_FFT) c->ShiftByPixels(dx, c->m_bSelected ? dy : 0);
    else if (m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2 || m_nGraphType == GRAPH_TORQUE)
      c->ShiftByPixels(dx, dy);
  }
}

// ---------------------------------------------------------------- zoom primitives

void CCurveCtrlModel::ScaleXZoom(CCurve* c, int clamp, double k) {
  if (!c) return;
  const double previous = c->m_dXZoom;
  // Kept so that ZoomInHori and ZoomOutHori can step back from a limit to the zoom that was in use
  // before.
  c->m_dPrevXZoom = previous;
  c->m_dXZoom *= std::fabs(k);
  // The clamped form caps the zoom at 1024 and, on time graphs, never goes below the initial
  // scale.
  if (clamp) {
    if (c->m_dXZoom > 1024) c->m_dXZoom = 1024;
    if (m_nGraphType == GRAPH_TIME && c->m_dXZoom < 1) c->m_dXZoom = 1;
  }
  // Keeps the point at the middle of the plot (0.5) in place. With move -0.2 and zoom going from 1
  // to 2, the new move is -0.7 * 2 + 0.5 = -0.9, and the centre shows 0.7 of the unzoomed width
  // both before and after. A previous zoom near zero would blow up the division, so the move is
  // then left alone.
  if (std::fabs(previous) > 1e-8) c->m_dXMove = (c->m_dXMove - 0.5) * c->m_dXZoom / previous + 0.5;
}

void CCurveCtrlModel::ScaleYZoom(int clamp, double k, CCurve* c) {
  if (!c) return;
  const double previous = c->m_dYZoom;
  c->m_dPrevYZoom = previous;
  c->m_dYZoom *= std::fabs(k);
  // Unlike the x axis, only a lower bound applies here; callers limit enlargement through the
  // division value.
  if (clamp && c->m_dYZoom < 1.0 / 1024) c->m_dYZoom = 1.0 / 1024;
  // Random graphs zoom about the plot centre, which is -0.5 for the y move.
  if ((m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2) && std::fabs(previous) > 1e-8)
    c->m_dYMove = (c->m_dYMove + 0.5) * c->m_dYZoom / previous - 0.5;
  // The base value keeps its place.
  const bool zoomed = std::fabs(c->m_dYZoom) > 1e-8 && std::fabs(c->m_dYInitDiv) > kEps16;
  // The move is recomputed from the base value, not accumulated, so repeated zooms do not drift.
  // Ten divisions fill the height: with base value 5, initial division 1, zoom 2 and no base move,
  // the result is 5 / 10 * (1 - 2) = -0.5, and the base value stays at half height.
  if (m_nGraphType == GRAPH_TIME && zoomed)
    c->m_dYMove = c->m_dBaseValue / c->m_dYInitDiv / 10 * (1 - c->m_dYZoom) + c->m_dYMoveBase;
  else if (m_nGraphType == GRAPH_TORQUE && zoomed)
    c->m_dYMove = c->m_dBaseValue / c->m_dYInitDiv / 10 * (1 - c->m_dYZoom);
}

// Gives every curve from the first one past the limit the limit division;
// 1 when no curve needed it.
int CCurveCtrlModel::ClampDivisions(int axis, int minimum, double limit, bool curveSetter) {
  bool needed = false;
  const QString text = DivText(limit);
  for (int i = 0; i < GetCurveCount(); ++i) {
    CCurve* c = m_CurveArray[i].get();
    if (!c) continue;
    const double d = axis == 0 ? c->GetXDivValue() : c->GetYDivValue();
    const bool past = minimum ? d <= limit + kEps16 : d >= limit - kEps16;
    // Once one curve is past the limit, the later ones are set to it as well, even if their own
    // division is still within range. Earlier curves keep theirs.
    if (!past && !needed) continue;
    needed = true;
    if (axis == 0) SetXDivValue(i, text);
    else if (curveSetter) c->SetYDivText(text);
    else SetYDivValue(i, text);
  }
  return needed ? 0 : 1;
}

// The first clamp doubles as a test: if a curve already stands at the limit, nothing is zoomed.
// The second pulls back curves that overshot, so a division of 1.5 halved to 0.75 returns to a
// minimum of 1.
void CCurveCtrlModel::ZoomAllCurves(int axis, int minimum, double k, double limit) {
  if (!ClampDivisions(axis, minimum, limit, false)) return;
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    if (axis == 1) ScaleYZoom(1, k, c.get());
    else ScaleXZoom(c.get(), 1, k);
  }
  ClampDivisions(axis, minimum, limit, false);
}

// ---------------------------------------------------------------- limits

double CCurveCtrlModel::SamplingCycle() const {
  // Without a listener, or when it gives no cycle, the result is 0. Callers that divide by it must
  // check for that.
  double cycle = 0;
  if (m_pNotify && m_pNotify->GetCurveSamplingCycle(cycle)) return cycle;
  return 0;
}

double CCurveCtrlModel::LargestXSpan() const {
  double r = 0;
  for (const auto& c : m_CurveArray)
    if (c && c->m_XArray.GetSize()) r = std::max(r, c->m_dXMax - c->m_dXMin);
  return r;
}

// Tests the division that would result from factor k. It must stay above a tenth of the sampling
// cycle and must not exceed ten times the widest x span. With a cycle of 0.01 the lower limit is
// 0.001, so halving 0.0015 is refused. Landing exactly on the lower limit is refused too; the
// caller then sets that limit directly.
bool CCurveCtrlModel::HoriZoomAllowed(const CCurve& c, double k) const {
  if (c.m_XArray.GetSize() == 0) return false;
  const double d = c.GetXDivValue();
  return d / k - SamplingCycle() / 10 >= 1e-8 && d / k - LargestXSpan() * 10 <= 1e-8;
}

bool CCurveCtrlModel::AtSmallestHoriDiv(const CCurve& c) const {
  // A curve without x data counts as being at both limits, so both horizontal zoom commands skip
  // it.
  if (c.m_XArray.GetSize() == 0) return true;
  return std::fabs(RoundToMicro(c.GetXDivValue()) - RoundToMicro(SamplingCycle() / 10)) <= 1e-8;
}

bool CCurveCtrlModel::AtLargestHoriDiv(const CCurve& c) const {
  if (c.m_XArray.GetSize() == 0) return true;
  return std::fabs(RoundToMicro(c.GetXDivValue()) - RoundToMicro(LargestXSpan() * 10)) <= 1e-8;
}

// Resets divisions at or below about 1e-6, zero included, to 1e-6. The error display is exempt
// because it has its own limits in ZoomToBox and ZoomByFactor.
void CCurveCtrlModel::EnforceDivisionMinimum() {
  if (IsErrorDisplay()) return;
  const QString text = DivText(1e-6);
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    if (std::fabs(c->GetXDivValue()) - 1e-6 < 1e-8) c->SetXDivText(text);
    if (std::fabs(c->GetYDivValue()) - 1e-6 < 1e-8) c->SetYDivText(text);
  }
}

void CCurveCtrlModel::EnforceDivisionMaximum() {
  const QString text = DivText(99999.999999);
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    if (std::fabs(c->GetXDivValue()) - 99999.999999 > 1e-8) c->SetXDivText(text);
    if (std::fabs(c->GetYDivValue()) - 99999.999999 > 1e-8) c->SetYDivText(text);
  }
}

// ---------------------------------------------------------------- zoom commands

void CCurveCtrlModel::ZoomInHori() {
  if (m_nGraphType == GRAPH_TORQUE) {
    // The torque graph zooms all curves together and stops at a division of 1.
    ZoomAllCurves(0, 1, 2, 1);
    Rebuild();
    return;
  }
  // Copied before the loop because the loop resets m_nZoomType; otherwise curves after the first
  // would be judged by a different type.
  const int zoomType = m_nZoomType;
  for (auto& c : m_CurveArray) {
    if (!c || AtSmallestHoriDiv(*c)) continue;
    // Leaving the largest division goes back to the remembered zoom instead of doubling. This
    // holds only for type 0; after RestoreScales (2) or an area zoom (1) the remembered zoom
    // belongs to another scale.
    if (AtLargestHoriDiv(*c) && zoomType == 0) {
      c->m_dXZoom = c->m_dPrevXZoom;
    } else if (!HoriZoomAllowed(*c, 2)) {
      const double cycle = SamplingCycle();
      // Puts the curve exactly on the smallest division. With an initial division of 0.5 and a
      // cycle of 0.01 the zoom becomes 500, and 0.5 / 500 is 0.001, a tenth of the cycle.
      if (cycle != 0) c->m_dXZoom = c->m_dXInitDiv / cycle * 10;
    } else {
      ScaleXZoom(c.get(), 0, 2);
    }
    m_nZoomType = 0;
  }
  Rebuild();
}

void CCurveCtrlModel::ZoomOutHori() {
  if (m_nGraphType == GRAPH_TORQUE) {
    // Without curve 0 or 2, the first curve's base is the limit.
    const CCurve* base = GetCurveAt(0) ? GetCurveAt(0) : GetCurveAt(2);
    for (int i = 0; !base && i < GetCurveCount(); ++i) base = GetCurveAt(i);
    // The upper limit is the base curve's initial division, so the torque graph cannot be shrunk
    // beyond its starting scale.
    ZoomAllCurves(0, 0, 0.5, base ? base->m_dXInitDiv : 1.0);
    Rebuild();
    return;
  }
  const int zoomType = m_nZoomType;
  for (auto& c : m_CurveArray) {
    if (!c || AtLargestHoriDiv(*c)) continue;
    if (AtSmallestHoriDiv(*c) && zoomType == 0) {
      c->m_dXZoom = c->m_dPrevXZoom;
    } else if (!HoriZoomAllowed(*c, 0.5)) {
      const double r = LargestXSpan();
      // Puts the curve on the largest division, ten times the widest span: initial division 1 and
      // span 10 give zoom 0.01, hence a division of 100.
      if (r != 0) c->m_dXZoom = c->m_dXInitDiv / r / 10;
    } else {
      ScaleXZoom(c.get(), 0, 0.5);
    }
    m_nZoomType = 0;
  }
  Rebuild();
}

void CCurveCtrlModel::ZoomInVert() {
  if (m_nGraphType == GRAPH_TORQUE) {
    ZoomAllCurves(1, 1, 2, 0.01);
    Rebuild();
    return;
  }
  CCurve* c = GetCurCurve();
  if (!c) return;
  // Looks ahead: the zoom is skipped if half the present division would fall to about 1e-6 or
  // less.
  if (!(std::fabs(c->GetYDivValue() / 2) < 1e-6 + 1e-8)) ScaleYZoom(1, 2, c);
  Rebuild();
}

void CCurveCtrlModel::ZoomOutVert() {
  if (m_nGraphType == GRAPH_TORQUE) {
    const CCurve* base = GetCurveAt(0) ? GetCurveAt(0) : GetCurveAt(2);
    ZoomAllCurves(1, 0, 0.5, base ? base->m_dYInitDiv : 0.0);
    Rebuild();
    return;
  }
  CCurve* c = GetCurCurve();
  if (!c) return;
  // The only bound on this path is the 1/1024 zoom floor in ScaleYZoom.
  ScaleYZoom(1, 0.5, c);
  Rebuild();
}

void CCurveCtrlModel::RestoreScales() {
  // A type other than 0 stops the next horizontal zoom from returning to a zoom remembered from
  // before the reset.
  m_nZoomType = 2;
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    c->m_dXMove = c->m_dYMove = c->m_dYMoveBase = 0;
    c->m_dXZoom = c->m_dYZoom = 1;
    c->CalcInitXDiv();
    c->CalcInitYDiv();
  }
  Rebuild();
}

void CCurveCtrlModel::ZoomToPixelRect(int x1, int y1, int x2, int y2) {
  // Orders the corners so that a drag in any direction gives a box with non-negative sides.
  const KYRRECT box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (m_nGraphType == GRAPH_TORQUE) TorqueZoomBox(box);
  else ZoomToBox(box);
}

void CCurveCtrlModel::ZoomToBox(const KYRRECT& box) {
  if (m_CurveArray.empty() || box.Width() <= 0 || box.Height() <= 0) return;
  const int gw = m_rcGrid.Width(), gh = m_rcGrid.Height();
  // Integer division: how many whole times the box fits into the grid. It is 0 when the box
  // exceeds the grid in either direction, which the error display must rule out before dividing by
  // it.
  const int k = std::min(gh / box.Height(), gw / box.Width());
  if (IsErrorDisplay()) {
    double core = 0;
    if (!m_pNotify->GetRandomErrCoreDiv(core) || core < kEps16) core = 0.001;
    if (k == 0 || core / (k * GetRandomErrZoomData()) < 0.001) return;
  }
  // Offset from the box centre to the grid centre. In a grid 1000 wide starting at 0, a box at 100
  // with width 200 moves by 500 - 100 - 100 = 300. The shift has to come before the scaling,
  // because ScaleXZoom enlarges about the plot centre.
  const int dx = static_cast<int>(gw * 0.5 + m_rcGrid.left - box.left - box.Width() * 0.5);
  const int dy = static_cast<int>(gh * 0.5 + m_rcGrid.top - box.top - box.Height() * 0.5);
  if (!IsErrorDisplay()) {
    for (const auto& c : m_CurveArray) {
      if (!c) continue;
      // One curve already at the smallest division stops the command before anything is shifted,
      // so the curves are not moved without being zoomed.
      if (std::fabs(c->GetXDivValue()) - 1e-6 < 1e-8 || std::fabs(c->GetYDivValue()) - 1e-6 < 1e-8) {
        EnforceDivisionMinimum();
        return;
      }
    }
  }
  ShiftCurvesByPixels(dx, dy);
  CZWDebugger::InitInstance(0, QString())->Write("H=%d, W=%d, h=%d, w=%d\n", gh, gw, box.Height(), box.Width());
  double fx = double(gw) / box.Width();
  double fy = double(gh) / box.Height();
  // The smaller factor keeps the whole box visible: a 200 by 50 box in a 1000 by 500 grid gives 5
  // and 10, so both axes use 5.
  if (m_bSameScale) fx = fy = std::min(fx, fy);
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    ScaleXZoom(c.get(), 0, fx);
    ScaleYZoom(0, fy, c.get());
  }
  EnforceDivisionMinimum();
  Rebuild();
}

void CCurveCtrlModel::TorqueZoomBox(const KYRRECT& box) {
  // A box with one flat side is accepted; that axis then gets factor 1 and keeps its zoom.
  if (box.Width() <= 0 && box.Height() <= 0) return;
  // Both axes are clamped before either result is tested. Joining the calls with && would leave y
  // unchecked whenever x is at its limit.
  const int xOk = ClampDivisions(0, 1, 1, true);
  const int yOk = ClampDivisions(1, 1, 0.01, true);
  if (!xOk || !yOk) return;
  const double fx = box.Width() ? double(m_rcGrid.Width()) / box.Width() : 1;
  const double fy = box.Height() ? double(m_rcGrid.Height()) / box.Height() : 1;
  double x1, y1, x2, y2;
  // The corners are converted before the loop changes zooms and moves. x2 and y2 are set only if
  // the first conversion succeeds, so they may be used only when corners is true.
  const bool corners = PixelToData(box.left, box.top, x1, y1) && PixelToData(box.right, box.bottom, x2, y2);
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    ScaleXZoom(c.get(), 1, fx);
    ScaleYZoom(1, fy, c.get());
    // Replaces the move set by ScaleYZoom so that the box's lower value sits at the origin edge.
    // For y from 20 to 60 the move is -20 / 40 = -0.5, which puts 20 at 20 / 40 - 0.5 = 0.
    if (corners && std::fabs(y1 - y2) > kEps16) c->m_dYMove = -std::min(y1, y2) / std::fabs(y1 - y2);
    if (corners && std::fabs(x1 - x2) > kEps16) c->m_dXMove = -std::min(x1, x2) / std::fabs(x1 - x2);
  }
  ClampDivisions(0, 1, 1, true);
  ClampDivisions(1, 1, 0.01, true);
}

int CCurveCtrlModel::AreaEnlarge(_DBRECT rect, int mode) {
  CCurve* cur = GetCurCurve();
  if (!cur || std::fabs(rect.x2 - rect.x1) < 1e-8 || std::fabs(rect.y2 - rect.y1) < 1e-8) return 0;
  if (m_bSameScale == 1) {
    // With one common scale, mode 1 gives every curve the current curve's initial divisions; other
    // modes let each curve compute its own.
    if (mode == 1) {
      cur->CalcInitXDiv();
      cur->CalcInitYDiv();
      for (auto& c : m_CurveArray) {
        if (!c) continue;
        c->m_dXInitDiv = cur->m_dXInitDiv;
        c->m_dYInitDiv = cur->m_dYInitDiv;
      }
    } else {
      for (auto& c : m_CurveArray) {
        if (!c) continue;
        c->CalcInitXDiv();
        c->CalcInitYDiv();
      }
    }
  }
  const bool path = m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2;
  const double width = std::fabs(rect.x2 - rect.x1), height = std::fabs(rect.y2 - rect.y1);
  auto fit = [&](CCurve& c) {
    // Ten divisions must cover the rectangle: an initial division of 1 and a width of 2 give zoom
    // 5, hence divisions of 0.2. The size test at the top keeps these divisors from being zero.
    c.m_dXZoom = std::fabs(10 * c.m_dXInitDiv / (rect.x1 - rect.x2));
    c.m_dYZoom = std::fabs(10 * c.m_dYInitDiv / (rect.y2 - rect.y1));
    c.m_dXMove = -(path ? c.GetXZeroPos() : 0) - rect.x1 / width;
    c.m_dYMove = c.GetYZeroPos(32) - rect.y2 / height;
  };
  // Saved before fit overwrites them, since the other curves follow by ratio. If the current curve
  // goes from 2 to 10, a curve at zoom 3 goes to 15.
  const double oldX = cur->m_dXZoom, oldY = cur->m_dYZoom;
  fit(*cur);
  const double rx = std::fabs(oldX) > kEps16 ? cur->m_dXZoom / oldX : 1;
  const double ry = std::fabs(oldY) > kEps16 ? cur->m_dYZoom / oldY : 1;
  for (auto& c : m_CurveArray) {
    if (!c || c.get() == cur) continue;
    if (m_bCommonRange == 1) {
      fit(*c);
    } else {
      c->m_dXZoom *= rx;
      c->m_dYZoom *= ry;
      c->m_dXMove = cur->m_dXMove;
      c->m_dYMove = cur->m_dYMove;
    }
  }
  EnforceDivisionMinimum();
  Rebuild();
  return 1;
}

void CCurveCtrlModel::ZoomByFactor(double k) {
  if (k > 1 && IsErrorDisplay()) {
    double core = 0;
    if (!m_pNotify->GetRandomErrCoreDiv(core) || core < kEps16) core = 0.001;
    if (core / (k * GetRandomErrZoomData()) < 0.001) return;
  }
  if (k < 1 && IsErrorDisplay()) {
    double value = 0.001;
    m_pNotify->GetDivRandomErrValue(value);
    // Compares in thousandths as a 64-bit integer, since larger values would not fit in an int.
    // Shrinking stops once the value reaches about 999999.999.
    if (static_cast<long long>(value * 1000) > 999999998) return;
  }
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    const double old = c->m_dXZoom;
    c->m_dPrevXZoom = old;
    c->m_dXZoom = old * k;
    // Same fixed centre as in ScaleXZoom, but without its clamps, so a time graph may go below
    // zoom 1 here.
    if (std::fabs(old) > 1e-8) c->m_dXMove = 0.5 + k * (c->m_dXMove - 0.5);
    ScaleYZoom(1, k, c.get());
  }
  // Enlarging can only make divisions too small and shrinking only too large, so one check is
  // enough for each direction.
  if (k > 1) EnforceDivisionMinimum();
  else EnforceDivisionMaximum();
  Rebuild();
}

int CCurveCtrlModel::IsCurveRestore() const {
  for (const auto& c : m_CurveArray) {
    if (!c) continue;
    // Summing absolute values keeps opposite offsets from cancelling out. One curve at its default
    // position and scale is enough for a result of 1.
    if (std::fabs(c->m_dYMove) + std::fabs(c->m_dXMove) + std::fabs(c->m_dXZoom - 1) + std::fabs(c->m_dYZoom - 1) <
        kEps15)
      return 1;
  }
  return 0;
}

int CCurveCtrlModel::ZoomToSelectedAreaX() {
  CCurve* cur = GetCurCurve();
  if (!cur) return 0;
  double span;
  if (m_nAreaSync == 1) {
    span = m_dAreaEndX - m_dAreaStartX;
  } else {
    // Indices must be valid in both arrays, so the shorter one sets the bound.
    const int n = std::min(cur->m_XArray.GetSize(), cur->m_YArray.GetSize());
    if (m_nAreaStart < 0 || m_nAreaEnd < 0 || m_nAreaStart >= n || m_nAreaEnd >= n) return 0;
    span = cur->GetXValue(m_nAreaEnd) - cur->GetXValue(m_nAreaStart);
  }
  if (std::fabs(span) < 1e-8) return 0;
  for (auto& c : m_CurveArray)
    if (c) c->m_dXZoom = cur->m_dXInitDiv * 10 / span;
  m_nZoomType = 1;
  Rebuild();
  return 1;
}

int CCurveCtrlModel::ZoomToSelectedAreaMove() {
  if (m_nAreaSync == 0 && m_nAreaStart == m_nAreaEnd) return 0;
  int common = INT32_MAX;
  if (m_nAreaSync == 1) {
    for (const auto& c : m_CurveArray) {
      if (!c || c->GetPointCount() == 0) continue;
      int index;
      c->GetIndexOfXValue(m_dAreaStartX, index, 1, 2, 0, 1);
      // With synchronized areas, the leftmost start pixel becomes the common target, so all curves
      // aim from the same point. Curves without a matching index are left out.
      if (index >= 0) common = std::min(common, c->GetPointX(index));
    }
    if (common == INT32_MAX) return 0;
  }
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    const int target = m_nAreaSync == 1 ? common : c->GetPointCount() ? c->GetPointX(m_nAreaStart) : -1;
    // Turns the pixel distance to the grid's left edge into a fraction of the plot width: left
    // edge 50, target 250 and width 1000 give -0.2.
    if (c->m_rcPlot.Width() != 0) c->m_dXMove += double(m_rcGrid.left - target) / c->m_rcPlot.Width();
  }
  Rebuild();
  return 1;
}

void CCurveCtrlModel::OnAreaEnlarge() {
  if (m_nAreaState != 3 || m_nGraphType != GRAPH_TIME) return;
  bool shown = false;
  for (const auto& c : m_CurveArray) shown = shown || (c && c->m_bVisible);
  if (!shown) return;
  // The zoom comes first, because the move works from the curves' pixel positions, which must
  // already reflect the new scale.
  if (ZoomToSelectedAreaX() == 1) ZoomToSelectedAreaMove();
}

// ---------------------------------------------------------------- size and scroll bars

void CCurveCtrlModel::OnSize(int width, int height) {
  SetClientSize(width, height);
  // The size is stored even before the control is created, but the layout work waits until then.
  if (!m_bCreated) return;
  CalcLayout();
  MapCurvesToPlot();
  if (m_nGraphType != GRAPH_CIRCLE) {
    for (auto& c : m_CurveArray) {
      if (!c) continue;
      c->BuildYScaleTexts(GetCurveCount());
      c->BuildXScaleTexts();
    }
  }
  CalcCurveOrigins();
  CalcGridLines();
  if (m_bShowScaleTag) CalcTagsAndLabels();
  CalcCurvePoints();
  if (m_pNotify) m_pNotify->AllBtnShow();
  UpdateHScrollBar();
}

// Scroll units per pixel, chosen to keep the scroll range within 32767. The result is 10, 1 or a
// fraction: at width 1000, zoom 2 gives 10 (range 20000), zoom 5 gives 1 (range 5000) and zoom 100
// gives 0.32767 (range 32767).
double CCurveCtrlModel::ScrollUnitsX() const {
  const CCurve* c = GetCurCurve();
  double r = 1;
  if (c && std::fabs(m_rcGrid.Width() * c->m_dXZoom) >= kEps16) r = 32767.0 / m_rcGrid.Width() / c->m_dXZoom;
  return r >= 10 ? 10 : r > 1 ? 1 : r;
}

double CCurveCtrlModel::ScrollUnitsY() const {
  const CCurve* c = GetCurCurve();
  double r = 1;
  if (c && std::fabs(m_rcGrid.Height() * c->m_dYZoom) >= 1e-8) r = 32767.0 / m_rcGrid.Height() / c->m_dYZoom;
  return r >= 10 ? 10 : r > 1 ? 1 : r;
}

void CCurveCtrlModel::UpdateHScrollBar() {
  const CCurve* c = GetCurCurve();
  if (!c) return;
  if ((m_nGraphType != GRAPH_TIME && m_nGraphType != GRAPH_TORQUE) || c->m_dXZoom - 1 <= 1e-8) {
    m_HScroll = CurveScrollBar{};
    return;
  }
  // One visible page in scroll units. With width 1000, zoom 2 and move -0.5, the page is 10000,
  // the maximum 20000 and the position 5000.
  const double units = ScrollUnitsX() * m_rcGrid.Width();
  m_HScroll.bVisible = true;
  m_HScroll.nMin = 0;
  m_HScroll.nMax = static_cast<int>(units * c->m_dXZoom);
  m_HScroll.nPage = static_cast<int>(std::max(units, 1.0));
  m_HScroll.nPos = std::max(0, static_cast<int>(-units * c->m_dXMove));
}

void CCurveCtrlModel::UpdateVScrollBar() {
  const CCurve* c = GetCurCurve();
  if (!c) return;
  if (m_nGraphType != GRAPH_TORQUE || !(c->m_dYZoom - 1 > 1e-8)) {
    m_VScroll = CurveScrollBar{};
    return;
  }
  const double units = ScrollUnitsY() * m_rcGrid.Height();
  m_VScroll.bVisible = true;
  m_VScroll.nMin = 0;
  m_VScroll.nPage = static_cast<int>(std::max(units, 1.0));
  m_VScroll.nMax = static_cast<int>(units * c->m_dYZoom);
  // The bar counts from the top while the y move counts from the bottom. With maximum 20000 and
  // page 10000, move 0 gives position 10000, the lowest, and move -1 gives 0.
  m_VScroll.nPos = std::max(0, m_VScroll.nMax + static_cast<int>(units * c->m_dYMove) - m_VScroll.nPage);
}

void CCurveCtrlModel::OnHScroll(int code, int position) {
  if ((m_nGraphType != GRAPH_TIME && m_nGraphType != GRAPH_TORQUE) || m_CurveArray.empty()) return;
  CurveScrollBar& bar = m_HScroll;
  int pos = bar.nPos;
  const int line = std::max(bar.nPage / 10, 1);
  switch (code) {
    case SB_LINELEFT: pos -= line; break;
    case SB_LINERIGHT: pos += line; break;
    case SB_PAGELEFT: pos -= bar.nPage; break;
    case SB_PAGERIGHT: pos += bar.nPage; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    case SB_LEFT: pos = bar.nMin; break;
    case SB_RIGHT: pos = bar.nMax; break;
    default: break;
  }
  // std::clamp needs its lower bound not to exceed the upper one, which the inner max guarantees.
  pos = std::clamp(pos, bar.nMin, std::max(bar.nMin, bar.nMax));
  const double units = ScrollUnitsX();
  if (pos == bar.nPos || units < kEps16) return;
  for (auto& c : m_CurveArray)
    if (c && c->m_rcPlot.Width() != 0) c->m_dXMove = -pos / units / c->m_rcPlot.Width();
  bar.nPos = pos;
  GraphRefresh(0, 0, 1);
}

void CCurveCtrlModel::OnVScroll(int code, int position) {
  if (m_nGraphType != GRAPH_TORQUE || !GetCurCurve()) return;
  CurveScrollBar& bar = m_VScroll;
  int pos = bar.nPos;
  const int line = std::max(bar.nPage / 10, 1);
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= bar.nPage; break;
    case SB_PAGEDOWN: pos += bar.nPage; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    default: break;
  }
  // The last position is one page before the maximum, where the bottom of the graph is in view.
  pos = std::clamp(pos, bar.nMin, std::max(bar.nMin, bar.nMax - bar.nPage));
  // Distance from that bottom position, undoing the flip in UpdateVScrollBar. With maximum 20000,
  // page 10000 and position 4000, q is 6000; at 10 units per pixel and height 1000 the move is
  // -0.6.
  const int q = bar.nMax - bar.nPage - pos;
  const double units = ScrollUnitsY();
  if (pos == bar.nPos || units < 1e-8) return;
  for (auto& c : m_CurveArray)
    if (c && c->m_rcPlot.Height() != 0) c->m_dYMove = -q / units / c->m_rcPlot.Height();
  bar.nPos = pos;
  GraphRefresh(0, 0, 1);
}
