// The servo, spindle and acceleration parameter exports: servo parameters
// of an axis by name (item 40, one subsection per SV number), spindle
// parameters by SP number (item 129) and the acceleration parameters of a
// system by three keys, with the definition tables behind them.

#include <cstdio>
#include <cstring>

#include "atsif/atsif.h"
#include "entries.h"
#include "internal.h"
#include "param_tables.h"

using namespace atsif;

namespace {

// Reads and writes the servo, spindle and acceleration parameters of a connected NC and answers
// lookups in their definition tables. Every export connects first, then checks its handle and
// pointers, and only then goes to the table or the NC. A servo name resolves to an SV number and
// is addressed inside one shared item, whereas three acceleration keys resolve to an item of their
// own. Servo and acceleration access also selects the item variant of the system beforehand,
// because that selection outlives a call. Servo and spindle values travel as 16 bits and are
// widened or range-checked by their signedness.
constexpr std::int32_t kServoItem = 40, kSpindleItem = 129;

// The detour through uint16_t stops the sign from being extended: raw -1 comes out as 65535 for an
// unsigned parameter and as -1 for a signed one.
std::int32_t Widen(std::int16_t raw, bool unsigned_value) {
  return unsigned_value ? static_cast<std::int32_t>(static_cast<std::uint16_t>(raw)) : raw;
}

// Whether a value fits the 16 bits of its parameter.
bool Fits16(std::int32_t value, bool unsigned_value) {
  // 40000 passes only as unsigned and -1 only as signed. A value accepted here survives the cast
  // to int16_t and comes back unchanged through Widen.
  return unsigned_value ? value >= 0 && value <= 0xFFFF : value >= -32768 && value <= 32767;
}

// The NC system of an acceleration parameter: the extra systems take
// system 1's.
std::int32_t AccelSystem(std::int32_t system) { return system >= Head().nSystemCount - 1 ? 1 : system; }

}  // namespace

namespace atsif {

// Does no pointer, system or connection checks of its own, so the caller must have done them. The
// value is zeroed first and set only after a successful read, so kAtsifOk with 0 can also mean
// that the parameter does not exist for this axis.
std::int32_t ReadSvParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                         std::int32_t* value) {
  // Must precede the address and data calls below, which would otherwise use the variant left by
  // an earlier export.
  SetVariantForSystem(handle, system);
  *value = 0;
  const SvParamDef* def = FindSvParamByName(name);
  if (def == nullptr) return kAtsifFailed;
  // SV066-SV072 and SV077-SV080 are no servo parameters of the drive: by
  // their addresses between those of SV065 and SV073, SV076 and SV081.
  const std::int32_t numbers[5] = {def->number, 65, 76, 73, 81};
  // Runs parallel to numbers: at[0] is the parameter asked for, at[1] and at[2] are the lower
  // bounds, at[3] and at[4] the matching upper bounds.
  std::int32_t at[5] = {};
  // One failed address lookup ends the read with that call's own code, since the range test needs
  // all five addresses.
  for (int i = 0; i < 5; ++i)
    if (const std::int32_t rc = CallNcOpGetSvParamAddr(handle, 3, numbers[i], &at[i]); rc != 0) return rc;
  // Both comparisons are strict, so SV065, SV073, SV076 and SV081 themselves are still read. With
  // addresses 1065 and 1073 for SV065 and SV073, a parameter at 1070 is skipped and leaves value
  // at 0.
  if ((at[1] < at[0] && at[0] < at[3]) || (at[2] < at[0] && at[0] < at[4])) return kAtsifOk;
  std::int16_t raw = 0;
  // The index inside the item counts from zero, so SV001 is read at 0.
  if (CallNcOpGetData(handle, kServoItem, def->number - 1, 1, system, axis, &raw) != 0) {
    // On the PLC-axis system a failed read is an answer, not an error. Clearing the flag also
    // makes atsifIsNCSupportPLC return 0 from here on.
    if (system == Head().nSystemCount - 1) {
      // A PLC axis without servo parameters: the PLC-axis system is taken
      // as unavailable until the next connection.
      Head().bPlcAvailable = 0;
      return kAtsifOk;
    }
    ATSIF_CHECK_LOG(def->number);
    return kAtsifFailed;
  }
  *value = Widen(raw, IsUnsignedSv(*def));
  return kAtsifOk;
}

}  // namespace atsif

