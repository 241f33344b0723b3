// The compare window's two hot paths on a compare node of 8 time nodes of
// 1,000,000 points and one channel each, with stored time offsets: (a) the
// rebuild of the compared time curves' draw data against copying the same
// time and channel points into newly allocated arrays (ratio
// rebuild-vs-copy, target at most 3), and (b) the parse of the compared
// nodes' data against the parse of each node's own text in turn (ratio
// compare-parse-vs-own, target at most 1.25).

#include "graph/GraphContainerLogic.h"
#include "graph_bench_text.h"
#include "median_reporter.h"

#include "CurveCtrlModel.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 8;
constexpr int kPoints = 1000000;

struct CompareFixture {
  _stNcSysInfo nc;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> nodes;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> compare;
  CGraphContainerLogic logic;
  CCurveCtrlModel model;
  std::unique_ptr<CCurveCtrlGraphWindow> window;

  CompareFixture() {
    compare = std::make_unique<CKYR2ViewOneTimeAdjustData>(&nc);
    compare->SetOnetimeBasicInfo(0, kNodeCompareTime, QString(), nullptr);
    for (int n = 0; n < kNodes; ++n) {
      auto node = benchsupport::GraphBenchNode(&nc, 1);
      const std::string text = benchsupport::GraphBenchText(kPoints, 1, "%.13g", 8700u + static_cast<unsigned>(n));
      node->SetSampledData(text.data(), static_cast<int>(text.size()));
      if (compare->AddCurveOneTimeDataToMap(node.get(), QStringLiteral("P"), _stNodeMsg{n + 1, 4, 1}) != 1) std::abort();
      nodes.push_back(std::move(node));
    }
    for (int n = 1; n < kNodes; ++n) {
      _stNodeTimeDataOffsetInfo info;
      compare->GetNodeTimeDataOffsetInfo(info, n, -1);
      info.TimeOffset = 0.0123 * n;
      compare->SetNodeTimeDataOffsetInfo(info, n, -1);
    }
    logic.SetNode(compare.get(), _stNodeMsg{0, 4, 1});
    window = std::make_unique<CCurveCtrlGraphWindow>(model);
    logic.SetGraphWindows({window.get()});
    if (logic.ParseCompareDataCSV() != 1) std::abort();
    // The first two rebuilds allocate the arrays (the second while the first
    // are shown); the figure is that of a later one.
    for (int warm = 0; warm < 2; ++warm)
      if (logic.ResetCurveDrawData(0) != 1) std::abort();
    if (model.GetCurveCount() != kNodes) std::abort();
    if (logic.UpdateTimeOffsetData() != 1) std::abort();
  }
};

CompareFixture& Compare() {
  static CompareFixture fixture;
  return fixture;
}

void BM_RebuildTimeCompareDrawData(benchmark::State& state) {
  CompareFixture& f = Compare();
  for (auto _ : state) benchmark::DoNotOptimize(f.logic.RebuildTimeCompareDrawData());
}

// The yardstick: each node's time and channel points copied into arrays
// made for them.
void BM_CopyIntoNewArrays(benchmark::State& state) {
  CompareFixture& f = Compare();
  const QList<_stCurveSrcData*>& src = f.logic.GetCurveSrcArray();
  for (auto _ : state) {
    std::vector<std::unique_ptr<double[]>> arrays;
    for (int n = 0; n < kNodes; ++n) {
      for (int column : {2 * n, 2 * n + 1}) {
        auto values = std::make_unique_for_overwrite<double[]>(kPoints);
        std::memcpy(values.get(), src[column]->pValue, sizeof(double) * kPoints);
        arrays.push_back(std::move(values));
      }
    }
    benchmark::DoNotOptimize(arrays.data());
  }
}

void BM_ParseCompareDataCSV(benchmark::State& state) {
  CompareFixture& f = Compare();
  CGraphContainerLogic logic;
  logic.SetNode(f.compare.get(), _stNodeMsg{0, 4, 1});
  for (auto _ : state) benchmark::DoNotOptimize(logic.ParseCompareDataCSV());
}

void BM_ParseDataCSVEachNode(benchmark::State& state) {
  CompareFixture& f = Compare();
  for (auto _ : state) {
    for (const auto& node : f.nodes) {
      CGraphContainerLogic logic;
      logic.SetNode(node.get(), _stNodeMsg{1, 4, 1});
      benchmark::DoNotOptimize(logic.ParseDataCSV());
    }
  }
}

BENCHMARK(BM_RebuildTimeCompareDrawData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CopyIntoNewArrays)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ParseCompareDataCSV)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ParseDataCSVEachNode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  Compare();
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double rebuild = reporter.Ratio("BM_RebuildTimeCompareDrawData", "BM_CopyIntoNewArrays");
  const double parse = reporter.Ratio("BM_ParseCompareDataCSV", "BM_ParseDataCSVEachNode");
  if (rebuild > 0) std::printf("ratio rebuild-vs-copy %.2f (target at most 3)\n", rebuild);
  if (parse > 0) std::printf("ratio compare-parse-vs-own %.2f (target at most 1.25)\n", parse);
  return 0;
}
