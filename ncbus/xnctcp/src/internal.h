#pragma once
// What the parts of xnctcp share: the machine table, the sessions and the
// machine mutexes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <optional>

#include "xnctcp/cyclic_channel.h"
#include "xnctcp/tcp_connection.h"
#include "xnctcp/xnctcp.h"

namespace platform {
class NamedMutex;
}  // namespace platform

namespace xnctcp {
class CyclicChannel;
struct Listing;
}  // namespace xnctcp

struct TcpSession {
  TcpSession(const char* address, std::uint16_t port);
  ~TcpSession();
  xnctcp::TcpConnection connection;
  std::uint16_t port;
  // Cyclic-read settings (ms) and the cache; its thread talks to port + 1.
  xnctcp::CyclicTimes times;
  std::unique_ptr<xnctcp::CyclicChannel> cyclic;
  // The directory listing of this machine (file requests).
  std::unique_ptr<xnctcp::Listing> listing;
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
// Address and session port of a TCP machine.
std::optional<std::pair<std::string, std::uint16_t>> TcpEndpointOf(std::uint32_t number);
// The "kvocfg.ini" the table is read from.
std::filesystem::path KvocfgFile();
// The master NC's machine number, 0 for none.
std::uint32_t MasterNc();

// Frees the PC's own listing and the listings made through relays (at the
// last control code 14, with the sessions).
void FreeLocalListings();

// The cyclic-cache step of a read without relay (requests.cpp).
struct CyclicRead {
  std::uint32_t address;
  std::int32_t section, subsection;
  void* destination;
  std::int32_t type;
};
std::optional<std::int32_t> CyclicLookup(TcpSession& session, void* read);

// Holds the named mutex of one machine for its lifetime.
class MachineLock {
 public:
  explicit MachineLock(std::uint32_t number);
  ~MachineLock();
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;
  bool owned() const { return owned_; }

 private:
  platform::NamedMutex* mutex_;
  bool owned_ = false;
};

}  // namespace xnctcp
