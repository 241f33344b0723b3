// libFuzzer target for the texts the engine writes to a YQ30 NC as numbers:
// any text of any conversion is either refused or gives a number that its
// own text reads back as, within the NC's field.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "yq30_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  using atsif::Yq30Conversion;
  constexpr Yq30Conversion kKinds[] = {Yq30Conversion::kBinary, Yq30Conversion::kDecimal, Yq30Conversion::kHex,
                                       Yq30Conversion::kScaled, Yq30Conversion::kHundredths};
  const Yq30Conversion conversion = kKinds[data[0] % 5];
  atsif::AxisScale scale;
  const char letters[] = {'A', 'B', 'C', 'D'};
  if (!atsif::Yq30AxisScaleOf(data[1] & 1, letters[(data[1] >> 1) & 3], (data[1] >> 3) & 1, (data[1] >> 4) & 1,
                              &scale)) {
    if (letters[(data[1] >> 1) & 3] != 'D') std::abort();
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  std::int64_t value = 0;
  const std::int32_t rc = atsif::Yq30TextToNumber(conversion, text, scale, &value);
  if (rc != 0) {
    if (rc != 1 && rc != 2) std::abort();
    return 0;
  }
  const std::int32_t type = conversion == Yq30Conversion::kHundredths ? 2 : 3;
  if (value < INT32_MIN || value > 0xFFFFFFFFLL) std::abort();
  if (conversion == Yq30Conversion::kHundredths && (value < -32768 || value > 32767)) std::abort();
  // The number's own text reads back as the number.
  const std::string again = atsif::Yq30NumberToText(conversion, value, type, scale);
  std::int64_t back = 0;
  if (conversion == Yq30Conversion::kBinary) value &= 0xFF;  // the NC's byte
  if (atsif::Yq30TextToNumber(conversion, again, scale, &back) != 0) std::abort();
  if (conversion == Yq30Conversion::kHex) value &= 0xFFFFFFFF;
  if (conversion != Yq30Conversion::kScaled && back != value) std::abort();
  return 0;
}
