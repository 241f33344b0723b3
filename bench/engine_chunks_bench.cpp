// An engine result file of 100 MiB cut into a data node's chunks, in
// interleaved rounds: the whole-chunk cut (SetAtsFileData) and the chunked
// read of 1 MiB requests (ReadAllData) against one plain read of the same
// file into one buffer. Both cutters read the bytes once into their blocks;
// it prints the median ratios and fails only past a bound that a per-byte
// read or a copy of every chunk would cross.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KYR2ViewOneTimeAdjustData.h"
#include "median_reporter.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 100u << 20;

fs::path BenchFolder() { return platform::PrivateTempFolder() / "engine_chunks_bench"; }
std::string BenchFile() { return (BenchFolder() / "result.ats").string(); }

void BM_PlainRead(benchmark::State& state) {
  std::vector<char> buffer(kFileBytes + 1);
  for (auto _ : state) {
    std::FILE* file = std::fopen(BenchFile().c_str(), "rb");
    const std::size_t got = file ? std::fread(buffer.data(), 1, kFileBytes, file) : 0;
    if (file) std::fclose(file);
    if (got != kFileBytes) state.SkipWithError("the plain read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
}

void BM_SetAtsFileData(benchmark::State& state) {
  _stNcSysInfo nc;
  CKYR2ViewOneTimeAdjustData node(&nc);
  for (auto _ : state) {
    if (node.SetAtsFileData(QString::fromStdString(BenchFile())) != 1) state.SkipWithError("the cut failed");
    state.PauseTiming();
    node.ReleaseATSData();
    state.ResumeTiming();
  }
}

void BM_ReadAllData(benchmark::State& state) {
  _stNcSysInfo nc;
  CKYR2ViewOneTimeAdjustData node(&nc);
  for (auto _ : state) {
    if (node.ReadAllData(QString::fromStdString(BenchFile()), 0x13FFFFB, node.GetAtsChunkList()) != 1) {
      state.SkipWithError("the chunked read failed");
    }
    state.PauseTiming();
    node.ReleaseATSData();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_SetAtsFileData)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_ReadAllData)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// A text file of digits and line feeds (no zero byte), as result files are.
void Prepare() {
  fs::create_directories(BenchFolder());
  std::string block(1 << 20, '0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = i % 64 == 63 ? '\n' : static_cast<char>('0' + i % 10);
  std::ofstream out(BenchFile(), std::ios::binary);
  for (std::size_t written = 0; written < kFileBytes; written += block.size()) out.write(block.data(), block.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, Prepare)) return 1;
  r.PrintRatio("whole-chunk cut / plain read (bound 4)", "BM_SetAtsFileData", "BM_PlainRead");
  r.PrintRatio("chunked 1 MiB reads / plain read (bound 4)", "BM_ReadAllData", "BM_PlainRead");
  const double whole = r.Ratio("BM_SetAtsFileData", "BM_PlainRead");
  const double chunked = r.Ratio("BM_ReadAllData", "BM_PlainRead");
  fs::remove_all(BenchFolder());
  bool ok = true;
  if (whole <= 0 || whole > 4) ok = false, std::printf("FAILED: the whole-chunk cut takes %.2f of a plain read\n", whole);
  if (chunked <= 0 || chunked > 4) ok = false, std::printf("FAILED: the chunked read takes %.2f of a plain read\n", chunked);
  return ok ? 0 : 1;
}
