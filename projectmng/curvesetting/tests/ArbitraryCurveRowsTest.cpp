// The arbitrary (X-Y) curve rows over a small fake node: filling one row
// at a time, Y restricted to X's data set, emptying, the 16-row limit, the
// position-only nodes and storing.
#include "curvesetting/RandomCurveRows.h"

#include <gtest/gtest.h>

#include <iterator>

using curvesetting::RandomCurveRows;

namespace {

struct FakeChannel {
  const char* text;
  bool position;
  int dataSet;  // -1 sampled, else the import set
};
// Channel 5 is unused.
const FakeChannel kChannels[] = {{"$1-X Position", true, -1}, {"$1-Y Position", true, -1}, {"$1-X Speed", false, -1},
                                 {"Imp X", true, 0},          {"Imp Y", true, 0},          {"", false, -1}};

// A node with six channels and two time curves that tests can change through its public members.
// The curve numbers 10 and 11 differ from the positions 0 and 1, so code that mixes up number and
// position fails.
class FakeNode : public curvesetting::IRandomCurveNode {
 public:
  int nodeType = 102;
  _stAllChCurveSettings time;

  FakeNode() {
    _stSingleCurveSetting formula;  // time curve 10 at position 0: a formula over channel 0
    formula.No = 10;
    formula.ChannelNo1 = 0;
    // The deal type that Choices takes for a formula; position-only nodes would leave this curve
    // out with another value.
    formula.DealType = 0x7FFFFFFF;
    formula.CurveName = QStringLiteral("Arbitrary Data1");
    _stSingleCurveSetting speed;  // time curve 11 at position 1, named as channel 2
    speed.No = 11;
    speed.ChannelNo1 = 2;
    // Has the text of channel 2 on purpose, so that a merged list joins the two entries.
    speed.CurveName = QStringLiteral("$1-X Speed");
    time.Curves = {formula, speed};
  }
  int NodeType() const override { return nodeType; }
  // Counts the unused channel as well; its empty text is what keeps it out of the lists.
  int ChannelCount() const override { return static_cast<int>(std::size(kChannels)); }
  QString ChannelDispStr(int c) const override { return Known(c) ? QString::fromUtf8(kChannels[c].text) : QString(); }
  QString ChannelName(int c) const override { return ChannelDispStr(c); }
  bool IsPositionCurve(int c) const override { return Known(c) && kChannels[c].position; }
  const _stAllChCurveSettings* TimeSet() const override { return &time; }
  QString CalcDataName(int p) const override { return p >= 0 && p < time.Curves.size() ? time.Curves[p].CurveName : QString(); }
  bool IsSameDataType(int a, int b) const override {
    // Follows a calculated channel to its source before comparing, so curve 10 belongs to the data
    // set of channel 0. An unknown channel matches nothing.
    a = Plain(a);
    b = Plain(b);
    return Known(a) && Known(b) && kChannels[a].dataSet == kChannels[b].dataSet;
  }

 private:
  bool Known(int c) const { return c >= 0 && c < ChannelCount(); }
  int Plain(int c) const {
    if (c < 0 || !(c & 0x8000)) return c;
    // The low bits are a position here, not a curve number, so callers must convert with
    // ToSetPosition first.
    const int p = c & 0x7FFF;
    return p < time.Curves.size() ? time.Curves[p].ChannelNo1 : -1;
  }
};

_stSingleCurveSetting PathCurve(int x, int y, int shown = 1) {
  _stSingleCurveSetting c;
  c.ChannelNo1 = x;
  c.ChannelNo2 = y;
  c.CurveIsShow = shown;
  // A recognizable name shows later whether a save kept the fields that the rows don't hold.
  c.CurveName = QStringLiteral("stored");
  return c;
}

QStringList Texts(const QList<curvesetting::RandomChoice>& list) {
  QStringList texts;
  for (const auto& c : list) texts.append(c.text);
  return texts;
}

}  // namespace

