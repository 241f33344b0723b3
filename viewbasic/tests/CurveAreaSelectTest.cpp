// Areas of the curve control model: dragging a selected area, the FFT
// area's power-of-two sizes, the statistics against numpy, and the
// current-curve rules.

#include "CurveInteractionSupport.h"

#include "testsupport/test_support.h"

#include <platform/numbers.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using curvetest::InteractionScene;

// Samples lie 0.001 apart in x, so index 100 is at 0.1; the expected area times below rest on
// this. offset goes into the y data itself, while the curve's own yOffset stays 0.
curvetest::CurveValues Wave(int n, const char* name, double offset = 0) {
  curvetest::CurveValues v;
  v.name = name;
  v.yOffset = 0;
  for (int i = 0; i < n; ++i) v.x.push_back(i * 0.001), v.y.push_back(offset + std::sin(i * 0.05) + 0.3 * std::cos(i * 0.21));
  return v;
}

TEST(CurveAreaSelect, ADragSelectsAnAreaOfTheCurrentCurve) {
  InteractionScene s(GRAPH_TIME, 800, 500, {Wave(500, "w")});
  s.model.CurveDeal(CONVERT_AREA_SELECT, 1);
  // Turning the mode on gives state 1, still without an area; the finished drag leaves state 3.
  EXPECT_EQ(s.model.m_nAreaState, 1);
  const int y = s.model.m_rcGrid.bottom - 3;
  s.Drag(KYRPOINT{s.At(0, 100).x, y}, KYRPOINT{s.At(0, 300).x, y});
  EXPECT_EQ(s.model.m_nAreaState, 3);
  int start, end;
  ASSERT_EQ(s.model.GetStartEndValue(start, end), 1);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(end, 300);
  // From index 100 to 300 there are 200 steps of 0.001, so the edges are 0.2 apart.
  EXPECT_NEAR(s.model.GetTimeCompareB_A(), 0.2, 1e-12);
  EXPECT_EQ(s.model.m_rcArea.left, s.At(0, 100).x);
  // The release's zoom report names the area, for the graph view to keep.
  ASSERT_FALSE(s.events.zoomReports.empty());
  EXPECT_NEAR(s.events.zoomReports.back().dAreaStartX, 0.1, 1e-12);
  EXPECT_NEAR(s.events.zoomReports.back().dAreaEndX, 0.3, 1e-12);
  // A press inside moves it by the points between press and release.
  s.Drag(KYRPOINT{s.At(0, 200).x, y}, KYRPOINT{s.At(0, 250).x, y});
  // The press at point 200 and the release at 250 shift the area by 50 points: 100 to 300 becomes
  // 150 to 350, and its length is kept.
  ASSERT_EQ(s.model.GetStartEndValue(start, end), 1);
  EXPECT_EQ(start, 150);
  EXPECT_EQ(end, 350);
  EXPECT_NEAR(s.events.zoomReports.back().dAreaStartX, 0.15, 1e-12);
  EXPECT_NEAR(s.events.zoomReports.back().dAreaEndX, 0.35, 1e-12);
  s.model.CurveDeal(CONVERT_AREA_SELECT, 0);  // no area: 0 and 0
  s.model.GraphRefresh(1, 1, 0);
  EXPECT_EQ(s.events.zoomReports.back().dAreaStartX, 0);
  EXPECT_EQ(s.events.zoomReports.back().dAreaEndX, 0);
}

// Without a selected area the maximum is taken over the whole curve. x and y are found separately:
// the result is x 2 and y 5, although the y of 5 belongs to the point at x 0.
TEST(CurveAreaSelect, WithoutAnAreaTheExtentsAndNoTimeDifference) {
  InteractionScene s(GRAPH_TIME, 800, 500, {curvetest::Points({0, 1, 2}, {5, -1, 3}, "c")});
  _dbPoint p;
  ASSERT_EQ(s.model.GetCurCurveMax(0, p), 1);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(s.model.GetTimeCompareB_A(), 0);
  // There is only curve 0, so index 3 is refused with 0.
  EXPECT_EQ(s.model.GetCurCurveMax(3, p), 0);
}

