#pragma once
// UTF-8 <-> UTF-16 conversion and small text helpers.
//
// Narrow text in the suite is UTF-8 (std::string), wide text is UTF-16
// (std::u16string). Nothing here depends on the process locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Lenient conversions: every ill-formed part of the input becomes U+FFFD,
// as the Windows converters do by default. Ill-formed UTF-8 (bad lead bytes,
// overlong forms, encoded surrogates, code points above U+10FFFF, truncated
// sequences) is replaced one U+FFFD per maximal ill-formed subpart, the
// practice the Unicode standard recommends. Lone UTF-16 surrogates become
// U+FFFD each. Embedded NULs are kept.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Strict conversions: nothing when the input is not well-formed.
std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view text);
std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view text);

// Length of a zero-terminated buffer, reading at most `capacity` units.
// Returns `capacity` when no terminator is found within it, 0 for nullptr.
std::size_t BoundedLength16(const char16_t* buffer, std::size_t capacity);

// Copies `text` into a caller's fixed buffer of `capacity` units and always
// terminates it (unless capacity is 0). Text that does not fit is truncated
// at a character boundary: a surrogate pair, or a UTF-8 multi-byte sequence,
// is never cut in half. Returns the number of units written before the
// terminator; less than text.size() means the text was truncated.
std::size_t CopyToBuffer16(std::u16string_view text, char16_t* buffer, std::size_t capacity);
std::size_t CopyToBuffer8(std::string_view text, char* buffer, std::size_t capacity);

// ASCII-only case folding; all other units are left as they are.
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
std::u16string ToUpperAscii(std::u16string_view text);
std::u16string ToLowerAscii(std::u16string_view text);

// ASCII case-insensitive comparison by code unit (bytes compared unsigned).
// Like _stricmp / _wcsicmp, letters are folded to lower case before
// comparing, so "_" sorts before "A". CompareNoCase returns <0, 0 or >0.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

}  // namespace platform
