// The device table: online and offline devices, their properties and the
// device list.
#include <cstring>

#include "atsc_calls.h"
#include "device_folder.h"
#include "table.h"

using namespace devhub;

namespace devhub {

// The use count of tokens: 1 to 32767, so that a token of a closed slot
// differs from the token of whatever opens the slot next.
std::uint32_t NextUse() {
  static std::uint32_t use = 0;
  // Cycles through 1 to 32767 and never gives 0: after 32767 the remainder is 0 and the next count
  // is 1 again.
  use = use % 0x7FFF + 1;
  return use;
}

void CloseFilesOf(ATS_HANDLE device);

}  // namespace devhub

namespace {

void SetError(std::int32_t* error, std::int32_t code) {
  if (error != nullptr) *error = code;
}

// FileSuppression is read at every device open and holds for all devices;
// at 0 the device gets its data folder, and a device without one is closed.
bool ReadFileSuppression(_stDvTable* table, ATS_HANDLE device) {
  // The setting is stored first because dvCloseDevice consults it through FilesSuppressed: when
  // the folder cannot be made, closing also deletes what there is of it. After false the slot is
  // already cleared, so callers must not use the device.
  table->nFileSuppression = SettingLong("DevMgr", "FileSuppression", 1);
  if (table->nFileSuppression != 0 || MakeDeviceFolder(TokenSlot(device))) return true;
  dvCloseDevice(device);
  return false;
}

// Expects a free slot. The new tag also marks the slot as taken; the callers fill in the name
// afterwards.
ATS_HANDLE Occupy(_stDvTable* table, int slot, bool online) {
  _stDvDevice& device = table->astDevice[slot];
  std::memset(&device, 0, sizeof(device));
  device.dwTag = MakeToken(kDvKindDevice, slot, NextUse(), online);
  AdvanceGeneration();
  return device.dwTag;
}

// Copies a fixed-width field into the caller's buffer, cleared to its length.
template <std::size_t Width>
std::int32_t GetField(ATS_HANDLE handle, char* buffer, std::int32_t length, char (_stDvDevice::*field)[Width]) {
  if (buffer == nullptr || length <= 0) return kDvErrArgument;
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  const std::string_view text = FieldText(device->*field, Width);
  // Room for the NUL is required: a text of 31 characters needs a length of 32. The whole length
  // is then cleared, so it must not exceed the real buffer.
  if (text.size() >= static_cast<std::size_t>(length)) return kDvErrBufferSize;
  std::memset(buffer, 0, static_cast<std::size_t>(length));
  std::memcpy(buffer, text.data(), text.size());
  return kDvOk;
}

template <std::size_t Width>
std::int32_t SetFieldOf(ATS_HANDLE handle, const char* text, char (_stDvDevice::*field)[Width]) {
  if (text == nullptr) return kDvErrArgument;
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  SetField(device->*field, Width, text);
  return kDvOk;
}

// The device list cursor: slot numbers in slot order, -1 at the end.
struct DeviceCursor {
  int slots[kDvMaxDevices];
  int position;
};
// One cursor per process, whose address is the list handle given to callers. A new dvGetDeviceList
// restarts it for every walk in progress.
DeviceCursor g_cursor = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 0};

// "%s\t%s\t%s\t%s\t%s\t%c" into buffer when it is shorter than length.
bool FormatDevice(const _stDvDevice& d, char* buffer, std::int32_t length) {
  std::string record;
  for (std::string_view field : {FieldText(d.szName, sizeof(d.szName)), FieldText(d.szTypeName, 32),
                                 FieldText(d.szVersion, 32), FieldText(d.szSerial, 32), FieldText(d.szComment, 64)}) {
    record += field;
    record += '\t';
  }
  // Without a maker code the record ends in its fifth tab, so even a device with empty fields
  // needs a length of 6. Callers must rule out a negative length before the cast below.
  if (d.cMakerCode != '\0') record += d.cMakerCode;
  if (record.size() >= static_cast<std::size_t>(length)) return false;
  std::memset(buffer, 0, static_cast<std::size_t>(length));
  std::memcpy(buffer, record.data(), record.size());
  return true;
}

}  // namespace

