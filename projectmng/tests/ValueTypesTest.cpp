/*
 * Pins down which texts each value-type code accepts and how the decimal helpers rewrite number
 * texts. One table of accepted and refused texts per code drives the validity checks through both
 * the byte-string and the QString entry points. ValueTypeCaseTexts flattens the same table for the
 * python3 comparison, so a text added there is tested in both places. The decimal checks use small
 * tables of their own, and several of them look at the argument after the call because the helpers
 * change it in place.
 */
#include "ValueTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Refused texts are chosen against this code only; the same text may be accepted under another, as
// "5" is refused for VALUE_TYPE_POS_DEC but accepted for VALUE_TYPE_POS_NUM.
struct CodeCase {
  std::uint32_t code;
  std::vector<const char*> accepted;
  std::vector<const char*> refused;
};

// Texts for every code; the python3 cross-check runs them all again.
const std::vector<CodeCase>& CodeCases() {
  // Built once, on the first call, and shared by reference. Some rows hold edges that a simplified
  // expression would move: VALUE_TYPE_PERCENT_DEC takes "100.0" but not "100.00", and
  // VALUE_TYPE_POS_DEC6_6 takes "0.0" but not "0". VALUE_TYPE_RANGE has no expression, so it
  // accepts nothing.
  static const std::vector<CodeCase> cases = {
      {VALUE_TYPE_POS_INT, {"1", "10", "1234567890"}, {"0", "007", "", "12a", "-1", "+1", "1.0"}},
      {VALUE_TYPE_POS_DEC, {"0.5", "1.25", "0.001", "10.0"}, {"0.0", "5.", "5", ".5", "0.", "-0.5"}},
      {VALUE_TYPE_POS_NUM, {"5", "0.5", "12.75"}, {"0", "0.0", "5.", "05"}},
      {VALUE_TYPE_RATIO_INT_INT, {"1:1", "12:3"}, {"1:", ":1", "1:0", "1:0.5", "1"}},
      {VALUE_TYPE_RATIO_INT_DEC, {"1:0.5", "3:1.5"}, {"1:1", "0.5:1", "1:"}},
      {VALUE_TYPE_RATIO_DEC_INT, {"0.5:2", "1.5:3"}, {"1:2", "0.5:0.5"}},
      {VALUE_TYPE_RATIO_DEC_DEC, {"1.5:2.5", "0.1:0.2"}, {"1:2", "1.5:2"}},
      {VALUE_TYPE_RATIO_ANY, {"1:2", "1:0.5", "0.5:2", "1.5:2.5"}, {"1:", ":2", "1", "0:1", "1::2"}},
      {VALUE_TYPE_INT6, {"0", "000123", "+123456"}, {"1234567", "-1", "", "+"}},
      {VALUE_TYPE_SINT6, {"-123456", "+1", "007"}, {"--1", "+-1", "1234567"}},
      {VALUE_TYPE_DEC6_1, {"0", "5.", "+5.5", "123456.7", "0.", "0.5"}, {"-1", "1234567", "1.23", "05", ".5"}},
      {VALUE_TYPE_SDEC6_1, {"-5.5", "+0", "-0.", "123456"}, {"-1.25", "--1", "+-1", "-"}},
      {VALUE_TYPE_SDEC6_6, {"-123456.123456", "+0.000001", "7"}, {"1.1234567", "1234567", "-"}},
      {VALUE_TYPE_SDEC5_6, {"-12345.123456", "0"}, {"123456", "1.1234567"}},
      {VALUE_TYPE_SDEC99_6,
       {"-1", "123456789012345678901234567890.5"},
       {"1.1234567", "0123"}},
      {VALUE_TYPE_DEC5_6, {"+12345.123456", "0.", "0"}, {"-1", "123456", "1.1234567"}},
      {VALUE_TYPE_A_PREFIXED, {"A*x", "A*ab12", "A*ab12 anything: \xe6\x97\xa5", "A*x1y"}, {"A*", "A*1", "a*x", "B*x", "A x"}},
      {VALUE_TYPE_POS_DEC6_3, {"1", "+123456", "1.125", "0.5", "0.001", "0."}, {"0", "+0", "1.1234", "0.0001", "-1"}},
      {VALUE_TYPE_SDEC6_3, {"-1.125", "0", "+0.000"}, {"1.1234", "-"}},
      {VALUE_TYPE_NONNEG_DEC6_6, {"0", "007", "0.0", "123456.123456", "00.5", "0."}, {"-1", "1234567", "1.1234567", ""}},
      {VALUE_TYPE_POS_DEC6_6, {"0.0", "1", "007"}, {"0", "00", "-1"}},
      {VALUE_TYPE_PERCENT_DEC, {"0", "99.999999", "100", "100.", "100.0", "05"}, {"100.00", "100.5", "101", "-1"}},
      {VALUE_TYPE_NONNEG_DEC5_3, {"0", "12345.123", "0.125"}, {"123456", "1.1234"}},
      {VALUE_TYPE_PERCENT_INT, {"0", "100", "99", "0100", "007"}, {"101", "1000", "-1", "1.0"}},
      {VALUE_TYPE_POS_INT7, {"1", "9999999"}, {"0", "10000000", "01"}},
      {VALUE_TYPE_SIGNED7_4, {"-", "+", "-0", "+1234567.1234", "-0.5", "0"}, {"--1", "+-1", "1.12345", "12345678"}},
      {VALUE_TYPE_MDEC5_3, {"-", "-0", "-12345.123", "0.5"}, {"+", "+1", "--1", "123456"}},
      {VALUE_TYPE_RANGE, {}, {"5", "", "0"}},
      {VALUE_TYPE_DEC6_9_MAX1E6,
       {"1000000", "1000000.000000000", "0", "0.00", "0.5", "0.05", "0.005", "999999.123456789", "01000000"},
       {"1000000.1", "0.000", "0.0005", "1000001", "-1"}},
  };
  return cases;
}

