// The colour theme of the main window on the container: its colour set,
// the curves' colours and styles, every graph window's curve control and
// the layout after it.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"

namespace {

constexpr int kNodeLostMotion = 102;

}  // namespace

int CKYR2ViewLogicGraphContainerDlg::OnUpdateThemeColor(int theme) {
  m_stBkColorInfo = GetBkColorInfo(theme);
  OnUpdateColorAndStyle();
  SetBkColorInfo(m_stBkColorInfo);
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->UpdateCurveCtrl();
  UpdateErrInfo();
  AfterZoomRefresh();
  if (m_pNodeData && m_pNodeData->GetNodeType() == kNodeLostMotion) {
    m_logic.SaveRoundErrInfo(kNodeLostMotion, m_logic.GetRoundResults());
  }
  update();
  return 1;
}
