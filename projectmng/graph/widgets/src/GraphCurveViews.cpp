// The container's curve views: the split button 17066 and its menu, the
// switch to another view, the axis toggle of a frequency response and the
// keys the container sees before its own handling.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int kMarkChanged = 0x10000001;
constexpr std::uint32_t kWmKeyDown = 0x0100;

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

bool IsChecked(const QAbstractButton* button) { return button && button->isCheckable() && button->isChecked(); }

}  // namespace

int CKYR2ViewLogicGraphContainerDlg::InitCurveChangeType() {
  m_logic.SetNode(m_pNodeData, m_nodeMsg);
  if (!m_pNodeData) return 0;
  int view = m_nCurveChangeType;
  if (!curveviews::InitialView(m_pNodeData->GetNodeType(), view)) return 0;
  m_nCurveChangeType = view;
  m_logic.SetCurveType(m_nCurveChangeType);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::IsEnableChangeTorqueCurve() const { return m_logic.IsEnableChangeTorqueCurve(); }

int CKYR2ViewLogicGraphContainerDlg::IsShowCurveChangeBtn() const {
  return m_pNodeData ? curveviews::IsShowCurveChangeBtn(m_pNodeData->GetNodeType()) : 0;
}

QList<curveviews::MenuItem> CKYR2ViewLogicGraphContainerDlg::CurveChangeMenuItems() const {
  if (!m_pNodeData) return {};
  return curveviews::MenuItems(m_pNodeData->GetNodeType(), m_nCurveChangeType, IsEnableChangeTorqueCurve() == 1);
}

int CKYR2ViewLogicGraphContainerDlg::OnCurveChangeDropDown() {
  auto* button = qobject_cast<QToolButton*>(FuncButton(17066));
  QMenu* menu = button ? button->menu() : nullptr;
  if (!m_pNodeData || !menu) return 0;
  menu->clear();
  for (const curveviews::MenuItem& item : CurveChangeMenuItems()) {
    QAction* action = menu->addAction(Text(item.text));  // plain text: no mnemonic parsing beyond Qt's own
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    action->setEnabled(!item.grey);
    const unsigned int command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { OnClickCurveChangeMenu(command); });
  }
  return 1;
}

unsigned int CKYR2ViewLogicGraphContainerDlg::GetNextCurveChangeType(unsigned int command) const {
  return m_logic.GetNextCurveChangeType(command);
}

