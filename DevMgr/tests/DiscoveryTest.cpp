// Controller discovery over loopback: a controller of the test's own that
// answers what it is told, and the simulated NC. Every query goes to
// 127.0.0.1 on ports the test chose; nothing is broadcast.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DevMgr/devhub32.h"
#include "DevMgr/devhub_rules.h"
#include "atsCommon/atsc_log.h"
#include "testsupport/test_support.h"

namespace {

// A socket of the given type bound to a free port of 127.0.0.1.
int BoundToLoopback(int type, std::uint16_t* port) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(at);
  bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at));
  getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
  *port = ntohs(at.sin_port);
  return fd;
}

// A reply of size bytes with the three texts at their places.
std::string Reply(std::size_t size, const std::string& ip, const std::string& version, const std::string& serial) {
  std::string r(size, '\0');
  if (size >= 80) {
    r.replace(16, ip.size(), ip);
    r.replace(32, version.size(), version);
    r.replace(64, serial.size(), serial);
  }
  return r;
}

// A controller on 127.0.0.1 that answers each "GET_NC_IPADDRESS" with the
// given replies, one connection each, and counts the queries. A reply that
// states a loopback address comes from that address; any other from
// 127.0.0.1.
class FakeController {
 public:
  explicit FakeController(std::vector<std::string> replies) : replies_(std::move(replies)) {
    socket_ = BoundToLoopback(SOCK_DGRAM, &port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeController() {
    stop_ = true;
    thread_.join();
    close(socket_);
  }
  std::uint16_t port() const { return port_; }
  int address_queries() const { return address_queries_; }
  int delay_queries() const { return delay_queries_; }
  std::uint16_t reply_port = 0;
  bool answer_once = false;  // answer the first address query only

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{socket_, POLLIN, 0};
      if (poll(&p, 1, 20) != 1) continue;
      char query[64] = {};
      if (recv(socket_, query, sizeof(query), 0) != 17) continue;
      if (std::strcmp(query, "SNIP_REP_IPDELAY") == 0) ++delay_queries_;
      if (std::strcmp(query, "GET_NC_IPADDRESS") != 0) continue;
      if (++address_queries_ > 1 && answer_once) continue;
      for (const std::string& reply : replies_) Send(reply);
    }
  }
  void Send(const std::string& reply) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(reply_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string stated = reply.size() >= 32 ? std::string(reply.c_str() + 16) : std::string();
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (stated.rfind("127.", 0) == 0 && inet_pton(AF_INET, stated.c_str(), &from.sin_addr) == 1)
      bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from));
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0)
      [[maybe_unused]] auto n = send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(fd);
  }

  std::vector<std::string> replies_;
  int socket_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> address_queries_{0}, delay_queries_{0};
  std::thread thread_;
};

// Every record of one discovery of 127.0.0.1.
std::vector<std::string> DiscoverLoopback(std::int32_t* first_error = nullptr) {
  std::vector<std::string> records;
  char buffer[256];
  std::int32_t error = -1;
  void* list = dvGetControllerInfo(buffer, sizeof(buffer), "127.0.0.1", &error);
  if (first_error) *first_error = error;
  if (list == nullptr) return records;
  records.push_back(buffer);
  while (dvGetNextControllerInfo(list, buffer, sizeof(buffer), &error) == 1) records.push_back(buffer);
  return records;
}

class Discovery : public testing::Test {
 protected:
  void Use(FakeController& controller) {
    controller.reply_port = reply_port_;
    setenv("KYR_DISCOVERY_QUERY_PORT", std::to_string(controller.port()).c_str(), 1);
  }
  void SetUp() override {
    reply_port_ = kyrtest::FreeLoopbackPort(SOCK_STREAM);
    setenv("KYR_DISCOVERY_REPLY_PORT", std::to_string(reply_port_).c_str(), 1);
  }
  std::uint16_t reply_port_ = 0;
  // The ports the tests set are put back after each.
  kyrtest::ScopedEnv query_port_{"KYR_DISCOVERY_QUERY_PORT"}, reply_port_env_{"KYR_DISCOVERY_REPLY_PORT"};
};

const char* kVersion = "ZK5-2051K000-D0";  // type code 2051: "ZK500VW"

