// KVOSMEM: the shared handle table, the windows of this process, the
// commands to the card and the seven exports.

#include "kvosmem/kvosmem.h"

#include <time.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "kvo/control_card.h"
#include "kvo/kvowin.h"
#include "kvo/timing_trace.h"
#include "platform/library.h"
#include "platform/named_mutex.h"
#include "platform/shared_memory.h"
#include "window.h"

namespace kvosmem {
namespace {

constexpr int kChannels = 48;
constexpr int kHandles = 96;
constexpr std::uint32_t kSemaphoreWaitMs = 5000;
constexpr std::uint16_t kNoDriver = 0xFFFF;

struct OpenEntry {
  std::uint32_t open;
  std::uint32_t handle;
};
struct HandleRecord {
  std::uint16_t in_use, channel, side, reserved;
  std::uint32_t word8;
  std::uint32_t receive_mode, receive_timeout, send_notify, send_timeout, cancel_receive, cancel_send;
};
struct SharedTable {
  OpenEntry entries[kHandles];
  HandleRecord handles[kHandles];
  std::uint32_t processes;
};
static_assert(sizeof(HandleRecord) == 36);
static_assert(sizeof(SharedTable) == 4228);

struct MappedWindow {
  void* address = nullptr;  // from the card driver
  std::optional<Window> window;
};

struct State {
  bool loaded = false;
  platform::SharedMemory table_memory;
  platform::SharedMemoryView table_view;
  // "KvoItHndlSem" serialises the card commands of all processes. It is a
  // robust named mutex rather than a semaphore, so that a process killed
  // while holding it does not stop every other process's commands.
  platform::NamedMutex semaphore;
  std::mutex windows_mutex;
  std::array<MappedWindow, kChannels + 1> windows;
  std::array<std::uint16_t, kChannels + 1> drivers;
  platform::HMODULE pci = nullptr, pc_card = nullptr;
  kvo::TimingTrace trace;
  SharedTable* table() const { return static_cast<SharedTable*>(table_view.data()); }
};

State& S() {
  static State* state = new State;  // lives until the process ends
  return *state;
}

void Load();

// The set-up done, once per process.
State& Loaded() {
  static std::once_flag once;
  std::call_once(once, Load);
  return S();
}

std::uint32_t Shared32(std::uint32_t& word) { return std::atomic_ref<std::uint32_t>(word).load(); }
void SetShared32(std::uint32_t& word, std::uint32_t v) { std::atomic_ref<std::uint32_t>(word).store(v); }

int EntryIndex(int channel, int side) { return channel * 2 + side - 3; }

void Pause() {
  const timespec pause{0, 50'000};  // 50 µs between two looks at the card
  nanosleep(&pause, nullptr);
}

// Milliseconds a time-out in units of 100 ms allows; 0 waits for good.
bool Expired(std::uint32_t start, std::uint32_t units) {
  return units != 0 && kvowinTickCount() - start >= units * 100u;
}

// The semaphore for one command, released on every way out.
class CardLock {
 public:
  CardLock() {
    const std::uint32_t r = S().semaphore.Wait(kSemaphoreWaitMs);
    owned_ = r == platform::ipc::kWaitObject0 || r == platform::ipc::kWaitAbandoned;
  }
  ~CardLock() {
    if (owned_) S().semaphore.Release();
  }
  CardLock(const CardLock&) = delete;
  CardLock& operator=(const CardLock&) = delete;
  bool owned() const { return owned_; }
  bool Release() {
    owned_ = false;
    return S().semaphore.Release();
  }

 private:
  bool owned_ = false;
};

// Waits until `ready` holds for the ring (nothing when the ring is damaged):
// the time-out, the task's quit request, a cancel of the wait (the flag is
// cleared) and the card's error end it.
template <typename Ready>
std::int16_t WaitOnRing(const Window& w, Ready ready, std::uint32_t timeout, std::uint32_t& cancel) {
  const std::uint32_t start = kvowinTickCount();
  for (;;) {
    const std::optional<bool> done = ready();
    if (!done) return KV_SMEM_DATAERR;
    if (*done) return 0;
    if (Expired(start, timeout)) return KV_SMEM_TIMEOUT;
    if (kvowinWaitPass(0, 0xBFFF, 0) != 1) return KV_SMEM_TASKQUIT;
    if (Shared32(cancel)) {
      SetShared32(cancel, 0);
      return KV_SMEM_CANCELED;
    }
    if (w.CardError()) return KV_SMEM_CARDERROR;
    Pause();
  }
}

// "SMEM.<name> I" when an export is entered and "SMEM.<name> O" when it
// returns.
class Stamps {
 public:
  explicit Stamps(const char* name) : name_(name) { Stamp('I'); }
  ~Stamps() { Stamp('O'); }
  Stamps(const Stamps&) = delete;
  Stamps& operator=(const Stamps&) = delete;

 private:
  void Stamp(char in_or_out) const {
    const std::string text = std::string("SMEM.") + name_ + ' ' + in_or_out;
    Loaded().trace.Stamp(text.c_str());
  }
  const char* name_;
};

std::int16_t WaitForCard(Window& w, std::uint32_t timeout) {
  const std::uint32_t start = kvowinTickCount();
  while (w.command() != 0) {
    if (Expired(start, timeout)) return KV_SMEM_TIMEOUT;
    if (w.CardError()) return KV_SMEM_CARDERROR;
    Pause();
  }
  return 0;
}

// A command to the card of a channel (side 1 or 2, or 0 for the card).
std::int16_t Command(Window& w, int side, std::uint16_t argument, std::uint32_t timeout) {
  CardLock lock;
  if (!lock.owned()) return KV_SMEM_TIMEOUT;
  if (const std::int16_t rc = WaitForCard(w, timeout)) return rc;
  kvowinTakeLockWord(w.lock_word(), 1);
  w.PutCommand(side == 0 ? 256 : static_cast<std::uint16_t>(side), argument);
  kvowinReleaseLockWord(w.lock_word(), 1);
  // Channels of the PCI card would be signalled through its driver; the
  // others by the interrupt word.
  w.Interrupt();
  return lock.Release() ? 0 : KV_SMEM_TIMEOUT;
}

// Maps the channel's window into this process when it has none. `fresh`
// tells whether it was mapped now.
std::int16_t MapWindow(int channel, Window** out, bool* fresh) {
  State& s = S();
  std::lock_guard lock(s.windows_mutex);
  MappedWindow& m = s.windows[static_cast<std::size_t>(channel)];
  *fresh = false;
  if (m.window) {
    *out = &*m.window;
    return 0;
  }
  std::uint32_t physical = 0, size = 0;
  if (channel >= 1 && channel <= 8) {
    physical = kvo::CardPhysicalAddress(channel);
    // A window must start at 0xC8000 or above, below the end of the area.
    if (physical < 0xC8000 || physical >= kvo::kCardEnd) return KV_SMEM_CANNOTOPEN;
    size = kvo::CardWindowSize(physical);
  } else {
    // Channels 9-15 and 33-48 have no window; PCI and PC-card channels need
    // a driver of their support library, which this system does not have.
    return KV_SMEM_CANNOTOPEN;
  }
  void* address = kvo::MapCardWindow(physical, size);
  if (!address) return KV_SMEM_CANNOTOPEN;
  auto window = Window::Check(static_cast<std::uint8_t*>(address), size);
  if (!window) {
    kvo::UnmapCardWindow(address);
    return KV_SMEM_CANNOTOPEN;
  }
  if (!window->HasIdentification()) {
    kvo::UnmapCardWindow(address);
    return KV_SMEM_CARDNOTEXIST;
  }
  m.address = address;
  m.window = window;
  *out = &*m.window;
  *fresh = true;
  return 0;
}

void UnmapWindow(int channel) {
  State& s = S();
  std::lock_guard lock(s.windows_mutex);
  MappedWindow& m = s.windows[static_cast<std::size_t>(channel)];
  if (m.address) kvo::UnmapCardWindow(m.address);
  m = MappedWindow{};
  s.drivers[static_cast<std::size_t>(channel)] = kNoDriver;
}

// The record of a handle in use, with its channel and side checked (the
// record lies in shared memory).
HandleRecord* Record(std::int16_t handle) {
  if (!Loaded().loaded || handle < 0 || handle >= kHandles) return nullptr;
  HandleRecord& r = S().table()->handles[handle];
  if (std::atomic_ref<std::uint16_t>(r.in_use).load() == 0) return nullptr;
  if (r.channel < 1 || r.channel > kChannels || (r.side != 1 && r.side != 2)) return nullptr;
  return &r;
}

// The window of a handle's channel, mapped by this process if needed (the
// handle may come from another process).
std::int16_t WindowOf(HandleRecord& r, Window** w) {
  bool fresh = false;
  if (const std::int16_t rc = MapWindow(r.channel, w, &fresh)) return rc;
  if (!fresh) return 0;
  if (const std::int16_t rc = Command(**w, r.side, 16, Shared32(r.send_timeout))) return rc;
  return WaitForCard(**w, Shared32(r.send_timeout));
}

// The library's set-up: the support libraries, the semaphore and the
// shared table. It runs at the first call of an export rather than at load,
// so that the named objects are made in the name space of the process as it
// is then (KYR_IPC_NAMESPACE may be set after the library was loaded).
void Load() {
  State& s = S();
  s.drivers.fill(kNoDriver);
  s.trace.SetUp(reinterpret_cast<const void*>(&Load));
  // The PCI and PC-card support libraries, when the program folder has them.
  s.pci = platform::LoadLibrary("PcbxPCId.DLL");
  s.pc_card = platform::LoadLibrary("PcbxPCCD.DLL");
  auto mutex = platform::CreateNamedMutex("KvoItHndlSem", false);
  if (!mutex.ok()) return;
  s.semaphore = std::move(mutex.handle);
  auto table = platform::CreateSharedMemory("MapFileKvosmem", sizeof(SharedTable));
  if (!table.ok()) {
    kvowinMessageBox(0, "FileMappingObject can't be created.", 0, 0);
    return;
  }
  s.table_memory = std::move(table.handle);
  s.table_view = s.table_memory.Map();
  if (!s.table_view.valid() || s.table_view.size() < sizeof(SharedTable)) return;
  CardLock lock;
  if (!lock.owned()) return;
  s.table()->processes += 1;
  s.loaded = true;
}

// The semaphore's handle is closed here too (the state itself lives on), so
// that the last process to unload removes the named object.
__attribute__((destructor)) void Unload() {
  State& s = S();
  if (!s.loaded) {
    s.semaphore = platform::NamedMutex();
    return;
  }
  {
    CardLock lock;
    SharedTable* t = s.table();
    if (t->processes > 0) t->processes -= 1;
    if (t->processes == 0) std::memset(t, 0, sizeof(SharedTable));
  }
  for (int channel = 1; channel <= kChannels; ++channel) UnmapWindow(channel);
  s.loaded = false;
  s.table_view = platform::SharedMemoryView();
  s.table_memory = platform::SharedMemory();
  s.trace.Stop();
  if (s.pci) platform::FreeLibrary(s.pci);
  if (s.pc_card) platform::FreeLibrary(s.pc_card);
  s.semaphore = platform::NamedMutex();
}

}  // namespace
}  // namespace kvosmem

using namespace kvosmem;

extern "C" {

std::int16_t kvoSmemOpen(std::int16_t channel, std::int16_t side) {
  const Stamps stamps("Open");
  if (channel < 1 || channel > kChannels) return KV_SMEM_CARDNOTEXIST;
  if (side != 1 && side != 2) return KV_SMEM_BADCHANNEL;
  State& s = Loaded();
  if (!s.loaded) return KV_SMEM_CANNOTOPEN;
  SharedTable* t = s.table();
  OpenEntry& entry = t->entries[EntryIndex(channel, side)];
  int handle = -1;
  Window* w = nullptr;
  {
    // The table is changed under the semaphore, so that two processes
    // never open the same side at once.
    CardLock lock;
    if (!lock.owned()) return KV_SMEM_TIMEOUT;
    if (Shared32(entry.open) == 1) return KV_SMEM_ALREADYOPEN;
    bool fresh = false;
    if (const std::int16_t rc = MapWindow(channel, &w, &fresh)) return rc;
    for (int i = 0; i < kHandles && handle < 0; ++i)
      if (t->handles[i].in_use == 0) handle = i;
    if (handle < 0) return KV_SMEM_CANNOTOPEN;
    HandleRecord& r = t->handles[handle];
    r = HandleRecord{};
    r.channel = static_cast<std::uint16_t>(channel);
    r.side = static_cast<std::uint16_t>(side);
    r.receive_mode = 2;
    r.receive_timeout = 50;
    r.send_notify = 1;
    r.send_timeout = 50;
    std::atomic_ref<std::uint16_t>(r.in_use).store(1);
    SetShared32(entry.handle, static_cast<std::uint32_t>(handle));
    SetShared32(entry.open, 1);
  }
  HandleRecord& r = t->handles[handle];
  std::int16_t rc = Command(*w, side, 16, r.send_timeout);
  if (rc == 0) rc = WaitForCard(*w, r.send_timeout);
  if (rc != 0) {
    CardLock lock;
    SetShared32(entry.open, 0);
    std::atomic_ref<std::uint16_t>(r.in_use).store(0);
    return rc;
  }
  return static_cast<std::int16_t>(handle);
}

std::int16_t kvoSmemClose(std::int16_t handle) {
  const Stamps stamps("Close");
  HandleRecord* r = Record(handle);
  if (!r) return KV_SMEM_NOTOPEN;
  SharedTable* t = S().table();
  CardLock lock;
  const int channel = r->channel, side = r->side;
  if (Shared32(t->entries[EntryIndex(channel, 3 - side)].open) != 1) UnmapWindow(channel);
  SetShared32(t->entries[EntryIndex(channel, side)].open, 0);
  std::atomic_ref<std::uint16_t>(r->in_use).store(0);
  return 0;
}

std::int16_t kvoSmemRead(std::int16_t handle, void* buffer, std::int32_t capacity) {
  const Stamps stamps("Read");
  HandleRecord* r = Record(handle);
  if (!r) return KV_SMEM_NOTOPEN;
  Window* w = nullptr;
  if (const std::int16_t rc = WindowOf(*r, &w)) return rc;
  const Ring ring = w->ReceiveRing(r->side);
  if (Shared32(r->receive_mode) != 0) {
    const auto waiting = [&]() -> std::optional<bool> {
      const auto used = w->Used(ring);
      return used ? std::optional<bool>(*used > 0) : std::nullopt;
    };
    if (const std::int16_t rc = WaitOnRing(*w, waiting, Shared32(r->receive_timeout), r->cancel_receive)) return rc;
  }
  if (w->CardError()) return KV_SMEM_CARDERROR;
  const auto used = w->Used(ring);
  if (!used) return KV_SMEM_DATAERR;
  if (*used == 0) return 0;
  // A ring that holds less than its messages say is damaged: what waits is
  // dropped, so that the channel works again from the next message.
  if (*used < 4) {
    w->Drop(ring);
    return KV_SMEM_DATAERR;
  }
  std::uint8_t head[4];
  w->Peek(ring, head, 4);
  const std::uint32_t length = static_cast<std::uint32_t>(head[0] | head[1] << 8);
  if (4 + length > *used) {
    w->Drop(ring);
    return KV_SMEM_DATAERR;
  }
  if (length > kSmemMaxMessage || capacity < 0 || length > static_cast<std::uint32_t>(capacity) || !buffer) {
    w->Advance(ring, 4 + length);
    return KV_SMEM_ILLEGALSIZE;
  }
  std::uint8_t message[4 + kSmemMaxMessage];
  w->Peek(ring, message, 4 + length);
  std::memcpy(buffer, message + 4, length);
  w->Advance(ring, 4 + length);
  return static_cast<std::int16_t>(length);
}

std::int16_t kvoSmemWrite(std::int16_t handle, const void* data, std::int32_t length) {
  const Stamps stamps("Write");
  HandleRecord* r = Record(handle);
  if (!r) return KV_SMEM_NOTOPEN;
  if (length > kSmemMaxMessage || length < 0 || (length > 0 && !data)) return KV_SMEM_ILLEGALSIZE;
  if (length == 0) return 0;
  std::uint8_t message[4 + kSmemMaxMessage] = {};
  message[0] = static_cast<std::uint8_t>(length);
  message[1] = static_cast<std::uint8_t>(length >> 8);
  std::memcpy(message + 4, data, static_cast<std::size_t>(length));
  Window* w = nullptr;
  if (const std::int16_t rc = WindowOf(*r, &w)) return rc;
  const Ring ring = w->SendRing(r->side);
  const auto n = static_cast<std::uint32_t>(length) + 4;
  // The message takes whole 16-bit words of the ring.
  const auto room = [&]() -> std::optional<bool> {
    const auto free = w->Free(ring);
    return free ? std::optional<bool>(*free >= n + (n & 1)) : std::nullopt;
  };
  if (const std::int16_t rc = WaitOnRing(*w, room, Shared32(r->send_timeout), r->cancel_send)) return rc;
  w->Put(ring, message, n);
  if (Shared32(r->send_notify) == 1)
    if (const std::int16_t rc = Command(*w, r->side, 1, Shared32(r->send_timeout))) return rc;
  return static_cast<std::int16_t>(length);
}

std::uint32_t kvoSmemDirectRead(std::int16_t handle, std::uint32_t offset) {
  HandleRecord* r = Record(handle);
  if (!r) return 0;
  std::lock_guard lock(S().windows_mutex);
  const MappedWindow& m = S().windows[r->channel];
  if (!m.window || offset > m.window->size() - 4) return 0;
  std::uint32_t v;
  std::memcpy(&v, m.window->base() + offset, 4);
  return v;
}

std::uint32_t kvoSmemDirectWrite(std::int16_t handle, std::uint32_t offset, std::uint32_t value) {
  HandleRecord* r = Record(handle);
  if (!r) return 0;
  std::lock_guard lock(S().windows_mutex);
  const MappedWindow& m = S().windows[r->channel];
  if (!m.window || offset > m.window->size() - 4) return 0;
  std::memcpy(m.window->base() + offset, &value, 4);
  return value;
}

std::int16_t kvoSmemIoctl(std::int16_t handle, std::int32_t function, std::int32_t* value) {
  HandleRecord* r = Record(handle);
  if (!r) return KV_SMEM_NOTOPEN;
  Window* w = nullptr;
  if (const std::int16_t rc = WindowOf(*r, &w)) return rc;
  const bool needs_value = function != 3 && function != 4 && function != 260;
  if (needs_value && !value) return KV_SMEM_SETDATAERR;
  switch (function) {
    case 1: SetShared32(r->receive_timeout, static_cast<std::uint32_t>(*value)); return 0;
    case 2: SetShared32(r->send_timeout, static_cast<std::uint32_t>(*value)); return 0;
    case 3: SetShared32(r->cancel_receive, 1); return 0;
    case 4: SetShared32(r->cancel_send, 1); return 0;
    case 6: *value = static_cast<std::int32_t>(Shared32(r->receive_timeout)); return 0;
    case 257:
      if (*value < 0 || *value > 2) return KV_SMEM_SETDATAERR;
      SetShared32(r->receive_mode, static_cast<std::uint32_t>(*value));
      return 0;
    case 258:
      if (*value != 0 && *value != 1) return KV_SMEM_SETDATAERR;
      SetShared32(r->send_notify, static_cast<std::uint32_t>(*value));
      return 0;
    case 259: {
      if (const std::int16_t rc = Command(*w, 0, 1, Shared32(r->send_timeout))) return rc;
      if (const std::int16_t rc = WaitForCard(*w, Shared32(r->send_timeout))) return rc;
      std::memcpy(value, w->identification(), 256);
      return 0;
    }
    case 260: return 0;
    case 263: {
      const auto used = w->Used(w->ReceiveRing(r->side));
      if (!used) return KV_SMEM_DATAERR;
      *value = *used == 0 ? 1 : 0;
      return 0;
    }
    default: return KV_SMEM_UNKNOWNFUNC;
  }
}

}  // extern "C"
