#pragma once
// The start and end triggers of the NC sampling: set plainly (caller kinds
// 0-3) or extended (0-6), read back and checked, and the input checks they
// use. Caller kinds: 0 the trigger input of a part system, 1 immediate,
// 2 a common variable, 3 a PLC device, 4 an axis's trigger device, 5 a
// program block, 6 a value; read back also 7 and 8 (an address word equal
// or not equal to a value).

#include <cstdint>

#include "atsCommon/ats_types.h"

// The triggers as the NC holds them. The system is set when a kind was read
// back as 0; the two words are 0 on an NC without extended triggers.
struct AtsifSmpTrigger {
  std::uint8_t bStartKind;
  std::uint8_t bEndKind;
  std::int16_t nSystem;
  char szStart[56];
  char szEnd[56];
  std::int32_t nDelay;  // item 140
  std::int32_t nValue;  // item 108
};
static_assert(sizeof(AtsifSmpTrigger) == 124);

// One extended trigger: the number of kind 2, the device of kind 3, the
// axis device of kind 4 ("axis[/Skind]", kind 1 by default), the block of
// kind 5 ("text[/Ssystem]", system 1-8, 1 by default) and the value of
// kind 6 (1-255). Empty when the number and the value are 0 and the three
// texts empty.
struct AtsifSmpTriggerDef {
  std::int32_t nNumber;
  char szDevice[32];
  char szAxisDevice[16];
  char szBlock[56];
  std::int16_t nValue;
};
static_assert(sizeof(AtsifSmpTriggerDef) == 112);

extern "C" {
// Plain triggers: the common variable `number` (0 none) and the device
// `text` (kind 3) or the trigger input of `system` (kind 0). 1 an unknown
// kind, 12 a common variable the NC does not take, 13 a text it refuses.
std::int32_t atsifSetSmpTrigger(ATS_HANDLE handle, std::int32_t start, std::int32_t end, std::int32_t number,
                                const char* text, std::int32_t system);
std::int32_t atsifGetSmpTrigger(ATS_HANDLE handle, AtsifSmpTrigger* trigger);
std::int32_t atsifSetSmpTriggerEx(ATS_HANDLE handle, std::int32_t start, std::int32_t end,
                                  AtsifSmpTriggerDef start_def, AtsifSmpTriggerDef end_def, std::int32_t system,
                                  std::int32_t delay, std::int32_t value);
// 0 when the NC takes the request; else 11 (a definition that does not
// resolve or is invalid), 41 (not supported) or 42 (incomplete), with the
// detail: 1 start kind, 2 end kind, 3 start definition, 5 end definition,
// 6 delay, 7 value.
std::int32_t atsifCheckSmpTrigger(ATS_HANDLE handle, std::int32_t start, std::int32_t end,
                                  AtsifSmpTriggerDef start_def, AtsifSmpTriggerDef end_def, std::int32_t system,
                                  std::uint32_t delay, std::int32_t value, std::int16_t* detail);
// Whether the NC takes `number` as the common variable of a trigger
// (accepted 1), leaving the NC as it was; the PLC device check answers 2
// with accepted 0.
std::int32_t atsifChkInputCommonNo(ATS_HANDLE handle, std::int32_t number, std::int32_t* accepted);
std::int32_t atsifChkInputPLCDev(ATS_HANDLE handle, const char* device, std::int32_t* accepted);
}
