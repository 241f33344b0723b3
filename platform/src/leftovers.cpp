/*
 * Clears away temporary folders and named shared objects left by processes that have ended. A
 * folder is tied to its process by an owner file with the pid and that process's start time, so a
 * later process given the same pid is not taken for the owner. The sweep compares both numbers
 * with /proc and removes the folder on a mismatch, while named objects are judged one by one in
 * ipc_detail. SweepLeftovers runs both sweeps once per process.
 */
#include "platform/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "ipc_name.h"
#include "platform/folders.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr char kOwnerFile[] = "owner";

// True when the owner file of `folder` names a process that has ended.
bool OwnerGone(const fs::path& folder) {
  const int fd = open((folder / kOwnerFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char text[64] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  long long pid = 0;
  unsigned long long started = 0;
  // An unreadable or malformed owner file counts as not gone, so the folder stays.
  if (n <= 0 || std::sscanf(text, "%lld %llu", &pid, &started) != 2 || pid <= 0) return false;
  // A pid that no longer runs gives 0 here, which differs from the recorded start time.
  return ProcessStartTime(static_cast<pid_t>(pid)) != started;
}

}  // namespace

unsigned long long ProcessStartTime(pid_t pid) {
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
  // Starts behind field 2 and steps to the space before each next field; after 20 steps it stands
  // before field 22, the start time in clock ticks since boot.
  for (int field = 2; field < 22 && at; ++field) at = std::strchr(at + 1, ' ');
  return at ? std::strtoull(at + 1, nullptr, 10) : 0;
}

bool MarkFolderOwner(const fs::path& folder) {
  const pid_t self = getpid();
  const std::string owner = std::to_string(self) + " " + std::to_string(ProcessStartTime(self)) + "\n";
  // O_EXCL makes this fail when the folder already has an owner file, so an owner is never
  // overwritten.
  const int fd = open((folder / kOwnerFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, owner.data(), owner.size()) == static_cast<ssize_t>(owner.size());
  close(fd);
  return written;
}

int SweepAbandonedFolders(const fs::path& base, std::string_view prefix) {
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind(prefix, 0) != 0) continue;
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a folder is skipped, as are other users'
    // folders.
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) continue;
    if (!OwnerGone(it->path())) continue;
    std::error_code ignored;
    if (fs::remove_all(it->path(), ignored) > 0) ++removed;
  }
  return removed;
}

int SweepAbandonedObjects() {
  std::uint32_t code = 0;
  const ipc_detail::UniqueFd dir = ipc_detail::OpenGuardFolder(code);
  if (!dir) return 0;
  // The names first: removing entries while reading the folder may skip some.
  std::vector<std::string> guards;
  // closedir also closes the descriptor it was given, and dir is still needed for the removals
  // below.
  const int copy = dup(dir.get());
  if (copy < 0) return 0;
  DIR* listing = fdopendir(copy);
  if (!listing) {
    close(copy);
    return 0;
  }
  while (const dirent* entry = readdir(listing)) guards.emplace_back(entry->d_name);
  closedir(listing);
  int removed = 0;
  for (const std::string& guard : guards) removed += ipc_detail::RemoveIfAbandoned(dir.get(), guard) ? 1 : 0;
  return removed;
}

void SweepLeftovers() {
  static std::once_flag once;
  std::call_once(once, [] {
    SweepAbandonedFolders(TempBaseFolder(), "kyrolith-");
    SweepAbandonedObjects();
  });
}

}  // namespace platform
