/*
 * Serves IIOP requests over TCP with one polling loop and a pool of worker threads. Starting the
 * adapter settles host and port, which must come before objects are registered, because their
 * references carry both; registering puts an object in a slot table whose index becomes its key.
 * The loop accepts connections, gathers whole messages and queues them, and a worker finds the
 * object and its handler, runs it and sends the reply itself. A connection record passes from loop
 * to worker and back through its busy flag: while it is set, the loop neither reads nor closes
 * that connection. An eventfd wakes the loop when a record comes back or the adapter stops.
 */
#include "modalorb/adapter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace modalorb {

namespace {

constexpr std::int32_t kMinorBadThreads = -3576;
constexpr std::int32_t kMinorBadPort = -3578;
constexpr std::int32_t kMinorNoHost = -2303;
constexpr std::int32_t kMinorNoSocket = -2287;
constexpr std::int32_t kMinorBind = -2300;
constexpr std::int32_t kMinorListen = -2299;
constexpr std::int32_t kMinorNoWake = -1788;
constexpr std::int32_t kMinorNoThread = -1791;
constexpr std::int32_t kMinorWait = -2298;
constexpr std::int32_t kMinorNoObject = -3580;
constexpr std::int32_t kMinorNoOperation = -3324;
constexpr std::int32_t kMinorNoReplyRoom = -2814;
constexpr std::size_t kReplyBuffer = 357;
constexpr int kReplySendTimeoutMs = 5000;
// An object registered under this type id gets slot 0 if it is free, and ServeLocate looks there
// for the key "NameService".
constexpr const char* kNamingContextId = "IDL:omg.org/CosNaming/NamingContext:1.0";

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The present flags are read first so that setting this one keeps the others.
void SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

// A value may be joined to its letter or be the next argument, so "-t8" and "-t 8" mean the same;
// words with other first letters are passed over. On false, env holds the BAD_PARAM.
bool ParseBoaOptions(int argc, char** argv, BoaOptions& options, Environment& env) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (!a) continue;
    while (*a == '-') ++a;
    char c = *a;
    if (c != 'A' && c != 'P' && c != 't') continue;
    std::string value = a + 1;
    // Advancing i consumes the value, so it is not itself read as an option on the next turn.
    if (value.empty() && i + 1 < argc && argv[i + 1]) value = argv[++i];
    if (c == 'A') {
      options.host = value;
    } else if (c == 'P') {
      ::setenv("ZELMO_PORTNUM", value.c_str(), 1);
    } else {
      // Digits only; a count past 1,024 would only exhaust the process.
      if (!AllDigits(value) || value.size() > 4 || std::stoul(value) > kMaxThreads) {
        env.raise<CORBA::BAD_PARAM>(kMinorBadThreads, CORBA::COMPLETED_NO);
        return false;
      }
      // The length test came before stoul, so a long row of digits cannot make it throw. "0012" is
      // 12, and 0 selects the default of 3.
      unsigned n = static_cast<unsigned>(std::stoul(value));
      options.threads = n == 0 ? 3 : n;
    }
  }
  // The port option was stored in this variable above, so it overrides an inherited value and both
  // go through the same check. Without the variable the port keeps its default.
  if (const char* port = std::getenv("ZELMO_PORTNUM")) {
    // Read as a floating-point number in the C locale: "2000.5" is port 2000.
    char* end = nullptr;
    // A program locale with a decimal comma would otherwise end the number at the point.
    locale_t c_locale = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
    double v = c_locale ? ::strtod_l(port, &end, c_locale) : std::strtod(port, &end);
    if (c_locale) ::freelocale(c_locale);
    // Written as a negation so that NaN is refused too. Text without a number reads as 0 and is
    // refused as well.
    if (!(v > 0 && v <= 65535)) {
      env.raise<CORBA::BAD_PARAM>(kMinorBadPort, CORBA::COMPLETED_NO);
      return false;
    }
    options.port = static_cast<std::uint16_t>(v);
  }
  return true;
}

