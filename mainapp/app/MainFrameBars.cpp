// The main frame's bars and menu lists: the toolbars and their
// customisation (14074), the status bar with CAP and NUM, the Window menu's
// child windows and the window list (14076), and the popups' item 14135.

#include "ChildFrame.h"
#include "FrameTexts.h"
#include "KYR2ViewDataMng.h"
#include "MainFrame.h"
#include "ToolbarCustomizeDlg.h"
#include "WindowListDlg.h"
#include "ZWDebugger.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Fills the frame's toolbars, status bar and child-window lists, and keeps them in step with the
// user's choices. Toolbar buttons are tagged with their bar's ID when created, and the
// customisation later finds them by that tag and hands its result to ApplyToolbarState. Child
// windows travel through menus and dialogs as integer handles made from their pointers, and
// ActivateChildWindow resolves a handle only against the windows that still exist. The popup hook
// and the customisation share m_customizing, and the indicator code relies on the order in which
// CreateStatusBar fills m_statusPanes.
constexpr unsigned int kStringStatusReady = 14113;
constexpr unsigned int kStringToolBar2 = 14127;
constexpr unsigned int kStringCustomize = 14128;
constexpr unsigned int kStringToolBar1 = 14129;
constexpr char kIndicatorCaps[] = "CAP";
constexpr char kIndicatorNum[] = "NUM";
constexpr int kIndicatorMargin = 12;

}  // namespace

void CMainFrame::CreateToolBars() {
  QStyle* s = style();
  m_toolBar1 = addToolBar(mainframe::FrameText(kStringToolBar1));
  m_toolBar1->setObjectName(QString::number(kToolBar1));
  m_toolBar2 = addToolBar(mainframe::FrameText(kStringToolBar2));
  m_toolBar2->setObjectName(QString::number(kToolBar2));
  // A button without a menu item has its own text (tooltip and customisation).
  const struct {
    QToolBar* bar;
    int command;
    QStyle::StandardPixmap icon;
    const char* text;
  } buttons[] = {
      {m_toolBar1, 14060, QStyle::SP_DialogSaveButton, nullptr},
      {m_toolBar1, 14053, QStyle::SP_DialogCloseButton, nullptr},
      {m_toolBar1, 14168, QStyle::SP_FileDialogDetailedView, nullptr},
      {m_toolBar1, 14077, QStyle::SP_ToolBarHorizontalExtensionButton, nullptr},
      {m_toolBar1, 14078, QStyle::SP_ToolBarVerticalExtensionButton, nullptr},
      {m_toolBar1, 14075, QStyle::SP_TitleBarCloseButton, nullptr},
      {m_toolBar2, 33012, QStyle::SP_DialogYesButton, "Light theme"},
      {m_toolBar2, 33013, QStyle::SP_DialogNoButton, "Dark theme"},
      {m_toolBar2, 14151, QStyle::SP_FileDialogContentsView, "Compare"},
      {m_toolBar2, 14147, QStyle::SP_FileDialogListView, "Read all parameters"},
  };
  // The order matters: the loop below puts a button of the first toolbar into entry 0 and any
  // other into entry 1.
  std::vector<mainframe::ToolbarButtons> layout = {{kToolBar1, {}}, {kToolBar2, {}}};
  for (const auto& b : buttons) {
    // A command that already has an action lends the button its text, so such actions must exist
    // before this runs. Without one, the table's own text is used, and a nullptr there gives an
    // empty text.
    QAction* menuAction = Action(b.command);
    const QString text = menuAction ? menuAction->text() : QString::fromUtf8(b.text);
    QAction* action = MakeAction(b.command, text, s->standardIcon(b.icon));
    action->setObjectName(QStringLiteral("tool%1").arg(b.command));
    const int bar = b.bar == m_toolBar1 ? kToolBar1 : kToolBar2;
    // OnCustomizeToolbars picks out a bar's buttons by this property, so a button without it would
    // be missing from the dialog.
    action->setProperty(kToolBarProperty, bar);
    b.bar->addAction(action);
    layout[b.bar == m_toolBar1 ? 0 : 1].commands.push_back(b.command);
  }
  AddCustomizeButton(m_toolBar1);
  m_toolbarState = mainframe::CToolbarState(std::move(layout));
  // Loading comes after the layout is set, because assigning a new state afterwards would discard
  // what was loaded.
  m_toolbarState.Load();
}


