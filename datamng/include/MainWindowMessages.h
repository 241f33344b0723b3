#pragma once
// The two messages of the main frame's protocol that the data model sends:
// the NC-basic-information save worker's notice and the request for the
// current units. Both go through the window-message router to the one
// process-wide main window; without one the sender does without the answer.

#include "NcSysRecords.h"

#include <platform/message_router.h>

#include <cstdint>

// Posted by a project's NC-basic-information save worker when the save has
// finished, whatever its result; wParam kNcBasicInfoSavedBit, no value. It
// is posted, not sent, so that a thread waiting for the worker never waits
// on the main window as well.
inline constexpr std::uint32_t WM_NC_BASIC_INFO_SAVED = 0x51C;
inline constexpr std::uintptr_t kNcBasicInfoSavedBit = 0x1000000;

// Sent to the main window: wParam is the address of two 32-bit values
// (input unit, display unit) preset to -1; the main window writes its units
// into them and returns 1, or returns 0 and writes nothing.
inline constexpr std::uint32_t WM_GET_UNIT_INFO = 0x43A;

namespace datamng {

// Posts WM_NC_BASIC_INFO_SAVED; false when there is no main window.
bool PostNcBasicInfoSaved();

// Asks the main window for its units: both -1 when there is no main window
// or it does not answer.
_stUnitInfo RequestUnitInfo();

// The main window's side of WM_GET_UNIT_INFO: writes both units through
// the message's wParam and returns 1; 0 without writing for a null wParam
// or units that are not known (-1).
std::intptr_t AnswerUnitInfo(const platform::Message& message, const _stUnitInfo& units);

}  // namespace datamng