// A new FFT area starts at 0 and takes the largest power of two that fits the curve: 1000 points
// give 512. nEnd is inclusive, so 512 points end at 511, and a curve of exactly 1024 points is
// used whole.
TEST(CurveAreaSelect, FFTAreaSizesArePowersOfTwo) {
  struct Case {
    int points, end, count;
  } cases[] = {{1000, 511, 512}, {3, 1, 2}, {4, 3, 4}, {1024, 1023, 1024}};
  for (const Case& c : cases) {
    InteractionScene s(GRAPH_TIME, 800, 500, {Wave(c.points, "w")});
    s.model.FFTAreaSelect(1, 0);
    QList<_stFFTConvertInfo> info;
    ASSERT_EQ(s.model.GetFFTConvertInfo(info), 1);
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].nStart, 0) << c.points;
    EXPECT_EQ(info[0].nEnd, c.end) << c.points;
    EXPECT_EQ(info[0].nCount, c.count) << c.points;
  }
}

// The right edge is dragged to a point and the end then settles on a power of two. Point 300 gives
// 256 points, but 400 gives 512, so the size is not simply rounded down. Point 700 also gives 512,
// the largest size that fits in 1000 points, and point 2 gives 4 points.
TEST(CurveAreaSelect, ResizingTheFFTAreaKeepsAPowerOfTwo) {
  struct Case {
    int to, end;
  } cases[] = {{300, 255}, {400, 511}, {700, 511}, {2, 3}};
  for (const Case& c : cases) {
    // Each case gets its own scene, so the drag starts from the full area 0 to 511 and not from
    // the last case's result.
    InteractionScene s(GRAPH_TIME, 800, 500, {Wave(1000, "w")});
    s.model.FFTAreaSelect(1, 0);
    const int y = s.model.m_rcGrid.bottom - 3;
    s.Drag(KYRPOINT{s.model.m_rcArea.right, y}, KYRPOINT{s.At(0, c.to).x, y});
    EXPECT_EQ(s.model.m_nAreaStart, 0) << c.to;
    EXPECT_EQ(s.model.m_nAreaEnd, c.end) << c.to;
  }
}

// In the per-curve mode the drag works on the current curve's own indexes:
// the moves before the release only preview, so the release moves or
// resizes the area once, from where it was.
TEST(CurveAreaSelect, PerCurveFFTAreaDragsOnceFromWhereItWas) {
  // The area starts as 0 to 511. Moving from 200 to 300 adds 100 to both ends, giving 100 to 611.
  // Moving back by 50 would start below 0, so the area stays at 0 to 511 with its length kept.
  // Dragging the end edge to 300 resizes it to 256 points.
  struct Case {
    const char* what;
    int from, to;  // points of the press and of the cursor
    int start, end;
  } cases[] = {{"move", 200, 300, 100, 611}, {"move back", 300, 250, 0, 511}, {"end edge", 511, 300, 0, 255}};
  for (const Case& c : cases) {
    // Wide enough for a pixel column per point.
    InteractionScene s(GRAPH_TIME, 1600, 500, {Wave(1000, "w"), Wave(1000, "v", 2)});
    // The second argument selects the per-curve mode; the tests above pass 0 and read the model's
    // own indexes instead of the curve's.
    s.model.FFTAreaSelect(1, 1);
    const int y = s.model.m_rcGrid.bottom - 3;
    const KYRPOINT press{c.from == 511 ? s.model.m_rcArea.right : s.At(0, c.from).x, y}, to{s.At(0, c.to).x, y};
    s.model.OnLButtonDown(0, press);
    // Two moves come before the release, the first 5 pixels short of the target. If each move
    // changed the area, the shifts would add up and the final indexes would be wrong.
    s.model.OnMouseMove(0, KYRPOINT{to.x - 5, y});
    s.model.OnMouseMove(0, to);
    EXPECT_EQ(s.model.GetCurveAt(0)->m_nAreaStart, 0) << c.what << ": a move only previews";
    EXPECT_EQ(s.model.GetCurveAt(0)->m_nAreaEnd, 511) << c.what;
    // The preview has to be read before the release, while the drag is still going on; it is
    // compared with the final rectangle afterwards.
    const KYRRECT band = s.model.GetDragPreview().rcRubberBand;
    s.model.OnLButtonUp(0, to);
    EXPECT_EQ(s.model.GetCurveAt(0)->m_nAreaStart, c.start) << c.what;
    EXPECT_EQ(s.model.GetCurveAt(0)->m_nAreaEnd, c.end) << c.what;
    EXPECT_EQ(band.left, s.model.m_rcArea.left) << c.what << ": the preview showed the result";
    EXPECT_EQ(band.right, s.model.m_rcArea.right) << c.what;
    EXPECT_EQ(s.model.GetCurveAt(1)->m_nAreaEnd, 511) << c.what << ": other curves keep theirs";
  }
}

