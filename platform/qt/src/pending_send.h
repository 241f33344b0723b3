#pragma once
// The shared state between a blocked sender and the message it waits for.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class PendingSend {
 public:
  // The receiver's side takes the message before calling the handler; false
  // when the sender has already been released.
  bool Claim();
  // The handler's answer, after a successful Claim.
  void Answer(std::intptr_t result);
  // Releases the sender with 0 unless the handler has already started.
  void Cancel();
  // Blocks until the message is answered or cancelled.
  std::intptr_t Wait();

 private:
  enum class State { kQueued, kRunning, kDone };

  void Finish(std::intptr_t result);

  std::mutex mutex_;
  std::condition_variable done_;
  State state_ = State::kQueued;
  std::intptr_t result_ = 0;
};

}  // namespace platform
