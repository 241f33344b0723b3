// The time scale dialog's check: divisions, base-point ranges by the sign of
// the data, the six-decimal cut and rounding, the horizontal range from the
// sampling, and the first 32 curves only.

#include "graphdlg/TimeScaleCheck.h"

#include <gtest/gtest.h>

namespace {

using timescale::Check;
using timescale::CurveFacts;
using timescale::Entries;
using timescale::Facts;

CurveFacts Curve(double dataMin, double dataMax) {
  CurveFacts c;
  c.yDiv = 1.0;
  c.yInitDiv = 0.5;
  c.divMin = 1e-6;
  c.divMax = 1024.0;
  c.dataMin = dataMin;
  c.dataMax = dataMax;
  c.basePoint = 0.25;
  c.samplingTime = 2.0;
  return c;
}

Facts OneCurve(double dataMin, double dataMax) {
  Facts f;
  f.hasWindow = true;
  f.curves = {Curve(dataMin, dataMax)};
  f.samplingCycles = {0.001};
  f.xInitDiv = 0.2;
  f.xDivText = QStringLiteral("0.1");
  return f;
}

Entries Enter(const QString& vert, const QString& base, const QString& hori = QStringLiteral("0.1")) {
  Entries e;
  e.vertTexts = {vert};
  e.baseTexts = {base};
  e.horiText = hori;
  return e;
}

TEST(TimeScaleDialog, VerticalDivision) {
  const Facts f = OneCurve(2, 5);
  timescale::Result r = Check(f, Enter("", "1"));
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.message, timescale::kMsgVertDiv);
  EXPECT_EQ(r.args, (QStringList{"1", "0.000001", "1024.000000"}));
  EXPECT_EQ(r.row, 0);
  EXPECT_EQ(r.column, 2);
  EXPECT_EQ(r.restored, "1.000000");
  r = Check(f, Enter("0", "1"));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.vertTexts, QStringList{"0.500000"}) << "0 becomes the initial division";
  EXPECT_EQ(Check(f, Enter("2000", "1")).message, timescale::kMsgVertDiv);
}

TEST(TimeScaleDialog, BasePointRangesFollowTheSignOfTheData) {
  struct Case {
    double min, max, lower, upper;
  } cases[] = {{2, 5, 0, 6}, {-5, -2, -6, 0}, {-3, 4, -4, 5}};
  for (const Case& c : cases) {
    const Facts f = OneCurve(c.min, c.max);
    double lower = 0, upper = 0;
    timescale::BasePointRange(c.min, c.max, 1.0, lower, upper);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(Check(f, Enter("1", QString::number(c.lower))).ok, 1);
    EXPECT_EQ(Check(f, Enter("1", QString::number(c.upper))).ok, 1);
    const timescale::Result r = Check(f, Enter("1", QString::number(c.upper + 0.5)));
    EXPECT_EQ(r.message, timescale::kMsgBasePoint);
    EXPECT_EQ(r.restored, "0.250000");
    EXPECT_EQ(r.column, 3);
  }
}

TEST(TimeScaleDialog, BasePointTextsCutRoundedAndCounted) {
  Facts f = OneCurve(100, 200);
  timescale::Result r = Check(f, Enter("1", "123.4567891"));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.basePoints, QList<double>{123.456789});
  // Data up to 9.5 allow one integer digit: 10 is refused although in [0, 10.5].
  f = OneCurve(2, 9.5);
  EXPECT_EQ(Check(f, Enter("1", "10")).message, timescale::kMsgBasePoint);
  // Bounds rounded to six decimals first.
  f = OneCurve(2, 4.9999996);
  EXPECT_EQ(Check(f, Enter("1", "6")).ok, 1);
  f = OneCurve(2, 5.0000004);
  EXPECT_EQ(Check(f, Enter("1", "6.000001")).message, timescale::kMsgBasePoint);
  // A lone plus sign is 0, in range for data around zero; the cut to six
  // decimals drops the minus of a zero, so a lone minus is an empty entry.
  EXPECT_EQ(Check(OneCurve(-3, 4), Enter("1", "+")).basePoints, QList<double>{0.0});
  EXPECT_EQ(Check(OneCurve(-3, 4), Enter("1", "-")).message, timescale::kMsgBasePoint);
}

TEST(TimeScaleDialog, HorizontalDivision) {
  Facts f = OneCurve(2, 5);
  double min = 0, max = 0;
  timescale::HorizontalRange(f, min, max);
  EXPECT_EQ(min, 0.0001);
  EXPECT_EQ(max, 20.0);
  timescale::Result r = Check(f, Enter("1", "1", "100000"));
  EXPECT_EQ(r.message, timescale::kMsgHoriDiv);
  EXPECT_EQ(r.row, -1);
  EXPECT_EQ(r.args, (QStringList{"0.000100", "20.000000"}));
  EXPECT_EQ(r.restored, "0.1");
  EXPECT_EQ(Check(f, Enter("1", "1", "0.00005")).message, timescale::kMsgHoriDiv);
  r = Check(f, Enter("1", "1", "0"));
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.horiText, "0.200000") << "0 becomes the current curve's initial division";
  EXPECT_TRUE(r.horiChanged);
  EXPECT_EQ(Check(f, Enter("1", "1", "+")).horiText, "0.200000");
  r = Check(f, Enter("1", "1", "0.1"));
  EXPECT_FALSE(r.horiChanged);
  // A node without sampling cycles: the smallest division is 1e-6.
  f.samplingCycles.clear();
  timescale::HorizontalRange(f, min, max);
  EXPECT_EQ(min, 1e-6);
}

TEST(TimeScaleDialog, OnlyTheShownRowsAndNothingWithoutAGraphWindow) {
  Facts f = OneCurve(2, 5);
  f.curves = QList<CurveFacts>(40, Curve(2, 5));
  f.curves[35].dataMax = 1e9;  // a curve that is not shown does not limit anything
  Entries e;
  for (int i = 0; i < 32; ++i) {
    e.vertTexts << "1";
    e.baseTexts << "3";
  }
  e.horiText = "0.1";
  const timescale::Result r = Check(f, e);
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.basePoints.size(), 32) << "curves 33-40 keep their settings";
  f.hasWindow = false;
  const timescale::Result none = Check(f, e);
  EXPECT_EQ(none.ok, 0);
  EXPECT_EQ(none.message, 0u);
}

}  // namespace
