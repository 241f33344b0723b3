// What the NC is made of: NC, servo-axis, spindle and PLC-axis information
// as value texts in the caller's output form, and the per-axis flags
// (linear motor, spindle C axis, direction of rotation, tandem pairs,
// high-speed synchronous tapping). Everything here only reads the NC.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "entries.h"
#include "drive_tables.h"
#include "internal.h"
#include "nc_text_parsers.h"
#include "platform/numbers.h"
#include "unit_conversion.h"

using namespace atsif;

namespace {

// The end of an information export: a failed read with its error-check
// line, else the value text in the output form.
std::int32_t HandOutRead(std::int32_t rc, const char (&text)[32], void* out, std::int32_t form) {
  // Every read of an information export ends here, so a case only has to leave its code and its
  // text.
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  return HandOutValue(text, out, form);
}

// The first steps of an export of one axis: the connection check, the
// arguments, the system and axis, the catalogue variant of the system.
std::int32_t BeginAxisExport(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const void* out) {
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || out == nullptr) return kAtsifNull;
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  // Stays set on return, so the reads that follow in the export use the variant of the requested
  // system.
  SetVariantForSystem(handle, system);
  return kAtsifOk;
}

std::int32_t ReadLong(ATS_HANDLE handle, std::int32_t item, std::int32_t system, std::int32_t axis,
                      std::int32_t* value) {
  *value = 0;
  return CallNcOpGetData(handle, item, 0, 1, system, axis, value);
}

void PutNumber(char (&text)[32], long value) { std::snprintf(text, sizeof text, "%ld", value); }

// An information export's answer as the value text of another one.
std::int32_t TextOf(std::int32_t rc, const char (&value)[32], char (&text)[32]) {
  // Lets one export build on another: the inner one is asked in text form, and the outer one
  // converts that text to the form its own caller wants. On failure the text stays as it was.
  if (rc == 0) std::memcpy(text, value, sizeof text);
  return rc;
}

// The class of the NC's command type: 1 for the types of one machine kind,
// 0 for the other's, -1 for a type the engine does not know.
std::int32_t ModelClass(std::int32_t type) {
  // Type 7 gives 1, type 10 gives 0 and type 12 gives -1.
  if ((type >= 3 && type <= 8) || type == 11) return 1;
  if (type == 1 || type == 2 || type == 9 || type == 10 || type == 19) return 0;
  return -1;
}

// The axes of a system (or, for system 0, of every part system) that are
// spindle C axes.
std::int32_t CountSpcAxes(ATS_HANDLE handle, std::int32_t first, std::int32_t last) {
  // atsifIsSPCAxis answers 0 or 1, so the sum is the count; an axis that cannot be read adds
  // nothing. A last system below the first gives 0.
  std::int32_t n = 0;
  for (std::int32_t s = first; s <= last && s <= kMaxSystems; ++s)
    for (std::int32_t a = 1; a <= Head().anAxisCount[s - 1]; ++a) n += atsifIsSPCAxis(handle, s, a);
  return n;
}

std::int32_t TandemPartnerText(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, char (&text)[32]) {
  // Item 99 names the partner by its serial number over all axes, 0 meaning none. The pairing
  // counts only if the bits of both axes are set in the word read through item 100; otherwise the
  // text is "0".
  std::int32_t partner = 0;
  std::int32_t rc = ReadLong(handle, 99, system, axis, &partner);
  if (rc != 0) return rc;
  if (partner > 0) {
    std::int32_t ps = 0, pa = 0;
    AllSerialToSysAx(partner, &ps, &pa);
    std::int32_t offset = -1, bits = 0;
    // The parameter address is asked for with the system counted from 0.
    rc = CallNcOpGetSvParamAddr(handle, 2, system - 1, &offset);
    if (rc == 0) rc = CallNcOpGetData(handle, 100, offset, 1, 0, 0, &bits);
    if (rc != 0) return rc;
    // Unsigned, so that bit 31, the one of axis 32, can be shifted and tested like the others.
    // Axis 1 with partner axis 3 needs bits 0 and 2, as in the word 5.
    const auto word = static_cast<std::uint32_t>(bits);
    // A partner beyond the NC's axes is no partner.
    const bool paired = ps <= Head().nSystemCount && pa >= 1 && pa <= 32 && axis >= 1 && axis <= 32 &&
                        (word >> (pa - 1) & 1u) != 0 && (word >> (axis - 1) & 1u) != 0;
    if (!paired) partner = 0;
  }
  PutNumber(text, partner);
  return kAtsifOk;
}

