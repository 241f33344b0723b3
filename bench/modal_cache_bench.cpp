// A read of a registered NC item through NCLINK32's modal data cache (the
// value from the NC's modal data area, no request) against the same read
// without the cache (one NCWIRE request to kyr-ncsim), in the same run.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvo/kvocfg.h"
#include "median_reporter.h"
#include "nclink/nclink32.h"
#include "peer_process.h"

namespace {

namespace fs = std::filesystem;

// Machine 1 has the cache on, machine 2 (the same simulated NC under
// another IP text, so another device entry) has it off.
constexpr std::uint32_t kCached = 0x01000000, kUncached = 0x02000000;
constexpr std::int32_t kServo = 40, kSv005 = 4;

fs::path g_folder;
pid_t g_ncsim = -1;

bool WaitForSocket(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  for (int i = 0; i < 200; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (up) return true;
    usleep(10000);
  }
  return false;
}

bool Start() {
  char pattern[] = "/tmp/kyr-modal-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  g_folder = pattern;
  setenv("KYR_IPC_NAMESPACE", ("modalbench" + std::to_string(getpid())).c_str(), 1);
  const std::string socket = (g_folder / "nc.sock").string();
  g_ncsim = benchsupport::StartNcsim(KYR_NCSIM_PROGRAM, KYR_SOURCE_DIR, g_folder, socket);
  if (g_ncsim < 0) return false;
  const std::string config = (g_folder / "kvocfg.ini").string();
  std::FILE* f = std::fopen(config.c_str(), "w");
  std::fprintf(f,
               "[System]\nNcWire=%s\n[Machine01]\nName=M01:\nKind=3\nIP=127.0.0.1\nCache=1\n"
               "[Machine02]\nName=M02:\nKind=3\nIP=127.0.0.2\nCache=0\n",
               socket.c_str());
  std::fclose(f);
  setenv("KYR_KVOCFG", config.c_str(), 1);
  kvocfgReload();
  if (!WaitForSocket(socket)) return false;
  // kyr-ncsim makes its modal data area before it listens; one read each
  // registers the cached item and checks both roads.
  std::int16_t a = 0, b = 0;
  return kvoGetData(0, kCached, kServo, kSv005, 1, &a, 2) == 0 &&
         kvoGetData(0, kUncached, kServo, kSv005, 1, &b, 2) == 0 && a == b;
}

void Read(benchmark::State& state, std::uint32_t address) {
  std::int16_t value = 0;
  for (auto _ : state) {
    if (kvoGetData(0, address, kServo, kSv005, 1, &value, 2) != 0) {
      state.SkipWithError("the read failed");
      return;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_UncachedRead(benchmark::State& state) { Read(state, kUncached); }
void BM_CachedRead(benchmark::State& state) { Read(state, kCached); }

BENCHMARK(BM_UncachedRead);
BENCHMARK(BM_CachedRead);

}  // namespace

int main(int argc, char** argv) {
  if (!Start()) {
    std::fprintf(stderr, "modal_cache_bench: kyr-ncsim did not start or a first read failed\n");
    benchsupport::StopPeers(-1, -1, g_ncsim, g_folder);
    return 1;
  }
  benchsupport::MedianReporter reporter;
  const bool ran = benchsupport::RunInRounds(argc, argv, &reporter);
  if (ran) reporter.PrintRatio("cached modal read / uncached read", "BM_CachedRead", "BM_UncachedRead");
  benchsupport::StopPeers(-1, -1, g_ncsim, g_folder);
  return ran ? 0 : 1;
}