void WorkerThread::run() {
  for (;;) {
    WorkItem item = pool_.queue_.pop();
    // A null record means the queue was closed. The second test drops a message taken just as the
    // adapter stops.
    if (!item.record || pool_.stop_.load()) return;
    ConnectionRecord& record = *item.record;
    Environment env;
    std::memcpy(env.peer, record.peer, sizeof env.peer - 1);
    if (!pool_.serve(record, *item.message, env)) {
      // Only a worker holding the record touches its socket now.
      ::shutdown(record.fd, SHUT_RDWR);
      ::close(record.fd);
      record.fd = -1;
    }
    // The idle time starts again here, after the reply, so a slow handler does not use up the
    // connection's allowance.
    record.last_message = std::chrono::steady_clock::now();
    // This store gives the record back to the loop, so the descriptor and the time must be written
    // before it. The wake follows because the loop left the connection out of its poll set and
    // would not otherwise notice it.
    record.busy.store(0);
    pool_.Wake();
  }
}

// The workers are joined before any descriptor is closed, so none can still be sending on one. If
// the adapter was already stopped, the first call returns at once.
BOAImpl::~BOAImpl() {
  deactivate_impl();
  for (auto& r : records_)
    if (r->fd >= 0) ::close(r->fd);
  if (wake_ >= 0) ::close(wake_);
}

// Until the listener is in the list, each failure closes the socket itself; after that the
// destructor cleans up, including workers already started. On false, env holds the reason.
bool BOAImpl::Start(const BoaOptions& options, const AdapterLimits& limits, Environment& env) {
  limits_ = limits;
  if (limits_.max_connections < 1) limits_.max_connections = 1;
  // Must happen before the workers start. A record is busy while its message is queued, so one
  // entry per connection is enough.
  queue_.resize(static_cast<std::size_t>(limits_.max_connections));
  host_ = options.host;
  if (host_.empty()) {
    // The last byte is kept out of the call and stays zero, so a name cut short is still
    // terminated.
    char name[512] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
      env.raise<CORBA::INITIALIZE>(kMinorNoHost, CORBA::COMPLETED_NO);
      return false;
    }
    host_ = name;
  }
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    env.raise<CORBA::NO_RESOURCES>(kMinorNoSocket, CORBA::COMPLETED_NO);
    return false;
  }
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(options.port);
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  // inet_pton takes only a dotted IPv4 address, so a host name is refused here. An empty setting
  // leaves the socket on all interfaces.
  if (!limits_.listen_address.empty() && ::inet_pton(AF_INET, limits_.listen_address.c_str(), &addr.sin_addr) != 1) {
    ::close(fd);
    env.raise<CORBA::INITIALIZE>(kMinorBind, CORBA::COMPLETED_NO);
    return false;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    env.raise<CORBA::INITIALIZE>(kMinorBind, CORBA::COMPLETED_NO);
    return false;
  }
  if (::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    env.raise<CORBA::INITIALIZE>(kMinorListen, CORBA::COMPLETED_NO);
    return false;
  }
  // Accept loops until no connection is left; on a blocking socket its last call would hang the
  // whole loop.
  SetNonBlocking(fd);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // Read back from the socket because port 0 lets the kernel choose; references need the real
  // number.
  port_ = ntohs(addr.sin_port);
  // The listener shares the list so that one poll covers it; its flag keeps it out of counts,
  // deadlines and the choice of a victim.
  auto listener = std::make_unique<ConnectionRecord>();
  listener->fd = fd;
  listener->listener = true;
  {
    std::lock_guard lock(records_lock_);
    records_.push_front(std::move(listener));
  }
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    env.raise<CORBA::INITIALIZE>(kMinorNoWake, CORBA::COMPLETED_NO);
    return false;
  }
  for (unsigned i = 0; i < options.threads; ++i) {
    auto worker = std::make_unique<WorkerThread>(*this);
    if (worker->start() != 0) {
      env.raise<CORBA::INITIALIZE>(kMinorNoThread, CORBA::COMPLETED_NO);
      return false;
    }
    workers_.push_back(std::move(worker));
  }
  return true;
}

void BOAImpl::Wake() {
  if (wake_ < 0) return;
  std::uint64_t one = 1;
  // The result can be ignored: if the counter is too full to add to, the descriptor is already
  // readable and the loop wakes anyway. Several wakes before one read merge into one.
  [[maybe_unused]] ssize_t k = ::write(wake_, &one, sizeof one);
}

std::size_t BOAImpl::connection_count() {
  std::lock_guard lock(records_lock_);
  std::size_t n = 0;
  for (auto& r : records_)
    if (!r->listener && r->fd >= 0) ++n;
  return n;
}

