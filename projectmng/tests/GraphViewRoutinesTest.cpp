/*
 * Checks the graph helpers against literal results, including how they treat null pointers, empty
 * input and NaN. The decimal texts run through shared tables twice, under the C locale and a
 * German one, because a decimal comma must not reach them. The formula tests cover both ends of
 * the evaluation: the numbers CalcArbitraryData returns, and the exact text TextFor writes for a
 * sample, compared with what platform::FormatC prints.
 */
#include "GraphViewRoutines.h"

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(GraphViewRoutines, ColumnGrowth) {
  _stCurveTempData column;
  // Allocated with new[] because the append releases the old buffer with delete[] when it grows.
  column.pValue = new double[2]{1.5, 2.5};
  column.nCapacity = 2;
  column.nCount = 2;
  AppendCurveTempValue(3.5, &column);
  // The full column of 2 grows by the fixed step of 1000; the next append then fits without
  // growing again.
  EXPECT_EQ(column.nCapacity, 1002);
  ASSERT_EQ(column.nCount, 3);
  EXPECT_EQ(column.pValue[0], 1.5);
  EXPECT_EQ(column.pValue[1], 2.5);
  EXPECT_EQ(column.pValue[2], 3.5);
  AppendCurveTempValue(4.5, &column);
  EXPECT_EQ(column.nCapacity, 1002);
  EXPECT_EQ(column.nCount, 4);
  delete[] column.pValue;

  // Spare capacity without a buffer must not lead to a write.
  _stCurveTempData empty;
  empty.nCapacity = 5;
  AppendCurveTempValue(1, &empty);
  EXPECT_EQ(empty.nCount, 0);
  EXPECT_EQ(empty.pValue, nullptr);
  AppendCurveTempValue(1, nullptr);

  const _stCurveSrcDataEx source;
  EXPECT_EQ(source.pValue, nullptr);
  EXPECT_EQ(source.nCount, 0);
  EXPECT_TRUE(source.strName.isEmpty());
  EXPECT_EQ(source.nAxisGroup, 0);
  EXPECT_EQ(source.nTriggerA + source.nTriggerB + source.nBlockPoints + source.nReserved, 0);
}

TEST(GraphViewRoutines, TextsAndLabels) {
  QString text = QStringLiteral("ab");
  EXPECT_EQ(PadTextToWidth(10, text, 0), 2);
  EXPECT_EQ(text, QStringLiteral("ab        "));
  text = QStringLiteral("ab");
  EXPECT_EQ(PadTextToWidth(10, text, 1), 2);
  EXPECT_EQ(text, QStringLiteral("        ab"));
  text = QStringLiteral("ab");
  EXPECT_EQ(PadTextToWidth(-1, text, 0), 2);
  EXPECT_EQ(text, QStringLiteral("ab"));
  // Each of these two characters counts as two width units, so the text measures 4 and a width of
  // 6 adds two spaces.
  text = QString::fromUtf16(u"\u65e5\u672c");
  EXPECT_EQ(PadTextToWidth(6, text, 0), 4);
  EXPECT_EQ(text, QString::fromUtf16(u"\u65e5\u672c  "));

  struct AroundCase {
    const char* text;
    int mode;
    const char* part;
  };
  const AroundCase kAround[] = {
      {"12@@34", 1, "12"}, {"12@@34", 2, "34"}, {"12@@", 2, ""},      {"1234", 1, ""},
      {"1234", 0, "1234"}, {"", 1, ""},         {"a@@b@@c", 2, "b@@c"}, {"@@x", 1, ""},
  };
  for (const AroundCase& c : kAround) {
    EXPECT_EQ(GetTextAroundDoubleAt(QString::fromLatin1(c.text), c.mode), QString::fromLatin1(c.part))
        << c.text << " " << c.mode;
  }

  struct UnitCase {
    const char* label;
    bool imperial;
    const char* swapped;
  };
  // A label must match a table cell as a whole, ignoring case and outer spaces. "[um]" stays when
  // going to metric, because only the inch column is searched in that direction.
  const UnitCase kUnits[] = {
      {" [MM/MIN] ", true, " [inch/min] "}, {"[deg]", true, "[deg]"}, {"[minch]", false, "[um]"},
      {"[mm]", true, "[inch]"},             {"[INCH/S2]", false, "[mm/s2]"}, {"", true, ""},
      {"[um]", false, "[um]"},
  };
  for (const UnitCase& c : kUnits) {
    QString label = QString::fromLatin1(c.label);
    if (c.imperial) {
      ToImperialUnitLabel(label);
    } else {
      ToMetricUnitLabel(label);
    }
    EXPECT_EQ(label, QString::fromLatin1(c.swapped)) << c.label;
  }

  EXPECT_EQ(CountTextLines("", 0), 1u);
  EXPECT_EQ(CountTextLines("a\r\nb\n\nc", 7), 3u);
  // A length of 2 ends the scan after "a\r", which already counts as a break, so the result is 2.
  EXPECT_EQ(CountTextLines("a\r\nb\n\nc", 2), 2u);
  EXPECT_EQ(CountTextLines("\n", 1), 2u);
  EXPECT_EQ(CountTextLines(nullptr, 5), 1u);
}

