// The axis selection page's logic: the check modes, All, the torque page,
// scrolling beyond four systems and one box per listed axis.

#include <gtest/gtest.h>

#include "AxisSelectModel.h"

namespace {

using adjustmng::CAxisSelectModel;

// Each listed axis brings a stored value, and the second argument decides which of them start
// ticked. With 0 only a stored 1 stays unticked; with 1 a stored 2 does too, so 1, 2, 3, 4 reads
// back as 1, 1, 2, 2. In the result 1 means unticked and 2 ticked.
TEST(AxisSelectPage, CheckModes) {
  CAxisSelectModel page;
  page.InitAxisList(1, 0, {{"X", "Y", "Z", "C"}}, {1, 2, 3, 4}, 10, 0);
  EXPECT_EQ(page.GetAxisChecks(), (QList<int>{1, 2, 2, 2}));
  page.InitAxisList(1, 1, {{"X", "Y", "Z", "C"}}, {1, 2, 3, 4}, 310, 0);
  EXPECT_EQ(page.GetAxisChecks(), (QList<int>{1, 1, 2, 2}));
  EXPECT_EQ(page.StepTitle(), 16871);
}

// The last argument is a bit mask over the systems: 0b10 gives the second one its SUB label.
TEST(AxisSelectPage, AllFollowsTheBoxes) {
  CAxisSelectModel page;
  page.InitAxisList(2, 0, {{"X", "Y"}, {"B"}}, {2, 2, 2}, 10, 0b10);
  EXPECT_TRUE(page.AllChecked());
  EXPECT_EQ(page.SystemLabel(1), QStringLiteral("$2(SUB)"));
  page.SetChecked(1, 0, false);
  EXPECT_FALSE(page.AllChecked());
  page.OnBnClickedAll(true);
  EXPECT_EQ(page.GetAxisChecks(), (QList<int>{2, 2, 2}));
  // System 1 holds only B, so axis index 1 is refused.
  EXPECT_FALSE(page.SetChecked(1, 1, true));
}

TEST(AxisSelectPage, TorqueHasNoAll) {
  CAxisSelectModel page;
  page.InitAxisList(1, 0, {{"X"}}, {1}, 710, 0);
  EXPECT_FALSE(page.AllVisible());
  // At step 710 the All click must leave the boxes alone, so the unticked axis stays 1.
  page.OnBnClickedAll(true);
  EXPECT_EQ(page.GetAxisChecks(), QList<int>{1});
  EXPECT_EQ(page.StepTitle(), 16872);
}

TEST(AxisSelectPage, FiveSystemsScroll) {
  CAxisSelectModel page;
  page.InitAxisList(4, 0, {{"X"}, {"X"}, {"X"}, {"X"}}, {2, 2, 2, 2}, 10, 0);
  EXPECT_FALSE(page.HasScrollBar());
  page.InitAxisList(5, 0, {{"X"}, {"X"}, {"X"}, {"X"}, {"X"}}, {2, 2, 2, 2, 2}, 10, 0);
  EXPECT_TRUE(page.HasScrollBar());
  // Both downward moves end at 100, the maximum of 500 less the 400 passed in.
  EXPECT_EQ(page.ScrollMaximum(400), 500);
  EXPECT_EQ(page.ScrollPosition(1, 0, 0, 400), 100);   // line down
  EXPECT_EQ(page.ScrollPosition(3, 50, 0, 400), 100);  // page down, clamped
  EXPECT_EQ(page.ScrollPosition(0, 50, 0, 400), 0);
}

TEST(AxisSelectPage, NineAxesGiveNineChecks) {
  CAxisSelectModel page;
  const QStringList nine{"X", "Y", "Z", "A", "B", "C", "U", "V", "W"};
  // Parentheses matter here: they build nine entries of 2, where braces would build the two
  // entries 9 and 2.
  page.InitAxisList(1, 0, {nine}, QList<int>(9, 2), 10, 0);
  EXPECT_EQ(page.BoxCount(), 9);
  page.SetChecked(0, 8, false);
  EXPECT_EQ(page.GetAxisChecks().last(), 1);
  EXPECT_EQ(page.GetAxisChecks().size(), 9);
}

}  // namespace
