/*
 * Produces a repeatable pseudo-random sequence of 1 and -1 from a shift register, holding each
 * value for a set number of Next calls.
 */
#include "ncsim/m_sequence.h"

namespace ncsim {
namespace {

// Feedback masks of maximal-length Galois registers, by register length.
constexpr std::uint32_t kMasks[17] = {0,     0,     0x3,   0x6,   0xC,    0x14,   0x30,   0x60,  0xB8,
                                      0x110, 0x240, 0x500, 0xE08, 0x1C80, 0x3802, 0x6000, 0xD008};

}  // namespace

MSequence::MSequence(int bits, std::uint32_t initial_state, std::uint32_t hold_cycles)
    : bits_(bits >= 2 && bits <= 16 ? bits : 16),
      mask_(kMasks[bits_]),
      state_(initial_state & ((1u << bits_) - 1)),
      hold_(hold_cycles == 0 ? 1 : hold_cycles) {
  // A register of zeros would shift to zeros forever and give only -1, so it starts at 1 instead.
  if (state_ == 0) state_ = 1;
}

int MSequence::Next() {
  if (held_ == 0) {
    const std::uint32_t out = state_ & 1u;
    state_ >>= 1;
    if (out) state_ ^= mask_;
    value_ = out ? 1 : -1;
  }
  if (++held_ >= hold_) held_ = 0;
  return value_;
}

}  // namespace ncsim
