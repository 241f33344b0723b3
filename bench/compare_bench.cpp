// Eight data nodes of 5 MiB of sampled data each, in interleaved rounds:
// added to a fresh compare node and removed again (last first, and first
// first, which moves every later slice down), against a plain copy of the
// same 40 MiB into one fresh block. The add-and-remove should stay within
// three times the plain copy; it prints the median ratios and fails only
// past a bound that no load can reach.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KYR2ViewOneTimeAdjustData.h"
#include "median_reporter.h"

namespace {

constexpr int kNodes = 8;
constexpr int kNodeBytes = kSamplingBufferStep;

_stNcSysInfo g_nc;
std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> g_nodes;

void Prepare() {
  for (int i = 0; i < kNodes; ++i) {
    auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(&g_nc);
    node->SetOnetimeBasicInfo(i + 1, kNodeForthSpeed, QStringLiteral("X_%1(11-03-04 12:34:56)").arg(i + 1), nullptr);
    _stChannelSetting channel;
    channel.Check = 1;
    channel.SysNo = 1;
    channel.AxisName = QStringLiteral("X");
    channel.CuverType = 13486;
    node->GetAdjMeasureCommonInfoPtr()->ChannelSettings.append(channel);
    _stSingleCurveSetting curve;
    curve.No = 0;
    curve.ChannelNo1 = 0;
    node->AddCurveSetting(curve, CURVE_TIME);
    std::string rows;
    rows.reserve(kNodeBytes);
    char line[64];
    while (rows.size() < static_cast<std::size_t>(kNodeBytes)) {
      const int n = std::snprintf(line, sizeof line, "%zu,%d\n", rows.size(), i);
      rows.append(line, static_cast<std::size_t>(n));
    }
    rows.resize(kNodeBytes);
    node->SetSampledData(rows.data(), kNodeBytes);
    g_nodes.push_back(std::move(node));
  }
}

_stNodeMsg Msg(int i) { return _stNodeMsg{i + 1, NODEKIND_TIME, 1}; }

void AddAndRemove(benchmark::State& state, bool lastFirst) {
  for (auto _ : state) {
    CKYR2ViewOneTimeAdjustData compare(&g_nc);
    compare.SetOnetimeBasicInfo(0, kNodeCompareTime, QString(), nullptr);
    for (int i = 0; i < kNodes; ++i) {
      if (!compare.AddCurveOneTimeDataToMap(g_nodes[i].get(), QStringLiteral("P"), Msg(i))) state.SkipWithError("add");
    }
    benchmark::DoNotOptimize(compare.GetAdjMeasureCommonInfoPtr()->SampledData);
    for (int i = 0; i < kNodes; ++i) {
      if (!compare.DelMapCurveData(Msg(lastFirst ? kNodes - 1 - i : i))) state.SkipWithError("remove");
    }
  }
}

void BM_CompareAddRemoveLastFirst(benchmark::State& state) { AddAndRemove(state, true); }
void BM_CompareAddRemoveFirstFirst(benchmark::State& state) { AddAndRemove(state, false); }

// The same bytes into one fresh block of their joined size.
void BM_PlainCopy(benchmark::State& state) {
  for (auto _ : state) {
    auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(kNodes) * kNodeBytes + 1));
    for (int i = 0; i < kNodes; ++i) {
      std::memcpy(block + static_cast<std::size_t>(i) * kNodeBytes, g_nodes[i]->GetAdjMeasureCommonInfoPtr()->SampledData,
                  kNodeBytes);
    }
    block[static_cast<std::size_t>(kNodes) * kNodeBytes] = 0;
    benchmark::DoNotOptimize(block);
    benchmark::ClobberMemory();
    std::free(block);
  }
}

BENCHMARK(BM_CompareAddRemoveLastFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareAddRemoveFirstFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, Prepare)) return 1;
  r.PrintRatio("8 x 5 MiB added and removed last first / plain copy (target 3)", "BM_CompareAddRemoveLastFirst",
               "BM_PlainCopy");
  r.PrintRatio("8 x 5 MiB added and removed first first / plain copy", "BM_CompareAddRemoveFirstFirst", "BM_PlainCopy");
  // A bound no load reaches: a buffer copied whole on every add and every
  // removal would be far above it.
  return r.Ratio("BM_CompareAddRemoveLastFirst", "BM_PlainCopy") < 30.0 ? 0 : 1;
}
