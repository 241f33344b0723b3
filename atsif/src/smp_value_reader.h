#pragma once
// Reading the NC sampling file value by value: a text file of signed
// decimals separated by "," with lines ended by LF (CR skipped), or a binary
// file of 8-byte values, one per channel a record. The reader's state (a
// 5,000-byte buffer, its fill and position, the current channel) lives in
// the handle's area; the bytes come from a refill callback.

#include <cstdint>
#include <cstring>
#include <functional>

#include "atsif/shared_state.h"

namespace atsif {

// Fills buffer with up to size bytes; 0 with the count (0 at the end of the
// file), or non-zero when the read failed.
using SmpRefill = std::function<std::int32_t(std::uint8_t* buffer, std::int32_t size, std::int32_t* count)>;

// The next value. Result 0 (also at the end of the file, with eof set), or
// 35 for a malformed file or a failed read. In binary mode data.nSmpChannels
// must already hold the channel count (1-8).
std::int32_t ReadSmpValue(HandleData& data, bool binary, const SmpRefill& refill, std::int32_t* eof,
                          std::int32_t* eol, std::int64_t* value);

// A binary file's whole record straight from the block in the buffer, when
// the reader stands at a record's first value and the block holds all of
// it: the record's value count (data.nSmpChannels), its first `count`
// values in items, the position past it. 0 when it must be read value by
// value (a record across two blocks, the buffer used up).
std::int32_t TakeSmpRecordFromBlock(HandleData& data, std::int64_t* items, std::int32_t count);
// The value of one channel's 8 bytes: two little-endian 32-bit words, low
// first; channel kind 74 keeps the low 16 bits of the low word, 75 the low
// word, both without the high word.
inline std::int64_t BinaryValue(const std::uint8_t* bytes, std::int32_t code) {
  std::uint32_t low = 0, high = 0;
  std::memcpy(&low, bytes, 4);
  std::memcpy(&high, bytes + 4, 4);
  if (code == 74) {
    low &= 0xFFFF;
    high = 0;
  } else if (code == 75) {
    high = 0;
  }
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}
// The first `count` values of the binary record whose bytes begin at `at`
// (data.nSmpChannels values of 8 bytes, by the channels' kinds).
void SmpRecordItems(const HandleData& data, const std::uint8_t* at, std::int64_t* items, std::int32_t count);

}  // namespace atsif
