#pragma once
// Simulated time on the platform Clock: each `Step` advances the model by
// the base ticks (9 per millisecond) that the clock moved since the driver
// began. With a ManualClock a test decides when time passes; kyr-ncsim steps
// on the system clock, so the machine moves at wall-clock pace.

#include <cstdint>

#include "ncsim/model.h"
#include "platform/clock.h"

namespace ncsim {

class ClockDriver {
 public:
  ClockDriver(Model& model, platform::Clock& clock);
  // Advances the model to the clock's time; the ticks advanced. At most
  // `max_ticks` at once, so a stalled process does not stall the NC longer.
  std::uint64_t Step(std::uint64_t max_ticks = 9000);

 private:
  Model& model_;
  platform::Clock& clock_;
  std::uint64_t start_ms_;
  std::uint64_t done_ = 0;  // ticks advanced since the start
};

}  // namespace ncsim
