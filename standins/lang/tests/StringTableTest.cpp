// Parsing and loading of string table files.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "lang/string_table.h"
#include "testsupport/test_support.h"

namespace {

using Entries = std::map<std::uint32_t, std::string>;

// One row of the accepting table: Parse of text must succeed and yield exactly entries, while name
// only labels a failure.
struct GoodCase {
  const char* name;
  std::string text;
  Entries entries;
};

// The literals pass through C++ escaping first: "\\\\n" puts two backslashes and an n in the
// table, which must load as one backslash and an n, not as a line break. The BOM stands in a
// literal of its own because a hex escape would swallow the digit 1 after it.
const GoodCase kGoodCases[] = {
    {"empty", "", {}},
    {"comments and blank lines", "# header\n\n   \n\t\n# 5\tnot an entry\n", {}},
    {"entries", "1\tOne\n65535\tLast\n", {{1, "One"}, {65535, "Last"}}},
    {"no final line break", "7\tSeven", {{7, "Seven"}}},
    {"CRLF", "1\tOne\r\n# c\r\n2\tTwo\r\n", {{1, "One"}, {2, "Two"}}},
    {"BOM", "\xEF\xBB\xBF" "1\tOne\n", {{1, "One"}}},
    {"escapes", "1\ta\\nb\\tc\\\\d\n", {{1, "a\nb\tc\\d"}}},
    {"escaped backslash before n", "1\t\\\\n\n", {{1, "\\n"}}},
    {"placeholders kept", "1\t%d. %s %s\n2\t100 %\n", {{1, "%d. %s %s"}, {2, "100 %"}}},
    {"spaces and tabs kept", "1\t (high) \n2\ta\tb\n", {{1, " (high) "}, {2, "a\tb"}}},
    {"UTF-8 text", "1\t\xE6\x97\xA5\xE6\x9C\xAC\n", {{1, "\xE6\x97\xA5\xE6\x9C\xAC"}}},
    {"leading zeros", "007\tSeven\n", {{7, "Seven"}}},
};

TEST(StringTableParse, AcceptsWellFormedTables) {
  for (const auto& c : kGoodCases) {
    std::string error;
    auto table = lang::StringTable::Parse(c.text, "t.txt", &error);
    // Stops at the first refused row, since the next check dereferences the table.
    ASSERT_TRUE(table) << c.name << ": " << error;
    EXPECT_EQ(table->entries(), c.entries) << c.name;
  }
}

struct BadCase {
  const char* name;
  std::string text;
  const char* where;   // "<origin>:<line>:" the message starts with
  const char* reason;  // part of the message
};

const BadCase kBadCases[] = {
    {"no tab", "# ok\n17207 First axis\n", "t.txt:2:", "malformed"},
    {"no number", "\tText\n", "t.txt:1:", "malformed"},
    {"signed number", "-5\tText\n", "t.txt:1:", "malformed"},
    {"space before tab", "5 \tText\n", "t.txt:1:", "malformed"},
    {"indented comment", "  # note\n", "t.txt:1:", "malformed"},
    {"zero", "0\tZero\n", "t.txt:1:", "out of range"},
    {"above 16 bit", "1\tA\n65536\tB\n", "t.txt:2:", "out of range"},
    {"huge", "99999999999999999999999\tC\n", "t.txt:1:", "out of range"},
    {"duplicate", "5\tA\n\n5\tB\n", "t.txt:3:", "duplicate string number 5 (first on line 1)"},
    {"empty text", "5\t\n", "t.txt:1:", "empty text"},
    {"unknown escape", "5\ta\\qb\n", "t.txt:1:", "unknown escape \\q"},
    {"lone backslash", "5\tab\\\n", "t.txt:1:", "lone backslash"},
    {"broken UTF-8", "1\tok\n2\t\xE6\x97\n", "t.txt:2:", "UTF-8"},
    {"overlong UTF-8", "2\t\xC0\xAF\n", "t.txt:1:", "UTF-8"},
    {"UTF-16 surrogate", "2\t\xED\xA0\x80\n", "t.txt:1:", "UTF-8"},
    {"Shift-JIS in a comment", "# \x93\xFA\n", "t.txt:1:", "UTF-8"},
    {"control character", std::string("2\ta\0b\n", 6), "t.txt:1:", "control character"},
    {"bare CR inside", "2\ta\rb\n", "t.txt:1:", "control character"},
    {"second BOM", "\xEF\xBB\xBF\xEF\xBB\xBF" "1\tA\n", "t.txt:1:", "malformed"},
    {"overlong line", "1\t" + std::string(lang::kMaxLineBytes, 'x') + "\n", "t.txt:1:", "longer than"},
};

TEST(StringTableParse, RefusesBrokenTablesNamingTheLine) {
  for (const auto& c : kBadCases) {
    std::string error;
    auto table = lang::StringTable::Parse(c.text, "t.txt", &error);
    EXPECT_FALSE(table) << c.name;
    // rfind with position 0 matches only at the start, so the message must open with the origin
    // and line.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(StringTableParse, RefusesOversizedText) {
  // One byte over the limit; the expected message has no line number because the size concerns the
  // whole text.
  std::string text(lang::kMaxTableBytes + 1, '#');
  std::string error;
  EXPECT_FALSE(lang::StringTable::Parse(text, "big.txt", &error));
  EXPECT_NE(error.find("big.txt: larger than"), std::string::npos) << error;
}

TEST(StringTableParse, FindGivesTextOrNull) {
  // A null error pointer is allowed.
  auto table = lang::StringTable::Parse("10\tTen\n", "t.txt", nullptr);
  ASSERT_TRUE(table);
  ASSERT_NE(table->Find(10), nullptr);
  EXPECT_EQ(*table->Find(10), "Ten");
  EXPECT_EQ(table->Find(11), nullptr);
  // 65546 has the same low 16 bits as 10, so a lookup that cut the number to 16 bits would wrongly
  // find "Ten".
  EXPECT_EQ(table->Find(10 + 65536), nullptr);
}

// Binary mode keeps CR LF as given, and the temporary stream closes at the end of the statement,
// so the file is complete before Load reads it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(StringTableLoad, ReadsFileAndNamesItInErrors) {
  kyrtest::TempDir dir;
  WriteFile(dir / "good.txt", "\xEF\xBB\xBF# c\r\n3\tThree\r\n");
  WriteFile(dir / "bad.txt", "3\tThree\n3\tAgain\n");
  std::string error;

  auto good = lang::StringTable::Load(dir / "good.txt", &error);
  ASSERT_TRUE(good) << error;
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(good->entries(), (Entries{{3, "Three"}}));

  EXPECT_FALSE(lang::StringTable::Load(dir / "bad.txt", &error));
  EXPECT_EQ(error, (dir / "bad.txt").string() + ":2: duplicate string number 3 (first on line 1)");

  EXPECT_FALSE(lang::StringTable::Load(dir / "missing.txt", &error));
  // error still holds the message about bad.txt here, so searching for the new path also shows
  // that it was replaced.
  EXPECT_NE(error.find((dir / "missing.txt").string()), std::string::npos) << error;

  EXPECT_FALSE(lang::StringTable::Load(dir.path(), &error));  // a folder
}

TEST(StringTableLoad, RefusesOversizedFile) {
  kyrtest::TempDir dir;
  WriteFile(dir / "big.txt", std::string(lang::kMaxTableBytes + 1, '#'));
  std::string error;
  EXPECT_FALSE(lang::StringTable::Load(dir / "big.txt", &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

}  // namespace
