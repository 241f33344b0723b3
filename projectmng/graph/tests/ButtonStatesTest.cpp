// The enable rules of the function buttons and the tooltip rules.

#include "graph/ButtonStates.h"

#include <gtest/gtest.h>

namespace {

using buttonstates::Inputs;
using buttonstates::IsEnabled;

TEST(ButtonStates, EnableRules) {
  Inputs time;
  time.nodeType = 106;
  EXPECT_TRUE(IsEnabled(17066, 0, time));
  Inputs compare = time;
  compare.graphType = 6;
  EXPECT_FALSE(IsEnabled(17066, 0, compare)) << "no curve change on graph type 6";
  for (int type : {120, 121}) {
    Inputs t = time;
    t.nodeType = type;
    EXPECT_FALSE(IsEnabled(17066, 0, t)) << type;
    EXPECT_FALSE(IsEnabled(17073, 1, t)) << "help " << type;
  }
  Inputs t120 = time;
  t120.nodeType = 120;
  for (unsigned int id : {17483u, 17069u, 17485u, 17835u}) EXPECT_FALSE(IsEnabled(id, 1, t120)) << id;

  // Every curve hidden: zoom, move and measure off; settings and help on.
  Inputs hidden = time;
  hidden.allHidden = true;
  for (unsigned int id : {17080u, 17082u, 17081u, 17079u, 17075u, 17074u, 17076u})
    EXPECT_FALSE(IsEnabled(id, 0, hidden)) << id;
  for (unsigned int id : {17484u, 17781u, 17616u, 17073u, 17826u}) EXPECT_TRUE(IsEnabled(id, 1, hidden)) << id;

  Inputs error = time;
  error.curveView = 2;
  for (unsigned int id : {17074u, 17602u, 17622u}) EXPECT_FALSE(IsEnabled(id, 0, error)) << id;
  EXPECT_TRUE(IsEnabled(17075, 0, error));
  EXPECT_FALSE(IsEnabled(17836, 0, time)) << "no overshoot records";
  error.randomScaleEnabled = true;
  EXPECT_TRUE(IsEnabled(17782, 0, error));
}

TEST(ButtonStates, ComposeNeedsTwoCheckedPositionsOnCircleOrTrack) {
  using buttonstates::IsCurveComposeBtnEnable;
  EXPECT_TRUE(IsCurveComposeBtnEnable(101, 2, 3, 2));
  EXPECT_FALSE(IsCurveComposeBtnEnable(101, 2, 3, 1)) << "one position channel";
  EXPECT_TRUE(IsCurveComposeBtnEnable(118, 3, 1, 2));
  EXPECT_FALSE(IsCurveComposeBtnEnable(118, 3, 2, 2)) << "not on the error view";
  EXPECT_FALSE(IsCurveComposeBtnEnable(121, 2, 3, 4));
  EXPECT_FALSE(IsCurveComposeBtnEnable(106, 0, 0, 4));
}

TEST(ButtonStates, TooltipRulesInOrder) {
  using buttonstates::TooltipText;
  EXPECT_EQ(TooltipText(17655, 17810, 101, 2, 3), 18979u);
  EXPECT_EQ(TooltipText(17655, 17810, 101, 3, 3), 17810u);
  EXPECT_EQ(TooltipText(17066, 17807, 101, 2, 3), 18974u);
  EXPECT_EQ(TooltipText(17066, 17807, 102, 0, 0), 18974u);
  EXPECT_EQ(TooltipText(17076, 17787, 118, 3, 2), 17858u) << "the random-error restore";
  EXPECT_EQ(TooltipText(17076, 17787, 118, 3, 1), 17787u);
  // The time-curve nodes (time and torque views) get 17878; others the row's text.
  for (int type : {106, 108, 112, 117}) EXPECT_EQ(TooltipText(17066, 17807, type, 0, 0), 17878u) << type;
  for (int type : {107, 113, 118, 120}) EXPECT_EQ(TooltipText(17066, 17807, type, 0, 0), 17807u) << type;
}

}  // namespace
