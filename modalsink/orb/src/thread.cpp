/*
 * Runs a named thread around prepare, run and finish, and passes work items between threads
 * through a bounded ring. One lock guards the ring state; push waits while it is full, pop while
 * it is empty, and close wakes both.
 */
#include "modalorb/thread.h"

#include <pthread.h>

namespace modalorb {

Thread::~Thread() {
  if (thread_.joinable()) {
    // A thread cannot join itself, so it detaches when it destroys its own object.
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }
}

int Thread::start() {
  try {
    thread_ = std::thread([this] {
      // Linux allows 15 characters and a closing zero; a longer name would be refused.
      pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
      if (prepare() >= 0) {
        run();
        finish();
      }
    });
  } catch (...) {
    return -1;
  }
  if (detached_) thread_.detach();
  return 0;
}

void Thread::join() {
  if (detached_ || !thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
  thread_.join();
}

void WorkQueue::resize(std::size_t size) {
  std::lock_guard lock(lock_);
  if (count_ == 0) ring_.resize(size < kMinSize ? kMinSize : size);
}

void WorkQueue::close() {
  std::lock_guard lock(lock_);
  closed_ = true;
  not_empty_.notify_all();
  not_full_.notify_all();
}

void WorkQueue::push(WorkItem item) {
  std::unique_lock lock(lock_);
  not_full_.wait(lock, [this] { return closed_ || count_ < ring_.size(); });
  if (closed_) return;
  ring_[push_index_] = std::move(item);
  // Both indexes run downwards, with 4 slots 0, 3, 2, 1, 0, so items leave in the order they came.
  push_index_ = push_index_ == 0 ? ring_.size() - 1 : push_index_ - 1;
  ++count_;
  not_empty_.notify_one();
}

WorkItem WorkQueue::pop() {
  std::unique_lock lock(lock_);
  not_empty_.wait(lock, [this] { return closed_ || count_ > 0; });
  // After close an empty item is returned even if others still wait.
  if (closed_) return WorkItem{};
  WorkItem item = std::move(ring_[pop_index_]);
  ring_[pop_index_] = WorkItem{};
  pop_index_ = pop_index_ == 0 ? ring_.size() - 1 : pop_index_ - 1;
  --count_;
  not_full_.notify_one();
  return item;
}

}  // namespace modalorb
