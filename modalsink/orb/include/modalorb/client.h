// The client half of the broker: a cache of connections per host and port,
// the GIOP Request of one call, the watch for its reply with probes and
// pings, late replies of timed-out calls, location forwards and CloseConnection.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modalorb/cdr.h"
#include "modalorb/reference.h"

namespace modalorb {

struct ClientConnection {
  enum State { kIdle = 1, kInUse = 2, kClosed = 3 };
  ClientConnection* next = nullptr;
  int state = kInUse;
  std::string host;  // IP text
  std::uint16_t port = 0;
  int fd = -1;
  // Request ids of calls that timed out: their replies are read and dropped
  // when they come, before or after other replies (a server may answer out of order).
  std::vector<std::uint32_t> late_ids;
  std::vector<std::uint32_t> pings;   // request ids of pings whose answers are still to come
  int estimate_ms = 0;                // expected answer time
  double average_ms = 0;
};

// Request ids the client may use: the calling thread's id for calls, and
// ids of their own for pings, so that a ping's answer is never taken for the reply.
std::uint32_t CallRequestId();

class ClientRequest {
 public:
  ClientRequest(Reference target, std::string operation, bool response_expected);
  ~ClientRequest();  // a connection still in use becomes idle again
  ClientRequest(const ClientRequest&) = delete;
  ClientRequest& operator=(const ClientRequest&) = delete;

  // The stream positioned for the in parameters, or null with an exception.
  CdrStream* start(Environment& env);
  // The reply status 0 to 2 (0 also for a oneway call after the send), 3 to
  // call again (a location forward was followed or the server closed), or 2
  // with an exception for every failure.
  int invoke(Environment& env);
  CdrStream& stream() { return stream_; }
  std::uint32_t request_id() const { return id_; }

 private:
  int Fail(int state, Environment& env);
  int ReadReply(int timeout_ms, Environment& env);

  Reference target_;
  std::string operation_;
  bool response_;
  std::uint32_t id_;
  std::array<std::uint8_t, 1430> buffer_;
  CdrStream stream_;
  ClientConnection* connection_ = nullptr;
};

// Closes and frees every cached connection (at program exit, and in tests).
void CloseClientConnections();

}  // namespace modalorb
