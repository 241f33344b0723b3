#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "modalorb/adapter.h"
#include "orb_test_peer.h"

using orbtest::Bytes;

namespace {

struct OptionsResult {
  bool ok;
  std::int32_t minor;
  modalorb::BoaOptions options;
};

OptionsResult Parse(std::vector<std::string> args, std::optional<std::string> port_env = std::nullopt) {
  kyrtest::ScopedEnv env_port("ZELMO_PORTNUM", port_env);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  OptionsResult r{false, 0, {}};
  Environment env;
  r.ok = modalorb::ParseBoaOptions(static_cast<int>(argv.size()), argv.data(), r.options, env);
  if (auto* e = env.system_exception()) r.minor = e->minor();
  return r;
}

const Bytes kKey1 = {1, 0, 0, 0};

std::uint32_t U32(const Bytes& m, std::size_t at) {
  return m[at] | m[at + 1] << 8 | m[at + 2] << 16 | std::uint32_t{m[at + 3]} << 24;
}

// Repository id of a system-exception reply and its completion.
std::pair<std::string, std::uint32_t> SystemReply(const Bytes& m) {
  if (m.size() < 32 || m[7] != modalorb::kReply || U32(m, 20) != modalorb::kSystemException) return {"", 9};
  std::uint32_t n = U32(m, 24);
  std::string id(reinterpret_cast<const char*>(&m[28]), n - 1);
  std::size_t at = (28 + n + 3) / 4 * 4;
  return {id, U32(m, at + 4)};
}

}  // namespace

TEST(BoaOptions, Table) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> env;
    bool ok;
    std::int32_t minor;
    std::uint16_t port;
    unsigned threads;
  } cases[] = {
      {{"-P", "2000", "-t", "5"}, std::nullopt, true, 0, 2000, 5},
      {{"-P2000"}, std::nullopt, true, 0, 2000, 3},
      {{"-t0"}, std::nullopt, true, 0, 683, 3},
      {{"-t", "5x"}, std::nullopt, false, -3576, 0, 0},
      {{"-t", "99999"}, std::nullopt, false, -3576, 0, 0},
      {{}, std::string("70000"), false, -3578, 0, 0},
      {{}, std::string("0"), false, -3578, 0, 0},
      {{}, std::string("2001.7"), true, 0, 2001, 3},
      {{"-Ahost7", "x", "-P", "65535"}, std::nullopt, true, 0, 65535, 3},
  };
  for (const Case& c : cases) {
    OptionsResult r = Parse(c.args, c.env);
    std::string what = c.args.empty() ? *c.env : c.args[0];
    EXPECT_EQ(r.ok, c.ok) << what;
    EXPECT_EQ(r.minor, c.minor) << what;
    if (!c.ok) continue;
    EXPECT_EQ(r.options.port, c.port) << what;
    EXPECT_EQ(r.options.threads, c.threads) << what;
  }
  EXPECT_EQ(Parse({"-Ahost7"}).options.host, "host7");
}

TEST(Adapter, FirstObjectHasKeyOneAndLocateAnswersHere) {
  orbtest::TestAdapter adapter;
  ASSERT_TRUE(adapter.ok());
  EXPECT_EQ(adapter.reference()->profile->key, kKey1);
  int fd = orbtest::Connect(adapter.port());
  ASSERT_GE(fd, 0);
  for (auto [key, status] : {std::pair{kKey1, 1u}, {Bytes{7, 0, 0, 0}, 0u}, {Bytes{'N', 'a', 'm', 'e', 'S', 'e', 'r', 'v', 'i', 'c', 'e'}, 0u}}) {
    Bytes body;
    orbtest::Put32(body, 42);
    orbtest::Put32(body, static_cast<std::uint32_t>(key.size()));
    body.insert(body.end(), key.begin(), key.end());
    ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(modalorb::kLocateRequest, body)));
    Bytes m = orbtest::ReadMessage(fd);
    ASSERT_EQ(m.size(), 20u);
    EXPECT_EQ(m[7], modalorb::kLocateReply);
    EXPECT_EQ(U32(m, 12), 42u);
    EXPECT_EQ(U32(m, 16), status);
  }
  // A key whose length runs past the message is no object here: the peer
  // gets a LocateReply (unknown object), as for any unknown key.
  Bytes bad;
  orbtest::Put32(bad, 43);
  orbtest::Put32(bad, 1000);
  bad.insert(bad.end(), {1, 0, 0, 0});
  ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(modalorb::kLocateRequest, bad)));
  Bytes m = orbtest::ReadMessage(fd);
  ASSERT_EQ(m.size(), 20u);
  EXPECT_EQ(m[7], modalorb::kLocateReply);
  EXPECT_EQ(U32(m, 12), 43u);
  EXPECT_EQ(U32(m, 16), 0u);
  ::close(fd);
}

