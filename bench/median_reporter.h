#pragma once
// Console output as usual, plus the median time per iteration of each
// benchmark (by function name) over its repetitions, so that a program can
// print the ratios its hot path is held to.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchsupport {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      seconds_[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Median time of one benchmark in its display unit; 0 when it did not run.
  double Time(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }
  // Baseline time over the measured one; 0 when either did not run.
  double SpeedUp(const std::string& measured, const std::string& baseline) const {
    const double lib = Time(measured);
    const double base = Time(baseline);
    return lib <= 0 || base <= 0 ? 0 : base / lib;
  }

 private:
  std::map<std::string, double> seconds_;
};

// Runs the benchmarks in shuffled order, so that a change in the machine's
// load during the run does not fall on one side of a comparison.
inline bool InitializeInterleaved(int* argc, char** argv, std::vector<char*>* storage) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  storage->assign(argv, argv + *argc);
  storage->insert(storage->begin() + 1, interleave);
  *argc = static_cast<int>(storage->size());
  benchmark::Initialize(argc, storage->data());
  return !benchmark::ReportUnrecognizedArguments(*argc, storage->data());
}

}  // namespace benchsupport
