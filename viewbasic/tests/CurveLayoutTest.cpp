// The curve control model's object: layout of the grid rectangle, grid
// lines, the rebuild steps, curves from graph text, and the colour helper.

#include "CurveColor.h"
#include "CurveModelSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace curvetest;

// The wide margins need a parent of at least 580 by 380. One pixel less in either direction gives
// the narrow ones.
TEST(CurveLayout, MarginsFollowTheParentSize) {
  const struct { int parentW, parentH; KYRRECT want; } cases[] = {
      {579, 600, {16, 24, 800 - 16, 500 - 8}},
      {580, 380, {80, 50, 800 - 70, 500 - 40}},
      {580, 379, {16, 24, 800 - 16, 500 - 8}},
  };
  for (const auto& c : cases) {
    CCurveCtrlModel m;
    m.SetGraphType(GRAPH_TIME);
    m.SetCreated(true);
    m.SetShowScaleTag(0);  // label column 16
    m.SetClientSize(800, 500);
    m.SetParentSize(std::pair<int, int>{c.parentW, c.parentH});
    m.CalcLayout();
    EXPECT_EQ(m.m_rcGrid, c.want) << c.parentW << "x" << c.parentH;
  }
  CCurveCtrlModel noWindow;  // before the window exists the sizes are not asked
  noWindow.SetGraphType(GRAPH_TIME);
  EXPECT_EQ(noWindow.IsCurveRectTooSmall(190, 380), 0);
  noWindow.SetCreated(true);  // a dialog without a parent: an empty rectangle
  EXPECT_EQ(noWindow.IsCurveRectTooSmall(190, 380), 1);
}

// At 400 by 300 the height is the limit: 284 - 32 leaves 252, and the same width is centred from
// 74 to 326. At 300 by 500 the width of 268 is the limit, so the bottom is 32 + 268.
TEST(CurveLayout, CircleGridIsSquare) {
  CCurveCtrlModel m;
  m.SetGraphType(GRAPH_CIRCLE);
  m.SetClientSize(400, 300);
  m.CalcLayout();
  EXPECT_EQ(m.m_rcGrid, (KYRRECT{74, 32, 326, 284}));
  m.SetClientSize(300, 500);  // taller than wide: the bottom moves up
  m.CalcLayout();
  EXPECT_EQ(m.m_rcGrid, (KYRRECT{16, 32, 284, 300}));
}

TEST(CurveLayout, LabelColumnWidensTheLeftMargin) {
  Scene s(GRAPH_TIME, 1000, 600, {Sine(100, 0.001, 0.00123)});
  // "0.0013" + "8888888" is 13 characters of 7 pixels, plus 16.
  EXPECT_EQ(s.model.LabelColumnWidth(), 13 * 7 + 16);
  EXPECT_EQ(s.model.m_rcGrid.left, 13 * 7 + 16);
  s.model.SetShowScaleTag(0);
  EXPECT_EQ(s.model.LabelColumnWidth(), 16);
  const int sent = s.notify.rebuildYScale;
  s.model.Rebuild();
  EXPECT_EQ(s.notify.rebuildYScale, sent);  // labels off: no WM_REBUILD_Y_SCALE
}

TEST(CurveLayout, GridRectangleChangeIsReportedOnce) {
  Scene s(GRAPH_TIME, 800, 500, {Sine(100, 0.01, 1)});
  // The scene has already been built once, so a rebuild at the same size finds the same rectangle
  // and sends nothing.
  const int before = s.notify.allBtnShow;
  s.model.Rebuild();
  EXPECT_EQ(s.notify.allBtnShow, before);
  s.model.SetClientSize(900, 500);
  s.model.Rebuild();
  EXPECT_EQ(s.notify.allBtnShow, before + 1);
}

TEST(CurveLayout, LinearGridLines) {
  CCurveCtrlModel m;
  m.SetGraphType(GRAPH_NONE);
  m.m_rcGrid = {55, 28, 55 + 913, 28 + 442};
  m.CalcLinearGridLines();
  ASSERT_EQ(m.m_HGridLines.size(), 11);
  ASSERT_EQ(m.m_VGridLines.size(), 11);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(m.m_HGridLines[i], 470 - static_cast<int>(i * 442 / 10.0));
    EXPECT_EQ(m.m_VGridLines[i], 55 + static_cast<int>(i * 913 / 10.0));
  }
}

