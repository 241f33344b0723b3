#pragma once
// The two messages of the main frame's protocol that the data model sends:
// the NC-basic-information save worker's notice and the request for the
// current units. Both go through the window-message router to the one
// process-wide main window; without one the sender does without the answer.

#include "MainFrameMessages.h"
#include "NcSysRecords.h"

#include <platform/message_router.h>

#include <cstdint>

// WM_NC_BASIC_INFO_SAVED (posted, wParam kNcBasicInfoSavedBit) and
// WM_GET_UNIT_INFO (wParam the address of two 32-bit values preset to -1)
// are numbers of the frame's protocol, MainFrameMessages.h.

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
