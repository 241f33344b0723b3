// The curve control model on four curves of 1,000,000 points in a plot
// 1,920 pixels wide (a time graph, 1/9 ms samples):
// - BM_CalcPoints: every point of the four curves mapped by CCurve::CalcPoints,
//   against BM_PlainLoop, a plain loop that maps the same points with the
//   same arithmetic into a point buffer (the baseline, same run);
// - BM_RebuildAtZoom/Z: the whole rebuild after a horizontal zoom by Z,
//   whose cost must follow the points in view (the visible slice), not the
//   points in the curves.
// The program prints the ratios and exits 1 only on a gross regression: when
// CalcPoints costs more than six plain loops (1.5-2 is usual; both run
// interleaved, so load moves them together) or a rebuild at zoom 1000 costs
// more than a twentieth of one at zoom 1 (0.003 is usual).

#include "median_reporter.h"

#include "CurveCtrlModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPoints = 1000000;
constexpr int kCurves = 4;
const KYRRECT kPlot{80, 50, 80 + 1920, 50 + 900};

struct Data {
  std::vector<std::vector<double>> x, y;
  Data() : x(kCurves), y(kCurves) {
    for (int c = 0; c < kCurves; ++c) {
      x[c].resize(kPoints);
      y[c].resize(kPoints);
      for (int i = 0; i < kPoints; ++i) {
        x[c][i] = i / 9000.0;
        y[c][i] = (c + 1) * std::sin(i * 0.0007) + 0.1 * std::sin(i * 0.37 + c);
      }
    }
  }
};

const Data& TheData() {
  static const Data data;
  return data;
}

std::vector<std::unique_ptr<CCurve>> MakeCurves() {
  std::vector<std::unique_ptr<CCurve>> curves;
  for (int c = 0; c < kCurves; ++c) {
    auto curve = std::make_unique<CCurve>();
    curve->m_nGraphType = GRAPH_TIME;
    curve->m_nIndex = c;
    curve->SetValues(TheData().x[c].data(), TheData().y[c].data(), kPoints);
    curve->m_dAllXMax = TheData().x[c].back();
    curve->m_dAllXMin = 0;
    curve->m_dYMax = c + 1.1;
    curve->m_dYMin = -c - 1.1;
    curve->CalcInitXDiv();
    curve->CalcInitYDiv();
    curve->CalcPixPerUnit(kPlot);
    curve->m_dXOrigin = kPlot.left;
    curve->m_dYOrigin = kPlot.top + curve->GetYZeroPos(kCurves) * kPlot.Height();
    curves.push_back(std::move(curve));
  }
  return curves;
}

void BM_CalcPoints(benchmark::State& state) {
  auto curves = MakeCurves();
  for (auto& c : curves) c->CalcPoints(kPlot, 0, 2);  // the point buffers exist, as on every rebuild
  for (auto _ : state) {
    for (auto& c : curves) benchmark::DoNotOptimize(c->CalcPoints(kPlot, 0, 2));
  }
  state.SetItemsProcessed(state.iterations() * kCurves * kPoints);
}
BENCHMARK(BM_CalcPoints)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same mapping written as a plain loop: x from the index, y from the value.
void BM_PlainLoop(benchmark::State& state) {
  auto curves = MakeCurves();
  std::vector<KYRPOINT> points(kPoints);
  for (auto _ : state) {
    for (auto& c : curves) {
      const double xStep = c->m_dXPixPerUnit * (TheData().x[0][1] - TheData().x[0][0]);
      const double yScale = c->m_dYPixPerUnit;
      const double y0 = c->m_dYOrigin;
      const double* y = TheData().y[c->m_nIndex].data();
      for (int i = 0; i < kPoints; ++i) {
        points[i].x = static_cast<int>(kPlot.left + xStep * i + 0.5);
        points[i].y = static_cast<int>(std::lround(y0 - y[i] * yScale));
      }
      benchmark::DoNotOptimize(points.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCurves * kPoints);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Repetitions(5);

// A model of the four curves, zoomed horizontally about the plot's centre.
struct ZoomedModel {
  CCurveCtrlModel model;
  std::vector<_stCurveDrawData> draw;
  explicit ZoomedModel(double zoom) : draw(kCurves) {
    model.SetGraphType(GRAPH_TIME);
    model.SetCreated(true);
    model.SetClientSize(1920 + 80 + 70, 900 + 50 + 40);
    model.SetParentSize(std::pair<int, int>{2400, 1400});
    QList<_stCurveDrawData*> list;
    for (int c = 0; c < kCurves; ++c) {
      draw[c].pXData = const_cast<double*>(TheData().x[c].data());
      draw[c].pYData = const_cast<double*>(TheData().y[c].data());
      draw[c].nCount = kPoints;
      draw[c].strName = QStringLiteral("c%1").arg(c);
      list.append(&draw[c]);
    }
    model.ResetCurveDrawData(list, -1);
    for (int c = 0; c < kCurves; ++c) {
      CCurve* curve = model.GetCurveAt(c);
      curve->m_dXZoom = zoom;
      curve->m_dXMove = 0.5 - 0.5 * zoom;
    }
    model.Rebuild();  // the first one also learns the order of the X values
  }
};

void BM_RebuildAtZoom(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0));
  ZoomedModel zoomed(zoom);
  for (auto _ : state) zoomed.model.Rebuild();
  long long mapped = 0;
  for (int c = 0; c < kCurves; ++c) mapped += zoomed.model.GetCurveAt(c)->GetPointSliceCount();
  state.counters["mapped"] = static_cast<double>(mapped);
}
BENCHMARK(BM_RebuildAtZoom)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 2;
  // Per zoom factor, not per function name: run each argument separately.
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double calc_over_plain = reporter.Ratio("BM_CalcPoints", "BM_PlainLoop");
  std::printf("CalcPoints / plain loop: %.2f (median of the rounds)\n", calc_over_plain);
  benchmark::Shutdown();

  // The rebuild times by zoom, measured again here one by one.
  double times[4] = {};
  const int zooms[4] = {1, 10, 100, 1000};
  for (int k = 0; k < 4; ++k) {
    ZoomedModel zoomed(zooms[k]);
    const int runs = 5;
    std::vector<double> samples;
    for (int r = 0; r < runs; ++r) {
      const auto start = std::chrono::steady_clock::now();
      const int loops = zooms[k] >= 100 ? 200 : 10;
      for (int i = 0; i < loops; ++i) zoomed.model.Rebuild();
      samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / loops);
    }
    std::sort(samples.begin(), samples.end());
    times[k] = samples[runs / 2];
    long long mapped = 0;
    for (int c = 0; c < kCurves; ++c) mapped += zoomed.model.GetCurveAt(c)->GetPointSliceCount();
    std::printf("rebuild at zoom %4d: %8.3f ms, %8lld points mapped, %.2f of the zoom-1 time\n", zooms[k], times[k],
                mapped, times[k] / times[0]);
  }
  const bool ok = calc_over_plain > 0 && calc_over_plain <= 6 && times[3] <= times[0] / 20;
  if (!ok) std::printf("FAILED: a bound is missed\n");
  return ok ? 0 : 1;
}
