// The curve control's painting on four time curves of 1,000,000 points in a
// plot 1,920 pixels wide, into an image of the client area (QtGui,
// offscreen, DejaVu Sans):
// - BM_FullPaint: the whole drawing with the cached picture forgotten
//   (steps 1-18 and the copy out of the off-screen image);
// - BM_ZoomRepaint: ZoomInHori to a quarter of the points in view, then
//   the paint (the zoom maps the new slice, the cache is drawn again);
// - BM_CursorMove: a mouse move over the plot and the repaint it causes,
//   as the widget does it: the painter's MoveRepaintRegion (where the drag
//   preview was and is; the whole client area when the cached picture is
//   stale) becomes the clip of a paint onto the image, which is drawn on
//   directly like a widget's backing store; an empty region paints nothing
//   (a plain hover over a time graph changes no pixel);
// - BM_RubberBandMove: the same while an area is being selected, the
//   translucent band following the mouse over a third of the plot;
// - BM_DrawPolyline, the baseline: QPainter::drawPolyline of every screen
//   point of the visible slices (all 4,000,000) with the curves' pens on
//   the same image, in the same run.
// Prints "ratio full-paint R" and "ratio zoom-repaint R" (over the
// baseline), "ratio cursor-move R" and "ratio rubber-band-move R" (over a
// full paint) and the milliseconds; targets at most 0.25, 0.5 and 0.1 (the
// cursor move). 60 frames a second (16.7 ms) is the aim, never asserted.

#include "CurveCtrlModel.h"
#include "CurvePainter.h"
#include "median_reporter.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kCurves = 4;
constexpr int kPoints = 1000000;

struct Picture {
  std::vector<std::vector<double>> x, y;
  std::vector<_stCurveDrawData> draw;
  QFont font{"DejaVu Sans"}, small{"DejaVu Sans"}, bold{"DejaVu Sans"};
  CCurveCtrlModel model;
  CCurveCtrlPainter painter{model};
  QImage image;
  std::vector<QPolygon> full;  // every screen point of the unzoomed view
  int zoomSteps = 0;

  Picture() : x(kCurves), y(kCurves), draw(kCurves) {
    font.setPixelSize(13);
    small.setPixelSize(11);
    bold.setPixelSize(13);
    bold.setBold(true);
    painter.SetFonts({&font, &small, &bold});
    QList<_stCurveDrawData*> list;
    for (int c = 0; c < kCurves; ++c) {
      x[c].resize(kPoints), y[c].resize(kPoints);
      for (int i = 0; i < kPoints; ++i) {
        x[c][i] = i / 9000.0;  // 1/9 ms samples
        y[c][i] = std::sin(i * 2e-5 * (c + 1)) + 0.05 * std::sin(i * 0.37 + c);
      }
      draw[c].pXData = x[c].data();
      draw[c].pYData = y[c].data();
      draw[c].nCount = kPoints;
      draw[c].strName = QString("c%1").arg(c);
      list.append(&draw[c]);
    }
    model.SetGraphType(GRAPH_TIME);
    model.SetCreated(true);
    model.SetParentSize(std::pair<int, int>{3000, 2000});
    model.SetClientSize(1920 + 67, 1080);  // margins 55 and 12
    model.m_nMarginLeft = 55, model.m_nMarginTop = 28, model.m_nMarginRight = 12, model.m_nMarginBottom = 30;
    model.SetBkColorInfo(PlainCurveTheme(false));
    model.ResetCurveDrawData(list, -1);
    model.Rebuild();
    image = QImage(model.m_rcClient.Width(), model.m_rcClient.Height(), QImage::Format_RGB32);
    for (int c = 0; c < kCurves; ++c) {
      const CCurve* k = model.GetCurveAt(c);
      QPolygon poly(kPoints);
      for (int i = 0; i < kPoints; ++i) {
        const KYRPOINT q = k->GetScreenPoint(i);
        poly[i] = QPoint(q.x, q.y);
      }
      full.push_back(std::move(poly));
    }
  }

  void Paint() {
    QPainter p(&image);
    painter.Paint(&p);
  }

  // A mouse move and the repaint the widget makes of it.
  void Move(KYRPOINT at) {
    model.OnMouseMove(0, at);
    const QRegion region = painter.MoveRepaintRegion();
    if (region.isEmpty()) return;
    QPainter p(&image);
    p.setClipRegion(region);
    painter.Paint(&p);
  }

