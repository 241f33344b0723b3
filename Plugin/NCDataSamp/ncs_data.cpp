/*
 * Turns the NC's sampling file into a matrix of values in their units and gathers statistics of
 * the raw values on the way. ReadNcFile drives the work: it sizes the shared matrix, opens the
 * file, has PrepareFileStat settle each column's code, unit and conversion, then folds each raw
 * value into the cache before storing its converted form. The matrix and the statistics record are
 * single static objects, so a new read or preparation replaces what earlier callers saw. Channel
 * expressions are not part of the matrix; ApplyExpression works on one value at a time when a
 * caller asks for it.
 */
#include "ncs_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"

namespace ncsmpx {

namespace {

// The order is part of the interface: the index goes into the engine's header as the unit byte,
// and SetUpConversion picks the scaling by the ranges 1 to 3, 4 to 6 and 7 to 9.
constexpr const char* kUnits[] = {"",        "mm",      "inch",    "deg",   "um",  "minch", "mdeg",
                                  "mm/min",  "inch/min", "deg/min", "r/min", "%",   "V"};
constexpr int kUnitCount = sizeof(kUnits) / sizeof(kUnits[0]);
constexpr int kFirstSpeedUnit = 7, kLastSpeedUnit = 9;

// The range of normal 32-bit floats; ApplyExpression calculates in double but holds its results to
// these limits.
constexpr double kFloatMax = 3.4028235e38;
constexpr double kFloatMinNormal = 1.1754944e-38;

bool IsVoltageCode(std::int32_t code) { return code == 71 || code == 72 || code == 94 || code == 95; }

std::int32_t SpindleSystem(ATS_HANDLE file, std::int32_t* system) {
  return atsifGetSPInfo(file, 0, 7, system, kAtsifOutLong);
}

// A failed read counts as false, so such an axis gets linear units instead of stopping the
// preparation.
bool ServoItem109(ATS_HANDLE file, std::int32_t system, std::int32_t axis) {
  std::int32_t value = 0;
  return atsifGetSVInfo(file, system, axis, 109, &value, kAtsifOutLong) == 0 && value == 1;
}

// Kind, negate flag and loop parameters of one column by its unit index.
std::int32_t SetUpConversion(ATS_HANDLE file, const AtsifSmpFileStat& stat, int column, std::int32_t spindle,
                             NcsUnitConversion* out) {
  std::memset(out, 0, sizeof *out);
  const std::int32_t system = stat.anSystem[column], axis = stat.anAxis[column], code = stat.anCode[column];
  out->negate = atsifIsCCWSetting(file, system, axis) == 1 ? 1 : 0;
  const int unit = UnitIndex(stat.aszUnit[column]);
  if (unit >= 1 && unit <= 3) {
    out->kind = kConvertScale1000;
    // Code 6 is scaled like the other positions but keeps its sign even on an axis set to CCW.
    if (code == 6) out->negate = 0;
  } else if (unit >= 4 && unit <= 6) {
    out->kind = kConvertScale1000000;
  } else if (unit >= kFirstSpeedUnit && unit <= kLastSpeedUnit) {
    // The spindle needs no pitch or gear parameters: a raw 2 becomes 720. Other axes need all
    // three, and a zero pc2 is refused here because ConvertUnit divides by it. Missing parameters
    // make the column read 0.0 without failing the preparation.
    if (system == spindle) {
      out->kind = kConvertScale360;
    } else if (atsifGetUnitCnvParam(file, system, axis, 7, &out->pit) != 0 ||
               atsifGetUnitCnvParam(file, system, axis, 5, &out->pc1) != 0 ||
               atsifGetUnitCnvParam(file, system, axis, 6, &out->pc2) != 0 || out->pc2 == 0) {
      out->kind = kConvertUnavailable;
    } else {
      std::int32_t high_cycle = 0;
      // This is the one query whose failure aborts the set-up; its code travels up through
      // PrepareFileStat.
      if (const std::int32_t code_hc = atsifGetHighCycleSmp(file, &high_cycle); code_hc != 0) return code_hc;
      out->kind = atsifIsLinearMotor(file, system, axis) == 1 && high_cycle == 0 ? kConvertMotorSpeed
                                                                                  : kConvertFeedSpeed;
    }
  } else {
    // Units outside the ranges above, such as "r/min" and "%", end here and pass through unscaled;
    // only the voltage codes get a conversion.
    out->kind = IsVoltageCode(code) ? kConvertVoltage : kConvertNone;
  }
  return 0;
}

}  // namespace

CMatrix& SampleMatrix() {
  static CMatrix matrix(0, 0);
  return matrix;
}

AtsifSmpFileStat& FileStat() {
  static AtsifSmpFileStat stat{};
  return stat;
}

int UnitIndex(const char* unit) {
  if (unit == nullptr || unit[0] == '\0') return 0;
  // The search starts at 1 because entry 0 stands for no unit, the same index an unknown text
  // gets.
  for (int i = 1; i < kUnitCount; ++i)
    if (std::strcmp(unit, kUnits[i]) == 0) return i;
  return 0;
}

// Gives metric or degree texts only, never inches. The text also decides the scaling later: code 3
// on an angular axis gives "mdeg", index 6, and so a factor of 1000000.
const char* UnitText(std::int32_t code, bool angular) {
  switch (code) {
    case 1: case 2: case 4: case 6:
      return angular ? "deg" : "mm";
    case 3: case 5: case 20:
      return angular ? "mdeg" : "um";
    case 7: case 9: case 18:
      return angular ? "deg/min" : "mm/min";
    case 8: case 10: case 19: case 83:
      return "r/min";
    case 81: case 82: case 84: case 85:
      return "%";
    default:
      if (code >= 11 && code <= 17) return "%";
      return IsVoltageCode(code) ? "V" : "";
  }
}

void ChannelName(std::int32_t code, const char* address_text, char* out, std::size_t size) {
  static const struct {
    std::int32_t code;
    const char* name;
  } kNames[] = {
      {1, "Position Command"},    {2, "Position FeedBack"},       {3, "Position Droop"},
      {4, "Model Position"},      {5, "Model Error"},             {6, "Motor End Position"},
      {7, "Speed Command"},       {8, "Speed Command"},           {9, "Speed FeedBack"},
      {10, "Speed FeedBack"},     {11, "Current Command"},        {12, "Current FeedBack"},
      {13, "Load meater"},        {14, "q axis current command"}, {15, "d axis current command"},
      {16, "q axis current FB"},  {17, "d axis current FB"},      {18, "Speed error"},
      {19, "Speed error"},        {20, "Droop error"},            {71, "MON1"},
      {72, "MON2"},               {73, "PLC SIGNAL(bit)"},        {74, "PLC SIGNAL(1Word)"},
      {75, "PLC SIGNAL(2Word)"},  {76, "Drive Data"},             {81, "SP Cutting Torque"},
      {82, "Current FeedBack(Cutting Torque)"},                    {83, "Speed Command (Cutting Torque)"},
      {84, "Magnetic flux Command"},                               {85, "Estimated Disturbance Torque"},
      {94, "MON1"},               {95, "MON2"},                   {97, "PLC SIGNAL(4Word)"},
  };
  const char* address = address_text != nullptr ? address_text : "";
  // The numbered ranges and the address prefixes are handled before the table, which has no
  // entries for them. Code 53 gives "Control input 3", and code 91 with address text "1000" gives
  // "ADR(1000)".
  if (code >= 51 && code <= 56) {
    std::snprintf(out, size, "Control input %d", static_cast<int>(code - 50));
    return;
  }
  if (code >= 61 && code <= 66) {
    std::snprintf(out, size, "Control output %d", static_cast<int>(code - 60));
    return;
  }
  const char* prefix = code == 91 ? "ADR" : code == 92 ? "API" : code == 93 ? "TRN" : code == 96 ? "IDX" : nullptr;
  if (prefix != nullptr) {
    std::snprintf(out, size, "%s(%s)", prefix, address);
    return;
  }
  for (const auto& n : kNames) {
    if (n.code == code) {
      std::snprintf(out, size, "%s", n.name);
      return;
    }
  }
  std::snprintf(out, size, "Not Found(%ld)", static_cast<long>(code));
}

// Counts only channels that are in use and have a nonzero code. If the first, third and fourth
// records qualify, column 1 is the third record. ColumnChannels and ColumnCount apply the same
// test and must change together with this one.
const NcsChannelSetting* ChannelOfColumn(const NcsPluginState& state, int column) {
  int seen = 0;
  for (const NcsChannelSetting& channel : state.channel) {
    if (channel.used == 0 || channel.code == 0) continue;
    if (seen++ == column) return &channel;
  }
  return nullptr;
}

void ColumnChannels(const NcsPluginState& state, const NcsChannelSetting* out[kChannels]) {
  int column = 0;
  for (const NcsChannelSetting& channel : state.channel)
    if (channel.used != 0 && channel.code != 0) out[column++] = &channel;
  while (column < kChannels) out[column++] = nullptr;
}

int ColumnCount(const NcsPluginState& state) {
  int used = 0;
  for (const NcsChannelSetting& channel : state.channel) used += channel.used != 0 && channel.code != 0 ? 1 : 0;
  // A loaded count of 0 means nothing limits the columns yet: 5 used channels with 3 loaded give
  // 3, with 0 loaded they give 5.
  if (state.loaded_channels != 0 && state.loaded_channels < used) return state.loaded_channels;
  return used;
}

std::int32_t RowCount(ATS_HANDLE file, const NcsPluginState& state) {
  std::int16_t in_header = 0;
  std::int32_t rows = 0;
  // If the support query itself fails, the interface's line count is used, as when the NC does not
  // keep the count in its header.
  if (atsifGetSupportStatus(file, 7, &in_header) == 0 && in_header != 0)
    rows = state.header.nCount;
  else
    rows = atsifGetCHSmpDataLine(file);
  if (rows < 0) return 0;
  return rows > kMaxRows ? kMaxRows : rows;
}

std::int32_t PrepareFileStat(ATS_HANDLE file, NcsPluginState& state) {
  AtsifSmpFileStat& stat = FileStat();
  // The steps depend on each other: this call fills the record, the configured codes then replace
  // its codes, the unit texts follow from the codes, and the conversions from the unit texts.
  if (const std::int32_t code = atsifStatSmpFile(file, 0, &stat); code != 0) return code;
  for (int c = 0; c < kChannels; ++c) {
    const NcsChannelSetting* channel = ChannelOfColumn(state, c);
    stat.anCode[c] = channel != nullptr ? channel->code : 0;
  }
  std::int32_t spindle = 0;
  if (const std::int32_t code = SpindleSystem(file, &spindle); code != 0) return code;
  for (int c = 0; c < kChannels; ++c) {
    const bool angular = stat.anSystem[c] == spindle || ServoItem109(file, stat.anSystem[c], stat.anAxis[c]);
    std::snprintf(stat.aszUnit[c], sizeof stat.aszUnit[c], "%s", UnitText(stat.anCode[c], angular));
  }
  for (int c = 0; c < kChannels; ++c)
    if (const std::int32_t code = SetUpConversion(file, stat, c, spindle, &state.unit_conversion[c]); code != 0)
      return code;
  return 0;
}

double ConvertUnit(const NcsUnitConversion& conversion, double raw) {
  double v = raw;
  // The unscaled, unavailable and voltage kinds return at once, so the negate flag affects only
  // the scaled ones. Since raw is a double and comes first, the integer parameters are never
  // divided as integers: raw 50 with pit 10, pc1 1 and pc2 2 gives a feed speed of 250.
  switch (conversion.kind) {
    case kConvertNone:
      return raw;
    case kConvertUnavailable:
      return 0.0;
    case kConvertScale1000:
      v = raw * 1000;
      break;
    case kConvertScale1000000:
      v = raw * 1000000;
      break;
    case kConvertScale360:
      v = raw * 360;
      break;
    case kConvertMotorSpeed:
      v = raw * conversion.pc1 * 60 / conversion.pc2;
      break;
    case kConvertFeedSpeed:
      v = raw * conversion.pit * conversion.pc1 / conversion.pc2;
      break;
    case kConvertVoltage: {
      const double volts = raw / 819.2;
      // Voltages beyond 2.5 wrap back into the range with their sign kept: raw 3072 is 3.75 V and
      // gives 1.25, raw -3072 gives -1.25.
      if (volts > 2.5) return std::fmod(volts, 2.5);
      if (volts < -2.5) return -std::fmod(-volts, 2.5);
      return volts;
    }
    default:
      return raw;
  }
  return conversion.negate == 1 ? -v : v;
}

bool ApplyExpression(NcsPluginState& state, const NcsChannelSetting* channel, int column, double* value) {
  if (channel == nullptr) return true;
  auto fail = [&](std::uint8_t error, long line, int code, int op) {
    state.conversion_error = error;
    atscLog("ncsSamp", static_cast<std::int32_t>(line), "ncsSamp(%ld): Err(%d)CH:%d, Num:%d", line, code, column,
            op);
    return false;
  };
  // Works on a copy, so the caller's value changes only if every step succeeds. Operands apply in
  // order, with op 0 multiplying and other active operators dividing: 10 times 3, divided by 2,
  // gives 15. A null channel leaves the value alone and counts as success.
  double v = *value;
  for (int i = 0; i < kOperands; ++i) {
    if (channel->op[i] == kOperatorNone) continue;
    if (channel->op[i] == 0) {
      v *= channel->operand[i];
    } else {
      if (channel->operand[i] == 0) return fail(1, 2714, kDivideByZero, i);
      v /= channel->operand[i];
    }
    if (std::fabs(v) > kFloatMax) return fail(2, 2745, kOutOfFloatRange, i);
    if (v > 0 && v < kFloatMinNormal) return fail(2, 2756, 2, i);
  }
  *value = v;
  return true;
}

void FoldStatistics(ATS_HANDLE file, NcsPluginState& state, int column, std::int32_t row, double raw) {
  if (column < 0 || column >= kChannels) return;
  NcsStatisticsCache& cache = state.statistics;
  // Rows count from 1, so first == 0 marks an empty cache. ReadNcFile does not clear it, so it has
  // to be empty before a new file is read, or the old figures mix with the new.
  if (cache.first == 0) {
    cache.first = cache.last = row;
    cache.total = RowCount(file, state);
  } else {
    if (row < cache.first) cache.first = row;
    if (row > cache.last) cache.last = row;
  }
  NcsChannelStatistics& s = cache.channel[column];
  // While only one row has been seen, each column starts from its own value. This relies on rows
  // arriving whole, as ReadNcFile delivers them: the first column of row 2 moves last, and from
  // then on all columns accumulate.
  if (cache.first == cache.last) {
    s.max = s.min = s.sum = raw;
  } else {
    if (raw > s.max) s.max = raw;
    if (raw < s.min) s.min = raw;
    s.sum += raw;
  }
}

std::int32_t ReadNcFile(ATS_HANDLE file, NcsPluginState& state) {
  CMatrix& matrix = SampleMatrix();
  const std::int32_t rows = RowCount(file, state);
  const int columns = ColumnCount(state);
  matrix.ReNew(rows, columns);
  if ((matrix.ErrCode() & CMatrix::kErrNoMemory) != 0) {
    matrix.DataFree();
    return 1;
  }
  // Each exit after a successful open goes through here, so the file is closed and the stored
  // handle no longer refers to it.
  auto close = [&] {
    atsifCloseSmpFile(file, state.file.nc_file);
    state.file.nc_file = -1;
  };
  std::int32_t handle = -1;
  if (const std::int32_t code = atsifOpenSmpFile(file, &handle); code != 0) return atscConvertAtsifErr(code);
  state.file.nc_file = handle;
  if (PrepareFileStat(file, state) != 0 || atsifCalcCnvVal(file) != 0) {
    close();
    return 1;
  }
  std::int32_t read = 0;
  for (; read < rows; ++read) {
    double values[kChannels] = {};
    std::int32_t count = 0;
    if (const std::int32_t code = atsifReadSmpFileDouble(file, state.file.nc_file, values, kChannels, &count);
        code != 0) {
      close();
      matrix.DataFree();
      return atscConvertAtsifErr(code);
    }
    if (count <= 0) break;
    double* row = matrix.ValPtr(read);
    for (int c = 0; c < count && c < columns; ++c) {
      // The cache takes the raw value and a row number from 1, while the matrix takes the
      // converted value at a row index from 0.
      FoldStatistics(file, state, c, read + 1, values[c]);
      row[c] = ConvertUnit(state.unit_conversion[c], values[c]);
    }
  }
  close();
  // If 1000 rows were announced and 940 read, the matrix shrinks to 940, so its row count is the
  // true number of samples.
  if (read < rows) {
    // A file shorter than its count: keep only the rows it held.
    CMatrix whole(matrix);
    matrix.ReNew(read, columns);
    for (std::int32_t r = 0; r < read; ++r)
      std::memcpy(matrix.ValPtr(r), whole.ValPtr(r), sizeof(double) * static_cast<std::size_t>(columns));
  }
  return 0;
}

}  // namespace ncsmpx
