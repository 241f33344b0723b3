// MODALSINK under idle, slow and many peers: 64 idle connections, 80 peers
// that trickle or hold an unfinished message, 50 peers under the usual limit
// of 1,024 descriptors, and an open that fails for want of descriptors.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "SinkFixture.h"
#include "modalsink/modal_area.h"

namespace {

using orbtest::Bytes;

std::uint32_t U32(const Bytes& m, std::size_t at) {
  return m[at] | m[at + 1] << 8 | m[at + 2] << 16 | static_cast<std::uint32_t>(m[at + 3]) << 24;
}

Bytes GetConfigRequest(std::uint32_t id) {
  Bytes params;
  orbtest::Put32(params, 10);
  orbtest::Put32(params, 0);
  params.push_back(2);
  params.push_back(0);
  return orbtest::Message(modalorb::kRequest, orbtest::RequestBody(id, true, {1, 0, 0, 0}, "modalGetConfig", params));
}

std::set<int> OpenDescriptors(int pid) {
  std::set<int> fds;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    fds.insert(std::stoi(e.path().filename().string()));
  return fds;
}

// Lowers this process's descriptor limit while it lives, so that a program
// started meanwhile inherits the lower one.
class ScopedFileLimit {
 public:
  explicit ScopedFileLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min(limit, saved_.rlim_max);
    ok_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~ScopedFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
};

// Peers on 127.0.0.1 that never complete a message: half send theirs a byte
// every 20 ms, half send its first 20 bytes and hold; each connects again as
// soon as it is closed.
class SlowPeers {
 public:
  SlowPeers(std::uint16_t port, int count) : port_(port), peers_(static_cast<std::size_t>(count)) {
    for (std::size_t i = 0; i < peers_.size(); ++i) peers_[i].hold = i % 2 == 1;
    thread_ = std::thread([this] { Run(); });
  }
  ~SlowPeers() {
    stop_ = true;
    thread_.join();
    for (auto& p : peers_)
      if (p.fd >= 0) ::close(p.fd);
  }
  // How often a peer was closed by the receiver and came back.
  int reconnects() const { return reconnects_.load(); }

 private:
  struct Peer {
    int fd = -1;
    bool hold = false;
    std::size_t sent = 0;
  };

