/*
 * Checks conversion between UTF-8 and UTF-16, bounded copies into fixed buffers, and case handling
 * limited to ASCII. Most tests walk a table and attach the case's name, texts or capacity to a
 * failure. The replacing and the strict converters get the same input: they agree on well-formed
 * text, while ill-formed text gives U+FFFD from the first and no value from the second. Buffers
 * are filled with '#' beforehand so that a write beyond the stated capacity shows up.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Each pair is tested in both directions, so both texts must be well formed.
struct RoundTripCase {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// The s suffix keeps the length of the text with a NUL inside; a plain literal would end there.
// The last case sets the first and last code points of the one- to four-byte forms side by side,
// such as U+07FF (DF BF) and U+0800 (E0 A0 80).
const RoundTripCase kRoundTripCases[] = {
    {"empty", "", u""},
    {"ascii", "G01 X10.5 F200", u"G01 X10.5 F200"},
    {"embedded nul", "a\0b"s, u"a\0b"s},
    {"umlauts", "Stra\xC3\x9F" "e \xC3\xA4\xC3\xB6\xC3\xBC", u"Stra\u00DFe \u00E4\u00F6\u00FC"},
    {"cjk", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"\u65E5\u672C\u8A9E"},
    {"supplementary plane", "\xF0\x9F\x98\x80 \xF0\xA0\x80\x8B", u"\U0001F600 \U0002000B"},
    {"bounds of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
};

TEST(TextUtf, RoundTripTable) {
  for (const auto& c : kRoundTripCases) {
    EXPECT_EQ(platform::Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(platform::Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    // The strict result is an optional, so the empty text must give an empty string and not a
    // missing value.
    EXPECT_EQ(platform::Utf8ToUtf16Strict(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(platform::Utf16ToUtf8Strict(c.utf16), c.utf8) << c.name;
  }
}

// Holds the replacing converter's result; the strict one has no value for these inputs.
struct BadUtf8Case {
  const char* name;
  std::string utf8;
  std::u16string replaced;
};

// One U+FFFD per maximal ill-formed subpart; the byte that breaks a sequence
// is read again as the start of the next one.
const BadUtf8Case kBadUtf8Cases[] = {
    {"stray continuation", "a\x80z", u"a\uFFFDz"},
    {"bad lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"encoded high surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"encoded low surrogate", "x\xED\xBF\xBFy", u"x\uFFFD\uFFFD\uFFFDy"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"truncated at end", "ab\xE6\x97", u"ab\uFFFD"},
    {"truncated four bytes at end", "\xF0\x9F\x98", u"\uFFFD"},
    {"truncated by ascii", "\xE6\x97z", u"\uFFFDz"},
    {"truncated by new lead", "\xC3\xC3\xA4", u"\uFFFD\u00E4"},
};

// The number of replacements depends on how far a sequence was valid. E6 97 followed by 'z' is one
// good beginning and gives one U+FFFD, then 'z'. In ED A0 80 the A0 may not follow ED, so each of
// the three bytes is replaced by itself.
TEST(TextUtf, IllFormedUtf8IsReplacedOrRefused) {
  for (const auto& c : kBadUtf8Cases) {
    EXPECT_EQ(platform::Utf8ToUtf16(c.utf8), c.replaced) << c.name;
    EXPECT_FALSE(platform::Utf8ToUtf16Strict(c.utf8).has_value()) << c.name;
  }
}

TEST(TextUtf, LoneSurrogatesAreReplacedOrRefused) {
  // Covers a high half at the end, a low half at the start, two halves parted by a letter, and a
  // pair in the wrong order, which gives two replacements and not one character.
  const std::u16string kCases[] = {
      {u'a', char16_t(0xD800)},
      {char16_t(0xDC00), u'a'},
      {char16_t(0xD83D), u'x', char16_t(0xDE00)},
      {char16_t(0xDE00), char16_t(0xD83D)},
  };
  // Matches kCases by index. The second literal is split because 'a' would be read as another hex
  // digit.
  const std::string kExpected[] = {
      "a\xEF\xBF\xBD",
      "\xEF\xBF\xBD" "a",
      "\xEF\xBF\xBDx\xEF\xBF\xBD",
      "\xEF\xBF\xBD\xEF\xBF\xBD",
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(platform::Utf16ToUtf8(kCases[i]), kExpected[i]) << i;
    EXPECT_FALSE(platform::Utf16ToUtf8Strict(kCases[i]).has_value()) << i;
  }
}

// The converters must stop at the end of the view, not at a terminator.
TEST(TextUtf, NeverReadsPastTheView) {
  const char kBytes[] = "\xE6\x97\xA5";
  // The missing third byte lies directly behind the view, so a converter that read on would return
  // U+65E5.
  EXPECT_EQ(platform::Utf8ToUtf16(std::string_view(kBytes, 2)), u"\uFFFD");
  const char16_t kUnits[] = {0xD83D, 0xDE00, 0};
  // Here the matching low half follows the view in the same way.
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string_view(kUnits, 1)), "\xEF\xBF\xBD");
}

TEST(TextBuffers, BoundedLength16StopsAtCapacity) {
  // With no terminator in the array, the capacity is the one thing that ends the search.
  const char16_t kUnterminated[] = {u'a', u'b', u'c'};
  EXPECT_EQ(platform::BoundedLength16(kUnterminated, 3), 3u);
  EXPECT_EQ(platform::BoundedLength16(kUnterminated, 2), 2u);
  EXPECT_EQ(platform::BoundedLength16(u"ab\0cd", 5), 2u);
  EXPECT_EQ(platform::BoundedLength16(u"abc", 0), 0u);
  // A null pointer has length 0 whatever the capacity says.
  EXPECT_EQ(platform::BoundedLength16(nullptr, 10), 0u);
}

// The capacity counts the terminator, so at most capacity - 1 units are text.
struct Copy16Case {
  std::u16string text;
  std::size_t capacity;
  std::u16string copied;
};

// "a" plus U+1F600 is three units and fits a capacity of 4. With 3 there is room for two units,
// but the second would be half a surrogate pair, so just "a" is copied.
const Copy16Case kCopy16Cases[] = {
    {u"abc", 4, u"abc"},
    {u"abcd", 4, u"abc"},
    {u"", 1, u""},
    {u"abc", 1, u""},
    {u"a\U0001F600", 4, u"a\U0001F600"},
    {u"a\U0001F600", 3, u"a"},
    {u"a\U0001F600b", 4, u"a\U0001F600"},
};

TEST(TextBuffers, CopyToBuffer16TruncatesAtCharacters) {
  for (const auto& c : kCopy16Cases) {
    std::array<char16_t, 8> buffer;
    buffer.fill(u'#');
    const std::size_t written = platform::CopyToBuffer16(c.text, buffer.data(), c.capacity);
    EXPECT_EQ(written, c.copied.size()) << c.capacity;
    // Reading up to the NUL also proves that a terminator was written, as the rest of the buffer
    // is '#'.
    EXPECT_EQ(std::u16string(buffer.data()), c.copied) << c.capacity;
    for (std::size_t i = c.capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], u'#') << "wrote past capacity";
  }
}

struct Copy8Case {
  std::string text;
  std::size_t capacity;
  std::string copied;
};

// For "a\xE6\x97\xA5" a capacity of 4 leaves three bytes, one too few for the letter and the
// three-byte character, so the result is "a". The last case keeps two stray bytes: stepping back
// over continuation bytes must not empty the text.
const Copy8Case kCopy8Cases[] = {
    {"abc", 4, "abc"},
    {"abcd", 4, "abc"},
    {"\xC3\xA4\xC3\xB6", 4, "\xC3\xA4"},
    {"\xC3\xA4\xC3\xB6", 5, "\xC3\xA4\xC3\xB6"},
    {"a\xE6\x97\xA5", 3, "a"},
    {"a\xE6\x97\xA5", 4, "a"},
    {"a\xE6\x97\xA5", 5, "a\xE6\x97\xA5"},
    {"\xF0\x9F\x98\x80", 4, ""},
    {"\xF0\x9F\x98\x80z", 5, "\xF0\x9F\x98\x80"},
    // Stray continuation bytes are not characters of their own sequence.
    {"\x80\x80\x80\x80\x80", 3, "\x80\x80"},
};

TEST(TextBuffers, CopyToBuffer8NeverSplitsSequences) {
  for (const auto& c : kCopy8Cases) {
    std::array<char, 8> buffer;
    buffer.fill('#');
    const std::size_t written = platform::CopyToBuffer8(c.text, buffer.data(), c.capacity);
    EXPECT_EQ(written, c.copied.size()) << c.capacity;
    EXPECT_EQ(std::string(buffer.data()), c.copied) << c.capacity;
    for (std::size_t i = c.capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "wrote past capacity";
  }
}

// Even a terminator would be one write too many here and would replace the '#'.
TEST(TextBuffers, ZeroCapacityWritesNothing) {
  char narrow = '#';
  char16_t wide = u'#';
  EXPECT_EQ(platform::CopyToBuffer8("abc", &narrow, 0), 0u);
  EXPECT_EQ(platform::CopyToBuffer16(u"abc", &wide, 0), 0u);
  EXPECT_EQ(narrow, '#');
  EXPECT_EQ(wide, u'#');
}

struct CaseCompareCase {
  const char* a;
  const char* b;
  int order;  // sign of the expected comparison
};

// Folding direction decides the order of the characters between 'Z' and 'a': '_' is 0x5F, below
// 'a' (0x61) but above 'A' (0x41). For the non-ASCII pair the second bytes decide, 0xA4 against
// 0x84; compared as signed chars, such a byte would sort below 'a'.
const CaseCompareCase kCompareCases[] = {
    {"Spindle", "SPINDLE", 0},
    {"", "", 0},
    {"abc", "ABD", -1},
    {"abc", "ab", 1},
    {"ab", "ABC", -1},
    // Folded to lower case as _stricmp does: '_' (0x5F) sorts before 'a'.
    {"_", "A", -1},
    {"[", "a", -1},
    // Bytes above ASCII compare unsigned and are not folded.
    {"\xC3\xA4", "\xC3\x84", 1},
    {"\xC3\xA4", "a", 1},
};

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(TextCase, CompareNoCaseTable) {
  for (const auto& c : kCompareCases) {
    // The 16-bit overloads get the same table by conversion and must give the same order.
    const std::u16string a16 = platform::Utf8ToUtf16(c.a);
    const std::u16string b16 = platform::Utf8ToUtf16(c.b);
    EXPECT_EQ(Sign(platform::CompareNoCase(c.a, c.b)), c.order) << c.a << " / " << c.b;
    // Swapping the arguments must turn the sign around, and equal texts must stay at 0.
    EXPECT_EQ(Sign(platform::CompareNoCase(c.b, c.a)), -c.order) << c.a << " / " << c.b;
    EXPECT_EQ(platform::EqualsNoCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(platform::CompareNoCase(a16, b16)), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(platform::EqualsNoCase(a16, b16), c.order == 0) << c.a << " / " << c.b;
  }
}

// '@', '[', '`' and '{' are the direct neighbours of the two letter ranges and catch a bound that
// is off by one. The umlauts and the full-width letters have case forms of their own but must stay
// as they are.
TEST(TextCase, UpperLowerTouchOnlyAscii) {
  EXPECT_EQ(platform::ToUpperAscii("g01 x\xC3\xA4z@[`{"), "G01 X\xC3\xA4Z@[`{");
  EXPECT_EQ(platform::ToLowerAscii("G01 X\xC3\x84Z@[`{"), "g01 x\xC3\x84z@[`{");
  EXPECT_EQ(platform::ToUpperAscii(u"g01 \u00E4\uFF41z"), u"G01 \u00E4\uFF41Z");
  EXPECT_EQ(platform::ToLowerAscii(u"G01 \u00C4\uFF21Z"), u"g01 \u00C4\uFF21z");
}

}  // namespace
