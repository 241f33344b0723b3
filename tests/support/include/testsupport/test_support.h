#pragma once
// Helpers shared by every test executable of the suite.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kyrtest {

// Source tree and program folder of this build (for fixtures under tests/data).
std::filesystem::path SourceDir();
std::filesystem::path ProgramDir();

// A fresh folder under the test home, removed again when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole-file helpers for fixtures; ReadText gives "" for a missing file.
void WriteText(const std::filesystem::path& file, const std::string& text);
std::string ReadText(const std::filesystem::path& file);

// The moment a wall clock in this process's time zone shows the given local
// date and time (month 1-12), for clocks that tests fix.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second);

// A per-process text that tests use to keep named objects of parallel runs
// apart. It begins with KYR_TEST_RUN_TAG when that is set, so that the
// leftovers check can tell the objects of the run it watches.
std::string UniqueName(const std::string& stem);

struct ProcessResult {
  int exit_code = -1;  // -1 when the process could not be run or was killed
  std::string output;  // stdout and stderr together
};

// Runs a program with arguments (no shell) and collects its output.
ProcessResult RunProcess(const std::vector<std::string>& argv);

// A program started in the background (no shell) and waited for until it has
// written `ready` to its standard output, e.g. a tool that holds a file open
// and says so. When the object dies the process is stopped as Stop() does,
// so that it removes its folders and named objects on the way out.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& argv, const std::string& ready);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;
  // True when the process runs and wrote `ready` first.
  bool ok() const { return ok_; }
  // SIGTERM, and SIGKILL only when the process has not ended 10 s later;
  // reaped either way.
  void Stop();
  // SIGKILL at once, for tests of a process that dies without cleaning up.
  void Kill();

 private:
  int pid_ = -1;
  bool ok_ = false;
};

// Why a check against an independent tool cannot run here, or nothing when it can.
// Python checks always use the Debian interpreter /usr/bin/python3.
std::optional<std::string> MissingPython(const std::vector<std::string>& modules = {});
std::optional<std::string> MissingTool(const std::string& program);

// Runs a Python script with /usr/bin/python3 and arguments.
ProcessResult RunPython(const std::string& script, const std::vector<std::string>& args = {});

}  // namespace kyrtest

// Skip the current test with a clear message when the Python modules are missing.
#define KYR_REQUIRE_PYTHON(...)                                                  \
  do {                                                                           \
    if (auto kyr_missing = ::kyrtest::MissingPython({__VA_ARGS__}))              \
      GTEST_SKIP() << *kyr_missing;                                              \
  } while (0)

// Skip the current test with a clear message when a program is not on PATH.
#define KYR_REQUIRE_TOOL(program)                                                \
  do {                                                                           \
    if (auto kyr_missing = ::kyrtest::MissingTool(program))                      \
      GTEST_SKIP() << *kyr_missing;                                              \
  } while (0)
