#include "platform/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

fs::path HomeFolder() {
  std::string home = Env("HOME");
  return home.empty() ? fs::path("/tmp") : fs::path(home);
}

// An XDG base folder: the variable when it holds an absolute path (the XDG
// rules say relative values are to be ignored), else the default below $HOME.
fs::path XdgFolder(const char* variable, const char* fallback_below_home) {
  fs::path value = Env(variable);
  if (value.is_absolute()) return value;
  return HomeFolder() / fallback_below_home;
}

fs::path ExecutableFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path(error);
  return self.parent_path();
}

// The start time of a process (clock ticks since boot, field 22 of its
// /proc stat line), 0 when there is no such process: with the PID it names
// a process that a later one reusing the PID is not.
unsigned long long StartTime(pid_t pid) {
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[1024];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  // The command name in parentheses may hold spaces: count from its end.
  const char* at = std::strrchr(text, ')');
  if (!at) return 0;
  for (int field = 2; field < 22 && at; ++field) at = std::strchr(at + 1, ' ');
  return at ? std::strtoull(at + 1, nullptr, 10) : 0;
}

constexpr char kOwnerFile[] = "owner";

// Removes the private folders under `base` of this user's processes that
// have ended without removing theirs (killed): each names its owner's PID
// and start time in its owner file. A folder without a readable owner file
// (one being made this moment) is left alone.
void SweepAbandoned(const fs::path& base) {
  std::error_code error;
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind("kyrolith-", 0) != 0) continue;
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) continue;
    const int fd = open((it->path() / kOwnerFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    char text[64] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    long long pid = 0;
    unsigned long long started = 0;
    if (n <= 0 || std::sscanf(text, "%lld %llu", &pid, &started) != 2 || pid <= 0) continue;
    if (StartTime(static_cast<pid_t>(pid)) == started) continue;  // its owner still runs
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

// The private temporary folder lives as long as the process; it is removed
// at normal exit so that nothing of a run is left behind in /tmp, and the
// next process to make one removes those of killed processes. A folder that
// has gone meanwhile (a cleaner of /tmp, or a TMPDIR that was itself
// removed) is made again under TMPDIR as it stands then, so that a long run
// keeps its temporary files; a path that is no longer a 0700 folder of this
// user is never used again.
class PrivateTemp {
 public:
  fs::path Get() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!removed_ && !IsPrivateFolder(path_)) Create();
    return path_;
  }

 private:
  static void RemoveAtExit();

  static bool IsPrivateFolder(const fs::path& path) {
    struct stat info {};
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
  }

  void Create() {
    path_.clear();
    fs::path base = Env("TMPDIR");
    if (!base.is_absolute()) base = "/tmp";
    std::string pattern = (base / "kyrolith-XXXXXX").string();
    // mkdtemp creates the folder with mode 0700 and a name nobody else has.
    SweepAbandoned(base);
    if (mkdtemp(pattern.data())) {
      path_ = pattern;
      owner_ = getpid();
      if (!exit_registered_) std::atexit(RemoveAtExit);
      exit_registered_ = true;
      const std::string owner = std::to_string(owner_) + " " + std::to_string(StartTime(owner_)) + "\n";
      const int fd = open((path_ / kOwnerFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, owner.data(), owner.size());
        close(fd);
      }
    }
  }
  std::mutex mutex_;
  fs::path path_;
  pid_t owner_ = 0;
  bool exit_registered_ = false;
  bool removed_ = false;  // removed at exit: later askers get the old path, no new folder
};

PrivateTemp& TheTemp() {
  static PrivateTemp* const temp = new PrivateTemp;
  return *temp;
}

void PrivateTemp::RemoveAtExit() {
  PrivateTemp& temp = TheTemp();
  const std::lock_guard<std::mutex> lock(temp.mutex_);
  if (temp.path_.empty() || temp.owner_ != getpid()) return;
  temp.removed_ = true;
  std::error_code ignored;
  fs::remove_all(temp.path_, ignored);
}

}  // namespace

fs::path ProgramFolder() {
  fs::path value = Env("KYR_PROGRAM_DIR");
  if (!value.empty()) return value;
  return ExecutableFolder();
}

fs::path DataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share") / "kyrolith"; }

fs::path ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config") / "kyrolith"; }

fs::path DocumentsFolder() { return XdgFolder("XDG_DOCUMENTS_DIR", "Documents"); }

fs::path FixedRootFolder() {
  fs::path value = Env("KYR_ROOT");
  if (!value.empty()) return value;
  return DataFolder() / "KVOCNC";
}

fs::path PrivateTempFolder() { return TheTemp().Get(); }

std::optional<TempFile> CreateTempFile(const std::string& prefix) {
  const fs::path folder = PrivateTempFolder();
  if (folder.empty()) return std::nullopt;
  if (prefix.find('/') != std::string::npos) {
    errno = EINVAL;
    return std::nullopt;
  }
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path path = folder / (prefix + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                              std::to_string(seed() % 1000000));
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return TempFile{fd, path};
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace platform
