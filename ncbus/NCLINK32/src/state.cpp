/*
 * Holds the state the library shares within one process and runs its life from load to unload. A
 * constructor function sets up the thread slot, backup-copy table, callbacks and mutexes; the
 * device-use table and caches wait for FirstUse, which SendRequest triggers. SendRequest is the
 * common way out for requests: it picks the route or the direct wire call and records the last NC
 * error for the thread or the library. Unloading undoes this in an order that matters, finishing
 * open backup copies before their shared memory goes. The block, lock and word helpers that
 * request builders use are here too.
 */
#include "state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"
#include "kvo/ncwire.h"
#include "kvo/small_components.h"
#include "kvo/timing_trace.h"
#include "modal_cache.h"
#include "nclink/device_use_table.h"
#include "nclink/nclink32.h"
#include "platform/folders.h"
#include "platform/library.h"
#include "platform/named_mutex.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/shared_memory.h"

namespace nclink {
namespace {

namespace fs = std::filesystem;

// Backup-copy table "BKCPY_MAP_FILE": 10 records of 2,368 bytes.
constexpr std::size_t kBackupRecords = 10;
constexpr std::size_t kBackupRecordSize = 2368;
// Each side takes 16 bytes as used here: address at +0, NC handle at +4 and a PC handle at +12.
constexpr std::size_t kBackupSideA = 1072, kBackupSideB = 1088;

struct LibraryState {
  // For this slot and the mutexes below, -1 means not created; unloading closes those from 0 up.
  std::int32_t tls = -1;
  ErrorRecord library_record{};
  std::uint32_t pid = 0;
  std::int32_t modalsink_mutex = -1, key_data_mutex = -1, background_mutex = -1;
  std::atomic<RemoteRoute> route{nullptr};
  std::atomic<std::uint8_t> connected[256] = {};
  std::once_flag first_use;
  // Device-use table.
  std::int32_t device_mutex = -1;
  // Non-null means device_mutex is valid too; other code tests just this pointer before waiting on
  // the mutex.
  DeviceUseTable* device_table = nullptr;
  // Per machine number, the device name this process holds a slot under
  // (changed under the device-use mutex): a connection moves from it.
  std::array<std::string, 256> registered;
  // Backup copies.
  platform::NamedMutex backup_running;
  platform::SharedMemory backup_map;
  platform::SharedMemoryView backup_view;
  std::mutex backup_lock;
  kvo::TimingTrace trace;  // TICKLOG32 while traced, freed at unload
  platform::HMODULE background = nullptr;    // the background library once started
};

// Allocated and not deleted, because thread-record destructors and the unload function still use
// it while static objects are being destroyed.
LibraryState& S() {
  static LibraryState* state = new LibraryState;  // lives until the process ends
  return *state;
}

// Frees a thread's record when the thread ends.
struct ThreadRecordOwner {
  ErrorRecord* record = nullptr;
  ~ThreadRecordOwner() {
    if (!record) return;
    // The slot is emptied if it still holds this record, so it does not keep a pointer to deleted
    // memory.
    if (S().tls >= 0 && kvowinTlsGet(S().tls) == record) kvowinTlsSet(S().tls, nullptr);
    delete record;
  }
};
thread_local ThreadRecordOwner t_record;

// Checks neither the view nor the index; callers make sure the view is valid and i is below
// kBackupRecords. Record 3 starts at byte 7104.
std::uint8_t* BackupRecord(std::size_t i) {
  return static_cast<std::uint8_t*>(S().backup_view.data()) + i * kBackupRecordSize;
}

// A first word of 0xffffffff equals no record index, which marks the record as free for
// FinishBackupCopies. Both sides get handle -1 and address 0.
void ClearBackupRecord(std::uint8_t* r) {
  std::memset(r, 0, kBackupRecordSize);
  PutWord(r, 0, 0xffffffffu);
  PutWord(r, 12, 0xffffffffu);
  PutWord(r, kBackupSideA + 4, 0xffffffffu);
  PutWord(r, kBackupSideB + 4, 0xffffffffu);
}

void OpenBackupTable() {
  auto mutex = platform::CreateNamedMutex("BKCPY_RUNNING", false);
  if (!mutex.ok()) return;
  S().backup_running = std::move(mutex.handle);
  // Held across the probe, creation and clearing, so that two processes starting together do not
  // both take the table for new, or use it before it is cleared.
  S().backup_running.Wait(platform::ipc::kInfinite);
  // Must come before the create call, after which the name would exist in either case.
  const bool is_new = !platform::OpenSharedMemory("BKCPY_MAP_FILE").ok();
  auto map = platform::CreateSharedMemory("BKCPY_MAP_FILE", kBackupRecords * kBackupRecordSize);
  if (map.ok()) {
    S().backup_map = std::move(map.handle);
    S().backup_view = S().backup_map.Map();
    // A map smaller than ten records is given up, since BackupRecord would reach past its end. An
    // invalid view means there is no table.
    if (S().backup_view.valid() && S().backup_view.size() < kBackupRecords * kBackupRecordSize)
      S().backup_view = platform::SharedMemoryView();
    if (S().backup_view.valid() && is_new)
      for (std::size_t i = 0; i < kBackupRecords; ++i) ClearBackupRecord(BackupRecord(i));
  }
  S().backup_running.Release();
}

std::int32_t ValueQuery(std::uint32_t, std::uint32_t*) { return KV_PCSYS_NOVALUE; }

// Function tables handed out at load. The first word is the table's size;
// the entries are this process's function addresses.
struct AlmTextTable {
  // The receiver is handed a bare address, so the order of the members is the layout it sees.
  std::uint32_t size = sizeof(AlmTextTable);
  std::int32_t (*value_query)(std::uint32_t, std::uint32_t*) = ValueQuery;
  decltype(&kvoFSOpenFile) open_file = kvoFSOpenFile;
  decltype(&kvoFSReadFile) read_file = kvoFSReadFile;
  decltype(&kvoFSCloseFile) close_file = kvoFSCloseFile;
  decltype(&kvoFSStatFile) stat_file = kvoFSStatFile;
};
struct ApiSelTable {
  std::uint32_t size = sizeof(ApiSelTable);
  decltype(&kvoGetData) get_data = kvoGetData;
};
// Both tables hold constants and are therefore filled in before the load function below passes on
// their addresses.
AlmTextTable g_almtext_table;
ApiSelTable g_apisel_table;

// Process load.
__attribute__((constructor)) void LoadLibraryState() {
  LibraryState& s = S();
  s.tls = kvowinTlsAlloc();
  // Without a thread slot the rest of the setup is skipped; the mutexes stay at -1, which
  // unloading accepts.
  if (s.tls < 0) return;
  ThreadRecord();
  OpenBackupTable();
  // The callback table is handed over when the module is already loaded; it is not loaded for this
  // purpose.
  if (kvowinIsModuleLoaded(0, "almtext32.dll")) {
    using SetCallback = std::int32_t (*)(const void*);
    if (auto set = reinterpret_cast<SetCallback>(kvowinGetModuleFunction("almtext32.dll", "AlmTextNclink32SetCallback")))
      set(&g_almtext_table);
  }
  apiselRegister(reinterpret_cast<const std::uint32_t*>(&g_apisel_table));
  kvocfgInitialize();
  s.pid = static_cast<std::uint32_t>(getpid());
  s.trace.SetUp(reinterpret_cast<const void*>(&LoadLibraryState));
  s.modalsink_mutex = kvowinCreateMutex("MutexExecModalsink", 0);
  s.key_data_mutex = kvowinCreateMutex("vncSwitchKeyDataMutex", 0);
  s.background_mutex = kvowinCreateMutex(nullptr, 0);
}

// Process unload.
__attribute__((destructor)) void UnloadLibraryState() {
  LibraryState& s = S();
  TearDownCaches();
  s.trace.Stop();
  // The route is dropped before the background library it uses is freed, so that later requests do
  // not jump into unloaded code.
  SetRoute(nullptr);
  if (s.background) platform::FreeLibrary(s.background);
  s.background = nullptr;
  for (std::int32_t* m : {&s.modalsink_mutex, &s.key_data_mutex, &s.background_mutex}) {
    if (*m >= 0) kvowinCloseMutex(*m);
    *m = -1;
  }
  if (s.device_table && s.device_mutex >= 0) {
    // This process's entries are removed under the mutex, as other processes share the table. The
    // mapping and the mutex handle are released even if the wait fails.
    if (kvowinWaitMutex(s.device_mutex, -1) == 0) {
      RemoveProcess(*s.device_table, s.pid);
      kvowinReleaseMutex(s.device_mutex);
    }
    kvowinReleaseSharedMemory(s.device_table);
    kvowinCloseMutex(s.device_mutex);
    s.device_table = nullptr;
    s.device_mutex = -1;
  }
  // Needs the backup view, so it runs before the view, the map and the named mutex are released,
  // in that order.
  FinishBackupCopies();
  s.backup_view = platform::SharedMemoryView();
  s.backup_map = platform::SharedMemory();
  s.backup_running = platform::NamedMutex();
}

}  // namespace

// Creates the record at a thread's first call and stores it both in its owner, which frees it, and
// in the thread slot. Returns null without a slot or memory, so callers must check.
ErrorRecord* ThreadRecord() {
  if (t_record.record) return t_record.record;
  if (S().tls < 0) return nullptr;
  auto* record = new (std::nothrow) ErrorRecord{};
  if (!record) return nullptr;
  t_record.record = record;
  kvowinTlsSet(S().tls, record);
  return record;
}

ErrorRecord& LibraryRecord() { return S().library_record; }

void Stamp(const char* name, char in_or_out) {
  // Stamp("ReadMdl", 'I') gives the trace text "32.ReadMdl I".
  S().trace.Stamp(platform::FormatC("32.%s %c", name, in_or_out).c_str());
}

namespace {

// The device-use table, only on the NC's own computer.
void OpenDeviceUseTable() {
  // FirstUse calls this once, so an early return here leaves the process without the table, and
  // SendRequest then uses ncwireExecute.
  if (kvocfgOnNcComputer() != 1) return;
  LibraryState& s = S();
  const std::int32_t mutex = kvowinCreateMutex(kDeviceUseMutexName, 0);
  if (mutex < 0) return;
  // Held until the table is initialised, so another process does not read a new table half filled.
  if (kvowinWaitMutex(mutex, -1) != 0) {
    kvowinCloseMutex(mutex);
    return;
  }
  std::uint32_t flags = 0;
  void* map = kvowinOpenSharedMemory(kDeviceUseMapName, kDeviceUseMapSize, 0, &flags);
  std::uint32_t size = 0;
  // A mapping too small for the table is released and treated like a failed open.
  if (map && (kvowinViewSize(map, &size) != 1 || size < sizeof(DeviceUseTable))) {
    kvowinReleaseSharedMemory(map);
    map = nullptr;
  }
  if (!map) {
    kvowinReleaseMutex(mutex);
    kvowinCloseMutex(mutex);
    return;
  }
  // An existing table holds other processes' entries and must not be initialised again.
  if (!(flags & kKvoSharedMemoryExisted)) InitDeviceUseTable(*static_cast<DeviceUseTable*>(map));
  kvowinReleaseMutex(mutex);
  s.device_mutex = mutex;
  s.device_table = static_cast<DeviceUseTable*>(map);
}

}  // namespace

void FirstUse() {
  // Concurrent callers wait until both steps are done. Nothing inside may call FirstUse again on
  // the same thread, as a nested call on the same flag would deadlock.
  std::call_once(S().first_use, [] {
    OpenDeviceUseTable();
    BuildCaches();
  });
}

bool DeviceUseTableOpen() { return S().device_table != nullptr; }

bool RegisterDeviceName(std::uint32_t address, const std::string& old_name, const std::string& new_name) {
  LibraryState& s = S();
  // With no table there is nothing to register, and the caller may go on.
  if (!s.device_table) return true;
  DeviceUseResult result;
  if (kvowinWaitMutex(s.device_mutex, -1) == 0) {
    // The machine's configured IP stays what it was before the first
    // connection, and a route name is no IP at all: the connection that ends
    // is the one this process registered for the machine, so its slot is the
    // one given up.
    std::string* held = (address >> 24) < s.registered.size() ? &s.registered[address >> 24] : nullptr;
    const std::string& leaving = held && !held->empty() ? *held : old_name;
    result = RegisterDevice(*s.device_table, s.pid, leaving, new_name);
    // Cut to the length the entry's name field can hold with its terminator. If the device was not
    // added the name is cleared, and the next call falls back to old_name.
    if (held) *held = result.added ? new_name.substr(0, sizeof(DeviceUseEntry::name) - 1) : std::string();
    kvowinReleaseMutex(s.device_mutex);
  }
  // Bound only now: the device-use mutex and a cache mutex are never held
  // together.
  BindRow(address, result.entry, result.first_user);
  return result.added;
}

bool IsConnected(std::uint32_t machine) { return machine < 256 && S().connected[machine] != 0; }

RemoteRoute Route() { return S().route.load(); }
void SetRoute(RemoteRoute route) { S().route = route; }
// Bits 20 to 23 of the address select the route: 0x01100000 takes it, 0x01000000 does not. With no
// route set, both go direct.
bool UsesRoute(std::uint32_t address) { return (address & 0x00f00000u) != 0 && Route() != nullptr; }

std::int32_t BackgroundMutex() { return S().background_mutex; }

platform::HMODULE BackgroundLibrary(const char* name) {
  // Called under the background mutex; the route, once set, uses it for good.
  if (!S().background) S().background = platform::LoadLibrary(name);
  return S().background;
}
std::int32_t KeyDataMutex() { return S().key_data_mutex; }

std::int32_t SendRequest(std::uint32_t, std::uint32_t address, std::uint32_t code, std::uint32_t record) {
  ErrorRecord* thread_record = ThreadRecord();
  ErrorRecord* target = DeviceUseTableOpen() && thread_record ? thread_record : &LibraryRecord();
  // Address 0 skips the check. An unknown address returns here, before the last error is updated.
  if (address != 0 && !kvocfgCheckAddress(address, nullptr)) return 65;
  std::int32_t result;
  if (UsesRoute(address)) {
    result = Route()(static_cast<std::uint16_t>(code), record);
  } else {
    // Code 1 neither opens the tables nor marks the machine as connected.
    if (code != 1) FirstUse();
    if (DeviceUseTableOpen()) {
      // FirstUse may just have opened the table, so the choice of error record made above is
      // repeated.
      if (thread_record) target = thread_record;
      result = ncwireExecuteAt(code, record, address);
    } else {
      result = ncwireExecute(code, record);
    }
    // The top byte is the machine number, so 0x02000000 marks machine 2; number 0 is not recorded.
    const std::uint32_t machine = address >> 24;
    if (code != 1 && machine >= 1 && machine <= 255) S().connected[machine] = 1;
  }
  target->last_error = kvowinGetLastNcError();
  return result;
}

std::string BackupTempName(std::uint32_t handle) {
  // Handle 0x1f gives kvo0000001f.tmp. SpecialClose relies on this name to recognise a local
  // handle.
  return (platform::PrivateTempFolder() / platform::FormatC("%s%08x.tmp", "kvo", handle)).string();
}

std::int32_t SpecialClose(std::uint32_t context, std::uint32_t address, std::uint32_t handle) {
  // The temporary file lives in this process's private folder, so only a
  // handle this process recorded there is taken for a local file.
  const fs::path folder = platform::PrivateTempFolder();
  const fs::path temp = BackupTempName(handle);
  struct stat st{};
  // lstat does not follow links, so a symbolic link with this name fails the regular-file test.
  if (lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // For a local copy the handle is itself the file descriptor, and the temporary file contains
    // the path of the file to delete.
    close(static_cast<int>(handle));
    char name[256] = {};
    const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      const ssize_t n = read(fd, name, 255);
      close(fd);
      // The path ends at the first zero byte or after 255 bytes; a failed read gives an empty
      // path, and nothing but the temporary file is deleted.
      const std::string local(name, n > 0 ? strnlen(name, static_cast<std::size_t>(n)) : 0);
      // The named file is deleted only when it lies inside the same folder.
      if (!local.empty() && fs::path(local).is_absolute() && platform::StaysInside(folder, local) &&
          fs::path(local) != folder)
        unlink(local.c_str());
    }
    unlink(temp.c_str());
    return 0;
  }
  std::uint32_t out_address = 0, out_mask = 0, out_word = 0;
  std::int32_t out_section = 0, out_subsection = 0;
  // With no local file the handle belongs to the NC: it is converted to a data address and closed
  // by writing an empty item there.
  const std::int32_t r = apiselConvert(address, 1504, static_cast<std::int32_t>(handle), 0, nullptr, &out_address,
                                       &out_section, &out_subsection, &out_mask, &out_word);
  if (r != 0) return r | static_cast<std::int32_t>(0x80040200u);
  BytesItem empty{0, nullptr};
  return kvoSetData(context, out_address, out_section, out_subsection, out_mask, &empty, 259);
}

