/*
 * Sends a request to a remote object over a cached TCP connection and waits for its reply. A
 * ClientRequest must run start, which takes a connection and writes the request header, then have
 * its arguments added to the returned stream, then run invoke, which sends the message and hands
 * over to ReadReply. Connections live in one global list under a mutex, and one marked in use is
 * not handed out again until Release. While a reply is slow, invoke probes the server over a
 * second connection and may send pings on the first, so ReadReply has to drop answers that belong
 * to pings or to calls that timed out.
 */
#include "modalorb/client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "modalorb/giop.h"

namespace modalorb {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::int32_t kMinorResolve = -2295;
constexpr std::int32_t kMinorNoConnection = -2289;
constexpr std::int32_t kMinorSocket = -2288;
constexpr std::int32_t kMinorSendBuffer = -2287;
constexpr std::int32_t kMinorConnect = -2301;
constexpr std::int32_t kMinorBindLocal = -2300;
constexpr std::int32_t kMinorSend = -2293;
constexpr std::int32_t kMinorChangedId = -3066;
constexpr std::int32_t kMinorUnexpected = -3067;
constexpr std::int32_t kMinorHeaderRoom = -3071;
constexpr int kMinWatchMs = 133;
constexpr int kProbeMs = 500;
constexpr int kLongWatchMs = 2000;
constexpr int kResolveRetryMs = 1000;

std::mutex g_cache_lock;
ClientConnection* g_cache = nullptr;
// Ping ids start with the top bit set while CallRequestId clears it, so a ping's reply can be told
// from a call's by its id.
std::atomic<std::uint32_t> g_ping_id{0x80000000u};

long MsSince(SteadyClock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - t).count());
}

// The IPv4 text of a host: a dotted address as it is, else the resolver's
// first answer; while it says "again later" it is asked again for at most a second.
bool Resolve(const std::string& host, std::string& ip, Environment& env) {
  in_addr a{};
  if (::inet_pton(AF_INET, host.c_str(), &a) == 1) {
    ip = host;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  auto begin = SteadyClock::now();
  for (;;) {
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc == 0 && found) {
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
      ::freeaddrinfo(found);
      ip = text;
      return true;
    }
    if (rc == EAI_AGAIN && MsSince(begin) < kResolveRetryMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    // A name that does not exist is reported as a missing object; other resolver failures are
    // reported as TRANSIENT.
    if (rc == EAI_NONAME) env.raise<CORBA::OBJECT_NOT_EXIST>(kMinorResolve, CORBA::COMPLETED_NO);
    else env.raise<CORBA::TRANSIENT>(kMinorResolve, CORBA::COMPLETED_NO);
    return false;
  }
}

// Non-blocking connect, waiting at most timeout_ms for the socket to be writable.
bool ConnectWithin(int fd, const sockaddr_in& to, int timeout_ms) {
  // The socket stays non-blocking afterwards, which is why the send and receive loops combine poll
  // with a check for EAGAIN.
  int flags = ::fcntl(fd, F_GETFL, 0);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  // A socket also becomes writable when the connection is refused, so the real outcome has to be
  // fetched from SO_ERROR.
  int error = 0;
  socklen_t len = sizeof error;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
  return error == 0;
}

// The first local IPv4 address on the target's subnet.
bool LocalAddressFor(in_addr target, in_addr& local) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    if (!i->ifa_addr || !i->ifa_netmask || i->ifa_addr->sa_family != AF_INET) continue;
    auto a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    auto m = reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr;
    if (a == 0 || (a & m) != (target.s_addr & m)) continue;
    local.s_addr = a;
    found = true;
  }
  ::freeifaddrs(list);
  return found;
}

// Returns a connected non-blocking socket owned by the caller, or -1 with an exception in env;
// each failure path after creation closes the socket first.
int OpenClientSocket(const std::string& ip, std::uint16_t port, Environment& env) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  if (fd < 0 || ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
    if (fd >= 0) ::close(fd);
    env.raise<CORBA::NO_RESOURCES>(kMinorSocket, CORBA::COMPLETED_NO);
    return -1;
  }
  int size = 0;
  socklen_t len = sizeof size;
  if (::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &len) != 0) {
    ::close(fd);
    env.raise<CORBA::NO_RESOURCES>(kMinorSendBuffer, CORBA::COMPLETED_NO);
    return -1;
  }
  // The send buffer is raised to at least 8192 bytes but not shrunk, unless the environment
  // variable sets another size. The system call is skipped when nothing changes.
  int wanted = size < 8192 ? 8192 : size;
  if (const char* v = std::getenv("ORB_CLIENT_SENDBUF_SIZE")) wanted = static_cast<int>(std::strtol(v, nullptr, 10));
  if (wanted != size && ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted) != 0) {
    ::close(fd);
    env.raise<CORBA::NO_RESOURCES>(kMinorSocket, CORBA::COMPLETED_NO);
    return -1;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, ip.c_str(), &to.sin_addr);
  // A connect timeout of zero or less means 50 ms here, not an endless wait.
  int timeout = env.connect_timeout_ms <= 0 ? 50 : env.connect_timeout_ms;
  if (env.bind_local_address == 1) {
    // The port stays 0, so the system picks a free one and only the source address is fixed.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (!LocalAddressFor(to.sin_addr, local.sin_addr)) {
      ::close(fd);
      env.raise<CORBA::NO_RESOURCES>(kMinorConnect, CORBA::COMPLETED_NO);
      return -1;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd);
      env.raise<CORBA::NO_RESOURCES>(kMinorBindLocal, CORBA::COMPLETED_NO);
      return -1;
    }
  }
  if (!ConnectWithin(fd, to, timeout)) {
    ::close(fd);
    env.raise<CORBA::TRANSIENT>(kMinorConnect, CORBA::COMPLETED_NO);
    return -1;
  }
  return fd;
}

