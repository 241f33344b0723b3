/*
 * Watches the processes that announce themselves in a shared control area and ends the service
 * when the last of them is gone. CreateControlArea must succeed before the thread runs; Watch then
 * waits in one poll for announcements, the stop descriptor and the end of each process. A process
 * that ends has its entries in the device-use table released, and NC connections left without
 * users are let go. EndService cancels the modal work and deactivates the adapter, even if
 * SetAdapter brings the adapter only later.
 */
#include "modalsink/hmi_process_manager.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "kvo/kvowin.h"
#include "modalsink/device_use.h"
#include "modalsink/modal_servant.h"
#include "modalsink/nc_release.h"
#include "modalsink/peer_watch.h"

namespace modalsink {
namespace {

// The words lie in memory that other processes write too, so they are read and written atomically
// in place.
std::uint32_t Load(std::uint32_t& word) { return std::atomic_ref<std::uint32_t>(word).load(); }
void Store(std::uint32_t& word, std::uint32_t value) { std::atomic_ref<std::uint32_t>(word).store(value); }

int PidfdOpen(std::uint32_t pid) {
  // Zero names no process, and a value above INT_MAX would turn negative as a pid_t.
  if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return -1;
  return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

// True when the process behind the pidfd has ended (or cannot be asked).
bool Ended(int pidfd) {
  pollfd p{pidfd, POLLIN, 0};
  return poll(&p, 1, 0) != 0;
}

// The HMI event, a named event of the platform, as readable eventfd
// counts for the watch's poll.
class EventBridge {
 public:
  EventBridge(platform::NamedEvent& event) : event_(event), fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ >= 0) thread_ = std::thread([this] { Run(); });
  }
  ~EventBridge() {
    // The flag is set before the event, so the thread that wakes from Wait finds it and leaves. In
    // the other order it could go back to waiting and the join would hang.
    stop_.store(true);
    event_.Set();
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  EventBridge(const EventBridge&) = delete;
  EventBridge& operator=(const EventBridge&) = delete;
  int fd() const { return fd_; }
  // One read takes the whole count and sets it to 0, so several announcements end up as one
  // wake-up. The descriptor does not block when the count is already 0.
  void Drain() const {
    std::uint64_t count = 0;
    [[maybe_unused]] auto n = read(fd_, &count, sizeof count);
  }

 private:
  void Run() {
    while (!stop_.load()) {
      if (event_.Wait(platform::ipc::kInfinite) != platform::ipc::kWaitObject0) return;
      // Checked again after the wait, since the destructor sets the same event to wake this
      // thread.
      if (stop_.load()) return;
      const std::uint64_t one = 1;
      [[maybe_unused]] auto n = write(fd_, &one, sizeof one);
    }
  }
  platform::NamedEvent& event_;
  int fd_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

HMIProcessManager::HMIProcessManager(DeviceUse* device_use, PeerWatch& watch, platform::NamedEvent& ready,
                                     std::function<void(const std::string&)> log)
    : Thread(""), device_use_(device_use), watch_(watch), ready_(ready), log_(std::move(log)) {}

HMIProcessManager::~HMIProcessManager() {
  if (stop_fd_ >= 0) close(stop_fd_);
}

void HMIProcessManager::Stop() {
  const std::uint64_t one = 1;
  // There is no descriptor before CreateControlArea has made it, and the call then does nothing.
  if (stop_fd_ < 0) return;
  [[maybe_unused]] auto n = write(stop_fd_, &one, sizeof one);
}

void HMIProcessManager::EndOnRequest() {
  // Set before the wake-up, because Watch reads it as soon as the descriptor is readable, to tell
  // an end of the service from a mere end of watching.
  end_asked_ = true;
  Stop();
}

void HMIProcessManager::Log(const std::string& line) const {
  if (log_) log_(line);
}

int HMIProcessManager::CreateControlArea() {
  auto area = platform::CreateSharedMemory(kControlAreaName, sizeof(ControlArea));
  if (!area.ok()) return -1;
  control_mapping_ = std::move(area.handle);
  control_view_ = control_mapping_.Map();
  if (!control_view_.valid() || control_view_.size() < sizeof(ControlArea)) return -1;
  std::memset(control_view_.data(), 0, sizeof(ControlArea));
  auto event = platform::CreateNamedEvent(kHmiEventName, false, false);
  if (!event.ok()) return -1;
  hmi_event_ = std::move(event.handle);
  stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd_ < 0) return -1;
  // Stored last, so a process that finds a process id here also finds the cleared area and the
  // event.
  Store(static_cast<ControlArea*>(control_view_.data())->modalsink_pid, static_cast<std::uint32_t>(getpid()));
  return 0;
}

void HMIProcessManager::SetAdapter(CORBA::BOA* boa) {
  std::lock_guard lock(adapter_lock_);
  boa_ = boa;
  // EndService may have run before there was an adapter. It left stop_asked_ behind, and the stop
  // is made up for here under the same lock.
  if (stop_asked_ && boa_) boa_->deactivate_impl();
}

bool HMIProcessManager::WaitEnded(int timeout_ms) {
  std::unique_lock lock(end_lock_);
  return end_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return ended_; });
}

