#pragma once
// The device-use table "MapDeviceUseTbl": which processes of the user talk
// to which NC by IP (or route name), shared in named shared memory with the
// modal data receiver and guarded by "MutexDeviceUseTbl". Little-endian,
// fixed layout. The table comes from shared memory, so every count and name
// is checked before it is used: a damaged table is refused, never followed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nclink {

inline constexpr char kDeviceUseMapName[] = "MapDeviceUseTbl";
inline constexpr char kDeviceUseMutexName[] = "MutexDeviceUseTbl";
inline constexpr std::uint32_t kDeviceUseEntries = 60;
inline constexpr std::uint32_t kDeviceUseSlots = 30;
// The size of the map as every user creates it; the table takes its start.
inline constexpr std::size_t kDeviceUseMapSize = 8644;

struct DeviceUseEntry {
  char name[16];  // IP text or route name with its end mark
  std::uint16_t reserved;
  std::uint16_t users;
  std::uint32_t pids[kDeviceUseSlots];  // 0 = free slot
};
static_assert(sizeof(DeviceUseEntry) == 140);

struct DeviceUseTable {
  std::uint32_t count;  // kDeviceUseEntries
  DeviceUseEntry entries[kDeviceUseEntries];
};
static_assert(sizeof(DeviceUseTable) == 8404);
static_assert(sizeof(DeviceUseTable) <= kDeviceUseMapSize);

// A new map: zeroed, with the entry count.
void InitDeviceUseTable(DeviceUseTable& table);

// True when the table can be used: the entry count is 60, every name ends
// within its 16 bytes, no user count exceeds 30 or the slots it counts.
bool DeviceUseTableIsSound(const DeviceUseTable& table);

struct DeviceUseResult {
  bool added = false;       // the process was added to an entry
  int entry = -1;           // the device's entry, -1 for none
  bool first_user = false;  // the entry's user count became 1
};

// Registers `pid` (old name removed, new name added; either may be empty),
// with the table's mutex held by the caller. A damaged table is left alone.
DeviceUseResult RegisterDevice(DeviceUseTable& table, std::uint32_t pid, std::string_view old_name,
                               std::string_view new_name);

// Clears the first slot of `pid` in every entry with users.
void RemoveProcess(DeviceUseTable& table, std::uint32_t pid);

// The entries in use, for display.
struct DeviceUseRow {
  int index;
  std::string name;
  std::uint16_t users;
  std::vector<std::uint32_t> pids;
};
std::vector<DeviceUseRow> ListDevices(const DeviceUseTable& table);

}  // namespace nclink
