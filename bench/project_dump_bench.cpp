// Reading every node of a project of 20,000 small time nodes through the data
// manager, as `projtool dump` does (open the project, then open each node's
// data), against reading the same streams straight from the container with
// the storage engine (open the file, walk every storage, read every
// stream). Goal: the data manager at most 3 times the container read; the
// program prints the ratio and fails only past a bound no load reaches (a
// clear of the 20 MiB scratch buffer per node makes it about 30).
//
// `project_dump_bench --write FILE` only writes the project of 20,000 nodes
// to FILE, for the tools and the main program by hand.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "bench_vgn_node.h"
#include "median_reporter.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 20000;

fs::path BenchFolder() { return platform::PrivateTempFolder() / "project_dump_bench"; }
QString BenchFile() { return QString::fromStdString((BenchFolder() / "nodes.kyr").string()); }

// Velocity-loop nodes (time nodes) of 20 sampled rows each, saved once.
bool WriteProject(const QString& file) {
  CKYR2ViewDataMng mng;
  const int id = benchsupport::NewBenchProject(mng, file);
  if (id == -1) return false;
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  char* buffer = reinterpret_cast<char*>(mng.GetTempBuffer());
  std::string rows;
  for (int i = 0; i < kNodes; ++i) {
    // One node a minute from 1 January on: distinct stamps of a valid time.
    const QString time = QStringLiteral("2401%1%2%3")
                             .arg(1 + i / 1440, 2, 10, QChar(u'0'))
                             .arg(i / 60 % 24, 2, 10, QChar(u'0'))
                             .arg(i % 60 * 100, 4, 10, QChar(u'0'));
    rows.clear();
    for (int r = 0; r < 20; ++r) rows += std::to_string(r) + "," + std::to_string((r * 37 + i) % 1000) + "\n";
    benchsupport::AddVgnNode(project, buffer, i + 1, QStringLiteral("X_%1(%2)").arg(i + 1, 5, 10, QChar(u'0')).arg(time),
                             rows);
  }
  project.WaitNcBasicInfoSaved();
  const int saved = mng.SaveProject(id);
  project.WaitNcBasicInfoSaved();
  return saved == 1;
}

void BM_DataMngReadsEveryNode(benchmark::State& state) {
  for (auto _ : state) {
    CKYR2ViewDataMng mng;
    const int id = mng.OpenProject(BenchFile(), nullptr);
    CKYR2ViewProjectData* project = id == -1 ? nullptr : mng.GetProjectDataPointer(id);
    if (!project || project->GetOneTimeCount() != kNodes) {
      state.SkipWithError("the open failed");
      break;
    }
    int opened = 0;
    for (int i = 0; i < project->GetOneTimeCount(); ++i) opened += project->OpenNodeData(project->GetOneTimeAt(i)->GetNodeID());
    if (opened != kNodes) state.SkipWithError("a node did not open");
    state.PauseTiming();
    mng.DeleteProData(1, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DataMngReadsEveryNode)->Unit(benchmark::kMillisecond);

std::uint64_t ReadTree(CKYR2VIEWStgDataFile& stg, _Node* parent, std::vector<std::uint8_t>& buffer) {
  QStringList names;
  stg.GetChildList(parent, names);
  std::uint64_t bytes = 0;
  for (const QString& name : names) {
    _Node* child = stg.GetChild(name, parent);
    if (!child) continue;
    std::uint32_t length = 0;
    if (child->iType == 2 && stg.Read(child, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &length) == 0)
      bytes += length;
    else if (child->iType == 1)
      bytes += ReadTree(stg, child, buffer);
  }
  return bytes;
}

void BM_ContainerReadsEveryStream(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kProjectBufferSize);
  for (auto _ : state) {
    CKYR2VIEWStgDataFile stg;
    if (stg.Open(BenchFile()) != 0) {
      state.SkipWithError("the open failed");
      break;
    }
    benchmark::DoNotOptimize(ReadTree(stg, nullptr, buffer));
    stg.Close();
  }
}
BENCHMARK(BM_ContainerReadsEveryStream)->Unit(benchmark::kMillisecond);

void Prepare() {
  fs::create_directories(BenchFolder());
  if (!WriteProject(BenchFile())) std::fprintf(stderr, "cannot write the project of %d nodes\n", kNodes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return WriteProject(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, Prepare)) return 1;
  const double ratio = r.Ratio("BM_DataMngReadsEveryNode", "BM_ContainerReadsEveryStream");
  fs::remove_all(BenchFolder());
  if (ratio == 0) return 1;
  std::printf("  %-58s %10.2f   (goal at most 3)\n", "data manager / container, every node of 20,000", ratio);
  if (ratio > 30) return std::printf("FAILED: the data manager takes %.1f times the container read\n", ratio), 1;
  return 0;
}
