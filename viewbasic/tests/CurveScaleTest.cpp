// Curve building, extents per graph type, logarithmic grids and tags,
// division texts with units, the label column, the zoom report, the command
// switch and the view-state record.

#include "CurveModelSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace curvetest;

// Checks the numbers and texts of the curve model without drawing anything. Curves enter through a
// Scene, whose notify object records the model's reports and supplies answers to its questions, or
// through raw draw-data records given to a bare model. Many tests then write zooms, moves or
// extents straight into the fields and call the method whose result depends on them. The records
// only point at arrays, so who owns those arrays depends on whether they are handed over by Reset
// or by Take.
TEST(CurveBuilding, ColoursSlotsRatesAndCurrentCurve) {
  std::vector<CurveValues> curves;
  for (int i = 0; i < 10; ++i) curves.push_back(Sine(50, 0.01, 1 + i));
  curves[1].yRate = -2;  // a negative rate is replaced by 1
  curves[2].xRate = 4;
  curves[2].xOffset = -1.5;
  Scene s(GRAPH_TIME, 800, 500, curves);
  // The table is used in a cycle of eight, so curves 8 and 9 get the colours of curves 0 and 1
  // again.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.model.GetCurveAt(i)->m_crColor, kCurveColorTable[i % 8].crColor) << i;
  EXPECT_EQ(s.model.GetCurveAt(1)->m_dYZoom, 1.0);
  EXPECT_EQ(s.model.GetCurveAt(2)->m_dXZoom, 4.0);
  EXPECT_EQ(s.model.GetCurveAt(2)->m_dXMove, -1.5);
  EXPECT_EQ(s.model.m_nCurCurve, 0);

  CCurveCtrlModel dark;
  dark.SetGraphType(GRAPH_TIME);
  // A nonzero first entry selects the dark column of the colour table. It is set before the curves
  // are made, since they get their colours then.
  dark.m_ColorInfo.values[0] = 1;
  std::vector<double> x{0, 1}, y{0, 1};
  _stCurveDrawData d;
  d.pXData = x.data();
  d.pYData = y.data();
  d.nCount = 2;
  // Slot 0 is about to be empty, so the model must move the current curve away from it.
  dark.m_nCurCurve = 0;
  ASSERT_EQ(dark.ResetCurveDrawData({nullptr, &d, &d}, -1), 1);
  EXPECT_EQ(dark.GetCurveAt(0), nullptr);  // a null entry is an empty slot
  EXPECT_EQ(dark.GetCurveAt(1)->m_crColor, kCurveColorTable[1].crDark);
  EXPECT_EQ(dark.m_nCurCurve, 1);  // the first shown curve
  // The count is still 2 while y is null. The model must then make a curve without points instead
  // of reading through the null pointer.
  _stCurveDrawData noY = d;
  noY.pYData = nullptr;
  ASSERT_EQ(dark.ResetCurveDrawData({&noY}, -1), 1);
  EXPECT_EQ(dark.GetCurveAt(0)->m_XArray.GetSize(), 0);
}

TEST(CurveBuilding, TakenArraysAreTheCurvesAndTheOldOnesGoBack) {
  CCurveCtrlModel m;
  // The arrays are allocated with new[] because the model takes them over. The unique_ptr below
  // frees only the record, not the arrays.
  auto record = [](int n, double y) {
    auto* d = new _stCurveDrawData;
    d->nCount = n;
    d->pXData = new double[static_cast<std::size_t>(n)];
    d->pYData = new double[static_cast<std::size_t>(n)];
    for (int i = 0; i < n; ++i) d->pXData[i] = i, d->pYData[i] = y;
    return d;
  };
  std::unique_ptr<_stCurveDrawData> first(record(3, 1.0)), second(record(2, 5.0));
  const double* firstY = first->pYData;
  // Taking exchanges arrays: the curve gets the record's pointers, and the record gets what the
  // curve held before, here nothing, so null and a count of 0.
  ASSERT_EQ(m.TakeCurveDrawData({first.get(), nullptr}, -1), 1);
  EXPECT_EQ(m.GetCurveAt(0)->m_YArray.GetData(), firstY) << "taken, not copied";
  EXPECT_EQ(m.GetCurveAt(0)->m_dYMax, 1.0);
  EXPECT_EQ(first->pXData, nullptr) << "no curve held arrays before";
  EXPECT_EQ(first->nCount, 0);

  ASSERT_EQ(m.TakeCurveDrawData({second.get()}, -1), 1);
  EXPECT_EQ(m.GetCurveAt(0)->m_YArray.GetSize(), 2);
  EXPECT_EQ(m.GetCurveAt(0)->m_dYMax, 5.0);
  EXPECT_EQ(second->pYData, firstY) << "the replaced curve's arrays come back";
  // The count now gives the size of the returned arrays, 3, and not the 2 points that were handed
  // in, so a caller can refill them.
  EXPECT_EQ(second->nCount, 3) << "with their room";
  // What came back belongs to the caller again and is freed here. The two-point arrays stay with
  // the model and must not be deleted.
  delete[] second->pXData;
  delete[] second->pYData;
}

