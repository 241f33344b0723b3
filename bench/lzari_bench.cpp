// LZARI speed against the 1989 program (lzari_1989.cpp, a faithful port
// built with the library's compiler and -O2), all measured in the same run,
// in interleaved rounds (the streams decoded are the program's):
//  - the library on memory against the program on memory streams, on a
//    5 MiB sampling-text corpus, and compressing 1 MiB of two letters at
//    random, the hardest input for the library's hash chains;
//  - whole processes on a 12 MiB sampling text in a file: `lzari c` and
//    `lzari d` (standard input and output redirected to files) against
//    `lzari-1989 e` and `d` (file names, as the program took them), timed
//    by each process's CPU time (user + system), with the ratio of their
//    wall times printed too.
// After the runs it prints each speed-up (the median over the rounds of the
// program's time over ours); it reports and does not judge, so that a
// loaded machine cannot fail it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Lzari.h"
#include "lzari_1989.h"
#include "lzari_test_data.h"
#include "median_reporter.h"
#include "whole_process.h"

namespace {

using lzaritest::Bytes;

constexpr size_t kCorpusSize = size_t{5} << 20;
constexpr size_t kFileCorpusSize = size_t{12} << 20;

Bytes MakeCorpus(size_t size) { return lzaritest::AxisSamples(size); }

const Bytes& Corpus() {
  static const Bytes corpus = MakeCorpus(kCorpusSize);
  return corpus;
}

const Bytes& CompressedCorpus() {
  static const Bytes stream = lzari1989::Compress(Corpus().data(), Corpus().size());
  return stream;
}

void BM_CompressLibrary(benchmark::State& state) {
  const Bytes& input = Corpus();
  for (auto _ : state) {
    datamng::LZARI coder;
    size_t length = 0;
    benchmark::DoNotOptimize(coder.Compress(input.data(), input.size(), &length));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_CompressBaseline(benchmark::State& state) {
  const Bytes& input = Corpus();
  for (auto _ : state) benchmark::DoNotOptimize(lzari1989::Compress(input.data(), input.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

// The hash chains' hardest input: two byte values at random, so every
// chain holds an eighth of the ring and most strings agree on many bytes.
const Bytes& TwoLetters() {
  static const Bytes text = [] {
    Bytes bytes = lzaritest::RandomBytes(size_t{1} << 20, 99);
    for (auto& b : bytes) b = (b & 1) ? 'a' : 'b';
    return bytes;
  }();
  return text;
}

void BM_CompressTwoLettersLibrary(benchmark::State& state) {
  for (auto _ : state) {
    datamng::LZARI coder;
    size_t length = 0;
    benchmark::DoNotOptimize(coder.Compress(TwoLetters().data(), TwoLetters().size(), &length));
  }
}

void BM_CompressTwoLettersBaseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(lzari1989::Compress(TwoLetters().data(), TwoLetters().size()));
}

void BM_DecompressLibrary(benchmark::State& state) {
  const Bytes& stream = CompressedCorpus();
  for (auto _ : state) {
    datamng::LZARI coder;
    size_t length = 0;
    benchmark::DoNotOptimize(coder.Decompress(stream.data(), stream.size(), &length));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
}

void BM_DecompressBaseline(benchmark::State& state) {
  const Bytes& stream = CompressedCorpus();
  for (auto _ : state)
    benchmark::DoNotOptimize(lzari1989::Decompress(stream.data(), stream.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
}

// Whole processes: the files live in a private temporary folder.
struct Files {
  std::filesystem::path folder, text, packed, out;
};

const Files& TheFiles() {
  static const Files files = [] {
    Files f;
    f.folder = benchsupport::MakeScratchFolder("lzari_bench");
    f.text = f.folder / "text.txt";
    f.packed = f.folder / "text.lzari";
    f.out = f.folder / "out";
    const Bytes text = MakeCorpus(kFileCorpusSize);
    const Bytes packed = lzari1989::Compress(text.data(), text.size());
    for (const auto& [path, bytes] : {std::pair{f.text, &text}, std::pair{f.packed, &packed}}) {
      FILE* file = std::fopen(path.c_str(), "wb");
      if (file == nullptr || std::fwrite(bytes->data(), 1, bytes->size(), file) != bytes->size() ||
          std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
      }
    }
    return f;
  }();
  return files;
}

void BM_ToolCompress(benchmark::State& state) {
  const Files& f = TheFiles();
  benchsupport::TimeProcessCpu(state, "BM_ToolCompress", {KYR_LZARI_TOOL, "c"}, f.text, f.out);
}
void BM_1989Compress(benchmark::State& state) {
  const Files& f = TheFiles();
  benchsupport::TimeProcessCpu(state, "BM_1989Compress", {KYR_LZARI_1989, "e", f.text.string(), f.out.string()}, {}, {});
}
void BM_ToolDecompress(benchmark::State& state) {
  const Files& f = TheFiles();
  benchsupport::TimeProcessCpu(state, "BM_ToolDecompress", {KYR_LZARI_TOOL, "d"}, f.packed, f.out);
}
void BM_1989Decompress(benchmark::State& state) {
  const Files& f = TheFiles();
  benchsupport::TimeProcessCpu(state, "BM_1989Decompress", {KYR_LZARI_1989, "d", f.packed.string(), f.out.string()}, {}, {});
}

// Repeated and run in shuffled order, so that a change in the machine's
// load during the run does not fall on one side of a comparison.
BENCHMARK(BM_CompressLibrary)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_CompressBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_CompressTwoLettersLibrary)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_CompressTwoLettersBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_DecompressLibrary)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_DecompressBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_ToolCompress)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->Repetitions(6);
BENCHMARK(BM_1989Compress)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->Repetitions(6);
BENCHMARK(BM_ToolDecompress)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->Repetitions(6);
BENCHMARK(BM_1989Decompress)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->Repetitions(6);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter reporter;
  const auto describe = [] {
    TheFiles();
    const Bytes& stream = CompressedCorpus();
    datamng::LZARI coder;
    size_t ours = 0;
    coder.Compress(Corpus().data(), Corpus().size(), &ours);
    std::printf("corpus %zu bytes, compressed by the 1989 program %zu bytes (ratio %.3f), by the library %zu (%.3f)\n",
                Corpus().size(), stream.size(), static_cast<double>(stream.size()) / static_cast<double>(Corpus().size()),
                ours, static_cast<double>(ours) / static_cast<double>(Corpus().size()));
  };
  if (!benchsupport::RunInRounds(argc, argv, &reporter, describe)) return 1;
  reporter.PrintRatio("compress speed-up, memory: 1989 program / library", "BM_CompressBaseline",
                      "BM_CompressLibrary");
  reporter.PrintRatio("compress speed-up, memory, two letters at random: 1989 program / library",
                      "BM_CompressTwoLettersBaseline", "BM_CompressTwoLettersLibrary");
  reporter.PrintRatio("decompress speed-up, memory: 1989 program / library", "BM_DecompressBaseline",
                      "BM_DecompressLibrary");
  reporter.PrintRatio("compress speed-up, process CPU time: lzari-1989 e / lzari c", "BM_1989Compress",
                      "BM_ToolCompress");
  reporter.PrintRatio("decompress speed-up, process CPU time: lzari-1989 d / lzari d", "BM_1989Decompress",
                      "BM_ToolDecompress");
  benchsupport::PrintWallRatio("compress speed-up, process wall time", "BM_1989Compress", "BM_ToolCompress");
  benchsupport::PrintWallRatio("decompress speed-up, process wall time", "BM_1989Decompress", "BM_ToolDecompress");
  std::error_code ignored;
  std::filesystem::remove_all(TheFiles().folder, ignored);
  return 0;
}