TEST(Adapter, SystemExceptionRepliesForMissingObjectsAndOperations) {
  orbtest::TestAdapter adapter;
  ASSERT_TRUE(adapter.ok());
  int fd = orbtest::Connect(adapter.port());
  struct Case {
    Bytes key;
    const char* op;
    const char* id;
  } cases[] = {
      {{7, 0, 0, 0}, "modalGetConfig", CORBA::OBJECT_NOT_EXIST::kRepId},
      {{1, 0}, "modalGetConfig", CORBA::OBJECT_NOT_EXIST::kRepId},
      {{0x88, 0x13, 0, 0}, "modalGetConfig", CORBA::OBJECT_NOT_EXIST::kRepId},  // slot 5000
      {kKey1, "noSuchOperation", CORBA::BAD_OPERATION::kRepId},
      {kKey1, "modalGetConfig", CORBA::MARSHAL::kRepId},  // its parameters are missing
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(modalorb::kRequest, orbtest::RequestBody(5, true, c.key, c.op))));
    auto [id, completion] = SystemReply(orbtest::ReadMessage(fd));
    EXPECT_EQ(id, c.id) << c.op;
    if (id != CORBA::MARSHAL::kRepId) {
      EXPECT_EQ(completion, CORBA::COMPLETED_NO) << c.op;
    }
  }
  // Without a reply expected, nothing is answered and the connection serves on.
  ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(modalorb::kRequest, orbtest::RequestBody(6, false, {7, 0, 0, 0}, "x"))));
  EXPECT_TRUE(orbtest::ReadMessage(fd, 300).empty());
  ::close(fd);
}

TEST(Adapter, ABigEndianRequestGetsALittleEndianReply) {
  orbtest::TestAdapter adapter;
  ASSERT_TRUE(adapter.ok());
  int fd = orbtest::Connect(adapter.port());
  // modalGetConfig(10, 0, 2), every value big-endian
  Bytes b = {0, 0, 0, 0, 0, 0, 0, 9, 1, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 15};
  const std::string op = "modalGetConfig";
  b.insert(b.end(), op.begin(), op.end());
  b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 2});
  ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(modalorb::kRequest, b, 0)));
  Bytes m = orbtest::ReadMessage(fd);
  ASSERT_GE(m.size(), 36u);
  EXPECT_EQ(m[6], 1);
  EXPECT_EQ(U32(m, 16), 9u);
  EXPECT_EQ(U32(m, 20), 0u);      // status
  EXPECT_EQ(U32(m, 24), 0u);      // result
  EXPECT_EQ(U32(m, 28), 10u);     // countSet
  EXPECT_EQ(U32(m, 32), 40960u);  // areaSize
  ::close(fd);
}

// Messages the adapter cannot serve end the connection with MessageError.
TEST(Adapter, MessageErrorAndCloseForWrongOrUnreadableMessages) {
  modalorb::AdapterLimits limits;
  limits.max_message = 4096;
  orbtest::TestAdapter adapter(limits);
  ASSERT_TRUE(adapter.ok());
  Bytes too_big = orbtest::Message(modalorb::kRequest, {});
  too_big[9] = 0x20;  // 8 KiB announced
  struct Case {
    const char* what;
    Bytes wire;
  } cases[] = {
      {"a Reply", orbtest::ReplyMessage(1, 0, {})},
      {"a CloseConnection", orbtest::Message(modalorb::kCloseConnection, {})},
      {"an unreadable request header", orbtest::Message(modalorb::kRequest, {0, 0, 0, 0, 1, 2})},
      {"an unreadable locate header", orbtest::Message(modalorb::kLocateRequest, {1, 2})},
      {"a message above the limit", too_big},
  };
  for (const Case& c : cases) {
    int fd = orbtest::Connect(adapter.port());
    ASSERT_TRUE(orbtest::SendBytes(fd, c.wire)) << c.what;
    Bytes m = orbtest::ReadMessage(fd);
    EXPECT_EQ(m, (Bytes{'G', 'I', 'O', 'P', 1, 0, 1, 6, 0, 0, 0, 0})) << c.what;
    EXPECT_TRUE(orbtest::PeerClosed(fd)) << c.what;
    ::close(fd);
  }
}