int CKYR2ViewLogicGraphContainerDlg::OnClickCurveChangeMenu(unsigned int command) {
  if (m_arrGraphDlg.empty() || command == 0xFFFFFFFFu) return 0;
  const curveviews::CurveChangeRow* row = curveviews::RowOfCommand(command);
  if (!row) return 0;
  if (row->view == m_nCurveChangeType) return 1;
  if (row->view == curveviews::kViewTorque && !HandelCurveChangeTorque()) return 1;
  m_nCurveChangeType = row->view;
  m_nGraphType = row->graphType;
  m_logic.SetCurveType(m_nCurveChangeType);
  m_logic.SetGraphType(m_nGraphType);
  m_arrGraphDlg[0]->SetGraphType(m_nGraphType);
  if (m_pNodeData) m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  // Measuring, radius measuring, the search position and (for torque)
  // panning end with the view.
  if (QAbstractButton* b = FuncButton(17074); IsChecked(b)) {
    b->setChecked(false);
    OnBtnClickedMeasure();
  }
  if (QAbstractButton* b = FuncButton(17602); IsChecked(b)) b->setChecked(false);
  if (QAbstractButton* b = FuncButton(17077); IsChecked(b)) {
    b->setChecked(false);
    OnBtnClickedSearchPosition();
  }
  if (m_nCurveChangeType == curveviews::kViewTorque) {
    if (QAbstractButton* b = FuncButton(17075); IsChecked(b)) {
      b->setChecked(false);
      OnBtnClickedMove();
    }
  }
  InitCurveChangeOperate();
  m_nCurCurveSelect = 0;
  if (m_pNodeData) m_pNodeData->SetCurCurveSelectStatus(0, m_nCurveChangeType);
  OnUpdateGraphData(0);
  OnAllBtnShow(m_bDrawFinished ? 5 : 0);
  SetFuncBtnToolTips();
  return 1;
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedCurveChange() {
  if (!m_pNodeData) return;
  const unsigned int next =
      curveviews::ButtonCommand(m_pNodeData->GetNodeType(), m_nCurveChangeType, IsEnableChangeTorqueCurve() == 1);
  if (next == 0) return;
  OnClickCurveChangeMenu(next);
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedAxisType() {
  const int next = curveviews::ToggledAxisType(m_nAxisType);
  if (next == m_nAxisType) return;
  m_nAxisType = next;
  m_logic.SetAxisType(m_nAxisType);
  OnUpdateGraphData(0);
  OnAllBtnShow(m_bDrawFinished ? 5 : 0);
  // The identity travels in the message: this container may be gone when
  // the main window reads it.
  platform::PostToMainWindow(WM_SHOW_PARAM_PANE, 0, m_nodeMsg);
  setFocus();
}

int CKYR2ViewLogicGraphContainerDlg::GetCurveDataAxisType(int n) const {
  return curveviews::CurveDataAxisType(m_nAxisType, m_pNodeData != nullptr,
                                       m_pNodeData ? m_pNodeData->GetNodeType() : 0, n);
}

int CKYR2ViewLogicGraphContainerDlg::PreTranslateKey(QKeyEvent* event) {
  if (!m_bInitFinished || !event) return 0;
  if (event->type() != QEvent::KeyPress) {
    // Key-up: the graph's, unless the comment edit has the focus.
    return event->type() == QEvent::KeyRelease && !m_arrGraphDlg.empty() && !(m_pComment && m_pComment->hasFocus());
  }
  if (IsChecked(FuncButton(17077)) || IsChecked(FuncButton(17074)))
    platform::Post(GetWindowId(), framesent::WM_UPDATE_CURVE_INFO, 0);
  if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
    platform::PostToMainWindow(WM_CLOSE_ACTIVE_CHILD);
    return 1;
  }
  // In a frame's child window the key belongs to the active container: the
  // frame passes it on (1), says it is this one (0), or cannot (-1: no
  // active container, a popup menu open).
  std::intptr_t routed = 0;
  if (m_nCreateFlag == 1) {
    const FrameForwardedMsg key{kWmKeyDown, static_cast<std::uintptr_t>(event->key()),
                                static_cast<std::intptr_t>(event->modifiers().toInt())};
    routed = platform::SendToMainWindow(WM_FORWARD_TO_ACTIVE_GRAPH, GetWindowId(), mainframe::LArg(&key));
  }
  if (routed == 0 && !m_arrGraphDlg.empty() && !(m_pComment && m_pComment->hasFocus())) {
    OnKeyDown(event);
    return 1;
  }
  return 0;
}

bool CKYR2ViewLogicGraphContainerDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  // The container's own key events arrive at keyPressEvent; the edit's are its own.
  if (!m_pNodeData || target == this || (m_pComment && target == m_pComment)) return false;
  for (const CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) {
    const auto* widget = qobject_cast<const QWidget*>(target);
    if (dialog && widget && (widget == dialog || dialog->isAncestorOf(widget))) return false;
  }
  PreTranslateKey(static_cast<QKeyEvent*>(event));
  return true;  // no control of the container acts on a key itself
}

int CKYR2ViewLogicGraphContainerDlg::OnForwardedKey(int key, int modifiers) {
  if (!m_pNodeData || m_arrGraphDlg.empty()) return 0;
  QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers::fromInt(modifiers));
  OnKeyDown(&event);
  return 1;
}
