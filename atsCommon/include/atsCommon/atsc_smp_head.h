#pragma once
// The header lines of a sampled-data text: a numbers line, a comment line,
// the channel names (axis and signal) and the units, as the engine's
// sampled-data texts begin.

#include <cstdint>

#include "atsCommon/ats_types.h"

// Channels a description holds.
inline constexpr int kAtscSmpChannels = 8;
// Size of each text of a description.
inline constexpr int kAtscSmpTextSize = 32;

// The channels of a sampling as the caller describes them: the period, and
// per channel the part system, the axis, the sampling channel code, the
// signal text (the PLC device of codes 73-75) and the unit text. A text
// is read within its 32 bytes; it need not be terminated.
struct _stAtscSmpChInfo {
  double dPeriod;
  std::int16_t anSystem[kAtscSmpChannels];
  std::int16_t anAxis[kAtscSmpChannels];
  std::int16_t anCode[kAtscSmpChannels];
  char aszSignal[kAtscSmpChannels][kAtscSmpTextSize];
  char aszUnit[kAtscSmpChannels][kAtscSmpTextSize];
};
static_assert(sizeof(_stAtscSmpChInfo) == 568);

extern "C" {

// Writes the four header lines into buffer, one after the other, each ended
// by LF, without a terminator (callers pass a cleared buffer and append the
// values):
//   "1, samples, channels, period, cycleKind, value16" (the period cut to one
//   decimal; ", extra" last when extra is given),
//   the comment (empty when null),
//   "AXIS NAME, AXIS NAME, ..." (the axis's display name through the engine
//   NC interface, empty when it cannot be read; the signal text for PLC
//   codes 73-75; "Not Found(n)" for a code without name),
//   "UNIT, UNIT, ...".
// 1 when all four lines fit; 0 for a null description or buffer, channels
// outside 1..8, a built line longer than 254 characters or a line that does
// not end before the last byte of buffer. The lines before the failing one
// stay written.
int atscWriteSmpHeadInfo(ATS_HANDLE device, std::int32_t channels, std::int32_t samples,
                         const _stAtscSmpChInfo* description, const char* comment, const char* extra,
                         std::int32_t cycleKind, std::int16_t value16, char* buffer, std::int32_t size);

}  // extern "C"