TEST(Adapter, AnUnfinishedMessageTimesOutWhileIdleConnectionsStay) {
  modalorb::AdapterLimits limits;
  limits.receive_timeout_ms = 300;
  orbtest::TestAdapter adapter(limits, 1);
  ASSERT_TRUE(adapter.ok());
  int idle = orbtest::Connect(adapter.port());
  int stuck = orbtest::Connect(adapter.port());
  Bytes half = orbtest::Message(modalorb::kRequest, orbtest::RequestBody(1, true, kKey1, "modalGetConfig", Bytes(12, 0)));
  half.resize(20);
  ASSERT_TRUE(orbtest::SendBytes(stuck, half));
  EXPECT_TRUE(orbtest::PeerClosed(stuck, 3000));
  // The one worker was never held by the stuck peer: the idle connection is served.
  Bytes params = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  ASSERT_TRUE(orbtest::SendBytes(idle, orbtest::Message(modalorb::kRequest, orbtest::RequestBody(2, true, kKey1, "modalGetConfig", params))));
  Bytes m = orbtest::ReadMessage(idle);
  ASSERT_GE(m.size(), 24u);
  EXPECT_EQ(U32(m, 20), 0u);
  ::close(idle);
  ::close(stuck);
}

TEST(Adapter, ServesMoreThanSixtyThreeConnectionsUpToItsLimit) {
  modalorb::AdapterLimits limits;
  limits.max_connections = 80;
  orbtest::TestAdapter adapter(limits);
  ASSERT_TRUE(adapter.ok());
  std::vector<int> fds;
  for (int i = 0; i < 80; ++i) fds.push_back(orbtest::Connect(adapter.port()));
  Bytes params = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  Bytes request = orbtest::Message(modalorb::kRequest, orbtest::RequestBody(3, true, kKey1, "modalGetConfig", params));
  for (int fd : fds) ASSERT_TRUE(orbtest::SendBytes(fd, request));
  int answered = 0;
  for (int fd : fds) answered += orbtest::ReadMessage(fd).size() >= 24 ? 1 : 0;
  EXPECT_EQ(answered, 80);
  // At the limit the connection idle the longest makes room for the new one:
  // which of the 80 that is depends on the order their answers went out.
  int over = orbtest::Connect(adapter.port());
  ASSERT_TRUE(orbtest::SendBytes(over, request));
  EXPECT_GE(orbtest::ReadMessage(over).size(), 24u);
  std::vector<bool> closed(fds.size(), false);
  int closedCount = 0;
  for (int round = 0; round < 25 && closedCount == 0; ++round) {
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!closed[i] && orbtest::PeerClosed(fds[i], round == 0 ? 0 : 10)) closed[i] = true, ++closedCount;
    }
  }
  EXPECT_EQ(closedCount, 1);
  ::close(over);
  for (int fd : fds) ::close(fd);
}

