// Which function buttons are enabled after a curve paint, and their
// tooltips (a title and a text per button).

#include "GraphFuncButtonTable.h"
#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "graph/ButtonStates.h"
#include "lang/language_resource.h"

#include <QAbstractButton>

namespace {

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

// Counts the channels that are both checked (Check == 1) and position curves, then leaves the
// decision to buttonstates together with the node type, graph type and current view. The
// right-click menus ask this method too, so a menu entry and its button follow the same rule. A
// null channel is skipped, and without a node the answer is 0.
int CKYR2ViewLogicGraphContainerDlg::IsCurveComposeBtnEnable() const {
  if (!m_pNodeData) return 0;
  int positions = 0;
  for (int i = 0; i < m_pNodeData->GetChannelSettingCount(); ++i) {
    const _stChannelSetting* channel = m_pNodeData->GetChannelSetting(i);
    if (channel && channel->Check == 1 && m_pNodeData->IsPositionCurve(i) == 1) ++positions;
  }
  return buttonstates::IsCurveComposeBtnEnable(m_pNodeData->GetNodeType(), m_nGraphType, m_nCurveChangeType, positions)
             ? 1
             : 0;
}

// The test depends on the view: view 1 asks the node whether its position curve count is valid for
// 2, view 2 asks whether it has an error curve. Any other view gives 0.
int CKYR2ViewLogicGraphContainerDlg::IsRandomCoordinateSettingBtnEnable() const {
  if (!m_pNodeData) return 0;
  if (m_nCurveChangeType == 1) return m_pNodeData->IsChannelPosCurveNumValid(2) ? 1 : 0;
  if (m_nCurveChangeType == 2) return m_pNodeData->IsHadErrCurve(m_nCurveChangeType) ? 1 : 0;
  return 0;
}

// Gathers the state once and applies it to every row of the button table, so the buttons are
// judged on the same inputs. Without a node it returns early and the buttons keep their previous
// state. A row whose button does not exist is skipped.
void CKYR2ViewLogicGraphContainerDlg::UpdateFuncButtonEnableStatus() {
  if (!m_pNodeData) return;
  buttonstates::Inputs in;
  in.nodeType = m_pNodeData->GetNodeType();
  in.graphType = m_nGraphType;
  in.curveView = m_nCurveChangeType;
  // The first graph window answers for the container; with no window the curves do not count as
  // hidden.
  in.allHidden = !m_arrGraphDlg.empty() && m_arrGraphDlg[0]->IsAllCurveHide() == 1;
  in.composeEnabled = IsCurveComposeBtnEnable() == 1;
  in.randomScaleEnabled = IsRandomCoordinateSettingBtnEnable() == 1;
  in.overshootEnabled = m_logic.IsOverShootBtnEnable() == 1;
  for (const graphbuttons::FuncButton& row : graphbuttons::Buttons()) {
    if (QAbstractButton* button = FuncButton(row.id)) button->setEnabled(buttonstates::IsEnabled(row.id, row.enable, in));
  }
}

// Takes a row index into the button table, not a button id. A row out of range or a missing node
// gives an empty text.
QString CKYR2ViewLogicGraphContainerDlg::GetCtrlToolTips(int row) const {
  const auto rows = graphbuttons::Buttons();
  if (row < 0 || row >= static_cast<int>(rows.size()) || !m_pNodeData) return {};
  const graphbuttons::FuncButton& b = rows[static_cast<std::size_t>(row)];
  return Text(buttonstates::TooltipText(b.id, b.tip2, m_pNodeData->GetNodeType(), m_nGraphType, m_nCurveChangeType));
}

// m_tips records which buttons carry a tooltip, so the buttons must be cleared before the list is
// emptied.
void CKYR2ViewLogicGraphContainerDlg::DeleteToolTips() {
  for (const ButtonTip& tip : m_tips) {
    if (QAbstractButton* button = FuncButton(tip.id)) button->setToolTip({});
  }
  m_tips.clear();
  m_tips.squeeze();
}

// Rebuilds the tooltips from scratch. The first missing button ends the run with 0; rows before it
// keep their new tooltips and later rows have none.
int CKYR2ViewLogicGraphContainerDlg::SetFuncBtnToolTips() {
  DeleteToolTips();
  const auto rows = graphbuttons::Buttons();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QAbstractButton* button = FuncButton(rows[i].id);
    if (!button) return 0;
    const QString title = Text(rows[i].tip);
    const QString text = GetCtrlToolTips(static_cast<int>(i));
    if (text.isEmpty() && title.isEmpty()) continue;
    // Both texts are escaped: a tooltip shows them as plain text.
    button->setToolTip(QStringLiteral("<table width=\"%1\"><tr><td><b>%2</b><br/>%3</td></tr></table>")
                           .arg(kTipWidth)
                           .arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
    button->setToolTipDuration(kTipDurationMs);
    m_tips.append({rows[i].id, title, text});
  }
  return 1;
}