TEST_F(Discovery, ListedOnceOverThreePasses) {
  FakeController controller({Reply(80, "127.0.0.1", kVersion, "KV5-000001")});
  Use(controller);
  std::int32_t error = -1;
  EXPECT_EQ(DiscoverLoopback(&error), (std::vector<std::string>{"127.0.0.1\tZK500VW\tZK5-2051K000-D0\tKV5-000001\t"}));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(controller.delay_queries(), 1);
  EXPECT_EQ(controller.address_queries(), 3);
}

TEST_F(Discovery, ReplyLengths) {
  FakeController controller({Reply(256, "127.0.0.1", kVersion, "TOO-LONG"), Reply(300, "127.0.0.1", kVersion, "LONGER"),
                             Reply(255, "127.0.0.1", kVersion, "LONGEST"), Reply(80, "127.0.0.1", kVersion, "SHORT")});
  Use(controller);
  const auto records = DiscoverLoopback();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].find("LONGEST"), std::string::npos);
  EXPECT_NE(records[1].find("SHORT"), std::string::npos);
}

TEST_F(Discovery, WhatIsListed) {
  FakeController controller({
      Reply(128, "127.0.0.1", "ZK5-9999K000-D0", "UNKNOWN-TYPE"),  // not in the NC model table
      Reply(128, "", kVersion, "NO-IP"),
      Reply(128, "10.1.2.3", kVersion, "STATED"),                  // listed where it came from
      Reply(128, "127.0.0.1", kVersion, "A"),
      Reply(128, "127.0.0.1", kVersion, "B"),                      // same IP, another serial
      Reply(128, "127.0.0.2", kVersion, "A"),                      // same serial, another IP
      Reply(128, "127.0.0.1", "ZK5-2016K000-D0", "A"),             // the same controller again
  });
  Use(controller);
  kyrtest::TempDir logs;
  ASSERT_EQ(atscSetLogInfo(1, (logs / "zovora.log").c_str()), 0);
  EXPECT_EQ(DiscoverLoopback(), (std::vector<std::string>{
                                    "127.0.0.1\tZK500VW\tZK5-2051K000-D0\tSTATED\t",
                                    "127.0.0.1\tZK500VW\tZK5-2051K000-D0\tA\t",
                                    "127.0.0.1\tZK500VW\tZK5-2051K000-D0\tB\t",
                                    "127.0.0.2\tZK500VW\tZK5-2051K000-D0\tA\t",
                                }));
  const std::string log = kyrtest::ReadText(logs / "zovora.log");
  atscSetLogInfo(0, nullptr);
  EXPECT_NE(log.find("reply from 127.0.0.1 states IP 10.1.2.3"), std::string::npos) << log;
  EXPECT_NE(log.find("Receive Packet  IP:(127.0.0.1)\tSerial:(B)\tTypeName:(ZK500VW)\tVersion:(ZK5-2051K000-D0)"),
            std::string::npos);
}

TEST_F(Discovery, ListStopsAt256) {
  std::vector<std::string> replies;
  for (int i = 0; i < 300; ++i)
    replies.push_back(Reply(128, "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(1 + i % 200), kVersion,
                            "S" + std::to_string(i)));
  FakeController controller(replies);
  controller.answer_once = true;
  Use(controller);
  const auto records = DiscoverLoopback();
  ASSERT_EQ(records.size(), 256u);
  EXPECT_EQ(records.front(), "127.0.1.1\tZK500VW\tZK5-2051K000-D0\tS0\t");
  EXPECT_EQ(records.back(), "127.0.2.56\tZK500VW\tZK5-2051K000-D0\tS255\t");
}

