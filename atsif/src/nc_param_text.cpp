/*
 * Checks a value text against its parameter type and stores it in the one ParamValue field that
 * type uses. Integers are read at 64 bits first and then held against the range of the type. The
 * result is cleared at the start, so a refused text leaves the defaults.
 */
#include "nc_param_text.h"

#include "param_tables.h"
#include "platform/numbers.h"

namespace atsif {
namespace {

constexpr std::int32_t kBadText = 18;
constexpr std::size_t kMaxText = 31;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional "-" and at least one digit; the value when it fits 64 bits.
bool ParseInteger(std::string_view text, std::int64_t* value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Eighteen digits fit 64 bits, so neither the sum nor the negation can overflow; leading zeros
  // count towards the limit.
  if (text.empty() || text.size() > 18) return false;
  std::int64_t v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  *value = negative ? -v : v;
  return true;
}

bool IsDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  int digits = 0, points = 0;
  for (char c : text) {
    if (IsDigit(c)) ++digits;
    else if (c == '.') ++points;
    else return false;
  }
  // Accepts "5." and ".5", but not "." or "-".
  return digits > 0 && points <= 1;
}

}  // namespace

std::int32_t ParseParamText(std::string_view text, std::int16_t type, ParamValue* out) {
  *out = ParamValue{};
  if (type == kParamText) {
    if (text.size() > kMaxText || text.find('\0') != std::string_view::npos) return kBadText;
    out->text = std::string(text);
    return 0;
  }
  if (type == kParamDouble) {
    if (!IsDecimal(text)) return kBadText;
    // A view need not end in a zero byte, hence the copy.
    out->real = platform::AtofC(std::string(text).c_str());
    return 0;
  }
  std::int64_t v = 0;
  if (!ParseInteger(text, &v)) return kBadText;
  std::int64_t low = 0, high = 0;
  switch (type) {
    case kParamChar: low = -128, high = 127; break;
    case kParamShort: low = -32768, high = 32767; break;
    case kParamUShort: low = 0, high = 65535; break;
    case kParamLong: low = INT32_MIN, high = INT32_MAX; break;
    case kParamULong: low = 0, high = UINT32_MAX; break;
    default: return kBadText;
  }
  // "40000" is refused as kParamShort but passes as kParamUShort.
  if (v < low || v > high) return kBadText;
  out->integer = v;
  return 0;
}

}  // namespace atsif