void BOAImpl::deactivate_impl() {
  // Only the first caller does the work, so the destructors can call this again.
  if (stop_.exchange(1) == 1) return;
  {
    // Shut the sockets first, so that a worker blocked in a send returns.
    std::lock_guard lock(records_lock_);
    for (auto& r : records_)
      if (r->fd >= 0) ::shutdown(r->fd, SHUT_RDWR);
  }
  queue_.close();  // every worker ends at its next take
  for (auto& w : workers_) w->join();
  // The loop may sit in poll without a time-out; the wake makes it look at stop_ and return.
  Wake();
}

// Closes the socket and drops a partial message but leaves the record in the list, where fd -1
// marks it for erasing. Pointers to it held for the current poll pass thus stay valid, and a
// second call does no harm.
void BOAImpl::CloseRecord(ConnectionRecord& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  r.body.reset();
  r.header_got = r.body_got = r.body_size = 0;
}

namespace {

// A connection that has sent nothing yet is spared this long while others
// can make room: its peer may not have run since its connect.
constexpr auto kNewcomerGrace = std::chrono::milliseconds(1000);

// The connection to close first for a newcomer: the one that has gone the
// longest without a whole message (since its accept or its last one),
// whether it sends nothing or trickles a message that never ends. One that
// has sent no byte since its accept within the grace goes only when no other
// can, so that peers which reconnect as fast as they are closed cannot take a
// caller's connection before its request arrives. A connection a worker
// holds is never taken.
class RoomCandidate {
 public:
  explicit RoomCandidate(std::chrono::steady_clock::time_point now) : now_(now) {}
  void Consider(ConnectionRecord& r) {
    if (r.busy.load()) return;
    const bool spared = !r.heard && now_ - r.last_message < kNewcomerGrace;
    // Keeps the present best if only the new one is spared, or if both are alike and the best is
    // at least as old. For example, a silent connection accepted 200 ms ago is spared, so one
    // heard from 100 ms ago is chosen although it is younger.
    if (best_ && (best_spared_ < spared || (best_spared_ == spared && best_->last_message <= r.last_message))) return;
    best_ = &r;
    best_spared_ = spared;
  }
  ConnectionRecord* get() const { return best_; }

 private:
  std::chrono::steady_clock::time_point now_;
  ConnectionRecord* best_ = nullptr;
  bool best_spared_ = false;
};

}  // namespace

// Called before the newcomer is added, so closing one at the limit keeps the total within it.
// Returns false when workers hold all the candidates, and the newcomer is then turned away.
bool BOAImpl::MakeRoom(const char* peer) {
  const auto limit = static_cast<std::size_t>(limits_.max_connections);
  std::lock_guard lock(records_lock_);
  std::size_t all = 0, same = 0;
  const auto now = std::chrono::steady_clock::now();
  RoomCandidate any(now), mine(now);
  for (auto& r : records_) {
    if (r->listener || r->fd < 0) continue;
    const bool same_peer = std::strcmp(r->peer, peer) == 0;
    ++all;
    any.Consider(*r);
    if (same_peer) {
      ++same;
      mine.Consider(*r);
    }
  }
  ConnectionRecord* victim = nullptr;
  if (same >= limit) victim = mine.get();
  else if (all >= limit) victim = any.get();
  else return true;
  if (!victim) return false;
  CloseRecord(*victim);
  return true;
}

