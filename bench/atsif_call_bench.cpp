// One engine NC information read (atsifGetNcInfo kind 2: the number of part
// systems) against the same item read straight through NCLINK32, both on the
// simulated NC in this process, with the engine log off. The difference is
// what the engine's road costs per call: the connection check, the choice
// of table, the item catalogue and the value text.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"
#include "kvo/kvocfg.h"
#include "kvo/ncwire.h"
#include "atsif_bench_nc.h"
#include "median_reporter.h"
#include "nclink/nclink32.h"
#include "ncsim/description.h"
#include "ncsim/model.h"

namespace {


atsifbench::InProcessNc g_nc;
ATS_HANDLE g_device = 0;

bool Start() {
  if (!g_nc.Start("atsif_call_bench")) return false;
  g_device = g_nc.device();
  return true;
}

void Stop() { g_nc.Stop(); }

void BM_NclinkRead(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t parts = 0;
    if (kvoGetData(0, 0x01000000, 2, 1, 0, &parts, 3) != 0 || parts != 2) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(parts);
  }
}

void BM_AtsifGetNcInfo(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t parts = 0;
    if (atsifGetNcInfo(g_device, 0, 2, &parts, kAtsifOutLong) != 0 || parts != 2) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(parts);
  }
}

BENCHMARK(BM_NclinkRead);
BENCHMARK(BM_AtsifGetNcInfo);

}  // namespace

int main(int argc, char** argv) {
  if (!Start()) {
    std::fprintf(stderr, "atsif_call_bench: the simulated NC or the engine connection could not be set up\n");
    Stop();
    return 1;
  }
  benchsupport::MedianReporter reporter;
  const bool ran = benchsupport::RunInRounds(argc, argv, &reporter);
  if (ran) reporter.PrintRatio("atsifGetNcInfo kind 2 / kvoGetData", "BM_AtsifGetNcInfo", "BM_NclinkRead");
  Stop();
  return ran ? 0 : 1;
}
