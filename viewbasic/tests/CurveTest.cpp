// One curve: division bases, zero positions, screen mapping against
// independent arithmetic, zoom setters, labels, the rounding helpers and the
// array sizing rules.

#include "Curve.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

// Builds a curve as if it stood alone in its graph: the extents it shares with other curves are
// copied from its own. The count passed to SetValues comes from x, so y must be at least as long.
// With empty input the extents keep the values the constructor gave them.
std::unique_ptr<CCurve> MakeCurve(int graphType, const std::vector<double>& x, const std::vector<double>& y) {
  auto c = std::make_unique<CCurve>();
  c->m_nGraphType = graphType;
  c->SetValues(x.data(), y.data(), static_cast<int>(x.size()));
  if (!x.empty()) {
    c->m_dXMax = *std::max_element(x.begin(), x.end());
    c->m_dXMin = *std::min_element(x.begin(), x.end());
    c->m_dYMax = *std::max_element(y.begin(), y.end());
    c->m_dYMin = *std::min_element(y.begin(), y.end());
  }
  c->m_dAllXMax = c->m_dXMax;
  c->m_dAllXMin = c->m_dXMin;
  c->m_dAllYMax = c->m_dYMax;
  c->m_dAllYMin = c->m_dYMin;
  return c;
}

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromLatin1(t);
  return out;
}

