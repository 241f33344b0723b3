#pragma once
// Whole processes in a benchmark: one program run to its end with standard
// input and output from and to files, and a benchmark loop of such runs,
// timed by wall clock or by the process's own CPU time (user + system, from
// wait4): on a loaded machine a short process waits for a core longer, in
// proportion, than a long one, so the CPU time is the steadier measure.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace benchsupport {

struct ProcessTimes {
  double cpu = 0;   // seconds of user and system time
  double wall = 0;  // seconds from start to end
};

// Runs args (the program found on PATH unless it has a '/') to its end,
// standard input and output from and to the files when given; true when it
// exited 0.
inline bool RunToEnd(const std::vector<std::string>& args, const std::filesystem::path& in = {},
                     const std::filesystem::path& out = {}, ProcessTimes* times = nullptr) {
  const auto start = std::chrono::steady_clock::now();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage = {};
  const bool ended = spawned == 0 && wait4(pid, &status, 0, &usage) == pid;
  if (times) {
    times->wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times->cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wall times of the rounds of the cases timed by CPU time, by case.
inline std::map<std::string, std::vector<double>>& WallRounds() {
  static std::map<std::string, std::vector<double>> rounds;
  return rounds;
}

// The loop of a benchmark that times one whole process per iteration by
// wall clock (register it with UseRealTime); remove_first (when given) is
// removed before each run, outside the time.
inline void TimeProcess(benchmark::State& state, const std::vector<std::string>& args,
                        const std::filesystem::path& in, const std::filesystem::path& out,
                        const std::filesystem::path& remove_first = {}) {
  for (auto _ : state) {
    if (!remove_first.empty()) {
      state.PauseTiming();
      std::error_code ignored;
      std::filesystem::remove(remove_first, ignored);
      state.ResumeTiming();
    }
    if (!RunToEnd(args, in, out)) state.SkipWithError("the program failed");
  }
}

// The same timed by the process's CPU time (register it with
// UseManualTime); its wall times are kept in WallRounds()[name].
inline void TimeProcessCpu(benchmark::State& state, const std::string& name, const std::vector<std::string>& args,
                           const std::filesystem::path& in, const std::filesystem::path& out) {
  for (auto _ : state) {
    ProcessTimes times;
    if (!RunToEnd(args, in, out, &times)) state.SkipWithError("the program failed");
    state.SetIterationTime(times.cpu);
    WallRounds()[name].push_back(times.wall);
  }
}

// "label: ratio" of the wall times, the median over the rounds of measured
// over baseline; nothing when either did not run.
inline void PrintWallRatio(const char* label, const std::string& measured, const std::string& baseline) {
  const auto& rounds = WallRounds();
  const auto a = rounds.find(measured);
  const auto b = rounds.find(baseline);
  if (a == rounds.end() || b == rounds.end()) return;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(a->second.size(), b->second.size()); ++i) ratios.push_back(a->second[i] / b->second[i]);
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::printf("  %-58s %10.3f   (%s / %s, wall time, median of %zu rounds)\n", label, median, measured.c_str(),
              baseline.c_str(), n);
}

// A fresh folder below /tmp for a benchmark's files ("/tmp/NAME.XXXXXX"); a
// benchmark that cannot make one says so and exits 1.
inline std::filesystem::path MakeScratchFolder(const std::string& name) {
  std::string pattern = "/tmp/" + name + ".XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror(("cannot make a folder " + pattern).c_str());
    std::exit(1);
  }
  return pattern;
}

}  // namespace benchsupport
