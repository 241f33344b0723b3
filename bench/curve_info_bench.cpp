// The curve information of a time graph of 8 curves of 1,000,000 points
// with detail information on and an area over all points: one refresh of
// the tables' lines (the container's 0x500 without the grids) after the
// area changed by one point, against one fused pass of minimum, maximum,
// sum and sum of squares over the same values (ratio refresh-vs-pass,
// target at most 4), and a refresh after only the search point moved
// (ratio move-vs-pass, target at most 0.1: the curves keep their
// statistics).

#include "graph/GraphContainerLogic.h"
#include "graph/SampledDataParse.h"
#include "graph_bench_text.h"
#include "median_reporter.h"

#include "Curve.h"
#include "CurveCtrlModel.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPoints = 1000000;
constexpr int kCurves = 8;

// A program folder of its own whose configuration turns detail information on.
std::string ConfigFolder() {
  char folder[] = "/tmp/curve_info_bench.XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  std::ofstream(std::string(folder) + "/KYR2Config.ini") << "[COMMON]\r\nCURVEDETAILINFO=3\r\n";
  setenv("KYR_PROGRAM_DIR", folder, 1);
  setenv("XDG_CONFIG_HOME", folder, 1);
  return folder;
}

struct Fixture {
  std::string folder = ConfigFolder();
  CKYR2ViewDataMng mng;
  _stNcSysInfo nc;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node;
  CGraphContainerLogic logic;
  CCurveCtrlModel model;
  std::unique_ptr<CCurveCtrlGraphWindow> window;
  int search = 0;
  int areaStart = 0;

  Fixture() {
    std::string text = benchsupport::GraphBenchText(kPoints, kCurves, "%.6f", 8414);
    node = benchsupport::GraphBenchNode(&nc, kCurves);
    logic.SetNode(node.get(), _stNodeMsg{1, 4, 1});
    logic.SetDataMng(&mng);
    window = std::make_unique<CCurveCtrlGraphWindow>(model);
    logic.SetGraphWindows({window.get()});
    SampledDataSnapshot s;
    s.text = std::move(text);
    logic.ApplyParseResult(ParseSampledData(s));
    logic.SetGraphType(kGraphTypeTime);
    if (logic.ResetStandardCurveDrawData(0) != 1 || model.GetCurveCount() != kCurves) std::abort();
    model.SetGraphType(GRAPH_TIME);  // as the graph window sets it
    // The area over all points of every curve.
    model.StartAreaSelect(1, 0);
    model.m_nAreaState = 3;
    SetAreaStart(0);
    model.SetShowSearchPoint(1);
  }
  void SetAreaStart(int start) {
    areaStart = start;
    model.m_nAreaStart = start;
    model.m_nAreaEnd = kPoints - 1;
    for (auto& curve : model.m_CurveArray) {
      curve->m_nAreaStart = start;
      curve->m_nAreaEnd = kPoints - 1;
    }
  }
  ~Fixture() { std::filesystem::remove_all(folder); }

  void Refresh() {
    logic.ReCalcCurveInfoContent();
    if (logic.TableLines(1).size() < kCurves) std::abort();
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

// Each round changes the area by one point, so the statistics are computed anew.
void BM_RefreshCurveInfo(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    f.SetAreaStart(f.areaStart == 0 ? 1 : 0);
    f.Refresh();
  }
}

void BM_RefreshAfterSearchMove(benchmark::State& state) {
  Fixture& f = Data();
  f.Refresh();  // the statistics of the current area are there
  for (auto _ : state) {
    f.search = (f.search + 7919) % kPoints;
    f.model.MoveSearchPoint(f.search, 1);
    f.Refresh();
  }
}

// The yardstick: minimum, maximum, sum and sum of squares of the same values in one pass.
void BM_FusedPass(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    for (int c = 0; c < kCurves; ++c) {
      const CCurve* curve = f.model.GetCurveAt(c);
      double lo = INFINITY, hi = -INFINITY, sum = 0, squares = 0;
      for (int i = 0; i < kPoints; ++i) {
        const double v = curve->GetYValue(i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        squares += v * v;
      }
      benchmark::DoNotOptimize(lo + hi + sum + squares);
    }
  }
}

BENCHMARK(BM_RefreshCurveInfo)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_RefreshAfterSearchMove)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_FusedPass)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  Data().Refresh();
  // CURVE_INFO_BENCH_LINES=1 prints the lines of table 2 once, to check what is measured.
  if (std::getenv("CURVE_INFO_BENCH_LINES")) {
    for (const QString& line : Data().logic.TableLines(1)) std::printf("%s\n", line.toUtf8().constData());
  }
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double refresh = reporter.Ratio("BM_RefreshCurveInfo", "BM_FusedPass");
  const double move = reporter.Ratio("BM_RefreshAfterSearchMove", "BM_FusedPass");
  if (refresh > 0) std::printf("ratio refresh-vs-pass %.2f (target at most 4)\n", refresh);
  if (move > 0) std::printf("ratio move-vs-pass %.2f (target at most 0.1)\n", move);
  return 0;
}