std::int32_t MotorType(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t* mtyp) {
  return atsifGetSVParam(handle, system, axis, "MTYP", mtyp);
}

std::int32_t ClosedLoopText(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, char (&text)[32]) {
  // A spindle C axis is answered as its spindle. The conversion overwrites the local system and
  // axis, so the tests below see the spindle's numbers.
  if (atsifIsSPCAxis(handle, system, axis) != 0) {
    if (const std::int32_t rc = atsifCnvSPCNoToSPNo(handle, &system, &axis); rc != 0) return rc;
  }
  const std::int32_t count = Head().nSystemCount;
  // The last system holds the spindles, whose answer comes from spindle parameter 31 through
  // atsifGetSPInfo and not from MTYP.
  if (system == count) {
    char value[32] = {};
    return TextOf(atsifGetSPInfo(handle, axis, 8, value, kAtsifOutText), value, text);
  }
  std::int32_t mtyp = 0;
  if (const std::int32_t rc = MotorType(handle, system, axis, &mtyp); rc != 0) return rc;
  // Compares bits 8 to 11 of MTYP with bits 12 to 15: 0x2200 has 2 and 2 and gives "0", 0x6200 has
  // 2 and 6 and gives "1".
  const std::int32_t low = (mtyp >> 8) & 0xF, high = (mtyp >> 12) & 0xF;
  // atsifGetTandemInfo refuses the PLC and spindle systems with an error, so only part systems may
  // ask it.
  if (system <= count - 2) {
    std::int32_t kind = 0;
    char name[32] = {};
    if (const std::int32_t rc = atsifGetTandemInfo(handle, system, axis, &kind, name); rc != 0) return rc;
    // Kind 2 means that another axis names this one as its partner. That axis is known only by its
    // display name, which has to be turned back into system and axis to read its MTYP.
    if (kind == 2) {
      std::int32_t ps = 0, pa = 0, partner_mtyp = 0;
      if (const std::int32_t rc = atsifGetSysAxFromDispAxName(handle, name, &ps, &pa); rc != 0) return rc;
      if (const std::int32_t rc = MotorType(handle, ps, pa, &partner_mtyp); rc != 0) return rc;
      const std::int32_t field = (mtyp >> 8) & 0xFF;
      // Overrides the comparison below: 0xC200 alone would give "1" for 2 against 12, but beside a
      // partner of 0x2200 the upper fields differ and the answer is "0".
      if (((partner_mtyp >> 12) & 0xF) != high && (field == 0xC2 || field == 0xDA)) {
        std::snprintf(text, sizeof text, "0");
        return kAtsifOk;
      }
    }
  }
  std::snprintf(text, sizeof text, "%s", low == high ? "0" : "1");
  return kAtsifOk;
}

