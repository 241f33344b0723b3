// The handlers of the device command words.

#include "device_words.h"

#include "atsCommon/ats_codes.h"

namespace tunectl {

std::int32_t RunDeviceWord(std::int32_t, ATS_HANDLE, const char*, char*, char*) { return ATS_ERR_COMMAND; }

}  // namespace tunectl
