#pragma once
// DEVHUB32's device data stream: a device's folder read as one stream (a
// backup) or written from one (a restore), in chunks.
//
//   offset 0      mark 0x0A0A0A0A
//   offset 4      L, the length of the file list (little-endian)
//   offset 8      L / 136 entries {uint32 size, path[132] relative, NUL-terminated}
//   offset 8 + L  the listed files' contents in list order
//
// The stream written by dvWriteDeviceData begins at L. Results are DEVHUB32
// codes: 5 a bad handle or a folder that cannot be walked, 8 a mode other
// than "r" or "w", 11 all ten streams open, 16 a null buffer or count, 17 a
// listed file that cannot be read, 18 a file that cannot be written or a
// list that is refused (checked whole before any file is written).

#include <cstdint>

#include "atsCommon/ats_types.h"

extern "C" {

// Any handle of a device; mode "r" (backup) or "w" (restore). Null with the
// code in *error (required: null without it).
void* dvOpenDeviceData(ATS_HANDLE handle, const char* mode, std::int32_t* error);
// 0 with *count bytes produced: fewer than size only at the end, 0 once the
// stream is exhausted. size at least 8 for the first call.
std::int32_t dvReadDeviceData(void* stream, void* buffer, std::int32_t size, std::int32_t* count);
// 0 with *count bytes consumed: fewer than size once the last file is whole
// (the rest is not the stream's).
std::int32_t dvWriteDeviceData(void* stream, const void* buffer, std::int32_t size, std::int32_t* count);
// 0; 18 for a restore whose listed files are not all whole; 5 a bad stream.
std::int32_t dvCloseDeviceData(void* stream);

}  // extern "C"
