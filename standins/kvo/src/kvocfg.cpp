/*
 * Answers questions about up to 255 machines and the system settings, which are read from an ini
 * file on first use and held in one structure for the process. An address carries the machine
 * number, 1 to 255, in its top byte, and an index is that number less one. Exported functions lock
 * the mutex before they touch the structure and mostly reach it through Cfg, which loads it when
 * needed. Setters change memory only and do not write the file.
 */
#include "kvo/kvocfg.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr int kMachines = 255;

// These defaults serve machines that no section describes. Load repeats them as fallbacks, so both
// places have to change together.
struct Machine {
  bool configured = false;
  std::string name;
  std::int32_t kind = 3;
  std::string model = "ZK5";
  std::string ip;
  std::string ncwire;
  std::string background;
  std::int32_t cache = 0;
  std::int32_t cache_count = 1000;
  std::int32_t cancel_unit = 20;
};

struct Config {
  bool loaded = false;
  std::int32_t on_nc_computer = 1;
  std::int32_t wire_timeout = 5000;
  std::int32_t nc_deadline = 30;
  std::string ncwire;
  std::array<Machine, kMachines> machines;  // index = machine number - 1
  std::int32_t switch_value = 0;
  std::int32_t number = 0;
  std::string text;
};

// Guards g_config. The helpers that reach it take no lock themselves and rely on their caller
// holding this one.
std::recursive_mutex g_mutex;
Config g_config;

std::filesystem::path ConfigFile() {
  if (const char* file = std::getenv("KYR_KVOCFG"); file && *file) return file;
  return platform::FixedRootFolder() / "kvocfg.ini";
}

std::int32_t IntValue(const platform::ProfileDocument& doc, const std::string& section, const char* key,
                      std::int32_t fallback) {
  const auto value = doc.Value(section, key);
  // The fallback covers only a missing or empty value; other text goes to the number parser as it
  // is.
  if (!value || value->empty()) return fallback;
  return platform::MsvcAtoi(value->c_str());
}

void Load() {
  g_config = Config{};
  // Set before the file is read, so a missing file, taken as empty text, is not looked for again
  // on every call.
  g_config.loaded = true;
  const auto doc = platform::LoadProfile(ConfigFile()).value_or(platform::ProfileDocument::Parse(""));
  g_config.on_nc_computer = IntValue(doc, "System", "OnNcComputer", 1);
  g_config.wire_timeout = IntValue(doc, "System", "WireTimeout", 5000);
  g_config.nc_deadline = IntValue(doc, "System", "NcDeadline", 30);
  g_config.ncwire = doc.Value("System", "NcWire").value_or("");
  // The environment replaces only the system-wide endpoint; a machine's own NcWire still goes
  // first in kvocfgWireEndpoint.
  if (const char* wire = std::getenv("KYR_NCWIRE"); wire && *wire) g_config.ncwire = wire;
  bool any = false;
  for (int number = 1; number <= kMachines; ++number) {
    // The section carries the number in hex but the default name in decimal: machine 26 is read
    // from "Machine1a" and is called "M26:".
    const std::string section = platform::FormatC("Machine%02x", number);
    if (!doc.HasSection(section)) continue;
    any = true;
    Machine& m = g_config.machines[number - 1];
    m.configured = true;
    m.name = doc.Value(section, "Name").value_or(platform::FormatC("M%02d:", number));
    m.kind = IntValue(doc, section, "Kind", 3);
    m.model = doc.Value(section, "Model").value_or("ZK5");
    m.ip = doc.Value(section, "IP").value_or("");
    m.ncwire = doc.Value(section, "NcWire").value_or("");
    m.background = doc.Value(section, "Background").value_or("");
    m.cache = IntValue(doc, section, "Cache", 0);
    m.cache_count = IntValue(doc, section, "CacheCount", 1000);
    m.cancel_unit = IntValue(doc, section, "CacheCancelUnit", 20);
  }
  // Without a single machine section, machine 1 is set up on the local host, so a load leaves at
  // least one machine configured.
  if (!any) {
    Machine& m = g_config.machines[0];
    m.configured = true;
    m.name = "M01:";
    m.ip = "127.0.0.1";
  }
}

Config& Cfg() {
  if (!g_config.loaded) Load();
  return g_config;
}

Machine* MachineOfAddress(std::uint32_t address) {
  // For example, 0x02000000 gives number 2, which is index 1. A top byte of 0 names no machine.
  const std::uint32_t number = address >> 24;
  if (number < 1 || number > kMachines) return nullptr;
  Machine& m = Cfg().machines[number - 1];
  return m.configured ? &m : nullptr;
}

