// Opening a project container with many entries at one level: 1,000,
// 10,000 and 100,000 streams in one storage, and as many node storages
// (each with one stream) under one storage. Each round opens the file
// (reading the whole tree), looks every entry up by its name and reads it,
// as a project open does. The cost per entry must stay flat from 1,000 to
// 100,000 entries (linear cost); it prints the per-entry ratios and fails
// only past a bound that no load can reach (a walk of the siblings per
// lookup makes the ratio about 100).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "KYR2VIEWStgDataFile.h"
#include "median_reporter.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {1000, 10000, 100000};

fs::path BenchFolder() { return platform::PrivateTempFolder() / "project_open_bench"; }
QString BenchFile(bool storages, int n) {
  return QString::fromStdString((BenchFolder() / ((storages ? "storages_" : "streams_") + std::to_string(n) + ".kyr")).string());
}
QString EntryName(int i) { return QStringLiteral("24%1").arg(i, 10, 10, QChar(u'0')); }

// A container of `n` entries below the storage "Nodes": streams of 200
// bytes, or storages holding one stream "AdjustAxisName".
bool WriteContainer(bool storages, int n) {
  CKYR2VIEWStgDataFile stg;
  if (stg.Create(BenchFile(storages, n)) != 0) return false;
  _Node* nodes = nullptr;
  if (stg.CreateChild(QStringLiteral("Nodes"), 1, nullptr, &nodes) != 0 || !nodes) return false;
  const std::string text(200, 'x');
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  for (int i = 0; i < n; ++i) {
    _Node* entry = nullptr;
    if (stg.CreateChild(EntryName(i), storages ? 1 : 2, nodes, &entry) != 0 || !entry) return false;
    _Node* stream = entry;
    if (storages && (stg.CreateChild(QStringLiteral("AdjustAxisName"), 2, entry, &stream) != 0 || !stream)) return false;
    if (stg.Write(stream, bytes, storages ? 8 : 200) != 0) return false;
  }
  stg.SetDataCommit();
  stg.Close();
  return true;
}

void BM_Open(benchmark::State& state, bool storages) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::uint8_t> buffer(1 << 16);
  for (auto _ : state) {
    CKYR2VIEWStgDataFile stg;
    if (stg.Open(BenchFile(storages, n)) != 0) {
      state.SkipWithError("the open failed");
      break;
    }
    _Node* nodes = stg.GetChild(QStringLiteral("Nodes"), nullptr);
    QStringList names;
    stg.GetChildList(nodes, names);
    std::uint64_t read = 0;
    for (const QString& name : names) {
      _Node* entry = stg.GetChild(name, nodes);
      if (storages && entry) entry = stg.GetChild(QStringLiteral("AdjustAxisName"), entry);
      std::uint32_t length = 0;
      if (!entry || stg.Read(entry, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &length) != 0) {
        state.SkipWithError("a lookup failed");
        break;
      }
      read += length;
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_OpenStreams(benchmark::State& state) { BM_Open(state, false); }
void BM_OpenStorages(benchmark::State& state) { BM_Open(state, true); }

// Time per entry is what the ratios compare: the larger runs are given
// that many fewer iterations by the library.
BENCHMARK(BM_OpenStreams)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStorages)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void Prepare() {
  fs::create_directories(BenchFolder());
  for (const bool storages : {false, true})
    for (const int n : kSizes)
      if (!WriteContainer(storages, n)) std::fprintf(stderr, "cannot write the container of %d entries\n", n);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, Prepare)) return 1;
  bool ok = true;
  for (const char* kind : {"BM_OpenStreams", "BM_OpenStorages"}) {
    const std::string small = std::string(kind) + "/1000";
    for (const int n : {10000, 100000}) {
      const std::string large = std::string(kind) + "/" + std::to_string(n);
      // Per entry: the time of n entries over n / 1,000 times the time of 1,000.
      const double per_entry = r.Ratio(large, small) * 1000.0 / n;
      if (per_entry == 0) continue;
      std::printf("  %-58s %10.3f   (%s per entry / %s per entry)\n",
                  (std::string("open and look up, per entry, ") + std::to_string(n) + " / 1,000").c_str(), per_entry,
                  large.c_str(), small.c_str());
      if (per_entry > 10) ok = false, std::printf("FAILED: %s costs %.1f times as much per entry\n", large.c_str(), per_entry);
    }
  }
  fs::remove_all(BenchFolder());
  return ok ? 0 : 1;
}
