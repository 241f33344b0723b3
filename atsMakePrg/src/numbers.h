#pragma once
// Numbers in parameter values and keywords, read in the C locale. Integers
// saturate at the 32-bit bounds, so an overlong number is out of any range
// instead of wrapping into it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tunemp {

// A text of the digits 0-9 only, as a number; nothing for an empty text or
// another character.
std::optional<std::int32_t> DigitsValue(std::string_view text);
// The decimal number at the start of a text as atoi reads it; out_of_range
// (if given) tells whether it saturated.
std::int32_t LeadingInteger(std::string_view text, bool* out_of_range = nullptr);
// A decimal value: an optional "-" (not alone), digits and at most one "."
// that is not the first character.
std::optional<double> DecimalValue(std::string_view text);

// The decimal rule: a value without "." gets one, a value whose "." is last
// stays, otherwise the zeros after the last digit behind the "." go.
std::string DecimalText(std::string_view value);
// The sign inverted: a leading "-" removed, otherwise one put in front.
std::string Negated(std::string_view value);

}  // namespace tunemp
