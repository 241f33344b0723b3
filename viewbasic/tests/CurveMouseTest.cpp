// Clicking, dragging and hovering over the curve control model: the owner
// notifications, the mouse modes, area-edge reach, the value tip, and that
// a hover never recomputes curve geometry.

#include "CurveInteractionSupport.h"

#include <gtest/gtest.h>

namespace {

using curvetest::InteractionScene;
using curvetest::Line;

// Two flat curves far apart: 1.0 at the top, -1.0 lower.
InteractionScene TwoCurves() {
  return InteractionScene(GRAPH_TIME, 800, 500, {Line(200, 0, "a", 1.0), Line(200, 0, "b", -1.0)});
}

TEST(CurveMouse, PlainClickSelectsOneCurveAndCtrlClickUnselectsIt) {
  auto s = TwoCurves();
  // Curve 1 starts selected so that the plain click has to do two things: select curve 0 and clear
  // the other.
  s.model.GetCurveAt(1)->m_bSelected = 1;
  s.Click(s.At(0, 50));
  ASSERT_EQ(s.events.owner.size(), 1u);
  EXPECT_EQ(s.events.owner[0].code, CURVE_NM_SELECTED);
  EXPECT_EQ(s.events.owner[0].pCurve, s.model.GetCurveAt(0));
  EXPECT_EQ(s.events.owner[0].nIndex, 50);
  EXPECT_DOUBLE_EQ(s.events.owner[0].dX, 0.5);
  EXPECT_DOUBLE_EQ(s.events.owner[0].dY, 1.0);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_bSelected, 1);
  EXPECT_EQ(s.model.GetCurveAt(1)->m_bSelected, 0);
  EXPECT_EQ(s.model.m_nCurCurve, 0);

  // Point 60 differs from the point clicked before, which shows that the selection belongs to the
  // whole curve.
  s.Click(s.At(0, 60), MK_CONTROL);
  ASSERT_EQ(s.events.owner.size(), 2u);
  EXPECT_EQ(s.events.owner[1].code, CURVE_NM_UNSELECTED);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_bSelected, 0);
}

TEST(CurveMouse, ANonZeroReplyUndoesTheChange) {
  auto s = TwoCurves();
  // The owner's reply vetoes both directions: a refused selection ends at 0, and a refused
  // unselection ends at 1 although its message was sent. Shift unselects here as Ctrl does above.
  s.events.reply = 1;
  s.Click(s.At(1, 20));
  EXPECT_EQ(s.model.GetCurveAt(1)->m_bSelected, 0);
  s.model.GetCurveAt(1)->m_bSelected = 1;
  s.Click(s.At(1, 20), MK_SHIFT);
  EXPECT_EQ(s.events.owner.back().code, CURVE_NM_UNSELECTED);
  EXPECT_EQ(s.model.GetCurveAt(1)->m_bSelected, 1);
}

TEST(CurveMouse, AClickBesideEveryCurveSendsSelectNone) {
  auto s = TwoCurves();
  // Halfway between the two flat curves, out of reach of both.
  const KYRPOINT beside{s.At(0, 50).x, (s.At(0, 50).y + s.At(1, 50).y) / 2};
  s.model.OnLButtonDown(0, beside);
  ASSERT_EQ(s.events.owner.size(), 1u);
  EXPECT_EQ(s.events.owner[0].code, CURVE_NM_SELECT_NONE);
  EXPECT_EQ(s.events.owner[0].pCurve, nullptr);
  EXPECT_EQ(s.events.owner[0].nIndex, -1);
  // No drag starts, yet the press still captures the mouse, and the capture lasts until the
  // release.
  EXPECT_EQ(s.model.GetCurveConvent(), CURVE_NONE);
  EXPECT_TRUE(s.model.HasCapture());
  s.model.OnLButtonUp(0, beside);
  EXPECT_FALSE(s.model.HasCapture());
}

