/*
 * Offers C functions for memory blocks, shared memory, named mutexes, thread-local slots, text
 * conversion and module lookup, built on the platform layer and the C library. Blocks and mutexes
 * are named by integer handles and shared memory by the address of its view; each of the three
 * kinds has its own process-wide table behind its own mutex. A caller allocates a block, locks the
 * handle to get an address, unlocks it and frees it. Thread-local values and the last NC error are
 * kept per thread, so they need no lock.
 */
#include "kvo/kvowin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/library.h"
#include "platform/named_mutex.h"
#include "platform/profile.h"
#include "platform/shared_memory.h"
#include "platform/text.h"

namespace {

// Largest block the stand-in hands out: a request never needs more.
constexpr std::uint32_t kMaxBlockSize = 256u << 20;

// One slot of the table. A freed slot stays in the vector with used false and keeps its
// generation, so that the next allocation there can count on from it.
struct Block {
  // Held through a pointer, so the address handed out by a lock stays the same when the slot
  // vector grows and moves its Block objects.
  std::unique_ptr<std::uint8_t[]> bytes;
  std::uint32_t size = 0;
  std::uint16_t generation = 0;
  std::uint32_t locks = 0;
  bool used = false;
};

// Handle = generation << 16 | (slot + 1): a freed handle never names the
// block that reuses its slot.
struct BlockTable {
  // Guards slots and free; the block functions hold it for their whole run.
  std::mutex mutex;
  std::vector<Block> slots;
  // Zero-based indexes of released slots; the one released last is reused first.
  std::vector<std::uint32_t> free;

  // Call it with the mutex held and drop the pointer before letting go: an allocation may grow the
  // vector and move the blocks.
  Block* Find(std::uint32_t handle) {
    // The low half is the slot number plus one, so 0 there names no slot and handle 0 is refused
    // along with stale ones.
    const std::uint32_t slot = (handle & 0xffff);
    if (slot == 0 || slot > slots.size()) return nullptr;
    Block& b = slots[slot - 1];
    if (!b.used || b.generation != (handle >> 16)) return nullptr;
    return &b;
  }
};

// The tables live until the process ends: libraries unloaded after this one
// still release their blocks, maps and mutexes at exit.
BlockTable& Blocks() {
  static auto* table = new BlockTable;
  return *table;
}

// Members are destroyed in reverse order, so the view goes before the memory it was mapped from.
struct MappedArea {
  platform::SharedMemory memory;
  platform::SharedMemoryView view;
};
std::mutex g_maps_mutex;
// Keyed by the address the view starts at, which is also what the caller holds; g_maps_mutex must
// be held around each use.
std::map<void*, std::unique_ptr<MappedArea>>& Maps() {
  static auto* maps = new std::map<void*, std::unique_ptr<MappedArea>>;
  return *maps;
}

std::mutex g_mutexes_mutex;
std::map<std::int32_t, std::shared_ptr<platform::NamedMutex>>& Mutexes() {
  static auto* mutexes = new std::map<std::int32_t, std::shared_ptr<platform::NamedMutex>>;
  return *mutexes;
}
// Guarded by g_mutexes_mutex. Handles count up from 1, and closing a mutex does not give its
// number back.
std::int32_t g_next_mutex = 1;
// Numbers the mutexes made without a name. Atomic because it is raised before g_mutexes_mutex is
// taken.
std::atomic<unsigned> g_anonymous{0};

constexpr int kTlsSlots = 64;
// Which indexes are taken is shared by the whole process, while the values in t_tls belong to each
// thread.
std::atomic<bool> g_tls_used[kTlsSlots];
thread_local void* t_tls[kTlsSlots];
// Execute in ncwire stores the outcome of a request here, so a thread reads the error of its own
// last request and not that of another thread.
thread_local std::uint32_t t_last_nc_error = 0;

// Returns a shared owner, so a mutex closed by one thread lives on until another thread's wait on
// it is over. The table lock is gone by then, and a long wait holds up no other handle.
std::shared_ptr<platform::NamedMutex> FindMutex(std::int32_t handle) {
  std::lock_guard lock(g_mutexes_mutex);
  auto it = Mutexes().find(handle);
  return it == Mutexes().end() ? nullptr : it->second;
}

}  // namespace

