// The curve control's object: defaults, layout of the grid rectangle, the
// rebuild sequence and its steps, and the curves built from graph text.

#include "CurveCtrlModel.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cmath>

using namespace curve;

namespace {
// The graphs with scale labels, origins and margins by the label column.
bool HasScales(int type) {
  return type == GRAPH_TIME || type == GRAPH_FREQUENCY || type == GRAPH_RANDOM || type == GRAPH_FFT ||
         type == GRAPH_RANDOM2 || type == GRAPH_TORQUE;
}
}  // namespace

CCurveCtrlModel::CCurveCtrlModel() = default;
CCurveCtrlModel::~CCurveCtrlModel() = default;

// Curves copy the type in AddCurve and are not updated here, while RollBackZoom tests each curve's
// own copy, so set the type before adding curves. The tip flag is only switched on; changing to
// another type leaves it as it was.
void CCurveCtrlModel::SetGraphType(int type) {
  m_nGraphType = type;
  m_bCommonRange = type == GRAPH_RANDOM || type == GRAPH_RANDOM2 || type == GRAPH_TORQUE ? 1 : 0;
  if (type == GRAPH_TIME || type == GRAPH_RANDOM || type == GRAPH_RANDOM2) m_bShowPointTip = 1;
}

// Answers 1 when the parent lacks room. The margins are added to the request: for (190, 380) the
// parent needs a width of 580 and a height of 380. An unset parent size counts as 0 by 0, thus too
// small; before creation the answer is 0.
int CCurveCtrlModel::IsCurveRectTooSmall(int nHeight, int nWidth) const {
  if (!m_bCreated) return 0;
  const auto [width, height] = m_ParentSize.value_or(std::pair<int, int>{0, 0});
  return width >= nWidth + 200 && height / 2 >= nHeight ? 0 : 1;
}

void CCurveCtrlModel::CalcLayout() {
  m_rcClient = KYRRECT{0, 0, std::max(m_nClientWidth, 0), std::max(m_nClientHeight, 0)};
  KYRRECT grid = m_rcClient;
  if (HasScales(m_nGraphType)) {
    if (IsCurveRectTooSmall(190, 380)) {
      grid = {grid.left + 16, grid.top + 24, grid.right - 16, grid.bottom - 8};
    } else {
      // The left margin widens to the label column when the scale labels need more room than the
      // configured margin.
      const int left = std::max(m_nMarginLeft, LabelColumnWidth());
      grid = {grid.left + left, grid.top + m_nMarginTop, grid.right - m_nMarginRight, grid.bottom - m_nMarginBottom};
    }
  } else if (m_nGraphType == GRAPH_CIRCLE) {
    // The circle graph needs a square. In a 400 by 300 client the grid is first 368 by 252, then
    // moves in by 58 on the left and ends at x 74 to 326. When it is taller than wide, the bottom
    // is cut instead and the top stays.
    grid = {grid.left + 16, grid.top + 32, grid.right - 16, grid.bottom - 16};
    const int w = grid.Width(), h = grid.Height();
    if (h > w) {
      grid.bottom = grid.top + std::max(w, 0);
    } else if (h >= 0) {  // square, centred
      grid.left += (w - h) / 2;
      grid.right = grid.left + h;
    }
  } else {
    grid = {grid.left + m_nMarginLeft, grid.top + m_nMarginTop, grid.right - m_nMarginRight,
            grid.bottom - m_nMarginBottom};
  }
  // Margins larger than the client would turn the rectangle inside out; it collapses to zero size
  // instead.
  if (grid.right < grid.left) grid.right = grid.left;
  if (grid.bottom < grid.top) grid.bottom = grid.top;
  // The buttons are notified only when the rectangle really changed, not on each rebuild.
  if (!(grid == m_rcGrid)) {
    m_rcGrid = grid;
    if (m_pNotify) m_pNotify->AllBtnShow();
  }
}

void CCurveCtrlModel::CalcLinearGridLines() {
  m_HGridLines.clear();
  m_VGridLines.clear();
  if (!HasGrid()) return;
  const KYRRECT& g = m_rcGrid;
  for (int i = 0; i <= 10; ++i) m_HGridLines.append(g.bottom - static_cast<int>(i * (g.bottom - g.top) / 10.0));
  for (int i = 0; i <= 10; ++i) m_VGridLines.append(g.left + static_cast<int>(i * (g.right - g.left) / 10.0));
}

// Decades of the logarithmic axis; an extent at or below zero has no
// logarithm and gives the linear grid.
void CCurveCtrlModel::CalcLogGridLines(double xMax, double xMin) {
  // The linear grid comes first because the horizontal lines are kept from it; the vertical ones
  // are replaced once the extent proves usable.
  CalcLinearGridLines();
  if (!HasGrid()) return;
  if (!GetCurCurve() || xMax < kEps15 || xMin < kEps15) return;
  const double e = std::log10(xMax) - std::log10(xMin);
  if (std::fabs(e) < kEps15) return;
  m_VGridLines.clear();
  if (e <= 0) return;
  const KYRRECT& g = m_rcGrid;
  for (int j = 0; j < e; ++j) {
    for (int k = 1; k <= 9; ++k) {
      // Positions are fractions of the e decades across the width. With e = 2 and a width of 400,
      // k = 2 in the first decade lies at 60 and the second decade starts at 200. With e = 2.5 the
      // third decade stops at k = 4, where 2.60 passes the right edge.
      const int x = g.left + static_cast<int>(std::log10(k * std::pow(10.0, j)) * (g.right - g.left) / e);
      if (x >= g.right) {
        m_VGridLines.append(g.right);
        break;
      }
      m_VGridLines.append(x);
    }
  }
}

