// The NC's state and what it supports: operation mode and run condition of
// a system as three-letter texts, the tuning-ready check, the ROZ support
// word, support by kind, the ROZ cycle, the G-codes of test programs, door
// and alarm states, the operation check word, and the local PLC and
// two-port switches.

#include <cstring>
#include <filesystem>
#include <string>

#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"
#include "nc_text_parsers.h"
#include "platform/numbers.h"
#include "platform/profile.h"

using namespace atsif;

namespace {

// Reports what state the NC is in and which functions it supports, mostly by wrapping one NC call
// in connection and argument checks. Mode, condition and ready queries share AskSystem, and the
// first two then turn the number into text. Most exports return a status and write the answer
// through a pointer. The yes/no exports return the answer itself, so a failed connection is
// indistinguishable from a no. The PLC flag and the target system read here are shared state that
// parameter reads and axis selection change.
constexpr std::int32_t kUnsetCycleExponent = 7;

// A three-letter text and its end mark in the caller's 4 bytes.
void PutText(const char* text, void* out) { std::memcpy(out, text, 4); }

// The mode, condition or ready answer of a system.
std::int32_t AskSystem(ATS_HANDLE handle, std::int32_t system, void* out, bool condition,
                       std::int32_t* answer) {
  // The out pointer is only tested for null; the result goes to answer. The caller's buffer
  // therefore stays untouched unless its export sees a zero return.
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || out == nullptr) return kAtsifNull;
  // System 0 is let through in addition to 1 to nSystemCount.
  if (system != 0 && (system < 1 || system > Head().nSystemCount)) {
    ATSIF_CHECK_LOG(system);
    return kAtsifBadSysAx;
  }
  // The item rows of the system asked, whatever the last export left.
  SetVariantForSystem(handle, system);
  const std::int32_t asked =
      condition ? CallNcOpGetNcState(handle, system, answer) : CallNcOpGetOpMode(handle, system, answer);
  if (asked != 0) ATSIF_CHECK_LOG(asked);
  return asked;
}

// Reduces any failure of the family query to kAtsifFailed with one log entry, so callers need to
// test only for non-zero.
std::int32_t FamilyOf(ATS_HANDLE handle, std::int32_t* family) {
  if (GetNcFamily(handle, family) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

}  // namespace

extern "C" {

// The buffer must hold 4 bytes, three letters and the end mark, and is written only on success.
std::int32_t atsifGetNcOpMode(ATS_HANDLE handle, std::int32_t system, void* text) {
  std::int32_t mode = 0;
  const std::int32_t rc = AskSystem(handle, system, text, false, &mode);
  if (rc == 0) PutText(OpModeText(mode), text);
  return rc;
}

std::int32_t atsifGetNcOpCondition(ATS_HANDLE handle, std::int32_t system, void* text) {
  std::int32_t state = 0;
  const std::int32_t rc = AskSystem(handle, system, text, true, &state);
  if (rc == 0) PutText(ConditionText(state), text);
  return rc;
}

// Hands back the mode number that atsifGetNcOpMode would turn into text; whether that mode allows
// tuning is for the caller to decide.
std::int32_t atsifChkTuningExecReady(ATS_HANDLE handle, std::int32_t system, std::int32_t* mode) {
  std::int32_t answer = 0;
  const std::int32_t rc = AskSystem(handle, system, mode, false, &answer);
  if (rc == 0) *mode = answer;
  return rc;
}

std::int32_t atsifIsNCSprtATSFunc(ATS_HANDLE handle, std::int32_t bit) {
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  std::int32_t word = 0;
  if (CallNcOpGetData(handle, 113, 0, 1, 0, 0, &word) != 0) return 0;
  // The bound keeps the shift below within the low 16 bits. For a word of 5, bits 0 and 2 give 1
  // and bit 1 gives 0; a failed read also gives 0.
  if (bit < 0 || bit > 15) return 0;
  return (static_cast<std::uint32_t>(word) >> bit & 1u) != 0 ? 1 : 0;
}

// The kind picks the source of the answer: an NC call, another export or the NC family. The answer
// is zeroed first, so an unknown kind or a failed family query leaves 0 beside the error code.
std::int32_t atsifGetSupportStatus(ATS_HANDLE handle, std::int32_t kind, std::int16_t* answer) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || answer == nullptr) return kAtsifNull;
  *answer = 0;
  std::int32_t family = 0;
  switch (kind) {
    case 0:
      if (CallNcOpGetSupportFlag(handle, answer) != 0) {
        ATSIF_CHECK_LOG(1);
        return kAtsifFailed;
      }
      return kAtsifOk;
    case 1: {
      std::int32_t on = 0;
      // The call fills 32 bits while the caller's answer has 16, hence the local variable. An
      // error code is passed on without logging.
      rc = CallNcOpGetHighCycleSmp(handle, &on);
      if (rc == 0) *answer = static_cast<std::int16_t>(on);
      return rc;
    }
    case 2: *answer = static_cast<std::int16_t>(atsifIsHighSyncTap(handle)); return kAtsifOk;
    case 3:
    case 4:
      // ZK5Y supports neither kind; YQ30 supports kind 3 but not kind 4.
      if (FamilyOf(handle, &family) != 0) return kAtsifFailed;
      *answer = family == kFamilyZk5y || (kind == 4 && family == kFamilyYq30) ? 0 : 1;
      return kAtsifOk;
    // In this kind and the next two only a return of exactly 1 counts as yes. Anything else
    // becomes 0, and the export still reports kAtsifOk.
    case 5: *answer = CallNcOpGetSupportStatus(handle) == 1 ? 1 : 0; return kAtsifOk;
    case 6: *answer = CallNcOpChkSmpFile(handle) == 1 ? 1 : 0; return kAtsifOk;
    case 7: *answer = CallNcOpGetSmpHeaderFlag(handle) == 1 ? 1 : 0; return kAtsifOk;
    case 8:
    case 9:
      // NC data sampling and the machine compensation switch: YQ30 has
      // neither.
      if (FamilyOf(handle, &family) != 0) return kAtsifFailed;
      *answer = family == kFamilyYq30 ? 0 : 1;
      return kAtsifOk;
    default: return kAtsifBadSysAx;
  }
}

