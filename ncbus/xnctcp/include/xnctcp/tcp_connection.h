#pragma once
// One TCP channel to a YQ30-family NC: a non-blocking socket driven by a
// small state machine (no socket, connecting, connected and idle, reply being
// received). Transact sends the request frame in the request buffer and
// collects the reply into the reply buffer; the connection stays open
// between requests and is rebuilt after 15 s without use, after an error or
// after a reset (which sends the request again). Bytes waiting before a
// request are dropped, never read as its reply. Waits use poll(), bounded
// by what is left of the time-out. Times come from platform::CurrentClock().
//
// Used by one thread at a time; no lock of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "xnctcp/frames.h"

namespace xnctcp {

// Transport results.
inline constexpr std::int32_t kErrNoSocket = static_cast<std::int32_t>(0x91040000u);
inline constexpr std::int32_t kErrConnect = static_cast<std::int32_t>(0x91060001u);
inline constexpr std::int32_t kErrConnectTimeout = static_cast<std::int32_t>(0x91060004u);
inline constexpr std::int32_t kErrSend = static_cast<std::int32_t>(0x91070002u);
inline constexpr std::int32_t kErrReceive = static_cast<std::int32_t>(0x91080001u);
inline constexpr std::int32_t kErrReceiveTimeout = static_cast<std::int32_t>(0x91080004u);

inline constexpr std::uint32_t kDefaultTimeoutMs = 5000;
inline constexpr std::uint64_t kIdleCloseMs = 15000;

class TcpConnection {
 public:
  enum State { kNoSocket = 0, kConnecting = 1, kIdle = 2, kReceiving = 3 };

  // `address`: dotted IPv4 text; only its first 15 characters are kept.
  TcpConnection(const char* address, std::uint16_t port);
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Advances the state machine. 0: the complete reply is in reply();
  // 1: call again with the same request (after a reset it is sent again);
  // negative: a transport result, the connection is closed. `wait_limit_ms`
  // bounds a single wait (negative: up to the time-out), for callers that
  // want control back while a reply is pending.
  std::int32_t Transact(int wait_limit_ms = -1);

  // Shuts the socket down, drains what has arrived and closes it.
  void Close();

  // Takes an already connected socket (tests and fuzzing); state idle.
  void Adopt(int fd);

  std::uint8_t* request() { return request_.data(); }
  const std::uint8_t* reply() const { return reply_.data(); }
  // Bytes of the last complete reply held in reply() (at most the buffer;
  // the surplus of a longer reply was drained from the socket).
  std::size_t reply_size() const { return reply_size_; }

  State state() const { return state_; }
  std::uint32_t timeout_ms() const { return timeout_ms_; }
  void set_timeout_ms(std::uint32_t ms) { timeout_ms_ = ms; }
  // With reconnecting off, Transact never opens a new connection: a socket
  // that is gone, closed for idleness or reset by the peer fails with
  // kErrReceive. A transfer turns it off after its opening, since the NC
  // knows the transfer only on the connection that opened it.
  void set_reconnect(bool allowed) { reconnect_ = allowed; }
  bool reconnect() const { return reconnect_; }
  const char* address() const { return address_.data(); }
  std::uint16_t port() const { return port_; }
  // Reply words 8, 12, 14, 16, 18 and 20 of the last complete reply.
  bool kept_valid() const { return kept_valid_; }
  const std::array<std::uint16_t, 6>& kept() const { return kept_; }

 private:
  std::int32_t CreateSocket();
  std::int32_t Connect(int wait_limit_ms);
  std::int32_t Refused();
  // Reads and drops the bytes that wait before a request (logged on
  // stderr); 2 when the peer closed or reset the kept connection.
  std::int32_t DropStale();
  std::int32_t Send();
  std::int32_t Receive(int wait_limit_ms);
  // Waits for `events` up to what is left of the time-out since wait_start_;
  // 1 ready, 0 the limit passed but time is left, negative the time-out code.
  std::int32_t WaitFor(short events, int wait_limit_ms, std::int32_t timeout_code);

  State state_ = kNoSocket;
  int fd_ = -1;
  int retry_ = 0;                  // -1 after every successful connect
  bool connect_pending_ = false;   // a non-blocking connect is under way
  bool fresh_ = false;             // no reply completed on this socket yet
  bool reconnect_ = true;
  std::array<char, 16> address_{};
  std::uint16_t port_;
  std::optional<std::uint64_t> wait_start_;
  std::optional<std::uint64_t> last_activity_;
  std::size_t received_ = 0;       // bytes of the current reply, surplus included
  std::size_t expected_ = 0;       // length field + 2, once known
  std::size_t reply_size_ = 0;
  std::array<std::uint16_t, 6> kept_{};
  bool kept_valid_ = false;
  std::uint32_t timeout_ms_ = kDefaultTimeoutMs;
  std::array<std::uint8_t, kRequestBufferBytes> request_{};
  std::array<std::uint8_t, kReplyBufferBytes> reply_{};
};

}  // namespace xnctcp
