/*
 * Turns positioned reads and writes on a File into calls that answer with storage codes. Reads of
 * up to 4096 bytes normally go through eight 32 KiB blocks, where a block's number modulo eight
 * picks its slot; larger reads go straight to the file. Writes and truncations forget the blocks
 * before they touch the file, so a later small read fetches the bytes anew.
 */
#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::storage::detail {

HRESULT WriteError(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
}

HRESULT FileIo::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (count == 0) return S_OK;
  if (count <= kLargestCachedRead) return ReadCached(offset, static_cast<std::uint8_t*>(buffer), count);
  return ReadDirect(offset, buffer, count);
}

HRESULT FileIo::ReadDirect(std::uint64_t offset, void* buffer, std::size_t count) const {
  std::size_t got = 0;
  if (file_->ReadAt(offset, buffer, count, &got) != 0) return STG_E_READFAULT;
  if (got < count) std::memset(static_cast<unsigned char*>(buffer) + got, 0, count - got);
  return S_OK;
}

HRESULT FileIo::ReadCached(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const {
  // Here offset + count could pass 2^64, and the block arithmetic below would wrap to the start of
  // the file.
  if (offset > ~std::uint64_t{0} - count) return ReadDirect(offset, buffer, count);
  for (std::size_t done = 0; done < count;) {
    const std::uint64_t at = offset + done;
    const std::uint64_t index = at / kBlockSize;
    Block& block = blocks_[index % kBlockCount];
    if (block.index != index) {
      if (!block.bytes) block.bytes = std::make_unique<std::uint8_t[]>(kBlockSize);
      // The slot is emptied first, because a failed read may leave its bytes half overwritten
      // while the old index still vouched for them.
      block.index = kNoBlock;
      std::size_t got = 0;
      if (file_->ReadAt(index * kBlockSize, block.bytes.get(), kBlockSize, &got) != 0) return STG_E_READFAULT;
      block.index = index;
      block.length = got;
    }
    const std::size_t within = static_cast<std::size_t>(at % kBlockSize);
    const std::size_t length = std::min(count - done, kBlockSize - within);
    // With block.length 100, a read of 64 bytes at 80 copies 20 bytes and zeroes the other 44.
    const std::size_t stored = within < block.length ? std::min(length, block.length - within) : 0;
    std::memcpy(buffer + done, block.bytes.get() + within, stored);
    std::memset(buffer + done + stored, 0, length - stored);
    done += length;
  }
  return S_OK;
}

HRESULT FileIo::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
  DropBlocks();
  int error = file_->WriteAt(offset, data, count);
  return error == 0 ? S_OK : WriteError(error);
}

HRESULT FileIo::Sync() {
  int error = file_->Sync();
  return error == 0 ? S_OK : WriteError(error);
}

HRESULT FileIo::Size(std::uint64_t* size) const {
  return file_->Size(size) == 0 ? S_OK : STG_E_READFAULT;
}

HRESULT FileIo::Truncate(std::uint64_t size) {
  DropBlocks();
  int error = file_->Truncate(size);
  return error == 0 ? S_OK : WriteError(error);
}

}  // namespace platform::storage::detail