void HMIProcessManager::CloseControlArea() {
  hmi_event_ = {};
  control_view_ = {};
  control_mapping_ = {};
}

void HMIProcessManager::run() {
  Watch();
  std::lock_guard lock(end_lock_);
  // Set under the lock on every way out of Watch, also on failure, so WaitEnded cannot miss the
  // change between its test and its wait.
  ended_ = true;
  end_cv_.notify_all();
}

int HMIProcessManager::Watch() {
  auto* area = static_cast<ControlArea*>(control_view_.data());
  int pidfds[kProcessSlots];
  std::uint32_t pids[kProcessSlots] = {};
  // The process id each slot held when the sink last looked at it (watched
  // or not), so that a process that cannot be watched is told of once.
  std::uint32_t seen[kProcessSlots] = {};
  std::fill(std::begin(pidfds), std::end(pidfds), -1);
  int watched = 0;
  auto close_all = [&] {
    for (int& fd : pidfds)
      if (fd >= 0) close(std::exchange(fd, -1));
  };
  std::vector<pollfd> list;
  {
    EventBridge bridge(hmi_event_);
    // Raised even if the bridge has no descriptor, so whoever waits for it is not held up by that
    // failure.
    ready_.Set();
    if (bridge.fd() < 0) return -1;
    for (;;) {
      list.assign({pollfd{bridge.fd(), POLLIN, 0}, pollfd{stop_fd_, POLLIN, 0}});
      bool last_ended = false;
      for (int k = 0; k < kProcessSlots && !last_ended; ++k) {
        if (pidfds[k] < 0) continue;
        if (!Ended(pidfds[k])) {
          list.push_back({pidfds[k], POLLIN, 0});
          continue;
        }
        // Closed and set to -1 in one step, which frees the slot for a new process and keeps
        // close_all from closing the descriptor twice.
        close(std::exchange(pidfds[k], -1));
        Release(pids[k]);
        Store(area->pids[k], 0);
        seen[k] = 0;
        // Tested only when a process has ended, so the count of 0 before the first announcement
        // does not end the service.
        last_ended = --watched == 0;
      }
      if (last_ended) break;
      const int r = poll(list.data(), list.size(), static_cast<int>(watch_.timeout_ms()));
      if (r < 0) {
        if (errno == EINTR) continue;
        close_all();
        return -1;  // the adapter keeps running
      }
      if (r == 0) {
        // A quiet spell of timeout_ms is used to check the peers. The servant may not be set yet.
        if (ncModal_i* servant = servant_.load()) servant->CheckPeers();
        continue;
      }
      if (list[1].revents & POLLIN) {
        // An asked end leaves the loop and goes on to EndService. A plain Stop only ends the
        // watching and leaves the adapter as it is.
        if (end_asked_) break;
        close_all();
        return -1;
      }
      if (!(list[0].revents & POLLIN)) continue;
      // Drained before the slots are read, so an announcement that comes during the scan makes the
      // descriptor readable again and gets a scan of its own.
      bridge.Drain();
      if (const std::uint32_t announced = Load(area->announced); announced >= kProcessSlots)
        Log("announced slot " + std::to_string(announced) + " is outside 0..63; ignored");
      // Announcements the sink has not handled yet share one event, and the
      // announced index names only the last: every slot is compared.
      for (int k = 0; k < kProcessSlots; ++k) {
        const std::uint32_t pid = Load(area->pids[k]);
        // Empty slots and process ids already handled are passed over, including those that could
        // not be watched.
        if (pid == 0 || pid == seen[k]) continue;
        seen[k] = pid;
        const int fd = PidfdOpen(pid);
        if (fd < 0) {
          Log("announced process " + std::to_string(pid) + " in slot " + std::to_string(k) + " cannot be watched");
          continue;
        }
        // A slot that still has a watched process only changes its descriptor, so `watched` goes
        // up just for a slot that had none.
        if (pidfds[k] >= 0) close(pidfds[k]);
        else ++watched;
        pidfds[k] = fd;
        pids[k] = pid;
      }
    }
  }
  // The block above has ended by now, so the bridge thread is joined before the service is
  // stopped.
  close_all();
  EndService();
  return 0;
}

