/*
 * Exercises GIOP framing over a Unix socket pair: bytes pushed into one end are read by
 * ReceiveMessage at the other, or the library sends and the raw bytes are compared. Receive
 * reduces an outcome to message type, minor code and exception id. The messages are small enough
 * for the socket buffer, so a single thread can send first and receive afterwards.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "modalorb/giop.h"
#include "orb_test_peer.h"

using modalorb::CdrStream;
using orbtest::Bytes;

namespace {

struct SocketPair {
  int a = -1, b = -1;
  SocketPair() {
    int fds[2];
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
    a = fds[0];
    b = fds[1];
  }
  ~SocketPair() {
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
  }
};

struct Received {
  std::uint8_t type;
  std::int32_t minor;
  std::string id;
};

Received Receive(const Bytes& wire, bool close_after, std::size_t max_message = modalorb::kDefaultMaxMessage) {
  SocketPair p;
  orbtest::SendBytes(p.a, wire);
  // Closing the sending end makes missing bytes show up as end of stream instead of a wait for the
  // 1000 ms limit.
  if (close_after) {
    ::close(p.a);
    // The destructor skips -1, so the descriptor is not closed twice.
    p.a = -1;
  }
  CdrStream s(64);
  Environment env;
  modalorb::ReceiveLimits limits;
  limits.max_message = max_message;
  limits.timeout_ms = 1000;
  Received r{modalorb::ReceiveMessage(p.b, s, env, limits), 0, ""};
  if (auto* e = env.system_exception()) {
    r.minor = e->minor();
    r.id = e->_rep_id();
  }
  return r;
}

}  // namespace

TEST(Giop, ReceivingRefusesBadHeadersAndShortMessages) {
  // The last two arguments are the byte order flag, 1 for little-endian, and the minor version.
  Bytes version11 = orbtest::Message(modalorb::kRequest, {0, 0, 0, 0}, 1, 1);
  Bytes magic = version11;
  magic[0] = 'X';
  // Setting the minor version back to 0 leaves the magic as the only error.
  magic[5] = 0;
  Bytes truncated = orbtest::Message(modalorb::kRequest, {1, 2, 3, 4, 5, 6, 7, 8});
  // Of 12 header and 8 body bytes, 15 remain, so the body stops after 3.
  truncated.resize(15);
  struct Case {
    const char* what;
    Bytes wire;
    std::int32_t minor;
    const char* id;
  } cases[] = {
      {"version 1.1", version11, -3069, CORBA::MARSHAL::kRepId},
      {"bad magic", magic, -3070, CORBA::MARSHAL::kRepId},
      {"body cut short", truncated, -3068, CORBA::COMM_FAILURE::kRepId},
      {"header cut short", Bytes{'G', 'I', 'O', 'P'}, -3068, CORBA::COMM_FAILURE::kRepId},
  };
  for (const Case& c : cases) {
    Received r = Receive(c.wire, true);
    EXPECT_EQ(r.type, modalorb::kMessageError) << c.what;
    EXPECT_EQ(r.minor, c.minor) << c.what;
    EXPECT_EQ(r.id, c.id) << c.what;
  }
}

TEST(Giop, AMessageAboveTheLimitIsRefusedBeforeItsBodyIsRead) {
  Bytes header = orbtest::Message(modalorb::kRequest, {});
  header[8] = 0xFF;
  header[9] = 0xFF;
  header[10] = 0xFF;
  header[11] = 0x7F;  // 2 GiB announced, nothing follows
  // The sender stays open, so an attempt to read the body would end in a time-out and not in this
  // minor code.
  Received r = Receive(header, false);
  EXPECT_EQ(r.type, modalorb::kMessageError);
  EXPECT_EQ(r.minor, modalorb::kMinorTooLarge);
}

TEST(Giop, ABigEndianMessageIsReadSwapped) {
  // The first four bytes are an empty service context list, the next four the request id.
  Bytes body = {0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
  SocketPair p;
  orbtest::SendBytes(p.a, orbtest::Message(modalorb::kReply, body, 0));
  CdrStream s(16);
  Environment env;
  ASSERT_EQ(modalorb::ReceiveMessage(p.b, s, env), modalorb::kReply);
  std::uint32_t contexts = 1, id = 0;
  ASSERT_TRUE(s.ReadULong(contexts, env) && s.ReadULong(id, env));
  EXPECT_EQ(contexts, 0u);
  EXPECT_EQ(id, 0x12345678u);
  EXPECT_EQ(env.byte_order, 0);
}

TEST(Giop, FixedMessagesAndTheSizeFilledInOnSend) {
  SocketPair p;
  ASSERT_TRUE(modalorb::SendFixed(p.a, modalorb::kCloseConnection));
  EXPECT_EQ(orbtest::ReadMessage(p.b), (Bytes{'G', 'I', 'O', 'P', 1, 0, 1, 5, 0, 0, 0, 0}));
  ASSERT_TRUE(modalorb::SendCancelRequest(p.a, 0x01020304));
  EXPECT_EQ(orbtest::ReadMessage(p.b), (Bytes{'G', 'I', 'O', 'P', 1, 0, 1, 2, 4, 0, 0, 0, 4, 3, 2, 1}));
  CdrStream s(32);
  Environment env;
  // The body length is unknown when the header is written. SendMessage puts it at offset 8: 16
  // bytes less the 12 of the header give 4.
  ASSERT_TRUE(modalorb::WriteHeader(s, modalorb::kReply, env) && s.WriteULong(7, env));
  ASSERT_TRUE(modalorb::SendMessage(p.a, s));
  EXPECT_EQ(orbtest::ReadMessage(p.b), (Bytes{'G', 'I', 'O', 'P', 1, 0, 1, 1, 4, 0, 0, 0, 7, 0, 0, 0}));
  EXPECT_FALSE(modalorb::SendMessage(p.a, s, -1));  // negative retries: nothing is sent
}
