// The two-point measurement, its snapping reach, the search point and the
// radius measurement of the curve control model.

#include "CurveInteractionSupport.h"

#include <gtest/gtest.h>

namespace {

using curvetest::InteractionScene;

// Gives 41 points on one straight line: X runs from 0 to 10 in steps of 0.25 and Y from offset to
// offset + 4, so the last valid index is 40 and no three points define a circle.
curvetest::CurveValues Diagonal(const char* name, double offset) {
  curvetest::CurveValues v;
  v.name = name;
  for (int i = 0; i <= 40; ++i) v.x.push_back(i * 0.25), v.y.push_back(offset + i * 0.1);
  return v;
}

InteractionScene RandomScene() { return InteractionScene(GRAPH_RANDOM, 800, 600, {Diagonal("p", 0.0)}); }

// A point of the curve whose neighbourhood holds no grid crossing.
int FreePoint(const InteractionScene& s) {
  // Tries points 5 to 34 and takes the first where neither the point itself nor the pixel 7 to its
  // right finds a crossing, so that clicks slightly beside the point are judged by the curve
  // alone. The upper bound also keeps i + 3, at most 37, a valid index for the callers.
  for (int i = 5; i < 35; ++i) {
    _dbPoint cross;
    KYRPOINT p = s.At(0, i);
    if (!s.model.NearestGridCross(KYRPOINT{p.x + 7, p.y}, cross) && !s.model.NearestGridCross(p, cross)) return i;
  }
  return -1;
}

TEST(CurveMeasure, PlacementWalksTheStates) {
  auto s = RandomScene();
  s.model.CurveDeal(CONVERT_MEASURE, 1);
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_ON);
  const int i = FreePoint(s);
  ASSERT_GE(i, 0);
  s.Click(s.At(0, i));
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_FIRST_POINT);
  EXPECT_EQ(s.model.ChangeMeasurePoint(), 0);
  _MEASUREPOINT first;
  ASSERT_EQ(s.model.GetMeasureFirPoint(first), 1);
  EXPECT_EQ(first.nPointIndex, i);
  // The record holds data coordinates, not pixels: point i of Diagonal lies at X = i * 0.25.
  EXPECT_DOUBLE_EQ(first.x, i * 0.25);
  s.Click(s.At(0, i + 3));
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_BOTH_POINTS);
  EXPECT_EQ(s.model.ChangeMeasurePoint(), 1);
  s.Click(s.At(0, i + 1));  // a third click starts a new pair
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_FIRST_POINT);
  // The new pair has to overwrite the old first point, so the record must now name i + 1 instead
  // of i.
  ASSERT_EQ(s.model.GetMeasureFirPoint(first), 1);
  EXPECT_EQ(first.nPointIndex, i + 1);
}

