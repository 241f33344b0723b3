// The radius and feed-speed list: unit conversion and the check of its cells.

#include "graphdlg/RadiusSpeedList.h"

#include <gtest/gtest.h>

namespace {

using radiusspeed::AdjustUnitData;

TEST(CircleScaleDialog, RadiusListConvertsBetweenInputAndDisplayUnit) {
  // A node in mm shown in inch.
  const QString shown = AdjustUnitData("25.4", 0, 1, 1);
  EXPECT_EQ(radiusspeed::ShownText(shown), "1");
  // A last argument of 0 converts the other way, from the shown inch back to the node's mm.
  const QString stored = AdjustUnitData("2", 0, 1, 0);
  // The result stays unrounded, just under 50.8; it is ShownText that rounds the way back to 2.
  EXPECT_EQ(stored, "50.7999999999999");
  EXPECT_EQ(radiusspeed::ShownText(AdjustUnitData(stored, 0, 1, 1)), "2") << "shown as typed again";
  EXPECT_EQ(AdjustUnitData("", 0, 1, 1), "");
  EXPECT_EQ(radiusspeed::ShownText(AdjustUnitData("12.5", 0, 0, 1)), "12.5") << "equal units: no factor";
  EXPECT_EQ(radiusspeed::ShownText(AdjustUnitData("0", 0, 0, 1)), "0.000001") << "held within the list's range";
}

TEST(CircleScaleDialog, RadiusListChecksRowByRow) {
  using radiusspeed::Row;
  EXPECT_FALSE(radiusspeed::CheckRows({{"10", ""}, {"5.5", "1000"}})) << "an empty speed is accepted";
  auto refusal = radiusspeed::CheckRows({{"10", "1000"}, {"", "1000"}});
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->row, 1);
  EXPECT_EQ(refusal->column, radiusspeed::kRadiusColumn);
  EXPECT_EQ(refusal->message, 17911u);
  // Both rows are wrong: the zero speed in row 0 gives 17912, while the empty radius in row 1
  // would give 17911, so the message shows which came first.
  refusal = radiusspeed::CheckRows({{"10", "0"}, {"", "1000"}});
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->row, 0) << "the first failing cell ends the check";
  EXPECT_EQ(refusal->message, 17912u);
  EXPECT_TRUE(radiusspeed::CheckRows({{"1234567", ""}})) << "seven integer digits";

  // An Entry lists speed before radius, the reverse of a Row. The texts differ too, but
  // "1000.000000" against "1000" counts as equal.
  QList<radiusspeed::Entry> entries = {{"1000.000000", "10.000000"}, {"500", "5"}};
  EXPECT_FALSE(radiusspeed::AnyCellChanged(entries, {{"10", "1000"}, {"5", "500"}}));
  EXPECT_TRUE(radiusspeed::AnyCellChanged(entries, {{"10", "1000"}, {"5", ""}}));
  // The entries are updated in place, and the return value tells whether a cell differed.
  EXPECT_TRUE(radiusspeed::TakeChangedCells(entries, {{"10", "1000"}, {"5", ""}}));
  EXPECT_EQ(entries[1].speed, "") << "an empty speed is stored empty";
  EXPECT_EQ(entries[0].radius, "10.000000") << "unchanged cells keep their entry";
}

}  // namespace
