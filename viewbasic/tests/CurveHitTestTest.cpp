// Hit tests, nearest-point and index searches, and the radius fit.

#include "Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A torque-graph curve whose screen points are exactly the given pixels.
std::unique_ptr<CCurve> CurveAt(const std::vector<KYRPOINT>& pixels) {
  auto c = std::make_unique<CCurve>();
  c->m_nGraphType = GRAPH_TORQUE;
  std::vector<double> x, y;
  for (const auto& p : pixels) {
    x.push_back(p.x);
    // Data y grows upwards and screen y downwards, so the sign is turned here. With one pixel per
    // unit, each point comes back at its given pixel.
    y.push_back(-p.y);
  }
  c->SetValues(x.data(), y.data(), static_cast<int>(x.size()));
  // The scales have to be set before CalcPoints, which works out the screen points from them.
  c->m_dXPixPerUnit = 1;
  c->m_dYPixPerUnit = 1;
  c->CalcPoints({0, 0, 1000, 1000}, 0, 0);
  return c;
}

// A return of 1 with index -1 is a hit on a segment with no point named. On the steep segment,
// from 140,140 to 142,300, the index is that of the nearer end: 1 at y 200 and 2 at y 260.
TEST(CurveHitTest, SegmentsAndEnds) {
  auto c = CurveAt({{100, 100}, {140, 140}, {142, 300}, {300, 300}});
  ASSERT_EQ(c->GetScreenPoint(1), (KYRPOINT{140, 140}));
  struct Case { KYRPOINT p; int hit, index; };
  const Case cases[] = {
      {{120, 117}, 1, -1},   // 3 pixels above the middle of the sloping segment
      {{120, 113}, 0, -1},   // 7 pixels above
      {{96, 100}, 1, 0},     // left of the first point, within 6 pixels
      {{93, 100}, 0, -1},    // too far left
      {{305, 302}, 1, 3},    // right of the last point
      {{141, 200}, 1, 1},    // on the steep segment, nearer its top
      {{141, 260}, 1, 2},    // nearer its bottom
      {{139, 141}, 1, 1},    // near a point
  };
  for (const auto& k : cases) {
    // The start value 99 is no valid result, so a HitTest that failed to set index would be
    // noticed.
    int index = 99;
    EXPECT_EQ(c->HitTest(k.p, index), k.hit) << k.p.x << "," << k.p.y;
    EXPECT_EQ(index, k.index) << k.p.x << "," << k.p.y;
  }
  // A hidden curve is not hit, even at a place that hit a moment ago.
  c->m_bVisible = 0;
  int index;
  EXPECT_EQ(c->HitTest({120, 117}, index), 0);
  CCurve empty;
  EXPECT_EQ(empty.HitTest({0, 0}, index), 0);
  EXPECT_EQ(index, -1);
}

// Points 1 and 3 share a place, and the lower index wins. From 11,3 to 10,0 the distance is the
// root of 1 + 9. At 50,50 nothing is near enough and the result is 0, yet index still names the
// nearest point, 2.
TEST(CurveHitTest, NearestPoint) {
  auto c = CurveAt({{0, 0}, {10, 0}, {20, 0}, {10, 0}});
  double d;
  int index;
  EXPECT_EQ(c->FindNearestPoint(d, {11, 3}, index), 1);
  EXPECT_EQ(index, 1);  // the first of two equally near points
  EXPECT_NEAR(d, std::sqrt(10.0), 1e-12);
  EXPECT_EQ(c->FindNearestPoint(d, {50, 50}, index), 0);
  EXPECT_EQ(index, 2);
}

// Rounding 0 goes up, 1 goes down and 2 takes the nearest. Pixel 45 lies halfway between points 4
// and 5, and under 2 the tie goes to the lower one. Pixels outside the curve give its first or
// last point.
TEST(CurveHitTest, PointIndexAtPixel) {
  auto c = CurveAt({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}});
  const struct { int x, rounding, want; } cases[] = {
      {45, 1, 4}, {45, 0, 5}, {45, 2, 4}, {47, 2, 5}, {-3, 2, 0}, {99, 0, 6}, {30, 0, 3}};
  for (const auto& k : cases) {
    int index = -7;
    c->GetPointIndexAtPixel(k.x, index, k.rounding);
    EXPECT_EQ(index, k.want) << k.x << " " << k.rounding;
  }
  EXPECT_EQ(c->GetPointX(-4), 0);
  EXPECT_EQ(c->GetPointX(100), 60);
  // The index 1000 is limited to the last point, so the distance is 60 - 50.
  EXPECT_EQ(c->GetPixelDistance(5, 1000), 10);
  // A negative first index gives 0; taking it as point 0 would give 30.
  EXPECT_EQ(c->GetPixelDistance(-1, 3), 0);
  CCurve empty;
  EXPECT_EQ(empty.GetPointX(0), -1);
}

