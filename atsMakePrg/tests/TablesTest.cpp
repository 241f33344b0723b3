// The maker's tables as data: the keyword table's rows in their order and
// how a keyword names its parameter, the PI table's types, ranges and
// defaults, and the number rules.

#include <gtest/gtest.h>

#include <cstring>

#include "keywords.h"
#include "numbers.h"
#include "pi_table.h"

namespace {

using namespace tunemp;

TEST(MakerTables, KeywordRowsInTheirOrder) {
  EXPECT_EQ(kKeywordTable.size(), 100u);
  // Rows count from 1, so row r is at index r - 1. The sample takes both sides of the changes from
  // numbered names to words and back, at rows 50 and 51 and rows 78 and 79.
  const struct {
    int row;
    const char* name;
    KeywordRule rule;
  } rows[] = {{1, "PI1", KeywordRule::kGeneric},          {10, "PI10", KeywordRule::kDwellTime},
              {11, "PI11", KeywordRule::kDecimal},        {12, "PI12", KeywordRule::kPoint},
              {20, "PI20", KeywordRule::kDecimal},        {50, "PI50", KeywordRule::kGeneric},
              {51, "SYNC_GCODE", KeywordRule::kSyncGcode}, {56, "PLANE_GCODE", KeywordRule::kPlaneGcode},
              {70, "NCODE", KeywordRule::kNcode},         {73, "FCODE", KeywordRule::kFcode},
              {77, "LOOP_SYS_END", KeywordRule::kLoopSysEnd}, {78, "DWELL", KeywordRule::kDwell},
              {79, "PI79", KeywordRule::kGeneric},        {100, "PI100", KeywordRule::kGeneric}};
  for (const auto& r : rows) {
    const KeywordRow& row = kKeywordTable[static_cast<std::size_t>(r.row - 1)];
    EXPECT_STREQ(row.name, r.name) << r.row;
    EXPECT_EQ(row.rule, r.rule) << r.row;
  }
  // Every name is unique, so the first match is the only one.
  for (std::size_t i = 0; i < kKeywordTable.size(); ++i)
    for (std::size_t j = i + 1; j < kKeywordTable.size(); ++j)
      EXPECT_STRNE(kKeywordTable[i].name, kKeywordTable[j].name);
}

TEST(MakerTables, WhatAKeywordNames) {
  // Row 0 marks a parameter beyond the 100 table rows, such as PI101, and parameter 0 a keyword
  // that names none by itself. A "+" and its digits do not affect the match: "PI5+3" finds PI5.
  const struct {
    const char* name;
    int row, parameter;
    bool negate;
  } found[] = {{"PI5", 5, 5, false},        {"PI5+3", 5, 5, false},        {"NCODE+100", 70, 0, false},
               {"-PI11", 11, 11, true},     {"-PI20", 20, 20, true},       {"PI101", 0, 101, false},
               {"-PI200", 0, 200, true},    {"AXIS2_NAME", 55, 0, false}};
  for (const auto& f : found) {
    const auto k = FindKeyword(f.name);
    // Fatal, because the checks below dereference the result.
    ASSERT_TRUE(k) << f.name;
    EXPECT_EQ(k->row, f.row) << f.name;
    EXPECT_EQ(k->parameter, f.parameter) << f.name;
    EXPECT_EQ(k->negate, f.negate) << f.name;
  }
  // PI51 and PI78 fail because those rows carry words instead of numbered names, and -PI12 because
  // PI12 has no negated form. The two overlong numbers must be refused and not overflow into a
  // valid one.
  for (const char* none : {"PI250", "PI201", "PI0", "-PI12", "PI51", "PI78", "pi5", "PI", "PI5x", "", "-PI99999999999",
                           "PI99999999999999999999"})
    EXPECT_FALSE(FindKeyword(none)) << none;
}

TEST(MakerTables, ParameterTypesRangesAndDefaults) {
  EXPECT_EQ(kPiTable.size(), 21u);
  // Index 1 is PI2, index 9 is PI10 and index 19 is PI20.
  EXPECT_STREQ(kPiTable[1].fallback, "1");
  EXPECT_STREQ(kPiTable[9].fallback, "0.5");
  EXPECT_STREQ(kPiTable[19].fallback, "-30");
  // Bounds are inclusive: PI2 takes 8 and refuses 9. 4294967297 cut to 32 bits would be 1, which
  // PI2 allows, so it must saturate to be refused. A decimal may end in its point, and may start
  // with one only after a minus: "-.5" passes and ".5" does not.
  const struct {
    int n;
    const char* value;
    bool accepted;
  } cases[] = {{2, "8", true},        {2, "9", false},         {2, "08", true},          {2, "+1", false},
               {2, "4294967297", false}, {4, "999999", true},  {14, "100", true},        {14, "0", false},
               {11, "-999999.999999", true}, {11, "-", false}, {11, ".5", false},        {11, "-.5", true},
               {11, "1.", true},      {11, "1..", false},      {12, "0.000001", true},   {12, "0", false},
               {15, "100.0", true},   {15, "100.1", false},    {10, "1e3", false},       {5, "anything", true},
               {20, "-30", true},     {13, "1,5", false}};
  for (const auto& c : cases) EXPECT_EQ(PiValueAccepted(c.n, c.value), c.accepted) << c.n << " " << c.value;
}

TEST(MakerTables, NumberRules) {
  // Trailing zeros go but the point stays, and a whole number gains one: "10.000" becomes "10."
  // and "3" becomes "3."
  const std::pair<const char*, const char*> decimals[] = {
      {"10.500", "10.5"}, {"3", "3."}, {"2.", "2."}, {"10.000", "10."}, {"-2.50", "-2.5"}, {"0", "0."}};
  for (const auto& [in, out] : decimals) EXPECT_EQ(DecimalText(in), out) << in;
  // Negation works on the text, taking off a leading minus or putting one on, so no digits are
  // lost to rounding.
  EXPECT_EQ(Negated("-2.5"), "2.5");
  EXPECT_EQ(Negated("3."), "-3.");
  bool saturated = false;
  // An overlong number stops at the largest 32-bit value, and the flag tells it from a number that
  // really is 2147483647.
  EXPECT_EQ(LeadingInteger("99999999999", &saturated), 2147483647);
  EXPECT_TRUE(saturated);
  // Reading stops at the first character that is not a digit, here the ">" that closes a keyword.
  EXPECT_EQ(LeadingInteger("100>"), 100);
  EXPECT_EQ(DigitsValue("4294967297"), 2147483647);
}

}  // namespace
