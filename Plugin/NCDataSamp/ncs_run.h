#pragma once
// The command words of NCSMPX32 that act on the NC: start, stop and poll a
// sampling run, load what the NC holds with its own settings, convert the
// loaded data for the engine and size the text stream; and the two ends
// every run shares.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "ncs_state.h"

namespace ncsmpx {

// Writes the saved high-cycle setting back when the NC's differs.
void RestoreHighCycle(ATS_HANDLE file, const NcsPluginState& state);
// Ends the NC's sampling and stops it, then restores high-cycle. 0 or the
// first failure's converted code.
std::int32_t StopNcSampling(ATS_HANDLE file, const NcsPluginState& state);

std::int32_t StartNcs(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t StopNcs(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetNcsStatus(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetNcsSmpSize(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t LoadNcsSmpFile(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetNcsLoadStatus(ATS_HANDLE file, const char* input, char* output, char* error);

}  // namespace ncsmpx
