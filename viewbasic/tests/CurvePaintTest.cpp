// The curve control's painting on images: the circle rings and spokes, the
// plot frame, margins over curves, the current curve on top, translucent
// boxes, spikes of long curves, the off-screen picture and its cache. Saves
// the pictures to build/screenshots/ (curve_time, curve_circle, curve_fft).

#include "CurvePaintSupport.h"
#include "MemDCEx.h"

#include "testsupport/test_support.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using curvetest::Painted;
using curvetest::Rgb;
using curvetest::Save;

namespace {

// Renders generated curves into in-memory images and compares single pixels with the colours the
// model holds. The global environment creates the application object before the first test, since
// Qt's fonts need one, and drops it after the last. A scene test builds a Painted, may change the
// model and refresh it, renders, then asks the model for the grid rectangle or a sample's screen
// point to know which pixel to read. The info box, the off-screen picture and the label step are
// driven directly with a QPainter on a small image.
class GuiEnvironment : public testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QGuiApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  // QGuiApplication keeps a reference to argc and the argv pointer, so both must outlive it;
  // static storage does that, and the array ends in a null pointer like main's.
  static inline int argc_ = 1;
  static inline char name_[] = "paint_tests";
  static inline char* argv_[] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};
// GoogleTest takes ownership of the environment and deletes it, so nothing here does. The variable
// exists to make the registration run during static initialisation, before the tests start.
[[maybe_unused]] testing::Environment* const kEnv = testing::AddGlobalTestEnvironment(new GuiEnvironment);

curvetest::CurveValues Sine(const QString& name, int n, double amplitude, double phase) {
  curvetest::CurveValues v;
  v.name = name;
  v.unit = "mm";
  for (int i = 0; i < n; ++i) {
    // One period takes 2 pi / 0.02, about 314 samples, so 2000 samples make a little over six
    // periods on x from 0 to 1.999.
    v.x.push_back(i * 0.001);
    v.y.push_back(amplitude * std::sin(i * 0.02 + phase));
  }
  return v;
}

curvetest::CurveValues Circle(double radius, int n) {
  curvetest::CurveValues v;
  v.name = "X-Y";
  v.unit = "mm";
  // The loop includes n, so n + 1 points are made and the last one repeats the first angle,
  // closing the outline.
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * M_PI * i / n;
    // The radius swings by 0.2 % five times per turn: for radius 10 it stays between 9.98 and
    // 10.02.
    v.x.push_back(radius * std::cos(a) * (1 + 0.002 * std::sin(5 * a)));
    v.y.push_back(radius * std::sin(a) * (1 + 0.002 * std::sin(5 * a)));
  }
  return v;
}

TEST(CurvePaint, CircleGraphRingsAndSpokeTicks) {
  // Client 382 x 398 gives a square plot of 350 x 350 (margins 16, 32, 16, 16).
  Painted p(GRAPH_CIRCLE, 382, 398, {Circle(10, 720)});
  const KYRRECT& g = p.scene.model.m_rcGrid;
  // The centre below is taken as 175, half of 350. With any other plot size each probe would miss
  // its ring, so the test stops here.
  ASSERT_EQ(g.Width(), 350);
  ASSERT_EQ(g.Height(), 350);
  const QImage image = p.Render();
  Save(image, "curve_circle");
  const int cx = g.left + 175, cy = g.top + 175;
  const auto& colors = p.scene.model.m_ColorInfo.values;
  // Just above the left spoke (its ticks cover 2 pixels either side), each
  // ring lies at its radius left of the centre.
  for (int r : {170, 160, 150, 140, 130, 120, 110}) {
    // The ring at 140 has a palette colour of its own; the others use the grid colour. The second
    // probe, 3 pixels nearer the centre, shows that the ring is a thin line and not a filled band.
    const QRgb expected = Rgb(r == 140 ? colors[12] : p.scene.model.m_crGrid);
    EXPECT_EQ(image.pixel(cx - r, cy - 5), expected) << "ring " << r;
    EXPECT_NE(image.pixel(cx - r + 3, cy - 5), expected) << "inside ring " << r;
  }
  // The tick across the downward spoke at radius 17 u: x from cx - 2 to cx + 2.
  const QRgb element = Rgb(colors[8]);
  // 17 u at 170 pixels makes one u 10 pixels, so this tick still lies inside the plot, whose edge
  // is 175 pixels from the centre.
  const int ty = cy + 170;
  EXPECT_EQ(image.pixel(cx + 2, ty), element);
  EXPECT_EQ(image.pixel(cx - 2, ty), element);
  EXPECT_NE(image.pixel(cx + 4, ty), element);
  EXPECT_NE(image.pixel(cx - 4, ty), element);
}