TEST(CurveHitTest, IndexOfXValue) {
  const int n = 35000;
  std::vector<double> x(n), y(n, 0.0);
  for (int i = 0; i < n; ++i) x[i] = i * 0.5;
  CCurve c;
  c.m_nGraphType = GRAPH_TORQUE;
  c.SetValues(x.data(), y.data(), n);
  const double last = (n - 1) * 0.5;
  const struct { double x; int forward, rounding, clamp, want; } cases[] = {
      {last + 0.25, 1, 2, 1, n - 1}, {last + 0.25, 1, 2, 0, -1}, {-1, 0, 2, 1, 0}, {-1, 0, 2, 0, -1},
      {12345.5, 1, 2, 0, 24691},     {12345.5, 0, 2, 0, 24691},  {12345.6, 1, 1, 0, 24691},
      {12345.6, 1, 0, 0, 24692},     {12345.6, 0, 2, 0, 24691},  {12345.9, 0, 2, 0, 24692},
      {12345.75, 1, 2, 0, 24691},    {3.25, 0, 0, 0, 7},
  };
  for (const auto& k : cases) {
    int index = 99;
    c.GetIndexOfXValue(k.x, index, k.forward, k.rounding, 0, k.clamp);
    EXPECT_EQ(index, k.want) << k.x << " fwd " << k.forward << " rnd " << k.rounding;
  }
  CCurve one;
  one.SetValues(x.data(), y.data(), 1);
  int index = 5;
  // A single point is too few for the search, so the result is -1 even with clamp on.
  one.GetIndexOfXValue(0, index, 1, 2, 0, 1);
  EXPECT_EQ(index, -1);
}

// Zero counts as non-negative, so index 3 is expected rather than 4. The function depends on
// computed points and gives -1 until CalcPoints has run.
TEST(CurveHitTest, FirstNonNegativeIndex) {
  std::vector<double> x{-3, -2, -1, 0, 1}, y(5, 0.0);
  CCurve c;
  c.m_nGraphType = GRAPH_TORQUE;
  c.SetValues(x.data(), y.data(), 5);
  EXPECT_EQ(c.GetFirstNonNegativeIndex(), -1);  // no points yet
  c.m_dXInitDiv = 1;
  c.CalcPoints({0, 0, 10, 10}, 0, 0);
  EXPECT_EQ(c.GetFirstNonNegativeIndex(), 3);
}

_DBRECT Box(double x1, double y1, double x2, double y2) { return _DBRECT{x1, y1, x2, y2}; }

TEST(CurveRadius, BoxesAndFit) {
  std::vector<double> x, y;
  for (int i = 0; i < 9; ++i) {  // nine points on a circle of radius 5 about (2, -1)
    const double t = 2 * M_PI * i / 9;
    x.push_back(2 + 5 * std::cos(t));
    y.push_back(-1 + 5 * std::sin(t));
  }
  for (int i = 0; i < 9; ++i) {  // nine points on a line far away
    x.push_back(100 + i);
    y.push_back(100 + 2 * i);
  }
  x.push_back(-50);  // two points alone in a box
  y.push_back(-50);
  x.push_back(-51);
  y.push_back(-51);
  CCurve c;
  c.m_nGraphType = GRAPH_RANDOM;
  c.SetValues(x.data(), y.data(), static_cast<int>(x.size()));
  EXPECT_EQ(c.CollectRadiusPoints({}), 0);
  // The boxes name their corners in different orders, which must not matter. Each box gets its own
  // index array, and m_RadiusArray later holds the results in the same order.
  ASSERT_EQ(c.CollectRadiusPoints({Box(-10, 10, 10, -10), Box(99, 99, 110, 120), Box(-60, -40, -45, -55)}), 1);
  ASSERT_EQ(c.m_RadiusIndexArrays.size(), 3u);
  EXPECT_EQ(c.m_RadiusIndexArrays[0]->size(), 9u);
  EXPECT_EQ(c.m_RadiusIndexArrays[2]->size(), 2u);
  ASSERT_EQ(c.CalcRadii(), 1);
  ASSERT_EQ(c.m_RadiusArray.size(), 3u);
  // The circle gives its radius, the points on a straight line give -1, and the box with only two
  // points gives 0.
  EXPECT_NEAR(c.m_RadiusArray[0], 5, 1e-9);
  EXPECT_EQ(c.m_RadiusArray[1], -1);
  EXPECT_EQ(c.m_RadiusArray[2], 0);
}

