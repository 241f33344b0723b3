// The link to the NC's HMI process manager: the shared control area
// "NETMDL_PROCMGR_CTRL_AREA" (MODALSINK's process id, 64 process slots, the
// index of the slot just announced) and the event "NETMDL_PROCMGR_HMI_EVENT".
// The watch thread waits in one poll on the event (bridged to an eventfd)
// and on a pidfd of each announced process; an ended process is released
// from the device-use table, and when the last one has ended the modal
// registrations are cancelled and the adapter is stopped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "modalorb/adapter.h"
#include "modalorb/thread.h"
#include "platform/ipc.h"

class ncModal_i;

namespace modalsink {

class DeviceUse;
class PeerWatch;

inline constexpr char kControlAreaName[] = "NETMDL_PROCMGR_CTRL_AREA";
inline constexpr char kHmiEventName[] = "NETMDL_PROCMGR_HMI_EVENT";
inline constexpr char kProcessSyncEventName[] = "NETMDL_PROCESS_SYNC_EVENT";
inline constexpr char kReadyEventName[] = "PROCMGR_READY_EVENT";
inline constexpr int kProcessSlots = 64;

struct ControlArea {
  std::uint32_t modalsink_pid;
  std::uint32_t pids[kProcessSlots];  // 0 = empty slot
  std::uint32_t announced;            // index of the slot just announced
};
static_assert(sizeof(ControlArea) == 264);

class HMIProcessManager : public modalorb::Thread {
 public:
  // `device_use` is null without the device-use table; `ready` is signalled
  // when the watch begins. The watch thread is joinable: the program joins
  // it once it has ended and deletes the link, or leaves both to the
  // process's end while it still runs.
  HMIProcessManager(DeviceUse* device_use, PeerWatch& watch, platform::NamedEvent& ready,
                    std::function<void(const std::string&)> log);
  ~HMIProcessManager() override;

  // The control area (zeroed, MODALSINK's id at 0) and the HMI event; 0 or -1.
  int CreateControlArea();
  // The adapter to stop; stopped at once when the last process ended before.
  void SetAdapter(CORBA::BOA* boa);
  void SetServant(ncModal_i* servant) { servant_.store(servant); }
  // Waits at most that long for the watch to end; true when it has.
  bool WaitEnded(int timeout_ms);
  // Ends the watch without ending the service (a start that failed later).
  void Stop();
  // Ends the watch and the service as the last watched process's end does
  // (SIGTERM, SIGINT); callable from any thread.
  void EndOnRequest();
  // Closes the control area and the HMI event once the watch has ended, so
  // that no named object outlives the program.
  void CloseControlArea();

 protected:
  void run() override;

 private:
  int Watch();
  void Release(std::uint32_t pid);
  void ReleaseEntry(int entry, const std::string& ip);
  void EndService();
  void Log(const std::string& line) const;

  DeviceUse* device_use_;
  PeerWatch& watch_;
  platform::NamedEvent& ready_;
  std::function<void(const std::string&)> log_;
  platform::SharedMemory control_mapping_;
  platform::SharedMemoryView control_view_;
  platform::NamedEvent hmi_event_;
  std::mutex adapter_lock_;
  CORBA::BOA* boa_ = nullptr;
  bool stop_asked_ = false;
  std::atomic<bool> end_asked_{false};  // the stop word ends the service too
  std::atomic<ncModal_i*> servant_{nullptr};
  std::mutex end_lock_;
  std::condition_variable end_cv_;
  bool ended_ = false;
  int stop_fd_ = -1;  // an eventfd: Stop() ends the watch's poll
};

}  // namespace modalsink
