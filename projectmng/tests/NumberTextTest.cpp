/*
 * Checks the numeric helpers and number texts with small tables of cases: powers and rounding,
 * signed decimal texts, formatting and clamping, and the unit labels of dialogs. The helpers are
 * called directly, and a failing table row prints its values or its name. The formatting rows hold
 * a callable and an expected text, so one table runs twice, the second time under a German locale
 * whose decimal separator is a comma. That locale is process-wide state, so the test saves the old
 * one first and puts it back at the end.
 */
#include "NumberText.h"

#include "GraphViewRoutines.h"
#include "ValueTypes.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <string>

namespace {

TEST(NumberText, PowersAndRounding) {
  // Compared with a tolerance because 0.1 has no exact binary form; the powers below are exact in
  // a double.
  EXPECT_DOUBLE_EQ(IntegerPower(0.1, 3), 0.001);
  EXPECT_EQ(IntegerPower(2, -2), 0.25);
  EXPECT_EQ(IntegerPower(3, 0), 1);
  EXPECT_EQ(IntegerPower(-2, 5), -32);

  struct RoundCase {
    double value;
    int p;
    int mode;
    double rounded;
  };
  // The power p names the last decimal place kept: -6 keeps six decimals, 2 rounds to hundreds. In
  // these rows modes 0 and 7 round halves away from zero (-2.5 gives -3, 1250 gives 1300), mode 1
  // goes up (-1.21 gives -1.2) and mode 2 goes down (-1.21 gives -1.3). The tiny 1e-20 comes back
  // unchanged at p = -3, not as 0.
  const RoundCase kCases[] = {
      {1.2345678, -6, 0, 1.234568}, {-2.5, 0, 0, -3},  {2.5, 0, 0, 3},      {1.21, -1, 1, 1.3},
      {1.21, -1, 2, 1.2},           {-1.21, -1, 1, -1.2}, {-1.21, -1, 2, -1.3}, {1234, 2, 0, 1200},
      {1250, 2, 7, 1300},           {1e-20, -3, 0, 1e-20}, {0, -6, 0, 0},
      // Finer than a double can hold: the value itself, not 0.
      {1.2345678, -17, 0, 1.2345678}, {-5, -17, 1, -5},
  };
  for (const RoundCase& c : kCases) {
    EXPECT_EQ(RoundToDecimalPower(&c.value, c.p, c.mode), c.rounded) << c.value << " " << c.p << " " << c.mode;
  }
  EXPECT_EQ(RoundToDecimalPower(nullptr, 0, 0), 0);

  // The upper limit comes before the lower one. The limits behave as if the value were rounded to
  // p first: 5.0000004 becomes 5.000000 and is inside, while 5.000001 keeps its last digit and is
  // outside.
  EXPECT_TRUE(IsValueInRange(5.0000004, 5, 1, -6));
  EXPECT_FALSE(IsValueInRange(5.000001, 5, 1, -6));
  EXPECT_TRUE(IsValueInRange(0.9999996, 5, 1, -6));
  EXPECT_FALSE(IsValueInRange(0.999999, 5, 1, -6));

  // A zero before the point counts as one digit and the sign counts as none, so 0.000001 gives 1
  // and -123.4 gives 3.
  const double digits[] = {0.000001, 1234.5, 0.5, -123.4, 0};
  const int counts[] = {1, 4, 1, 3, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CountIntegerDigits(&digits[i]), counts[i]) << digits[i];
  EXPECT_EQ(CountIntegerDigits(nullptr), 0);
}

TEST(NumberText, SignedDecimalTexts) {
  // The second argument limits the integer digits. A lone sign or a trailing point passes, so a
  // half-typed number is accepted; "012" fails on its three digits and "1.2345678" on its seven
  // decimals.
  for (const char* text : {"12.345678", "-0.5", "+7", "0", "-", "+", "-0", "99.", "-12.5"}) {
    EXPECT_TRUE(IsSignedDecimalText(QString::fromLatin1(text), 2)) << text;
  }
  for (const char* text : {"123", "012", "1.2345678", "--1", "", "1e5", "1,5"}) {
    EXPECT_FALSE(IsSignedDecimalText(QString::fromLatin1(text), 2)) << text;
  }
  EXPECT_TRUE(IsSignedDecimalText(QStringLiteral("123456"), 6));
  EXPECT_FALSE(IsSignedDecimalText(QStringLiteral("1234567"), 6));
  // No integer digit allowed: the expression cannot be built.
  EXPECT_FALSE(IsSignedDecimalText(QStringLiteral("0"), 0));
}

// The formatting cases, run under the C locale and under a German one.
struct TextCase {
  const char* name;
  std::function<QString()> run;
  const char* expected;
};

// The clamp edits its text in place, so this returns the edited copy to fit the callable of a
// case.
QString Clamped(const char* text, int n, double upper, double lower) {
  QString t = QString::fromLatin1(text);
  ClampAndFormatNumberText(t, n, upper, lower);
  return t;
}

// The second argument of FormatDoubleText chooses rounding (1) or cutting (0): 1.23456789 with
// three decimals gives 1.235 or 1.234. Clamping comes before formatting, so 2000000 is limited to
// 999999.999999 and then shown with three decimals as 1000000.000. The decimal check puts the
// returned 1 in front of the shortened text 2.5, hence 12.5.
const TextCase kTextCases[] = {
    {"round 0.1", [] { return FormatDoubleText(6, 1, 0.1); }, "0.100000"},
    {"cut a hair below 3", [] { return FormatDoubleText(6, 0, 2.9999999999999996); }, "3.000000"},
    {"cut 1.23456789", [] { return FormatDoubleText(3, 0, 1.23456789); }, "1.234"},
    {"round 1.23456789", [] { return FormatDoubleText(3, 1, 1.23456789); }, "1.235"},
    {"cut to whole", [] { return FormatDoubleText(0, 0, 12.9); }, "12"},
    // The carry is added to negative values too, so -2.345 rounds toward zero.
    {"negative", [] { return FormatDoubleText(2, 1, -2.345); }, "-2.34"},
    {"large", [] { return FormatDoubleText(6, 1, 123456789012345.0); }, "123456789012345"},
    {"number text empty", [] { return FormatNumberText(QString(), 6, 0); }, ""},
    {"number text 0.3", [] { return FormatNumberText(QStringLiteral("0.3"), 6, 0); }, "0.300000"},
    {"number text 1.5", [] { return FormatNumberText(QStringLiteral("1.5"), 2, 1); }, "1.50"},
    {"clamp low", [] { return Clamped("0", 15, 999999.999999, 1e-6); }, "0.000001000000000"},
    {"clamp high", [] { return Clamped("2000000", 3, 999999.999999, 1e-6); }, "1000000.000"},
    {"clamp inside", [] { return Clamped("12.5", 2, 100, 0); }, "12.50"},
    {"clamp empty", [] { return Clamped("", 2, 100, 0); }, ""},
    {"truncate", [] { return TruncateDecimalPlaces(QStringLiteral("-007.129"), 2); }, "-7.12"},
    {"zero text", [] { QString t = QStringLiteral("-0.00000001"); return FormatZeroValueText(t, 1); }, "0.00000001"},
    {"decimal check", [] { QString t = QStringLiteral("2.500"); return QString::number(IsDecimalTextValid(2, t, VALUE_TYPE_POS_DEC)) + t; }, "12.5"},
    {"pad", [] { QString t = QStringLiteral("1.5"); PadTextToWidth(6, t, 1); return t; }, "   1.5"},
    {"unit label", [] { QString t = QStringLiteral("[MM/S2]"); ToImperialUnitLabel(t); return t; }, "[inch/s2]"},
    {"arbitrary", [] {
       // The expression is applied per element: 1.25 * 2 + 0.25 = 2.75 and -0.5 * 2 + 0.25 =
       // -0.75.
       const double a[] = {1.25, -0.5};
       double out[2] = {};
       int count = 0;
       CalcArbitraryData("@A*2+0.25", a, nullptr, nullptr, 2, out, &count);
       return QString::fromLatin1(platform::FormatC("%g %g", out[0], out[1]).c_str());
     }, "2.75 -0.75"},
};

TEST(NumberText, FormattingUnderCAndGermanLocale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const TextCase& c : kTextCases) EXPECT_EQ(c.run(), QString::fromLatin1(c.expected)) << c.name;
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  for (const TextCase& c : kTextCases) EXPECT_EQ(c.run(), QString::fromLatin1(c.expected)) << c.name << " (de_DE)";
  EXPECT_FALSE(IsSignedDecimalText(QStringLiteral("1,5"), 2));
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, DialogUnitLabels) {
  // Nine entries match the 5 + 3 + 1 labels that the three lookups below return.
  ASSERT_EQ(std::size(DialogUnitLabelTable), 9u);
  const auto twoCircle = GetDialogUnitLabels(17109, 1);
  ASSERT_EQ(twoCircle.size(), 5u);
  EXPECT_EQ(twoCircle[0].nControl, 1180);
  EXPECT_EQ(twoCircle[4].nStringId, 20733);
  const auto circle = GetDialogUnitLabels(17104, 1);
  ASSERT_EQ(circle.size(), 3u);
  EXPECT_EQ(circle[1].nControl, 1182);
  EXPECT_EQ(circle[2].nStringId, 20737);
  EXPECT_EQ(GetDialogUnitLabels(17851, 1).size(), 1u);
  // A second argument of 0 or -1 gives no labels even for a known dialog, and an unknown dialog
  // gives an empty list, not an error.
  EXPECT_TRUE(GetDialogUnitLabels(17109, 0).empty());
  EXPECT_TRUE(GetDialogUnitLabels(17109, -1).empty());
  EXPECT_TRUE(GetDialogUnitLabels(12345, 1).empty());
}

}  // namespace
