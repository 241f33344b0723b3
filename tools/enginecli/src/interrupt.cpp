/*
 * Turns SIGINT and SIGTERM into an atomic flag that Poll and Interrupted read; the watch clears
 * it, and its destructor restores the old signal actions.
 */
#include "enginecli/interrupt.h"

#include <atomic>

#include "atsCommon/atsc_settings.h"

namespace enginecli {
namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

}  // namespace

InterruptWatch::InterruptWatch() {
  g_interrupted = false;
  struct sigaction a = {};
  a.sa_handler = OnInterrupt;
  sigemptyset(&a.sa_mask);
  sigaction(SIGINT, &a, &old_int_);
  sigaction(SIGTERM, &a, &old_term_);
}

InterruptWatch::~InterruptWatch() {
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGTERM, &old_term_, nullptr);
}

bool Interrupted() { return g_interrupted; }

bool Poll(std::uint32_t ms) {
  // A signal before the call skips the sleep altogether.
  if (g_interrupted) return false;
  atscWrapSleep(ms);
  return !g_interrupted;
}

}  // namespace enginecli
