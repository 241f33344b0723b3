// The factories of the scale and graph setting dialogs: each made with the
// container as parent and given what it needs of the container.

#include "GraphSettingDialogs.h"

#include "KYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRandomCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRandomErrCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRoundCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveTimeScaleSettingDlg.h"
#include "KYR2ViewLogicCurveTorqueScaleSettingDlg.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicGraphSettingDlg.h"

namespace graphdialogs {
namespace {

// For dialogs that take the node and container through plain members. These are set after
// construction, so the dialog's constructor cannot rely on them yet.
template <class Dialog>
std::unique_ptr<CBaseDialog> MakeScaleDialog(CKYR2ViewLogicGraphContainerDlg& container) {
  // The container is the parent, but the returned pointer owns the dialog: it is destroyed when
  // the caller lets go of it, not when the container closes.
  auto dialog = std::make_unique<Dialog>(&container);
  dialog->m_pNodeData = container.GetNode();
  dialog->m_pContainer = &container;
  return dialog;
}

// For the two circle dialogs, which take the node through a setter and also need a starting scale.
// A dialog type used here must offer both setters and the m_pContainer member.
template <class Dialog>
std::unique_ptr<CBaseDialog> MakeCircleDialog(CKYR2ViewLogicGraphContainerDlg& container) {
  auto dialog = std::make_unique<Dialog>(&container);
  dialog->SetOneTimeAdjustPoint(container.GetNode());
  // The scale is read from the container's logic at the moment the dialog is made, so a dialog
  // kept longer would not follow later changes.
  dialog->SetInitScale(container.Logic().GetRoundCurveInitScale());
  dialog->m_pContainer = &container;
  return dialog;
}

}  // namespace

std::unique_ptr<CBaseDialog> MakeTimeScaleSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  return MakeScaleDialog<CKYR2ViewLogicCurveTimeScaleSettingDlg>(container);
}

std::unique_ptr<CBaseDialog> MakeTorqueScaleSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  return MakeScaleDialog<CKYR2ViewLogicCurveTorqueScaleSettingDlg>(container);
}

std::unique_ptr<CBaseDialog> MakeRoundCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  return MakeCircleDialog<CKYR2ViewLogicCurveRoundCoordinateSettingDlg>(container);
}

std::unique_ptr<CBaseDialog> MakeAdjustCircleCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  return MakeCircleDialog<CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg>(container);
}

// The container is passed twice: to the constructor as parent, and to the setter together with the
// node.
std::unique_ptr<CBaseDialog> MakeRandomCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  auto dialog = std::make_unique<CKYR2ViewLogicCurveRandomCoordinateSettingDlg>(&container);
  dialog->SetOneAdjustPoint(container.GetNode(), &container);
  return dialog;
}

// Differs from the random coordinate dialog by its starting scale, which comes from the error
// curve and not from the round curve used by the circle dialogs.
std::unique_ptr<CBaseDialog> MakeRandomErrCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  auto dialog = std::make_unique<CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg>(&container);
  dialog->SetOneAdjustPoint(container.GetNode(), &container);
  dialog->SetInitScale(container.Logic().GetErrCurveInitScale());
  return dialog;
}

// The curve view is handed over as a value, so the dialog works on the view that was current when
// it was made.
std::unique_ptr<CBaseDialog> MakeGraphSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  auto dialog = std::make_unique<CKYR2ViewLogicGraphSettingDlg>(&container);
  dialog->SetOneAdjustPoint(container.GetNode(), &container, container.GetCurveChangeType());
  return dialog;
}

}  // namespace graphdialogs
