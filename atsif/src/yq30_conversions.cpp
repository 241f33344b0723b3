/*
 * Decides how the NC keeps an item and converts it between the caller's text and the NC's number.
 * Yq30ConversionOf picks the conversion from area and base; Yq30TextToNumber and Yq30NumberToText
 * carry it out in either direction. The scaled kind also needs an AxisScale from Yq30AxisScaleOf,
 * and both directions must use the same one for a value to come back as it went in.
 */
#include "yq30_conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace atsif {
namespace {

constexpr std::int32_t kNotANumber = 2, kOutOfRange = 1;

// The value of a whole text in a radix; false for an empty text, characters
// left over or a value beyond 32 bits.
bool ParseWhole(std::string_view text, int radix, std::int64_t* value) {
  if (text.empty() || text.size() > 32) return false;
  std::int64_t v = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= radix) return false;
    v = v * radix + digit;
    // Checked after each digit, so v stays small enough that the next v * radix + digit cannot
    // overflow 64 bits.
    if (v > 0xFFFFFFFFLL) return false;
  }
  *value = v;
  return true;
}

// A decimal number: an optional "-", digits and at most one "." among them.
bool ParseDecimal(std::string_view text, double* value) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  int count = 0, points = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') ++count;
    else if (c == '.') ++points;
    else return false;
  }
  // One digit on either side of the point will do: "-.5" and "5." pass, while "-", "." and "1e3"
  // do not.
  if (count == 0 || points > 1 || text.size() > 40) return false;
  *value = std::strtod(std::string(text).c_str(), nullptr);
  return std::isfinite(*value);
}

std::string Padded(std::string digits, std::size_t width) {
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

double Power10(std::int32_t n) { return std::pow(10.0, n); }

}  // namespace

Yq30Conversion Yq30ConversionOf(std::int32_t area, std::int32_t base) {
  switch (area) {
    case 1:
      if (base == 31174) return Yq30Conversion::kReadInstead;
      if (base == 31178) return Yq30Conversion::kSkip;
      if (base == 41219 || base == 41265 || base == 41267 || base == 41281 || base == 41285 || base == 41300)
        return Yq30Conversion::kBinary;
      return Yq30Conversion::kNone;
    case 2:
    case 38:
      if (area == 2 && base == 41003) return Yq30Conversion::kFromArea1;
      if (base == 41017 || (area == 2 && base == 41020)) return Yq30Conversion::kDecimal;
      if (base == 41021 || base == 42003 ||
          (area == 2 && (base == 43031 || base == 43071 || base == 43106 || base == 43130)))
        return Yq30Conversion::kHex;
      if (base == 42013 || base == 42014) return Yq30Conversion::kScaled;
      if (base == 42017) return Yq30Conversion::kHundredths;
      return Yq30Conversion::kNone;
    case 27: return base == 20207 ? Yq30Conversion::kDecimal : Yq30Conversion::kNone;
    default: return Yq30Conversion::kNone;
  }
}

// The remaining kinds have no text form: Yq30TextToNumber answers them with kNotANumber and
// Yq30NumberToText with an empty text.
bool IsTextConversion(Yq30Conversion c) {
  return c == Yq30Conversion::kBinary || c == Yq30Conversion::kDecimal || c == Yq30Conversion::kHex ||
         c == Yq30Conversion::kScaled || c == Yq30Conversion::kHundredths;
}

bool Yq30AxisScaleOf(std::int32_t u, char letter, std::int64_t n, std::int32_t c, AxisScale* scale) {
  // u matters only while n and c are both 0. With u 1 and letter B the divisor is then 10 * 2000 =
  // 20000.
  const std::int64_t base = n == 0 && c == 0 && u != 0 ? 10 : 1;
  std::int64_t divisor = base * (c == 0 ? 2000 : 1000);
  switch (letter) {
    case 'A': divisor /= 10; break;
    case 'B': break;
    case 'C': divisor *= 10; break;
    default: return false;
  }
  scale->divisor = divisor;
  // One less than the digit count: 2000 gives 3 decimals, 20000 gives 4. Dividing the divisor by
  // that power of ten leaves exactly 1 or 2, which Yq30TextToNumber relies on.
  scale->decimals = static_cast<std::int32_t>(std::to_string(divisor).size()) - 1;
  return true;
}