void FreeConnection(ClientConnection* c) {
  if (c->fd >= 0) ::close(c->fd);
  delete c;
}

// The cache is keyed by the resolved address, so different names for one server share connections.
// The returned entry stays in the list and has to be given back through Release.
ClientConnection* GetConnection(const std::string& host, std::uint16_t port, Environment& env) {
  std::string ip;
  if (!Resolve(host, ip, env)) return nullptr;
  {
    std::lock_guard lock(g_cache_lock);
    ClientConnection** link = &g_cache;
    while (ClientConnection* c = *link) {
      // Release only marks entries as closed; they are unlinked and freed here, during the next
      // search. The link is not advanced after a removal because it already points at the
      // following entry.
      if (c->state == ClientConnection::kClosed) {
        *link = c->next;
        FreeConnection(c);
        continue;
      }
      if (c->state == ClientConnection::kIdle && c->port == port && c->host == ip) {
        c->state = ClientConnection::kInUse;
        return c;
      }
      link = &c->next;
    }
  }
  // Connecting happens outside the lock, so a slow server does not hold up other threads that use
  // the cache.
  int fd = OpenClientSocket(ip, port, env);
  if (fd < 0) return nullptr;
  auto* c = new (std::nothrow) ClientConnection;
  if (!c) {
    ::close(fd);
    env.raise<CORBA::NO_MEMORY>(kMinorNoConnection, CORBA::COMPLETED_NO);
    return nullptr;
  }
  c->host = ip;
  c->port = port;
  c->fd = fd;
  std::lock_guard lock(g_cache_lock);
  c->next = g_cache;
  g_cache = c;
  return c;
}

// Gives a connection back as idle or closed and clears the caller's pointer, so a second call does
// nothing. The socket is closed at once, but the entry stays in the list for GetConnection to
// free.
void Release(ClientConnection*& c, int state) {
  if (!c) return;
  std::lock_guard lock(g_cache_lock);
  if (state == ClientConnection::kClosed && c->fd >= 0) {
    ::close(c->fd);
    c->fd = -1;
  }
  c->state = state;
  c = nullptr;
}

// A short-lived connection to the same server: tells whether it still accepts.
bool Probe(const std::string& ip, std::uint16_t port, std::uint32_t id) {
  // A separate socket leaves the byte stream of the waiting connection untouched.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, ip.c_str(), &to.sin_addr);
  bool ok = ConnectWithin(fd, to, kProbeMs);
  if (ok) SendCancelRequest(fd, id);
  ::close(fd);
  return ok;
}

// Sends a small request on the connection that is waiting for a reply. It uses its own
// Environment, so a ping that fails leaves the caller's exception state alone.
bool SendPing(ClientConnection& c, const std::vector<std::uint8_t>& key, long elapsed_ms) {
  std::array<std::uint8_t, 64> buffer;
  CdrStream s(buffer);
  Environment env;
  std::uint32_t id = g_ping_id.fetch_add(1);
  // The operation name carries the time waited so far, such as "@@@133" after 133 ms.
  std::string op = "@@@" + std::to_string(elapsed_ms);
  if (!WriteHeader(s, kRequest, env) || !s.WriteULong(0, env) || !s.WriteULong(id, env) ||
      !s.WriteBoolean(true, env) || !s.WriteOctetSeq(key, env) || !s.WriteString(op, env) ||
      !s.WriteULong(0, env) || !SendMessage(c.fd, s))
    return false;
  // Recording the id is what lets ReadReply recognise and drop the answer; an unrecorded one would
  // be taken for a reply with a wrong id.
  c.pings.push_back(id);
  return true;
}

}  // namespace