TEST(ValueTypes, TableHoldsEveryCodeInOrder) {
  ASSERT_EQ(std::size(ValueTypePatternTable), 29u);
  int patterns = 0;
  for (std::size_t i = 0; i < std::size(ValueTypePatternTable); ++i) {
    // Codes are consecutive, so a row's index is its code minus 0x40000000. With 29 rows the last
    // code is 0x4000001C, which makes 0x4000001D below the first one past the end.
    EXPECT_EQ(ValueTypePatternTable[i].nCode, 0x40000000u + i);
    if (ValueTypePatternTable[i].szPattern != nullptr) ++patterns;
  }
  EXPECT_EQ(patterns, 28);
  EXPECT_EQ(GetValueTypePattern(VALUE_TYPE_RANGE), nullptr);
  EXPECT_EQ(GetValueTypePattern(0x3FFFFFFF), nullptr);
  EXPECT_EQ(GetValueTypePattern(0x4000001D), nullptr);
  EXPECT_STREQ(GetValueTypePattern(VALUE_TYPE_POS_INT), "([1-9]+[0-9]*)");
  ASSERT_EQ(CodeCases().size(), 29u);
}

TEST(ValueTypes, AcceptedAndRefusedTexts) {
  for (const CodeCase& c : CodeCases()) {
    for (const char* text : c.accepted) {
      EXPECT_EQ(IsValueTextValid(text, c.code), 1) << std::hex << c.code << " " << text;
      // The two functions take the code and the text in opposite order. Decoding as UTF-8 matters
      // for the text with bytes above 0x7F.
      EXPECT_EQ(IsCStringValueValid(c.code, QString::fromUtf8(text)), 1) << std::hex << c.code << " " << text;
    }
    for (const char* text : c.refused) {
      EXPECT_EQ(IsValueTextValid(text, c.code), 0) << std::hex << c.code << " " << text;
      EXPECT_EQ(IsCStringValueValid(c.code, QString::fromUtf8(text)), 0) << std::hex << c.code << " " << text;
    }
  }
}

TEST(ValueTypes, NullTextsUnknownCodesAndLongTexts) {
  EXPECT_EQ(IsValueTextValid(nullptr, VALUE_TYPE_POS_INT), 0);
  EXPECT_EQ(IsWideValueTextValid(nullptr, VALUE_TYPE_POS_INT), 0);
  EXPECT_EQ(IsValueTextValid("1", 0x4000001D), 0);
  EXPECT_EQ(IsValueTextValid("1", 0x1), 0);
  EXPECT_EQ(IsWideValueTextValid(u"12", VALUE_TYPE_POS_INT), 1);
  // Non-ASCII characters match only the free tail of 0x40000010.
  EXPECT_EQ(IsWideValueTextValid(u"\u0661", VALUE_TYPE_INT6), 0);
  EXPECT_EQ(IsWideValueTextValid(u"A*x\u65e5", VALUE_TYPE_A_PREFIXED), 1);
  // "A*x" takes three bytes, so this tail brings the text to exactly kMaxValueTextBytes, which
  // still passes. One more z is refused although the expression allows any tail, so the limit is
  // inclusive and comes from the length.
  const std::string tail(kMaxValueTextBytes - 3, 'z');
  EXPECT_EQ(IsValueTextValid(("A*x" + tail).c_str(), VALUE_TYPE_A_PREFIXED), 1);
  EXPECT_EQ(IsValueTextValid(("A*x" + tail + "z").c_str(), VALUE_TYPE_A_PREFIXED), 0);
  // "([" is not a valid regular expression; it must yield 0, not an exception.
  EXPECT_EQ(MatchWholeText("([", "x"), 0);
}

