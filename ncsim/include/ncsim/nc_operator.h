#pragma once
// The simulated operator (kyr-ncsim --operator): one simulated second after
// the NC starts waiting for the operator's cycle start it gives it, as a
// write of 0 to the cycle-start item would. The NC waits for it from the
// engine's start of a program (its program-start word written 0; the
// engine's first start of an adjustment leaves the cycle start to the
// operator) and while a drive's excitation is armed without a cycle start
// since. A cycle start from anyone ends the wait, and so does the end or
// the reset of the sampling, with which the engine gives a run up.

#include <cstdint>
#include <optional>

namespace ncsim {

class SimulatedOperator {
 public:
  static constexpr std::uint64_t kDelayTicks = 9000;  // one simulated second

  // What the NC was told, in the order it was written.
  void ProgramStartReset() { program_waits_ = true; }
  void CycleStart() { program_waits_ = false, armed_started_ = true; }
  // Item 12: 1 starts or arms a run, 0 resets it, 9 ends it by hand.
  void SamplingCommand(std::int64_t command);

  // Once a tick, with whether a drive's excitation is armed: true on the
  // tick the operator presses the cycle start.
  bool Press(std::uint64_t tick, bool excitation_armed);

 private:
  bool program_waits_ = false;
  bool armed_started_ = true;            // a cycle start came since the last start command
  std::optional<std::uint64_t> since_;  // the tick the present wait began
};

}  // namespace ncsim
