// Move, zoom and scroll commands, the zoom limits, the torque zoom box, the
// zoom to a data rectangle, and the restore that returns the exact view.

#include "CurveModelSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

using namespace curvetest;

// A time scene whose grid is exactly width x height (labels off).
Scene TimeScene(int width, int height, std::vector<CurveValues> curves) {
  // The added 67 and 58 are the borders around the grid. A 500 x 400 grid therefore needs a scene
  // of 567 x 458.
  return Scene(GRAPH_TIME, width + 67, height + 58, std::move(curves), false);
}

TEST(CurveZoom, ZoomBoxOfHundredByFifty) {
  for (int same : {0, 1}) {
    Scene s = TimeScene(500, 400, {Sine(1000, 0.001, 2)});
    ASSERT_EQ(s.model.m_rcGrid.Width(), 500);
    ASSERT_EQ(s.model.m_rcGrid.Height(), 400);
    s.model.SetSameScale(same);
    const KYRRECT g = s.model.m_rcGrid;
    // The corners come with left and right swapped, so the box must be put in order first. It is
    // 100 x 50 pixels, giving zooms of 500 / 100 = 5 and 400 / 50 = 8. With the same scale both
    // axes take the smaller one, so the whole box still fits.
    s.model.ZoomToPixelRect(g.left + 200, g.top + 100, g.left + 100, g.top + 150);
    const CCurve* c = s.model.GetCurveAt(0);
    EXPECT_DOUBLE_EQ(c->m_dXZoom, 5) << same;
    EXPECT_DOUBLE_EQ(c->m_dYZoom, same ? 5 : 8) << same;
  }
  Scene s = TimeScene(500, 400, {Sine(1000, 0.001, 2)});
  // The rebuild counter shows that an ignored command did no work, which the unchanged zoom alone
  // could not.
  const int rebuilds = s.model.RebuildCount();
  s.model.ZoomToBox({10, 10, 10, 60});  // empty: nothing
  EXPECT_EQ(s.model.RebuildCount(), rebuilds);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_dXZoom, 1);
}

TEST(CurveZoom, ScaleXZoomClamps) {
  Scene s = TimeScene(500, 400, {Sine(100, 0.01, 1)});
  CCurve* c = s.model.GetCurveAt(0);
  // Half of 1 would be 0.5, but the X zoom stops at 1.
  s.model.ScaleXZoom(c, 1, 0.5);
  EXPECT_EQ(c->m_dXZoom, 1);
  c->m_dXZoom = 800;
  s.model.ScaleXZoom(c, 1, 2);
  // 800 * 2 = 1600 is cut to 1024, and the previous zoom is still recorded.
  EXPECT_EQ(c->m_dXZoom, 1024);
  EXPECT_EQ(c->m_dPrevXZoom, 800);
  c->m_dYZoom = 1.0 / 1000;
  s.model.ScaleYZoom(1, 0.5, c);
  // Y may shrink below 1: 1/2000 is raised to the lower limit of 1/1024.
  EXPECT_EQ(c->m_dYZoom, 1.0 / 1024);
}

TEST(CurveZoom, ShiftNeedsAZoomedCurve) {
  Scene s = TimeScene(500, 400, {Sine(100, 0.01, 1)});
  // At zoom 1 the whole curve is already in view, so the shift is refused with 0 and the move
  // stays put.
  EXPECT_EQ(s.model.ShiftX(0.1, 1), 0);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_dXMove, 0);
  s.model.GetCurveAt(0)->m_dXZoom = 3;
  // With 0 as second argument the X move goes down by the amount given.
  EXPECT_EQ(s.model.ShiftX(0.5, 0), 1);
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->m_dXMove, -0.5);
}

