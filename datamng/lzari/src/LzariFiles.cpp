/*
 * Moves bytes between file descriptors and the coder, and finds out how many bytes a source still
 * holds before coding starts. A regular file answers from its size and offset; other input is
 * copied to a temporary file that then replaces the descriptor Read uses. MeasureOrSpool counts
 * from the current position, so bytes read earlier are not in its length. Failures leave their
 * errno in error_.
 */
#include "LzariFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace datamng {

LzariFileSource::~LzariFileSource() {
  if (spool_ >= 0) close(spool_);
}

ptrdiff_t LzariFileSource::Read(uint8_t* data, size_t size) {
  for (;;) {
    const ssize_t got = read(fd_, data, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    error_ = errno;
    return -1;
  }
}

int LzariFileSource::MeasureOrSpool(uint64_t* length) {
  struct stat st;
  if (fstat(fd_, &st) != 0) return error_ = errno;
  if (S_ISREG(st.st_mode)) {
    // Counts from the current offset: 100 bytes with 30 already read give 70, and an offset past
    // the end gives 0.
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at >= 0) {
      *length = st.st_size > at ? static_cast<uint64_t>(st.st_size - at) : 0;
      return 0;
    }
  }
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  int spool = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (spool < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, removed at once.
    std::string name = std::string(folder) + "/lzari.XXXXXX";
    spool = mkostemp(name.data(), O_CLOEXEC);
    if (spool >= 0) unlink(name.c_str());
  }
  if (spool < 0) return error_ = errno;
  // From here the destructor closes the spool, so the error returns below need no cleanup.
  spool_ = spool;
  constexpr size_t kChunk = size_t{1} << 16;
  const auto chunk = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
  uint64_t total = 0;
  for (;;) {
    const ptrdiff_t got = Read(chunk.get(), kChunk);
    if (got < 0) return error_;
    if (got == 0) break;
    for (ptrdiff_t done = 0; done < got;) {
      const ssize_t put = write(spool, chunk.get() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return error_ = errno;
      done += put;
    }
    total += static_cast<uint64_t>(got);
  }
  // Writing left the offset at the end, where Read would return 0 at once.
  if (lseek(spool, 0, SEEK_SET) != 0) return error_ = errno;
  fd_ = spool;
  *length = total;
  return 0;
}

bool LzariFileSink::Write(const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd_, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      error_ = errno;
      return false;
    }
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace datamng
