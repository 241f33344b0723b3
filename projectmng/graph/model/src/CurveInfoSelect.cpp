// Selecting a curve by its block in the clickable information table: the
// row under the cursor, the curve whose block holds a row, the start and
// length of a curve's block, the frame around it, and the messages of the
// curve control that move the selection or the search point.

#include "graph/GraphContainerLogic.h"
#include "graph/CurveSelection.h"

#include "GridModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include "Curve.h"
#include "CurveCtrlModel.h"

namespace {

// Equals the nRowHeight set in PrepareShowCurveInfo; change both together.
constexpr int kRowHeight = 14;

}  // namespace

int CGraphContainerLogic::GetCurveInfoSelectRow(int y, int topRow) {
  int row = y / kRowHeight + topRow;
  // A y on a row boundary belongs to the row above: with topRow 0, y 28 gives row 1 and y 29 gives
  // row 2.
  if (y % kRowHeight == 0) --row;
  return row;
}

int CGraphContainerLogic::IsEnableSelectCurveInfo() const {
  const int nodeType = GetNodeType();
  switch (m_nGraphType) {
    case kGraphTypeTime: case kGraphTypeRandom: case kGraphTypeFFT: case kGraphTypeRandomCompare: return 1;
    case kGraphTypeCircle: return nodeType == 101 || nodeType == 121 ? 1 : 0;
    default: return 0;
  }
}

// Counts tables from 1, with 0 for none, so callers subtract 1 before indexing m_GridInfo.
int CGraphContainerLogic::GetCurveInfoSelectTable() const {
  if (m_nGraphType == kGraphTypeTime || m_nGraphType == kGraphTypeFFT) return 2;
  // The path graphs, and the circle graph of a circle measurement.
  return IsEnableSelectCurveInfo() ? 1 : 0;
}

int CGraphContainerLogic::GetCurveNo(const CGridModel& grid, int row) { return curveselection::GetCurveNo(grid, row); }

// Curve numbers start at 0 while the headings start at "No.1". A heading counts only if its row
// flag is 1. The result is -1 without a grid, and 0 also when no heading matches.
int CGraphContainerLogic::GetCurveStartRow(int curve, const CGridModel* grid) const {
  if (!grid) return -1;
  const QString head = QStringLiteral("No.%1").arg(curve + 1);
  for (int i = 0; i < grid->GetRowCount(); ++i) {
    const QString text = grid->GetItemText(i, 0);
    // "No.1" must not match the block of curve 10.
    if (!text.startsWith(head) || (text.size() > head.size() && text[head.size()].isDigit())) continue;
    if (i < m_arrRowFlags.size() && m_arrRowFlags[i] == 1) return i;
  }
  return 0;
}

// The heading row is included. The block ends before a blank row, a row starting with "No", a
// compare node name or the grid's end: a heading at row 3 with the next at row 6 gives 3.
int CGraphContainerLogic::GetCurveInfoRowCount(int curve, const CGridModel* grid) const {
  if (!grid) return 0;
  const int start = GetCurveStartRow(curve, grid);
  if (start < 0 || start >= grid->GetRowCount()) return 0;
  int count = 1;
  for (int r = start + 1; r < grid->GetRowCount(); ++r, ++count) {
    const QString text = grid->GetItemText(r, 0).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1String("No")) || IsCompareNodeName(text)) break;
  }
  return count;
}

bool CGraphContainerLogic::SelectCurve(int curve, CGridModel* grid) {
  CCurveCtrlModel* model = FirstModel();
  if (!grid || curve < 0 || !m_pNode || !model || !IsEnableSelectCurveInfo()) return false;
  const _stSingleCurveSetting* setting = m_pNode->GetCurveSetting(curve, m_nCurveChangeType);
  const CCurve* drawn = model->GetCurveAt(curve);
  // A curve that is hidden or has no points cannot be selected; the former selection and frame
  // then stay.
  if (!setting || !setting->CurveIsShow || !drawn || drawn->m_YArray.GetSize() <= 0) return false;
  const int start = GetCurveStartRow(curve, grid);
  const int count = GetCurveInfoRowCount(curve, grid);
  model->UpdateSelCurve(curve, 1);
  std::uint32_t colour = 0;
  // The frame takes the curve's colour only when the first background value is 0; otherwise it is
  // drawn with colour 0.
  if (m_stBkColorInfo.values[0] == 0) {
    _stCurveInfo info;
    colour = model->GetCurveInfo(curve, info) ? info.crColor : 0xFF0000;
  }
  grid->SetFrameRows(start, count, colour);
  // Follows UpdateSelCurve, so the model already holds the new selection.
  UpdateErrInfo();
  return true;
}

// Skips the table that allows selection, so its frame survives. The table number counts from 1
// here too.
void CGraphContainerLogic::InitCurveInfoSelectRow(CGridModel* grid, int table) const {
  if (!grid || !m_pNode || table == GetCurveInfoSelectTable()) return;
  grid->SetFrameRows(0, 0, 0);
  grid->m_nFramePenStyle = 0;
  grid->m_nFramePenWidth = 1;
}

int CGraphContainerLogic::GetGridColumnWidth(int controlId) const {
  if (controlId != 17061 && controlId != 17065) return -1;
  switch (m_nGraphType) {
    case kGraphTypeTime: case kGraphTypeRandom: case kGraphTypeFFT: case kGraphTypeTorque: return 200;
    case kGraphTypeCircle: return controlId == 17061 ? 45 : 200;
    default: return -1;
  }
}

// The selection is stored here and in the node before the table is looked up, so -1 after that
// point means only that no table could be framed. Whether SelectCurve succeeded is not reported.
int CGraphContainerLogic::OnSelectCurveChanged(int curve) {
  if (!m_pNode) return -1;
  m_nCurCurveSelect = curve;
  m_pNode->SetCurCurveSelectStatus(curve, m_nCurveChangeType);
  const int table = GetCurveInfoSelectTable();
  if (table == 0 || !m_GridInfo[table - 1].pGrid) return -1;
  SelectCurve(curve, m_GridInfo[table - 1].pGrid);
  return 0;
}

// Both the search point and the selection move in every window that has a model, which keeps them
// in step. Other graph types ignore the call, and the result is 1 either way.
int CGraphContainerLogic::OnMoveSearchPointTo(int point, int curve) {
  if (m_nGraphType != kGraphTypeFrequency) return 1;
  for (IGraphWindow* window : m_GraphWindows) {
    CCurveCtrlModel* model = window ? window->CurveModel() : nullptr;
    if (!model) continue;
    model->MoveSearchPoint(point, 1);
    model->SetSelCurve(curve, 1);
  }
  return 1;
}
