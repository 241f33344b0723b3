/*
 * Gives tests their surroundings: folders, fixture files, free ports, unique names, child
 * processes and checks for outside tools. Child processes get the current environment, so a
 * variable set through ScopedEnv before the start reaches them. Their output comes back through a
 * pipe whose write end the parent closes, which lets a read see the end of the output. In the two
 * process classes a pid_ of -1 means there is nothing left to signal or reap. The tool checks go
 * from a PATH search or a trial import to MissingPackage, which reads the install script to decide
 * between a skip and a failure.
 */
#include "testsupport/test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

extern char** environ;

namespace kyrtest {
namespace fs = std::filesystem;

namespace {

const char kPython[] = "/usr/bin/python3";

// A variable that is set but empty counts as unset, so the fallback built into the program
// applies.
fs::path EnvPath(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? fs::path(value) : fs::path(fallback);
}

}  // namespace

fs::path SourceDir() { return EnvPath("KYR_SOURCE_DIR", KYR_TEST_SOURCE_DIR); }
fs::path ProgramDir() { return EnvPath("KYR_PROGRAM_DIR", KYR_TEST_PROGRAM_DIR); }

fs::path LinkedProgramFolder(const fs::path& folder, const std::vector<std::pair<std::string, fs::path>>& replaced) {
  fs::create_directories(folder);
  for (const auto& [name, target] : replaced) fs::create_symlink(target, folder / name);
  for (const auto& entry : fs::directory_iterator(ProgramDir())) {
    const fs::path link = folder / entry.path().filename();
    if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(entry.path(), link);
  }
  return folder;
}

namespace {

// Binds a socket of `type` to 127.0.0.1:port (0: one the system picks) and
// answers the port bound, or 0.
std::uint16_t BindLoopback(int type, std::uint16_t port) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  std::uint16_t bound = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    socklen_t size = sizeof(address);
    // With port 0 the number is known only after bind, so it is read back from the socket. Any
    // failure before this leaves bound at 0, which callers take as "no port".
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) bound = ntohs(address.sin_port);
  }
  close(fd);
  return bound;
}

// The lowest port the system hands out as a connection's own port.
unsigned EphemeralLow() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 0;
  unsigned high = 0;
  // 32768 is the usual lower bound on Linux, used when the range cannot be read.
  if (!(range >> low >> high) || low == 0) return 32768;
  return low;
}

}  // namespace

// A port free now, taken below the system's ephemeral range when it can:
// a port from that range may become the own port of any program's outgoing
// connection before the test's program binds it (a test running beside
// others then fails to listen on it now and then).
std::uint16_t FreeLoopbackPort(int type) {
  const unsigned low = EphemeralLow();
  // With the usual low of 32768 the draw is from 20000 to 32767. A system whose ephemeral range
  // begins at 20000 or lower leaves no room beneath it and goes straight to the system's pick.
  if (low > 20000) {
    static std::mt19937 pick{std::random_device{}()};
    // The generator is shared by all calls in the process and is not thread-safe by itself, so the
    // lock covers each draw.
    static std::mutex guard;
    std::lock_guard<std::mutex> lock(guard);
    std::uniform_int_distribution<unsigned> any(20000, low - 1);
    for (int attempt = 0; attempt < 200; ++attempt) {
      // A port already in use makes BindLoopback answer 0, and another is drawn; after 200 misses
      // the system picks one.
      if (const auto port = BindLoopback(type, static_cast<std::uint16_t>(any(pick)))) return port;
    }
  }
  return BindLoopback(type, 0);
}

// The pid keeps processes apart, the counter keeps calls within one process apart, and the salt
// helps when a pid comes round again. Tag "ci", stem "ipc", pid 1234, salt 7123456 and a first
// call give "ci-ipc-1234-23456-0".
std::string UniqueName(const std::string& stem) {
  static std::atomic<int> counter{0};
  static const unsigned salt = std::random_device{}();
  const char* tag = std::getenv("KYR_TEST_RUN_TAG");
  return (tag && *tag ? std::string(tag) + "-" : std::string()) + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(salt % 100000) + "-" +
         std::to_string(counter++);
}

