#pragma once
// The NCWIRE front of the simulated NC: a Unix-domain socket whose
// connections each carry request frames to the model and answers back, one
// thread per connection (at most kMaxConnections at once; more are closed at
// once). Only the user who started it can connect (the socket lives in a
// private folder).

#include <filesystem>
#include <string>

#include "ncsim/connection_server.h"
#include "ncsim/model.h"

namespace ncsim {

class WireServer {
 public:
  static constexpr std::size_t kMaxConnections = 64;

  explicit WireServer(Model& model) : model_(model), server_(kMaxConnections) {}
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
  void Serve(int fd);

  Model& model_;
  std::filesystem::path socket_;
  ConnectionServer server_;
};

}  // namespace ncsim
