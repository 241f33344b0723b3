// LZARI speed: the library against the textbook bit-at-a-time coder on a
// 5 MiB sampling-text corpus, both measured in the same run, in interleaved
// rounds. After the runs it prints the speed-up of each direction (the
// median over the rounds of baseline time over library time); it reports
// and does not judge, so that a loaded machine cannot fail it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Lzari.h"
#include "lzari_baseline.h"
#include "median_reporter.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kCorpusSize = size_t{5} << 20;

// Sampled axis data: a position that creeps, holds still for a while and
// moves again, a small following error and an integer column, one line per
// sample as "   12.345678,  -0.001234,  1234\r\n".
Bytes MakeCorpus() {
  std::mt19937 random(20240601);
  std::string text;
  text.reserve(kCorpusSize + 64);
  double position = 12.345678;
  double step = 0.0;
  int hold = 0;
  int counter = 1234;
  while (text.size() < kCorpusSize) {
    if (hold-- <= 0) {
      hold = static_cast<int>(random() % 400);
      step = (random() % 3 == 0) ? 0.0 : static_cast<double>(random() % 2000) / 1e6;
    }
    position += step;
    const double error = step == 0.0 ? 0.0 : static_cast<double>(static_cast<int>(random() % 2001) - 1000) / 1e6;
    if (random() % 8 == 0) ++counter;
    char line[64];
    std::snprintf(line, sizeof line, "%12.6f,%11.6f,%6d\r\n", position, error, counter);
    text += line;
  }
  text.resize(kCorpusSize);
  return Bytes(text.begin(), text.end());
}

const Bytes& Corpus() {
  static const Bytes corpus = MakeCorpus();
  return corpus;
}

const Bytes& CompressedCorpus() {
  static const Bytes stream = lzaribench::BaselineCompress(Corpus().data(), Corpus().size());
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
  for (auto _ : state) benchmark::DoNotOptimize(lzaribench::BaselineCompress(input.data(), input.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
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
    benchmark::DoNotOptimize(lzaribench::BaselineDecompress(stream.data(), stream.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
}

// Repeated and run in shuffled order, so that a change in the machine's
// load during the run does not fall on one side of a comparison.
BENCHMARK(BM_CompressLibrary)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_CompressBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_DecompressLibrary)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_DecompressBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter reporter;
  const auto describe = [] {
    const Bytes& stream = CompressedCorpus();
    std::printf("corpus %zu bytes, compressed %zu bytes (ratio %.3f)\n", Corpus().size(), stream.size(),
                static_cast<double>(stream.size()) / static_cast<double>(Corpus().size()));
  };
  if (!benchsupport::RunInRounds(argc, argv, &reporter, describe)) return 1;
  reporter.PrintRatio("compress speed-up: textbook coder / library", "BM_CompressBaseline", "BM_CompressLibrary");
  reporter.PrintRatio("decompress speed-up: textbook coder / library", "BM_DecompressBaseline", "BM_DecompressLibrary");
  return 0;
}
