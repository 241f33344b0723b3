#pragma once
// The adjustment run: the NC checks, "START_LM3", the status poll that
// drives the measurement steps and phases, and "STOP_LM3".

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "lm3_state.h"

namespace lm3opt {

std::int32_t StartLm3(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetLm3Status(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t StopLm3(ATS_HANDLE file, const char* input, char* output, char* error);

// What "STOP_LM3" does to the NC, also when a file closes during a run:
// sampling stopped, ownership released, machine compensation on,
// parameters written back.
void StopRun(ATS_HANDLE file, Lm3PluginState& state);

// 1..4: a run is going on.
inline bool RunActive(const Lm3PluginState& state) { return state.status >= 1 && state.status <= 4; }

}  // namespace lm3opt