std::int32_t Yq30TextToNumber(Yq30Conversion conversion, std::string_view text, const AxisScale& scale,
                              std::int64_t* value) {
  switch (conversion) {
    case Yq30Conversion::kBinary: return ParseWhole(text, 2, value) ? 0 : kNotANumber;
    case Yq30Conversion::kHex: return ParseWhole(text, 16, value) ? 0 : kNotANumber;
    case Yq30Conversion::kDecimal: {
      const bool negative = !text.empty() && text.front() == '-';
      if (!ParseWhole(negative ? text.substr(1) : text, 10, value)) return kNotANumber;
      if (negative) *value = -*value;
      // ParseWhole admits up to 4294967295, so "3000000000" gets this far and is out of range,
      // whereas "5000000000" already failed above as not a number.
      return *value < INT32_MIN || *value > INT32_MAX ? kOutOfRange : 0;
    }
    case Yq30Conversion::kHundredths: {
      double parsed = 0;
      if (!ParseDecimal(text, &parsed)) return kNotANumber;
      // Rounds because the product can fall just short: 0.29 * 100 comes out slightly under 29.
      // The field takes -327.68 to 327.67.
      const double v = std::round(parsed * 100);
      if (v < -32768 || v > 32767) return kOutOfRange;
      *value = static_cast<std::int64_t>(v);
      return 0;
    }
    case Yq30Conversion::kScaled: {
      double parsed = 0;
      if (!ParseDecimal(text, &parsed)) return kNotANumber;
      const double ten = Power10(scale.decimals);
      // With divisor 2000 and 3 decimals, "1.5" gives 2000 / 1000 * 1500 = 3000.
      const double v = static_cast<double>(scale.divisor / static_cast<std::int64_t>(ten)) * std::trunc(ten * parsed);
      // Tested before the cast, which is undefined for a double beyond 64 bits; the negated form
      // refuses NaN too.
      if (!(v >= INT32_MIN && v <= INT32_MAX)) return kOutOfRange;
      *value = static_cast<std::int64_t>(v);
      return 0;
    }
    default: return kNotANumber;
  }
}

std::string Yq30NumberToText(Yq30Conversion conversion, std::int64_t value, std::int32_t type,
                             const AxisScale& scale) {
  char text[64] = {};
  switch (conversion) {
    case Yq30Conversion::kBinary: {
      // Only the low byte is shown, so -1 gives "11111111" and 5 gives "00000101".
      auto v = static_cast<std::uint32_t>(value) & 0xFF;
      std::string digits;
      do {
        digits.insert(digits.begin(), static_cast<char>('0' + (v & 1)));
        v >>= 1;
      } while (v != 0);
      return Padded(digits, 8);
    }
    case Yq30Conversion::kDecimal: return std::to_string(value);
    case Yq30Conversion::kHex:
      // The mask drops the sign extension of a 16-bit number: -1 read in type 2 is "ffff". Short
      // results are padded, so 31 is "001f".
      std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value) & (type == 2 ? 0xFFFFu : 0xFFFFFFFFu));
      return Padded(text, 4);
    case Yq30Conversion::kHundredths:
      std::snprintf(text, sizeof text, "%.2lf", static_cast<double>(value) / 100);
      return text;
    case Yq30Conversion::kScaled: {
      const double ten = Power10(scale.decimals);
      // Adding 0.5 before floor picks the nearest step, halves going up: 3000 over 2000 is 1.5,
      // times 1000 is 1500, shown as "1.500".
      const double v = std::floor(static_cast<double>(value) / static_cast<double>(scale.divisor) * ten + 0.5) / ten;
      std::snprintf(text, sizeof text, "%.*lf", scale.decimals, v);
      return text;
    }
    default: return {};
  }
}

}  // namespace atsif
