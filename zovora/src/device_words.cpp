// The handlers of the device command words: the dispatch by code, the
// device comment, the program to run, the support questions and the
// handle's error code. The reads of the NC's make-up are info_words.cpp,
// the parameter words nc_params.cpp.

#include "device_words.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "ctl_state.h"
#include "info_words.h"
#include "nc_params.h"
#include "roz_words.h"
#include "word_inputs.h"

namespace tunectl {
namespace {

// Carries out a device command once its word has been turned into a code. RunDeviceWord picks the
// handler; those defined here check the handle first, split and unquote the input where the word
// takes one, then call the device or NC interface and convert its error into an ATS code. Answers
// are written to output as "PO1=..." text, while some refusals also leave an "ER1=..." entry in
// error. No state is kept between calls.
constexpr std::size_t kCommentInputLongest = 63;
constexpr std::size_t kCommentLongest = 31;
constexpr std::int32_t kOwnProgramRefused = 75;  // the part system takes no program of its own

std::int32_t SetDeviceComment(ATS_HANDLE device, const char* input) {
  if (device == 0) return ATS_ERR_HANDLE;
  // This limit is on the raw input, quotes included; the shorter limit below is on the comment
  // once its quotes are gone. Both refuse the text rather than cut it.
  if (input == nullptr || std::strlen(input) > kCommentInputLongest) return ATS_ERR_PARAM;
  InputSlots<1> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  char comment[kAtscValueSlotSize] = {};
  atscDelDoubleQuotation(in[1], comment);
  if (std::strlen(comment) > kCommentLongest) return ATS_ERR_PARAM;
  return atscConvertDevErr(dvSetDeviceComment(device, comment));
}

std::int32_t GetDeviceComment(ATS_HANDLE device, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  char comment[64] = {};
  if (const std::int32_t rc = dvGetDeviceComment(device, comment, sizeof(comment)); rc != 0)
    return atscConvertDevErr(rc);
  std::snprintf(output, kWordOutputSize, "PO1=\"%s\"", comment);
  return ATS_OK;
}

// "NCPRG/name" and after it "/B<number>", "/N<number>", "/S<system>".
std::int32_t SelectExecPrg(ATS_HANDLE device, const char* input, char* error) {
  if (device == 0) return ATS_ERR_HANDLE;
  // Emptied first because AddSubError puts entries in front of what is already there; an old text
  // would otherwise be taken for part of this call's list.
  error[0] = '\0';
  // Pairs the detail for the error list with the result returned, which may differ: refuse(1,
  // ATS_ERR_PARAM) leaves "ER1=1" and returns ATS_ERR_PARAM.
  const auto refuse = [error](std::int32_t code, std::int32_t result) {
    AddSubError(error, 1, code);
    return result;
  };
  InputSlots<1> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  char value[kAtscValueSlotSize] = {};
  atscDelDoubleQuotation(in[1], value);
  const std::string_view text(value);
  const std::size_t at = text.find("NCPRG/");
  if (at == std::string_view::npos) return refuse(1, ATS_ERR_PARAM);
  std::int32_t system = 1, sequence = 0, block = 0;
  // The search starts behind the 6 characters of "NCPRG/", so it finds the slash that ends the
  // name. For "NCPRG/100/N20/S2" end is 9, program becomes "NCPRG/100", and the loop sets sequence
  // to 20 and system to 2 while block stays 0. With no further slash the whole text is the program
  // and the defaults hold.
  std::size_t end = text.find('/', at + 6);
  const std::string program(text.substr(0, end));
  while (end != std::string_view::npos) {
    const std::size_t next = text.find('/', end + 1);
    const std::string_view segment = text.substr(end + 1, next == std::string_view::npos ? next : next - end - 1);
    std::int64_t number = 0;
    // An empty segment, as a trailing slash leaves, is refused here, before segment[0] is read
    // below. The segments may come in any order, and a repeated letter overwrites the earlier
    // number.
    if (segment.empty() || !ParseDecimal(segment.data() + 1, segment.size() - 1, &number))
      return refuse(1, ATS_ERR_PARAM);
    const auto v = static_cast<std::int32_t>(number);
    switch (segment[0]) {
      case 'B': block = v; break;
      case 'N': sequence = v; break;
      case 'S': system = v; break;
      default: return refuse(1, ATS_ERR_PARAM);
    }
    end = next;
  }
  // Asked only after the loop, since the answer belongs to the part system that an "/S" segment
  // may have changed.
  std::int32_t own_program = 0;
  if (const std::int32_t rc = atsifGetNcInfo(device, system, 12, &own_program, kAtsifOutLong); rc != 0)
    return refuse(1, atscConvertAtsifErr(rc));
  if (own_program != 0) return refuse(1, kOwnProgramRefused);
  if (const std::int32_t rc = atsifSelectExecPrgEx(device, system, sequence, block, program.c_str()); rc != 0)
    return refuse(rc == 1 ? 1 : rc == 8 ? 15 : 4, atscConvertAtsifErr(rc));
  return ATS_OK;
}

struct FunctionWord {
  const char* word;
  std::int32_t kind;  // the support kind TUNEIF32 answers
};
constexpr FunctionWord kFunctionWords[] = {{"HSYCTAP", 2}, {"HCYCSMP", 1}, {"MAKEPRG", 3}, {"MULTPRG", 5},
                                            {"NCSMP", 8},   {"MCOMPSW", 9}};

std::int32_t GetFunctionStatus(ATS_HANDLE device, const char* input, char* output, char* error) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  InputSlots<1> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  char word[kAtscValueSlotSize] = {};
  atscDelDoubleQuotation(in[1], word);
  // Words must match exactly, case included. "MAKEPRG", for one, asks for kind 3, and a reply of 1
  // is written as "PO1=1". A word outside the table falls through to the sub-error below without
  // the NC being asked.
  for (const FunctionWord& f : kFunctionWords) {
    if (std::strcmp(f.word, word) != 0) continue;
    std::int16_t supported = 0;
    if (const std::int32_t rc = atsifGetSupportStatus(device, f.kind, &supported); rc != 0)
      return atscConvertAtsifErr(rc);
    std::snprintf(output, kWordOutputSize, "PO1=%d", supported);
    return ATS_OK;
  }
  AddSubError(error, 1, 1);
  return ATS_ERR_PARAM;
}

std::int32_t GetErrCode(ATS_HANDLE device, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  std::int16_t code = 0;
  if (const std::int32_t rc = dvGetErrCode(device, &code); rc != 0) return atscConvertDevErr(rc);
  // The cast keeps a code with its top bit set from printing as negative: -1 comes out as 65535.
  std::snprintf(output, kWordOutputSize, "PO1=%d", static_cast<std::uint16_t>(code));
  return ATS_OK;
}

}  // namespace