TEST(CurvePaint, TimeGraphFrameMarginsAndCurrentCurveOnTop) {
  // Curve 1 (current) and curve 0 cross; curve 0 runs far outside the plot.
  auto a = Sine("A", 2000, 1.0, 0.0), b = Sine("B", 2000, 1.0, 0.0);
  Painted p(GRAPH_TIME, 640, 420, {a, b});
  CCurveCtrlModel& m = p.scene.model;
  m.m_nCurCurve = 1;
  m.Rebuild();
  const QImage image = p.Render();
  Save(image, "curve_time");
  const KYRRECT& g = m.m_rcGrid;
  const QRgb frame = Rgb(m.m_ColorInfo.values[3]);
  const int midX = (g.left + g.right) / 2, midY = (g.top + g.bottom) / 2;
  // The 2-pixel frame just outside the plot on all four sides.
  for (int d : {1, 2}) {
    EXPECT_EQ(image.pixel(g.left - d, midY), frame) << d;
    EXPECT_EQ(image.pixel(g.right + d, midY), frame) << d;
    EXPECT_EQ(image.pixel(midX, g.top - d), frame) << d;
    EXPECT_EQ(image.pixel(midX, g.bottom + d), frame) << d;
  }
  // Three pixels out is past the frame, which proves that it is no wider than two pixels on this
  // side.
  EXPECT_NE(image.pixel(g.left - 3, midY + 3), frame);
  // Both curves lie on the same pixels: the current one (B, row 1) shows.
  const CCurve* cb = m.GetCurveAt(1);
  const CCurve* ca = m.GetCurveAt(0);
  ASSERT_TRUE(ca && cb);
  const KYRPOINT q = cb->GetScreenPoint(1000);
  EXPECT_EQ(image.pixel(q.x, q.y), Rgb(cb->m_crColor));
  // Without different colours the pixel check above would prove nothing, because both curves pass
  // through that pixel.
  EXPECT_NE(ca->m_crColor, cb->m_crColor);
  // Row 0 of the light theme is blue.
  EXPECT_EQ(ca->m_crColor, 0xFF0000u);
  // The margins are the background colour, whatever a curve drew there.
  EXPECT_EQ(image.pixel(3, midY), Rgb(m.m_crBack));
}

TEST(CurvePaint, MarginsCoverACurveOutsideTheGrid) {
  auto a = Sine("A", 2000, 1.0, 0.0);
  Painted p(GRAPH_TIME, 640, 420, {a});
  CCurveCtrlModel& m = p.scene.model;
  CCurve* c = m.GetCurveAt(0);
  c->m_dYZoom = 8;  // the curve runs above and below the plot
  // The zoom was written straight into the curve, so the model is refreshed before the picture is
  // made.
  m.GraphRefresh(1, 1, 1);
  const QImage image = p.Render();
  const KYRRECT& g = m.m_rcGrid;
  const QRgb curve = Rgb(c->m_crColor);
  for (int x = 0; x < image.width(); ++x) {
    // The rows lie 5 to 9 pixels outside the grid, beyond the 2-pixel frame, and are probed over
    // the full width. ASSERT stops at the first hit instead of reporting up to 2560 failures.
    for (int y : {g.top - 8, g.top - 5, g.bottom + 6, g.bottom + 9}) ASSERT_NE(image.pixel(x, y), curve) << x << "," << y;
  }
}

