#pragma once
// What the parts of TUNECTL32 share: the control block (memory block 2), the
// device ioctl table, the sub-error list of the command words and the log
// lines of the exports.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace tunectl {

inline constexpr int kCtlItemCount = 50;
inline constexpr int kCtlRecordSize = 256;
inline constexpr int kCtlDirRecords = 200;
inline constexpr int kCtlDeviceSlots = 10;
// The local error text of a command word (a sub-error list of at most 255
// characters and its NUL).
inline constexpr int kCtlErrorTextSize = 256;

// One item of the current NC-parameter command: where it stands in the
// command's input text. Offsets, not pointers, so that the block has one
// layout for every build.
struct CtlParsedItem {
  std::int32_t offset;
  std::int32_t length;
};

// The last record read of an NC directory and its open directory file.
struct CtlNcDirCursor {
  char record[kCtlRecordSize];
  ATS_HANDLE file;
};

// The directory records of one device-table slot and the next to hand out.
struct CtlDeviceDirList {
  char records[kCtlDirRecords][kCtlRecordSize];
  std::int32_t next;
};

// Memory block 2, one for the whole process.
struct CtlSharedState {
  std::int32_t item_seen[kCtlItemCount];
  CtlParsedItem items[kCtlItemCount];
  std::int32_t item_count;
  std::int32_t reserved;
  CtlNcDirCursor cursors[2];  // 0 "NCPRG/", 1 "NCMDI/"
  CtlDeviceDirList device_lists[kCtlDeviceSlots];
};
static_assert(sizeof(CtlSharedState) == 513168);

inline constexpr std::int32_t kCtlStateBlock = 2;
inline constexpr std::int32_t kCtlSmpHeaderBlock = 1;
inline constexpr std::int32_t kCtlSmpBufferBlock = 0;
inline constexpr std::uint32_t kCtlSmpHeaderSize = 296;

// The block taken when the library loaded; null when the load failed.
CtlSharedState* State();
// 0 when the library loaded; else the code every export answers with
// (85 no memory, 1 any other refusal).
std::int32_t LoadResult();
// Clears both NC directory cursors (text and file).
void ClearCursors();

// Codes of the device ioctl table; a word not in it is -1.
enum IoctlCode : std::int32_t {
  kGetNcInfo = 0,
  kGetSystemInfo = 1,
  kGetAxisInfo = 2,
  kGetSpInfo = 3,
  kGetPlcAxInfo = 4,
  kGetNcStatus = 5,
  kSetNcParams = 6,
  kGetNcParams = 7,
  kSetDeviceComment = 8,
  kGetDeviceComment = 9,
  kSelectExecPrg = 10,
  kMakeNcProgram = 11,
  kGetNcPrgPiList = 12,
  kGetFunctionStatus = 13,
  kGetErrCode = 14,
  kGetSmpSize = 15,
  kGetAtsGraphInfo = 16,
  kLoadAtsFile = 17,
};
// The exact, case-sensitive table lookup; -1 for a null or unknown word.
std::int32_t LookUpIoctl(const char* word);

// Puts "ER<n>=<code>" in front of the sub-error list text ("ER%d=%d&%s"), or
// writes it alone when the text is empty. 4 for n outside 1..256; a code of
// 0 adds nothing. An entry that would make the text longer than 255
// characters is left out (the caller's result is a failure anyway). 0 when
// added or nothing to add.
std::int32_t AddSubError(char* text, std::int32_t n, std::int32_t code);

// Logs "UI_CALL:" and the formatted call, or "return:(" and the result.
void LogCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogReturn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "(NULL)" for a null text, else the text.
const char* Shown(const char* text);

}  // namespace tunectl