// Peers that connect and never send lock nobody out: at the limit the
// oldest idle one is closed for a newcomer, and each is closed once it has
// sent nothing for the idle time.
TEST(Adapter, IdleConnectionsLockNobodyOut) {
  modalorb::AdapterLimits limits;
  limits.idle_timeout_ms = 600;
  orbtest::TestAdapter adapter(limits);
  ASSERT_TRUE(adapter.ok());
  std::vector<int> idle;
  for (int i = 0; i < limits.max_connections; ++i) idle.push_back(orbtest::Connect(adapter.port()));
  Bytes params = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  Bytes request = orbtest::Message(modalorb::kRequest, orbtest::RequestBody(4, true, kKey1, "modalGetConfig", params));
  for (int round = 0; round < 3; ++round) {
    int caller = orbtest::Connect(adapter.port());
    ASSERT_TRUE(orbtest::SendBytes(caller, request));
    EXPECT_GE(orbtest::ReadMessage(caller).size(), 24u) << "round " << round;
    ::close(caller);
  }
  // The idle time passes: every idle peer is closed.
  for (int fd : idle) EXPECT_TRUE(orbtest::PeerClosed(fd, 3000));
  for (int fd : idle) ::close(fd);
}

// Peers that hold an unfinished message lock nobody out either: at the
// limit the one that has gone the longest without a whole message is closed
// for a newcomer, whose whole message is then served.
TEST(Adapter, SlowSendersLockNobodyOut) {
  modalorb::AdapterLimits limits;
  limits.max_connections = 8;
  limits.receive_timeout_ms = 60000;
  limits.idle_timeout_ms = 60000;
  orbtest::TestAdapter adapter(limits);
  ASSERT_TRUE(adapter.ok());
  Bytes params = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  Bytes request = orbtest::Message(modalorb::kRequest, orbtest::RequestBody(5, true, kKey1, "modalGetConfig", params));
  const Bytes partial(request.begin(), request.begin() + 20);
  std::vector<int> holders;
  for (int i = 0; i < limits.max_connections; ++i) {
    holders.push_back(orbtest::Connect(adapter.port()));
    ASSERT_TRUE(orbtest::SendBytes(holders.back(), partial));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // an order of age among them
  }
  // The callers stay connected, so that each round is at the limit again.
  std::vector<int> callers;
  for (int round = 0; round < 3; ++round) {
    callers.push_back(orbtest::Connect(adapter.port()));
    ASSERT_TRUE(orbtest::SendBytes(callers.back(), request));
    EXPECT_GE(orbtest::ReadMessage(callers.back()).size(), 24u) << "round " << round;
    EXPECT_TRUE(orbtest::PeerClosed(holders[round], 2000)) << "round " << round << ": the oldest holder stays";
  }
  for (std::size_t i = 3; i < holders.size(); ++i) EXPECT_FALSE(orbtest::PeerClosed(holders[i], 0)) << i;
  for (int fd : holders) ::close(fd);
  for (int fd : callers) ::close(fd);
}

// A peer that trickles a message which never ends is closed once the idle
// time has passed since its accept, however long the receive time-out.
TEST(Adapter, ATricklingPeerIsClosedAfterTheIdleTime) {
  modalorb::AdapterLimits limits;
  limits.receive_timeout_ms = 60000;
  limits.idle_timeout_ms = 500;
  orbtest::TestAdapter adapter(limits);
  ASSERT_TRUE(adapter.ok());
  const Bytes request =
      orbtest::Message(modalorb::kRequest, orbtest::RequestBody(6, true, kKey1, "modalGetConfig", Bytes(400, 0)));
  int fd = orbtest::Connect(adapter.port());
  bool closed = false;
  // 50 ms a byte: the message would take 20 s.
  for (std::size_t i = 0; i < request.size() && !closed; ++i) {
    if (!orbtest::SendBytes(fd, Bytes{request[i]})) break;
    closed = orbtest::PeerClosed(fd, 50);
  }
  EXPECT_TRUE(closed || orbtest::PeerClosed(fd, 0)) << "the trickling peer kept its connection";
  ::close(fd);
}

TEST(Adapter, DeactivateEndsTheLoopWithBusyAndIdleConnections) {
  auto adapter = std::make_unique<orbtest::TestAdapter>();
  ASSERT_TRUE(adapter->ok());
  adapter->servant().get_config_delay_ms = 200;
  int fd = orbtest::Connect(adapter->port());
  Bytes params = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  ASSERT_TRUE(orbtest::SendBytes(fd, orbtest::Message(modalorb::kRequest, orbtest::RequestBody(3, true, kKey1, "modalGetConfig", params))));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto begin = std::chrono::steady_clock::now();
  adapter.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
  ::close(fd);
}
