#pragma once
// Test peers of xnctcp: a TCP peer that answers scripted replies, and one
// that answers every request through a function.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "xnctcp/frames.h"

namespace xnctcptest {

using namespace xnctcp;
using Bytes = std::vector<std::uint8_t>;

// A peer that answers each request with the next scripted reply; an empty
// reply closes the connection without an answer and takes the next one. A
// reply whose command field is 0 carries the request's command.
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
        Bytes answer = reply;
        if (answer.size() >= 4 && GetU16(answer.data() + 2) == 0) PutU16(answer.data() + 2, GetU16(request));
        if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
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

// A peer on 127.0.0.1 that answers every request through `answer` (the
// request without its length field, and the number of the connection it
// came on, from 0); an empty answer closes that connection. It takes new
// connections until it is destroyed.
class AnsweringPeer {
 public:
  using Answer = std::function<Bytes(const Bytes& request, int connection)>;
  explicit AnsweringPeer(Answer answer) : answer_(std::move(answer)) {
    listener_ = BoundSocket(&port_, true);
    thread_ = std::thread([this] { Serve(); });
  }
  ~AnsweringPeer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }
  // The requests of each connection.
  std::vector<std::vector<Bytes>> frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }

 private:
  bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stop_)
      if (poll(&p, 1, 20) == 1) return true;
    return false;
  }
  void Serve() {
    while (Readable(listener_)) {
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      const int connection = connections_++;
      {
        std::lock_guard lock(mutex_);
        frames_.emplace_back();
      }
      std::uint8_t head[2];
      while (Readable(fd) && recv(fd, head, 2, MSG_WAITALL) == 2) {
        Bytes request(GetU16(head));
        if (recv(fd, request.data(), request.size(), MSG_WAITALL) != static_cast<ssize_t>(request.size())) break;
        {
          std::lock_guard lock(mutex_);
          frames_[static_cast<std::size_t>(connection)].push_back(request);
        }
        Bytes reply = answer_(request, connection);
        if (reply.empty()) break;
        if (reply.size() >= 4 && GetU16(reply.data() + 2) == 0) PutU16(reply.data() + 2, GetU16(request.data()));
        if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
      }
      close(fd);
    }
  }

  Answer answer_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::vector<Bytes>> frames_;
  std::thread thread_;
};

// A reply frame of `total` bytes with a status at 4.
inline Bytes Reply(std::size_t total, std::int32_t status) {
  Bytes r(total, 0);
  PutU16(r.data(), static_cast<std::uint16_t>(total - 2));
  if (total >= 8) PutI32(r.data() + 4, status);
  return r;
}

// Sends one frame to 127.0.0.1:`port` on a connection of its own and
// returns the reply frame (empty when none came within 5 s).
inline Bytes Exchange(std::uint16_t port, const Bytes& frame) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(port);
  Bytes reply;
  std::uint8_t head[2];
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
      send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()) &&
      recv(fd, head, 2, MSG_WAITALL) == 2) {
    reply.assign(head, head + 2);
    reply.resize(2 + GetU16(head));
    if (recv(fd, reply.data() + 2, reply.size() - 2, MSG_WAITALL) != static_cast<ssize_t>(reply.size() - 2))
      reply.clear();
  }
  close(fd);
  return reply;
}

}  // namespace xnctcptest
