// Shared pieces of the servant's tests: a private IPC namespace, a
// device-use table made by the test, and a servant whose messages and log
// lines are kept.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "modalsink/modal_servant.h"
#include "nclink/device_use_table.h"
#include "platform/ipc.h"
#include "testsupport/test_support.h"

namespace sinktest {

// A device-use table as NCLINK32 makes it, held for the test's life.
class TestDeviceTable {
 public:
  TestDeviceTable() {
    auto made = platform::CreateSharedMemory(nclink::kDeviceUseMapName, nclink::kDeviceUseMapSize);
    mapping_ = std::move(made.handle);
    view_ = mapping_.Map();
    nclink::InitDeviceUseTable(table());
  }
  nclink::DeviceUseTable& table() { return *static_cast<nclink::DeviceUseTable*>(view_.data()); }
  void Use(int entry, const std::string& ip, std::uint16_t users) {
    auto& e = table().entries[entry];
    std::snprintf(e.name, sizeof e.name, "%s", ip.c_str());
    e.users = users;
    for (std::uint16_t i = 0; i < users; ++i) e.pids[i] = 1000 + i;
  }

 private:
  platform::SharedMemory mapping_;
  platform::SharedMemoryView view_;
};

struct Recorded {
  std::mutex lock;
  std::vector<std::pair<std::string, std::uint32_t>> messages;
  std::vector<std::string> log;
  std::vector<std::int32_t> shutdowns;
};

inline modalsink::ServantServices RecordingServices(Recorded& r) {
  modalsink::ServantServices s;
  s.store.message = [&r](const std::string& text, std::uint32_t style) {
    std::lock_guard lock(r.lock);
    r.messages.emplace_back(text, style);
  };
  s.store.log = [&r](const std::string& line) {
    std::lock_guard lock(r.lock);
    r.log.push_back(line);
  };
  s.shutdown = [&r](std::int32_t mode) {
    r.shutdowns.push_back(mode);
    return 0;
  };
  return s;
}

inline void SetPeer(Environment& env, const char* peer) { std::snprintf(env.peer, sizeof env.peer, "%s", peer); }

inline std::int32_t ErrorNo(Environment& env) {
  auto* e = dynamic_cast<ncModalException*>(env.exception());
  return e ? e->errorNo : -100;
}

}  // namespace sinktest