TEST(CurveZoom, MoveUpSnapsTheZeroOntoTheGridLine) {
  Scene s = TimeScene(500, 400, {Sine(100, 0.01, 1)});
  CCurve* c = s.model.GetCurveAt(0);
  c->m_dYMove = -0.004;  // the zero 0.004 below the line at 0.2
  // The first step goes to the nearby grid line instead of a full step. Once the zero is on the
  // line, the next call moves by the regular 0.01.
  s.model.MoveUp();
  EXPECT_NEAR(c->m_dYMove, 0, 1e-15);
  s.model.MoveUp();
  // The step is a float constant, and 0.01f widened to double isn't equal to 0.01, hence the cast.
  EXPECT_DOUBLE_EQ(c->m_dYMove, static_cast<double>(0.01f));
  s.model.MoveDown();
  EXPECT_NEAR(c->m_dYMove, 0, 1e-15);
  s.model.MoveLeft();
  s.model.MoveRight();
  EXPECT_EQ(c->m_dXMove, 0);
}

TEST(CurveZoom, HorizontalScrollBar) {
  Scene s = TimeScene(1000, 400, {Sine(1000, 0.001, 1)});
  EXPECT_FALSE(s.model.m_HScroll.bVisible);
  EXPECT_EQ(s.model.m_HScroll.nMax, 0);
  s.model.GetCurveAt(0)->m_dXZoom = 4;
  // Writing the zoom field doesn't touch the scroll bar; its range is derived in the rebuild.
  s.model.Rebuild();
  EXPECT_TRUE(s.model.m_HScroll.bVisible);
  EXPECT_EQ(s.model.m_HScroll.nMin, 0);
  // The range is the zoomed width in pixels, 1000 * 4, and a page is the visible 1000.
  EXPECT_EQ(s.model.m_HScroll.nMax, 4000);
  EXPECT_EQ(s.model.m_HScroll.nPage, 1000);
  EXPECT_EQ(s.model.m_HScroll.nPos, 0);
  s.model.OnHScroll(SB_LINERIGHT, 0);
  // A line step is a tenth of a page, 100 pixels, which is a move of -0.1 plot widths.
  EXPECT_EQ(s.model.m_HScroll.nPos, 100);
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->m_dXMove, -0.1);
  s.model.OnHScroll(SB_RIGHT, 0);
  // The far end puts the position at nMax itself, not at nMax less a page.
  EXPECT_EQ(s.model.m_HScroll.nPos, s.model.m_HScroll.nMax);
  // A thumb position below the range is cut to 0.
  s.model.OnHScroll(SB_THUMBTRACK, -50);
  EXPECT_EQ(s.model.m_HScroll.nPos, 0);
}

TEST(CurveZoom, VerticalScrollBarOfTheTorqueGraph) {
  Scene s(GRAPH_TORQUE, 1067, 458, {Points({0, 50}, {0, 2})}, false);
  CCurve* c = s.model.GetCurveAt(0);
  c->m_dYZoom = 4;
  s.model.Rebuild();
  // Held by reference, so the later checks see the bar as the commands change it.
  const CurveScrollBar& bar = s.model.m_VScroll;
  ASSERT_TRUE(bar.bVisible);
  EXPECT_EQ(bar.nPage, 4000);  // ten units per pixel
  EXPECT_EQ(bar.nMax, 16000);
  // The torque zero is at the bottom, so the view starts at the low end of the bar: 16000 - 4000 =
  // 12000. A line up then takes off a tenth of the page, 400.
  EXPECT_EQ(bar.nPos, 12000);
  s.model.OnVScroll(SB_LINEUP, 0);
  EXPECT_EQ(bar.nPos, 11600);
  EXPECT_DOUBLE_EQ(c->m_dYMove, -0.1);
  s.model.ShiftY(0.05, 0);
  // With 0 as second argument the Y move goes up by the amount, -0.1 + 0.05, the opposite of
  // ShiftX.
  EXPECT_DOUBLE_EQ(c->m_dYMove, -0.05);
}