TEST(CurveBuilding, ExtentsPerGraphType) {
  struct Case { int graph; std::vector<double> x, y; double xMin, xMax, yMin, yMax; };
  // The FFT row raises x = 0 to 0.1, where a logarithm exists, and widens 0.05 to 1; its y range
  // grows outwards to two digits, from -1.234 to -1.3 and from 56.78 to 57. The torque rows start
  // at 0 and reach at least 10 and 0.1, while larger maxima such as 50 and 2 are kept.
  const Case cases[] = {
      {GRAPH_RANDOM, {-1, 1}, {0, 0}, -1, 1, -4, 4},
      {GRAPH_TIME, {0, 1}, {0, 0}, 0, 1, 0, 0},
      {GRAPH_FFT, {0, 0.05}, {-1.234, 56.78}, 0.1, 1, -1.3, 57},
      {GRAPH_FREQUENCY, {1, 1000}, {-3, 3}, 10, 1000, -3, 3},
      {GRAPH_TORQUE, {1, 5}, {0.01, 0.05}, 0, 10, 0, 0.1},
      {GRAPH_TORQUE, {1, 50}, {0.01, 2}, 0, 50, 0, 2},
  };
  for (const auto& c : cases) {
    Scene s(c.graph, 800, 500, {Points(c.x, c.y)});
    EXPECT_DOUBLE_EQ(s.model.m_dAllXMin, c.xMin) << c.graph;
    EXPECT_DOUBLE_EQ(s.model.m_dAllXMax, c.xMax) << c.graph;
    if (c.graph == GRAPH_RANDOM || c.graph == GRAPH_TORQUE) {  // not widened by the rebuild
      EXPECT_DOUBLE_EQ(s.model.m_dAllYMin, c.yMin) << c.graph;
      EXPECT_DOUBLE_EQ(s.model.m_dAllYMax, c.yMax) << c.graph;
    }
    EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->m_dAllYMin, c.yMin) << c.graph;
    EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->m_dAllYMax, c.yMax) << c.graph;
  }
  // The named curve's extents become the common ones.
  CCurveCtrlModel m;
  m.SetGraphType(GRAPH_TIME);
  std::vector<double> x1{0, 10}, y1{-5, 5}, x2{0, 2}, y2{-1, 1};
  _stCurveDrawData a, b;
  a.pXData = x1.data(), a.pYData = y1.data(), a.nCount = 2;
  b.pXData = x2.data(), b.pYData = y2.data(), b.nCount = 2;
  // Index 1 names curve b, so the common x ends at 2 instead of 10, and curve a takes b's lower
  // limit of -1 although its own data go down to -5.
  m.ResetCurveDrawData({&a, &b}, 1);
  EXPECT_EQ(m.m_dAllXMax, 2);
  EXPECT_EQ(m.GetCurveAt(0)->m_dAllYMin, -1);
}