// A zero-size client area or an empty curve gives an empty layout.
TEST(CurveLayout, ZeroSizeAndEmptyCurvesGiveAnEmptyLayout) {
  Scene s(GRAPH_TIME, 0, 0, {Sine(1000, 0.001, 2), Points({}, {}, "empty")});
  EXPECT_EQ(s.model.m_rcGrid.Width(), 0);
  EXPECT_TRUE(s.model.m_HGridLines.isEmpty());
  EXPECT_TRUE(s.model.m_VGridLines.isEmpty());
  EXPECT_TRUE(s.model.m_YTagPos.isEmpty());
  EXPECT_TRUE(s.model.m_GridCrossPoints.isEmpty());
  EXPECT_EQ(s.model.GetCurveAt(0)->GetPointCount(), 0);
  // Nothing is checked after these calls; what matters is that they return when there is no plot
  // width and there are no points to work with.
  s.model.ZoomInHori();
  s.model.MoveUp();
  s.model.OnHScroll(SB_RIGHT, 0);
  s.model.ZoomToBox({0, 0, 10, 10});
  for (int graph : {GRAPH_FREQUENCY, GRAPH_FFT, GRAPH_RANDOM, GRAPH_TORQUE, GRAPH_CIRCLE}) {
    Scene z(graph, 0, 0, {Points({}, {}, "empty"), Points({1, 2, 3}, {1, 2, 3})});
    EXPECT_TRUE(z.model.m_VGridLines.isEmpty()) << graph;
    z.model.ZoomByFactor(1.25);
    z.model.RestoreScales();
  }
  // An empty curve in a window of normal size still gets its grid lines; only a plot without size
  // leaves them out.
  Scene e(GRAPH_TIME, 800, 500, {Points({}, {}, "empty")});
  EXPECT_EQ(e.model.GetCurveAt(0)->GetPointCount(), 0);
  EXPECT_EQ(e.model.m_HGridLines.size(), 11);
}

TEST(CurveLayout, ExtendYRangeWidensByATenthOfTheDecade) {
  CCurveCtrlModel m;
  m.SetGraphType(GRAPH_TIME);
  m.m_dAllYMax = 4.0;
  m.m_dAllYMin = -250;
  m.Rebuild();
  m.Rebuild();
  EXPECT_NEAR(m.m_dAllYMax, 4.2, 1e-7);
  EXPECT_NEAR(m.m_dAllYMin, -250 - 2 * 10.000000149011612, 1e-9);
  CCurveCtrlModel path;
  path.SetGraphType(GRAPH_RANDOM);
  path.m_dAllYMax = 4.0;
  // The arbitrary-path graph keeps its range unchanged.
  path.ExtendYRange(1, 4.0);
  EXPECT_EQ(path.m_dAllYMax, 4.0);
  m.ExtendYRange(1, 100);  // room for a dragged point
  EXPECT_NEAR(m.m_dAllYMax, 110, 1e-5);
}

// A time or torque graph keeps the x move between 1 - zoom and 0, so the data still covers the
// plot. With zoom 2, 0.3 becomes 0 and -1.5 becomes -1. Torque also raises a zoom below 1 to 1,
// while time keeps 0.5 and only resets the move. The random graph is left alone.
TEST(CurveLayout, ClampMoves) {
  struct Case { int graph; double zoom, move, wantZoom, wantMove; };
  const Case cases[] = {
      {GRAPH_TORQUE, 2, 0.3, 2, 0},    {GRAPH_TORQUE, 2, -1.5, 2, -1}, {GRAPH_TORQUE, 0.5, -0.2, 1, 0},
      {GRAPH_TIME, 0.5, -0.2, 0.5, 0}, {GRAPH_TIME, 1, -0.4, 1, 0},    {GRAPH_TIME, 3, -1, 3, -1},
      {GRAPH_RANDOM, 2, 0.3, 2, 0.3},
  };
  for (const auto& c : cases) {
    CCurveCtrlModel m;
    m.SetGraphType(c.graph);
    m.AddCurve("a", 0, 0);
    m.GetCurveAt(0)->m_dXZoom = c.zoom;
    m.GetCurveAt(0)->m_dXMove = c.move;
    m.GetCurveAt(0)->m_dYMove = 0.5;
    m.ClampMoves();
    EXPECT_DOUBLE_EQ(m.GetCurveAt(0)->m_dXZoom, c.wantZoom) << c.graph << " " << c.zoom << " " << c.move;
    EXPECT_DOUBLE_EQ(m.GetCurveAt(0)->m_dXMove, c.wantMove) << c.graph << " " << c.zoom << " " << c.move;
    EXPECT_EQ(m.GetCurveAt(0)->m_dYMove, c.graph == GRAPH_TORQUE ? 0 : 0.5);
  }
}

