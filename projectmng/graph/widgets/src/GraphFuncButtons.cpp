// The graph container's function buttons: made, shown, placed and checked
// from their tables, their handlers, the keys and the help button.

#include "GraphFuncButtonTable.h"
#include "KYR2ViewLogicGraphContainerDlg.h"

#include "graph/CurveSelection.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "SharedTables.h"
#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"
#include "platform/folders.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr int kButtonSize = 24;
constexpr int kSplitButtonWidth = 36;
// One button of 24 pixels plus a gap of 1.
constexpr int kLayoutStep = 25;
constexpr int kMarkChanged = 0x10000001;

// One opener shared by all containers. It is empty until SetHelpOpener stores something, and then
// the desktop opens the help file.
CKYR2ViewLogicGraphContainerDlg::HelpOpener& Opener() {
  static CKYR2ViewLogicGraphContainerDlg::HelpOpener opener;
  return opener;
}

// Leaves out types 1 and 2, for which restore sends nothing to the windows.
bool IsTimeLike(int graphType) { return graphType == 0 || graphType == 3 || graphType == 4 || graphType == 6 || graphType == 8; }

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::SetHelpOpener(HelpOpener opener) { Opener() = std::move(opener); }

// Makes one hidden button per table row. The container is the parent, so Qt deletes the buttons
// with it. Each button must be registered under its id before the connections below, because those
// look it up by id and silently skip one they cannot find.
void CKYR2ViewLogicGraphContainerDlg::CreateFuncButtons() {
  for (const graphbuttons::FuncButton& row : graphbuttons::Buttons()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::number(row.id));
    button->setCheckable(row.toggle == 1);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the container's routing
    button->resize(row.kind == graphbuttons::Kind::Split ? kSplitButtonWidth : kButtonSize, kButtonSize);
    if (row.kind == graphbuttons::Kind::Split) {
      // In this popup mode the main part of the button sends clicked, while the arrow part opens
      // the menu. The menu starts empty.
      button->setPopupMode(QToolButton::MenuButtonPopup);
      button->setMenu(new QMenu(button));
    }
    button->hide();
    SetDlgItem(row.id, button);
    m_funcButtons.push_back(button);
  }
  // Connects to clicked, not toggled. Qt sends clicked only for user action, so the many
  // setChecked calls in this code never start a handler.
  const auto on = [this](unsigned int id, void (CKYR2ViewLogicGraphContainerDlg::*handler)()) {
    if (QAbstractButton* b = FuncButton(id)) connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  on(17076, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedRestore);
  on(17080, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoominvert);
  on(17082, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoomoutvert);
  on(17079, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoominhori);
  on(17081, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoomouthori);
  on(17077, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedSearchPosition);
  on(17060, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedSelect);
  on(17059, &CKYR2ViewLogicGraphContainerDlg::OnAreaEnlarge);
  on(17078, &CKYR2ViewLogicGraphContainerDlg::OnBtnClikedAreaZoomin);
  on(17605, &CKYR2ViewLogicGraphContainerDlg::OnBtnClikedZoomin);
  on(17606, &CKYR2ViewLogicGraphContainerDlg::OnBtnClikedZoomout);
  on(17622, &CKYR2ViewLogicGraphContainerDlg::OnBtnClikedAuxiliaryLine);
  on(17075, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMove);
  on(17074, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMeasure);
  on(17073, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedHelp);
  on(17066, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedCurveChange);
  on(17062, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedAxisType);
  on(17783, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedAxisType);
  on(17069, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedFFTArea);
  on(17483, &CKYR2ViewLogicGraphContainerDlg::OnBtnClickedFFTShow);
  on(17826, &CKYR2ViewLogicGraphContainerDlg::OnShowTimeOffsetSettingDlg);
  // The signal comes just before the menu opens, so the entries can be brought up to date each
  // time.
  if (auto* split = qobject_cast<QToolButton*>(FuncButton(17066)); split && split->menu())
    connect(split->menu(), &QMenu::aboutToShow, this, [this] { OnCurveChangeDropDown(); });
  ConnectSettingButtons();
  CreateVertUnitCombo();
}

// Null when the id has no item or the item is not a button, which is why callers test the result.
QAbstractButton* CKYR2ViewLogicGraphContainerDlg::FuncButton(unsigned int id) const {
  return qobject_cast<QAbstractButton*>(GetDlgItem(id));
}