// Judges the name first, then takes and names a slot, and reads the file setting last, since that
// step needs the token. A failure returns 0 with the reason in error.
extern "C" ATS_HANDLE dvOpenDevice(const char* name, std::int32_t* error) {
  SetError(error, kDvOk);
  const std::int32_t kind = CommKindOfName(name);
  std::optional<_stDvKvosecInfo> route;
  if (kind == kDvCommRoute) route = ParseRoute(name);
  if (kind == kDvCommOther || (kind == kDvCommRoute && (!route || !RouteInRange(*route)))) {
    SetError(error, kDvErrDeviceName);
    return 0;
  }
  _stDvTable* table = Table();
  if (table == nullptr) {
    SetError(error, kDvErrDeviceName);
    return 0;
  }
  int free_slot = -1;
  for (int slot = 0; slot < kDvMaxDevices; ++slot) {
    const std::uint32_t tag = table->astDevice[slot].dwTag;
    // Only one online device may be open at a time, so the scan covers the whole table instead of
    // stopping at the first free slot; a second open is refused even while slots are free.
    if (tag != 0 && TokenOnline(tag)) {
      SetError(error, kDvErrNoDeviceSlot);
      return 0;
    }
    if (tag == 0 && free_slot < 0) free_slot = slot;
  }
  if (free_slot < 0) {
    SetError(error, kDvErrNoDeviceSlot);
    return 0;
  }
  const ATS_HANDLE handle = Occupy(table, free_slot, true);
  _stDvDevice& device = table->astDevice[free_slot];
  // A route is stored in its canonical form, not as typed; dvGetKvosecInfo parses it again from
  // this field.
  if (route)
    SetField(device.szName, sizeof(device.szName), CanonicalRoute(*route).c_str());
  else
    SetField(device.szName, 32, name);
  if (!ReadFileSuppression(table, handle)) {
    SetError(error, kDvErrDeviceName);
    return 0;
  }
  return handle;
}

extern "C" ATS_HANDLE dvCreateVirtualDevice(const char* name, const char* comment, std::int32_t* error) {
  SetError(error, kDvOk);
  // The first check that fails decides the code, and the table is not asked for until all pass.
  // Names have at most 31 characters and comments 63, which leaves a byte for the NUL.
  std::int32_t refused = kDvOk;
  if (name == nullptr)
    refused = kDvErrDeviceName;
  else if (comment == nullptr)
    refused = kDvErrArgument;
  else if (std::strlen(name) >= 32)
    refused = kDvErrDeviceName;
  else if (std::strlen(comment) > 63)
    refused = kDvErrArgument;
  else if (IsIPv4(name))
    refused = kDvErrDeviceName;
  _stDvTable* table = refused == kDvOk ? Table() : nullptr;
  if (refused == kDvOk && table == nullptr) refused = kDvErrDeviceName;
  if (refused != kDvOk) {
    SetError(error, refused);
    return 0;
  }
  int free_slot = -1;
  for (int slot = 0; slot < kDvMaxDevices; ++slot) {
    const _stDvDevice& device = table->astDevice[slot];
    if (device.dwTag == 0) {
      if (free_slot < 0) free_slot = slot;
      continue;
    }
    // Only offline devices compete for a name; an online device may carry the same one. A free
    // slot does not end the scan, because a duplicate may sit behind it.
    if (TokenOnline(device.dwTag)) continue;
    if (FieldText(device.szName, sizeof(device.szName)) == name) {
      SetError(error, kDvErrOfflineExists);
      return 0;
    }
  }
  if (free_slot < 0) {
    SetError(error, kDvErrNoDeviceSlot);
    return 0;
  }
  const ATS_HANDLE handle = Occupy(table, free_slot, false);
  _stDvDevice& device = table->astDevice[free_slot];
  SetField(device.szName, 32, name);
  SetField(device.szComment, sizeof(device.szComment), comment);
  if (!ReadFileSuppression(table, handle)) {
    SetError(error, kDvErrDeviceName);
    return 0;
  }
  return handle;
}

