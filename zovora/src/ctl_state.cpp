// Loading and unloading of TUNECTL32, the ioctl table, the sub-error list and
// the log lines of the exports.

#include "ctl_state.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_log.h"
#include "tunemm/tunemm32.h"

namespace tunectl {
namespace {

// Holds what the library sets up once at load and the helpers built around it. Load takes two
// memory blocks and fixes g_state and g_load_result, which State, LoadResult and ClearCursors then
// work from until unloading releases the blocks. Apart from that state, LookUpIoctl turns a
// command word into its code, AddSubError grows an error list in the caller's own buffer, and
// LogCall and LogReturn share one formatter.
CtlSharedState* g_state = nullptr;
std::int32_t g_load_result = ATS_ERR_FAILED;

struct IoctlRow {
  char name[24];
  std::int32_t code;
};

// In table order; codes 5, 6 and 7 stand out of order.
constexpr IoctlRow kIoctlTable[] = {
    {"GET_NC_INFO", kGetNcInfo},
    {"GET_SYSTEM_INFO", kGetSystemInfo},
    {"GET_AXIS_INFO", kGetAxisInfo},
    {"GET_SP_INFO", kGetSpInfo},
    {"GET_PLCAX_INFO", kGetPlcAxInfo},
    {"SET_NC_PARAMS", kSetNcParams},
    {"GET_NC_PARAMS", kGetNcParams},
    {"GET_NC_STATUS", kGetNcStatus},
    {"SET_DEVICE_COMMENT", kSetDeviceComment},
    {"GET_DEVICE_COMMENT", kGetDeviceComment},
    {"SELECT_EXEC_PRG", kSelectExecPrg},
    {"MAKE_NC_PROGRAM", kMakeNcProgram},
    {"GET_NCPRG_PI_LIST", kGetNcPrgPiList},
    {"GET_FUNCTION_STATUS", kGetFunctionStatus},
    {"GET_ERR_CODE", kGetErrCode},
    {"GET_SMP_SIZE", kGetSmpSize},
    {"GET_ATS_GRAPH_INFO", kGetAtsGraphInfo},
    {"LOAD_ATS_FILE", kLoadAtsFile},
};
static_assert(sizeof(kIoctlTable) / sizeof(kIoctlTable[0]) == 18);

std::int32_t BlockFailure(std::int32_t status) { return status == kTmStatusNoMemory ? ATS_ERR_MEMORY : ATS_ERR_FAILED; }

// Block 2 (the control state) and then block 1 (the sampling-data header).
void Load() {
  std::int32_t status = kTmStatusOk;
  void* state = tmAllocBlock(kCtlStateBlock, sizeof(CtlSharedState), &status);
  if (state == nullptr || status != kTmStatusOk) {
    g_load_result = BlockFailure(status);
    return;
  }
  void* header = tmAllocBlock(kCtlSmpHeaderBlock, kCtlSmpHeaderSize, &status);
  if (header == nullptr || status != kTmStatusOk) {
    g_load_result = BlockFailure(status);
    return;
  }
  // Set only once both blocks are held, so State() never offers a half-finished load. When just
  // the second block is refused, the first stays taken until tmReleaseAll runs at unload.
  g_state = static_cast<CtlSharedState*>(state);
  g_load_result = ATS_OK;
  atscInitialize();
}

__attribute__((constructor)) void LoadAtAttach() { Load(); }

__attribute__((destructor)) void UnloadAtDetach() {
  atscLog(__FILE__, __LINE__, "----- End Kyrolith -----\n");
  // Cleared before the blocks are released, so that State() does not hand out a pointer into
  // released memory.
  g_state = nullptr;
  tmReleaseAll();
}

void LogWithPrefix(const char* prefix, const char* format, va_list args) {
  char line[1024];
  // Text beyond 1023 characters is cut. The finished line goes on as a "%s" argument, so a percent
  // sign in a logged name is not read as a format again.
  std::vsnprintf(line, sizeof(line), format, args);
  atscLog(__FILE__, __LINE__, "%s%s", prefix, line);
}

}  // namespace

CtlSharedState* State() { return g_state; }

std::int32_t LoadResult() { return g_load_result; }

void ClearCursors() {
  if (g_state == nullptr) return;
  // Zeroes the file handles without closing them.
  std::memset(g_state->cursors, 0, sizeof(g_state->cursors));
}

std::int32_t LookUpIoctl(const char* word) {
  if (word == nullptr) return -1;
  for (const IoctlRow& row : kIoctlTable) {
    if (std::strcmp(row.name, word) == 0) return row.code;
  }
  return -1;
}

std::int32_t AddSubError(char* text, std::int32_t n, std::int32_t code) {
  if (n < 1 || n > 256) return ATS_ERR_PARAM;
  if (code == 0 || text == nullptr) return ATS_OK;
  char entry[32];
  const int entry_length = std::snprintf(entry, sizeof(entry), "ER%d=%d", n, code);
  const std::size_t old_length = std::strlen(text);
  // The extra 1 is the '&'. Putting n=2, code=4 before "ER1=75" gives 5 + 1 + 6 = 12 characters,
  // "ER2=4&ER1=75": the newest entry stands first.
  const std::size_t new_length = old_length == 0 ? entry_length : entry_length + 1 + old_length;
  // A longer list would overrun the 256-byte error texts the callers give.
  if (new_length > kCtlErrorTextSize - 1) return ATS_OK;
  if (old_length == 0) {
    std::memcpy(text, entry, entry_length + 1);
    return ATS_OK;
  }
  // Source and target overlap, hence memmove; the + 1 carries the old NUL along. The entry is then
  // copied without its own NUL, and '&' fills the gap.
  std::memmove(text + entry_length + 1, text, old_length + 1);
  std::memcpy(text, entry, entry_length);
  text[entry_length] = '&';
  return ATS_OK;
}

void LogCall(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogWithPrefix(ATSC_LOG_UI_CALL, format, args);
  va_end(args);
}

void LogReturn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogWithPrefix(ATSC_LOG_RETURN, format, args);
  va_end(args);
}

const char* Shown(const char* text) { return text == nullptr ? "(NULL)" : text; }

}  // namespace tunectl
