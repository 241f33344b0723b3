#pragma once
// Naming and liveness of the named kernel objects, shared by the mutex, event
// and file mapping implementations (internal to kyrplatform).

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ipc_detail {

// Each kind has a name space of its own, so a mutex and a mapping of the same
// name are two objects. Win32 shares one name space between kinds and fails
// a clash with ERROR_INVALID_HANDLE; nothing in the suite relies on that, and
// separate name spaces need no cross-kind bookkeeping.
enum class Kind : char { kMutex = 'm', kEvent = 'e', kMapping = 'f' };

// Longest name, namespace included, accepted from callers (bytes of UTF-8).
inline constexpr std::size_t kMaxNameBytes = 1024;

struct NameResult {
  std::string object;  // empty on failure
  std::uint32_t code = 0;
};

// The POSIX object name (without the leading '/') of `name` of `kind` under
// the namespace `name_space`: only [A-Za-z0-9-] and '.', at most 250 bytes,
// distinct names giving distinct results (overlong ones are hashed).
NameResult ObjectName(Kind kind, std::string_view name, std::string_view name_space);

// A file descriptor, closed on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  void reset();

 private:
  int fd_ = -1;
};

// A read-write shared mapping of a whole object, unmapped on destruction.
class Mapping {
 public:
  Mapping() = default;
  Mapping(int fd, std::size_t size);
  ~Mapping();
  Mapping(Mapping&& other) noexcept;
  Mapping& operator=(Mapping&& other) noexcept;
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  bool valid() const { return data_ != nullptr; }
  void* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Leaves the memory mapped for the rest of the process's life.
  void leak();
  // The errno of a failed mmap; 0 otherwise.
  int error() const { return error_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
  int error_ = 0;
};

// One handle's share of a live object: an open descriptor on the object's
// shared memory that holds a shared flock marking the object alive. The last
// share to go removes the object.
//
// The flock belongs to the open file, which a mapping of it holds as well:
// once the handle's own mapping is made, the descriptor may be closed
// (ReleaseDescriptor) and the mapping keeps the object marked alive, so that
// a process holding thousands of mutexes and events holds no descriptor for
// them. Such a handle's mapping must be gone before the share.
class Share {
 public:
  Share(std::string dir, std::string object, UniqueFd fd, std::size_t size);
  ~Share();
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;

  int fd() const { return fd_.get(); }
  std::size_t size() const { return size_; }
  // Closes the descriptor; the caller's mapping now holds the object alive.
  void ReleaseDescriptor() { fd_.reset(); }

 private:
  bool Names(int fd) const;

  std::string dir_;  // the guard folder, opened again when the share goes
  std::string object_;
  UniqueFd fd_;
  std::size_t size_;
  dev_t device_ = 0;  // the object's identity, to tell it from a later one of the same name
  ino_t inode_ = 0;
};

struct ShareResult {
  std::unique_ptr<Share> share;  // null on failure
  std::uint32_t code = 0;        // kErrorSuccess, kErrorAlreadyExists or an error
  int error = 0;                 // the errno of the call that failed, when one did
};

// Sets up a new object's memory while no other process can reach it yet.
using Initialise = std::function<bool(int fd, std::size_t size)>;

// Joins the live object of that name, or makes a new one of `size` bytes
// (zero-filled, then passed to `init`). Reads KYR_IPC_NAMESPACE.
ShareResult CreateShare(Kind kind, std::string_view name, std::size_t size, const Initialise& init);

// Joins the live object of that name; kErrorFileNotFound when there is none.
ShareResult OpenShare(Kind kind, std::string_view name);

// Maps an existing object whose memory starts with a block of `block_size`
// bytes tagged `magic` in its first 32 bits; invalid when it is not one.
Mapping MapBlock(const Share& share, std::size_t block_size, std::uint32_t magic);

// The CLOCK_MONOTONIC time `timeout_ms` from now.
timespec MonotonicDeadline(std::uint32_t timeout_ms);

// The Win32 error code closest to an errno value.
std::uint32_t CodeFromErrno(int error);

}  // namespace platform::ipc_detail
