// The simulated machine against real time: one simulated second of the demo
// machine (every axis, every tick, 9,000 ticks) with X moving, and the same
// with a sampling run of three channels. Real time is one second; the
// printed ratio is how many times faster than the machine it runs (target:
// 20 on one core).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "median_reporter.h"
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

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter reporter;
  if (!benchsupport::RunInRounds(argc, argv, &reporter)) return 1;
  // The baseline is one second of wall time: the ratio is how much faster than real time.
  for (const char* name : {"BM_OneSimulatedSecond", "BM_OneSimulatedSecondSampling"})
    if (const double seconds = reporter.Seconds(name); seconds > 0)
      std::printf("  %-58s %10.1f   (times faster than real time, median of %d rounds)\n", name, 1.0 / seconds,
                  reporter.Rounds(name));
}
