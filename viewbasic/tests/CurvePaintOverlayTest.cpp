// What the painting draws over the curves: the two-point measurement's
// markers and line, the radius boxes, the overshoot box with its numbered
// markers, the load-inertia box, the pre-trigger bands with their labels
// (also shifted while a curve is dragged, with the dotted curve), and the
// FFT count label. Saves curve_measure, curve_boxes, curve_bands_drag and
// curve_fft_area in build/screenshots/.

#include "CurveInteractionSupport.h"
#include "CurvePaintSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

using curvetest::Painted;
using curvetest::Rgb;

// A straight, gently rising path of 41 points on the arbitrary-path graph.
curvetest::CurveValues Path() {
  curvetest::CurveValues v;
  v.name = "P";
  for (int i = 0; i <= 40; ++i) v.x.push_back(i * 0.5), v.y.push_back(i * 0.1);
  return v;
}

void ClickAt(CCurveCtrlModel& m, KYRPOINT p) {
  m.OnLButtonDown(0, p);
  m.OnLButtonUp(0, p);
}

bool AnyPixelNear(const QImage& image, int x, int y, int reach, QRgb color) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == color) return true;
  return false;
}

int Mix(int fill, int under, int alpha) { return static_cast<int>(std::lround((alpha * fill + (255 - alpha) * under) / 255.0)); }

// The box's fill is blended with its alpha over what lay there: most
// pixels inside r are round(alpha * fill + (1 - alpha) * under) of the same
// pixel without the box (the rest are its text), grid pixels under the box
// among them.
void ExpectBlended(const QImage& shown, const QImage& hidden, const KYRRECT& r, std::uint32_t fill, int alpha) {
  const QColor f = ColorFromRef(fill);
  int checked = 0, blended = 0, tinted = 0;
  for (int y = r.top + 1; y < r.bottom; ++y)
    for (int x = r.left + 1; x < r.right; ++x) {
      const QRgb s = shown.pixel(x, y), u = hidden.pixel(x, y);
      ++checked;
      if (qRed(s) == Mix(f.red(), qRed(u), alpha) && qGreen(s) == Mix(f.green(), qGreen(u), alpha) &&
          qBlue(s) == Mix(f.blue(), qBlue(u), alpha)) {
        ++blended;
        tinted += s != u;
      }
    }
  EXPECT_GT(blended, checked * 6 / 10) << blended << " of " << checked;
  EXPECT_GT(tinted, 0);
}

// Pixels inside r that differ from the same pixel of `before` (labels drawn).
int Changed(const QImage& image, const QImage& before, const KYRRECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += image.pixel(x, y) != before.pixel(x, y);
  return n;
}

TEST(CurvePaint, MeasurementMarkersAndTheirLine) {
  Painted p(GRAPH_RANDOM, 640, 420, {Path()});
  CCurveCtrlModel& m = p.scene.model;
  const CCurve* c = m.GetCurveAt(0);
  m.CurveDeal(CONVERT_MEASURE, 1);
  const KYRPOINT a = c->GetScreenPoint(8), b = c->GetScreenPoint(30);
  ClickAt(m, a);
  ClickAt(m, b);
  ASSERT_EQ(m.GetMeasureState(), MEASURE_BOTH_POINTS);
  m.OnMouseMove(0, KYRPOINT{m.m_rcGrid.left + 3, m.m_rcGrid.bottom - 3});  // the hover away from both points
  const QImage image = p.Render();
  curvetest::Save(image, "curve_measure");
  const QRgb mark = Rgb(c->m_crMarkColor), element = Rgb(m.m_ColorInfo.values[8]);
  // Filled circles of radius 4 in the marker colour on both points, off the
  // curve's own line.
  for (const KYRPOINT q : {a, b}) {
    EXPECT_EQ(image.pixel(q.x, q.y - 3), mark);
    EXPECT_EQ(image.pixel(q.x, q.y + 3), mark);
  }
  // The active (second) point has the cross of +-8 pixels; the first has none.
  EXPECT_EQ(image.pixel(b.x, b.y - 7), mark);
  EXPECT_EQ(image.pixel(b.x, b.y + 7), mark);
  EXPECT_NE(image.pixel(a.x, a.y - 7), mark);
  EXPECT_NE(image.pixel(a.x, a.y + 7), mark);
  // The line between them is drawn after the curve, in the element colour.
  const KYRPOINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  EXPECT_TRUE(AnyPixelNear(image, mid.x, mid.y, 1, element));
  EXPECT_NE(mark, element);
}

