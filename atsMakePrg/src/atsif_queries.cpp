/*
 * Answers the keyword rules' questions by passing each one to the engine NC interface with the
 * stored file handle. The result code goes back unchanged, 0 meaning success to the rules. Numbers
 * are written straight into the caller's variable, while text buffers are cleared before the call.
 */
#include "atsif_queries.h"

#include <cstring>

#include "atsif/atsif.h"

namespace tunemp {

std::int32_t AtsifQueries::SysAxOfName(const char* name, std::int32_t* system, std::int32_t* axis) {
  return atsifGetSysAxFromDispAxName(file_, name, system, axis);
}

// System and axis are passed as 0 here; the answer is a number, hence kAtsifOutLong.
std::int32_t AtsifQueries::CommandType(std::int32_t* type) {
  return atsifGetNcParam(file_, 0, 0, 1037, type, kAtsifOutLong);
}

// Clearing first keeps an earlier answer from being read again when the caller reuses its buffer.
// As text is a reference to the array, sizeof gives its full size, not that of a pointer.
std::int32_t AtsifQueries::NcParamText(std::int32_t system, std::int32_t number, NcText& text) {
  std::memset(text, 0, sizeof text);
  return atsifGetNcParam(file_, system, 0, number, text, kAtsifOutText);
}

std::int32_t AtsifQueries::NcInfo(std::int32_t system, std::int32_t item, std::int32_t* value) {
  return atsifGetNcInfo(file_, system, item, value, kAtsifOutLong);
}

std::int32_t AtsifQueries::ServoInfo(std::int32_t system, std::int32_t axis, std::int32_t item, NcText& text) {
  std::memset(text, 0, sizeof text);
  return atsifGetSVInfo(file_, system, axis, item, text, kAtsifOutText);
}

std::int32_t AtsifQueries::SpindleInfo(std::int32_t spindle, std::int32_t item, std::int32_t* value) {
  return atsifGetSPInfo(file_, spindle, item, value, kAtsifOutLong);
}

std::int32_t AtsifQueries::BasicParamExt(std::int32_t number, std::int32_t* value) {
  return atsifGetBasicParamExt(file_, number, value);
}

std::int32_t AtsifQueries::AllSerialAxis(std::int32_t system, std::int32_t axis, std::int32_t* number) {
  return atsifCnvSysAxToAllSrlAx(file_, system, axis, number);
}

std::int32_t AtsifQueries::Gcode(std::int32_t system, std::int32_t axis, NcText& text) {
  std::memset(text, 0, sizeof text);
  return atsifGetGcode(file_, system, axis, text);
}

std::int32_t AtsifQueries::AdjustGcode(std::int32_t kind, NcText& text) {
  std::memset(text, 0, sizeof text);
  return atsifGetAdjustGCode(file_, kind, text);
}

}  // namespace tunemp