void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  auto* ready = new QLabel(mainframe::FrameText(kStringStatusReady), bar);
  bar->addWidget(ready, 1);
  // UpdateIndicators addresses these panes by position: 0 is the ready text, 1 is CAP and 2 is
  // NUM. A pane added in between would shift them.
  m_statusPanes = {ready};
  // The indicators keep the width of their text while they show nothing.
  for (const char* text : {kIndicatorCaps, kIndicatorNum}) {
    auto* indicator = new QLabel(bar);
    indicator->setObjectName(QStringLiteral("Indicator%1").arg(QString::fromLatin1(text)));
    indicator->setAlignment(Qt::AlignCenter);
    indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + kIndicatorMargin);
    bar->addPermanentWidget(indicator);
    m_statusPanes.push_back(indicator);
  }
  // Must follow the loop, since UpdateIndicators returns at once while fewer than three panes
  // exist.
  UpdateIndicators();
}

// The first toolbar's customise button: a drop-down at its end whose menu
// holds the customisation.
void CMainFrame::AddCustomizeButton(QToolBar* bar) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QStringLiteral("CustomizeButton"));
  button->setArrowType(Qt::DownArrow);
  button->setAutoRaise(true);
  button->setToolTip(mainframe::FrameText(kStringCustomize));
  auto* menu = new QMenu(button);
  menu->addAction(Action(kCmdCustomize));
  QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnShowPopupMenu(menu); });
  // Opened by hand: a button with a menu of its own would draw a second arrow.
  QObject::connect(button, &QToolButton::clicked, menu, [button, menu] {
    menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
  });
  // The toolbar wraps the button in an action that carries no kToolBarProperty, which reads as 0
  // and so keeps it out of the customisation's button list.
  bar->addWidget(button);
}

QMenu* CMainFrame::createPopupMenu() {
  QMenu* menu = QMainWindow::createPopupMenu();
  // Qt returns null when the window has no toolbars or dock widgets to list; the customisation is
  // still offered then.
  if (!menu) menu = new QMenu(this);
  menu->addSeparator();
  menu->addAction(Action(kCmdCustomize));
  QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnShowPopupMenu(menu); });
  return menu;
}

// Puts the one shared action m_machineFrequency into the popup, or leaves it out, afresh at each
// opening. The position comes from MachineFrequencyItemIndex, which sees only command numbers.
void CMainFrame::OnShowPopupMenu(QMenu* popup) {
  if (!popup || !m_machineFrequency) return;
  // Taken out first, so that a popup opened again is counted without it and the index fits the
  // list read below.
  popup->removeAction(m_machineFrequency);
  bool menuFlagOn = false;
  if (m_dataMng) {
    m_dataMng->Initialize();
    menuFlagOn = m_dataMng->IsDispFrequenceMenuItem() != 0;
  }
  const QList<QAction*> actions = popup->actions();
  std::vector<int> commands;
  // Separators count as 0 instead of being skipped, so positions in both lists agree. For 14042,
  // separator, 14043 the commands are 14042, 0, 14043, and index 1 inserts in front of the
  // separator.
  for (QAction* action : actions) commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
  const auto index = mainframe::MachineFrequencyItemIndex(commands, menuFlagOn, m_customizing);
  if (!index) return;
  // An index equal to the number of actions gives null, which makes insertAction append at the
  // end.
  QAction* before = *index < static_cast<std::size_t>(actions.size()) ? actions[static_cast<qsizetype>(*index)] : nullptr;
  popup->insertAction(before, m_machineFrequency);
}

std::vector<mainframe::ChildWindow> CMainFrame::ChildWindows() const {
  std::vector<mainframe::ChildWindow> windows;
  if (!m_mdi) return windows;
  for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
    windows.push_back({reinterpret_cast<std::uintptr_t>(window), window->windowTitle()});
  }
  return windows;
}

// The handle is only compared with the windows present now and never dereferenced, so one whose
// window has gone gives false.
bool CMainFrame::ActivateChildWindow(std::uintptr_t frame) {
  if (!m_mdi) return false;
  for (QMdiSubWindow* window : m_mdi->subWindowList()) {
    if (reinterpret_cast<std::uintptr_t>(window) != frame) continue;
    if (window->isMinimized()) window->showNormal();
    m_mdi->setActiveSubWindow(window);
    // Activation concerns the subwindow; the keyboard focus is passed on to its view separately,
    // and only for a CChildFrame.
    if (auto* child = dynamic_cast<CChildFrame*>(window)) child->View()->setFocus();
    return true;
  }
  return false;
}

