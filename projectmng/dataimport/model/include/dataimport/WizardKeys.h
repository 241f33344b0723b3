#pragma once
// The import wizard's own Tab and Shift+Tab order around the preview grid
// and the buttons, and the arrow keys the comma box swallows; everything
// else follows the dialog's ordinary focus chain.

namespace dataimport {

enum class WizardFocus { kOther, kSelectAll, kGrid, kOk, kClose, kComma };

struct TabMove {
  bool handled = false;         // false: the dialog's ordinary Tab
  WizardFocus to = WizardFocus::kOther;
  bool closeIsDefault = false;  // Close becomes the default button instead of OK
};

TabMove WizardTabMove(WizardFocus from, bool backward, bool okEnabled);
// Up and Left are swallowed while the comma box has the focus.
inline bool WizardSwallowsArrow(WizardFocus from, bool upOrLeft) { return from == WizardFocus::kComma && upOrLeft; }

}  // namespace dataimport