// Calls made by one thread share one id. That works because a connection carries one call at a
// time and late_ids accounts for answers still owed to earlier calls.
std::uint32_t CallRequestId() { return static_cast<std::uint32_t>(::gettid()) & 0x7FFFFFFFu; }

// The stream begins in the request's own buffer_ and moves to the heap only when a message
// outgrows it.
ClientRequest::ClientRequest(Reference target, std::string operation, bool response_expected)
    : target_(std::move(target)), operation_(std::move(operation)), response_(response_expected),
      id_(CallRequestId()), stream_(buffer_) {}

ClientRequest::~ClientRequest() { Release(connection_, ClientConnection::kIdle); }

// Returns the stream positioned for the arguments, or null with an exception in env. It can be
// called again to resend after invoke returns 3, but the arguments must then be written anew
// because the header write rewinds the stream.
CdrStream* ClientRequest::start(Environment& env) {
  if (!target_ || !target_->profile) {
    env.raise<CORBA::INV_OBJREF>(0, CORBA::COMPLETED_NO);
    return nullptr;
  }
  // The local copy keeps the forwarded profile alive while p refers to it; a forwarded address
  // takes precedence over the original one.
  std::optional<ProfileBody> forward = target_->forward();
  const ProfileBody& p = forward ? *forward : *target_->profile;
  // The old connection is released first so that the search can pick it up again.
  Release(connection_, ClientConnection::kIdle);
  connection_ = GetConnection(p.host, p.port, env);
  if (!connection_) return nullptr;
  if (!WriteHeader(stream_, kRequest, env)) {
    env.raise<CORBA::INTERNAL>(kMinorHeaderRoom, CORBA::COMPLETED_NO);
    return nullptr;
  }
  if (!stream_.WriteULong(0, env) || !stream_.WriteULong(id_, env) || !stream_.WriteBoolean(response_, env) ||
      !stream_.WriteOctetSeq(p.key, env) || !stream_.WriteString(operation_, env) || !stream_.WriteULong(0, env))
    return nullptr;
  return &stream_;
}

// Releases the connection and returns 2, the result for a system exception. References to the
// connection must not be used afterwards, since another thread may take or free it.
int ClientRequest::Fail(int state, Environment&) {
  Release(connection_, state);
  return 2;
}

// Returns 0 after sending a request that expects no response, 2 with an exception in env on a
// local failure, and 3 when start has to be run again; otherwise the status from the reply, with
// the stream at the reply body.
int ClientRequest::invoke(Environment& env) {
  if (!connection_) {
    if (!env.failed()) env.raise<CORBA::BAD_INV_ORDER>(0, CORBA::COMPLETED_NO);
    return 2;
  }
  ClientConnection& c = *connection_;
  if (!SendMessage(c.fd, stream_, env.send_retries, env.retry_pause_ms)) {
    env.raise<CORBA::COMM_FAILURE>(kMinorSend, CORBA::COMPLETED_NO);
    return Fail(ClientConnection::kClosed, env);
  }
  if (!response_) return 0;
  auto sent = SteadyClock::now();
  // A negative timeout skips the watching below and waits without limit, zero watches the server
  // but sets no limit, and a positive value bounds the wait.
  int timeout = env.reply_timeout_ms;
  if (timeout >= 0) {
    bool pings_at_start = !c.pings.empty();
    int wait = std::max(c.estimate_ms, kMinWatchMs);
    for (;;) {
      // Keeps each wait within the time left: with a timeout of 200 ms and a first wait of 133,
      // the next is at most 67. The minimum of 1 keeps poll from getting zero or a negative,
      // endless wait.
      if (timeout > 0) wait = static_cast<int>(std::min<long>(wait, std::max<long>(timeout - MsSince(sent), 1)));
      pollfd p{c.fd, POLLIN, 0};
      int r = ::poll(&p, 1, wait);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        env.raise<CORBA::COMM_FAILURE>(kMinorReceiveError, CORBA::COMPLETED_MAYBE);
        return Fail(ClientConnection::kClosed, env);
      }
      if (r > 0) break;
      long elapsed = MsSince(sent);
      if (timeout != 0 && elapsed >= timeout) {
        // The answer may still arrive, so its id is noted for a later call on this connection to
        // discard. This must precede Fail, which makes the connection available to other threads.
        c.late_ids.push_back(id_);
        env.raise<CORBA::COMM_FAILURE>(kMinorReplyTimeout, CORBA::COMPLETED_MAYBE);
        return Fail(ClientConnection::kIdle, env);
      }
      // Silence alone does not end the call; a server that no longer accepts connections does.
      if (!Probe(c.host, c.port, id_)) {
        env.raise<CORBA::COMM_FAILURE>(kMinorConnect, CORBA::COMPLETED_MAYBE);
        return Fail(ClientConnection::kClosed, env);
      }
      const ProfileBody& target = target_->forward() ? *target_->forward() : *target_->profile;
      // Pings are sent only during the first 500 ms; after that the server is just probed, at
      // intervals of up to 2 seconds.
      if (MsSince(sent) > kProbeMs) wait = kLongWatchMs;
      else SendPing(c, target.key, MsSince(sent));
    }
    // With pings still unanswered from before, the socket may have become readable through their
    // replies, so the time would say nothing about this call.
    if (!pings_at_start) {
      long sample = MsSince(sent);
      if (sample <= kProbeMs) {
        // Moving average: an old value of 100 ms and a sample of 200 give 110, so the next call
        // first waits 220 ms before it probes.
        c.average_ms = 0.1 * static_cast<double>(sample) + 0.9 * c.average_ms;
        c.estimate_ms = static_cast<int>(2 * c.average_ms);
      }
    }
  }
  int left = -1;
  // At least 1 ms is left so that a reply already waiting in the socket can still be read at the
  // deadline.
  if (timeout > 0) left = static_cast<int>(std::max<long>(timeout - MsSince(sent), 1));
  return ReadReply(left, env);
}

