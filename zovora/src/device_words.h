#pragma once
// The handlers of the device command words behind atcmIoctlDevice. Each
// takes the device handle, the "PI" input (may be null), the output buffer
// (at least 256 bytes, may be null) and the local sub-error list text
// (kCtlErrorTextSize bytes, cleared by the caller) and returns an engine
// result code.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunectl {

// Runs the handler of a device-table code that has one (0-10, 13, 14, 16,
// 17). The caller has already refused the file command words (11, 12, 15)
// and unknown words.
std::int32_t RunDeviceWord(std::int32_t code, ATS_HANDLE device, const char* input, char* output, char* error);

}  // namespace tunectl
