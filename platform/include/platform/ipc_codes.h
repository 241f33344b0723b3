#pragma once
// Win32 result codes of the named kernel objects (mutex, event, file mapping),
// kept numerically equal to the Windows values that callers compare against.

#include <cstdint>

namespace platform::ipc {

// GetLastError values reported by create and open.
inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;
inline constexpr std::uint32_t kErrorFilenameExcedRange = 206;

// WaitForSingleObject timeouts and results.
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
inline constexpr std::uint32_t kWaitObject0 = 0;
inline constexpr std::uint32_t kWaitAbandoned = 0x80;
inline constexpr std::uint32_t kWaitTimeout = 0x102;
inline constexpr std::uint32_t kWaitFailed = 0xFFFFFFFF;

}  // namespace platform::ipc

namespace platform {

// What a create or open returns: the handle (invalid on failure) and the
// GetLastError value: kErrorSuccess for a new object, kErrorAlreadyExists
// when create joined an existing one, an error code otherwise.
template <class Handle>
struct IpcResult {
  Handle handle;
  std::uint32_t code = ipc::kErrorGenFailure;
  // On a failure, the errno of the system call that failed (0 when none did),
  // so that callers can log the cause.
  int error_number = 0;

  bool ok() const { return handle.valid(); }
  bool already_existed() const { return ok() && code == ipc::kErrorAlreadyExists; }
};

}  // namespace platform