void BOAImpl::Accept(ConnectionRecord& listener) {
  for (;;) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    int fd = ::accept4(listener.fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // Normally the backlog is empty now. After another error the next poll reports the listener
    // again if connections still wait.
    if (fd < 0) return;
    char address[20] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
    // Idle connections never lock a caller out: the oldest makes room.
    if (!MakeRoom(address)) {
      ::close(fd);
      continue;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto r = std::make_unique<ConnectionRecord>();
    r->fd = fd;
    std::memcpy(r->peer, address, sizeof r->peer);
    r->last_message = std::chrono::steady_clock::now();
    // Taken only now because MakeRoom locks the same mutex. The records are held by pointer, so
    // adding one does not move those the loop refers to.
    std::lock_guard lock(records_lock_);
    records_.push_front(std::move(r));
  }
}

// Reads what the socket holds of the current message, never past it; a
// whole message goes to the work queue and the record is busy until served.
void BOAImpl::ReadAvailable(ConnectionRecord& r) {
  // Progress lives in the record, so a message may arrive over many calls; each turn asks only for
  // the rest of the header or of the body.
  for (;;) {
    std::uint8_t* into;
    std::size_t want;
    if (r.header_got < kHeaderSize) {
      into = r.header + r.header_got;
      want = kHeaderSize - r.header_got;
    } else {
      into = r.body->Data() + kHeaderSize + r.body_got;
      want = r.body_size - r.body_got;
    }
    ssize_t k = want ? ::recv(r.fd, into, want, 0) : 0;
    if (want && k == 0) {
      CloseRecord(r);
      return;
    }
    if (k < 0) {
      if (errno == EINTR) continue;
      // An empty socket is no error: the partial message stays in the record until the next poll.
      if (errno != EAGAIN && errno != EWOULDBLOCK) CloseRecord(r);
      return;
    }
    if (k > 0) r.heard = true;
    // The receive time-out runs from this first byte of a message, not from later ones.
    if (r.header_got == 0 && k > 0) r.started = std::chrono::steady_clock::now();
    if (r.header_got < kHeaderSize) {
      r.header_got += static_cast<std::size_t>(k);
      if (r.header_got < kHeaderSize) continue;
      Environment env;
      MessageHeader h;
      if (!ParseHeader(r.header, h, env)) {
        CloseRecord(r);
        return;
      }
      // Checked before the allocation, so a size merely claimed in a header cannot make the loop
      // reserve that much memory.
      if (h.size > limits_.max_message) {
        // The loop never waits on one peer's socket: the answer goes if there is room.
        SendFixed(r.fd, kMessageError, 0);
        CloseRecord(r);
        return;
      }
      r.body = std::make_unique<CdrStream>(kHeaderSize + h.size);
      // A stream with less room than asked for must be given up here, before the copy and the
      // reads write into it.
      if (r.body->Capacity() < kHeaderSize + h.size) {
        CloseRecord(r);
        return;
      }
      // The header goes along because serve reads the message type from the same buffer.
      std::memcpy(r.body->Data(), r.header, kHeaderSize);
      r.body->BeginBody(h.size, h.swap);
      r.body_size = h.size;
      r.body_got = 0;
    } else {
      r.body_got += static_cast<std::size_t>(k);
    }
    // A message without a body is complete as soon as its header is, so this test also follows the
    // header branch.
    if (r.body_got == r.body_size) {
      WorkItem item{&r, std::move(r.body)};
      r.header_got = r.body_got = r.body_size = 0;
      // Set before the push: a worker could otherwise finish and clear the flag first, and setting
      // it afterwards would keep the connection out of the poll set for good. Once pushed, the
      // record belongs to the worker, so the counters are reset earlier and nothing touches it
      // afterwards.
      r.busy.store(1);
      queue_.push(std::move(item));
      return;
    }
  }
}

// When the loop closes the connection unless a message completes: a message
// under way has the receive time-out from its first byte, and no connection
// outlives the idle time-out since its last whole message, however slowly
// bytes trickle in.
std::optional<std::chrono::steady_clock::time_point> BOAImpl::Deadline(const ConnectionRecord& r) const {
  // A negative limit switches that time-out off. With 60 s idle and 10 s receive, a message begun
  // 20 s after the last one must end at 30 s, but one begun at 55 s must end at 60 s, not 65.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (limits_.idle_timeout_ms >= 0) deadline = r.last_message + std::chrono::milliseconds(limits_.idle_timeout_ms);
  if (r.receiving() && limits_.receive_timeout_ms >= 0) {
    const auto receive = r.started + std::chrono::milliseconds(limits_.receive_timeout_ms);
    if (!deadline || receive < *deadline) deadline = receive;
  }
  return deadline;
}

// Returns when the adapter stops or, with env raised, when poll fails. The poll set is rebuilt on
// each pass, because records come and go and change hands between passes.
void BOAImpl::impl_is_ready(Environment& env) {
  std::vector<pollfd> fds;
  std::vector<ConnectionRecord*> owners;
  for (;;) {
    if (stop_.load()) return;
    fds.clear();
    owners.clear();
    // Entry 0 is the wake descriptor and has no owner; from 1 on, fds and owners match index by
    // index.
    fds.push_back({wake_, POLLIN, 0});
    owners.push_back(nullptr);
    auto now = std::chrono::steady_clock::now();
    int timeout = -1;
    {
      std::lock_guard lock(records_lock_);
      for (auto it = records_.begin(); it != records_.end();) {
        ConnectionRecord& r = **it;
        // Tested before anything else in the record, since a worker may be changing its
        // descriptor.
        if (r.busy.load()) {
          ++it;
          continue;
        }
        // Records are erased only during this rebuild, when no owner pointer from the last pass is
        // used any more.
        if (r.fd < 0) {
          it = records_.erase(it);
          continue;
        }
        if (!r.listener) {
          const auto deadline = Deadline(r);
          if (deadline && *deadline <= now) {
            // A message begun and not finished in time (the peer is stuck or
            // hostile), or no message for the whole idle time: the slot goes to others.
            CloseRecord(r);
            it = records_.erase(it);
            continue;
          }
          if (deadline) {
            // The cast cuts off fractions, so 250.7 ms becomes 251 here. Without the added one, a
            // rest below 1 ms would give a time-out of 0 and the loop would spin.
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count()) + 1;
            if (timeout < 0 || left < timeout) timeout = left;
          }
        }
        fds.push_back({r.fd, POLLIN, 0});
        owners.push_back(&r);
        ++it;
      }
    }
    int n = ::poll(fds.data(), fds.size(), timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      env.raise<CORBA::INITIALIZE>(kMinorWait, CORBA::COMPLETED_NO);
      return;
    }
    if (fds[0].revents & POLLIN) {
      std::uint64_t value = 0;
      // Reading resets the counter; left unread, it would make each later poll return at once.
      [[maybe_unused]] ssize_t k = ::read(wake_, &value, sizeof value);
      if (stop_.load()) return;
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      // Accept may have closed this record earlier in the pass to make room. It still exists, and
      // a read from descriptor -1 merely fails.
      ConnectionRecord& r = *owners[i];
      if (r.listener) {
        Accept(r);
      } else if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        ReadAvailable(r);
      }
    }
  }
}