TEST(CurveGrid, FrequencyGraphDecades) {
  Scene s(GRAPH_FREQUENCY, 1000, 600, {Points({10, 100, 1000}, {0, -3, -20})});
  const KYRRECT g = s.model.m_rcGrid;
  // Two decades of nine lines each; the closing 1000 has no line of its own. The position is the
  // logarithm relative to 10 over two decades, cut to whole pixels: 100 is j = 1, k = 1, so
  // log10(10) = 1 puts it at half the width, at index 9.
  ASSERT_EQ(s.model.m_VGridLines.size(), 18);  // 10..90, 100..900
  for (int j = 0; j < 2; ++j)
    for (int k = 1; k <= 9; ++k)
      EXPECT_EQ(s.model.m_VGridLines[j * 9 + k - 1],
                g.left + static_cast<int>(std::log10(k * std::pow(10.0, j)) * g.Width() / 2));
  ASSERT_EQ(s.model.m_XTagPos.size(), 3);
  EXPECT_EQ(s.model.m_XTagPos[0], g.left);
  EXPECT_EQ(s.model.m_XTagPos[1], s.model.m_VGridLines[9]);
  EXPECT_EQ(s.model.m_XScaleTexts, QStringList({"10", "100", "1000"}));
  // A point at 100 Hz lies on the tenth line.
  EXPECT_EQ(s.model.GetCurveAt(0)->GetScreenPoint(1).x, s.model.m_VGridLines[9]);
}

TEST(CurveGrid, FftGraphStartsAtOneTenth) {
  Scene s(GRAPH_FFT, 1000, 600, {Points({0, 1, 10, 100, 500}, {0, 1, 2, 1, 0})});
  EXPECT_DOUBLE_EQ(s.model.m_dAllXMin, 0.1);
  // Three full decades from 0.1 make 27 lines, and the line at 100 is the 28th. Indices 9 and 18
  // are therefore 1 and 10, and the start at 0.1 gets no tag.
  ASSERT_GE(s.model.m_VGridLines.size(), 28);
  EXPECT_EQ(s.model.m_XTagPos[0], s.model.m_VGridLines[9]);   // 1
  EXPECT_EQ(s.model.m_XTagPos[1], s.model.m_VGridLines[18]);  // 10
  EXPECT_EQ(s.model.m_XTagPos.last(), s.model.m_VGridLines.last());
  EXPECT_EQ(s.model.m_XScaleTexts, QStringList({"1", "10", "100", "500"}));
  // A negative extent has no logarithm: the grid falls back to linear.
  s.model.m_dAllXMin = -1;
  s.model.CalcGridLines();
  // Ten equal divisions have eleven lines.
  EXPECT_EQ(s.model.m_VGridLines.size(), 11);
  for (int x : s.model.m_VGridLines) EXPECT_GE(x, s.model.m_rcGrid.left);
}

TEST(CurveUnits, DivisionTexts) {
  // The decimals are those that show two significant digits of the unscaled value: 0.005 needs
  // four (0.0050) and 25 needs none. The text then moves to a smaller unit where that reads
  // better, so 0.00005 mm becomes 50 nm. A value as small as 0.0000001 s is shown as plain 0 in
  // its own unit.
  const struct { double v; const char* unit; int decimals; const char* want; } cases[] = {
      {0.005, "[mm]", 4, "5.0[um]"},   {0.00005, "[mm]", 6, "50[nm]"},  {0.05, "[inch]", 3, "50[minch]"},
      {0.5, "[mm]", 2, "0.50[mm]"},    {2.5, "[deg]", 1, "2.5[deg]"},   {25, "[mm]", 0, "25[mm]"},
      {0.0002, "[mm]", 5, "0.20[um]"}, {-0.005, "[mm]", 4, "-5.0[um]"}, {0.0000001, "[s]", 8, "0[s]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayDecimals(c.v), c.decimals) << c.v;
    EXPECT_EQ(DivisionText(c.v, DivisionTextDecimals(c.v), c.unit), c.want) << c.v << c.unit;
  }
  // In these cases the answer follows the first unit, a thousandth of it, and seconds have no
  // error unit.
  EXPECT_EQ(ErrorUnit("[mm]", "[deg]"), "[um]");
  EXPECT_EQ(ErrorUnit("[deg]", "[deg]"), "[mdeg]");
  EXPECT_EQ(ErrorUnit("[s]", "[mm]"), "");
}

TEST(CurveUnits, DivisionInfoOfThePathGraph) {
  CurveValues v = Points({-0.02, 0.02}, {-0.02, 0.02});
  Scene s(GRAPH_RANDOM, 800, 500, {v, v});
  s.model.GetCurveAt(0)->m_strXUnit = "[mm]";
  s.model.GetCurveAt(0)->m_strYUnit = "[mm]";
  const QStringList lines = s.model.DivisionInfoTexts();  // division 0.005
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "5.0[um]");
  EXPECT_EQ(lines[1], "5.0[um]");
  // Once the owner answers with an error kind, a single text with the error value replaces the two
  // axis texts. 0.0025 is shown with three decimals, and the um comes from the curve's mm.
  s.notify.answerKind = true;
  s.notify.errKind = 2;
  s.notify.errValue = 0.0025;
  EXPECT_EQ(s.model.DivisionInfoTexts(), QStringList({"0.003[um]/Div"}));
}

