/*
 * Cleans, checks and copies short texts by plain byte rules; the functions share no state, and
 * only the copy writes to a caller's buffer.
 */
#include "text_rules.h"

#include <algorithm>
#include <cstring>

namespace tunecmn {

std::string DeleteSpaceTab(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) continue;
    kept += c;
  }
  return kept;
}

// Checks characters, not form: with dots allowed "1.2.3" and "." pass, while "-5" and " 5" do not.
bool IsNumber(std::string_view text, bool allow_dot) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [allow_dot](char c) { return (c >= '0' && c <= '9') || (allow_dot && c == '.'); });
}

std::string_view StripEnclosingQuotes(std::string_view text) {
  // The size test keeps a lone quote from counting as both ends.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

void CopyBounded(std::string_view text, char* out, std::size_t size) {
  if (out == nullptr || size == 0) return;
  std::size_t length = std::min(text.size(), size - 1);
  // An empty view may have no data at all; memcpy takes no null pointer, even for 0 bytes.
  if (length > 0) std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace tunecmn
