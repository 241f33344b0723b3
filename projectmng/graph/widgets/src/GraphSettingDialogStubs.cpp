// The factories of the setting dialogs that are not built yet: each answers
// null, so that its command shows nothing. A dialog's own file defines its
// factory and deletes its line here.

#include "GraphSettingDialogs.h"

#include "lang/BaseDialog.h"

namespace graphdialogs {

std::unique_ptr<CBaseDialog> MakeCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg&) { return nullptr; }
std::unique_ptr<CBaseDialog> MakeRandomCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg&) { return nullptr; }

}  // namespace graphdialogs
