// The text and value helpers of the data model.

#include "TextValueUtils.h"

#include <platform/clock.h>
#include <testsupport/test_support.h>

#include <gtest/gtest.h>


namespace {

struct MatchCase {
  QString pattern;
  QString text;
  int result;
};

TEST(CompareAsUTF8, Table) {
  // "é" takes two bytes in UTF-8, which is why ".." matches it and a single "." does not.
  const MatchCase cases[] = {
      {R"(A\*[A-V]\d*)", "A*B12", 1},
      {R"(A\*[A-V]\d*)", "A*V", 1},
      {R"(A\*[A-V]\d*)", "A*W1", 0},
      {R"(A\*[A-V]\d*)", "xA*B1", 0},  // the whole text must match
      {"..", QString::fromUtf8("é"), 1},  // "." stands for one UTF-8 byte
      {".", QString::fromUtf8("é"), 0},
      {"(", "(", 0},                      // an invalid pattern is no match
      {"[z-a]", "b", 0},
      {"", "", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareCStringsAsUTF8(c.pattern, c.text), c.result) << c.pattern.toStdString();
    // Both entry points run over the same cases, so the QString form and the raw UTF-16 form
    // cannot drift apart.
    EXPECT_EQ(CompareAsUTF8(reinterpret_cast<const char16_t*>(c.pattern.utf16()),
                            reinterpret_cast<const char16_t*>(c.text.utf16())),
              c.result);
  }
  // A null on either side answers 0, which callers cannot tell from an ordinary mismatch.
  EXPECT_EQ(CompareAsUTF8(nullptr, u"a"), 0);
  EXPECT_EQ(CompareAsUTF8(u"a", nullptr), 0);
}

TEST(CompareAsUTF8, BoundsTheInput) {
  // The text is plain ASCII, so its character count equals its UTF-8 byte count and lands exactly
  // on the limit. One more character turns the answer to 0, although the pattern itself would
  // still fit.
  const QString longest(static_cast<qsizetype>(kMaxMatchBytes), u'a');
  EXPECT_EQ(CompareCStringsAsUTF8("(a|b)*", longest), 1);
  EXPECT_EQ(CompareCStringsAsUTF8("(a|b)*", longest + u'a'), 0);
  EXPECT_EQ(CompareCStringsAsUTF8(QString(static_cast<qsizetype>(kMaxMatchBytes) + 1, u'a'), "a"), 0);
}

TEST(RegexPatterns, NamesAreEscaped) {
  // A node-name prefix with grammar characters matches itself only.
  const QString numbered = BuildNumberedNamePattern("A+(1)");
  EXPECT_EQ(CompareCStringsAsUTF8(numbered, "A+(1)12"), 1);
  EXPECT_EQ(CompareCStringsAsUTF8(numbered, "AA(1)12"), 0);
  // The pattern asks for at least one digit after the name; the bare name is no numbered name.
  EXPECT_EQ(CompareCStringsAsUTF8(numbered, "A+(1)"), 0);
  // An unbalanced name no longer makes the pattern invalid.
  EXPECT_EQ(CompareCStringsAsUTF8(BuildNumberedNamePattern("[x"), "[x7"), 1);

  struct WildCase {
    const char* wildcard;
    const char* text;
    int result;
  };
  // "*" stands for any run of characters, also an empty one, and "?" for at most one, so "D?ta"
  // takes both "Dta" and "Data". The dot and the brackets are literal: "a.b*" refuses "axbc".
  const WildCase cases[] = {
      {"Data*", "Data12", 1}, {"Data*", "Dat", 0},    {"D?ta", "Dta", 1},   {"D?ta", "Data", 1},
      {"a.b*", "a.bc", 1},    {"a.b*", "axbc", 0},    {"[1]*", "[1]x", 1},  {"(*", "(x", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareCStringsAsUTF8(BuildWildcardPattern(c.wildcard), c.text), c.result) << c.wildcard << " " << c.text;
  }
  // Every escaped name matches exactly itself.
  const QString odd = R"(^$\.|?*+()[]{}/-x)";
  // The text is used both as pattern and as subject. A grammar character left unescaped would
  // change the meaning of the pattern or make it invalid, and either would answer 0.
  EXPECT_EQ(CompareCStringsAsUTF8(EscapeRegexText(odd), odd), 1);
}

TEST(CurrentTimeText, TwoDigitYearAndPaddedFields) {
  platform::ManualClock clock(kyrtest::LocalTime(2009, 3, 4, 5, 6, 7));
  // Declared after the clock it refers to, so it is destroyed first and the override never
  // outlives the clock.
  platform::ScopedClockOverride override(clock);
  EXPECT_EQ(GetCurrentTimeText(), "09-03-04 05:06:07");
}

struct SplitCase {
  const char* text;
  const char* separator;
  QStringList items;
};

TEST(SplitString, Table) {
  // Empty items at the start and in the middle are kept, but one after the last separator is
  // dropped. Separators are taken from the left, so "a@@@b" leaves its third "@" with the second
  // item. An empty separator does not split at all, and an empty text gives no items.
  const SplitCase cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"a,b,", ",", {"a", "b"}},
      {",a", ",", {"", "a"}},
      {"", ",", {}},
      {"a@@b@@", "@@", {"a", "b"}},
      {"a@@@b", "@@", {"a", "@b"}},
      {"abc", ";", {"abc"}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) {
    QStringList items;
    SplitString(c.text, c.separator, items);
    EXPECT_EQ(items, c.items) << c.text;
  }
  // SplitString appends to the list it is given and does not clear it; a caller that reuses a list
  // has to empty it first.
  QStringList kept{"x"};
  SplitString("a;b", ";", kept);
  EXPECT_EQ(kept, QStringList({"x", "a", "b"}));
}

