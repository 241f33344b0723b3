// The factories of the curve setting dialogs the graph container opens.

#include "GraphSettingDialogs.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicCurveRandomCurveSettingDlg.h"
#include "KYR2ViewLogicCurveSettingDlg.h"
#include "KYR2ViewLogicGraphContainerDlg.h"

namespace graphdialogs {
namespace {

// Builds the two setting dialogs and gives them the container's node message, node and project
// before the caller gets them. The project is looked up by the message's ProjectID and is null
// when the container has no data manager.
CKYR2ViewProjectData* ProjectOf(const CKYR2ViewLogicGraphContainerDlg& container) {
  CKYR2ViewDataMng* mng = container.GetDataMng();
  return mng ? mng->GetProjectDataPointer(container.GetNodeMsg().ProjectID) : nullptr;
}

}  // namespace

std::unique_ptr<CBaseDialog> MakeCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  if (!container.GetNode()) return nullptr;
  auto dialog = std::make_unique<CKYR2ViewLogicCurveSettingDlg>(&container);
  dialog->SetOneTimeAdjustData(container.GetNodeMsg(), container.GetNode(), ProjectOf(container));
  return dialog;
}

// The caller owns the dialog, and null means there is no node. Unlike the other dialog, this one
// is also told the curve type, before the data.
std::unique_ptr<CBaseDialog> MakeRandomCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg& container) {
  if (!container.GetNode()) return nullptr;
  auto dialog = std::make_unique<CKYR2ViewLogicCurveRandomCurveSettingDlg>(&container);
  dialog->SetCurveType(container.GetCurveChangeType());
  dialog->SetOneTimeAdjustData(container.GetNodeMsg(), container.GetNode(), ProjectOf(container));
  return dialog;
}

}  // namespace graphdialogs
