#pragma once
// The device command words that tell what the NC is made of and in what
// state it is: GET_NC_INFO, GET_SYSTEM_INFO, GET_AXIS_INFO, GET_SP_INFO,
// GET_PLCAX_INFO and GET_NC_STATUS. Arguments as RunDeviceWord's.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunectl {

std::int32_t GetNcInfo(ATS_HANDLE device, char* output);
std::int32_t GetSystemInfo(ATS_HANDLE device, const char* input, char* output);
std::int32_t GetAxisInfo(ATS_HANDLE device, const char* input, char* output);
std::int32_t GetSpInfo(ATS_HANDLE device, const char* input, char* output);
std::int32_t GetPlcAxInfo(ATS_HANDLE device, const char* input, char* output);
std::int32_t GetNcStatus(ATS_HANDLE device, const char* input, char* output);

}  // namespace tunectl