TEST(GetSplitItem, Table) {
  EXPECT_EQ(GetSplitItem("a;b", ";", 0), "a");
  EXPECT_EQ(GetSplitItem("a;b", ";", 1), "b");
  // An index past the end or below zero answers the empty text, the same as an item that is really
  // empty.
  EXPECT_EQ(GetSplitItem("a;b", ";", 2), "");
  EXPECT_EQ(GetSplitItem("a;b", ";", -1), "");
}

struct FieldCase {
  const char* text;
  int field;
  int result;
  const char* out;  // "<unchanged>" when the out text keeps its value
};

TEST(GetSeparatedFieldA, Table) {
  // Fields count from 1 and lose the blanks and tabs around them. The result is 0 only when the
  // text has too few fields; a field number of 0 or less answers 1 without writing. An empty first
  // field also answers 1 and leaves the out text alone, while an empty later field clears it.
  const FieldCase cases[] = {
      {" a , b ,c", 1, 1, "a"},
      {" a , b ,c", 2, 1, "b"},
      {" a , b ,c", 3, 1, "c"},
      {" a , b ,c", 4, 0, "<unchanged>"},
      {" a , b ,c", 9, 0, "<unchanged>"},
      {" a , b ,c", 0, 1, "<unchanged>"},
      {" a , b ,c", -3, 1, "<unchanged>"},
      {",b", 1, 1, "<unchanged>"},  // an empty first field
      {",b", 2, 1, "b"},
      {"a,,c", 2, 1, ""},
      {"a,", 2, 1, ""},
      {"", 1, 1, "<unchanged>"},
      {"1.5\t, 2", 1, 1, "1.5"},
  };
  for (const auto& c : cases) {
    // The marker is set anew for each case, since it is what tells an out text left alone from one
    // that was emptied.
    std::string out = "<unchanged>";
    EXPECT_EQ(GetSeparatedFieldA(c.text, c.field, ",", out), c.result) << c.text << " " << c.field;
    EXPECT_EQ(out, c.out) << c.text << " " << c.field;
  }
}

