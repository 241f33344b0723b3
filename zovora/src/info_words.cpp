// The device command words that read the NC's identity, layout and state.

#include "info_words.h"

#include <cstdio>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsif/atsif.h"
#include "word_inputs.h"

namespace tunectl {
namespace {

// Answers each information word by checking its input, reading items from the NC one after another
// and writing them as "PO1=...&PO2=..." text. GetAxisInfo and GetPlcAxInfo write through Pieces
// while they read, so a refused read leaves the pairs before it in the output. The other words
// collect their values first and write once at the end, so a failure leaves the output as it was.
// In both ways Reads keeps the code of the latest call, which lets a chain of conditions stop at
// the first failure and return that code.
constexpr std::int32_t kPartSystemRange = 13;  // a part system outside 1..8
constexpr std::int32_t kAxisRange = 14;        // an axis, spindle or PLC axis out of its range

// TUNEIF32 reads: the first refused one ends the word with its converted
// code.
struct Reads {
  std::int32_t rc = ATS_OK;

  // Must wrap each TUNEIF32 result before the next call: rc is overwritten every time, so it is
  // the failing call's code only if the chain stops there.
  bool Ok(std::int32_t code) {
    rc = atscConvertAtsifErr(code);
    return rc == ATS_OK;
  }
};

// An output read and written piece by piece through the information read of
// one axis (item, out, form): a piece that would not fit ends the word with
// 4, the pieces before it kept.
template <typename ItemRead>
class Pieces : public Reads {
 public:
  // The read is copied into the object, so a lambda passed as a temporary stays usable.
  Pieces(char* output, ItemRead read) : out_(output), read_(read) {}

  template <typename... Args>
  bool Put(const char* format, Args... args) {
    // A full output sets rc too, so callers return out.rc whether a read or a write stopped them.
    if (!out_.Append(format, args...)) rc = ATS_ERR_PARAM;
    return rc == ATS_OK;
  }
  bool Text(const char* format, std::int32_t item) {
    char text[32] = {};
    // The pair is appended only after a good read; a refused item leaves no empty pair behind.
    return Ok(read_(item, text, kAtsifOutText)) && Put(format, text);
  }
  bool Number(const char* format, std::int32_t item) {
    // The variable has to be 16 bits wide to match kAtsifOutShort; it widens to int when passed on
    // for "%d".
    std::int16_t number = 0;
    return Ok(read_(item, &number, kAtsifOutShort)) && Put(format, number);
  }

