// The simulated NC's discovery answer, seen from a querying side of the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ncsim/discovery.h"
#include "testsupport/test_support.h"

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Plays the querying side. The query goes out as a UDP datagram to the responder's port, and the
// answer comes back as a new TCP connection to the listener, whose port the responder was given at
// Start.
class Responder : public testing::Test {
 protected:
  void SetUp() override {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = Loopback(0);
    socklen_t size = sizeof(at);
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
    ASSERT_EQ(listen(listener_, 8), 0);
    // Binding to port 0 lets the system pick a free port, so it has to be read back here before
    // the responder can be told where to connect.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    std::string error;
    ASSERT_TRUE(responder_.Start(0, ntohs(at.sin_port), &error)) << error;
    ASSERT_NE(responder_.port(), 0);
  }
  void TearDown() override { close(listener_); }

  // The socket can be closed straight after sending, because the answer arrives at the TCP
  // listener and not here.
  void Query(const void* bytes, std::size_t size) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = Loopback(responder_.port());
    sendto(fd, bytes, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    close(fd);
  }
  // The reply of the next connection, or "" when none comes within the wait.
  std::string NextReply(int wait_ms) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) != 1) return "";
    const int c = accept(listener_, nullptr, nullptr);
    std::string reply;
    char buffer[512];
    // One reply may arrive in several pieces, so reading goes on until the responder closes the
    // connection; the size the tests check is therefore everything it sent.
    for (ssize_t n; (n = recv(c, buffer, sizeof(buffer), 0)) > 0;) reply.append(buffer, n);
    close(c);
    return reply;
  }

  ncsim::DiscoveryResponder responder_{{"ZK5-2051K000-D0", "KV5-000123"}};
  int listener_ = -1;
};

TEST_F(Responder, AnswersTheAddressQuery) {
  // The size of 17 is the 16 characters of the query and its closing NUL, which is part of the
  // message.
  Query("GET_NC_IPADDRESS", 17);
  const std::string reply = NextReply(5000);
  ASSERT_EQ(reply.size(), 128u);
  // The explicit length of 10 keeps the NUL after the 9 characters of the address in the
  // comparison.
  EXPECT_EQ(reply.substr(16, 10), std::string("127.0.0.1\0", 10));
  EXPECT_STREQ(reply.c_str() + 32, "ZK5-2051K000-D0");
  EXPECT_STREQ(reply.c_str() + 64, "KV5-000123");
  EXPECT_EQ(responder_.answered(), 1u);
}

TEST_F(Responder, IgnoresEverythingElse) {
  // This word is also 16 characters and a NUL, so its length alone cannot tell it from the real
  // query.
  Query("SNIP_REP_IPDELAY", 17);
  Query("GET_NC_IPADDRESS", 16);               // no NUL
  Query("GET_NC_IPADDRESSX", 18);              // too long
  Query("GET_NC_IPADDRES\0", 17);              // another word
  // A single wait covers all four queries, as an answer to any of them would show up as a
  // connection.
  EXPECT_EQ(NextReply(300), "");
  EXPECT_EQ(responder_.answered(), 0u);
  Query("GET_NC_IPADDRESS", 17);
  EXPECT_EQ(NextReply(5000).size(), 128u) << "still answering";
}

// The version text has 32 bytes from offset 32 and the serial 16 bytes from offset 64. Texts of 40
// and 20 characters are cut to those sizes and fill their fields without a closing NUL, and byte
// 80, just past the serial, stays zero.
TEST(ResponderReply, TextsKeptToTheirFields) {
  const std::string reply = ncsim::DiscoveryReply({std::string(40, 'v'), std::string(20, 's')});
  ASSERT_EQ(reply.size(), 128u);
  EXPECT_EQ(reply.substr(32, 32), std::string(32, 'v'));
  EXPECT_EQ(reply.substr(64, 16), std::string(16, 's'));
  EXPECT_EQ(reply[80], '\0');
}

TEST(ResponderPort, AGivenPortMustBeServed) {
  // A port held by this test: kyr-ncsim refuses to start without it.
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at = Loopback(0);
  socklen_t size = sizeof(at);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
  const std::string port = std::to_string(ntohs(at.sin_port));
  const auto run = kyrtest::RunProcess(
      {KYR_NCSIM_PROGRAM, "--machine", (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(),
       "--discovery-port", port, "--print-endpoints"});
  // Closed only after the program has ended, so that the port is taken for the whole of its run.
  close(fd);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("discovery: cannot serve UDP 127.0.0.1:" + port), std::string::npos) << run.output;
  // 65536 is one above the highest port number. It ends with exit code 2, where a valid port that
  // is already taken gives 1.
  EXPECT_EQ(kyrtest::RunProcess({KYR_NCSIM_PROGRAM, "--machine",
                                 (kyrtest::SourceDir() / "resources/machines/zk5-demo.ini").string(),
                                 "--discovery-port", "65536"})
                .exit_code,
            2);
}

}  // namespace
