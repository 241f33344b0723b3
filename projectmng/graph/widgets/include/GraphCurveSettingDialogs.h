#pragma once
// The curve setting dialogs the graph container opens: each made with the
// container as parent and given the container's node identity, node and
// project (the arbitrary curve dialog also its curve view); null without a
// node. The container runs the dialog modally and destroys it.

#include <memory>

class CBaseDialog;
class CKYR2ViewLogicGraphContainerDlg;

namespace graphdialogs {

// The curve setting dialog (17119, 17485).
std::unique_ptr<CBaseDialog> MakeCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
// The arbitrary curve setting dialog (17655, 17679).
std::unique_ptr<CBaseDialog> MakeRandomCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);

}  // namespace graphdialogs
