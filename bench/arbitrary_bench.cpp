// CalcArbitraryData over 1,000,000 samples of two channels against the same
// formula computed directly in C++. The per-sample text round trip ("%f"
// into the formula, the text evaluated) is the specified behaviour, so the
// ratio is recorded, not held to a bound.

#include "GraphViewRoutines.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kSamples = 1000000;
// @A and @B take the two channels' values at each sample: A = 3 and B = 4 give 5 / 2 - 3 = -0.5.
// BM_DirectFormula spells out the same expression in C++, so a change here must be made there too,
// or the ratio compares different work.
constexpr const char* kFormula = "sqrt(@A*@A+@B*@B)/2-@A";

struct Channels {
  std::vector<double> a;
  std::vector<double> b;
};

// Built on the first call and shared by both benchmarks, so they read identical input; the fixed
// seed repeats the values from run to run.
const Channels& Data() {
  static const Channels channels = [] {
    Channels c;
    std::mt19937 random(14103);
    std::uniform_real_distribution<double> value(-500.0, 500.0);
    c.a.resize(kSamples);
    c.b.resize(kSamples);
    for (int i = 0; i < kSamples; ++i) {
      c.a[i] = value(random);
      c.b[i] = value(random);
    }
    return c;
  }();
  return channels;
}

void BM_CalcArbitraryData(benchmark::State& state) {
  const Channels& data = Data();
  // Allocated once, outside the timed loop, so that the allocation is not measured.
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    int count = 0;
    CalcArbitraryData(kFormula, data.a.data(), data.b.data(), nullptr, kSamples, out.data(), &count);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_DirectFormula(benchmark::State& state) {
  const Channels& data = Data();
  std::vector<double> out(kSamples);
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) {
      const double a = data.a[i];
      const double b = data.b[i];
      out[i] = std::sqrt(a * a + b * b) / 2 - a;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}

// One iteration is one pass over all samples, and five repetitions give the reporter several
// timings; the direct formula instead repeats its passes for at least 0.2 s per repetition.
BENCHMARK(BM_CalcArbitraryData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_DirectFormula)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  // Generates the channels before any benchmark runs.
  Data();
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ratio = reporter.Ratio("BM_CalcArbitraryData", "BM_DirectFormula");
  // Without a positive ratio nothing is printed, and the exit code is still 0.
  if (ratio > 0) {
    std::printf("CalcArbitraryData over %d samples of two channels takes %.0f times as long as the direct formula\n",
                kSamples, ratio);
  }
  return 0;
}