void FinishBackupCopies() {
  LibraryState& s = S();
  if (!s.backup_view.valid()) return;
  for (std::size_t i = 0; i < kBackupRecords; ++i) {
    std::lock_guard lock(s.backup_lock);
    std::uint8_t* r = BackupRecord(i);
    // A record in use holds its own index in its first word, so record 4 is handled when that word
    // is 4; a cleared one holds -1.
    if (static_cast<std::int32_t>(GetWord(r, 0)) != static_cast<std::int32_t>(i)) continue;
    for (std::size_t side : {kBackupSideA, kBackupSideB}) {
      const std::uint32_t address = GetWord(r, side);
      const std::uint32_t handle = GetWord(r, side + 4);
      if (address != 0) {
        char model[40] = {};
        if (!kvocfgCheckAddress(address, model)) continue;
        // Models beginning with Z2B close through SpecialClose, the others through the file-system
        // call.
        const std::int32_t rc = std::strncmp(model, "Z2B", 3) == 0 ? SpecialClose(0, address, handle)
                                                                   : kvoFSCloseFile(0, address, handle);
        if (rc >= 0) {
          PutWord(r, side, 0);
          PutWord(r, side + 4, 0xffffffffu);
        }
      } else {
        // A PC file handle in shared memory was written by another process
        // and names nothing of this one: it is forgotten, never closed here.
        PutWord(r, side + 12, 0);
      }
    }
    // The whole record is reset after both sides have been tried, whatever the closes returned.
    ClearBackupRecord(r);
  }
}

