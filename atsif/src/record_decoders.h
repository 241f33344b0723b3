#pragma once
// The drive tables' decoders of one sampling-file record (pure): the items
// as read (signed 64-bit) become up to 8 output blocks of 8 bytes, one per
// value, by the drive generation, the sampling kind and the handle's
// set-up.

#include <cstdint>

#include "atsif/shared_state.h"

namespace atsif {

using DecodedRecord = std::uint8_t[kSmpChannels][8];

// Table D: the M-sequence kind's packed 16-bit drive samples, or the NC
// sampling kind's items by the lost-motion pattern; 2 for a pattern it
// does not know.
std::int32_t DecodeRecordD(const SmpSetup& s, bool msig, const std::int64_t* items, std::int32_t n,
                           DecodedRecord& out);
// Table D for the measurements of the NC sampling plug-in: every requested
// channel's field of its item (shared channels from the channel they
// share); `flag` selects the second half of the code-96/97 channels.
std::int32_t DecodeRecordEx(const SmpSetup& s, const std::int64_t* items, std::int32_t n, std::int32_t flag,
                            DecodedRecord& out);

// How DecodeRecordEx makes one output block: the item it takes (-1 none:
// the block is 0), shifted right by `arith` bits with its sign, then by
// `logical` bits without it, then masked.
struct ItemField {
  std::int32_t item = -1;
  std::int32_t arith = 0, logical = 0;
  std::uint64_t mask = 0;
};
// The fields of a record's blocks, the same for every record of a set-up:
// `count` blocks, the others 0.
struct RecordFields {
  std::int32_t count = 0;
  ItemField field[kSmpChannels];
};
// The fields DecodeRecordEx takes for the set-up, n items a record and
// `flag`; 2 for more channels than a record holds.
std::int32_t RecordFieldsEx(const SmpSetup& s, std::int32_t n, std::int32_t flag, RecordFields& out);
// The field of an item (f.item names which).
inline std::int64_t FieldValue(const ItemField& f, std::int64_t item) {
  const auto moved = static_cast<std::uint64_t>(item >> f.arith) >> f.logical;
  return static_cast<std::int64_t>(moved & f.mask);
}
inline std::int64_t FieldOf(const ItemField& f, const std::int64_t* items) {
  return f.item < 0 ? 0 : FieldValue(f, items[f.item]);
}
// Table B: the low word's bytes in the drive's order.
void DecodeRecordB(const std::int64_t* items, std::int32_t n, DecodedRecord& out);
// The spindle table: the spindle channels' fields; always 2 (the reader
// does not look at it), also outside the NC sampling kind.
std::int32_t DecodeRecordSp(const SmpSetup& s, bool msig, const std::int64_t* items, std::int32_t n,
                            DecodedRecord& out);

}  // namespace atsif
