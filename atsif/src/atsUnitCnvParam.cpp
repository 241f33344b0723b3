// Unit conversion of sampled signals: the per-axis parameters the
// conversions need (drive information, unit letters, servo parameters,
// the drive's conversion number), read once per axis into the cache in the
// shared state block's work area, and the conversion of a raw value by the
// conversion type of its channel. Each spindle of the spindle system has
// an entry of its own with what a spindle has (its unit letters, its unit
// factor, its drive's conversion number); a conversion that needs more
// hands a spindle's value on in the NC's own unit, never as 0.

#include <cmath>
#include <cstring>

#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "drive_tables.h"
#include "entries.h"
#include "internal.h"
#include "unit_conversion.h"

namespace atsif {

// One axis's entry: doubles for kinds 0-3 (the unit factor of kind 3
// reaches 2e12, beyond 32 bits), 32-bit values for kinds 4-14 and 17,
// 16-bit for 15 and 16, and a state byte per kind. The entries lie in the
// engine state block at offsets its layout fixes, not aligned for doubles:
// packed, so every access is one the compiler makes safe at any address.
struct __attribute__((packed)) ConvEntry {
  double adValue[4];
  std::int32_t anValue[11];  // kinds 4-14
  std::int32_t nMtyp;        // kind 17
  std::int16_t anShort[2];   // kinds 15, 16
  std::uint8_t abState[18];
  std::uint8_t abPad[10];
};
static_assert(sizeof(ConvEntry) == 112);

// One spindle's entry: the unit letter factors of items 55 and 96 and the
// unit factor (kinds 1-3 at their index), the drive's conversion number
// (kind 4), a state byte per kind; packed as the axes' entries are.
struct __attribute__((packed)) SpindleConvEntry {
  double adValue[4];
  std::int32_t nConvFactor;
  std::uint8_t abState[18];
  std::uint8_t abPad[2];
};
static_assert(sizeof(SpindleConvEntry) == 56);

namespace {

constexpr std::int32_t kAxes = 32;
constexpr std::int32_t kKinds = 18;
constexpr std::uint8_t kNotRead = 0, kRead = 1, kFailed = 2;
// A kind a spindle has nothing for (servo parameters, servo drive
// information): never read, never failed.
constexpr std::uint8_t kNotOnSpindle = 3;
constexpr std::int32_t kNoPc2 = 38, kUnavailable = 46;
constexpr std::int32_t kDefaultResolution = 1000000;

static_assert(sizeof(ConvEntry) * kAxes == sizeof(SharedState::abWork));
static_assert(sizeof(ConvEntry::abState) == kKinds);

ConvEntry* Cache() { return reinterpret_cast<ConvEntry*>(State()->abWork); }

static_assert(sizeof(SpindleConvEntry) * kMaxSpindles == sizeof(SharedState::abSpindleWork));

SpindleConvEntry* SpindleCache() { return reinterpret_cast<SpindleConvEntry*>(State()->abSpindleWork); }

bool SpindleHas(std::int32_t kind) { return kind >= 1 && kind <= 4; }

double ValueOf(const ConvEntry& e, std::int32_t kind) {
  if (kind <= 3) return e.adValue[kind];
  if (kind <= 14) return e.anValue[kind - 4];
  if (kind <= 16) return e.anShort[kind - 15];
  return e.nMtyp;
}

void Store(ConvEntry* e, std::int32_t kind, double v) {
  if (kind <= 3) e->adValue[kind] = v;
  else if (kind <= 14) e->anValue[kind - 4] = static_cast<std::int32_t>(v);
  else if (kind <= 16) e->anShort[kind - 15] = static_cast<std::int16_t>(v);
  else e->nMtyp = static_cast<std::int32_t>(v);
}

// The cache entry of a channel row's axis: an all-serial axis's (1-32) or
// a spindle's; neither for any other number.
struct Entry {
  ConvEntry* axis = nullptr;
  SpindleConvEntry* spindle = nullptr;
  explicit operator bool() const { return axis != nullptr || spindle != nullptr; }
  std::uint8_t State(std::int32_t kind) const {
    if (spindle != nullptr) return SpindleHas(kind) ? spindle->abState[kind] : kNotOnSpindle;
    return axis->abState[kind];
  }
  double Value(std::int32_t kind) const {
    if (spindle != nullptr) return kind == 4 ? spindle->nConvFactor : spindle->adValue[kind];
    return ValueOf(*axis, kind);
  }
};

Entry EntryOf(std::int32_t serial) {
  if (const std::int32_t spindle = SpindleOfRowAxis(serial); spindle != 0) return {nullptr, &SpindleCache()[spindle - 1]};
  if (serial >= 1 && serial <= kAxes) return {&Cache()[serial - 1], nullptr};
  return {};
}

// A conversion of the type that needs a parameter the row's spindle does
// not have.
bool NeedsMoreThanASpindleHas(const Entry& e, std::int32_t type) {
  if (e.spindle == nullptr) return false;
  for (const std::int32_t kind : ParamsOfType(type))
    if (!SpindleHas(kind)) return true;
  return false;
}

// The kinds that are read together share one state.
void SetState(ConvEntry* e, std::int32_t kind, std::uint8_t state) {
  static constexpr std::int32_t kRng2[] = {8, 11, 14}, kRng1[] = {9, 10, 13};
  auto in = [kind](const std::int32_t (&group)[3]) {
    for (std::int32_t k : group)
      if (k == kind) return true;
    return false;
  };
  if (in(kRng2)) {
    for (std::int32_t k : kRng2) e->abState[k] = state;
  } else if (in(kRng1)) {
    for (std::int32_t k : kRng1) e->abState[k] = state;
  } else {
    e->abState[kind] = state;
  }
}

std::int32_t ServoParam(ATS_HANDLE h, std::int32_t s, std::int32_t a, const char* name, std::int32_t* v) {
  return atsifGetSVParam(h, s, a, name, v);
}

std::int32_t DriveInfoDouble(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t kind, double* v) {
  return atsifGetSVDrvInfo(h, s, a, kind, v, kAtsifOutDouble);
}

// The factor of a unit letter text (its first character).
std::int32_t LetterFactor(ATS_HANDLE h, std::int32_t item, std::int32_t s, std::int32_t a, double* factor) {
  char text[32] = {};
  if (const std::int32_t rc = ReadItemText(h, item, s, a, text); rc != 0) return rc;
  *factor = UnitLetterFactor(text[0]);
  return kAtsifOk;
}

// A resolution from a servo parameter and its extension: "RNG1"/"RNG1ex"
// or "RNG2"/"RNG2ex"; 1000000 when both are 0.
std::int32_t ResolutionOf(ATS_HANDLE h, std::int32_t serial, std::int32_t s, std::int32_t a, bool second,
                          double* value) {
  std::int32_t r = 0, x = 0;
  if (const std::int32_t rc = ServoParam(h, s, a, second ? "RNG2" : "RNG1", &r); rc != 0) return rc;
  if (const std::int32_t rc = ServoParam(h, s, a, second ? "RNG2ex" : "RNG1ex", &x); rc != 0) return rc;
  if (r == 0 && x == 0) {
    atscLog(__FILE__, __LINE__,
            second ? "SmpConvertReadPara()_ERROR:SerialAxis=%ld,  RNG2=%d, RNG2ex=%d\n"
                   : "SmpConvertReadPara()_ERROR:SerialAxis=%ld,  RNG1=%d, RNG1ex=%d\n",
            static_cast<long>(serial), r, x);
    *value = kDefaultResolution;
    return kAtsifOk;
  }
  *value = ResolutionInPulses(r, x);
  return kAtsifOk;
}

// Reads a drive information kind with the engine's ownership mark of the
// axis taken off while the drive is asked.
std::int32_t ReadDriveKind(ATS_HANDLE h, std::int32_t serial, std::int32_t s, std::int32_t a, std::int32_t kind,
                           double* v) {
  const std::int32_t count = Head().nSystemCount;
  const std::int32_t mark_system = s == count - 1 ? 1 : s;
  std::int32_t mark = 0;
  const bool marked = CallNcOpGetData(h, 80, 0, 1, mark_system, a, &mark) == 0 && mark != 0;
  if (marked) {
    std::int32_t zero = 0;
    CallNcOpSetData(h, 80, 0, mark_system, a, &zero);
  }
  std::int32_t rc = 0;
  if (kind == 0) {
    double exponent = 0, cycle = 0;
    rc = DriveInfoDouble(h, s, a, 27, &exponent);
    if (rc == 0) rc = DriveInfoDouble(h, s, a, 0, &cycle);
    if (rc == 0) *v = std::ldexp(cycle, static_cast<int>(exponent)) / 1000;
  } else if (kind == 12) {
    rc = DriveInfoDouble(h, s, a, 26, v);
  } else {
    rc = DriveInfoDouble(h, s, a, kind == 13 ? 24 : 25, v);
    if (rc == 0 && *v == 0) rc = ResolutionOf(h, serial, s, a, kind == 14, v);
  }
  if (marked) {
    std::int32_t one = 1;
    CallNcOpSetData(h, 80, 0, mark_system, a, &one);
  }
  if (rc != 0 && s == count - 1) Head().bPlcAvailable = 0;
  return rc;
}

// What a spindle has: the unit letters of items 55 and 96, its unit factor
// and its drive's conversion number.
std::int32_t ReadSpindleKind(ATS_HANDLE h, std::int32_t s, std::int32_t a, std::int32_t kind, double* v) {
  *v = 0;
  switch (kind) {
    case 1: return LetterFactor(h, 55, s, a, v);
    case 2: return LetterFactor(h, 96, 0, a, v);
    case 3: return CallNcOpGetUnitCnvParam(h, s, a, 0, v);
    case 4: return DrvGetConvFactor(h, s, a, 0, v);
    default: return kAtsifNull;
  }
}

std::int32_t ReadKind(ATS_HANDLE h, std::int32_t serial, std::int32_t s, std::int32_t a, std::int32_t kind, double* v) {
  *v = 0;
  const bool last = s == Head().nSystemCount;
  if (last != (kind == 2)) return kAtsifNull;
  std::int32_t n = 0, rc = 0;
  switch (kind) {
    case 0:
    case 12:
    case 13:
    case 14: {
      std::int32_t without = 0;
      IsAxisWithoutDrive(h, s, a, &without);
      if (without != 0 || atsifIsSPCAxis(h, s, a) != 0) return kAtsifOk;
      return ReadDriveKind(h, serial, s, a, kind, v);
    }
    case 1: return LetterFactor(h, 55, s, a, v);
    case 2: return LetterFactor(h, 96, 0, a, v);
    case 3: return CallNcOpGetUnitCnvParam(h, s, a, 0, v);
    case 4: return DrvGetConvFactor(h, s, a, 0, v);
    case 5:
    case 6:
    case 7: {
      static constexpr const char* kNames[] = {"PC1", "PC2", "PIT"};
      rc = ServoParam(h, s, a, kNames[kind - 5], &n);
      if (rc != 0) return rc;
      if (kind == 6 && n == 0) {
        // A drive without a second gear ratio term cannot convert.
        std::int32_t without = 0;
        IsAxisWithoutDrive(h, s, a, &without);
        if (without == 0) return kNoPc2;
        n = 1;
      }
      *v = n;
      return kAtsifOk;
    }
    case 8:
    case 9:
    case 10:
    case 11: {
      static constexpr const char* kNames[] = {"RNG2", "RNG1", "RNG1ex", "RNG2ex"};
      rc = ServoParam(h, s, a, kNames[kind - 8], &n);
      *v = n;
      return rc;
    }
    case 15:
    case 16: {
      std::int16_t value = 0;
      rc = CallNcOpGetData(h, kind == 15 ? 122 : 123, 0, 1, s, a, &value);
      *v = value;
      return rc;
    }
    case 17:
      rc = ServoParam(h, s, a, "MTYP", &n);
      *v = n;
      return rc;
    default: return kAtsifNull;
  }
}

// The value of a kind, read into the cache first when it was not read.
std::int32_t Param(ATS_HANDLE h, std::int32_t serial, std::int32_t kind, double* v) {
  const Entry e = EntryOf(serial);
  if (!e) return kAtsifNull;
  if (e.State(kind) == kNotRead) {
    if (const std::int32_t rc = SmpConvertReadPara(h, serial, kind); rc != 0) return rc;
  }
  if (e.State(kind) != kRead) return kUnavailable;
  *v = e.Value(kind);
  return kAtsifOk;
}

}  // namespace

std::int32_t SmpConvertReadPara(ATS_HANDLE h, std::int32_t serial, std::int32_t kind) {
  const Entry entry = EntryOf(serial);
  if (!entry || kind < 0 || kind >= kKinds) return kAtsifNull;
  std::int32_t s = 0, a = 0;
  ChannelRowToSysAx(serial, &s, &a);
  SetVariantForSystem(h, s);
  double v = 0;
  if (SpindleConvEntry* spindle = entry.spindle) {
    if (!SpindleHas(kind)) return kAtsifOk;
    const std::int32_t rc = ReadSpindleKind(h, s, a, kind, &v);
    if (rc != 0) {
      ATSIF_CHECK_LOG(rc);
      spindle->abState[kind] = kFailed;
      return rc;
    }
    if (kind == 4) spindle->nConvFactor = static_cast<std::int32_t>(v);
    else spindle->adValue[kind] = v;
    spindle->abState[kind] = kRead;
    return kAtsifOk;
  }
  ConvEntry* e = entry.axis;
  const std::int32_t rc = ReadKind(h, serial, s, a, kind, &v);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    SetState(e, kind, kFailed);
    return rc;
  }
  Store(e, kind, v);
  // The three kinds of one resolution are read as one.
  SetState(e, kind, kRead);
  return kAtsifOk;
}

