// The modal data area as the NC's HMI programs read it: an 8-byte area
// head (owner number, data size), then the data part: a 16-byte header, 564
// entries of 28 bytes and the values. Offsets in entries count from the
// start of the data part. Little-endian, fixed layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace modalsink {

inline constexpr std::int32_t kModalEntries = 564;
// The data part of a device's area, and the least a peer's area holds.
inline constexpr std::uint32_t kDeviceAreaDataSize = 40960;
inline constexpr std::size_t kAreaHeadSize = 8;

struct ModalAreaHead {
  std::uint32_t owner;      // device index, or the creating process's id (peer mode)
  std::uint32_t data_size;  // bytes of the data part that follows
};
static_assert(sizeof(ModalAreaHead) == kAreaHeadSize);

struct ModalAreaHeader {
  std::uint32_t reserved0;
  std::int32_t value;  // the value argument of the last write operation
  std::uint32_t reserved8;
  std::int32_t count;  // number of registrations
};
static_assert(sizeof(ModalAreaHeader) == 16);

inline constexpr std::uint16_t kEntryFree = 0;
inline constexpr std::uint16_t kEntryRegistered = 3;

struct ModalEntry {
  std::uint16_t reserved0;
  std::uint16_t seq;  // sequence number of the value
  std::uint32_t reserved4;
  std::uint16_t state;  // kEntryRegistered or kEntryFree
  std::int16_t kind;
  std::int32_t offset;  // of the value in the data part
  std::int32_t length;  // of the value in bytes
  std::int32_t attr1;
  std::int32_t attr2;
};
static_assert(sizeof(ModalEntry) == 28);

// Where the entries end and the values may begin.
inline constexpr std::uint32_t kEntryTableEnd = sizeof(ModalAreaHeader) + kModalEntries * sizeof(ModalEntry);
static_assert(kEntryTableEnd == 15808);

// Views of a data part (its size is checked by whoever maps it: at least
// kEntryTableEnd bytes).
inline ModalAreaHeader* HeaderOf(std::uint8_t* data) { return reinterpret_cast<ModalAreaHeader*>(data); }
inline ModalEntry* EntryOf(std::uint8_t* data, std::int32_t n) {
  return reinterpret_cast<ModalEntry*>(data + sizeof(ModalAreaHeader)) + n;
}

// Names of an area's objects.
std::string DeviceAreaName(int device);      // "MapModalData%02X"
std::string DeviceCreationMutexName(int device);  // "MutexMapModalData%02X"
std::string AreaEventName(std::uint32_t owner);   // "%d.evt"
std::string EntryMutexName(std::uint32_t owner, int entry);  // "%d.%d"
std::string PeerCreationMutexName(const std::string& peer);  // "<ip>Lock"

// True for a dotted IPv4 text in its plain form ("127.0.0.1"), the only
// peer text that may name an object.
bool IsDottedIpv4(const std::string& text);

}  // namespace modalsink
