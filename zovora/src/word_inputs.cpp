// The inputs and outputs of the device command words.

#include "word_inputs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "atsCommon/ats_codes.h"

namespace tunectl {
namespace {

// Far beyond every range a word checks, and far from overflowing.
constexpr std::int64_t kSaturated = std::numeric_limits<std::int32_t>::max();

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// On false the caller's value is left as it was, which LeadingDecimal relies on.
bool ParseDigits(const char* text, std::size_t length, int base, std::int64_t* value) {
  if (length == 0) return false;
  std::int64_t v = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int d = base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return false;
    v = v * base + d;
    // Capping after each digit keeps the next multiplication far inside 64 bits. 99999999999 ends
    // as 2147483647, and the digits after the cap are still checked.
    if (v > kSaturated) v = kSaturated;
  }
  *value = v;
  return true;
}

}  // namespace

std::int32_t SplitInput(const char* input, char* slots, std::int32_t count) {
  return atscGetInputValue(input, slots, count) == 0 ? ATS_OK : ATS_ERR_PARAM;
}

bool NumberInput(const char* text, std::int32_t fallback, std::int32_t* value) {
  if (text[0] == '\0') {
    *value = fallback;
    return true;
  }
  std::int64_t v = 0;
  // The parser caps at INT32_MAX, so the cast below keeps the value. A sign is refused.
  if (!ParseDecimal(text, std::strlen(text), &v)) return false;
  *value = static_cast<std::int32_t>(v);
  return true;
}

bool ParseDecimal(const char* text, std::size_t length, std::int64_t* value) {
  return ParseDigits(text, length, 10, value);
}

bool ParseSignedDecimal(const char* text, std::size_t length, std::int64_t* value) {
  // A lone "-" leaves length 0 and is refused. The cap applies before the sign, so the lowest
  // result is -2147483647.
  if (length > 0 && text[0] == '-') {
    if (!ParseDigits(text + 1, length - 1, 10, value)) return false;
    *value = -*value;
    return true;
  }
  return ParseDigits(text, length, 10, value);
}

bool ParseHex(const char* text, std::size_t length, std::int64_t* value) { return ParseDigits(text, length, 16, value); }

std::int64_t LeadingDecimal(const char* text, std::size_t length) {
  std::size_t digits = 0;
  while (digits < length && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::int64_t v = 0;
  // With no leading digits the parse fails and v stays 0; "12ab" gives 12.
  ParseDigits(text, digits, 10, &v);
  return v;
}

WordOutput::WordOutput(char* buffer) : buffer_(buffer) { buffer_[0] = '\0'; }

bool WordOutput::Append(const char* format, ...) {
  char piece[kWordOutputSize];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(piece, sizeof(piece), format, args);
  va_end(args);
  // vsnprintf returns the full length even when it cut the piece, so a cut piece is refused here
  // too. With 200 characters present, 55 more fit and 56 do not.
  if (n < 0 || length_ + static_cast<std::size_t>(n) >= kWordOutputSize) return false;
  std::memcpy(buffer_ + length_, piece, static_cast<std::size_t>(n) + 1);
  length_ += static_cast<std::size_t>(n);
  return true;
}

bool WordOutput::Prepend(const char* piece) {
  const std::size_t n = std::strlen(piece);
  if (length_ + n >= kWordOutputSize) return false;
  // The ranges overlap, hence memmove; the extra byte carries the terminator along, and the new
  // piece is copied without its own.
  std::memmove(buffer_ + n, buffer_, length_ + 1);
  std::memcpy(buffer_, piece, n);
  length_ += n;
  return true;
}

}  // namespace tunectl
