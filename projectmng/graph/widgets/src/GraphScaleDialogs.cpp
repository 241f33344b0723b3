// The container's scale and program-curve commands: which dialog the graph
// type opens, and the modal run that tests and the shell answer.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRandomErrCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRoundCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveTimeScaleSettingDlg.h"
#include "KYR2ViewLogicCurveTorqueScaleSettingDlg.h"
#include "KYR2ViewLogicGraphSettingDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"

#include <memory>

namespace {

constexpr int kNodeCircle = 101;
constexpr int kNodeCircleCompare = 121;

CKYR2ViewLogicGraphContainerDlg::DialogRunner& Runner() {
  static CKYR2ViewLogicGraphContainerDlg::DialogRunner runner;
  return runner;
}

}  // namespace

void CKYR2ViewLogicGraphContainerDlg::SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

int CKYR2ViewLogicGraphContainerDlg::RunSettingDialog(CBaseDialog& dialog) {
  if (Runner()) return Runner()(dialog);
  return dialog.DoModal();
}

int CKYR2ViewLogicGraphContainerDlg::OnShowCurveScaleSetDlg() {
  if (!m_pNodeData) return 0;
  if (m_nGraphType == kGraphTypeTime) {
    CKYR2ViewLogicCurveTimeScaleSettingDlg dialog(this);
    dialog.m_pNodeData = m_pNodeData;
    dialog.m_pContainer = this;
    RunSettingDialog(dialog);
    return 1;
  }
  if (m_nGraphType == kGraphTypeTorque) {
    CKYR2ViewLogicCurveTorqueScaleSettingDlg dialog(this);
    dialog.m_pNodeData = m_pNodeData;
    dialog.m_pContainer = this;
    RunSettingDialog(dialog);
    return 1;
  }
  const int nodeType = m_pNodeData->GetNodeType();
  if (m_nGraphType == kGraphTypeCircle) {
    // Circle measurements and their compare node edit one circle, every
    // other circle node (the lost-motion adjustment) two.
    std::unique_ptr<CCircleScaleDialogBase> dialog;
    if (nodeType == kNodeCircle || nodeType == kNodeCircleCompare ||
        (!m_pNodeData->GetAtsFilePath().isEmpty() && mainframe::IsAtsProject() == 1))
      dialog = std::make_unique<CKYR2ViewLogicCurveRoundCoordinateSettingDlg>(this);
    else
      dialog = std::make_unique<CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg>(this);
    dialog->SetOneTimeAdjustPoint(m_pNodeData);
    dialog->SetInitScale(m_logic.GetRoundCurveInitScale());
    dialog->m_pContainer = this;
    RunSettingDialog(*dialog);
    return 1;
  }
  if ((m_nGraphType == kGraphTypeRandom || m_nGraphType == kGraphTypeRandomCompare) && m_nCurveChangeType == 2) {
    CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg dialog(this);
    dialog.SetOneAdjustPoint(m_pNodeData, this);
    dialog.SetInitScale(m_logic.GetErrCurveInitScale());
    RunSettingDialog(dialog);
    return 1;
  }
  return 0;  // the path's track scale dialog is not here yet
}

int CKYR2ViewLogicGraphContainerDlg::OnShowGraphSettingDlg() {
  if (!m_pNodeData) return 0;
  CKYR2ViewLogicGraphSettingDlg dialog(this);
  dialog.SetOneAdjustPoint(m_pNodeData, this, m_nCurveChangeType);
  RunSettingDialog(dialog);
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnScaleAndProgramCommand(unsigned int command, int& result) {
  switch (command) {
    case 17115:
    case 17484:
    case 17781:
    case 17876:
    case 17782: result = OnShowCurveScaleSetDlg(); return 1;
    case 17616:
    case 17619: result = OnShowGraphSettingDlg(); return 1;
    case 17638: result = OnShowStandardData(); return 1;
    case 19001: result = OnShowSamplingData(); return 1;
    case 19002: result = OnDeleteProgramCurve(); return 1;
    case 17639: result = OnShowProgramCommandOffsetDlg(); return 1;
    default: return 0;
  }
}
