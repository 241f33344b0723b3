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
#include "median_reporter.h"
#include "nclink/nclink32.h"
#include "ncsim/description.h"
#include "ncsim/model.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;
std::unique_ptr<ncsim::Model> g_model;
ATS_HANDLE g_device = 0;

bool Start() {
  g_folder = fs::temp_directory_path() / ("atsif_call_bench." + std::to_string(getpid()));
  std::error_code ec;
  fs::create_directories(g_folder, ec);
  if (ec) return false;
  // NCLINK32 is loaded by name from the program folder.
  setenv("KYR_PROGRAM_DIR", KYR_BENCH_PROGRAM_DIR, 0);
  setenv("KYR_ROOT", (g_folder / "root").c_str(), 1);
  setenv("KYR_IPC_NAMESPACE", ("atsifbench" + std::to_string(getpid())).c_str(), 1);
  std::ofstream(g_folder / "kvocfg.ini") << "[System]\nWireTimeout=1000\n";
  setenv("KYR_KVOCFG", (g_folder / "kvocfg.ini").c_str(), 1);
  kvocfgReload();
  atscSetLogInfo(0, nullptr);
  std::string error;
  auto machine = ncsim::LoadDescription(fs::path(KYR_SOURCE_DIR) / "resources/machines/zk5-demo.ini", &error);
  if (!machine) return false;
  g_model = std::make_unique<ncsim::Model>(*machine, g_folder / "fs");
  ncwire::SetInProcessHandler([](std::span<const std::uint8_t> frame) { return g_model->HandleFrame(frame); });
  std::int32_t dv_error = 0;
  g_device = dvOpenDevice("127.0.0.1", &dv_error);
  if (g_device == 0 || dvSetTypeName(g_device, "ZK500W") != 0) return false;
  return atsifNcInit(g_device) == 0;
}

void Stop() {
  if (g_device != 0) {
    atsifNcQuit(g_device);
    dvCloseDevice(g_device);
  }
  ncwire::SetInProcessHandler({});
  g_model.reset();
  std::error_code ec;
  fs::remove_all(g_folder, ec);
}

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
