// A 4 MiB NC program read whole through the engine (atsifReadFile in
// requests of 64 KiB on a device manager file of its NC name) against the
// same file read straight through NCLINK32 (kvoFSReadFile in the NC's
// blocks of 1,250 bytes), both on the simulated NC in this process, with the
// engine log off. Each read opens the file, reads to its end and closes it.
// Both roads send the same block requests to the NC; the difference is the
// engine's per-call connection check, its name mapping and its block buffer.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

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


constexpr std::int32_t kFileSize = 4 << 20;
constexpr std::int32_t kRequest = 64 << 10;
constexpr std::int32_t kNcBlock = 1250;
constexpr std::uint32_t kNcDrive = 0x01000000;
constexpr std::int32_t kBlockType = 259;
constexpr const char* kNcName = "NCPRG/O8000";
constexpr const char* kNcPath = "M01:\\PRG\\USER\\O8000";

ATS_HANDLE g_device = 0;
ATS_HANDLE g_file = 0;
std::string g_contents;

// The whole file through NCLINK32; false on a failed call.
bool ReadByNclink(std::string* out) {
  std::uint32_t handle = 0;
  if (kvoFSOpenFile(0, kNcDrive, kNcPath, 0, 0, &handle) != 0) return false;
  char block[kNcBlock];
  bool ok = true;
  for (;;) {
    nclink::BytesItem item{kNcBlock, block};
    std::uint32_t got = 0;
    if (kvoFSReadFile(0, kNcDrive, handle, &item, kBlockType, &got) != 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    out->append(block, got);
  }
  return kvoFSCloseFile(0, kNcDrive, handle) == 0 && ok;
}

// The whole file through the engine; false on a failed export.
bool ReadByAtsif(std::string* out, std::vector<char>* buffer) {
  std::int32_t file = 0;
  if (atsifOpenFile(g_file, kNcName, &file) != 0) return false;
  bool ok = true;
  for (;;) {
    std::int32_t count = 0;
    if (atsifReadFile(g_file, file, buffer->data(), kRequest, &count) != 0) {
      ok = false;
      break;
    }
    if (count <= 0) break;
    out->append(buffer->data(), static_cast<std::size_t>(count));
  }
  return atsifCloseFile(g_file, file) == 0 && ok;
}

// Binary program bytes with runs of zero bytes, so that neither road may
// stop at a zero.
std::string Contents() {
  std::string bytes(kFileSize, '\0');
  std::mt19937 random(8000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 997 < 17 ? '\0' : static_cast<char>(random());
  return bytes;
}

atsifbench::InProcessNc g_nc;

bool Start() {
  if (!g_nc.Start("atsif_file_bench")) return false;
  g_device = g_nc.device();
  g_contents = Contents();
  std::ofstream(g_nc.Drive() / "PRG/USER/O8000", std::ios::binary) << g_contents;
  std::int32_t dv_error = 0;
  g_file = dvOpenFile(g_device, kNcName, nullptr, &dv_error);
  if (g_file == 0) return false;
  // Both roads must give the file as it is before either is timed.
  std::string direct, engine;
  std::vector<char> buffer(kRequest);
  return ReadByNclink(&direct) && ReadByAtsif(&engine, &buffer) && direct == g_contents && engine == g_contents;
}

void Stop() {
  if (g_file != 0) dvCloseFile(g_file);
  g_nc.Stop();
}

void BM_NclinkReadFile(benchmark::State& state) {
  std::string out;
  out.reserve(kFileSize);
  for (auto _ : state) {
    out.clear();
    if (!ReadByNclink(&out) || out.size() != g_contents.size()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileSize);
}

void BM_AtsifReadFile(benchmark::State& state) {
  std::string out;
  out.reserve(kFileSize);
  std::vector<char> buffer(kRequest);
  for (auto _ : state) {
    out.clear();
    if (!ReadByAtsif(&out, &buffer) || out.size() != g_contents.size()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileSize);
}

BENCHMARK(BM_NclinkReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtsifReadFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!Start()) {
    std::fprintf(stderr, "atsif_file_bench: the simulated NC, its 4 MiB program or the engine connection could not "
                         "be set up\n");
    Stop();
    return 1;
  }
  benchsupport::MedianReporter reporter;
  const bool ran = benchsupport::RunInRounds(argc, argv, &reporter);
  if (ran)
    reporter.PrintRatio("atsifReadFile 64 KiB / kvoFSReadFile 1,250 B (target 1.2)", "BM_AtsifReadFile",
                        "BM_NclinkReadFile");
  Stop();
  return ran ? 0 : 1;
}
