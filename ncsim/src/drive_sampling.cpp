/*
 * Turns axis signals into 16-bit samples as the drive registers ask, and packs samples four to a
 * 64-bit item. Register sets lie eight numbers apart; Sample reads the signal kind, right shift,
 * mask and negation flag from the first four of a set.
 */
#include "ncsim/drive_sampling.h"

#include <algorithm>
#include <cmath>

namespace ncsim::drivesampling {

namespace {

std::int64_t Register(const std::map<int, std::uint16_t>& r, int number) {
  const auto it = r.find(number);
  // An absent register reads as 0, so a set without its mask register samples as 0.
  return it == r.end() ? 0 : it->second;
}

}  // namespace

std::int16_t Sample(const std::map<int, std::uint16_t>& registers, int k, const AxisSignals& v, double encoder_pulses,
                    double mm_per_revolution) {
  const int base = kRegisterSet + 8 * k;
  const auto kind = Register(registers, base);
  // Keeps the shift count in range: a register value of 40 shifts by 31.
  const int shift = static_cast<int>(std::clamp<std::int64_t>(Register(registers, base + 1), 0, 31));
  const auto pulses = [&](double mm) { return mm / mm_per_revolution * encoder_pulses; };
  double x = 0;
  bool wraps = false;  // positions keep their low 16 bits, the rest saturates
  switch (kind) {
    case 0:
      x = v.torque_command * 100;
      break;
    case 1:
      x = v.injected * 100;
      break;
    case 2:
      x = v.current_feedback * 100;
      break;
    case 100:
      x = v.speed_command * 100;
      break;
    case 101:
      x = v.speed_feedback * 100;
      break;
    case 102:
      x = (v.speed_command - v.speed_feedback) * 100;
      break;
    case 200:
      x = pulses(v.position_command), wraps = true;
      break;
    case 201:
      x = pulses(v.position_feedback), wraps = true;
      break;
    case 202:
      x = pulses(v.droop), wraps = true;
      break;
    default:
      return 0;
  }
  std::int64_t n = std::llround(x) >> shift;
  // A speed of 400 scales to 40000 and saturates at 32767, while a position of 40000 pulses wraps
  // to -25536.
  if (!wraps) n = std::clamp<std::int64_t>(n, -32768, 32767);
  auto sample = static_cast<std::uint16_t>(static_cast<std::uint64_t>(n) & 0xFFFF);
  // Negation comes before the mask, so masked-out bits stay 0 in a negated sample too.
  if (Register(registers, base + 3) == 0xFFFF) sample = static_cast<std::uint16_t>(-sample);
  sample &= static_cast<std::uint16_t>(Register(registers, base + 2));
  return static_cast<std::int16_t>(sample);
}

// Half 0 takes samples 0 to 3 and half 1 takes 4 to 7, the earliest in the lowest bits. The cast
// to unsigned 16 bits keeps a negative sample's sign from overwriting the samples above it.
std::uint64_t Pack(const std::array<std::int16_t, 8>& samples, int half) {
  std::uint64_t item = 0;
  for (int t = 0; t < 4; ++t)
    item |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(samples[4 * half + t])) << (16 * t);
  return item;
}

}  // namespace ncsim::drivesampling
