#pragma once
// The two exports of the engine NC interface (TUNEIF32) that TUNECMN32 calls.
//
// TUNEIF32 links TUNECMN32, so these calls run against the link order. They
// are weak references: the dynamic loader binds them to TUNEIF32 when it is
// loaded in the process (every program, plug-in and test that uses TUNEIF32
// links all three engine libraries), and leaves them null when it is not,
// so TUNECMN32 also loads, and serves everything else, on its own. Every
// call checks for null first.

#include <cstdint>

#include "atsCommon/ats_types.h"

extern "C" {

// Tandem coupling of an axis: *flag nonzero when coupled, partnerName the
// partner's display axis name (up to 12 bytes). 0 on success.
__attribute__((weak)) int atsifGetTandemInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                             std::int32_t* flag, char* partnerName);
// Part system and axis of a display axis name; nonzero when the name is not
// an axis or spindle of the controller.
__attribute__((weak)) int atsifGetSysAxFromDispAxName(ATS_HANDLE handle, const char* name, std::int32_t* system,
                                                      std::int32_t* axis);

}  // extern "C"
