/*
 * Drives the broker from both sides over loopback sockets. For tests of the adapter, Message and
 * RequestBody build raw GIOP bytes, which go out through Connect and SendBytes and are answered
 * through ReadMessage, while TestAdapter runs the servant's loop on a thread of its own. For tests
 * of the client, ScriptedServer reads each message on its thread and sends back what the handler
 * returns, often built with RequestIdOf and ReplyMessage. Both classes start their thread last and
 * join it before they free what it uses.
 */
#include "orb_test_peer.h"

#include "modalorb/client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace orbtest {

// Binding to port 0 lets the system choose a port, and getsockname tells which. The socket is
// closed before the return so that the caller can bind the port itself.
std::uint16_t FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

int Connect(std::uint16_t port) { return ConnectFrom(port, ""); }

// An empty source leaves the choice of local address to the system. With a source the port stays
// 0, so only the address is fixed. Each failure after the socket is opened closes it and gives -1.
int ConnectFrom(std::uint16_t port, const std::string& source) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (!source.empty()) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Pads to a multiple of 4 counted from the start of `b`, then writes the low byte first. The
// buffer must therefore itself start at an aligned place in the message.
void Put32(Bytes& b, std::uint32_t v) {
  while (b.size() % 4) b.push_back(0);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The size field counts the body without the 12 header bytes. The flag sets only the byte order of
// that field; the body goes out as given, so its numbers must already be in the matching order.
Bytes Message(std::uint8_t type, const Bytes& body, std::uint8_t flag, std::uint8_t minor) {
  Bytes m = {'G', 'I', 'O', 'P', 1, minor, flag, type};
  auto n = static_cast<std::uint32_t>(body.size());
  if (flag == 1) {
    for (int i = 0; i < 4; ++i) m.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  } else {
    for (int i = 3; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  }
  m.insert(m.end(), body.begin(), body.end());
  return m;
}

// The body's offsets count from the header's start, 12 bytes before it:
// alignment of 4 within the body is alignment of 4 in the message.
Bytes RequestBody(std::uint32_t id, bool response, const Bytes& key, const std::string& op, const Bytes& params) {
  Bytes b;
  Put32(b, 0);
  Put32(b, id);
  b.push_back(response ? 1 : 0);
  Put32(b, static_cast<std::uint32_t>(key.size()));
  b.insert(b.end(), key.begin(), key.end());
  Put32(b, static_cast<std::uint32_t>(op.size() + 1));
  b.insert(b.end(), op.begin(), op.end());
  b.push_back(0);
  // The empty principal ends the GIOP 1.0 request header. Put32 leaves the length at a multiple of
  // 4, so the parameters start aligned.
  Put32(b, 0);
  while (!params.empty() && b.size() % 4) b.push_back(0);
  b.insert(b.end(), params.begin(), params.end());
  return b;
}

bool SendBytes(int fd, const Bytes& b) { return modalorb::SendAll(fd, b.data(), b.size(), 2000); }

namespace {
// recv may return less than was asked for, so it is repeated until n bytes are there. The time-out
// applies to each wait, not to the whole read.
bool ReadFull(int fd, std::uint8_t* out, std::size_t n, int timeout_ms) {
  std::size_t got = 0;
  while (got < n) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    ssize_t k = ::recv(fd, out + got, n - got, 0);
    if (k <= 0) return false;
    got += static_cast<std::size_t>(k);
  }
  return true;
}
}  // namespace

Bytes ReadMessage(int fd, int timeout_ms) {
  Bytes m(12);
  if (!ReadFull(fd, m.data(), 12, timeout_ms)) return {};
  // Byte 6 is the byte order flag and bytes 8 to 11 are the size. The top byte is widened to
  // unsigned first, so that shifting it by 24 cannot reach the sign bit of an int.
  std::uint32_t n = m[6] == 1 ? (m[8] | m[9] << 8 | m[10] << 16 | std::uint32_t{m[11]} << 24)
                              : (std::uint32_t{m[8]} << 24 | m[9] << 16 | m[10] << 8 | m[11]);
  m.resize(12 + n);
  if (n && !ReadFull(fd, m.data() + 12, n, timeout_ms)) return {};
  return m;
}

// Waiting data makes this false and costs one byte of it. An error from recv, such as a reset,
// counts as closed just like EOF.
bool PeerClosed(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  std::uint8_t b;
  return ::recv(fd, &b, 1, 0) <= 0;
}

TestAdapter::TestAdapter(modalorb::AdapterLimits limits, unsigned threads) {
  std::uint16_t port = FreePort();
  std::vector<std::string> args = {"-A", "127.0.0.1", "-P", std::to_string(port), "-t", std::to_string(threads)};
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, which must not be changed or dropped while argv
  // is in use.
  for (auto& a : args) argv.push_back(a.data());
  if (limits.listen_address.empty()) limits.listen_address = "127.0.0.1";
  Environment env;
  orb_ = CORBA::ORB_init(static_cast<int>(argv.size()), argv.data(), "", env);
  boa_ = orb_->BOA_init(static_cast<int>(argv.size()), argv.data(), "", env, limits);
  if (!boa_) return;
  servant_ = std::make_unique<RecordingServant>(env, boa_);
  // Dropping the servant makes ok() false, and no loop thread is started.
  if (env.failed()) {
    servant_.reset();
    return;
  }
  port_ = boa_->impl().port();
  loop_ = std::thread([this] {
    Environment loop_env;
    boa_->impl_is_ready(loop_env);
  });
}

TestAdapter::~TestAdapter() {
  // Deactivating comes first because it ends impl_is_ready; the join would otherwise not return.
  // The servant goes only when the loop no longer serves calls, and the ORB that gave out boa_
  // after it.
  if (boa_) boa_->deactivate_impl();
  if (loop_.joinable()) loop_.join();
  servant_.reset();
  orb_.reset();
  modalorb::CloseClientConnections();
}

ScriptedServer::ScriptedServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener_, 8);
  socklen_t len = sizeof a;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  [[maybe_unused]] int rc = ::pipe(wake_);
  thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
  // Run waits in poll without a time limit, and this byte is what wakes it to leave. The
  // descriptors are closed only after the join.
  [[maybe_unused]] ssize_t k = ::write(wake_[1], "x", 1);
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::vector<std::uint8_t> ScriptedServer::types() {
  std::lock_guard lock(lock_);
  return types_;
}

