/*
 * Converts between UTF-8 and UTF-16, copies text into fixed buffers without splitting a character,
 * and compares text ignoring ASCII case. Both conversions decode one step at a time and append
 * each code point in the other encoding; the strict forms stop at an ill-formed part, the others
 * put U+FFFD in its place. The case functions share templates that work on char and char16_t
 * alike. There is no shared state, and results do not depend on the locale.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One step of UTF-8 decoding: the code point and how many bytes it used.
// `valid` is false for an ill-formed subpart, which then covers `length`
// bytes (at least one), so the caller always makes progress.
struct Utf8Step {
  char32_t code_point = 0;
  std::size_t length = 1;
  bool valid = false;
};

// Number of continuation bytes a lead byte announces and the allowed range
// of the first of them; the narrowed ranges exclude overlong forms,
// surrogates and values above U+10FFFF. Returns 0 for a byte that cannot
// start a sequence.
int SequenceShape(unsigned char lead, unsigned char& low, unsigned char& high) {
  low = 0x80;
  high = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII; they fall
  // through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead == 0xE0) { low = 0xA0; return 2; }
  // Must come before the general E1 to EF test, which would accept ED with the full range and let
  // surrogates through.
  if (lead == 0xED) { high = 0x9F; return 2; }
  if (lead >= 0xE1 && lead <= 0xEF) return 2;
  if (lead == 0xF0) { low = 0x90; return 3; }
  if (lead == 0xF4) { high = 0x8F; return 3; }
  if (lead >= 0xF1 && lead <= 0xF3) return 3;
  return 0;
}

// Needs pos < text.size(). For E2 82 AC the lead gives 2, the next byte makes it 0x82 and the last
// 0x20AC, with length 3.
Utf8Step DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1, true};
  unsigned char low = 0;
  unsigned char high = 0;
  const int trail = SequenceShape(lead, low, high);
  if (trail == 0) return {};
  // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes.
  char32_t code_point = lead & (0x3F >> trail);
  std::size_t length = 1;
  for (int i = 0; i < trail; ++i) {
    if (pos + length >= text.size()) return {0, length, false};
    const auto byte = static_cast<unsigned char>(text[pos + length]);
    // The offending byte is not counted, so it is decoded afresh in the next step: E2 41 gives one
    // bad part of length 1, then "A".
    if (byte < low || byte > high) return {0, length, false};
    code_point = (code_point << 6) | (byte & 0x3F);
    ++length;
    // The narrowed range holds for the first continuation byte only.
    low = 0x80;
    high = 0xBF;
  }
  return {code_point, length, true};
}

// One step of UTF-16 decoding; lone surrogates are invalid, one unit long.
struct Utf16Step {
  char32_t code_point = 0;
  std::size_t length = 1;
  bool valid = false;
};

Utf16Step DecodeUtf16(std::u16string_view text, std::size_t pos) {
  const char16_t unit = text[pos];
  if (IsLowSurrogate(unit)) return {};
  if (!IsHighSurrogate(unit)) return {unit, 1, true};
  if (pos + 1 >= text.size() || !IsLowSurrogate(text[pos + 1])) return {};
  // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  const char32_t code_point = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[pos + 1]) - 0xDC00);
  return {code_point, 2, true};
}

// Expects a value up to U+10FFFF that is not a surrogate, which the decoders and kReplacement
// provide. The pair is built by undoing the sum in DecodeUtf16.
void AppendUtf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  code_point -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// Shared loop of both directions; `strict` stops at the first bad part.
std::optional<std::u16string> ConvertUtf8(std::string_view text, bool strict) {
  std::u16string out;
  // Enough for the whole result, since no UTF-8 byte yields more than one UTF-16 unit.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = DecodeUtf8(text, pos);
    if (!step.valid && strict) return std::nullopt;
    AppendUtf16(out, step.valid ? step.code_point : kReplacement);
    pos += step.length;
  }
  return out;
}

std::optional<std::string> ConvertUtf16(std::u16string_view text, bool strict) {
  std::string out;
  // Only a starting size: one unit can need three bytes, so the string may still grow.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf16Step step = DecodeUtf16(text, pos);
    if (!step.valid && strict) return std::nullopt;
    AppendUtf8(out, step.valid ? step.code_point : kReplacement);
    pos += step.length;
  }
  return out;
}

// Length of the UTF-8 sequence a lead byte announces (0 when not a lead byte).
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Largest prefix length <= limit that does not end inside a UTF-8 sequence.
// Stray continuation bytes in ill-formed text are cut like single bytes.
std::size_t Utf8CutPoint(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  // If the byte at the limit does not continue a sequence, the cut falls on a boundary already.
  if (!IsContinuation(static_cast<unsigned char>(text[limit]))) return limit;
  std::size_t start = limit;
  while (start > 0 && limit - start < 3 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
  const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[start]));
  // With 61 E2 82 AC and limit 3, the walk back stops at E2 in position 1; its sequence would end
  // at 4, so the cut moves to 1. If the sequence ends by the limit, the byte there is a stray and
  // the limit stands.
  if (length > 1 && start + length > limit) return start;
  return limit;
}

template <typename Char>
Char FoldLower(Char unit) {
  return (unit >= 'A' && unit <= 'Z') ? static_cast<Char>(unit + ('a' - 'A')) : unit;
}

template <typename Char>
Char FoldUpper(Char unit) {
  return (unit >= 'a' && unit <= 'z') ? static_cast<Char>(unit - ('a' - 'A')) : unit;
}

// Code unit value for ordering: bytes are compared unsigned.
std::uint32_t UnitValue(char unit) { return static_cast<unsigned char>(unit); }
std::uint32_t UnitValue(char16_t unit) { return unit; }

template <typename Char>
int CompareFolded(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Folding to lower case affects the order: '_' (0x5F) sorts before the letters, whereas
    // upper-case folding would put it after them.
    const std::uint32_t left = UnitValue(FoldLower(a[i]));
    const std::uint32_t right = UnitValue(FoldLower(b[i]));
    if (left != right) return left < right ? -1 : 1;
  }
  // When the common part is equal, the shorter text sorts first.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <typename Char, typename Fold>
std::basic_string<Char> Transform(std::basic_string_view<Char> text, Fold fold) {
  std::basic_string<Char> out(text);
  for (Char& unit : out) unit = fold(unit);
  return out;
}

}  // namespace

// The dereference relies on the non-strict conversion never returning nullopt.
std::u16string Utf8ToUtf16(std::string_view text) { return *ConvertUtf8(text, false); }

std::string Utf16ToUtf8(std::u16string_view text) { return *ConvertUtf16(text, false); }

std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view text) { return ConvertUtf8(text, true); }

std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view text) { return ConvertUtf16(text, true); }

// The buffer need not be terminated, as reading stops at capacity.
std::size_t BoundedLength16(const char16_t* buffer, std::size_t capacity) {
  if (buffer == nullptr) return 0;
  std::size_t length = 0;
  while (length < capacity && buffer[length] != u'\0') ++length;
  return length;
}

std::size_t CopyToBuffer16(std::u16string_view text, char16_t* buffer, std::size_t capacity) {
  // Without room for the terminator nothing is written, so a result of 0 does not prove that the
  // buffer holds an empty string.
  if (buffer == nullptr || capacity == 0) return 0;
  std::size_t count = std::min(text.size(), capacity - 1);
  // Steps back when the cut would split a surrogate pair. For "a" plus a pair and capacity 3,
  // count drops from 2 to 1 and only "a" is copied.
  if (count < text.size() && count > 0 && IsHighSurrogate(text[count - 1]) && IsLowSurrogate(text[count])) --count;
  std::copy_n(text.data(), count, buffer);
  buffer[count] = u'\0';
  return count;
}

// The returned count leaves out the terminator; Utf8CutPoint may make it smaller than capacity - 1
// to keep a sequence whole.
std::size_t CopyToBuffer8(std::string_view text, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return 0;
  const std::size_t count = Utf8CutPoint(text, capacity - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = '\0';
  return count;
}

std::string ToUpperAscii(std::string_view text) { return Transform(text, FoldUpper<char>); }
std::string ToLowerAscii(std::string_view text) { return Transform(text, FoldLower<char>); }
std::u16string ToUpperAscii(std::u16string_view text) { return Transform(text, FoldUpper<char16_t>); }
std::u16string ToLowerAscii(std::u16string_view text) { return Transform(text, FoldLower<char16_t>); }

// Folding never changes the length, so texts of different size are told apart without reading
// them.
bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareFolded(a, b) == 0; }
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && CompareFolded(a, b) == 0; }
int CompareNoCase(std::string_view a, std::string_view b) { return CompareFolded(a, b); }
int CompareNoCase(std::u16string_view a, std::u16string_view b) { return CompareFolded(a, b); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap round for a suffix longer than
  // the text. An empty suffix matches any text.
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace platform
