/*
 * Serves the model over a Unix domain stream socket. Start binds the listener and hands it to
 * server_, which calls Serve with a connection's descriptor; Serve passes each frame read to the
 * model and writes back its answer until reading or writing fails or the server stops.
 */
#include "ncsim/wire_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace ncsim {

WireServer::~WireServer() { Stop(); }

bool WireServer::Start(const std::filesystem::path& socket_path, std::string* error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = socket_path.string();
  // The path needs room for its ending zero, so a length equal to the array's size is already too
  // long.
  if (path.size() >= sizeof addr.sun_path) {
    *error = path + ": the socket path is too long";
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    *error = "cannot make a socket: " + std::string(std::strerror(errno));
    return false;
  }
  // A socket file left at this path would make bind fail.
  unlink(path.c_str());
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 16) != 0) {
    *error = path + ": " + std::strerror(errno);
    close(listener);
    return false;
  }
  if (!server_.Start({listener}, nullptr, [this](int fd, std::size_t) { Serve(fd); }, error)) {
    unlink(path.c_str());
    return false;
  }
  socket_ = socket_path;
  return true;
}

void WireServer::Serve(int fd) {
  // Static, so numbers start at 1 and are shared by all WireServer objects in the process.
  static std::atomic<std::uint64_t> connections{0};
  const std::uint64_t connection = ++connections;
  model_.BeginConnection(connection);
  while (!server_.stopping()) {
    const auto frame = ncwire::ReadFrame(fd, -1);
    if (!frame) break;
    const auto answer = model_.HandleFrame(*frame);
    if (answer.empty()) continue;  // dropped: the client's time-out runs
    if (!ncwire::WriteFrame(fd, answer)) break;
  }
  model_.EndConnection(connection);
}

void WireServer::Stop() {
  if (!server_.running()) return;
  server_.Stop();
  unlink(socket_.c_str());
}

}  // namespace ncsim
