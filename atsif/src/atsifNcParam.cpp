// The NC parameter exports: one NC parameter of a system and axis read or
// written by its NC parameter number (servo and spindle numbers through the
// servo and spindle exports, the others through the data item the map
// gives), the conversions and names of the family's table, and the
// extended basic parameters.

#include <cstdio>
#include <cstring>
#include <string>

#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"
#include "nc_param_text.h"
#include "param_tables.h"
#include "platform/numbers.h"

using namespace atsif;

namespace {

// Both ranges include their ends and hold 256 numbers each: 2456 - 2201 + 1 = 256, and the same
// for 13001 to 13256.
constexpr std::int32_t kServoFirst = 2201, kServoLast = 2456, kSpindleFirst = 13001, kSpindleLast = 13256;
constexpr std::int32_t kBadText = kAtsifBadValueText;

bool IsServo(std::int32_t number) { return number >= kServoFirst && number <= kServoLast; }
bool IsSpindle(std::int32_t number) { return number >= kSpindleFirst && number <= kSpindleLast; }

// The first steps of both exports: 0 with the item and the data type.
std::int32_t Prepare(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t number,
                     std::int32_t* item, std::int32_t* type) {
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  *item = GetNcParamItem(number);
  // Servo and spindle numbers pass through here too, so they also need an entry in the item map,
  // although their exports never use the item. The log line carries the refused number, not the
  // error code.
  if (*item == kUnknownParamItem) {
    ATSIF_CHECK_LOG(number);
    return kAtsifUnknownParam;
  }
  *type = CallNcOpGetParaDataType(handle, number);
  return kAtsifOk;
}

// Reads the item into a variable of the width its data type needs and turns it into decimal text,
// so that one hand-out routine can serve all types. The text is cleared first and stays empty when
// the read fails. The variant is set for the system before the item is read.
std::int32_t ReadItemValue(ATS_HANDLE handle, std::int32_t item, std::int32_t system, std::int32_t axis,
                           std::int32_t type, char (&text)[32]) {
  SetVariantForSystem(handle, system);
  std::memset(text, 0, sizeof text);
  std::int32_t rc = 0;
  switch (type) {
    case kParamChar: {
      std::int8_t v = 0;
      rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &v);
      if (rc == 0) std::snprintf(text, sizeof text, "%d", v);
      break;
    }
    case kParamShort:
    case kParamUShort: {
      std::int16_t v = 0;
      rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &v);
      // One 16-bit read serves both types, and only the printing differs: the bits 0xFFFF give
      // "-1" for the signed type and "65535" for the unsigned one.
      if (rc == 0)
        std::snprintf(text, sizeof text, "%d", type == kParamUShort ? static_cast<std::uint16_t>(v) : v);
      break;
    }
    case kParamLong:
    case kParamULong: {
      std::int32_t v = 0;
      rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &v);
      // As with the 16-bit types, the sign is decided at printing: 0xFFFFFFFF becomes "4294967295"
      // when unsigned and "-1" when signed.
      if (rc == 0 && type == kParamULong) std::snprintf(text, sizeof text, "%u", static_cast<std::uint32_t>(v));
      else if (rc == 0) std::snprintf(text, sizeof text, "%d", v);
      break;
    }
    case kParamDouble: {
      double v = 0;
      rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &v);
      // The text is cut to 31 characters to leave room for the terminator. The %lf form has six
      // decimals, so 1.5 becomes "1.500000".
      if (rc == 0) std::snprintf(text, sizeof text, "%s", platform::FormatC("%lf", v).substr(0, 31).c_str());
      break;
    }
    case kParamText: {
      // The buffer has one byte more than the length given in the record, so a text filling all 32
      // still ends in a zero. At most 31 bytes are then copied, which keeps the last byte of the
      // cleared output as its terminator.
      char value[33] = {};
      NcTextRecord record{32, value};
      rc = CallNcOpGetData(handle, item, 0, 1, system, axis, &record);
      if (rc == 0) std::memcpy(text, value, strnlen(value, 31));
      break;
    }
    default: return kAtsifBadSysAx;
  }
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

