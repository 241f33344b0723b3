#include "kvo/ncwire.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "kvo/kvocfg.h"
#include "kvo/kvowin.h"
#include "kvo/ncwire_frame.h"

namespace ncwire {
namespace {

using Clock = std::chrono::steady_clock;

// While an NC past its deadline stays silent, one request a second looks
// whether it answers again, with this short wait; the others fail at once.
constexpr auto kProbeInterval = std::chrono::seconds(1);
constexpr int kProbeWaitMs = 100;

struct Connection {
  std::mutex mutex;  // one request at a time on a connection
  int fd = -1;
  // Since when the NC has not answered (the first unanswered request's
  // start), and the deadline in seconds once that silence passed it.
  std::optional<Clock::time_point> silent_since;
  std::atomic<std::int32_t> passed_deadline{0};
  Clock::time_point last_probe;
  ~Connection() {
    if (fd >= 0) close(fd);
  }
};

std::shared_mutex g_handler_mutex;
FrameHandler g_handler;
std::mutex g_connections_mutex;
std::map<std::string, std::shared_ptr<Connection>> g_connections;

int Connect(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A stopped NC whose backlog is full would hold connect() and a full
  // socket buffer would hold send() for ever: both wait the answer time-out.
  const int ms = kvocfgWireTimeout();
  const timeval limit{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::shared_ptr<Connection> ConnectionFor(const std::string& endpoint) {
  std::lock_guard lock(g_connections_mutex);
  auto& c = g_connections[endpoint];
  if (!c) c = std::make_shared<Connection>();
  return c;
}

std::vector<std::uint8_t> SendOverSocket(std::uint32_t address, std::span<const std::uint8_t> frame) {
  char endpoint[512];
  if (!kvocfgWireEndpoint(address, endpoint, sizeof endpoint)) return {};
  auto connection = ConnectionFor(endpoint);
  Connection& c = *connection;
  std::lock_guard lock(c.mutex);
  const Clock::time_point start = Clock::now();
  const bool past = c.passed_deadline.load() != 0;
  if (past && start - c.last_probe < kProbeInterval) return {};
  if (past) c.last_probe = start;
  if (c.fd < 0) c.fd = Connect(endpoint);
  if (c.fd < 0) return {};
  std::optional<std::vector<std::uint8_t>> answer;
  if (WriteFrame(c.fd, frame)) answer = ReadFrame(c.fd, past ? kProbeWaitMs : kvocfgWireTimeout());
  if (!answer) {
    // A late answer must never be taken for the next request's: start over.
    close(c.fd);
    c.fd = -1;
    if (!c.silent_since) c.silent_since = start;
    const std::int32_t deadline = kvocfgNcDeadline();
    if (!past && Clock::now() - *c.silent_since >= std::chrono::seconds(deadline)) {
      c.passed_deadline = deadline;
      c.last_probe = Clock::now();
    }
    return {};
  }
  c.silent_since.reset();
  c.passed_deadline = 0;
  return std::move(*answer);
}

// Copies the record and its blocks out of KVOWIN memory into a request.
bool BuildRequest(std::uint32_t code, std::uint32_t record_handle, std::uint32_t address, Request& q) {
  q.code = code;
  q.address = address;
  const std::uint32_t size = kvowinBlockSize(record_handle);
  if (size == 0 || size > kMaxRecordBytes) return false;
  const auto* record = static_cast<const std::uint8_t*>(kvowinLockBlock(record_handle));
  if (!record) return false;
  q.record.assign(record, record + size);
  kvowinUnlockBlock(record_handle);
  for (std::uint32_t field : BlockFields(code)) {
    if (field + 4 > size) continue;
    const std::uint32_t handle = ReadU32(q.record.data() + field);
    if (handle == 0) continue;
    const std::uint32_t block_size = kvowinBlockSize(handle);
    const auto* bytes = static_cast<const std::uint8_t*>(kvowinLockBlock(handle));
    if (!bytes) return false;
    Block b;
    b.field = field;
    b.bytes.assign(bytes, bytes + block_size);
    kvowinUnlockBlock(handle);
    q.blocks.push_back(std::move(b));
  }
  return true;
}

// Copies what the NC wrote back into the caller's blocks, never beyond them.
void ApplyAnswer(std::uint32_t record_handle, const Request& q, const Answer& a) {
  const std::uint32_t size = kvowinBlockSize(record_handle);
  if (auto* record = static_cast<std::uint8_t*>(kvowinLockBlock(record_handle))) {
    // Handle words stay the caller's, whatever the answer holds.
    std::vector<std::uint8_t> merged = a.record.size() == size ? a.record : q.record;
    for (std::uint32_t field : BlockFields(q.code))
      if (field + 4 <= size) std::memcpy(merged.data() + field, q.record.data() + field, 4);
    std::memcpy(record, merged.data(), size);
    kvowinUnlockBlock(record_handle);
  }
  for (const auto& b : a.blocks) {
    if (b.field + 4 > q.record.size()) continue;
    const std::uint32_t handle = ReadU32(q.record.data() + b.field);
    if (handle == 0 || kvowinBlockSize(handle) != b.bytes.size()) continue;
    if (auto* bytes = static_cast<std::uint8_t*>(kvowinLockBlock(handle))) {
      std::memcpy(bytes, b.bytes.data(), b.bytes.size());
      kvowinUnlockBlock(handle);
    }
  }
}

std::int32_t Execute(std::uint32_t code, std::uint32_t record_handle, std::uint32_t address) {
  Request q;
  if (!BuildRequest(code, record_handle, address, q)) {
    kvowinSetLastNcError(0x81018002u);
    return static_cast<std::int32_t>(0x81018002u);
  }
  const std::vector<std::uint8_t> frame = EncodeRequest(q);
  // The NC takes no frame above the limit; such a request is refused here.
  if (frame.size() > kMaxFrameBytes) {
    kvowinSetLastNcError(0x81018001u);
    return static_cast<std::int32_t>(0x81018001u);
  }
  const std::vector<std::uint8_t> answer_frame = Exchange(address, frame);
  const auto answer = DecodeAnswer(answer_frame);
  if (!answer) {
    kvowinSetLastNcError(static_cast<std::uint32_t>(kNoAnswer));
    return kNoAnswer;
  }
  ApplyAnswer(record_handle, q, *answer);
  kvowinSetLastNcError(answer->last_error);
  return answer->result;
}

// The address of a request sent without one: the record's first word, which
// every record holding an address begins with.
std::uint32_t AddressOfRecord(std::uint32_t record_handle) {
  const auto* record = static_cast<const std::uint8_t*>(kvowinLockBlock(record_handle));
  if (!record) return 0;
  const std::uint32_t address = kvowinBlockSize(record_handle) >= 4 ? ReadU32(record) : 0;
  kvowinUnlockBlock(record_handle);
  return address;
}

}  // namespace

void SetInProcessHandler(FrameHandler handler) {
  {
    std::unique_lock lock(g_handler_mutex);
    g_handler = std::move(handler);
  }
  CloseConnections();
}

std::vector<std::uint8_t> Exchange(std::uint32_t address, std::span<const std::uint8_t> frame) {
  {
    std::shared_lock lock(g_handler_mutex);
    if (g_handler) return g_handler(frame);
  }
  return SendOverSocket(address, frame);
}

std::int32_t SilentDeadline() {
  std::lock_guard lock(g_connections_mutex);
  for (const auto& [endpoint, c] : g_connections)
    if (const std::int32_t passed = c->passed_deadline.load()) return passed;
  return 0;
}

void CloseConnections() {
  std::lock_guard lock(g_connections_mutex);
  g_connections.clear();
}

}  // namespace ncwire

extern "C" {

std::int32_t ncwireExecute(std::uint32_t code, std::uint32_t record) {
  return ncwire::Execute(code, record, ncwire::AddressOfRecord(record));
}

std::int32_t ncwireExecuteAt(std::uint32_t code, std::uint32_t record, std::uint32_t address) {
  return ncwire::Execute(code, record, address);
}

std::int32_t ncwireSilentDeadline() { return ncwire::SilentDeadline(); }

}  // extern "C"