bool BOAImpl::SendSystemException(int fd, std::uint32_t request_id, Environment& env) {
  CORBA::SystemException* e = env.system_exception();
  // Stands in when env holds no system exception, for example after a handler that wrote nothing.
  CORBA::UNKNOWN unknown(0, CORBA::COMPLETED_MAYBE);
  const CORBA::SystemException& body = e ? *e : unknown;
  std::array<std::uint8_t, kReplyBuffer> buffer;
  // A fresh stream, so nothing of a half-written reply goes out. The separate environment keeps
  // write errors apart from the exception being sent.
  CdrStream s(buffer);
  Environment scratch;
  bool sent = true;
  if (WriteHeader(s, kReply, scratch) && s.WriteULong(0, scratch) && s.WriteULong(request_id, scratch) &&
      WriteSystemExceptionBody(s, body, scratch)) {
    s.PatchULong(8, static_cast<std::uint32_t>(s.Offset() - kHeaderSize));
    sent = SendAll(fd, s.Data(), s.Offset(), kReplySendTimeoutMs);
  }
  // Cleared only after the body is written, because body may refer to the exception env holds.
  env.clear();
  return sent;
}

// The result says whether the connection stays open; on false the worker closes it.
bool BOAImpl::serve(ConnectionRecord& record, CdrStream& message, Environment& env) {
  env.byte_order = message.swap() ? 0 : 1;
  switch (message.Data()[7]) {
    case kRequest: return ServeRequest(record, message, env);
    // Nothing is left to cancel: the next message of a connection is read only after the one
    // before it has been served.
    case kCancelRequest: return true;
    case kLocateRequest: return ServeLocate(record, message, env);
    default:
      SendFixed(record.fd, kMessageError);
      return false;
  }
}

