#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::storage::detail {

namespace {

HRESULT WriteError(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
}

}  // namespace

FileIo::~FileIo() { Close(); }

FileIo::FileIo(FileIo&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileIo& FileIo::operator=(FileIo&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileIo::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

HRESULT FileIo::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    ssize_t got = ::pread(fd_, bytes, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return STG_E_READFAULT;
    if (got == 0) {
      std::memset(bytes, 0, count);
      return S_OK;
    }
    bytes += got;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return S_OK;
}

HRESULT FileIo::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    ssize_t put = ::pwrite(fd_, bytes, count, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return WriteError(put < 0 ? errno : ENOSPC);
    bytes += put;
    offset += static_cast<std::uint64_t>(put);
    count -= static_cast<std::size_t>(put);
  }
  return S_OK;
}

HRESULT FileIo::Sync() {
  while (::fdatasync(fd_) != 0) {
    if (errno != EINTR) return WriteError(errno);
  }
  return S_OK;
}

HRESULT FileIo::Size(std::uint64_t* size) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return STG_E_READFAULT;
  *size = static_cast<std::uint64_t>(st.st_size);
  return S_OK;
}

HRESULT FileIo::Truncate(std::uint64_t size) {
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return WriteError(errno);
  }
  return S_OK;
}

}  // namespace platform::storage::detail
