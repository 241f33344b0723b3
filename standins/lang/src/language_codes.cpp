/*
 * Turns a configured language code into a Language: empty means English, then it is tried as a
 * code page, then as a decimal language id.
 */
#include "lang/language_codes.h"

#include <charconv>

namespace lang {

std::optional<Language> LanguageByCode(std::string_view code) {
  if (code.empty()) return kEnglish;
  if (auto language = LanguageByCodePage(code)) return language;
  std::uint32_t id = 0;
  const auto [end, failure] = std::from_chars(code.data(), code.data() + code.size(), id);
  // The number must use up the whole code: 9x stops at the x and is refused.
  if (failure != std::errc() || end != code.data() + code.size()) return std::nullopt;
  return LanguageById(id);
}

}  // namespace lang
