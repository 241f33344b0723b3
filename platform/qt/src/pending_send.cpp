/*
 * Blocks a sender until its message is done, which it reaches from running through Answer or
 * straight from queued through Cancel, and never leaves.
 */
#include "pending_send.h"

namespace platform {

bool PendingSend::Claim() {
  std::lock_guard lock(mutex_);
  if (state_ != State::kQueued) return false;
  state_ = State::kRunning;
  return true;
}

void PendingSend::Answer(std::intptr_t result) {
  std::lock_guard lock(mutex_);
  if (state_ != State::kRunning) return;
  Finish(result);
}

void PendingSend::Cancel() {
  std::lock_guard lock(mutex_);
  // A running handler may still write into the sender's reply, so from then on only Answer ends
  // the wait.
  if (state_ != State::kQueued) return;
  Finish(0);
}

std::intptr_t PendingSend::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return state_ == State::kDone; });
  return result_;
}

// Called with mutex_ held.
void PendingSend::Finish(std::intptr_t result) {
  result_ = result;
  state_ = State::kDone;
  done_.notify_all();
}

}  // namespace platform
