// The numeric edits' checks: the exact check of the validated edit and of
// the popup edit, typing key by key (texts that can still become valid are
// kept), the last valid text on leaving, and the digit-limit expression.

#include "EditValidation.h"

#include <gtest/gtest.h>

#include <vector>

#include "ValueTypes.h"

namespace {

// The minimum and maximum matter for VALUE_TYPE_RANGE, so those cases pass their own bounds. The
// two digit limits, last in the aggregate, stay 0.
EditCheck Commo(std::uint32_t type, int minimum = 0, int maximum = 0) {
  return {EditKind::Commo, type, minimum, maximum, 0, 0};
}
// The fields are filled by position: the two zeros after the type are minimum and maximum, and the
// digit limits follow them.
EditCheck Popup(std::uint32_t type, int integerDigits = 0, int fractionDigits = 0) {
  return {EditKind::Popup, type, 0, 0, integerDigits, fractionDigits};
}

struct ExactCase {
  EditCheck check;
  const char* text;
  int valid;
};

// The text itself is judged, not just its number: for 5 to 250 both "007" and "+9" fail, although
// 7 and 9 lie inside the range. Empty passes in each row that tries it, so an edit can be cleared.
// A lone sign passes for the signed types, while "--1" and "1-2" do not.
const ExactCase kExact[] = {
    {Commo(VALUE_TYPE_RANGE, 5, 250), "5", 1},      {Commo(VALUE_TYPE_RANGE, 5, 250), "99", 1},
    {Commo(VALUE_TYPE_RANGE, 5, 250), "250", 1},    {Commo(VALUE_TYPE_RANGE, 5, 250), "", 1},
    {Commo(VALUE_TYPE_RANGE, 5, 250), "3", 0},      {Commo(VALUE_TYPE_RANGE, 5, 250), "251", 0},
    {Commo(VALUE_TYPE_RANGE, 5, 250), "0", 0},      {Commo(VALUE_TYPE_RANGE, 5, 250), "007", 0},
    {Commo(VALUE_TYPE_RANGE, 5, 250), "+9", 0},     {Commo(VALUE_TYPE_RANGE, -5, 3), "1", 1},
    {Commo(VALUE_TYPE_SIGNED7_4), "-", 1},          {Commo(VALUE_TYPE_SIGNED7_4), "+", 1},
    {Commo(VALUE_TYPE_SIGNED7_4), "--1", 0},        {Commo(VALUE_TYPE_PERCENT_INT), "100", 1},
    {Commo(VALUE_TYPE_PERCENT_INT), "0", 1},        {Commo(VALUE_TYPE_PERCENT_INT), "101", 0},
    {Commo(0x1), "-12", 1},                         {Commo(0x1), "1-2", 0},
    {Commo(0x3), "1.5", 1},                         {Commo(0x1), "1.5", 0},
    {Commo(0x4), "abcÄ", 1},                        {Commo(0x4), "ab1", 0},
    {Commo(0x8), "", 1},                            {Commo(0x8), "12a", 0},
    {Commo(0x10), "a-b~", 1},                       {Commo(0x10), "é", 0},
    {Commo(0x20), "x", 0},                          {Commo(0), "anything", 1},
    {Commo(0x4000001D), "", 1},                     {Commo(0x4000001D), "1", 0},
    // The popup edit has no range check: 0x4000001B refuses every text.
    {Popup(VALUE_TYPE_RANGE), "5", 0},              {Popup(VALUE_TYPE_RANGE), "", 1},
    {Popup(0x10, 3, 2), "123.45", 1},               {Popup(0x10, 3, 2), "-0.5", 1},
    {Popup(0x10, 3, 2), "1234", 0},                 {Popup(0x10, 3, 2), "1.234", 0},
    {Popup(0x10, 3, 2), "-", 1},                    {Popup(0x10, 3, 2), "", 1},
    // Digit limits outside 1 ... 99 build no expression.
    {Popup(0x10, 0, 2), "1", 0},                    {Popup(0x10, 3, 100), "1", 0},
    {Popup(0x10, 0, 2), "", 1},
};

TEST(CommoEdit, ExactChecksTable) {
  // The texts are decoded from UTF-8, so "Ä" and "é" reach the check as one character each. A
  // failure prints the type in hex, the way most of the table writes it.
  for (const ExactCase& c : kExact)
    EXPECT_EQ(IsEditValueValid(c.check, QString::fromUtf8(c.text)), c.valid)
        << std::hex << c.check.valueType << " \"" << c.text << "\"";
}

// The texts shown after each key of `keys`, typed at the end.
std::vector<QString> TypeKeys(CEditTyping& typing, const QString& keys) {
  std::vector<QString> shown;
  for (const QChar key : keys) {
    // Each key is added to the last accepted text, not to the last typed one. After a refused key
    // the next one therefore continues from the text still shown, and the refused key appears in
    // the result as a repeated entry.
    const QString next = typing.LastAccepted() + key;
    typing.OnChange(next);
    shown.push_back(typing.LastAccepted());
  }
  return shown;
}

TEST(CommoEdit, TypingKeepsTextsThatCanStillBecomeValid) {
  CEditTyping range(Commo(VALUE_TYPE_RANGE, 5, 250));
  // "2" lies below the minimum of 5 but is kept, because further digits can bring it into the
  // range.
  EXPECT_EQ(TypeKeys(range, "250"), (std::vector<QString>{"2", "25", "250"}));
  EXPECT_EQ(range.OnLeave(), "250");
  CEditTyping decimal(Commo(VALUE_TYPE_POS_DEC));
  EXPECT_EQ(TypeKeys(decimal, "1.5"), (std::vector<QString>{"1", "1.", "1.5"}));
  CEditTyping percent(Commo(VALUE_TYPE_PERCENT_INT));
  // "101" is above 100 and no further digit can lower it, so the third key leaves "10" standing.
  EXPECT_EQ(TypeKeys(percent, "101"), (std::vector<QString>{"1", "10", "10"}));
  CEditTyping sign(Commo(VALUE_TYPE_SIGNED7_4));
  // The second "-" is refused, so the "1" joins the first sign and gives "-1".
  EXPECT_EQ(TypeKeys(sign, "--1"), (std::vector<QString>{"-", "-", "-1"}));
}

TEST(CommoEdit, RangeDigitsThatCanReachTheRange) {
  struct Case { const char* text; int minimum, maximum, can; };
  // A text passes if it fits now or with more digits added. "3" can grow to 30, but "260" only
  // gets larger, and "0" cannot lead a number. With 2000000000 to 2147483647, "2" can become
  // 2000000000, while "1" reaches at most 1999999999 with ten digits and "3" starts at 3000000000.
  // The eleven-digit text is beyond an int, and bounds of 9 and 3 leave no value at all.
  const Case cases[] = {{"2", 5, 250, 1}, {"3", 5, 250, 1}, {"26", 5, 250, 1}, {"260", 5, 250, 0}, {"0", 5, 250, 0},
                        {"9", 100, 999, 1}, {"2", 2000000000, 2147483647, 1}, {"1", 2000000000, 2147483647, 0}, {"3", 2000000000, 2147483647, 0},
                        {"12345678901", 1, 2147483647, 0}, {"5", 9, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CanRangeTextBecomeValid(c.text, c.minimum, c.maximum), c.can) << c.text << " " << c.minimum;
}

TEST(CommoEdit, LeavingWithAnUnfinishedTextRestoresTheLastValidOne) {
  CEditTyping typing(Commo(VALUE_TYPE_RANGE, 5, 250));
  TypeKeys(typing, "99");
  // Without this step the next key would be tried as "993". It also makes the empty text the last
  // valid one, which is what leaving gives back below instead of "99".
  typing.OnChange("");  // everything deleted: empty is valid
  TypeKeys(typing, "3");
  EXPECT_EQ(typing.LastAccepted(), "3");
  EXPECT_EQ(typing.OnLeave(), "");
  CEditTyping decimal(Commo(VALUE_TYPE_POS_DEC));
  TypeKeys(decimal, "2.5");
  // "2." is kept while typing but is not valid yet, so leaving falls back to "2.5".
  decimal.OnChange("2.");
  EXPECT_EQ(decimal.OnLeave(), "2.5");
}

TEST(CommoEdit, OverlongTextsAreRefused) {
  // Type 0 accepts any characters tried in the table above, so only the length decides here.
  CEditTyping typing(Commo(0));
  // The limit is inclusive, and it counts UTF-8 bytes rather than characters, as the last case
  // shows.
  EXPECT_TRUE(typing.OnChange(QString(kMaxEditTextBytes, u'a')));
  EXPECT_FALSE(typing.OnChange(QString(kMaxEditTextBytes + 1, u'a')));
  EXPECT_FALSE(typing.OnChange(QString(kMaxEditTextBytes / 2 + 1, QChar(0xE9))));  // two bytes each
}

TEST(PopupEdit, DigitLimitExpressionMatchesTheTableForm) {
  // With 6 and 1 the expression is the table's signed 6.1 code plus the
  // lone sign and zero alternatives.
  const QString pattern = DigitLimitPattern(6, 1);
  EXPECT_TRUE(pattern.startsWith(QString::fromUtf8(GetValueTypePattern(VALUE_TYPE_SDEC6_1))));
  EXPECT_TRUE(pattern.endsWith("|(\\+?|-?)0|(\\+|-)"));
  EXPECT_TRUE(DigitLimitPattern(99, 99).size() > 0);
  // 99 is the last usable digit count. A count of 100 or 0 gives an empty pattern, and with no
  // expression the popup rows above refuse "1".
  EXPECT_TRUE(DigitLimitPattern(100, 1).isEmpty());
  EXPECT_TRUE(DigitLimitPattern(1, 0).isEmpty());
}

}  // namespace