TEST(CurveScale, DivisionSettersAndQueries) {
  Scene s(GRAPH_TIME, 800, 500, {Sine(100, 0.01, 2)});
  CCurveCtrlModel& m = s.model;
  // A zero division and an index without a curve are both refused with 0.
  EXPECT_EQ(m.SetYDivValue(0, "0"), 0);
  EXPECT_EQ(m.SetYDivValue(5, "1"), 0);
  const double zoom = m.GetCurveAt(0)->m_dXZoom;
  // The division is the initial one divided by the zoom, so a zero has no matching zoom and the
  // old one must stay.
  m.SetXDivValue(0.0);
  EXPECT_EQ(m.GetCurveAt(0)->m_dXZoom, zoom);
  EXPECT_EQ(m.SetXDivValue(0, "0.05"), 1);
  EXPECT_EQ(m.GetXDivValue(0), "0.05");
  EXPECT_EQ(m.GetXDivValue(3), "");
  EXPECT_EQ(m.SetYDivValue(0, "0.5"), 1);
  EXPECT_DOUBLE_EQ(m.GetYDivValue(0), 0.5);
  // For an index without a curve the numeric query gives -1, whereas the text query above gives an
  // empty string.
  EXPECT_EQ(m.GetYDivValue(-1), -1);
  double max = 0, min = 0;
  EXPECT_TRUE(m.GetMaxMinCurveHoriDiv(0, max, min));
  EXPECT_DOUBLE_EQ(min, max / 1024);
  EXPECT_FALSE(m.GetMaxMinCurveVertDiv(1, max, min));
  // 0.99 is 99 steps of 0.01: the whole time span of the 100 samples, not the distance between two
  // of them.
  EXPECT_EQ(m.GetCurveSamplingTime(0), 0.99);
  EXPECT_EQ(m.GetCurveMaxHoriValue(9), -1);
}

TEST(CurveScale, CurveAreaWithoutACurve) {
  CCurveCtrlModel m;
  _DBRECT r;
  EXPECT_EQ(m.GetCurveArea(r), 0);
  for (int i = 0; i <= 10; ++i) {
    m.m_XScaleTexts << QString::number(i * 2);
    m.m_YScaleTexts << QString::number(10 - i);
  }
  // With no current curve the area is read from the labels: the first and last x texts give 0 and
  // 20, and the y texts run from the top, so y1 is 10 and y2 is 0.
  m.m_nCurCurve = -1;
  ASSERT_EQ(m.GetCurveArea(r), 1);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.x2, 20);
  EXPECT_EQ(r.y1, 10);
  EXPECT_EQ(r.y2, 0);
  // Ten x texts are one short of the eleven set up before, and the area is then refused.
  m.m_XScaleTexts.removeLast();
  EXPECT_EQ(m.GetCurveArea(r), 0);
}

