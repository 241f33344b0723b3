#pragma once
// The NCWIRE front of the simulated NC: a Unix-domain socket whose
// connections each carry request frames to the model and answers back, one
// thread per connection (at most kMaxConnections at once; more are closed at
// once). Only the user who started it can connect (the socket lives in a
// private folder).

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ncsim/model.h"

namespace ncsim {

class WireServer {
 public:
  static constexpr std::size_t kMaxConnections = 64;

  explicit WireServer(Model& model) : model_(model) {}
  ~WireServer();
  WireServer(const WireServer&) = delete;
  WireServer& operator=(const WireServer&) = delete;

  // Listens on the socket path (an old socket file there is replaced);
  // false with the reason in *error.
  bool Start(const std::filesystem::path& socket, std::string* error);
  // Stops accepting, closes every connection and removes the socket file.
  void Stop();
  const std::filesystem::path& socket() const { return socket_; }

 private:
  void AcceptLoop();
  void Serve(int fd);

  Model& model_;
  std::filesystem::path socket_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<int> connections_;  // open connections, each served by a detached thread
};

}  // namespace ncsim
