#pragma once
// A named mutex shared between processes, with the semantics of a Win32
// mutex: owned by a thread, recursive, and abandoned (not lost) when its
// owner dies holding it.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ipc_codes.h"

namespace platform {

class NamedMutex {
 public:
  struct State;

  NamedMutex();
  explicit NamedMutex(std::unique_ptr<State> state);
  ~NamedMutex();
  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool valid() const { return state_ != nullptr; }

  // WaitForSingleObject: timeout in milliseconds, 0 tries, ipc::kInfinite
  // waits for good. Returns ipc::kWaitObject0, ipc::kWaitAbandoned (the
  // previous owner died holding it; the caller owns it now and it works
  // normally again), ipc::kWaitTimeout or ipc::kWaitFailed.
  std::uint32_t Wait(std::uint32_t timeout_ms);

  // ReleaseMutex: undoes one successful Wait; false when the calling thread
  // does not own the mutex.
  bool Release();

 private:
  std::unique_ptr<State> state_;
};

// CreateMutex: opens the mutex of that name or makes it. Only a new mutex is
// taken by the calling thread when `initially_owned`; an existing one
// reports ipc::kErrorAlreadyExists and is not taken.
IpcResult<NamedMutex> CreateNamedMutex(std::string_view name, bool initially_owned);

// OpenMutex: ipc::kErrorFileNotFound when no such mutex exists.
IpcResult<NamedMutex> OpenNamedMutex(std::string_view name);

}  // namespace platform