// The six-decimal texts, run under the C locale and under a German one.
struct DecimalCase {
  const char* text;
  const char* rounded;
};
// "-0.0000004" is the delicate row: it is nudged to -0.0000009 and cut to "-0.000000", which must
// end as a plain "0" without a sign.
const DecimalCase kRoundCases[] = {
    {"2.5", "2.500000"},       {"-1.0000004", "-1.000000"}, {"-0.0000004", "0"},
    {"1.23456749", "1.234568"}, {"0", "0"},                 {"12", "12.000000"},
};
struct DivisionCase {
  double value;
  const char* label;
};
const DivisionCase kDivisionCases[] = {
    {0.25, "0.25"}, {2.0, "2"}, {100.0, "100"}, {0.00000001, "0"}, {-0.5, "-0.5"}, {1234.5678905, "1234.567891"},
};

void CheckDecimalTexts(const char* locale) {
  for (const DecimalCase& c : kRoundCases) {
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(RoundDecimalText(text), 1);
    EXPECT_EQ(text, QString::fromLatin1(c.rounded)) << c.text << " " << locale;
  }
  for (const DivisionCase& c : kDivisionCases) {
    QString text;
    EXPECT_EQ(FormatDivisionText(c.value, text), 0);
    EXPECT_EQ(text, QString::fromLatin1(c.label)) << c.value << " " << locale;
  }
}

