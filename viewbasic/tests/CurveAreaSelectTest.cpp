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
  EXPECT_EQ(s.model.m_nAreaState, 1);
  const int y = s.model.m_rcGrid.bottom - 3;
  s.Drag(KYRPOINT{s.At(0, 100).x, y}, KYRPOINT{s.At(0, 300).x, y});
  EXPECT_EQ(s.model.m_nAreaState, 3);
  int start, end;
  ASSERT_EQ(s.model.GetStartEndValue(start, end), 1);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(end, 300);
  EXPECT_NEAR(s.model.GetTimeCompareB_A(), 0.2, 1e-12);
  EXPECT_EQ(s.model.m_rcArea.left, s.At(0, 100).x);
  // A press inside moves it by the points between press and release.
  s.Drag(KYRPOINT{s.At(0, 200).x, y}, KYRPOINT{s.At(0, 250).x, y});
  ASSERT_EQ(s.model.GetStartEndValue(start, end), 1);
  EXPECT_EQ(start, 150);
  EXPECT_EQ(end, 350);
}

TEST(CurveAreaSelect, WithoutAnAreaTheExtentsAndNoTimeDifference) {
  InteractionScene s(GRAPH_TIME, 800, 500, {curvetest::Points({0, 1, 2}, {5, -1, 3}, "c")});
  _dbPoint p;
  ASSERT_EQ(s.model.GetCurCurveMax(0, p), 1);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(s.model.GetTimeCompareB_A(), 0);
  EXPECT_EQ(s.model.GetCurCurveMax(3, p), 0);
}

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

TEST(CurveAreaSelect, ResizingTheFFTAreaKeepsAPowerOfTwo) {
  struct Case {
    int to, end;
  } cases[] = {{300, 255}, {400, 511}, {700, 511}, {2, 3}};
  for (const Case& c : cases) {
    InteractionScene s(GRAPH_TIME, 800, 500, {Wave(1000, "w")});
    s.model.FFTAreaSelect(1, 0);
    const int y = s.model.m_rcGrid.bottom - 3;
    s.Drag(KYRPOINT{s.model.m_rcArea.right, y}, KYRPOINT{s.At(0, c.to).x, y});
    EXPECT_EQ(s.model.m_nAreaStart, 0) << c.to;
    EXPECT_EQ(s.model.m_nAreaEnd, c.end) << c.to;
  }
}

TEST(CurveAreaSelect, StatisticsEqualNumpyOnTheSameIndexes) {
  KYR_REQUIRE_PYTHON("numpy");
  InteractionScene s(GRAPH_TIME, 800, 500, {Wave(500, "w", 0.7)});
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
  EXPECT_EQ(s.model.GetDataP_P(0, 0).toStdString(), platform::FormatC("%.6f", max.y - min.y));
}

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
  EXPECT_EQ(s.model.m_nCurCurve, 1);
  EXPECT_NE(std::find(s.events.messages.begin(), s.events.messages.end(), "0x53F 0 3"), s.events.messages.end());
  EXPECT_EQ(s.model.ShowCurve(5, 0), 0);
}

TEST(CurveAreaSelect, NameLabelsLeaveOutGeneratedNames) {
  InteractionScene s(GRAPH_TIME, 800, 500, {Wave(10, "speed"), Wave(10, "KYR2Curve3")});
  KYRRECT r;
  ASSERT_TRUE(s.model.GetNameLabelRect(0, r));
  EXPECT_EQ(r.left, s.At(0, 0).x + 3);
  EXPECT_EQ(r.right, s.At(0, 0).x + 5 * 7 + 7);
  EXPECT_EQ(r.bottom, s.At(0, 0).y - 1);
  EXPECT_FALSE(s.model.GetNameLabelRect(1, r));
}

TEST(CurveAreaSelect, ResourceTextsAreFilledNotFormatted) {
  EXPECT_EQ(FillPlaceholder("%d points", "512"), "512 points");
  EXPECT_EQ(FillPlaceholder("A: %.3f %s %n", "1.500"), "A: 1.500 %s %n");
  EXPECT_EQ(FillPlaceholder("100%% of %5.2lf", "x"), "100% of x");
  EXPECT_EQ(FillPlaceholder("no placeholder", "x"), "no placeholder");
}

}  // namespace
