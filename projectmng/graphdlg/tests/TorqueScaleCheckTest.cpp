// The torque scale dialog's check.

#include "graphdlg/TorqueScaleCheck.h"

#include <gtest/gtest.h>

namespace {

// The defaults let the check run: three curves and known limits. The two shown texts are what a
// refused edit gets back.
torquescale::Facts Facts(int curves = 3) {
  torquescale::Facts f;
  f.curves = curves;
  f.hasLimits = true;
  f.vertMax = 25.0;
  f.horiMax = 3000.0;
  f.vertShown = "12.5";
  f.horiShown = "1500";
  return f;
}

TEST(TorqueScaleDialog, ZeroBecomesTheLargestDivision) {
  const torquescale::Result r = torquescale::Check(Facts(), "0", "0");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.vertText, "25");
  EXPECT_EQ(r.horiText, "3000");
  EXPECT_EQ(torquescale::Check(Facts(), "1.239", "10").vertText, "1.23") << "cut to two decimals";
}

TEST(TorqueScaleDialog, BelowTheSmallestOrAboveTheLargestRefused) {
  // 0.005 has nothing left after a cut to two decimals, yet it is refused and not taken as the 0
  // that selects the largest division.
  torquescale::Result r = torquescale::Check(Facts(), "0.005", "10");
  EXPECT_EQ(r.message, torquescale::kMsgVertDiv);
  EXPECT_EQ(r.edit, 0);
  EXPECT_EQ(r.restored, "12.5");
  EXPECT_EQ(r.args, QStringList{"25.000000"});
  // The vertical entry is checked first, so a horizontal refusal already carries the accepted
  // vertical text.
  r = torquescale::Check(Facts(), "2", "0.5");
  EXPECT_EQ(r.message, torquescale::kMsgHoriDiv);
  EXPECT_EQ(r.edit, 1);
  EXPECT_EQ(r.vertText, "2") << "the vertical entry is already normalised";
  EXPECT_EQ(torquescale::Check(Facts(), "26", "10").message, torquescale::kMsgVertDiv);
  EXPECT_EQ(torquescale::Check(Facts(), "-1", "10").message, torquescale::kMsgVertDiv);
}

TEST(TorqueScaleDialog, FewerThanThreeCurvesDoNothing) {
  const torquescale::Result r = torquescale::Check(Facts(2), "1", "10");
  EXPECT_EQ(r.ok, 0);
  // Message 0 separates "nothing to do" from a refusal, which also has ok 0 but names a message.
  EXPECT_EQ(r.message, 0u);
  torquescale::Facts none = Facts();
  none.hasLimits = false;
  EXPECT_EQ(torquescale::Check(none, "1", "10").ok, 0);
}

}  // namespace
