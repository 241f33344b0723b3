// The program's hold of the device-use table of NCLINK32 ("MapDeviceUseTbl"
// and "MutexDeviceUseTbl"): opened at start only on the NC's own PC, made
// when no process has made it yet, and the lock that serialises the ncModal
// operations against the release of ended HMI processes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "nclink/device_use_table.h"
#include "platform/ipc.h"

namespace modalsink {

class DeviceUse {
 public:
  // When KVOCFG 24 answers 1: the mutex, and the table (zeroed with the count
  // 60 only when new). Null when the table cannot be had.
  static std::unique_ptr<DeviceUse> Open();
  ~DeviceUse();
  DeviceUse(const DeviceUse&) = delete;
  DeviceUse& operator=(const DeviceUse&) = delete;

  std::int32_t mutex() const { return mutex_; }
  nclink::DeviceUseTable& table() const { return *static_cast<nclink::DeviceUseTable*>(view_.data()); }
  // The device-use table lock.
  std::mutex& lock() { return lock_; }

 private:
  DeviceUse() = default;
  std::int32_t mutex_ = -1;
  platform::SharedMemory mapping_;
  platform::SharedMemoryView view_;
  std::mutex lock_;
};

}  // namespace modalsink
