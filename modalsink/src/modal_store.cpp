/*
 * Gives each peer a record of the shared-memory area it uses, with the area's event and its table
 * of entry mutexes. The constructor tries device mode, where a shared device-use table lists the
 * devices and an area is opened for each one in advance; if any step fails, the store works in
 * peer mode and opens an area named after the peer's address on first use. Find binds a peer in
 * either mode and remembers the result, while Lookup only reads what is remembered. The owner
 * number of an area leads every process to the same event and mutexes.
 */
#include "modalsink/modal_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <new>

#include "kvo/kvowin.h"
#include "nclink/device_use_table.h"

namespace modalsink {
namespace {

constexpr std::uint32_t kStyleError = 0x10030;

using LogFunction = std::function<void(const std::string&)>;

// The log line of a create or open that failed: what, and the errno.
template <class Handle>
std::string OpenFailure(const std::string& what, const platform::IpcResult<Handle>& result) {
  // An error number of 0 means the system gave no reason, so the result's own code is shown
  // instead.
  if (result.error_number == 0) return "cannot open " + what + " (code " + std::to_string(result.code) + ")";
  return "cannot open " + what + ": " + std::error_code(result.error_number, std::generic_category()).message() +
         " (errno " + std::to_string(result.error_number) + ")";
}

// A named mutex held for the length of a scope.
class TakenMutex {
 public:
  // After a failure mutex_ stays empty, ok() is false and the destructor releases nothing, so
  // callers must test ok() before they rely on the lock.
  TakenMutex(const std::string& name, const LogFunction& log) {
    auto made = platform::CreateNamedMutex(name, false);
    if (!made.ok()) {
      if (log) log(OpenFailure("the mutex " + name, made));
      return;
    }
    // An existing mutex is not taken by its creation: wait for it.
    const std::uint32_t r = made.handle.Wait(platform::ipc::kInfinite);
    // An abandoned wait means the last holder ended without releasing; the mutex is still granted,
    // so it counts as taken.
    if (r == platform::ipc::kWaitObject0 || r == platform::ipc::kWaitAbandoned) mutex_ = std::move(made.handle);
  }
  ~TakenMutex() {
    if (mutex_.valid()) mutex_.Release();
  }
  TakenMutex(const TakenMutex&) = delete;
  TakenMutex& operator=(const TakenMutex&) = delete;
  bool ok() const { return mutex_.valid(); }

 private:
  platform::NamedMutex mutex_;
};

ModalAreaHead* HeadOf(const platform::SharedMemoryView& view) { return static_cast<ModalAreaHead*>(view.data()); }

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

}  // namespace

// All or nothing: if one mutex cannot be made, those already made are dropped. The position in the
// vector is the entry number, which Take and Release rely on.
bool EntryMutexTable::Make(std::uint32_t owner, const LogFunction& log) {
  mutexes_.clear();
  mutexes_.reserve(kModalEntries);
  for (int k = 0; k < kModalEntries; ++k) {
    auto made = platform::CreateNamedMutex(EntryMutexName(owner, k), false);
    if (!made.ok()) {
      if (log) log(OpenFailure("the entry mutex " + EntryMutexName(owner, k), made));
      mutexes_.clear();
      return false;
    }
    mutexes_.push_back(std::move(made.handle));
  }
  return true;
}

// Waits without a time limit. False means the mutex is not held, so Release must follow only a
// true result.
bool EntryMutexTable::Take(std::int32_t entry) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= mutexes_.size()) return false;
  const std::uint32_t r = mutexes_[entry].Wait(platform::ipc::kInfinite);
  return r == platform::ipc::kWaitObject0 || r == platform::ipc::kWaitAbandoned;
}

void EntryMutexTable::Release(std::int32_t entry) {
  if (entry >= 0 && static_cast<std::size_t>(entry) < mutexes_.size()) mutexes_[entry].Release();
}

ModalStore::ModalStore(StoreOptions options) : options_(std::move(options)) {
  device_mode_ = OpenDeviceMode();
  // A failed attempt may leave a mapping, a mutex and some devices behind; they are dropped before
  // peer mode starts.
  if (!device_mode_) CloseDeviceMode();
}

ModalStore::~ModalStore() {
  std::lock_guard lock(lock_);
  records_.clear();
  CloseDeviceMode();
}

void ModalStore::Log(const std::string& line) const {
  if (options_.log) options_.log(line);
}

