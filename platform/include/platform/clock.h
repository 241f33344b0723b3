#pragma once
// Time as the suite sees it: wall-clock time, a millisecond tick count and
// sleeping. Polls, retries and timeouts go through a Clock so that tests can
// replace it with a ManualClock and run them instantly.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform {

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  // Wall-clock time (for time stamps in logs and files).
  virtual TimePoint Now() = 0;
  // Milliseconds since an arbitrary start, monotonic; TickCount wraps after
  // 2^32 ms (about 49.7 days) as the Windows tick count does.
  virtual uint64_t TickCount64() = 0;
  uint32_t TickCount() { return static_cast<uint32_t>(TickCount64()); }
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The real clock of the system.
class SystemClock final : public Clock {
 public:
  TimePoint Now() override;
  uint64_t TickCount64() override;
  void Sleep(uint32_t milliseconds) override;
};

// A clock that only moves when told to. Sleep advances it at once by the
// requested time, so a poll loop of a thousand 500 ms waits runs instantly.
// Safe to use from several threads.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start = TimePoint{}, uint64_t start_tick = 0);
  TimePoint Now() override;
  uint64_t TickCount64() override;
  void Sleep(uint32_t milliseconds) override;
  void Advance(std::chrono::milliseconds step);
  // Total time passed through Sleep calls (tests check waits with it).
  std::chrono::milliseconds Slept();

 private:
  std::mutex mutex_;
  TimePoint now_;
  uint64_t tick_;
  std::chrono::milliseconds slept_{0};
};

// The clock the process uses; the system clock unless a test installed another.
Clock& CurrentClock();

// Installs a clock for as long as the object lives (tests only); restores the
// previous one afterwards. The clock must outlive the guard.
class ScopedClockOverride {
 public:
  explicit ScopedClockOverride(Clock& clock);
  ~ScopedClockOverride();
  ScopedClockOverride(const ScopedClockOverride&) = delete;
  ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

 private:
  Clock* previous_;
};

}  // namespace platform
