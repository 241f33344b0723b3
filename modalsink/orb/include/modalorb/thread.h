// The thread base of the broker and the program, and the adapter's work
// queue of 64 entries that hands whole messages from the loop to the workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modalorb/cdr.h"

namespace modalorb {

class Thread {
 public:
  explicit Thread(std::string name, bool detached = false) : name_(std::move(name)), detached_(detached) {}
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // 0 when the thread began, -1 when it could not.
  int start();
  // Waits for the end; does nothing for a detached thread or from the thread itself.
  void join();
  const std::string& name() const { return name_; }

 protected:
  virtual void run() = 0;
  virtual int prepare() { return 0; }
  virtual int finish() { return 0; }

 private:
  std::string name_;
  bool detached_;
  std::thread thread_;
};

struct ConnectionRecord;

// One whole received message for a connection; a null record stops a worker.
struct WorkItem {
  ConnectionRecord* record = nullptr;
  std::unique_ptr<CdrStream> message;
};

// A ring of at least 64 entries; as large as the connection limit, so that
// the loop (which queues at most one message per connection) never waits.
class WorkQueue {
 public:
  static constexpr std::size_t kMinSize = 64;
  explicit WorkQueue(std::size_t size = kMinSize) : ring_(size < kMinSize ? kMinSize : size) {}
  void resize(std::size_t size);  // only while empty, before the workers start
  // Waits while the ring is full; drops the item once the queue is closed.
  void push(WorkItem item);
  // Waits while the queue is empty; an empty item once it is closed.
  WorkItem pop();
  // Wakes every waiter: the workers end, the items left are dropped.
  void close();

 private:
  std::mutex lock_;
  std::condition_variable not_empty_;
  std::condition_variable not_full_;
  std::vector<WorkItem> ring_;
  bool closed_ = false;
  std::size_t count_ = 0;
  std::size_t push_index_ = 0;  // both indexes move downwards, 0 then 63
  std::size_t pop_index_ = 0;
};

}  // namespace modalorb
