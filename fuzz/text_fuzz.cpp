// libFuzzer target for the UTF-8/UTF-16 and code-page decoders.
//
// The first byte picks a code page; the rest is fed to every decoder, as
// bytes and as UTF-16 units. Checks that the lenient and strict forms agree,
// that lenient output is always well-formed, and that well-formed input
// survives a round trip.

#include "platform/codepage.h"
#include "platform/text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::array<platform::CodePage, 7> kCodePages = {437, 932, 936, 949, 950, 1252, 65001};

void Check(bool condition) {
  if (!condition) std::abort();
}

void FuzzUtf8(std::string_view bytes) {
  const std::u16string wide = platform::Utf8ToUtf16(bytes);
  Check(platform::Utf16ToUtf8Strict(wide).has_value());
  const auto strict = platform::Utf8ToUtf16Strict(bytes);
  if (strict) {
    Check(*strict == wide);
    Check(platform::Utf16ToUtf8(*strict) == bytes);
  }
}

void FuzzUtf16(std::u16string_view units) {
  const std::string narrow = platform::Utf16ToUtf8(units);
  Check(platform::Utf8ToUtf16Strict(narrow).has_value());
  const auto strict = platform::Utf16ToUtf8Strict(units);
  if (strict) {
    Check(*strict == narrow);
    Check(platform::Utf8ToUtf16(*strict) == units);
  }
}

void FuzzBuffers(std::string_view bytes, std::u16string_view units) {
  std::array<char, 17> narrow{};
  const std::size_t capacity8 = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % narrow.size();
  const std::size_t copied8 = platform::CopyToBuffer8(bytes, narrow.data(), capacity8);
  Check(capacity8 == 0 || (copied8 < capacity8 && narrow[copied8] == '\0'));

  std::array<char16_t, 17> wide{};
  const std::size_t capacity16 = units.empty() ? 0 : units[0] % wide.size();
  const std::size_t copied16 = platform::CopyToBuffer16(units, wide.data(), capacity16);
  Check(capacity16 == 0 || (copied16 < capacity16 && wide[copied16] == u'\0'));
  Check(platform::BoundedLength16(wide.data(), wide.size()) <= wide.size());
}

void FuzzCodePage(platform::CodePage codepage, std::string_view bytes, std::u16string_view units) {
  const auto decoded = platform::CodePageToUtf16(codepage, bytes);
  const auto encoded = platform::Utf16ToCodePage(codepage, units);
  const bool known = platform::CodePageIconvName(codepage) != nullptr;
  Check(decoded.has_value() == known);
  Check(encoded.has_value() == known);
  if (!known) return;
  Check(platform::Utf16ToUtf8Strict(*decoded).has_value());
  // No byte yields more than one UTF-16 unit: characters of these code
  // pages that need a surrogate pair take at least two bytes.
  Check(decoded->size() <= bytes.size());
  Check(platform::CodePageToUtf8(codepage, bytes).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const platform::CodePage codepage = kCodePages[data[0] % kCodePages.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::u16string units((size - 1) / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data + 1, units.size() * sizeof(char16_t));

  FuzzUtf8(bytes);
  FuzzUtf16(units);
  FuzzBuffers(bytes, units);
  FuzzCodePage(codepage, bytes, units);
  return 0;
}
