// stgtool put and cat of a 100 MiB stream against plain file I/O of the
// same bytes, whole processes in the same run, in interleaved rounds:
// `stgtool put FILE S < data` (a new file each round) against
// `dd bs=1M conv=fdatasync`, and `stgtool cat FILE S > out` against
// `cat data > out`. Files in a private temporary folder. It prints the
// medians over the rounds of stgtool's time over the plain tool's; it
// reports and does not judge.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "whole_process.h"

namespace {

constexpr size_t kStreamSize = size_t{100} << 20;

struct Files {
  std::filesystem::path folder, data, stored, out;
};

const Files& TheFiles() {
  static const Files files = [] {
    Files f;
    f.folder = benchsupport::MakeScratchFolder("stream_io_bench");
    f.data = f.folder / "data";
    f.stored = f.folder / "stored.kyr";
    f.out = f.folder / "out";
    // Sampled values as bytes: not all zero, so no layer can skip them.
    std::vector<uint8_t> block(1 << 20);
    std::mt19937 random(29);
    for (auto& b : block) b = static_cast<uint8_t>(random());
    FILE* file = std::fopen(f.data.c_str(), "wb");
    for (size_t done = 0; file != nullptr && done < kStreamSize; done += block.size()) {
      if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) break;
      block[done % block.size()] ^= 0x5A;
    }
    if (file == nullptr || std::fclose(file) != 0 || !benchsupport::RunToEnd({KYR_STGTOOL, "put", f.stored.string(), "S"}, f.data, {})) {
      std::fprintf(stderr, "cannot make the files in %s\n", f.folder.c_str());
      std::exit(1);
    }
    return f;
  }();
  return files;
}

void RunProcess(benchmark::State& state, const std::vector<std::string>& args, const std::filesystem::path& in,
                const std::filesystem::path& out, const std::filesystem::path& remove_first = {}) {
  benchsupport::TimeProcess(state, args, in, out, remove_first);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamSize));
}

void BM_StgtoolPut(benchmark::State& state) {
  const Files& f = TheFiles();
  const auto target = f.folder / "put.kyr";
  RunProcess(state, {KYR_STGTOOL, "put", target.string(), "Node/Data"}, f.data, {}, target);
}
void BM_DdPut(benchmark::State& state) {
  const Files& f = TheFiles();
  const auto target = f.folder / "dd.out";
  RunProcess(state, {"dd", "if=" + f.data.string(), "of=" + target.string(), "bs=1M", "conv=fdatasync", "status=none"},
             {}, {}, target);
}
void BM_StgtoolCat(benchmark::State& state) {
  const Files& f = TheFiles();
  RunProcess(state, {KYR_STGTOOL, "cat", f.stored.string(), "S"}, {}, f.out);
}
void BM_Cat(benchmark::State& state) {
  const Files& f = TheFiles();
  RunProcess(state, {"cat", f.data.string()}, {}, f.out);
}

BENCHMARK(BM_StgtoolPut)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_DdPut)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_StgtoolCat)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter reporter;
  if (!benchsupport::RunInRounds(argc, argv, &reporter, [] { TheFiles(); })) return 1;
  reporter.PrintRatio("put of 100 MiB: stgtool put / dd conv=fdatasync", "BM_StgtoolPut", "BM_DdPut");
  reporter.PrintRatio("cat of 100 MiB: stgtool cat / cat", "BM_StgtoolCat", "BM_Cat");
  std::error_code ignored;
  std::filesystem::remove_all(TheFiles().folder, ignored);
  return 0;
}