// Pixel to data is the inverse of the curve's own mapping.
TEST(CurveScale, PixelToDataInvertsTheMapping) {
  for (int graph : {GRAPH_TIME, GRAPH_RANDOM, GRAPH_TORQUE}) {
    Scene s(graph, 900, 600, {Points({0, 3, 7, 12}, {-2, 5, 1, 3})});
    CCurve* c = s.model.GetCurCurve();
    c->m_dXZoom = 3.5;
    c->m_dXMove = -0.8;
    c->m_dYZoom = 2;
    c->m_dYMove = 0.1;
    // Zoom and move were written directly, so the refresh must come before points are mapped with
    // them.
    s.model.GraphRefresh(0, 0, 1);
    for (const double x : {0.5, 4.0, 6.25}) {
      KYRPOINT p;
      c->DataToScreen(0, x, 2.0, p);
      double gx, gy;
      ASSERT_TRUE(s.model.PixelToData(p.x, p.y, gx, gy));
      // Screen points are whole pixels, so the way back may be off by up to one pixel. That is 1 /
      // (pixels per unit * zoom) in data units: at 50 pixels per unit and zoom 3.5 about 0.0057.
      EXPECT_NEAR(gx, x, 1.0 / (c->m_dXPixPerUnit * c->m_dXZoom)) << graph;
      EXPECT_NEAR(gy, 2.0, 1.0 / (c->m_dYPixPerUnit * c->m_dYZoom)) << graph;
    }
  }
}

TEST(CurveScale, BitSignalLabels) {
  CurveValues bits = Points({0, 1, 2, 3}, {0, 1, 1, 0}, "bit");
  bits.valueKind = 1;
  Scene s(GRAPH_TIME, 800, 500, {bits});
  // The loop below would pass on an empty list, so labels must exist first.
  ASSERT_FALSE(s.model.m_YScaleTexts.isEmpty());
  for (const QString& t : s.model.m_YScaleTexts) EXPECT_FALSE(t.contains('.')) << t.toStdString();
  EXPECT_TRUE(s.model.m_YScaleTexts.contains("0"));
  EXPECT_TRUE(s.model.m_YScaleTexts.contains("1"));
  // Each label needs a position of its own, since the two lists are paired by index.
  EXPECT_EQ(s.model.m_YScaleTexts.size(), s.model.m_YTagPos.size());
}

TEST(CurveScale, MarkerStep) {
  const struct { int n; int want; } cases[] = {{25001, 2}, {10001, 1}, {101, 1}};
  for (const auto& c : cases) {
    std::vector<double> x(c.n), y(c.n, 0.0);
    // A division of 10 over 100 pixels makes a pixel 0.1 wide. 25001 samples are 0.004 apart, so
    // 25 fall on one pixel and the step is 2; with 10001 there are 10 per pixel and the step stays
    // 1.
    for (int i = 0; i < c.n; ++i) x[i] = i * 100.0 / (c.n - 1);  // span 100, division 10 on a 1000-pixel grid
    Scene s(GRAPH_TIME, 1000 + 67, 500, {Points(x, y)}, false);
    ASSERT_EQ(s.model.m_rcGrid.Width(), 1000);
    EXPECT_EQ(s.model.MarkerStep(0), c.want) << c.n;
  }
  CCurveCtrlModel m;
  // Without a curve the step is still 1 and not 0, so a loop that advances by it moves on.
  EXPECT_EQ(m.MarkerStep(0), 1);
}

