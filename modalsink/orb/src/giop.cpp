/*
 * Frames, sends and receives GIOP 1.0 messages on a socket. A sender calls WriteHeader, appends
 * the body to the stream and calls SendMessage, which fills in the size; ReceiveMessage checks the
 * header, loads the whole message into the stream and leaves it at the first body byte. Small
 * fixed messages are built on the stack and bypass the stream. The waiting loops use a deadline
 * rather than a timeout per step, so a peer that trickles data cannot stretch the limit.
 */
#include "modalorb/giop.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace modalorb {

namespace {

using SteadyClock = std::chrono::steady_clock;

int RemainingMs(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  // A negative value would make poll wait forever, so a passed deadline becomes 0.
  return left < 0 ? 0 : static_cast<int>(left);
}

enum class ReadResult { kOk, kClosed, kError, kTimeout };

// Reads exactly n bytes, waiting at most until the deadline when one is given.
ReadResult ReadExactly(int fd, std::uint8_t* out, std::size_t n, bool limited, SteadyClock::time_point deadline) {
  std::size_t got = 0;
  // A message body of zero bytes succeeds at once without touching the socket.
  while (got < n) {
    pollfd p{fd, POLLIN, 0};
    int wait = limited ? RemainingMs(deadline) : -1;
    int r = ::poll(&p, 1, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      return ReadResult::kError;
    }
    if (r == 0) return ReadResult::kTimeout;
    ssize_t k = ::recv(fd, out + got, n - got, 0);
    if (k == 0) return ReadResult::kClosed;
    if (k < 0) {
      // Readiness reported by poll can be gone by the time of recv, so these errors lead back to
      // waiting.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return errno == ECONNRESET ? ReadResult::kClosed : ReadResult::kError;
    }
    got += static_cast<std::size_t>(k);
  }
  return ReadResult::kOk;
}

void RaiseRead(ReadResult r, Environment& env) {
  switch (r) {
    case ReadResult::kClosed: env.raise<CORBA::COMM_FAILURE>(kMinorPeerClosed, CORBA::COMPLETED_MAYBE); break;
    // ClientRequest::ReadReply checks for this minor code to tell a timeout from a broken
    // connection.
    case ReadResult::kTimeout: env.raise<CORBA::COMM_FAILURE>(kMinorReplyTimeout, CORBA::COMPLETED_MAYBE); break;
    default: env.raise<CORBA::COMM_FAILURE>(kMinorReceiveError, CORBA::COMPLETED_MAYBE); break;
  }
}

}  // namespace

// Needs 12 readable bytes. It accepts version 1.0 only and reports a wrong magic or version as
// MARSHAL.
bool ParseHeader(const std::uint8_t* b, MessageHeader& h, Environment& env) {
  if (std::memcmp(b, "GIOP", 4) != 0) {
    env.raise<CORBA::MARSHAL>(kMinorBadMagic, CORBA::COMPLETED_MAYBE);
    return false;
  }
  if (b[4] != 1 || b[5] != 0) {
    env.raise<CORBA::MARSHAL>(kMinorBadVersion, CORBA::COMPLETED_MAYBE);
    return false;
  }
  h.flag = b[6];
  // Flag 1 means little-endian, the order the stream reads directly; other values are read as
  // big-endian. A size of 256 is thus 00 01 00 00 with flag 1 and 00 00 01 00 with flag 0.
  h.swap = b[6] != 1;
  h.type = b[7];
  env.byte_order = b[6];
  if (h.swap) {
    h.size = (std::uint32_t{b[8]} << 24) | (std::uint32_t{b[9]} << 16) | (std::uint32_t{b[10]} << 8) | b[11];
  } else {
    h.size = (std::uint32_t{b[11]} << 24) | (std::uint32_t{b[10]} << 16) | (std::uint32_t{b[9]} << 8) | b[8];
  }
  return true;
}

// Rewinds first, so whatever the stream held is overwritten. The size field stays zero until
// SendMessage patches it.
bool WriteHeader(CdrStream& stream, std::uint8_t type, Environment& env) {
  stream.Rewind();
  const std::uint8_t header[12] = {'G', 'I', 'O', 'P', 1, 0, 1, type, 0, 0, 0, 0};
  return stream.WriteBytes(header, sizeof header, env);
}

