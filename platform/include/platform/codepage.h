#pragma once
// Legacy Windows code pages, converted through the C library's iconv.
//
// Supported: 437 (OEM US), 932 (Shift-JIS, Microsoft variant), 936 (GBK),
// 949 (UHC), 950 (Big5, Microsoft variant) and 1252 (Western). Any other
// code page, or one the installed iconv does not offer, is refused: the
// conversions return nothing.
//
// Unconvertible input never stops a conversion:
//  - to a code page, a character it cannot represent (and a lone surrogate)
//    becomes '?', the default character of all these code pages;
//  - from a code page, each byte that does not start a valid character
//    becomes U+FFFD and decoding goes on with the next byte; a multi-byte
//    character cut off by the end of the input becomes one U+FFFD. (Windows
//    instead maps a few undefined bytes to control characters or to a code
//    page's own default character; we always use U+FFFD.)
// Best-fit mappings are those of iconv itself, e.g. U+00A5 (yen) -> 0x5C in
// code page 932. In 932, 0x5C and 0x7E read as '\' and '~', as on Windows.
//
// All functions are thread-safe: every call uses its own iconv descriptor.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

using CodePage = unsigned int;

// The code page the original used as CP_ACP, for callers that do not choose one.
inline constexpr CodePage kCodePageAnsi = 1252;

// The iconv name used for a code page, or nullptr when it is not supported.
const char* CodePageIconvName(CodePage codepage);

std::optional<std::u16string> CodePageToUtf16(CodePage codepage, std::string_view bytes);
std::optional<std::string> Utf16ToCodePage(CodePage codepage, std::u16string_view text);

// The same with UTF-8 text; ill-formed UTF-8 first becomes U+FFFD (and so '?').
std::optional<std::string> CodePageToUtf8(CodePage codepage, std::string_view bytes);
std::optional<std::string> Utf8ToCodePage(CodePage codepage, std::string_view text);

}  // namespace platform