TEST(ArbitraryCurveDialog, RowsFillOneAtATime) {
  FakeNode node;
  RandomCurveRows rows(node);
  rows.Open(nullptr);
  EXPECT_EQ(rows.RowsInUse(), 1) << "the first row always counts";
  EXPECT_TRUE(rows.IsEnableClick(0, 1));
  EXPECT_TRUE(rows.IsEnableClick(1, 1)) << "the first row not in use takes a new curve";
  EXPECT_FALSE(rows.IsEnableClick(2, 1));
  // Row 0 is still untouched, yet row 1 accepts a value because it is the first one past the rows
  // in use.
  rows.SetCell(1, 1, 0);
  EXPECT_EQ(rows.State(1), RandomCurveRows::kStateShown);
  EXPECT_TRUE(rows.IsEnableClick(2, 1));
  EXPECT_FALSE(rows.IsEnableClick(3, 1));
  EXPECT_EQ(rows.FirstIncompleteRow(), 0) << "row 1 in front of a used row has no channels";
}

TEST(ArbitraryCurveDialog, YOffersOnlyTheDataSetOfX) {
  FakeNode node;
  RandomCurveRows rows(node);
  rows.Open(nullptr);
  // There is no data set to compare with until X is chosen.
  EXPECT_TRUE(rows.CellChoices(0, 2).isEmpty()) << "no Y list while X is empty";
  // X lists every channel and the time curves; the speed curve merges with its channel's entry.
  EXPECT_EQ(Texts(rows.CellChoices(0, 1)),
            (QStringList{"", "$1-X Position", "$1-Y Position", "$1-X Speed", "Imp X", "Imp Y", "Arbitrary Data1"}));
  // Entry 3 has the text of channel 2 but now carries time curve 11.
  EXPECT_EQ(rows.CellChoices(0, 1)[3].channel, 0x8000 | 11);
  rows.SetCell(0, 1, 3);
  // Channels 3 and 4 share import set 0. The time curves lead to channels 0 and 2, which are
  // sampled, so they drop out.
  EXPECT_EQ(Texts(rows.CellChoices(0, 2)), (QStringList{"", "Imp X", "Imp Y"}));
  rows.SetCell(0, 2, 4);
  EXPECT_EQ(rows.YText(0), u"Imp Y");
  rows.SetCell(0, 1, 0x8000 | 10);  // X of another data set than Y empties Y
  EXPECT_EQ(rows.XText(0), u"Arbitrary Data1");
  EXPECT_EQ(rows.Y(0), -1);
  EXPECT_TRUE(rows.YText(0).isEmpty());
  // X fills the upper 16 bits and Y the lower: 0x800A for curve 10 and 0xFFFF for the emptied -1.
  EXPECT_EQ(rows.ItemData(0), static_cast<int>((0x800Au << 16) | 0xFFFFu));
}

TEST(ArbitraryCurveDialog, EmptyingXInTheLastRowTakesItOutOfUse) {
  FakeNode node;
  _stAllChCurveSettings set;
  set.Curves = {PathCurve(0, 1), PathCurve(3, 4, 0)};
  RandomCurveRows rows(node);
  rows.Open(&set);
  EXPECT_EQ(rows.RowsInUse(), 2);
  EXPECT_EQ(rows.State(1), RandomCurveRows::kStateHidden);
  // Loading alone must not count as a change, even with a hidden curve in the set.
  EXPECT_FALSE(rows.IsChanged(&set, false));
  // Emptying X clears Y too, which leaves the last row blank and so releases it.
  rows.SetCell(1, 1, -1);
  EXPECT_EQ(rows.State(1), RandomCurveRows::kStateNotInUse);
  EXPECT_TRUE(rows.YText(1).isEmpty());
  EXPECT_EQ(rows.RowsInUse(), 1);
  EXPECT_TRUE(rows.IsChanged(&set, false));
  // The set still has two curves; the number of rows in use decides how many are built.
  EXPECT_EQ(rows.BuildCurves(&set, nullptr).size(), 1);
}

TEST(ArbitraryCurveDialog, SixteenRowsAtMost) {
  FakeNode node;
  _stAllChCurveSettings set;
  for (int i = 0; i < 15; ++i) set.Curves.append(PathCurve(0, 1));
  RandomCurveRows rows(node);
  rows.Open(&set);
  EXPECT_EQ(rows.RowsInUse(), 15);
  // Row 15 is the last of the table. Channels 1 and 0 are both sampled, so setting Y leaves X in
  // place.
  rows.SetCell(15, 1, 1);
  rows.SetCell(15, 2, 0);
  EXPECT_EQ(rows.RowsInUse(), 16);
  EXPECT_FALSE(rows.IsEnableClick(16, 1));
  // Curves beyond the rows, from a file, pass through a save unchanged.
  set.Curves.append(PathCurve(3, 4));
  set.Curves.append(PathCurve(4, 3));
  // The set now has 17 curves: the first 16 fill the rows and the last is kept aside.
  rows.Open(&set);
  const auto curves = rows.BuildCurves(&set, nullptr);
  ASSERT_EQ(curves.size(), 17);
  // Index 16 is the curve without a row, still last and with its own channel.
  EXPECT_EQ(curves[16].ChannelNo1, 4);
}

