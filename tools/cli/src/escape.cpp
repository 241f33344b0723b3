#include "cli/escape.h"

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0. The C1 controls
// (U+0080-U+009F) count as no text: a terminal may take U+009B for CSI.
std::size_t Utf8Sequence(const std::string& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  if (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return 0;
  return n;
}

}  // namespace

std::string EscapedText(const std::string& text, std::size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit) + 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i >= limit) return out + "...";
    // A run of plain characters goes over as it is.
    std::size_t plain = i;
    const std::size_t end = std::min(text.size(), limit);
    while (plain < end && text[plain] != '\\' && static_cast<unsigned char>(text[plain]) >= 0x20 &&
           static_cast<unsigned char>(text[plain]) < 0x7F)
      ++plain;
    if (plain > i) {
      out.append(text, i, plain - i);
      i = plain - 1;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (text[i] == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += text[i];
    } else if (const std::size_t n = byte >= 0x80 ? Utf8Sequence(text, i) : 0; n > 0) {
      out += text.substr(i, n);
      i += n - 1;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

}  // namespace cli
