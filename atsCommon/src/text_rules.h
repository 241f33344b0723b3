#pragma once
// The text rules shared by the parameter-string parsers and the settings
// readers, on bounded views; the flat exports wrap them.

#include <cstddef>
#include <string>
#include <string_view>

namespace tunecmn {

// The text without the blanks and tabs that stand outside double quotes.
std::string DeleteSpaceTab(std::string_view text);
// Non-empty and only decimal digits (and dots when allow_dot).
bool IsNumber(std::string_view text, bool allow_dot);
// The text between an enclosing pair of double quotes, else the text itself.
std::string_view StripEnclosingQuotes(std::string_view text);
// Copies at most size - 1 characters and terminates; with size 0 it writes nothing.
void CopyBounded(std::string_view text, char* out, std::size_t size);

}  // namespace tunecmn