// The value text of an input in its form; false for an unknown form.
bool InputText(const void* input, std::int32_t form, std::string* text) {
  switch (form) {
    case kAtsifOutChar: *text = std::to_string(*static_cast<const std::int8_t*>(input)); return true;
    case kAtsifOutShort: {
      std::int16_t v = 0;
      // The input comes as an untyped pointer, so the bytes are copied out and the caller's buffer
      // needs no particular alignment. The same holds for the long and double forms.
      std::memcpy(&v, input, sizeof v);
      *text = std::to_string(v);
      return true;
    }
    case kAtsifOutLong: {
      std::int32_t v = 0;
      std::memcpy(&v, input, sizeof v);
      *text = std::to_string(v);
      return true;
    }
    case kAtsifOutDouble: {
      double v = 0;
      std::memcpy(&v, input, sizeof v);
      *text = platform::FormatC("%lf", v);
      return true;
    }
    case kAtsifOutText: {
      // A text longer than any parameter takes is refused whole, never cut.
      constexpr std::size_t kLongest = 1024;
      // The scan stops at 1024 bytes, so the longest text taken as it stands has 1023. For a
      // longer one the function still answers true with a filler of 1024 letters, and the refusal
      // is left to the caller's parse.
      const std::size_t length = strnlen(static_cast<const char*>(input), kLongest);
      if (length == kLongest) {
        *text = std::string(kLongest, 'x');
        return true;
      }
      std::string_view view(static_cast<const char*>(input), length);
      // Blanks are trimmed at both ends: "  12 " first becomes "12 " and then "12". For a text of
      // blanks only, the view is empty, the last search gives npos, and npos + 1 wraps to 0, so
      // the result is an empty text.
      const auto first = view.find_first_not_of(' ');
      view = first == std::string_view::npos ? std::string_view() : view.substr(first);
      view = view.substr(0, view.find_last_not_of(' ') + 1);
      *text = std::string(view);
      return true;
    }
    default: return false;
  }
}

// The counterpart of ReadItemValue, writing from an already parsed value. The casts narrow without
// a range check of their own, so the value must fit its type when it arrives. It does not set the
// variant, which the caller has to do first.
std::int32_t WriteItemValue(ATS_HANDLE handle, std::int32_t item, std::int32_t system, std::int32_t axis,
                            std::int32_t type, const ParamValue& value) {
  std::int32_t rc = 0;
  switch (type) {
    case kParamChar: {
      auto v = static_cast<std::int8_t>(value.integer);
      rc = CallNcOpSetData(handle, item, 0, system, axis, &v);
      break;
    }
    case kParamShort:
    case kParamUShort: {
      auto v = static_cast<std::int16_t>(value.integer);
      rc = CallNcOpSetData(handle, item, 0, system, axis, &v);
      break;
    }
    case kParamLong:
    case kParamULong: {
      // Going through the unsigned type keeps the low 32 bits: 4294967295 is sent as 0xFFFFFFFF,
      // the same bits as -1.
      auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.integer));
      rc = CallNcOpSetData(handle, item, 0, system, axis, &v);
      break;
    }
    case kParamDouble: {
      double v = value.real;
      rc = CallNcOpSetData(handle, item, 0, system, axis, &v);
      break;
    }
    // Text lands here, as the caller lets no type outside 0 to 6 through. The record's length
    // counts the terminator, so "AB" is sent with length 3, and at most 31 characters are taken.
    default: {
      char text[32] = {};
      std::memcpy(text, value.text.data(), std::min<std::size_t>(value.text.size(), 31));
      NcTextRecord record{static_cast<std::int32_t>(std::strlen(text) + 1), text};
      rc = CallNcOpSetData(handle, item, 0, system, axis, &record);
      break;
    }
  }
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

// The answer of a table slot, with its error-check line for 14.
std::int32_t TableAnswer(std::int32_t answer) {
  // Other answers pass without a log line, because the answer is itself the result the caller
  // asked for.
  if (answer == kAtsifUnknownParam) ATSIF_CHECK_LOG(answer);
  return answer;
}

}  // namespace