extern "C" {

// Returns a handle, or 0 when the size is over the limit, the slots are used up or memory runs
// out. The first block of a process gets slot 0 and generation 1, hence 0x00010001; freed and
// allocated again, the same slot gives 0x00020001.
std::uint32_t kvowinAllocBlock(std::uint32_t size) {
  if (size > kMaxBlockSize) return 0;
  auto& table = Blocks();
  std::lock_guard lock(table.mutex);
  std::uint32_t slot;
  if (!table.free.empty()) {
    slot = table.free.back();
    table.free.pop_back();
  } else {
    // Slot number plus one must fit the handle's low 16 bits, so 0xffff slots are the most there
    // can be.
    if (table.slots.size() >= 0xffff) return 0;
    table.slots.emplace_back();
    slot = static_cast<std::uint32_t>(table.slots.size() - 1);
  }
  Block& b = table.slots[slot];
  // The trailing parentheses zero the bytes. An empty block still gets one byte, so that locking
  // it yields an address and not the null that stands for a bad handle.
  b.bytes.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
  if (!b.bytes) {
    // The slot goes back on the free list, otherwise it would be lost for good; its generation has
    // not moved yet.
    table.free.push_back(slot);
    return 0;
  }
  b.size = size;
  b.used = true;
  b.locks = 0;
  b.generation = static_cast<std::uint16_t>(b.generation + 1);
  // After 65535 the counter wraps to 0, which is skipped: generations run from 1 to 65535.
  if (b.generation == 0) b.generation = 1;
  return static_cast<std::uint32_t>(b.generation) << 16 | (slot + 1);
}

void kvowinFreeBlock(std::uint32_t handle) {
  auto& table = Blocks();
  std::lock_guard lock(table.mutex);
  Block* b = table.Find(handle);
  if (!b) return;
  b->bytes.reset();
  b->used = false;
  b->size = 0;
  // Find has accepted the handle, so its low half is at least 1 and the subtraction gives the
  // slot's index.
  table.free.push_back((handle & 0xffff) - 1);
}

// Adds one to the lock count and returns the address of the bytes, or null for a handle that names
// no block in use.
void* kvowinLockBlock(std::uint32_t handle) {
  auto& table = Blocks();
  std::lock_guard lock(table.mutex);
  Block* b = table.Find(handle);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.get();
}

// Returns 1 when a lock was taken back, and 0 for an unknown handle or a block that has no lock
// left, so the count cannot fall below zero.
std::int32_t kvowinUnlockBlock(std::uint32_t handle) {
  auto& table = Blocks();
  std::lock_guard lock(table.mutex);
  Block* b = table.Find(handle);
  if (!b || b->locks == 0) return 0;
  --b->locks;
  return 1;
}

std::uint32_t kvowinBlockSize(std::uint32_t handle) {
  auto& table = Blocks();
  std::lock_guard lock(table.mutex);
  Block* b = table.Find(handle);
  // 0 stands both for an unknown handle and for an empty block; BuildRequest in ncwire refuses a
  // record in either case.
  return b ? b->size : 0;
}

void kvowinCopy(const void* source, void* destination, std::uint32_t count) {
  // memmove allows the two ranges to overlap. With a count of 0 neither pointer is touched, so
  // both may be null then.
  if (count) std::memmove(destination, source, count);
}
void kvowinZero(void* destination, std::uint32_t count) {
  if (count) std::memset(destination, 0, count);
}

// Returns the address of the mapped view, or null on failure. That address is the key for
// kvowinViewSize and kvowinReleaseSharedMemory, so the caller has to keep it unchanged.
void* kvowinOpenSharedMemory(const char* name, std::uint32_t size, std::uint32_t, std::uint32_t* flags) {
  // Cleared before the first check, so a failed call leaves 0 here.
  if (flags) *flags = 0;
  if (!name) return nullptr;
  auto area = std::make_unique<MappedArea>();
  auto created = platform::CreateSharedMemory(name, size);
  if (!created.ok()) return nullptr;
  const bool existed = created.already_existed();
  area->memory = std::move(created.handle);
  area->view = area->memory.Map();
  if (!area->view.valid()) return nullptr;
  void* data = area->view.data();
  if (flags && existed) *flags |= kKvoSharedMemoryExisted;
  std::lock_guard lock(g_maps_mutex);
  Maps()[data] = std::move(area);
  return data;
}

void kvowinReleaseSharedMemory(void* view) {
  std::lock_guard lock(g_maps_mutex);
  // Erasing the entry destroys the view and the memory object with it; an address that is not in
  // the table changes nothing.
  Maps().erase(view);
}

std::int32_t kvowinViewSize(void* view, std::uint32_t* size) {
  std::lock_guard lock(g_maps_mutex);
  auto it = Maps().find(view);
  if (it == Maps().end() || !size) return 0;
  *size = static_cast<std::uint32_t>(it->second->view.size());
  return 1;
}

// Returns a handle from 1 up, or -1 when the platform cannot create the mutex. Without a name, the
// process id and a counter make one: the first in process 1234 is kvowin-private-1234-0.
std::int32_t kvowinCreateMutex(const char* name, std::uint32_t) {
  std::string object = name ? name : "";
  if (object.empty())
    object = "kvowin-private-" + std::to_string(getpid()) + "-" + std::to_string(g_anonymous.fetch_add(1));
  auto created = platform::CreateNamedMutex(object, false);
  if (!created.ok()) return -1;
  std::lock_guard lock(g_mutexes_mutex);
  const std::int32_t handle = g_next_mutex++;
  Mutexes()[handle] = std::make_shared<platform::NamedMutex>(std::move(created.handle));
  return handle;
}

void kvowinCloseMutex(std::int32_t handle) {
  std::lock_guard lock(g_mutexes_mutex);
  // Drops the table's share only; a wait that already looked the mutex up keeps its own.
  Mutexes().erase(handle);
}

// Returns 0 once the caller owns the mutex, -1 for an unknown handle, and otherwise the platform's
// wait code as it is. A negative time waits without limit.
std::int32_t kvowinWaitMutex(std::int32_t handle, std::int32_t milliseconds) {
  auto mutex = FindMutex(handle);
  if (!mutex) return -1;
  const std::uint32_t timeout = milliseconds < 0 ? platform::ipc::kInfinite : static_cast<std::uint32_t>(milliseconds);
  const std::uint32_t r = mutex->Wait(timeout);
  // An abandoned mutex counts as taken: the wait has made the caller its owner, who must release
  // it as usual.
  return r == platform::ipc::kWaitObject0 || r == platform::ipc::kWaitAbandoned ? 0 : static_cast<std::int32_t>(r);
}

// Waits as kvowinWaitMutex does, but also tells through abandoned whether the previous owner ended
// without releasing, in which case the data it guarded may be half changed.
std::int32_t kvowinWaitMutexEx(std::int32_t handle, std::int32_t milliseconds, std::int32_t* abandoned) {
  if (abandoned) *abandoned = 0;
  auto mutex = FindMutex(handle);
  if (!mutex) return -1;
  const std::uint32_t timeout = milliseconds < 0 ? platform::ipc::kInfinite : static_cast<std::uint32_t>(milliseconds);
  const std::uint32_t r = mutex->Wait(timeout);
  if (r == platform::ipc::kWaitAbandoned && abandoned) *abandoned = 1;
  return r == platform::ipc::kWaitObject0 || r == platform::ipc::kWaitAbandoned ? 0 : static_cast<std::int32_t>(r);
}

std::int32_t kvowinReleaseMutex(std::int32_t handle) {
  auto mutex = FindMutex(handle);
  return mutex && mutex->Release() ? 1 : 0;
}

std::int32_t kvowinTlsAlloc() {
  for (int i = 0; i < kTlsSlots; ++i) {
    bool expected = false;
    // Test and claim are one atomic step, so two threads allocating at once cannot get the same
    // index.
    if (g_tls_used[i].compare_exchange_strong(expected, true)) return i;
  }
  return -1;
}
void kvowinTlsFree(std::int32_t index) {
  if (index >= 0 && index < kTlsSlots) g_tls_used[index] = false;
}
std::int32_t kvowinTlsSet(std::int32_t index, void* value) {
  // An index out of range or not allocated is refused, so a store outside t_tls cannot happen.
  if (index < 0 || index >= kTlsSlots || !g_tls_used[index]) return 0;
  t_tls[index] = value;
  return 1;
}
void* kvowinTlsGet(std::int32_t index) {
  if (index < 0 || index >= kTlsSlots || !g_tls_used[index]) return nullptr;
  return t_tls[index];
}

std::uint32_t kvowinGetLastNcError() { return t_last_nc_error; }
void kvowinSetLastNcError(std::uint32_t code) { t_last_nc_error = code; }

std::int32_t kvowinGetIniInt(const char* section, const char* key, std::int32_t fallback, const char* file) {
  if (!file) return fallback;
  return platform::GetPrivateProfileInt(section, key, fallback, file);
}

// Asks nobody: the text goes to stderr and the answer is 1 at once, so a caller does not block.
std::int32_t kvowinMessageBox(std::uint32_t, const char* text, std::uint32_t, std::uint32_t) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  return 1;
}

