#pragma once
// Helpers shared by every test executable of the suite.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kyrtest {

// Source tree and program folder of this build (for fixtures under tests/data).
std::filesystem::path SourceDir();
std::filesystem::path ProgramDir();

// A program folder of the test's own at `folder`: a link to every entry of
// ProgramDir(), except the names in `replaced`, which link to the files given
// (a test's stand-in plug-in under the name of a delivered library). Point
// KYR_PROGRAM_DIR at it; the folder goes with its parent's TempDir.
std::filesystem::path LinkedProgramFolder(
    const std::filesystem::path& folder,
    const std::vector<std::pair<std::string, std::filesystem::path>>& replaced);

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

// The demo machine's description (resources/machines/zk5-demo.ini), or a
// copy of it in `folder` with each [Machine] key of `changes` set to its
// value; the path of the description.
std::string DemoMachine(const std::filesystem::path& folder,
                        const std::vector<std::pair<std::string, std::string>>& changes = {});

// The moment a wall clock in this process's time zone shows the given local
// date and time (month 1-12), for clocks that tests fix.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second);

// A per-process text that tests use to keep named objects of parallel runs
// apart. It begins with KYR_TEST_RUN_TAG when that is set, so that the
// leftovers check can tell the objects of the run it watches.
std::string UniqueName(const std::string& stem);

// Removes this user's shared memory objects in /dev/shm of the IPC
// namespace (KYR_IPC_NAMESPACE) name_space, a UniqueName: what a process of
// a test left behind when the test killed it. Call it once every process
// of the namespace has ended; the number removed.
int RemoveSharedMemoryOf(const std::string& name_space);

// A port of 127.0.0.1 free for the socket type (SOCK_STREAM, SOCK_DGRAM) at
// the moment of asking.
std::uint16_t FreeLoopbackPort(int type);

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
  // SIGSTOP, returning once the process has stopped; SIGCONT.
  void Pause();
  void Resume();

 private:
  int pid_ = -1;
  bool ok_ = false;
};

// A program in the background whose standard output is read line by line
// (a server that prints the endpoints it serves); SIGTERM and reaped when it
// goes.
class LineProcess {
 public:
  static constexpr std::chrono::milliseconds kLineDeadline{60000};

  explicit LineProcess(const std::vector<std::string>& argv);
  ~LineProcess();
  LineProcess(const LineProcess&) = delete;
  LineProcess& operator=(const LineProcess&) = delete;
  // The next line of its output, without the line feed; empty at its end.
  // A line that does not come within `deadline` fails the test, stops the
  // process (SIGKILL) and gives what came of it so far, so that a test
  // waiting for one line too many ends instead of hanging.
  std::string Line(std::chrono::milliseconds deadline = kLineDeadline);
  bool Running();
  // The exit code once it ended (waits), -1 when it was killed.
  int Wait();
  // Sends the signal (SIGINT, SIGTERM) to the running process.
  void Signal(int signal);
  // SIGSTOP, returning once the process has stopped (a frozen NC); SIGCONT.
  void Pause();
  void Resume();

 private:
  int pid_ = -1;
  int out_ = -1;
  int status_ = 0;
};

// Why a check against an independent tool cannot run here, or nothing when it can.
// Python checks always use the Debian interpreter /usr/bin/python3. When
// `required` is given it tells whether the missing tool must be there: under
// CI (CI=true) every tool that scripts/install-deps.sh installs must, so that
// a broken install step fails the checks instead of skipping them.
std::optional<std::string> MissingPython(const std::vector<std::string>& modules = {}, bool* required = nullptr);
std::optional<std::string> MissingTool(const std::string& program, bool* required = nullptr);

// The reason a check gives when `what` (a tool, or a library the build looked
// for) is missing: names the Debian package when the install script installs
// it, and sets `required` (when given) as MissingTool does.
std::string MissingPackage(const std::string& what, const std::string& package, bool* required = nullptr);

// The Debian packages scripts/install-deps.sh installs (empty when it cannot be read).
std::vector<std::string> InstalledPackages();

// Sets (or, with no value, removes) an environment variable for the life of
// the object and puts back what was there before, so that a test leaves the
// environment of the next one as it found it.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  // Changes nothing now, and puts back the present value (or its absence)
  // at the end: for fixtures whose helpers set the variable.
  explicit ScopedEnv(std::string name);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

// Runs a Python script with /usr/bin/python3 and arguments.
ProcessResult RunPython(const std::string& script, const std::vector<std::string>& args = {});

}  // namespace kyrtest

// Skip the current test with a clear message when the Python modules are
// missing; fail it instead when they must be there (CI, see MissingPython).
#define KYR_REQUIRE_PYTHON(...)                                                  \
  do {                                                                           \
    bool kyr_required = false;                                                   \
    if (auto kyr_missing = ::kyrtest::MissingPython({__VA_ARGS__}, &kyr_required)) { \
      if (kyr_required) GTEST_FAIL() << *kyr_missing;                            \
      GTEST_SKIP() << *kyr_missing;                                              \
    }                                                                            \
  } while (0)

// Skip the current test with a clear message when a program is not on PATH;
// fail it instead when it must be there (CI, see MissingTool).
#define KYR_REQUIRE_TOOL(program)                                                \
  do {                                                                           \
    bool kyr_required = false;                                                   \
    if (auto kyr_missing = ::kyrtest::MissingTool(program, &kyr_required)) {     \
      if (kyr_required) GTEST_FAIL() << *kyr_missing;                            \
      GTEST_SKIP() << *kyr_missing;                                              \
    }                                                                            \
  } while (0)
