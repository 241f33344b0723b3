// The check boxes of the curve-information rows, the selected curve, and
// the horizontal moves of compared curves.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "graph/CurveSelection.h"

#include "GridModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <QAbstractButton>
#include <QWidget>

namespace {

// Ties the check boxes of the information rows to curve visibility: a click is turned into a row,
// the row into a curve, and DisplayCurve stores the state in the node before the graph window
// shows it. SetCheckBoxInfo goes the other way and fills the boxes from the stored settings, using
// the grids and rows handed over beforehand. The rest keeps the selected curve in step with the
// node and shifts a compared curve, with m_bMoveFlag holding off a second move.
constexpr int kTagReference = 0;
constexpr int kNodeTimeCompare = 120;

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::SetCurveInfoGrids(CGridModel* table1, CGridModel* table2) {
  m_pCurveInfoGrid[0] = table1;
  m_pCurveInfoGrid[1] = table2;
}

int CKYR2ViewLogicGraphContainerDlg::GetCurveDefaultCheckStatus(const _stSingleCurveSetting* setting) const {
  return curveselection::GetCurveDefaultCheckStatus(setting);
}

int CKYR2ViewLogicGraphContainerDlg::DisplayCurve(int curve, int show, const QList<int>& curveTypes) {
  if (curve < 0 || curveTypes.isEmpty() || m_arrGraphDlg.empty() || !m_pNodeData) return 0;
  // The reference path cannot be hidden: the window keeps it as the settings do.
  int shown = show;
  for (int type : curveTypes) {
    _stSingleCurveSetting* setting = m_pNodeData->GetCurveSetting(curve, type);
    // The first type without a setting ends the pass; types before it keep the new state.
    if (!setting) break;
    // A reference curve found in one of the types keeps the window at 1, even if other types store
    // show = 0.
    if (setting->CurveAux2 == kTagReference) shown = 1;
    setting->CurveIsShow = setting->CurveAux2 == kTagReference ? 1 : show;
  }
  m_pNodeData->SetDataStatus(kStatusCurveSettings, 1, 0);
  m_pNodeData->UpdateCurveShow(curve, shown);
  return m_arrGraphDlg[0]->ShowCurve(curve, shown);
}

int CKYR2ViewLogicGraphContainerDlg::OnCheckBoxClicked(std::uintptr_t wParam, std::intptr_t image) {
  if (!m_pNodeData) return 0;
  if (image != curveselection::kCheckChecked && image != curveselection::kCheckUnchecked) return 0;
  // The row is in the upper 16 bits: 0x00050001 gives row 5.
  const int row = static_cast<int>((wParam >> 16) & 0xFFFF);
  int curve = GetCurveNo(row);
  // A row with no curve number counts as the first curve.
  if (curve == -1) curve = 0;
  DisplayCurve(curve, image == curveselection::kCheckChecked ? 1 : 0,
               curveselection::CheckBoxCurveTypes(m_nGraphType));
  // Asked after DisplayCurve, so the answer includes the curve just switched.
  UpdateGraphInfoStatus(OnIsAllCurveHide() ? 0 : 1);
  OnGraphRefresh(1);
  platform::Send(GetWindowId(), framesent::WM_UPDATE_CURVE_INFO, 0, 0);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::SetCheckBoxInfo(CGridModel* grid, const QStringList& rows) {
  if (!grid || rows.isEmpty() || !m_pNodeData || m_arrGraphDlg.empty()) return 0;
  const bool selectGrid = grid == GetCurveInfoSelectCtrl();
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  const int set = curveselection::FillCheckBoxes(*grid, rows, [&](int row) {
    const int curve = GetCurveNo(row);
    // -1 goes back for a row that gets no state: no curve, not the selectable grid, or not a
    // block's first row.
    if (curve == -1 || !selectGrid || !m_checkBoxRows.contains(row)) return -1;
    const _stSingleCurveSetting* setting = m_pNodeData->GetCurveSetting(curve, m_nCurveChangeType);
    if (!setting) return -1;
    return first->IsCurveDrawDataExist(curve) ? GetCurveDefaultCheckStatus(setting) : curveselection::kCheckNoData;
  });
  if (set > 0) {
    // The repaint applies only when the object behind the model is also a widget.
    if (auto* widget = dynamic_cast<QWidget*>(grid)) widget->update();
  }
  return 1;
}

CGridModel* CKYR2ViewLogicGraphContainerDlg::GetCurveInfoSelectCtrl() const {
  if (!m_pNodeData) return nullptr;
  switch (curveselection::CurveInfoSelectTable(m_nGraphType, m_pNodeData->GetNodeType())) {
    case curveselection::kTable1: return m_pCurveInfoGrid[0];
    case curveselection::kTable2: return m_pCurveInfoGrid[1];
    default: return nullptr;
  }
}

int CKYR2ViewLogicGraphContainerDlg::IsEnableSelectCurveInfo() const {
  return m_pNodeData ? curveselection::IsEnableSelectCurveInfo(m_nGraphType, m_pNodeData->GetNodeType()) : 0;
}

void CKYR2ViewLogicGraphContainerDlg::GetCurveNameTextCustom(int colour, _GV_ITEM& item) const {
  curveselection::GetCurveNameTextCustom(item.szText, m_checkBoxRows.contains(item.row), static_cast<COLORREF>(colour),
                                         m_crMarkColor, item);
}

// Without a second grid, types 0 and 4 fall back to the first; with no grid the answer is -1.
int CKYR2ViewLogicGraphContainerDlg::GetCurveNo(int row) const {
  // The time-curve table on time and FFT graphs, else the curve-information table.
  const CGridModel* grid = (m_nGraphType == 0 || m_nGraphType == 4) && m_pCurveInfoGrid[1] ? m_pCurveInfoGrid[1]
                                                                                          : m_pCurveInfoGrid[0];
  return grid ? curveselection::GetCurveNo(*grid, row) : -1;
}

void CKYR2ViewLogicGraphContainerDlg::UpdateSelCurve() {
  if (!m_pNodeData) return;
  const int nodeType = m_pNodeData->GetNodeType();
  // Circle graphs of node type 121 take the node's selection only while it is pending; type 101
  // takes it on each call.
  const bool applies = (m_nGraphType == kGraphTypeCircle &&
                        (nodeType == 101 || (nodeType == 121 && m_bSelectionPending))) ||
                       m_nGraphType == kGraphTypeRandom || m_nGraphType == kGraphTypeTorque;
  if (applies) {
    m_nCurCurveSelect = m_pNodeData->GetCurSelectCurve(m_nCurveChangeType);
    if (m_nCurCurveSelect >= 0 && m_nCurCurveSelect < m_logic.GetAllCurveCount() && !m_arrGraphDlg.empty()) {
      m_arrGraphDlg[0]->UpdateSelCurve(m_nCurCurveSelect, 1);
    }
  }
  // Cleared even when nothing applied, so a pending selection lasts for one call.
  m_bSelectionPending = 0;
}

void CKYR2ViewLogicGraphContainerDlg::SetCurCurveSelectStatus() {
  if (m_pNodeData) m_pNodeData->SetCurCurveSelectStatus(m_nCurCurveSelect, m_nCurveChangeType);
}

void CKYR2ViewLogicGraphContainerDlg::MoveCurveHori(int left, int byOffset) {
  if (!m_bMoveFlag) return;
  // Taken before the move so that another call returns at once; SetNodeCurveOffset sets it back
  // where it gives up.
  m_bMoveFlag = 0;
  if (m_pNodeData && m_pNodeData->GetNodeType() == kNodeTimeCompare && byOffset) {
    SetNodeCurveOffset(left);
  } else if (left) {
    OnBtnClickedMoveleft();
  } else {
    OnBtnClickedMoveright();
  }
}

void CKYR2ViewLogicGraphContainerDlg::SetNodeCurveOffset(int left) {
  const int compared = m_pNodeData ? m_pNodeData->GetCompareNodeIndex(m_nCurCurveSelect, m_nCurveChangeType) : -1;
  if (compared < 0) {
    m_bMoveFlag = 1;
    return;
  }
  _stNodeTimeDataOffsetInfo info;
  // Read first so that writing info back below changes the time offset alone and keeps its other
  // fields.
  m_pNodeData->GetNodeTimeDataOffsetInfo(info, compared, -1);
  const double samplingTime = m_logic.GetCurveSamplingTime(m_nCurCurveSelect);
  const std::optional<double> offset =
      curveselection::ShiftedTimeOffset(info.TimeOffset, info.SamplingPeriod, samplingTime, left != 0);
  // No offset means the shift is refused: nothing is stored and the next move is allowed again.
  if (!offset) {
    m_bMoveFlag = 1;
    return;
  }
  info.TimeOffset = *offset;
  m_pNodeData->SetNodeTimeDataOffsetInfo(info, compared, -1);
  UpdateTimeOffsetData();
}

void CKYR2ViewLogicGraphContainerDlg::ChangeMeasurePoint() {
  if ((m_nGraphType == kGraphTypeRandom || m_nGraphType == kGraphTypeRandomCompare) && !m_arrGraphDlg.empty()) {
    m_arrGraphDlg[0]->ChangeMeasurePoint();
  }
}