  void Run() {
    const Bytes message = GetConfigRequest(99);
    while (!stop_) {
      for (auto& p : peers_) {
        if (p.fd >= 0 && Closed(p.fd)) {
          ::close(p.fd);
          p.fd = -1;
          ++reconnects_;
        }
        if (p.fd < 0) {
          p.fd = orbtest::Connect(port_);
          p.sent = 0;
        }
        if (p.fd < 0) continue;
        // Never the last byte: the message stays unfinished.
        const std::size_t upto = p.hold ? 20 : std::min(p.sent + 1, message.size() - 1);
        if (p.sent < upto && ::send(p.fd, message.data() + p.sent, upto - p.sent, MSG_NOSIGNAL | MSG_DONTWAIT) > 0)
          p.sent = upto;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  static bool Closed(int fd) {
    std::uint8_t b;
    const ssize_t k = ::recv(fd, &b, 1, MSG_DONTWAIT);
    return k == 0 || (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

  std::uint16_t port_;
  std::vector<Peer> peers_;
  std::atomic<bool> stop_{false};
  std::atomic<int> reconnects_{0};
  std::thread thread_;
};

class HostilePeers : public sinktest::SinkFixture {
 protected:
  void SetUp() override {
    SinkFixture::SetUp();
    OnNcComputer(0);  // peer mode: an area for each calling address
  }
  // One well-formed call from a fresh connection, as a new caller makes it.
  std::int32_t Call() {
    Environment env;
    const std::int32_t r = GetConfig(env);
    modalorb::CloseClientConnections();
    return env.failed() ? -100 : r;
  }
};

TEST_F(HostilePeers, SixtyFourIdleConnectionsLockNoCallerOut) {
  auto sink = Start();
  std::vector<int> idle;
  for (int i = 0; i < 64; ++i) idle.push_back(orbtest::Connect(port_));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all 64 accepted and held
  const auto begin = std::chrono::steady_clock::now();
  for (int call = 0; call < 3; ++call) EXPECT_EQ(Call(), 0) << "call " << call << "\n" << Errors();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(11));
  for (int fd : idle) ::close(fd);
  EndWithLastProcess(*sink);
}

TEST_F(HostilePeers, EightySlowPeersDoNotStarveTheCallers) {
  auto sink = Start();
  SlowPeers slow(port_, 80);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // they hold every slot
  int answered = 0;
  constexpr int kCalls = 100;
  for (int call = 0; call < kCalls; ++call) answered += Call() == 0 ? 1 : 0;
  EXPECT_EQ(answered, kCalls) << Errors();
  EXPECT_GT(slow.reconnects(), 0) << "the slow peers never reached the connection limit";
  EndWithLastProcess(*sink);
}

// Each peer costs the receiver one descriptor (its area's): under the
// usual limit it serves 50 peers, each at its own address with its own area.
TEST_F(HostilePeers, FiftyPeersAreServedUnderALimitOf1024Descriptors) {
  std::unique_ptr<sinktest::ChildProcess> sink;
  {
    ScopedFileLimit limit(1024);
    ASSERT_TRUE(limit.ok());
    sink = Start();
  }
  EXPECT_NE(kyrtest::ReadText("/proc/" + std::to_string(sink->pid()) + "/limits").find("Max open files            1024"),
            std::string::npos);
  const std::size_t before = OpenDescriptors(sink->pid()).size();
  constexpr int kPeers = 50;
  for (int i = 0; i < kPeers; ++i) {
    const std::string peer = "127.0.0." + std::to_string(2 + i);
    const int fd = orbtest::ConnectFrom(port_, peer);
    ASSERT_GE(fd, 0) << peer;
    ASSERT_TRUE(orbtest::SendBytes(fd, GetConfigRequest(static_cast<std::uint32_t>(i + 1))));
    const Bytes reply = orbtest::ReadMessage(fd, 5000);
    ::close(fd);
    ASSERT_GE(reply.size(), 36u) << peer << "\n" << Errors();
    EXPECT_EQ(U32(reply, 20), 0u) << peer << ": no exception";
    EXPECT_EQ(U32(reply, 24), 0u) << peer << ": the result";
    EXPECT_EQ(U32(reply, 32), modalsink::kDeviceAreaDataSize) << peer << ": the area's size";
  }
  EXPECT_TRUE(platform::OpenSharedMemory("127.0.0." + std::to_string(1 + kPeers)).ok());
  const std::size_t after = OpenDescriptors(sink->pid()).size();
  RecordProperty("descriptors_before", static_cast<int>(before));
  RecordProperty("descriptors_after", static_cast<int>(after));
  EXPECT_LE(after, before + 2 * kPeers) << "descriptors per peer";
  EndWithLastProcess(*sink);
}

// Out of descriptors, the receiver logs the open that failed with its
// errno, answers the caller with the store's exception, and serves again
// once descriptors are free.
TEST_F(HostilePeers, AnOpenThatFailsIsLoggedWithItsErrno) {
  auto sink = Start();
  // One descriptor left below the limit: the caller's connection takes it.
  const std::set<int> open = OpenDescriptors(sink->pid());
  int free_seen = 0, limit = 0;
  for (int fd = 0; free_seen < 2; ++fd)
    if (!open.count(fd) && ++free_seen == 2) limit = fd;
  rlimit saved{};
  ASSERT_EQ(prlimit(sink->pid(), RLIMIT_NOFILE, nullptr, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(limit);
  ASSERT_EQ(prlimit(sink->pid(), RLIMIT_NOFILE, &lowered, nullptr), 0);

  Environment env;
  GetConfig(env);
  modalorb::CloseClientConnections();
  auto* e = dynamic_cast<ncModalException*>(env.exception());
  ASSERT_NE(e, nullptr) << Errors();
  EXPECT_EQ(e->errorNo, 0);
  EXPECT_NE(Errors().find("Too many open files (errno 24)"), std::string::npos) << Errors();

  ASSERT_EQ(prlimit(sink->pid(), RLIMIT_NOFILE, &saved, nullptr), 0);
  EXPECT_EQ(Call(), 0) << Errors();
  EndWithLastProcess(*sink);
}

}  // namespace