void CKYR2ViewLogicGraphContainerDlg::FuncBtnInit() {
  InitBtnCheck(0);
  FuncBtnImageSet();
  SetFuncBtnToolTips();
  // Any command but 5 hides, so the buttons stay out of sight until a later call shows them.
  ShowFuncBtn(0);
}

void CKYR2ViewLogicGraphContainerDlg::FuncBtnImageSet() {
  for (const graphbuttons::FuncButton& row : graphbuttons::Buttons()) {
    QAbstractButton* button = FuncButton(row.id);
    if (!button) continue;
    // A text takes the place of a picture, so the bitmap fields of such a row are not read.
    if (row.text) {
      button->setText(QString::fromLatin1(row.text));
      continue;
    }
    const QImage picture = lang::LoadBitmap(row.bitmap, 0xFF00FF);
    if (!picture.isNull()) {
      QIcon icon(QPixmap::fromImage(picture));
      // The second picture belongs to the icon's On state, which Qt draws while a checkable button
      // is checked, as for 17060.
      if (row.bitmap2 != 0) {
        const QImage second = lang::LoadBitmap(row.bitmap2, 0xFF00FF);
        if (!second.isNull()) icon.addPixmap(QPixmap::fromImage(second), QIcon::Normal, QIcon::On);
      }
      button->setIcon(icon);
      button->setIconSize(picture.size());
    }
  }
}

void CKYR2ViewLogicGraphContainerDlg::ShowFuncBtn(int cmd) {
  // An early return leaves the visibility as it is; it does not hide anything.
  if (m_bInitFinished != 1 || m_nGraphType == 9 || !m_pNodeData) return;
  const std::uint32_t condition = static_cast<std::uint32_t>(GetBtnCondition());
  const int nodeType = m_pNodeData->GetNodeType();
  for (const graphbuttons::FuncButton& row : graphbuttons::Buttons()) {
    QAbstractButton* button = FuncButton(row.id);
    if (!button) continue;
    // Three things must hold together: command 5, buttons not put away, and a mask that fits the
    // current condition. The cases below can only take visibility away, never grant it.
    bool show = cmd == 5 && !m_bButtonsAway && graphbuttons::ShownUnder(row, condition);
    switch (row.id) {
      case 17073: show = show && m_nDravikFlag != 1; break;
      case 17066:
        // What passes is 101, 102, 106, 108 to 112 and 117 to 121.
        show = show && nodeType >= 101 && nodeType <= 121 && nodeType != 103 && nodeType != 104 && nodeType != 105 &&
               nodeType != 107 && !(nodeType >= 113 && nodeType <= 116);
        break;
      case 17826: show = show && nodeType == 120; break;
      // Hidden only when both hold: a circle graph and node type 102. Other nodes keep the button
      // in a circle graph.
      case 17655: show = show && !((condition & graphbuttons::kCircle) && nodeType == 102); break;
      case 17835: show = false; break;  // no load-inertia text until load inertia is read
      case 17836: show = false; break;  // no overshoot records until the overshoot evaluation
      default: break;
    }
    button->setVisible(show);
  }
}

// Closes the gaps that hidden buttons leave at the far end of the right-hand row. Columns from -6
// upwards stay put. With 17835 and 17836 both hidden, the time offset button moves from -8 to -6;
// with only one of them hidden it moves to -7.
int CKYR2ViewLogicGraphContainerDlg::AdjustStandardBtnPos(int column) const {
  if (column >= -6) return column;
  const QAbstractButton* inertia = FuncButton(17835);
  const QAbstractButton* overshoot = FuncButton(17836);
  // isHidden tells whether the button itself was hidden. isVisible would also be false while the
  // container is not yet on screen, and would shift the columns wrongly.
  if ((m_pNodeData && m_pNodeData->GetNodeType() == 120) || !inertia || inertia->isHidden()) ++column;
  if (!overshoot || overshoot->isHidden()) ++column;
  return column;
}

