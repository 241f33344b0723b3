// Row rules of the curve setting dialog that need no node.
#include "curvesetting/CurveRowRules.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace curvesetting;

// Checks how rows get their ids, names and contents, first with plain functions on small lists and
// then with a CurveSettingEditor opened on a stored set. Editor tests call Open first, change
// single cells and read the result back through Row, RowCount and IsShown. The setters for data 1
// and the deal type return whether anything changed, whereas SetRate returns a message id or 0.
TEST(CurveSettingEdit, NewCurveIdIsTheFirstFreeAfterTheLast) {
  EXPECT_EQ(GetNewCurveId(-1, {}), 0);
  const std::vector<int> used = {0, 1, 2, 4};
  EXPECT_EQ(GetNewCurveId(2, used), 3);
  EXPECT_EQ(GetNewCurveId(4, used), 5);
  // The ids wrap at 0x7FFF.
  const std::vector<int> top = {0x7FFE, 0, 1};
  // Ids run from 0 to 0x7FFE. After 0x7FFE the search goes on at 0, finds 0 and 1 taken and
  // returns 2.
  EXPECT_EQ(GetNewCurveId(0x7FFE, top), 2);
  // With every id taken the search has to end with -1 rather than go round forever.
  std::vector<int> all(0x7FFF);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(GetNewCurveId(5, all), -1);
}

TEST(CurveSettingEdit, ArbitraryDataCurveNumbers) {
  const std::vector<CurveRowName> rows = {
      {"Arbitrary Data1", true}, {"X1 speed", false}, {"Arbitrary Data4", true}, {"new", false},
      {"Arbitrary Data3", false}};
  // Row 3 has no number yet and gets 5, one above the highest in use (4); the gap at 2 isn't
  // filled. Row 4 already carries number 3 and keeps it, even though its flag is false.
  EXPECT_EQ(GetArbitraryDataCurveNum(rows, 3), 5);
  EXPECT_EQ(GetArbitraryDataCurveNum(rows, 4), 3);
  EXPECT_EQ(GetArbitraryDataCurveNum(rows, 0), 1);
  const std::vector<CurveRowName> none = {{"X1 speed", false}};
  EXPECT_EQ(GetArbitraryDataCurveNum(none, 0), 1);
}

#include "TableChannels.h"
#include "curvesetting/CurveSettingEditor.h"

namespace {

// Names a row as the node would: its channel texts joined with the deal type.
QString AutoName(const _stCurveSelection& r, const QList<int>& = {}) {
  const curvetest::TableChannels channels;
  QString name = channels.DisplayText(r.ChannelNo1);
  if (r.ChannelNo2 != -1) name += "-" + channels.DisplayText(r.ChannelNo2);
  return name + QStringLiteral(" %1").arg(r.DealType);
}

_stSingleCurveSetting StoredCurve(int id, int d1, int deal = 18952, int d2 = -1, const char* rate = "") {
  _stSingleCurveSetting c;
  c.No = id;
  c.ChannelNo1 = d1;
  c.DealType = deal;
  c.ChannelNo2 = d2;
  c.Scale = QString::fromLatin1(rate);
  // Stores the name AutoName gives for the same fields, so the row opens with its automatic name
  // and not a typed one.
  c.CurveName = AutoName({id, "", d1, deal, "", d2, -1, "", 0});
  return c;
}

// The editor is built from channels and options, so it must stay declared after them.
struct Editor {
  curvetest::TableChannels channels;
  LinkageOptions options;
  CurveSettingEditor editor{channels, options, AutoName};
};

}  // namespace

TEST(CurveSettingEdit, BlankData1DeletesTheRowAndMovesTheLaterRowsUp) {
  Editor e;
  _stAllChCurveSettings set;
  set.Curves = {StoredCurve(0, 0), StoredCurve(1, 1), StoredCurve(2, 2)};
  set.Curves[2].CurveIsShow = 0;
  e.editor.Open(set);
  EXPECT_TRUE(e.editor.SetData1(0, -1));
  ASSERT_EQ(e.editor.RowCount(), 2);
  // The remaining rows keep their stored ids 1 and 2; deleting a row doesn't renumber the others.
  EXPECT_EQ(e.editor.Row(0).No, 1);
  EXPECT_EQ(e.editor.Row(1).No, 2);
  EXPECT_FALSE(e.editor.IsShown(1));  // the check box moves with its row
  EXPECT_FALSE(e.editor.SetData1(0, 1));  // the same channel changes nothing
}