// Only logs the request; the machine keeps running and the caller gets 0.
std::int32_t kvowinShutdownPc(std::int32_t mode) {
  std::fprintf(stderr, "PC shutdown requested (mode %d)\n", static_cast<int>(mode));
  return 0;
}

void* kvowinGetModuleFunction(const char* module, const char* function) {
  if (!module || !function) return nullptr;
  // A module fetched from stays loaded while the process runs, as its
  // functions stay in use; one load a module name, not one a call.
  static std::mutex lock;
  static std::map<std::string, platform::HMODULE> loaded;
  std::lock_guard<std::mutex> hold(lock);
  // A name seen for the first time gets a null entry. If loading fails the entry stays null, so
  // the next call for that name tries again.
  platform::HMODULE& handle = loaded[module];
  if (!handle) handle = platform::LoadLibrary(module);
  return handle ? platform::GetProcAddress(handle, function) : nullptr;
}

std::int32_t kvowinIsModuleLoaded(std::uint32_t, const char* module) {
  if (!module) return 0;
  const auto file = platform::ResolveLibrary(module);
  if (!file) return 0;
  // RTLD_NOLOAD yields a handle only if the library is already in the process, so the question
  // itself loads nothing.
  void* handle = dlopen(file->c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return 0;
  // A successful dlopen adds a reference even with RTLD_NOLOAD; without this the library could not
  // be unloaded later.
  dlclose(handle);
  return 1;
}

// Returns 0 on success, 1 for a null pointer or text that the strict conversion refuses, and 3
// when the room is too small. Capacity counts char16_t units with the terminator: "abc" needs 4.
std::int32_t kvowinMultiByteToWide(const char* source, char16_t* destination, std::int32_t capacity) {
  if (!source || !destination) return 1;
  const auto wide = platform::Utf8ToUtf16Strict(source);
  if (!wide) return 1;
  // The sign is tested first, because a negative capacity cast to size_t would pass as a huge one.
  if (capacity < 0 || wide->size() + 1 > static_cast<std::size_t>(capacity)) return 3;
  std::memcpy(destination, wide->data(), wide->size() * 2);
  destination[wide->size()] = 0;
  return 0;
}

// Mirrors kvowinMultiByteToWide with the same return codes, but count is in bytes, again with the
// terminator.
std::int32_t kvowinWideToMultiByte(const char16_t* source, char* destination, std::int32_t count) {
  if (!source || !destination) return 1;
  const auto narrow = platform::Utf16ToUtf8Strict(source);
  if (!narrow) return 1;
  if (count < 0 || narrow->size() + 1 > static_cast<std::size_t>(count)) return 3;
  std::memcpy(destination, narrow->data(), narrow->size() + 1);
  return 0;
}

// Units to allocate before kvowinMultiByteToWide, terminator included: 4 for "abc", 0 for null.
std::int32_t kvowinWideNeeded(const char* source) {
  if (!source) return 0;
  return static_cast<std::int32_t>(platform::Utf8ToUtf16(source).size() + 1);
}

std::int32_t kvowinMultiByteNeeded(const char16_t* source) {
  if (!source) return 0;
  return static_cast<std::int32_t>(platform::Utf16ToUtf8(source).size() + 1);
}

// Counts the bits set in the low 16: mask 0x0015 gives 3. A bit above them gives -1 and leaves
// count untouched.
std::int32_t kvowinAxisCount(std::uint32_t mask, std::int32_t* count) {
  if (mask >> 16) return -1;
  const int n = std::popcount(mask);
  if (count) *count = n;
  return n;
}

// Unpacks one value from a buffer of three words and the value bytes: the second word is the wire
// type, the third the value's length n. The type is compared before the length, so a mismatch
// reports kTypeError even if the length is bad too.
std::int32_t kvowinTakeModalItem(std::uint32_t, const void* buffer, std::int32_t wire_type, void* item,
                                 std::uint32_t item_size) {
  constexpr std::int32_t kTypeError = static_cast<std::int32_t>(0x80000099u);
  constexpr std::int32_t kDamaged = static_cast<std::int32_t>(0x80000097u);
  if (!buffer || !item) return kDamaged;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::uint32_t head[3];
  std::memcpy(head, in, sizeof head);
  const std::uint32_t n = head[2];
  if (static_cast<std::int32_t>(head[1]) != wire_type) return kTypeError;
  // The loader's buffer holds at most one slot of the NC's modal data area.
  if (n > 4096 - sizeof head) return kDamaged;
  const std::uint8_t* value = in + sizeof head;
  auto* out = static_cast<std::uint8_t*>(item);
  switch (wire_type) {
    case 1: case 2: case 3: case 4: case 5: {
      // Types 1 to 5 take 1, 2, 4, 8 and 8 bytes, and n must match exactly.
      const std::uint32_t size = wire_type == 1 ? 1 : wire_type == 2 ? 2 : wire_type == 3 ? 4 : 8;
      if (n != size || item_size < size) return kDamaged;
      std::memcpy(out, value, size);
      return 0;
    }
    case 16: case 17: case 18: case 19: {
      // The packed text: its length word as the NC gave it and as many of
      // its bytes as the item's block holds (the caller's check then finds
      // a text that does not fit).
      std::uint32_t length = 0;
      if (n >= 4) std::memcpy(&length, value, 4);
      // The text's own length must lie within the value: with n at 14 it may be 10 at most.
      if (n < 4 || item_size < 4 || length > n - 4) return kDamaged;
      std::memcpy(out, value, 4);
      // With n at 14 and an item of 8 bytes, 4 text bytes are copied after the length word, which
      // still says 10.
      std::memcpy(out + 4, value + 4, std::min<std::uint32_t>(n - 4, item_size - 4));
      return 0;
    }
    default: return kTypeError;
  }
}

// Splits seconds since 1970 into calendar fields in the process's local time zone. In UTC, 0 gives
// 1970, month 1, day 1, day_of_week 4, as Sunday is 0.
std::int32_t kvowinNcTimeToCalendar(std::uint32_t time, std::uint32_t, KvoCalendarTime* out) {
  if (!out) return 0;
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  // tm counts years from 1900 and months from 0, hence the two additions.
  out->year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  out->month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  out->day_of_week = static_cast<std::uint16_t>(tm.tm_wday);
  out->day = static_cast<std::uint16_t>(tm.tm_mday);
  out->hour = static_cast<std::uint16_t>(tm.tm_hour);
  out->minute = static_cast<std::uint16_t>(tm.tm_min);
  out->second = static_cast<std::uint16_t>(tm.tm_sec);
  out->millisecond = 0;
  return 1;
}

std::uint32_t kvowinTickCount() { return platform::CurrentClock().TickCount(); }

std::int32_t kvowinWaitPass(std::uint32_t, std::uint32_t, std::uint32_t) { return 1; }

// Takes a lock kept in a plain word: 0 means free, so value must not be 0. Returns once the word
// went from 0 to value, sleeping between tries.
void kvowinTakeLockWord(volatile std::uint32_t* word, std::uint32_t value) {
  if (!word) return;
  auto* atomic_word = reinterpret_cast<std::atomic<std::uint32_t>*>(const_cast<std::uint32_t*>(word));
  std::uint32_t expected = 0;
  while (!atomic_word->compare_exchange_weak(expected, value)) {
    // A failed exchange has put the holder's value into expected; left there, the next try would
    // match it and take the lock from the holder.
    expected = 0;
    platform::CurrentClock().Sleep(1);
  }
}

// Stores 0 whatever the word holds, so only the holder may call it.
void kvowinReleaseLockWord(volatile std::uint32_t* word, std::uint32_t) {
  if (!word) return;
  reinterpret_cast<std::atomic<std::uint32_t>*>(const_cast<std::uint32_t*>(word))->store(0);
}

}  // extern "C"
