#pragma once
// Texts from files or an NC for the terminal: what could move the cursor,
// change colours or start a terminal command never reaches it raw.

#include <cstddef>
#include <string>

namespace cli {

// The bytes with control characters (C0, DEL and C1), bytes that are no
// UTF-8 and backslashes escaped ("\x1B", "\\"); at most `limit` bytes of
// the text, then "...".
std::string EscapedText(const std::string& bytes, std::size_t limit = std::string::npos);

}  // namespace cli