// The count is the size of the built-in table; the NC is not asked for it, yet a connection and a
// non-zero handle are still required.
std::int32_t atsifGetSVNum(ATS_HANDLE handle, std::int32_t* count) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || count == nullptr) return kAtsifNull;
  *count = kSvParamCount;
  return kAtsifOk;
}

// The unnamed second argument has no effect: numbers come from the table and are the same for
// every system.
std::int32_t atsifGetParamNameToNo(ATS_HANDLE handle, std::int32_t, const char* name, std::int32_t* number) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr || number == nullptr) return kAtsifNull;
  const SvParamDef* def = FindSvParamByName(name);
  if (def == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  *number = def->number;
  return kAtsifOk;
}

std::int32_t atsifGetParamNoToName(ATS_HANDLE handle, std::int32_t, std::int32_t number, char* name) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr) return kAtsifNull;
  // A number outside 0 to kSvParamCount is refused as a bad argument without a log entry, while
  // one inside the range but without a table row is logged and fails.
  if (number < 0 || number > kSvParamCount) return kAtsifNull;
  const SvParamDef* def = FindSvParamByNo(number);
  if (def == nullptr) {
    ATSIF_CHECK_LOG(number);
    return kAtsifFailed;
  }
  // The bound is the size of the table's name member, not of the caller's buffer, so the caller
  // must provide at least that many bytes.
  std::snprintf(name, sizeof def->name, "%s", def->name);
  return kAtsifOk;
}

// All three answers come from the table row. Setting a parameter does not consult these limits:
// atsifSetSVParam tests only the 16-bit range.
std::int32_t atsifGetSVLimit(ATS_HANDLE handle, const char* name, std::int32_t* minimum, std::int32_t* maximum,
                             std::int32_t* format) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr || minimum == nullptr || maximum == nullptr || format == nullptr)
    return kAtsifNull;
  const SvParamDef* def = FindSvParamByName(name);
  if (def == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  *minimum = def->minimum;
  *maximum = def->maximum;
  *format = def->format;
  return kAtsifOk;
}

std::int32_t atsifGetSVParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                             std::int32_t* value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr || value == nullptr) return kAtsifNull;
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  const std::int32_t rc = ReadSvParam(handle, system, axis, name, value);
  // A read that failed at the data call has already logged its SV number, so this adds the return
  // code as a second entry.
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifSetSVParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, const char* name,
                             std::int32_t value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr) return kAtsifNull;
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  const SvParamDef* def = FindSvParamByName(name);
  if (def == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The system numbered nSystemCount holds the spindles, whose parameters are written by
  // atsifSetSPParam under another item.
  if (system == Head().nSystemCount) return kAtsifNull;
  // A value the parameter's 16 bits cannot hold would reach the drive as
  // another value.
  if (!Fits16(value, IsUnsignedSv(*def))) {
    ATSIF_CHECK_LOG(value);
    return kAtsifNull;
  }
  // The cast keeps the bit pattern: an unsigned 40000 is sent as -25536, which Widen turns back
  // into 40000 on reading.
  auto raw = static_cast<std::int16_t>(value);
  SetVariantForSystem(handle, system);
  const std::int32_t rc = CallNcOpSetData(handle, kServoItem, def->number - 1, system, axis, &raw);
  if (rc != 0) ATSIF_CHECK_LOG(rc);
  return rc;
}

std::int32_t atsifGetSPParam(ATS_HANDLE handle, std::int32_t spindle, std::int32_t number, std::int32_t* value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || value == nullptr) return kAtsifNull;
  // A spindle is checked as an axis of the last system, although the NC call below addresses it
  // with system 0 and the spindle number as axis.
  if (CheckSysAx(Head().nSystemCount, spindle) != 0) return kAtsifBadSysAx;
  std::int16_t raw = 0;
  if (CallNcOpGetData(handle, kSpindleItem, number - 1, 1, 0, spindle, &raw) != 0) {
    ATSIF_CHECK_LOG(number);
    return kAtsifFailed;
  }
  *value = Widen(raw, IsUnsignedSp(number));
  return kAtsifOk;
}

