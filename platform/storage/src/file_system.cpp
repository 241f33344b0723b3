// The POSIX form of the engine's file access, and the choice of the file
// system that later opens use.

#include <platform/storage/file_system.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::storage {

namespace {

// Repeats a call interrupted by a signal; the result is 0 or errno.
template <class Call>
int Retry(Call&& call) {
  // The call must return non-zero on failure and leave the reason in errno.
  while (call() != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Owns its descriptor and closes it on destruction, so copying is deleted: two owners would close
// the same number twice. Results are 0 or an errno value.
class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* got) override {
    auto* bytes = static_cast<unsigned char*>(buffer);
    *got = 0;
    // pread may deliver less than asked, so the loop goes on until count is reached or a read
    // gives 0. A result of 0 with *got below count therefore means the end of the file.
    while (*got < count) {
      ssize_t n = ::pread(fd_, bytes + *got, count - *got, static_cast<off_t>(offset + *got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      *got += static_cast<std::size_t>(n);
    }
    return 0;
  }

  int WriteAt(std::uint64_t offset, const void* data, std::size_t count) override {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (count > 0) {
      ssize_t n = ::pwrite(fd_, bytes, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      // No progress without an error would loop forever, so it is reported as a full disk.
      if (n == 0) return ENOSPC;
      bytes += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return 0;
  }

  int Size(std::uint64_t* size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    *size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int Truncate(std::uint64_t size) override {
    return Retry([&] { return ::ftruncate(fd_, static_cast<off_t>(size)); });
  }

  int Sync() override {
    // fdatasync also writes the metadata needed to read the data back, such as a changed size, but
    // may leave out timestamps.
    return Retry([&] { return ::fdatasync(fd_); });
  }

  int Identity(FileIdentity* identity) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    identity->device = static_cast<std::uint64_t>(st.st_dev);
    identity->inode = static_cast<std::uint64_t>(st.st_ino);
    identity->regular = S_ISREG(st.st_mode);
    return 0;
  }

  int Lock(bool exclusive) override {
    // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK instead of waiting for the
    // holder. The lock goes with the open file, so closing the descriptor in the destructor gives
    // it up.
    return Retry([&] { return ::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); });
  }

 private:
  int fd_;
};

class PosixFiles final : public FileSystem {
 public:
  int Open(const std::filesystem::path& path, OpenMode mode, std::unique_ptr<File>* file) override {
    // A descriptor inherited by an exec'd program would keep the flock held after this process had
    // closed its own.
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead: flags |= O_RDONLY; break;
      case OpenMode::kReadWrite: flags |= O_RDWR; break;
      // There is no O_TRUNC here: an existing file keeps its bytes at this point, so one that
      // another opener has locked is not emptied before the lock is tried.
      case OpenMode::kCreate: flags |= O_RDWR | O_CREAT; break;
      case OpenMode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    int fd = -1;
    while ((fd = ::open(path.c_str(), flags, 0666)) < 0) {
      if (errno != EINTR) return errno;
    }
    *file = std::make_unique<PosixFile>(fd);
    return 0;
  }

  int SyncFolder(const std::filesystem::path& folder) override {
    // The parent path of a bare file name is empty and stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = Retry([&] { return ::fsync(fd); });
    ::close(fd);
    return error;
  }

  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
#ifdef RENAME_NOREPLACE
    int renamed = Retry([&] { return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE); });
    // EINVAL and ENOSYS mean that the flag or the call is not supported, so the fallback below is
    // tried. Other results, success and EEXIST among them, are final.
    if (renamed != EINVAL && renamed != ENOSYS) return renamed;
#endif
    // A file system without the flag: a second link fails when `to` exists;
    // one without links checks first.
    int error = Retry([&] { return ::link(from.c_str(), to.c_str()); });
    // Between the two calls both names lead to the file, so an interruption leaves one name too
    // many rather than none.
    if (error == 0) return Retry([&] { return ::unlink(from.c_str()); });
    if (error == EEXIST || (error != EPERM && error != ENOTSUP)) return error;
    if (::access(to.c_str(), F_OK) == 0) return EEXIST;
    return Retry([&] { return ::rename(from.c_str(), to.c_str()); });
  }

  int Remove(const std::filesystem::path& path) override {
    return Retry([&] { return ::unlink(path.c_str()); });
  }
};

// Made on first use, so it is ready even when called from the constructor of another static
// object.
std::atomic<FileSystem*>& Chosen() {
  static std::atomic<FileSystem*> chosen{nullptr};
  return chosen;
}

}  // namespace

FileSystem& PosixFileSystem() {
  static PosixFiles files;
  return files;
}

// The pointer is not owned and must stay valid as long as it is chosen. Null brings back the POSIX
// form.
void SetFileSystem(FileSystem* fileSystem) { Chosen().store(fileSystem); }

FileSystem& CurrentFileSystem() {
  FileSystem* chosen = Chosen().load();
  return chosen != nullptr ? *chosen : PosixFileSystem();
}

}  // namespace platform::storage
