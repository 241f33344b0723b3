// The error-view scale dialog's texts and check.

#include "graphdlg/ErrScaleCheck.h"

#include <gtest/gtest.h>

namespace {

// Checks the texts, the change test and the division check of the error scale. The division check
// cuts the caller's text in place before judging it.
TEST(TrackScaleDialog, ErrorDivisionTextsAndCheck) {
  EXPECT_EQ(errscale::StoredText(0.0015), "0.002");
  EXPECT_EQ(errscale::StoredText(2.0), "2");
  EXPECT_EQ(errscale::AutoText(0.0125), "0.0125");
  EXPECT_FALSE(errscale::IsChanged(0, true, "2", 0, 2.0)) << "unchanged";
  EXPECT_TRUE(errscale::IsChanged(0, true, "2.5", 0, 2.0));
  EXPECT_FALSE(errscale::IsChanged(1, false, "9", 1, 2.0)) << "a disabled edit is not compared";
  EXPECT_TRUE(errscale::IsChanged(1, false, "2", 0, 2.0));
  // Cutting after three decimals leaves 0, where rounding up would have left 0.001.
  QString text = "0.0005";
  EXPECT_FALSE(errscale::CheckDivision(text)) << "cut to 0 and refused";
  text = "1.23456";
  EXPECT_TRUE(errscale::CheckDivision(text));
  EXPECT_EQ(text, "1.234");
  text = "1234567";
  EXPECT_FALSE(errscale::CheckDivision(text));
}

}  // namespace