void CCurveCtrlModel::CalcGridLines() {
  switch (m_nGraphType) {
    case GRAPH_TIME:
    case GRAPH_RANDOM:
    case GRAPH_RANDOM2:
    case GRAPH_TORQUE: CalcLinearGridLines(); break;
    case GRAPH_FREQUENCY:
      if (const CCurve* c = GetCurCurve()) CalcLogGridLines(c->m_dXMax, c->m_dXMin);
      else CalcLinearGridLines();
      break;
    // The FFT axis spans the range of all curves, whereas the frequency graph follows the current
    // curve alone.
    case GRAPH_FFT: CalcLogGridLines(m_dAllXMax, m_dAllXMin); break;
    default: break;
  }
}

void CCurveCtrlModel::ExtendYRange(int bTop, double v) {
  if (m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2 || m_nGraphType == GRAPH_TORQUE) return;
  // The digit count of the rounded value gives its magnitude, and the margin is a tenth of that.
  // For v = 250 there are 3 digits, p is 100 and the maximum becomes about 260; below 1 the text
  // is still one digit, so the margin is 0.1.
  const int n = static_cast<int>(platform::FormatC("%.0f", std::fabs(v)).size());
  const double p = std::floor(std::pow(10.0, n - 1));
  const double step = p * static_cast<double>(0.1f);
  if (bTop == 1) {
    if (v + p * 0.1 > m_dAllYMax) m_dAllYMax = v + step;
  } else if (v - p * 0.1 < m_dAllYMin) {
    m_dAllYMin = v - step;
  }
}

void CCurveCtrlModel::ClampMoves() {
  if (m_nGraphType == GRAPH_CIRCLE || m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2) return;
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    double& z = c->m_dXZoom;
    double& m = c->m_dXMove;
    if (z < 1 && m_nGraphType != GRAPH_TIME) z = 1;
    else if (z <= 1) m = 0;
    // The move stays within -(zoom - 1) and 0, so a zoom of 4 allows -3 to 0. A time graph may
    // keep a zoom below 1, where that lower bound turns positive; the move is then held at 0.
    if (m > 0) m = 0;
    else if (m < -(z - 1)) m = (m_nGraphType == GRAPH_TIME && z < 1) ? 0 : -(z - 1);
    if (m_nGraphType == GRAPH_TORQUE && c->m_dYMove > kEps16) c->m_dYMove = 0;
  }
}

void CCurveCtrlModel::MapCurvesToPlot() {
  for (auto& c : m_CurveArray)
    if (c) c->CalcPixPerUnit(m_rcGrid);
}

void CCurveCtrlModel::CalcCurveOrigins() {
  if (!HasScales(m_nGraphType)) return;
  const int n = GetCurveCount();
  for (auto& c : m_CurveArray) {
    if (!c) continue;
    // The zero position is a fraction of the grid: 0.5 in a grid with top 40 and height 300 gives
    // 190.
    c->m_dYOrigin = m_rcGrid.top + c->GetYZeroPos(n) * m_rcGrid.Height();
    c->m_dXOrigin = m_rcGrid.left + c->GetXZeroPos() * m_rcGrid.Width();
  }
}

void CCurveCtrlModel::RollBackZoom() {
  for (auto& c : m_CurveArray) {
    if (!c || (c->m_nGraphType != GRAPH_RANDOM && c->m_nGraphType != GRAPH_RANDOM2)) continue;
    // The moves are rescaled before the zooms are overwritten, since both factors are needed.
    // Going from zoom 2 back to 1, an X move of -0.5 becomes 0. A near-zero zoom would divide by
    // zero, so its move is left alone.
    if (std::fabs(c->m_dXZoom) > kTiny) c->m_dXMove = 0.5 + (c->m_dXMove - 0.5) * c->m_dPrevXZoom / c->m_dXZoom;
    if (std::fabs(c->m_dYZoom) > kTiny) c->m_dYMove = (c->m_dYMove + 0.5) * c->m_dPrevYZoom / c->m_dYZoom - 0.5;
    c->m_dXZoom = c->m_dPrevXZoom;
    c->m_dYZoom = c->m_dPrevYZoom;
  }
  CalcCurveOrigins();
  // The result is ignored here, so a rollback cannot set off another one.
  for (auto& c : m_CurveArray)
    if (c && c->m_XArray.GetSize()) c->CalcPoints(m_rcGrid, 0, 0);
}

