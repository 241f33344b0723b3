// Named shared memory: a named POSIX shared memory object, the area itself.

#include "platform/shared_memory.h"

#include "ipc_name.h"

namespace platform {

// Holds its own reference to the share, so a view stays usable after the SharedMemory it came from
// is destroyed. Members are destroyed in reverse order, so the mapping goes before this reference.
struct SharedMemoryView::State {
  std::shared_ptr<ipc_detail::Share> share;
  ipc_detail::Mapping mapping;
};

struct SharedMemory::State {
  std::shared_ptr<ipc_detail::Share> share;
};

SharedMemoryView::SharedMemoryView() = default;
SharedMemoryView::SharedMemoryView(std::unique_ptr<State> state) : state_(std::move(state)) {}
SharedMemoryView::~SharedMemoryView() = default;
SharedMemoryView::SharedMemoryView(SharedMemoryView&& other) noexcept = default;
SharedMemoryView& SharedMemoryView::operator=(SharedMemoryView&& other) noexcept = default;

// A default-constructed or moved-from view has no state and reports a null pointer and size 0.
void* SharedMemoryView::data() const { return state_ ? state_->mapping.data() : nullptr; }
std::size_t SharedMemoryView::size() const { return state_ ? state_->mapping.size() : 0; }

SharedMemory::SharedMemory() = default;
SharedMemory::SharedMemory(std::unique_ptr<State> state) : state_(std::move(state)) {}
SharedMemory::~SharedMemory() = default;
SharedMemory::SharedMemory(SharedMemory&& other) noexcept = default;
SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept = default;

std::size_t SharedMemory::size() const { return state_ ? state_->share->size() : 0; }

// Each call makes a separate mapping of the whole object. An empty SharedMemory or a failed
// mapping gives an empty view, so callers must check data() before use.
SharedMemoryView SharedMemory::Map() const {
  if (!state_) return {};
  auto view = std::make_unique<SharedMemoryView::State>();
  view->mapping = ipc_detail::Mapping(state_->share->fd(), state_->share->size());
  if (!view->mapping.valid()) return {};
  view->share = state_->share;
  return SharedMemoryView(std::move(view));
}

namespace {

// The size recorded in an object made by someone else is bounded like a
// requested one before it is mapped.
IpcResult<SharedMemory> Wrap(ipc_detail::ShareResult joined) {
  // A failed join passes on both its code and its error detail.
  if (!joined.share) return {SharedMemory(), joined.code, joined.error};
  const std::size_t size = joined.share->size();
  if (size == 0 || size > kMaxSharedMemorySize) return {SharedMemory(), ipc::kErrorInvalidHandle};
  auto state = std::make_unique<SharedMemory::State>();
  state->share = std::move(joined.share);
  // The code of a successful join is passed on too, not replaced by a fixed success value.
  return {SharedMemory(std::move(state)), joined.code};
}

}  // namespace

IpcResult<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size) {
  // Refuses a bad size before any object is created; Wrap then checks the size the share really
  // has.
  if (size == 0 || size > kMaxSharedMemorySize) return {SharedMemory(), ipc::kErrorInvalidParameter};
  return Wrap(ipc_detail::CreateShare(ipc_detail::Kind::kMapping, name, size, nullptr));
}

IpcResult<SharedMemory> OpenSharedMemory(std::string_view name) {
  return Wrap(ipc_detail::OpenShare(ipc_detail::Kind::kMapping, name));
}

}  // namespace platform