TEST(CurveReport, ZoomReportPerSlot) {
  Scene s(GRAPH_TIME, 800, 500, {Sine(100, 0.01, 2), Sine(100, 0.01, 3, "b")});
  ASSERT_FALSE(s.notify.zoomReports.empty());
  s.model.GetCurveAt(1)->m_dXZoom = 2;
  s.model.GetCurveAt(1)->m_dYMove = 0.25;
  s.model.m_bFFTAreaFollowsSelection = 1;
  s.model.m_dAreaStartX = 0.2;
  s.model.m_dAreaEndX = 0.4;
  const _stAllCurveSetting r = s.model.BuildZoomReport();
  ASSERT_EQ(r.XRates.size(), 2);
  EXPECT_EQ(r.XRates[1], 2);
  EXPECT_EQ(r.YOffsets[1], 0.25);
  // The reported division is the initial one divided by the zoom, so zoom 2 halves it.
  EXPECT_DOUBLE_EQ(r.XDivValues[1], s.model.GetCurveAt(1)->m_dXInitDiv / 2);
  EXPECT_EQ(r.dAreaStartX, 0.2);
  EXPECT_EQ(r.dAreaEndX, 0.4);
  s.model.GetCurveAt(1)->m_nAreaStart = 10;  // the FFT area of the last curve wins
  s.model.GetCurveAt(1)->m_nAreaEnd = 20;
  // Sample 20 at 0.01 per sample is 0.2, which replaces the 0.4 set on the model above.
  EXPECT_DOUBLE_EQ(s.model.BuildZoomReport().dAreaEndX, 0.2);
  s.notify.answerKind = true;
  s.notify.errKind = 2;
  s.notify.coreDiv = 0;  // near zero: 0.001, divided by curve 0's rate
  EXPECT_DOUBLE_EQ(s.model.BuildZoomReport().XDivValues[0], 0.001);

  CCurveCtrlModel slotted;
  slotted.SetGraphType(GRAPH_TORQUE);
  std::vector<double> x{0, 1}, y{0, 1};
  _stCurveDrawData d;
  d.pXData = x.data(), d.pYData = y.data(), d.nCount = 2;
  // The empty slot 0 still gets an entry, with the neutral values rate 1, offset 0 and division 1,
  // so that report indices match slot numbers.
  slotted.ResetCurveDrawData({nullptr, &d}, -1);
  const _stAllCurveSetting t = slotted.BuildZoomReport();
  EXPECT_EQ(t.XRates[0], 1);
  EXPECT_EQ(t.XOffsets[0], 0);
  EXPECT_EQ(t.XDivValues[0], 1);

  Scene fft(GRAPH_FFT, 800, 500, {Points({1, 2}, {1, 2})});
  EXPECT_TRUE(fft.notify.zoomReports.empty());  // only time, path and torque graphs report
}

TEST(CurveCommands, CurveDealResultsAndReports) {
  Scene s(GRAPH_RANDOM, 800, 500, {Points({-1, 1}, {-1, 1})});
  const size_t before = s.notify.operations.size();
  // The radius command returns the setting it replaces: first the default 1, then the 5 just
  // stored.
  EXPECT_EQ(s.model.CurveDeal(CONVERT_RADIUS_SETTING, 5), 1);
  EXPECT_EQ(s.model.CurveDeal(CONVERT_RADIUS_SETTING, 5), 5);
  EXPECT_EQ(s.model.CurveDeal(CONVERT_MOVE, 1), 1);
  EXPECT_EQ(s.model.GetCurveConvent(), CURVE_MOVE_READY);
  EXPECT_EQ(s.model.m_nCursorId, 0x3205);
  EXPECT_EQ(s.model.CurveDeal(CONVERT_AREA_ZOOMIN, 1), 1);
  EXPECT_EQ(s.model.GetCurveConvent(), CURVE_AREA_ZOOM_READY);
  // Starting to measure ends the area zoom mode, so the two are not active together.
  EXPECT_EQ(s.model.CurveDeal(CONVERT_MEASURE, 1), 1);
  EXPECT_EQ(s.model.GetCurveConvent(), CURVE_NONE);
  EXPECT_EQ(s.model.CurveDeal(CONVERT_AREA_ZOOMIN, 0), 1);
  EXPECT_EQ(s.model.m_ptDragStart, (KYRPOINT{-1, -1}));
  EXPECT_EQ(s.model.CurveDeal(99, 0), 0);
  EXPECT_EQ(s.model.CurveDeal(CONVERT_ZOOMIN, 0), 0);
  // Eight commands were given since the count was taken. Each one reports, even the unknown
  // command and the zoom that both returned 0.
  EXPECT_EQ(s.notify.operations.size(), before + 8);
  EXPECT_EQ(s.notify.operations.back().nRadiusSetting, 5);
}

