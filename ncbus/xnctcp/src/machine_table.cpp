// The machine table from "kvocfg.ini", the sessions of its TCP machines, the
// machine mutexes, the control requests, the last-error ring and the drive
// list.

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"
#include "listing.h"
#include "platform/folders.h"
#include "platform/ipc_codes.h"
#include "platform/named_mutex.h"
#include "platform/numbers.h"
#include "platform/profile.h"

namespace xnctcp {
namespace {

// Counts the unused entry at index 0, so the table holds at most 255 machines.
constexpr std::size_t kMaxEntries = 256;
constexpr std::size_t kAddressChars = 15;

struct Entry {
  std::int32_t number = 0;
  std::int32_t kind = kKindPc;
  std::int32_t device_number = 0;  // kinds 1-3
  std::string address;             // kind 4
  std::int32_t port = 0;           // kind 4: the session port
  std::unique_ptr<TcpSession> session;
};

// The mutex is not recursive: code that holds it works through Find and SessionLocked, because
// FindMachine, SessionOf and TcpEndpointOf lock it again and would block on their own thread.
struct Table {
  std::mutex mutex;
  bool loaded = false;
  std::vector<Entry> entries;
  std::uint32_t master = 0;
  TransferLimits limits;
};

Table& Machines() {
  static Table* table = new Table;  // lives to the end of the process
  return *table;
}

std::filesystem::path ConfigFile() {
  // A non-empty KYR_KVOCFG replaces the default path completely; set but empty counts as not set.
  if (const char* file = std::getenv("KYR_KVOCFG"); file && *file) return file;
  return platform::FixedRootFolder() / "kvocfg.ini";
}

// The decimal number at the start of `text` (leading blanks and a sign
// allowed; 0 without digits).
std::int32_t LeadingNumber(const std::string& text) {
  return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string Value(const std::filesystem::path& file, const std::string& section, const std::string& key,
                  std::size_t max_chars) {
  // The marker "NODATA" stands in for a missing key, so callers can tell it from an empty value.
  // Values that are too long are cut, not refused.
  std::string v = platform::ReadProfileString(file, section, key, "NODATA");
  if (v.size() > max_chars) v.resize(max_chars);
  return v;
}

Entry* Find(Table& t, std::uint32_t number) {
  // Index 0 is a placeholder with number 0; starting at 1 keeps a lookup of machine 0 from
  // matching it. The returned pointer is good only while the mutex is held, since a push_back or a
  // reload moves the entries.
  for (std::size_t i = 1; i < t.entries.size(); ++i)
    if (static_cast<std::uint32_t>(t.entries[i].number) == number) return &t.entries[i];
  return nullptr;
}

// Builds a fresh list from the file, moves the open sessions over, then swaps it in. An entry
// added by SetProtocol that has no session and no section in the file is gone after a reload.
void LoadLocked(Table& t) {
  const auto file = ConfigFile();
  std::vector<Entry> fresh(1);
  for (int number = 1; number <= 255; ++number) {
    // The section name carries the number as two lower-case hex digits: machine 16 is read from
    // "Machine10".
    const std::string device = Value(file, platform::FormatC("Machine%02x", number), "Device", 32);
    if (device.empty() || device == "NODATA") continue;
    Entry e;
    e.number = number;
    static const char* const kNames[] = {"ISA", "PCI", "COM"};
    // Only the first two letters decide the kind: "PC2" becomes kind 2 with device number 2. The
    // loop stops at the first match because kind then differs from kKindPc.
    for (int k = 0; k < 3 && e.kind == kKindPc; ++k)
      if (device.compare(0, 2, kNames[k], 2) == 0) e.kind = k + 1;
    if (e.kind != kKindPc) {
      e.device_number = LeadingNumber(device.size() > 2 ? device.substr(2) : std::string());
    } else if (device.compare(0, 2, "TC", 2) == 0) {
      // The whole device name is the key under HOSTS, and its value has the form address,port.
      // Without a comma the machine is left out of the table.
      const std::string host = Value(file, "HOSTS", device, 32);
      const auto comma = host.find(',');
      if (host == "NODATA" || comma == std::string::npos) continue;
      // An address longer than its 15-character field names no machine.
      if (comma > kAddressChars) continue;
      e.kind = kKindTcp;
      e.address = host.substr(0, comma);
      // The session port lies two above the configured one: 5000 in the file gives 5002 here, and
      // the cyclic channel then uses 5003. SetProtocol adds the same 2, so ports from both sources
      // compare equal.
      e.port = LeadingNumber(host.substr(comma + 1)) + 2;
    } else {
      continue;
    }
    fresh.push_back(std::move(e));
  }
  // Sessions already opened stay with their machine.
  for (auto& old : t.entries)
    if (old.session)
      for (auto& e : fresh)
        if (e.number == old.number && e.kind == kKindTcp && !e.session) e.session = std::move(old.session);
  // Whatever still has a session here found no TCP entry of its number in the new list. Dropping
  // it would destroy a session whose pointer SessionOf has already handed out.
  for (auto& old : t.entries)
    if (old.session) fresh.push_back(std::move(old));  // no longer configured: kept until ended
  t.entries = std::move(fresh);
  t.master = 0;
  const std::string master = Value(file, "MasterNC", "DeviceNum", 256);
  // The number follows the seven letters of "Machine" and is read as decimal, so "Machine3" gives
  // 3. Anything else, or a number outside 1-255, leaves the master at 0.
  if (master.rfind("Machine", 0) == 0) {
    const std::int32_t n = LeadingNumber(master.substr(7));
    if (n >= 1 && n <= 255) t.master = static_cast<std::uint32_t>(n);
  }
  const auto limit = [&file](const char* key, std::uint32_t fallback) {
    const std::int32_t v = LeadingNumber(Value(file, "Transfer", key, 16));
    // A missing key arrives as "NODATA", which reads as 0 and so takes the default, as do zero and
    // negative values.
    return v > 0 ? static_cast<std::uint32_t>(v) : fallback;
  };
  const TransferLimits defaults;
  t.limits.allowance_ms = limit("AllowanceMs", defaults.allowance_ms);
  t.limits.bytes_per_second = limit("MinimumRate", defaults.bytes_per_second);
  t.limits.max_bytes = limit("MaxBytes", defaults.max_bytes);
  t.loaded = true;
}

Table& Loaded() {
  Table& t = Machines();
  if (!t.loaded) LoadLocked(t);
  return t;
}

// Machine mutexes, made on first use; one wait time for all. A TCP
// machine's is named after its endpoint, so that two processes that reach
// different NCs under the same machine number never wait for each other.
std::atomic<std::uint32_t> g_mutex_wait_ms{60000};
// Guards the map only, not the named mutexes in it. Entries are never erased, so a pointer from
// MutexOf stays valid while other names are added.
std::mutex g_mutexes_guard;
std::map<std::string, std::unique_ptr<platform::NamedMutex>> g_mutexes;

// A number that is not a TCP machine, 0 included, gets a name from its low byte, such as
// "MUTEX_00".
std::string MutexName(std::uint32_t number) {
  if (const auto endpoint = TcpEndpointOf(number))
    return platform::FormatC("MUTEX_%s_%u", endpoint->first.c_str(), static_cast<unsigned>(endpoint->second));
  return platform::FormatC("MUTEX_%02x", number & 0xff);
}

platform::NamedMutex* MutexOf(std::uint32_t number) {
  // The name is made before the guard is taken because MutexName locks the table mutex; this way
  // the two locks are never nested.
  const std::string name = MutexName(number);
  std::lock_guard lock(g_mutexes_guard);
  auto& m = g_mutexes[name];
  if (!m) {
    auto made = platform::CreateNamedMutex(name, false);
    // The slot stays null after a failure, so the next call for this name tries again.
    if (!made.ok()) return nullptr;
    m = std::make_unique<platform::NamedMutex>(std::move(made.handle));
  }
  return m.get();
}

int g_start_count = 0;
std::mutex g_control_guard;

struct LastError {
  pthread_t thread{};
  std::int32_t code = 0;
  bool used = false;
};
std::mutex g_error_guard;
std::array<LastError, 1024> g_errors;
std::size_t g_next_error = 0;

// Accepts exactly four parts of one to three digits, each at most 255, and nothing before, between
// or after them but the dots.
bool IsDottedAddress(const char* text, std::size_t max) {
  const std::size_t n = strnlen(text, max + 1);
  if (n == 0 || n > kAddressChars) return false;
  int parts = 0, digits = 0, value = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    // The end of the text is treated as one more dot, so the last part passes the same check as
    // the others. "1.2.3" therefore ends with three parts and is refused.
    const char c = i < n ? text[i] : '.';
    if (c == '.') {
      if (digits == 0 || value > 255) return false;
      ++parts;
      digits = value = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 3) {
      value = value * 10 + (c - '0');
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 4;
}

// The caller holds the table mutex, so two threads asking at once cannot open two sessions for one
// machine.
TcpSession* SessionLocked(Entry& e) {
  if (!e.session) e.session.reset(TcpOpen(e.address.c_str(), static_cast<std::uint16_t>(e.port)));
  return e.session.get();
}

// Codes 15 and 16: the machine mutex wait time, never below the session's
// time-out.
std::int32_t MutexWaitControl(std::int32_t code, std::int32_t* value, const TcpSession* session) {
  std::lock_guard lock(g_control_guard);
  if (code == 16) {
    *value = static_cast<std::int32_t>(g_mutex_wait_ms.load() / 100);
    return 0;
  }
  // The value counts tenths of a second, so 1-3000 means 100 ms to 300 s; the default of 60000 ms
  // reads back as 600. Through a relay there is no session and thus no lower bound from a
  // time-out.
  if (*value < 1 || *value > 3000) return kIoctlBadParameter;
  std::uint32_t wait = static_cast<std::uint32_t>(*value) * 100;
  if (session) wait = std::max(wait, session->connection.timeout_ms());
  g_mutex_wait_ms = wait;
  return 0;
}

}  // namespace

std::optional<MachineInfo> FindMachine(std::uint32_t number) {
  Table& t = Loaded();
  std::lock_guard lock(t.mutex);
  const Entry* e = Find(t, number);
  if (!e) return std::nullopt;
  return MachineInfo{e->number, e->kind};
}

// The table keeps ownership: callers must not delete the pointer, and it dies when the last
// control code 14 ends the sessions.
TcpSession* SessionOf(std::uint32_t number) {
  Table& t = Loaded();
  std::lock_guard lock(t.mutex);
  Entry* e = Find(t, number);
  if (!e || e->kind != kKindTcp) return nullptr;
  return SessionLocked(*e);
}

std::uint32_t MasterNc() { return Loaded().master; }

std::optional<std::pair<std::string, std::uint16_t>> TcpEndpointOf(std::uint32_t number) {
  Table& t = Loaded();
  std::lock_guard lock(t.mutex);
  const Entry* e = Find(t, number);
  if (!e || e->kind != kKindTcp) return std::nullopt;
  return std::pair(e->address, static_cast<std::uint16_t>(e->port));
}

std::filesystem::path KvocfgFile() { return ConfigFile(); }

void ReloadMachineTable() {
  Table& t = Machines();
  std::lock_guard lock(t.mutex);
  LoadLocked(t);
}

TransferLimits CurrentTransferLimits() {
  Table& t = Loaded();
  std::lock_guard lock(t.mutex);
  return t.limits;
}

// Construction can fail without an exception, either because no mutex could be made or because the
// wait ran out. Callers must ask owned() before they touch the machine.
MachineLock::MachineLock(std::uint32_t number) : mutex_(MutexOf(number)) {
  if (!mutex_) return;
  const std::uint32_t w = mutex_->Wait(g_mutex_wait_ms.load());
  // An abandoned mutex, whose holder ended without releasing it, still passes to the waiter, so it
  // counts as owned and must be released.
  owned_ = w == platform::ipc::kWaitObject0 || w == platform::ipc::kWaitAbandoned;
}

MachineLock::~MachineLock() {
  if (owned_) mutex_->Release();
}

}  // namespace xnctcp

using namespace xnctcp;

extern "C" {

}  // extern "C"

// The cyclic channel is given the session's own times. That member is declared before cyclic, so
// it is built earlier and destroyed later than the channel that was given it.
TcpSession::TcpSession(const char* address, std::uint16_t port)
    : connection(address, port),
      port(port),
      cyclic(std::make_unique<CyclicChannel>(address, static_cast<std::uint16_t>(port + 1), times)) {}

// The cyclic thread ends first; a listing left open is closed and deleted.
TcpSession::~TcpSession() = default;

extern "C" {

TcpSession* TcpOpen(const char* address, std::uint16_t port) {
  return new (std::nothrow) TcpSession(address ? address : "", port);
}

std::int32_t TcpClose(TcpSession* session) {
  delete session;
  return 0;
}

// Adds a machine or changes one at run time. The record is checked in full before the table is
// touched, so a refused call leaves the table as it was.
std::int32_t SetProtocol(std::uint32_t address, const XncProtocol* record) {
  // The machine number is the top byte of the address: 0x05000000 means machine 5.
  const std::uint32_t number = address >> 24;
  if (!record || number == 0 || record->kind < 1 || record->kind > 4) return kIoctlBadParameter;
  Entry wanted;
  wanted.number = static_cast<std::int32_t>(number);
  wanted.kind = record->kind;
  if (record->kind == kKindTcp) {
    if (!IsDottedAddress(record->tcp.address, sizeof record->tcp.address)) return kIoctlBadParameter;
    if (record->tcp.port < 0 || record->tcp.port > 65535) return kIoctlBadParameter;
    wanted.address = record->tcp.address;
    wanted.port = record->tcp.port + 2;
  } else {
    if (record->number < 0 || record->number > 65535) return kIoctlBadParameter;
    wanted.device_number = record->number;
  }
  Table& t = Loaded();
  std::lock_guard lock(t.mutex);
  Entry* e = Find(t, number);
  if (!e) {
    if (t.entries.size() >= kMaxEntries) return kIoctlBadParameter;
    t.entries.push_back(std::move(wanted));
    return 0;
  }
  // The kind of an existing machine is fixed. Once it has a session its settings are fixed too,
  // and only a repeat of the same values succeeds, so the entry keeps describing the connection in
  // use.
  if (e->kind != wanted.kind) return kIoctlBadParameter;
  if (e->session) {
    const bool same = wanted.kind == kKindTcp ? e->address == wanted.address && e->port == wanted.port
                                              : e->device_number == wanted.device_number;
    return same ? 0 : kIoctlBadParameter;
  }
  e->device_number = wanted.device_number;
  e->address = wanted.address;
  e->port = wanted.port;
  return 0;
}

// The order of the checks matters: a relay serves only codes 15 and 16, codes 13, 14 and 4095 need
// no TCP machine, and all others need a session, which is opened here if there is none. The
// parameter must be non-null even for codes that do not read it.
std::int32_t xncIoctl(NcRelay* relay, std::uint32_t address, std::int32_t code, void* parameter) {
  if (!parameter) return kIoctlBadParameter;
  auto* value = static_cast<std::int32_t*>(parameter);
  if (relay) {
    if (code != 15 && code != 16) return kIoctlNotServed;
    return MutexWaitControl(code, value, nullptr);
  }
  if (code == 13) {
    ++g_start_count;
    return 0;
  }
  if (code == 14) {
    // Codes 13 and 14 are counted, and only the 14 that brings the count back to 0 ends the
    // sessions. A surplus 14 does nothing.
    if (g_start_count > 0 && --g_start_count == 0) {
      Table& t = Loaded();
      std::lock_guard lock(t.mutex);
      // The entries themselves stay, so a later SessionOf opens a new session for the same
      // machine.
      for (auto& e : t.entries) e.session.reset();
      FreeLocalListings();
    }
    return 0;
  }
  if (code == 4095) return SetProtocol(address, static_cast<const XncProtocol*>(parameter));
  const auto machine = FindMachine(address >> 24);
  if (!machine || machine->kind != kKindTcp) return kIoctlNotTcp;
  TcpSession* s = SessionOf(address >> 24);
  if (!s) return kNoSession;
  switch (code) {
    case 5: {
      if (*value < 1 || *value > 3000) return kIoctlBadParameter;
      const std::uint32_t ms = static_cast<std::uint32_t>(*value) * 100;
      s->connection.set_timeout_ms(ms);
      std::uint32_t wait = g_mutex_wait_ms.load();
      // Raises the mutex wait to at least the new time-out and never lowers it: 900 (90000 ms)
      // lifts the default 60000, while 100 leaves it. A failed exchange reloads wait, so a larger
      // value set meanwhile by another thread is kept.
      while (wait < ms && !g_mutex_wait_ms.compare_exchange_weak(wait, ms)) {
      }
      return 0;
    }
    case 15: case 16: return MutexWaitControl(code, value, s);
    case 6: *value = static_cast<std::int32_t>(s->connection.timeout_ms() / 100); return 0;
    case 7: s->times.register_window = *value; return 0;
    case 8: *value = s->times.register_window; return 0;
    case 9: s->times.release_age = *value; return 0;
    case 10: *value = s->times.release_age; return 0;
    case 11: s->times.poll_interval = *value; return 0;
    case 12: *value = s->times.poll_interval; return 0;
    default: return kIoctlNotServed;
  }
}

// All threads share one ring of 1024 entries, and the newest overwrites the oldest. A thread's
// code is lost once 1024 later ones have been stored.
std::int32_t kvoSetLastError(std::int32_t code) {
  std::lock_guard lock(g_error_guard);
  g_errors[g_next_error] = {pthread_self(), code, true};
  g_next_error = (g_next_error + 1) % g_errors.size();
  return 0;
}

std::int32_t xncGetLastError() {
  std::lock_guard lock(g_error_guard);
  const pthread_t self = pthread_self();
  for (std::size_t i = 1; i <= g_errors.size(); ++i) {
    // Walks back from the newest entry: with g_next_error at 2 it visits 1, 0, 1023 and so on.
    // Adding the size first keeps the unsigned index from wrapping below zero.
    const LastError& e = g_errors[(g_next_error + g_errors.size() - i) % g_errors.size()];
    if (e.used && pthread_equal(e.thread, self)) return e.code;
  }
  return 0;
}

// Lists the machines of every kind in table order, six characters each, such as "M05:" and a line
// end. The result is the length without the closing zero; through a relay it is 0 and the buffer
// is untouched.
std::int32_t xncGetDriveList(NcRelay* relay, char* buffer, std::int32_t size) {
  if (relay) return 0;
  if (!buffer) return kDriveListBad;
  std::string text;
  {
    Table& t = Loaded();
    std::lock_guard lock(t.mutex);
    for (std::size_t i = 1; i < t.entries.size(); ++i)
      text += platform::FormatC("M%02x:\r\n", static_cast<unsigned>(t.entries[i].number));
  }
  // The closing zero needs room too: two machines make 12 characters and need a size of 13. A
  // buffer that is too small gets nothing, not a part of the list.
  if (size < 0 || text.size() + 1 > static_cast<std::size_t>(size)) return kDriveListBad;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<std::int32_t>(text.size());
}

}  // extern "C"
