#pragma once
// Values of the adjustment plug-ins' input keys: a text without its double
// quotes, a whole number without sign, and a sub-error entry.

#include <cstdint>
#include <string>

namespace kyrplugin {

// The text with every double quote removed.
std::string Unquoted(const char* text);

enum class WholeNumber { kEmpty, kBad, kOk };
// A value that must be a whole number 0 or more (double quotes removed); one
// too large to hold reads as INT32_MAX, outside every range.
WholeNumber ParseWholeNumber(const char* text, std::int32_t* value);

// Appends the sub-error (key, code) to the error text; gives 4.
std::int32_t SubError(char* error, std::int32_t key, std::int32_t code);

}  // namespace kyrplugin
