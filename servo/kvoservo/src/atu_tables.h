#pragma once
// Constant tables of the automatic gain settings (atu_tables.cpp).

#include <cstdint>

namespace kvoservo {

// 64 times the response-level base values, indexed by level - 1.
extern const std::uint16_t kAtuLevelTable[32];
// Ratio class 0..157 of floor(10 x ratio), ratios 0.0 to 300.0.
extern const std::uint8_t kAtuRatioClass[3001];
// Per ratio class: the base-value multiplier, then one product multiplier
// per level group of four.
extern const std::uint16_t kAtuMultiplier[158][9];

}  // namespace kvoservo