TEST(CurveMeasure, SixPixelsFromACurvePointIsTooFarFromAnAuxCrossingNot) {
  auto s = RandomScene();
  const int i = FreePoint(s);
  ASSERT_GE(i, 0);
  s.model.CurveDeal(CONVERT_MEASURE, 1);
  const KYRPOINT p = s.At(0, i);
  // The click at 6 pixels must place nothing, which leaves the same model ready for the click at 5
  // pixels to set the first point.
  s.Click(KYRPOINT{p.x + 6, p.y});
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_ON);
  s.Click(KYRPOINT{p.x + 5, p.y});
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_FIRST_POINT);

  // Two auxiliary lines crossing at a pixel away from curve and grid.
  auto t = RandomScene();
  // The pixel comes from the first scene but is valid in the second, because both are built with
  // the same size and curve and so map data alike.
  const KYRPOINT c{p.x, p.y - 30};
  double x, y, x1, y1, x2, y2;
  ASSERT_TRUE(t.model.PixelToData(c.x, c.y, x, y));
  ASSERT_TRUE(t.model.PixelToData(c.x - 20, c.y - 20, x1, y1));
  ASSERT_TRUE(t.model.PixelToData(c.x + 20, c.y + 20, x2, y2));
  // The lines are the two diagonals of a square of 40 by 40 pixels around c: one joins (x1, y1) to
  // (x2, y2), the other (x1, y2) to (x2, y1), so they cross at c.
  t.model.AddAuxiliaryLine(_stAuxiliaryLine{x1, y1, x2, y2, 0});
  t.model.AddAuxiliaryLine(_stAuxiliaryLine{x1, y2, x2, y1, 0});
  ASSERT_EQ(t.model.m_AuxCrossLines.size(), 1);
  t.model.CurveDeal(CONVERT_MEASURE, 1);
  // The same 6 pixels that missed the curve point above are within reach of an auxiliary crossing.
  t.Click(KYRPOINT{c.x + 6, c.y});
  EXPECT_EQ(t.model.GetMeasureState(), MEASURE_FIRST_POINT);
  _MEASUREPOINT first;
  ASSERT_EQ(t.model.GetMeasureFirPoint(first), 1);
  EXPECT_EQ(first.bOnCurve, 0);
  // x2 - x1 spans 40 pixels, so a twentieth of it allows an error of two pixels from rounding
  // positions to whole pixels.
  EXPECT_NEAR(first.x, x, 1e-9 + std::fabs(x2 - x1) / 20);
}

TEST(CurveMeasure, EqualDistanceTakesTheCurrentCurve) {
  // Both curves have identical points, so each pick is a tie; with curve 1 current, a search that
  // just kept the first match would wrongly answer 0.
  InteractionScene s(GRAPH_RANDOM, 800, 600, {Diagonal("p", 0.0), Diagonal("q", 0.0)});
  s.model.m_nCurCurve = 1;
  int curve, point;
  ASSERT_TRUE(s.model.PickCurvePoint(s.At(0, 10), curve, point));
  EXPECT_EQ(curve, 1);
  EXPECT_EQ(point, 10);
}

TEST(CurveMeasure, AZoomDropsAPointOnAGridCrossingAndKeepsACurvePoint) {
  auto s = RandomScene();
  s.model.CurveDeal(CONVERT_MEASURE, 1);
  KYRPOINT gp{-1, -1};
  // Looks for a crossing out of the curve's reach, since a click near the curve could be taken as
  // a curve point. Without one gp keeps -1 and the assertion below ends the test.
  for (const _dbPoint& g : s.model.m_GridCrossPoints) {
    KYRPOINT q;
    int curve, point;
    ASSERT_TRUE(s.model.DataToPixel(g.x, g.y, q));
    if (!s.model.PickCurvePoint(q, curve, point)) {
      gp = q;
      break;
    }
  }
  ASSERT_GE(gp.x, 0);
  s.Click(gp);
  ASSERT_EQ(s.model.GetMeasureState(), MEASURE_FIRST_POINT);
  EXPECT_EQ(s.model.IsMeasurePtOnGridCross(), 1);
  s.model.CurveDeal(CONVERT_ZOOMIN, 0);
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_ON);

  auto t = RandomScene();
  t.model.CurveDeal(CONVERT_MEASURE, 1);
  t.Click(t.At(0, FreePoint(t)));
  t.model.CurveDeal(CONVERT_ZOOMIN, 0);
  EXPECT_EQ(t.model.GetMeasureState(), MEASURE_FIRST_POINT);
}