// A peer that connects to the reply port again and again, each time with
// the same reply, `pause_ms` apart, until it is stopped.
class Flood {
 public:
  Flood(std::uint16_t port, std::string reply, int pause_ms) {
    thread_ = std::thread([=, this] {
      while (!stop_) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) {
          ++connections_;
          [[maybe_unused]] auto n = send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      }
    });
  }
  ~Flood() {
    stop_ = true;
    thread_.join();
  }
  int connections() const { return connections_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

TEST_F(Discovery, APeerThatKeepsConnectingCannotHoldIt) {
  // Every 20 ms (always within the 100 ms a pass waits for the next
  // connection) and without any pause (the connection bound of a call).
  for (const int pause_ms : {20, 0}) {
    SCOPED_TRACE(pause_ms);
    FakeController controller({});
    Use(controller);
    Flood flood(reply_port_, Reply(80, "127.0.0.1", kVersion, "KV5-000001"), pause_ms);
    EXPECT_EQ(DiscoverLoopback(), (std::vector<std::string>{"127.0.0.1\tZK500VW\tZK5-2051K000-D0\tKV5-000001\t"}));
    EXPECT_GT(flood.connections(), 0);
  }
}

TEST_F(Discovery, SmallBufferKeepsTheList) {
  FakeController controller({Reply(128, "127.0.0.1", "ZK5-2016K000-D0", "A"), Reply(128, "127.0.0.2", kVersion, "B")});
  Use(controller);
  char buffer[256];
  std::int32_t error = -1;
  // The four texts of the first record are 32 characters: it needs 38 bytes.
  void* list = dvGetControllerInfo(buffer, 37, "127.0.0.1", &error);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(error, kDvErrBufferSize);
  EXPECT_EQ(dvGetNextControllerInfo(list, buffer, sizeof(buffer), &error), 1);
  EXPECT_EQ(std::string(buffer), "127.0.0.2\tZK500VW\tZK5-2051K000-D0\tB\t");
  EXPECT_EQ(dvGetNextControllerInfo(list, buffer, sizeof(buffer), &error), 0);
  // Maker code of the first: type 2016 is an 'M' controller.
  list = dvGetControllerInfo(buffer, sizeof(buffer), "127.0.0.1", &error);
  EXPECT_EQ(std::string(buffer), "127.0.0.1\tZK500UM\tZK5-2016K000-D0\tA\tM");
  EXPECT_EQ(dvGetNextControllerInfo(nullptr, buffer, sizeof(buffer), &error), 0);
  EXPECT_EQ(error, kDvErrHandle);
}

TEST_F(Discovery, NothingAnswers) {
  // The query port stays bound by a socket that never answers, so no other
  // program started beside the test (a simulated NC's discovery) can take it.
  std::uint16_t port = 0;
  const int silent = BoundToLoopback(SOCK_DGRAM, &port);
  ASSERT_GE(silent, 0);
  setenv("KYR_DISCOVERY_QUERY_PORT", std::to_string(port).c_str(), 1);
  std::int32_t error = -1;
  EXPECT_TRUE(DiscoverLoopback(&error).empty());
  EXPECT_EQ(error, 0);
  close(silent);
}

TEST_F(Discovery, OpenDevicesAnswerForBusNamesAndRoutes) {
  char buffer[256];
  std::int32_t error = 77;
  // Neither an address, a bus name nor a route: no network query, no code.
  EXPECT_EQ(dvGetControllerInfo(buffer, sizeof(buffer), "1.2.3", &error), nullptr);
  EXPECT_EQ(error, 77);
  EXPECT_EQ(dvGetControllerInfo(buffer, sizeof(buffer), "PCI0", &error), nullptr);
  const ATS_HANDLE bus = dvCreateVirtualDevice("PCI0", "on the bus", &error);
  ASSERT_NE(bus, 0u);
  dvSetTypeName(bus, "ZK300BM");
  dvSetNcMakerCode(bus, 'M');
  void* list = dvGetControllerInfo(buffer, sizeof(buffer), "PCI0", &error);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(std::string(buffer), "PCI0\tZK300BM\t\t\tM");
  EXPECT_EQ(dvGetNextControllerInfo(list, buffer, sizeof(buffer), &error), 0);
  const ATS_HANDLE route = dvOpenDevice("KVOSEC:/I172.16.3.1/R2", &error);
  ASSERT_NE(route, 0u);
  EXPECT_NE(dvGetControllerInfo(buffer, sizeof(buffer), "KVOSEC:/R2/I172.16.3.1/M2", &error), nullptr);
  EXPECT_EQ(std::string(buffer), "KVOSEC:/R2/N0/P255/M2/I172.16.3.1\t\t\t\t");
  EXPECT_EQ(dvGetControllerInfo(buffer, sizeof(buffer), "KVOSEC:/R3/I172.16.3.1", &error), nullptr);
  EXPECT_EQ(dvGetControllerInfo(nullptr, 10, nullptr, &error), nullptr);
  EXPECT_EQ(error, kDvErrArgument);
  EXPECT_EQ(dvGetControllerInfo(buffer, 0, nullptr, &error), nullptr);
  EXPECT_EQ(error, kDvErrBufferSize);
}

// The simulated NC of the demo machine, answering on ports of this test.
class SimulatedNc : public Discovery {
 protected:
  void SetUp() override {
    Discovery::SetUp();
    chmod(dir_.path().c_str(), 0700);
    const std::string socket = (dir_ / "nc.sock").string();
    for (int attempt = 0; attempt < 5 && !(ncsim_ && ncsim_->ok()); ++attempt) {
      const std::string port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_DGRAM));
      setenv("KYR_DISCOVERY_QUERY_PORT", port.c_str(), 1);
      ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
          std::vector<std::string>{KYR_NCSIM_PROGRAM, "--machine",
                                   (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(), "--socket",
                                   socket, "--discovery-port", port, "--print-endpoints"},
          "ncwire " + socket + "\ndiscovery 127.0.0.1:" + port + "\n");
    }
    ASSERT_TRUE(ncsim_->ok());
  }
  kyrtest::TempDir dir_;
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