// Returns true only when all n bytes were handed to the socket. A negative timeout waits without
// limit for buffer space.
bool SendAll(int fd, const void* data, std::size_t n, int timeout_ms) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  std::size_t sent = 0;
  while (sent < n) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
    // process.
    ssize_t k = ::send(fd, p + sent, n - sent, MSG_NOSIGNAL);
    if (k > 0) {
      sent += static_cast<std::size_t>(k);
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pf{fd, POLLOUT, 0};
      int r = ::poll(&pf, 1, timeout_ms < 0 ? -1 : RemainingMs(deadline));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool SendMessage(int fd, CdrStream& stream, int retries, int pause_ms) {
  if (retries < 0 || stream.Offset() < kHeaderSize) return false;
  // The size field at offset 8 counts only the body: a stream at offset 52 is sent with size 40.
  // An offset below 12 means that no header was written, so the call was refused above.
  stream.PatchULong(8, static_cast<std::uint32_t>(stream.Offset() - kHeaderSize));
  for (int attempt = 0;; ++attempt) {
    if (SendAll(fd, stream.Data(), stream.Offset())) return true;
    if (attempt >= retries) return false;
    if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }
}

// Sends a message that is just a header with size 0, such as a close or an error notice.
bool SendFixed(int fd, std::uint8_t type, int timeout_ms) {
  const std::uint8_t m[12] = {'G', 'I', 'O', 'P', 1, 0, 1, type, 0, 0, 0, 0};
  return SendAll(fd, m, sizeof m, timeout_ms);
}

bool SendCancelRequest(int fd, std::uint32_t id) {
  // The body is the 4-byte request id, stored low byte first to match the little-endian flag in
  // the header.
  const std::uint8_t m[16] = {'G', 'I', 'O', 'P', 1, 0, 1, kCancelRequest, 4, 0, 0, 0,
                              static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                              static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
  return SendAll(fd, m, sizeof m, 500);
}

// Returns the message type, or kMessageError with an exception in env. A peer can send that type
// as well, so callers have to check env to tell the two apart.
std::uint8_t ReceiveMessage(int fd, CdrStream& stream, Environment& env, const ReceiveLimits& limits) {
  bool limited = limits.timeout_ms >= 0;
  // Header and body share this one deadline; a negative timeout means no limit.
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(limited ? limits.timeout_ms : 0);
  std::uint8_t head[kHeaderSize];
  ReadResult r = ReadExactly(fd, head, sizeof head, limited, deadline);
  if (r != ReadResult::kOk) {
    RaiseRead(r, env);
    return kMessageError;
  }
  MessageHeader h;
  if (!ParseHeader(head, h, env)) return kMessageError;
  // The size comes from the peer: refuse it before allocating anything.
  if (h.size > limits.max_message) {
    env.raise<CORBA::MARSHAL>(kMinorTooLarge, CORBA::COMPLETED_MAYBE);
    return kMessageError;
  }
  stream.Rewind();
  if (!stream.EnsureCapacity(kHeaderSize + h.size)) {
    env.raise<CORBA::NO_MEMORY>(kMinorNoBodyRoom, CORBA::COMPLETED_MAYBE);
    return kMessageError;
  }
  // The header is copied only now because growing a rewound stream preserves none of its contents.
  // It stays in front of the body so that alignment counts from the message start.
  std::memcpy(stream.Data(), head, sizeof head);
  r = ReadExactly(fd, stream.Data() + kHeaderSize, h.size, limited, deadline);
  if (r != ReadResult::kOk) {
    RaiseRead(r, env);
    return kMessageError;
  }
  stream.BeginBody(h.size, h.swap);
  return h.type;
}

// Leaves the stream just after the context list, where a reply's request id follows. The contents
// are read and discarded.
bool SkipServiceContexts(CdrStream& stream, Environment& env) {
  std::uint32_t count = 0;
  // Each context is at least an id and an empty sequence: 8 bytes.
  if (!stream.ReadCount(count, 8, env)) return false;
  std::vector<std::uint8_t> data;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = 0;
    if (!stream.ReadULong(id, env) || !stream.ReadOctetSeq(data, env)) return false;
  }
  return true;
}

// Writes the reply status first, then id, minor code and completion status.
bool WriteSystemExceptionBody(CdrStream& stream, const CORBA::SystemException& e, Environment& env) {
  return stream.WriteULong(kSystemException, env) && stream.WriteString(e._rep_id(), env) &&
         stream.WriteULong(static_cast<std::uint32_t>(e.minor()), env) &&
         stream.WriteULong(static_cast<std::uint32_t>(e.completed()), env);
}

// Expects the reply status and the repository id to have been read already; only the two numbers
// remain.
bool ReadSystemExceptionBody(CdrStream& stream, std::string_view rep_id, Environment& env) {
  std::uint32_t minor = 0, completed = 0;
  if (!stream.ReadULong(minor, env) || !stream.ReadULong(completed, env)) return false;
  // The value comes from the peer, so one outside 0 to 2 is treated as COMPLETED_MAYBE.
  auto c = completed <= 2 ? static_cast<CORBA::CompletionStatus>(completed) : CORBA::COMPLETED_MAYBE;
  // An id missing from the table gives null: the function still returns true and env stays as it
  // was, so callers must look at env as well as the result.
  if (CORBA::SystemException* e = CORBA::MakeSystemException(rep_id, static_cast<std::int32_t>(minor), c)) {
    env.exception(e);
  }
  return true;
}

}  // namespace modalorb