TEST(CurveZoom, DivisionLimitsOfZoomByFactor) {
  struct Case { double before, k, after; };
  // The factor divides the division. 1.2e-6 / 1.25 = 0.96e-6 is below the limit and becomes 1e-6;
  // 90000 / 0.8 = 112500 is above it and becomes 99999.999999. The other two cases stay within the
  // limits and are taken as they are.
  const Case cases[] = {{1.2e-6, 1.25, 1e-6}, {2e-6, 1.25, 1.6e-6}, {90000, 0.8, 99999.999999}, {1000, 0.8, 1250}};
  for (const auto& k : cases) {
    Scene s = TimeScene(500, 400, {Sine(1000, 0.001, 1)});
    CCurve* c = s.model.GetCurveAt(0);
    // Picks the zoom that yields the wanted starting division. For the large divisions it lies far
    // below 1, so this command is bound by the division and not by the zoom floor of ScaleXZoom.
    c->m_dXZoom = c->m_dXInitDiv / k.before;
    s.model.CurveDeal(k.k > 1 ? CONVERT_ZOOMIN : CONVERT_ZOOMOUT, 0);
    // The tolerance is relative, because the expected divisions range from 1e-6 to nearly 1e5.
    EXPECT_NEAR(c->GetXDivValue(), k.after, k.after * 1e-9) << k.before;
  }
}

TEST(CurveZoom, ZoomInThenOutRestoresRateAndMove) {
  Scene s(GRAPH_RANDOM, 800, 500, {Points({-3, 0, 4}, {-1, 2, 0.5})});
  CCurve* c = s.model.GetCurveAt(0);
  c->m_dXMove = -0.3;
  c->m_dXZoom = 2;
  s.model.CurveDeal(CONVERT_ZOOMIN, 0);
  EXPECT_DOUBLE_EQ(c->m_dXZoom, 2.5);
  s.model.CurveDeal(CONVERT_ZOOMOUT, 0);
  // The factors 1.25 and 0.8 cancel out, but only up to floating-point error, so the check allows
  // a tiny difference.
  EXPECT_NEAR(c->m_dXZoom, 2, 1e-15);
  EXPECT_NEAR(c->m_dXMove, -0.3, 1e-15);
}

TEST(CurveZoom, HorizontalZoomStopsAtTheSamplingCycle) {
  Scene s = TimeScene(500, 400, {Sine(1000, 0.001, 1)});
  // The model learns the sampling cycle by asking its notify object. The second scene below
  // doesn't turn this answer on, so its zooms are plain doublings and halvings.
  s.notify.answerCycle = true;
  s.notify.cycle = 0.001;  // the smallest division is 0.0001
  CCurve* c = s.model.GetCurveAt(0);
  c->m_dXZoom = c->m_dXInitDiv / 0.00015;
  s.model.ZoomInHori();  // 0.000075 would pass the cycle: the division becomes a tenth of it
  EXPECT_NEAR(c->GetXDivValue(), 0.0001, 1e-15);
  const double zoom = c->m_dXZoom;
  s.model.ZoomInHori();  // at the smallest division: skipped
  EXPECT_EQ(c->m_dXZoom, zoom);
  Scene one = TimeScene(500, 400, {Sine(1000, 0.001, 1)});
  const int rebuilds = one.model.RebuildCount();
  one.model.ZoomInHori();
  EXPECT_EQ(one.model.RebuildCount(), rebuilds + 1);  // one zoom, one rebuild
  EXPECT_DOUBLE_EQ(one.model.GetCurveAt(0)->m_dXZoom, 2);
  one.model.ZoomOutHori();
  EXPECT_DOUBLE_EQ(one.model.GetCurveAt(0)->m_dXZoom, 1);
}

