#pragma once
// The languages of the suite. The configuration names a language by its
// Windows code page as text ("437"); the GUI names it by its Windows language
// identifier (9). Both name the same table file.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lang {

struct Language {
  std::string_view code_page;  // as the configuration stores it
  std::uint16_t id;            // Windows language identifier
};

inline constexpr Language kLanguages[] = {
    {"437", 9},      // English
    {"936", 4},      // Chinese simplified
    {"932", 17},     // Japanese
    {"949", 18},     // Korean
    {"950", 31748},  // Chinese traditional (0x7C04)
};

inline constexpr Language kEnglish = kLanguages[0];

constexpr std::optional<Language> LanguageByCodePage(std::string_view code_page) {
  for (const Language& language : kLanguages) {
    if (language.code_page == code_page) return language;
  }
  return std::nullopt;
}

constexpr std::optional<Language> LanguageById(std::uint32_t id) {
  for (const Language& language : kLanguages) {
    if (language.id == id) return language;
  }
  return std::nullopt;
}

// A language code as the configuration or the GUI gives it: the code page
// text or the language identifier in decimal, exactly; empty means English.
std::optional<Language> LanguageByCode(std::string_view code);

}  // namespace lang