TEST(ArbitraryCurveDialog, PositionNodesOfferPositionChannelsOnly) {
  FakeNode node;
  node.nodeType = 101;
  RandomCurveRows rows(node);
  rows.Open(nullptr);
  // "$1-X Speed" is missing twice over: channel 2 is no position channel, and time curve 11 on it
  // is no formula.
  EXPECT_EQ(Texts(rows.Choices(true)), (QStringList{"", "$1-X Position", "$1-Y Position", "Imp X", "Imp Y", "Arbitrary Data1"}));
  EXPECT_TRUE(RandomCurveRows::IsPositionOnlyNode(118));
  EXPECT_FALSE(RandomCurveRows::IsPositionOnlyNode(102));
}

TEST(ArbitraryCurveDialog, StoredChannelsAndCalculatedCurves) {
  FakeNode node;
  _stAllChCurveSettings set;
  // A time curve at position 0 (curve 10), a channel the node lacks, a position beyond the time set.
  set.Curves = {PathCurve(0x8000 | 0, 1), PathCurve(40, 1), PathCurve(0x8000 | 9, 1)};
  RandomCurveRows rows(node);
  rows.Open(&set);
  // The stored position 0 was turned into curve number 10 on opening.
  EXPECT_EQ(rows.X(0), 0x8000 | 10) << "a row holds the curve number";
  EXPECT_EQ(rows.XText(0), u"Arbitrary Data1");
  // Channel 40 and position 9 don't exist on this node, so both X cells open empty while their Y
  // stays at channel 1.
  EXPECT_EQ(rows.X(1), -1);
  EXPECT_EQ(rows.X(2), -1);
  EXPECT_EQ(rows.FirstIncompleteRow(), 1);
  // X becomes channel 0, from the same data set as the stored Y, so row 1 is complete with this
  // one call.
  rows.SetCell(1, 1, 0);
  // Channel 3 is imported and the stored Y is sampled, so Y is emptied and has to be set again.
  rows.SetCell(2, 1, 3);
  rows.SetCell(2, 2, 4);
  ASSERT_EQ(rows.FirstIncompleteRow(), -1);
  int filled = 0;
  const auto curves = rows.BuildCurves(&set, [&](int, _stSingleCurveSetting&) { ++filled; });
  ASSERT_EQ(curves.size(), 3);
  EXPECT_EQ(filled, 0) << "every row had a stored curve";
  EXPECT_EQ(curves[0].ChannelNo1, 0x8000 | 0) << "stored as the set position";
  EXPECT_EQ(curves[0].DealType, 18996);
  EXPECT_EQ(curves[0].CurveName, u"stored") << "the stored curve's other fields stay";
  // PathCurve sets no number, so the 2 comes from the row index.
  EXPECT_EQ(curves[2].No, 2);
}

TEST(ArbitraryCurveDialog, NewCurvesTakeTheNodeDefaultsAndRefreshFollowsTheNode) {
  FakeNode node;
  RandomCurveRows rows(node);
  rows.Open(nullptr);
  rows.SetCell(0, 1, 0x8000 | 10);
  rows.SetCell(0, 2, 1);
  std::vector<int> filled;
  // Without a stored set each row is a new curve, and the callback runs once for row 0.
  const auto curves = rows.BuildCurves(nullptr, [&](int row, _stSingleCurveSetting&) { filled.push_back(row); });
  ASSERT_EQ(curves.size(), 1);
  EXPECT_EQ(filled, std::vector<int>{0});
  EXPECT_EQ(curves[0].CurveIsShow, 1);
  // The curve setting dialog removed time curve 10 meanwhile.
  node.time.Curves.removeFirst();
  // Curve 11 has moved up to position 0. As the row holds number 10 and not the position, X is
  // emptied instead of silently switching to curve 11.
  rows.Refresh();
  EXPECT_EQ(rows.X(0), -1);
  EXPECT_TRUE(rows.XText(0).isEmpty());
  // The plain channel in Y doesn't depend on the time set and survives.
  EXPECT_EQ(rows.YText(0), u"$1-Y Position");
}