// The Window menu: its fixed items, then every child window, each
// activating its window, in front of the window list 14076.
void CMainFrame::ListChildWindows() {
  // The previous entries go first, otherwise each refill would add the windows again. deleteLater
  // keeps an action alive until control is back in the event loop, in case its own signal is still
  // being handled.
  for (QAction* action : m_windowActions) {
    m_windowMenu->removeAction(action);
    action->deleteLater();
  }
  m_windowActions.clear();
  QMdiSubWindow* current = m_mdi ? m_mdi->currentSubWindow() : nullptr;
  const auto entries = mainframe::WindowMenuEntries(ChildWindows(), reinterpret_cast<std::uintptr_t>(current));
  if (entries.empty()) return;
  QAction* windowList = Action(kCmdWindowList);
  // Everything is inserted in front of 14076, so insertion order is menu order: with windows A and
  // B the menu ends in separator, A, B, 14076.
  m_windowActions.push_back(m_windowMenu->insertSeparator(windowList));
  for (const mainframe::WindowMenuEntry& entry : entries) {
    auto* action = new QAction(entry.text, m_windowMenu);
    // Only the active window carries a mark.
    action->setCheckable(entry.checked);
    action->setChecked(entry.checked);
    // Copied by value because the entry is gone when the action fires; if the window has closed by
    // then, ActivateChildWindow does nothing.
    const std::uintptr_t frame = entry.frame;
    QObject::connect(action, &QAction::triggered, this, [this, frame] { ActivateChildWindow(frame); });
    m_windowMenu->insertAction(windowList, action);
    m_windowActions.push_back(action);
  }
}

void CMainFrame::OnWindowList() {
  QMdiSubWindow* current = m_mdi ? m_mdi->currentSubWindow() : nullptr;
  CWindowListDlg::Frame frame;
  // A callback instead of a finished list, so the dialog can ask again after it has closed a
  // window. The active handle below is fixed at opening.
  frame.windows = [this] { return ChildWindows(); };
  frame.active = reinterpret_cast<std::uintptr_t>(current);
  // The handle must not be 0, which OnCloseGraphWindow takes as a request to close every graph
  // window.
  frame.close = [this](std::uintptr_t child) { OnCloseGraphWindow(child); };
  CWindowListDlg dialog(std::move(frame), this);
  if (dialog.DoModal() == IDOK) ActivateChildWindow(dialog.Chosen());
}

void CMainFrame::OnCustomizeToolbars() {
  std::vector<CToolbarCustomizeDlg::Bar> bars;
  for (const mainframe::ToolbarButtons& layout : m_toolbarState.Toolbars()) {
    QToolBar* toolBar = layout.id == kToolBar1 ? m_toolBar1 : m_toolBar2;
    CToolbarCustomizeDlg::Bar bar{layout.id, toolBar->windowTitle(), {}};
    for (QAction* action : toolBar->actions()) {
      if (action->property(kToolBarProperty).toInt() != layout.id) continue;
      bar.buttons.push_back({action->data().toInt(), action->text(), action->icon()});
    }
    bars.push_back(std::move(bar));
  }
  CToolbarCustomizeDlg dialog(std::move(bars), m_toolbarState, this);
  // Set only while the modal dialog runs its own event loop, because OnShowPopupMenu passes the
  // flag on for any popup opened meanwhile.
  m_customizing = true;
  const int result = dialog.DoModal();
  m_customizing = false;
  if (result == IDOK) ApplyToolbarState(dialog.State());
}

// False has two meanings: with a different button layout nothing has changed, while after a failed
// save the new state is already in use and only the storing is missing.
bool CMainFrame::ApplyToolbarState(const mainframe::CToolbarState& state) {
  if (state.Toolbars() != m_toolbarState.Toolbars()) return false;  // another frame's buttons
  m_toolbarState = state;
  // Runs after the assignment so that the update works with the new state.
  UpdateCommandStates();
  if (m_toolbarState.Save()) return true;
  if (CZWDebugger* log = CZWDebugger::InitInstance(0, QString())) {
    log->Write(QStringLiteral("The toolbar state could not be stored."));
  }
  return false;
}

void CMainFrame::OnKeyboardEvent(const QKeyEvent* key) {
  // X11 gives its modifier state with every key it sends; a key event made
  // by the program itself has no scan code and no such state.
  std::optional<std::uint32_t> native;
  if (QGuiApplication::platformName() == QStringLiteral("xcb") && key->nativeScanCode() != 0) {
    native = key->nativeModifiers();
  }
  // Presses and releases both go in, with native left empty where no modifier state is available;
  // the labels are rewritten only when the tracker returns true.
  if (m_keyboard.OnKeyEvent(key->type() == QEvent::KeyPress, key->key(), native, key->isAutoRepeat())) UpdateIndicators();
}

void CMainFrame::UpdateIndicators() {
  // Key events may arrive before the status bar has its three panes, and the casts below rely on
  // panes 1 and 2 being the labels made there.
  if (m_statusPanes.size() < 3) return;
  static_cast<QLabel*>(m_statusPanes[1])->setText(m_keyboard.CapsLock() ? QString::fromLatin1(kIndicatorCaps) : QString());
  static_cast<QLabel*>(m_statusPanes[2])->setText(m_keyboard.NumLock() ? QString::fromLatin1(kIndicatorNum) : QString());
}
