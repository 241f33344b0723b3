// The container's curve-information tables: three grids made on first
// use, filled from the logic's lines, placed beside the graph (tables 1 and
// 2) and inside the round graph (table 3), the curve selection by a press
// on a block, the tooltips of the circle-error rows and the radius
// measurement button.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "GraphDlgWindow.h"
#include "GraphInfoGridWidget.h"

#include "CurveCtrl.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "platform/message_router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolTip>

namespace {

// Refreshes the tables in a fixed sequence: the logic recalculates lines, sizes and rectangles,
// ShowCurveInfo writes them into the grids, then visibility is set. The logic keeps a model
// pointer for a table while the container holds the grid, so CreateGrid hands the model over
// before a fill. Presses and mouse moves come back through InfoGridFilter; a press on a curve's
// block changes m_nCurCurveSelect and passes it to the logic and the node. Array indices run from
// 0, while the logic's clickable table number runs from 1.
constexpr int kTableIds[3] = {17065, 17061, 17064};
constexpr unsigned int kMeasureButton = 17074;
constexpr unsigned int kRadiusButton = 17602;

// Extents in the dialogs' main font set.
class FontExtent final : public CGraphContainerLogic::ITextExtent {
 public:
  QPair<int, int> Extent(const QString& text, int font) const override {
    // Font numbers outside 0 to 4 are pulled to the nearest end, so 7 measures with font 4.
    const QFontMetrics metrics(CBaseDialog::m_pFontMain[std::clamp(font, 0, 4)]);
    return {metrics.horizontalAdvance(text), metrics.height()};
  }
};

// Left presses on the clickable table and mouse moves over the circle-error
// table reach the container before the grid handles them.
class InfoGridFilter final : public QObject {
 public:
  InfoGridFilter(CKYR2ViewLogicGraphContainerDlg* owner, int table) : QObject(owner), m_owner(owner), m_table(table) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) m_owner->SelectCurve(widget, mouse->globalPosition().toPoint());
    } else if (event->type() == QEvent::MouseMove && m_table == 2) {
      m_owner->OnErrTableMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::Leave && m_table == 2) {
      // A point outside the grid's rectangle makes OnErrTableMouseMove clear the tip.
      m_owner->OnErrTableMouseMove(QPoint(-1, -1));
    }
    // False lets the event go on to the grid, so its own press and move handling still runs.
    return false;
  }

 private:
  CKYR2ViewLogicGraphContainerDlg* m_owner;
  int m_table;
};

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::PrepareShowCurveInfo() {
  m_logic.PrepareShowCurveInfo();
  m_logic.SetWindowTextSource([this](CGraphContainerLogic::WindowText which, int curve) -> QString {
    using W = CGraphContainerLogic::WindowText;
    switch (which) {
      case W::FFTStart: return GetFFTStartTime(curve);
      case W::FFTEnd: return GetFFTEndTime(curve);
      case W::SamplePeriod: return GetSamplePeriod(curve);
      case W::FFTPointCount: return GetFFTPointCount(curve);
      case W::NodeInfoTorque: return GetNodeInfoTorque(curve);
      case W::HoriTorque: return GetHoriAxisCurveNameTorque(curve);
      case W::VertTorque: return GetVerticalAxisCurveNameTorque(curve);
    }
    return QStringLiteral("ERROR");
  });
  if (QAbstractButton* radius = FuncButton(kRadiusButton))
    connect(radius, &QAbstractButton::clicked, this, [this] { OnBtnClickedSetRadiusMeasureStatus(); });
}

CGridModel* CKYR2ViewLogicGraphContainerDlg::InfoGridModel(int table) const {
  CGridCtrl* grid = InfoGrid(table);
  return grid ? infogrid::Model(grid) : nullptr;
}

QWidget* CKYR2ViewLogicGraphContainerDlg::InfoGridWidget(int table) const {
  CGridCtrl* grid = InfoGrid(table);
  return grid ? infogrid::Widget(grid) : nullptr;
}