std::int32_t ServoText(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t kind,
                       char (&text)[32]) {
  std::int32_t rc = 0;
  std::int32_t value = 0;
  switch (kind) {
    case 0:
    case 1:
      rc = ReadLong(handle, 2, 0, 0, &value);
      // Kind 0 leaves out the spindle C axes, kind 1 keeps them: 5 axes with one C axis give "4"
      // and "5". Kinds 2 and 3 do the same for a single system.
      if (rc == 0 && kind == 0) value -= CountSpcAxes(handle, 1, Head().nSystemCount - 2);
      if (rc == 0) PutNumber(text, value);
      return rc;
    case 2:
    case 3: {
      std::int16_t count = 0;
      rc = ReadSystemAxisCount(handle, &count, system);
      if (rc != 0) return rc;
      value = count;
      if (kind == 2) {
        for (std::int32_t a = 1; a <= count; ++a) value -= atsifIsSPCAxis(handle, system, a);
      }
      PutNumber(text, value);
      return kAtsifOk;
    }
    case 4: return TandemPartnerText(handle, system, axis, text);
    case 5: {
      char first[32] = {};
      rc = ReadItemText(handle, 104, system, axis, first);
      // Only the first character is handed on; the rest of the text was zeroed by the caller and
      // ends it.
      if (rc == 0) text[0] = first[0];
      return rc;
    }
    case 6: return ReadItemText(handle, 131, system, axis, text);
    case 7:
    case 106: {
      char drive[32] = {};
      rc = ReadItemText(handle, 7, system, axis, drive);
      if (rc != 0) return rc;
      // An empty item 7 means no drive. Kind 7 tells its absence with "1", while kind 106 tells
      // its presence with "1" and also requires that item 131 is not 1.
      bool on = drive[0] != '\0';
      if (kind == 106 && on) {
        rc = ReadLong(handle, 131, system, axis, &value);
        if (rc != 0) return rc;
        on = value != 1;
      }
      std::snprintf(text, sizeof text, "%s", kind == 7 ? (on ? "0" : "1") : (on ? "1" : "0"));
      return kAtsifOk;
    }
    case 8: return ReadItemText(handle, 93, system, axis, text);
    case 101: return ReadItemText(handle, 7, system, axis, text);
    case 102: return ReadItemText(handle, 128, system, axis, text);
    case 103: return ReadItemText(handle, 9, system, axis, text);
    case 104: return ReadItemText(handle, 8, system, axis, text);
    case 105:
      rc = ReadItemText(handle, 94, system, axis, text);
      // An empty text becomes "-", as it does for kind 1 of atsifGetSPInfo.
      if (rc == 0 && text[0] == '\0') std::snprintf(text, sizeof text, "-");
      return rc;
    case 107:
    case 108: {
      char own[33] = {};
      // Here a result other than 0 means that the family has answered with its own text; 0 sends
      // the request on to catalogue item 51 or 52.
      if (CallNcOpGetSvInfoItem(handle, kind, system, axis, own) != 0) {
        std::memcpy(text, own, strnlen(own, 31));
        return kAtsifOk;
      }
      return ReadItemText(handle, kind == 107 ? 51 : 52, system, axis, text);
    }
    case 109: return ReadItemText(handle, 53, system, axis, text);
    case 110: return ClosedLoopText(handle, system, axis, text);
    // The same code can also come from a failed read of a valid kind; atsifGetSVInfo tells the two
    // apart by the kind's number.
    default: return kAtsifBadSysAx;
  }
}

// The drive cycle the engine's values are counted in: 2/9 ms.
constexpr double kDriveCycle = 2.0 / 9.0;
// A return code, not a gain. GainPerResolution hands it back without writing a value, and it
// travels through DriveInfoValue to the caller of atsifGetSVDrvInfo.
constexpr std::int32_t kNoResolution = 40;

// One information kind of the axis's drive as a double (integers widened).
std::int32_t DriveValue(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t kind, double* v) {
  DriveInfo info;
  // The value is filled in whatever the result, so callers must look at the code before they use
  // it.
  const std::int32_t rc = DrvGetSvDrvInfo(h, s, a, kind, &info);
  *v = info.integer ? static_cast<double>(info.i) : info.d;
  return rc;
}