TEST_F(SimulatedNc, ListedOnceWithVersionAndSerial) {
  EXPECT_EQ(DiscoverLoopback(), (std::vector<std::string>{"127.0.0.1\tZK500VW\tZK5-2051K000-D0\tKV5-000123\t"}));
}

TEST_F(SimulatedNc, NcToolDiscover) {
  const auto found = kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "discover"});
  EXPECT_EQ(found.exit_code, 0) << found.output;
  EXPECT_EQ(found.output,
            "127.0.0.1       ZK500VW       ZK5-2051K000-D0                  KV5-000123       -\n");
  EXPECT_EQ(kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "discover", "1.2.3"}).exit_code, 2);
  ncsim_->Stop();
  const auto none = kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "discover", "127.0.0.1"});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.output, "no controller answered at 127.0.0.1\n");
}

// Another discovery holds the reply port: the call says so instead of
// listing nobody, and nctool names the port.
TEST_F(SimulatedNc, AHeldReplyPortIsReportedAsTaken) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(reply_port_);
  const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  char record[256] = {};
  std::int32_t error = -1;
  EXPECT_EQ(dvGetControllerInfo(record, sizeof(record), "127.0.0.1", &error), nullptr);
  EXPECT_EQ(error, kDvErrReplyPortTaken);
  const auto taken = kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "discover", "127.0.0.1"});
  EXPECT_EQ(taken.exit_code, 1);
  EXPECT_NE(taken.output.find("reply port " + std::to_string(reply_port_) + " is taken"), std::string::npos)
      << taken.output;
  EXPECT_EQ(taken.output.find("no controller answered"), std::string::npos) << taken.output;
  close(holder);
  EXPECT_EQ(DiscoverLoopback(&error).size(), 1u) << "the port free again, the NC answers";
  EXPECT_EQ(error, 0);
}

// The same discovery in a network namespace of its own, where only lo is up.
TEST(DiscoveryIsolated, PassesWithOnlyLoopback) {
  if (std::getenv("KYR_DEVHUB_IN_NETNS") != nullptr) GTEST_SKIP() << "already inside the namespace";
  KYR_REQUIRE_TOOL("unshare");
  if (access("/usr/sbin/ip", X_OK) != 0 && access("/sbin/ip", X_OK) != 0) GTEST_SKIP() << "ip (iproute2) is missing";
  if (kyrtest::RunProcess({"unshare", "-rn", "true"}).exit_code != 0)
    GTEST_SKIP() << "this system does not let the test make a network namespace";
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
  const auto run = kyrtest::RunProcess(
      {"unshare", "-rn", "sh", "-c",
       "PATH=$PATH:/usr/sbin:/sbin; ip link set lo up && KYR_DEVHUB_IN_NETNS=1 exec \"$0\" "
       "--gtest_filter=SimulatedNc.ListedOnceWithVersionAndSerial:Discovery.ReplyLengths",
       self});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 2 tests"), std::string::npos) << run.output;
}

}  // namespace
