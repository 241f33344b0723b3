// The device data stream exports: a device folder read as one stream (a
// backup) or written from one (a restore), in chunks, ten streams at most.

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "DevMgr/devhub_stream.h"
#include "device_folder.h"
#include "device_stream.h"
#include "table.h"

using namespace devhub;

namespace {

constexpr std::int32_t kStreamSlots = 10;

// The stream handle is the address of its slot.
struct StreamSlot {
  std::unique_ptr<DeviceStream> stream;
};
std::array<StreamSlot, kStreamSlots> g_slots;

StreamSlot* SlotOf(void* handle) {
  for (StreamSlot& slot : g_slots)
    if (&slot == handle && slot.stream) return &slot;
  return nullptr;
}

}  // namespace

extern "C" void* dvOpenDeviceData(ATS_HANDLE handle, const char* mode, std::int32_t* error) {
  if (error == nullptr) return nullptr;
  *error = kDvOk;
  _stDvTable* table = Table();
  const _stDvDevice* device = table != nullptr ? ResolveDevice(handle) : nullptr;
  if (device == nullptr) {
    *error = kDvErrHandle;
    return nullptr;
  }
  const bool reading = mode != nullptr && std::strcmp(mode, "r") == 0;
  if (!reading && (mode == nullptr || std::strcmp(mode, "w") != 0)) {
    *error = kDvErrMode;
    return nullptr;
  }
  StreamSlot* free_slot = nullptr;
  for (StreamSlot& slot : g_slots)
    if (!slot.stream) {
      free_slot = &slot;
      break;
    }
  if (free_slot == nullptr) {
    *error = kDvErrNoFileSlot;  // all ten streams are open
    return nullptr;
  }
  const auto folder = DeviceFolder(static_cast<int>(device - table->astDevice));
  auto stream = std::make_unique<DeviceStream>(folder ? folder->string() : std::string(), reading);
  if (!folder || (reading && !stream->MakeList()) || (!reading && !stream->FolderExists())) {
    *error = kDvErrHandle;
    return nullptr;
  }
  free_slot->stream = std::move(stream);
  return free_slot;
}

extern "C" std::int32_t dvReadDeviceData(void* handle, void* buffer, std::int32_t size, std::int32_t* count) {
  if (buffer == nullptr || count == nullptr || size < 0) return kStreamBadArgument;
  *count = 0;
  StreamSlot* slot = SlotOf(handle);
  if (slot == nullptr) return kDvErrHandle;
  std::size_t produced = 0;
  const std::int32_t rc =
      slot->stream->Read(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(size), &produced);
  *count = static_cast<std::int32_t>(produced);
  return rc;
}

extern "C" std::int32_t dvWriteDeviceData(void* handle, const void* buffer, std::int32_t size, std::int32_t* count) {
  if (buffer == nullptr || count == nullptr || size < 0) return kStreamBadArgument;
  *count = 0;
  StreamSlot* slot = SlotOf(handle);
  if (slot == nullptr) return kDvErrHandle;
  std::size_t taken = 0;
  const std::int32_t rc =
      slot->stream->Write(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(size), &taken);
  *count = static_cast<std::int32_t>(taken);
  return rc;
}

extern "C" std::int32_t dvCloseDeviceData(void* handle) {
  StreamSlot* slot = SlotOf(handle);
  if (slot == nullptr) return kDvErrHandle;
  // A restore closed before its list was satisfied (a backup file that ended
  // early) is a failed restore, not a finished one.
  const bool complete = slot->stream->Complete();
  slot->stream.reset();
  return complete ? kDvOk : kStreamWriteFailed;
}
