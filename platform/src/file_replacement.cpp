#include "platform/file_replacement.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <utility>

namespace platform {
namespace {

// The permission bits of the file being replaced, or those of a file
// created now.
mode_t ModeFor(const std::string& target) {
  struct stat st{};
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {
  // Beside the target, so that the rename stays within one file system.
  const auto slash = target_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  work_ = folder + "." + base + ".ncif-XXXXXX";
  fd_ = mkostemp(work_.data(), O_CLOEXEC);
  if (fd_ < 0) error_ = errno;
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) close(fd_);
  if (error_ == 0 && !committed_) unlink(work_.c_str());
}

int FileReplacement::Write(const void* data, std::size_t size) { return WriteAll(fd_, data, size); }

int FileReplacement::Commit() {
  if (fchmod(fd_, ModeFor(target_)) != 0 || fsync(fd_) != 0) return errno;
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return errno;
  if (std::rename(work_.c_str(), target_.c_str()) != 0) return errno;
  committed_ = true;
  return 0;
}

}  // namespace platform
