#pragma once
// The shell's page words of the adjustment wizard that no kind claims:
// "ID" clicks the button or check box of that number on the page the
// wizard shows (or on a dialog embedded in it), "ID=TEXT" types TEXT into
// its edit (or program text, "\n" a line end) or picks the item TEXT of
// its list.

#include <QString>

class CKYR2ViewLogicAdjustWizardDlg;

namespace kyrshell {

// False when the page shows no such control, or it is hidden or disabled.
bool PressPageControl(CKYR2ViewLogicAdjustWizardDlg& dialog, const QString& word);

}  // namespace kyrshell
