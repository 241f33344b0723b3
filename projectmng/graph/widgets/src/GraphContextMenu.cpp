// The container's right-click menu and its curve commands.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "lang/language_resource.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

int CKYR2ViewLogicGraphContainerDlg::IsCurveAllShow() const {
  if (!m_pNodeData || (m_nGraphType != kGraphTypeTime && m_nGraphType != kGraphTypeFFT)) return 0;
  const _stAllChCurveSettings* settings = m_pNodeData->GetAllCurveSettingData(kCurveTypeTime);
  if (!settings) return 0;
  for (const _stSingleCurveSetting& curve : settings->Curves)
    if (curve.CurveIsShow == 0) return 0;
  return 1;
}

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

QMenu* CKYR2ViewLogicGraphContainerDlg::BuildContextMenu() {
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
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

int CKYR2ViewLogicGraphContainerDlg::OnMenuCommand(unsigned int command) {
  switch (command) {
    case 17117: return OnCurveHide();
    case 17116: return OnCurveAllShow();
    default: {
      int result = 0;
      if (OnScaleAndProgramCommand(command, result)) return result;
      return 0;  // the other setting dialogs are not here yet
    }
  }
}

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
