// The sampling plug-in's text stream over a sample matrix of 1,000,000 rows
// of 8 channels: its size computed (GET_NCS_SMPSIZE's work) and the whole
// stream read in requests of 64 KiB, each against a loop that only formats
// the same doubles with "%.13g", joined by "," and ended by a line feed.
// The matrix is the plug-in's own, filled here; the NC behind the engine is
// the simulated demo machine in this process, with the engine log off.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif_bench_nc.h"
#include "median_reporter.h"
#include "ncs_data.h"
#include "ncs_outputs.h"
#include "ncs_settings.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 8;
constexpr std::int32_t kRequest = 64 * 1024;

atsifbench::InProcessNc g_nc;
ATS_HANDLE g_file = 0;
ncsmpx::NcsPluginState g_state{};

bool Start() {
  if (!g_nc.Start("ncs_stream_bench")) return false;
  std::int32_t error = 0;
  g_file = dvOpenFile(g_nc.device(), "NCDataSampling", nullptr, &error);
  if (g_file == 0) return false;
  // Eight channels of X, the speeds and currents among them, no conversion
  // expression: the stream's own work.
  const std::int16_t codes[kColumns] = {10, 11, 1, 2, 3, 12, 9, 7};
  ncsmpx::ResetSettings(g_state);
  g_state.buffer.interval = 1;
  for (int c = 0; c < kColumns; ++c) {
    g_state.channel[c].system = 1, g_state.channel[c].axis = 1;
    g_state.channel[c].code = codes[c], g_state.channel[c].used = 1;
  }
  CMatrix& matrix = ncsmpx::SampleMatrix();
  if (matrix.ReNew(kRows, kColumns) != 1) return false;
  // Values of the sizes sampled signals have: a few digits before the
  // point, thirteen significant ones in all.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-5000, 5000);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) matrix[r][c] = value(random);
  return true;
}

void Stop() {
  ncsmpx::SampleMatrix().DataFree();
  if (g_file != 0) dvCloseFile(g_file);
  g_nc.Stop();
}

void BM_FormatLoop(benchmark::State& state) {
  const CMatrix& matrix = ncsmpx::SampleMatrix();
  for (auto _ : state) {
    std::size_t total = 0;
    char line[256];
    for (int r = 0; r < kRows; ++r) {
      const double* row = matrix.ValPtr(r);
      int used = 0;
      for (int c = 0; c < kColumns; ++c) {
        if (c > 0) line[used++] = ',';
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), "%.13g", row[c]);
      }
      line[used++] = '\n';
      total += static_cast<std::size_t>(used);
    }
    benchmark::DoNotOptimize(total);
  }
}

void BM_SmpSize(benchmark::State& state) {
  for (auto _ : state) {
    g_state.text_size = 0;
    g_state.stream_started = 0;
    ncsmpx::ComputeTextSize(g_file, g_state);
    if (g_state.text_size == 0) state.SkipWithError("no size");
    benchmark::DoNotOptimize(g_state.text_size);
  }
}

void BM_Read(benchmark::State& state) {
  std::vector<char> buffer(kRequest);
  for (auto _ : state) {
    ncsmpx::StreamSeek(g_state, 0, 0);
    std::uint64_t total = 0;
    for (;;) {
      std::int32_t count = 0;
      if (ncsmpx::StreamRead(g_file, g_state, buffer.data(), kRequest, &count) != 1) {
        state.SkipWithError("read failed");
        break;
      }
      if (count == 0) break;
      total += static_cast<std::uint64_t>(count);
    }
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_FormatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmpSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!Start()) {
    std::fprintf(stderr, "ncs_stream_bench: the simulated NC, the sampling file or the sample matrix could not be "
                         "set up\n");
    Stop();
    return 1;
  }
  benchsupport::MedianReporter reporter;
  const bool ran = benchsupport::RunInRounds(argc, argv, &reporter);
  if (ran) {
    reporter.PrintRatio("GET_NCS_SMPSIZE / the formatting loop (target 1.5)", "BM_SmpSize", "BM_FormatLoop");
    reporter.PrintRatio("whole Read in 64 KiB / the formatting loop (target 1.5)", "BM_Read", "BM_FormatLoop");
  }
  Stop();
  return ran ? 0 : 1;
}
