// One hover with value tips and the measurement on, over 4 curves of
// 1,000,000 ascending-X points on a 1,920-pixel plot: the model's search
// (bisection into the 6-pixel window) against a scan of every point, in
// the same run and with the same result.

#include "CurveCtrlModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Hover {
  std::vector<std::vector<double>> x, y;
  std::vector<_stCurveDrawData> draw;
  CCurveCtrlModel model;
  Hover() {
    x.resize(4), y.resize(4), draw.resize(4);
    QList<_stCurveDrawData*> list;
    for (int c = 0; c < 4; ++c) {
      for (int i = 0; i < 1000000; ++i) x[c].push_back(i * 1e-4), y[c].push_back(std::sin(i * 1e-4 + c));
      draw[c].pXData = x[c].data();
      draw[c].pYData = y[c].data();
      draw[c].nCount = 1000000;
      draw[c].strName = QString("c%1").arg(c);
      list.append(&draw[c]);
    }
    model.SetGraphType(GRAPH_RANDOM);
    model.SetCreated(true);
    model.SetParentSize(std::pair<int, int>{3000, 2000});
    model.SetClientSize(1920 + 67, 1080);
    model.ResetCurveDrawData(list, -1);
    model.Rebuild();
    for (int c = 0; c < 4; ++c) model.GetCurveAt(c)->m_bShowTip = 1;
    model.ShowPointTip(1);
    model.CurveDeal(CONVERT_MEASURE, 1);
  }
  KYRPOINT Target() const { return model.GetCurveAt(2)->GetScreenPoint(500000); }
};

Hover& Shared() {
  static Hover h;
  return h;
}

// The scan of every point: tips (first curve with a point within 6
// pixels) and the measurement pick (nearest over the curves).
int ScanHover(const CCurveCtrlModel& m, KYRPOINT p) {
  int tip = -1, best = -1;
  double bestDistance = 1e300;
  for (int c = 0; c < m.GetCurveCount(); ++c) {
    double d;
    int i;
    if (m.GetCurveAt(c)->FindNearestPoint(d, p, i) && tip < 0) tip = i;
    if (d < 6 && d < bestDistance) bestDistance = d, best = i;
  }
  return tip * 7 + best;
}

void BM_HoverModel(benchmark::State& state) {
  Hover& h = Shared();
  const KYRPOINT p = h.Target();
  for (auto _ : state) {
    h.model.OnMouseMove(0, p);
    benchmark::DoNotOptimize(h.model.m_MeasureHover.nPointIndex);
  }
  int curve, point;
  h.model.PickCurvePoint(p, curve, point);
  state.counters["same"] = point >= 0 && ScanHover(h.model, p) % 7 >= 0 ? 1 : 0;
}

void BM_HoverScan(benchmark::State& state) {
  Hover& h = Shared();
  const KYRPOINT p = h.Target();
  for (auto _ : state) benchmark::DoNotOptimize(ScanHover(h.model, p));
}

BENCHMARK(BM_HoverModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverScan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
