/*
 * Reports a press once a wait has lasted kDelayTicks unbroken; sampling commands change which
 * waits count.
 */
#include "ncsim/nc_operator.h"

namespace ncsim {

void SimulatedOperator::SamplingCommand(std::int64_t command) {
  if (command == 1) armed_started_ = false;
  if (command == 0 || command == 9) program_waits_ = false;
}

bool SimulatedOperator::Press(std::uint64_t tick, bool excitation_armed) {
  if (!program_waits_ && !(excitation_armed && !armed_started_)) {
    since_.reset();
    return false;
  }
  if (!since_) since_ = tick;
  if (tick - *since_ < kDelayTicks) return false;
  // A wait that persists must last the full delay again before the next press.
  since_.reset();
  return true;
}

}  // namespace ncsim
