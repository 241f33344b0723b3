#pragma once
// The command words that set and read NCSMPX32's sampling settings, and
// what they share: the reset to the defaults and the prologue of every SET
// word.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "atsif/atsif_sampling.h"
#include "ncs_state.h"

namespace ncsmpx {

inline constexpr std::int32_t kWordError = 4;  // null text where one is needed, a key in error
inline constexpr std::int32_t kNoState = 2;    // null handle, no plug-in data block

// The state record in the file's plug-in data block, or null.
NcsPluginState* StateOf(ATS_HANDLE file);

// Trigger, buffer and channels back to the defaults: part system 1,
// interval 1, every channel unused with no conversion.
void ResetSettings(NcsPluginState& state);

// First steps of every SET word: a setting made after a load of the NC's
// own settings starts from the defaults; then the NC's sampling state is
// read and a state of 0 or 3 marks this plug-in idle. 0 or the converted
// code of the NC interface.
std::int32_t SettingsPrologue(ATS_HANDLE file, NcsPluginState& state);

// The sampling configuration of the channels in use, packed from the first
// slot in channel order, with the buffer setting; the device texts point
// into `state`. System and axis are 0 for code 92.
void BuildConfiguration(const NcsPluginState& state, AtsifSmpConfigMes* config);

// The handlers of the command table.
std::int32_t SetSmpBuff(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetSmpBuff(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t SetSmpData(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetSmpData(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t SetTrigger(ATS_HANDLE file, const char* input, char* output, char* error);  // ncs_trigger.cpp
std::int32_t GetTrigger(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetMaxSmpTime(ATS_HANDLE file, const char* input, char* output, char* error);  // ncs_maxtime.cpp

}  // namespace ncsmpx