int RemoveSharedMemoryOf(const std::string& name_space) {
  if (name_space.empty()) return 0;
  // Object names are "kyr-<uid>-<kind>.<namespace>.<name>" (the namespace
  // of a UniqueName needs no escaping).
  const std::string head = "kyr-" + std::to_string(geteuid()) + "-";
  const std::string body = "." + name_space + ".";
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec)) {
    const std::string name = entry.path().filename().string();
    // The kind is exactly one character. For uid 1000 the head "kyr-1000-" fills positions 0 to 8,
    // the kind is at 9 and the body must start at 10. The size test comes first so that this
    // position always lies within the name. The dots around the namespace keep "a-1" from matching
    // "a-12".
    if (name.size() <= head.size() + body.size() || name.rfind(head, 0) != 0 ||
        name.compare(head.size() + 1, body.size(), body) != 0)
      continue;
    // Only a removal that succeeded is counted; an object that vanished meanwhile or cannot be
    // removed is passed over.
    if (std::filesystem::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

TempDir::TempDir() {
  fs::path base = fs::path(KYR_TEST_HOME) / "tmp";
  fs::create_directories(base);
  std::string pattern = (base / "t-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real folder
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a test folder under " + base.string());
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date; 0
  // would shift summer times by the saving in zones that have it.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  // For a missing file this only sets a fail state on the stream, and the text stays empty.
  text << in.rdbuf();
  return text.str();
}

ProcessResult RunProcess(const std::vector<std::string>& argv) {
  ProcessResult result;
  if (argv.empty()) return result;
  int pipe_fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2 lose
  // the flag and stay open as its stdout and stderr.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end open, the read loop below would never see the end of the
  // output.
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    result.output = "cannot start " + argv[0];
    return result;
  }
  std::array<char, 4096> chunk;
  // The output is drained before waitpid: a child that fills the pipe would block in its write and
  // never exit if the parent waited first.
  ssize_t n;
  while ((n = read(pipe_fds[0], chunk.data(), chunk.size())) > 0) result.output.append(chunk.data(), n);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit code, so the -1 from the initialiser stands.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

std::string DemoMachine(const std::filesystem::path& folder,
                        const std::vector<std::pair<std::string, std::string>>& changes) {
  const auto demo = SourceDir() / "resources/machines/zk5-demo.ini";
  // Without changes the path in the source tree itself is returned and nothing is written to
  // folder.
  if (changes.empty()) return demo.string();
  std::string text = ReadText(demo);
  for (const auto& [key, value] : changes) {
    // The leading line feed ties the key to the start of a line, so "Feed" does not match inside
    // "MaxFeed=". A key that is not found is skipped.
    const auto at = text.find("\n" + key + "=");
    if (at == std::string::npos) continue;
    const auto end = text.find('\n', at + 1);
    // In "a\nK=12\n" at is 1 and end is 6, so the 4 characters from 2, "K=12", are replaced and
    // both line feeds stay. On a last line without a line feed end is npos, and replace stops at
    // the end of the text.
    text.replace(at + 1, end - at - 1, key + "=" + value);
  }
  const auto file = folder / "machine.ini";
  WriteText(file, text);
  return file.string();
}

LineProcess::LineProcess(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, unlike the posix_spawnp of the other two runners, so argv[0]
  // must be a path. After a failed start pid_ stays -1 and Line() meets the end of the pipe at
  // once.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  out_ = out[0];
}

LineProcess::~LineProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT);  // a paused process takes its SIGTERM only when it runs
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

std::string LineProcess::Line(std::chrono::milliseconds deadline) {
  std::string line;
  if (out_ < 0) return line;
  // The deadline covers the whole line, not each byte; the time left is worked out anew on every
  // round, also after an interrupted poll.
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{out_, POLLIN, 0};
    // A negative timeout would make poll wait without limit, so time run out is treated as "not
    // ready" without calling it.
    const int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      ADD_FAILURE() << "no whole line within " << deadline.count() << " ms (so far \"" << line
                    << "\"); the process is stopped";
      if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaping here stores the status, so a later Wait() still reports -1 for the kill.
        if (waitpid(pid_, &status_, 0) == pid_) pid_ = -1;
      }
      return line;
    }
    char c;
    // Reading one byte at a time leaves everything after the line feed in the pipe for the next
    // call, so no buffer is needed. An empty line and the end of the output both give "".
    if (ready < 0 || read(out_, &c, 1) != 1 || c == '\n') return line;
    line.push_back(c);
  }
}

void LineProcess::Signal(int signal) {
  // The guard matters: kill with pid -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, signal);
}

bool LineProcess::Running() { return pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == 0; }

int LineProcess::Wait() {
  // Once reaped, pid_ is -1 and further calls answer from the stored status.
  if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_) pid_ = -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const std::string& ready) {
  if (argv.empty()) return;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc == 0) {
    pid_ = pid;
    std::string said;
    char c;
    while (said.size() < ready.size() && read(out[0], &c, 1) == 1) said.push_back(c);
    // Exactly as many bytes as ready has are read, so the program's output must begin with it; a
    // program that ends earlier leaves said shorter and ok_ false. The process is still owned
    // then, and the destructor stops it.
    ok_ = said == ready;
  }
  // From here on nobody reads the program's standard output, so a further write to it raises
  // SIGPIPE there.
  close(out[0]);
}

BackgroundProcess::~BackgroundProcess() { Stop(); }

void BackgroundProcess::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop() or Kill().
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  kill(pid_, SIGCONT);  // a paused process takes its SIGTERM only when it runs
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // Polled every 10 ms, because waitpid has no time limit of its own.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10000);
  }
  Kill();
}

void BackgroundProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