TEST(CurveLayout, CurvesFromGraphText) {
  CCurveCtrlModel m;
  m.SetGraphType(GRAPH_TEXT3);
  EXPECT_EQ(m.AddCurve("", 0, 0), -1);
  EXPECT_EQ(m.AddCurve("KYR2Curve3", 0x0000FF, 0x8080FF), 0);
  // Names must be unique and not empty, because AddPoint finds its curve by name; a refused curve
  // returns -1.
  EXPECT_EQ(m.AddCurve("KYR2Curve3", 0, 0), -1);
  EXPECT_EQ(m.GetCurveCount(), 1);
  // The index 3 comes from the number at the end of the name, not from the curve's position in the
  // list, which is 0.
  EXPECT_EQ(m.GetCurveAt(0)->m_nIndex, 3);
  EXPECT_EQ(m.GetCurveAt(0)->m_crColor, 0x0000FFu);
  EXPECT_EQ(m.AddPoint("other", 1, 1), 0);
  EXPECT_EQ(m.AddPoint("KYR2Curve3", 2, -1), 1);
  EXPECT_EQ(m.AddPoint("KYR2Curve3", -3, 5), 1);
  const CCurve* c = m.GetCurveAt(0);
  EXPECT_EQ(c->m_dXMax, 2);
  EXPECT_EQ(c->m_dXMin, -3);
  EXPECT_EQ(c->m_dYMax, 5);
  EXPECT_EQ(c->m_dYMin, -1);
  // No layout has run, so the added point has no pixel yet and holds -1,-1.
  EXPECT_EQ(c->GetScreenPoint(1), (KYRPOINT{-1, -1}));
  EXPECT_EQ(m.m_dAllXMax, 2);
  EXPECT_EQ(m.m_dAllXMin, -3);
  EXPECT_EQ(m.GetCurveAt(1), nullptr);
  EXPECT_EQ(m.GetCurveAt(-1), nullptr);
}

// A unit in degrees gives kind 1; other units, even one that is neither gain nor phase, give 0.
// The kind is also passed on to the curves.
TEST(CurveLayout, FrequencyKindFromUnit) {
  CCurveCtrlModel m;
  m.SetGraphType(GRAPH_FREQUENCY);
  m.AddCurve("g", 0, 0);
  m.SetFreqKindFromUnit("Phase[DEG]");
  EXPECT_EQ(m.m_nFreqKind, 1);
  EXPECT_EQ(m.GetCurveAt(0)->m_nFreqKind, 1);
  m.SetFreqKindFromUnit("Gain[dB]");
  EXPECT_EQ(m.m_nFreqKind, 0);
  m.SetFreqKindFromUnit("[mm]");
  EXPECT_EQ(m.m_nFreqKind, 0);
}

// A colour reference holds red in its lowest byte, while ARGB holds blue there, so the two bytes
// change places and the alpha is set to FF. The static_asserts also make sure that the conversion
// can run at compile time.
TEST(CurveColor, ColorRefIsBlueGreenRed) {
  static_assert(ArgbFromColorRef(0xFF0000) == 0xFF0000FFu);  // blue
  static_assert(ArgbFromColorRef(0x0000FF) == 0xFFFF0000u);  // red
  static_assert(ArgbFromColorRef(0x6464FF) == 0xFFFF6464u);
  EXPECT_EQ(ColorRefFromArgb(ArgbFromColorRef(0x123456)), 0x123456u);
  EXPECT_EQ(kCurveColorTable.size(), 8u);
  EXPECT_EQ(kCurveColorTable[0].crColor, 0xFF0000u);
  EXPECT_EQ(kCurveColorTable[7].crDark, 0x32CD9Au);
}

}  // namespace

