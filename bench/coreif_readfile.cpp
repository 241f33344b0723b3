// The core interface's whole-file read of a long result against the least
// it can cost: the same chunks copied into a buffer reserved whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "coreif/CoreEngine.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

constexpr std::size_t kTotal = 256u << 20;
constexpr std::int32_t kChunk = 262144;

std::vector<char> g_source(kChunk, 'x');
std::size_t g_offset = 0;

// A fake engine whose file hands out kTotal bytes in chunks.
std::int32_t Read(ATS_HANDLE, void* buffer, std::int32_t size, std::int32_t* count) {
  // The remainder caps the last read: 256 MiB in 262,144-byte requests is 1,024 full reads, after
  // which n is 0 and the zero count marks the end of the file. A request must not exceed kChunk,
  // the length of g_source.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), kTotal - g_offset);
  std::memcpy(buffer, g_source.data(), n);
  g_offset += n;
  *count = static_cast<std::int32_t>(n);
  return 1;
}

// Makes the base's ReadFile public, so that the benchmark can call it directly.
class Core : public CKYR2ViewCoreIF {
 public:
  using CKYR2ViewCoreIF::ReadFile;
};

void BM_ReadFile(benchmark::State& state) {
  // A copy of the current engine table with the read entry alone replaced. It is static because
  // SetCoreEngine takes its address.
  static coreif::CoreEngine table = [] {
    coreif::CoreEngine t = coreif::Engine();
    t.atpnReadFile = Read;
    return t;
  }();
  coreif::SetCoreEngine(&table);
  std::unique_ptr<char[]> shared(new char[kCoreTempBufferSize]);
  char* holder = shared.get();
  Core core;
  // The shared buffer and its holder are declared before core, so they are destroyed after it.
  core.SetTempBuffer(&holder);
  for (auto _ : state) {
    // Rewinds the fake file; without this a second iteration would get zero bytes at once.
    g_offset = 0;
    char* text = nullptr;
    int length = 0;
    if (core.ReadFile(0x82000001, text, length) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(text);
    // The caller owns the returned text, so each iteration frees its block within the timed loop.
    delete[] text;
  }
  coreif::SetCoreEngine(nullptr);
}

void BM_CopyIntoReservedBuffer(benchmark::State& state) {
  for (auto _ : state) {
    g_offset = 0;
    // Allocated inside the loop so that the yardstick also pays for a fresh block; the extra byte
    // holds the terminator.
    std::unique_ptr<char[]> whole(new char[kTotal + 1]);
    std::vector<char> chunk(kChunk);
    std::size_t length = 0;
    // Starting count at 1 only lets the loop begin; the read that returns 0 ends it.
    for (std::int32_t count = 1; count > 0;) {
      Read(0, chunk.data(), kChunk, &count);
      std::memcpy(whole.get() + length, chunk.data(), static_cast<std::size_t>(count));
      length += static_cast<std::size_t>(count);
    }
    whole[length] = '\0';
    benchmark::DoNotOptimize(whole.get());
  }
}

}  // namespace

BENCHMARK(BM_CopyIntoReservedBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
