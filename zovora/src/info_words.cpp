// The device command words that read the NC's identity, layout and state.

#include "info_words.h"

#include <cstdio>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsif/atsif.h"
#include "word_inputs.h"

namespace tunectl {
namespace {

constexpr std::int32_t kPartSystemRange = 13;  // a part system outside 1..8
constexpr std::int32_t kAxisRange = 14;        // an axis, spindle or PLC axis out of its range

// A TUNEIF32 read of a 32-bit, 16-bit or text value (32 bytes).
struct Reads {
  ATS_HANDLE device;
  std::int32_t rc = ATS_OK;

  bool Ok(std::int32_t code) {
    rc = atscConvertAtsifErr(code);
    return rc == ATS_OK;
  }
};

// One number input of a word: 0 with the value, 4 or the range code.
std::int32_t RangedInput(const char* input, std::int32_t last, std::int32_t range_code, std::int32_t* value) {
  InputSlots<1> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  if (!NumberInput(in[1], 1, value)) return ATS_ERR_PARAM;
  return *value >= 1 && *value <= last ? ATS_OK : range_code;
}

}  // namespace

std::int32_t GetNcInfo(ATS_HANDLE device, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  char type[32] = {}, version[32] = {};
  if (const std::int32_t rc = dvGetTypeName(device, type, sizeof(type)); rc != 0) return atscConvertDevErr(rc);
  if (const std::int32_t rc = dvGetSWVersion(device, version, sizeof(version)); rc != 0) return atscConvertDevErr(rc);
  Reads r{device};
  std::int32_t systems = 0, spindles = 0, plc_axes = 0, item10 = 0, item13 = 0;
  if (!r.Ok(atsifGetNcInfo(device, 0, 2, &systems, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetSPInfo(device, 0, 0, &spindles, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetPLCInfo(device, 0, 0, &plc_axes, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetNcInfo(device, 0, 10, &item10, kAtsifOutLong))) return r.rc;
  if (item10 == -1) item10 = 0;
  const std::int32_t cycle = atsifGetAtsCycle(device);
  char maker = 0;
  if (const std::int32_t rc = dvGetNcMakerCode(device, &maker); rc != 0) return atscConvertDevErr(rc);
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
  Reads r{device};
  std::int32_t axes = 0, own_program = 0;
  if (!r.Ok(atsifGetSVInfo(device, system, 0, 3, &axes, kAtsifOutLong))) return r.rc;
  if (!r.Ok(atsifGetNcInfo(device, system, 12, &own_program, kAtsifOutLong))) return r.rc;
  std::snprintf(output, kWordOutputSize, "PO1=%d&PO2=%d", axes, own_program);
  return ATS_OK;
}

std::int32_t GetAxisInfo(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  InputSlots<2> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  std::int32_t s = 0, a = 0;
  if (!NumberInput(in[1], 1, &s) || !NumberInput(in[2], 1, &a)) return ATS_ERR_PARAM;
  if (s < 1 || s > 8) return kPartSystemRange;
  if (a < 1 || a > 16) return kAxisRange;
  Reads r{device};
  WordOutput out(output);
  const auto piece = [&](bool appended) {
    if (!appended) r.rc = ATS_ERR_PARAM;
    return appended;
  };
  const auto text_piece = [&](const char* format, std::int32_t item) {
    char text[32] = {};
    return r.Ok(atsifGetSVInfo(device, s, a, item, text, kAtsifOutText)) && piece(out.Append(format, text));
  };
  const auto number_piece = [&](const char* format, std::int32_t item) {
    std::int16_t number = 0;
    return r.Ok(atsifGetSVInfo(device, s, a, item, &number, kAtsifOutShort)) && piece(out.Append(format, number));
  };
  char name[32] = {};
  if (!text_piece("PO1=\"%s\"&", 107) || !r.Ok(atsifGetDispAxNameFromSysAx(device, s, a, name)) ||
      !piece(out.Append("PO2=\"%s\"&", name)) || !text_piece("PO3=\"%s\"&", 108) || !number_piece("PO4=%d&", 109))
    return r.rc;
  std::int32_t tandem = 0;
  char partner[32] = {};
  if (!r.Ok(atsifGetTandemInfo(device, s, a, &tandem, partner)) ||
      !piece(out.Append("PO5=%d&PO6=\"%s\"&", tandem, partner)) || !number_piece("PO7=%d&", 106) ||
      !number_piece("PO8=%d&", 110))
    return r.rc;
  const bool spindle_axis = atsifIsSPCAxis(device, s, a) == 1;
  char spindle_name[32] = {};
  if (!piece(out.Append("PO9=%d&", spindle_axis ? 1 : 0))) return r.rc;
  if (spindle_axis) {
    std::int32_t sp_system = s, spindle = a;
    if (!r.Ok(atsifCnvSPCNoToSPNo(device, &sp_system, &spindle)) ||
        !r.Ok(atsifGetDispAxNameFromSysAx(device, sp_system, spindle, spindle_name)))
      return r.rc;
  }
  if (!piece(out.Append("PO10=\"%s\"&", spindle_name)) || !text_piece("PO11=\"%s\"&", 101) ||
      !text_piece("PO12=\"%s\"&", 105) || !text_piece("PO13=\"%s\"&", 102) || !text_piece("PO14=\"%s\"&", 103) ||
      !text_piece("PO15=\"%s\"", 104))
    return r.rc;
  return ATS_OK;
}

std::int32_t GetSpInfo(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  std::int32_t n = 0;
  if (const std::int32_t rc = RangedInput(input, 8, kAxisRange, &n); rc != ATS_OK) return rc;
  Reads r{device};
  std::int32_t system = 0;
  char name[32] = {}, t3[32] = {}, t1[32] = {}, t102[32] = {}, t103[32] = {}, t104[32] = {};
  std::int16_t i2 = 0, i8 = 0, i9 = 0;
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
  Reads r{device};
  WordOutput out(output);
  const auto piece = [&](bool appended) {
    if (!appended) r.rc = ATS_ERR_PARAM;
    return appended;
  };
  const auto text_piece = [&](const char* format, std::int32_t item) {
    char text[32] = {};
    return r.Ok(atsifGetPLCInfo(device, p, item, text, kAtsifOutText)) && piece(out.Append(format, text));
  };
  const auto number_piece = [&](const char* format, std::int32_t item) {
    std::int16_t number = 0;
    return r.Ok(atsifGetPLCInfo(device, p, item, &number, kAtsifOutShort)) && piece(out.Append(format, number));
  };
  std::int32_t system = 0;
  char name[32] = {};
  if (!r.Ok(atsifGetPLCInfo(device, p, 1, &system, kAtsifOutLong)) ||
      !r.Ok(atsifGetDispAxNameFromSysAx(device, system, p, name)) || !piece(out.Append("PO1=\"%s\"&", name)))
    return r.rc;
  if (!number_piece("PO2=%d&", 109) || !number_piece("PO3=%d&", 106) || !number_piece("PO4=%d&", 110) ||
      !text_piece("PO11=\"%s\"&", 101) || !text_piece("PO12=\"%s\"&", 105) || !text_piece("PO13=\"%s\"&", 102) ||
      !text_piece("PO14=\"%s\"&", 103) || !text_piece("PO15=\"%s\"", 104))
    return r.rc;
  return ATS_OK;
}

std::int32_t GetNcStatus(ATS_HANDLE device, const char* input, char* output) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (output == nullptr) return ATS_ERR_PARAM;
  std::int32_t system = 0;
  if (const std::int32_t rc = RangedInput(input, 8, kPartSystemRange, &system); rc != ATS_OK) return rc;
  Reads r{device};
  char condition[8] = {}, mode[8] = {};
  if (!r.Ok(atsifGetNcOpCondition(device, system, condition)) || !r.Ok(atsifGetNcOpMode(device, system, mode)))
    return r.rc;
  std::snprintf(output, kWordOutputSize, "PO1=\"%.3s\"&PO2=\"%.3s\"", condition, mode);
  return ATS_OK;
}

}  // namespace tunectl