TEST(CurvePaint, InfoBoxBlendsItsFillWithItsAlpha) {
  Painted p(GRAPH_TIME, 640, 420, {Sine("A", 100, 1, 0)});
  for (int alpha : {120, 204}) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 90));
    QPainter q(&image);
    _stInfoBox box;
    box.blend.SourceConstantAlpha = static_cast<std::uint8_t>(alpha);
    box.crFill = 0xFFFAF5;  // r F5, g FA, b FF
    box.rc = KYRRECT{5, 5, 50, 30};
    p.painter.DrawInfoBox(&q, &box, QString(), 0, 0, "\r");
    q.end();
    const QRgb px = image.pixel(20, 20);
    // The expected channel is the weighted mean, rounded to nearest. For alpha 120 and red it is
    // (120 * 245 + 135 * 10) / 255 = 120.6, so 121; for alpha 204 it is exactly 198. The
    // comparison allows no tolerance.
    auto mix = [alpha](int fill, int under) { return static_cast<int>(std::lround((alpha * fill + (255 - alpha) * under) / 255.0)); };
    EXPECT_EQ(qRed(px), mix(0xF5, 10)) << alpha;
    EXPECT_EQ(qGreen(px), mix(0xFA, 200)) << alpha;
    EXPECT_EQ(qBlue(px), mix(0xFF, 90)) << alpha;
    EXPECT_EQ(image.pixel(52, 20), qRgb(10, 200, 90)) << "outside the box";
  }
}

TEST(CurvePaint, OneSampleSpikeInAMillionPointsShows) {
  curvetest::CurveValues v;
  v.name = "S";
  const int n = 1000000;
  v.x.resize(n);
  v.y.assign(n, 0.0);
  for (int i = 0; i < n; ++i) v.x[i] = i;
  // At most 800 columns show a million samples, so at least 1250 share each column. Drawing only
  // every so many samples would lose this one.
  v.y[777777] = 1.0;
  // A low first sample puts the zero level between the extremes, well away from the tip of the
  // spike.
  v.y[0] = -1.0;
  Painted p(GRAPH_TIME, 800, 420, {v});
  const QImage image = p.Render();
  const CCurve* c = p.scene.model.GetCurveAt(0);
  const KYRPOINT top = c->GetScreenPoint(777777);
  // Screen y grows downwards, so one pixel below the tip lies on the stroke that falls back to
  // zero.
  EXPECT_EQ(image.pixel(top.x, top.y + 1), Rgb(c->m_crColor));
}

TEST(CurvePaint, PaintCurveFlagZeroPaintsNothing) {
  Painted p(GRAPH_TIME, 320, 240, {Sine("A", 100, 1, 0)});
  p.scene.model.SetPaintCurveFlag(0);
  const QImage image = p.Render();
  // Render starts from a magenta image, so a probe that is still magenta was touched by neither
  // curve, grid nor background.
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7) ASSERT_EQ(image.pixel(x, y), QColor(Qt::magenta).rgb());
}

