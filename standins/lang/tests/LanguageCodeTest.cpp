// The two ways of naming a language: code page text and language identifier.

#include <gtest/gtest.h>

#include "lang/language_codes.h"

namespace {

struct CodeCase {
  const char* code_page;
  std::uint16_t id;
};

// The order counts: row i is compared with lang::kLanguages[i].
const CodeCase kCodeCases[] = {
    {"437", 9}, {"936", 4}, {"932", 17}, {"949", 18}, {"950", 31748},
};

TEST(LanguageCodes, MapBothWays) {
  ASSERT_EQ(std::size(lang::kLanguages), std::size(kCodeCases));
  for (std::size_t i = 0; i < std::size(kCodeCases); ++i) {
    const auto& c = kCodeCases[i];
    EXPECT_EQ(lang::kLanguages[i].code_page, c.code_page);
    EXPECT_EQ(lang::kLanguages[i].id, c.id);
    EXPECT_EQ(lang::LanguageByCodePage(c.code_page)->id, c.id) << c.code_page;
    EXPECT_EQ(lang::LanguageById(c.id)->code_page, c.code_page) << c.id;
    EXPECT_EQ(lang::LanguageByCode(c.code_page)->id, c.id) << c.code_page;
    EXPECT_EQ(lang::LanguageByCode(std::to_string(c.id))->code_page, c.code_page) << c.id;
  }
  // 0x7C04 is 31748, the identifier of the "950" row. The look-up must stay usable at compile time
  // for this line to build.
  static_assert(lang::LanguageById(0x7C04)->code_page == "950");
}

TEST(LanguageCodes, EmptyCodeIsEnglish) {
  EXPECT_EQ(lang::LanguageByCode("")->code_page, "437");
}

TEST(LanguageCodes, RefusesOtherCodes) {
  // 65545 is 65536 + 9 and 4294967305 is 2^32 + 9: cut to 16 or 32 bits, both would pass as
  // English. The last code does not even fit 64 bits.
  for (const char* code : {"1252", " 932", "932 ", "+9", "-9", "0x7C04", "9a", "0", "65545", "4294967305",
                           "99999999999999999999"}) {
    EXPECT_FALSE(lang::LanguageByCode(code)) << code;
  }
  EXPECT_FALSE(lang::LanguageById(1033));
  // "9" is an identifier, not a code page; LanguageByCode is the look-up that takes either.
  EXPECT_FALSE(lang::LanguageByCodePage("9"));
}

}  // namespace
