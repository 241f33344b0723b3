/*
 * Wraps the main window messages for saved NC basic info and for the units, where asker and
 * answerer share a two-element int32 array whose address travels in wParam.
 */
#include "MainWindowMessages.h"

namespace datamng {

bool PostNcBasicInfoSaved() { return platform::PostToMainWindow(WM_NC_BASIC_INFO_SAVED, kNcBasicInfoSavedBit); }

_stUnitInfo RequestUnitInfo() {
  // Both stay -1 when no answer is written.
  std::int32_t units[2] = {-1, -1};
  platform::SendToMainWindow(WM_GET_UNIT_INFO, reinterpret_cast<std::uintptr_t>(units), 0);
  return _stUnitInfo{units[0], units[1]};
}

std::intptr_t AnswerUnitInfo(const platform::Message& message, const _stUnitInfo& units) {
  if (message.wParam == 0 || units.InputUnit == -1 || units.DisplayUnit == -1) return 0;
  auto* out = reinterpret_cast<std::int32_t*>(message.wParam);
  out[0] = units.InputUnit;
  out[1] = units.DisplayUnit;
  return 1;
}

}  // namespace datamng