TEST(CurveViewState, GraphicOperationRoundTrip) {
  // The fields get values that differ from the defaults, so one that is lost on the way shows up
  // as its default in the second model.
  CCurveCtrlModel a;
  a.m_nMeasureState = 3;
  a.m_MeasureFirst = {1, 0, 2, 17, 0.5, -0.25};
  a.m_nMeasureActive = 1;
  a.m_AuxLines.append(_stAuxiliaryLine{0, 1, 2, 3, 1});
  a.m_AuxCrossLines.append(_dbLine{1, 1, 1, 1});
  a.m_nAuxState = 3;
  a.m_AuxEditLine = {1, 2, 3, 4};
  a.m_nRadiusState = 3;
  a.m_RadiusRects.append(_DBRECT{-1, 1, 1, -1});
  a.m_nRadiusSetting = 4;
  a.m_nCurveConvert = CURVE_AREA_ZOOM_READY;
  a.m_nAreaStart = 10;
  a.m_nAreaEnd = 40;
  a.m_rcArea = {5, 6, 7, 8};
  a.m_nAreaFrameSides = 15;
  a.m_nAreaState = 3;
  a.m_nAreaSync = 1;
  const _stGraphicOperation op = a.GetGraphicOperation();
  CCurveCtrlModel b;
  b.ResetGraphicOperation(op);
  // Reading back through the same getter covers both directions: a field missing in either the
  // getter or the reset fails below.
  const _stGraphicOperation back = b.GetGraphicOperation();
  EXPECT_EQ(back.MeasureState, 3);
  EXPECT_EQ(back.FirstPoint.nPointIndex, 17);
  EXPECT_EQ(back.FirstPoint.y, -0.25);
  EXPECT_EQ(back.nActivePoint, 1);
  ASSERT_EQ(back.AuxLines.size(), 1);
  EXPECT_EQ(back.AuxLines[0].y2, 3);
  EXPECT_EQ(back.AuxCrossLines.size(), 1);
  EXPECT_EQ(back.AuxEditLine, op.AuxEditLine);
  EXPECT_EQ(back.RadiusRects.size(), 1);
  EXPECT_EQ(back.nRadiusSetting, 4);
  EXPECT_EQ(back.nCurveConvert, CURVE_AREA_ZOOM_READY);
  EXPECT_EQ(back.nAreaEnd, 40);
  EXPECT_EQ(back.rcArea[3], 8);
  EXPECT_EQ(back.nAreaFrameSides, 15);
  EXPECT_EQ(back.nAreaSync, 1);
  const _stGraphicOperation fresh;  // the data model's defaults
  // A new record must stand for nothing chosen yet: the area start is -1, which is no valid sample
  // index.
  EXPECT_EQ(fresh.FirstPoint.bOnCurve, 1);
  EXPECT_EQ(fresh.FirstPoint.x, -1.0);
  EXPECT_EQ(fresh.nRadiusSetting, 1);
  EXPECT_EQ(fresh.nAreaStart, -1);
}

}  // namespace

namespace {

using namespace curvetest;

TEST(CurveScale, HorizontalViewKeptAcrossAReload) {
  Scene s = Scene(GRAPH_TIME, 800, 500, {Sine(1000, 0.01, 1)});
  // The view has to be stored before the extents change, because HoldHoriCoordinate works out the
  // shift from the stored start.
  s.model.BackupHoriInfo();
  const double div = s.model.GetCurveAt(0)->GetXDivValue();
  s.model.m_dAllXMin -= 2.5;  // the reloaded data starts 2.5 earlier
  s.model.HoldHoriCoordinate();
  // The move is counted in views of ten divisions. With a division of 1, a start 2.5 earlier gives
  // -0.25, which keeps the same data in view.
  EXPECT_DOUBLE_EQ(s.model.GetCurveAt(0)->m_dXMove, -2.5 / div / 10);
  _stCurveDrawData rates;
  rates.dXRate = 3;
  rates.dYOffset = 0.1;
  s.model.SetBasicCurveRate(&rates);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_dXZoom, 3);
  EXPECT_EQ(s.model.GetCurveAt(0)->m_dYMove, 0.1);
  // A null record must be accepted without a crash.
  s.model.SetBasicCurveRate(nullptr);
  CCurveCtrlModel empty;
  empty.SetBasicCurveRate(&rates);  // makes curve 0 first
  ASSERT_NE(empty.GetCurveAt(0), nullptr);
  EXPECT_EQ(empty.GetCurveAt(0)->m_dXZoom, 3);
  double first = 0, second = 0;
  // A model without curves has no range to give and answers false.
  EXPECT_FALSE(CCurveCtrlModel().GetTorqueCurveMaxMinHoriDiv(first, second, 1));
  EXPECT_TRUE(empty.GetTorqueCurveMaxMinHoriDiv(first, second, 0));
  EXPECT_EQ(first, 0.01);
}

}  // namespace