TEST(CurveMouse, PanArmedAPressOnACurveDragsAndTheReleaseEndsIt) {
  auto s = TwoCurves();
  s.model.CurveDeal(CONVERT_MOVE, 1);
  EXPECT_EQ(s.model.GetCurveConvent(), CURVE_MOVE_READY);
  s.model.OnLButtonDown(0, s.At(0, 50));
  EXPECT_EQ(s.model.GetCurveConvent(), CURVE_DRAG);
  // A release without any movement also disarms the pan, so the mode falls to CURVE_NONE and not
  // back to CURVE_MOVE_READY.
  s.model.OnLButtonUp(0, s.At(0, 50));
  EXPECT_EQ(s.model.GetCurveConvent(), CURVE_NONE);
}

TEST(CurveMouse, AreaEdgeReachIsSixPixels) {
  // The area spans pixels 100 to 300. The reach counts on both sides of an edge: 94 and 106 are
  // six pixels from 100 and grab it, 93 is outside and 107 moves the area; on the right 306 still
  // grabs and 307 does not.
  struct Case {
    int x;
    int edge, move;
  } cases[] = {{306, 1, 0}, {307, 0, 0}, {94, 1, 0}, {93, 0, 0}, {107, 0, 1}, {106, 1, 0}, {200, 0, 1}};
  for (const Case& c : cases) {
    auto s = TwoCurves();
    // The area is written directly instead of dragged, so its edges sit on exact pixels whatever
    // the data mapping gives. The press height lies between the curves, so that no curve is picked
    // in its place.
    s.model.m_nAreaState = 3;
    s.model.m_nAreaStart = 10;
    s.model.m_nAreaEnd = 20;
    s.model.m_rcArea = KYRRECT{100, s.model.m_rcGrid.top, 300, s.model.m_rcGrid.bottom};
    const int y = (s.At(0, 0).y + s.At(1, 0).y) / 2;
    s.model.OnLButtonDown(0, KYRPOINT{c.x, y});
    EXPECT_EQ(s.model.m_bAreaEdge, c.edge) << c.x;
    EXPECT_EQ(s.model.m_bAreaMove, c.move) << c.x;
    s.model.OnMouseMove(0, KYRPOINT{c.x, y});
    EXPECT_EQ(s.model.GetCursorId(), c.edge ? CURSOR_AREA_EDGE : c.move ? CURSOR_AREA_MOVE : CURSOR_ARROW) << c.x;
  }
}

TEST(CurveMouse, AMoveInAnyModeMapsNoPointAndRunsNoRebuild) {
  auto s = TwoCurves();
  // Tips are switched on so that the moves also go through the search for the tip's point.
  s.model.m_bShowPointTip = 1;
  for (int i = 0; i < 2; ++i) s.model.GetCurveAt(i)->m_bShowTip = 1;
  const KYRPOINT on = s.At(0, 50), off{300, 300};
  auto still = [&](const char* what) {
    // The counts are read anew for each mode, because the presses, releases and mode changes
    // between the calls may rebuild; only the two moves, one on a curve and one off it, must not.
    const int rebuilds = s.model.RebuildCount(), maps = s.model.PointMapCount();
    s.model.OnMouseMove(0, on);
    s.model.OnMouseMove(0, off);
    EXPECT_EQ(s.model.RebuildCount(), rebuilds) << what;
    EXPECT_EQ(s.model.PointMapCount(), maps) << what;
  };
  still("hover");
  s.model.OnLButtonDown(0, on);
  still("curve drag");
  s.model.OnLButtonUp(0, on);
  s.model.StartAreaSelect(1, 0);
  s.model.OnLButtonDown(0, off);
  still("area selection");
  s.model.OnLButtonUp(0, KYRPOINT{400, 300});
  s.model.CurveDeal(CONVERT_MEASURE, 1);
  still("measurement");
  s.model.CurveDeal(CONVERT_MOVE, 1);
  still("pan armed");
  // Pan and measurement are switched off first, so that the next press goes to the FFT area.
  s.model.CurveDeal(CONVERT_MOVE, 0);
  s.model.CurveDeal(CONVERT_MEASURE, 0);
  s.model.FFTAreaSelect(1, 1);
  // 20 pixels from the left edge is beyond the six-pixel edge reach.
  s.model.OnLButtonDown(0, KYRPOINT{s.model.m_rcArea.left + 20, s.model.m_rcArea.bottom - 3});
  still("per-curve FFT area drag");
}

