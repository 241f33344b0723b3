#pragma once
// Engine result codes: 32-bit signed, 0 for success. These are the codes
// TUNECMN32 returns or produces by conversion; the other engine libraries keep
// the same numbers for the codes they return themselves.

#include <cstdint>

inline constexpr std::int32_t ATS_OK = 0;
inline constexpr std::int32_t ATS_ERR_FAILED = 1;
inline constexpr std::int32_t ATS_ERR_HANDLE = 2;
inline constexpr std::int32_t ATS_ERR_COMMAND = 3;
inline constexpr std::int32_t ATS_ERR_PARAM = 4;
inline constexpr std::int32_t ATS_ERR_FILE_OPEN = 5;
inline constexpr std::int32_t ATS_ERR_BUFFER = 6;
inline constexpr std::int32_t ATS_ERR_LOG_EMPTY_SETTING = 15;  // ROZ.ini LogOutput present but empty
inline constexpr std::int32_t ATS_ERR_NEGATIVE_SIZE = 16;
inline constexpr std::int32_t ATS_ERR_LOG_OPEN = 22;
inline constexpr std::int32_t ATS_ERR_WRITE_ENTRY = 49;
inline constexpr std::int32_t ATS_ERR_READ_ENTRY = 50;
inline constexpr std::int32_t ATS_ERR_NO_SMPDATA = 51;
inline constexpr std::int32_t ATS_ERR_LOG_FIXED = 67;
inline constexpr std::int32_t ATS_ERR_PLUGIN_TYPE = 76;
inline constexpr std::int32_t ATS_ERR_MEMORY = 85;
// What the NC's family cannot do: NC data sampling, the machine
// compensation switch (NC interface 54).
inline constexpr std::int32_t ATS_ERR_NO_NC_SAMPLING = 88;
inline constexpr std::int32_t ATS_ERR_NO_MACHINE_COMP_SWITCH = 89;
// Controller discovery could not listen on its reply port (another program
// holds it), so no controller could answer.
inline constexpr std::int32_t ATS_ERR_REPLY_PORT_TAKEN = 90;

extern "C" {

// Engine NC interface (TUNEIF32) code -> engine code; unknown codes give 1.
std::int32_t atscConvertAtsifErr(std::int32_t code);
// DEVHUB32 code -> engine code; unknown codes give 1.
std::int32_t atscConvertDevErr(std::int32_t code);

}  // extern "C"
