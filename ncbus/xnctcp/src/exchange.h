#pragma once
// One frame exchange of a request export: over the caller's relay object or
// over the machine's request session, with the same frame either way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "internal.h"

namespace xnctcp {

// A reply as received: the bytes that arrived (the relay gives exactly the
// size the request asked for) and its status word.
struct Reply {
  const std::uint8_t* bytes;
  std::size_t size;
  std::int32_t status;
};

// The bytes an operation must move within each allowance of its limits.
inline constexpr std::uint64_t kProgressBytes = 1024;

class Link {
 public:
  // Exactly one of the two is used: the relay when it is given.
  Link(NcRelay* relay, TcpSession* session) : relay_(relay), session_(session) {}
  // The connection may be rebuilt again by the next request.
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // A zeroed frame buffer of kRequestBufferBytes to build the request in.
  std::uint8_t* Frame();
  // Sends the frame and receives its reply; `relay_reply` is the number of
  // reply bytes a relay is asked for. 0, kTransportFailed, a relay code or
  // kOperationDeadline. A reply too short for its status, or one over TCP
  // whose command is not the request's, fails with kTransportFailed.
  std::int32_t Exchange(std::size_t relay_reply, Reply* reply);

  // Starts the whole-operation deadline of a listing or transfer: its
  // exchanges together may take the limits' allowance plus the larger of
  // `known_bytes` and the bytes counted so far at the limits' rate. Nor may
  // one allowance pass with fewer than kProgressBytes counted: a transfer
  // that has stalled ends then, whatever its size leaves it.
  void BeginOperation(std::uint64_t known_bytes = 0);
  // The bytes the operation moved (a block received, or acknowledged).
  void Count(std::uint64_t bytes);
  // From now on the exchanges stay on the connection that carries the
  // transfer: one that would need a new connection fails.
  void HoldConnection();
  // Closes the session's connection: the NC ends what it began on it (a put
  // has no abort word of its own).
  void Drop();

  bool relayed() const { return relay_ != nullptr; }

 private:
  // Milliseconds left of the operation (negative: none runs).
  std::int64_t Left() const;

  NcRelay* relay_;
  TcpSession* session_;
  std::optional<std::uint64_t> operation_start_;
  TransferLimits limits_;
  std::uint64_t known_ = 0, counted_ = 0;
  // When the counted bytes last grew by kProgressBytes, and to how many.
  std::uint64_t progress_at_ = 0, progress_bytes_ = 0;
  bool held_ = false;
  std::array<std::uint8_t, kRequestBufferBytes> frame_{};
  std::array<std::uint8_t, kRequestBufferBytes> reply_{};
};

// The relay exchange: 6 zero bytes and the frame without its last two
// bytes out, 6 header bytes and `n` reply bytes in.
std::int32_t RelayExchange(NcRelay* relay, const std::uint8_t* frame, std::uint8_t* reply, std::size_t n);

// The request session of machine `number` for a request no relay carries:
// 0 with *session set; `not_in_table` for a number not in the table,
// `not_tcp` for a machine of another kind, kNoSession when none can be made.
std::int32_t RequestSession(std::uint32_t number, std::int32_t not_in_table, std::int32_t not_tcp,
                            TcpSession** session);

// The codes a request export answers with when it cannot reach the machine.
struct Codes {
  std::int32_t not_in_table;
  std::int32_t not_tcp;
  std::int32_t accepted_negative = 0;  // a negative status that still carries a reply
};

// Answers a read from the session's cyclic cache when it can (nothing: a
// request is needed).
using Shortcut = std::optional<std::int32_t> (*)(TcpSession&, void*);

// Runs one request for the machine of `address` (its top byte) while the
// caller holds its mutex: `build` writes the frame into a zeroed buffer,
// `handle` reads the reply once its status was found not negative (or
// accepted).
template <class Build, class Handle>
std::int32_t RunHeld(NcRelay* relay, std::uint32_t address, const Codes& codes, std::size_t relay_reply, Build build,
                     Handle handle, Shortcut shortcut = nullptr, void* shortcut_context = nullptr) {
  TcpSession* session = nullptr;
  if (!relay) {
    if (const std::int32_t rc = RequestSession(address >> 24, codes.not_in_table, codes.not_tcp, &session); rc != 0)
      return rc;
    if (shortcut)
      if (const auto served = shortcut(*session, shortcut_context)) return *served;
  }
  Link link(relay, session);
  if (const std::int32_t rc = build(link.Frame()); rc != 0) return rc;
  Reply r{};
  if (const std::int32_t rc = link.Exchange(relay_reply, &r); rc != 0) return rc;
  if (r.status < 0 && (codes.accepted_negative == 0 || r.status != codes.accepted_negative)) return r.status;
  return handle(r);
}

// RunHeld under the machine mutex, taken here.
template <class Build, class Handle>
std::int32_t Run(NcRelay* relay, std::uint32_t address, const Codes& codes, std::size_t relay_reply, Build build,
                 Handle handle, Shortcut shortcut = nullptr, void* shortcut_context = nullptr) {
  MachineLock lock(address >> 24);
  if (!lock.owned()) return kTransportFailed;
  return RunHeld(relay, address, codes, relay_reply, build, handle, shortcut, shortcut_context);
}

}  // namespace xnctcp