TEST(CurvePaint, RadiusBoxIsAFrameInTheElementColour) {
  Painted p(GRAPH_RANDOM, 640, 420, {Path()});
  CCurveCtrlModel& m = p.scene.model;
  const KYRRECT& g = m.m_rcGrid;
  const QImage before = p.Render();
  m.CurveDeal(CONVERT_RADIUS_MEASURE, 1);
  const KYRPOINT from{g.left + 60, g.top + 50}, to{g.right - 80, g.bottom - 40};
  m.OnLButtonDown(0, from);
  m.OnMouseMove(0, to);
  m.OnLButtonUp(0, to);
  ASSERT_EQ(m.m_nRadiusState, 3);
  const QImage image = p.Render();
  const QRgb element = Rgb(m.m_ColorInfo.values[8]);
  const int midY = (from.y + to.y) / 2, midX = (from.x + to.x) / 2;
  // Four sides within a pixel of the dragged rectangle (the data round trip
  // truncates), nothing filled inside.
  EXPECT_TRUE(AnyPixelNear(image, from.x, midY + 7, 1, element));
  EXPECT_TRUE(AnyPixelNear(image, to.x, midY + 7, 1, element));
  EXPECT_TRUE(AnyPixelNear(image, midX + 7, from.y, 1, element));
  EXPECT_TRUE(AnyPixelNear(image, midX + 7, to.y, 1, element));
  for (int x = from.x + 5; x < to.x - 5; x += 17) EXPECT_EQ(image.pixel(x, midY + 9), before.pixel(x, midY + 9)) << x;
  // The radius mode off: no box.
  m.CurveDeal(CONVERT_RADIUS_MEASURE, 0);
  EXPECT_EQ(p.Render(), before);
}

curvetest::CurveValues Step() {
  curvetest::CurveValues v;
  v.name = "Step";
  for (int i = 0; i < 1000; ++i) v.x.push_back(i * 0.001), v.y.push_back(1 - std::exp(-i * 0.01) * std::cos(i * 0.03));
  return v;
}

TEST(CurvePaint, OvershootBoxAndMarkers) {
  Painted p(GRAPH_TIME, 900, 600, {Step()});
  CCurveCtrlModel& m = p.scene.model;
  const QImage hidden = p.Render();
  QMap<int, stOvershootData> map;
  stOvershootData d;
  d.texts = {"0.1", "12.5%", "0.2", "3.1%", "0.3", "0.8%", "0.4", "0.1%"};
  d.dSamplingPeriod = 1;  // ms: the pairs point at samples 100, 200, 300, 400
  map[0] = d;
  m.SetOvershootData(&map);
  m.SetOvershootSelect(1);
  const QImage image = p.Render();
  curvetest::Save(image, "curve_boxes");
  const CCurve* c = m.GetCurveAt(0);
  const QRgb curve = Rgb(c->m_crColor);
  // The box: translucent fill (alpha 204), frame in entry 4, the text in
  // the selected curve's colour.
  const KYRRECT& r = m.m_rcOvershoot;
  ASSERT_GT(r.Width(), 20);
  const QRgb frame = Rgb(m.m_ColorInfo.values[4]);
  EXPECT_EQ(image.pixel(r.left, (r.top + r.bottom) / 2), frame);
  EXPECT_EQ(image.pixel((r.left + r.right) / 2, r.top), frame);
  ExpectBlended(image, hidden, r, m.m_crBoxFill, 204);
  // Its text in the curve's colour (blue, antialiased).
  int text = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) text += qBlue(image.pixel(x, y)) - qRed(image.pixel(x, y)) > 100;
  EXPECT_GT(text, 40);
  // The four markers: labels in the curve's colour, framed (current curve)
  // two pixels outside their rectangles.
  const auto markers = m.OvershootMarkers(0);
  ASSERT_EQ(markers.size(), 4);
  for (const auto& mk : markers) {
    EXPECT_EQ(image.pixel(mk.rc.left - 2, (mk.rc.top + mk.rc.bottom) / 2), curve) << mk.nNumber;
    EXPECT_GT(Changed(image, hidden, mk.rc), 5) << "label [" << mk.nNumber << "]";
  }
}

