#pragma once
// The rule both leftovers checks use to tell a shared object that no live
// process holds: every handle of the platform layer keeps a shared lock on
// it while it is open, and the kernel drops the locks of a process that ends.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace leftovers {

// True when the object `name` of /dev/shm exists and no process holds it.
inline bool Abandoned(const std::string& name) {
  const int fd = open(("/dev/shm/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

}  // namespace leftovers