// 0,0 and 1,1 and 2,0 are all at distance 1 from 1,0. Their order is varied because the
// perpendicular bisector of a horizontal segment is vertical and has no finite slope. Three points
// on a line have no centre, and the result is then 0.
TEST(CurveRadius, CircleCentre) {
  double cx = 0, cy = 0;
  EXPECT_EQ(CircleCentre({0, 0}, {1, 1}, {2, 0}, cx, cy), 1);
  EXPECT_DOUBLE_EQ(cx, 1);
  EXPECT_DOUBLE_EQ(cy, 0);
  EXPECT_EQ(CircleCentre({0, 0}, {2, 0}, {1, 1}, cx, cy), 1);  // first segment horizontal
  EXPECT_DOUBLE_EQ(cx, 1);
  EXPECT_DOUBLE_EQ(cy, 0);
  EXPECT_EQ(CircleCentre({1, 1}, {0, 0}, {2, 0}, cx, cy), 1);  // second segment horizontal
  EXPECT_DOUBLE_EQ(cx, 1);
  EXPECT_DOUBLE_EQ(cy, 0);
  EXPECT_EQ(CircleCentre({0, 0}, {1, 0}, {2, 0}, cx, cy), 0);
  EXPECT_EQ(CircleCentre({0, 0}, {1, 1}, {2, 2}, cx, cy), 0);
  // The corners may come in either order, and the border itself counts as inside: 1,2 is a corner
  // of this box, while 1.0001 is just outside.
  EXPECT_EQ(IsInDbRect(Box(1, 5, -1, 2), 1, 2), 1);
  EXPECT_EQ(IsInDbRect(Box(1, 5, -1, 2), 1.0001, 2), 0);
}

}  // namespace

namespace {

// Indices computed from screen positions or data stay inside the arrays.
TEST(CurveHitTest, IndicesAreClampedToTheArrays) {
  auto c = CurveAt({{10, 10}, {20, 20}, {30, 30}});
  EXPECT_EQ(c->GetScreenPoint(-7), (KYRPOINT{10, 10}));
  EXPECT_EQ(c->GetScreenPoint(1 << 30), (KYRPOINT{30, 30}));
  // The far index is limited to the last point, at x 30, so the distance from x 10 is 20.
  EXPECT_EQ(c->GetPixelDistance(0, 1 << 30), 20);
  int index = 5;
  c->GetPointIndexAtPixel(1 << 30, index, 2);
  EXPECT_EQ(index, 2);
  // No int can hold a position worked out from 1e300, so it has to be limited before any
  // conversion to an index.
  c->GetIndexOfXValue(1e300, index, 1, 2, 1, 1);
  EXPECT_EQ(index, 2);
  c->GetIndexOfXValue(-1e300, index, 0, 2, 1, 1);
  EXPECT_EQ(index, 0);
  auto single = CurveAt({{5, 5}});
  // One point has no segment, but it can still be hit from 2 pixels away.
  EXPECT_EQ(single->HitTest({7, 5}, index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(single->GetPixelDistance(0, 3), 0);
  CCurve empty;
  EXPECT_EQ(empty.GetScreenPoint(3), (KYRPOINT{}));
  // An empty curve also gives index 0 here, so a caller cannot take 0 as proof that a point
  // exists.
  empty.GetPointIndexAtPixel(10, index, 2);
  EXPECT_EQ(index, 0);
  double d;
  EXPECT_EQ(empty.FindNearestPoint(d, {0, 0}, index), 0);
  EXPECT_EQ(empty.GetFirstNonNegativeIndex(), -1);
  // Having nothing to fit is a success with an empty result.
  EXPECT_EQ(empty.CalcRadii(), 1);
  EXPECT_TRUE(empty.m_RadiusArray.empty());
}

}  // namespace
