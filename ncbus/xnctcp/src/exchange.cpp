#include "exchange.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/clock.h"

namespace xnctcp {
namespace {

// A request whose reply asks to be sent again more often than this (the
// peer resets or drops every attempt) fails instead of looping for ever.
constexpr int kMaxRepeats = 4;

std::uint64_t Now() { return platform::CurrentClock().TickCount64(); }

}  // namespace

std::int32_t RequestSession(std::uint32_t number, std::int32_t not_in_table, std::int32_t not_tcp,
                            TcpSession** session) {
  const auto machine = FindMachine(number);
  if (!machine) return not_in_table;
  if (machine->kind != kKindTcp) return not_tcp;
  *session = SessionOf(number);
  return *session ? 0 : kNoSession;
}

std::int32_t RelayExchange(NcRelay* relay, const std::uint8_t* frame, std::uint8_t* reply, std::size_t n) {
  if (!relay || !relay->ops) return kRelayMissing;
  const std::size_t length = GetU16(frame);
  std::uint8_t send[kRequestBufferBytes + 6] = {};
  std::memcpy(send + 6, frame, std::min(length, kRequestBufferBytes));
  std::uint8_t receive[kRequestBufferBytes + 6] = {};
  n = std::min(n, kRequestBufferBytes);
  std::int32_t error = 0, received = 0;
  if (!relay->ops->prepare || relay->ops->prepare(relay, 14, 3, &error) != 0 || !relay->ops->transfer ||
      relay->ops->transfer(relay, static_cast<std::int32_t>(length + 6), send, static_cast<std::int32_t>(n + 6),
                           &received, receive, &error) != 0) {
    kvoSetLastError(error);
    return kRelayFailed;
  }
  std::memcpy(reply, receive + 6, n);
  return 0;
}

Link::~Link() {
  if (held_ && session_) session_->connection.set_reconnect(true);
}

void Link::BeginOperation(std::uint64_t known_bytes) {
  // A new operation opens anew: the connection of the last one is not held.
  if (held_ && session_) session_->connection.set_reconnect(true);
  held_ = false;
  operation_start_ = Now();
  limits_ = CurrentTransferLimits();
  known_ = known_bytes;
  counted_ = 0;
  progress_at_ = *operation_start_;
  progress_bytes_ = 0;
}

void Link::Count(std::uint64_t bytes) {
  counted_ += bytes;
  if (counted_ - progress_bytes_ >= kProgressBytes) {
    progress_bytes_ = counted_;
    progress_at_ = Now();
  }
}

void Link::HoldConnection() {
  if (relay_ || !session_) return;
  held_ = true;
  session_->connection.set_reconnect(false);
}

void Link::Drop() {
  if (!relay_ && session_) session_->connection.Close();
}

std::int64_t Link::Left() const {
  if (!operation_start_) return -1;
  const std::uint64_t bytes = std::max(known_, counted_);
  const std::uint64_t allowed = limits_.allowance_ms + bytes * 1000 / std::max<std::uint32_t>(limits_.bytes_per_second, 1);
  const std::uint64_t now = Now();
  const std::uint64_t passed = now - *operation_start_;
  const std::uint64_t still = now - progress_at_;
  if (passed >= allowed || still >= limits_.allowance_ms) return 0;
  const std::uint64_t left = std::min(allowed - passed, limits_.allowance_ms - still);
  return static_cast<std::int64_t>(std::min<std::uint64_t>(left, INT_MAX));
}

std::uint8_t* Link::Frame() {
  std::uint8_t* f = relay_ || !session_ ? frame_.data() : session_->connection.request();
  std::memset(f, 0, kRequestBufferBytes);
  return f;
}

std::int32_t Link::Exchange(std::size_t relay_reply, Reply* reply) {
  const std::uint8_t* bytes;
  std::size_t size;
  if (relay_) {
    if (operation_start_ && Left() == 0) return kOperationDeadline;
    relay_reply = std::min(relay_reply, reply_.size());
    if (const std::int32_t rc = RelayExchange(relay_, frame_.data(), reply_.data(), relay_reply); rc != 0) return rc;
    bytes = reply_.data();
    size = relay_reply;
  } else {
    if (!session_) return kNoSession;
    TcpConnection& c = session_->connection;
    const std::uint16_t command = GetU16(c.request() + 2);
    for (int repeats = 0;;) {
      // Within an operation no wait runs past its deadline.
      const std::int64_t left = Left();
      if (left == 0) {
        c.Close();
        return kOperationDeadline;
      }
      const std::int32_t rc = c.Transact(left > 0 ? static_cast<int>(left) : -1);
      if (rc == 0) break;
      if (rc < 0) return kTransportFailed;
      if (c.state() != TcpConnection::kNoSocket) continue;  // a wait ended, time is left
      // A reset or a kept connection the NC dropped: the request goes again.
      if (++repeats > kMaxRepeats) {
        c.Close();
        return kTransportFailed;
      }
    }
    bytes = c.reply();
    size = c.reply_size();
    // A reply belongs to its request: one of another command (a late
    // answer, or a peer that answers anything) is never taken for it.
    if (size >= 4 && GetU16(bytes + 2) != command) {
      c.Close();
      return kTransportFailed;
    }
  }
  if (size < kStatusOffset + 4) return kTransportFailed;  // no status: not a reply
  *reply = Reply{bytes, size, GetI32(bytes + kStatusOffset)};
  return 0;
}

}  // namespace xnctcp