// Box texts are padded with blanks: a blank that does not fit the box's
// width is dropped, it does not push the next line down.
TEST(CurvePaint, WrappedTextDropsABlankAtTheEdge) {
  Painted p(GRAPH_TIME, 300, 200, {Step()});
  QImage image(300, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QFontMetrics fm(painter.font());
  const QString word = QStringLiteral("0.0000um");
  int wide = 0;
  for (const QChar ch : word) wide += fm.horizontalAdvance(ch);
  p.painter.DrawWrappedText(&painter, word + QStringLiteral("    \r") + word, QStringLiteral("\r"), 5, 0, 5 + wide, 120);
  painter.end();
  const int line = fm.height() + 2;
  const auto ink = [&](int top) {
    int n = 0;
    for (int y = top; y < top + line; ++y)
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(ink(0), 10);
  EXPECT_GT(ink(line), 10) << "the second line right below the first";
  EXPECT_EQ(ink(2 * line), 0);
}

TEST(CurvePaint, LoadInertiaBox) {
  Painted p(GRAPH_TIME, 900, 600, {Step()});
  CCurveCtrlModel& m = p.scene.model;
  const QImage hidden = p.Render();
  m.SetLoadInertiaDataSlect(1, "J 0.0123 kgm2\rratio 3.2");
  const QImage image = p.Render();
  const KYRRECT& r = m.m_rcLoadInertia;
  const QRgb frame = Rgb(m.m_ColorInfo.values[4]), text = Rgb(m.m_ColorInfo.values[10]);
  EXPECT_EQ(image.pixel(r.left, (r.top + r.bottom) / 2), frame);
  EXPECT_EQ(image.pixel(r.right, (r.top + r.bottom) / 2), frame);
  ExpectBlended(image, hidden, r, m.m_crBoxFill, 204);
  int ink = 0;  // the text in entry 10 (black, antialiased)
  for (int y = r.top + 2; y < r.bottom - 1; ++y)
    for (int x = r.left + 5; x < r.right - 1; ++x) ink += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(ink, 40);
  EXPECT_EQ(text, qRgb(0, 0, 0));
  // Hidden again: the plot as before.
  m.CurveDeal(CONVERT_LOAD_INERTIA_OFF, 0);
  EXPECT_EQ(p.Render(), hidden);
}

// A flat curve on the time graph with both pre-trigger bands.
curvetest::CurveValues Flat() {
  curvetest::CurveValues v;
  v.name = "Flat";
  for (int i = 0; i < 1000; ++i) v.x.push_back(i * 0.001), v.y.push_back(i < 500 ? 1.0 : 1.0 + 1e-9);
  v.y[999] = 2.0;  // the range: the line stands in the lower half
  v.y[998] = 0.0;
  return v;
}

// Pixels of `color` on row y between x1 and x2 (inclusive).
int RowCount(const QImage& image, int y, int x1, int x2, QRgb color) {
  int n = 0;
  for (int x = x1; x <= x2; ++x) n += image.pixel(x, y) == color;
  return n;
}

// The arrow of a label: solid from its left end to the gap and from the gap
// to its right end, open in the gap (unless something lies under it), where
// the text stands: more than 10 pixels in its box that `ink` takes.
template <typename Ink>
void ExpectArrowAndLabel(const QImage& image, const CurveArrowLabel& l, QRgb arrow, Ink ink, const char* what,
                         bool gapOpen = true) {
  ASSERT_TRUE(l.bShown) << what;
  const CurveDoubleArrow& a = l.arrow;
  ASSERT_TRUE(a.bShown) << what;
  EXPECT_EQ(RowCount(image, a.y, a.left + 6, a.gapLeft - 1, arrow), a.gapLeft - 1 - (a.left + 6) + 1) << what;
  EXPECT_EQ(RowCount(image, a.y, a.gapRight + 1, a.right - 6, arrow), a.right - 6 - (a.gapRight + 1) + 1) << what;
  if (gapOpen) {
    EXPECT_EQ(RowCount(image, a.y, a.gapLeft + 2, a.gapRight - 2, arrow), 0) << what;
  }
  EXPECT_EQ(image.pixel(a.left + 3, a.y - 3), arrow) << what << ": the left head";
  EXPECT_EQ(image.pixel(a.right - 3, a.y + 3), arrow) << what << ": the right head";
  int inked = 0;
  for (int y = l.ptText.y; y < l.ptText.y + 14; ++y)
    for (int x = l.ptText.x; x < a.gapRight - 2; ++x) inked += y != a.y && ink(image.pixel(x, y));
  EXPECT_GT(inked, 10) << what << ": the text at its place";
}

TEST(CurvePaint, PretriggerBandsAsLaidOutAndShiftedWithACurveDrag) {
  Painted p(GRAPH_TIME, 900, 500, {Flat()});
  CCurveCtrlModel& m = p.scene.model;
  *m.GetCurCurvePretriggerDelayInfo() = _stPretriggerDelayInfo{0, 0.001, 300, 600, 1000, 3};
  const QRgb arrow = Rgb(m.m_crSearchLine);
  ASSERT_EQ(m.m_ColorInfo.values[10], 0u);
  auto text = [](QRgb px) { return qGray(px) < 100; };  // black, antialiased
  const QImage still = p.Render();
  const CurvePretriggerBand t1 = m.PretriggerBand(0), t2 = m.PretriggerBand(1);
  ExpectArrowAndLabel(still, t1.label, arrow, text, "T1");
  ExpectArrowAndLabel(still, t2.label, arrow, text, "T2");

  // Drag the curve 30 pixels right and 40 up (T2's copy runs out of the
  // plot on the right).
  const CCurve* c = m.GetCurveAt(0);
  const KYRPOINT from = c->GetScreenPoint(300);
  m.OnLButtonDown(0, from);
  m.OnMouseMove(0, KYRPOINT{from.x + 30, from.y - 40});
  ASSERT_TRUE(m.GetDragPreview().bShiftedCurves);
  const QImage dragged = p.Render();
  curvetest::Save(dragged, "curve_bands_drag");
  const auto& bands = m.GetDragPreview().pretrigBands;
  ExpectArrowAndLabel(dragged, bands[0].label, arrow, text, "T1 shifted", false);
  EXPECT_EQ(bands[0].label.ptText.x, t1.label.ptText.x + 30);
  EXPECT_EQ(RowCount(dragged, bands[1].label.arrow.y, bands[1].label.arrow.gapRight + 1, m.m_rcGrid.right - 1, arrow),
            m.m_rcGrid.right - 1 - bands[1].label.arrow.gapRight)
      << "T2's copy up to the plot's right edge";
  // The dotted copy: the model's thinned points, 40 pixels up, every other
  // run of pixels in the curve's colour; the curve itself stays solid.
  const std::vector<KYRPOINT> line = m.ShiftedCurvePolyline(0);
  ASSERT_GT(line.size(), 10u);
  const int y = line[line.size() / 4].y, x1 = line[line.size() / 4].x, x2 = line[line.size() / 3].x;
  EXPECT_EQ(y, from.y - 40);
  const QRgb curve = Rgb(c->m_crColor);
  const int dotted = RowCount(dragged, y, x1, x2, curve), span = x2 - x1 + 1;
  EXPECT_GT(dotted, span / 3) << span;
  EXPECT_LT(dotted, span * 2 / 3) << span;
  EXPECT_EQ(RowCount(still, y, x1, x2, curve), 0) << "no copy without a drag";
  EXPECT_EQ(RowCount(dragged, from.y, x1 + 40, x2, curve), x2 - x1 - 40 + 1) << "the curve itself";
}

TEST(CurvePaint, FftCountLabelAsLaidOut) {
  curvetest::CurveValues v;
  v.name = "FFT";
  for (int i = 1; i <= 2048; ++i) v.x.push_back(i * 0.5), v.y.push_back(1.0 / (1 + std::pow((i * 0.5 - 300) / 20, 2)));
  curvetest::FixedStrings strings;
  strings.texts[17497] = "%d pt";
  strings.texts[17494] = "A %s";
  strings.texts[17495] = "B %s";
  Painted p(GRAPH_TIME, 800, 500, {v});  // the FFT area is chosen on the time graph
  CCurveCtrlModel& m = p.scene.model;
  m.SetStrings(&strings);
  m.FFTAreaSelect(1, 0);
  ASSERT_EQ(m.IsShowFFTArea(), 1);
  const QImage image = p.Render();
  curvetest::Save(image, "curve_fft_area");
  const CurveArrowLabel l = m.FFTCountLabel();
  EXPECT_TRUE(l.strText.endsWith(" pt"));
  const QRgb curve = Rgb(m.GetCurveAt(0)->m_crColor);
  ExpectArrowAndLabel(image, l, curve, [](QRgb px) { return qBlue(px) - qRed(px) > 100; }, "count");
}

}  // namespace