TEST(CurveMeasure, ARestoredRecordWithUnknownCurvesAndStatesIsChecked) {
  auto s = RandomScene();
  _stGraphicOperation op;
  // State 3 claims a complete pair, yet the scene has only curve 0, and that curve has 41 points,
  // so index 9999 is out of range too.
  op.MeasureState = 3;
  op.FirstPoint = _MEASUREPOINT{1, 0, 7, 3, 0, 0};  // no curve 7
  op.SecondPoint = _MEASUREPOINT{1, 0, 0, 9999, 0, 0};
  op.nAuxState = 42;
  op.nAreaState = 3;
  op.nAreaStart = 5;
  op.nAreaEnd = 5000;
  // Restoring resets the unknown auxiliary state at once. The measure getters already guard
  // themselves before any rebuild: the missing curve is refused, while index 9999 is read as 40.
  s.model.ResetGraphicOperation(op);
  EXPECT_EQ(s.model.m_nAuxState, 0);
  _MEASUREPOINT p;
  EXPECT_EQ(s.model.GetMeasureFirPoint(p), 0);
  EXPECT_EQ(s.model.GetMeasureSecPoint(p), 1);  // read clamped into the curve
  EXPECT_EQ(p.nPointIndex, 40);
  // The rebuild settles the rest: the pair is dropped but the measuring mode stays on, and the
  // area from 5 to 5000 is cleared rather than cut to the curve.
  s.model.Rebuild();
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_ON);
  EXPECT_EQ(s.model.m_nAreaState, 0);
}

TEST(CurveMeasure, ACurveWithoutPointsHasNoMeasurePoint) {
  auto s = RandomScene();
  // The fields are set directly because an empty curve offers nothing to click; clamping index 4
  // cannot help when no index is valid.
  s.model.m_nMeasureState = MEASURE_FIRST_POINT;
  s.model.m_MeasureFirst = _MEASUREPOINT{1, 0, 0, 4, 0, 0};
  s.model.GetCurveAt(0)->m_XArray.SetSize(0);
  s.model.GetCurveAt(0)->m_YArray.SetSize(0);
  _MEASUREPOINT p;
  EXPECT_EQ(s.model.GetMeasureFirPoint(p), 0);
}

TEST(CurveMeasure, RadiusRectangleReplacesTheLastOne) {
  auto s = RandomScene();
  s.model.CurveDeal(CONVERT_RADIUS_MEASURE, 1);
  const auto& g = s.model.m_rcGrid;
  s.Drag(KYRPOINT{g.left + 5, g.top + 5}, KYRPOINT{g.right - 5, g.bottom - 5});
  EXPECT_EQ(s.model.m_nRadiusState, 3);
  EXPECT_EQ(s.model.IsRadiusMeasureCompleted(), 1);
  // Starts at the same corner and ends 45 pixels further in, so a kept first rectangle would show
  // as a count of 2.
  s.Drag(KYRPOINT{g.left + 5, g.top + 5}, KYRPOINT{g.right - 50, g.bottom - 50});
  EXPECT_EQ(s.model.GetAreaCount(), 1);
  EXPECT_EQ(s.model.GetCurveRadius(0, 0, 1), QString::fromUtf8("\u221e"));  // points in line: no circle
  EXPECT_EQ(s.model.GetCurveRadius(0, 1, 1), "");
  s.model.m_rcGrid = KYRRECT{0, 0, 350, 700};
  EXPECT_EQ(s.model.GetRoundCircleRadius(0), 140);
}

TEST(CurveMeasure, SearchPointBetweenEqualXTakesTheNearerPoint) {
  std::vector<double> x{1, 2, 2, 3}, y{10, 20, 30, 40};
  InteractionScene s(GRAPH_FFT, 800, 500, {curvetest::Points(x, y, "a"), curvetest::Points({1, 2, 3}, {0, 0, 0}, "m")});
  s.model.GetCurveAt(1)->m_nAreaStart = s.model.GetCurveAt(1)->m_nAreaEnd = 1;  // marker at X 2
  // Points 1 and 2 enclose the marker but share X 2, so interpolating between them would divide by
  // 2 - 2 = 0. Both are equally near, and the expected Y is that of the start point, 20 instead of
  // 30.
  s.model.GetCurveAt(0)->m_nAreaStart = 1;
  s.model.GetCurveAt(0)->m_nAreaEnd = 2;
  _dbPoint p;
  int interpolated = 0;
  ASSERT_EQ(s.model.GetSearchPoint(0, p, &interpolated), 1);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(interpolated, 1);
}

}  // namespace
