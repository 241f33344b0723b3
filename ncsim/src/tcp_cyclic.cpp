// The cyclic-read service of the TCP front.

#include <algorithm>
#include <cstring>

#include "ncsim/tcp_front.h"
#include "ncsim/tcp_reply.h"
#include "xnctcp/cyclic_frames.h"

namespace ncsim {
namespace {

using namespace xnctcp;
using Bytes = std::vector<std::uint8_t>;

// Values begin behind the whole descriptor table, so an offset of 0 can never belong to a value
// and is free to mean "no room".
constexpr std::size_t kValuesStart = kDescriptorBase + kDescriptorBytes * kCyclicServedIndexes;

// The service has its own status field at kCyclicReplyStatus; the common header is made with
// status 0 even when the service ends.
Bytes CyclicReply(std::size_t total, std::uint16_t kind, std::uint16_t handle, std::int32_t status) {
  Bytes r = ReplyOf(total, kind, 0);
  PutU16(r.data() + kCyclicHandle, handle);
  PutI32(r.data() + kCyclicReplyStatus, status);
  return r;
}

// Room is set aside once, from the type at registration. A text gets its 4-byte count and
// kCyclicTextRoom bytes, so that it may grow later without moving its neighbours.
std::size_t RoomFor(const ItemValue& v) {
  switch (v.type) {
    case 1: case 2: case 3: return 4;
    case 5: return 8;
    default: return 4 + kCyclicTextRoom;
  }
}

// The first gap of `room` bytes among the values of `peer` (0: none).
std::size_t FindRoom(const CyclicPeer& peer, std::size_t room) {
  // Walks the values in order of offset, moving `at` past each until a gap is wide enough. With
  // 4-byte values at S and S+8 and room 4, S is taken, `at` becomes S+4, and S+8 leaves just
  // enough space, so S+4 is returned.
  std::vector<std::pair<std::size_t, std::size_t>> used;
  for (const auto& [index, item] : peer.items) used.emplace_back(item.offset, item.room);
  std::sort(used.begin(), used.end());
  std::size_t at = kValuesStart;
  for (const auto& [offset, size] : used) {
    if (offset >= at + room) break;
    at = std::max(at, offset + size);
  }
  return at + room <= kCyclicAreaBytes ? at : 0;
}

// Appends offset, length and data, so the client can place the bytes in its own copy of the area.
void PutBlock(Bytes& r, std::size_t offset, const std::uint8_t* data, std::size_t n) {
  const std::size_t at = r.size();
  r.resize(at + 4 + n);
  PutU16(r.data() + at, static_cast<std::uint16_t>(offset));
  PutU16(r.data() + at + 2, static_cast<std::uint16_t>(n));
  std::memcpy(r.data() + at + 4, data, n);
}

}  // namespace

// Serves the two cyclic commands for one connection, whose registrations live in `peer`. An update
// releases and registers items and gives the handle; a poll sends the present values of what is
// registered. Other commands are answered with kCyclicEnd.
std::vector<std::uint8_t> TcpFront::AnswerCyclic(std::span<const std::uint8_t> frame, CyclicPeer& peer) {
  std::uint8_t f[kMaxRequestBytes] = {};
  std::memcpy(f, frame.data(), std::min(frame.size(), sizeof f));
  const std::uint16_t command = GetU16(f + 2);
  const std::uint16_t handle = GetU16(f + kCyclicHandle);
  {
    std::lock_guard lock(mutex_);
    // Counted before the checks below, so refused requests count too.
    ++cyclic_counts_[command];
  }
  if (command != kCmdCyclicPoll && command != kCmdCyclicUpdate) return CyclicReply(kHeaderBytes, command, handle, kCyclicEnd);
  // A handle this connection was never given ends the service for it.
  if (handle != kNoCyclicHandle && handle != peer.handle) return CyclicReply(kHeaderBytes, command, handle, kCyclicEnd);

  if (command == kCmdCyclicPoll) {
    Bytes r = CyclicReply(kCyclicBlocks, command, peer.handle, 0);
    std::uint16_t blocks = 0;
    for (const auto& [index, item] : peer.items) {
      std::uint8_t d[kDescriptorBytes] = {};
      const auto value = model_.ReadItem(item.key);
      std::int32_t type = 0;
      const Bytes image = value ? ValueImageOf(*value, &type) : Bytes();
      // A value that can no longer be read, or has outgrown its room, keeps its registration: its
      // descriptor goes out with flags 0 and length 0, and a later poll can deliver it again.
      const bool fits = value && image.size() <= item.room;
      PutU16(d + kDescriptorFlags, fits ? 3 : 0);
      PutI32(d + kDescriptorOffset, static_cast<std::int32_t>(item.offset));
      PutI32(d + kDescriptorLength, static_cast<std::int32_t>(fits ? image.size() : 0));
      PutI32(d + kDescriptorType, type);
      if (fits) {
        PutBlock(r, item.offset, image.data(), image.size());
        ++blocks;
      }
      PutBlock(r, kDescriptorBase + kDescriptorBytes * static_cast<std::size_t>(index), d, sizeof d);
      ++blocks;
    }
    // The blocks have made the reply longer since its header was built, so its length word is set
    // again; it does not count its own two bytes.
    PutU16(r.data(), static_cast<std::uint16_t>(r.size() - 2));
    PutU16(r.data() + kCyclicBlockCount, blocks);
    return r;
  }

  std::lock_guard lock(mutex_);
  // The first update of a connection gives it a handle, and later ones keep it. kNoCyclicHandle is
  // skipped when the counter comes round, since it means "none given yet".
  if (peer.handle == kNoCyclicHandle) {
    peer.handle = next_cyclic_handle_++;
    if (next_cyclic_handle_ == kNoCyclicHandle) next_cyclic_handle_ = 1;
  }
  // Releases come before registrations, so an update can reuse the indexes and room it has just
  // freed.
  const std::size_t releases = std::min<std::size_t>(GetU16(f + kCyclicReleaseCount), kCyclicMaxEntries);
  for (std::size_t k = 0; k < releases; ++k)
    if (peer.items.erase(GetI32(f + kCyclicReleaseEntries + 4 * k))) {
      --cyclic_items_;
      ++cyclic_releases_;
    }
  const std::size_t count = std::min<std::size_t>(GetU16(f + kCyclicRegisterCount), kCyclicMaxEntries);
  Bytes r = CyclicReply(kCyclicIndexes + 4 * count, command, peer.handle, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* e = f + kCyclicRegisterEntries + kCyclicRegisterEntryBytes * k;
    const ItemKey key{GetI32(e), GetI32(e + 4), e[8], e[9]};
    std::int32_t index = -1;
    if (const auto value = model_.ReadItem(key)) {
      // The lowest free index is taken, so with 0 and 2 in use the next item gets 1.
      std::int32_t free_index = 0;
      while (free_index < kCyclicServedIndexes && peer.items.count(free_index)) ++free_index;
      const std::size_t room = RoomFor(*value);
      const std::size_t offset = free_index < kCyclicServedIndexes ? FindRoom(peer, room) : 0;
      if (offset != 0) {
        peer.items[free_index] = CyclicPeer::Item{key, offset, room};
        index = free_index;
        ++cyclic_items_;
      }
    }
    // One answer per entry, in the order of the request; -1 marks an item that could not be read
    // or found no index or room.
    PutI32(r.data() + kCyclicIndexes + 4 * k, index);
  }
  return r;
}

void TcpFront::DropCyclic(CyclicPeer& peer) {
  std::lock_guard lock(mutex_);
  // The minimum keeps this unsigned total from wrapping below zero.
  cyclic_items_ -= std::min(cyclic_items_, peer.items.size());
  peer = CyclicPeer{};
}

std::uint64_t TcpFront::CyclicCount(std::uint16_t command) const {
  std::lock_guard lock(mutex_);
  const auto it = cyclic_counts_.find(command);
  return it == cyclic_counts_.end() ? 0 : it->second;
}

std::size_t TcpFront::cyclic_items() const {
  std::lock_guard lock(mutex_);
  return cyclic_items_;
}

std::uint64_t TcpFront::cyclic_releases() const {
  std::lock_guard lock(mutex_);
  return cyclic_releases_;
}

}  // namespace ncsim
