#pragma once
// The sampling file's records converted block by block: once a record has
// been read and converted, the whole records that follow it in the block
// buffer are decoded and converted at once, and the next reads of the
// handle hand their sets out. A record is handed out only while the reader
// stands at it in the block it was converted from and no other export ran
// since the last read
// (only an export changes what a conversion is made from); otherwise it is
// read and converted again as any other.

#include <cstdint>
#include <vector>

#include "atsCommon/ats_types.h"
#include "atsif/shared_state.h"
#include "internal.h"
#include "smp_record_convert.h"

namespace atsif {

// Converts the whole records of n items that follow the read position in
// the block (the reader standing at a record's start), with `sets` sets a
// record, for the handle's plug-in type. Stops before a record whose
// decoding fails, which its own read then reports.
void ConvertBlockAhead(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, std::uint32_t sets);
namespace detail {

// The records converted ahead: one block of one handle at a time.
struct BlockAhead {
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
extern BlockAhead g_block;

// A record's further sets into the set cache, for the next reads.
void KeepFurtherSets(SmpSetCache& cache, const double* record, std::int32_t per_record, std::int32_t signals);

}  // namespace detail

// The next record when it was converted ahead and still holds (the read
// that follows the one that converted or handed out the last, with an empty
// set cache and room for the record's items and every signal): its first
// set into `values`, the others into the handle's set cache, the read
// position past it; the values handed out, or 0 when it must be read.
// Inline: every read of a record asks it first.
inline std::int32_t TakeConvertedRecord(ATS_HANDLE h, HandleData& d, std::int32_t capacity, double* values) {
  detail::BlockAhead& b = detail::g_block;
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
  if (per_record > 1) detail::KeepFurtherSets(d.stSetCache, record, per_record, signals);
  d.nSmpPos += b.bytes;
  b.pos += b.bytes;
  b.next_sets += per_record * signals;
  ++b.next;
  b.calls = ExportCalls();
  return signals;
}
// A read that handed out a further set of its record's: the records
// converted ahead stay for the next read.
void KeepConvertedRecords();

}  // namespace atsif
