// Texts for the terminal: control characters never reach it raw.

#include <gtest/gtest.h>

#include "cli/escape.h"

namespace {

struct EscapeCase {
  std::string text;
  std::string shown;
};

TEST(EscapedText, Table) {
  const EscapeCase cases[] = {
      {"X1 axis", "X1 axis"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
      {"tab\tnew\nline\r", "tab\\x09new\\x0Aline\\x0D"},
      {"back\\slash", "back\\\\slash"},
      {"\x7f", "\\x7F"},
      {"\xc3\xa4rger \xe2\x82\xac", "\xc3\xa4rger \xe2\x82\xac"},  // UTF-8 stays
      {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},                           // U+009B, a CSI to some terminals
      {"\xff\xc3", "\\xFF\\xC3"},                                    // no UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(cli::EscapedText(c.text), c.shown) << c.shown;
  EXPECT_EQ(cli::EscapedText("abcdef", 3), "abc...");
}

}  // namespace
