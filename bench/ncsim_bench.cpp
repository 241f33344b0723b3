// The simulated machine against real time: one simulated second of the demo
// machine (every axis, every tick, 9,000 ticks) with X moving, and the same
// with a sampling run of three channels; then the kyr-ncsim process itself
// at --speed max serving a sampling of 90,112 records of three channels,
// one every sampling cycle of the NC, that nctool starts and waits for. Real time is the simulated time; the
// printed ratio is how many times faster than the machine it runs (target:
// 20 on one core, with sampling).

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "median_reporter.h"
#include "peer_process.h"
#include "whole_process.h"
#include "ncsim/item_layout.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"

namespace {

ncsim::MachineDescription Demo() {
  std::string error;
  return *ncsim::LoadDescription(std::string(KYR_SOURCE_DIR) + "/resources/machines/zk5-demo.ini", &error);
}

void OneSecond(benchmark::State& state, bool sampling) {
  const auto dir = std::filesystem::temp_directory_path() / ("ncsim_bench_" + std::to_string(getpid()));
  {
    ncsim::Model model(Demo(), dir);
    namespace smp = ncsim::sampling;
    auto set = [&](int item, std::int64_t v, int k = 0) {
      model.SetItem({smp::kSection, smp::Subsection(item, k), 0, 0}, ncsim::ItemValue::Integer(3, v));
    };
    for (auto _ : state) {
      if (sampling) {
        set(12, 0), set(13, 1), set(14, 3), set(20, 8);
        set(18, smp::Address(smp::kSpeedFeedback, 1), 0);
        set(18, smp::Address(smp::kTorqueCommand, 1), 1);
        set(18, smp::Address(smp::kPositionFeedback, 1), 2);
        set(12, 1);
      }
      for (int ms = 0; ms < 1000; ++ms) {
        model.WithMotion([](ncsim::Motion& m) { m.axis(0).SetPositionCommand(m.axis(0).target() + 1000.0 / 60000); });
        model.Advance(9);
      }
    }
  }
  std::filesystem::remove_all(dir);
}

void BM_OneSimulatedSecond(benchmark::State& state) { OneSecond(state, false); }
BENCHMARK(BM_OneSimulatedSecond)->Unit(benchmark::kMillisecond);
void BM_OneSimulatedSecondSampling(benchmark::State& state) { OneSecond(state, true); }
BENCHMARK(BM_OneSimulatedSecondSampling)->Unit(benchmark::kMillisecond);

// 88 blocks of three channels: 90,112 records, one every sampling cycle of
// the NC (nctool samples with period 1). The cycle is 2^(e - 3) ticks for
// the demo's cycle exponent e (item 97), as the sampling engine counts it.
constexpr int kProcessRecords = 88 * 1024;

double ProcessRunSeconds() {
  const auto dir = std::filesystem::temp_directory_path() / ("ncsim_bench_cycle_" + std::to_string(getpid()));
  std::int64_t exponent = 3;
  {
    ncsim::Model model(Demo(), dir);
    if (const auto item = model.Item({ncsim::layout::zk::kSamplingCycle.section,
                                      ncsim::layout::zk::kSamplingCycle.subsection, 0, 0}))
      exponent = item->integer;
  }
  std::filesystem::remove_all(dir);
  const std::int64_t cycle_ticks = std::int64_t{1} << std::clamp<std::int64_t>(exponent - 3, 0, 16);
  return kProcessRecords * static_cast<double>(cycle_ticks) / 9000.0;
}

std::filesystem::path g_folder;
std::string g_socket;
pid_t g_ncsim = -1;

bool Listens(const std::string& socket) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// Starts kyr-ncsim at --speed max once for the process case.
void StartProcess() {
  g_folder = benchsupport::MakeScratchFolder("ncsim_bench");
  g_socket = (g_folder / "nc.sock").string();
  g_ncsim = benchsupport::StartNcsim(KYR_NCSIM_PROGRAM, KYR_SOURCE_DIR, g_folder, g_socket, {"--speed", "max"});
  for (int i = 0; i < 500 && g_ncsim > 0 && !Listens(g_socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void BM_ProcessTenSecondSampling(benchmark::State& state) {
  if (g_ncsim < 0 || !Listens(g_socket)) {
    state.SkipWithError("kyr-ncsim did not start");
    return;
  }
  const std::vector<std::string> args = {KYR_NCTOOL_PROGRAM, "--ncwire=" + g_socket, "sample", "--blocks=88",
                                         "1:vfb", "1:tcmd", "1:pfb"};
  const auto out = g_folder / "sample.txt";
  for (auto _ : state) {
    benchsupport::ProcessTimes times;
    if (!benchsupport::RunToEnd(args, {}, out, &times)) state.SkipWithError("nctool sample failed");
    state.SetIterationTime(times.wall);
  }
}
BENCHMARK(BM_ProcessTenSecondSampling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter reporter;
  const bool ran = benchsupport::RunInRounds(argc, argv, &reporter, StartProcess);
  benchsupport::StopPeers(-1, -1, g_ncsim, g_folder);
  if (!ran) return 1;
  // The baseline is the simulated time: the ratio is how much faster than real time.
  const std::pair<const char*, double> kCases[] = {{"BM_OneSimulatedSecond", 1.0},
                                                   {"BM_OneSimulatedSecondSampling", 1.0},
                                                   {"BM_ProcessTenSecondSampling", ProcessRunSeconds()}};
  for (const auto& [name, simulated] : kCases)
    if (const double seconds = reporter.Seconds(name); seconds > 0)
      std::printf("  %-58s %10.1f   (times faster than real time, median of %d rounds)\n", name, simulated / seconds,
                  reporter.Rounds(name));
}
