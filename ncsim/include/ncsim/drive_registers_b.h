#pragma once
// A servo drive of generation B (description key DriveGeneration=2; item 86
// of the axis reads 2, 0 for generation D). It has no register exchange: the
// NC passes the engine's words on through items of the sampling section
// with the axis's system and axis number:
// - item 68, command words: 0x63 << 16 | (gain + 1) sets the M-sequence gain
//   (0.01 % of rated torque or 0.01 r/min), 0x64 << 16 | (point + 1) the
//   injection point (2 speed command, any other torque command, as register 8197);
// - item 70, the drive's sampling switch (1 on); item 71 the drive code of
//   the request (the drive answers none: its conversion factor is 1).
// Its test signal is its own: 2^11 - 1 bits from state 1, one bit a cycle,
// while a sampling run is armed or running and item 70 is 1.
// Sampled through channel words without a group base: (i << 16) + serial
// axis takes signal i of the drive's table (0 speed feedback, 1 speed
// command, 2 torque command, 3 current feedback, 4 droop, 5 injected signal,
// 6 position feedback, 7 position command), ((0x100 + w) << 16) + serial axis
// signal w of the engine's selector words (1 injected, 3 position feedback,
// 4 speed command, 10 speed feedback). The drive hands a 32-bit value in NC
// units whose bytes the NC keeps in the drive's order: the item's low word
// is the value turned right by 8 bits, its high word 0.

#include <cstdint>
#include <optional>

#include "ncsim/motion.h"

namespace ncsim::driveb {

inline constexpr int kGeneration = 2;
inline constexpr int kCommandItem = 68, kSwitchItem = 70, kCodeItem = 71;
inline constexpr int kSequenceBits = 11;

// The signal a channel word names, if it is a word of a generation B drive.
std::optional<sampling::Signal> SignalOf(std::uint32_t word);

// A command word of item 68: the gain or the injection point it sets.
struct Command {
  std::optional<std::int32_t> gain, point;
};
Command Decode(std::int64_t word);

// The item the NC stores for a 32-bit drive value.
std::int64_t StoredItem(std::int64_t value);

}  // namespace ncsim::driveb
