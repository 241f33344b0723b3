// The background NC sampling's storing of a node whose sampled text holds
// 1,000,000 points of 8 channels (the node named, its default curves, handed
// to the project, the project saved) against saving a project that already
// holds the same node with every part of it marked changed, in the same
// round. The storing does nothing to the text beyond the save's own
// writing: no second copy and no parse (target ratio at most 1.2).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureRecords.h"
#include "NcSamplingImport.h"
#include "ResultTextHandOver.h"
#include "median_reporter.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 1000000;
constexpr int kChannels = 8;

fs::path BenchFolder() { return platform::PrivateTempFolder() / "measure_store_bench"; }

std::string g_text;  // the NC's sampled text

void Prepare() {
  fs::create_directories(BenchFolder() / "program");
  std::ofstream(BenchFolder() / "program" / "KYR2Config.ini")
      << "[VERSION]\r\nKYR2=1.02\r\nCORE=2.5\r\n[COMMON]\r\nZIP=0\r\n";
  setenv("KYR_PROGRAM_DIR", (BenchFolder() / "program").c_str(), 1);
  setenv("KYR_REGISTRY_DIR", (BenchFolder() / "program").c_str(), 1);
  setenv("KYR_ROOT", BenchFolder().c_str(), 1);
  g_text.reserve(static_cast<std::size_t>(kPoints) * 60);
  char line[160];
  for (int p = 0; p < kPoints; ++p) {
    int n = std::snprintf(line, sizeof line, "%d", p);
    for (int c = 0; c < kChannels; ++c) n += std::snprintf(line + n, sizeof line - n, ",%d", (p * (c + 3)) % 20011 - 10005);
    line[n++] = '\n';
    g_text.append(line, static_cast<std::size_t>(n));
  }
}

// The main window: names the node as the project pane does, shows nothing.
struct QuietShell : adjustmng::INcSamplingShell {
  int next = 0;
  bool HasMainWindow() override { return true; }
  std::optional<mainframe::AddedNode> AddDataNode(int, const QString& base) override {
    ++next;
    return mainframe::AddedNode{next, QStringLiteral("%1_%2(26-12-19 12:59:00)").arg(base).arg(next, 3, 10, QChar(u'0'))};
  }
  void MessageBox(const QString&, unsigned int, int) override {}
  void ShowNodeGraph(const _stNodeMsg&, const QString&) override {}
};

// A new project and an NC-sampling node whose record holds the text, as the
// core interface's read leaves it.
struct Round {
  CKYR2ViewDataMng mng;
  int id = -1;
  CKYR2ViewOneTimeAdjustData* node = nullptr;
  explicit Round(int n) {
    auto nc = std::make_unique<_stNcSysInfo>();
    nc->NCSysNum = 1;
    _stAxisBasicInfo axis;
    axis.szAxisName = axis.ExpressAxis = QStringLiteral("X");
    nc->SysAxisLists.append(AxisBasicInfoList{axis});
    nc->NCAxisNum.append(1);
    const fs::path file = BenchFolder() / ("p" + std::to_string(n) + ".kyr");
    fs::remove(file);
    id = mng.NewProject(QString::fromStdString(file.string()), std::move(nc));
  }
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> Node() {
    auto made = std::make_unique<CKYR2ViewOneTimeAdjustData>(mng.GetProjectNCSysInfo(id));
    made->InitNCSamplingAdjustData();
    _stMeasurementCommonData* record = made->GetAdjMeasureCommonInfoPtr();
    for (int c = 0; c < kChannels; ++c) {
      _stChannelSetting channel;
      channel.Check = 1;
      channel.SysNo = 1;
      channel.AxisName = QStringLiteral("X");
      channel.CuverType = 13486;
      channel.NCChannelNo = c;
      record->ChannelSettings.append(channel);
    }
    char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(g_text.size()));
    std::memcpy(block, g_text.data(), g_text.size());
    datamng::HandOverSampledData(*record, block, static_cast<int>(g_text.size()));
    made->InitNodeUnitInfo();
    return made;
  }
};

int g_round = 0;

void BM_StoreNcSamplingNode(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Round round(++g_round);
    QuietShell shell;
    adjustmng::CNcSamplingImport store(nullptr, &round.mng, &shell);
    auto node = round.Node();
    CKYR2ViewProjectData& project = *round.mng.GetProjectDataPointer(round.id);
    state.ResumeTiming();
    if (store.StoreNode(project, node.release()) != 1) state.SkipWithError("not stored");
    state.PauseTiming();
    round.mng.DeleteProData(1, 0);
    state.ResumeTiming();
  }
}

void BM_SaveProjectHoldingTheNode(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Round round(++g_round);
    QuietShell shell;
    adjustmng::CNcSamplingImport store(nullptr, &round.mng, &shell);
    CKYR2ViewProjectData& project = *round.mng.GetProjectDataPointer(round.id);
    CKYR2ViewOneTimeAdjustData* node = round.Node().release();
    store.StoreNode(project, node);
    for (int status = kStatusCurveSettings; status <= kStatusComment; ++status) node->SetDataStatus(status, 1, 0);
    state.ResumeTiming();
    if (project.SaveProject() == 0) state.SkipWithError("not saved");
    state.PauseTiming();
    round.mng.DeleteProData(1, 0);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_StoreNcSamplingNode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SaveProjectHoldingTheNode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, Prepare)) return 1;
  r.PrintRatio("store 1,000,000 x 8 NC sampling node / save holding it (target 1.2)", "BM_StoreNcSamplingNode",
               "BM_SaveProjectHoldingTheNode");
  fs::remove_all(BenchFolder());
  return 0;
}
