// The graph view's two hot paths on a node's data: the parse of 1,000,000
// lines of 8 columns ("%.13g") into source columns against a plain line
// split with from_chars into preallocated vectors (ratio parse-vs-split,
// target at most 3), and the time graph's draw data of 8 unconverted curves
// rebuilt into a curve control model against a memcpy of the same doubles
// (ratio draw-vs-copy, target at most 4).

#include "graph/GraphContainerLogic.h"
#include "graph/SampledDataParse.h"
#include "graph_bench_text.h"
#include "median_reporter.h"

#include "CurveCtrlModel.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "platform/numbers.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kColumns = 8;

const std::string& Text() {
  static const std::string text = benchsupport::GraphBenchText(kLines, kColumns, "%.13g", 14104);
  return text;
}

void BM_ParseDataCSV(benchmark::State& state) {
  SampledDataSnapshot s;
  s.text = Text();
  for (auto _ : state) {
    SampledDataParseResult r = ParseSampledData(s);
    benchmark::DoNotOptimize(r.columns.data());
  }
}

// The yardstick: lines split at line feeds and commas, numbers read with
// from_chars into vectors sized beforehand.
void BM_PlainSplit(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    std::vector<std::vector<double>> columns(kColumns, std::vector<double>(kLines));
    const char* p = text.data();
    const char* end = p + text.size();
    for (int skip = 0; skip < 4; ++skip) p = static_cast<const char*>(std::memchr(p, '\n', end - p)) + 1;
    for (int i = 0; i < kLines && p < end; ++i) {
      for (int j = 0; j < kColumns; ++j) {
        const auto result = std::from_chars(p, end, columns[j][i]);
        p = result.ptr + 1;  // past the comma or the line feed
      }
    }
    benchmark::DoNotOptimize(columns.data());
  }
}

struct DrawFixture {
  _stNcSysInfo nc;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node;
  CGraphContainerLogic logic;
  CCurveCtrlModel model;
  std::unique_ptr<CCurveCtrlGraphWindow> window;

  DrawFixture() {
    node = benchsupport::GraphBenchNode(&nc, kColumns);
    logic.SetNode(node.get(), _stNodeMsg{1, 4, 1});
    window = std::make_unique<CCurveCtrlGraphWindow>(model);
    logic.SetGraphWindows({window.get()});
    // The text is larger than a node's stored block may be: the columns
    // come from the parse of the text itself.
    SampledDataSnapshot s;
    s.text = Text();
    logic.ApplyParseResult(ParseSampledData(s));
    if (logic.GetCurveSrcArray().size() != kColumns + 1) std::abort();
    // The first two rebuilds of a graph allocate its arrays (the second
    // while the first are still shown); every later one fills those again.
    // The figure is that of a later rebuild.
    for (int warm = 0; warm < 2; ++warm)
      if (!logic.ResetStandardCurveDrawData(0)) std::abort();
  }
};

DrawFixture& Draw() {
  static DrawFixture fixture;
  return fixture;
}

void BM_ResetStandardCurveDrawData(benchmark::State& state) {
  DrawFixture& f = Draw();
  for (auto _ : state) benchmark::DoNotOptimize(f.logic.ResetStandardCurveDrawData(0));
}

// The yardstick: every curve's X and Y values copied once.
void BM_CopyDoubles(benchmark::State& state) {
  DrawFixture& f = Draw();
  const QList<_stCurveSrcData*>& src = f.logic.GetCurveSrcArray();
  std::vector<std::vector<double>> x(kColumns, std::vector<double>(kLines)), y(kColumns, std::vector<double>(kLines));
  for (auto _ : state) {
    for (int j = 0; j < kColumns; ++j) {
      std::memcpy(x[j].data(), src[0]->pValue, sizeof(double) * kLines);
      std::memcpy(y[j].data(), src[j + 1]->pValue, sizeof(double) * kLines);
    }
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
}

BENCHMARK(BM_ParseDataCSV)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ResetStandardCurveDrawData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CopyDoubles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  Text();
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double parse = reporter.Ratio("BM_ParseDataCSV", "BM_PlainSplit");
  const double draw = reporter.Ratio("BM_ResetStandardCurveDrawData", "BM_CopyDoubles");
  if (parse > 0) std::printf("ratio parse-vs-split %.2f (target at most 3)\n", parse);
  if (draw > 0) std::printf("ratio draw-vs-copy %.2f (target at most 4)\n", draw);
  return 0;
}