// Reads messages until one answers this call, dropping replies to pings and to timed-out calls.
// Each reply is parsed in wire order: service contexts, request id, status, then body.
int ClientRequest::ReadReply(int timeout_ms, Environment& env) {
  ClientConnection& c = *connection_;
  ReceiveLimits limits;
  limits.timeout_ms = timeout_ms;
  for (;;) {
    Environment read_env;
    std::uint8_t type = ReceiveMessage(c.fd, stream_, read_env, limits);
    // kMessageError is both a message type a peer can send and the receiver's failure result; only
    // the exception in read_env tells them apart. One sent by the peer is handled below as an
    // unexpected type.
    if (type == kMessageError && read_env.failed()) {
      auto* e = read_env.system_exception();
      bool timed_out = e && e->minor() == kMinorReplyTimeout;
      env.exception(read_env.take());
      if (timed_out) {
        c.late_ids.push_back(id_);
        return Fail(ClientConnection::kIdle, env);
      }
      SendFixed(c.fd, kMessageError);
      return Fail(ClientConnection::kClosed, env);
    }
    // In GIOP this message means that outstanding requests were not processed, so the call may be
    // sent again. Clearing the forward makes the next start use the original profile; the sum
    // gives 3.
    if (type == kCloseConnection) {
      target_->forward(std::nullopt);
      return Fail(ClientConnection::kClosed, env) + 1;
    }
    if (type != kReply) {
      SendFixed(c.fd, kMessageError);
      env.raise<CORBA::COMM_FAILURE>(kMinorUnexpected, CORBA::COMPLETED_MAYBE);
      return Fail(ClientConnection::kClosed, env);
    }
    std::uint32_t id = 0, status = 0;
    if (!SkipServiceContexts(stream_, env) || !stream_.ReadULong(id, env)) {
      SendFixed(c.fd, kMessageError);
      return Fail(ClientConnection::kClosed, env);
    }
    if (auto ping = std::find(c.pings.begin(), c.pings.end(), id); ping != c.pings.end()) {
      c.pings.erase(ping);
      continue;
    }
    if (auto late = std::find(c.late_ids.begin(), c.late_ids.end(), id); late != c.late_ids.end()) {
      // The answer of a call that timed out earlier (of the same id, the
      // earlier answer comes first): dropped.
      c.late_ids.erase(late);
      continue;
    }
    if (id != id_) {
      SendFixed(c.fd, kMessageError);
      env.raise<CORBA::MARSHAL>(kMinorChangedId, CORBA::COMPLETED_YES);
      return Fail(ClientConnection::kClosed, env);
    }
    if (!stream_.ReadULong(status, env)) {
      SendFixed(c.fd, kMessageError);
      return Fail(ClientConnection::kClosed, env);
    }
    // Other statuses go straight to the caller, and the connection stays in use until the next
    // start or the destructor releases it.
    if (status != kLocationForward) return static_cast<int>(status);
    ReferenceData forward;
    if (!ReadReference(stream_, forward, env) || !forward.profile) {
      if (!env.failed()) env.raise<CORBA::INV_OBJREF>(0, CORBA::COMPLETED_NO);
      SendFixed(c.fd, kMessageError);
      return Fail(ClientConnection::kClosed, env);
    }
    // The new address is stored in the target itself, where the next start finds it.
    target_->forward(forward.profile);
    Release(connection_, ClientConnection::kIdle);
    return 3;
  }
}

// Frees entries whatever their state, so no ClientRequest may still hold a connection when this
// runs.
void CloseClientConnections() {
  std::lock_guard lock(g_cache_lock);
  while (ClientConnection* c = g_cache) {
    g_cache = c->next;
    FreeConnection(c);
  }
}

}  // namespace modalorb