// Every source is first brought to text, and HandOutValue then puts it into the form the caller
// wants. Servo and spindle numbers go through their own exports, the rest through the item found
// by Prepare.
std::int32_t atsifGetNcParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t number,
                             void* out, std::int32_t form) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || out == nullptr) return kAtsifNull;
  std::int32_t item = 0, type = 0;
  if (const std::int32_t rc = Prepare(handle, system, axis, number, &item, &type); rc != 0) return rc;
  char text[32] = {};
  if (IsServo(number) || IsSpindle(number)) {
    std::int32_t value = 0;
    std::int32_t rc = 0;
    if (IsServo(number)) {
      char name[16] = {};
      // Servo numbers count from 1 after the offset: 2201 asks for the name of parameter 1 and
      // 2456 for 256. The servo export takes a name, so the number is translated first.
      rc = atsifGetParamNoToName(handle, 0, number - 2200, name);
      if (rc == 0) rc = atsifGetSVParam(handle, system, axis, name, &value);
    } else {
      // Spindle numbers are passed on directly, 13001 as 1. This call takes the axis but no
      // system.
      rc = atsifGetSPParam(handle, axis, number - 13000, &value);
    }
    if (rc != 0) {
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    std::snprintf(text, sizeof text, "%d", value);
  } else if (const std::int32_t rc = ReadItemValue(handle, item, system, axis, type, text); rc != 0) {
    return rc;
  }
  return HandOutValue(text, out, form);
}

// The input is turned into text and parsed by the parameter's data type before the target is
// chosen, so an unreadable value is refused before anything is written, for servo and spindle
// numbers as well.
std::int32_t atsifSetNcParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t number,
                             const void* input, std::int32_t form) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || input == nullptr) return kAtsifNull;
  std::int32_t item = 0, type = 0;
  if (const std::int32_t rc = Prepare(handle, system, axis, number, &item, &type); rc != 0) return rc;
  SetVariantForSystem(handle, system);
  std::string text;
  if (!InputText(input, form, &text)) return kAtsifBadSysAx;
  ParamValue value;
  // The type is checked first, so only 0 to 6 ever reaches the 16-bit cast and the parser. A type
  // outside that range and a text that does not parse give the same answer, and the log line shows
  // the type.
  if (type < 0 || type > 6 || ParseParamText(text, static_cast<std::int16_t>(type), &value) != 0) {
    ATSIF_CHECK_LOG(type);
    return kBadText;
  }
  if (IsServo(number)) {
    char name[16] = {};
    if (const std::int32_t rc = atsifGetParamNoToName(handle, 0, number - 2200, name); rc != 0) {
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    return atsifSetSVParam(handle, system, axis, name, static_cast<std::int32_t>(value.integer));
  }
  if (IsSpindle(number)) return atsifSetSPParam(handle, axis, number - 13000, static_cast<std::int32_t>(value.integer));
  return WriteItemValue(handle, item, system, axis, type, value);
}

std::int32_t atsifCnvAtsParaToNcPara(ATS_HANDLE handle, std::int32_t index) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  return TableAnswer(CallNcOpCnvAtsParaToNcPara(handle, index));
}

std::int32_t atsifCnvNcParaToAtsPara(ATS_HANDLE handle, std::int32_t number) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  return TableAnswer(CallNcOpCnvNcParaToAtsPara(handle, number));
}

// The length of the name buffer is not passed on, so the caller must provide enough room for the
// name.
std::int32_t atsifGetParaName(ATS_HANDLE handle, std::int32_t index, char* name) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr) return kAtsifNull;
  return TableAnswer(CallNcOpGetParaName(handle, index, name));
}

std::int32_t atsifGetDataTypeFromAtsPara(ATS_HANDLE handle, std::int32_t index) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  return TableAnswer(CallNcOpGetParaDataType(handle, index));
}

std::int32_t atsifGetBasicParamExt(ATS_HANDLE handle, std::int32_t number, std::int32_t* value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || value == nullptr) return kAtsifNull;
  // The unsigned comparison checks both ends at once and lets 1 to 36 through: 36 gives 35, while
  // 0 gives -1, which becomes 4294967295 and is refused.
  if (static_cast<std::uint32_t>(number - 1) > 35) return kAtsifBadSysAx;
  // The numbers count from 1 and the item's index from 0, so number 1 reads index 0. System and
  // axis are 0, and any failure is reported as kAtsifFailed instead of the call's own code.
  if (CallNcOpGetData(handle, 137, number - 1, 1, 0, 0, value) != 0) {
    ATSIF_CHECK_LOG(number);
    return kAtsifFailed;
  }
  return kAtsifOk;
}