std::int32_t atsifGetAtsCycle(ATS_HANDLE handle) {
  std::int32_t exponent = kUnsetCycleExponent;
  // The exponent is set again on failure so that nothing the call may have left in it reaches the
  // switch.
  if (CallNcOpGetAtsCycle(handle, &exponent) != 0) exponent = kUnsetCycleExponent;
  // Exponents 3 to 8 map to 1 to 6, each less 2. Exponent 7 has no case of its own because the
  // default already gives 5, which is also the answer for a failed query or an unlisted exponent.
  switch (exponent) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    case 8: return 6;
    default: return 5;
  }
}

std::int32_t atsifGetAdjustGCode(ATS_HANDLE handle, std::int32_t kind, char* text) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  // An out-of-range kind is treated like a null pointer, so the NC call sees only 0 or 1.
  if (handle == 0 || text == nullptr || kind < 0 || kind > 1) return kAtsifNull;
  return CallNcOpGetAdjustGCode(handle, kind, text);
}

std::int32_t atsifGetGcode(ATS_HANDLE handle, std::int32_t system, std::int32_t /*unused*/, char* text) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || text == nullptr) return kAtsifNull;
  // The system number goes to the NC call as given; no range check takes place here.
  rc = CallNcOpGetGcode(handle, system, text);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifGetDoorOpenState(ATS_HANDLE handle, std::int32_t* state) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || state == nullptr) return kAtsifNull;
  rc = CallNcOpGetDoorOpenState(handle, state);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifGetNCAlarmState(ATS_HANDLE handle, std::int32_t axis, std::int16_t* state) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || state == nullptr) return kAtsifNull;
  rc = CallNcOpGetNcAlarmState(handle, axis, state);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifGetATOPCheck(ATS_HANDLE handle, std::int32_t* value) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || value == nullptr) return kAtsifNull;
  const HandleData* data = DataOf(handle);
  // The target is the one stored by atsifSetTargetSysAx; a handle without data counts as target 0.
  const std::int32_t target = data != nullptr ? data->nTargetSystem : 0;
  SetVariantForSystem(handle, target);
  // The variant was chosen for the real target, while the read falls back to system 1 for the last
  // two systems. With four systems, targets 3 and 4 read system 1, and 0 to 2 stay as they are.
  const std::int32_t system = target >= Head().nSystemCount - 1 ? 1 : target;
  std::int32_t word = 0;
  if (CallNcOpGetData(handle, 37, 0, 1, system, 0, &word) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  *value = word;
  return kAtsifOk;
}

// The answer can turn from 1 to 0 during a connection, because ReadSvParam clears the flag when a
// PLC axis has no servo parameters.
std::int32_t atsifIsNCSupportPLC(ATS_HANDLE handle) {
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  return Head().bPlcAvailable == 1 ? 1 : 0;
}

// The answer is 0 whatever the connection attempt returns.
std::int32_t atsifIsNCSupportSP(ATS_HANDLE handle) {
  ExportConnect(handle);
  return 0;
}

std::int32_t atsifIsTwoPortSetting(ATS_HANDLE handle) {
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  const std::string path = MakeIniPath(3);
  std::error_code ec;
  // The folder must exist before the write below can create the file. The error_code overload
  // keeps a failure from throwing, and the result is ignored.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  char value[9] = {};
  platform::GetPrivateProfileString("TwoPortSetting", "Enable2Port", "None", value, sizeof value, path.c_str());
  // The default text marks a missing key, so a stored "0" is told apart from no entry. A stored
  // "1" gives 1 and any other number gives 0.
  if (std::strcmp(value, "None") != 0) return platform::MsvcAtoi(value) == 1 ? 1 : 0;
  // The first ask switches it on for the calls after it.
  platform::WritePrivateProfileString("TwoPortSetting", "Enable2Port", "1", path.c_str());
  return 0;
}

}  // extern "C"