extern "C" std::int32_t dvCloseDevice(ATS_HANDLE handle) {
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  // Files are closed before their folder is deleted, and the slot is cleared last because the
  // steps before it take the token from it. Clearing the name and tag drops the device from the
  // list and frees the slot.
  CloseFilesOf(device->dwTag);
  if (!FilesSuppressed()) DeleteDeviceFolder(TokenSlot(device->dwTag));
  for (std::int32_t kind = 0; kind < 3; ++kind) dvDeleteAtsFileInfo(device->dwTag, kind);
  std::memset(device, 0, sizeof(*device));
  AdvanceGeneration();
  return kDvOk;
}

// 0 means offline but is also returned for a bad handle; error tells the two apart.
extern "C" std::int32_t dvGetDeviceType(ATS_HANDLE handle, std::int32_t* error) {
  SetError(error, kDvOk);
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) {
    SetError(error, kDvErrHandle);
    return 0;
  }
  return TokenOnline(device->dwTag) ? 1 : 0;
}

extern "C" std::int32_t dvGetDeviceIndex(ATS_HANDLE handle) {
  const _stDvDevice* device = ResolveDevice(handle);
  return device ? TokenSlot(device->dwTag) : -1;
}

extern "C" ATS_HANDLE devGetDeviceHandle(ATS_HANDLE handle) {
  const _stDvDevice* device = ResolveDevice(handle);
  return device ? device->dwTag : 0;
}

extern "C" std::int32_t dvIsOpenOnlineDevice() {
  const _stDvTable* table = ExistingTable();
  if (table == nullptr) return 0;
  for (const _stDvDevice& device : table->astDevice)
    if (device.dwTag != 0 && TokenOnline(device.dwTag)) return 1;
  return 0;
}

// Starts a walk and returns the first record at once. Null with kDvOk means that no device is
// listed; null with another code means that the call failed.
extern "C" void* dvGetDeviceList(char* buffer, std::int32_t length, std::int32_t* error) {
  SetError(error, kDvOk);
  if (buffer == nullptr) {
    SetError(error, kDvErrArgument);
    return nullptr;
  }
  const _stDvTable* table = Table();
  g_cursor = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 0};
  int n = 0;
  // Picks slots by a non-empty name, online and offline alike, and packs them to the front: with
  // devices in slots 1 and 4, the cursor holds 1, 4, -1 and so on.
  for (int slot = 0; table != nullptr && slot < kDvMaxDevices; ++slot)
    if (table->astDevice[slot].szName[0] != '\0') g_cursor.slots[n++] = slot;
  if (n == 0) return nullptr;
  if (length <= 0 || !FormatDevice(table->astDevice[g_cursor.slots[0]], buffer, length)) {
    SetError(error, kDvErrBufferSize);
    return nullptr;
  }
  return &g_cursor;
}

// Returns 0 at the end with error still kDvOk. The slots were fixed by dvGetDeviceList, but the
// text is read from the table at each call.
extern "C" std::int32_t dvGetNextDeviceList(void* list, char* buffer, std::int32_t length, std::int32_t* error) {
  SetError(error, kDvOk);
  if (list == nullptr) {
    SetError(error, kDvErrHandle);
    return 0;
  }
  if (list != &g_cursor || buffer == nullptr) {
    SetError(error, kDvErrArgument);
    return 0;
  }
  // Keeps the position inside the array when every slot is listed and no -1 marks the end.
  if (g_cursor.position >= kDvMaxDevices - 1) return 0;
  ++g_cursor.position;
  const int slot = g_cursor.slots[g_cursor.position];
  const _stDvTable* table = Table();
  if (slot < 0 || table == nullptr) return 0;
  if (length <= 0 || !FormatDevice(table->astDevice[slot], buffer, length)) {
    SetError(error, kDvErrBufferSize);
    return 0;
  }
  return 1;
}

