// The curve setting dialog offscreen over table channels: its grid, the
// mending at opening, the saving checks, a failing project save and Cancel.
#include "ControlMessages.h"
#include "KYR2ViewLogicCurveSettingDlg.h"
#include "TableChannels.h"
#include "langtest/GuiTestApp.h"

#include <gtest/gtest.h>

// The application comes with ArbitraryCalcDialogTest.cpp.

using namespace curvesetting;

namespace {

// Runs the curve setting dialog without a user: the prompts it would show are overridden to note
// their arguments or return a preset answer. Each test fills a Fixture, passes its data with
// SetCurveData, calls OnInitDialog, edits cells and presses a button, then compares the set and
// the save count. Answers such as reverse, answer and pathAnswer must be set before the button
// that asks for them is pressed.
class TestDialog : public CKYR2ViewLogicCurveSettingDlg {
 public:
  std::vector<std::pair<unsigned int, int>> messages;
  int answer = IDCANCEL;
  int asked = 0;

 protected:
  int ShowMessage(unsigned int id, int number) override {
    messages.emplace_back(id, number);
    return IDOK;
  }
  int AskRestoreDefaults() override { return IDOK; }
  int AskSaveChanges() override {
    ++asked;
    return answer;
  }
  // Accepts at once with a fixed formula, so choosing entry 19006 in a row leaves "@A*2" there.
  bool RunFormulaDialog(QString& formula) override {
    formula = "@A*2";
    return true;
  }
  // Flags are indexed by channel number, 1 meaning reversed.
  bool RunCurveReverseDialog(QList<int>& flags) override {
    flags = reverse;
    return true;
  }
  int AskPathCurves(unsigned int id, const QString& text) override {
    asks.emplace_back(id, text);
    return pathAnswer;
  }

 public:
  QList<int> reverse;
  std::vector<std::pair<unsigned int, QString>> asks;
  int pathAnswer = IDCANCEL;
};

_stSingleCurveSetting Curve(int id, int d1, int deal, int d2, const char* rate) {
  _stSingleCurveSetting c;
  c.No = id;
  c.ChannelNo1 = d1;
  c.DealType = deal;
  c.ChannelNo2 = d2;
  c.Scale = QString::fromLatin1(rate);
  c.CurveName = QStringLiteral("Curve %1").arg(id + 1);
  return c;
}

// The data from Data() point at channels and set, and its callbacks capture this. The fixture must
// therefore outlive the dialog and stay in place, which is why each test declares it first.
struct Fixture {
  curvetest::TableChannels channels;
  _stAllChCurveSettings set;
  int saves = 0;
  bool saveFails = false;

  CKYR2ViewLogicCurveSettingDlg::CurveData Data() {
    CKYR2ViewLogicCurveSettingDlg::CurveData data;
    data.channels = &channels;
    data.timeSet = &set;
    data.automaticName = [this](const _stCurveSelection& r, const QList<int>& reverse) {
      // The bounds check covers both a blank channel (-1) and a reverse list that is empty or
      // shorter than the channel table. With {0, 1}, channel 1 gets the "(*)" prefix and channel 0
      // doesn't.
      const bool reversed = r.ChannelNo1 >= 0 && r.ChannelNo1 < reverse.size() && reverse[r.ChannelNo1] == 1;
      return (reversed ? QStringLiteral("(*)") : QString()) + channels.DisplayText(r.ChannelNo1);
    };
    data.saveProject = [this] {
      // Counts attempts, so a save that fails is included.
      ++saves;
      return !saveFails;
    };
    return data;
  }
};

}  // namespace

