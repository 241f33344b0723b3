// GIOP 1.0 messages over a TCP socket: the 12-byte header, sending a built
// message, receiving one whole message with a bound on its size, the fixed
// messages and the system-exception reply body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modalorb/cdr.h"

namespace modalorb {

enum MessageType : std::uint8_t {
  kRequest = 0,
  kReply = 1,
  kCancelRequest = 2,
  kLocateRequest = 3,
  kLocateReply = 4,
  kCloseConnection = 5,
  kMessageError = 6,
};

enum ReplyStatus : std::uint32_t { kNoException = 0, kUserException = 1, kSystemException = 2, kLocationForward = 3 };
enum LocateStatus : std::uint32_t { kUnknownObject = 0, kObjectHere = 1, kObjectForward = 2 };

inline constexpr std::size_t kHeaderSize = 12;
// Default bound on a message body: a bigger one is refused before anything is allocated.
inline constexpr std::size_t kDefaultMaxMessage = 1u << 20;

// Minor codes of receiving.
inline constexpr std::int32_t kMinorBadMagic = -3070;
inline constexpr std::int32_t kMinorBadVersion = -3069;
inline constexpr std::int32_t kMinorNoBodyRoom = -3065;
inline constexpr std::int32_t kMinorPeerClosed = -3068;
inline constexpr std::int32_t kMinorReceiveError = -2292;
inline constexpr std::int32_t kMinorTooLarge = -3064;
inline constexpr std::int32_t kMinorReplyTimeout = -3834;

struct MessageHeader {
  std::uint8_t type = kMessageError;
  std::uint8_t flag = 1;  // byte-order flag as sent
  bool swap = false;      // the values are not little-endian
  std::uint32_t size = 0;
};

// Checks magic and version (MARSHAL -3070, -3069, maybe) and reads type, byte order and size.
bool ParseHeader(const std::uint8_t* bytes, MessageHeader& header, Environment& env);

// Resets the stream and writes the header (size filled in by SendMessage).
bool WriteHeader(CdrStream& stream, std::uint8_t type, Environment& env);

// Fills in the size and sends the whole message; repeats a failed send up
// to `retries` more times with `pause_ms` between. A negative retry count
// sends nothing.
bool SendMessage(int fd, CdrStream& stream, int retries = 0, int pause_ms = 0);

// CloseConnection or MessageError: the fixed 12 bytes, waiting at most
// `timeout_ms` for room in the socket (0: not at all).
bool SendFixed(int fd, std::uint8_t type, int timeout_ms = 1000);
// CancelRequest with that request id: the fixed 16 bytes.
bool SendCancelRequest(int fd, std::uint32_t request_id);

// Writes all bytes; on a non-blocking socket waits for room at most
// `timeout_ms` (negative: no limit).
bool SendAll(int fd, const void* data, std::size_t n, int timeout_ms = -1);

struct ReceiveLimits {
  std::size_t max_message = kDefaultMaxMessage;
  int timeout_ms = -1;  // whole message; negative: no limit
};

// Receives one message into the stream, positioned after the header. The
// message type, or kMessageError with an exception for every failure: bad
// header, peer closed (COMM_FAILURE -3068), receive error (-2292), time-out
// (COMM_FAILURE -3834), a body above the limit (MARSHAL -3064) or no room
// (NO_MEMORY -3065); all with completion maybe.
std::uint8_t ReceiveMessage(int fd, CdrStream& stream, Environment& env, const ReceiveLimits& limits = {});

// Reads and drops a service context list.
bool SkipServiceContexts(CdrStream& stream, Environment& env);

// Status, repository id, minor and completion of a system-exception reply
// (written after the reply header's request id).
bool WriteSystemExceptionBody(CdrStream& stream, const CORBA::SystemException& e, Environment& env);

// The minor and completion after a repository id already read, raising the
// matching system exception; an id of none raises nothing. False when the
// body cannot be read.
bool ReadSystemExceptionBody(CdrStream& stream, std::string_view rep_id, Environment& env);

}  // namespace modalorb
