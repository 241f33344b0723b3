#pragma once
// What the parts of xnctcp share: the machine table, the sessions and the
// machine mutexes.

#include <cstdint>
#include <optional>

#include "xnctcp/tcp_connection.h"
#include "xnctcp/xnctcp.h"

struct TcpSession {
  TcpSession(const char* address, std::uint16_t port) : connection(address, port), port(port) {}
  xnctcp::TcpConnection connection;
  std::uint16_t port;
  // Cyclic-read settings (ms).
  std::int32_t register_window = 2000;
  std::int32_t release_age = 4000;
  std::int32_t poll_interval = 20;
};

namespace xnctcp {

inline constexpr std::int32_t kKindPc = 0, kKindTcp = 4;

struct MachineInfo {
  std::int32_t number = 0;
  std::int32_t kind = 0;
};

// The entry of machine `number` (1-255); nothing when it is not in the table.
std::optional<MachineInfo> FindMachine(std::uint32_t number);
// The session of a TCP machine, opened when it has none; null when the
// machine is not a TCP machine or no session could be made.
TcpSession* SessionOf(std::uint32_t number);
// The master NC's machine number, 0 for none.
std::uint32_t MasterNc();

// Holds the named mutex of one machine for its lifetime.
class MachineLock {
 public:
  explicit MachineLock(std::uint32_t number);
  ~MachineLock();
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;
  bool owned() const { return owned_; }

 private:
  std::uint32_t number_;
  bool owned_ = false;
};

}  // namespace xnctcp