namespace {

// kill() only queues a stop: the child is stopped once waitpid says so.
void PauseChild(pid_t pid) {
  if (pid <= 0 || kill(pid, SIGSTOP) != 0) return;
  int status = 0;
  // WUNTRACED makes waitpid return for a stopped child as well; without it the call would wait for
  // the child's end.
  while (waitpid(pid, &status, WUNTRACED) < 0 && errno == EINTR) {
  }
}

void ResumeChild(pid_t pid) {
  if (pid > 0) kill(pid, SIGCONT);
}

}  // namespace

void BackgroundProcess::Pause() { PauseChild(pid_); }
void BackgroundProcess::Resume() { ResumeChild(pid_); }
void LineProcess::Pause() { PauseChild(pid_); }
void LineProcess::Resume() { ResumeChild(pid_); }

std::vector<std::string> InstalledPackages() {
  // The words between "packages=(" and ")" of the install script, comments left out.
  std::ifstream script(SourceDir() / "scripts" / "install-deps.sh");
  std::vector<std::string> packages;
  std::string line;
  bool inside = false;
  while (std::getline(script, line)) {
    if (!inside) {
      inside = line.rfind("packages=(", 0) == 0;
      continue;
    }
    // Comments are cut before the search for ")", so a bracket inside one does not end the list.
    // The line "xvfb libgsf-bin) # checks" still adds both words and is the last one read.
    line = line.substr(0, line.find('#'));
    const bool last = line.find(')') != std::string::npos;
    std::istringstream words(line.substr(0, line.find(')')));
    for (std::string word; words >> word;) packages.push_back(word);
    if (last) break;
  }
  return packages;
}

namespace {

// The Debian package that provides a program or Python module the checks
// call, by Debian's naming; empty when the suite does not know it.
std::string PackageOf(const std::string& tool, bool module) {
  // For example, module "numpy" maps to "python3-numpy".
  if (module) return "python3-" + tool;
  static const std::pair<const char*, const char*> kPrograms[] = {{"gsf", "libgsf-bin"}, {"xvfb-run", "xvfb"}};
  for (const auto& [program, package] : kPrograms)
    if (tool == program) return package;
  return {};
}

bool InstalledByScript(const std::string& package) {
  const auto packages = InstalledPackages();
  if (package == "python3") {
    // The interpreter comes with every Python module package the script installs.
    return std::any_of(packages.begin(), packages.end(), [](const std::string& p) { return p.rfind("python3-", 0) == 0; });
  }
  return std::find(packages.begin(), packages.end(), package) != packages.end();
}

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

}  // namespace

std::string MissingPackage(const std::string& what, const std::string& package, bool* required) {
  // An unknown package is never required, so its check is skipped even under CI.
  const bool installed = !package.empty() && InstalledByScript(package);
  if (required) *required = installed && UnderCi();
  std::string reason = what + "; this check needs it";
  if (installed) reason += " (scripts/install-deps.sh installs it with " + package + ")";
  if (installed && UnderCi()) reason += ", and under CI (CI=true) its absence is a failure";
  return reason;
}

std::optional<std::string> MissingTool(const std::string& program, bool* required) {
  if (required) *required = false;
  // Packages are looked up by bare name, so "/usr/bin/python3" is treated as "python3".
  const std::string name = fs::path(program).filename().string();
  const std::string package = name == "python3" ? "python3" : PackageOf(name, false);
  if (program.find('/') != std::string::npos) {
    if (access(program.c_str(), X_OK) == 0) return std::nullopt;
    return MissingPackage(program + " is not installed", package, required);
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= also visits an empty last entry: for "/a:" the second round starts at 3, the size, and
  // yields an empty folder. The candidate is then the bare program name, looked up in the current
  // directory, as PATH has it.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return std::nullopt;
    start = end + 1;
  }
  return MissingPackage(program + " is not on PATH", package, required);
}

std::optional<std::string> MissingPython(const std::vector<std::string>& modules, bool* required) {
  // Checked first, since without the interpreter every import would fail and a module would be
  // blamed.
  if (auto missing = MissingTool(kPython, required)) return missing;
  for (const auto& module : modules) {
    // One run per module, so the message can name the first one that fails.
    ProcessResult r = RunProcess({kPython, "-c", "import " + module});
    if (r.exit_code != 0)
      return MissingPackage("Python module '" + module + "' is missing for " + kPython, PackageOf(module, true), required);
  }
  return std::nullopt;
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // Read before the change below. A variable set to "" is kept as an empty text, distinct from
  // nullopt, so it is put back as set and not removed.
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
  if (value) setenv(name_.c_str(), value->c_str(), 1);
  else unsetenv(name_.c_str());
}

ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)) {
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
}

ScopedEnv::~ScopedEnv() {
  if (before_) setenv(name_.c_str(), before_->c_str(), 1);
  else unsetenv(name_.c_str());
}

ProcessResult RunPython(const std::string& script, const std::vector<std::string>& args) {
  // With -c the script sees its arguments from sys.argv[1] on.
  std::vector<std::string> argv{kPython, "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

}  // namespace kyrtest
