#pragma once
// The text of a batch cancel of modal registrations, as the NC takes it in
// a data write and answers it in a data read: one line per value, each hex
// digit d of the value (most significant first, no leading zeros) written as
// the character 0x50 + d ("P" for 0, "Q_" for 0x1F), ended by a line feed; a
// value equal to the line before (0 before the first line) is an empty line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvo {

// One line of `value` (with its line feed) after a line of `previous`.
std::string CancelTextLine(std::uint32_t value, std::uint32_t previous);
std::string EncodeCancelText(const std::vector<std::uint32_t>& values);

// The values of the lines, at most `limit` of them; decoding stops at the
// end of the text or at a character that is no digit of this form (nothing
// of a bad line is taken).
std::vector<std::uint32_t> DecodeCancelText(std::string_view text, std::size_t limit);

}  // namespace kvo