TEST(CurveMouse, ReleasingACurveDragRebuildsOnceWithOneMapPerCurve) {
  auto s = TwoCurves();
  const KYRPOINT from = s.At(0, 50);
  s.model.OnLButtonDown(0, from);
  s.model.OnMouseMove(0, KYRPOINT{from.x + 20, from.y + 10});
  EXPECT_TRUE(s.model.GetDragPreview().bShiftedCurves);
  EXPECT_EQ(s.model.GetDragPreview().dx, 20);
  // Read after the move, so the differences below belong to the release alone: one rebuild, and
  // one point map for each of the two curves.
  const int rebuilds = s.model.RebuildCount(), maps = s.model.PointMapCount();
  const double yMove = s.model.GetCurveAt(0)->m_dYMove;
  s.model.OnLButtonUp(0, KYRPOINT{from.x + 20, from.y + 10});
  EXPECT_EQ(s.model.RebuildCount(), rebuilds + 1);
  EXPECT_EQ(s.model.PointMapCount(), maps + 2);
  // Screen Y grows downwards, so a drag of +10 pixels lowers the curve's Y shift.
  EXPECT_LT(s.model.GetCurveAt(0)->m_dYMove, yMove);  // the selected curve moved down
  EXPECT_EQ(s.model.GetCurveAt(1)->m_dYMove, 0.0);
}

// The dotted copy of a dragged curve: every step-th point (ten times the
// marker step for curve type 0, 10 for type 4, 1 for the others), the
// points left of the grid skipped and the walk ended right of it as the
// curve drawing does; dy only for the selected curve.
TEST(CurveMouse, TheDragPreviewThinsTheShiftedCurves) {
  struct Case {
    int curveType;  // -1: the container does not answer (type 0)
    bool zoomed;
  } cases[] = {{-1, false}, {0, true}, {4, true}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    // With 20000 points there are far more than pixels across the grid, which drives the marker
    // step above 1.
    InteractionScene s(GRAPH_TIME, 800, 500, {Line(20000, 0.0001, "a", 1.0), Line(20000, 0, "b", -1.0)});
    s.events.curveType = c.curveType;
    if (c.zoomed) {
      // Zooming in and moving the view pushes points beyond the grid's sides, which gives the
      // skipping and the early end of the walk something to do.
      for (int i = 0; i < 3; ++i) s.model.ZoomInHori();
      s.model.MoveRight();
      s.model.Rebuild();
    }
    EXPECT_TRUE(s.model.ShiftedCurvePolyline(0).empty()) << "no drag, no preview";
    const CCurve& a = *s.model.GetCurveAt(0);
    // Finds the first point at least 100 pixels inside the grid, since the first points of a
    // zoomed curve may lie off screen where a press would not hit them.
    int press = 0;
    while (press < a.GetPointCount() && a.GetScreenPoint(press).x < s.model.m_rcGrid.left + 100) ++press;
    s.model.OnLButtonDown(0, s.At(0, press));
    s.model.OnMouseMove(0, KYRPOINT{s.At(0, press).x + 7, s.At(0, press).y + 4});
    ASSERT_TRUE(s.model.GetDragPreview().bShiftedCurves) << c.curveType;
    // An unanswered type of -1 counts as type 0. There a marker step of 3 gives a step of 30,
    // while a marker step of 1 keeps each point; type 4 takes 10 and types 2 and 3 take 1.
    const int kind = std::max(c.curveType, 0), marker = s.model.MarkerStep(0);
    const int step = kind == 4 ? 10 : kind != 0 ? 1 : marker > 1 ? 10 * marker : 1;
    // The walk as the curve drawing does it, point by point from the first.
    std::vector<KYRPOINT> expected;
    const int n = a.GetPointCount();
    const bool clipped = kind == 0 || kind == 4;
    for (int i = 0; i < n; i += step) {
      // q is the next point of the walk, held at the last index. A point is skipped only if q is
      // left of the grid too, so a segment that enters the grid keeps its start.
      const KYRPOINT p = a.GetScreenPoint(i), q = a.GetScreenPoint(std::min(i + step, n - 1));
      const KYRRECT& g = s.model.m_rcGrid;
      if (clipped && p.x < g.left && q.x < g.left) continue;
      expected.push_back(KYRPOINT{p.x + 7, p.y + 4});
      // The check follows the push, so the first point whose segment lies wholly to the right is
      // still part of the line.
      if (clipped && p.x > g.right && q.x > g.right) break;
    }
    const auto line = s.model.ShiftedCurvePolyline(0);
    EXPECT_EQ(line, expected) << c.curveType << " step " << step;
    if (clipped || step > 1) {
      EXPECT_LT(line.size(), std::size_t(n)) << c.curveType;
    }
    const auto other = s.model.ShiftedCurvePolyline(1);
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(other[0].y, s.model.GetCurveAt(1)->GetScreenPoint(0).y) << "an unselected curve keeps its height";
  }
  // Guards the test itself: with a marker step of 1 the type 0 cases would no longer exercise
  // thinning.
  EXPECT_GT(InteractionScene(GRAPH_TIME, 800, 500, {Line(20000, 0, "a")}).model.MarkerStep(0), 1) << "the fixture thins";
}