 private:
  WordOutput out_;
  ItemRead read_;
};

// One number input of a word: 0 with the value, 4 or the range code.
std::int32_t RangedInput(const char* input, std::int32_t last, std::int32_t range_code, std::int32_t* value) {
  InputSlots<1> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  if (!NumberInput(in[1], 1, value)) return ATS_ERR_PARAM;
  // With last 8, an input of 9 gives the range code, while text that is no number has already
  // given ATS_ERR_PARAM.
  return *value >= 1 && *value <= last ? ATS_OK : range_code;
}

}  // namespace

std::int32_t GetNcInfo(ATS_HANDLE device, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  // One byte more than the device record's 32-character fields, so that a
  // full type name or version is read with its terminator instead of failing.
  char type[33] = {}, version[33] = {};
  // The device calls have their own error codes and need atscConvertDevErr; the TUNEIF32 reads
  // below go through Reads, which uses atscConvertAtsifErr.
  if (const std::int32_t rc = dvGetTypeName(device, type, sizeof(type)); rc != 0) return atscConvertDevErr(rc);
  if (const std::int32_t rc = dvGetSWVersion(device, version, sizeof(version)); rc != 0) return atscConvertDevErr(rc);
  Reads r;
  std::int32_t systems = 0, spindles = 0, plc_axes = 0, item10 = 0, item13 = 0;
  // Item 2 is the number of part systems, the same read that bounds a "/S" number in
  // nc_params.cpp.
  if (!r.Ok(atsifGetNcInfo(device, 0, 2, &systems, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetSPInfo(device, 0, 0, &spindles, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetPLCInfo(device, 0, 0, &plc_axes, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetNcInfo(device, 0, 10, &item10, kAtsifOutLong))) return r.rc;
  // An answer of -1 is shown as 0 in PO6.
  if (item10 == -1) item10 = 0;
  // The cycle is the return value itself, not a result code, and goes into PO7 as it is.
  const std::int32_t cycle = atsifGetAtsCycle(device);
  char maker = 0;
  if (const std::int32_t rc = dvGetNcMakerCode(device, &maker); rc != 0) return atscConvertDevErr(rc);
  // The maker code is a single character without a terminator; a zero one makes PO8 an empty text.
  const char maker_text[2] = {maker, '\0'};
  if (!r.Ok(atsifGetNcInfo(device, 0, 13, &item13, kAtsifOutLong))) return r.rc;
  // Two texts of at most 31 characters and seven numbers stay below 256.
  std::snprintf(output, kWordOutputSize,
                "PO1=\"%s\"&PO2=\"%s\"&PO3=%d&PO4=%d&PO5=%d&PO6=%d&PO7=%d&PO8=\"%s\"&PO9=%d", type, version, systems,
                spindles, plc_axes, item10, cycle, maker_text, item13);
  return ATS_OK;
}

std::int32_t GetSystemInfo(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  std::int32_t system = 0;
  if (const std::int32_t rc = RangedInput(input, 8, kPartSystemRange, &system); rc != ATS_OK) return rc;
  Reads r;
  std::int32_t axes = 0, own_program = 0;
  if (!r.Ok(atsifGetSVInfo(device, system, 0, 3, &axes, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetNcInfo(device, system, 12, &own_program, kAtsifOutLong))) return r.rc;
  // A number has at most 11 characters, so the text stays within 4 + 11 + 5 + 11 = 31.
  std::snprintf(output, kWordOutputSize, "PO1=%d&PO2=%d", axes, own_program);
  return ATS_OK;
}

std::int32_t GetAxisInfo(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  InputSlots<2> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  std::int32_t s = 0, a = 0;
  // Both inputs are parsed before either range is checked: system 9 with an unreadable axis gives
  // ATS_ERR_PARAM, not 13. With system 9 and axis 17 the system's code 13 wins.
  if (!NumberInput(in[1], 1, &s) || !NumberInput(in[2], 1, &a)) return ATS_ERR_PARAM;
  if (s < 1 || s > 8) return kPartSystemRange;
  if (a < 1 || a > 16) return kAxisRange;
  // Binds the device, system and axis, so that Text and Number need only the item number.
  Pieces out(output, [device, s, a](std::int32_t item, void* value, std::int32_t form) {
    return atsifGetSVInfo(device, s, a, item, value, form);
  });
  char name[32] = {};
  // The operands run from left to right and stop at the first failure, so their order is the order
  // of the pairs in the output. Each piece brings its own "&", except PO15, which ends the text.
  if (!out.Text("PO1=\"%s\"&", 107) || !out.Ok(atsifGetDispAxNameFromSysAx(device, s, a, name)) ||
      !out.Put("PO2=\"%s\"&", name) || !out.Text("PO3=\"%s\"&", 108) || !out.Number("PO4=%d&", 109))
    return out.rc;
  std::int32_t tandem = 0;
  char partner[32] = {};
  if (!out.Ok(atsifGetTandemInfo(device, s, a, &tandem, partner)) || !out.Put("PO5=%d&PO6=\"%s\"&", tandem, partner) ||
      !out.Number("PO7=%d&", 106) || !out.Number("PO8=%d&", 110))
    return out.rc;
  const bool spindle_axis = atsifIsSPCAxis(device, s, a) == 1;
  char spindle_name[32] = {};
  // PO10 is written for every axis; its name stays empty unless this is a spindle axis.
  if (!out.Put("PO9=%d&", spindle_axis ? 1 : 0)) return out.rc;
  if (spindle_axis) {
    // The conversion overwrites both numbers, turning an axis into a spindle and its part system.
    // It works on copies, and the later items are still read for the axis the caller named.
    std::int32_t sp_system = s, spindle = a;
    if (!out.Ok(atsifCnvSPCNoToSPNo(device, &sp_system, &spindle)) ||
        !out.Ok(atsifGetDispAxNameFromSysAx(device, sp_system, spindle, spindle_name)))
      return out.rc;
  }
  if (!out.Put("PO10=\"%s\"&", spindle_name) || !out.Text("PO11=\"%s\"&", 101) || !out.Text("PO12=\"%s\"&", 105) ||
      !out.Text("PO13=\"%s\"&", 102) || !out.Text("PO14=\"%s\"&", 103) || !out.Text("PO15=\"%s\"", 104))
    return out.rc;
  return ATS_OK;
}

std::int32_t GetSpInfo(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  std::int32_t n = 0;
  // A spindle number outside 1..8 gives the axis code 14, not the part system code 13.
  if (const std::int32_t rc = RangedInput(input, 8, kAxisRange, &n); rc != ATS_OK) return rc;
  Reads r;
  std::int32_t system = 0;
  // The texts and flags carry the number of the item they hold, t3 for item 3 and i8 for item 8.
  // The output order differs from the read order: item 9 is read last but written as PO4, and the
  // numbering jumps from PO4 to PO11.
  char name[32] = {}, t3[32] = {}, t1[32] = {}, t102[32] = {}, t103[32] = {}, t104[32] = {};
  std::int16_t i2 = 0, i8 = 0, i9 = 0;
  // Item 7 is the spindle's part system, which the name read after it needs.
  if (!r.Ok(atsifGetSPInfo(device, n, 7, &system, kAtsifOutLong)) ||
      !r.Ok(atsifGetDispAxNameFromSysAx(device, system, n, name)) ||
      !r.Ok(atsifGetSPInfo(device, n, 2, &i2, kAtsifOutShort)) ||
      !r.Ok(atsifGetSPInfo(device, n, 8, &i8, kAtsifOutShort)) ||
      !r.Ok(atsifGetSPInfo(device, n, 3, t3, kAtsifOutText)) || !r.Ok(atsifGetSPInfo(device, n, 1, t1, kAtsifOutText)) ||
      !r.Ok(atsifGetSPInfo(device, n, 102, t102, kAtsifOutText)) ||
      !r.Ok(atsifGetSPInfo(device, n, 103, t103, kAtsifOutText)) ||
      !r.Ok(atsifGetSPInfo(device, n, 104, t104, kAtsifOutText)) ||
      !r.Ok(atsifGetSPInfo(device, n, 9, &i9, kAtsifOutShort)))
    return r.rc;
  // Six texts of at most 31 characters and three flags stay below 256.
  std::snprintf(output, kWordOutputSize,
                "PO1=\"%s\"&PO2=%d&PO3=%d&PO4=%d&PO11=\"%s\"&PO12=\"%s\"&PO13=\"%s\"&PO14=\"%s\"&PO15=\"%s\"", name, i2, i8,
                i9, t3, t1, t102, t103, t104);
  return ATS_OK;
}

std::int32_t GetPlcAxInfo(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  std::int32_t p = 0;
  if (const std::int32_t rc = RangedInput(input, 16, kAxisRange, &p); rc != ATS_OK) return rc;
  // Uses the same item numbers as GetAxisInfo, but some land in other pairs: item 109 is PO2 here
  // and PO4 there, item 105 is PO12 in both.
  Pieces out(output, [device, p](std::int32_t item, void* value, std::int32_t form) {
    return atsifGetPLCInfo(device, p, item, value, form);
  });
  std::int32_t system = 0;
  char name[32] = {};
  // The part system of the PLC axis comes first, because the display name is looked up by system
  // and axis.
  if (!out.Ok(atsifGetPLCInfo(device, p, 1, &system, kAtsifOutLong)) ||
      !out.Ok(atsifGetDispAxNameFromSysAx(device, system, p, name)) || !out.Put("PO1=\"%s\"&", name) ||
      !out.Number("PO2=%d&", 109) || !out.Number("PO3=%d&", 106) || !out.Number("PO4=%d&", 110) ||
      !out.Text("PO11=\"%s\"&", 101) || !out.Text("PO12=\"%s\"&", 105) || !out.Text("PO13=\"%s\"&", 102) ||
      !out.Text("PO14=\"%s\"&", 103) || !out.Text("PO15=\"%s\"", 104))
    return out.rc;
  return ATS_OK;
}

std::int32_t GetNcStatus(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  std::int32_t system = 0;
  if (const std::int32_t rc = RangedInput(input, 8, kPartSystemRange, &system); rc != ATS_OK) return rc;
  Reads r;
  char condition[8] = {}, mode[8] = {};
  // Both states are read before anything is written, so a refused mode does not leave a lone PO1.
  if (!r.Ok(atsifGetNcOpCondition(device, system, condition)) || !r.Ok(atsifGetNcOpMode(device, system, mode)))
    return r.rc;
  // The "%.3s" keeps at most three characters of each state, so the text is never longer than 19
  // characters.
  std::snprintf(output, kWordOutputSize, "PO1=\"%.3s\"&PO2=\"%.3s\"", condition, mode);
  return ATS_OK;
}

}  // namespace tunectl
