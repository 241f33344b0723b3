#include "ncsim/wire_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace ncsim {

WireServer::~WireServer() { Stop(); }

bool WireServer::Start(const std::filesystem::path& socket_path, std::string* error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = socket_path.string();
  if (path.size() >= sizeof addr.sun_path) {
    *error = path + ": the socket path is too long";
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    *error = "cannot make a socket: " + std::string(std::strerror(errno));
    return false;
  }
  unlink(path.c_str());
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0) {
    *error = path + ": " + std::strerror(errno);
    close(listener_);
    listener_ = -1;
    return false;
  }
  socket_ = socket_path;
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void WireServer::AcceptLoop() {
  for (;;) {
    pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (stopping_ || p[1].revents) return;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    if (stopping_) {
      close(fd);
      return;
    }
    if (connections_.size() >= kMaxConnections) {
      close(fd);
      continue;
    }
    connections_.push_back(fd);
    std::thread([this, fd] { Serve(fd); }).detach();
  }
}

void WireServer::Serve(int fd) {
  while (!stopping_) {
    const auto frame = ncwire::ReadFrame(fd, -1);
    if (!frame) break;
    const auto answer = model_.HandleFrame(*frame);
    if (answer.empty()) continue;  // dropped: the client's time-out runs
    if (!ncwire::WriteFrame(fd, answer)) break;
  }
  std::lock_guard lock(mutex_);
  connections_.erase(std::find(connections_.begin(), connections_.end(), fd));
  close(fd);
  idle_.notify_all();
}

void WireServer::Stop() {
  if (listener_ < 0) return;
  stopping_ = true;
  if (wake_[1] >= 0 && write(wake_[1], "x", 1) < 0) {
  }
  if (acceptor_.joinable()) acceptor_.join();
  {
    // Each serving thread closes its own connection and leaves.
    std::unique_lock lock(mutex_);
    for (int fd : connections_) shutdown(fd, SHUT_RDWR);
    idle_.wait(lock, [this] { return connections_.empty(); });
  }
  close(listener_);
  listener_ = -1;
  close(wake_[0]);
  close(wake_[1]);
  wake_[0] = wake_[1] = -1;
  unlink(socket_.c_str());
}

}  // namespace ncsim
