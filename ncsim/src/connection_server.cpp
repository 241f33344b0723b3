/*
 * Accepts connections on several listening sockets with one thread and serves each connection on a
 * detached thread of its own. Start takes the listeners over and launches the accept loop; Stop
 * wakes that loop through a pipe, joins it, shuts the open connections down and waits until the
 * list of them is empty. The mutex guards that list, which the accept loop fills and the serving
 * threads empty.
 */
#include "ncsim/connection_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ncsim {

bool ConnectionServer::Start(std::vector<int> listeners, Admit admit, Serve serve, std::string* error) {
  if (pipe2(wake_, O_CLOEXEC) != 0) {
    *error = "cannot make a pipe: " + std::string(std::strerror(errno));
    // The listeners belong to the server from the call on, even when it fails.
    for (int fd : listeners) close(fd);
    wake_[0] = wake_[1] = -1;
    return false;
  }
  listeners_ = std::move(listeners);
  admit_ = std::move(admit);
  serve_ = std::move(serve);
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void ConnectionServer::AcceptLoop() {
  const std::size_t n = listeners_.size();
  std::vector<pollfd> p(n + 1);
  for (;;) {
    for (std::size_t i = 0; i < n; ++i) p[i] = {listeners_[i], POLLIN, 0};
    p[n] = {wake_[0], POLLIN, 0};
    if (poll(p.data(), p.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (stopping_ || p[n].revents) return;
    // The first listener with a connection waiting takes it.
    std::size_t which = 0;
    while (which + 1 < n && p[which].revents == 0) ++which;
    const int fd = accept4(listeners_[which], nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    if (stopping_ || open_.size() >= max_connections_) {
      close(fd);
      if (stopping_) return;
      continue;
    }
    if (admit_) admit_(fd, which);
    open_.push_back(fd);
    std::thread([this, fd, which] {
      serve_(fd, which);
      // Erase and close share the lock, so Stop cannot shut down a number already closed and
      // reused.
      std::lock_guard done(mutex_);
      open_.erase(std::find(open_.begin(), open_.end(), fd));
      close(fd);
      idle_.notify_all();
    }).detach();
  }
}

void ConnectionServer::Stop() {
  if (listeners_.empty()) return;
  stopping_ = true;
  if (write(wake_[1], "x", 1) < 0) {
  }
  // Joined first, so that open_ can only shrink during the wait below.
  if (acceptor_.joinable()) acceptor_.join();
  {
    // Each serving thread closes its own connection and leaves.
    std::unique_lock lock(mutex_);
    for (int fd : open_) shutdown(fd, SHUT_RDWR);
    idle_.wait(lock, [this] { return open_.empty(); });
  }
  for (int fd : listeners_) close(fd);
  listeners_.clear();
  close(wake_[0]);
  close(wake_[1]);
  wake_[0] = wake_[1] = -1;
}

}  // namespace ncsim