namespace {

using namespace curvetest;

TEST(CurveLayout, CurveChangeAndSourceCopies) {
  Scene s(GRAPH_TIME, 800, 500, {Sine(100, 0.01, 1, "a"), Sine(100, 0.01, 2, "b"), Sine(100, 0.01, 3, "c")});
  s.model.GetCurveAt(1)->m_bVisible = 0;
  s.model.CurveChange(1);
  EXPECT_EQ(s.model.m_nCurCurve, 2);  // the hidden curve is passed over
  s.model.CurveChange(1);
  // Going on from the last curve wraps to the first, and the step back with 0 wraps the other way,
  // again to curve 2.
  EXPECT_EQ(s.model.m_nCurCurve, 0);
  s.model.CurveChange(0);
  EXPECT_EQ(s.model.m_nCurCurve, 2);
  EXPECT_EQ(s.model.m_YScaleTexts, s.model.GetCurveAt(2)->m_YScaleTexts);
  // The copies outlive the curves: the curve list is empty afterwards, and x is stored only once,
  // from curve 0.
  s.model.SetSrcData();
  EXPECT_EQ(s.model.GetCurveCount(), 0);
  ASSERT_EQ(s.model.m_SrcDataArray.size(), 4u);  // X of curve 0, Y of each curve
  // The last of 100 samples spaced by 0.01 is at 99 * 0.01.
  EXPECT_EQ(s.model.m_SrcDataArray[0].values[99], 0.99);
  EXPECT_EQ(s.model.m_SrcDataArray[3].nCount, 100);
}

// A segment too long for the pixel range rolls the arbitrary-path zoom back.
TEST(CurveLayout, LongSegmentRollsTheZoomBack) {
  Scene s(GRAPH_RANDOM, 800, 500, {Points({-1, 1, 0}, {-1, 1, 0.5})});
  CCurve* c = s.model.GetCurveAt(0);
  // These are the zooms that a failed rebuild returns to.
  c->m_dPrevXZoom = 2;
  c->m_dPrevYZoom = 2;
  // At this zoom a segment across the data would be far longer than an int can count in pixels.
  c->m_dXZoom = 1e9;
  c->m_dYZoom = 1e9;
  c->m_dXMove = 0.5 - 0.5e9;  // the plot's centre stays on the data's centre
  c->m_dYMove = 0.5e9 - 0.5;
  s.model.Rebuild();
  EXPECT_EQ(c->m_dXZoom, 2);
  EXPECT_EQ(c->m_dYZoom, 2);
  EXPECT_EQ(c->GetPointCount(), 3);
}

}  // namespace

namespace {

using namespace curvetest;

TEST(CurveLayout, ResizeRebuildsOnlyOnceTheWindowExists) {
  Scene s(GRAPH_TIME, 800, 500, {Sine(1000, 0.001, 2)}, false);
  const KYRRECT before = s.model.m_rcGrid;
  s.model.SetCreated(false);
  // Without a window the new size must not touch the layout, so the old rectangle stays.
  s.model.OnSize(1000, 700);
  EXPECT_EQ(s.model.m_rcGrid, before);
  s.model.SetCreated(true);
  const int shown = s.notify.allBtnShow;
  s.model.OnSize(1000, 700);
  EXPECT_EQ(s.model.m_rcGrid, (KYRRECT{55, 28, 988, 670}));
  // The last vertical line lies on the grid's right border, and the curve's own plot rectangle has
  // followed the new size as well.
  EXPECT_EQ(s.model.m_VGridLines.last(), 988);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_rcPlot, s.model.m_rcGrid);
  EXPECT_EQ(s.notify.allBtnShow, shown + 2);  // the grid changed, and the resize itself
}

}  // namespace