// False at any point means peer mode, even if some devices were already opened.
bool ModalStore::OpenDeviceMode() {
  auto opened = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  if (!opened.ok()) return false;
  table_mapping_ = std::move(opened.handle);
  table_view_ = table_mapping_.Map();
  // The size is tested before the view is read as a table, so the reads below stay inside the
  // mapping.
  if (!table_view_.valid() || table_view_.size() < sizeof(nclink::DeviceUseTable)) return false;
  table_mutex_ = kvowinCreateMutex(nclink::kDeviceUseMutexName, 0);
  if (table_mutex_ == -1) return false;
  std::uint32_t count = 0;
  if (kvowinWaitMutex(table_mutex_, -1) != 0) return false;
  const auto& table = *static_cast<const nclink::DeviceUseTable*>(table_view_.data());
  const bool sound = nclink::DeviceUseTableIsSound(table);
  // Copied while the mutex is held, together with the soundness test, since other processes can
  // change the table after the release.
  count = table.count;
  kvowinReleaseMutex(table_mutex_);
  if (!sound) {
    Log("the device-use table is damaged; modal data areas are kept per peer");
    return false;
  }
  // The table index is also the device and owner number. Device 26 gets the area MapModalData1A,
  // in hexadecimal, but the event 26.evt and entry mutexes from 26.0 on, in decimal.
  for (std::uint32_t i = 0; i < count; ++i) {
    auto record = std::make_shared<ModalAreaRecord>();
    record->device = static_cast<int>(i);
    record->owner = i;
    record->size = kDeviceAreaDataSize;
    auto event = platform::CreateNamedEvent(AreaEventName(i), true, false);
    if (!event.ok()) {
      Log(OpenFailure("the event " + AreaEventName(i), event));
      return false;
    }
    record->event = std::move(event.handle);
    // Held to the end of this pass, so that another process taking the same mutex cannot find the
    // area between its creation and the writing of its head.
    TakenMutex creation(DeviceCreationMutexName(static_cast<int>(i)), options_.log);
    if (!creation.ok()) return false;
    auto area = platform::CreateSharedMemory(DeviceAreaName(static_cast<int>(i)), kAreaHeadSize + kDeviceAreaDataSize);
    if (!area.ok()) {
      Log(OpenFailure("the modal data area " + DeviceAreaName(static_cast<int>(i)), area));
      return false;
    }
    const bool existed = area.already_existed();
    record->mapping = std::move(area.handle);
    record->view = record->mapping.Map();
    if (!record->view.valid() || record->view.size() < kAreaHeadSize + kDeviceAreaDataSize) return false;
    // Only the creator clears the area; one that already existed keeps the entries other processes
    // may be using.
    if (!existed) {
      std::memset(record->view.data(), 0, record->view.size());
      *HeadOf(record->view) = {i, kDeviceAreaDataSize};
    }
    devices_.push_back(std::move(record));
  }
  return true;
}

// Runs after a failed open and again in the destructor, so every member is put back to its empty
// state and a second call does nothing.
void ModalStore::CloseDeviceMode() {
  devices_.clear();
  if (table_mutex_ != -1) kvowinCloseMutex(table_mutex_);
  table_mutex_ = -1;
  table_view_ = {};
  table_mapping_ = {};
}

std::shared_ptr<ModalAreaRecord> ModalStore::Lookup(const std::string& peer) {
  std::lock_guard lock(lock_);
  auto it = records_.find(peer);
  return it == records_.end() ? nullptr : it->second;
}

// lock_ is held through the whole binding, so two calls for one peer cannot build two records. A
// failed binding is not remembered, and the next call tries again.
std::shared_ptr<ModalAreaRecord> ModalStore::Find(const std::string& peer, std::int32_t size) {
  std::lock_guard lock(lock_);
  if (auto it = records_.find(peer); it != records_.end()) return it->second;
  // In peer mode this text becomes the name of a shared-memory object, so nothing but an address
  // may get through.
  if (!IsDottedIpv4(peer)) {
    Log("no modal data area for the peer text '" + peer + "': not a dotted IPv4 address");
    return nullptr;
  }
  auto record = device_mode_ ? BindDevice(peer) : BindPeer(peer, size);
  if (!record) return nullptr;
  try {
    record->key = peer;
    records_.emplace(peer, record);
  } catch (const std::bad_alloc&) {
    // The digit tells whether the first record (1) or a later one (2) could not be stored.
    if (options_.message)
      options_.message(std::string("The application was not able to get a necessary memory.\nPlease turn on the power "
                                   "supply again.(") + (records_.empty() ? "1)" : "2)"),
                       kStyleError);
    return nullptr;
  }
  return record;
}

std::shared_ptr<ModalAreaRecord> ModalStore::BindDevice(const std::string& peer) {
  if (kvowinWaitMutex(table_mutex_, -1) != 0) return nullptr;
  auto& table = *static_cast<nclink::DeviceUseTable*>(table_view_.data());
  int found = -1;
  if (nclink::DeviceUseTableIsSound(table)) {
    // Bounded by devices_ as well, because the table may list more devices now than when the areas
    // were opened.
    for (std::uint32_t i = 0; i < table.count && i < devices_.size(); ++i) {
      nclink::DeviceUseEntry& e = table.entries[i];
      // The name may fill its field without a closing null, so its length is limited to the field.
      if (e.users != 0 && peer == std::string(e.name, strnlen(e.name, sizeof e.name))) {
        e.reserved = 1;  // the modal flag: an area is bound to this NC
        found = static_cast<int>(i);
        break;
      }
    }
  }
  kvowinReleaseMutex(table_mutex_);
  if (found < 0) return nullptr;
  auto& record = devices_[found];
  // The 564 entry mutexes of a device are made when it is first bound and
  // kept: 60 devices' worth up front would be 33,840 named objects.
  if (!record->mutexes) record->mutexes = MutexesOf(record->owner);
  if (!record->mutexes) {
    Log("no entry mutexes for device " + std::to_string(found));
    return nullptr;
  }
  return record;
}

