#pragma once
// Named shared memory, the counterpart of a page-file backed Win32 file
// mapping: a fixed-size, zero-filled area that processes open by name.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ipc_codes.h"

namespace platform {

// Largest area CreateSharedMemory accepts.
inline constexpr std::size_t kMaxSharedMemorySize = std::size_t{1} << 30;

// MapViewOfFile of the whole area, read-write; unmapped (UnmapViewOfFile) on
// destruction. A view keeps the area alive like a handle does.
class SharedMemoryView {
 public:
  struct State;

  SharedMemoryView();
  explicit SharedMemoryView(std::unique_ptr<State> state);
  ~SharedMemoryView();
  SharedMemoryView(SharedMemoryView&& other) noexcept;
  SharedMemoryView& operator=(SharedMemoryView&& other) noexcept;
  SharedMemoryView(const SharedMemoryView&) = delete;
  SharedMemoryView& operator=(const SharedMemoryView&) = delete;

  bool valid() const { return state_ != nullptr; }
  void* data() const;
  std::size_t size() const;

 private:
  std::unique_ptr<State> state_;
};

// The file mapping handle.
class SharedMemory {
 public:
  struct State;

  SharedMemory();
  explicit SharedMemory(std::unique_ptr<State> state);
  ~SharedMemory();
  SharedMemory(SharedMemory&& other) noexcept;
  SharedMemory& operator=(SharedMemory&& other) noexcept;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  bool valid() const { return state_ != nullptr; }

  // Size of the area as the object records it.
  std::size_t size() const;

  // A new view of the whole area; invalid when it cannot be mapped.
  SharedMemoryView Map() const;

 private:
  std::unique_ptr<State> state_;
};

// CreateFileMapping: opens the area of that name or makes it `size` bytes
// large and zero-filled. An existing area keeps its own size and reports
// ipc::kErrorAlreadyExists. A size of 0 or above kMaxSharedMemorySize gives
// ipc::kErrorInvalidParameter.
IpcResult<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size);

// OpenFileMapping: ipc::kErrorFileNotFound when no such area exists.
IpcResult<SharedMemory> OpenSharedMemory(std::string_view name);

}  // namespace platform
