// A formula curve of two channels of 1,000,000 points,
// sqrt(@A*@A+@B*@B)/2-@A: the container's calculation
// (DealCurveArbitraryDataCalculate: alignment, the formula read once and
// run over the points) against a plain C++ loop computing the same values
// from the same arrays (ratio formula-vs-loop, target at most 60), the text
// evaluation CalcArbitraryData of the same columns against that loop
// (ratio text-vs-loop), and the time graph of the node with the formula
// curve rebuilt (ratio graph-vs-loop).

#include "graph/GraphContainerLogic.h"
#include "graph/SampledDataParse.h"
#include "median_reporter.h"

#include "CurveCtrlModel.h"
#include "GraphViewRoutines.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The row count in the text's header, the rows themselves, the output buffers and the baseline
// loop all take this number, and the aborts below compare against it.
constexpr int kPoints = 1000000;
// Written out twice more, as a literal in BM_CalcArbitraryData and as C++ in BM_PlainLoop; a
// change here must be made in both, or the ratios compare different work.
constexpr const char* kFormula = "sqrt(@A*@A+@B*@B)/2-@A";

// Member order matters: node is built on the address of nc, and window on model, so each is
// declared after what it refers to and destroyed before it. The logic gets raw pointers to node
// and window, which stay owned here.
struct Fixture {
  _stNcSysInfo nc;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node;
  CGraphContainerLogic logic;
  CCurveCtrlModel model;
  std::unique_ptr<CCurveCtrlGraphWindow> window;
  std::vector<double> x, y;

  Fixture() {
    std::string text = "1," + std::to_string(kPoints) + ",2,X,1,9,,0,0\n\nnames\nmm,mm\n";
    // The fixed seed gives the same values on each run, so timings of separate runs stay
    // comparable.
    std::mt19937 random(14204);
    std::uniform_real_distribution<double> value(-500.0, 500.0);
    char buffer[64];
    for (int i = 0; i < kPoints; ++i) {
      // snprintf returns the length it needed, which equals the length written only while the text
      // fits: 13 digits with sign, point, exponent and comma, as in "-1.234567890123e-05,", take
      // 20 of the 64 characters.
      text.append(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.13g,", value(random))));
      text.append(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.13g\n", value(random))));
    }
    node = std::make_unique<CKYR2ViewOneTimeAdjustData>(&nc);
    node->SetOnetimeBasicInfo(1, 106, QStringLiteral("X_001(11-03-04 12:34:56)"), nullptr);
    for (int j = 0; j < 2; ++j) {
      _stChannelSetting c;
      c.Check = 1;
      c.NCChannelNo = j;
      node->GetAdjMeasureCommonInfoPtr()->ChannelSettings.append(c);
    }
    _stSingleCurveSetting curve;
    curve.No = 0;
    // The two channels appended above, the formula's inputs.
    curve.ChannelNo1 = 0;
    curve.ChannelNo2 = 1;
    curve.DealType = kDealArbitraryCalculation;
    curve.Formula = QString::fromLatin1(kFormula);
    node->AddCurveSetting(curve, 0);
    logic.SetNode(node.get(), _stNodeMsg{1, 4, 1});
    window = std::make_unique<CCurveCtrlGraphWindow>(model);
    logic.SetGraphWindows({window.get()});
    SampledDataSnapshot s;
    s.text = text;
    logic.ApplyParseResult(ParseSampledData(s));
    // Column relies on exactly three arrays: it skips entry 0, so Column(0) reads entry 1 and
    // Column(1) entry 2.
    if (logic.GetCurveSrcArray().size() != 3) std::abort();
    x.resize(kPoints);
    y.resize(kPoints);
    // The result must be as long as x and y, which serve as its output buffers.
    if (logic.GetArbitraryDataCalcDataLength(*Curve()) != kPoints) std::abort();
  }
  _stSingleCurveSetting* Curve() { return node->GetCurveSetting(0, 0); }
  const double* Column(int j) { return logic.GetCurveSrcArray()[j + 1]->pValue; }
};

// Built on the first call and shared; three of the benchmarks overwrite y, and none reads what
// another left there.
Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_DealCurveArbitraryDataCalculate(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    // A fresh structure each round, so the count checked below comes from this call.
    _stCurveDrawData draw;
    draw.pXData = f.x.data();
    draw.pYData = f.y.data();
    // A failed or short calculation ends the program instead of passing for a fast one.
    if (f.logic.DealCurveArbitraryDataCalculate(*f.Curve(), &draw) != 0 || draw.nCount != kPoints) std::abort();
    benchmark::DoNotOptimize(f.y.data());
  }
}

void BM_CalcArbitraryData(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    int count = 0;
    CalcArbitraryData("SQRT(@A*@A+@B*@B)/2-@A", f.Column(0), f.Column(1), nullptr, kPoints, f.y.data(), &count);
    benchmark::DoNotOptimize(f.y.data());
  }
}

void BM_FormulaTimeGraph(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) benchmark::DoNotOptimize(f.logic.ResetStandardCurveDrawData(0));
}

// The yardstick: the same values from the same arrays.
void BM_PlainLoop(benchmark::State& state) {
  Fixture& f = Data();
  const double* a = f.Column(0);
  const double* b = f.Column(1);
  for (auto _ : state) {
    // For a = 3 and b = 4 this gives sqrt(25) / 2 - 3 = -0.5.
    for (int i = 0; i < kPoints; ++i) f.y[static_cast<std::size_t>(i)] = std::sqrt(a[i] * a[i] + b[i] * b[i]) / 2 - a[i];
    benchmark::DoNotOptimize(f.y.data());
  }
}

BENCHMARK(BM_DealCurveArbitraryDataCalculate)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_CalcArbitraryData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_FormulaTimeGraph)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// The baseline gets 20 iterations per repetition, against 1 or 3 above, to steady the time that
// each ratio is divided by.
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  // Builds the fixture before any benchmark starts, so a failed setup aborts before anything is
  // measured.
  Data();
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double formula = reporter.Ratio("BM_DealCurveArbitraryDataCalculate", "BM_PlainLoop");
  const double text = reporter.Ratio("BM_CalcArbitraryData", "BM_PlainLoop");
  const double graph = reporter.Ratio("BM_FormulaTimeGraph", "BM_PlainLoop");
  // The target is only printed: the exit code stays 0 however large the ratio, and a ratio that is
  // not positive prints no line.
  if (formula > 0) std::printf("ratio formula-vs-loop %.1f (target at most 60)\n", formula);
  if (text > 0) std::printf("ratio text-vs-loop %.1f\n", text);
  if (graph > 0) std::printf("ratio graph-vs-loop %.1f\n", graph);
  return 0;
}
