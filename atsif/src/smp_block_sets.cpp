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

}  // namespace

namespace detail {

BlockAhead g_block;

void KeepFurtherSets(SmpSetCache& cache, const double* record, std::int32_t per_record, std::int32_t signals) {
  cache.nCount = static_cast<std::int16_t>(per_record - 1);
  for (std::int32_t t = 1; t < per_record; ++t) {
    double* set = cache.adSet[t - 1];
    std::memcpy(set, record + t * signals, sizeof(double) * static_cast<std::size_t>(signals));
    std::fill(set + signals, set + kSmpChannels, 0.0);
  }
}

}  // namespace detail

void ConvertBlockAhead(ATS_HANDLE h, HandleData& d, std::int32_t type, std::int32_t n, std::uint32_t sets) {
  detail::BlockAhead& b = detail::g_block;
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

void KeepConvertedRecords() {
  detail::BlockAhead& b = detail::g_block;
  if (ExportCalls() == b.calls + 1) b.calls = ExportCalls();
}

}  // namespace atsif
