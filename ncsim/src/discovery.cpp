/*
 * Answers a UDP query on the loopback address by connecting back to the sender over TCP and
 * sending a fixed-size reply. Start binds the socket, makes the stop pipe and starts a thread;
 * that thread runs Serve, which filters datagrams and calls Answer for those that match. Stop
 * wakes the thread through the pipe and joins it before it closes the descriptors, so the thread
 * is not left polling a closed one.
 */
#include "ncsim/discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ncsim {

namespace {

// Sixteen characters of text plus a terminating zero, which Serve checks at index 16.
constexpr std::size_t kQuerySize = 17;
constexpr std::size_t kReplySize = 128;
// A querying side that does not take the connection within this time is
// not answered.
constexpr int kConnectMs = 500;

bool IsLoopback(std::uint32_t address) { return (address >> 24) == 127; }

// Connects to address:port within kConnectMs; -1 when it cannot.
int ConnectWithin(std::uint32_t address, std::uint16_t port) {
  // Non-blocking, so that connect returns at once and poll below can bound the wait.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(address);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
    pollfd p{fd, POLLOUT, 0};
    int failure = 0;
    socklen_t size = sizeof(failure);
    // POLLOUT only tells that the attempt has ended; SO_ERROR tells whether it succeeded. A
    // timeout makes poll return 0 and counts as a failure.
    if (errno != EINPROGRESS || poll(&p, 1, kConnectMs) != 1 ||
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) {
      close(fd);
      return -1;
    }
  }
  // Blocking again, so that the send in Answer waits for buffer space instead of failing with
  // EAGAIN.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string DiscoveryReply(const DiscoveryIdentity& identity) {
  std::string reply(kReplySize, '\0');
  reply.replace(0, 16, "GET_NC_IPADDRESS");
  reply.replace(16, 9, "127.0.0.1");
  // The replaced length equals the copied length, so the reply stays 128 bytes: a 40-character
  // version is cut to 32, and a shorter one keeps zeros behind it.
  reply.replace(32, std::min<std::size_t>(identity.version.size(), 32), identity.version, 0, 32);
  reply.replace(64, std::min<std::size_t>(identity.serial.size(), 16), identity.serial, 0, 16);
  return reply;
}

bool DiscoveryResponder::Start(std::uint16_t port, std::uint16_t reply_port, std::string* error) {
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(at);
  // getsockname reads the bound port back, so with port 0 port_ holds the one the system chose.
  if (socket_ < 0 || bind(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0 ||
      getsockname(socket_, reinterpret_cast<sockaddr*>(&at), &size) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
    *error = "discovery: cannot serve UDP 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    Stop();
    return false;
  }
  port_ = ntohs(at.sin_port);
  reply_port_ = reply_port;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void DiscoveryResponder::Stop() {
  if (thread_.joinable()) {
    const char byte = 0;
    // The byte makes the pipe readable, which ends a poll that otherwise has no timeout.
    [[maybe_unused]] auto n = write(stop_[1], &byte, 1);
    thread_.join();
  }
  for (int* fd : {&socket_, &stop_[0], &stop_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void DiscoveryResponder::Serve() {
  for (;;) {
    pollfd p[2] = {{socket_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents != 0) return;
    char query[64];
    sockaddr_in from{};
    socklen_t size = sizeof(from);
    const ssize_t n = recvfrom(socket_, query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&from), &size);
    // The buffer is larger than a query, so an overlong datagram shows a different length instead
    // of being cut to a matching one.
    if (n != static_cast<ssize_t>(kQuerySize) || query[16] != '\0') continue;
    const std::uint32_t peer = ntohl(from.sin_addr.s_addr);
    // Only a query from this machine is answered, so that the answer never
    // goes to another host.
    if (!IsLoopback(peer)) continue;
    if (std::memcmp(query, "GET_NC_IPADDRESS", 16) == 0) Answer(peer);
  }
}

void DiscoveryResponder::Answer(std::uint32_t peer) {
  const int fd = ConnectWithin(peer, reply_port_);
  if (fd < 0) return;
  const std::string reply = DiscoveryReply(identity_);
  // Counted before the connection ends, so that whoever has read the whole
  // reply also sees it counted.
  if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size())) ++answered_;
  shutdown(fd, SHUT_WR);
  close(fd);
}

}  // namespace ncsim
