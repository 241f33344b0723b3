#pragma once
// The shared internal operations of atsifData.cpp beyond those of
// internal.h.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace atsif {

// The folder for temporary files followed by name, in a 256-byte buffer;
// 2 when the two do not fit.
std::int32_t MakeTempFilePath(char* path, const char* name);
// The engine channel code of a YQ30 signal byte (96 for an unknown byte);
// mode 2 gives the second-axis codes of 7, 9, 12 and 18.
std::int32_t YqSignalToAtsCode(std::uint8_t signal, std::int32_t mode);
// How a channel's conversion value is formed: 0 none, 1 its inverse, 2 the
// value itself.
std::int32_t GetConvClass(std::int32_t code, std::int32_t mode);
// The channel offset of the NC codes 96 and 97 (0, 16, 32 or 48).
std::int32_t GetCodeChannelOffset(std::int32_t value, std::int32_t code);
// The family's minimum version code: 0 every version, -1 none, else two
// characters the version text must reach.
std::int32_t GetMinVersionCode(ATS_HANDLE handle);
std::uint8_t GetYqFileMode(ATS_HANDLE handle, const char* name);
// The part-system axis whose drive connection (item 124) equals that of
// spindle number: 1 with system and axis, else 0.
std::int32_t FindMatchingPartAxis(std::int32_t* system, std::int32_t* axis, ATS_HANDLE handle, std::int32_t number);
// The next value of the open NC sampling file.
std::int32_t ReadSmpFileValue(std::int32_t* eof, std::int32_t* eol, ATS_HANDLE handle, std::int32_t file,
                              std::int64_t* value);
// The number of values in the first record of the NC sampling file (fetched,
// opened, read and closed again); 35 for a null count or a malformed file.
std::int32_t CountSmpFileRecords(ATS_HANDLE handle, std::int32_t* count);

}  // namespace atsif
