#pragma once
// Positioned reads and writes on the open compound file, with the storage
// system's codes for failures.

#include <platform/storage/file_system.h>
#include <platform/storage/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::storage::detail {

// ENOSPC and its kin are a full medium, every other failure a write fault.
HRESULT WriteError(int error);

class FileIo {
 public:
  FileIo() = default;
  explicit FileIo(std::unique_ptr<File> file) : file_(std::move(file)) {}

  bool valid() const { return file_ != nullptr; }
  File* file() const { return file_.get(); }
  // Reads count bytes; bytes past the end of the file read as zero.
  HRESULT ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
  HRESULT WriteAt(std::uint64_t offset, const void* data, std::size_t count);
  HRESULT Sync();
  HRESULT Size(std::uint64_t* size) const;
  HRESULT Truncate(std::uint64_t size);
  void Close() { file_.reset(); }

 private:
  std::unique_ptr<File> file_;
};

}  // namespace platform::storage::detail
