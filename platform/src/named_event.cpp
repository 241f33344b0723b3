// Named event: one 32-bit word in a named shared memory object, waited on
// with a process-shared futex.
//
// A futex word rather than a pthread condition variable: glibc's condition
// variable counts its waiters inside the shared memory, and a waiter killed
// while waiting stays counted, so a later signal can go to the dead waiter
// and the live one sleeps on. A futex keeps no per-waiter state, so a killed
// waiter leaves nothing behind, and no lock is ever held across a wait.
//
// The word holds the signalled state in bit 0 and, above it, a count of
// SetEvent calls, so that every SetEvent changes the word and wakes sleepers.

#include "platform/named_event.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

#include "ipc_name.h"

namespace platform {
namespace {

constexpr std::uint32_t kEventMagic = 0x4B455654;  // "KEVT", written once the event is ready
constexpr std::uint32_t kSignalled = 1;
constexpr std::uint32_t kSetStep = 2;

struct EventBlock {
  std::uint32_t magic;
  std::uint32_t manual_reset;
  alignas(4) std::uint32_t word;
};

// Sleeps while the word still equals `expected`, until the CLOCK_MONOTONIC
// deadline (none: for good). False only when the deadline has passed.
bool FutexWait(std::uint32_t* word, std::uint32_t expected, const timespec* deadline) {
  const long rc = syscall(SYS_futex, word, FUTEX_WAIT_BITSET, expected, deadline, nullptr,
                          FUTEX_BITSET_MATCH_ANY);
  return rc == 0 || errno != ETIMEDOUT;
}

void FutexWakeAll(std::uint32_t* word) { syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0); }

// Takes the signal if it is there: an auto-reset event hands it to one taker only.
bool TakeSignal(EventBlock* block, std::uint32_t& seen) {
  std::atomic_ref<std::uint32_t> word(block->word);
  while (seen & kSignalled) {
    if (block->manual_reset) return true;
    if (word.compare_exchange_weak(seen, seen & ~kSignalled, std::memory_order_acquire)) return true;
  }
  return false;
}

std::uint32_t WaitFor(EventBlock* block, std::uint32_t timeout_ms) {
  std::atomic_ref<std::uint32_t> word(block->word);
  const timespec deadline = ipc_detail::MonotonicDeadline(timeout_ms);
  const timespec* until = timeout_ms == ipc::kInfinite ? nullptr : &deadline;
  std::uint32_t seen = word.load(std::memory_order_acquire);
  const std::uint32_t sets_at_start = seen & ~kSignalled;
  for (;;) {
    if (TakeSignal(block, seen)) return ipc::kWaitObject0;
    // A manual-reset event set while we waited releases us even when it was
    // reset again before we ran, as SetEvent releases every waiter.
    if (block->manual_reset && (seen & ~kSignalled) != sets_at_start) return ipc::kWaitObject0;
    if (timeout_ms == 0) return ipc::kWaitTimeout;
    if (!FutexWait(&block->word, seen, until)) return ipc::kWaitTimeout;
    seen = word.load(std::memory_order_acquire);
  }
}

EventBlock* BlockOf(const ipc_detail::Mapping& mapping) { return static_cast<EventBlock*>(mapping.data()); }

}  // namespace

struct NamedEvent::State {
  std::unique_ptr<ipc_detail::Share> share;
  ipc_detail::Mapping mapping;
};

NamedEvent::NamedEvent() = default;
NamedEvent::NamedEvent(std::unique_ptr<State> state) : state_(std::move(state)) {}
NamedEvent::~NamedEvent() = default;
NamedEvent::NamedEvent(NamedEvent&& other) noexcept = default;
NamedEvent& NamedEvent::operator=(NamedEvent&& other) noexcept = default;

std::uint32_t NamedEvent::Wait(std::uint32_t timeout_ms) {
  if (!state_) return ipc::kWaitFailed;
  return WaitFor(BlockOf(state_->mapping), timeout_ms);
}

bool NamedEvent::Set() {
  if (!state_) return false;
  EventBlock* block = BlockOf(state_->mapping);
  std::atomic_ref<std::uint32_t> word(block->word);
  std::uint32_t seen = word.load(std::memory_order_relaxed);
  while (!word.compare_exchange_weak(seen, (seen | kSignalled) + kSetStep, std::memory_order_release)) {
  }
  FutexWakeAll(&block->word);
  return true;
}

bool NamedEvent::Reset() {
  if (!state_) return false;
  std::atomic_ref<std::uint32_t>(BlockOf(state_->mapping)->word).fetch_and(~kSignalled, std::memory_order_relaxed);
  return true;
}

IpcResult<NamedEvent> CreateNamedEvent(std::string_view name, bool manual_reset, bool initially_set) {
  auto state = std::make_unique<NamedEvent::State>();
  auto init = [&state, manual_reset, initially_set](int fd, std::size_t size) {
    state->mapping = ipc_detail::Mapping(fd, size);
    if (!state->mapping.valid()) return false;
    EventBlock* block = BlockOf(state->mapping);
    block->manual_reset = manual_reset ? 1 : 0;
    block->word = initially_set ? kSignalled : 0;
    std::atomic_ref<std::uint32_t>(block->magic).store(kEventMagic, std::memory_order_release);
    return true;
  };
  ipc_detail::ShareResult joined =
      ipc_detail::CreateShare(ipc_detail::Kind::kEvent, name, sizeof(EventBlock), init);
  if (!joined.share) return {NamedEvent(), joined.code, joined.error};
  if (!state->mapping.valid()) {
    state->mapping = ipc_detail::MapBlock(*joined.share, sizeof(EventBlock), kEventMagic);
    if (!state->mapping.valid()) return {NamedEvent(), ipc::kErrorInvalidHandle, state->mapping.error()};
  }
  // The mapping holds the object alive from here: no descriptor is kept.
  joined.share->ReleaseDescriptor();
  state->share = std::move(joined.share);
  return {NamedEvent(std::move(state)), joined.code};
}

IpcResult<NamedEvent> OpenNamedEvent(std::string_view name) {
  ipc_detail::ShareResult joined = ipc_detail::OpenShare(ipc_detail::Kind::kEvent, name);
  if (!joined.share) return {NamedEvent(), joined.code, joined.error};
  auto state = std::make_unique<NamedEvent::State>();
  state->mapping = ipc_detail::MapBlock(*joined.share, sizeof(EventBlock), kEventMagic);
  if (!state->mapping.valid()) return {NamedEvent(), ipc::kErrorInvalidHandle, state->mapping.error()};
  joined.share->ReleaseDescriptor();
  state->share = std::move(joined.share);
  return {NamedEvent(std::move(state)), joined.code};
}

}  // namespace platform
