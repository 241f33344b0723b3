// The masked edit's engine: positions from the mask, typing in insert and
// overwrite mode, Backspace and Delete across literals, cut and paste,
// display texts converted back into input, and the location helpers.

#include "MaskEngine.h"

#include <gtest/gtest.h>

namespace {

// Types `keys` one by one at the caret; returns the beeps.
int Type(CMaskModel& mask, const QString& keys, int& caret) {
  int beeps = 0;
  for (const QChar key : keys) {
    const MaskKeyResult result = mask.OnChar(key, caret, caret);
    beeps += result.refused ? 1 : 0;
    caret = result.caret;
  }
  return beeps;
}

CMaskModel Make(const QString& text, QChar prompt = u'_', MaskSeparators separators = {}) {
  CMaskModel mask(separators);
  mask.SetPromptSymbol(prompt);
  mask.SetMask(text);
  return mask;
}

TEST(MaskedEdit, TimeMaskTakesDigitsAndSkipsTheSeparator) {
  CMaskModel mask = Make("##:##", u'_', {u',', u'.', u'h', u'-'});
  EXPECT_EQ(mask.ShowMask(), "__h__");
  int caret = mask.GetNextInputLocation(0);
  EXPECT_EQ(Type(mask, "1234", caret), 0);
  EXPECT_EQ(mask.ShowMask(), "12h34");
  EXPECT_EQ(caret, 5);
  EXPECT_EQ(mask.GetInputData(), "1234");
  EXPECT_EQ(mask.GetMask(), "##:##");
}

TEST(MaskedEdit, UpperCaseMaskFoldsAndRefusesSigns) {
  CMaskModel mask = Make("UUUUUUU");
  int caret = 0;
  EXPECT_EQ(Type(mask, "abc", caret), 0);
  EXPECT_EQ(mask.ShowMask(), "ABC____");
  EXPECT_EQ(Type(mask, "-", caret), 1);
  EXPECT_EQ(mask.ShowMask(), "ABC____");
  EXPECT_EQ(caret, 3);
}

TEST(MaskedEdit, InsertShiftsRightAndRestoresWhenAShiftDoesNotFit) {
  CMaskModel mask = Make("##>>");
  int caret = 0;
  Type(mask, "12AB", caret);
  EXPECT_EQ(mask.ShowMask(), "12AB");
  caret = 0;
  EXPECT_EQ(Type(mask, "9", caret), 1);  // 2 would move onto a letter position
  EXPECT_EQ(mask.ShowMask(), "12AB");
  CMaskModel digits = Make("####");
  caret = 0;
  Type(digits, "1234", caret);
  caret = 0;
  Type(digits, "9", caret);
  EXPECT_EQ(digits.ShowMask(), "9123");  // the last one falls off
  digits.SetInsertMode(0);
  caret = 1;
  Type(digits, "5", caret);
  EXPECT_EQ(digits.ShowMask(), "9523");
}

TEST(MaskedEdit, BackspaceAfterALiteralDeletesBeforeIt) {
  CMaskModel mask = Make("##:##");
  int caret = 0;
  Type(mask, "1234", caret);
  const MaskKeyResult result = mask.OnBackspace(3, 3);
  EXPECT_EQ(mask.ShowMask(), "13:4_");
  EXPECT_EQ(result.caret, 1);
  const MaskKeyResult del = mask.OnDelete(2, 2);  // on the literal: the next input goes
  EXPECT_EQ(mask.ShowMask(), "13:__");
  EXPECT_EQ(del.caret, 3);
}

TEST(MaskedEdit, CutTakesTheSelectedInputOut) {
  CMaskModel mask = Make("##:##");
  mask.SetInputData("1234");
  const MaskKeyResult cut = mask.OnCut(3, 5);
  EXPECT_EQ(mask.ShowMask(), "12:__");
  EXPECT_EQ(cut.caret, 3);
  mask.SetInputData("1234");
  mask.OnCut(1, 4);  // across the literal: 2 and 3 go, 4 moves left
  EXPECT_EQ(mask.ShowMask(), "14:__");
  mask.OnCut(2, 3);  // the literal alone: nothing
  EXPECT_EQ(mask.ShowMask(), "14:__");
}

struct PasteCase {
  const char* mask;
  const char* input;  // SetInputData before the paste
  int selStart, selEnd;
  const char* text;
  const char* shown;
  bool refused;
  int caret;
};

TEST(MaskedEdit, PasteTakesWhatTheMaskAllows) {
  const PasteCase cases[] = {
      {"##:##", "12__", 3, 3, "5a6", "12:56", true, 5},
      {"##:##", "", 0, 0, "5a6", "56:__", true, 3},
      {"##:##", "1234", 0, 2, "9", "93:4_", false, 4},        // in place of the selection
      {"##:##", "1234", 3, 5, "abc", "12:34", true, 3},       // nothing fits: the input stays
      {"##:##", "12__", 2, 2, "78", "12:78", false, 5},       // from the literal on to the next input
      {"##:##", "1_34", 1, 1, "5", "15:34", false, 5},        // the gap after it closes up
      {"##:##", "1234", 0, 0, "98", "98:12", false, 5},       // what no longer fits falls off
      {"##>>", "12AB", 0, 0, "9", "91AB", true, 4},           // 2 does not fit a letter position
      {"##:##", "1234", 5, 5, "7", "12:34", true, 5},         // no input position left
      {"##:##", "12__", 3, 3, "", "12:__", false, 3},
      {"##:##", "", 0, 0, "_7", "7_:__", false, 1},           // prompts in the text are dropped
      {"UUUUUUU", "", 0, 0, "ab-c", "ABC____", true, 3},
  };
  for (const PasteCase& c : cases) {
    CMaskModel mask = Make(c.mask);
    mask.SetInputData(c.input);
    const MaskKeyResult result = mask.OnPaste(c.selStart, c.selEnd, c.text);
    EXPECT_EQ(mask.ShowMask(), c.shown) << c.mask << " " << c.input << " " << c.text;
    EXPECT_EQ(result.refused, c.refused) << c.mask << " " << c.input << " " << c.text;
    EXPECT_EQ(result.caret, c.caret) << c.mask << " " << c.input << " " << c.text;
  }
  EXPECT_FALSE(CMaskModel().OnPaste(0, 0, "1").handled);  // a plain edit without a mask
}

TEST(MaskedEdit, CharacterOnALiteralBeepsAndMovesOn) {
  CMaskModel mask = Make("#-#");
  const MaskKeyResult result = mask.OnChar(u'5', 1, 1);
  EXPECT_TRUE(result.refused);
  EXPECT_EQ(result.caret, 2);
  EXPECT_FALSE(mask.OnChar(u' ', 0, 0).refused);  // a space is ignored
  EXPECT_EQ(mask.ShowMask(), "_-_");
}

TEST(MaskedEdit, DisplayTextBackIntoInput) {
  CMaskModel mask = Make("##:##");
  EXPECT_EQ(mask.GetInputData("12:34"), "1234");
  EXPECT_EQ(mask.GetInputData("1234"), "1234");
  EXPECT_EQ(mask.SetInputData(mask.GetInputData("12:3x")), 0);
  EXPECT_EQ(mask.ShowMask(), "12:3_");
  EXPECT_EQ(mask.SetInputData("9", 1), 1);  // the first input character stays
  EXPECT_EQ(mask.ShowMask(), "19:__");
}

TEST(MaskedEdit, MaskPositionsAndLocations) {
  CMaskModel mask = Make("\\A#X\\");
  ASSERT_EQ(mask.Count(), 4);
  EXPECT_EQ(mask.Positions()[0].m_eType, 12);
  EXPECT_EQ(mask.Positions()[3].m_eType, 14);  // a closing backslash: one hex digit
  EXPECT_EQ(mask.GetMask(), "\\A#XX");
  EXPECT_EQ(mask.ShowMask(), "A___");
  EXPECT_EQ(mask.RPtoLP(0), -1);
  EXPECT_EQ(mask.RPtoLP(2), 1);
  EXPECT_EQ(mask.LPtoRP(2), 3);
  EXPECT_EQ(mask.LPtoRP(3), -1);
  EXPECT_EQ(mask.GetNextInputLocation(-4), 1);
  EXPECT_EQ(mask.GetPreviousInputLocation(0), 1);
  EXPECT_EQ(mask.SetAt(2, u'g'), -1);
  EXPECT_EQ(mask.SetAt(2, u'f'), 2);
  EXPECT_EQ(mask.ShowMask(), "A_F_");
  EXPECT_EQ(mask.GetEmptyInputLocation(2), 3);
  mask.SetPromptSymbol(u'\n');
  EXPECT_EQ(mask.GetPromptSymbol(), u'_');
  mask.SetPromptSymbol(u'*');
  EXPECT_EQ(mask.ShowMask(), "A*F*");
  mask.EmptyData(1);
  EXPECT_EQ(mask.IsInputEmpty(), 1);
  mask.EmptyData(0);
  EXPECT_FALSE(mask.HasMask());
  EXPECT_FALSE(mask.OnChar(u'1', 0, 0).handled);  // a plain edit now
}

}  // namespace
