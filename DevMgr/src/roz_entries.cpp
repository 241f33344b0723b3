// The legacy ROZ file entries of a device: which converted measurement file
// fills which of five wave slots and whether its data is loaded.
#include <cstring>

#include "table.h"

using namespace devhub;

namespace {

// One entry of 272 bytes in the device record.
constexpr std::size_t kPathOffset = 0;
constexpr std::size_t kPathWidth = 260;
constexpr std::size_t kLoadedOffset = 260;
constexpr std::size_t kKey1Offset = 264;
constexpr std::size_t kKey2Offset = 268;

std::uint8_t* Entry(_stDvDevice* device, std::uint16_t slot) { return device->abRozEntries[slot]; }

bool HasPath(const std::uint8_t* entry) { return entry[kPathOffset] != 0; }

}  // namespace

extern "C" std::int32_t dvSetAtsFilePath(ATS_HANDLE handle, std::int32_t slot, const char* path, std::uint32_t key1,
                                         std::uint32_t key2) {
  _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) return kDvErrHandle;
  const auto s = static_cast<std::uint16_t>(slot);
  if (path == nullptr || s > 4) return kDvErrArgument;
  std::uint8_t* entry = Entry(device, s);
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
  // Kind 0 is wave slot 0, kinds 1 and 2 the pairs 1-2 and 3-4.
  std::uint16_t first = 0, last = 0;
  if (k == 0) {
    first = last = 0;
  } else if (k == 1 || k == 2) {
    first = static_cast<std::uint16_t>(2 * k - 1);
    last = static_cast<std::uint16_t>(2 * k);
  } else {
    return 0;
  }
  for (std::uint16_t s = first; s <= last; ++s) {
    const std::uint8_t* entry = Entry(device, s);
    if (HasPath(entry) && entry[kLoadedOffset] == 1) return 1;
  }
  return 0;
}