TEST(CurveSettingSave, DialogMendsAtOpeningAndShowsTheRows) {
  Fixture f;
  // Only the second row needs mending, hence one change below. The third and fourth rows use types
  // that need no data 2, so their -1 is legal.
  f.set.Curves = {Curve(0, 0, 18998, 1, "1:1"), Curve(1, 0, 17682, 1, "1:1"), Curve(2, 2, 18956, -1, ""),
                  Curve(3, 5, 18952, -1, "")};
  TestDialog dialog;
  dialog.SetCurveData(f.Data());
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_EQ(dialog.GetChangedAtOpen(), 1);
  // The mended set goes to the project during opening, before OK is pressed.
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.set.Curves[1].DealType, 18952);  // a developer type outside developer mode
  CKYR2ListCtrl* grid = dialog.GetGrid();
  // Grid columns as used in these tests: 0 number, 1 name, 2 data 1, 3 deal type, 4 data 2.
  EXPECT_EQ(grid->GetItemText(0, 0), u"No.1");
  EXPECT_EQ(grid->GetItemText(0, 2), u"$1-X Position");
  EXPECT_EQ(grid->GetItemText(0, 4), u"$1-Y Position");
  // The set holds four curves, so row 4 is the first empty one: it shows its number but no
  // channel.
  EXPECT_EQ(grid->GetItemText(4, 0), u"No.5");
  EXPECT_EQ(grid->GetItemText(4, 2), u"");
  const auto combo = dialog.GetDealTypeCombo(0);
  ASSERT_FALSE(combo.isEmpty());
  EXPECT_EQ(combo.last().nItemData, 19006);
  dialog.show();
  langtest::SaveScreenshot(dialog, "curve_setting_dialog");
}

TEST(CurveSettingSave, OkChecksTheRowsAndAFailingSaveKeepsTheDialogOpen) {
  Fixture f;
  f.set.Curves = {Curve(0, 0, 18998, 1, "1:1"), Curve(1, 1, 18952, -1, "")};
  TestDialog dialog;
  dialog.SetCurveData(f.Data());
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_EQ(f.saves, 0);
  dialog.SetCellContent(1, 3, 18953, {});  // a difference without its data 2
  EXPECT_FALSE(dialog.OnBnClickedOkButton());
  ASSERT_EQ(dialog.messages.size(), 1u);
  // The number in the message counts from one: row index 1 is reported as 2.
  EXPECT_EQ(dialog.messages[0], (std::pair<unsigned int, int>{20627, 2}));
  EXPECT_EQ(f.set.Curves[1].DealType, 18952);  // nothing saved
  // Channel 0 as data 2 completes the difference, so the next OK passes the row checks and reaches
  // the project save.
  dialog.SetCellContent(1, 4, 0, {});
  f.saveFails = true;
  EXPECT_FALSE(dialog.OnBnClickedOkButton());
  EXPECT_EQ(dialog.messages.back().first, 20595u);
  f.saveFails = false;
  // The last argument 1 stands for the hidden state here: after OK it arrives as CurveIsShow 0.
  dialog.GetGrid()->SetChecked(0, 0, 1);  // the user hides curve 1
  EXPECT_TRUE(dialog.OnBnClickedOkButton());
  EXPECT_EQ(f.set.Curves[0].CurveIsShow, 0);
  EXPECT_EQ(f.set.Curves[1].DealType, 18953);
  EXPECT_EQ(f.set.Curves[1].ChannelNo2, 0);
}

TEST(CurveSettingSave, CancelPutsTheSetBack) {
  Fixture f;
  f.set.Curves = {Curve(0, 0, 18998, 1, "1:1"), Curve(1, 1, 18952, -1, "")};
  TestDialog dialog;
  dialog.SetCurveData(f.Data());
  ASSERT_TRUE(dialog.OnInitDialog());
  // A blank data 1 deletes row 0 and the second curve moves up. The formula chosen next therefore
  // lands in the former row 1, now row 0.
  dialog.SetCellContent(0, 2, -1, {});
  dialog.SetCellContent(0, 3, 19006, {});
  EXPECT_EQ(dialog.GetEditor()->Row(0).Formula, u"@A*2");
  dialog.OnBnClickedCancelButton();
  // Both edits were made on the dialog's rows; after Cancel the set has its two curves and the
  // first one's deal type again, without a project save.
  ASSERT_EQ(f.set.Curves.size(), 2);
  EXPECT_EQ(f.set.Curves[0].DealType, 18998);
  EXPECT_EQ(f.saves, 0);
}

TEST(CurveSettingSave, ClosingWithChangesAsksFirst) {
  Fixture f;
  f.set.Curves = {Curve(0, 0, 18998, 1, "1:1"), Curve(1, 1, 18952, -1, "")};
  TestDialog dialog;
  dialog.SetCurveData(f.Data());
  ASSERT_TRUE(dialog.OnInitDialog());
  dialog.OnClose();  // nothing changed: closes without asking
  EXPECT_EQ(dialog.asked, 0);
  // Changes data 1 of the second row from channel 1 to 5, which is enough to make the next OnClose
  // ask.
  dialog.SetCellContent(1, 2, 5, {});
  dialog.answer = IDCANCEL;
  dialog.OnClose();
  EXPECT_EQ(dialog.asked, 1);
  EXPECT_EQ(f.saves, 0);
  // The cancelled close kept the edit, so answering yes now saves channel 5 without entering it
  // again.
  dialog.answer = TestDialog::kAnswerYes;
  dialog.OnClose();
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.set.Curves[1].ChannelNo1, 5);
}