// Curves without values have nothing to map and do not stop the others.
void CCurveCtrlModel::CalcCurvePoints() {
  // Without a grid the old screen points are dropped, so hit tests find nothing.
  if (!HasGrid()) {
    for (auto& c : m_CurveArray)
      if (c) c->ClearPoints();
    return;
  }
  for (auto& c : m_CurveArray) {
    if (!c || c->m_XArray.GetSize() == 0) continue;
    if (m_nGraphType == GRAPH_TIME) {
      c->CalcVisiblePoints(m_rcGrid, 2);
    } else if (m_nGraphType == GRAPH_RANDOM || m_nGraphType == GRAPH_RANDOM2) {
      // One failing curve rolls back the zoom of all random curves. RollBackZoom recomputes the
      // points of every curve with values, so the loop ends here.
      if (!c->CalcPoints(m_rcGrid, 1, 0)) {
        RollBackZoom();
        return;
      }
    } else if (m_nGraphType == GRAPH_CIRCLE) {
      c->CalcPoints(m_rcGrid, 0, 0);
    } else {
      c->CalcVisiblePoints(m_rcGrid, 0);
    }
  }
}

void CCurveCtrlModel::Rebuild() { GraphRefresh(1, 1, 1); }

// The order matters: moves are clamped before anything is mapped, and the layout comes before the
// steps that read the grid rectangle. CalcGridCrossPoints also validates the measured points. With
// bPoints 0 the screen points of the last run stay in use.
void CCurveCtrlModel::GraphRefresh(int bHScroll, int bVScroll, int bPoints) {
  ++m_nRebuildCount;
  ExtendYRange(0, m_dAllYMin);
  ExtendYRange(1, m_dAllYMax);
  ClampMoves();
  CalcLayout();
  MapCurvesToPlot();
  CalcCurveOrigins();
  if (bPoints) CalcCurvePoints();
  CalcGridLines();
  if (m_bShowScaleTag) CalcTagsAndLabels();
  CalcGridCrossPoints();
  CalcAreaRect();
  if (bHScroll) UpdateHScrollBar();
  if (bVScroll) UpdateVScrollBar();
  ReportZoomState();
  if (m_pNotify) m_pNotify->Invalidate();
}

// The next or previous shown curve becomes current; the rebuild computes
// no points.
void CCurveCtrlModel::CurveChange(int nDir) {
  const int n = GetCurveCount();
  for (int step = 1; step <= n; ++step) {
    // The remainder is taken twice because C++ gives a negative one for a negative operand: from
    // curve 0 of 3, one step back is -1, then 2. The last step tests the current curve itself.
    const int i = ((m_nCurCurve + (nDir == 1 ? step : -step)) % n + n) % n;
    if (m_CurveArray[i] && m_CurveArray[i]->m_bVisible) {
      m_nCurCurve = i;
      break;
    }
  }
  GraphRefresh(1, 1, 0);
}

// Returns the new curve's index, or -1 for an empty or already used name; AddPoint finds curves by
// name, so names must be unique.
int CCurveCtrlModel::AddCurve(const QString& name, std::uint32_t color, std::uint32_t color2) {
  if (name.isEmpty()) return -1;
  for (const auto& c : m_CurveArray)
    if (c && c->m_strName == name) return -1;
  auto c = std::make_unique<CCurve>();
  c->m_strName = name;
  c->m_crColor = color;
  c->m_crColor2 = color2;
  c->m_nPenStyle = 0;
  c->m_nPenWidth = 1;
  c->m_nGraphType = m_nGraphType;
  QString digits = name;
  digits.remove(QStringLiteral("KYR2Curve"));
  // "KYR2Curve7" gives 7; a remainder that is not a number gives 0.
  c->m_nIndex = digits.toInt();
  m_CurveArray.push_back(std::move(c));
  return GetCurveCount() - 1;
}

int CCurveCtrlModel::AddPoint(const QString& name, double x, double y) {
  if (name.isEmpty()) return 0;
  for (auto& c : m_CurveArray) {
    if (!c || c->m_strName != name) continue;
    c->AddValue(x, y);
    // The overall X range only widens here, and nothing is redrawn until a rebuild.
    m_dAllXMax = std::max(m_dAllXMax, x);
    m_dAllXMin = std::min(m_dAllXMin, x);
    return 1;
  }
  return 0;
}

// The array keeps ownership, so the pointer dies with DeleteAllCurves. An index out of range gives
// null.
CCurve* CCurveCtrlModel::GetCurveAt(int index) const {
  if (index < 0 || index >= GetCurveCount()) return nullptr;
  return m_CurveArray[index].get();
}

void CCurveCtrlModel::DeleteAllCurves() { m_CurveArray.clear(); }

void CCurveCtrlModel::SetFreqKindFromUnit(const QString& unitText) {
  if (m_nGraphType != GRAPH_FREQUENCY) return;
  const QString lower = unitText.toLower();
  // A text with neither unit keeps the kind, which is still copied to the curves.
  if (lower.contains(QStringLiteral("[deg]"))) m_nFreqKind = 1;
  else if (lower.contains(QStringLiteral("[db]"))) m_nFreqKind = 0;
  for (auto& c : m_CurveArray)
    if (c) c->m_nFreqKind = m_nFreqKind;
}
