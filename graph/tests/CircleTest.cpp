// The circle test: trim, centre, radius error, roundness, division and plot.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CURVCALC32/curvcalc.h"

namespace {

struct Circle {
  std::vector<double> x, y, px, py;
  _stConvertData in{};
  _stConvertedResult out{};
};

// n points from angle 0 sweeping `turns` full turns around (cx, cy), radius
// r(θ) = radius + lobes · cos(4θ).
Circle MakeCircle(int n, double turns, double radius, double lobes = 0.0, double cx = 1.0, double cy = 2.0) {
  Circle c;
  for (int j = 0; j < n; ++j) {
    const double t = 2 * M_PI * turns * j / n;
    const double r = radius + lobes * std::cos(4 * t);
    c.x.push_back(cx + r * std::cos(t));
    c.y.push_back(cy + r * std::sin(t));
  }
  c.px.assign(n, 0.0);
  c.py.assign(n, 0.0);
  c.in = {c.x.data(), c.y.data(), n, 0, 0, 10.0, 10.0, 14.0, 0, 2.0, 0.0, 0.0};
  c.out = {c.px.data(), c.py.data(), 0, 0, 0, 0, 0, 0, 0};
  return c;
}

TEST(CircleError, ReferenceCircleLandsOnThePlotRadius) {
  Circle c = MakeCircle(3600, 1.0, 10.0);
  ASSERT_EQ(grphConvertCircularError(&c.in, &c.out), 0);
  // One turn sweeps less than 2.5 pi: no trim window, points 0 .. n-3.
  EXPECT_EQ(c.out.count, 3598);
  EXPECT_NEAR(c.out.centerX, 1000.0, 1e-6);
  EXPECT_NEAR(c.out.centerY, 2000.0, 1e-6);
  EXPECT_NEAR(c.out.radiusError, 0.0, 1e-6);
  EXPECT_NEAR(c.out.roundness, 0.0, 1e-6);
  EXPECT_DOUBLE_EQ(c.out.division, 2.0);
  for (int j = 0; j < c.out.count; j += 97) EXPECT_NEAR(std::hypot(c.px[j], c.py[j]), 14.0, 1e-6);
}

TEST(CircleError, OneDivisionOfRadialErrorIsOnePlotUnit) {
  Circle c = MakeCircle(3600, 1.0, 10.002);
  ASSERT_EQ(grphConvertCircularError(&c.in, &c.out), 0);
  EXPECT_NEAR(c.out.radiusError, -2.0, 1e-6);
  for (int j = 0; j < c.out.count; j += 97) EXPECT_NEAR(std::hypot(c.px[j], c.py[j]), 15.0, 1e-6);
}

TEST(CircleError, RoundnessAndZoneSpreadOfFourLobes) {
  const double a = 0.002;
  Circle c = MakeCircle(3600, 1.0, 10.0, a);
  ASSERT_EQ(grphConvertCircularError(&c.in, &c.out), 0);
  // Outside the 10 degree zones the radius runs from 10 - a (at 45 degrees)
  // to about 10 + a cos 40°; inside a zone from that to 10 + a.
  EXPECT_NEAR(c.out.roundness, a * (1 + std::cos(40 * M_PI / 180)) * 1000, 0.01);
  EXPECT_NEAR(c.out.zoneSpread, a * (1 - std::cos(40 * M_PI / 180)) * 1000, 0.01);
  EXPECT_NEAR(c.out.radiusError, -a * 1000, 1e-6);
}

struct DivisionCase {
  const char* name;
  double radius, lobes;
  uint32_t autoDivision, deviationDivision;
  double division;
  double expected;
};

const DivisionCase kDivisionCases[] = {
    // Largest deviation 0.0045 mm: 1.5 µm per division, rounded up.
    {"Deviation", 10.0, 0.00225, 1, 1, 2.0, 2.0},
    // Radius error 0.003 mm: half of it is 1.5 µm, rounded up.
    {"RadiusError", 9.997, 0.0, 1, 0, 2.0, 2.0},
    {"Fixed", 10.0, 0.001, 0, 0, 5.0, 5.0},
    {"FixedZeroIsTwo", 10.0, 0.001, 0, 0, 0.0, 2.0},
};

TEST(CircleError, DivisionTable) {
  for (const auto& d : kDivisionCases) {
    Circle c = MakeCircle(3600, 1.0, d.radius, d.lobes);
    c.in.autoDivision = d.autoDivision;
    c.in.deviationDivision = d.deviationDivision;
    c.in.division = d.division;
    c.in.offsetX = 3.0;
    ASSERT_EQ(grphConvertCircularError(&c.in, &c.out), 0) << d.name;
    EXPECT_DOUBLE_EQ(c.out.division, d.expected) << d.name;
    // Automatic division resets the offsets; a division of 0 or less becomes 1.
    EXPECT_EQ(c.in.offsetX, d.autoDivision ? 0.0 : 3.0) << d.name;
    if (d.division <= 0.0) {
      EXPECT_EQ(c.in.division, 1.0) << d.name;
    }
  }
}

TEST(CircleError, TrimWindowGrowsWithTheSweep) {
  // Two turns (4 pi) trim 3 pi / 4 at both ends.
  const int n = 7200;
  Circle c = MakeCircle(n, 2.0, 10.0);
  ASSERT_EQ(grphConvertCircularError(&c.in, &c.out), 0);
  const double kept = (4 * M_PI - 2 * 2.356194490192345) / (4 * M_PI);
  EXPECT_NEAR(c.out.count, n * kept, 3);
}

TEST(CircleError, Failures) {
  Circle c = MakeCircle(360, 1.0, 10.0);
  c.in.plotRadius = 0.0;
  EXPECT_EQ(grphConvertCircularError(&c.in, &c.out), 1);
  Circle exact = MakeCircle(360, 1.0, 10.0, 0.0, 0.0, 0.0);
  exact.in.autoDivision = 1;  // radius error 0 gives a division of 0
  exact.in.refRadius = exact.x[0];
  EXPECT_EQ(grphConvertCircularError(&exact.in, &exact.out), 1);
  // All points at one angle cannot be trimmed.
  Circle line = MakeCircle(10, 0.0, 10.0);
  EXPECT_EQ(grphConvertCircularError(&line.in, &line.out), 1);
  EXPECT_EQ(grphConvertCircularError(nullptr, &c.out), 2);
}

}  // namespace
