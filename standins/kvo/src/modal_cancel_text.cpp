/*
 * Turns a list of 32-bit numbers into lines of text and back. A line holds the hex digits as
 * characters from 0x50 up, and an empty line repeats the value before it. Encoder and decoder both
 * start from a previous value of 0.
 */
#include "kvo/modal_cancel_text.h"

namespace kvo {

// After 0, the value 0x1a3 gives "QZS".
std::string CancelTextLine(std::uint32_t value, std::uint32_t previous) {
  if (value == previous) return "\n";
  std::string line;
  bool leading = true;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const std::uint32_t d = (value >> shift) & 0xf;
    // The last digit is kept even when 0, since an empty line would mean a repeat.
    if (leading && d == 0 && shift != 0) continue;
    leading = false;
    line.push_back(static_cast<char>(0x50 + d));
  }
  line.push_back('\n');
  return line;
}

std::string EncodeCancelText(const std::vector<std::uint32_t>& values) {
  std::string text;
  std::uint32_t previous = 0;
  for (std::uint32_t v : values) {
    text += CancelTextLine(v, previous);
    previous = v;
  }
  return text;
}

std::vector<std::uint32_t> DecodeCancelText(std::string_view text, std::size_t limit) {
  std::vector<std::uint32_t> values;
  std::uint32_t previous = 0;
  std::size_t at = 0;
  while (values.size() < limit && at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
    if (line.empty()) {
      if (end == std::string_view::npos) break;
      values.push_back(previous);
    } else {
      if (line.size() > 8) break;
      std::uint32_t v = 0;
      for (char c : line) {
        // Unsigned, so characters below 0x50 wrap to large numbers and fail the same test.
        const auto d = static_cast<unsigned char>(c) - 0x50u;
        if (d > 0xf) return values;
        v = v << 4 | d;
      }
      values.push_back(v);
      previous = v;
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return values;
}

}  // namespace kvo
