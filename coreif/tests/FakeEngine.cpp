/*
 * Stands in for the engine library with a table of plain functions that answer from one FakeEngine
 * object, reached through the global g_fake. The constructor sets that pointer and installs the
 * table, and the destructor takes both away, so one object at a time can serve. The functions for
 * devices, lists, logs and opening files first add a line to calls, then answer from the fields
 * the test filled. The read, write and delete functions add no line. Both list walks share
 * list_position, so starting one restarts the other.
 */
#include "FakeEngine.h"

#include <algorithm>
#include <cstring>

namespace coreiftest {
namespace {

FakeEngine* g_fake = nullptr;

// Cuts the text to size - 1 characters and always terminates it: "abcdef" with size 4 gives "abc".
// The check for size <= 0 must come first, because the unsigned size - 1 would wrap round.
void Copy(const std::string& text, char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// A std::string must not be built from a null pointer. The tests rely on the "(null)" spelling in
// their expected call lines.
std::string Shown(const char* text) { return text != nullptr ? text : "(null)"; }

std::string DeviceRecord(const FakeDevice& d) {
  return d.name + "\t" + d.type + "\t" + d.version + "\t" + d.serial + "\t" + d.comment + "\t" + d.maker;
}

void* ControllerList(char* record, std::int32_t size, std::int32_t* error) {
  g_fake->calls.push_back("atcmGetControllerList");
  *error = 0;
  g_fake->list_position = 0;
  if (g_fake->controllers.empty()) return nullptr;
  Copy(g_fake->controllers[0], record, size);
  // The address only serves as a non-null list handle; NextController ignores it and reads the
  // shared position. An empty list gives null with error 0.
  return &g_fake->list_position;
}

std::int32_t NextController(void*, char* record, std::int32_t size, std::int32_t* error) {
  g_fake->calls.push_back("atcmGetNextControllerList");
  *error = 0;
  // Steps before it compares, because the list call has already handed out entry 0. With two
  // controllers the first call here gives entry 1 and the next returns 0.
  if (++g_fake->list_position >= g_fake->controllers.size()) return 0;
  Copy(g_fake->controllers[g_fake->list_position], record, size);
  return 1;
}

void* DeviceList(char* record, std::int32_t size, std::int32_t* error) {
  g_fake->calls.push_back("atcmGetDeviceList");
  *error = 0;
  g_fake->list_position = 0;
  if (g_fake->open.empty()) return nullptr;
  Copy(DeviceRecord(g_fake->open[0].device), record, size);
  return &g_fake->list_position;
}

std::int32_t NextDevice(void*, char* record, std::int32_t size, std::int32_t* error) {
  g_fake->calls.push_back("atcmGetNextDeviceList");
  *error = 0;
  // Closing a device during the walk moves the later entries down by one, so the walk can skip
  // one.
  if (++g_fake->list_position >= g_fake->open.size()) return 0;
  Copy(DeviceRecord(g_fake->open[g_fake->list_position].device), record, size);
  return 1;
}

// An unknown name gives handle 0 and error 8. A known name is opened and gets a handle even when
// open_error is not 0.
ATS_HANDLE OpenDevice(const char* name, std::int32_t* error) {
  g_fake->calls.push_back("atcmOpenDevice " + Shown(name));
  const auto nc = g_fake->ncs.find(Shown(name));
  if (nc == g_fake->ncs.end()) {
    *error = 8;
    return 0;
  }
  *error = g_fake->open_error;
  FakeDevice device = nc->second;
  // The copy takes the requested name, so lists show the key from ncs, whatever name the entry
  // itself holds.
  device.name = name;
  g_fake->open.push_back({g_fake->next_handle, device});
  return g_fake->next_handle++;
}

std::int32_t CloseDevice(ATS_HANDLE device) {
  g_fake->calls.push_back("atcmCloseDevice");
  auto& open = g_fake->open;
  const auto it = std::find_if(open.begin(), open.end(), [device](const FakeEngine::Open& o) { return o.handle == device; });
  if (it == open.end()) return 2;
  open.erase(it);
  return 0;
}

ATS_HANDLE CreateVirtual(const char* name, const char* comment, std::int32_t* error) {
  g_fake->calls.push_back("atcmCreateVirtualDevice " + Shown(name) + " " + Shown(comment));
  *error = 0;
  // Type, version and maker keep the defaults of FakeDevice; only the serial is emptied. The name
  // is not looked up in ncs.
  FakeDevice device;
  device.name = name;
  device.serial.clear();
  device.comment = comment;
  g_fake->open.push_back({g_fake->next_handle, device});
  return g_fake->next_handle++;
}

std::int32_t IoctlDevice(ATS_HANDLE, const char* word, const char* input, char* output, char*) {
  g_fake->calls.push_back("atcmIoctlDevice " + Shown(word) + " " + Shown(input));
  // An answer for "WORD input" wins over one for "WORD" alone, so one word can answer differently
  // per input. Without either, output stays untouched.
  auto answer = g_fake->words.find(Shown(word) + " " + Shown(input));
  if (answer == g_fake->words.end()) answer = g_fake->words.find(Shown(word));
  if (answer == g_fake->words.end()) return 3;
  // The call carries no buffer size, so the caller must provide 256 bytes.
  Copy(answer->second.output, output, 256);
  return answer->second.code;
}

std::int32_t ControllerInfo(const char* address, char* record, std::int32_t size) {
  g_fake->calls.push_back("atcmGetControllerInfo " + Shown(address));
  Copy(g_fake->controller_info, record, size);
  return g_fake->controller_info_code;
}

std::int32_t SetLogInfo(std::int32_t on, const char* path) {
  g_fake->calls.push_back("atcmSetLogInfo " + std::to_string(on) + " " + Shown(path));
  // The path is kept even when the scripted code reports a failure, and GetLogInfo then returns
  // it.
  g_fake->log_paths.push_back(Shown(path));
  if (g_fake->set_log_codes.empty()) return 0;
  const std::int32_t code = g_fake->set_log_codes.front();
  g_fake->set_log_codes.erase(g_fake->set_log_codes.begin());
  return code;
}

std::int32_t GetLogInfo(char* path, std::int32_t size, std::int32_t* error) {
  g_fake->calls.push_back("atcmGetLogInfo");
  *error = 0;
  Copy(g_fake->log_paths.empty() ? std::string() : g_fake->log_paths.back(), path, size);
  return 1;
}

ATS_HANDLE OpenFile(ATS_HANDLE, const char* name, const char*, std::int32_t* error) {
  g_fake->calls.push_back("atpnOpenFile " + Shown(name));
  const auto it = g_fake->file_errors.find(Shown(name));
  *error = it != g_fake->file_errors.end() ? it->second : 0;
  if (*error != 0) return 0;
  // CloseFile leaves the files list alone, so handles are not reused: 0x82000001, then 0x82000002.
  const ATS_HANDLE file = 0x82000001 + static_cast<ATS_HANDLE>(g_fake->files.size());
  g_fake->files.push_back(file);
  // Each successful open starts the read data from the beginning again.
  g_fake->read_offset = 0;
  return file;
}

std::int32_t CloseFile(ATS_HANDLE) {
  g_fake->calls.push_back("atpnCloseFile");
  return 0;
}

std::int32_t IoctlFile(ATS_HANDLE, const char* word, const char* input, char* output, char*) {
  g_fake->calls.push_back("atpnIoctlFile " + Shown(word) + " " + Shown(input));
  if (Shown(word) == "EXEC_DEVT_TEST") return g_fake->device_test;
  if (output != nullptr) output[0] = '\0';
  return 3;
}

std::int32_t ReadFile(ATS_HANDLE, void* buffer, std::int32_t size, std::int32_t* count) {
  if (g_fake->read_fails) return 0;
  // The unsigned difference needs read_offset <= read_size. With read_size 10 and size 4 the
  // counts are 4, 4, 2 and then 0, still with return value 1.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), g_fake->read_size - g_fake->read_offset);
  char* out = static_cast<char*>(buffer);
  for (std::size_t i = 0; i < n; ++i) out[i] = FakeEngine::ReadByte(g_fake->read_offset + i);
  g_fake->read_offset += n;
  *count = static_cast<std::int32_t>(n);
  return 1;
}

std::int32_t WriteFile(ATS_HANDLE, const void*, std::int32_t, std::int32_t* count) {
  *count = 0;
  return 0;
}

std::int32_t DeleteFile(ATS_HANDLE, const char*, std::int32_t* error) {
  *error = 0;
  return 0;
}

// The entries are matched by position to the members of CoreEngine. ControllerList and DeviceList
// have the same signature, so swapping them would still compile.
constexpr coreif::CoreEngine kTable = {ControllerList, NextController, DeviceList, NextDevice, OpenDevice,
                                       CloseDevice,    CreateVirtual,  IoctlDevice, ControllerInfo, SetLogInfo,
                                       GetLogInfo,     OpenFile,       CloseFile,  IoctlFile,  ReadFile,
                                       WriteFile,      DeleteFile};

}  // namespace

FakeEngine::FakeEngine() {
  // Set before the table is installed, since every function in it that uses the object goes
  // through this pointer.
  g_fake = this;
  coreif::SetCoreEngine(&kTable);
}

FakeEngine::~FakeEngine() {
  coreif::SetCoreEngine(nullptr);
  g_fake = nullptr;
}

std::vector<std::string> FakeEngine::open_devices() const {
  std::vector<std::string> names;
  for (const Open& o : open) names.push_back(o.device.name);
  return names;
}

}  // namespace coreiftest
