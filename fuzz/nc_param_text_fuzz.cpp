// libFuzzer target for the value text of an NC parameter write: any text of
// any type is accepted only with a value its type holds, and an accepted
// integer text reads back as the value's own digits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "nc_param_text.h"
#include "param_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto type = static_cast<std::int16_t>(data[0] % 8);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  atsif::ParamValue value;
  if (atsif::ParseParamText(text, type, &value) != 0) return 0;
  std::int64_t low = 0, high = 0;
  switch (type) {
    case atsif::kParamChar: low = -128, high = 127; break;
    case atsif::kParamShort: low = -32768, high = 32767; break;
    case atsif::kParamUShort: low = 0, high = 65535; break;
    case atsif::kParamLong: low = INT32_MIN, high = INT32_MAX; break;
    case atsif::kParamULong: low = 0, high = UINT32_MAX; break;
    case atsif::kParamText:
      if (value.text.size() > 31 || value.text != text) std::abort();
      return 0;
    case atsif::kParamDouble:
      if (text.empty()) std::abort();
      return 0;
    default: std::abort();  // no other type is accepted
  }
  if (value.integer < low || value.integer > high) std::abort();
  // The digits of the text, without a sign and leading zeros, are the value's.
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  const std::int64_t magnitude = value.integer < 0 ? -value.integer : value.integer;
  if (std::to_string(magnitude) != digits || (value.integer < 0 && !negative)) std::abort();
  return 0;
}