TEST(CurveSettingSave, RestoreDefaultsThenCancelLeavesEverySetAsItWas) {
  Fixture f;
  f.set.Curves = {Curve(0, 0, 18998, 1, "1:1"), Curve(1, 1, 18952, -1, "")};
  _stAllChCurveSettings other;  // another set of the node, reset with the defaults
  other.Curves = {Curve(7, 3, 18952, -1, "")};
  auto data = f.Data();
  // Writes the defaults straight into the live sets, as the dialog's callback does. The dialog has
  // to read its new rows from f.set and then put the old curves back, because the time set may
  // change only with OK.
  data.restoreDefaults = [&] {
    f.set.Curves = {Curve(0, 5, 18952, -1, "")};
    other.Curves.clear();
  };
  // Copies the other set when called and returns a function that writes the copy back. It captures
  // other by reference, so it must not be called after other is gone. The time set isn't part of
  // this snapshot; the dialog brings that back itself.
  data.takeSnapshot = [&] {
    const _stAllChCurveSettings copy = other;
    return std::function<void()>([&other, copy] { other = copy; });
  };
  TestDialog dialog;
  dialog.SetCurveData(data);
  ASSERT_TRUE(dialog.OnInitDialog());
  dialog.OnBnClickedRestorDefSettingButton();
  EXPECT_EQ(dialog.GetEditor()->RowCount(), 1);
  EXPECT_EQ(dialog.GetGrid()->GetItemText(0, 2), u"$1-X Speed");
  EXPECT_EQ(f.set.Curves.size(), 2);  // the time set waits for OK
  dialog.OnBnClickedCancelButton();
  ASSERT_EQ(f.set.Curves.size(), 2);
  EXPECT_EQ(f.set.Curves[0].DealType, 18998);
  // The callback had emptied this set, so its curve can only be back because Cancel ran the
  // snapshot's function.
  ASSERT_EQ(other.Curves.size(), 1);
  EXPECT_EQ(other.Curves[0].No, 7);
  EXPECT_EQ(f.saves, 0);
}

TEST(CurveSettingSave, RestoreDefaultsThenOkSavesTheDefaults) {
  Fixture f;
  f.set.Curves = {Curve(0, 0, 18998, 1, "1:1"), Curve(1, 1, 18952, -1, "")};
  auto data = f.Data();
  // No takeSnapshot is set here, so restoring must also work without one.
  data.restoreDefaults = [&] { f.set.Curves = {Curve(0, 5, 18952, -1, "")}; };
  TestDialog dialog;
  dialog.SetCurveData(data);
  ASSERT_TRUE(dialog.OnInitDialog());
  dialog.OnBnClickedRestorDefSettingButton();
  EXPECT_TRUE(dialog.OnBnClickedOkButton());
  ASSERT_EQ(f.set.Curves.size(), 1);
  EXPECT_EQ(f.set.Curves[0].ChannelNo1, 5);
  EXPECT_EQ(f.saves, 1);
}

TEST(CurveSettingSave, ChannelReversalMarksTheChannelsRenamesAndSavesTheFlags) {
  Fixture f;
  f.set.Curves = {Curve(0, 0, 18998, 1, "1:1"), Curve(1, 1, 18952, -1, "")};
  // With an empty name the row shows its automatic name, which is what the reversal should change;
  // curve 0 keeps a stored name.
  f.set.Curves[1].CurveName.clear();
  TestDialog dialog;
  dialog.SetCurveData(f.Data());
  ASSERT_TRUE(dialog.OnInitDialog());
  // Index 1 marks channel 1. It is data 2 of row 0 and data 1 of row 1, so both cells get the
  // prefix, while channel 0 in row 0 stays plain.
  dialog.reverse = {0, 1, 0, 0, 0, 0, 0};
  dialog.OnBnClickedCurveReserveButton();
  CKYR2ListCtrl* grid = dialog.GetGrid();
  EXPECT_EQ(grid->GetItemText(0, 4), u"(*)$1-Y Position");
  EXPECT_EQ(grid->GetItemText(1, 2), u"(*)$1-Y Position");
  EXPECT_EQ(grid->GetItemText(1, 1), u"(*)$1-Y Position") << "the automatic name follows the mark";
  EXPECT_EQ(grid->GetItemText(0, 2), u"$1-X Position");
  EXPECT_TRUE(dialog.OnBnClickedOkButton());
  ASSERT_GE(f.set.CurveReverseSettings.size(), 2);
  EXPECT_EQ(f.set.CurveReverseSettings[1], 1);
  EXPECT_EQ(f.saves, 1);
}

