// The container's right-click menu and its curve commands.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "graph/SettingDialogs.h"
#include "lang/language_resource.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

// Answers 1 only for the time and FFT graphs, both judged by the time curve settings. One hidden
// curve is enough for 0, while an empty curve list counts as shown.
int CKYR2ViewLogicGraphContainerDlg::IsCurveAllShow() const {
  if (!m_pNodeData || (m_nGraphType != kGraphTypeTime && m_nGraphType != kGraphTypeFFT)) return 0;
  const _stAllChCurveSettings* settings = m_pNodeData->GetAllCurveSettingData(kCurveTypeTime);
  if (!settings) return 0;
  for (const _stSingleCurveSetting& curve : settings->Curves)
    if (curve.CurveIsShow == 0) return 0;
  return 1;
}

// Collects the state and lets contextmenu decide on the entries. The current curve is -1 when
// there is no graph window, and a missing 17485 button counts as disabled. An empty list means no
// menu.
QList<contextmenu::_stMenuItem> CKYR2ViewLogicGraphContainerDlg::ContextMenuItems() const {
  if (!m_pNodeData) return {};
  contextmenu::Inputs in;
  in.nodeType = m_pNodeData->GetNodeType();
  in.graphType = m_nGraphType;
  in.currentCurve = m_arrGraphDlg.empty() ? -1 : m_arrGraphDlg[0]->GetCurCurveNo();
  in.allShown = IsCurveAllShow() == 1;
  const QAbstractButton* setting = FuncButton(17485);
  in.curveSettingEnabled = setting && setting->isEnabled();
  in.composeEnabled = IsCurveComposeBtnEnable() == 1;
  return contextmenu::Build(in);
}