TEST(CurveZoom, VerticalZoomInLimit) {
  Scene s = TimeScene(500, 400, {Sine(100, 0.01, 1)});
  CCurve* c = s.model.GetCurveAt(0);
  const int rebuilds = s.model.RebuildCount();
  s.model.ZoomInVert();
  // One step doubles the zoom and costs a single rebuild.
  EXPECT_EQ(c->m_dYZoom, 2);
  EXPECT_EQ(s.model.RebuildCount(), rebuilds + 1);
  c->m_dYZoom = c->m_dYInitDiv / 1.5e-6;
  s.model.ZoomInVert();  // half the division is below 1e-6: refused
  // Half of 1.5e-6 is 0.75e-6. The step is dropped as a whole, not cut to the limit, so the zoom
  // keeps its value.
  EXPECT_DOUBLE_EQ(c->m_dYZoom, c->m_dYInitDiv / 1.5e-6);
  s.model.ZoomOutVert();
  // Zooming out is still possible from there and doubles the division to 3e-6.
  EXPECT_DOUBLE_EQ(c->m_dYZoom, c->m_dYInitDiv / 3e-6);
}

TEST(CurveZoom, TorqueZoomBox) {
  Scene s(GRAPH_TORQUE, 1067, 458, {Points({0, 20, 50}, {0, 1, 2})}, false);
  CCurve* c = s.model.GetCurveAt(0);
  const KYRRECT g = s.model.m_rcGrid;
  double x1, y1, x2, y2;
  // The data under the box corners has to be read before the zoom, since afterwards the same
  // pixels stand for other values.
  ASSERT_TRUE(s.model.PixelToData(g.left + 250, g.top + 100, x1, y1));
  ASSERT_TRUE(s.model.PixelToData(g.left + 750, g.top + 300, x2, y2));
  // The corners are given from bottom right to top left. The box of 500 x 200 is half the grid
  // each way, so both zooms become 2.
  s.model.ZoomToPixelRect(g.left + 750, g.top + 300, g.left + 250, g.top + 100);
  EXPECT_DOUBLE_EQ(c->m_dXZoom, 2);
  EXPECT_DOUBLE_EQ(c->m_dYZoom, 2);
  _DBRECT area;
  ASSERT_EQ(s.model.GetCurveArea(area), 1);
  // The visible area must be the data rectangle that the box enclosed; y1 belongs to its top edge.
  EXPECT_NEAR(area.x1, x1, 1e-9);
  EXPECT_NEAR(area.x2, x2, 1e-9);
  EXPECT_NEAR(area.y2, y2, 1e-9);
  EXPECT_NEAR(area.y1, y1, 1e-9);

  // While an X division is 1 the box is refused and nothing else changes.
  c->m_dXZoom = c->m_dXInitDiv;
  // Uneven moves and a Y zoom other than 1 make any partial change by the refused box visible.
  c->m_dXMove = -0.5;
  c->m_dYZoom = 1.5;
  c->m_dYMove = -0.2;
  s.model.ZoomToPixelRect(g.left + 10, g.top + 10, g.left + 60, g.top + 50);
  EXPECT_DOUBLE_EQ(c->GetXDivValue(), 1);
  EXPECT_DOUBLE_EQ(c->m_dXMove, -0.5);
  EXPECT_EQ(c->m_dYZoom, 1.5);
  EXPECT_EQ(c->m_dYMove, -0.2);
}

