#pragma once
// VLAOPT32's command words and its entry points' work. The module's
// exports call the entry functions; tests call them too, with the
// measurement's calls scripted (vla_measure.h).

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace vlaopt {

// Settings and parameters (vla_commands.cpp).
std::int32_t SetVlaSetting(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t SetVgnUpLimit(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetVgnUpLimit(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetParamList(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t UndoParams(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t SetAdjustParam(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetAdjustParam(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetSmpSize(ATS_HANDLE file, const char* input, char* output, char* error);

// The run (vla_run.cpp).
std::int32_t StartVla(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetVlaStatus(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t StopVla(ATS_HANDLE file, const char* input, char* output, char* error);
// Close while a run is under way: the run is stopped as STOP_VLA stops it.
void StopUnfinishedRun(ATS_HANDLE file);

// The entry points (vla_entry.cpp).
std::int32_t PluginInit(ATS_HANDLE file);
std::int32_t PluginIoctl(ATS_HANDLE file, const char* command, const char* input, char* output, char* error);
std::int32_t PluginRead(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count);
std::int32_t PluginClose(ATS_HANDLE file);

}  // namespace vlaopt
