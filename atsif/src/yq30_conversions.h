#pragma once
// The numbers a YQ30 NC keeps where the engine works with the ZK families'
// texts: bit fields as base-2 texts, drive connection numbers and the like
// as hexadecimal texts, numbers as decimal texts, tapping gains in
// hundredths and axis positions scaled by the axis's unit. Pure text work:
// the NC reads around it are the access layer's.

#include <cstdint>
#include <string>
#include <string_view>

namespace atsif {

enum class Yq30Conversion { kNone, kReadInstead, kSkip, kBinary, kFromArea1, kDecimal, kHex, kScaled, kHundredths };

// How the NC keeps an item of an area and subsection base.
Yq30Conversion Yq30ConversionOf(std::int32_t area, std::int32_t base);
// Whether the conversion turns a text into a number and back.
bool IsTextConversion(Yq30Conversion conversion);

// The unit scaling of an axis: the NC's number divided by the divisor is
// the value, shown with `decimals` decimals.
struct AxisScale {
  std::int64_t divisor = 1;
  std::int32_t decimals = 0;
};
// From u (item 266), the unit letter (item 89), n (item 53) and c (item
// 104); false for a letter other than A, B and C.
bool Yq30AxisScaleOf(std::int32_t u, char letter, std::int64_t n, std::int32_t c, AxisScale* scale);

// The caller's text as the NC's number: 0, 2 for a text that is not wholly
// a number of its form, 1 for a value beyond the NC's field.
std::int32_t Yq30TextToNumber(Yq30Conversion conversion, std::string_view text, const AxisScale& scale,
                              std::int64_t* value);
// The NC's number (read in `type`: 1 byte, 2 16-bit, 3 32-bit) as the text.
std::string Yq30NumberToText(Yq30Conversion conversion, std::int64_t value, std::int32_t type,
                             const AxisScale& scale);

}  // namespace atsif