bool BOAImpl::ServeRequest(ConnectionRecord& record, CdrStream& in, Environment& env) {
  std::uint32_t id = 0;
  bool response = false;
  in.read_completion = CORBA::COMPLETED_NO;
  if (!SkipServiceContexts(in, env) || !in.ReadULong(id, env) || !in.ReadBoolean(response, env)) {
    // Without a request id there is nothing to answer: tell the peer and close,
    // rather than leave it waiting.
    SendFixed(record.fd, kMessageError);
    return false;
  }
  std::vector<std::uint8_t> key, principal;
  std::string operation;
  // The id is known from here on, so a bad remainder gets an exception reply and the connection
  // can go on. A caller that expects no response gets nothing, and the result is true.
  if (!in.ReadOctetSeq(key, env) || !in.ReadString(operation, env) || !in.ReadOctetSeq(principal, env))
    return !response || SendSystemException(record.fd, id, env);
  // Errors from here on may come from the handler reading its arguments, when it can no longer be
  // said that nothing was done.
  in.read_completion = CORBA::COMPLETED_MAYBE;
  CORBA::Object* object = boa_.lookup(key);
  CORBA::Object::Handler handler = object ? object->_find_operation(operation) : nullptr;
  if (!object) env.raise<CORBA::OBJECT_NOT_EXIST>(kMinorNoObject, CORBA::COMPLETED_NO);
  else if (!handler) env.raise<CORBA::BAD_OPERATION>(kMinorNoOperation, CORBA::COMPLETED_NO);
  if (env.failed()) return !response || SendSystemException(record.fd, id, env);
  if (!response) {
    // The null stream tells the handler that no reply is wanted; an exception it raises is not
    // sent either.
    handler(object->_impl() ? object->_impl() : object, in, nullptr, env);
    return true;
  }
  std::array<std::uint8_t, kReplyBuffer> buffer;
  CdrStream out(buffer);
  if (!WriteHeader(out, kReply, env) || !out.WriteULong(0, env) || !out.WriteULong(id, env)) {
    env.raise<CORBA::NO_MEMORY>(kMinorNoReplyRoom, CORBA::COMPLETED_NO);
    return SendSystemException(record.fd, id, env);
  }
  // The handler writes from the reply status on. If the offset has not moved there is no valid
  // reply, and the peer gets an exception instead.
  std::size_t before = out.Offset();
  handler(object->_impl() ? object->_impl() : object, in, &out, env);
  if (env.failed() || out.Offset() == before) return SendSystemException(record.fd, id, env);
  out.PatchULong(8, static_cast<std::uint32_t>(out.Offset() - kHeaderSize));
  // A reply not sent whole would leave the peer a broken stream: close it.
  return SendAll(record.fd, out.Data(), out.Offset(), kReplySendTimeoutMs);
}

bool BOAImpl::ServeLocate(ConnectionRecord& record, CdrStream& in, Environment& env) {
  std::uint32_t id = 0;
  in.read_completion = CORBA::COMPLETED_NO;
  if (!in.ReadULong(id, env)) {
    SendFixed(record.fd, kMessageError);
    return false;
  }
  std::vector<std::uint8_t> key;
  // A key that cannot be read names no object here: the answer is still a
  // LocateReply, as the peer's request asks for.
  const bool key_read = in.ReadOctetSeq(key, env);
  if (!key_read) env.clear();
  std::array<std::uint8_t, kReplyBuffer> buffer;
  CdrStream out(buffer);
  if (!WriteHeader(out, kLocateReply, env) || !out.WriteULong(id, env)) return true;
  if (!key_read) key.clear();
  static constexpr std::string_view kNameService = "NameService";
  bool name_service = key.size() == kNameService.size() && std::memcmp(key.data(), kNameService.data(), key.size()) == 0;
  // Slot 0 has the key of four zero octets. If a root with a reference is there, the peer is
  // forwarded to it and calls with that key from then on.
  CORBA::Object* root = name_service ? boa_.lookup({0, 0, 0, 0}) : nullptr;
  if (root && root->_reference()) {
    if (!out.WriteULong(kObjectForward, env) || !WriteReference(out, *root->_reference(), env)) return true;
  } else {
    // A registered key is here: peers such as omniORB ask before their first call.
    if (!out.WriteULong(key_read && boa_.lookup(key) ? kObjectHere : kUnknownObject, env)) return true;
  }
  // The body length is known only now, so the size field at octet 8 is filled in last, without the
  // header's own length.
  out.PatchULong(8, static_cast<std::uint32_t>(out.Offset() - kHeaderSize));
  return SendAll(record.fd, out.Data(), out.Offset(), kReplySendTimeoutMs);
}

}  // namespace modalorb

