#pragma once
// Positioned reads and writes on the open compound file, with the storage
// system's codes for failures.

#include <platform/storage/types.h>

#include <cstddef>
#include <cstdint>

namespace platform::storage::detail {

class FileIo {
 public:
  FileIo() = default;
  explicit FileIo(int fd) : fd_(fd) {}
  ~FileIo();
  FileIo(FileIo&& other) noexcept;
  FileIo& operator=(FileIo&& other) noexcept;
  FileIo(const FileIo&) = delete;
  FileIo& operator=(const FileIo&) = delete;

  bool valid() const { return fd_ >= 0; }
  // Reads count bytes; bytes past the end of the file read as zero.
  HRESULT ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
  HRESULT WriteAt(std::uint64_t offset, const void* data, std::size_t count);
  HRESULT Sync();
  HRESULT Size(std::uint64_t* size) const;
  HRESULT Truncate(std::uint64_t size);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace platform::storage::detail