TEST(CurveFunctions, RoundUpTwoDigits) {
  // The result goes up to the next value with two significant digits: 0.123 gives 0.13 and 120.5
  // gives 130. A value that already fits, such as 12, must stay where it is.
  const struct { double v, want; } cases[] = {{0.123, 0.13}, {4.01, 4.1}, {12, 12}, {120.5, 130}, {9.0 / 9, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundUpTwoDigits(c.v), c.want) << c.v;
}

TEST(CurveFunctions, DecimalCountAndTexts) {
  // The mode matters for small values: 0.05 needs two decimals in mode 0 and three in mode 1,
  // while 2.5 needs one in both. Zero gives 8 and the negative value gives 0, so callers can't
  // treat the result as a plain digit count of the text.
  const struct { int mode; double v; int want; } counts[] = {
      {1, 0.05, 3}, {0, 2.5, 1}, {1, 25, 0}, {0, 0.05, 2}, {0, 0.5, 1}, {0, 0, 8}, {1, 2.5, 1}, {0, -0.5, 0}};
  for (const auto& c : counts) EXPECT_EQ(GetDecimalCount(c.mode, c.v), c.want) << c.mode << " " << c.v;

  // With 1 as second argument a tiny negative text loses just its sign; with 0 it collapses to
  // "0". An ordinary value such as -0.5 keeps its sign.
  EXPECT_EQ(FormatZeroValueText("-0.0000001", 1), "0.0000001");
  EXPECT_EQ(FormatZeroValueText("-0.00000001", 0), "0");
  EXPECT_EQ(FormatZeroValueText("-0.5", 0), "-0.5");

  // The rounding works on text, so 1.235 is the exact decimal and not its nearest double. Halves
  // go away from zero (12.5 to 13, -12.5 to -13), and a result of zero is written as a bare "0"
  // without sign or decimals.
  const struct { int e; const char* text; const char* want; } decimals[] = {
      {2, "1.235", "1.24"}, {2, "1.234", "1.23"}, {0, "12.5", "13"}, {0, "-12.5", "-13"}, {1, "0.00", "0"}, {3, "-0.0001", "0"}, {8, "1.5", "1"}};
  for (const auto& c : decimals) EXPECT_EQ(RoundToDecimals(c.e, c.text), c.want) << c.e << " " << c.text;

  // Zeros go only after a decimal point, which is why "100" must come back whole. The point itself
  // goes too once nothing follows it.
  const struct { const char* text; const char* want; } trims[] = {{"1.500", "1.5"}, {"2.000", "2"}, {"100", "100"}, {"0.0", "0"}};
  for (const auto& c : trims) EXPECT_EQ(TrimTrailingZeros(c.text), c.want) << c.text;

  QString text;
  EXPECT_EQ(FormatTrimmed(0.25, text), 0);
  EXPECT_EQ(text, "0.25");
  EXPECT_EQ(FormatTrimmed(3.0, text), 0);
  EXPECT_EQ(text, "3");

  QString unit = "[mm]";
  // The text is padded in place with two spaces to reach width 6, and the returned 4 equals its
  // width before the padding.
  EXPECT_EQ(PadLeftToWidth(6, unit), 4);
  EXPECT_EQ(unit, "  [mm]");
  // Width is counted in half-width units: the Latin letter takes one and the Japanese character
  // two.
  EXPECT_EQ(GetTextWidthUnits(QString::fromUtf8("a\u3042")), 3);
}

TEST(CurveFunctions, RoundingHelpers) {
  // Halves round away from zero. Values too large for a pixel coordinate stop at 67108864 (2 to
  // the 26th), and NaN becomes 0, so a cast to int with an undefined result can't happen for these
  // inputs.
  EXPECT_EQ(RoundToPixel(2.5), 3);
  EXPECT_EQ(RoundToPixel(-2.5), -3);
  EXPECT_EQ(RoundToPixel(1e12), 67108864);
  EXPECT_EQ(RoundToPixel(std::nan("")), 0);
  // The first argument selects the limit: with 0 the value stops near the same 26-bit bound, with
  // 1 it may go as far as the largest 32-bit int.
  EXPECT_EQ(RoundToPixelWide(0, -1e12), -67108850);
  EXPECT_EQ(RoundToPixelWide(1, 1e12), 2147483647);
  // The first argument is an exponent of ten: -2 rounds to hundredths, so 1.2361 becomes 1.24. An
  // exponent as low as -20 gives 0 instead of the value.
  EXPECT_DOUBLE_EQ(RoundToMultiple(-2, 1.2361), 1.24);
  EXPECT_DOUBLE_EQ(RoundToMultiple(-20, 1.235), 0);
  // With 1 the two-digit result is rounded up, with 0 it isn't: 0.1234 gives 0.13 and 0.12.
  EXPECT_DOUBLE_EQ(RoundTwoDigits(1, 0.1234), 0.13);
  EXPECT_DOUBLE_EQ(RoundTwoDigits(0, 0.1234), 0.12);
  // 300 lies between the powers 100 and 1000 (its logarithm is about 2.48). Mode 1 takes the upper
  // one, modes 0 and 2 give the lower one here, and mode 3 yields 0.
  EXPECT_DOUBLE_EQ(RoundToPowerOf(300, 10, 0), 100);
  EXPECT_DOUBLE_EQ(RoundToPowerOf(300, 10, 1), 1000);
  EXPECT_DOUBLE_EQ(RoundToPowerOf(300, 10, 2), 100);
  EXPECT_DOUBLE_EQ(RoundToPowerOf(300, 10, 3), 0);
  EXPECT_NEAR(RoundToMicro(1.2345678), 1.234568, 1e-15);
  // Starts at a value other than 0, so that the check after the failing call proves the function
  // wrote the result itself.
  double r = 1;
  EXPECT_FALSE(Log10Ratio(-10, 1, r));  // a negative extent has no logarithm
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(Log10Ratio(1000, 10, r));
  EXPECT_DOUBLE_EQ(r, 2);
}

TEST(CurveArrays, SetSizeRules) {
  CKYR2DoubleArray a;
  a.SetSize(5);
  for (int i = 0; i < 5; ++i) a[i] = i + 1;
  // Shrinking keeps the room for five but clears the two dropped slots. Reading them through
  // GetData is still within the allocation, and a later growth can't bring the old 4 and 5 back.
  a.SetSize(3);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetCapacity(), 5);
  EXPECT_EQ(a.GetData()[3], 0);
  EXPECT_EQ(a.GetData()[4], 0);
  // Growing past the capacity allocates exactly the size asked for, keeps the three live values
  // and zeroes the rest.
  a.SetSize(8);
  EXPECT_EQ(a.GetCapacity(), 8);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[2], 3);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(a[i], 0);
  // Size 0 gives the memory back, unlike the shrink to 3 above, which kept it.
  a.SetSize(0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_THROW(a.SetSize(-1), std::invalid_argument);
}

