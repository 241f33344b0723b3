// Text routines of parameter strings and the sub-error lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "atsCommon/atsc_param.h"

namespace {

// Feeds the text helpers of parameter strings small literal inputs and compares both the return
// codes and the text left in the caller's buffer. Inputs with many variants sit in case tables
// that a single test walks, and the tokenizer is driven through a loop that collects its pieces.
// The length checks prefill their buffers with '#', so a byte written past the limit shows up.
struct NumberCase {
  const char* text;
  int allow_dot;
  int result;
};
const NumberCase kNumbers[] = {
    {"123", 0, 1}, {"1.2.3", 1, 1}, {"1.2", 0, 0}, {"-1", 1, 0}, {"", 1, 0},
    {" 1", 1, 0},  {".", 1, 1},     {"1e3", 1, 0}, {"7", 2, 1},  {"7.", 2, 0},
};

// Only a flag of exactly 1 lets a dot through: "7." with 2 is refused although "7" passes. Dots
// are not counted, so "1.2.3" and a lone "." pass, while signs, blanks and exponents fail.
TEST(ParamText, IsNumber) {
  for (const auto& c : kNumbers) EXPECT_EQ(atscIsNumber(c.text, c.allow_dot), c.result) << c.text;
  EXPECT_EQ(atscIsNumber(nullptr, 1), 0);
}

TEST(ParamText, DeleteSpaceTabAndQuotes) {
  char out[kAtscValueSlotSize];
  atscDeleteSpaceTab(" a\tb \" c d \" e ", out);
  EXPECT_STREQ(out, "ab\" c d \"e");
  atscDelDoubleQuotation("\"x y\"", out);
  EXPECT_STREQ(out, "x y");
  // Zeroed so that the comparison reads a terminated string whatever the call writes after the
  // single quote.
  std::memset(out, 0, sizeof out);
  atscDelDoubleQuotation("\"", out);
  EXPECT_STREQ(out, "\"");
  atscDelDoubleQuotation("plain", out);
  EXPECT_STREQ(out, "plain");
  // Without a size the output stays within one value slot.
  std::vector<char> big(2 * kAtscValueSlotSize, '#');
  std::string src(600, 'a');
  atscDeleteSpaceTab(src.c_str(), big.data());
  EXPECT_EQ(std::strlen(big.data()), std::size_t(kAtscValueSlotSize - 1));
  EXPECT_EQ(big[kAtscValueSlotSize], '#');
}

TEST(ParamText, CheckDoubleQuote) {
  EXPECT_EQ(atscCheckDoubleQuote("a\"b\"c"), 1);
  EXPECT_EQ(atscCheckDoubleQuote("\"\""), 1);
  EXPECT_EQ(atscCheckDoubleQuote("a\"b"), 0);
  EXPECT_EQ(atscCheckDoubleQuote(nullptr), 0);
}

// The position carries over from call to call, and any result but 1 ends the loop. "a,,b," gives
// "a", "" and "b": an empty piece between delimiters counts, but nothing follows the last one.
std::vector<std::string> Tokens(const char* text, const char* delim) {
  std::vector<std::string> tokens;
  std::int32_t pos = 0;
  char token[kAtscTokenSize];
  for (;;) {
    std::memset(token, 0, sizeof token);
    if (atscStrTok(text, token, &pos, delim) != 1) break;
    tokens.emplace_back(token);
  }
  return tokens;
}

struct TokCase {
  const char* text;
  const char* delim;
  std::vector<std::string> tokens;
};
const TokCase kTokCases[] = {
    {"a,,b,", ",", {"a", "", "b"}},
    {"a;b", ";,", {"a", "b"}},  // only the first delimiter character counts
    {"a,b", ";", {"a,b"}},
    {"", ",", {}},
};

TEST(ParamText, StrTok) {
  for (const auto& c : kTokCases) EXPECT_EQ(Tokens(c.text, c.delim), c.tokens) << c.text;
  std::int32_t pos = -1;
  char token[kAtscTokenSize];
  EXPECT_EQ(atscStrTok("abc", token, &pos, ","), 0);
  EXPECT_EQ(atscStrTok(nullptr, token, &pos, ","), 0);
  std::string long_token(400, 't');
  EXPECT_EQ(Tokens(long_token.c_str(), ",").at(0).size(), std::size_t(kAtscTokenSize - 1));
}

TEST(ParamText, ReplaceChr) {
  char text[] = "a\\b\\c";
  EXPECT_EQ(atscReplaceChr(text, '\\', '/'), 1);
  EXPECT_STREQ(text, "a/b/c");
  EXPECT_EQ(atscReplaceChr(nullptr, 'a', 'b'), 0);
}

TEST(SubError, BuildsTheList) {
  char text[kAtscErrorTextSize] = "";
  EXPECT_EQ(atscCreateSubErrorStr(3, 13, text), 0);
  EXPECT_STREQ(text, "ER3=13");
  EXPECT_EQ(atscCreateSubErrorStr(5, 1, text), 0);
  EXPECT_STREQ(text, "ER3=13&ER5=1");
  EXPECT_EQ(atscCreateSubErrorStr(0, 1, text), 4);
  EXPECT_EQ(atscCreateSubErrorStr(257, 1, text), 4);
  // Accepted with value 0, yet it adds no item, as the unchanged list at the end shows.
  EXPECT_EQ(atscCreateSubErrorStr(256, 0, text), 0);
  EXPECT_EQ(atscCreateSubErrorStr(1, 1, nullptr), 0);
  EXPECT_STREQ(text, "ER3=13&ER5=1");
}

TEST(SubError, StaysWithinTheErrorBuffer) {
  char text[kAtscErrorTextSize + 8];
  std::memset(text, '#', sizeof text);
  text[0] = '\0';
  int result = 0;
  int items = 0;
  while ((result = atscCreateSubErrorStr(200, -100, text)) == 0) ++items;
  EXPECT_EQ(result, 6);
  EXPECT_LT(std::strlen(text), std::size_t(kAtscErrorTextSize));
  // Each "ER200=-100" has 10 characters and each item after the first adds an "&", so n items take
  // 11n - 1.
  EXPECT_EQ(std::strlen(text), std::size_t(items) * 11 - 1);
  EXPECT_EQ(text[kAtscErrorTextSize], '#');
}

}  // namespace
