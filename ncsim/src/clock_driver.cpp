#include "ncsim/clock_driver.h"

#include <algorithm>

namespace ncsim {

ClockDriver::ClockDriver(Model& model, platform::Clock& clock)
    : model_(model), clock_(clock), start_ms_(clock.TickCount64()) {}

std::uint64_t ClockDriver::Step(std::uint64_t max_ticks) {
  const std::uint64_t due = (clock_.TickCount64() - start_ms_) * 9;
  if (due <= done_) return 0;
  const std::uint64_t n = std::min(due - done_, max_ticks);
  model_.Advance(n);
  // Time the model could not keep up with is dropped, not owed.
  done_ = n < due - done_ ? due : done_ + n;
  return n;
}

}  // namespace ncsim
