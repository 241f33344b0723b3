#pragma once
// One frame exchange of a request export: over the caller's relay object or
// over the machine's request session, with the same frame either way.

#include <array>
#include <cstddef>
#include <cstdint>

#include "internal.h"

namespace xnctcp {

// A reply as received: the bytes that arrived (the relay gives exactly the
// size the request asked for) and its status word.
struct Reply {
  const std::uint8_t* bytes;
  std::size_t size;
  std::int32_t status;
};

class Link {
 public:
  // Exactly one of the two is used: the relay when it is given.
  Link(NcRelay* relay, TcpSession* session) : relay_(relay), session_(session) {}

  // A zeroed frame buffer of kRequestBufferBytes to build the request in.
  std::uint8_t* Frame();
  // Sends the frame and receives its reply; `relay_reply` is the number of
  // reply bytes a relay is asked for. 0, kTransportFailed or a relay code.
  // A reply too short for its status fails with kTransportFailed.
  std::int32_t Exchange(std::size_t relay_reply, Reply* reply);

  bool relayed() const { return relay_ != nullptr; }

 private:
  NcRelay* relay_;
  TcpSession* session_;
  std::array<std::uint8_t, kRequestBufferBytes> frame_{};
  std::array<std::uint8_t, kRequestBufferBytes> reply_{};
};

// The relay exchange: 6 zero bytes and the frame without its last two
// bytes out, 6 header bytes and `n` reply bytes in.
std::int32_t RelayExchange(NcRelay* relay, const std::uint8_t* frame, std::uint8_t* reply, std::size_t n);

}  // namespace xnctcp
