#pragma once
// The two small languages of the sampling settings: a drive-data address
// ("1A/2B/0/8") and a conversion expression ("*2/4"). The parsers answer
// the sub-code that goes into the caller's error entry: 0 accepted,
// 1 missing or badly formed, 13 out of range.

#include <cstdint>
#include <string>
#include <string_view>

#include "ncs_state.h"

namespace ncsmpx {

inline constexpr int kSubOk = 0;
inline constexpr int kSubBadForm = 1;
inline constexpr int kSubRange = 13;

// The value of a decimal digit, or with `hex` also of a hexadecimal one;
// -1 for any other character.
inline int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Item byte 1 and 2 as two hexadecimal digits each, then an optional bit
// offset (0, 2, 4, 6; empty 0) and an optional bit width (2, 4, 8; empty 8).
// `address` is written only when the text is accepted.
int ParseDriveAddress(std::string_view text, std::uint8_t (&address)[4]);

// "%02X/%02X/%d/%d", the form the settings are read back in.
std::string FormatDriveAddress(const std::uint8_t (&address)[4]);

// One to five operations, each "*" or "/" followed by a decimal number.
// The channel's operands and operators are written only when the text is
// accepted; places not used keep the operator none.
int ParseConversion(std::string_view text, NcsChannelSetting& channel);

// Each operation as "%c%e" (C locale), joined without a separator.
std::string FormatConversion(const NcsChannelSetting& channel);

}  // namespace ncsmpx
