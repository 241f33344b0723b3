#pragma once
// The TCP front of the simulated NC: the YQ30 family's request protocol
// (xnctcp frames: data and programs 513-518, files 257-264, tool life,
// alarm diagnosis 0-9) on 127.0.0.1, and its cyclic-read service on the
// next port, answered from the same model as the NCWIRE front, one thread
// per connection (at most kMaxConnections at once). Faults can be injected per command (silence, a
// close or a reset in the middle of the reply, an oversize length field, a
// status of the test's choice, a reply sent twice) and every command is counted; the same
// control reaches a kyr-ncsim process as control commands on the port.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "ncsim/connection_server.h"
#include "ncsim/model.h"
#include "ncsim/tcp_cyclic.h"
#include "ncsim/tcp_files.h"
#include "ncsim/tool_life.h"

namespace ncsim {

enum class TcpFaultMode : std::int32_t {
  kSilence = 1,        // read the request, never answer
  kCloseMidReply = 2,  // send half the reply, then close
  kResetMidReply = 3,  // send half the reply, then reset the connection
  kOversize = 4,       // announce 40,000 bytes and send them (the reply, then zeros)
  kStatus = 5,         // answer with `status`
  kTwice = 6,          // send the reply twice (a stale copy waits for the next request)
};

struct TcpFault {
  std::uint16_t command = 0;  // 0: every command
  TcpFaultMode mode = TcpFaultMode::kSilence;
  std::int32_t status = 0;
  bool once = true;
  std::int32_t skip = 0;  // requests of `command` let through before the fault applies
};

// Control commands of the front (the body from offset 32; the reply's
// status is the result).
inline constexpr std::uint16_t kTcpControlAddFault = 0x7F01;     // u16 command, i32 mode at 36, status 40, once 44, skip 48
inline constexpr std::uint16_t kTcpControlClearFaults = 0x7F02;
inline constexpr std::uint16_t kTcpControlCount = 0x7F03;        // u16 command at 32: status = its count
inline constexpr std::uint16_t kTcpControlConnections = 0x7F04;  // status = connections accepted
inline constexpr std::uint16_t kTcpControlResetCounters = 0x7F05;
inline constexpr std::uint16_t kTcpControlAlarmText = 0x7F06;    // i32 system, kind, length at 32..40, text at 44
inline constexpr std::int32_t kOversizeLength = 40000;

class TcpFront {
 public:
  static constexpr std::size_t kMaxConnections = 64;
  static constexpr std::size_t kMaxRequestBytes = 2048;

  explicit TcpFront(Model& model);
  ~TcpFront();
  TcpFront(const TcpFront&) = delete;
  TcpFront& operator=(const TcpFront&) = delete;

  // Listens on 127.0.0.1:port and serves the cyclic service on port + 1
  // (0: a free pair); false with the reason.
  bool Start(std::uint16_t port, std::string* error);
  void Stop();
  std::uint16_t port() const { return port_; }

  void AddFault(const TcpFault& fault);
  void ClearFaults();
  std::uint64_t Count(std::uint16_t command) const;  // requests received, by command
  std::uint64_t connections() const;                 // connections accepted
  void ResetCounters();
  void SetAlarmText(std::int32_t system, std::int32_t kind, std::string text);

  // The cyclic service: requests received by command (1 poll, 2 update),
  // items registered now, releases received.
  std::uint64_t CyclicCount(std::uint16_t command) const;
  std::size_t cyclic_items() const;
  std::uint64_t cyclic_releases() const;

  // The reply frame to one request frame (length field included); a
  // connection's own state in `files`.
  std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> frame);
  std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> frame, TcpFiles::Peer& files);
  // Closes what a connection's state (of Answer above) left open.
  void Forget(TcpFiles::Peer& files) { files_.Drop(files); }
  // The reply to one frame of the cyclic port.
  std::vector<std::uint8_t> AnswerCyclic(std::span<const std::uint8_t> frame, CyclicPeer& peer);

 private:
  bool Listen(int* listener, std::uint16_t port, std::uint16_t* bound, std::string* error);
  void Serve(int fd, bool cyclic);
  void DropCyclic(CyclicPeer& peer);
  std::vector<std::uint8_t> AlarmDiagnosis(const std::uint8_t* f);
  std::vector<std::uint8_t> ReadData(const std::uint8_t* f);
  std::int32_t WriteData(const std::uint8_t* f);
  std::int32_t SelectProgram(const std::uint8_t* f);
  std::vector<std::uint8_t> ProgramBlock(const std::uint8_t* f);
  std::vector<std::uint8_t> Control(const std::uint8_t* f, std::size_t size);

  Model& model_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<TcpFault> faults_;
  std::map<std::uint16_t, std::uint64_t> counts_;
  std::uint64_t accepted_ = 0;
  std::map<std::pair<std::int32_t, std::int32_t>, std::string> alarms_;
  TcpFiles files_;
  ToolLifeTable tool_life_;
  std::map<std::uint16_t, std::uint64_t> cyclic_counts_;
  std::size_t cyclic_items_ = 0;
  std::uint64_t cyclic_releases_ = 0;
  std::uint16_t next_cyclic_handle_ = 1;
  std::array<std::int32_t, 4> trigger_config_{};
  ConnectionServer server_{kMaxConnections};  // last: stopped before the state its connections use
};

}  // namespace ncsim
