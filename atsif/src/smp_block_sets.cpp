// The records of a block converted ahead: one block of one handle at a
// time, in process memory. Like the rest of the library it is used from
// one thread at a time.

#include "smp_block_sets.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "internal.h"
#include "smp_record_convert.h"
#include "smp_value_reader.h"
#include "unit_conversion.h"

namespace atsif {
namespace {

constexpr std::int32_t kBufferSize = static_cast<std::int32_t>(sizeof(HandleData::abSmpBuffer));
constexpr std::size_t kEntryBytes = 112;

// A conversion cache entry as the records were converted with it.
struct EntryCopy {
  const std::uint8_t* at = nullptr;
  std::size_t size = 0;
  std::uint8_t bytes[kEntryBytes] = {};
};

struct Block {
  ATS_HANDLE handle = 0;
  const HandleData* area = nullptr;
  std::int32_t type = 0, n = 0;
  // What the conversion was made from.
  SmpSetup setup = {};
  std::int32_t msig[4][3] = {};
  std::int32_t channel_code[8] = {};
  std::int32_t channels = 0;
  std::uint8_t file_mode = 0;
  std::int8_t plugin_type = 0;
  std::int16_t system_count = 0;
  std::int16_t axis_count[kMaxSystems] = {};
  std::uint32_t drive_set_ups = 0;
  EntryCopy entries[kSmpChannels];
  std::int32_t entry_count = 0;
  // The records: where the first lies, their bytes and their sets.
  std::int32_t first_pos = 0, count = 0, next = 0;
  std::uint8_t raw[kBufferSize] = {};
  std::vector<RecordSets> sets;
};

Block& TheBlock() {
  static Block block;
  return block;
}

void KeepInputs(Block& b, const HandleData& d) {
  std::memcpy(&b.setup, &d.stSmp, sizeof b.setup);
  std::memcpy(b.msig, d.anMsigChannel, sizeof b.msig);
  std::memcpy(b.channel_code, d.anSmpChannelCode, sizeof b.channel_code);
  b.channels = d.nSmpChannels;
  b.file_mode = d.bSmpFileMode;
  b.plugin_type = d.nSmpFilePluginType;
  const Header& h = Head();
  b.system_count = h.nSystemCount;
  std::memcpy(b.axis_count, h.anAxisCount, sizeof b.axis_count);
  b.drive_set_ups = DriveTableSetUps();
  b.entry_count = 0;
  for (const RowConversion& row : RowConversions(d.stSmp)) {
    const std::span<const std::uint8_t> entry = EntryBytes(row);
    if (entry.empty() || entry.size() > kEntryBytes) continue;
    const bool seen = std::any_of(b.entries, b.entries + b.entry_count,
                                  [&entry](const EntryCopy& e) { return e.at == entry.data(); });
    if (seen) continue;
    EntryCopy& copy = b.entries[b.entry_count++];
    copy.at = entry.data();
    copy.size = entry.size();
    std::memcpy(copy.bytes, entry.data(), entry.size());
  }
}

// The set-up as far as decoding and conversion read it: everything before
// the rows, the rows and signal entries in use.
bool SameSetup(const SmpSetup& a, const SmpSetup& b) {
  const auto rows = static_cast<std::size_t>(std::clamp<std::int32_t>(a.nRowCount, 0, kSmpChannels));
  const auto entries = static_cast<std::size_t>(std::clamp<std::int32_t>(a.nEntryCount, 0, kSmpChannels));
  return std::memcmp(&a, &b, offsetof(SmpSetup, astRow)) == 0 &&
         std::memcmp(a.astRow, b.astRow, rows * sizeof(SmpChannelRow)) == 0 &&
         std::memcmp(a.astEntry, b.astEntry, entries * sizeof(SmpSignalEntry)) == 0;
}

bool InputsHold(const Block& b, const HandleData& d) {
  const Header& h = Head();
  if (b.channels != d.nSmpChannels || b.file_mode != d.bSmpFileMode || b.plugin_type != d.nSmpFilePluginType ||
      b.system_count != h.nSystemCount || b.drive_set_ups != DriveTableSetUps() ||
      std::memcmp(b.axis_count, h.anAxisCount, sizeof b.axis_count) != 0 ||
      !SameSetup(b.setup, d.stSmp) ||
      std::memcmp(b.msig, d.anMsigChannel, sizeof b.msig) != 0 ||
      std::memcmp(b.channel_code, d.anSmpChannelCode, sizeof b.channel_code) != 0)
    return false;
  for (std::int32_t i = 0; i < b.entry_count; ++i)
    if (std::memcmp(b.entries[i].at, b.entries[i].bytes, b.entries[i].size) != 0) return false;
  return true;
}

}  // namespace

void ConvertBlockAhead(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, std::uint32_t sets) {
  Block& b = TheBlock();
  b.count = b.next = 0;
  if (n < 1 || n > kSmpChannels || n != d.nSmpChannels || d.nSmpChannel != 0 || d.nSmpPos < 0 ||
      d.nSmpFill > kBufferSize)
    return;
  const std::int32_t bytes = 8 * n;
  const std::int32_t records = (d.nSmpFill - d.nSmpPos) / bytes;
  if (records <= 0) return;
  if (b.sets.size() < static_cast<std::size_t>(records)) b.sets.resize(static_cast<std::size_t>(kBufferSize / 8));
  const std::uint8_t* from = d.abSmpBuffer + d.nSmpPos;
  const std::int32_t done =
      ConvertRecords(h, d, type, n, std::min<std::uint32_t>(sets, kSmpChannels), from, records, b.sets.data());
  if (done == 0) return;
  b.handle = h;
  b.area = &d;
  b.type = type;
  b.n = n;
  b.first_pos = d.nSmpPos;
  b.count = done;
  std::memcpy(b.raw, from, static_cast<std::size_t>(done * bytes));
  KeepInputs(b, d);
}

bool TakeConvertedRecord(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, double* first) {
  Block& b = TheBlock();
  if (b.next >= b.count || b.handle != h || b.area != &d || b.type != type || b.n != n) return false;
  const std::int32_t bytes = 8 * n;
  const std::int32_t at = b.first_pos + b.next * bytes;
  if (d.nSmpChannel != 0 || d.nSmpPos != at || d.nSmpFill > kBufferSize || d.nSmpFill - at < bytes ||
      std::memcmp(d.abSmpBuffer + at, b.raw + b.next * bytes, static_cast<std::size_t>(bytes)) != 0 ||
      !InputsHold(b, d))
    return false;
  const RecordSets& record = b.sets[static_cast<std::size_t>(b.next)];
  std::memcpy(first, record.first, sizeof record.first);
  SmpSetCache& cache = d.stSetCache;
  cache.nNext = 0;
  cache.nCount = record.further.nCount;
  std::memcpy(cache.adSet, record.further.adSet, sizeof(double) * kSmpChannels * static_cast<std::size_t>(cache.nCount));
  d.nSmpPos += bytes;
  ++b.next;
  return true;
}

}  // namespace atsif
