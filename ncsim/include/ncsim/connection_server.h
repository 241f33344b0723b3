#pragma once
// What both fronts of the simulated NC share: listening sockets made by the
// front, an accept loop on its own thread, one detached thread per
// connection (at most a fixed number at once; more are closed at once) and a
// stop that wakes the accept loop through a pipe, shuts every open
// connection down and waits until each serving thread has left.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ncsim {

class ConnectionServer {
 public:
  // Called for each connection admitted, on the accept thread before its
  // serving thread starts, with the index of the listener that took it.
  using Admit = std::function<void(int fd, std::size_t listener)>;
  // Serves one connection until it ends or the server stops; the server
  // closes the descriptor afterwards.
  using Serve = std::function<void(int fd, std::size_t listener)>;

  explicit ConnectionServer(std::size_t max_connections) : max_connections_(max_connections) {}
  ~ConnectionServer() { Stop(); }
  ConnectionServer(const ConnectionServer&) = delete;
  ConnectionServer& operator=(const ConnectionServer&) = delete;

  // Takes the listening sockets (closed on failure too) and starts
  // accepting; false with the reason in *error.
  bool Start(std::vector<int> listeners, Admit admit, Serve serve, std::string* error);
  // Stops accepting, shuts down every open connection and waits for their
  // threads, then closes the listeners. Once stopped, it stays stopped.
  void Stop();
  bool running() const { return !listeners_.empty(); }
  bool stopping() const { return stopping_; }
  // Readable once Stop began: a serving thread may wait on it with its peer.
  int wake_fd() const { return wake_[0]; }

 private:
  void AcceptLoop();

  const std::size_t max_connections_;
  std::vector<int> listeners_;
  int wake_[2] = {-1, -1};
  Admit admit_;
  Serve serve_;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<int> open_;  // open connections, each served by a detached thread
};

}  // namespace ncsim
