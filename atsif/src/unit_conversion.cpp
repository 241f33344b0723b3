/*
 * Scales raw samples by the conversion type of their channel, with per-axis parameters indexed by
 * kind. ConvertOf holds the arithmetic; Convert applies it to one value, while ConvertColumn picks
 * the loop for a row's type once and runs it over the column. ParamsOfType names the kinds that
 * arithmetic reads, so a formula and its list have to change together.
 */
#include "unit_conversion.h"

#include <cstdlib>

namespace atsif {

double UnitLetterFactor(char letter) {
  static constexpr double kFactors[] = {2e5, 2e6, 2e7, 2e8, 2e9, 2e10, 2e11, 2e12};
  return letter >= 'A' && letter <= 'H' ? kFactors[letter - 'A'] : 2e6;
}

double ResolutionInPulses(std::int32_t r, std::int32_t extension) {
  if (extension == 0) return r * 1000.0;
  if (extension == -1) return r;
  // The cast comes before abs because the magnitude of the lowest 32-bit integer does not fit its
  // type. Extension 2 with r 5 gives 2 * 65536 + 5 = 131077.
  return std::abs(static_cast<double>(extension)) * 65536.0 + r;
}

std::span<const std::int32_t> ParamsOfType(std::int32_t type) {
  static constexpr std::int32_t kFactor[] = {4}, kPosition[] = {12, 0, 14, 7, 5, 6}, kSpeed[] = {12, 0, 14},
                                kPitch[] = {7}, kDetector[] = {13, 7, 9, 10}, kKind1[] = {1}, kKind2[] = {2},
                                kMachine[] = {13, 7, 17, 15, 16, 5, 6}, kKind3[] = {3};
  switch (type) {
    case 1:
    case 2: return kFactor;
    case 3: return kPosition;
    case 4: return kSpeed;
    case 5: return kPitch;
    case 6: return kDetector;
    case 7: return kKind1;
    case 9:
    case 12: return kKind2;
    case 13: return kMachine;
    case 14: return kKind3;
    // Types 8, 15 and 16 divide by constants and need no parameters, so they land here too.
    default: return {};
  }
}

namespace {

// Convert's arithmetic, inlined where the type is known for a whole column.
[[gnu::always_inline]] inline double ConvertOf(std::int32_t type, double x, const ConversionParams& p) {
  const double* k = p.value;
  switch (type) {
    case 1:
    case 2: return x * k[4] / 65536;
    case 3:
      if (k[12] == 0 || k[0] == 0 || k[14] == 0) return x;
      return x / k[12] / k[0] / k[14] * k[7] / 1000 * k[5] / k[6];
    case 4:
      if (k[12] == 0 || k[0] == 0 || k[14] == 0) return x;
      return x / k[12] / k[0] / k[14] * 60;
    case 5: return x * k[7] / 1000 / 60 / 100;
    case 6: {
      const double d = k[13], pitch = k[7], r = k[9], e = k[10];
      if (d != 0) return x * pitch / d / 1000;
      // r counts thousands here, hence the extra 1000 in the divisor: x 8000, pitch 10 and r 8
      // give 80000 / 8 / 1000000 = 0.01.
      if (e == 0) return r == 0 ? x * pitch / 1000000 : x * pitch / r / 1000000;
      if (e == -1) return r == 0 ? x * pitch / 1000000 : x * pitch / r / 1000;
      const double pulses = std::abs(e) * 65536 + r;
      return pulses == 0 ? x * pitch / 1000 : x * pitch / pulses / 1000;
    }
    case 7: return k[1] == 0 ? x : x / k[1];
    case 8:
    case 15: return x / 100;
    case 9:
    case 12: return k[2] == 0 ? x : x / k[2];
    case 13: {
      if (x == 0) return 0;
      const double d = k[13], pitch = k[7];
      const auto m = static_cast<std::int32_t>(k[17]);
      // Compares bits 8-11 with everything from bit 12 up: 0x2200 matches, 0x2100 does not, and 0
      // matches and takes the ratio.
      if (((m >> 8) & 0xF) == (m >> 12)) {
        // A nonzero kind 15 or 16 blanks its side of the ratio, and either way the result is 0.
        const double p1 = k[15] != 0 ? 0 : k[5], p2 = k[16] != 0 ? 0 : k[6];
        if (d == 0 || p2 == 0) return 0;
        return x * (p1 / p2) * pitch / d / 1000;
      }
      return d == 0 ? 0 : x * pitch / d / 1000;
    }
    case 14: return k[3] > 0 ? x / k[3] : x;
    case 16: return x / 10;
    default: return x;
  }
}

// One type's values; the loop runs on vectors of doubles where the type's
// arithmetic allows (IEEE operations lane by lane: the same values).
template <std::int32_t Type>
void ConvertEach(const ConversionParams& p, const double* __restrict x, std::int32_t count, double factor,
                 double* __restrict out) {
  const ConversionParams k = p;
  for (std::int32_t i = 0; i < count; ++i) out[i] = ConvertOf(Type, x[i], k) * factor;
}

}  // namespace

double Convert(std::int32_t type, double x, const ConversionParams& p) { return ConvertOf(type, x, p); }

// x and out must not overlap, since ConvertEach takes both as __restrict. A count of 0 or less
// writes nothing.
void ConvertColumn(const RowConversion& row, const ConversionParams& p, const double* x, std::int32_t count,
                   double factor, double* out) {
  // Type 0 has no case in ConvertOf, so a row in the NC's unit is only multiplied by factor.
  switch (row.in_nc_unit ? 0 : row.type) {
    case 1: ConvertEach<1>(p, x, count, factor, out); break;
    case 2: ConvertEach<2>(p, x, count, factor, out); break;
    case 3: ConvertEach<3>(p, x, count, factor, out); break;
    case 4: ConvertEach<4>(p, x, count, factor, out); break;
    case 5: ConvertEach<5>(p, x, count, factor, out); break;
    case 6: ConvertEach<6>(p, x, count, factor, out); break;
    case 7: ConvertEach<7>(p, x, count, factor, out); break;
    case 8: ConvertEach<8>(p, x, count, factor, out); break;
    case 9: ConvertEach<9>(p, x, count, factor, out); break;
    case 12: ConvertEach<12>(p, x, count, factor, out); break;
    case 13: ConvertEach<13>(p, x, count, factor, out); break;
    case 14: ConvertEach<14>(p, x, count, factor, out); break;
    case 15: ConvertEach<15>(p, x, count, factor, out); break;
    case 16: ConvertEach<16>(p, x, count, factor, out); break;
    // A type added to ConvertOf needs its own case above, or its columns come out raw while
    // Convert scales them.
    default: ConvertEach<0>(p, x, count, factor, out); break;
  }
}

}  // namespace atsif
