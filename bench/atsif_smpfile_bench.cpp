// A sampling file of 1,310,720 items (two channels of 655,360 records, X's
// speed feedback and speed command) read whole through the engine
// (atsifReadSmpFileDouble, one record a call, decoded and converted) against
// its bytes read straight through NCLINK32 (kvoFSReadFile in blocks of
// 5,000 bytes, and in the 1,250-byte requests the engine sends: the same
// NC traffic), all on the simulated NC in this process, with the engine
// log off. Each read opens the file, reads to its end and closes it.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif/atsif.h"
#include "atsif/atsif_sampling.h"
#include "atsif_bench_nc.h"
#include "median_reporter.h"
#include "nclink/nclink32.h"
#include "ncsim/motion.h"

namespace {

constexpr std::int32_t kChannels = 2;
constexpr std::int32_t kItems = 1310720;
constexpr std::int32_t kRecords = kItems / kChannels;
constexpr std::int32_t kHeader = 1250;
constexpr std::int32_t kBlock = 5000;
constexpr std::int32_t kNcRequest = 1250;
constexpr std::uint32_t kNcDrive = 0x01000000;
constexpr std::int32_t kBlockType = 259;
constexpr const char* kNcPath = "M01:\\LOG\\NCSAMP.BIN";

atsifbench::InProcessNc g_nc;
ATS_HANDLE g_sampling = 0;
std::size_t g_file_size = 0;

// The file's bytes through NCLINK32 in requests of `request` bytes; the
// count read, or 0 on a failed call.
std::size_t ReadByNclink(std::vector<char>* block, std::int32_t request) {
  std::uint32_t handle = 0;
  if (kvoFSOpenFile(0, kNcDrive, kNcPath, 0, 0, &handle) != 0) return 0;
  std::size_t total = 0;
  for (;;) {
    nclink::BytesItem item{request, block->data()};
    std::uint32_t got = 0;
    if (kvoFSReadFile(0, kNcDrive, handle, &item, kBlockType, &got) != 0) {
      total = 0;
      break;
    }
    if (got == 0) break;
    total += got;
  }
  return kvoFSCloseFile(0, kNcDrive, handle) == 0 ? total : 0;
}

// Every record through the engine; the records read, or -1 on a failed
// export. `sum` keeps the values from being thrown away.
std::int64_t ReadByAtsif(double* sum) {
  std::int32_t file = 0;
  if (atsifOpenSmpFile(g_sampling, &file) != 0) return -1;
  std::int64_t records = 0;
  for (;;) {
    double v[8];
    std::int32_t count = 0;
    if (atsifReadSmpFileDouble(g_sampling, file, v, 8, &count) != 0) {
      records = -1;
      break;
    }
    if (count == 0) break;
    *sum += v[0] + v[1];
    ++records;
  }
  return atsifCloseSmpFile(g_sampling, file) == 0 ? records : -1;
}

bool Start() {
  if (!g_nc.Start("atsif_smpfile_bench")) return false;
  // The header as the NC writes it, then the records: speeds in 0.01 r/min
  // in the low words, a current in the high word of the first channel.
  std::vector<std::uint8_t> bytes(kHeader + std::size_t{kItems} * 8, 0);
  auto put = [&bytes](std::size_t at, std::uint64_t v, int n) {
    for (int b = 0; b < n; ++b) bytes[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
  };
  put(56, kItems, 4), put(64, kItems - kChannels, 4), put(82, kChannels, 2);
  std::mt19937 random(7);
  for (std::int32_t i = 0; i < kItems; ++i) {
    const auto speed = static_cast<std::uint32_t>(static_cast<std::int32_t>(random() % 20001) - 10000);
    const std::uint64_t high = i % 2 == 0 ? static_cast<std::uint32_t>(random() % 200) : 0;
    put(kHeader + 8 * std::size_t(i), high << 32 | speed, 8);
  }
  g_file_size = bytes.size();
  std::filesystem::create_directories(g_nc.Drive() / "LOG");
  std::ofstream(g_nc.Drive() / "LOG" / "NCSAMP.BIN", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  g_nc.model().SetItem(ncsim::ItemKey{ncsim::sampling::kSection, ncsim::sampling::Subsection(14), 0, 0},
                       ncsim::ItemValue::Integer(3, kChannels));
  std::int32_t error = 0;
  g_sampling = dvOpenFile(g_nc.device(), "NCDataSampling", nullptr, &error);
  if (g_sampling == 0) return false;
  AtsifSmpConfigMes config{};
  config.anSystem[0] = config.anSystem[1] = 1;
  config.anAxis[0] = config.anAxis[1] = 1;
  config.anRozCode[0] = 7, config.anRozCode[1] = 9;
  config.nCount = kChannels, config.nTime = 1, config.nInterval = 1;
  if (atsifSetSmpUnitData(g_sampling, &config) != 0) return false;
  // Both roads must read the whole file before either is timed.
  std::vector<char> block(kBlock);
  double sum = 0;
  return ReadByNclink(&block, kBlock) == g_file_size && ReadByNclink(&block, kNcRequest) == g_file_size &&
         ReadByAtsif(&sum) == kRecords;
}

void Stop() {
  if (g_sampling != 0) dvCloseFile(g_sampling);
  g_nc.Stop();
}

// state.range(0): the bytes of one request.
void BM_NclinkReadSmpFile(benchmark::State& state) {
  std::vector<char> block(kBlock);
  const auto request = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    if (ReadByNclink(&block, request) != g_file_size) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kItems);
}

void BM_AtsifReadSmpFileDouble(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    if (ReadByAtsif(&sum) != kRecords) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kItems);
}

BENCHMARK(BM_NclinkReadSmpFile)->Arg(kBlock)->Arg(kNcRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtsifReadSmpFileDouble)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!Start()) {
    std::fprintf(stderr, "atsif_smpfile_bench: the simulated NC, its sampling file or the engine's reading of it "
                         "could not be set up\n");
    Stop();
    return 1;
  }
  benchsupport::MedianReporter reporter;
  const bool ran = benchsupport::RunInRounds(argc, argv, &reporter);
  if (ran) {
    reporter.PrintRatio("atsifReadSmpFileDouble / kvoFSReadFile 5,000 B (goal 6)", "BM_AtsifReadSmpFileDouble",
                        "BM_NclinkReadSmpFile/5000");
    reporter.PrintRatio("atsifReadSmpFileDouble / kvoFSReadFile 1,250 B (goal 1.5)", "BM_AtsifReadSmpFileDouble",
                        "BM_NclinkReadSmpFile/1250");
    reporter.PrintRatio("kvoFSReadFile 1,250 B / kvoFSReadFile 5,000 B", "BM_NclinkReadSmpFile/1250",
                        "BM_NclinkReadSmpFile/5000");
  }
  Stop();
  return ran ? 0 : 1;
}
