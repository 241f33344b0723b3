/*
 * Opens the table of device use that processes share, and closes it again. The named mutex is held
 * from before the mapping is created until the table is filled, so no other process that takes the
 * mutex sees it half made.
 */
#include "modalsink/device_use.h"

#include <cstring>

#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"

namespace modalsink {

std::unique_ptr<DeviceUse> DeviceUse::Open() {
  if (kvocfgOnNcComputer() != 1) return nullptr;
  std::unique_ptr<DeviceUse> use(new DeviceUse);
  use->mutex_ = kvowinCreateMutex(nclink::kDeviceUseMutexName, 0);
  if (use->mutex_ == -1) return nullptr;
  // An existing mutex is not owned by its creation: take it by waiting.
  if (kvowinWaitMutex(use->mutex_, -1) != 0) return nullptr;
  auto created = platform::CreateSharedMemory(nclink::kDeviceUseMapName, nclink::kDeviceUseMapSize);
  if (created.ok()) {
    const bool existed = created.already_existed();
    use->mapping_ = std::move(created.handle);
    use->view_ = use->mapping_.Map();
    if (use->view_.valid() && use->view_.size() >= sizeof(nclink::DeviceUseTable)) {
      // Only the process that created the mapping clears it; otherwise entries already in use
      // would be lost.
      if (!existed) {
        std::memset(use->view_.data(), 0, use->view_.size());
        nclink::InitDeviceUseTable(use->table());
      }
    } else {
      // Emptied rather than returned from, so that the mutex is still released below.
      use->view_ = {};
    }
  }
  kvowinReleaseMutex(use->mutex_);
  if (!use->view_.valid()) return nullptr;
  return use;
}

DeviceUse::~DeviceUse() {
  if (mutex_ != -1) kvowinCloseMutex(mutex_);
  view_ = {};
  mapping_ = {};
}

}  // namespace modalsink