std::shared_ptr<ModalAreaRecord> ModalStore::BindPeer(const std::string& peer, std::int32_t size) {
  // The area holds the entry table and at least a device area's values, at
  // most the configured size: a peer never chooses where entries are written.
  if (size < 0 || static_cast<std::uint32_t>(size) > options_.max_peer_area_bytes) {
    Log("no modal data area for " + peer + ": size " + std::to_string(size) + " above the limit " +
        std::to_string(options_.max_peer_area_bytes));
    return nullptr;
  }
  // A size of 0, which calls other than the first registration pass, becomes kDeviceAreaDataSize.
  const std::uint32_t asked = std::max(static_cast<std::uint32_t>(size), kDeviceAreaDataSize);
  // Held until return, so that another process taking this mutex finds either no area or one whose
  // head is filled in.
  TakenMutex creation(PeerCreationMutexName(peer), options_.log);
  if (!creation.ok()) return nullptr;
  auto area = platform::CreateSharedMemory(peer, kAreaHeadSize + asked);
  if (!area.ok()) {
    Log(OpenFailure("the modal data area of " + peer, area));
    return nullptr;
  }
  const bool existed = area.already_existed();
  auto record = std::make_shared<ModalAreaRecord>();
  record->mapping = std::move(area.handle);
  record->view = record->mapping.Map();
  if (!record->view.valid()) return nullptr;
  ModalAreaHead* head = HeadOf(record->view);
  if (existed) {
    // Copied once, because the other process could change the head between the tests and the use.
    const std::uint32_t stored = head->data_size;
    // The head comes from another process: its size must fit its mapping.
    if (stored > record->view.size() - kAreaHeadSize) {
      Log("the modal data area of " + peer + " names more bytes than it has");
      return nullptr;
    }
    // An existing area is not enlarged, so one smaller than asked is refused. A larger one is
    // accepted, and the record takes its stored size.
    if (stored < asked) {
      if (options_.message)
        options_.message("A modal data area exceeded a regulated size. (0x" + Hex(stored) + " -> 0x" + Hex(asked) + ")", 0);
      return nullptr;
    }
    // The creator's number from the head, not this process's own, names the event and mutexes;
    // otherwise the two processes would not exclude each other.
    record->owner = head->owner;
    record->size = stored;
    auto event = platform::OpenNamedEvent(AreaEventName(record->owner));
    if (!event.ok()) {
      Log(OpenFailure("the event " + AreaEventName(record->owner), event));
      return nullptr;
    }
    record->event = std::move(event.handle);
  } else {
    std::memset(record->view.data(), 0, record->view.size());
    // All areas this process creates have its process id as owner, and so share one event name and
    // one mutex table: id 4321 gives 4321.evt and 4321.0 onwards.
    record->owner = static_cast<std::uint32_t>(getpid());
    record->size = asked;
    auto event = platform::CreateNamedEvent(AreaEventName(record->owner), true, false);
    if (!event.ok()) {
      Log(OpenFailure("the event " + AreaEventName(record->owner), event));
      return nullptr;
    }
    record->event = std::move(event.handle);
    *head = {record->owner, asked};
  }
  record->mutexes = MutexesOf(record->owner);
  if (!record->mutexes) return nullptr;
  return record;
}

// Areas with the same owner share one table instead of opening the same mutexes again. The map
// holds weak pointers, so a table lives as long as a record uses it. Callers come through Find and
// hold lock_, which guards the map.
std::shared_ptr<EntryMutexTable> ModalStore::MutexesOf(std::uint32_t owner) {
  std::weak_ptr<EntryMutexTable>& kept = mutex_tables_[owner];
  if (auto table = kept.lock()) return table;
  auto table = std::make_shared<EntryMutexTable>();
  if (!table->Make(owner, options_.log)) {
    // Removes the empty slot; the reference kept is invalid from here on.
    mutex_tables_.erase(owner);
    return nullptr;
  }
  kept = table;
  return table;
}

// Only the store's link from peer to record goes. Whoever still holds the record keeps the area
// mapped, and in device mode devices_ keeps it for the next binding.
void ModalStore::Remove(const std::string& peer) {
  std::lock_guard lock(lock_);
  records_.erase(peer);
}

}  // namespace modalsink
