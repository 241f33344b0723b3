// The spin edit's processing: clamp, snap to the step, the shown decimals
// (cut, never rounded), and the snap's bounded search.

#include "SpinProcessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Feeds typed texts and click counts to ProcessSpinText and compares the shown text, then checks
// cutting and snapping on their own. Spin fills the settings by position, so its arguments must
// keep the struct's field order.
stSpinEditConfigInfo Spin(double upper, double lower, double step, int decimals, int snap, int process) {
  return {upper, lower, step, decimals, snap, process};
}

struct SpinCase {
  stSpinEditConfigInfo info;
  const char* text;
  int clicks;
  const char* shown;
};

// Snapping goes away from zero (3.2 to 3.5, -3.2 to -3.5), but a value already on a step stays,
// even 0.3, which 3 * 0.1 misses in binary. Limits of 0 and 0 do not clamp, and a process setting
// of 0 ignores the clicks.
const SpinCase kSpin[] = {
    {Spin(10, 0, 0.5, 1, 1, 1), "3.2", 0, "3.5"},
    {Spin(10, 0, 0.5, 1, 1, 1), "12", 0, "10.0"},
    {Spin(10, 0, 0.5, 1, 1, 1), "9.8", 1, "10.0"},
    {Spin(10, 0, 0.5, 1, 1, 1), "3.5", 0, "3.5"},
    {Spin(10, 0, 0.5, 1, 1, 1), "-1", 0, "0.0"},
    {Spin(10, 0, 0.5, 1, 1, 1), "4", -2, "3.0"},
    {Spin(0, 0, 0.5, 1, 1, 1), "-3.2", 0, "-3.5"},
    {Spin(0, 0, 1, 0, 0, 1), "2.9", 0, "2"},
    {Spin(0, 0, 1, 8, 0, 1), "1.123456789", 0, "1.12345678"},
    {Spin(0, 0, 1, -1, 0, 1), "5", 0, ""},
    {Spin(10, 0, 0.5, 1, 1, 0), "3.2", 3, "3.2"},
    {Spin(0, 0, 0.1, 1, 1, 1), "0.3", 0, "0.3"},
    {Spin(0, 0, 0, 2, 1, 1), "1.234", 0, "1.23"},
};

TEST(PopupEdit, SpinProcessingTable) {
  for (const SpinCase& c : kSpin)
    EXPECT_EQ(ProcessSpinText(c.info, c.text, c.clicks), c.shown) << c.text << " clicks " << c.clicks;
}

TEST(PopupEdit, ShownValuesAreCutNotRounded) {
  EXPECT_EQ(ShowSpinValue(2.999, 2), "2.99");
  EXPECT_EQ(ShowSpinValue(1e-17, 3), "0.000");
  EXPECT_EQ(ShowSpinValue(-0.25, 0), "-0");
}

TEST(PopupEdit, SnapEndsForHugeAndTinyRatios) {
  // Above 2^53 steps the multiples are no longer exact: no snap.
  EXPECT_EQ(SnapSpinValue(1e300, 1e-10, 2), 1e300);
  EXPECT_EQ(SnapSpinValue(std::numeric_limits<double>::infinity(), 1, 1),
            std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(SnapSpinValue(7.3, -2, 1), 8.0);  // |step|
  // Doubles near 1e15 lie 0.125 apart, so the fraction survives as 0.25 and still snaps up.
  EXPECT_DOUBLE_EQ(SnapSpinValue(1e15 + 0.3, 1, 1), 1e15 + 1);
}

TEST(PopupEdit, StartSettingsDoNotProcess) {
  const stSpinEditConfigInfo start = PopupEditStartSpinInfo();
  // Processing with -1 decimals would give an empty text, so the unchanged text below shows none
  // took place.
  EXPECT_EQ(start.nDecimals, -1);
  EXPECT_EQ(start.nSnap, -1);
  EXPECT_EQ(ProcessSpinText(start, "12.345", 1), "12.345");
}

}  // namespace