TEST(ValueTypes, DecimalTexts) {
  struct NormalizeCase {
    const char* text;
    const char* normalized;
  };
  // Leading zeros go but trailing ones stay, and a minus is dropped only when the value is zero. A
  // text with two points comes back unchanged.
  const NormalizeCase kNormalize[] = {
      {"-007.50", "-7.50"}, {"0042", "42"}, {"-0.000", "0.000"}, {"+05", "+5"},
      {"1.2.3", "1.2.3"},   {"000", "0"},   {"-00", "0"},        {"", ""},
  };
  for (const NormalizeCase& c : kNormalize) {
    QString text = QString::fromLatin1(c.text);
    NormalizeDecimalText(text);
    EXPECT_EQ(text, QString::fromLatin1(c.normalized)) << c.text;
  }

  struct TruncateCase {
    const char* text;
    int places;
    const char* truncated;
  };
  // Digits are cut, not rounded: "2.999" at 2 places gives "2.99". Zero or negative places also
  // remove the point, and missing places are not padded. "-0.0004" keeps its minus as "-0.000",
  // although normalizing that result would remove it.
  const TruncateCase kTruncate[] = {
      {"3.14159", 0, "3"},  {"3.14159", 2, "3.14"}, {"3.14159", -1, "3"}, {"1.5", 5, "1.5"},
      {"-0.0004", 3, "-0.000"}, {"007.129", 2, "7.12"}, {"12", 2, "12"},    {"2.999", 2, "2.99"},
  };
  for (const TruncateCase& c : kTruncate) {
    EXPECT_EQ(TruncateDecimalPlaces(QString::fromLatin1(c.text), c.places), QString::fromLatin1(c.truncated))
        << c.text << " " << c.places;
  }

  QString text = QStringLiteral("1.23456");
  // The text is cut before it is matched: five decimals would fail VALUE_TYPE_SDEC6_3, but "1.234"
  // passes and is written back to the caller's string.
  EXPECT_EQ(IsDecimalTextValid(3, text, VALUE_TYPE_SDEC6_3), 1);
  EXPECT_EQ(text, QStringLiteral("1.234"));
  text = QStringLiteral("2.500");
  // An accepted text also loses its trailing zeros, so "2.500" becomes "2.5" and not "2.50".
  EXPECT_EQ(IsDecimalTextValid(2, text, VALUE_TYPE_POS_DEC), 1);
  EXPECT_EQ(text, QStringLiteral("2.5"));
  text = QStringLiteral("2.000");
  // With 0 places the text is neither cut nor trimmed before matching; as "2" it would have been
  // accepted. The refused text is left as it was.
  EXPECT_EQ(IsDecimalTextValid(0, text, VALUE_TYPE_POS_INT), 0);
  EXPECT_EQ(text, QStringLiteral("2.000"));

  struct TrimCase {
    const char* text;
    const char* trimmed;
  };
  // Zeros are removed only after a point, which is why "100" survives, and a point left at the end
  // goes too.
  const TrimCase kTrim[] = {{"1.500", "1.5"}, {"2.000", "2"}, {"10.", "10"}, {"100", "100"}, {"", ""}, {"0.0", "0"}};
  for (const TrimCase& c : kTrim) {
    QString t = QString::fromLatin1(c.text);
    TrimTrailingZeros(t);
    EXPECT_EQ(t, QString::fromLatin1(c.trimmed)) << c.text;
  }

  QString zero = QStringLiteral("-0.0000001");
  // For a value this close to zero, flag 1 removes just the minus and flag 0 replaces the whole
  // text by "0". The -0.5 case below shows that larger values keep both sign and digits.
  EXPECT_EQ(FormatZeroValueText(zero, 1), QStringLiteral("0.0000001"));
  zero = QStringLiteral("-0.0000001");
  EXPECT_EQ(FormatZeroValueText(zero, 0), QStringLiteral("0"));
  QString other = QStringLiteral("-0.5");
  EXPECT_EQ(FormatZeroValueText(other, 0), QStringLiteral("-0.5"));

  EXPECT_EQ(CountCharOccurrences(QStringLiteral("1.2.3"), u'.'), 2);
  EXPECT_EQ(GetTextWidthUnits(QStringLiteral("ab")), 2);
  // Width follows the nonzero bytes of each UTF-16 unit: 0x65E5 and 0x672C have two each, giving
  // 4, while a letter such as 0x0061 has one.
  EXPECT_EQ(GetTextWidthUnits(QString::fromUtf16(u"\u65e5\u672c")), 4);
  EXPECT_EQ(GetTextWidthUnits(QString::fromUtf16(u"\u0100a")), 2);  // 0x0100: one byte is zero
}

}  // namespace

// The cases for the python3 cross-check.
std::vector<std::string> ValueTypeCaseTexts() {
  // The accepted or refused mark is dropped on purpose: the cross-check runs every text against
  // every expression and takes the expected answer from python3. Texts that occur under several
  // codes are repeated.
  std::vector<std::string> texts;
  for (const CodeCase& c : CodeCases()) {
    for (const char* text : c.accepted) texts.emplace_back(text);
    for (const char* text : c.refused) texts.emplace_back(text);
  }
  return texts;
}
