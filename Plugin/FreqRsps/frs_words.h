#pragma once
// FRSOPT32's command words: the shake setting of the measured axis, and the
// measurement's start, status poll, stop and result size.

#include <cstdint>

#include "atsCommon/ats_types.h"
#include "frs_state.h"

namespace frsopt {

FrsPluginState* StateOf(ATS_HANDLE file);

// frs_settings.cpp
std::int32_t GetFrsSetting(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t SetFrsSetting(ATS_HANDLE file, const char* input, char* output, char* error);

// frs_run.cpp
std::int32_t StartFrs(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetFrsStatus(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t StopFrs(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetFrsSmpSize(ATS_HANDLE file, const char* input, char* output, char* error);
// Ends a measurement that is under way: the sampling stopped and the
// servo parameters written back. 0, or 1 when the write-back failed.
std::int32_t EndRun(ATS_HANDLE file, FrsPluginState* state);

}  // namespace frsopt