TEST(CurveAreaSelect, PerCurveFFTAreaFromTwoXValues) {
  struct Case {
    double startX, endX;
    int start[3], end[3];  // per curve: 1 ms over 1000 points, 2 ms over 500, three points
  } cases[] = {
      {0.1005, 0.3995, {100, 50, 0}, {355, 177, 1}},   // start rounded down, end up, cut to 256 and 128
      {0.3995, 0.1005, {100, 50, 0}, {355, 177, 1}},   // in either order
      {0.1, 0.101, {0, 0, 0}, {3, 3, 1}},               // fewer than four points: 0 .. 3
      {-5, 50, {0, 0, 0}, {511, 255, 1}},               // beyond the data: the whole curve
  };
  for (const Case& c : cases) {
    curvetest::CurveValues slow = Wave(500, "s"), few = curvetest::Points({0, 0.001, 0.002}, {1, 2, 3}, "f");
    // The same index lies at twice the time of the first curve, so one pair of x values must give
    // different indexes on each curve.
    for (std::size_t i = 0; i < slow.x.size(); ++i) slow.x[i] = i * 0.002;
    InteractionScene s(GRAPH_TIME, 800, 500, {Wave(1000, "w"), slow, few});
    // First case on the slow curve: 0.1005 / 0.002 is 50.25, down to 50, and 0.3995 / 0.002 is
    // 199.75, up to 200. These 151 points are cut to 128, so the area is 50 to 177. On the first
    // curve 100 to 400 is cut to 256 points, ending at 355. The three-point curve can hold only 2.
    // The return value 3 matches the number of curves.
    EXPECT_EQ(s.model.FFTAreaFromXValues(c.startX, c.endX), 3) << c.startX;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.model.GetCurveAt(i)->m_nAreaStart, c.start[i]) << c.startX << " curve " << i;
      EXPECT_EQ(s.model.GetCurveAt(i)->m_nAreaEnd, c.end[i]) << c.startX << " curve " << i;
    }
    EXPECT_EQ(s.model.FFTAreaFromXValues(std::nan(""), 1), 0);
    EXPECT_EQ(s.model.GetCurveAt(0)->m_nAreaStart, c.start[0]) << "no number changes nothing";
  }
}