TEST(CurveSettingSave, PathCurvesOfARemovedCalculationAskFirstAndCancelSavesNothing) {
  Fixture f;
  _stSingleCurveSetting formula = Curve(1, 1, 0x7FFFFFFF, -1, "");
  formula.Formula = QStringLiteral("@A*2");
  formula.CurveName = QStringLiteral("Arbitrary Data1");
  f.set.Curves = {Curve(0, 0, 18952, -1, ""), formula};
  _stAllChCurveSettings path;
  _stSingleCurveSetting xy;
  xy.No = 0;
  // The 0x8000 bit tells a reference to a time curve from a plain channel number, such as the 0 in
  // ChannelNo2.
  xy.ChannelNo1 = 0x8000 | 1;  // time curve position 1: the formula
  xy.ChannelNo2 = 0;
  path.Curves = {xy};
  QList<int> marks;
  auto data = f.Data();
  data.pathSet = &path;
  data.updatePathCurves = [&](const QList<_stSingleCurveSetting>& curves, const QList<int>& m) {
    path.Curves = curves;
    marks = m;
  };
  TestDialog dialog;
  dialog.SetCurveData(data);
  ASSERT_TRUE(dialog.OnInitDialog());
  dialog.SetCellContent(1, 2, -1, {});  // the formula row deleted
  // The path curve still refers to the deleted formula, so OK asks with the formula's name.
  // pathAnswer is IDCANCEL by default, and the save stops before either set is touched.
  EXPECT_FALSE(dialog.OnBnClickedOkButton());
  ASSERT_EQ(dialog.asks.size(), 1u);
  EXPECT_EQ(dialog.asks[0], (std::pair<unsigned int, QString>{20768, "Arbitrary Data1"}));
  EXPECT_EQ(f.saves, 0);
  EXPECT_EQ(f.set.Curves.size(), 2) << "Cancel saves nothing";
  EXPECT_EQ(path.Curves.size(), 1);
  dialog.pathAnswer = IDOK;
  // The deleted row is still pending after the cancelled question. On consent the time set loses
  // the formula, the path curve that read it is dropped, and one project save covers both.
  EXPECT_TRUE(dialog.OnBnClickedOkButton());
  EXPECT_EQ(f.saves, 1);
  EXPECT_EQ(f.set.Curves.size(), 1);
  EXPECT_TRUE(path.Curves.isEmpty());
  EXPECT_EQ(marks, QList<int>{1});
}

TEST(CurveSettingSave, AFormulaRowOffersTheChannelsOfItsSamplingPeriod) {
  Fixture f;
  _stSingleCurveSetting formula = Curve(0, 0, 0x7FFFFFFF, -1, "");
  formula.Formula = QStringLiteral("@A+@B");
  f.set.Curves = {formula};
  TestDialog dialog;
  dialog.SetCurveData(f.Data());
  ASSERT_TRUE(dialog.OnInitDialog());
  EXPECT_TRUE(dialog.GetEditor()->IsEnableClick(0, 4));
  EXPECT_FALSE(dialog.GetEditor()->IsEnableClick(0, 5));
  // The message returns the address of the list for row 0, column 4 as an integer, hence the cast.
  // The null check must come before the loop that reads it.
  const auto* list = reinterpret_cast<const ComboBoxContentList*>(platform::Send(dialog.GetWindowId(), WM_GET_COMBOBOX_CONTENT, 0, 4));
  ASSERT_NE(list, nullptr);
  QList<int> channels;
  for (const auto& entry : *list) channels.append(entry.nItemData);
  // The leading -1 is the blank choice. Channel 4 is the one left out.
  EXPECT_EQ(channels, (QList<int>{-1, 0, 1, 2, 3, 5})) << "the imported channel has another period";
}
