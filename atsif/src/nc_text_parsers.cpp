/*
 * Turns short texts and codes of the NC into numbers, fixed display texts and channel
 * descriptions, keeping no state between calls. The text parsers first pass their input through
 * Bounded, so they work on a terminated copy of at most 31 characters. A text that cannot be read
 * comes back as nullopt or, for a channel, as kBad. The functions that take a code work on the
 * number alone, by table lookup or by shifting.
 */
#include "nc_text_parsers.h"

#include <array>

#include "platform/numbers.h"

namespace atsif {
namespace {

constexpr std::size_t kNameMax = 15;

// At most one NC text record: the NC never sends more, and a parser never
// reads past it.
std::string Bounded(std::string_view text) {
  // Without a zero byte find gives npos, and the minimum below then cuts the text at 31
  // characters.
  const auto end = text.find('\0');
  return std::string(text.substr(0, std::min<std::size_t>(end, 31)));
}

}  // namespace

std::optional<std::int32_t> ParseHexText(std::string_view text) {
  const std::string s = Bounded(text);
  const char* end = nullptr;
  bool out_of_range = false;
  const std::int32_t value = platform::MsvcStrtol(s.c_str(), &end, 16, &out_of_range);
  // An end still at the start means that no number was read; an end before the terminator means
  // that characters follow the number.
  if (end == nullptr || end == s.c_str() || *end != '\0' || out_of_range) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> ParseBase2Text(std::string_view text) {
  const std::string s = Bounded(text);
  // The loop would otherwise turn an empty text into a valid 0.
  if (s.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : s) {
    if (c != '0' && c != '1') return std::nullopt;
    // With at most 31 digits no bit is shifted out; "101" runs through 1 and 2 to 5.
    value = (value << 1) | static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

const char* OpModeText(std::int32_t code) {
  static constexpr std::array<const char*, 16> kTexts = {"MEM", "232", "LNK", "MDI", "PC ", "MNL", "JOG", "RPD",
                                                         "J+H", "R+H", "HDL", "STP", "ZRN", "DRT", "INI", "NON"};
  // Higher bytes are ignored: 0x104 gives index 4, "PC ".
  const auto low = static_cast<std::uint32_t>(code) & 0xFF;
  return low < kTexts.size() ? kTexts[low] : "   ";
}

const char* ConditionText(std::int32_t code) {
  static constexpr std::array<const char*, 8> kTexts = {"EMG", "RST", "RDY", "AUT", "SYN", "CRS", "BST", "HLD"};
  // The whole code counts here and starts at 1, so 1 is "EMG" and 0 gives blanks.
  return code >= 1 && code <= 8 ? kTexts[static_cast<std::size_t>(code - 1)] : "   ";
}

ChannelText ParseChannelText(std::string_view text) {
  const std::string s = Bounded(text);
  ChannelText c;
  if (s.empty()) return c;
  if (s[0] == '/') {
    c.kind = ChannelText::Kind::kPlcDevice;
    c.device_kind = s.find(",S") != std::string::npos   ? 74
                    : s.find(",D") != std::string::npos ? 75
                    : s.find(",Q") != std::string::npos ? 97
                                                        : 73;
    // The name lies between the slash and the first comma: "/D100,S" has its comma at 5, so 4
    // characters give "D100".
    const std::string name = s.substr(1, s.find(',') == std::string::npos ? std::string::npos : s.find(',') - 1);
    c.name = name.substr(0, kNameMax);
    return c;
  }
  // A code as the NC writes it: hexadecimal digits (after an optional
  // "0x"), at most eight of them.
  std::string_view digits(s);
  // The prefix goes only when something follows it; a bare "0x" stays and fails at the "x".
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
  std::uint32_t value = 0;
  bool ok = !digits.empty() && digits.size() <= 8;
  for (const char ch : digits) {
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (d < 0) ok = false;
    // A bad digit counts as 0 just to let the loop finish; ok is already false and the value is
    // dropped.
    value = (value << 4) | static_cast<std::uint32_t>(d < 0 ? 0 : d);
  }
  if (!ok) {
    c.kind = ChannelText::Kind::kBad;
    return c;
  }
  c.kind = ChannelText::Kind::kCode;
  c.code = value;
  return c;
}

bool IsNcDescribedCode(std::uint32_t code) {
  if (code == 0) return false;
  while (code > 0xF) code >>= 4;
  // Only the top digit is left: 0x8012 shrinks to 8 and matches, 0x18 shrinks to 1 and does not.
  return code == 8;
}

}  // namespace atsif
