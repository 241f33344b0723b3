// The shared plot area and scales of the graph windows: the stored
// arbitrary-path limits shown by every window and taken back from them after
// a paint, the same-division mode of the path graphs and the time graph's
// stored division and move.

#include "graph/GraphContainerLogic.h"

#include "CurveCtrlModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <algorithm>

namespace {

_DBRECT RectOf(const _stCurveRandomCoorSetting& setting) {
  return _DBRECT{setting.Values[0], setting.Values[1], setting.Values[2], setting.Values[3]};
}

bool IsPathGraph(int graphType) { return graphType == kGraphTypeRandom || graphType == kGraphTypeRandomCompare; }

}  // namespace

void CGraphContainerLogic::SetCurveArea(int mode) {
  if (!m_pNode) return;
  const _DBRECT limits = RectOf(m_pNode->GetCurveRandomCoordinateSetting(m_nCurveChangeType));
  for (IGraphWindow* window : m_GraphWindows)
    if (window && window->HasCurveCtrl()) window->AreaEnlarge(limits, mode);
}

void CGraphContainerLogic::GetCurveArea() {
  if (!m_pNode || !IsPathGraph(m_nGraphType)) return;
  _stCurveRandomCoorSetting setting = m_pNode->GetCurveRandomCoordinateSetting(m_nCurveChangeType);
  for (IGraphWindow* window : m_GraphWindows) {
    _DBRECT area;
    if (!window || !window->HasCurveCtrl() || !window->GetCurveArea(area)) continue;
    // The window gives left, upper, right, lower; the setting keeps the
    // minimum and maximum of each axis, the form the windows zoom to.
    setting.Values[0] = std::min(area.x1, area.x2), setting.Values[2] = std::max(area.x1, area.x2);
    setting.Values[1] = std::min(area.y1, area.y2), setting.Values[3] = std::max(area.y1, area.y2);
  }
  const bool valid = IsValidRandomCoordinateSetting(setting) == 1;
  if (!valid) AdjustRandomCoordinateSetting(setting);
  m_pNode->SetCurveRandomCoordinateSetting(setting, m_nCurveChangeType);
  if (!valid) SetCurveArea(0);
}

void CGraphContainerLogic::SetSameScale() {
  if (!m_pNode || !IsPathGraph(m_nGraphType)) return;
  const int mode = m_pNode->GetCurveRandomCoordinateSetting(m_nCurveChangeType).Mode;
  for (IGraphWindow* window : m_GraphWindows)
    if (window && window->HasCurveCtrl()) window->SetSameScale(mode);
}

void CGraphContainerLogic::SetSameDiv() {
  if (!m_pNode) return;
  if (m_nGraphType == kGraphTypeTime) {
    const _stSingleCurveSetting* first = m_pNode->GetCurveSetting(0, kCurveTypeTime);
    const double move = first ? first->XOffRate : 0.0;
    SetXDivValue(m_pNode->GetXDivValue());
    IGraphWindow* window = GetFirstGraphWindow();
    if (window && window->HasCurveCtrl() && m_pNode->GetNodeType() != 120) window->SetHoriMoveTimes(move);
  } else if (IsPathGraph(m_nGraphType)) {
    SetCurveArea(0);
  }
}

void CGraphContainerLogic::SetXDivValue(double value) {
  IGraphWindow* window = GetFirstGraphWindow();
  if (window && window->HasCurveCtrl()) window->SetXDivValue(value);
}

// The curve control model's side of the same calls.

int CCurveCtrlGraphWindow::AreaEnlarge(const _DBRECT& limits, int mode) { return m_Model.AreaEnlarge(limits, mode); }
int CCurveCtrlGraphWindow::GetCurveArea(_DBRECT& area) const { return m_Model.GetCurveArea(area); }
void CCurveCtrlGraphWindow::SetSameScale(int mode) { m_Model.SetSameScale(mode); }
void CCurveCtrlGraphWindow::SetHoriMoveTimes(double move) { m_Model.SetHoriMoveTimes(move); }
