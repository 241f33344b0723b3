#pragma once
// A named event shared between processes, with the semantics of a Win32
// event: manual-reset (stays signalled and releases every waiter until
// reset) or auto-reset (releases exactly one waiter per signal, then resets).

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ipc_codes.h"

namespace platform {

class NamedEvent {
 public:
  struct State;

  NamedEvent();
  explicit NamedEvent(std::unique_ptr<State> state);
  ~NamedEvent();
  NamedEvent(NamedEvent&& other) noexcept;
  NamedEvent& operator=(NamedEvent&& other) noexcept;
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  bool valid() const { return state_ != nullptr; }

  // WaitForSingleObject: timeout in milliseconds, 0 polls, ipc::kInfinite
  // waits for good. Returns ipc::kWaitObject0, ipc::kWaitTimeout or
  // ipc::kWaitFailed.
  std::uint32_t Wait(std::uint32_t timeout_ms);

  bool Set();    // SetEvent
  bool Reset();  // ResetEvent

 private:
  std::unique_ptr<State> state_;
};

// CreateEvent: opens the event of that name or makes it; `manual_reset` and
// `initially_set` apply only to a new event.
IpcResult<NamedEvent> CreateNamedEvent(std::string_view name, bool manual_reset, bool initially_set);

// OpenEvent: ipc::kErrorFileNotFound when no such event exists.
IpcResult<NamedEvent> OpenNamedEvent(std::string_view name);

}  // namespace platform