Machine* MachineOfIndex(std::int32_t index) {
  if (index < 0 || index >= kMachines) return nullptr;
  Machine& m = Cfg().machines[index];
  return m.configured ? &m : nullptr;
}

void CopyText(const std::string& text, char* out, std::size_t size) {
  if (!out || size == 0) return;
  // Clears the whole buffer, so nothing of its earlier content remains behind a shorter text.
  std::memset(out, 0, size);
  platform::CopyToBuffer8(text, out, size);
}

}  // namespace

extern "C" {

std::int32_t kvocfgInitialize() {
  std::lock_guard lock(g_mutex);
  Cfg();
  return 1;
}

// The model buffer, if given, must hold 40 bytes.
std::int32_t kvocfgCheckAddress(std::uint32_t address, char* model_text) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfAddress(address);
  if (!m) return 0;
  CopyText(m->model, model_text, 40);
  return 1;
}

std::int32_t kvocfgMachineIndex(std::uint32_t address) {
  std::lock_guard lock(g_mutex);
  return MachineOfAddress(address) ? static_cast<std::int32_t>((address >> 24) - 1) : -1;
}

// The name includes its colon and is compared without regard to case. Of machines with the same
// name the lowest index wins.
std::int32_t kvocfgMachineIndexOfName(const char* name) {
  if (!name) return -1;
  std::lock_guard lock(g_mutex);
  for (int i = 0; i < kMachines; ++i) {
    const Machine& m = Cfg().machines[i];
    if (m.configured && platform::EqualsNoCase(m.name, name)) return i;
  }
  return -1;
}

// The buffer must hold 255 * 5 = 1275 bytes; null only counts. Names are packed without gaps, so a
// position in the list is not a machine index.
std::int32_t kvocfgMachineList(char* names) {
  std::lock_guard lock(g_mutex);
  if (names) std::memset(names, 0, kMachines * 5);
  std::int32_t count = 0;
  for (int i = 0; i < kMachines; ++i) {
    const Machine& m = Cfg().machines[i];
    if (!m.configured) continue;
    if (names) CopyText(m.name, names + count * 5, 5);
    ++count;
  }
  return count;
}

std::int32_t kvocfgMachineKind(std::int32_t index, std::int32_t* kind, std::uint32_t* loader) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfIndex(index);
  if (!m) return 0;
  if (kind) *kind = m->kind;
  // The loader handle is the machine number, which kvomdldrReadModal shifts back into the top byte
  // of an address.
  if (loader) *loader = static_cast<std::uint32_t>(index + 1);
  return 1;
}

std::uint32_t kvocfgAddressOfPath(const char* path) {
  if (!path) return 0;
  const char* colon = std::strchr(path, ':');
  if (!colon) return 0;
  // Keeps the colon, as machine names have one. With default names "M02:/A" gives drive "M02:",
  // index 1 and address 0x02000000. The result 0 can mean failure because no machine has number 0.
  const std::string drive(path, static_cast<std::size_t>(colon - path + 1));
  const std::int32_t index = kvocfgMachineIndexOfName(drive.c_str());
  return index < 0 ? 0 : static_cast<std::uint32_t>(index + 1) << 24;
}

std::int32_t kvocfgIpAddress(std::uint32_t address, std::uint8_t* ip, std::uint32_t* word) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfAddress(address);
  if (!m || !ip) return 0;
  unsigned a, b, c, d;
  char tail;
  if (std::sscanf(m->ip.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
      d > 255)
    return 0;
  ip[0] = static_cast<std::uint8_t>(a);
  ip[1] = static_cast<std::uint8_t>(b);
  ip[2] = static_cast<std::uint8_t>(c);
  ip[3] = static_cast<std::uint8_t>(d);
  if (word) *word = 0;
  return 1;
}

// Reads the IP text from byte 4 of the block, at most 16 bytes, so it needs no terminator when it
// fills them. A configured machine keeps its other settings; an unknown one is added with
// defaults.
std::int32_t kvocfgRegisterConnection(std::uint32_t address, const std::uint8_t* block) {
  const std::uint32_t number = address >> 24;
  if (!block || number < 1 || number > kMachines) return 0;
  std::lock_guard lock(g_mutex);
  Machine& m = Cfg().machines[number - 1];
  const char* text = reinterpret_cast<const char*>(block + 4);
  if (!m.configured) {
    m = Machine{};
    m.configured = true;
    m.name = platform::FormatC("M%02u:", number);
  }
  m.ip.assign(text, strnlen(text, 16));
  return 1;
}

