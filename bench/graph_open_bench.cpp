// Opening a node of 1,000,000 lines of 8 columns in an offscreen graph
// container, until its curves are in the curve control (no paint), against
// the container logic's ParseDataCSV of the same text in the same run
// (ratio open-vs-parse, target at most 2). The text is written "%.4g" so
// that it fits a node's 64 MiB block.

#include "graph/GraphContainerLogic.h"
#include "graph_bench_text.h"
#include "median_reporter.h"
#include "bench_vgn_node.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 1000000;
constexpr int kColumns = 8;

// Function-local static, so the text is generated once, when the fixture first asks for it, and
// not inside a timed loop.
const std::string& Text() {
  // A typical value such as "-123.4" takes 7 bytes with its separator, so 8,000,000 values come to
  // about 56,000,000 bytes, below the 67,108,864 of 64 MiB. More digits or lines would use up that
  // margin.
  static const std::string text = benchsupport::GraphBenchText(kLines, kColumns, "%.4g", 14101);
  return text;
}

fs::path BenchFolder() { return fs::temp_directory_path() / ("kyr-graph-open-bench-" + std::to_string(getpid())); }

struct Fixture {
  CKYR2ViewDataMng mng;
  int projectId = -1;
  // Declared before node, which is built with its address: members are destroyed in reverse order,
  // so nc outlives the node.
  _stNcSysInfo nc;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node;

  Fixture() {
    mng.Initialize();
    projectId = benchsupport::NewBenchProject(mng, QString::fromStdString((BenchFolder() / "g.kyr").string()));
    node = benchsupport::GraphBenchNode(&nc, kColumns);
    if (projectId < 0 || !node->SetSampledData(Text().data(), static_cast<int>(Text().size()))) std::abort();
  }
};

Fixture& F() {
  static Fixture fixture;
  return fixture;
}

void BM_ParseDataCSV(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    // A new logic object for each pass, so no pass starts from columns an earlier one parsed.
    CGraphContainerLogic logic;
    logic.SetNode(f.node.get(), _stNodeMsg{1, 4, f.projectId});
    if (!logic.ParseDataCSV()) state.SkipWithError("the parse failed");
    benchmark::DoNotOptimize(logic.GetCurveSrcArray().data());
    // Freed inside the loop, so the release counts towards the parse time.
    logic.DeleteCurveSrcData(logic.GetCurveSrcArray());
  }
}

void BM_OpenInContainer(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    // Construction and destruction of the container are timed as well.
    CKYR2ViewLogicGraphContainerDlg container;
    container.resize(1000, 640);
    container.SetDataMng(&f.mng);
    container.SetOneTimeAdjustData(_stNodeMsg{1, 4, f.projectId}, f.node.get(), 0);
    // The draw is not taken as done when Create returns: events are pumped until the container
    // reports it finished, with no time limit.
    container.Create();
    while (!container.IsDrawFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The fixture adds one curve per column, so 8 are expected; the empty test must come first
    // because it guards the [0].
    if (container.GraphDlgs().empty() || container.GraphDlgs()[0]->GetCurveCount() != kColumns) {
      state.SkipWithError("the curves are not in the control");
    }
  }
}

BENCHMARK(BM_ParseDataCSV)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_OpenInContainer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  fs::create_directories(BenchFolder() / "program");
  std::ofstream(BenchFolder() / "program" / "KYR2Config.ini")
      << "[VERSION]\r\nKYR2=1.02\r\nCORE=2.5\r\n[COMMON]\r\nZIP=0\r\n";
  setenv("KYR_PROGRAM_DIR", (BenchFolder() / "program").c_str(), 1);
  setenv("KYR_REGISTRY_DIR", (BenchFolder() / "program").c_str(), 1);
  setenv("KYR_ROOT", BenchFolder().c_str(), 1);
  // Overwrite is 0 here, so a platform chosen by the caller stays. It has to be set before
  // QApplication, which picks its platform plugin when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt is shown only the program name, leaving the benchmark flags for InitializeInterleaved.
  // QApplication keeps a reference to this variable, so it must live as long as app.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  std::vector<char*> args;
  if (!benchsupport::InitializeInterleaved(&argc, argv, &args)) return 1;
  // Builds the fixture before any timing starts, once the folders and environment are ready.
  F();
  benchsupport::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ratio = reporter.Ratio("BM_OpenInContainer", "BM_ParseDataCSV");
  if (ratio > 0) std::printf("ratio open-vs-parse %.2f (target at most 2)\n", ratio);
  fs::remove_all(BenchFolder());
  return 0;
}
