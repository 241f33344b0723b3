// The records of a block converted ahead: one block of one handle at a
// time, in process memory. Like the rest of the library it is used from
// one thread at a time.
//
// What a record's conversion is made from (the handle's set-up, M-sequence
// values and channel kinds, the system layout, the drive tables, the
// conversion cache) changes only in an export of this library, and every
// export counts itself. A record converted ahead is handed out only by the
// read that follows the last one with no other export between them, from
// the place and block it was converted from.

#include "smp_block_sets.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "internal.h"
#include "smp_record_convert.h"

namespace atsif {
namespace {

constexpr std::int32_t kBufferSize = static_cast<std::int32_t>(sizeof(HandleData::abSmpBuffer));
// At most the records of a block, at least one: a caller whose other
// exports between its reads make the records converted ahead go unused
// has the next conversion ahead halved, one who takes them all doubled.
constexpr std::int32_t kMostAhead = kBufferSize / 8;

struct Block {
  ATS_HANDLE handle = 0;
  const HandleData* area = nullptr;
  std::int32_t bytes = 0;
  std::int32_t room = 0;    // the values a read must have room for: the record's items and every signal
  std::uint64_t calls = 0;  // the export count when the last of them was made or handed out
  std::int32_t window = 8;  // how many to convert ahead next
  // The records: the block they lie in (by the count of blocks read), the
  // next one's place in the block buffer and its sets.
  std::int32_t blocks = 0, count = 0, next = 0, pos = 0;
  const double* next_sets = nullptr;
  std::vector<double> values;
  ConvertedSets sets;
};

Block g_block;

// A record's further sets wait in the set cache for the next reads.
[[gnu::noinline]] void KeepFurtherSets(SmpSetCache& cache, const double* record, std::int32_t per_record,
                                       std::int32_t signals) {
  cache.nCount = static_cast<std::int16_t>(per_record - 1);
  for (std::int32_t t = 1; t < per_record; ++t) {
    double* set = cache.adSet[t - 1];
    std::memcpy(set, record + t * signals, sizeof(double) * static_cast<std::size_t>(signals));
    std::fill(set + signals, set + kSmpChannels, 0.0);
  }
}

}  // namespace

void ConvertBlockAhead(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, std::uint32_t sets) {
  Block& b = g_block;
  b.window = b.next >= b.count ? std::min(2 * b.window, kMostAhead) : std::max(b.window / 2, 1);
  b.count = b.next = 0;
  const std::int32_t signals = std::min<std::int32_t>(d.stSmp.nEntryCount, kSmpChannels);
  if (n < 1 || n > kSmpChannels || n != d.nSmpChannels || d.nSmpChannel != 0 || d.nSmpPos < 0 ||
      d.nSmpFill > kBufferSize || signals <= 0)
    return;
  const std::int32_t bytes = 8 * n;
  const std::int32_t records = std::min((d.nSmpFill - d.nSmpPos) / bytes, b.window);
  if (records <= 0) return;
  const std::size_t room = static_cast<std::size_t>(records) * kMostSetsPerRecord * static_cast<std::size_t>(signals);
  if (b.values.size() < room) b.values.resize(room);
  const std::uint8_t* from = d.abSmpBuffer + d.nSmpPos;
  b.sets = ConvertedSets{signals, 0, b.values.data()};
  const std::int32_t done =
      ConvertRecords(h, d, type, n, std::min<std::uint32_t>(sets, kSmpChannels), from, records, b.sets);
  if (done == 0) return;
  b.handle = h;
  b.area = &d;
  b.bytes = bytes;
  b.room = std::max(n, signals);
  b.pos = d.nSmpPos;
  b.count = done;
  b.next_sets = b.sets.values;
  b.blocks = d.nSmpBlocks;
  b.calls = ExportCalls();
}

std::int32_t TakeConvertedRecord(ATS_HANDLE h, HandleData& d, std::int32_t capacity, double* values) {
  Block& b = g_block;
  // Only an export changes the file's channels, the set-up, the plug-in
  // type and the block buffer: with none since, the record holds while the
  // reader stands at it in the same block (every block read is counted; a
  // cleared file area counts none).
  if (b.next >= b.count || ExportCalls() != b.calls + 1 || b.area != &d || b.handle != h || d.nSmpPos != b.pos ||
      d.nSmpBlocks != b.blocks || capacity < b.room || d.stSetCache.nNext < d.stSetCache.nCount)
    return 0;
  const std::int32_t signals = b.sets.signals, per_record = b.sets.per_record;
  const double* record = b.next_sets;
  for (std::int32_t e = 0; e < signals; ++e) values[e] = record[e];
  d.stSetCache.nNext = d.stSetCache.nCount = 0;
  if (per_record > 1) KeepFurtherSets(d.stSetCache, record, per_record, signals);
  d.nSmpPos += b.bytes;
  b.pos += b.bytes;
  b.next_sets += per_record * signals;
  ++b.next;
  b.calls = ExportCalls();
  return signals;
}

void KeepConvertedRecords() {
  Block& b = g_block;
  if (ExportCalls() == b.calls + 1) b.calls = ExportCalls();
}

}  // namespace atsif
