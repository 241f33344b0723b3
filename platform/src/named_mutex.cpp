// Named mutex: a robust, recursive, process-shared pthread mutex in a named
// shared memory object.

#include "platform/named_mutex.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "ipc_name.h"

namespace platform {
namespace {

constexpr std::uint32_t kMutexMagic = 0x4B4D5458;  // "KMTX", written once the mutex is ready

// The tag must stay first, since MapBlock checks the first 32 bits. Processes sharing a mutex must
// agree on this layout.
struct MutexBlock {
  std::uint32_t magic;
  pthread_mutex_t mutex;
};

MutexBlock* BlockOf(const ipc_detail::Mapping& mapping) { return static_cast<MutexBlock*>(mapping.data()); }

// Robust makes the next locker learn of an owner's death instead of waiting for good; recursive
// lets the owning thread lock again, with one unlock due per lock.
bool InitMutex(MutexBlock* block) {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  const bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
                  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
                  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                  pthread_mutex_init(&block->mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  return ok;
}

std::uint32_t Lock(pthread_mutex_t* mutex, std::uint32_t timeout_ms) {
  int rc;
  if (timeout_ms == 0) {
    rc = pthread_mutex_trylock(mutex);
  } else if (timeout_ms == ipc::kInfinite) {
    rc = pthread_mutex_lock(mutex);
  } else {
    // A deadline on the monotonic clock is not moved when the wall clock is set.
    const timespec deadline = ipc_detail::MonotonicDeadline(timeout_ms);
    rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
  }
  switch (rc) {
    case 0:
      return ipc::kWaitObject0;
    case EOWNERDEAD:
      // The owner died holding it: we own it now, and it is usable again.
      pthread_mutex_consistent(mutex);
      // The caller owns the mutex here as after a normal wait, but the data it guards may be half
      // changed.
      return ipc::kWaitAbandoned;
    case EBUSY:
    case ETIMEDOUT:
      return ipc::kWaitTimeout;
    // Includes ENOTRECOVERABLE, the lasting state of a robust mutex unlocked after an owner's
    // death without being made consistent.
    default:
      return ipc::kWaitFailed;
  }
}

}  // namespace

struct NamedMutex::State {
  // Members are destroyed in reverse order, so the mapping goes before the share, as Share
  // requires. Keep this order.
  std::unique_ptr<ipc_detail::Share> share;
  ipc_detail::Mapping mapping;
  // Waits won through this handle and not yet released. While a thread owns
  // the mutex, its robust list points into this mapping, so the mapping must
  // then outlive the handle: it is left mapped instead.
  std::atomic<long> holds{0};

  // Runs before the members are destroyed, so the leak takes effect in time. Recursive waits each
  // count: two waits and one release leave 1, and the memory stays mapped.
  ~State() {
    if (holds.load() > 0) mapping.leak();
  }
};

NamedMutex::NamedMutex() = default;
NamedMutex::NamedMutex(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because unique_ptr needs the complete State to delete it.
NamedMutex::~NamedMutex() = default;
NamedMutex::NamedMutex(NamedMutex&& other) noexcept = default;
NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept = default;

std::uint32_t NamedMutex::Wait(std::uint32_t timeout_ms) {
  if (!state_) return ipc::kWaitFailed;
  const std::uint32_t result = Lock(&BlockOf(state_->mapping)->mutex, timeout_ms);
  // An abandoned wait also took the lock, so it counts and needs a Release.
  if (result == ipc::kWaitObject0 || result == ipc::kWaitAbandoned) state_->holds.fetch_add(1);
  return result;
}

bool NamedMutex::Release() {
  if (!state_) return false;
  // Unlocking fails for a thread that does not own the mutex; the count then stays as it was.
  if (pthread_mutex_unlock(&BlockOf(state_->mapping)->mutex) != 0) return false;
  state_->holds.fetch_sub(1);
  return true;
}

IpcResult<NamedMutex> CreateNamedMutex(std::string_view name, bool initially_owned) {
  auto state = std::make_unique<NamedMutex::State>();
  // Runs only for a new object. A valid mapping after CreateShare therefore tells that this call
  // made the object; otherwise the existing block is mapped below.
  auto init = [&state, initially_owned](int fd, std::size_t size) {
    state->mapping = ipc_detail::Mapping(fd, size);
    if (!state->mapping.valid()) return false;
    MutexBlock* block = BlockOf(state->mapping);
    if (!InitMutex(block)) return false;
    // Locked before the object can be reached, so no other process can take it first. A caller
    // that joins an existing mutex does not get ownership, whatever it asked for.
    if (initially_owned) {
      if (pthread_mutex_lock(&block->mutex) != 0) return false;
      state->holds = 1;
    }
    std::atomic_ref<std::uint32_t>(block->magic).store(kMutexMagic, std::memory_order_release);
    return true;
  };
  ipc_detail::ShareResult joined =
      ipc_detail::CreateShare(ipc_detail::Kind::kMutex, name, sizeof(MutexBlock), init);
  if (!joined.share) return {NamedMutex(), joined.code, joined.error};
  if (!state->mapping.valid()) {
    state->mapping = ipc_detail::MapBlock(*joined.share, sizeof(MutexBlock), kMutexMagic);
    if (!state->mapping.valid()) return {NamedMutex(), ipc::kErrorInvalidHandle, state->mapping.error()};
  }
  // The mapping holds the object alive from here: no descriptor is kept.
  joined.share->ReleaseDescriptor();
  state->share = std::move(joined.share);
  // The code passes through on success too, so the caller can tell a joined mutex
  // (kErrorAlreadyExists) from a new one.
  return {NamedMutex(std::move(state)), joined.code};
}

IpcResult<NamedMutex> OpenNamedMutex(std::string_view name) {
  ipc_detail::ShareResult joined = ipc_detail::OpenShare(ipc_detail::Kind::kMutex, name);
  if (!joined.share) return {NamedMutex(), joined.code, joined.error};
  auto state = std::make_unique<NamedMutex::State>();
  state->mapping = ipc_detail::MapBlock(*joined.share, sizeof(MutexBlock), kMutexMagic);
  if (!state->mapping.valid()) return {NamedMutex(), ipc::kErrorInvalidHandle, state->mapping.error()};
  joined.share->ReleaseDescriptor();
  state->share = std::move(joined.share);
  return {NamedMutex(std::move(state)), joined.code};
}

}  // namespace platform
