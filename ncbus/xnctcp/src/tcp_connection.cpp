#include "xnctcp/tcp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"

namespace xnctcp {
namespace {

std::uint64_t Now() { return platform::CurrentClock().TickCount64(); }

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

TcpConnection::TcpConnection(const char* address, std::uint16_t port) : port_(port) {
  if (address) std::strncpy(address_.data(), address, address_.size() - 1);
}

TcpConnection::~TcpConnection() { Close(); }

void TcpConnection::Close() {
  if (fd_ >= 0) {
    shutdown(fd_, SHUT_WR);
    [[maybe_unused]] const ssize_t n = recv(fd_, reply_.data(), reply_.size(), MSG_DONTWAIT);
    close(fd_);
    fd_ = -1;
  }
  state_ = kNoSocket;
  connect_pending_ = false;
  wait_start_.reset();
  received_ = expected_ = reply_size_ = 0;
}

void TcpConnection::Adopt(int fd) {
  Close();
  fd_ = fd;
  SetNonBlocking(fd_);
  state_ = kIdle;
  retry_ = -1;
  fresh_ = true;
}

std::int32_t TcpConnection::Transact(int wait_limit_ms) {
  if (last_activity_ && Now() - *last_activity_ > kIdleCloseMs) Close();
  if (!reconnect_ && state_ == kNoSocket) return kErrReceive;
  std::int32_t rc = 0;
  while (rc == 0) {
    switch (state_) {
      case kNoSocket:
        rc = CreateSocket();
        if (rc == 0) state_ = kConnecting;
        break;
      case kConnecting:
        rc = Connect(wait_limit_ms);
        if (rc == 0) state_ = kIdle;
        break;
      case kIdle:
        rc = Send();
        if (rc == 0) state_ = kReceiving;
        break;
      case kReceiving:
        rc = Receive(wait_limit_ms);
        if (rc == 0) {
          state_ = kIdle;
          last_activity_ = Now();
          return 0;
        }
        break;
    }
  }
  if (rc < 0) {
    Close();
    last_activity_.reset();
    return rc;
  }
  if (rc == 2) {  // reset by the peer: reconnect and send again
    Close();
    if (!reconnect_) {
      last_activity_.reset();
      return kErrReceive;
    }
    return 1;
  }
  last_activity_ = Now();
  return 1;
}

std::int32_t TcpConnection::CreateSocket() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return kErrNoSocket;
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  connect_pending_ = false;
  return 0;
}

std::int32_t TcpConnection::WaitFor(short events, int wait_limit_ms, std::int32_t timeout_code) {
  if (!wait_start_) wait_start_ = Now();
  const std::uint64_t passed = Now() - *wait_start_;
  if (passed > timeout_ms_) {
    wait_start_.reset();
    return timeout_code;
  }
  const int left = static_cast<int>(timeout_ms_ - passed);
  const bool limited = wait_limit_ms >= 0 && wait_limit_ms < left;
  pollfd p{fd_, events, 0};
  int n;
  do n = poll(&p, 1, limited ? wait_limit_ms : left);
  while (n < 0 && errno == EINTR);
  if (n > 0) return 1;
  if (n == 0 && limited) return 0;
  // The whole time that was left has passed without the socket getting
  // ready (so a clock that stands still cannot hold the wait open).
  wait_start_.reset();
  return timeout_code;
}

std::int32_t TcpConnection::Refused() {
  wait_start_.reset();
  connect_pending_ = false;
  if (retry_ <= -1) {
    // One more attempt after a reconnect, on a fresh socket.
    ++retry_;
    close(fd_);
    fd_ = -1;
    state_ = kNoSocket;
    return 1;
  }
  return kErrConnect;
}

std::int32_t TcpConnection::Connect(int wait_limit_ms) {
  if (!connect_pending_) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port_);
    if (inet_pton(AF_INET, address_.data(), &sa.sin_addr) != 1) return kErrConnect;
    if (connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 || errno == EISCONN) {
      retry_ = -1;
      wait_start_.reset();
      fresh_ = true;
      return 0;
    }
    if (errno != EINPROGRESS && errno != EALREADY && errno != EINTR) return Refused();
    connect_pending_ = true;
  }
  for (;;) {
    const std::int32_t w = WaitFor(POLLOUT, wait_limit_ms, kErrConnectTimeout);
    if (w <= 0) {
      if (w < 0) connect_pending_ = false;
      return w < 0 ? w : 1;
    }
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) return Refused();
    connect_pending_ = false;
    retry_ = -1;
    wait_start_.reset();
    fresh_ = true;
    return 0;
  }
}

