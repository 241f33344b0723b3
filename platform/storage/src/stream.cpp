// Stream handles: a position of their own over the engine's stream data.

#include "compound_file.h"
#include "guard.h"

#include <platform/storage/storage.h>

namespace platform::storage {

using detail::CompoundFile;
using detail::OpenElement;

Stream::Stream(std::shared_ptr<CompoundFile> file, std::shared_ptr<OpenElement> element)
    : file_(std::move(file)), element_(std::move(element)) {}

// Detaching changes state shared with other handles, hence the lock. It is released before file_
// goes, which may be the last reference to the mutex's owner.
Stream::~Stream() {
  std::lock_guard lock(file_->mutex());
  file_->Detach(*element_);
}

HRESULT Stream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
  if (read != nullptr) *read = 0;
  if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (file_->closed() || element_->reverted) return STG_E_REVERTED;
    // Reading goes by the mode given at opening, writing by the writable flag, since a stream
    // created with STGM_READ is still attached as writable.
    if ((element_->mode & 3) == STGM_WRITE) return STG_E_ACCESSDENIED;
    std::size_t got = 0;
    if (HRESULT hr = file_->ReadStream(element_->id, position_, buffer, count, &got); Failed(hr)) return hr;
    // Moves by the bytes delivered, not by count, so after a short read the next one goes on where
    // the data stopped.
    position_ += got;
    if (read != nullptr) *read = static_cast<std::uint32_t>(got);
    return S_OK;
  });
}

HRESULT Stream::Write(const void* data, std::uint32_t count, std::uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (data == nullptr && count > 0) return STG_E_INVALIDPOINTER;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (file_->closed() || element_->reverted) return STG_E_REVERTED;
    if (!element_->writable) return STG_E_ACCESSDENIED;
    if (HRESULT hr = file_->WriteStream(element_->id, position_, data, count); Failed(hr)) return hr;
    // WriteStream reports no partial count: success means all of count. On failure position_ stays
    // and *written remains 0.
    position_ += count;
    if (written != nullptr) *written = count;
    return S_OK;
  });
}

HRESULT Stream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) {
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (file_->closed() || element_->reverted) return STG_E_REVERTED;
    std::uint64_t base = 0;
    if (origin == STREAM_SEEK_CUR) {
      base = position_;
    } else if (origin == STREAM_SEEK_END) {
      base = file_->SizeOf(element_->id);
    } else if (origin != STREAM_SEEK_SET) {
      return STG_E_INVALIDFUNCTION;
    }
    // Unsigned addition wraps modulo 2^64, so a negative move subtracts. From base 10, a move of
    // -4 gives 6; -20 gives 2^64 - 10, which is above base and so refused. A forward move has
    // wrapped if the result is below base.
    std::uint64_t target = base + static_cast<std::uint64_t>(move);
    bool wrapped = move < 0 ? target > base : target < base;
    if (wrapped) return STG_E_INVALIDFUNCTION;
    // The target isn't compared with the stream's size, so a position past the end is accepted. A
    // refused seek changes neither position_ nor *newPosition.
    position_ = target;
    if (newPosition != nullptr) *newPosition = target;
    return S_OK;
  });
}

HRESULT Stream::SetSize(std::uint64_t size) {
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (file_->closed() || element_->reverted) return STG_E_REVERTED;
    if (!element_->writable) return STG_E_ACCESSDENIED;
    // position_ is left alone, so after shrinking it may lie beyond the new end.
    return file_->SetStreamSize(element_->id, size);
  });
}

HRESULT Stream::Stat(StatStg* out, std::uint32_t statFlag) {
  if (out == nullptr) return STG_E_INVALIDPOINTER;
  return detail::Guarded([&]() -> HRESULT {
    std::lock_guard lock(file_->mutex());
    if (file_->closed() || element_->reverted) return STG_E_REVERTED;
    *out = file_->StatElement(element_->id, (statFlag & STATFLAG_NONAME) == 0);
    // As in Storage::Stat, the mode comes from this handle.
    out->mode = element_->mode;
    return S_OK;
  });
}

}  // namespace platform::storage
