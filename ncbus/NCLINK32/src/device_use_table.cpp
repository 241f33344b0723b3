#include "nclink/device_use_table.h"

#include <cstring>

namespace nclink {
namespace {

std::string_view NameOf(const DeviceUseEntry& e) { return {e.name, strnlen(e.name, sizeof e.name)}; }

std::uint32_t SlotsInUse(const DeviceUseEntry& e) {
  std::uint32_t n = 0;
  for (std::uint32_t pid : e.pids) n += pid != 0;
  return n;
}

}  // namespace

void InitDeviceUseTable(DeviceUseTable& table) {
  std::memset(&table, 0, sizeof table);
  table.count = kDeviceUseEntries;
}

bool DeviceUseTableIsSound(const DeviceUseTable& table) {
  if (table.count != kDeviceUseEntries) return false;
  for (const auto& e : table.entries) {
    if (strnlen(e.name, sizeof e.name) >= sizeof e.name) return false;
    if (e.users > kDeviceUseSlots || e.users > SlotsInUse(e)) return false;
  }
  return true;
}

DeviceUseResult RegisterDevice(DeviceUseTable& table, std::uint32_t pid, std::string_view old_name,
                               std::string_view new_name) {
  DeviceUseResult result;
  if (!DeviceUseTableIsSound(table)) return result;
  // The stored name holds at most 15 characters.
  if (new_name.size() > sizeof(DeviceUseEntry::name) - 1) new_name = new_name.substr(0, sizeof(DeviceUseEntry::name) - 1);
  if (old_name.size() > sizeof(DeviceUseEntry::name) - 1) old_name = old_name.substr(0, sizeof(DeviceUseEntry::name) - 1);
  bool old_pending = !old_name.empty();
  bool new_pending = !new_name.empty();
  int first_free = -1;
  for (std::uint32_t i = 0; i < kDeviceUseEntries && (old_pending || new_pending); ++i) {
    DeviceUseEntry& e = table.entries[i];
    const bool free_entry = e.users == 0 && e.reserved == 0;
    if (old_pending && e.users > 0 && NameOf(e) == old_name) {
      for (auto& slot : e.pids)
        if (slot == pid) {
          slot = 0;
          --e.users;
          break;
        }
      old_pending = false;
    }
    if (new_pending && !free_entry && NameOf(e) == new_name) {
      for (auto& slot : e.pids)
        if (slot == 0) {
          slot = pid;
          ++e.users;
          result.added = true;
          result.first_user = e.users == 1;
          break;
        }
      result.entry = static_cast<int>(i);
      new_pending = false;
    } else if (new_pending && free_entry && first_free < 0) {
      first_free = static_cast<int>(i);
    }
  }
  if (new_pending && first_free >= 0) {
    DeviceUseEntry& e = table.entries[first_free];
    std::memset(&e, 0, sizeof e);
    std::memcpy(e.name, new_name.data(), new_name.size());
    e.users = 1;
    e.pids[0] = pid;
    result = {true, first_free, true};
  }
  return result;
}

void RemoveProcess(DeviceUseTable& table, std::uint32_t pid) {
  if (!DeviceUseTableIsSound(table)) return;
  for (auto& e : table.entries) {
    if (e.users == 0) continue;
    for (auto& slot : e.pids)
      if (slot == pid) {
        slot = 0;
        --e.users;
        break;
      }
  }
}

std::vector<DeviceUseRow> ListDevices(const DeviceUseTable& table) {
  std::vector<DeviceUseRow> rows;
  if (!DeviceUseTableIsSound(table)) return rows;
  for (std::uint32_t i = 0; i < kDeviceUseEntries; ++i) {
    const auto& e = table.entries[i];
    if (e.users == 0 && e.reserved == 0) continue;
    DeviceUseRow row{static_cast<int>(i), std::string(NameOf(e)), e.users, {}};
    for (std::uint32_t pid : e.pids)
      if (pid) row.pids.push_back(pid);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace nclink