TEST(CurveZoom, AreaEnlargeShowsTheRectangle) {
  Scene s(GRAPH_RANDOM, 800, 500, {Points({-3, 0, 4}, {-1, 2, 0.5}), Points({-2, 2}, {1, -1}, "d")});
  // A rectangle with almost no width is refused, and the view still counts as restored.
  EXPECT_EQ(s.model.AreaEnlarge({0, 0, 1e-9, 1}, 0), 0);
  EXPECT_EQ(s.model.IsCurveRestore(), 1);
  ASSERT_EQ(s.model.AreaEnlarge({-1.5, -0.5, 2.5, 1.25}, 0), 1);
  _DBRECT area;
  ASSERT_EQ(s.model.GetCurveArea(area), 1);
  EXPECT_NEAR(area.x1, -1.5, 1e-12);
  EXPECT_NEAR(area.x2, 2.5, 1e-12);
  // The area comes back with the top value in y1, so the rectangle passed in as -0.5 to 1.25 reads
  // 1.25, then -0.5.
  EXPECT_NEAR(area.y1, 1.25, 1e-12);
  EXPECT_NEAR(area.y2, -0.5, 1e-12);
  EXPECT_EQ(s.model.IsCurveRestore(), 0);
  s.model.m_nCurCurve = 1;  // the shared axes give the other curve the same rectangle
  ASSERT_EQ(s.model.GetCurveArea(area), 1);
  EXPECT_NEAR(area.x1, -1.5, 1e-12);
  EXPECT_NEAR(area.y2, -0.5, 1e-12);
}

TEST(CurveZoom, ZoomToTheSelectedArea) {
  Scene s = TimeScene(1000, 400, {Sine(2001, 0.001, 1), Sine(2001, 0.001, 2, "b")});
  // Start and end are indexes of values. 500 to 1000 at a step of 0.001 is 0.5 wide, and spread
  // over ten divisions that gives 0.05.
  s.model.m_nAreaState = 3;
  s.model.m_nAreaStart = 500;
  s.model.m_nAreaEnd = 1000;
  s.model.OnAreaEnlarge();
  const CCurve* c = s.model.GetCurveAt(0);
  EXPECT_DOUBLE_EQ(c->GetXDivValue(), 0.05);
  EXPECT_EQ(s.model.m_nZoomType, 1);
  EXPECT_NEAR(c->GetPointX(500), s.model.m_rcGrid.left, 1);  // the area starts at the left edge
  EXPECT_NEAR(c->GetPointX(1000), s.model.m_rcGrid.right, 1);
}

// Everything a rebuild computes, for exact comparisons of two views.
auto View(const CCurveCtrlModel& m) {
  std::vector<std::tuple<double, double, double, double, double, double, double>> curves;
  std::vector<KYRPOINT> points;
  for (int i = 0; i < m.GetCurveCount(); ++i) {
    const CCurve* c = m.GetCurveAt(i);
    curves.emplace_back(c->m_dXZoom, c->m_dYZoom, c->m_dXMove, c->m_dYMove, c->m_dYMoveBase, c->m_dXInitDiv,
                        c->m_dYInitDiv);
    // Takes every 37th point, which keeps the comparison of long curves cheap while still covering
    // their full length.
    for (int k = 0; k < c->GetPointCount(); k += 37) points.push_back(c->GetScreenPoint(k));
  }
  // The order matters: the tests pick elements by number, with 1 for the points and 6 and 7 for
  // the scale texts.
  return std::make_tuple(curves, points, m.m_HGridLines, m.m_VGridLines, m.m_XTagPos, m.m_YTagPos, m.m_XScaleTexts,
                         m.m_YScaleTexts, m.m_HScroll.nMax, m.m_HScroll.nPos, m.m_rcGrid);
}

TEST(CurveViewState, RestoreReturnsTheExactEarlierView) {
  Scene s(GRAPH_TIME, 1000, 600, {Sine(20000, 0.001, 3), Sine(20000, 0.001, 0.2, "b")});
  const auto before = View(s.model);
  s.model.ZoomInHori();
  s.model.ZoomInHori();
  s.model.ZoomInVert();
  s.model.MoveLeft();
  s.model.MoveUp();
  s.model.OnHScroll(SB_PAGERIGHT, 0);
  s.model.ZoomToBox({300, 100, 500, 300});
  // Makes sure the commands really changed the view; without this the equality after the restore
  // would prove nothing.
  ASSERT_NE(View(s.model), before);
  EXPECT_EQ(s.model.IsCurveRestore(), 0);
  s.model.CurveDeal(CONVERT_RESTORE, 0);
  // This compares doubles exactly. Undoing the steps by inverse factors would leave rounding
  // errors, so the restore has to bring back the earlier values themselves.
  EXPECT_EQ(View(s.model), before);
  EXPECT_EQ(s.model.IsCurveRestore(), 1);
  EXPECT_EQ(s.model.m_nZoomType, 2);
}