void ScriptedServer::Run() {
  std::vector<int> open;
  for (;;) {
    // Rebuilt on each turn: entry 0 is the wake pipe, entry 1 the listener, and the clients start
    // at 2. A connection accepted in this turn is first polled in the next.
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (int fd : open) fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) break;
    if (fds[0].revents) break;
    if (fds[1].revents) open.push_back(::accept(listener_, nullptr, nullptr));
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      int fd = fds[i].fd;
      Bytes m = ReadMessage(fd, 1000);
      if (m.empty()) {
        ::close(fd);
        // Erasing from `open` does not disturb the loop, which walks `fds`.
        std::erase(open, fd);
        continue;
      }
      // The index counts messages over all connections, starting at 0, so a handler can script a
      // reconnecting client.
      int index = count_++;
      {
        std::lock_guard lock(lock_);
        types_.push_back(m[7]);
      }
      for (const Bytes& answer : handler_(m, index)) SendBytes(fd, answer);
    }
  }
  for (int fd : open) ::close(fd);
}

std::uint32_t RequestIdOf(const Bytes& m) {
  if (m.size() < 20) return 0;
  // The id follows the 12 header bytes and the 4 bytes of the empty service context count. A
  // message too short to hold it gives 0.
  return m[16] | m[17] << 8 | m[18] << 16 | std::uint32_t{m[19]} << 24;
}

Bytes ReplyMessage(std::uint32_t id, std::uint32_t status, const Bytes& body) {
  Bytes b;
  Put32(b, 0);
  Put32(b, id);
  Put32(b, status);
  // The three numbers take 12 bytes after the 12 of the header, so the body starts at offset 24
  // and is aligned to 8 without padding.
  b.insert(b.end(), body.begin(), body.end());
  return Message(modalorb::kReply, b);
}

}  // namespace orbtest