// The count label: centred in a double arrow across a wide area, beside a
// narrow one (right of it when it fits in the plot, else left).
TEST(CurveAreaSelect, FFTCountLabelLayout) {
  curvetest::FixedStrings strings;
  strings.texts[17497] = "%d pt";
  InteractionScene s(GRAPH_TIME, 800, 500, {Wave(1000, "w")});
  s.model.SetStrings(&strings);
  EXPECT_FALSE(s.model.FFTCountLabel().bShown) << "no FFT area";
  s.model.FFTAreaSelect(1, 0);
  const KYRRECT a = s.model.m_rcArea;
  CurveArrowLabel l = s.model.FFTCountLabel();
  ASSERT_TRUE(l.bShown);
  EXPECT_EQ(l.strText, "512 pt");
  // "512 pt" is 6 characters of 7 pixels, so w is 42. The text is centred on the area's middle,
  // and its top lies three text heights plus 12, or 48 pixels, above the area's bottom.
  const int w = 6 * 7, h = 12, cx = a.left + a.Width() / 2, y = a.bottom - (3 * h + 12);
  EXPECT_EQ(l.ptText, (KYRPOINT{cx - w / 2, y}));
  // The arrow runs from edge to edge at half the text height and leaves a gap of 3 pixels on both
  // sides of the text.
  EXPECT_EQ(l.arrow, (CurveDoubleArrow{true, a.left, a.right, y + h / 2, cx - w / 2 - 3, cx + w / 2 + 3}));

  // The arrow needs 22 pixels beyond the text: an area 64 pixels wide has it, one of 63 does not.
  struct Case {
    int width;  // pixels the area is made
    bool arrow;
  } cases[] = {{w + 22, true}, {w + 21, false}, {4, false}};
  for (const Case& c : cases) {
    // The rectangle is set directly, so only the label's layout changes and no drag is involved.
    s.model.m_rcArea.right = s.model.m_rcArea.left + c.width;
    l = s.model.FFTCountLabel();
    EXPECT_EQ(l.arrow.bShown, c.arrow) << c.width;
    if (!c.arrow) {
      EXPECT_EQ(l.ptText.x, s.model.m_rcArea.right + 3) << c.width;
    }
  }
  // Only 10 pixels remain between this area and the plot's right border, too few for 42 pixels of
  // text and the 3 pixel gap, so the label ends 3 pixels left of the area.
  s.model.m_rcArea = KYRRECT{s.model.m_rcGrid.right - 30, a.top, s.model.m_rcGrid.right - 10, a.bottom};
  l = s.model.FFTCountLabel();
  EXPECT_EQ(l.ptText.x, s.model.m_rcArea.left - w - 3) << "no room right of the area";
  s.model.SetParentSize(std::pair<int, int>{500, 300});  // a graph window too small for labels
  EXPECT_FALSE(s.model.FFTCountLabel().bShown);
}

TEST(CurveAreaSelect, StatisticsEqualNumpyOnTheSameIndexes) {
  KYR_REQUIRE_PYTHON("numpy");
  InteractionScene s(GRAPH_TIME, 800, 500, {Wave(500, "w", 0.7)});
  // This offset belongs to the curve and is not in its y data. The maximum, minimum and average
  // include it and the RMS does not, which is why the script adds 0.25 to three of its four
  // results.
  s.model.GetCurveAt(0)->m_dYOffset = 0.25;
  s.model.StartAreaSelect(1, 0);
  const int y = s.model.m_rcGrid.bottom - 3;
  s.Drag(KYRPOINT{s.At(0, 37).x, y}, KYRPOINT{s.At(0, 411).x, y});
  int start, end;
  ASSERT_EQ(s.model.GetStartEndValue(start, end), 1);
  _dbPoint max, min, rms, ave;
  ASSERT_EQ(s.model.GetCurCurveMax(0, max), 1);
  ASSERT_EQ(s.model.GetCurCurveMin(0, min), 1);
  ASSERT_EQ(s.model.GetCurCurveRMS(0, rms), 1);
  ASSERT_EQ(s.model.GetCurCurveAve(0, ave), 1);
  kyrtest::TempDir dir;
  std::string text;
  char line[128];
  for (double v : s.values()[0].y) {
    // 17 significant digits are enough to read back the same double, so numpy works on exactly the
    // values the model has.
    std::snprintf(line, sizeof line, "%.17g\n", v);
    text += line;
  }
  kyrtest::WriteText(dir / "y.txt", text);
  const std::string script = "import numpy as n\ny=n.loadtxt('" + (dir / "y.txt").string() + "')[" +
                             std::to_string(start) + ":" + std::to_string(end + 1) +
                             "]\nprint('%.17g %.17g %.17g %.17g'%(y.max()+0.25,y.min()+0.25,"
                             "n.sqrt(n.mean(y*y)),n.mean(y+0.25)))";
  const auto result = kyrtest::RunProcess({"/usr/bin/python3", "-B", "-c", script});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  double nmax, nmin, nrms, nave;
  ASSERT_EQ(std::sscanf(result.output.c_str(), "%lf %lf %lf %lf", &nmax, &nmin, &nrms, &nave), 4);
  EXPECT_NEAR(max.y, nmax, 1e-9);
  EXPECT_NEAR(min.y, nmin, 1e-9);
  EXPECT_NEAR(rms.y, nrms, 1e-9);
  EXPECT_NEAR(ave.y, nave, 1e-9);
  // The curve's offset cancels in the peak-to-peak difference.
  EXPECT_EQ(s.model.GetDataP_P(0, 0).toStdString(), platform::FormatC("%.6f", max.y - min.y));
}

