#pragma once
// SET_NC_PARAMS and GET_NC_PARAMS: NC, servo and spindle parameters by
// their NC parameter numbers, items "PIn=number[/Ss][/P][/Aa][,value]".
// Every item is tried; each failed one is an "ER" entry of the error text
// and makes the result 1. Arguments as RunDeviceWord's.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunectl {

std::int32_t SetNcParams(ATS_HANDLE device, const char* input, char* error);
std::int32_t GetNcParams(ATS_HANDLE device, const char* input, char* output, char* error);

}  // namespace tunectl