std::int32_t TcpConnection::DropStale() {
  std::uint8_t junk[4096];
  std::size_t dropped = 0;
  std::int32_t rc = 0;
  for (;;) {
    const ssize_t n = recv(fd_, junk, sizeof junk, MSG_DONTWAIT);
    if (n > 0) {
      dropped += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The NC closed or reset the kept connection: reconnect and send, as
    // when this shows only after the request.
    rc = (n == 0 && fresh_) ? kErrReceive : (n == 0 || errno == ECONNRESET) ? 2 : kErrReceive;
    break;
  }
  if (dropped > 0) {
    std::fprintf(stderr, "xnctcp: %zu bytes from %s:%u came before the request and were dropped\n", dropped,
                 address_.data(), static_cast<unsigned>(port_));
  }
  return rc;
}

std::int32_t TcpConnection::Send() {
  // Whatever waits on the connection now answers no request of ours (a reply
  // sent twice, or one that came after its time-out): it must never be read
  // as the reply to this one.
  if (const std::int32_t rc = DropStale(); rc != 0) return rc;
  const std::size_t total = static_cast<std::size_t>(GetU16(request_.data())) + 2;
  const std::size_t size = std::min(total, request_.size());
  std::size_t sent = 0;
  received_ = expected_ = 0;
  while (sent < size) {
    const ssize_t n = send(fd_, request_.data() + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      const std::int32_t w = WaitFor(POLLOUT, -1, kErrSend);
      if (w < 0) return w;
      continue;
    }
    return kErrSend;
  }
  wait_start_.reset();
  return 0;
}

std::int32_t TcpConnection::Receive(int wait_limit_ms) {
  std::uint8_t surplus[4096];
  for (;;) {
    // The length field first, then the rest of the frame; bytes beyond the
    // reply buffer are read and dropped, so they never start the next reply.
    const std::size_t want = received_ < 2 ? 2 - received_ : expected_ - received_;
    std::uint8_t* into;
    std::size_t room;
    if (received_ < reply_.size()) {
      into = reply_.data() + received_;
      room = std::min(want, reply_.size() - received_);
    } else {
      into = surplus;
      room = std::min(want, sizeof surplus);
    }
    const ssize_t n = recv(fd_, into, room, 0);
    if (n > 0) {
      received_ += static_cast<std::size_t>(n);
      if (received_ == 2) expected_ = static_cast<std::size_t>(GetU16(reply_.data())) + 2;
      if (received_ >= 2 && received_ == expected_) {
        reply_size_ = std::min(expected_, reply_.size());
        static constexpr std::size_t kKeptAt[6] = {8, 12, 14, 16, 18, 20};
        for (int i = 0; i < 6; ++i)
          kept_[i] = kKeptAt[i] + 2 <= reply_size_ ? GetU16(reply_.data() + kKeptAt[i]) : 0;
        kept_valid_ = true;
        wait_start_.reset();
        received_ = expected_ = 0;
        fresh_ = false;
        return 0;
      }
      continue;
    }
    if (n == 0) {
      // The peer closed. Before any byte of a reply on a connection that
      // served before, this is a kept-alive connection the NC dropped:
      // reconnect and send again, as after a reset.
      const bool nothing = received_ == 0;
      wait_start_.reset();
      received_ = expected_ = 0;
      return nothing && !fresh_ ? 2 : kErrReceive;
    }
    if (errno == EINTR) continue;
    if (errno == ECONNRESET) return 2;
    if (errno != EAGAIN) {
      wait_start_.reset();
      received_ = expected_ = 0;
      return kErrReceive;
    }
    const std::int32_t w = WaitFor(POLLIN, wait_limit_ms, kErrReceiveTimeout);
    if (w < 0) {
      received_ = expected_ = 0;
      return w;
    }
    if (w == 0) return 1;
  }
}

}  // namespace xnctcp
