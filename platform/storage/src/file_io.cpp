#include "file_io.h"

#include <cerrno>
#include <cstring>

namespace platform::storage::detail {

HRESULT WriteError(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
}

HRESULT FileIo::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  std::size_t got = 0;
  if (file_->ReadAt(offset, buffer, count, &got) != 0) return STG_E_READFAULT;
  if (got < count) std::memset(static_cast<unsigned char*>(buffer) + got, 0, count - got);
  return S_OK;
}

HRESULT FileIo::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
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
  int error = file_->Truncate(size);
  return error == 0 ? S_OK : WriteError(error);
}

}  // namespace platform::storage::detail