std::int32_t GetUnitCnvParam(ATS_HANDLE h, std::int32_t serial, std::int32_t kind, void* out, std::int32_t out_kind) {
  if (out == nullptr || !EntryOf(serial) || kind < 0 || kind >= kKinds) return kAtsifNull;
  if (out_kind == kAtsifOutLong && kind <= 3) return kAtsifNull;
  if (out_kind != kAtsifOutLong && out_kind != kAtsifOutDouble) return kAtsifNull;
  double v = 0;
  if (const std::int32_t rc = Param(h, serial, kind, &v); rc != 0) return rc;
  if (out_kind == kAtsifOutLong) {
    const auto i = static_cast<std::int32_t>(v);
    std::memcpy(out, &i, sizeof i);
  } else {
    std::memcpy(out, &v, sizeof v);
  }
  return kAtsifOk;
}

void RetryFailedConversions() {
  auto retry = [](std::uint8_t (&states)[kKinds]) {
    for (std::uint8_t& state : states)
      if (state == kFailed) state = kNotRead;
  };
  for (std::int32_t i = 0; i < kAxes; ++i) retry(Cache()[i].abState);
  for (std::int32_t i = 0; i < kMaxSpindles; ++i) retry(SpindleCache()[i].abState);
}

bool ConvertsInNcUnit(std::int32_t serial, std::int32_t type) { return NeedsMoreThanASpindleHas(EntryOf(serial), type); }

