/*
 * Checks the conversions between Windows code pages and UTF-16 or UTF-8, largely with tables of
 * bytes and text. The first table holds pairs that must convert exactly in both directions. Two
 * more hold one-way cases, where a character or byte has no counterpart and a substitute takes its
 * place. The other tests cover the UTF-8 forms, refused code pages, long inputs and several
 * threads converting at once. Results are optionals compared directly with plain strings, so a
 * refused conversion fails a comparison just as a wrong one does.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The bytes come from string literals, so a row cannot hold a zero byte: the std::string would end
// there.
struct RoundTripCase {
  platform::CodePage codepage;
  const char* name;
  std::string bytes;
  std::u16string text;
};

// Bytes as Windows writes them for each code page.
const RoundTripCase kRoundTripCases[] = {
    {932, "japanese", "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x58\x83\x67", u"日本語テスト"},
    {932, "halfwidth katakana", "\xB6\xC0\xB6\xC5", u"ｶﾀｶﾅ"},
    // Microsoft's Shift-JIS: 0x5C and 0x7E stay ASCII, 0x8160 is the
    // fullwidth tilde (not the wave dash), plus the NEC row 13 extensions.
    {932, "ascii backslash and tilde", "C:\\NC\\~1", u"C:\\NC\\~1"},
    {932, "microsoft variant", "\x81\x60\x81\x5F\x81\x7C\x87\x40", u"\uFF5E\uFF3C\uFF0D\u2460"},
    {936, "chinese", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4", u"中文测试"},
    {936, "euro", "\x80", u"€"},
    {949, "korean", "\xC7\xD1\xB1\xB9\xBE\xEE", u"한국어"},
    {949, "uhc extension", "\x81\x41", u"\uAC02"},
    {950, "big5", "\xA4\xA4\xA4\xE5", u"中文"},
    {950, "microsoft variant", "\xA1\x45\xA1\xC3", u"\u2027\uFFE3"},
    {437, "oem", "\x80\xE1\xB0\xFB", u"Çß░√"},
    {1252, "western", "\x80\x9F\xE4\x85", u"€Ÿä…"},
    {1252, "empty", "", u""},
};

TEST(CodePage, RoundTripTable) {
  for (const auto& c : kRoundTripCases) {
    EXPECT_EQ(platform::CodePageToUtf16(c.codepage, c.bytes), c.text) << c.codepage << " " << c.name;
    EXPECT_EQ(platform::Utf16ToCodePage(c.codepage, c.text), c.bytes) << c.codepage << " " << c.name;
  }
}

TEST(CodePage, Utf8FormsMatchUtf16Forms) {
  EXPECT_EQ(platform::CodePageToUtf8(932, "\x93\xFA\x96\x7B"), "日本");
  EXPECT_EQ(platform::Utf8ToCodePage(936, "中文"), "\xD6\xD0\xCE\xC4");
  // Ill-formed UTF-8 reaches the code page as U+FFFD, and so as '?'.
  EXPECT_EQ(platform::Utf8ToCodePage(1252, "a\xFFz"), "a?z");
}

TEST(CodePage, AnsiIs1252) {
  EXPECT_EQ(platform::kCodePageAnsi, 1252u);
  // Byte 0x80 tells 1252 from Latin-1, where it is a control character and not the euro sign.
  EXPECT_EQ(platform::CodePageToUtf16(platform::kCodePageAnsi, "\x80"), u"€");
}

TEST(CodePage, UnknownCodePagesAreRefused) {
  // 1250, 20127 and 65001 are real Windows code pages and are still refused: only listed pages
  // convert, with no fallback to a similar one.
  for (platform::CodePage codepage : {0u, 1u, 1250u, 20127u, 65001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(platform::CodePageIconvName(codepage), nullptr) << codepage;
    EXPECT_FALSE(platform::CodePageToUtf16(codepage, "abc").has_value()) << codepage;
    EXPECT_FALSE(platform::Utf16ToCodePage(codepage, u"abc").has_value()) << codepage;
    EXPECT_FALSE(platform::CodePageToUtf8(codepage, "abc").has_value()) << codepage;
    EXPECT_FALSE(platform::Utf8ToCodePage(codepage, "abc").has_value()) << codepage;
  }
  for (platform::CodePage codepage : {437u, 932u, 936u, 949u, 950u, 1252u})
    EXPECT_NE(platform::CodePageIconvName(codepage), nullptr) << codepage;
}

struct UnconvertibleCase {
  platform::CodePage codepage;
  std::u16string text;
  std::string bytes;
};

const UnconvertibleCase kUnconvertibleCases[] = {
    {1252, u"a中b", "a?b"},
    {437, u"€1", "?1"},
    {936, u"x한", "x?"},
    // A supplementary-plane character is one character, so one '?'.
    {932, u"\U0001F600!", "?!"},
    {1252, {u'a', char16_t(0xD800), u'b'}, "a?b"},
    {1252, {u'a', char16_t(0xDC00)}, "a?"},
    {1252, {u'a', char16_t(0xD800)}, "a?"},
    // iconv's best fit for the yen sign in Shift-JIS is the 0x5C byte.
    {932, u"\u00A5", "\x5C"},
};

TEST(CodePage, UnconvertibleCharactersBecomeDefaultChar) {
  for (const auto& c : kUnconvertibleCases)
    EXPECT_EQ(platform::Utf16ToCodePage(c.codepage, c.text), c.bytes) << c.codepage;
}

struct UndecodableCase {
  platform::CodePage codepage;
  std::string bytes;
  std::u16string text;
};

// In the first row 0x20 cannot follow the lead byte 0x81, so only the lead byte is replaced and
// the space is read again as itself. The literal is split because "\x20A" would be a single hex
// escape.
const UndecodableCase kUndecodableCases[] = {
    {932, "\x81\x20" "A", u"\uFFFD A"},
    {932, "A\x81", u"A\uFFFD"},
    {932, "\xFF", u"\uFFFD"},
    {936, "\xD6", u"\uFFFD"},
    {1252, "a\x81z", u"a\uFFFDz"},
};

TEST(CodePage, UndecodableBytesBecomeReplacementChar) {
  for (const auto& c : kUndecodableCases)
    EXPECT_EQ(platform::CodePageToUtf16(c.codepage, c.bytes), c.text) << c.codepage;
}

// Longer than one conversion chunk, with errors spread through it.
TEST(CodePage, LongTextsConvertCompletely) {
  std::u16string text;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) {
    // Each round adds 4 UTF-16 units and 7 bytes, 21000 bytes in the end. The odd length moves the
    // two-byte characters between even and odd offsets, so a chunk boundary can fall inside one.
    text += u"日本語ｶ";
    bytes += "\x93\xFA\x96\x7B\x8C\xEA\xB6";
  }
  EXPECT_EQ(platform::Utf16ToCodePage(932, text), bytes);
  EXPECT_EQ(platform::CodePageToUtf16(932, bytes), text);

  std::string damaged;
  std::u16string expected;
  for (int i = 0; i < 3000; ++i) {
    damaged += "\x93\xFA\xFF";
    expected += u"日\uFFFD";
  }
  EXPECT_EQ(platform::CodePageToUtf16(932, damaged), expected);
}

TEST(CodePage, ConcurrentConversionsAreIndependent) {
  std::vector<std::thread> threads;
  // One slot per thread, sized before the first thread starts, so the threads count without a lock
  // and no slot moves.
  std::vector<int> failures(8, 0);
  for (std::size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([t, &failures] {
      // Neighbouring threads use different code pages, so conversion state shared between them
      // would show up as wrong text.
      const platform::CodePage codepage = t % 2 == 0 ? 932 : 936;
      const std::u16string text = t % 2 == 0 ? u"日本語テスト" : u"中文测试";
      for (int i = 0; i < 200; ++i) {
        const auto bytes = platform::Utf16ToCodePage(codepage, text);
        if (!bytes || platform::CodePageToUtf16(codepage, *bytes) != text) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t t = 0; t < failures.size(); ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
