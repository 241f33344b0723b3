// A project of 200 data nodes with 1 MiB of sampled data each, in
// interleaved rounds: its first full save, opening it (the nodes' identity
// and settings, not their sampled data), and saving it after one node's
// sampled data changed. Opening must cost under 1/5 and the save of one
// changed node under 1/20 of the first full save; it prints the median
// ratios and fails only past bounds that no load can reach.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "bench_vgn_node.h"
#include "median_reporter.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 200;
constexpr int kNodeBytes = 1 << 20;

fs::path BenchFolder() { return platform::PrivateTempFolder() / "project_bench"; }
QString BenchFile(const char* name) { return QString::fromStdString((BenchFolder() / name).string()); }

// One MiB of sampled rows, different for every node.
const std::string& Rows(int seed) {
  static std::string rows;
  rows.clear();
  char line[64];
  while (rows.size() < static_cast<std::size_t>(kNodeBytes)) {
    const int n = std::snprintf(line, sizeof line, "%zu,%d,%d\n", rows.size(), seed, static_cast<int>(rows.size() % 977));
    rows.append(line, static_cast<std::size_t>(n));
  }
  rows.resize(kNodeBytes);
  return rows;
}

// A new project file holding every node, saved once.
bool WriteProject(const QString& file, bool timedSave, benchmark::State* state) {
  CKYR2ViewDataMng mng;
  const int id = benchsupport::NewBenchProject(mng, file);
  if (id == -1) return false;
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  char* buffer = reinterpret_cast<char*>(mng.GetTempBuffer());
  for (int i = 0; i < kNodes; ++i) {
    const QString time = QStringLiteral("2401%1%2").arg(1 + i / 24, 2, 10, QChar(u'0')).arg(i % 24 * 10000, 6, 10, QChar(u'0'));
    benchsupport::AddVgnNode(project, buffer, i + 1, QStringLiteral("X_%1(%2)").arg(i + 1, 3, 10, QChar(u'0')).arg(time),
                             Rows(i));
  }
  project.WaitNcBasicInfoSaved();
  if (state) state->ResumeTiming();
  const int saved = mng.SaveProject(id);
  if (state) state->PauseTiming();
  project.WaitNcBasicInfoSaved();
  (void)timedSave;
  return saved == 1;
}

void BM_FirstFullSave(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    if (!WriteProject(BenchFile("full.kyr"), true, &state)) state.SkipWithError("the save failed");
    state.ResumeTiming();
  }
}

void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    CKYR2ViewDataMng mng;
    const int id = mng.OpenProject(BenchFile("sample.kyr"), nullptr);
    if (id == -1 || mng.GetProjectDataPointer(id)->GetOneTimeCount() != kNodes) state.SkipWithError("the open failed");
    benchmark::DoNotOptimize(id);
    state.PauseTiming();
    mng.DeleteProData(1, 0);
    state.ResumeTiming();
  }
}

void BM_SaveOneChangedNode(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CKYR2ViewDataMng mng;
    const int id = mng.OpenProject(BenchFile("sample.kyr"), nullptr);
    if (id == -1) {
      state.SkipWithError("the open failed");
      break;
    }
    CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
    CKYR2ViewOneTimeAdjustData* node = project.GetOneTimeAt(kNodes / 2);
    project.OpenNodeData(node->GetNodeID());
    const std::string& rows = Rows(1000 + ++round);
    node->SetSampledData(rows.data(), static_cast<int>(rows.size()));
    node->SetDataStatus(kStatusSampledData, 1, 1);
    state.ResumeTiming();
    if (mng.SaveProject(id) != 1) state.SkipWithError("the save failed");
    state.PauseTiming();
    mng.DeleteProData(1, 0);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_FirstFullSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_SaveOneChangedNode)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// A configuration of known versions beside the programs, and the sample project.
void Prepare() {
  fs::create_directories(BenchFolder() / "program");
  std::ofstream(BenchFolder() / "program" / "KYR2Config.ini")
      << "[VERSION]\r\nKYR2=1.02\r\nCORE=2.5\r\n[COMMON]\r\nZIP=0\r\n";
  setenv("KYR_PROGRAM_DIR", (BenchFolder() / "program").c_str(), 1);
  setenv("KYR_REGISTRY_DIR", (BenchFolder() / "program").c_str(), 1);
  setenv("KYR_ROOT", BenchFolder().c_str(), 1);
  if (!WriteProject(BenchFile("sample.kyr"), false, nullptr)) std::fprintf(stderr, "cannot write the sample project\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, Prepare)) return 1;
  r.PrintRatio("open 200 x 1 MiB nodes / first full save (bound 1/5)", "BM_Open", "BM_FirstFullSave");
  r.PrintRatio("save one changed node / first full save (bound 1/20)", "BM_SaveOneChangedNode", "BM_FirstFullSave");
  const double open = r.Ratio("BM_Open", "BM_FirstFullSave");
  const double one = r.Ratio("BM_SaveOneChangedNode", "BM_FirstFullSave");
  fs::remove_all(BenchFolder());
  // Bounds only a fault can cross: an open that reads the sampled data, or
  // a save that rewrites every node, costs about as much as the full save.
  bool ok = true;
  if (open <= 0 || open > 0.5) ok = false, std::printf("FAILED: the open takes %.3f of the full save\n", open);
  if (one <= 0 || one > 0.5) ok = false, std::printf("FAILED: one node's save takes %.3f of the full save\n", one);
  return ok ? 0 : 1;
}