// The zoom state the graph view keeps comes back through the draw data and
// shows the same view again.
TEST(CurveViewState, ZoomReportReopensTheSameView) {
  Scene s(GRAPH_TIME, 1000, 600, {Sine(20000, 0.001, 3), Sine(20000, 0.001, 0.2, "b")});
  s.model.ZoomInHori();
  s.model.ZoomInVert();
  s.model.OnHScroll(SB_PAGERIGHT, 0);
  // Stops here if nothing was reported, because back() on an empty vector is undefined.
  ASSERT_FALSE(s.notify.zoomReports.empty());
  // The last report is enough, as it carries the rates and offsets of both curves after all three
  // commands.
  const _stAllCurveSetting report = s.notify.zoomReports.back();
  std::vector<CurveValues> values = s.values();
  for (int i = 0; i < 2; ++i) {
    values[i].xRate = report.XRates[i];
    values[i].yRate = report.YRates[i];
    values[i].xOffset = report.XOffsets[i];
    values[i].yOffset = report.YOffsets[i];
  }
  Scene again(GRAPH_TIME, 1000, 600, values);
  const auto a = View(s.model), b = View(again.model);
  // Compares the mapped points and the labels of both axes, which is what the user would see of
  // the reopened view.
  EXPECT_EQ(std::get<1>(a), std::get<1>(b));
  EXPECT_EQ(std::get<6>(a), std::get<6>(b));
  EXPECT_EQ(std::get<7>(a), std::get<7>(b));
}

// After a zoom the rebuild maps the visible slice only.
TEST(CurveViewState, ZoomMapsOnlyTheVisibleSlice) {
  Scene s = TimeScene(1000, 400, {Sine(200000, 0.001, 1)});
  const CCurve* c = s.model.GetCurveAt(0);
  // At zoom 1 the whole curve is in view, so the slice is as long as the data.
  EXPECT_EQ(c->GetPointSliceCount(), 200000);
  // Four doublings give a zoom of 16, leaving 200000 / 16 = 12500 values in view.
  for (int i = 0; i < 4; ++i) s.model.ZoomInHori();
  // 12.5 values per pixel column, the right edge column included.
  EXPECT_LE(c->GetPointSliceCount(), 200000 / 16 + 16);
  EXPECT_GE(c->GetPointSliceCount(), 200000 / 16);
  EXPECT_EQ(c->GetPointCount(), 200000);
}

}  // namespace

namespace {

using namespace curvetest;

// The torque graph zooms every curve and stops at an X division of 1.
TEST(CurveZoom, TorqueZoomsAllCurvesWithinItsLimits) {
  Scene s(GRAPH_TORQUE, 1067, 458, {Points({0, 20, 40}, {0, 1, 2}), Points({0, 10}, {0, 1}, "b")}, false);
  // The widest X range, 40, sets the division for both curves, although the second one ends at 10.
  ASSERT_DOUBLE_EQ(s.model.GetCurveAt(0)->GetXDivValue(), 4);
  s.model.ZoomInHori();
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->GetXDivValue(), 2);
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(1)->GetXDivValue(), 2);
  s.model.ZoomInHori();
  s.model.ZoomInHori();  // 0.5 would pass the limit of 1
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->GetXDivValue(), 1);
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(1)->GetXDivValue(), 1);
  // From the limit the way back is a normal doubling, 1 to 2, so the refused step left nothing
  // behind.
  s.model.ZoomOutHori();
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->GetXDivValue(), 2);
}

}  // namespace