RowConversion PrepareConversion(std::int32_t serial, std::int32_t type) {
  const Entry e = EntryOf(serial);
  RowConversion row;
  row.serial = serial;
  row.type = type;
  row.axis = e.axis;
  row.spindle = e.spindle;
  // A spindle's value the conversion cannot take is the NC's own.
  row.in_nc_unit = NeedsMoreThanASpindleHas(e, type);
  row.kinds = ParamsOfType(type);
  return row;
}

std::int32_t GatherParams(ATS_HANDLE h, const RowConversion& row, ConversionParams* p) {
  const Entry e{row.axis, row.spindle};
  if (!e) return kAtsifNull;
  if (row.in_nc_unit) return kAtsifOk;
  // Straight from the cache entry once a kind has been read.
  for (const std::int32_t kind : row.kinds) {
    double v = 0;
    if (e.State(kind) == kRead) {
      v = e.Value(kind);
    } else if (const std::int32_t rc = Param(h, row.serial, kind, &v); rc != 0) {
      return rc;
    }
    p->value[kind] = v;
  }
  return kAtsifOk;
}

double ConvertGathered(const RowConversion& row, const ConversionParams& p, double x) {
  return row.in_nc_unit ? x : Convert(row.type, x, p);
}

ConvertedValue ConvertValue(ATS_HANDLE h, std::int32_t serial, std::int32_t type, double x) {
  const RowConversion row = PrepareConversion(serial, type);
  ConversionParams p;
  if (const std::int32_t rc = GatherParams(h, row, &p); rc != 0) return {0.0, rc};
  return {ConvertGathered(row, p, x), kAtsifOk};
}

std::int32_t GetConvFactorOfAxis(ATS_HANDLE h, std::int32_t serial, std::int32_t* factor) {
  return GetUnitCnvParam(h, serial, 4, factor, kAtsifOutLong);
}

}  // namespace atsif

extern "C" std::int32_t atsifGetUnitCnvParam(ATS_HANDLE handle, std::int32_t system, std::int32_t axis,
                                             std::int32_t signal, std::int32_t* value) {
  const std::int32_t rc = atsif::ExportConnect(handle);
  if (rc != 0) return rc;
  if (handle == 0 || value == nullptr) return kAtsifNull;
  const std::int32_t result =
      atsif::GetUnitCnvParam(handle, atsif::SysAxToAllSerial(system, axis), signal, value, kAtsifOutLong);
  if (result != 0) ATSIF_CHECK_LOG(result);
  return result;
}