// The velocity-loop gain per detector resolution; 40 when no resolution is
// known or it comes out 0 in the NC's thousands. The resolution counts in
// whole thousands, the gain is divided by it as a real number: a whole-number
// quotient would be 0 for every usual gain (VGN1 150 over 1,000 thousand
// pulses), and with it the current factor of every excitation.
std::int32_t GainPerResolution(ATS_HANDLE h, std::int32_t s, std::int32_t a, double* v) {
  std::int32_t vgn1 = 0, u = 0;
  if (const std::int32_t rc = atsifGetSVParam(h, s, a, "VGN1", &vgn1); rc != 0) return rc;
  // Unit parameter 14 is the first source of the resolution; the RNG2 parameters are read only
  // when it is 0.
  if (const std::int32_t rc = atsifGetUnitCnvParam(h, s, a, 14, &u); rc != 0) return rc;
  std::int64_t thousands = 0;
  if (u != 0) {
    thousands = u / 1000;
  } else {
    std::int32_t r = 0, x = 0;
    if (const std::int32_t rc = atsifGetSVParam(h, s, a, "RNG2", &r); rc != 0) return rc;
    if (const std::int32_t rc = atsifGetSVParam(h, s, a, "RNG2ex", &x); rc != 0) return rc;
    if (x == 0 && r == 0) return kNoResolution;
    // RNG2ex tells how RNG2 counts. At 0, RNG2 is already in thousands; at -1 it is in single
    // pulses; otherwise the size of RNG2ex is the part above 65536. With RNG2ex 15 and RNG2 16960
    // that is 983040 + 16960 = 1,000,000 pulses, or 1000 thousands. The 64-bit arithmetic keeps
    // the product from overflowing.
    if (x == 0) thousands = r;
    else if (x == -1) thousands = r / 1000;
    else if (x >= 1) thousands = (r + static_cast<std::int64_t>(x) * 65536) / 1000;
    else thousands = (static_cast<std::int64_t>(-static_cast<std::int64_t>(x)) * 65536 + r) / 1000;
  }
  // A resolution under 1000 pulses comes out as 0 here and would be divided by next. In the usual
  // case VGN1 150 over 1000 thousands gives 0.15 * 0.4 = 0.06.
  if (thousands == 0) return kNoResolution;
  *v = static_cast<double>(vgn1) / static_cast<double>(thousands) * 0.4;
  return kAtsifOk;
}

// Translates the export's kinds into those of DrvGetSvDrvInfo, which are numbered differently, and
// computes the few that no drive value gives directly. The value starts at 0, and an unknown kind
// returns kAtsifBadSysAx.
std::int32_t DriveInfoValue(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t kind, double* v) {
  *v = 0;
  double d = 0;
  // Loads the drive's cycle into d for the kinds that divide by it.
  auto cycle = [&]() -> std::int32_t {
    if (const std::int32_t rc = DriveValue(h, s, a, 1, &d); rc != 0) return rc;
    // A drive without a cycle gives no value that depends on it.
    return d == 0 ? kAtsifFailed : kAtsifOk;
  };
  switch (kind) {
    case 0: return DriveValue(h, s, a, 1, v);
    case 1:
      // The cycle cancels out, so any usable one gives 1000 / (2/9) = 4500; a cycle of 0 still
      // fails the request.
      if (const std::int32_t rc = cycle(); rc != 0) return rc;
      *v = 1000 / ((kDriveCycle / d) * d);
      return kAtsifOk;
    case 2: *v = 3; return kAtsifOk;
    case 3:
    case 4:
    case 5: {
      // Kinds 3 to 5 take drive kinds 2 to 4 and correct them by the binary logarithm of the cycle
      // ratio. A cycle of 2/9 leaves the value as it is; a cycle of 1/9 gives a ratio of 2 and
      // lowers it by 1.
      if (const std::int32_t rc = cycle(); rc != 0) return rc;
      double n = 0;
      if (const std::int32_t rc = DriveValue(h, s, a, kind - 1, &n); rc != 0) return rc;
      *v = n - std::log2(kDriveCycle / d);
      return kAtsifOk;
    }
    case 6: return DriveValue(h, s, a, 5, v);
    // Answers the 0 set at the start, without asking the drive.
    case 7: return kAtsifOk;
    case 8: return DriveValue(h, s, a, 7, v);
    case 21: {
      // The drive's value counts in 65536ths: 131072 becomes 2.
      if (const std::int32_t rc = DriveValue(h, s, a, 20, v); rc != 0) return rc;
      *v = std::ldexp(*v, -16);
      return kAtsifOk;
    }
    case 22: return GainPerResolution(h, s, a, v);
    case 23: return DriveValue(h, s, a, 21, v);
    case 24: return DriveValue(h, s, a, 24, v);
    case 25: return DriveValue(h, s, a, 22, v);
    case 26: return DriveValue(h, s, a, 23, v);
    case 27: return DriveValue(h, s, a, 3, v);
    default:
      // These kinds lie one above the drive's own: 9 reads drive kind 8, 20 reads 19.
      if (kind >= 9 && kind <= 20) return DriveValue(h, s, a, kind - 1, v);
      return kAtsifBadSysAx;
  }
}

}  // namespace