TEST(CurveArrays, AssignAdoptAndRelease) {
  CKYR2DoubleArray a;
  const double three[] = {1, 2, 3}, one[] = {9};
  a.Assign(three, 3);
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[2], 3);
  a.Assign(one, 1);
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a.GetCapacity(), 3) << "a shorter assignment keeps the room";
  EXPECT_EQ(a[0], 9);
  EXPECT_EQ(a.GetData()[2], 0) << "and zeroes the dropped tail, as SetSize does";
  EXPECT_THROW(a.Assign(one, -1), std::invalid_argument);

  std::unique_ptr<double[]> owned(new double[4]{5, 6, 7, 8});
  // The address is noted before the move, because the unique_ptr is null afterwards. It lets the
  // test show that Adopt and Release hand over the same block.
  double* raw = owned.get();
  a.Adopt(std::move(owned), 4);
  EXPECT_EQ(a.GetData(), raw) << "taken, not copied";
  EXPECT_EQ(a.GetSize(), 4);
  int room = -1;
  // Release passes ownership to the caller and reports the capacity through its argument. The
  // array is then empty and can be released again, which gives a null pointer and a room of 0.
  std::unique_ptr<double[]> back = a.Release(&room);
  EXPECT_EQ(back.get(), raw);
  EXPECT_EQ(room, 4);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.Release(&room), nullptr);
  EXPECT_EQ(room, 0);
}

TEST(CurveScale, DivisionBases) {
  // All values are zero, so there is no extent to divide. The base falls back to 1, which keeps
  // later divisions by it defined.
  auto zeros = MakeCurve(GRAPH_TIME, {0, 1, 2}, {0, 0, 0});
  zeros->CalcInitYDiv();
  EXPECT_DOUBLE_EQ(zeros->m_dYInitDiv, 1);
  // The base follows the largest magnitude, not the span: 0.123 rounds up to 0.13, whereas the
  // span of 0.173 would have given 0.18.
  auto small = MakeCurve(GRAPH_TIME, {0, 1, 2}, {0.05, -0.123, 0});
  small->CalcInitYDiv();
  EXPECT_DOUBLE_EQ(small->m_dYInitDiv, 0.13);
  // A torque maximum of 9 gives a base of 1.0, a ninth of the maximum.
  auto torque = MakeCurve(GRAPH_TORQUE, {0, 5}, {0, 9.0});
  torque->CalcInitYDiv();
  EXPECT_DOUBLE_EQ(torque->m_dYInitDiv, 1.0);
  auto path = MakeCurve(GRAPH_RANDOM, {-4, 4}, {-1, 1});  // same scale widens Y to the X span
  path->CalcInitXDiv();
  path->CalcInitYDiv();
  EXPECT_DOUBLE_EQ(path->m_dXInitDiv, 1);
  EXPECT_DOUBLE_EQ(path->m_dYInitDiv, 1);
  // Without the shared scale Y is measured by its own extent. That is a quarter of the X extent,
  // so the base drops from 1 to 0.25. CalcInitYDiv must run again, since changing the flag alone
  // doesn't update the base.
  path->m_bSameScale = 0;
  path->CalcInitYDiv();
  EXPECT_DOUBLE_EQ(path->m_dYInitDiv, 0.25);
  auto time = MakeCurve(GRAPH_TIME, {0, 1.0}, {0, 1});
  time->CalcInitXDiv();
  EXPECT_DOUBLE_EQ(time->m_dXInitDiv, 0.1);
}