// The search starts at curve 2. With 1 and 3 shown, flag 0 goes up to 3 and flag 1 goes down to 1.
// With only 1 shown, flag 0 passes the end of the list and wraps round to it. A visible current
// curve is kept under flag 0. With none shown, flag 1 gives -1 while flag 0 leaves 2.
TEST(CurveAreaSelect, UpdateSelCurveGoesRoundTheList) {
  struct Case {
    std::vector<int> shown;
    int forward, expected;
  } cases[] = {{{1}, 0, 1}, {{1, 3}, 0, 3}, {{1, 2}, 0, 2}, {{1, 3}, 1, 1}, {{}, 1, -1}, {{}, 0, 2}};
  for (const Case& c : cases) {
    InteractionScene s(GRAPH_TIME, 800, 500, {Wave(10, "a"), Wave(10, "b"), Wave(10, "c"), Wave(10, "d")});
    s.model.m_nCurCurve = 2;
    for (int i = 0; i < 4; ++i) s.model.GetCurveAt(i)->m_bVisible = 0;
    for (int i : c.shown) s.model.GetCurveAt(i)->m_bVisible = 1;
    s.model.UpdateSelCurve(0, c.forward);
    EXPECT_EQ(s.model.m_nCurCurve, c.expected) << c.shown.size() << " " << c.forward;
  }
}

TEST(CurveAreaSelect, HidingACurveMovesTheCurrentCurveAndNotifies) {
  InteractionScene s(GRAPH_TIME, 800, 500, {Wave(10, "a"), Wave(10, "b")});
  s.model.StartAreaSelect(1, 1);
  EXPECT_EQ(s.model.ShowCurve(0, 0), 1);
  // Curve 1 is the only one still shown, so it becomes the current one.
  EXPECT_EQ(s.model.m_nCurCurve, 1);
  // The message is searched for among the others, since its place in the list does not matter
  // here.
  EXPECT_NE(std::find(s.events.messages.begin(), s.events.messages.end(), "0x53F 0 3"), s.events.messages.end());
  EXPECT_EQ(s.model.ShowCurve(5, 0), 0);
}

TEST(CurveAreaSelect, NameLabelsLeaveOutGeneratedNames) {
  InteractionScene s(GRAPH_TIME, 800, 500, {Wave(10, "speed"), Wave(10, "KYR2Curve3")});
  KYRRECT r;
  ASSERT_TRUE(s.model.GetNameLabelRect(0, r));
  EXPECT_EQ(r.left, s.At(0, 0).x + 3);
  // Five characters of 7 pixels plus 7: the label reaches from 3 to 42 pixels right of the first
  // point and ends one pixel above it.
  EXPECT_EQ(r.right, s.At(0, 0).x + 5 * 7 + 7);
  EXPECT_EQ(r.bottom, s.At(0, 0).y - 1);
  // KYR2Curve3 counts as a generated name, so this curve gets no label.
  EXPECT_FALSE(s.model.GetNameLabelRect(1, r));
}

// Only the first numeric placeholder is replaced, whatever its width or precision, and %% becomes
// a single percent sign. A %s or %n stays as plain characters; a printf call would take it as a
// request for another argument.
TEST(CurveAreaSelect, ResourceTextsAreFilledNotFormatted) {
  EXPECT_EQ(FillPlaceholder("%d points", "512"), "512 points");
  EXPECT_EQ(FillPlaceholder("A: %.3f %s %n", "1.500"), "A: 1.500 %s %n");
  EXPECT_EQ(FillPlaceholder("100%% of %5.2lf", "x"), "100% of x");
  EXPECT_EQ(FillPlaceholder("no placeholder", "x"), "no placeholder");
}

}  // namespace
