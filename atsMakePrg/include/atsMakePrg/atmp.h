#pragma once
// TUNEMP32: the NC program maker. It reads a template (a text file on the
// PC whose lines are NC blocks with keywords in angle brackets), replaces
// every keyword by a value of the input parameters or of the NC, repeats
// the marked blocks, and writes the lines into the NC program file or the
// PC file of a DEVHUB32 file handle. The working state lives in the first
// kAtmpWorkSize bytes of the handle's plug-in data block, so one call per
// file handle runs at a time.

#include <cstdint>

#include "atsCommon/ats_types.h"

// Results of both exports.
inline constexpr std::int32_t kAtmpOk = 0;
inline constexpr std::int32_t kAtmpErrParam = 4;         // a missing argument, a refused parameter, an axis error
inline constexpr std::int32_t kAtmpErrTemplate = 5;      // the template cannot be opened
inline constexpr std::int32_t kAtmpErrLine = 16;         // a line could not be read, replaced or written
inline constexpr std::int32_t kAtmpErrCommandType = 88;  // the NC's command type is not supported

// Detail codes of the sub-error items ER n="code".
inline constexpr std::int32_t kAtmpDetailRefused = 1;
inline constexpr std::int32_t kAtmpDetailRange = 13;
inline constexpr std::int32_t kAtmpDetailTemplate = 14;
inline constexpr std::int32_t kAtmpDetailNotPlaneAxis = 19;
inline constexpr std::int32_t kAtmpDetailNoAddress = 20;

// Buffers of the callers.
inline constexpr int kAtmpErrorTextSize = 256;
inline constexpr int kAtmpPiListSize = 264;

extern "C" {

// Makes the program of the template PI1 with the input parameters into the
// file of the handle (kind 8: its NC program file, kind 11: its PC stream).
// error (kAtmpErrorTextSize bytes) receives ER n="code" items joined by "&".
std::int32_t atmpMakeNCPrg(ATS_HANDLE file, const char* input, char* error);
// Lists the parameters the template PI1 uses as PO1="PIn"&PO2="PIm"...
// in ascending order; output holds at least kAtmpPiListSize bytes and is
// passed empty. error is not written.
std::int32_t atmpGetPiList(ATS_HANDLE file, const char* input, char* output, char* error);

}  // extern "C"
