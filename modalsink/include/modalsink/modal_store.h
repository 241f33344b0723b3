// The modal data store: one modal data area per device of the device-use
// table (device mode, when "MapDeviceUseTbl" exists and is sound) or one per
// calling peer named by its IP text (peer mode), each with its event and
// its 564 entry mutexes, and the map of the areas bound to peers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "modalsink/modal_area.h"
#include "modalsink/modal_operations.h"
#include "platform/ipc.h"

namespace modalsink {

// The entry mutexes "%d.%d" of one owner, closed with the table. The areas
// of one owner (in peer mode every area this process made) share one table:
// the names are the owner's, so one handle per mutex serves them all.
class EntryMutexTable final : public EntryLocks {
 public:
  EntryMutexTable() = default;
  EntryMutexTable(const EntryMutexTable&) = delete;
  EntryMutexTable& operator=(const EntryMutexTable&) = delete;
  // Opens or makes the 564 mutexes of `owner`; false (none kept, the
  // failure logged with its errno) on a failure.
  bool Make(std::uint32_t owner, const std::function<void(const std::string&)>& log);
  bool Take(std::int32_t entry) override;
  void Release(std::int32_t entry) override;

 private:
  std::vector<platform::NamedMutex> mutexes_;
};

// One bound (or, in device mode, prepared) area.
struct ModalAreaRecord {
  std::string key;
  platform::SharedMemory mapping;
  platform::SharedMemoryView view;
  std::uint32_t owner = 0;
  std::uint32_t size = 0;  // of the data part
  platform::NamedEvent event;
  std::shared_ptr<EntryMutexTable> mutexes;
  int device = -1;  // device mode: the device index

  std::uint8_t* data() const { return static_cast<std::uint8_t*>(view.data()) + kAreaHeadSize; }
  AreaView area() { return AreaView{data(), size, mutexes.get()}; }
};

struct StoreOptions {
  // The largest data part a peer's area may have.
  std::uint32_t max_peer_area_bytes = 1u << 20;
  // A message to the user (KVOWIN 36: text, style).
  std::function<void(const std::string&, std::uint32_t)> message;
  // A line for the log.
  std::function<void(const std::string&)> log;
};

class ModalStore {
 public:
  // Opens the store: device mode when the device-use table is there and sound.
  explicit ModalStore(StoreOptions options);
  ~ModalStore();
  ModalStore(const ModalStore&) = delete;
  ModalStore& operator=(const ModalStore&) = delete;

  bool device_mode() const { return device_mode_; }

  // The peer's area, bound now when it was not (peer mode: made or joined
  // with `size` data bytes); null when there is none.
  std::shared_ptr<ModalAreaRecord> Find(const std::string& peer, std::int32_t size);
  // The peer's area only when it is bound.
  std::shared_ptr<ModalAreaRecord> Lookup(const std::string& peer);
  // Unbinds the peer's area (device mode keeps the device's record).
  void Remove(const std::string& peer);

 private:
  bool OpenDeviceMode();
  void CloseDeviceMode();
  std::shared_ptr<ModalAreaRecord> BindDevice(const std::string& peer);
  std::shared_ptr<ModalAreaRecord> BindPeer(const std::string& peer, std::int32_t size);
  // The entry mutexes of `owner`, shared with every bound area of that owner.
  std::shared_ptr<EntryMutexTable> MutexesOf(std::uint32_t owner);
  void Log(const std::string& line) const;

  StoreOptions options_;
  std::mutex lock_;  // the map, and the binding of an area
  std::map<std::string, std::shared_ptr<ModalAreaRecord>> records_;
  std::map<std::uint32_t, std::weak_ptr<EntryMutexTable>> mutex_tables_;
  bool device_mode_ = false;
  // Device mode: the store's own view of the device-use table and its mutex,
  // and one prepared record per device.
  platform::SharedMemory table_mapping_;
  platform::SharedMemoryView table_view_;
  std::int32_t table_mutex_ = -1;
  std::vector<std::shared_ptr<ModalAreaRecord>> devices_;
};

}  // namespace modalsink
