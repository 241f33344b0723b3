// One record of the NC sampling file decoded by the drive table of its
// first row's axis and converted set by set by the handle's channel list.
// What every record looks up (the first row's system and axis, each row's
// conversion with its cache entry) is found once and kept while the rows
// and the system layout stay; each row's parameters are taken from the
// cache once for a record and all its sets, or once for the records of a
// block converted together.

#include "smp_record_convert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "channel_list.h"
#include "drive_tables.h"
#include "entries.h"
#include "internal.h"
#include "record_decoders.h"
#include "smp_value_reader.h"

namespace atsif {
namespace {

constexpr std::int32_t kSmpPluginType = 4;

// A signed little-endian integer of `bytes` bytes (1-8).
std::int64_t SignedAt(const std::uint8_t* p, std::int32_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    switch (bytes) {
      case 1: return static_cast<std::int8_t>(p[0]);
      case 2: { std::int16_t v; std::memcpy(&v, p, 2); return v; }
      case 4: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
      case 8: { std::int64_t v; std::memcpy(&v, p, 8); return v; }
      default: break;
    }
  }
  std::uint64_t v = 0;
  for (std::int32_t i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  if (bytes < 8 && (v >> (8 * bytes - 1)) & 1) v |= ~std::uint64_t{0} << (8 * bytes);
  return static_cast<std::int64_t>(v);
}

// What every record's decoding and conversion look up: the system and
// axis of the first row (whose drive table decodes) and each row's
// conversion with its cache entry. Made once and kept while the handle's
// rows and the system layout are those it was made for (the entries lie at
// fixed places of the state block).
struct RecordPlan {
  bool made = false;
  std::int16_t system_count = 0;
  std::int16_t axis_count[kMaxSystems] = {};
  std::int16_t rows = 0;
  std::int16_t row_axis[kSmpChannels] = {};
  std::int16_t row_type[kSmpChannels] = {};
  std::int32_t lead_system = 0, lead_axis = 0;
  RowConversion conversion[kSmpChannels];
};

RecordPlan g_plan;

std::int32_t PlannedRows(const SmpSetup& s) { return std::clamp<std::int32_t>(s.nRowCount, 0, kSmpChannels); }

bool PlanHolds(const RecordPlan& p, const SmpSetup& s) {
  const Header& h = Head();
  if (!p.made || p.rows != s.nRowCount || p.system_count != h.nSystemCount ||
      std::memcmp(p.axis_count, h.anAxisCount, sizeof p.axis_count) != 0 || p.row_axis[0] != s.astRow[0].nAxis)
    return false;
  for (std::int32_t r = 0; r < PlannedRows(s); ++r)
    if (p.row_axis[r] != s.astRow[r].nAxis || p.row_type[r] != s.astRow[r].nType) return false;
  return true;
}

const RecordPlan& PlanOf(const SmpSetup& s) {
  if (PlanHolds(g_plan, s)) return g_plan;
  const Header& h = Head();
  RecordPlan& p = g_plan;
  p = RecordPlan{};
  p.system_count = h.nSystemCount;
  std::memcpy(p.axis_count, h.anAxisCount, sizeof p.axis_count);
  p.rows = s.nRowCount;
  p.row_axis[0] = s.astRow[0].nAxis;
  for (std::int32_t r = 0; r < PlannedRows(s); ++r) {
    p.row_axis[r] = s.astRow[r].nAxis;
    p.row_type[r] = s.astRow[r].nType;
    p.conversion[r] = PrepareConversion(s.astRow[r].nAxis, s.astRow[r].nType);
  }
  ChannelRowToSysAx(s.astRow[0].nAxis, &p.lead_system, &p.lead_axis);
  p.made = true;
  return p;
}

// Each row's conversion parameters for one record, gathered once for all
// its sets (a row's type reads only the kinds gathered for it).
struct RecordParams {
  const RecordPlan* plan = nullptr;
  ConversionParams params[kSmpChannels];
  std::int32_t failure[kSmpChannels] = {};
};

RecordParams g_params;

const RecordParams& GatherRecordParams(ATS_HANDLE h, const SmpSetup& s, const RecordPlan& plan) {
  RecordParams& out = g_params;
  out.plan = &plan;
  for (std::int32_t r = 0; r < PlannedRows(s); ++r) out.failure[r] = GatherParams(h, plan.conversion[r], &out.params[r]);
  return out;
}

// Converts the set that starts at byte `start` of a decoded record into
// one value per signal: each row's raw value (its size's signed integer;
// packed in the M-sequence kind, 8 bytes apiece otherwise), scaled in the
// M-sequence kind, converted by the row's type with the record's
// parameters, times the row's factor.
void ConvertRecord(HandleData& d, bool msig, const DecodedRecord& record, std::int32_t start,
                   const RecordParams& params, double* set) {
  SmpSetup& s = d.stSmp;
  const auto* bytes = &record[0][0];
  constexpr std::int32_t kRecordBytes = sizeof(DecodedRecord);
  double row_value[kSmpChannels] = {};
  std::int32_t at = start;
  for (std::int32_t r = 0; r < PlannedRows(s); ++r) {
    SmpChannelRow& row = s.astRow[r];
    const std::int32_t size = row.nSize;
    const std::int32_t width = size == 2 || size == 4 || size == 8 || size == 16 ? size / 2 : 0;
    const std::int32_t from = msig ? at : start + 8 * r;
    if (msig) at += width;
    double x = 0;
    if (width > 0 && from >= 0 && from + width <= kRecordBytes) x = static_cast<double>(SignedAt(bytes + from, width));
    if (msig && r < 4) {
      const std::int32_t shift = d.anMsigChannel[r][0], offset = d.anMsigChannel[r][1], sign = d.anMsigChannel[r][2];
      x = sign == 0 ? 0 : x * (std::ldexp(1.0, offset) / sign) * std::ldexp(1.0, shift);
    }
    if (params.failure[r] != 0) {
      row.bFailed = 1;
      row_value[r] = 0.0;
    } else {
      row_value[r] = ConvertGathered(params.plan->conversion[r], params.params[r], x) * row.dFactor;
    }
  }
  for (std::int32_t e = 0; e < s.nEntryCount && e < kSmpChannels; ++e) {
    const SmpSignalEntry& entry = s.astEntry[e];
    auto value_of = [&row_value](std::int32_t r) { return r >= 0 && r < kSmpChannels ? row_value[r] : 0.0; };
    const double first = value_of(entry.nFirst), second = value_of(entry.nSecond);
    set[e] = entry.nCombination == 1 ? first + second : entry.nCombination == 2 ? first - second : first;
  }
}

// Converts the sets of a decoded record: the first into `first` (when not
// null), the others into `cache`.
void TakeSets(HandleData& d, bool msig, const DecodedRecord& record, std::uint32_t sets, const RecordParams& params,
              double* first, SmpSetCache& cache) {
  for (std::uint32_t t = 0; t < sets; ++t) {
    double set[kSmpChannels] = {};
    ConvertRecord(d, msig, record, static_cast<std::int32_t>(t * sets), params, set);
    if (t == 0 && first != nullptr) {
      std::memcpy(first, set, sizeof set);
    } else if (cache.nCount < kSmpChannels) {
      std::memcpy(cache.adSet[cache.nCount++], set, sizeof set);
    }
  }
}

// Decodes one record and converts its sets with the plan and the rows'
// parameters found for it.
std::int32_t DecodeAndConvertWith(ATS_HANDLE h, HandleData& d, const RecordPlan& plan, const RecordParams& params,
                                  std::int32_t type, std::int64_t (&items)[kSmpChannels], std::int32_t n,
                                  std::uint32_t sets, double* first, SmpSetCache& rest) {
  const SmpSetup& s = d.stSmp;
  const bool msig = MsigType(type);
  const SmpChannelRow& lead = s.astRow[0];
  DecodedRecord record = {};
  if (type == kSmpPluginType && (lead.nCode == 48 || lead.nCode == 49) && s.bAddressMode != 2) {
    // The spindle table's answer is not looked at.
    DecodeRecordSp(s, msig, items, n, record);
    TakeSets(d, msig, record, sets, params, first, rest);
    return kAtsifOk;
  }
  const std::int32_t system = plan.lead_system, axis = plan.lead_axis;
  if (type != kSmpPluginType) {
    std::int32_t count = n;
    if (s.bOneShot != 0) {
      count = n + 1;
      if (s.nLm3Pattern == 7) {
        items[4] = items[3];
        items[3] = items[2];
        items[2] = 0;
        items[5] = 0;
        count = s.nRowCount + 1;
      }
    }
    count = std::min(count, kSmpChannels);
    if (const std::int32_t rc = DrvDecodeRecord(h, system, axis, items, count, &record); rc != 0) return rc;
    TakeSets(d, msig, record, sets, params, first, rest);
    return kAtsifOk;
  }
  // The NC sampling plug-in: codes 96/97 sampled faster than delivered
  // give two sets a record, the first and the second half of their items.
  const bool halves = s.bAddressMode == 1 && s.dPeriodMs > s.dDataPeriodMs;
  if (const std::int32_t rc = DrvDecodeRecordEx(h, system, axis, items, n, halves ? 0 : 1, &record); rc != 0) return rc;
  TakeSets(d, msig, record, sets, params, first, rest);
  if (halves) {
    DecodedRecord second = {};
    if (const std::int32_t rc = DrvDecodeRecordEx(h, system, axis, items, n, 1, &second); rc != 0) return rc;
    TakeSets(d, msig, second, sets, params, nullptr, rest);
  }
  return kAtsifOk;
}

// The NC sampling kind's records a row at a time: every record's set is
// what DecodeAndConvertWith gives it (the same fields, the same raw values,
// the same conversion of each), made for all records of a block with the
// decoder, the conversion type and the row's parameters chosen once.
constexpr std::int32_t kColumnRecords = static_cast<std::int32_t>(sizeof(HandleData::abSmpBuffer)) / 8;

struct ColumnPlan {
  std::int32_t decodes = 0;  // sets a record: the decoder's flag 1, or its flags 0 and 1 (halves)
  RecordFields fields[2];
};

// Whether the records are decoded by the set-up's fields (the NC sampling
// kind through table D's decoder, one set a decoding), with their fields.
bool PlanColumns(const HandleData& d, const RecordPlan& plan, std::int32_t type, std::int32_t n,
                 std::uint32_t sets, ColumnPlan& out) {
  const SmpSetup& s = d.stSmp;
  const SmpChannelRow& lead = s.astRow[0];
  if (type != kSmpPluginType || sets != 1 || ((lead.nCode == 48 || lead.nCode == 49) && s.bAddressMode != 2))
    return false;
  if (MeasurementTableOf(plan.lead_system, plan.lead_axis) != &kDriveTableGenD) return false;
  const bool halves = s.bAddressMode == 1 && s.dPeriodMs > s.dDataPeriodMs;
  out.decodes = halves ? 2 : 1;
  for (std::int32_t t = 0; t < out.decodes; ++t)
    if (RecordFieldsEx(s, n, halves && t == 0 ? 0 : 1, out.fields[t]) != 0) return false;
  return true;
}

// The raw values of one row for `records` records: the field of its item
// as a signed integer of the row's size (ConvertRecord's reading of a
// decoded block, which holds the field little-endian).
void RowRawValues(const HandleData& d, const ItemField& f, std::int32_t size, std::int32_t n,
                  const std::uint8_t* bytes, std::int32_t records, double* x) {
  const std::int32_t width = size == 2 || size == 4 || size == 8 || size == 16 ? size / 2 : 0;
  if (f.item < 0 || width == 0) {
    std::fill(x, x + records, 0.0);
    return;
  }
  // BinaryValue's channel kinds as a mask of the item's bits.
  const std::int32_t code = d.anSmpChannelCode[f.item];
  const std::uint64_t kept = code == 74 ? 0xFFFF : code == 75 ? 0xFFFFFFFF : ~std::uint64_t{0};
  const std::uint8_t* at = bytes + 8 * f.item;
  const std::ptrdiff_t stride = 8 * n;
  const std::int32_t arith = f.arith, logical = f.logical;
  const std::uint64_t mask = f.mask;
  auto each = [&](auto narrow) {
    for (std::int32_t j = 0; j < records; ++j, at += stride) {
      const auto item = static_cast<std::uint64_t>(BinaryValue(at, 0)) & kept;
      const auto field = (static_cast<std::uint64_t>(static_cast<std::int64_t>(item) >> arith) >> logical) & mask;
      x[j] = static_cast<double>(narrow(field));
    }
  };
  switch (width) {
    case 1: each([](std::uint64_t v) -> std::int64_t { return static_cast<std::int8_t>(v); }); break;
    case 2: each([](std::uint64_t v) -> std::int64_t { return static_cast<std::int16_t>(v); }); break;
    case 4: each([](std::uint64_t v) -> std::int64_t { return static_cast<std::int32_t>(v); }); break;
    default: each([](std::uint64_t v) { return static_cast<std::int64_t>(v); }); break;
  }
}

void ConvertColumns(HandleData& d, const RecordPlan& plan, const RecordParams& params, const ColumnPlan& columns,
                    std::int32_t n, const std::uint8_t* bytes, std::int32_t records, std::int32_t signals,
                    double* out) {
  static double row_values[kSmpChannels][kColumnRecords];
  static double raw[kColumnRecords];
  static const double zero[kColumnRecords] = {};
  SmpSetup& s = d.stSmp;
  const std::int32_t rows = PlannedRows(s);
  const std::int32_t entries = std::min<std::int32_t>(s.nEntryCount, kSmpChannels);
  for (std::int32_t t = 0; t < columns.decodes; ++t) {
    const RecordFields& fields = columns.fields[t];
    for (std::int32_t r = 0; r < rows; ++r) {
      SmpChannelRow& row = s.astRow[r];
      if (params.failure[r] != 0) {
        row.bFailed = 1;
        std::fill(row_values[r], row_values[r] + records, 0.0);
        continue;
      }
      RowRawValues(d, r < fields.count ? fields.field[r] : ItemField{}, row.nSize, n, bytes, records, raw);
      ConvertColumn(plan.conversion[r], params.params[r], raw, records, row.dFactor, row_values[r]);
    }
    auto column = [&](std::int32_t r) -> const double* { return r >= 0 && r < rows ? row_values[r] : zero; };
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(columns.decodes) * signals;
    for (std::int32_t e = 0; e < entries; ++e) {
      const SmpSignalEntry& entry = s.astEntry[e];
      const double* first = column(entry.nFirst);
      const double* second = column(entry.nSecond);
      double* to = out + static_cast<std::ptrdiff_t>(t) * signals + e;
      switch (entry.nCombination) {
        case 1: for (std::int32_t j = 0; j < records; ++j) to[j * step] = first[j] + second[j]; break;
        case 2: for (std::int32_t j = 0; j < records; ++j) to[j * step] = first[j] - second[j]; break;
        default: for (std::int32_t j = 0; j < records; ++j) to[j * step] = first[j]; break;
      }
    }
  }
}

}  // namespace

std::int32_t DecodeAndConvert(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int64_t (&items)[kSmpChannels],
                              std::int32_t n, std::uint32_t sets, double* first, SmpSetCache& rest) {
  const RecordPlan& plan = PlanOf(d.stSmp);
  return DecodeAndConvertWith(h, d, plan, GatherRecordParams(h, d.stSmp, plan), type, items, n, sets, first, rest);
}

std::int32_t ConvertRecords(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, std::uint32_t sets,
                            const std::uint8_t* bytes, std::int32_t records, ConvertedSets& out) {
  // Nothing between two records of one call changes what they look up.
  const RecordPlan& plan = PlanOf(d.stSmp);
  const RecordParams& params = GatherRecordParams(h, d.stSmp, plan);
  ColumnPlan columns;
  if (PlanColumns(d, plan, type, n, sets, columns)) {
    out.per_record = columns.decodes;
    for (std::int32_t done = 0; done < records; done += kColumnRecords) {
      const std::int32_t part = std::min(records - done, kColumnRecords);
      ConvertColumns(d, plan, params, columns, n, bytes + static_cast<std::ptrdiff_t>(done) * 8 * n, part,
                     out.signals, out.values + static_cast<std::ptrdiff_t>(done) * columns.decodes * out.signals);
    }
    return records;
  }
  std::int32_t done = 0;
  for (; done < records; ++done) {
    std::int64_t items[kSmpChannels] = {};
    SmpRecordItems(d, bytes + static_cast<std::ptrdiff_t>(done) * 8 * n, items, n);
    double first[kSmpChannels] = {};
    SmpSetCache further{};
    if (DecodeAndConvertWith(h, d, plan, params, type, items, n, sets, first, further) != 0) break;
    // Every record of the set-up gives as many sets as the first.
    if (done == 0) out.per_record = 1 + further.nCount;
    if (1 + further.nCount != out.per_record) break;
    double* to = out.values + static_cast<std::ptrdiff_t>(done) * out.per_record * out.signals;
    std::memcpy(to, first, sizeof(double) * static_cast<std::size_t>(out.signals));
    for (std::int32_t t = 0; t < further.nCount; ++t)
      std::memcpy(to + (t + 1) * out.signals, further.adSet[t], sizeof(double) * static_cast<std::size_t>(out.signals));
  }
  return done;
}

// The sets one record holds; 0 when the set-up gives none.
std::uint32_t SetsPerRecord(const SmpSetup& s, bool msig, std::int32_t n, std::int32_t type) {
  if (msig) {
    const std::uint32_t half = static_cast<std::uint32_t>(GetRecordSize(s)) / 2;
    return half == 0 ? 0 : static_cast<std::uint32_t>(n) * 8 / half;
  }
  const std::uint32_t r = s.nLm3Pattern == 7 ? 32 : 8 * static_cast<std::uint32_t>(s.nRowCount);
  if (r == 0) return 0;
  const std::uint32_t words = type == kSmpPluginType
                                  ? 4 * static_cast<std::uint32_t>(s.bSharedCount) + 4 * static_cast<std::uint32_t>(n)
                                  : 4 * static_cast<std::uint32_t>(n) + (s.bOneShot != 0 ? 4 : 0);
  return words / (r / 2);
}

bool MsigType(std::int32_t type) { return type < 0 || type == 0 || type == 3; }

std::span<const RowConversion> RowConversions(const SmpSetup& s) {
  const RecordPlan& plan = PlanOf(s);
  return {plan.conversion, static_cast<std::size_t>(PlannedRows(s))};
}

}  // namespace atsif
