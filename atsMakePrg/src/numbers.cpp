/*
 * Reads numbers out of parameter texts and edits decimal texts. The edits work on the characters
 * and never go through a floating-point value, so no digit is lost to rounding.
 */
#include "numbers.h"

#include <algorithm>
#include <string>

#include "platform/numbers.h"

namespace tunemp {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::int32_t> DigitsValue(std::string_view text) {
  // The check comes first because LeadingInteger alone would read "12X" as 12.
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  return LeadingInteger(text);
}

std::int32_t LeadingInteger(std::string_view text, bool* out_of_range) {
  // Bounded copy: a value is never longer than a parameter pair.
  const std::string copy(text.substr(0, 300));
  return platform::MsvcStrtol(copy.c_str(), nullptr, 10, out_of_range);
}

std::optional<double> DecimalValue(std::string_view text) {
  const std::string_view body = text.starts_with('-') ? text.substr(1) : text;
  if (body.empty() || text.front() == '.' || std::none_of(body.begin(), body.end(), IsDigit)) return std::nullopt;
  if (std::count(body.begin(), body.end(), '.') > 1) return std::nullopt;
  if (!std::all_of(body.begin(), body.end(), [](char c) { return IsDigit(c) || c == '.'; })) return std::nullopt;
  return platform::ParseDouble(text);
}

// "7" becomes "7.", "1.500" becomes "1.5" and "2.00" becomes "2."; the "." itself is never
// removed.
std::string DecimalText(std::string_view value) {
  std::string text(value);
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return text + ".";
  while (text.size() > dot + 1 && text.back() == '0') text.pop_back();
  return text;
}

// Works on any text: "0" gives "-0" and an empty value gives "-".
std::string Negated(std::string_view value) {
  if (value.starts_with('-')) return std::string(value.substr(1));
  return "-" + std::string(value);
}

}  // namespace tunemp
