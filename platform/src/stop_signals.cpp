/*
 * Turns the first SIGTERM or SIGINT into a flag and a callback run on a waiting thread, and lets a
 * second one take its default action.
 */
#include "platform/stop_signals.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

namespace platform {
namespace {

std::atomic<int> g_signal{0};
std::mutex g_wake_mutex;
std::function<void()> g_wake;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

void Wait(sigset_t set) {
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    int none = 0;
    if (g_signal.compare_exchange_strong(none, signal)) {
      // The callback runs with the mutex held, so it must not call OnStopRequest.
      std::lock_guard lock(g_wake_mutex);
      if (g_wake) g_wake();
      continue;
    }
    // The second signal: its default action, at once.
    std::signal(signal, SIG_DFL);
    // Unblocked in this thread only, which is enough because raise sends the signal to the calling
    // thread.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
  }
}

}  // namespace

void CatchStopSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Blocked here, so in every thread started later; taken by the waiter.
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Wait, set).detach();
  });
}

// A callback set after the first signal is not called for it, so check StopRequested after
// registering.
void OnStopRequest(std::function<void()> wake) {
  std::lock_guard lock(g_wake_mutex);
  g_wake = std::move(wake);
}

bool StopRequested() { return g_signal.load() != 0; }
int StopSignal() { return g_signal.load(); }

}  // namespace platform