void HMIProcessManager::EndService() {
  CancelAllModal(device_use_ != nullptr);
  std::lock_guard lock(adapter_lock_);
  if (boa_) boa_->deactivate_impl();
  else stop_asked_ = true;
}

void HMIProcessManager::Release(std::uint32_t pid) {
  if (!device_use_) return;
  std::vector<std::pair<int, std::string>> released;
  if (kvowinWaitMutex(device_use_->mutex(), -1) != 0) return;
  nclink::DeviceUseTable& table = device_use_->table();
  if (!nclink::DeviceUseTableIsSound(table)) {
    Log("the device-use table is damaged; process " + std::to_string(pid) + " not released from it");
  } else {
    for (std::uint32_t i = 0; i < table.count; ++i) {
      nclink::DeviceUseEntry& e = table.entries[i];
      bool release = false;
      // With users 2 and process ids 10 and 20, the end of 10 clears its place and leaves 1 user;
      // the end of 20 brings it to 0 and releases the entry.
      if (e.users != 0) {
        auto* slot = std::find(std::begin(e.pids), std::end(e.pids), pid);
        if (slot == std::end(e.pids)) continue;
        *slot = 0;
        release = --e.users == 0;
      } else {
        // An entry without users that is still marked reserved is released as well, whichever
        // process has ended.
        release = e.reserved == 1;
      }
      // The name is copied because it is used after the mutex is released. strnlen stops at the
      // field's end if no zero byte is there.
      if (release) released.emplace_back(static_cast<int>(i), std::string(e.name, strnlen(e.name, sizeof e.name)));
    }
  }
  kvowinReleaseMutex(device_use_->mutex());
  // Each NC is let go of outside the table's mutex: the operations take the
  // device-use table lock first and the mutex inside it, so must we.
  for (const auto& [entry, ip] : released) ReleaseEntry(entry, ip);
}

void HMIProcessManager::ReleaseEntry(int entry, const std::string& ip) {
  ReleaseNcConnection(ip);
  std::lock_guard lock(device_use_->lock());
  if (kvowinWaitMutex(device_use_->mutex(), -1) == 0) {
    nclink::DeviceUseEntry& e = device_use_->table().entries[entry];
    // The mutex was free in between, so the entry may have new users or another name by now. The
    // reservation is cleared only if it is still the same unused entry.
    if (e.users == 0 && ip == std::string(e.name, strnlen(e.name, sizeof e.name))) e.reserved = 0;
    kvowinReleaseMutex(device_use_->mutex());
  }
  if (ncModal_i* servant = servant_.load()) servant->store().Remove(ip);
}

}  // namespace modalsink
