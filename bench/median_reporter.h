#pragma once
// Runs the benchmarks of a program in rounds: every benchmark is repeated
// (at least five times) and the repetitions of all benchmarks run in
// shuffled order, so that a change in the machine's load during the run
// falls on both sides of a comparison. The reporter keeps the time of every
// round of every case (by name, "BM_Function/args") and prints each ratio
// as the median over the rounds of case over baseline, round by round.
// A benchmark reports; it fails only for a bound that no load can cross.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

constexpr int kMinRounds = 5;

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration) {
        rounds_[Name(run)].push_back(run.GetAdjustedRealTime() * kSecondsPer[run.time_unit]);
        if (run.repetitions > 1) continue;  // the aggregates show them
      }
      shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // The rounds measured of a case.
  int Rounds(const std::string& name) const {
    const auto it = rounds_.find(name);
    return it == rounds_.end() ? 0 : static_cast<int>(it->second.size());
  }

  // Median time of a case over its rounds, in seconds; 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto it = rounds_.find(name);
    return it == rounds_.end() ? 0 : Median(it->second);
  }

  // Median over the rounds of case time over baseline time (round i of the
  // one with round i of the other); 0 when either did not run.
  double Ratio(const std::string& measured, const std::string& baseline) const {
    const auto a = rounds_.find(measured);
    const auto b = rounds_.find(baseline);
    if (a == rounds_.end() || b == rounds_.end()) return 0;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(a->second.size(), b->second.size()); ++i) {
      if (b->second[i] > 0) ratios.push_back(a->second[i] / b->second[i]);
    }
    return ratios.empty() ? 0 : Median(ratios);
  }

  // One line per ratio: "label: ratio (case / baseline, median of N rounds)";
  // nothing for a pair that did not run (a filtered run).
  void PrintRatio(const char* label, const std::string& measured, const std::string& baseline) const {
    const double ratio = Ratio(measured, baseline);
    if (ratio == 0) return;
    std::printf("  %-58s %10.3f   (%s / %s, median of %d rounds)\n", label, ratio, measured.c_str(), baseline.c_str(),
                std::min(Rounds(measured), Rounds(baseline)));
  }

 private:
  static std::string Name(const Run& run) {
    return run.run_name.args.empty() ? run.run_name.function_name
                                     : run.run_name.function_name + "/" + run.run_name.args;
  }

  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }

  static constexpr double kSecondsPer[] = {1e-9, 1e-6, 1e-3, 1.0};  // kNanosecond .. kSecond

  std::map<std::string, std::vector<double>> rounds_;
};

// Initializes the library for interleaved rounds: shuffled repetitions, at
// least kMinRounds of each benchmark unless the command line asks for more.
// False for an argument the library does not know.
inline bool InitializeInterleaved(int* argc, char** argv, std::vector<char*>* storage) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char rounds[] = "--benchmark_repetitions=5";
  storage->assign(argv, argv + *argc);
  storage->insert(storage->begin() + 1, {interleave, rounds});  // later arguments win
  *argc = static_cast<int>(storage->size());
  benchmark::Initialize(argc, storage->data());
  return !benchmark::ReportUnrecognizedArguments(*argc, storage->data());
}

// The main program of a benchmark: initializes for interleaved rounds,
// calls prepare (files, data made before the first round), runs every
// benchmark into reporter and prints the heading of the ratios the program
// prints next. False for a command line the library does not take.
inline bool RunInRounds(int argc, char** argv, MedianReporter* reporter, const std::function<void()>& prepare = {}) {
  std::vector<char*> args;
  if (!InitializeInterleaved(&argc, argv, &args)) return false;
  if (prepare) prepare();
  benchmark::RunSpecifiedBenchmarks(reporter);
  benchmark::Shutdown();
  std::printf("\nratios (time of the case over the time of its baseline):\n");
  return true;
}

}  // namespace benchsupport