TEST(CurveScale, ZeroPositionsOfStackedTimeCurves) {
  CCurve c;
  c.m_nGraphType = GRAPH_TIME;
  // Positions are fractions of the plot height measured from the top. Four curves have their zeros
  // at 0.2, 0.4, 0.6 and 0.8.
  for (int i = 0; i < 4; ++i) {
    c.m_nIndex = i;
    EXPECT_NEAR(c.GetYZeroPos(4), 0.2 * (i + 1), 1e-12) << i;
  }
  // Nine curves need a tighter step: from 0.125 for the first to 0.125 + 0.0875 * 8 = 0.825 for
  // the last.
  for (int i = 0; i < 9; ++i) {
    c.m_nIndex = i;
    EXPECT_NEAR(c.GetYZeroPos(9), 0.125 + 0.0875 * i, 1e-12) << i;
  }
  // A count of 0 must not lead to a division by zero; it gives 0. The torque graph ignores
  // stacking and has its zero at the bottom, 1.
  EXPECT_EQ(c.GetYZeroPos(0), 0);
  c.m_nGraphType = GRAPH_TORQUE;
  EXPECT_EQ(c.GetYZeroPos(1), 1);
}

TEST(CurveScale, PhaseCurveLabels) {
  CCurve c;
  c.m_nGraphType = GRAPH_FREQUENCY;
  // With this kind the labels don't come from data: no values are set, yet eleven labels run in
  // steps of 45 from -360 to 90.
  c.m_nFreqKind = 1;
  c.CalcInitYDiv();
  c.BuildYScaleTexts(1);
  EXPECT_EQ(c.m_YScaleTexts, Texts({"-360", "-315", "-270", "-225", "-180", "-135", "-90", "-45", "0", "45", "90"}));
}

TEST(CurveScale, LogarithmicLabels) {
  CCurve freq;
  freq.m_nGraphType = GRAPH_FREQUENCY;
  freq.m_dXMax = 1000;
  freq.BuildXScaleTexts();
  // The frequency axis starts its decades at 10, the FFT axis below at 1. The FFT axis also closes
  // with its maximum, so 500 appears although it is no power of ten.
  EXPECT_EQ(freq.m_XScaleTexts, Texts({"10", "100", "1000"}));
  CCurve fft;
  fft.m_nGraphType = GRAPH_FFT;
  fft.m_dXMax = 500;
  fft.m_dAllXMax = 500;
  fft.BuildXScaleTexts();
  EXPECT_EQ(fft.m_XScaleTexts, Texts({"1", "10", "100", "500"}));
  // A non-positive common extent gives no labels, not a NaN loop.
  fft.m_dAllXMax = -5;
  fft.BuildXScaleTexts();
  EXPECT_TRUE(fft.m_XScaleTexts.isEmpty());
}

TEST(CurveScale, TimeLabels) {
  auto c = MakeCurve(GRAPH_TIME, {0, 0.001, 0.002}, {1, -2, 0.5});
  c->CalcInitXDiv();
  c->CalcInitYDiv();
  // Overrides the computed base, so that the expected texts follow from 0.5 alone: the fourth
  // label is 3 * 0.5, written with three decimals, while zero stays a bare "0".
  c->m_dXInitDiv = 0.5;
  c->BuildXScaleTexts();
  ASSERT_EQ(c->m_XScaleTexts.size(), 11);
  EXPECT_EQ(c->m_XScaleTexts[0], "0");
  EXPECT_EQ(c->m_XScaleTexts[3], "1.500");
  c->m_nIndex = 0;
  // The labels run from bottom to top. Two of the ten divisions lie above the zero, giving 2 * 2 =
  // 4, and eight below it, giving -8 * 2 = -16.
  c->BuildYScaleTexts(1);  // zero at 0.2 from the top, division 2
  ASSERT_EQ(c->m_YScaleTexts.size(), 11);
  EXPECT_EQ(c->m_YScaleTexts.first(), "-16.0");
  EXPECT_EQ(c->m_YScaleTexts.last(), "4.0");
}