// The compare graph takes the main frame's answer; the other graph types read the configuration
// value.
int CKYR2ViewLogicGraphContainerDlg::IsDeveloperMode() const {
  if (m_nGraphType == kGraphTypeRandomCompare) return mainframe::IsDeveloperMode() ? 1 : 0;
  // [ADVANCE] DEVELOPER_MODE read as an integer: its leading digits.
  const QString value = mainframe::ReadConfig(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")).trimmed();
  // An optional sign is stepped over, then the digits are counted. "1abc" stops after one
  // character and gives 1, so the mode is on; "12" gives 12 and "abc" an empty text that converts
  // to 0, so both leave it off.
  qsizetype digits = value.startsWith(u'-') || value.startsWith(u'+') ? 1 : 0;
  while (digits < value.size() && value[digits].isDigit()) ++digits;
  return value.left(digits).toInt() == 1 ? 1 : 0;
}

// Serves the random and random compare graphs only; other graph types get an empty list.
QList<pathmenu::Item> CKYR2ViewLogicGraphContainerDlg::PathMenuItems() const {
  if (!m_pNodeData || (m_nGraphType != kGraphTypeRandom && m_nGraphType != kGraphTypeRandomCompare)) return {};
  pathmenu::Inputs in;
  in.graphType = m_nGraphType;
  in.developerMode = IsDeveloperMode() == 1;
  // No program command curve is drawn until the program overlay lands.
  in.programCommandCurve = false;
  in.usesNcProgram = m_pNodeData->IsUseNCProgram() == 1;
  in.programCurveFlag = false;
  if (m_nGraphType == kGraphTypeRandom) {
    in.composeEnabled = IsCurveComposeBtnEnable() == 1;
  } else {
    // The compare graph takes the compose state from button 17655 as it stands now, where the
    // random graph works it out anew.
    const QAbstractButton* compose = FuncButton(17655);
    in.composeEnabled = compose && compose->isEnabled();
  }
  in.randomScaleEnabled = IsRandomCoordinateSettingBtnEnable() == 1;
  return pathmenu::Build(in);
}

// Builds the path menu for the two random graphs and the curve menu for the others. The menu is a
// child of the container, which frees it at the latest; null means there is nothing to show.
QMenu* CKYR2ViewLogicGraphContainerDlg::BuildContextMenu() {
  if (m_nGraphType == kGraphTypeRandom || m_nGraphType == kGraphTypeRandomCompare) {
    const QList<pathmenu::Item> items = PathMenuItems();
    if (items.isEmpty()) return nullptr;
    auto* menu = new QMenu(this);
    for (const pathmenu::Item& item : items) {
      if (pathmenu::IsSeparator(item)) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(Text(item.text));
      action->setEnabled(!item.grey);
      // The command is copied into the slot, because the item list is gone by the time the user
      // picks an entry.
      const unsigned int command = item.command;
      connect(action, &QAction::triggered, this, [this, command] { OnMenuCommand(command); });
    }
    return menu;
  }
  const QList<contextmenu::_stMenuItem> items = ContextMenuItems();
  if (items.isEmpty()) return nullptr;
  const int current = m_arrGraphDlg.empty() ? -1 : m_arrGraphDlg[0]->GetCurCurveNo();
  auto* menu = new QMenu(this);
  for (const contextmenu::_stMenuItem& item : items) {
    if (item.flags & contextmenu::kFlagSeparator) {
      menu->addSeparator();
      continue;
    }
    QString text = Text(static_cast<unsigned int>(item.text));
    // Curve numbers count from 0 in the code and from 1 in the menu: current curve 0 is shown as
    // 1.
    if (item.command == 17117) text.replace(QStringLiteral("%d"), QString::number(current + 1));
    QAction* action = menu->addAction(text);
    action->setEnabled(!(item.flags & contextmenu::kFlagGrey));
    const auto command = static_cast<unsigned int>(item.command);
    connect(action, &QAction::triggered, this, [this, command] { OnMenuCommand(command); });
  }
  return menu;
}

void CKYR2ViewLogicGraphContainerDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu();
  if (!menu) return;
  // popup returns at once, so the menu has to live on the heap and delete itself on closing.
  // Otherwise every right click would leave another child menu behind until the container goes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// Both menus send their commands here, and the result is that of the handler that ran. An unknown
// command gives 0.
int CKYR2ViewLogicGraphContainerDlg::OnMenuCommand(unsigned int command) {
  switch (command) {
    case 17117: return OnCurveHide();
    case 17116: return OnCurveAllShow();
    case 17119:
    case 17485: return OnShowCurveSetDlg(command);
    case 17616:
    case 17619: return OnShowGraphSettingDlg(command);
    case 17655:
    case 17679: return OnShowRandomCurveSetDlg(command);
    default: {
      // The program command items of the path menu belong to the program
      // overlay; 19003 has no handler.
      int result = 0;
      // The program commands are tried first; only a command they do not take is tested as a scale
      // command.
      if (OnProgramCommand(command, result)) return result;
      return settingdialogs::IsScaleCommand(command) ? OnShowCurveScaleSetDlg(command) : 0;
    }
  }
}

// Hides the current curve of the first graph window. The setting is changed and marked before the
// window is updated, and the buttons are refreshed last. A negative curve number means no curve is
// current, and nothing changes.
int CKYR2ViewLogicGraphContainerDlg::OnCurveHide() {
  if (m_arrGraphDlg.empty() || !m_pNodeData) return 0;
  const int current = m_arrGraphDlg[0]->GetCurCurveNo();
  if (current < 0) return 0;
  ShowCurve(current, 0);
  MarkCurveSettingsChanged();
  m_arrGraphDlg[0]->UpdateCurveCtrl();
  RefreshBtn();
  return 1;
}

// Shows every curve in the settings of the current view, including those already visible, and
// updates the window and buttons once after the loop rather than per curve.
int CKYR2ViewLogicGraphContainerDlg::OnCurveAllShow() {
  if (m_arrGraphDlg.empty() || !m_pNodeData) return 0;
  const _stAllChCurveSettings* settings = m_pNodeData->GetAllCurveSettingData(m_nCurveChangeType);
  if (!settings) return 0;
  for (int i = 0; i < settings->Curves.size(); ++i) ShowCurve(i, 1);
  MarkCurveSettingsChanged();
  m_arrGraphDlg[0]->UpdateCurveCtrl();
  RefreshBtn();
  return 1;
}
