#pragma once
// Simulated time on the platform Clock: each `Step` advances the model by
// the base ticks (9 per millisecond, times the speed factor) that the clock
// moved since the driver began. With a ManualClock a test decides when time
// passes; kyr-ncsim steps on the system clock, so the machine moves at
// wall-clock pace (or `--speed` times it).

#include <cstdint>

#include "ncsim/model.h"
#include "platform/clock.h"

namespace ncsim {

class ClockDriver {
 public:
  // `speed`: simulated seconds per second of the clock (> 0).
  ClockDriver(Model& model, platform::Clock& clock, double speed = 1);
  // Advances the model to the clock's time; the ticks advanced. At most
  // `max_ticks` at once, so a stalled process does not stall the NC longer.
  std::uint64_t Step(std::uint64_t max_ticks = 9000);

 private:
  Model& model_;
  platform::Clock& clock_;
  double speed_;
  std::uint64_t start_ms_;
  std::uint64_t done_ = 0;  // ticks advanced since the start
};

// Runs the model as fast as it computes, in chunks short enough that a
// request waiting for the model is served between two of them: simulated
// time stands still while a request is answered and runs on after it.
class FreeRunner {
 public:
  explicit FreeRunner(Model& model) : model_(model) {}
  // One chunk of ticks, then the requests that wait; the ticks advanced.
  std::uint64_t Step();

  static constexpr std::uint64_t kChunkTicks = 72;  // 8 ms of simulated time, some 50 µs of computing

 private:
  Model& model_;
};

}  // namespace ncsim
