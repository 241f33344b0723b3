#pragma once
// The cyclic-read service of a YQ30-family NC (session port + 1), shared by
// the client and the simulated NC. The client registers items with an
// update; every poll then brings data blocks that the client copies into its
// copy of the NC's cyclic data area. The descriptor of NC index i lies at
// 16 + 28 i in the area and says where that item's value lies.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "xnctcp/frames.h"

namespace xnctcp {

inline constexpr std::uint16_t kCmdCyclicPoll = 1, kCmdCyclicUpdate = 2;
inline constexpr std::uint16_t kLenCyclicPoll = 30, kLenCyclicUpdate = 1064;
inline constexpr std::uint16_t kNoCyclicHandle = 0xFFFF;

// Request fields (handle at 4 in both).
inline constexpr std::size_t kCyclicHandle = 4, kCyclicRegisterCount = 30, kCyclicRegisterEntries = 36,
                             kCyclicRegisterEntryBytes = 12, kCyclicReleaseCount = 804,
                             kCyclicReleaseEntries = 808;
inline constexpr std::size_t kCyclicMaxEntries = 64;

// Reply fields: kind at 2, handle at 4, status at 8 (0 done, 2 the NC ends
// the service); a poll's block count at 32 and its blocks (u16 offset, u16
// length, bytes) from 34; an update's NC index of entry k at 36 + 4k.
inline constexpr std::size_t kCyclicReplyStatus = 8, kCyclicBlockCount = 32, kCyclicBlocks = 34,
                             kCyclicIndexes = 36;
inline constexpr std::int32_t kCyclicEnd = 2;

// The area and its descriptors.
inline constexpr std::size_t kCyclicAreaBytes = 13312, kDescriptorBase = 16, kDescriptorBytes = 28;
inline constexpr std::size_t kDescriptorFlags = 8, kDescriptorOffset = 12, kDescriptorLength = 16,
                             kDescriptorType = 20;
inline constexpr std::size_t kCyclicValueBytes = 260;
// Highest NC index whose descriptor lies inside the area.
inline constexpr std::int32_t kMaxCyclicIndex =
    static_cast<std::int32_t>((kCyclicAreaBytes - kDescriptorBase) / kDescriptorBytes) - 1;

struct CyclicValue {
  std::int32_t type;
  std::span<const std::uint8_t> bytes;
};

// The value of NC index `index` when its descriptor is marked valid and both
// the descriptor and the value lie inside the area (at most 260 bytes).
inline std::optional<CyclicValue> DescribedValue(std::span<const std::uint8_t> area, std::int32_t index) {
  if (area.size() < kCyclicAreaBytes || index < 0 || index > kMaxCyclicIndex) return std::nullopt;
  const std::uint8_t* d = area.data() + kDescriptorBase + kDescriptorBytes * static_cast<std::size_t>(index);
  if ((GetU16(d + kDescriptorFlags) & 3) != 3) return std::nullopt;
  const std::int32_t offset = GetI32(d + kDescriptorOffset), length = GetI32(d + kDescriptorLength);
  if (offset < 0 || length < 0 || static_cast<std::size_t>(length) > kCyclicValueBytes ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > kCyclicAreaBytes)
    return std::nullopt;
  return CyclicValue{GetI32(d + kDescriptorType), area.subspan(static_cast<std::size_t>(offset),
                                                               static_cast<std::size_t>(length))};
}

// Copies the data blocks of a poll reply of `size` bytes into the area.
// Stops at the first block that runs past the bytes received or past the
// area (false); the blocks before it are kept.
inline bool ApplyPollBlocks(const std::uint8_t* reply, std::size_t size, std::span<std::uint8_t> area) {
  if (size < kCyclicBlocks) return size <= kCyclicBlockCount;  // no block count: no blocks
  const std::size_t count = GetU16(reply + kCyclicBlockCount);
  std::size_t at = kCyclicBlocks;
  for (std::size_t i = 0; i < count; ++i) {
    if (at + 4 > size) return false;
    const std::size_t offset = GetU16(reply + at), length = GetU16(reply + at + 2);
    at += 4;
    if (length > size - at || offset + length > area.size()) return false;
    std::memcpy(area.data() + offset, reply + at, length);
    at += length;
  }
  return true;
}

}  // namespace xnctcp