std::int32_t RunDeviceWord(std::int32_t code, ATS_HANDLE device, const char* input, char* output, char* error) {
  switch (code) {
    case kGetNcInfo: return GetNcInfo(device, output);
    case kGetSystemInfo: return GetSystemInfo(device, input, output);
    case kGetAxisInfo: return GetAxisInfo(device, input, output);
    case kGetSpInfo: return GetSpInfo(device, input, output);
    case kGetPlcAxInfo: return GetPlcAxInfo(device, input, output);
    case kGetNcStatus: return GetNcStatus(device, input, output);
    case kSetNcParams: return SetNcParams(device, input, error);
    case kGetNcParams: return GetNcParams(device, input, output, error);
    case kSetDeviceComment: return SetDeviceComment(device, input);
    case kGetDeviceComment: return GetDeviceComment(device, output);
    case kSelectExecPrg: return SelectExecPrg(device, input, error);
    case kGetFunctionStatus: return GetFunctionStatus(device, input, output, error);
    case kGetErrCode: return GetErrCode(device, output);
    case kGetAtsGraphInfo: return GetAtsGraphInfo(device, input, output, error);
    case kLoadAtsFile: return LoadAtsFile(device, input, error);
    // Reached by -1, the code of an unknown word, and also by kMakeNcProgram, kGetNcPrgPiList and
    // kGetSmpSize, which the ioctl table knows but this switch does not handle.
    default: return ATS_ERR_COMMAND;
  }
}

}  // namespace tunectl