std::int32_t atsifSetSPParam(ATS_HANDLE handle, std::int32_t spindle, std::int32_t number, std::int32_t value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  if (CheckSysAx(Head().nSystemCount, spindle) != 0) return kAtsifBadSysAx;
  const bool unsigned_value = IsUnsignedSp(number);
  // The cast to unsigned lets one comparison reject both ends: -1 becomes 4294967295 and exceeds
  // 0xFFFF just as 65536 does.
  if (unsigned_value ? static_cast<std::uint32_t>(value) > 0xFFFF : !Fits16(value, false)) return kAtsifNull;
  auto raw = static_cast<std::int16_t>(value);
  if (CallNcOpSetData(handle, kSpindleItem, number - 1, 0, spindle, &raw) != 0) {
    ATSIF_CHECK_LOG(number);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atsifGetAccelParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t key1,
                                std::int32_t key2, std::int32_t key3, std::int32_t* value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || value == nullptr) return kAtsifNull;
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  SetVariantForSystem(handle, system);
  std::int32_t item = 0;
  // Only the item number is wanted here, so the limit and name outputs are passed as null.
  if (FindAccelParam(nullptr, nullptr, key1, key2, key3, &item, nullptr) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The value is fetched directly as 32 bits, without widening. With four systems, a request for
  // system 3 or 4 reads system 1 at the same axis number.
  if (CallNcOpGetData(handle, item, 0, 1, AccelSystem(system), axis, value) != 0) {
    ATSIF_CHECK_LOG(item);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atsifSetAccelParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis, std::int32_t key1,
                                std::int32_t key2, std::int32_t key3, std::int32_t value) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0) return kAtsifNull;
  if (CheckSysAx(system, axis) != 0) return kAtsifBadSysAx;
  SetVariantForSystem(handle, system);
  std::int32_t item = 0;
  if (FindAccelParam(nullptr, nullptr, key1, key2, key3, &item, nullptr) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The same redirection applies to writing: with four systems, a value set for system 3 or 4
  // changes system 1's parameter for that axis number.
  if (CallNcOpSetData(handle, item, 0, AccelSystem(system), axis, &value) != 0) {
    ATSIF_CHECK_LOG(item);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atsifGetAccelParamName(ATS_HANDLE handle, std::int32_t key1, std::int32_t key2, std::int32_t key3,
                                    char* name) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr) return kAtsifNull;
  // The first two keys are switches of 0 or 1 and are checked here; the third is left to the table
  // search to accept or reject.
  if ((key1 != 0 && key1 != 1) || (key2 != 0 && key2 != 1)) return kAtsifBadSysAx;
  if (FindAccelParam(nullptr, nullptr, key1, key2, key3, nullptr, name) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atsifGetAccelLimit(ATS_HANDLE handle, const char* name, std::int32_t* minimum, std::int32_t* maximum,
                                std::int32_t* format) {
  if (const std::int32_t rc = ExportConnect(handle); rc != 0) return rc;
  if (handle == 0 || name == nullptr || minimum == nullptr || maximum == nullptr || format == nullptr)
    return kAtsifNull;
  *format = 0;
  // The key search writes the row's name: the caller's name stays its own.
  char wanted[8] = {};
  // At most seven characters fit. A name filling all eight bytes has no room for its end mark and
  // is refused, so the copy into the zeroed buffer stays terminated.
  const std::size_t n = strnlen(name, sizeof wanted);
  if (n == sizeof wanted) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  std::memcpy(wanted, name, n);
  // This search goes by name, with the keys left at 0. Format is not part of it, so the caller
  // receives the 0 set above.
  if (FindAccelParam(minimum, maximum, 0, 0, 0, nullptr, wanted) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}