TEST(GraphViewRoutines, DecimalTextsUnderCAndGermanLocale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  CheckDecimalTexts("C");
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  CheckDecimalTexts("de_DE");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(GraphViewRoutines, ArrayHelpers) {
  const double up = 2.1;
  const double down = -2.1;
  const double zero = 0;
  EXPECT_EQ(RoundAwayFromZero(&up), 3);
  EXPECT_EQ(RoundAwayFromZero(&down), -3);
  EXPECT_EQ(RoundAwayFromZero(&zero), 0);
  EXPECT_EQ(RoundAwayFromZero(nullptr), 0);

  EXPECT_EQ(GetArrayMaxValue({}), -1);
  EXPECT_EQ(GetArrayMaxValue({-5, -7}), -5);
  EXPECT_EQ(IsAllValuesEqual({}), 0);
  EXPECT_EQ(IsAllValuesEqual({3}), 1);
  // Doubles near 3 lie about 4.4e-16 apart, so 3 + 1e-16 is 3 again and the values are equal.
  EXPECT_EQ(IsAllValuesEqual({3, 3 + 1e-16, 3}), 1);
  EXPECT_EQ(IsAllValuesEqual({3, 3.0000001}), 0);
  EXPECT_EQ(IsAllValuesEqual({NAN, NAN}), 0);

  double values[] = {1, 2};
  ScaleValues(1.0, values, 2);
  // This factor also rounds to exactly 1, so the values must stay untouched.
  ScaleValues(1.0 + 1e-16, values, 2);
  EXPECT_EQ(values[1], 2);
  ScaleValues(2.5, values, 2);
  EXPECT_EQ(values[0], 2.5);
  EXPECT_EQ(values[1], 5);
  // A count of 0 and a null array are both ignored, which the unchanged 2.5 confirms.
  ScaleValues(2, values, 0);
  ScaleValues(2, nullptr, 2);
  EXPECT_EQ(values[0], 2.5);
}

TEST(GraphViewRoutines, DirectionAndProjection) {
  // Three points make two steps: (0,0) to (1,1) rises at 45 degrees, and (1,1) to (1,2) is
  // vertical.
  const double x[] = {0, 1, 1};
  const double y[] = {0, 1, 2};
  double out[3] = {};
  int count = -1;
  EXPECT_EQ(CalcHorizontalAxisAngle(x, y, 3, out, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(out[0], 45, 1e-12);
  EXPECT_EQ(out[1], 90);
  EXPECT_EQ(CalcHorizontalAxisAngle(x, y, 1, out, &count), 0);
  EXPECT_EQ(count, 0);
  const double x2[] = {0, 0, 0};
  // The first step falls straight down, giving -90, and the second repeats the point, giving 0.
  const double y2[] = {5, 3, 3};
  EXPECT_EQ(CalcHorizontalAxisAngle(x2, y2, 3, out, &count), 0);
  EXPECT_EQ(out[0], -90);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(CalcHorizontalAxisAngle(x, nullptr, 3, out, &count), 1);
  EXPECT_EQ(CalcHorizontalAxisAngle(x, y, 0, out, &count), 1);
  EXPECT_EQ(CalcHorizontalAxisAngle(x, y, 3, out, nullptr), 1);

  const double a[] = {1, 2, 3};
  double projected[3] = {};
  EXPECT_EQ(CalcDegreeProjection(a, a, 3, 45, projected), 0);
  const double c45 = std::cos(45 * 3.141592653589793 / 180);
  EXPECT_DOUBLE_EQ(projected[0], 0);
  // The lowest value is 1, so index 1 adds (2 - 1) twice and index 2 adds (3 - 1) twice.
  EXPECT_DOUBLE_EQ(projected[1], c45 * 2);
  EXPECT_DOUBLE_EQ(projected[2], c45 * 4);
  const double b[] = {-1, 5, 0};
  EXPECT_EQ(CalcDegreeProjection(a, b, 3, 135, projected), 0);
  const double c135 = std::cos(135 * 3.141592653589793 / 180);
  // The minimum is taken over both columns and is -1 from b, so index 1 gives (2 + 1) + (5 + 1) =
  // 9.
  EXPECT_DOUBLE_EQ(projected[1], c135 * (3 + 6));
  EXPECT_EQ(CalcDegreeProjection(nullptr, b, 3, 45, projected), 1);
}

TEST(GraphViewRoutines, ArbitraryData) {
  const double a[] = {1, 2};
  double out[4] = {-1, -1, -1, -1};
  int count = -1;
  // The null arrays are accepted because the formula names only @A.
  EXPECT_EQ(CalcArbitraryData("@A*2", a, nullptr, nullptr, 2, out, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 4);

  // A parameter without its array is refused and nothing is written.
  double untouched[2] = {-1, -1};
  count = -1;
  EXPECT_EQ(CalcArbitraryData("@A+@B", a, nullptr, a, 2, untouched, &count), 1);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(untouched[0], -1);
  EXPECT_EQ(CalcArbitraryData(nullptr, a, a, a, 2, out, &count), 1);
  EXPECT_EQ(CalcArbitraryData("@A", a, a, a, 0, out, &count), 1);
  EXPECT_EQ(CalcArbitraryData("@A", a, a, a, 2, nullptr, &count), 1);
  EXPECT_EQ(CalcArbitraryData("@A", a, a, a, 2, out, nullptr), 1);
  // A formula without parameters needs no arrays at all, yet is still evaluated once per sample.
  EXPECT_EQ(CalcArbitraryData("1+1", nullptr, nullptr, nullptr, 1, out, &count), 0);
  EXPECT_EQ(out[0], 2);

  // Each value enters the formula as "%f": six fraction digits.
  const double tiny[] = {0.0000001, 0.0000005, 0.0000006, -3};
  const double ones[] = {1, 1, 1, 1};
  // The factor of a million makes the sixth decimal visible: 0.0000006 enters as 0.000001, so the
  // sum is 1 + 1 = 2.
  EXPECT_EQ(CalcArbitraryData("@A*1000000+@B", tiny, ones, nullptr, 4, out, &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_DOUBLE_EQ(out[0], 1);
  EXPECT_DOUBLE_EQ(out[1], 1);  // the double 0.0000005 lies just below the half: 0.000000
  EXPECT_DOUBLE_EQ(out[2], 2);
  EXPECT_DOUBLE_EQ(out[3], -2999999);
  // A bracketed negative value stays one operand.
  EXPECT_EQ(CalcArbitraryData("@A^2", tiny + 3, nullptr, nullptr, 1, out, &count), 0);
  EXPECT_EQ(out[0], 9);
  // Domain errors and evaluation errors give 0 for their sample.
  const double divisors[] = {0, 4};
  EXPECT_EQ(CalcArbitraryData("8/@A", divisors, nullptr, nullptr, 2, out, &count), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(CalcArbitraryData("@A+foo(1)", a, nullptr, nullptr, 2, out, &count), 0);
  // Samples that fail to evaluate still count, so out keeps one entry for each input.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out[1], 0);
}

TEST(GraphViewRoutines, ArbitraryDataWithLongValues) {
  // A value whose "%f" text makes the formula too long gives 0 for that
  // sample, never the previous sample's value.
  const double a[] = {5, 1e200, 7};
  double out[3] = {};
  int count = 0;
  const std::string formula = "@A+" + std::string(40, '0') + "1";
  EXPECT_EQ(CalcArbitraryData(formula.c_str(), a, nullptr, nullptr, 3, out, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(out[0], 0);  // the 41-digit number is a token too long
  // 1e250 prints with at least 250 integer digits plus a point and six decimals, which alone
  // exceeds the 255-character limit. The samples on both sides must still evaluate normally.
  const double b[] = {5, 1e250, 7};
  EXPECT_EQ(CalcArbitraryData("@A+1", b, nullptr, nullptr, 3, out, &count), 0);
  EXPECT_EQ(out[0], 6);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 8);
  // A formula far beyond the limit is refused for every sample.
  const std::string huge = "@A" + std::string(100000, '+');
  EXPECT_EQ(CalcArbitraryData(huge.c_str(), b, nullptr, nullptr, 3, out, &count), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 0);
}

}  // namespace

namespace {

TEST(GraphViewRoutines, SampleTextWritesValuesAsPercentF) {
  std::vector<double> values = {0, -0.0, 0.0000005, 0.0000015, -3, 1e22, -1e300, 5e-324, 123456.7890125,
                                INFINITY, -INFINITY, NAN, 0.1, 2.5e-7};
  // The fixed seed and the generator's standardised sequence repeat the same values in every run.
  std::mt19937_64 random(14103);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // Raw bits cover the range of doubles, but infinities, NaNs and magnitudes from 1e12 up are
    // replaced. The substitute scales the top 53 bits by 2^-40, giving a value below 8192 with
    // many binary fraction digits to round.
    values.push_back(std::isfinite(value) && std::fabs(value) < 1e12 ? value : std::ldexp(double(bits >> 11), -40));
  }
  CArbitraryFormulaText text("@A+@B");
  for (const double value : values) {
    // Preparing the formula puts each parameter in brackets, so the expected text has them around
    // both values; negating the second value tests both signs at once.
    const std::string expected = "(" + platform::FormatC("%f", value) + ")+(" + platform::FormatC("%f", -value) + ")";
    const std::string& written = text.TextFor(value, -value, 0);
    if (expected.size() <= 255) {
      EXPECT_EQ(written, expected) << platform::FormatC("%a", value);
    } else {
      // Texts over 255 characters come back cut to 256, one above the limit, so they still count
      // as too long.
      EXPECT_EQ(written.size(), 256u);
    }
  }
}

}  // namespace