extern "C" {

std::int32_t atsifGetSVDrvInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t kind,
                               void* out, std::int32_t form) {
  if (const std::int32_t rc = BeginAxisExport(handle, system, axis, out); rc != 0) return rc;
  double v = 0;
  if (const std::int32_t read = DriveInfoValue(handle, system, axis, kind, &v); read != 0) {
    // An unknown kind is returned without a log line; every other failure gets one.
    if (read != kAtsifBadSysAx) ATSIF_CHECK_LOG(read);
    return read;
  }
  // The form decides how many bytes are written to the caller's buffer: none, 2, 4, 8 or a text of
  // up to 32. It is examined only after the value was read, so form 0 still reports a failed read.
  switch (form) {
    case 0: return kAtsifOk;
    case 1: {
      // Cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2. The bytes are copied, so the caller's
      // buffer need not be aligned.
      const auto i = static_cast<std::int16_t>(std::trunc(v));
      std::memcpy(out, &i, sizeof i);
      return kAtsifOk;
    }
    case 2: {
      const auto i = static_cast<std::int32_t>(std::trunc(v));
      std::memcpy(out, &i, sizeof i);
      return kAtsifOk;
    }
    case 3: std::memcpy(out, &v, sizeof v); return kAtsifOk;
    case 4: std::snprintf(static_cast<char*>(out), 32, "%s", platform::FormatC("%lf", v).c_str()); return kAtsifOk;
    default: return kAtsifBadSysAx;
  }
}


std::int32_t atsifGetNcInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t kind, void* out,
                            std::int32_t form) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || out == nullptr) return kAtsifNull;
  // The system is checked for every kind, although only kinds 8, 11 and 12 pass it on to the NC;
  // axis 0 stands for the system as a whole.
  if (CheckSysAx(system, 0) != 0) return kAtsifBadSysAx;
  SetVariantForSystem(handle, system);
  char text[32] = {};
  std::int32_t value = 0;
  switch (kind) {
    case 0: rc = ReadItemText(handle, 11, 0, 0, text); break;
    case 1:
    case 2:
      // The NC counts part systems only. Kind 1 adds the PLC and spindle systems, so 2 part
      // systems give "4" for kind 1 and "2" for kind 2.
      rc = ReadLong(handle, 1, 0, 0, &value);
      if (rc == 0) PutNumber(text, kind == 1 ? value + 2 : value);
      break;
    case 3: rc = ReadItemText(handle, 115, 0, 0, text); break;
    case 4: rc = ReadItemText(handle, 98, 0, 0, text); break;
    case 5: rc = ReadItemText(handle, 102, 0, 0, text); break;
    case 6:
      rc = ReadLong(handle, 103, 0, 0, &value);
      if (rc == 0) PutNumber(text, value);
      break;
    case 7: rc = ReadItemText(handle, 121, 0, 0, text); break;
    case 8:
      // Only emergency stop and reset are told; any other state is 0.
      if (CallNcOpGetNcState(handle, system, &value) != 0 || (value != 1 && value != 2)) value = 0;
      PutNumber(text, value);
      break;
    case 9:
      rc = CallNcOpGetAtsCycle(handle, &value);
      if (rc == 0) PutNumber(text, value);
      break;
    case 10: {
      char type = 0;
      if (CallNcOpGetData(handle, 87, 0, 1, 0, 0, &type) != 0) {
        ATSIF_CHECK_LOG(1);
        return kAtsifFailed;
      }
      atscLog(__FILE__, __LINE__, "atscmGetModel CMDTYPE:%d\n", static_cast<int>(static_cast<signed char>(type)));
      // Plain char may be signed or unsigned; the cast fixes the sign, so a byte above 127 turns
      // negative and falls into class -1.
      PutNumber(text, ModelClass(static_cast<signed char>(type)));
      break;
    }
    case 11:
      rc = CallNcOpGetNcInfoItem(handle, system, &value);
      if (rc == 0) PutNumber(text, value);
      break;
    case 12:
      rc = CallNcOpIsSystemInGroup(handle, system, &value);
      if (rc == 0) PutNumber(text, value);
      break;
    case 13:
      rc = CallNcOpCountSystemsInGroup(handle, &value);
      if (rc == 0) PutNumber(text, value);
      break;
    default: return kAtsifBadSysAx;
  }
  return HandOutRead(rc, text, out, form);
}

