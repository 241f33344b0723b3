#pragma once
// The ROZ file words of a device: GET_ATS_GRAPH_INFO converts one file when
// the device does not hold it unchanged and answers (or copies) its
// graph-information file; LOAD_ATS_FILE converts one file or a pair into the
// data the plug-ins read back, unless the device holds them already.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunectl {

// The longest ROZ file path either word takes.
inline constexpr std::size_t kRozPathLongest = 250;

std::int32_t GetAtsGraphInfo(ATS_HANDLE device, const char* input, char* output, char* error);
std::int32_t LoadAtsFile(ATS_HANDLE device, const char* input, char* error);

}  // namespace tunectl
