#include "ncsim/clock_driver.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace ncsim {

ClockDriver::ClockDriver(Model& model, platform::Clock& clock, double speed)
    : model_(model), clock_(clock), speed_(speed > 0 ? speed : 1), start_ms_(clock.TickCount64()) {}

std::uint64_t ClockDriver::Step(std::uint64_t max_ticks) {
  const auto due = static_cast<std::uint64_t>(std::llround(static_cast<double>(clock_.TickCount64() - start_ms_) * 9 * speed_));
  if (due <= done_) return 0;
  const std::uint64_t n = std::min(due - done_, max_ticks);
  model_.Advance(n);
  // Time the model could not keep up with is dropped, not owed.
  done_ = n < due - done_ ? due : done_ + n;
  return n;
}

std::uint64_t FreeRunner::Step() {
  model_.Advance(kChunkTicks);
  // The model's lock is no queue: a request thread woken by the unlock
  // would lose it to the next chunk, so the runner steps aside while one waits.
  while (model_.RequestsWaiting()) std::this_thread::yield();
  return kChunkTicks;
}

}  // namespace ncsim
