/*
 * Supplies wall time, a millisecond tick count and sleeping, either from the system or from a
 * clock moved by hand. Callers reach the source through CurrentClock, which reads one process-wide
 * pointer that a ScopedClockOverride swaps for its lifetime.
 */
#include "platform/clock.h"

#include <atomic>
#include <thread>

namespace platform {

namespace {

std::atomic<Clock*> g_override{nullptr};

}  // namespace

Clock::TimePoint SystemClock::Now() { return std::chrono::system_clock::now(); }

uint64_t SystemClock::TickCount64() {
  using namespace std::chrono;
  // Taken from the steady clock, so setting the system time does not make ticks jump.
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ManualClock::ManualClock(TimePoint start, uint64_t start_tick) : now_(start), tick_(start_tick) {}

Clock::TimePoint ManualClock::Now() {
  std::lock_guard lock(mutex_);
  return now_;
}

uint64_t ManualClock::TickCount64() {
  std::lock_guard lock(mutex_);
  return tick_;
}

void ManualClock::Sleep(uint32_t milliseconds) {
  std::lock_guard lock(mutex_);
  // Returns without blocking: Sleep(250) moves time, ticks and the slept total on by 250 ms each.
  now_ += std::chrono::milliseconds(milliseconds);
  tick_ += milliseconds;
  slept_ += std::chrono::milliseconds(milliseconds);
}

void ManualClock::Advance(std::chrono::milliseconds step) {
  std::lock_guard lock(mutex_);
  now_ += step;
  // A negative step works through unsigned wraparound: -5 ms lowers the tick by 5.
  tick_ += static_cast<uint64_t>(step.count());
}

std::chrono::milliseconds ManualClock::Slept() {
  std::lock_guard lock(mutex_);
  return slept_;
}

Clock& CurrentClock() {
  static SystemClock system;
  Clock* chosen = g_override.load();
  return chosen ? *chosen : system;
}

// Keeps the pointer it displaced, so nested overrides must end in reverse order.
ScopedClockOverride::ScopedClockOverride(Clock& clock) : previous_(g_override.exchange(&clock)) {}

ScopedClockOverride::~ScopedClockOverride() { g_override.store(previous_); }

}  // namespace platform