std::int32_t kvocfgIsReachedByIp(std::uint32_t address) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfAddress(address);
  return m && m->kind == 3 ? 1 : 0;
}

std::int32_t kvocfgBackgroundModule(std::int32_t index, char* name) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfIndex(index);
  // A name that would not fit in 40 bytes with its null is refused rather than cut.
  if (!m || m->background.empty() || m->background.size() >= 40) return 0;
  CopyText(m->background, name, 40);
  return 1;
}

std::int32_t kvocfgOnNcComputer() {
  std::lock_guard lock(g_mutex);
  return Cfg().on_nc_computer;
}

// This getter and the two after it give 0 for an index without a configured machine.
std::int32_t kvocfgCacheOn(std::int32_t index) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfIndex(index);
  return m ? m->cache : 0;
}
std::int32_t kvocfgCacheEntryCount(std::int32_t index) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfIndex(index);
  return m ? m->cache_count : 0;
}
std::int32_t kvocfgCacheCancelUnit(std::int32_t index) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfIndex(index);
  return m ? m->cancel_unit : 0;
}
std::int32_t kvocfgSetCacheEntryCount(std::int32_t index, std::int32_t value) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfIndex(index);
  if (!m || value <= 0) return 0;
  m->cache_count = value;
  return 1;
}
std::int32_t kvocfgSetCacheCancelUnit(std::int32_t index, std::int32_t value) {
  std::lock_guard lock(g_mutex);
  Machine* m = MachineOfIndex(index);
  if (!m || value <= 0) return 0;
  m->cancel_unit = value;
  return 1;
}

std::int32_t kvocfgSetSwitch(std::int32_t value) {
  std::lock_guard lock(g_mutex);
  if (value != 0 && value != 1) return 0;
  Cfg().switch_value = value;
  return 1;
}
std::int32_t kvocfgGetSwitch() {
  std::lock_guard lock(g_mutex);
  return Cfg().switch_value;
}
std::int32_t kvocfgSetNumber(std::int32_t value) {
  std::lock_guard lock(g_mutex);
  if (value < 0) return 0;
  Cfg().number = value;
  return 1;
}
std::int32_t kvocfgGetNumber() {
  std::lock_guard lock(g_mutex);
  return Cfg().number;
}
std::int32_t kvocfgSetText(const char* text) {
  if (!text) return 0;
  std::lock_guard lock(g_mutex);
  const std::size_t n = strnlen(text, 300);
  // Reaching 300 means no terminator was found in range. The longest text taken is 299 characters,
  // which fits the 300-byte buffer kvocfgGetText needs.
  if (n >= 300) return 0;
  Cfg().text.assign(text, n);
  return 1;
}
std::int32_t kvocfgGetText(char* buffer) {
  if (!buffer) return 0;
  std::lock_guard lock(g_mutex);
  CopyText(Cfg().text, buffer, 300);
  return 1;
}

std::int32_t kvocfgWireEndpoint(std::uint32_t address, char* buffer, std::uint32_t size) {
  std::lock_guard lock(g_mutex);
  // Address 0 stands for machine 1. A machine without its own endpoint, or an address without a
  // configured machine, gets the system-wide one.
  Machine* m = MachineOfAddress(address == 0 ? 0x01000000u : address);
  std::string endpoint = m && !m->ncwire.empty() ? m->ncwire : Cfg().ncwire;
  if (endpoint.empty() || endpoint.size() + 1 > size) return 0;
  CopyText(endpoint, buffer, size);
  return 1;
}

std::int32_t kvocfgWireTimeout() {
  std::lock_guard lock(g_mutex);
  // A value of zero or less in the file gives the default instead of a wait without sense.
  return Cfg().wire_timeout > 0 ? Cfg().wire_timeout : 5000;
}

std::int32_t kvocfgNcDeadline() {
  std::lock_guard lock(g_mutex);
  return Cfg().nc_deadline > 0 ? Cfg().nc_deadline : 30;
}

// Needs no lock, as the path comes from the environment or the root folder and not from g_config.
std::int32_t kvocfgFileName(char* buffer, std::uint32_t size) {
  const std::string file = ConfigFile().string();
  if (!buffer || file.size() + 1 > size) return 0;
  CopyText(file, buffer, size);
  return 1;
}

// Starts again from defaults, so values set since the last load and machines added by
// kvocfgRegisterConnection are dropped.
void kvocfgReload() {
  std::lock_guard lock(g_mutex);
  Load();
}

}  // extern "C"
