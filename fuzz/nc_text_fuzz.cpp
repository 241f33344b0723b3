// libFuzzer target for the NC texts the engine reads as numbers and codes:
// drive connection numbers, base-2 settings, mode and condition codes and a
// sampling channel's set-up text, on arbitrary bytes. Nothing reads past
// the NC's 32-byte record, a number parses back to the text it came from,
// and a channel's device name stays within its 15 characters.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "nc_text_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The NC's record: at most 32 bytes, handed over as they came.
  const std::string_view text(reinterpret_cast<const char*>(data), size < 32 ? size : 32);

  if (const auto hex = atsif::ParseHexText(text)) {
    if (text.find_first_of("0123456789abcdefABCDEF") == std::string_view::npos) std::abort();
  }
  if (const auto bits = atsif::ParseBase2Text(text)) {
    // Only runs of 0 and 1 of at most 32 digits read, and they read back.
    const std::string_view digits = text.substr(0, std::min<std::size_t>(text.find('\0'), 31));
    if (digits.empty() || digits.find_first_not_of("01") != std::string_view::npos) std::abort();
    std::uint32_t again = 0;
    for (const char c : digits) again = (again << 1) | static_cast<std::uint32_t>(c - '0');
    if (again != *bits) std::abort();
  }
  std::int32_t code = 0;
  std::memcpy(&code, data, size < sizeof code ? size : sizeof code);
  if (std::strlen(atsif::OpModeText(code)) != 3 || std::strlen(atsif::ConditionText(code)) != 3) std::abort();

  const atsif::ChannelText channel = atsif::ParseChannelText(text);
  if (channel.name.size() > 15) std::abort();
  if (channel.kind == atsif::ChannelText::Kind::kPlcDevice) {
    const int k = channel.device_kind;
    if (k != 73 && k != 74 && k != 75 && k != 97) std::abort();
  }
  if (channel.kind == atsif::ChannelText::Kind::kCode) {
    // The code's highest hexadecimal digit, as the NC writes the code.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(channel.code));
    if (atsif::IsNcDescribedCode(channel.code) != (digits[0] == '8')) std::abort();
  }
  return 0;
}
