// The track-view scale dialog's limits, divisions and checks.

#include "graphdlg/TrackScaleFields.h"

#include <gtest/gtest.h>

namespace {

using namespace trackscale;

TEST(TrackScaleDialog, SharedDivisionRebuildsBothAxesAroundTheirCentres) {
  // The order is X min, Y min, X max, Y max, and Limits returns the same order.
  const double stored[4] = {0, 2, 10, 4};  // X 0..10, Y 2..4
  Fields f = FromSetting(1, stored);
  EXPECT_EQ(f.texts[kXDiv], "1.000000");
  EXPECT_EQ(f.texts[kYDiv], "1.000000") << "the shared division";
  // X spans ten divisions of 1, so Y gets ten as well: 3 - 5 to 3 + 5.
  EXPECT_EQ(f.texts[kYMax], "8.000000") << "Y rebuilt around its centre 3";
  f.texts[kXDiv] = CheckDivision("2");
  ASSERT_EQ(f.texts[kXDiv], "2.000000");
  // The flag selects X (true) or Y (false). X becomes 5 ± 10 at division 2. The new division must
  // be copied to Y before the second call, which then gives 3 ± 10.
  UpdateAxisData(f, true);
  f.texts[kYDiv] = f.texts[kXDiv];
  UpdateAxisData(f, false);
  EXPECT_EQ(f.texts[kXMin], "-5.000000");
  EXPECT_EQ(f.texts[kXMax], "15.000000");
  EXPECT_EQ(f.texts[kYMin], "-7.000000");
  EXPECT_EQ(f.texts[kYMax], "13.000000");
  EXPECT_TRUE(IsChanged(f, 1, stored));
  const std::array<double, 4> limits = Limits(f);
  EXPECT_EQ(limits[0], -5.0);
  EXPECT_EQ(limits[2], 15.0);
}

TEST(TrackScaleDialog, LimitsAndDivisionsRefused) {
  // The third argument is the opposite limit of the same axis, and an empty result means refused.
  EXPECT_EQ(CheckLimit(kXMax, "5", "5"), "") << "the difference must exceed 1e-8";
  EXPECT_EQ(CheckLimit(kXMax, "05.5", "4"), "5.500000") << "tidied before the check";
  EXPECT_EQ(Tidied("-05.000000"), "-5.000000");
  EXPECT_EQ(CheckLimit(kXMax, "5.0000001", "4"), "") << "seven fraction digits";
  EXPECT_EQ(CheckLimit(kXMin, "6", "5"), "") << "a minimum above the maximum";
  EXPECT_EQ(CheckLimit(kYMin, "-3.5", "5"), "-3.500000");
  EXPECT_EQ(CheckLimit(kYMax, "1234567", "0"), "");
  for (const char* text : {"0", "-1", "123456", ""}) EXPECT_EQ(CheckDivision(text), "") << text;
  EXPECT_EQ(CheckDivision("0.5"), "0.500000");
  const double stored[4] = {0, 0, 10, 10};
  Fields f = FromSetting(0, stored);
  EXPECT_FALSE(IsChanged(f, 0, stored));
  // The limit moves by 1e-9, under the tolerance, so differing texts alone do not count as a
  // change.
  f.texts[kYMax] = "10.000000001";
  EXPECT_FALSE(IsChanged(f, 0, stored)) << "below 1e-8";
}

}  // namespace
