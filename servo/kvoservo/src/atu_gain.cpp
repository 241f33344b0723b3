// Automatic gain settings from a response level and a ratio: atu_gain in
// floating point, atu_gain_amp in the drive's fixed-point steps.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "atu_tables.h"
#include "kvoservo/kvoservo.h"

namespace {

struct LevelRow {
  double base;
  double group;
};

// Response levels 1 to 32. Levels 1-16 take the group value of the last
// level of their group of four, levels 17-32 that of the first.
constexpr LevelRow kLevels[32] = {
    {10.0, 14.3},   {11.3, 14.3},   {12.7, 14.3},   {14.3, 14.3},   {16.1, 24.0},   {18.1, 24.0},
    {20.4, 24.0},   {24.0, 24.0},   {25.9, 37.0},   {29.2, 37.0},   {32.9, 37.0},   {37.0, 37.0},
    {41.7, 59.6},   {47.0, 59.6},   {52.9, 59.6},   {59.6, 59.6},   {67.1, 67.1},   {75.6, 67.1},
    {85.2, 67.1},   {95.9, 67.1},   {108.0, 108.0}, {121.7, 108.0}, {137.1, 108.0}, {154.4, 108.0},
    {173.9, 173.9}, {195.9, 173.9}, {220.6, 173.9}, {248.5, 173.9}, {279.9, 279.9}, {315.3, 279.9},
    {355.1, 279.9}, {400.0, 279.9},
};

constexpr int kRatioSteps = 3000;  // ratio 300.0 in tenths
constexpr std::uint32_t kMaxProduct = 50000;

bool level_ok(double level) { return level >= 1.0 && level <= 32.0; }

}  // namespace

extern "C" {

// b or c = 0 is accepted as the drive accepts it: the row is then not finite.
int atu_gain(double* out, double level, double b, double c) {
  if (!level_ok(level) || !(b >= 0.0) || !(c >= 0.0)) return 108;
  const LevelRow& row = kLevels[static_cast<int>(level) - 1];
  const double m = b / c;
  const double o = row.base * 6.03185664 * std::sqrt((0.15 * m + 0.85) / m) * 0.3333333333333333;
  double w = std::pow(row.group, 0.16844);
  if (level >= 5.0) {
    w *= 1.0 - 0.096856 * (row.group - 10.0) * (m - 1.0) * std::pow(row.group, -0.67983) * std::pow(m, -0.98497);
  }
  const double p = w * o * 1.885;
  const double values[8] = {1, 6, o * 0.6666666666666666, o, p, p * m, 0.8 * o, 1000.0 / (0.8 * o)};
  for (int i = 0; i < 8; ++i) out[i] = values[i];
  return 0;
}

int atu_gain_amp(double* out, double level, double ratio) {
  if (!level_ok(level) || !(ratio >= 0.0)) return 11;
  if (ratio > 300.0) ratio = 300.0;
  const int k = std::min(kRatioSteps, static_cast<int>(std::floor(10.0 * ratio)));
  const std::uint16_t* row = kvoservo::kAtuMultiplier[kvoservo::kAtuRatioClass[k]];
  const int g = static_cast<int>(level) - 1;
  const std::uint32_t h = kvoservo::kAtuLevelTable[g];
  const std::uint32_t base = (row[0] * h) >> 16;
  const std::uint32_t reduced = (683 * base) >> 10;
  const std::uint32_t product = std::min(kMaxProduct, (row[1 + g / 4] * h) >> 11);
  const double quotient = std::floor(10.0 * 1000.0 / (0.8 * base)) * 0.1;
  const double values[6] = {1, 4, static_cast<double>(reduced), static_cast<double>(base),
                            static_cast<double>(product), quotient};
  for (int i = 0; i < 6; ++i) out[i] = values[i];
  return 0;
}

}  // extern "C"
