// Helpers of the broker's tests: raw GIOP messages, a loopback socket to a
// port, an adapter with the recording servant on its own thread, and a
// scripted server that answers each message as a test says.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modalorb/adapter.h"
#include "modalorb/giop.h"
#include "servant.h"
#include "testsupport/test_support.h"

namespace orbtest {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t FreePort();
int Connect(std::uint16_t port);
// A connection to 127.0.0.1:port from the loopback address `source` (127.x.y.z).
int ConnectFrom(std::uint16_t port, const std::string& source);
// A message with the header filled in (flag 1 little-endian, 0 big-endian).
Bytes Message(std::uint8_t type, const Bytes& body, std::uint8_t flag = 1, std::uint8_t minor = 0);
// A little-endian Request body.
Bytes RequestBody(std::uint32_t id, bool response, const Bytes& key, const std::string& op, const Bytes& params = {});
void Put32(Bytes& b, std::uint32_t v);
bool SendBytes(int fd, const Bytes& b);
// One whole message within the time, or empty when the peer closed or nothing came.
Bytes ReadMessage(int fd, int timeout_ms = 2000);
// True when the peer has closed the connection (reads EOF within the time).
bool PeerClosed(int fd, int timeout_ms = 2000);

class TestAdapter {
 public:
  explicit TestAdapter(modalorb::AdapterLimits limits = {}, unsigned threads = 3);
  ~TestAdapter();
  bool ok() const { return servant_ != nullptr; }
  std::uint16_t port() const { return port_; }
  RecordingServant& servant() { return *servant_; }
  CORBA::BOA& boa() { return *boa_; }
  modalorb::Reference reference() const { return servant_->_reference(); }

 private:
  kyrtest::ScopedEnv port_env_{"ZELMO_PORTNUM"};
  std::unique_ptr<CORBA::ORB> orb_;
  CORBA::BOA* boa_ = nullptr;
  std::unique_ptr<RecordingServant> servant_;
  std::thread loop_;
  std::uint16_t port_ = 0;
};

// Accepts connections on 127.0.0.1 and answers each message with what the
// handler returns (nothing: no answer). Connections are served one at a time.
class ScriptedServer {
 public:
  using Handler = std::function<std::vector<Bytes>(const Bytes& message, int index)>;
  explicit ScriptedServer(Handler handler);
  ~ScriptedServer();
  std::uint16_t port() const { return port_; }
  int messages() const { return count_.load(); }
  std::vector<std::uint8_t> types();

 private:
  void Run();
  Handler handler_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::atomic<int> count_{0};
  std::mutex lock_;
  std::vector<std::uint8_t> types_;
  std::thread thread_;
};

// The request id of a Request message (empty service contexts, little-endian).
std::uint32_t RequestIdOf(const Bytes& message);
// A Reply to that id with status and body.
Bytes ReplyMessage(std::uint32_t id, std::uint32_t status, const Bytes& body);

}  // namespace orbtest
