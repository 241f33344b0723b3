// The commanded path of a program of 1,000,000 lines read as a standard
// curve (ParseStandardData: the copy upper-cased, every line scanned once,
// the coordinates read) against copying and upper-casing the same text in
// the same run (ratio parse-vs-copy, target at most 10).

#include "graph/StandardData.h"
#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000;

const std::string& Program() {
  static const std::string text = [] {
    std::string t;
    std::mt19937 random(14111);
    std::uniform_real_distribution<double> value(-500.0, 500.0);
    char buffer[96];
    for (int i = 0; i < kLines; ++i) {
      const int kind = i % 10;
      int n = 0;
      if (kind == 0) n = std::snprintf(buffer, sizeof buffer, "(PASS %d)\n", i);
      else if (kind == 1) n = std::snprintf(buffer, sizeof buffer, "N%d G01 F1200\n", i);
      else n = std::snprintf(buffer, sizeof buffer, "g01x%.3fy%.3fz%.3f\r\n", value(random), value(random), value(random));
      t.append(buffer, static_cast<std::size_t>(n));
    }
    return t;
  }();
  return text;
}

void BM_ParseStandardData(benchmark::State& state) {
  const std::string& text = Program();
  for (auto _ : state) {
    _stStandardData data;
    standarddata::ParseStandardData(text.data(), static_cast<std::uint32_t>(text.size()), data);
    if (data.nCount != kLines / 10 * 8) std::abort();
    benchmark::DoNotOptimize(data.pXData);
  }
}

// The yardstick: the copy upper-cased, as the parse makes it first.
void BM_CopyUpper(benchmark::State& state) {
  const std::string& text = Program();
  for (auto _ : state) {
    std::string upper(text);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    benchmark::DoNotOptimize(upper.data());
  }
}

BENCHMARK(BM_ParseStandardData)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
BENCHMARK(BM_CopyUpper)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  Program();
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ratio = reporter.Ratio("BM_ParseStandardData", "BM_CopyUpper");
  if (ratio > 0) std::printf("ratio parse-vs-copy %.1f (target at most 10)\n", ratio);
  return 0;
}
