#include "platform/folders.h"
#include "platform/leftovers.h"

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
    const fs::path base = TempBaseFolder();
    std::string pattern = (base / "kyrolith-XXXXXX").string();
    // mkdtemp creates the folder with mode 0700 and a name nobody else has.
    SweepAbandonedFolders(base, "kyrolith-");
    if (mkdtemp(pattern.data())) {
      path_ = pattern;
      owner_ = getpid();
      if (!exit_registered_) std::atexit(RemoveAtExit);
      exit_registered_ = true;
      MarkFolderOwner(path_);
    }
  }
  std::mutex mutex_;
  fs::path path_;
  pid_t owner_ = 0;
  bool exit_registered_ = false;
  bool removed_ = false;  // removed at exit: later askers get the old path, no new folder
};

// Never destroyed: static objects of other libraries that were made before
// the folder's first use (the engine's connection closing its devices) ask for
// paths in it while they are destroyed at exit, after this object's turn would
// have come. The folder itself is still removed at that turn.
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

fs::path TempBaseFolder() {
  fs::path base = Env("TMPDIR");
  return base.is_absolute() ? base : fs::path("/tmp");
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