TEST(CurveScale, DivisionSetters) {
  CCurve c;
  c.m_nGraphType = GRAPH_FFT;
  c.m_dXInitDiv = 2;
  // Zoom is the base divided by the wanted division. An empty text or a zero has no usable
  // division, so the call returns 0 and leaves the zoom alone.
  EXPECT_EQ(c.SetXDivText(""), 0);
  EXPECT_EQ(c.SetXDivText("0"), 0);
  EXPECT_EQ(c.m_dXZoom, 1);
  EXPECT_EQ(c.SetXDivText("0.001"), 1);  // zoom 2000
  EXPECT_EQ(c.m_dXZoom, 1024);
  EXPECT_EQ(c.SetXDivText("4000"), 1);  // zoom 1/2000
  // The X zoom can't go below 1 here, so a division wider than the base ends at the base.
  EXPECT_EQ(c.m_dXZoom, 1);

  CCurve t;
  t.m_dXInitDiv = 1;
  t.m_dXMove = -0.5;
  EXPECT_EQ(t.SetXDivText("0.5"), 1);  // the middle keeps its value
  EXPECT_DOUBLE_EQ(t.m_dXZoom, 2);
  // The middle lies 0.5 - (-0.5) = 1 plot width from the origin. Doubling the zoom makes that 2,
  // so the move becomes 0.5 - 2 = -1.5.
  EXPECT_DOUBLE_EQ(t.m_dXMove, -1.5);

  t.m_dYInitDiv = 2;
  t.m_dYZoom = 1e-4;  // division 20000 = beyond 1024 bases on the time graph
  EXPECT_DOUBLE_EQ(t.GetYDivValue(), 2048);
  // The lower end is limited too: 2 / 1e7 would be 2e-7, and the division stops at 1e-6. The
  // getter applies these limits even when the zoom field was set directly.
  t.m_dYZoom = 1e7;
  EXPECT_DOUBLE_EQ(t.GetYDivValue(), 1e-6);
  EXPECT_EQ(t.SetYDivText("10000"), 1);
  // The Y zoom may fall below 1, unlike X, but stops at 1/1024: 2 / 10000 would be 0.0002.
  EXPECT_DOUBLE_EQ(t.m_dYZoom, 1.0 / 1024);

  CCurve p;
  p.m_nGraphType = GRAPH_RANDOM;
  p.m_dYInitDiv = 1;
  p.m_dYMove = 0.5;
  EXPECT_EQ(p.SetYDivText("0.5"), 1);
  // Y uses the opposite sign to X: (0.5 + 0.5) * 2 - 0.5 = 1.5.
  EXPECT_DOUBLE_EQ(p.m_dYMove, 1.5);

  CCurve z;
  z.m_dXZoom = 2;
  z.m_dXMove = -0.5;
  EXPECT_EQ(z.SetXZoom(4), 1);
  // SetXZoom stores the replaced zoom and keeps the middle in place, with the same arithmetic as
  // the division text above.
  EXPECT_DOUBLE_EQ(z.m_dPrevXZoom, 2);
  EXPECT_DOUBLE_EQ(z.m_dXMove, -1.5);

  CCurve s;  // a zero-size plot moves nothing
  s.ShiftByPixels(10, 10);
  EXPECT_EQ(s.m_dXMove, 0);
  EXPECT_EQ(s.m_dYMove, 0);
  s.m_rcPlot = {0, 0, 100, 50};
  s.ShiftByPixels(10, 10);
  // Moves are fractions of the plot: 10 of 100 pixels is 0.1, 10 of 50 is 0.2. Y is negative
  // because screen y grows downward while a positive move goes up.
  EXPECT_DOUBLE_EQ(s.m_dXMove, 0.1);
  EXPECT_DOUBLE_EQ(s.m_dYMove, -0.2);
  EXPECT_DOUBLE_EQ(s.m_dYMoveBase, -0.2);
}

