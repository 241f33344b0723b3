/*
 * Stateless conversions of drive register words: a selector word to a sampled signal, a command
 * word to one of two optional numbers, and a value to its stored byte order.
 */
#include "ncsim/drive_registers_b.h"

namespace ncsim::driveb {

std::optional<sampling::Signal> SignalOf(std::uint32_t word) {
  using namespace sampling;
  // The low half is ignored: 0x01030000 gives selector 0x103, the same signal as selector 6.
  const std::uint32_t selector = word >> 16;
  switch (selector) {
    case 0:
      return kSpeedFeedback;
    case 1:
      return kSpeedCommand;
    case 2:
      return kTorqueCommand;
    case 3:
      return kCurrentFeedback;
    case 4:
      return kDroop;
    case 5:
      return kInjected;
    case 6:
      return kPositionFeedback;
    case 7:
      return kPositionCommand;
    case 0x101:
      return kInjected;
    case 0x103:
      return kPositionFeedback;
    case 0x104:
      return kSpeedCommand;
    case 0x10A:
      return kSpeedFeedback;
    default:
      return std::nullopt;
  }
}

Command Decode(std::int64_t word) {
  const auto kind = (word >> 16) & 0xFFFF;
  // The low half is signed and counts from one: 0x00630001 yields 0 in the first field.
  const auto low = static_cast<std::int32_t>(static_cast<std::int16_t>(word & 0xFFFF)) - 1;
  if (kind == 0x63) return {low, std::nullopt};
  if (kind == 0x64) return {std::nullopt, low};
  return {};
}

std::int64_t StoredItem(std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  // Rotates right by one byte: 0x11223344 becomes 0x44112233.
  return static_cast<std::int64_t>((v >> 8) | (v << 24));
}

}  // namespace ncsim::driveb
