/*
 * Picks the next Tab stop of the import wizard from the focused control, the direction and whether
 * OK is enabled; a default TabMove leaves the key unhandled.
 */
#include "dataimport/WizardKeys.h"

namespace dataimport {

TabMove WizardTabMove(WizardFocus from, bool backward, bool okEnabled) {
  const auto to = [](WizardFocus target, bool closeIsDefault = false) { return TabMove{true, target, closeIsDefault}; };
  switch (from) {
    case WizardFocus::kSelectAll:
      if (!backward) return to(WizardFocus::kGrid);
      break;
    case WizardFocus::kOk:
      if (backward) return to(WizardFocus::kGrid);
      break;
    case WizardFocus::kGrid:
      if (backward) return to(WizardFocus::kSelectAll);
      return to(okEnabled ? WizardFocus::kOk : WizardFocus::kClose);
    case WizardFocus::kClose:
      // With OK enabled, going back from Close stays unhandled; a disabled OK is skipped by
      // jumping to the grid.
      if (backward && !okEnabled) return to(WizardFocus::kGrid);
      if (!backward) return to(WizardFocus::kComma, !okEnabled);
      break;
    case WizardFocus::kComma:
      if (backward) return to(WizardFocus::kClose, true);
      break;
    case WizardFocus::kOther: break;
  }
  return {};
}

}  // namespace dataimport