void CKYR2ViewLogicGraphContainerDlg::MoveFuncBtnPos() {
  // The grid rectangle and the mapping below need a curve control, so nothing moves before there
  // is one.
  if (m_arrGraphDlg.empty() || !m_arrGraphDlg[0]->GetCurveCtrl()) return;
  const QAbstractButton* split = FuncButton(17066);
  if (!split) return;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  const KYRRECT g = first->GetGridRect();
  const QPoint origin = first->GetCurveCtrl()->mapTo(this, QPoint(0, 0));
  // Buttons are placed by their right edge, so the left anchor includes the width of the split
  // button. That button is 36 wide and ends 38 pixels from the grid's left side; a button of 24 in
  // column 1 ends at 63 and starts at 39, leaving a gap of 1.
  const int left = origin.x() + g.left + split->width() + 2;
  const int right = origin.x() + g.right - 2;
  const int top = origin.y() + g.top + 12;
  for (const graphbuttons::LayoutRow& row : graphbuttons::Layout()) {
    if (row.graphType != m_nGraphType) continue;
    QAbstractButton* button = FuncButton(row.id);
    if (!button) continue;
    const int anchor = row.leftAnchor ? left : right;
    const int edge = anchor + kLayoutStep * AdjustStandardBtnPos(row.column);
    button->move(edge - button->width(), top + kLayoutStep * row.row);
    // Keeps the button above sibling widgets that cover the same place.
    button->raise();
  }
}

int CKYR2ViewLogicGraphContainerDlg::OnAllBtnShow(int cmd) {
  // Visibility comes first, because placing the buttons depends on which ones are hidden.
  ShowFuncBtn(cmd);
  MoveFuncBtnPos();
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::RefreshBtn() {
  if (!m_pFocusButtons[0]) return 0;
  ResetBtnStatus();
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg.empty() ? nullptr : m_arrGraphDlg[0];
  // Skips buttons that cannot be checked, and sends no clicked signal, so no handler runs.
  const auto set = [this](unsigned int id, bool checked) {
    if (QAbstractButton* b = FuncButton(id); b && b->isCheckable()) b->setChecked(checked);
  };
  // The node and view rules first; the graph window's state narrows them.
  UpdateFuncButtonEnableStatus();
  // Can only take enabling away: a button that the rules above disabled stays disabled. So those
  // rules have to run first on each refresh, or a button switched off here would never come back.
  const auto enable = [this](unsigned int id, bool on) {
    if (QAbstractButton* b = FuncButton(id)) b->setEnabled(b->isEnabled() && on);
  };
  enable(17059, first && first->IsAeraSelected());
  set(17060, first && first->IsAeraSelectedState());
  // Without a window the rules' answer stands; with one, area select is locked while the FFT
  // markers show.
  enable(17060, !first || !first->IsShowFFTArea());
  set(17069, (first && first->IsShowFFTArea()) || m_nGraphType == 4);
  enable(17483, first && first->IsShowFFTArea());
  set(17077, first && first->IsShowCross());
  set(17602, first && first->IsOnRadiusMeasure());
  set(17622, first && first->IsOnAddAuxiliaryLine());
  return 1;
}

// Sets the three buttons from the mode the first window is really in, so they stay right when the
// mode was changed by something other than a click.
void CKYR2ViewLogicGraphContainerDlg::ResetBtnStatus() {
  if (m_arrGraphDlg.empty()) return;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  const curveselection::ModeButtonChecks checks =
      curveselection::ButtonChecksOfMode(first->GetCurveConvent(), first->GetMeasureState());
  if (QAbstractButton* b = FuncButton(17074)) b->setChecked(checks.measure);
  if (QAbstractButton* b = FuncButton(17075)) b->setChecked(checks.pan);
  if (QAbstractButton* b = FuncButton(17078)) b->setChecked(checks.zoomBox);
}

// Makes the toggles exclusive after a click. When the button of the mode has just been checked,
// the other toggles are unchecked; when it has just been unchecked, nothing else changes. Checking
// move, for example, clears zoom box and area select but leaves measure alone, since measuring may
// run beside another mode.
void CKYR2ViewLogicGraphContainerDlg::InitBtnCheck(int mode) {
  unsigned int id = 0;
  for (const graphbuttons::ModeButton& m : graphbuttons::ModeButtons()) {
    if (m.mode == mode) id = m.id;
  }
  if (id == 0) return;
  QAbstractButton* own = FuncButton(id);
  if (own && !own->isChecked()) return;
  if (own && id == 17074) return;  // checking measure unchecks nothing
  for (const graphbuttons::FuncButton& row : graphbuttons::Buttons()) {
    if (row.toggle != 1 || row.id == id || row.id == 17074) continue;
    if (QAbstractButton* b = FuncButton(row.id)) b->setChecked(false);
  }
}

// Ends the modes that do not outlive a curve change: for each row of the current type the button
// is unchecked and all windows get the mode with value 0.
void CKYR2ViewLogicGraphContainerDlg::InitCurveChangeOperate() {
  for (const graphbuttons::CurveChangeRow& row : graphbuttons::CurveChangeRows()) {
    if (row.curveType != m_nCurveChangeType) continue;
    if (row.uncheck == 1) {
      if (QAbstractButton* b = FuncButton(row.id)) b->setChecked(false);
    }
    for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) {
      dialog->CurveDeal(row.mode, 0);
      // Ending the mode is not enough here, so the lines already drawn are taken away as well.
      if (row.mode == CONVERT_AUXILIARY_LINE) dialog->RemoveAllAuxiliaryLine();
    }
  }
}

