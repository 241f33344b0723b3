#pragma once
// The simulated NC's answer to controller discovery. It listens for the
// 17-byte query on a UDP port of 127.0.0.1 only, answers only queries from
// loopback addresses, and answers "GET_NC_IPADDRESS" by connecting back to
// the querying side's reply port and sending its identity (IP address
// 127.0.0.1, software version, serial number) in 128 bytes. Nothing it does
// leaves the loopback interface.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace ncsim {

inline constexpr std::uint16_t kDiscoveryQueryPort = 43815;
inline constexpr std::uint16_t kDiscoveryReplyPort = 43816;

struct DiscoveryIdentity {
  std::string version;  // characters 4-7: the controller's type code
  std::string serial;
};

// The reply a controller sends for its identity.
std::string DiscoveryReply(const DiscoveryIdentity& identity);

class DiscoveryResponder {
 public:
  explicit DiscoveryResponder(DiscoveryIdentity identity) : identity_(std::move(identity)) {}
  ~DiscoveryResponder() { Stop(); }
  DiscoveryResponder(const DiscoveryResponder&) = delete;
  DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

  // Binds 127.0.0.1:port (0: a free port) and answers to reply_port.
  bool Start(std::uint16_t port, std::uint16_t reply_port, std::string* error);
  void Stop();
  std::uint16_t port() const { return port_; }
  // Queries answered so far.
  std::uint32_t answered() const { return answered_; }

 private:
  void Serve();
  void Answer(std::uint32_t peer);

  DiscoveryIdentity identity_;
  int socket_ = -1;
  int stop_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::uint16_t reply_port_ = 0;
  std::atomic<std::uint32_t> answered_{0};
  std::thread thread_;
};

}  // namespace ncsim