namespace CORBA {

namespace {
std::atomic<BOA*> g_boa{nullptr};
}

BOA::BOA() : impl_(*this) { g_boa.store(this); }

BOA::~BOA() {
  // The workers look objects up in this object's table, so they must have ended before its members
  // go.
  impl_.deactivate_impl();
  BOA* self = this;
  // Clears the global only if it still names this adapter; one created later stays registered.
  g_boa.compare_exchange_strong(self, nullptr);
}

BOA* BOA::instance() { return g_boa.load(); }

modalorb::Reference BOA::obj_is_ready(Object* object, const char* type_id, Environment& env) {
  std::lock_guard lock(table_lock_);
  std::uint32_t slot = 0;
  bool found = false;
  if (type_id && std::strcmp(type_id, modalorb::kNamingContextId) == 0 && !table_[0]) {
    found = true;
  } else {
    // The search goes on from the last slot given out, so a freed slot is normally not reused at
    // once and an old key does not soon reach a new object. After one full round without a free
    // slot, the table is full.
    for (int tries = 0; tries < modalorb::kObjectSlots; ++tries) {
      ++counter_;
      slot = counter_ % modalorb::kObjectSlots;
      if (!table_[slot]) {
        found = true;
        break;
      }
    }
  }
  if (!found) {
    env.raise<CORBA::NO_MEMORY>(-3326, CORBA::COMPLETED_MAYBE);
    return nullptr;
  }
  auto ref = std::make_shared<modalorb::ReferenceData>();
  ref->type_id = type_id ? type_id : "";
  modalorb::ProfileBody p;
  p.host = impl_.host();
  p.port = impl_.port();
  // The key is the slot number, low octet first: slot 300 becomes 2C 01 00 00. lookup and
  // remove_object read it back in the same order.
  p.key = {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8),
           static_cast<std::uint8_t>(slot >> 16), static_cast<std::uint8_t>(slot >> 24)};
  ref->profile = std::move(p);
  // The table keeps a plain pointer and does not own the object, which must be taken out with
  // remove_object before it is destroyed.
  table_[slot] = object;
  object->_reference(ref);
  return ref;
}

void BOA::remove_object(Object* object) {
  if (!object || !object->_reference() || !object->_reference()->profile) return;
  const auto& key = object->_reference()->profile->key;
  std::lock_guard lock(table_lock_);
  if (key.size() < 4) return;
  // The top octet is widened before the shift; as a plain int it could run into the sign bit.
  std::uint32_t slot = key[0] | (key[1] << 8) | (key[2] << 16) | (std::uint32_t{key[3]} << 24);
  // The comparison leaves the slot alone if it has since been given to another object.
  if (slot < static_cast<std::uint32_t>(modalorb::kObjectSlots) && table_[slot] == object) table_[slot] = nullptr;
}

// The key comes from the peer, so length and range are checked before the table is touched. Octets
// after the fourth are ignored, and a free slot gives null just as a bad key does.
Object* BOA::lookup(const std::vector<std::uint8_t>& key) {
  if (key.size() < 4) return nullptr;
  std::uint32_t slot = key[0] | (key[1] << 8) | (key[2] << 16) | (std::uint32_t{key[3]} << 24);
  if (slot >= static_cast<std::uint32_t>(modalorb::kObjectSlots)) return nullptr;
  std::lock_guard lock(table_lock_);
  return table_[slot];
}

BOA* ORB::BOA_init(int argc, char** argv, const char*, Environment& env, const modalorb::AdapterLimits& limits) {
  modalorb::BoaOptions options;
  if (!modalorb::ParseBoaOptions(argc, argv, options, env)) return nullptr;
  // Held locally until Start succeeds, so a failure destroys it and leaves boa_ as it was.
  // Afterwards the ORB owns the adapter and the caller gets a plain pointer.
  auto boa = std::make_unique<BOA>();
  if (!boa->impl().Start(options, limits, env)) return nullptr;
  boa_ = std::move(boa);
  return boa_.get();
}

std::unique_ptr<ORB> ORB_init(int, char**, const char*, Environment& env) {
  // The nothrow form yields null instead of throwing, so lack of memory reaches the caller through
  // env.
  auto orb = std::unique_ptr<ORB>(new (std::nothrow) ORB);
  if (!orb) env.raise<CORBA::NO_MEMORY>(-3838, CORBA::COMPLETED_NO);
  return orb;
}

}  // namespace CORBA