Block::Block(std::uint32_t size) : handle_(kvowinAllocBlock(size)), size_(size) {}
// Handle 0 stands for a failed allocation and is not freed.
Block::~Block() {
  if (handle_) kvowinFreeBlock(handle_);
}

Locked::Locked(const Block& block)
    : handle_(block.handle()), data_(static_cast<std::uint8_t*>(block.ok() ? kvowinLockBlock(block.handle()) : nullptr)) {}
// Covers early returns; after an explicit Unlock it does nothing.
Locked::~Locked() { Unlock(); }
bool Locked::Unlock() {
  if (!data_) return true;
  // Cleared before the call, so the block is not unlocked twice even if unlocking fails; a later
  // call returns true.
  data_ = nullptr;
  return kvowinUnlockBlock(handle_) != 0;
}

void PutWord(std::uint8_t* record, std::size_t offset, std::uint32_t value) {
  // Writes the low byte first whatever the host's byte order or alignment: 0x80040591 is stored as
  // 91 05 04 80.
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t GetWord(const std::uint8_t* record, std::size_t offset) {
  // Bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not reach
  // the sign bit of an int.
  return static_cast<std::uint32_t>(record[offset]) | static_cast<std::uint32_t>(record[offset + 1]) << 8 |
         static_cast<std::uint32_t>(record[offset + 2]) << 16 | static_cast<std::uint32_t>(record[offset + 3]) << 24;
}

}  // namespace nclink
