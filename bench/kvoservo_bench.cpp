// KVOSERVO hot paths: the windowed spectrum of long signals and the ARX
// identification at its highest order. Each figure is read against the
// baseline in the same run (BM_SpectrumCopyBaseline: one pass over the
// samples), so the ratios in README.md do not depend on the machine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kvoservo/kvoservo.h"

namespace {

std::vector<double> Signal(int n) {
  std::vector<double> b(2 + static_cast<std::size_t>(n));
  b[0] = 1;
  b[1] = n;
  for (int i = 0; i < n; ++i) b[2 + i] = std::sin(0.01 * i) + 0.3 * std::sin(1.3 * i);
  return b;
}

void BM_SpectrumCopyBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto x = Signal(n);
  std::vector<double> out(2 + 2 * static_cast<std::size_t>(n));
  for (auto _ : state) {
    copy(out.data(), x.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SpectrumCopyBaseline)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_FftWinOffset(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto x = Signal(n);
  std::vector<double> out(2 + 2 * static_cast<std::size_t>(n));
  for (auto _ : state) {
    benchmark::DoNotOptimize(fft_win_offset(out.data(), x.data(), 0, 12, 0.000125));
  }
}
BENCHMARK(BM_FftWinOffset)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_Arx(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const int n = 1024;
  auto u = Signal(n);
  std::vector<double> y(u.size(), 0.0);
  y[0] = 1;
  y[1] = n;
  for (int k = 2; k < n; ++k) y[2 + k] = 1.6 * y[1 + k] - 0.7 * y[k] + 0.2 * u[1 + k];
  std::vector<double> out(2 + 2 * static_cast<std::size_t>(order + 1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(arx(out.data(), y.data(), u.data(), order, order));
  }
}
BENCHMARK(BM_Arx)->Arg(10)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
