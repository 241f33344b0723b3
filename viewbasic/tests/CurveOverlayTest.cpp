// Overlays of the curve control model: overshoot order and markers, the
// boxes, standard curves, pre-trigger flags and colours.

#include "CurveInteractionSupport.h"

#include <gtest/gtest.h>

namespace {

using curvetest::InteractionScene;

// Builds four time and value pairs: the even entries are times, and the letters a to d stand in
// for the values, so a box text shows at once which pair went where.
stOvershootData Overshoot(const char* t0, const char* t2, const char* t4, const char* t6, double period) {
  stOvershootData d;
  d.texts = {t0, "a", t2, "b", t4, "c", t6, "d"};
  d.dSamplingPeriod = period;
  return d;
}

// A single curve of 1000 points spaced 0.001 apart, so with a sampling period of 1 an overshoot
// time of 0.1 lands on point 100.
InteractionScene Time() {
  curvetest::CurveValues v;
  v.name = "v";
  for (int i = 0; i < 1000; ++i) v.x.push_back(i * 0.001), v.y.push_back(std::sin(i * 0.01));
  return InteractionScene(GRAPH_TIME, 900, 600, {v});
}

TEST(CurveOverlay, OvershootOrderAndMarkers) {
  // The order holds indices of pairs, not of texts. Pairs 2 and 3 at 0.1 and 0.2 come before pairs
  // 0 and 1 at 0.5 and 0.6, so the result is {2, 3, 0, 1}.
  EXPECT_EQ(CCurveCtrlModel::OvershootOrder(Overshoot("0.5", "0.6", "0.1", "0.2", 1)), (std::array<int, 4>{2, 3, 0, 1}));
  EXPECT_EQ(CCurveCtrlModel::OvershootOrder(Overshoot("0.1", "0.2", "0.3", "0.4", 1)), (std::array<int, 4>{0, 1, 2, 3}));
  struct Case {
    double period;
    int markers;
  } cases[] = {{1.0, 4}, {0.0, 0}, {-1.0, 0}, {std::nan(""), 0}, {1e-300, 0}};
  // The period divides the times, so zero, negative and NaN periods must give no markers at all.
  // 1e-300 is positive but would put the point index far beyond what an int can hold, so it must
  // give none either.
  for (const Case& c : cases) {
    auto s = Time();
    QMap<int, stOvershootData> map;
    map[0] = Overshoot("0.1", "0.2", "0.3", "0.4", c.period);
    s.model.SetOvershootData(&map);
    s.model.SetOvershootSelect(1);
    const auto markers = s.model.OvershootMarkers(0);
    ASSERT_EQ(markers.size(), c.markers) << c.period;
    if (c.markers) {
      // Time 0.1 is point 100, and the marker's rectangle starts 10 pixels left of it. The numbers
      // shown to the user count from 1, so markers[3] is number 4.
      EXPECT_EQ(markers[0].rc.left, s.At(0, 100).x - 10);
      EXPECT_EQ(markers[3].nNumber, 4);
      EXPECT_TRUE(markers[0].bFramed);
    }
  }
}

TEST(CurveOverlay, OvershootBoxKeepsItsPlaceAndListsThePairs) {
  auto s = Time();
  QMap<int, stOvershootData> map;
  map[0] = Overshoot("0", "0", "0", "0", 1);
  s.model.SetOvershootData(&map);
  s.model.SetOvershootSelect(1);
  const KYRRECT g = s.model.m_rcGrid;
  // The default place is 2 pixels inside the grid's lower left corner, 160 wide and 60 high.
  EXPECT_EQ(s.model.m_rcOvershoot, (KYRRECT{g.left + 2, g.bottom - 62, g.left + 162, g.bottom - 2}));
  // The period is valid here, yet times of zero give no markers, while the box still lists its
  // pairs.
  EXPECT_TRUE(s.model.OvershootMarkers(0).isEmpty());
  // Times that are all equal swap the order: pairs 3 and 4 come first.
  EXPECT_EQ(s.model.OvershootBoxText(), "[1] 0c\r[2] 0d\r[3] 0a\r[4] 0b");
  // Dragging the box moves it; showing it again keeps it there.
  const KYRPOINT in{g.left + 50, g.bottom - 30};
  // The press point lies inside the box, which spans left + 2 to left + 162 and bottom - 62 to
  // bottom - 2. Moving by 100 takes the left side from 2 to 102.
  s.Drag(in, KYRPOINT{in.x + 100, in.y - 100});
  EXPECT_EQ(s.model.m_rcOvershoot.left, g.left + 102);
  s.model.SetOvershootSelect(1);
  EXPECT_EQ(s.model.m_rcOvershoot.left, g.left + 102);
  // Switching the overshoot off is what forgets the dragged place; selecting again without it
  // keeps the box where the user put it.
  s.model.CurveDeal(CONVERT_OVERSHOOT_OFF, 0);
  s.model.SetOvershootSelect(1);
  EXPECT_EQ(s.model.m_rcOvershoot.left, g.left + 2);
}

TEST(CurveOverlay, LoadInertiaBoxGrowsToItsText) {
  auto s = Time();
  s.model.SetLoadInertiaDataSlect(1, "x");
  const KYRRECT box = s.model.m_rcLoadInertia;
  EXPECT_EQ(box.Width(), 180);
  EXPECT_EQ(box.Height(), 75);
  EXPECT_EQ(s.model.FitInfoBox(box, "aaaaaaaaaaaaaa\rb\rc"), box);  // 108 x 44 fits
  // A character takes 7 pixels and the margins 10 together: 14 characters need 108, which the 180
  // wide box holds, but 30 need 220, so the box grows.
  const KYRRECT wide = s.model.FitInfoBox(box, QString(30, 'a'));
  EXPECT_EQ(wide.Width(), 220);
  EXPECT_LE(wide.right, s.model.m_rcGrid.right - 2);
}

TEST(CurveOverlay, StandardCurvesAreCrossesAfterTheCurves) {
  auto s = Time();
  // The draw data only points into these vectors, so they must stay alive and unresized until it
  // has been handed over.
  std::vector<double> x{0.1, 0.2}, y{0.5, -0.5};
  _stCurveDrawData d;
  d.pXData = x.data();
  d.pYData = y.data();
  d.nCount = 2;
  d.strName = "ref";
  // The same data given twice makes two curves, appended at indices 1 and 2 behind the scene's own
  // curve 0.
  s.model.ResetStandardCurveData({&d, &d});
  ASSERT_EQ(s.model.GetCurveCount(), 3);
  EXPECT_EQ(s.model.GetDataType(1), 1);
  EXPECT_EQ(s.model.GetDataType(0), 0);
  EXPECT_EQ(s.model.GetCurveAt(2)->m_nIndex, 2);
  EXPECT_EQ(s.model.GetCurveAt(2)->m_nMarkStyle, 5);
  EXPECT_EQ(s.model.GetCurveAt(2)->m_nPenStyle, 5);
  EXPECT_EQ(s.model.PointMarkers(2).size(), 2);
  s.model.DeleteStandardCurveData();
  EXPECT_EQ(s.model.GetCurveCount(), 1);
}

TEST(CurveOverlay, AStandardCurveWithoutACurrentCurveTakesTheFirstCurvesScale) {
  curvetest::CurveValues path;
  path.name = "path";
  for (int i = 0; i <= 100; ++i) path.x.push_back(i * 0.3), path.y.push_back(i * 0.1);
  InteractionScene s(GRAPH_RANDOM, 900, 600, {path});
  s.model.m_nCurCurve = -1;  // a path graph nobody has clicked yet
  std::vector<double> x{0, 10, 20, 30}, y{0, 5, 10, 5};
  _stCurveDrawData d;
  d.pXData = x.data();
  d.pYData = y.data();
  d.nCount = 4;
  s.model.ResetStandardCurveData({&d});
  ASSERT_EQ(s.model.GetDataType(1), 1);
  EXPECT_EQ(s.model.GetCurveAt(1)->m_dAllXMax, s.model.GetCurveAt(0)->m_dAllXMax);
  // The path spans 0 to 30 and 0 to 10, so the points at (0, 0) and (30, 5) and the peak at y = 10
  // lie right on the edges and must still count as inside.
  EXPECT_EQ(s.model.PointMarkers(1).size(), 4) << "every point inside the first curve's range shows";
}

TEST(CurveOverlay, PretriggerFlagsAndColours) {
  auto s = Time();
  // The pointer leads into the model's own state: writing through it changes the next band with no
  // setter call.
  _stPretriggerDelayInfo* info = s.model.GetCurCurvePretriggerDelayInfo();
  ASSERT_NE(info, nullptr);
  *info = _stPretriggerDelayInfo{0, 0.001, 100, 900, 1000, 2};
  EXPECT_EQ(s.model.IsCurCurveShowPreTriggerDelayAera(2), 1);
  EXPECT_EQ(s.model.IsCurCurveShowPreTriggerDelayAera(0), 0);
  const auto band = s.model.PretriggerBand(1);
  EXPECT_TRUE(band.bShown);
  // The delay start of 900 counts from 1, so the band begins at index 899.
  EXPECT_EQ(band.rc.left, s.At(0, 899).x);
  // The curve has 1000 points; a count that disagrees with it hides the band.
  info->nDataCount = 1001;
  EXPECT_FALSE(s.model.PretriggerBand(1).bShown);
  _stBkColorInfo colours;
  colours.values[0] = 1;
  colours.values[8] = 0x123456;
  s.model.SetBkColorInfo(colours);
  EXPECT_EQ(s.model.m_crElement, 0x123456u);
  EXPECT_EQ(s.model.m_nBoxAlpha, 255);
  // Index 9 comes out as table entry 1, so colour indices wrap round instead of running off the
  // table.
  EXPECT_EQ(s.model.GetCurveColor(9), kCurveColorTable[1].crDark);
  // Three flags for a scene with one curve: the surplus ones must do no harm.
  s.model.SetCurveReversed({1, 1, 1});
  EXPECT_EQ(s.model.GetCurveAt(0)->m_bReversed, 1);
}

// The band labels: "T1" and "T2" centred on their band and on a double
// arrow at 7 % of the band's height above its bottom, 3 pixels clear of
// the text; none on a band narrower than four blanks or with an FFT area.
TEST(CurveOverlay, PretriggerLabelsAndTheirArrows) {
  struct Case {
    int pretrigger;  // T1 spans points 0 .. pretrigger - 1
    bool fft;
    bool label;
  } cases[] = {{300, false, true}, {300, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    auto s = Time();
    *s.model.GetCurCurvePretriggerDelayInfo() = _stPretriggerDelayInfo{0, 0.001, c.pretrigger, 900, 1000, 3};
    if (c.fft) s.model.FFTAreaSelect(1, 0);
    for (int band = 0; band < 2; ++band) {
      const CurvePretriggerBand b = s.model.PretriggerBand(band);
      ASSERT_TRUE(b.bShown) << band;
      // Band 1 starts at 900 in every case, so only the FFT area takes its label away. Band 0 with
      // 3 points is about 2 pixels wide, far below four blanks.
      EXPECT_EQ(b.bLabel, band == 1 ? !c.fft : c.label) << c.pretrigger << " band " << band;
      EXPECT_EQ(b.label.bShown, b.bLabel);
      if (!b.bLabel) continue;
      // The 7 % is cut to whole pixels before it is subtracted; rounding the difference instead
      // could move y by one.
      const int y = b.rc.bottom - static_cast<int>(b.rc.Height() * 0.07), cx = b.rc.left + b.rc.Width() / 2;
      EXPECT_EQ(b.label.strText, band == 0 ? "T1" : "T2");
      EXPECT_EQ(b.label.ptText, (KYRPOINT{cx - 7, y - 6}));  // 14 x 12 pixels
      // The gap's half width of 10 is half the 14 pixel text plus the 3 pixels of clearance.
      EXPECT_EQ(b.label.arrow, (CurveDoubleArrow{true, b.rc.left, b.rc.right, y, cx - 10, cx + 10}));
    }
  }
}

// While curves are dragged the bands are drawn again shifted by the
// horizontal drag; after the release they stand where the curve went.
TEST(CurveOverlay, PretriggerBandsFollowACurveDrag) {
  auto s = Time();
  s.model.ZoomInHori();  // zoomed and moved, so that the curve can move right
  s.model.ZoomInHori();
  s.model.MoveRight();
  *s.model.GetCurCurvePretriggerDelayInfo() = _stPretriggerDelayInfo{0, 0.001, 300, 700, 1000, 3};
  // Taken before the press, as the places that both the preview and the released bands are
  // measured against.
  const CurvePretriggerBand t1 = s.model.PretriggerBand(0), t2 = s.model.PretriggerBand(1);
  const KYRPOINT from = s.At(0, 500);
  s.model.OnLButtonDown(0, from);
  // The 9 pixels down must not show in the bands, whose top and bottom stay put.
  s.model.OnMouseMove(0, KYRPOINT{from.x + 40, from.y + 9});
  const auto& bands = s.model.GetDragPreview().pretrigBands;
  for (int band = 0; band < 2; ++band) {
    const CurvePretriggerBand& was = band == 0 ? t1 : t2;
    const CurvePretriggerBand& moved = bands[band];
    ASSERT_TRUE(moved.bShown) << band;
    EXPECT_EQ(moved.rc, (KYRRECT{was.rc.left + 40, was.rc.top, was.rc.right + 40, was.rc.bottom})) << band;
    EXPECT_EQ(moved.label.ptText, (KYRPOINT{was.label.ptText.x + 40, was.label.ptText.y})) << band;
    EXPECT_EQ(moved.label.arrow.gapLeft, was.label.arrow.gapLeft + 40) << band;
    EXPECT_EQ(moved.label.arrow.right, was.label.arrow.right + 40) << band;
  }
  EXPECT_EQ(s.model.PretriggerBand(0), t1) << "the move only previews";
  s.model.OnLButtonUp(0, KYRPOINT{from.x + 40, from.y + 9});
  EXPECT_FALSE(s.model.GetDragPreview().pretrigBands[0].bShown);
  // After the release the band is laid out from the curve's points again, not from the shifted
  // pixels, so rounding may cost a pixel.
  EXPECT_NEAR(s.model.PretriggerBand(0).rc.left, t1.rc.left + 40, 1);
  EXPECT_NEAR(s.model.PretriggerBand(1).rc.right, t2.rc.right + 40, 1);
}

}  // namespace