void CKYR2ViewLogicGraphContainerDlg::MarkCurveSettingsChanged() {
  if (m_pNodeData) m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
}

// The graph rectangles are set first, because the buttons are then placed from the grid rectangle.
void CKYR2ViewLogicGraphContainerDlg::AfterZoomRefresh() {
  OnSetGraphRect();
  MoveFuncBtnPos();
}

// ---- handlers -------------------------------------------------------------

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedRestore() {
  // The node is marked and the layout refreshed for every graph type, even where no window is told
  // to restore.
  MarkCurveSettingsChanged();
  if (IsTimeLike(m_nGraphType)) {
    for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_RESTORE, 1);
  }
  AfterZoomRefresh();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoominvert() {
  MarkCurveSettingsChanged();
  // Vertical zoom works in types 0, 4 and 8, the same graphs in which the table offers its
  // buttons.
  if (m_nGraphType == 0 || m_nGraphType == 4 || m_nGraphType == 8) {
    for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_ZOOMIN_VERT, 1);
  }
  AfterZoomRefresh();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoomoutvert() {
  MarkCurveSettingsChanged();
  if (m_nGraphType == 0 || m_nGraphType == 4 || m_nGraphType == 8) {
    for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_ZOOMOUT_VERT, 1);
  }
  AfterZoomRefresh();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoominhori() {
  MarkCurveSettingsChanged();
  // Narrower than vertical zoom: the FFT graph, type 4, is left out, as it is in the table.
  if (m_nGraphType == 0 || m_nGraphType == 8) {
    for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->BnClickedZoominhori();
  }
  AfterZoomRefresh();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedZoomouthori() {
  MarkCurveSettingsChanged();
  if (m_nGraphType == 0 || m_nGraphType == 8) {
    for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->BnClickedZoomouthori();
  }
  AfterZoomRefresh();
}

namespace {
// Gives 0 for a missing button. Qt changes the check state before it sends clicked, so a handler
// reads the new state here and passes it on as on or off.
int Checked(const QAbstractButton* b) { return b && b->isChecked() ? 1 : 0; }
}  // namespace

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedSearchPosition() {
  InitBtnCheck(CONVERT_SEARCH_POSITION);
  if (m_nGraphType == 1 || m_nGraphType == 4 || m_nGraphType == 8) {
    const int on = Checked(FuncButton(17077));
    for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_SEARCH_POSITION, on);
  }
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedSelect() {
  // Leaves before InitBtnCheck, so outside the time graph the other toggles keep their state.
  if (!m_pNodeData || m_nGraphType != 0) return;
  InitBtnCheck(CONVERT_AREA_SELECT);
  // 0 only when the node type is not 120 and the curves share both period and sampling time; one
  // difference is enough for 1.
  const int free = m_pNodeData->GetNodeType() == 120 || !m_logic.IsSamePeriod() || !m_logic.IsSameSamplingTime() ? 1 : 0;
  const int on = Checked(FuncButton(17060));
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->StartAreaSelect(on, free);
}

void CKYR2ViewLogicGraphContainerDlg::OnAreaEnlarge() {
  // Only the first window is asked and enlarged. Without a finished selection the node is not
  // marked as changed.
  if (m_arrGraphDlg.empty() || !m_arrGraphDlg[0]->IsAeraSelected()) return;
  MarkCurveSettingsChanged();
  m_arrGraphDlg[0]->OnAreaEnlarge();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClikedAreaZoomin() {
  MarkCurveSettingsChanged();
  InitBtnCheck(CONVERT_AREA_ZOOMIN);
  const int on = Checked(FuncButton(17078));
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_AREA_ZOOMIN, on);
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClikedZoomin() {
  InitBtnCheck(CONVERT_ZOOMIN);
  MarkCurveSettingsChanged();
  const int on = Checked(FuncButton(17605));
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_ZOOMIN, on);
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClikedZoomout() {
  InitBtnCheck(CONVERT_ZOOMOUT);
  MarkCurveSettingsChanged();
  const int on = Checked(FuncButton(17606));
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_ZOOMOUT, on);
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClikedAuxiliaryLine() {
  InitBtnCheck(CONVERT_AUXILIARY_LINE);
  // InitBtnCheck spares the measure button, so it has to be cleared separately here.
  if (QAbstractButton* measure = FuncButton(17074)) measure->setChecked(false);
  if (!m_arrGraphDlg.empty()) m_arrGraphDlg[0]->CurveDeal(CONVERT_AUXILIARY_LINE, Checked(FuncButton(17622)));
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMove() {
  InitBtnCheck(CONVERT_MOVE);
  MarkCurveSettingsChanged();
  const int on = Checked(FuncButton(17075));
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->CurveDeal(CONVERT_MOVE, on);
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMeasure() {
  InitBtnCheck(CONVERT_MEASURE);
  // Measuring belongs to the arbitrary path graph and its compare only.
  if (m_nGraphType != 3 && m_nGraphType != 6) return;
  // The value is read once, but the windows are served one by one. With move checked as well, each
  // gets measure first and then move with 1; the other way round, measure would end the move mode.
  const int on = Checked(FuncButton(17074));
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) {
    dialog->CurveDeal(CONVERT_MEASURE, on);
    // Measuring switches the other modes off: the checked ones come back.
    if (Checked(FuncButton(17075))) dialog->CurveDeal(CONVERT_MOVE, 1);
    if (Checked(FuncButton(17078))) dialog->CurveDeal(CONVERT_AREA_ZOOMIN, 1);
    if (Checked(FuncButton(17602))) dialog->CurveDeal(CONVERT_RADIUS_MEASURE, 1);
  }
}

// The four move handlers do not mark the node as changed; the key handler does that before it
// calls them.
void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMoveleft() {
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->BnClickedMoveleft();
}
void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMoveright() {
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->BnClickedMoveright();
}
void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMoveup() {
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->BnClickedMoveup();
}
void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedMovedown() {
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->BnClickedMovedown();
}

// Steps to another curve in the first window, with 1 for Tab and 0 for Shift+Tab. A circle graph
// allows it only for node types 101 and 121, and types 1 and 8 ignore it.
void CKYR2ViewLogicGraphContainerDlg::CurveObject(int forward) {
  if (!m_pNodeData || !m_nCurveSwitchGate1 || m_arrGraphDlg.empty()) return;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  switch (m_nGraphType) {
    case 0:
    case 4:
      first->CurveChange(forward);
      break;
    case 2:
      if (m_pNodeData->GetNodeType() == 101 || m_pNodeData->GetNodeType() == 121) first->CurveChange(forward);
      break;
    case 3:
    case 6: first->CurveChange(forward); break;
    default: break;
  }
}

// ---- keys -------------------------------------------------------------------

void CKYR2ViewLogicGraphContainerDlg::OnKeyDown(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Tab: CurveObject(1); break;
    // Qt reports Shift+Tab as a key of its own, so testing the shift flag under Key_Tab would not
    // catch it.
    case Qt::Key_Backtab: CurveObject(0); break;
    case Qt::Key_Escape:
    case Qt::Key_Home: OnBtnClickedRestore(); break;
    case Qt::Key_Left:
      MarkCurveSettingsChanged();
      (void)shift;
      OnBtnClickedMoveleft();
      break;
    case Qt::Key_Right:
      MarkCurveSettingsChanged();
      OnBtnClickedMoveright();
      break;
    case Qt::Key_Up:
      // With Ctrl, Up and Down make the same call to change the measure point and leave the node
      // unmarked; without it they move the curves and mark the node.
      if (ctrl) {
        if (!m_arrGraphDlg.empty()) m_arrGraphDlg[0]->ChangeMeasurePoint();
      } else {
        MarkCurveSettingsChanged();
        OnBtnClickedMoveup();
      }
      break;
    case Qt::Key_Down:
      if (ctrl) {
        if (!m_arrGraphDlg.empty()) m_arrGraphDlg[0]->ChangeMeasurePoint();
      } else {
        MarkCurveSettingsChanged();
        OnBtnClickedMovedown();
      }
      break;
    case Qt::Key_Delete:
      if (!m_arrGraphDlg.empty()) m_arrGraphDlg[0]->RemoveCurAuxiliaryLine();
      break;
    case Qt::Key_C:
      // C without Ctrl does nothing.
      if (ctrl) platform::SendToMainWindow(WM_COPY_GRAPH_IMAGE);
      break;
    case Qt::Key_Plus:
      // Ctrl chooses the direction: vertical with it, horizontal without. These keys go straight
      // to the logic, not through the button handlers.
      if (ctrl) m_logic.Zoominvert(0);
      else m_logic.Zoominhori(0);
      break;
    case Qt::Key_Minus:
      if (ctrl) m_logic.Zoomoutvert(0);
      else m_logic.Zoomouthori(0);
      break;
    default: break;
  }
  // Accepting also covers keys without a case, so Qt does not pass them on to the parent widget.
  event->accept();  // Enter and Escape never close the container
}

// ---- help ---------------------------------------------------------------------

QString CKYR2ViewLogicGraphContainerDlg::GetHelpKey() const {
  if (!m_pNodeData) return {};
  const int type = m_pNodeData->GetNodeType();
  for (const _stHelpPdf& row : HelpPdfTable) {
    // The first matching row wins, and a sub kind of -1 fits every curve change type. A specific
    // row must therefore stand before the general row of the same node type.
    if (row.iNodeType == type && (row.iSubKind == -1 || row.iSubKind == m_nCurveChangeType)) {
      // No length is given, so the key in the table must end with a zero character.
      return QString::fromUtf16(row.szFunctionKey);
    }
  }
  return {};
}

// Builds Help/language/name under the program folder and gives an empty string whenever a step
// fails, which the caller takes as no help.
QString CKYR2ViewLogicGraphContainerDlg::GetHelpPath(const QString& key) const {
  if (key.isEmpty() || !m_pDataMng || !m_pDataMng->GetIniDataFile()) return {};
  const QString name = m_pDataMng->GetIniDataFile()->GetHelpPath(key);
  if (name.isEmpty()) return {};
  QString language = mainframe::GetLanguageFolder();
  // EN stands in only when no language folder is set; a file missing in the chosen language is not
  // looked for under EN.
  if (language.isEmpty()) language = QStringLiteral("EN");
  // Only an existing .pdf under the program's Help folder opens.
  const QFileInfo help(QString::fromStdString((platform::ProgramFolder() / "Help").string()));
  const QFileInfo file(help.absoluteFilePath() + u'/' + language + u'/' + name);
  // Both must exist before the canonical paths are taken, since Qt gives an empty one for a
  // missing file. A folder whose name ends in .pdf is refused too.
  if (!help.exists() || !file.exists() || !file.isFile()) return {};
  if (file.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0) return {};
  // Canonical paths have links and ".." resolved, so a name such as ../../x.pdf ends up outside
  // and is refused. The closing slash keeps a neighbouring folder like Help2 from passing as Help.
  const QString root = help.canonicalFilePath() + u'/';
  const QString path = file.canonicalFilePath();
  return path.startsWith(root) ? path : QString();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedHelp() {
  if (!m_pNodeData) return;
  const QString path = GetHelpPath(GetHelpKey());
  // No help entry or no usable file: the click ends quietly without a message.
  if (path.isEmpty()) return;
  // A stored opener replaces the desktop's viewer completely; only one of the two gets the path.
  if (Opener()) Opener()(path);
  else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