  // ZoomInHori until a quarter of the points (or fewer) is in view.
  void ZoomToAQuarter() {
    zoomSteps = 0;
    while (model.GetCurveAt(0)->GetPointSliceCount() > kPoints / 4 + 2 && zoomSteps < 8) {
      model.ZoomInHori();
      ++zoomSteps;
    }
  }
};

Picture& Shared() {
  static Picture picture;
  return picture;
}

void BM_FullPaint(benchmark::State& state) {
  Picture& p = Shared();
  for (auto _ : state) {
    p.painter.InvalidateCache();
    p.Paint();
  }
}

void BM_ZoomRepaint(benchmark::State& state) {
  Picture& p = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    p.model.CurveDeal(CONVERT_RESTORE, 0);
    p.Paint();
    state.ResumeTiming();
    p.ZoomToAQuarter();
    p.Paint();
  }
  state.counters["zoomins"] = p.zoomSteps;
  p.model.CurveDeal(CONVERT_RESTORE, 0);
}

void BM_CursorMove(benchmark::State& state) {
  Picture& p = Shared();
  p.Paint();
  const KYRRECT& g = p.model.m_rcGrid;
  int k = 0;
  for (auto _ : state) p.Move(KYRPOINT{g.left + 20 + (k++ * 37) % (g.Width() - 40), g.top + g.Height() / 3});
}

void BM_RubberBandMove(benchmark::State& state) {
  Picture& p = Shared();
  const KYRRECT& g = p.model.m_rcGrid;
  const int y = g.top + g.Height() / 3, from = g.left + g.Width() / 3;
  p.model.StartAreaSelect(1, 0);
  p.model.OnLButtonDown(0, KYRPOINT{from, y});
  p.Paint();
  int k = 0;
  for (auto _ : state) p.Move(KYRPOINT{from + g.Width() / 3 + (k++ % 5) * 8, y});
  p.model.OnLButtonUp(0, KYRPOINT{from + g.Width() / 3, y});
  p.model.StartAreaSelect(0, 0);
  p.Paint();
}

void BM_DrawPolyline(benchmark::State& state) {
  Picture& p = Shared();
  for (auto _ : state) {
    QPainter q(&p.image);
    q.setClipRect(QRect(p.model.m_rcGrid.left, p.model.m_rcGrid.top, p.model.m_rcGrid.Width() + 1,
                        p.model.m_rcGrid.Height() + 1));
    for (int c = 0; c < kCurves; ++c) {
      const CCurve* k = p.model.GetCurveAt(c);
      q.setPen(WinPen(k->m_nPenStyle, k->m_nPenWidth, k->m_crColor));
      q.drawPolyline(p.full[c]);
    }
  }
}

BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPolyline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  benchsupport::MedianReporter reporter;
  if (!benchsupport::RunInRounds(argc, argv, &reporter, [] { Shared(); })) return 2;
  reporter.PrintRatio("full paint / drawPolyline of the visible points", "BM_FullPaint", "BM_DrawPolyline");
  reporter.PrintRatio("zoom repaint / drawPolyline of the visible points", "BM_ZoomRepaint", "BM_DrawPolyline");
  reporter.PrintRatio("cursor move / full paint", "BM_CursorMove", "BM_FullPaint");
  reporter.PrintRatio("rubber-band move / full paint", "BM_RubberBandMove", "BM_FullPaint");
  const double full = reporter.Ratio("BM_FullPaint", "BM_DrawPolyline");
  const double zoom = reporter.Ratio("BM_ZoomRepaint", "BM_DrawPolyline");
  const double cursor = reporter.Ratio("BM_CursorMove", "BM_FullPaint");
  const double band = reporter.Ratio("BM_RubberBandMove", "BM_FullPaint");
  std::printf("\nratio full-paint %.3f (target at most 0.25)\n", full);
  std::printf("ratio zoom-repaint %.3f (target at most 0.5)\n", zoom);
  std::printf("ratio cursor-move %.3f (target at most 0.1)\n", cursor);
  std::printf("ratio rubber-band-move %.3f\n", band);
  std::printf(
      "ms full-paint %.2f zoom-repaint %.2f cursor-move %.3f rubber-band-move %.2f drawPolyline %.2f (60 frames a "
      "second: 16.7)\n",
      reporter.Seconds("BM_FullPaint") * 1e3, reporter.Seconds("BM_ZoomRepaint") * 1e3,
      reporter.Seconds("BM_CursorMove") * 1e3, reporter.Seconds("BM_RubberBandMove") * 1e3,
      reporter.Seconds("BM_DrawPolyline") * 1e3);
  return 0;
}
