#pragma once
// Positioned reads and writes on the open compound file, with the storage
// system's codes for failures.

#include <platform/storage/file_system.h>
#include <platform/storage/types.h>

#include <array>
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
  void Close() {
    DropBlocks();
    file_.reset();
  }

 private:
  // Small reads (a stream in the mini stream is one of a few dozen bytes)
  // are served from the aligned block of the file around them, read once;
  // every write and truncation through this FileIo drops the blocks, and
  // the file is never changed behind the open (it is locked).
  static constexpr std::size_t kBlockSize = 32 * 1024;
  static constexpr std::size_t kBlockCount = 8;
  static constexpr std::size_t kLargestCachedRead = 4096;
  static constexpr std::uint64_t kNoBlock = ~std::uint64_t{0};
  struct Block {
    std::uint64_t index = kNoBlock;
    std::size_t length = 0;  // bytes the file had there; the rest reads as zero
    std::unique_ptr<std::uint8_t[]> bytes;
  };
  HRESULT ReadDirect(std::uint64_t offset, void* buffer, std::size_t count) const;
  HRESULT ReadCached(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const;
  void DropBlocks() {
    for (Block& block : blocks_) block.index = kNoBlock;
  }

  std::unique_ptr<File> file_;
  mutable std::array<Block, kBlockCount> blocks_;
};

}  // namespace platform::storage::detail
