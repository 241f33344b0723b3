#pragma once
// Test peers of xnctcp: a TCP peer that answers scripted replies.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "xnctcp/frames.h"

namespace xnctcptest {

using namespace xnctcp;
using Bytes = std::vector<std::uint8_t>;

// A peer that answers each request with the next scripted reply; an empty
// reply closes the connection without an answer and takes the next one.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::vector<Bytes> replies) : replies_(std::move(replies)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof sa;
    bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &size);
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] {
      int fd = accept(listener_, nullptr, nullptr);
      std::uint8_t request[kRequestBufferBytes];
      for (const Bytes& reply : replies_) {
        std::uint8_t head[2];
        if (recv(fd, head, 2, MSG_WAITALL) != 2) break;
        const std::size_t n = GetU16(head);
        if (recv(fd, request, n, MSG_WAITALL) != static_cast<ssize_t>(n)) break;
        {
          std::lock_guard lock(mutex_);
          frames_.emplace_back(request, request + n);
        }
        ++requests_;
        if (reply.empty()) {
          close(fd);
          fd = accept(listener_, nullptr, nullptr);
          continue;
        }
        if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
      }
      close(fd);
    });
  }
  ~ScriptedPeer() {
    thread_.join();
    close(listener_);
  }
  std::uint16_t port() const { return port_; }
  int requests() const { return requests_; }
  // The requests received, each without its length field.
  std::vector<Bytes> frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }

 private:
  std::vector<Bytes> replies_;
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::vector<Bytes> frames_;
  int listener_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// A socket bound to a free port of 127.0.0.1 (listening when asked); its
// port in *port.
inline int BoundSocket(std::uint16_t* port, bool listening) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof sa;
  if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || (listening && listen(s, 1) != 0) ||
      getsockname(s, reinterpret_cast<sockaddr*>(&sa), &size) != 0) {
    close(s);
    return -1;
  }
  *port = ntohs(sa.sin_port);
  return s;
}

// A reply frame of `total` bytes with a status at 4.
inline Bytes Reply(std::size_t total, std::int32_t status) {
  Bytes r(total, 0);
  PutU16(r.data(), static_cast<std::uint16_t>(total - 2));
  if (total >= 8) PutI32(r.data() + 4, status);
  return r;
}

}  // namespace xnctcptest
