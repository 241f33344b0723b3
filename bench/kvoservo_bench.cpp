// KVOSERVO hot paths: the windowed spectrum of long signals (powers of two,
// a smooth length and a prime one), the ARX identification at its highest
// order, the multi-rate estimate of a drive measurement (eight ARX models of
// orders 25 to 40) and one second of the model-following simulation (90,909
// ticks). Every case runs in interleaved rounds and is printed as the median
// ratio against its baseline in the same run (BM_SpectrumCopyBaseline: one
// pass over the samples; the spectrum of the next power of two for the
// other lengths), so the ratios in README.md do not depend on the machine.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "kvoservo/kvoservo.h"
#include "median_reporter.h"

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

// Arguments: samples, mode (0 plain, 12 Hann with the mean removed).
void BM_FftWinOffset(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  auto x = Signal(n);
  std::vector<double> out(2 + 2 * static_cast<std::size_t>(n));
  fft_win_offset(out.data(), x.data(), 0, mode, 0.000125);  // the length's plan is made once, before the rounds
  for (auto _ : state) {
    benchmark::DoNotOptimize(fft_win_offset(out.data(), x.data(), 0, mode, 0.000125));
  }
}
BENCHMARK(BM_FftWinOffset)
    ->ArgsProduct({{1 << 16, 1 << 20}, {0, 12}})
    ->Args({10000, 0})     // 2^4 5^4, next power of two 16,384
    ->Args({16384, 0})
    ->Args({1000003, 0})   // prime, next power of two 2^20
    ->Unit(benchmark::kMillisecond);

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

// Records of y(k) = 1.6 y(k-1) - 0.7 y(k-2) + 0.2 u(k-1) at the three rates.
std::vector<double> Response(const std::vector<double>& u) {
  std::vector<double> y(u.size(), 0.0);
  y[0] = 1;
  y[1] = u[1];
  for (std::size_t k = 4; k < u.size(); ++k) y[k] = 1.6 * y[k - 1] - 0.7 * y[k - 2] + 0.2 * u[k - 1];
  return y;
}

void BM_QvrmdFrs(benchmark::State& state) {
  auto u1 = Signal(1024), u2 = Signal(1024), u3 = Signal(512);
  auto y1 = Response(u1), y2 = Response(u2), y3 = Response(u3);
  const int d = 200;
  std::vector<double> response(2 + 3 * d);
  double res = 0;
  double anti = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QVRMD_FRS(response.data(), &res, &anti, u3.data(), u2.data(), u1.data(), y3.data(),
                                       y2.data(), y1.data(), d));
  }
}
BENCHMARK(BM_QvrmdFrs)->Unit(benchmark::kMillisecond);

void BM_Rmfc1OneSecond(benchmark::State& state) {
  std::vector<double> profile(122, 0.0);
  const double segment[6] = {600, 0, 0.05, 0.1, 0.05, 0.3};
  std::copy(segment, segment + 6, profile.begin() + 2);
  double motor[7] = {1e-4, 0.005, 1.0, 0.5, 0.5, 300, 1.0};
  double load[4] = {2000, 0.1, 1.0, 1.0};
  double loop[4] = {40, 40, 400, 20};
  double model[7] = {4, 6, 8, 0, 0, 0, 0};
  double timing[2];
  std::vector<std::vector<double>> o(10, std::vector<double>(9100));
  for (auto _ : state) {
    benchmark::DoNotOptimize(rmfc1_r7k(o[0].data(), o[1].data(), o[2].data(), profile.data(), o[3].data(), o[4].data(),
                                       o[5].data(), o[6].data(), o[7].data(), o[8].data(), o[9].data(), 0.00011, motor,
                                       load, loop, model, 1.0, 4096, timing));
  }
}
BENCHMARK(BM_Rmfc1OneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r)) return 1;
  r.PrintRatio("fft_win_offset 2^16, Hann, mean removed / copy", "BM_FftWinOffset/65536/12", "BM_SpectrumCopyBaseline/65536");
  r.PrintRatio("fft_win_offset 2^20, Hann, mean removed / copy", "BM_FftWinOffset/1048576/12", "BM_SpectrumCopyBaseline/1048576");
  r.PrintRatio("fft_win_offset 2^20 / 2^16 (16 times the samples)", "BM_FftWinOffset/1048576/12", "BM_FftWinOffset/65536/12");
  r.PrintRatio("fft_win_offset 2^20, Hann and mean / plain", "BM_FftWinOffset/1048576/12", "BM_FftWinOffset/1048576/0");
  r.PrintRatio("fft_win_offset 10,000 / 16,384 (next power of two)", "BM_FftWinOffset/10000/0", "BM_FftWinOffset/16384/0");
  r.PrintRatio("fft_win_offset 1,000,003 / 2^20 (next power of two)", "BM_FftWinOffset/1000003/0", "BM_FftWinOffset/1048576/0");
  r.PrintRatio("arx na = nb = 150 / na = nb = 10, 1,024 samples", "BM_Arx/150", "BM_Arx/10");
  r.PrintRatio("arx na = nb = 150 / fft_win_offset 2^16", "BM_Arx/150", "BM_FftWinOffset/65536/12");
  r.PrintRatio("QVRMD_FRS / arx na = nb = 150", "BM_QvrmdFrs", "BM_Arx/150");
  r.PrintRatio("rmfc1_r7k, 1 s simulated / QVRMD_FRS", "BM_Rmfc1OneSecond", "BM_QvrmdFrs");
  return 0;
}