std::int32_t atsifGetSVInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t kind,
                            void* out, std::int32_t form) {
  if (const std::int32_t rc = BeginAxisExport(handle, system, axis, out); rc != 0) return rc;
  char text[32] = {};
  const std::int32_t read = ServoText(handle, system, axis, kind, text);
  // An unknown kind goes back without a log line. For a valid kind the same code comes from a
  // read, so it goes on to HandOutRead and is logged.
  if (read == kAtsifBadSysAx && !((kind >= 0 && kind <= 8) || (kind >= 101 && kind <= 110))) return read;
  return HandOutRead(read, text, out, form);
}

std::int32_t atsifGetSPInfo(ATS_HANDLE handle, std::int32_t spindle, std::int32_t kind, void* out,
                            std::int32_t form) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || out == nullptr) return kAtsifNull;
  // Valid only after the connection check, which may have read a new layout. The last system is
  // the one of the spindles.
  const std::int32_t count = Head().nSystemCount;
  if (CheckSysAx(count, spindle) != 0) return kAtsifBadSysAx;
  SetVariant(handle, 2);
  char text[32] = {};
  char value[32] = {};
  switch (kind) {
    case 0: rc = ReadItemText(handle, 91, 0, 0, text); break;
    case 1:
      rc = ReadItemText(handle, 95, 0, spindle, text);
      if (rc == 0 && text[0] == '\0') std::snprintf(text, sizeof text, "-");
      break;
    case 2:
    case 3:
      rc = ReadItemText(handle, 90, 0, spindle, value);
      if (rc == 0 && kind == 2) std::snprintf(text, sizeof text, "%s", value[0] != '\0' ? "1" : "0");
      if (rc == 0 && kind == 3) std::memcpy(text, value, sizeof text);
      break;
    // The inner export sets the variant for system 0, which does no harm because no further read
    // follows in this case.
    case 7: rc = TextOf(atsifGetNcInfo(handle, 0, 1, value, kAtsifOutText), value, text); break;
    case 8: {
      // A failed read answers "not set".
      std::int32_t sp031 = 0;
      const bool set = atsifGetSPParam(handle, spindle, 31, &sp031) == 0 && (sp031 == 0x4200 || sp031 == 0x6200);
      // rc is still 0 from the connection check, so a failed parameter read hands out "0" as a
      // normal answer.
      std::snprintf(text, sizeof text, "%s", set ? "1" : "0");
      break;
    }
    case 9: std::snprintf(text, sizeof text, "%s", CallNcOpGetSpFlag(handle, spindle) != 0 ? "1" : "0"); break;
    case 102:
    case 103:
    // The spindles' texts come from the servo export, addressed as axes of the last system.
    case 104: rc = TextOf(atsifGetSVInfo(handle, count, spindle, kind, value, kAtsifOutText), value, text); break;
    default: return kAtsifBadSysAx;
  }
  return HandOutRead(rc, text, out, form);
}

