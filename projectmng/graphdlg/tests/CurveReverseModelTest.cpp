// The channel reversal dialog's rows and write-back, and the curve type
// table, without widgets.

#include "graphdlg/CurveReverseModel.h"
#include "graphdlg/CurveTypeSelection.h"

#include "CompareFixtures.h"

#include <gtest/gtest.h>

namespace {

// Checks the reversal dialog's logic as plain functions over a node and a flag list. BuildRows
// gives each checked channel a row, and WriteFlags takes states by row and writes flags by
// channel, so both must skip the same unchecked channels. The remaining tests fix the key table
// and the fallback of unknown curve types to 0.
TEST(CurveReverseModel, LabelsRowsAndFlagsBeyondTheArray) {
  // Qt reads a single & in a check box text as a shortcut mark, so it is doubled to show as typed.
  EXPECT_EQ(CCurveReverseModel::ChannelLabel(2, QStringLiteral("A&B"), false), QStringLiteral("  CH3 A&&B"));
  EXPECT_EQ(CCurveReverseModel::ChannelLabel(2, QStringLiteral("imp"), true), QStringLiteral("  imp"));

  _stNcSysInfo nc;
  auto node = comparetest::MakeTimeNode(&nc, 1, 10, 10);
  for (int i = 0; i < 10; ++i) node->Common().ChannelSettings[i].Check = 1;
  node->Common().ChannelSettings[4].Check = 0;
  // Eight flags for ten channels: channels 8 and 9 have none to read or write.
  QList<int> flags(8, 0);
  flags[1] = 1;
  const QList<CurveReverseRow> rows = CCurveReverseModel::BuildRows(*node, flags, 160);
  ASSERT_EQ(rows.size(), 9);
  // A QRect made from two points includes both, so a row is 300 by 20 pixels and row 3 starts at
  // 60.
  EXPECT_EQ(rows[0].rcRect, QRect(QPoint(0, 0), QPoint(299, 19)));
  EXPECT_EQ(rows[3].rcRect.top(), 60);
  EXPECT_EQ(rows[4].nChannel, 5) << "unchecked channels take no row";
  EXPECT_EQ(rows[1].nState, 1);
  EXPECT_EQ(rows[8].nChannel, 9);
  EXPECT_EQ(rows[8].nState, 0) << "beyond the flags: unchecked";

  QList<int> states(9, 1);
  states[0] = 0;
  ASSERT_TRUE(CCurveReverseModel::WriteFlags(*node, states, flags));
  EXPECT_EQ(flags.size(), 8) << "never written past the array";
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[4], 0) << "unchecked channel 4 keeps its flag";
  EXPECT_EQ(flags[7], 1);
  EXPECT_FALSE(CCurveReverseModel::WriteFlags(*node, {}, flags));
}

TEST(CurveReverseModel, Keys) {
  // The second argument decides only what action 2 means here.
  EXPECT_EQ(CCurveReverseModel::KeyAction(2, true), ReverseKeyAction::Ok);
  EXPECT_EQ(CCurveReverseModel::KeyAction(2, false), ReverseKeyAction::Cancel);
  EXPECT_EQ(CCurveReverseModel::KeyAction(1, true), ReverseKeyAction::FocusCancel);
  EXPECT_EQ(CCurveReverseModel::KeyAction(0, true), ReverseKeyAction::Tab);
  EXPECT_EQ(CCurveReverseModel::KeyAction(3, true), ReverseKeyAction::Cancel);
  EXPECT_EQ(CCurveReverseModel::KeyAction(9, true), ReverseKeyAction::None);
}

TEST(CurveTypeSelection, TableAndPresets) {
  EXPECT_EQ(kCurveTypeRadios[0].nControl, 1162);
  EXPECT_EQ(kCurveTypeRadios[1].nCurveType, 5);
  EXPECT_EQ(kCurveTypeRadios[2].nControl, 1163);
  EXPECT_EQ(kCurveTypeRadios[3].nControl, -1);
  for (int type : {0, 5, 6}) EXPECT_EQ(ValidCurveType(type), type);
  for (int type : {7, 1, -1}) EXPECT_EQ(ValidCurveType(type), 0);
}

}  // namespace
