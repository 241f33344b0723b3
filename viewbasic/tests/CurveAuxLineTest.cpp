// Auxiliary lines of the curve control model: crossings, hit reach and
// the editing states.

#include "CurveInteractionSupport.h"

#include <gtest/gtest.h>

namespace {

using curvetest::InteractionScene;

// The curve's two points span -10 to 10 in both directions, so the lines added by the tests lie
// within the data's range.
InteractionScene Scene() {
  return InteractionScene(GRAPH_RANDOM, 800, 600, {curvetest::Points({-10, 10}, {-10, 10}, "p")});
}

// A crossing is stored as a line. For a single point both of its ends are equal; for collinear
// lines that overlap it is the shared stretch, such as 2,2 to 4,4.
TEST(CurveAuxLine, CrossingsOfLinePairs) {
  struct Case {
    _stAuxiliaryLine a, b;
    int count;
    _dbLine cross;
  } cases[] = {
      {{0, 0, 2, 2, 0}, {0, 2, 2, 0, 0}, 1, {1, 1, 1, 1}},  // an X
      {{0, 0, 4, 4, 0}, {2, 2, 6, 6, 0}, 1, {2, 2, 4, 4}},  // overlapping collinear
      {{0, 0, 2, 2, 0}, {2, 2, 4, 4, 0}, 1, {2, 2, 2, 2}},  // touching at an end
      {{0, 0, 2, 2, 0}, {0, 1, 2, 3, 0}, 0, {}},            // parallel
      {{1, -1, 1, 3, 0}, {1, 0, 1, 2, 0}, 1, {1, 0, 1, 2}},  // vertical, overlapping
      {{1, -1, 1, 3, 0}, {0, 0, 2, 2, 0}, 1, {1, 1, 1, 1}},  // vertical across a slope
  };
  for (const Case& c : cases) {
    // A fresh scene keeps the lines of earlier cases from adding crossings of their own.
    auto s = Scene();
    s.model.AddAuxiliaryLine(c.a);
    s.model.AddAuxiliaryLine(c.b);
    ASSERT_EQ(s.model.m_AuxCrossLines.size(), c.count);
    // Without a crossing the list is empty and has no element 0 to read.
    if (!c.count) continue;
    const _dbLine& l = s.model.m_AuxCrossLines[0];
    EXPECT_NEAR(l.x1, c.cross.x1, 1e-12);
    EXPECT_NEAR(l.y1, c.cross.y1, 1e-12);
    EXPECT_NEAR(l.x2, c.cross.x2, 1e-12);
    EXPECT_NEAR(l.y2, c.cross.y2, 1e-12);
  }
}

TEST(CurveAuxLine, DrawingALineAndSelectingItWithinSixPixels) {
  auto s = Scene();
  const KYRRECT g = s.model.m_rcGrid;
  const int y = (g.top + g.bottom) / 2 + 40;
  s.model.CurveDeal(CONVERT_AUXILIARY_LINE, 1);
  EXPECT_EQ(s.model.IsOnAddAuxiliaryLine(), 1);
  s.Click(KYRPOINT{g.left + 20, y});
  // The first click sets one end and leads to state 2; the second finishes the line and leads to
  // state 3.
  EXPECT_EQ(s.model.m_nAuxState, 2);
  s.Click(KYRPOINT{g.right - 20, y});
  EXPECT_EQ(s.model.m_nAuxState, 3);
  ASSERT_EQ(s.model.m_AuxLines.size(), 1);
  const int mid = (g.left + g.right) / 2;
  // The miss at 7 pixels comes before the hit at 6, so the line is known to be unselected until
  // the second click.
  s.Click(KYRPOINT{mid, y + 7});
  EXPECT_EQ(s.model.m_AuxLines[0].bSelected, 0);
  s.Click(KYRPOINT{mid, y + 6});
  EXPECT_EQ(s.model.m_AuxLines[0].bSelected, 1);
  // The hit parts are 1 for the start, 2 for the end and 3 for the body. The line was drawn from
  // left + 20 to right - 20, so these points lie just inside its ends.
  EXPECT_EQ(s.model.AuxLineHitPart(KYRPOINT{g.left + 21, y}), 1);
  EXPECT_EQ(s.model.AuxLineHitPart(KYRPOINT{g.right - 22, y}), 2);
  EXPECT_EQ(s.model.AuxLineHitPart(KYRPOINT{mid, y}), 3);
}

TEST(CurveAuxLine, DraggingTheBodyMovesBothEndsAndReaddsTheLine) {
  auto s = Scene();
  s.model.AddAuxiliaryLine(_stAuxiliaryLine{-5, -5, -5, 5, 0});
  s.model.AddAuxiliaryLine(_stAuxiliaryLine{-2, -2, 2, -2, 0});
  // State 3 is set directly, in place of drawing a line with clicks.
  s.model.m_nAuxState = 3;
  KYRPOINT mid;
  ASSERT_TRUE(s.model.DataToPixel(0, -2, mid));
  // Going up 40 pixels raises the data y. Both ends move alike, so the line stays level and its x
  // length stays 4.
  s.Drag(mid, KYRPOINT{mid.x, mid.y - 40});
  EXPECT_EQ(s.model.m_nAuxState, 3);
  ASSERT_EQ(s.model.m_AuxLines.size(), 2);
  const auto& moved = s.model.m_AuxLines[1];
  EXPECT_EQ(moved.bSelected, 1);
  EXPECT_NEAR(moved.y1 - moved.y2, 0, 1e-12);
  EXPECT_GT(moved.y1, -2);
  EXPECT_NEAR(moved.x2 - moved.x1, 4, 1e-12);
  EXPECT_EQ(s.model.RemoveCurAuxiliaryLine(), 1);
  EXPECT_EQ(s.model.m_AuxLines.size(), 1);
  // Removal works on the selected line; the one left is not selected, so the second call returns
  // 0.
  EXPECT_EQ(s.model.RemoveCurAuxiliaryLine(), 0);
}

// Measuring and line drawing exclude each other: switching on either one ends the other.
TEST(CurveAuxLine, TurningTheModeOnEndsTheMeasurement) {
  auto s = Scene();
  s.model.CurveDeal(CONVERT_MEASURE, 1);
  s.model.CurveDeal(CONVERT_AUXILIARY_LINE, 1);
  EXPECT_EQ(s.model.GetMeasureState(), MEASURE_OFF);
  EXPECT_EQ(s.model.GetCursorId(), CURSOR_CROSS);
  s.model.CurveDeal(CONVERT_MEASURE, 1);
  EXPECT_EQ(s.model.m_nAuxState, 0);
}

}  // namespace