std::int32_t atsifGetPLCInfo(ATS_HANDLE handle, std::int32_t axis, std::int32_t kind, void* out,
                             std::int32_t form) {
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || out == nullptr) return kAtsifNull;
  // The PLC axes form the system just before the spindles.
  const std::int32_t plc_system = Head().nSystemCount - 1;
  if (CheckSysAx(plc_system, axis) != 0) return kAtsifBadSysAx;
  SetVariant(handle, 1);
  char text[32] = {};
  char value[32] = {};
  if (kind == 0) {
    rc = ReadItemText(handle, 3, 0, 0, text);
  } else if (kind == 1) {
    std::int32_t parts = 0;
    rc = atsifGetNcInfo(handle, 0, 2, &parts, kAtsifOutLong);
    // The number of the PLC system itself: it follows the part systems, so 2 of them give "3".
    if (rc == 0) PutNumber(text, parts + 1);
  } else if (kind >= 101 && kind <= 110) {
    rc = TextOf(atsifGetSVInfo(handle, plc_system, axis, kind, value, kAtsifOutText), value, text);
  } else {
    return kAtsifBadSysAx;
  }
  return HandOutRead(rc, text, out, form);
}

std::int32_t atsifIsLinearMotor(ATS_HANDLE handle, std::int32_t system, std::int32_t axis) {
  // Every failure answers 0, so the caller cannot tell it from a motor of another kind.
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  if (CheckSysAx(system, axis) != 0) return 0;
  // The motor kind in bits 12-15 of servo parameter SPEC1.
  std::int32_t setting = 0;
  if (atsifGetSVParam(handle, system, axis, "SPEC1", &setting) != 0) return 0;
  // The mask removes a sign extension before the shift: a setting read as -32768 becomes 0x8000
  // and gives kind 8, where a plain shift would give a negative number.
  const std::int32_t kind = (setting & 0xFFFF) >> 12;
  return kind == 6 || kind == 8 ? 1 : 0;
}

std::int32_t atsifIsSPCAxis(ATS_HANDLE handle, std::int32_t system, std::int32_t axis) {
  // Runs within the connection set-up too, through ForEachMarkedAxis; it then depends on the
  // device name already being stored in the header.
  if (CheckNcConnection(handle) != 0 || handle == 0) return 0;
  if (CheckSysAx(system, axis) != 0) return 0;
  std::int32_t parts = 0;
  if (atsifGetNcInfo(handle, system, 2, &parts, kAtsifOutLong) != 0) return 0;
  // PLC axes and spindles lie beyond the part systems and cannot be C axes.
  if (system > parts) return 0;
  char flag[32] = {};
  if (ReadItemText(handle, 54, system, axis, flag) != 0) return 0;
  // The flag alone does not decide: the axis must also convert to a spindle number below.
  if (flag[0] == '0') return 0;
  // Kept and put back, as callers go on reading items of the same axis after asking here and need
  // its variant unchanged.
  const std::int32_t variant = VariantOf(handle);
  // The conversion writes into its arguments, so it gets copies; only its success matters here.
  std::int32_t s = system, a = axis;
  const std::int32_t rc = atsifCnvSPCNoToSPNo(handle, &s, &a);
  SetVariant(handle, variant);
  return rc == 0 ? 1 : 0;
}

std::int32_t atsifIsCCWSetting(ATS_HANDLE handle, std::int32_t system, std::int32_t axis) {
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  if (CheckSysAx(system, axis) != 0) return 0;
  const std::int32_t count = Head().nSystemCount;
  // Spindles always answer 0, without a read.
  if (system == count) return 0;
  // Variant 1 is for the PLC system, 0 for the part systems.
  SetVariant(handle, system == count - 1 ? 1 : 0);
  std::int32_t value = 0;
  if (ReadLong(handle, 130, system, axis, &value) != 0) return 0;
  return value == 1 ? 1 : 0;
}

std::int32_t atsifIsEqualCCW(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t second) {
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  if (CheckSysAx(system, axis) != 0 || CheckSysAx(system, second) != 0) return 0;
  // A failed read answers 0 on either side, so it is compared as "not set" and does not show up as
  // an error.
  return atsifIsCCWSetting(handle, system, axis) == atsifIsCCWSetting(handle, system, second) ? 1 : 0;
}