void CKYR2ViewLogicGraphContainerDlg::UpdateCurveInfo() { platform::Post(GetWindowId(), 0x500, 0); }
void CKYR2ViewLogicGraphContainerDlg::SelectCurveChanged(int current) {
  platform::Post(GetWindowId(), 0x51D, static_cast<std::uintptr_t>(current));
}
void CKYR2ViewLogicGraphContainerDlg::MoveSearchPointTo(int pointIndex, int curveIndex) {
  platform::Post(GetWindowId(), 0x49B, static_cast<std::uintptr_t>(pointIndex), curveIndex);
}

// ShowCurveInfo needs lines, row height, widths and rectangle from the logic, so the
// recalculations run before UpdateCurveInfoContent. The tips come last since they need the third
// grid to exist.
int CKYR2ViewLogicGraphContainerDlg::OnUpdateCurveInfo() {
  OnSetGraphRect();
  ReCalcCurveInfoContent();
  if (m_pNodeData && m_pNodeData->GetNodeType() == 102) m_logic.SaveRoundErrInfo(102, m_logic.RoundResults());
  UpdataCurveInfoSizeAndFont();
  ReCalcCurveInfoPos();
  UpdateCurveInfoContent();
  UpdateCurveInfoShowState();
  InitCircleErrInfoToolTips();
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnMoveSearchPointTo(int point, int curve) {
  const int done = m_logic.OnMoveSearchPointTo(point, curve);
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->UpdateCurveCtrl();
  return done;
}

int CKYR2ViewLogicGraphContainerDlg::OnSelectCurveChanged(int curve) {
  // The logic works on its own copies of the model pointers, so they are renewed first; a grid not
  // made yet is passed as null.
  for (int t = 0; t < 3; ++t) m_logic.GridInfo(t).pGrid = m_pInfoGrids[t] ? infogrid::Model(m_pInfoGrids[t]) : nullptr;
  const int result = m_logic.OnSelectCurveChanged(curve);
  // Only a result of 0 moves the container's own selection along.
  if (result == 0) m_nCurCurveSelect = curve;
  for (CGridCtrl* grid : m_pInfoGrids)
    if (grid) infogrid::Widget(grid)->update();
  return result;
}

void CKYR2ViewLogicGraphContainerDlg::ReCalcCurveInfoPos() {
  if (m_arrGraphDlg.empty() || !m_arrGraphDlg[0]->GetCurveCtrl()) return;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  const KYRRECT g = first->GetGridRect();
  // The grid rectangle is relative to the curve control: with the control at x = 10 in the
  // container, a left edge of 50 becomes 60.
  const QPoint origin = first->GetCurveCtrl()->mapTo(this, QPoint(0, 0));
  const CRect grid{origin.x() + g.left, origin.y() + g.top, origin.x() + g.right, origin.y() + g.bottom};
  const QRect r = rect();
  // QRect::right() and bottom() name the last pixel inside, so 1 is added for an exclusive edge: a
  // width of 800 from 0 gives 799, then 800.
  m_logic.ReCalcCurveInfoPos(CRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, grid,
                             static_cast<int>(m_arrGraphDlg.size()), -1);
}

void CKYR2ViewLogicGraphContainerDlg::UpdataCurveInfoSizeAndFont() {
  const FontExtent metrics;
  m_logic.UpdataCurveInfoSizeAndFont(metrics);
}

void CKYR2ViewLogicGraphContainerDlg::SetGridRowHigh(CGridCtrl* grid, int height) {
  if (!grid) return;
  CGridModel* model = infogrid::Model(grid);
  for (int r = 0; r < model->GetRowCount(); ++r) model->SetRowHeight(r, height);
}

int CKYR2ViewLogicGraphContainerDlg::CreateGrid(int table) {
  CGraphContainerLogic::_stCurveGridBasicInfo& info = m_logic.GridInfo(table);
  // A negative row height or missing widths mean the table has no usable layout; 0 makes
  // ShowCurveInfo leave it alone.
  if (info.nRowHeight < 0 || info.widths.isEmpty()) return 0;
  // A reference into the array, so a grid made below is kept and found again on the next call.
  CGridCtrl*& grid = m_pInfoGrids[table];
  if (!grid) {
    grid = infogrid::Make(this, info.rect, static_cast<unsigned>(kTableIds[table]), table == 2,
                          new InfoGridFilter(this, table));
    if (!grid) return 0;
    SetDlgItem(static_cast<unsigned>(kTableIds[table]), infogrid::Widget(grid));
  }
  info.pGrid = infogrid::Model(grid);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::ShowCurveInfo(int table) {
  const QStringList& lines = m_logic.TableLines(table);
  if (lines.isEmpty() || !CreateGrid(table)) return 0;
  CGridCtrl* grid = m_pInfoGrids[table];
  CGraphContainerLogic::_stCurveGridBasicInfo& info = m_logic.GridInfo(table);
  infogrid::Prepare(grid, m_stBkColorInfo.values[table == 2 ? 11 : 6],
                    &CBaseDialog::m_pFontMain[std::clamp(info.nFont, 0, 4)], info.rect);
  // The logic takes the table number from 1 here, but from 0 in SetCurveTextInfo.
  m_logic.InitCurveInfoSelectRow(infogrid::Model(grid), table + 1);
  const int filled = m_logic.SetCurveTextInfo(*infogrid::Model(grid), table);
  // The check boxes stand in the first row of each curve's block.
  SetCurveInfoGrids(InfoGridModel(0), InfoGridModel(1));
  // Flags of 1, 0, 0, 1, 0 give boxes in rows 0 and 3.
  QList<int> boxRows;
  const QList<int>& flags = m_logic.RowFlags();
  for (int r = 0; r < flags.size(); ++r)
    if (flags[r] == 1) boxRows.append(r);
  // Must precede SetCheckBoxInfo, which gives a box only to rows in this list and, through
  // GetCurveNo, reads the grids set above.
  SetCheckBoxRows(boxRows);
  SetCheckBoxInfo(infogrid::Model(grid), lines);
  infogrid::Finish(grid);
  return filled;
}

void CKYR2ViewLogicGraphContainerDlg::UpdateCurveInfoContent() {
  if (m_arrGraphDlg.empty() || !m_bInitFinished) return;
  // Remembered because making, filling or moving grids may shift the keyboard focus; it is given
  // back at the end if it changed.
  QWidget* focus = QApplication::focusWidget();
  for (int t = 0; t < 3; ++t) {
    m_shownLines[t].clear();
    if (m_logic.TableLines(t).isEmpty()) continue;
    m_shownLines[t] = m_logic.TableLines(t);
    ShowCurveInfo(t);
  }
  // This covers every grid that exists, also one whose lines are now empty and which ShowCurveInfo
  // did not touch.
  for (int t = 0; t < 3; ++t) {
    if (!m_pInfoGrids[t]) continue;
    QWidget* grid = infogrid::Widget(m_pInfoGrids[t]);
    const CRect& r = m_logic.GridInfo(t).rect;
    grid->setGeometry(r.left, r.top, r.Width(), r.Height());
    if (t == 2) grid->update();
  }
  // The selected curve's block framed again after the refill.
  const int clickable = m_logic.GetCurveInfoSelectTable();
  if (clickable > 0 && m_pInfoGrids[clickable - 1])
    m_logic.SelectCurve(m_nCurCurveSelect, infogrid::Model(m_pInfoGrids[clickable - 1]));
  if (focus && QApplication::focusWidget() != focus) focus->setFocus();
}

void CKYR2ViewLogicGraphContainerDlg::UpdateCurveInfoShowState() {
  for (int t = 0; t < 2; ++t)
    if (m_pInfoGrids[t]) infogrid::Widget(m_pInfoGrids[t])->setVisible(!m_logic.TableLines(t).isEmpty());
  if (m_pInfoGrids[2])
    infogrid::Widget(m_pInfoGrids[2])->setVisible(m_nGraphType == kGraphTypeCircle && m_logic.IsErrTableShown());
}

void CKYR2ViewLogicGraphContainerDlg::SelectCurve(QWidget* window, const QPoint& globalPos) {
  const int clickable = m_logic.GetCurveInfoSelectTable();
  CGridCtrl* control = clickable > 0 ? m_pInfoGrids[clickable - 1] : nullptr;
  // A press in a check box is left to the box, so toggling a curve does not also select it.
  if (!control || window != infogrid::Widget(control) || infogrid::IsPointInCheckBox(control, globalPos)) return;
  CGridModel* grid = infogrid::Model(control);
  const QPoint local = window->mapFromGlobal(globalPos);
  const int row = CGraphContainerLogic::GetCurveInfoSelectRow(local.y(), infogrid::TopRow(control));
  if (row < 0 || row >= grid->GetRowCount()) return;
  const QString text = grid->GetItemText(row, 0).trimmed();
  // A blank first cell or a compared node's name stands for no curve, so the selection stays.
  if (text.isEmpty() || m_logic.IsCompareNodeName(text)) return;
  m_nCurCurveSelect = CGraphContainerLogic::GetCurveNo(*grid, row);
  m_logic.SetCurCurveSelect(m_nCurCurveSelect);
  if (m_pNodeData) m_pNodeData->SetCurCurveSelectStatus(m_nCurCurveSelect, m_nCurveChangeType);
  m_logic.SelectCurve(m_nCurCurveSelect, grid);
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->UpdateCurveCtrl();
  window->update();
  platform::Post(GetWindowId(), 0x500, 0);
}

void CKYR2ViewLogicGraphContainerDlg::UpdateErrInfo() {
  // The logic must know the selected curve before it works out the error lines; sizes and
  // positions are then redone for the new lines before the table is filled.
  m_logic.SetCurCurveSelect(m_nCurCurveSelect);
  m_logic.UpdateErrInfo();
  UpdataCurveInfoSizeAndFont();
  ReCalcCurveInfoPos();
  ShowCurveInfo(2);
}

// Unlike UpdateErrInfo this does not refill the grid; it only applies the rectangle and repaints.
void CKYR2ViewLogicGraphContainerDlg::InitErrInfo() {
  m_logic.InitErrInfo();
  if (m_pInfoGrids[2]) {
    QWidget* grid = infogrid::Widget(m_pInfoGrids[2]);
    const CRect& r = m_logic.GridInfo(2).rect;
    grid->setGeometry(r.left, r.top, r.Width(), r.Height());
    grid->update();
  }
}

void CKYR2ViewLogicGraphContainerDlg::InitCircleErrInfoToolTips() {
  // Tips can start only once the third grid exists, so each refresh tries again until then; later
  // calls change nothing.
  if (!m_bErrTipsOn && m_pInfoGrids[2]) m_bErrTipsOn = true;
}

void CKYR2ViewLogicGraphContainerDlg::OnErrTableMouseMove(const QPoint& pos) {
  if (!m_bErrTipsOn || !m_pInfoGrids[2] || m_logic.TableLines(2).isEmpty()) return;
  QWidget* grid = infogrid::Widget(m_pInfoGrids[2]);
  QString tip;
  if (grid->rect().contains(pos)) {
    const int height = infogrid::FirstCellHeight(m_pInfoGrids[2]);
    if (height <= 0) return;
    // Rows share the first cell's height: at 20 pixels, y = 45 gives row 2. Tips are asked for
    // rows 0 to 5.
    const int row = pos.y() / height;
    if (row < 0 || row > 5) return;
    tip = m_logic.GetCircleErrToolTip(row);
  }
  // Mouse moves come in often; the same text is not set again.
  if (tip == m_strErrTip) return;
  m_strErrTip = tip;
  // Plain text: the tip is never read as markup.
  grid->setToolTip(tip.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(tip.toHtmlEscaped()));
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedSetRadiusMeasureStatus() {
  // Read before InitBtnCheck and put back after it, so the button keeps the user's click whatever
  // that call does to it.
  QAbstractButton* button = FuncButton(kRadiusButton);
  const bool on = button && button->isChecked();
  InitBtnCheck(17);
  if (button) button->setChecked(on);
  if (m_arrGraphDlg.empty()) return;
  if (m_nGraphType == kGraphTypeTime || m_nGraphType == kGraphTypeRandom || m_nGraphType == kGraphTypeRandomCompare)
    m_arrGraphDlg[0]->CurveDeal(CONVERT_RADIUS_MEASURE, on ? 1 : 0);
}

void CKYR2ViewLogicGraphContainerDlg::RemoveMeasureState() {
  // Without a non-zero answer from the logic the button keeps its state.
  if (!m_logic.RemoveMeasureState()) return;
  if (QAbstractButton* measure = FuncButton(kMeasureButton)) measure->setChecked(false);
}
