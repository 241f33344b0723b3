#pragma once
// The NC's texts the engine reads as numbers or codes: drive connection
// numbers (hexadecimal), base-2 setting texts, the three-letter texts of the
// operation mode and the run condition, and the set-up text of a sampling
// channel. Pure text work, bounded by the NC's 32-byte text records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace atsif {

// A hexadecimal number as the NC writes it (leading blanks, a sign and "0x"
// allowed); none for an empty text, a text without a number, or characters
// after it.
std::optional<std::int32_t> ParseHexText(std::string_view text);

// A base-2 number (the text of a record: at most 31 digits); none for an
// empty text or any character other than 0 and 1.
std::optional<std::uint32_t> ParseBase2Text(std::string_view text);

// The three letters of an operation mode code (its low byte) and of a run
// condition code; three blanks for a code without a text.
const char* OpModeText(std::int32_t code);
const char* ConditionText(std::int32_t code);

// A sampling channel's set-up text: a PLC device ("/" name, then "," and a
// size letter) or a channel code in hexadecimal.
struct ChannelText {
  enum class Kind { kEmpty, kPlcDevice, kCode, kBad } kind = Kind::kEmpty;
  std::int32_t device_kind = 0;  // PLC device: 73 bit, 74 word (",S"), 75 double word (",D"), 97 (",Q")
  std::string name;              // PLC device: the name, at most 15 characters
  std::uint32_t code = 0;        // channel code
};
ChannelText ParseChannelText(std::string_view text);

// Whether the highest hexadecimal digit of a channel code is 8 (a code the
// NC describes itself).
bool IsNcDescribedCode(std::uint32_t code);

}  // namespace atsif