TEST(CurveSettingEdit, OnlyTheFirstEmptyRowOpensAndOnlyForData1) {
  Editor e;
  _stAllChCurveSettings set;
  set.Curves = {StoredCurve(0, 0, 18998, 1, "1:1"), StoredCurve(1, 3)};
  e.editor.Open(set);
  struct Cell {
    int row, column;
    bool open;
  };
  // Row 0 uses every column, so all but the number open. Row 1 has type 18952, which takes no data
  // 2, data 3 or rate, so columns 4 to 6 stay closed. Row 2 is the first empty row and opens only
  // in column 2.
  const Cell cells[] = {
      {0, 0, false}, {0, 1, true}, {0, 2, true}, {0, 3, true}, {0, 4, true}, {0, 5, true}, {0, 6, true},
      {1, 4, false}, {1, 5, false}, {1, 6, false}, {2, 2, true}, {2, 1, false}, {2, 3, false}, {3, 2, false},
      {32, 2, false},
  };
  for (const auto& c : cells) EXPECT_EQ(e.editor.IsEnableClick(c.row, c.column), c.open) << c.row << "," << c.column;
  // Filling row 3 would leave row 2 empty in between, so it is refused.
  EXPECT_FALSE(e.editor.SetData1(3, 0));
  EXPECT_TRUE(e.editor.SetData1(2, 5));
  EXPECT_EQ(e.editor.RowCount(), 3);
  EXPECT_EQ(e.editor.Row(2).No, 2);
  EXPECT_EQ(e.editor.Row(2).DealType, 18952);
  EXPECT_TRUE(e.editor.IsShown(2));
}

TEST(CurveSettingEdit, DealTypeChangeSubstitutesClearsAndSetsTheRate) {
  Editor e;
  e.options.rate.defaultScale = [](int) { return QStringLiteral("8"); };
  // e.editor was built before defaultScale was set, so this test builds its own editor from the
  // finished options.
  CurveSettingEditor editor{e.channels, e.options, AutoName};
  _stAllChCurveSettings set;
  set.Curves = {StoredCurve(0, 0, 18998, 1, "2:1"), StoredCurve(1, 5)};
  editor.Open(set);
  EXPECT_FALSE(editor.SetDealType(0, 18954));  // stored as 18998 already
  // 18990 uses no data 2, so channel 1 is cleared, and the rate "2:1" gives way to the default
  // "8".
  EXPECT_TRUE(editor.SetDealType(0, 18990));
  EXPECT_EQ(editor.Row(0).ChannelNo2, -1);
  EXPECT_EQ(editor.Row(0).Scale, u"8");
  EXPECT_TRUE(editor.SetDealType(0, 17722));
  // On a position channel 17722 is stored as 17725, and its rate starts at "1:1" instead of
  // keeping "8".
  EXPECT_EQ(editor.Row(0).DealType, 17725);
  EXPECT_EQ(editor.Row(0).Scale, u"1:1");
  EXPECT_TRUE(editor.SetDealType(1, 17722));  // not a position channel
  EXPECT_EQ(editor.Row(1).DealType, 17722);
  // An illegal rate returns the id of its message and leaves the row's rate alone.
  EXPECT_EQ(editor.SetRate(1, "x"), 20629);
  EXPECT_EQ(editor.Row(1).Scale, u"1:1");
  EXPECT_EQ(editor.SetRate(1, "2:1"), 0);
  EXPECT_EQ(editor.Row(1).Scale, u"2:1");
}

TEST(CurveSettingEdit, TypedNameSurvivesAChannelChangeAndAnEmptiedNameComesBack) {
  Editor e;
  _stAllChCurveSettings set;
  set.Curves = {StoredCurve(0, 0)};
  e.editor.Open(set);
  e.editor.SetName(0, "Mine");
  EXPECT_EQ(e.editor.Row(0).IsCurveNameEdit, 1);
  e.editor.SetData1(0, 1);
  EXPECT_EQ(e.editor.Row(0).CurveName, u"Mine");
  e.editor.SetName(0, "");
  // The name is built from the current channel 1, not from the channel 0 the row was opened with.
  EXPECT_EQ(e.editor.Row(0).CurveName, u"$1-Y Position 18952");
  EXPECT_EQ(e.editor.Row(0).IsCurveNameEdit, 0);
  // Typing the automatic name itself keeps the name automatic.
  e.editor.SetName(0, "Mine");
  e.editor.SetName(0, "$1-Y Position 18952");
  EXPECT_EQ(e.editor.Row(0).IsCurveNameEdit, 0);
}