TEST(FormatParamBits, Table) {
  struct Case {
    int count;
    int value;
    const char* text;
  };
  // The lowest bits of the value are written, highest first. With 5, which is 101 in binary, a
  // count of 8 pads with zeros and a count of 2 loses the top bit, leaving "01". Negative values
  // show their two's complement bits, and a count of 0 or less gives no text.
  const Case cases[] = {
      {8, 5, "00000101"}, {2, 5, "01"}, {3, 5, "101"}, {0, 5, ""}, {-1, 5, ""},
      {4, -1, "1111"},    {1, 0, "0"},  {32, -2, "11111111111111111111111111111110"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatParamBits(c.count, c.value), c.text) << c.count << " " << c.value;
}

TEST(NumberTexts, NormalizeZeroText) {
  struct Case {
    const char* text;
    const char* result;
  };
  // The cut to "0" lies between 0.0000001, which is dropped, and 0.0000002, which stays. Text that
  // is no number also becomes "0"; a value that is kept comes back with its text unaltered.
  const Case cases[] = {
      {"1e-8", "0"}, {"0.001", "0.001"}, {"-0.0", "0"}, {"0.0000001", "0"}, {"0.0000002", "0.0000002"},
      {"abc", "0"},  {"-5", "-5"},
  };
  for (const auto& c : cases) {
    QString text = c.text;
    // The result is both returned and written back into the argument, so the two are checked
    // separately.
    EXPECT_EQ(NormalizeZeroText(text), c.result) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(NumberTexts, RoundTextToOneDecimal) {
  struct Case {
    const char* text;
    const char* result;
  };
  // Halves round away from zero, so 1.25 gives 1.3 and -1.25 gives -1.3. What rounds to nothing
  // becomes a plain "0" without decimals or sign, while a whole number gains its decimal: "2"
  // turns into "2.0".
  const Case cases[] = {
      {"1.25", "1.3"}, {"-1.25", "-1.3"}, {"0.04", "0"}, {"-0.04", "0"}, {"2", "2.0"},
      {"1.24", "1.2"}, {"99.96", "100.0"}, {"", "0"},
  };
  for (const auto& c : cases) {
    QString text = c.text;
    // The answer is 1 for the empty text too, so it does not tell whether there was a number to
    // round.
    EXPECT_EQ(RoundTextToOneDecimal(text), 1);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(GetLeastCommonMultiple, Table) {
  struct Case {
    QList<int> values;
    int result;
  };
  // Zeros are skipped, and a list with nothing else in it answers -1. So does a result that does
  // not fit an int: 65536 * 65537 is 4295032832, above 2147483647. The product 46337 * 46339 is
  // 2147210243 and just fits. A single value comes back as it is, with its sign.
  const Case cases[] = {
      {{4, 6, 0}, 12},
      {{7}, 7},
      {{997, 991, 983}, 997 * 991 * 983},  // large primes, computed at once
      {{}, -1},
      {{0, 0}, -1},
      {{0, 5}, 5},
      {{2, 4, 8}, 8},
      {{65536, 65537}, -1},  // beyond int
      {{46337, 46339}, 46337 * 46339},
      {{-4}, -4},
      {{-4, -6}, 0},
      {{4, -6}, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(GetLeastCommonMultiple(c.values), c.result);
}

TEST(DigitsAndLetters, PadSingleDigits) {
  struct Case {
    const char* text;
    const char* result;
  };
  // A digit with no digit beside it gets a leading zero, while runs of two or more stay, so
  // "X1Y12" becomes "X01Y12" and a second pass would change nothing.
  const Case cases[] = {{"X1Y12", "X01Y12"}, {"1", "01"}, {"12", "12"}, {"", ""}, {"a1b2c", "a01b02c"}, {"1a", "01a"}};
  for (const auto& c : cases) {
    QString text = c.text;
    PadSingleDigits(text);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(DigitsAndLetters, FindFirstNonDigitAndAxisLetters) {
  EXPECT_EQ(FindFirstNonDigit("123", 0), -1);
  EXPECT_EQ(FindFirstNonDigit("12a", 0), 2);
  // The search begins at the given index, but the answer counts from the start of the text: from
  // 1, the digits at 1 and 2 are passed and "b" is found at 3.
  EXPECT_EQ(FindFirstNonDigit("a12b", 1), 3);
  // A start at the end, beyond it or below zero answers -1, the same as a text with digits only.
  EXPECT_EQ(FindFirstNonDigit("12a", 3), -1);
  EXPECT_EQ(FindFirstNonDigit("12a", 7), -1);
  EXPECT_EQ(FindFirstNonDigit("12a", -1), -1);

  EXPECT_EQ(ParseAxisLetters("XY12", 0), "XY");
  // Letters are collected from the start index up to the first other character. A start on a digit
  // therefore gives the empty text instead of searching on to later letters.
  EXPECT_EQ(ParseAxisLetters("XY12", 2), "");
  EXPECT_EQ(ParseAxisLetters("XY12Z", 4), "Z");
  EXPECT_EQ(ParseAxisLetters("XY", 2), "");
  EXPECT_EQ(ParseAxisLetters("", 0), "");
}

TEST(NamesAndLabels, Table) {
  // With duplicates the first position is returned, and case matters in the comparison.
  EXPECT_EQ(FindStringInArray("b", {"a", "b", "b"}), 1);
  EXPECT_EQ(FindStringInArray("B", {"a", "b"}), -1);

  // The first argument is read as a bit mask and the index as a bit number: 4 has only bit 2 set,
  // and 0x80 only bit 7. Indexes outside the mask, such as 8 and -1, answer the empty text.
  for (int index : {0, 1, 3, 8, -1}) EXPECT_EQ(GetSubSystemSuffix(4, index), "") << index;
  EXPECT_EQ(GetSubSystemSuffix(4, 2), "(SUB)");
  EXPECT_EQ(GetSubSystemSuffix(0x80, 7), "(SUB)");

  EXPECT_EQ(GetUnitSystemOfLabel("[INCH/MIN]"), 1);
  EXPECT_EQ(GetUnitSystemOfLabel("[mm]"), 0);
  EXPECT_EQ(GetUnitSystemOfLabel("[MM/S2]"), 0);
  // The brackets are part of what is recognised; a bare unit or an empty label answers -1, neither
  // inch nor metric.
  EXPECT_EQ(GetUnitSystemOfLabel("mm"), -1);
  EXPECT_EQ(GetUnitSystemOfLabel(""), -1);

  EXPECT_EQ(GetChoiceStringId(106, 5, "1"), 16802);
  EXPECT_EQ(GetChoiceStringId(106, 5, "0"), 16801);
  EXPECT_EQ(GetChoiceStringId(102, 3, "0"), 16584);
  EXPECT_EQ(GetChoiceStringId(106, 5, "2"), -1);
  EXPECT_EQ(GetChoiceStringId(105, 5, "1"), -1);
  const auto load = [](int id) { return QString::number(id); };
  EXPECT_EQ(GetChoiceText(117, 10, "1", load), "16837");
  // When no row has the value, the text is empty and not the digits of a -1.
  EXPECT_EQ(GetChoiceText(117, 10, "x", load), "");
}

struct RowFlagCase {
  const char* first;
  const char* second;
  int stringNo;
  int flag;
  const char* firstAfter;
  const char* secondAfter;
};

TEST(ParamRowRules, GetParamRowFlag) {
  // The flag 64 needs string 17207, a "$" name in second place and another, non-empty name in
  // first place. The exchange comes before that test and also happens when the answer is 0, as the
  // 17208 row with the same names shows.
  const RowFlagCase cases[] = {
      {"$1", "S1", 17207, 64, "S1", "$1"},  // exchanged, then the spindle tested
      {"$1", "S1", 17208, 0, "S1", "$1"},
      {"$1", "$2", 17207, 0, "$1", "$2"},
      {"X1", "$2", 17207, 64, "X1", "$2"},
      {"X1", "$2", 17208, 0, "X1", "$2"},
      {"", "S1", 17207, 0, "", "S1"},
      {"X1", "", 17208, 0, "X1", ""},
      {"X1", "Y1", 17243, 0, "X1", "Y1"},
  };
  for (const auto& c : cases) {
    // Both names are passed by reference and may be exchanged, so each case works on its own
    // copies.
    QString first = c.first;
    QString second = c.second;
    EXPECT_EQ(GetParamRowFlag(first, second, c.stringNo), c.flag) << c.first << " " << c.second << " " << c.stringNo;
    EXPECT_EQ(first, c.firstAfter);
    EXPECT_EQ(second, c.secondAfter);
  }
}

TEST(ParamRowRules, IsParamForNcSeries) {
  struct Case {
    const char* ncType;
    int rowType;
    int kind;
    int result;
  };
  // Adding 0x40 to a row type reverses the answer: 1 and 65 for ZK3, 2 and 66 for ZK5, 3 and 67
  // for YQ30, 0xA0 and 0xE0 for kind 6. The kind matters too: 0xA0 fits ZK5 with kind 6 but not
  // with kind 5. An empty series is accepted for row type 1 and refused for 3.
  const Case cases[] = {
      {"ZK3", 1, 9, 1},    {"ZK5", 1, 9, 0},    {"ZK5", 2, 9, 1},    {"ZK3", 2, 9, 0},   {"ZK3", 65, 9, 0},
      {"ZK5", 66, 9, 0},   {"YQ30", 3, 0, 1},   {"YQ30", 67, 0, 0},  {"ZK5", 3, 0, 0},   {"YQ30", 1, 9, 1},
      {"ZK5", 0xA0, 6, 1}, {"ZK5", 0xE0, 6, 0}, {"ZK5", 0x80, 6, 0}, {"ZK5", 0xC0, 6, 1}, {"ZK5", 0xA0, 5, 0},
      {"ZK5", 0, 9, 0},    {"", 1, 9, 1},       {"", 3, 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsParamForNcSeries(c.ncType, c.rowType, c.kind), c.result) << c.ncType << " " << c.rowType << " " << c.kind;
  }
}

}  // namespace
