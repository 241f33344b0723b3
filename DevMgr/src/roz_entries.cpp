// The legacy ROZ file entries of a device: which converted measurement file
// fills which of five wave slots, whether its data is loaded, and the
// converted files in the temporary folder named after the device.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "atsc_calls.h"
#include "table.h"

using namespace devhub;

namespace {

// One entry of 272 bytes in the device record.
constexpr std::size_t kPathOffset = 0;
constexpr std::size_t kPathWidth = 260;
// One byte, followed by three unused ones so that the keys lie on multiples of four; the second
// key ends at 268 + 4 = 272, the size of the entry.
constexpr std::size_t kLoadedOffset = 260;
constexpr std::size_t kKey1Offset = 264;
constexpr std::size_t kKey2Offset = 268;

// Does no range check: each caller has to keep the slot within 0 to 4.
std::uint8_t* Entry(_stDvDevice* device, std::uint16_t slot) { return device->abRozEntries[slot]; }

// An empty path marks an entry as unused, whatever its keys and loaded byte hold.
bool HasPath(const std::uint8_t* entry) { return entry[kPathOffset] != 0; }

// The wave slots of a kind of converted data: 0 is slot 0, 1 slots 1-2,
// 2 slots 3-4.
struct SlotRange {
  std::uint16_t first, last;
};
// Kind 0 needs its own branch, because 2 * 0 - 1 would wrap to 65535 as an unsigned 16-bit value.
// Kind 2 gives 3 and 4. Callers refuse kinds above 2 beforehand.
SlotRange SlotsOfKind(std::uint16_t kind) {
  if (kind == 0) return {0, 0};
  return {static_cast<std::uint16_t>(2 * kind - 1), static_cast<std::uint16_t>(2 * kind)};
}

// Indexed by kind. Each name has 4 + 8 + 4 = 16 characters, hence the buffers of 17 bytes.
constexpr const char* kSmpFileFormats[3] = {"ats_%08X.ncs", "ats_%08X.frs", "ats_%08X.lms"};

// Copied out because the entry is a plain byte array, which must not be read through an integer
// pointer.
std::uint32_t Key(const std::uint8_t* entry, std::size_t offset) {
  std::uint32_t key = 0;
  std::memcpy(&key, entry + offset, sizeof key);
  return key;
}

// A file that does not exist is no error here, so the result of unlink is dropped.
void RemoveTempFile(const char* name) {
  const std::string path = TempFilePath(name);
  if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace

extern "C" std::int32_t dvSetAtsFilePath(ATS_HANDLE handle, std::int32_t slot, const char* path, std::uint32_t key1,
                                         std::uint32_t key2) {
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  // The cast makes one upper bound enough: -1 turns into 65535 and is refused.
  const auto s = static_cast<std::uint16_t>(slot);
  if (path == nullptr || s > 4) return kDvErrArgument;
  std::uint8_t* entry = Entry(device, s);
  // The whole field is zeroed and at most 259 characters are copied, so a terminator always
  // remains. The loaded byte is left as it was.
  std::memset(entry + kPathOffset, 0, kPathWidth);
  std::memcpy(entry + kPathOffset, path, strnlen(path, kPathWidth - 1));
  std::memcpy(entry + kKey1Offset, &key1, sizeof key1);
  std::memcpy(entry + kKey2Offset, &key2, sizeof key2);
  return kDvOk;
}

extern "C" std::int32_t dvSetAtsLoadFlg(ATS_HANDLE handle, std::int32_t slot, std::int32_t flag) {
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  const auto s = static_cast<std::uint16_t>(slot);
  const auto f = static_cast<std::uint16_t>(flag);
  if (s > 4 || f > 1) return kDvErrArgument;
  Entry(device, s)[kLoadedOffset] = static_cast<std::uint8_t>(f);
  return kDvOk;
}

extern "C" std::uint8_t dvGetAtsSmpFileFlg(ATS_HANDLE handle, std::int32_t kind) {
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return 0;
  const auto k = static_cast<std::uint16_t>(kind);
  if (k > 2) return 0;
  const SlotRange slots = SlotsOfKind(k);
  for (std::uint16_t s = slots.first; s <= slots.last; ++s) {
    const std::uint8_t* entry = Entry(device, s);
    if (HasPath(entry) && entry[kLoadedOffset] == 1) return 1;
  }
  return 0;
}

extern "C" std::int32_t dvGetAtsFileWaveType(ATS_HANDLE handle, const char* path, std::uint32_t key1,
                                             std::uint32_t key2) {
  // An empty path must be refused, since it would match a cleared entry when both keys are 0.
  if (handle == 0 || path == nullptr || path[0] == '\0') return -1;
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return -1;
  // Path and both keys must agree, and the lowest matching slot wins. A path longer than 259
  // characters is never found, because only its beginning was stored.
  for (std::uint16_t s = 0; s < 5; ++s) {
    const std::uint8_t* entry = Entry(device, s);
    const std::string_view stored(reinterpret_cast<const char*>(entry + kPathOffset),
                                  strnlen(reinterpret_cast<const char*>(entry + kPathOffset), kPathWidth));
    if (stored == path && Key(entry, kKey1Offset) == key1 && Key(entry, kKey2Offset) == key2) return s;
  }
  return -1;
}

extern "C" std::uint8_t dvGetAtsSmpFileFlgfromWaveType(ATS_HANDLE handle, std::int32_t slot) {
  _stDvDevice* device = ResolveDevice(handle);
  const auto s = static_cast<std::uint16_t>(slot);
  if (device == nullptr || s > 4) return 0;
  return HasPath(Entry(device, s)) ? 1 : 0;
}

// The buffer must have room for 17 bytes. The name carries the device's own token, so a file or
// mirror handle of the device yields the same name.
extern "C" std::int32_t dvGetAtsSmpFileName(ATS_HANDLE handle, std::int32_t kind, char* buffer) {
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  const auto k = static_cast<std::uint16_t>(kind);
  if (k > 2 || buffer == nullptr) return kDvErrArgument;
  std::snprintf(buffer, 17, kSmpFileFormats[k], device->dwTag);
  return kDvOk;
}

// Returns 0 or 1 instead of the kDvErr codes, and 1 also when there was no such file. The handle
// goes into the name unresolved, so callers pass the device token itself. Slot -1 stands for the
// "_Temp" file.
extern "C" std::int32_t dvDeleteAtsWaveIniFile(ATS_HANDLE handle, std::int32_t slot) {
  if (handle == 0 || slot < -1 || slot > 4) return 1;
  char name[32];
  if (slot == -1)
    std::snprintf(name, sizeof name, "ats_%08x_Temp.ini", handle);
  else
    std::snprintf(name, sizeof name, "ats_%08x_%d.ini", handle, slot);
  const std::string path = TempFilePath(name);
  if (path.empty() || ::unlink(path.c_str()) != 0) return 1;
  return 0;
}

extern "C" std::int32_t dvDeleteAtsFileInfo(ATS_HANDLE handle, std::int32_t kind) {
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  const auto k = static_cast<std::uint16_t>(kind);
  if (k > 2) return kDvErrArgument;
  char name[17];
  // The resolved device token is passed on, not the caller's handle, which may name a file or
  // mirror.
  dvGetAtsSmpFileName(device->dwTag, k, name);
  RemoveTempFile(name);
  const SlotRange slots = SlotsOfKind(k);
  // Kind 1 clears entries 1 and 2 with their ini files. Failed deletions are ignored, so the
  // entries are emptied in any case.
  for (std::uint16_t s = slots.first; s <= slots.last; ++s) {
    dvDeleteAtsWaveIniFile(device->dwTag, s);
    std::memset(Entry(device, s), 0, sizeof device->abRozEntries[s]);
  }
  return kDvOk;
}