TEST(CurvePaint, MemDCCoversTheClipBoxInTargetCoordinates) {
  QImage target(200, 120, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter p(&target);
  // A QRect made from two points includes both: columns 10 to 109 and rows 20 to 69 give the 100 x
  // 50 expected of the memory image.
  p.setClipRect(QRect(QPoint(10, 20), QPoint(109, 69)));  // (10, 20, 110, 70)
  {
    // The inner scope destroys this object before p.end(), because it was made on p.
    CMemDCEx mem(&p);
    ASSERT_NE(mem.Painter(), nullptr);
    EXPECT_EQ(mem.Image().size(), QSize(100, 50));
    // The off-screen painter takes the target's coordinates, so the fill starts at (10, 20) and
    // not at (0, 0).
    mem.Painter()->fillRect(QRect(10, 20, 100, 50), Qt::white);
    mem.Painter()->setPen(Qt::red);
    mem.Painter()->drawLine(10, 20, 30, 20);
    mem.CopyOut();
  }
  p.end();
  EXPECT_EQ(target.pixel(10, 20), QColor(Qt::red).rgb());
  EXPECT_EQ(target.pixel(30, 20), QColor(Qt::red).rgb());
  EXPECT_EQ(target.pixel(10, 21), QColor(Qt::white).rgb());
}

TEST(CurvePaint, TooLargeAnImagePaintsNothing) {
  // The width is one more than 16384; two rows keep the image itself small. Painter() is then
  // null, which callers must check before drawing.
  QImage wide(16385, 2, QImage::Format_RGB32);
  QPainter q(&wide);
  CMemDCEx none(&q);
  EXPECT_EQ(none.Painter(), nullptr);
  none.CopyOut();  // nothing to copy, no fault
}

TEST(CurvePaint, CursorMoveRepaintsOverTheCache) {
  Painted p(GRAPH_TIME, 640, 420, {Sine("A", 5000, 1, 0), Sine("B", 5000, 0.5, 1)});
  p.Render();
  EXPECT_EQ(p.painter.CacheDrawCount(), 1);
  CCurveCtrlModel& m = p.scene.model;
  // Both counters are read after the first render, so the twelve cursor moves below must add
  // neither a cache drawing nor a point mapping.
  const int maps = m.PointMapCount();
  for (int x = 100; x < 400; x += 25) {
    m.OnMouseMove(0, KYRPOINT{x, 200});
    p.Render();
  }
  EXPECT_EQ(p.painter.CacheDrawCount(), 1);
  EXPECT_EQ(m.PointMapCount(), maps);
  m.ZoomInHori();  // a zoom draws the cache again, once
  p.Render();
  p.Render();
  EXPECT_EQ(p.painter.CacheDrawCount(), 2);
}

TEST(CurvePaint, FftGraphPicture) {
  curvetest::CurveValues v;
  v.name = "FFT";
  v.unit = "dB";
  for (int i = 1; i <= 2048; ++i) {
    // The peak of height 1 lies at x = 300 (i = 600) and halves at 280 and 320, with a ripple of
    // up to 0.05 on top. Starting at i = 1 keeps x above zero, where a logarithm exists.
    v.x.push_back(i * 0.5);
    v.y.push_back(1.0 / (1 + std::pow((i * 0.5 - 300) / 20, 2)) + 0.05 * std::fabs(std::sin(i * 0.3)));
  }
  Painted p(GRAPH_FFT, 640, 420, {v});
  const QImage image = p.Render();
  Save(image, "curve_fft");
  const CCurve* c = p.scene.model.GetCurveAt(0);
  int curvePixels = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) curvePixels += image.pixel(x, y) == Rgb(c->m_crColor);
  EXPECT_GT(curvePixels, 200);
}

TEST(CurvePaint, LabelStepFollowsTheJoinedTextWidth) {
  Painted p(GRAPH_TIME, 640, 420, {Sine("A", 100, 1, 0)});
  CCurveCtrlModel& m = p.scene.model;
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter q(&image);
  // The painter must have the same font as fm, or the text built below would measure differently
  // inside CalcLabelStep.
  q.setFont(p.small);
  const QFontMetrics fm(p.small);
  const int width = m.m_rcGrid.Width();
  struct Case {
    double plots;
    int step;
  };
  for (const Case& c : {Case{0.5, 1}, Case{1.5, 2}, Case{4.0, 5}, Case{8.0, 10}, Case{12.0, 1}}) {
    // Zeros are added until the text plus ten a's, which count in the width but are not stored,
    // fills the wanted number of grid widths.
    QString text;
    while (fm.horizontalAdvance(text + "aaaaaaaaaa") < c.plots * width) text += "0";
    m.m_XScaleTexts = QStringList{text};
    int step = 0;
    EXPECT_EQ(p.painter.CalcLabelStep(&q, 1, step), 1);
    // The step grows with the joined width through 1, 2, 5 and 10; at 12 grid widths it is 1
    // again.
    EXPECT_EQ(step, c.step) << c.plots;
  }
  m.m_rcGrid = KYRRECT{};
  int step = 0;
  // An empty grid gives 0 as the result, yet the step is still set to 1, so it is never left at
  // zero.
  EXPECT_EQ(p.painter.CalcLabelStep(&q, 1, step), 0);
  EXPECT_EQ(step, 1);
}

}  // namespace