std::int32_t atsifGetTandemInfo(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t* kind,
                                char* name) {
  // Kind 1 means that this axis names a partner, kind 2 that another axis of the system names this
  // one, kind 0 that there is no pair. If axis 1 names axis 3, a call for 1 gives kind 1 with the
  // name of 3, and a call for 3 gives kind 2 with the name of 1. Both then confirm the same pair,
  // 1 and 3.
  std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || kind == nullptr || name == nullptr) return kAtsifNull;
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  const Header& h = Head();
  if (system >= h.nSystemCount - 1) return kAtsifNull;
  *kind = 0;
  SetVariant(handle, 0);
  std::int32_t partner = 0;
  rc = ReadLong(handle, 99, system, axis, &partner);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  std::int32_t first = 0, second = 0, found = 0;
  char shown[32] = {};
  if (partner > 0) {
    std::int32_t ps = 0, pa = 0;
    AllSerialToSysAx(partner, &ps, &pa);
    if (ps > h.nSystemCount) {
      // A partner beyond the NC's axes is no partner.
      name[0] = '\0';
      return kAtsifOk;
    }
    rc = atsifGetDispAxNameFromSysAx(handle, ps, pa, shown);
    if (rc != 0) {
      ATSIF_CHECK_LOG(rc);
      return rc;
    }
    found = 1;
    first = axis;
    second = pa;
  } else {
    // This axis names no one, so the others are searched for one that names its serial number. The
    // first hit ends the loop.
    const std::int32_t self = SysAxToAllSerial(system, axis);
    for (std::int32_t i = 1; i <= h.anAxisCount[system - 1] && found == 0; ++i) {
      if (i == axis) continue;
      std::int32_t named = 0;
      rc = ReadLong(handle, 99, system, i, &named);
      if (rc != 0) {
        ATSIF_CHECK_LOG(rc);
        return rc;
      }
      if (named != self) continue;
      rc = atsifGetDispAxNameFromSysAx(handle, system, i, shown);
      if (rc != 0) {
        ATSIF_CHECK_LOG(rc);
        return rc;
      }
      found = 2;
      first = i;
      second = axis;
    }
  }
  // The name is not written in this case; a caller may read it only when the kind is not 0.
  if (found == 0) return kAtsifOk;
  *kind = found;
  std::memcpy(name, shown, std::strlen(shown) + 1);
  std::int32_t confirmed = 0;
  // The naming axis goes first and the named one second, whichever of them the caller asked about.
  // Kind and name are already filled in by now, so on an error only the return code counts.
  rc = CallNcOpGetTandemInfo(handle, system, first, second, &confirmed);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return rc;
  }
  // The NC has the last word: a pair it does not confirm is taken back as if none had been found.
  if (confirmed == 0) {
    *kind = 0;
    name[0] = '\0';
  }
  return kAtsifOk;
}

std::int32_t atsifIsHighSyncTap(ATS_HANDLE handle) {
  if (ExportConnect(handle) != 0 || handle == 0) return 0;
  char text[32] = {};
  if (atsifGetNcParam(handle, 0, 0, 1281, text, kAtsifOutText) != 0) return 0;
  const auto bits = ParseBase2Text(text);
  // Tests bit 5 of the parameter's base-2 text: "00100000" is 32 and gives 1. A text that does not
  // parse gives 0.
  return bits && (*bits >> 5 & 1u) != 0 ? 1 : 0;
}

std::int32_t atsifCorrectHSyncTap(ATS_HANDLE handle, std::int32_t spindle, std::int32_t* answer) {
  atscLog(__FILE__, __LINE__, "IsCorrectHighSynchroTapSetting()\n");
  const std::int32_t rc = ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || answer == nullptr) return kAtsifNull;
  if (CheckSysAx(Head().nSystemCount, spindle) != 0) return kAtsifBadSysAx;
  char byte = 0;
  // The answer is written only on success, so a failure cannot be mistaken for a wrong setting.
  if (CallNcOpGetData(handle, 126, 0, 1, 0, spindle, &byte) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  *answer = (byte & 7) == 4 ? 1 : 0;
  return kAtsifOk;
}

}  // extern "C"
