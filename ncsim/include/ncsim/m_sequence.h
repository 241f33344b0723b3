#pragma once
// A maximum-length binary sequence (length 2^n - 1, 2 <= n <= 16) from a
// Galois shift register, as the drive's test-signal generator makes it:
// the register's initial state (never 0), each bit held for a number of
// drive cycles.

#include <cstdint>

namespace ncsim {

class MSequence {
 public:
  // `bits` outside 2-16 is taken as 16; an initial state of 0 as 1.
  MSequence(int bits, std::uint32_t initial_state, std::uint32_t hold_cycles);

  // The next cycle's value: +1 or -1.
  int Next();
  std::uint32_t length() const { return (1u << bits_) - 1; }
  std::uint32_t state() const { return state_; }

 private:
  int bits_;
  std::uint32_t mask_, state_, hold_, held_ = 0;
  int value_ = 1;
};

}  // namespace ncsim