extern "C" std::int32_t dvGetDeviceName(ATS_HANDLE h, char* b, std::int32_t n) { return GetField(h, b, n, &_stDvDevice::szName); }
extern "C" std::int32_t dvGetTypeName(ATS_HANDLE h, char* b, std::int32_t n) { return GetField(h, b, n, &_stDvDevice::szTypeName); }
extern "C" std::int32_t dvGetSWVersion(ATS_HANDLE h, char* b, std::int32_t n) { return GetField(h, b, n, &_stDvDevice::szVersion); }
extern "C" std::int32_t dvGetNCSerialNumber(ATS_HANDLE h, char* b, std::int32_t n) { return GetField(h, b, n, &_stDvDevice::szSerial); }
extern "C" std::int32_t dvGetDeviceComment(ATS_HANDLE h, char* b, std::int32_t n) { return GetField(h, b, n, &_stDvDevice::szComment); }
extern "C" std::int32_t dvSetTypeName(ATS_HANDLE h, const char* t) { return SetFieldOf(h, t, &_stDvDevice::szTypeName); }
extern "C" std::int32_t dvSetSWVersion(ATS_HANDLE h, const char* t) { return SetFieldOf(h, t, &_stDvDevice::szVersion); }
extern "C" std::int32_t dvSetNCSerialNumber(ATS_HANDLE h, const char* t) { return SetFieldOf(h, t, &_stDvDevice::szSerial); }
extern "C" std::int32_t dvSetDeviceComment(ATS_HANDLE h, const char* t) { return SetFieldOf(h, t, &_stDvDevice::szComment); }

extern "C" std::int32_t dvSetNcMakerCode(ATS_HANDLE handle, std::int32_t code) {
  // Only the low byte counts: 0x143 is taken as 0x43, 'C'. A zero byte is accepted and removes the
  // code, which FormatDevice then leaves out.
  const char c = static_cast<char>(code & 0xFF);
  if (c != '\0' && c != 'C' && c != 'M' && c != 'Y') return kDvErrArgument;
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  device->cMakerCode = c;
  return kDvOk;
}

extern "C" std::int32_t dvGetNcMakerCode(ATS_HANDLE handle, char* out) {
  if (out == nullptr) return kDvErrArgument;
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  *out = device->cMakerCode;
  return kDvOk;
}

// The kind is not stored but worked out from the name each time. A bad handle gives kDvCommOther
// rather than an error code.
extern "C" std::int32_t dvGetCommType(ATS_HANDLE handle) {
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvCommOther;
  const std::string name(FieldText(device->szName, sizeof(device->szName)));
  return CommKindOfName(name.c_str());
}

extern "C" std::int32_t dvGetCommTypeFromName(const char* name) { return CommKindOfName(name); }

extern "C" std::int32_t dvGetNcNameFromPciCmd(ATS_HANDLE handle, char* buffer) {
  // Here 1 means failure and 0 success. No length is passed, so the buffer must hold kBusTypeName
  // and its NUL.
  if (buffer == nullptr || dvGetCommType(handle) != kDvCommBus) return 1;
  std::strcpy(buffer, kBusTypeName);
  return 0;
}

extern "C" std::int32_t dvGetKvosecInfo(ATS_HANDLE handle, _stDvKvosecInfo* out) {
  if (out == nullptr) return kDvErrArgument;
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  const std::string_view name = FieldText(device->szName, sizeof(device->szName));
  // A device of another kind gets its own code, kDvErrNotRoute, ahead of parsing; out is written
  // only on success.
  if (CommKindOfName(std::string(name).c_str()) != kDvCommRoute) return kDvErrNotRoute;
  const auto route = ParseRoute(name);
  if (!route) return kDvErrHandle;
  *out = *route;
  return kDvOk;
}

// Returns 1 on success and 0 on failure, and needs no device. The range is not checked as it is in
// dvOpenDevice, so a route parsed here may still be refused there.
extern "C" std::int32_t dvDivKvosecInfo(const char* text, _stDvKvosecInfo* out) {
  if (text == nullptr || out == nullptr) return 0;
  const auto route = ParseRoute(text);
  if (!route) return 0;
  *out = *route;
  return 1;
}