TEST(CurveScale, XValueOnTheTimeGraph) {
  // The two 99s are bait: on the time graph only the first two values set the start and the step,
  // so the stored later ones must not show up.
  auto c = MakeCurve(GRAPH_TIME, {0.5, 0.75, 99, 99}, {0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(c->GetXValue(3), 0.5 + 0.25 * 3);  // evenly spaced from the first step
  c->m_dXOffset = 0.6;  // two steps (rounded)
  // 0.6 / 0.25 = 2.4 rounds to two steps, so index 1 reads step 3. An index below 0 counts as 0
  // before the offset is added.
  EXPECT_DOUBLE_EQ(c->GetXValue(1), 0.5 + 0.25 * 3);
  EXPECT_DOUBLE_EQ(c->GetXValue(-5), 0.5 + 0.25 * 2);
  c->m_nGraphType = GRAPH_TORQUE;
  // Other graph types read the stored value and add the offset unrounded: 99 + 0.6.
  EXPECT_DOUBLE_EQ(c->GetXValue(2), 99.6);
  CCurve empty;
  EXPECT_EQ(empty.GetXValue(0), -1);
  EXPECT_EQ(empty.GetYValue(0), -1);
}

// Screen positions against the mapping written out independently.
TEST(CurveMapping, LinearAxesAgainstArithmetic) {
  // A fixed seed keeps any failure repeatable.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-50, 50), move(-0.7, 0.2), zoom(0.3, 40);
  for (int graph : {GRAPH_TORQUE, GRAPH_RANDOM, GRAPH_TIME}) {
    for (int k = 0; k < 200; ++k) {
      CCurve c;
      c.m_nGraphType = graph;
      c.m_dXInitDiv = 2.5;
      c.m_dYInitDiv = 0.4;
      const KYRRECT rect{55, 28, 55 + 913, 28 + 442};
      c.m_rcPlot = rect;
      // The pixel scale depends on the division bases, so it must be computed after they are set.
      // Ten divisions span the plot: 913 / 25 pixels per X unit and 442 / 4 per Y unit.
      c.CalcPixPerUnit(rect);
      c.m_dXOrigin = 55;
      c.m_dYOrigin = 28 + 442 * 0.5;
      c.m_dXMove = move(random);
      c.m_dYMove = move(random);
      c.m_dXZoom = zoom(random);
      c.m_dYZoom = zoom(random);
      const double x = value(random), y = value(random);
      KYRPOINT p;
      c.DataToScreen(0, x, y, p);
      const double wantX = 913 * c.m_dXMove + 55 + x * (913 / 25.0) * c.m_dXZoom;
      const double wantY = 28 + 221 - 442 * c.m_dYMove - y * (442 / 4.0) * c.m_dYZoom;
      // The result is a whole pixel, so it may differ from the exact position by half a pixel.
      EXPECT_NEAR(p.x, wantX, 0.5 + 1e-9) << graph;
      EXPECT_NEAR(p.y, wantY, 0.5 + 1e-9) << graph;
    }
  }
}

TEST(CurveMapping, LogarithmicAxesAgainstArithmetic) {
  std::mt19937 random(12);
  std::uniform_real_distribution<double> exponent(1, 4);
  for (int graph : {GRAPH_FREQUENCY, GRAPH_FFT}) {
    CCurve c;
    c.m_nGraphType = graph;
    c.m_dXMin = c.m_dAllXMin = 10;
    c.m_dXMax = c.m_dAllXMax = 10000;
    c.m_dYInitDiv = 10;
    const KYRRECT rect{55, 28, 955, 428};
    c.m_rcPlot = rect;
    // Three decades from 10 to 10000 share 900 pixels, 300 each. Y stays linear with 400 / (10 *
    // 10) = 4 pixels per unit.
    c.CalcPixPerUnit(rect);
    c.m_dXOrigin = 55;
    c.m_dYOrigin = 228;
    for (int k = 0; k < 200; ++k) {
      const double x = std::pow(10.0, exponent(random));
      KYRPOINT p;
      c.DataToScreen(1, x, -12.5, p);  // both coordinates whatever the mode
      // X is cut to a whole pixel here, while Y in the next check is rounded.
      EXPECT_EQ(p.x, static_cast<int>((std::log10(x) - 1) * 300 + 55)) << x;
      EXPECT_EQ(p.y, std::lround(228 + 12.5 * 4));
    }
    // Values at or below zero sit at the floor of the axis, never NaN.
    KYRPOINT p;
    c.m_dXMin = -3;
    c.DataToScreen(0, -1, 0, p);
    // The mapping changes the curve: an unusable minimum is replaced in the member itself, not
    // just for this call.
    EXPECT_EQ(c.m_dXMin, curve::kEps15);
    EXPECT_EQ(p.x, 55);
    c.m_dXMax = 0;  // refused: one decade across the plot instead of NaN
    c.m_dAllXMax = 0;
    c.CalcPixPerUnit(rect);
    EXPECT_DOUBLE_EQ(c.m_dXPixPerUnit, 900);
  }
}

TEST(CurveMapping, CircleGraph) {
  CCurve c;
  c.m_nGraphType = GRAPH_CIRCLE;
  c.m_rcPlot = {10, 20, 360, 370};
  KYRPOINT p;
  // The circle graph has a scale of its own: the origin is the middle of the plot and 14 lands 140
  // pixels from it, with no call to CalcPixPerUnit before.
  c.DataToScreen(0, 14, 0, p);
  EXPECT_EQ(p.x, 10 + 175 + 140);
  EXPECT_EQ(p.y, 20 + 175);
}

std::unique_ptr<CCurve> LongTimeCurve(int n) {
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = i * 0.001;
    // A slow wave with a fast ripple on it, so that neighbouring values differ and a dropped
    // extreme would show.
    y[i] = std::sin(i * 0.01) + 0.3 * std::sin(i * 0.37);
  }
  auto c = MakeCurve(GRAPH_TIME, x, y);
  c->CalcInitXDiv();
  c->CalcInitYDiv();
  return c;
}

TEST(CurvePoints, TimeModeUsesEvenSpacing) {
  auto c = LongTimeCurve(1000);
  const KYRRECT rect{55, 28, 955, 428};
  c->CalcPixPerUnit(rect);
  c->m_dXOrigin = 55;
  c->m_dYOrigin = 28 + 400 * 0.2;
  c->m_dXMove = -0.25;
  c->m_dXZoom = 3;
  ASSERT_EQ(c->CalcPoints(rect, 0, 2), 1);
  const double step = 3 * (900 / (c->m_dXInitDiv * 10)) * 0.001;
  for (int i : {0, 1, 500, 999})
    EXPECT_EQ(c->GetScreenPoint(i).x, static_cast<int>(55 + 900 * -0.25 + step * i + 0.5)) << i;
  CCurve empty;
  EXPECT_EQ(empty.CalcPoints(rect, 0, 2), 0);
}

// The visible slice gives the very points a full mapping gives, and the
// polyline keeps every column's extremes.
TEST(CurvePoints, VisibleSliceMatchesFullMapping) {
  for (int mode : {0, 2}) {
    auto full = LongTimeCurve(200000);
    auto slice = LongTimeCurve(200000);
    const KYRRECT rect{55, 28, 1975, 628};
    for (CCurve* c : {full.get(), slice.get()}) {
      c->CalcPixPerUnit(rect);
      c->m_dXOrigin = 55;
      c->m_dYOrigin = 28 + 600 * 0.2;
      // About half a pixel per value, so some 4000 of the 200000 values fall into the 1920 pixels.
      // That is why the slice must stay below 5000.
      c->m_dXZoom = 50;
      c->m_dXMove = -20.3;
    }
    ASSERT_EQ(full->CalcPoints(rect, 0, mode), 1);
    ASSERT_EQ(slice->CalcVisiblePoints(rect, mode), 1);
    EXPECT_LT(slice->GetPointSliceCount(), 5000);
    EXPECT_EQ(slice->GetPointCount(), 200000);
    // Samples the whole curve, including values outside the slice: GetScreenPoint must answer for
    // those as well.
    for (int i = 0; i < 200000; i += 97) ASSERT_EQ(slice->GetScreenPoint(i), full->GetScreenPoint(i)) << i;
    // The slice holds exactly one point beyond each edge, so that the lines crossing the plot
    // border are still drawn.
    const int first = slice->GetPointSliceFirst();
    EXPECT_LT(full->GetScreenPoint(first).x, rect.left);
    EXPECT_GE(full->GetScreenPoint(first + 1).x, rect.left);
    const int last = first + slice->GetPointSliceCount() - 1;
    EXPECT_GT(full->GetScreenPoint(last).x, rect.right);
    EXPECT_LE(full->GetScreenPoint(last - 1).x, rect.right);
  }
}

TEST(CurvePoints, PolylineKeepsColumnExtremes) {
  auto c = LongTimeCurve(100000);  // about 50 values per pixel column
  const KYRRECT rect{0, 0, 2000, 600};
  c->CalcPixPerUnit(rect);
  c->m_dYOrigin = 300;
  c->m_dXInitDiv = 10;
  // The base was changed after the first call, so the pixel scale has to be computed again.
  c->CalcPixPerUnit(rect);
  ASSERT_EQ(c->CalcPoints(rect, 0, 2), 1);
  const auto& line = c->GetDrawPolyline();
  std::map<int, std::pair<int, int>> want;  // column -> lowest, highest y
  std::map<int, int> perColumn;
  for (int i = 0; i < c->GetPointCount(); ++i) {
    const KYRPOINT p = c->GetScreenPoint(i);
    auto [it, fresh] = want.try_emplace(p.x, p.y, p.y);
    it->second.first = std::min(it->second.first, p.y);
    it->second.second = std::max(it->second.second, p.y);
  }
  std::map<int, std::pair<int, int>> got;
  for (const auto& p : line) {
    ++perColumn[p.x];
    auto [it, fresh] = got.try_emplace(p.x, p.y, p.y);
    it->second.first = std::min(it->second.first, p.y);
    it->second.second = std::max(it->second.second, p.y);
  }
  // Equal maps also mean that no column is lost and none is invented.
  EXPECT_EQ(got, want);
  // Four points are enough for a column, so the polyline grows with the plot width and not with
  // the number of values.
  for (const auto& [x, n] : perColumn) EXPECT_LE(n, 4) << x;
  EXPECT_LT(line.size(), 4u * 2001);
}

TEST(CurvePoints, LongSegmentStopsTheMapping) {
  auto c = MakeCurve(GRAPH_RANDOM, {0, 1, 2}, {0, 1e9, 0});
  const KYRRECT rect{0, 0, 100, 100};
  c->m_dXPixPerUnit = 1;
  c->m_dYPixPerUnit = 1;
  c->m_dYZoom = 1;
  // Both calls map the same data. With 1 as second argument the jump to 1e9 makes the mapping give
  // up and return 0; with 0 it goes through.
  EXPECT_EQ(c->CalcPoints(rect, 1, 0), 0);
  EXPECT_EQ(c->CalcPoints(rect, 0, 0), 1);
}

}  // namespace