TEST(CurveMouse, TheValueTipFollowsTheNearestPointAndClears) {
  auto s = TwoCurves();
  s.model.m_bShowPointTip = 1;
  // Only curve 1 allows a tip, so the tip depends on the curve's own flag as well as the model's.
  s.model.GetCurveAt(1)->m_bShowTip = 1;
  s.model.OnMouseMove(0, s.At(1, 25));
  ASSERT_EQ(s.events.tips.size(), 1u);
  EXPECT_TRUE(s.events.tips[0].first);
  // Point 25 lies at X 0.25; X is written with three decimals and Y with six.
  EXPECT_EQ(s.events.tips[0].second, "(0.250,-1.000000)");
  s.model.OnMouseMove(0, KYRPOINT{300, 300});
  ASSERT_EQ(s.events.tips.size(), 2u);
  EXPECT_FALSE(s.events.tips[1].first);
  s.events.errCurves = {1};  // an error curve has no tip
  s.model.OnMouseMove(0, s.At(1, 25));
  // The tip was already cleared by the move before, so refusing the error curve sends nothing and
  // the count stays at 2.
  EXPECT_EQ(s.events.tips.size(), 2u);
}

TEST(CurveMouse, CursorsFollowTheModes) {
  auto s = TwoCurves();
  s.model.OnMouseMove(0, s.At(0, 10));
  EXPECT_EQ(s.model.GetCursorId(), CURSOR_ON_CURVE);
  EXPECT_EQ(s.model.OnSetCursor(), 1);
  s.model.OnMouseMove(0, KYRPOINT{300, 300});
  EXPECT_EQ(s.model.GetCursorId(), CURSOR_ARROW);
  s.model.CurveDeal(CONVERT_MOVE, 1);
  s.model.OnMouseMove(0, KYRPOINT{300, 300});
  EXPECT_EQ(s.model.GetCursorId(), CURSOR_PAN_READY);
  // Area selection starts while the pan is still armed and takes over the cursor.
  s.model.StartAreaSelect(1, 0);
  s.model.OnMouseMove(0, KYRPOINT{300, 300});
  EXPECT_EQ(s.model.GetCursorId(), CURSOR_CROSS);
}

TEST(CurveMouse, ADoubleClickOnTheFFTGraphTogglesTheSearchPoint) {
  std::vector<double> x, y;
  // Index 40 holds X 41 and Y 41 % 7 = 6, the highest value in this pattern.
  for (int i = 1; i <= 100; ++i) x.push_back(i), y.push_back(i % 7);
  InteractionScene s(GRAPH_FFT, 800, 500, {curvetest::Points(x, y, "f")});
  const KYRPOINT p = s.At(0, 40);
  s.model.OnLButtonDblClk(0, p);
  EXPECT_EQ(s.model.GetShowSearchPoint(), 1);
  // Equal start and end mark a single point, not a range.
  EXPECT_EQ(s.model.GetCurveAt(0)->m_nAreaStart, 40);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_nAreaEnd, 40);
  s.model.OnLButtonDblClk(0, p);
  EXPECT_EQ(s.model.GetShowSearchPoint(), 0);
}

}  // namespace
