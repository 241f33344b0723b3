// xnctcp against the simulated NC's TCP front in this process, on 127.0.0.1.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "scripted_peer.h"
#include "yq30_fixture.h"
#include "testsupport/test_support.h"
#include "ncsim/description.h"
#include "ncsim/model.h"
#include "ncsim/tcp_front.h"
#include "ncvalue/nc_value.h"
#include "platform/clock.h"
#include "xnctcp/frames.h"
#include "xnctcp/tcp_connection.h"
#include "xnctcp/xnctcp.h"

namespace {

using namespace xnctcp;
using xnctcptest::Bytes;
using xnctcptest::Reply;
using xnctcptest::ScriptedPeer;

// The system number sits from bit 8 of an address, above the axis in bits 0-7 and below the field
// that starts at bit 16. It is OR-ed onto Machine(n); RequestFramesHaveTheirLayout shows where the
// parts end up in a frame.
constexpr std::uint32_t kSystem1 = 1u << 8;

using xnctcptest::Machine;

std::int32_t Register(std::uint32_t number, std::uint16_t port) { return xnctcptest::RegisterTcp(number, port); }

// The demo machine (a ZK5) behind the TCP front.
class XnctcpTest : public xnctcptest::FrontTest {
 protected:
  // The expected values come from this description file: 3 axes, the type name ZK5, a second axis
  // named Y and one spindle. Changing the file means changing the tests with it.
  XnctcpTest() : FrontTest("zk5-demo.ini") {}

  // The null first argument means no relay, so the request goes over TCP to the address registered
  // for the machine.
  std::int32_t ReadInt(std::uint32_t address, std::int32_t section, std::int32_t subsection, std::int32_t* v) {
    return xncReadData(nullptr, address, section, subsection, v, ncvalue::kInt32);
  }
};

// One item type after another goes through the same call; the last argument tells the client which
// type to store at the destination.
TEST_F(XnctcpTest, ReadsItemsInTheRequestedType) {
  std::int32_t axes = 0;
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &axes), 0);
  EXPECT_EQ(axes, 3);
  char text[64] = {};
  ncvalue::TextValue t{sizeof text, text};
  EXPECT_EQ(xncReadData(nullptr, Machine(1), 67, 3, &t, ncvalue::kText), 0);
  EXPECT_STREQ(text, "ZK5");
  // The axis travels in bits 0-7 of the address.
  char name[16] = {};
  ncvalue::TextValue n{sizeof name, name};
  EXPECT_EQ(xncReadData(nullptr, Machine(1) | kSystem1 | 2, 127, 1, &n, ncvalue::kText), 0);
  EXPECT_STREQ(name, "Y");
  // One stored real is read twice: as a double it stays 12.5, as an integer it loses its fraction
  // and gives 12.
  model_->SetItem({900, 1, 1, 0}, ncsim::ItemValue::Real(12.5));
  double d = 0;
  EXPECT_EQ(xncReadData(nullptr, Machine(1) | kSystem1, 900, 1, &d, ncvalue::kDouble), 0);
  EXPECT_EQ(d, 12.5);
  std::int32_t truncated = 0;
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 900, 1, &truncated), 0);
  EXPECT_EQ(truncated, 12);
  // Two integer reads, two text reads and one double read make five requests, with no hidden retry
  // among them.
  EXPECT_EQ(front_->Count(kCmdReadData), 5u);
  EXPECT_EQ(front_->connections(), 1u);  // kept alive between requests
}

// Failures come from different places here: the conversion in the client, the NC's own status, a
// null destination and an unregistered machine. Each has its own code, so a caller can tell them
// apart.
TEST_F(XnctcpTest, FailedConversionAndMissingItemsAreReported) {
  std::int32_t v = 0;
  // A text item cannot be read as an integer: the conversion's code, not 0.
  EXPECT_EQ(ReadInt(Machine(1), 67, 1, &v), ncvalue::kNotConvertible);
  // "ZK5" is three characters and needs a fourth byte for its end mark, so a buffer of 3 is one
  // too small.
  char small[3] = {};
  ncvalue::TextValue t{sizeof small, small};
  EXPECT_EQ(xncReadData(nullptr, Machine(1), 67, 3, &t, ncvalue::kText), ncvalue::kDestinationTooSmall);
  EXPECT_EQ(ReadInt(Machine(1), 4711, 1, &v), Code(0x8004019Du));  // the NC's own code
  EXPECT_EQ(xncReadData(nullptr, Machine(1), 1, 2, nullptr, 3), Code(0x80040196u));
  EXPECT_EQ(ReadInt(Machine(77), 1, 2, &v), Code(0x80040190u));
}

// Each accepted write is checked in the model itself and not by reading it back, so a mistake made
// the same way in both directions cannot hide.
TEST_F(XnctcpTest, WritesValuesIntoTheModel) {
  model_->SetItem({900, 2, 1, 0}, ncsim::ItemValue::Integer(3, 0));
  const std::int32_t value = 1234;
  EXPECT_EQ(xncWriteData(nullptr, Machine(1) | kSystem1, 900, 2, &value, ncvalue::kInt32), 0);
  EXPECT_EQ(model_->Item({900, 2, 1, 0})->integer, 1234);
  char text[] = "W";
  // For a write the length counts the characters without an end mark: 1 for "W".
  ncvalue::TextValue t{1, text};
  EXPECT_EQ(xncWriteData(nullptr, Machine(1) | kSystem1, 1000, 1026, &t, ncvalue::kText), 0);
  EXPECT_EQ(model_->Item({1000, 1026, 1, 0})->text, "W");
  // Read-only items give the NC's code unchanged.
  EXPECT_EQ(xncWriteData(nullptr, Machine(1) | kSystem1, 1, 2, &value, ncvalue::kInt32), Code(0x8004029Eu));
  // A text longer than the frame's value field is refused before sending.
  std::string big(300, 'x');
  ncvalue::TextValue b{300, big.data()};
  EXPECT_EQ(xncWriteData(nullptr, Machine(1) | kSystem1, 1000, 1026, &b, ncvalue::kText), Code(0x80040296u));
  EXPECT_EQ(xncWriteData(nullptr, Machine(1), 1, 2, nullptr, 3), Code(0x80040297u));
  // The integer, the text and the read-only item reached the front. The 300-character text and the
  // null value were refused in the client, so they are not counted; a check moved behind the send
  // would raise this number.
  EXPECT_EQ(front_->Count(kCmdWriteData), 3u);
}

// The order matters: the block request must run before a program is selected to show the "no
// block" case, and the later block texts depend on the selection of O1000.
TEST_F(XnctcpTest, SelectsAProgramAndReadsItsBlocks) {
  // The number starts at 99 so that the 0 expected below is known to have been written by the
  // call, while the text has to stay as it was.
  XncBlockRecord none{99, 0, nullptr};
  char text[256] = "untouched";
  none.capacity = sizeof text;
  none.text = text;
  EXPECT_EQ(xncGetCurrentPrgBlock(nullptr, Machine(1) | kSystem1, 0, &none, 258), 0);  // status 1: no block
  EXPECT_EQ(none.number, 0);
  EXPECT_STREQ(text, "untouched");

  const char program[] = "O1000.PRG";
  // The length of a name record includes the end mark, so sizeof fits: 10 for "O1000.PRG".
  XncNameRecord name{static_cast<std::int32_t>(sizeof program), program};
  // The name is well formed and goes out, but the front knows the program as O1000, without an
  // extension. The refusal therefore comes from the other side and counts as a request.
  EXPECT_EQ(xncSelectExecPrg(nullptr, Machine(1) | kSystem1, &name, 16, 1, 0), Code(0x80051001u));
  const char known[] = "O1000";
  name = {static_cast<std::int32_t>(sizeof known), known};
  EXPECT_EQ(xncSelectExecPrg(nullptr, Machine(1) | kSystem1, &name, 16, 1, 0), 0);
  EXPECT_EQ(model_->SelectedProgram(1), "M01:\\PRG\\USER\\O1000");

  XncBlockRecord block{0, sizeof text, text};
  // The third argument is the number of blocks wanted. With 2 the text ends after the second line,
  // each block keeping its CR LF.
  EXPECT_EQ(xncGetCurrentPrgBlock(nullptr, Machine(1) | kSystem1, 2, &block, 258), 0);
  EXPECT_STREQ(text, "(DEMO SQUARE)\r\nG91G01X10.F1000\r\n");
  EXPECT_EQ(block.number, 1);
  // A count of 0 is sent as 10, as the frame test shows. The demo program has six blocks, so the
  // whole of it comes back.
  EXPECT_EQ(xncGetCurrentPrgBlock(nullptr, Machine(1) | kSystem1, 0, &block, 258), 0);
  EXPECT_STREQ(text, "(DEMO SQUARE)\r\nG91G01X10.F1000\r\nY10.\r\nX-10.\r\nY-10.\r\nM30\r\n");
  // The first block has 13 characters plus CR LF, 15 in all, and an end mark, so 10 bytes cannot
  // hold it.
  block.capacity = 10;
  EXPECT_EQ(xncGetCurrentPrgBlock(nullptr, Machine(1) | kSystem1, 1, &block, 258), Code(0x80050c93u));
  // Block records are type 258 and name or message records type 16. The wrong type has its own
  // code even though the capacity is still too small here.
  EXPECT_EQ(xncGetCurrentPrgBlock(nullptr, Machine(1) | kSystem1, 1, &block, 16), Code(0x80050c94u));
  EXPECT_EQ(xncGetCurrentPrgBlock(nullptr, Machine(1), 1, nullptr, 258), Code(0x80050c93u));

  // Names: a PC path, a wrong record type, a name longer than its field.
  const char pc[] = "C:\\PRG\\O1";
  name = {static_cast<std::int32_t>(sizeof pc), pc};
  EXPECT_EQ(xncSelectExecPrg(nullptr, Machine(1), &name, 16, 1, 0), Code(0x80051006u));
  // The good name is put back first, so the record type 17 is the one thing wrong in the next
  // call.
  name = {static_cast<std::int32_t>(sizeof known), known};
  EXPECT_EQ(xncSelectExecPrg(nullptr, Machine(1), &name, 17, 1, 0), Code(0x80051094u));
  // With its end mark the name takes 301 bytes, but the frame has 258 between the name at offset
  // 52 and the next field at 310.
  const std::string long_name(300, 'O');
  name = {301, long_name.c_str()};
  EXPECT_EQ(xncSelectExecPrg(nullptr, Machine(1), &name, 16, 1, 0), Code(0x80051094u));
  EXPECT_EQ(xncSelectExecPrg(nullptr, Machine(1), nullptr, 16, 1, 0), Code(0x80051002u));
  // Both O1000.PRG and O1000 were sent. The four bad records after them were refused before
  // anything went out.
  EXPECT_EQ(front_->Count(kCmdSelectExecPrg), 2u);
}

// Faults added with a final true are used up by one request, so each AddFault belongs to the call
// right after it, and the order of the two must be kept.
TEST_F(XnctcpTest, AlarmMessagesAndThePlc) {
  front_->SetAlarmText(1, 2, "EMG STOP");
  char text[32] = {};
  XncTextRecord r{sizeof text, text};
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(1) | kSystem1, 2, 0, &r, 16), 0);
  EXPECT_STREQ(text, "EMG STOP");
  // This status still carries the text; other negative ones are passed on.
  front_->AddFault({kCmdGetCurrentAlarmMsg, ncsim::TcpFaultMode::kStatus, Code(0x80050d04u), true});
  // Cleared so that the text compared below must come from this reply and not from the call
  // before.
  std::memset(text, 0, sizeof text);
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(1) | kSystem1, 2, 0, &r, 16), 0);
  EXPECT_STREQ(text, "EMG STOP");
  front_->AddFault({kCmdGetCurrentAlarmMsg, ncsim::TcpFaultMode::kStatus, Code(0x80050d99u), true});
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(1) | kSystem1, 2, 0, &r, 16), Code(0x80050d99u));
  r.capacity = 8;  // the text and its end mark need 9
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(1) | kSystem1, 2, 0, &r, 16), Code(0x80050d93u));
  // r still has the capacity of 8 that was just refused. The codes expected from here on concern
  // the message number, the record type and the machine, so those take precedence over the size.
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(1), 11, 0, &r, 16), Code(0x80050d01u));
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(1), 1, 0, &r, 258), Code(0x80050d94u));
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(9), 1, 0, &r, 16), Code(0x80050d90u));

  EXPECT_EQ(xncActivatePLC(nullptr, Machine(1), 1), 0);
  front_->AddFault({kCmdActivatePLC, ncsim::TcpFaultMode::kStatus, Code(0x80050901u), true});
  EXPECT_EQ(xncActivatePLC(nullptr, Machine(1), 1), Code(0x80050901u));
  EXPECT_EQ(xncActivatePLC(nullptr, Machine(9), 1), Code(0x80050990u));
  // The call that got the fault status did reach the front and is counted; the one for machine 9,
  // which has no address, is not.
  EXPECT_EQ(front_->Count(kCmdActivatePLC), 2u);
}

// The timeout is set through xncIoctl before the first request. After the failure the client has
// to give up the connection, or a late answer could be taken for the reply to the next request.
TEST_F(XnctcpTest, ASilentPeerTimesOutAndTheNextRequestReconnects) {
  // The unit is a tenth of a second, so 3 means 300 ms. Command 5 sets the value and command 6
  // reads it back.
  std::int32_t tenths = 3;
  ASSERT_EQ(xncIoctl(nullptr, Machine(1), 5, &tenths), 0);
  front_->AddFault({kCmdReadData, ncsim::TcpFaultMode::kSilence, 0, true});
  std::int32_t v = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), kTransportFailed);
  // It waits its configured 300 ms, not its 5 s default; the margin is what
  // a loaded machine needs to schedule the client after its wait.
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::milliseconds(300) + std::chrono::milliseconds(1500));
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
  EXPECT_EQ(v, 3);
  // One connection for the request that timed out and a new one for the request after it.
  EXPECT_EQ(front_->connections(), 2u);
  std::int32_t back = 0;
  EXPECT_EQ(xncIoctl(nullptr, Machine(1), 6, &back), 0);
  EXPECT_EQ(back, 3);
}

// A reset in the middle of a reply is repaired inside the same call: the client connects again and
// sends the frame a second time, so the caller sees plain success. That gives two requests and two
// connections for one read.
TEST_F(XnctcpTest, AResetMidReplySendsTheRequestAgain) {
  front_->AddFault({kCmdReadData, ncsim::TcpFaultMode::kResetMidReply, 0, true});
  std::int32_t v = 0;
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(front_->Count(kCmdReadData), 2u);
  EXPECT_EQ(front_->connections(), 2u);
  // A peer that resets every time ends in a failure, not a loop.
  front_->AddFault({kCmdReadData, ncsim::TcpFaultMode::kResetMidReply, 0, false});
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), kTransportFailed);
  front_->ClearFaults();
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
}

// Unlike a reset, an orderly close halfway through a reply is not repaired by sending again. The
// call fails, and the following one starts afresh.
TEST_F(XnctcpTest, ACloseMidReplyFailsAndTheNextRequestWorks) {
  front_->AddFault({kCmdReadData, ncsim::TcpFaultMode::kCloseMidReply, 0, true});
  std::int32_t v = 0;
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), kTransportFailed);
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
  EXPECT_EQ(v, 3);
}

// The front sends more bytes than the reply needs. If the surplus stayed in the socket, the next
// read would take it for the start of its own reply.
TEST_F(XnctcpTest, AnOversizeReplyDoesNotCorruptTheNextOne) {
  front_->AddFault({kCmdReadData, ncsim::TcpFaultMode::kOversize, 0, true});
  std::int32_t v = 0;
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
  EXPECT_EQ(v, 3);
  // The start value -1 is no possible count, so the 1 below must come from the second reply.
  std::int32_t spindles = -1;
  EXPECT_EQ(ReadInt(Machine(1), 2, 4, &spindles), 0);  // the spindles of the whole NC
  EXPECT_EQ(spindles, 1);
  EXPECT_EQ(front_->connections(), 1u);  // the surplus was drained, the connection kept
}

// The limit is exclusive: after exactly 15000 ms the connection is still used, after 15001 ms it
// is replaced. The manual clock must be in place before the first request, so that the time of
// last use and the later check come from the same clock.
TEST_F(XnctcpTest, AConnectionIdleFor15SecondsIsRebuilt) {
  platform::ManualClock clock;
  platform::ScopedClockOverride use(clock);
  std::int32_t v = 0;
  ASSERT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
  clock.Advance(std::chrono::milliseconds(15000));
  ASSERT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
  EXPECT_EQ(front_->connections(), 1u);
  clock.Advance(std::chrono::milliseconds(15001));
  ASSERT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);
  EXPECT_EQ(front_->connections(), 2u);
}

// The connection class is used directly here because the xnc functions turn its detailed error
// into kTransportFailed.
TEST_F(XnctcpTest, ARefusedFirstConnectFailsAtOnce) {
  // A port nobody listens on: bind one, note it, close it.
  std::uint16_t port = 0;
  const int s = xnctcptest::BoundSocket(&port, false);
  ASSERT_GE(s, 0);
  close(s);
  TcpConnection c("127.0.0.1", port);
  // The frame has to be built in the connection's own request buffer before Transact, which sends
  // what it finds there.
  BeginFrame(c.request(), kLenActivatePLC, kCmdActivatePLC);
  EXPECT_EQ(c.Transact(), kErrConnect);
  EXPECT_EQ(c.state(), TcpConnection::kNoSocket);
}

// The peer plays its replies in order, one per request. A retry after a bad reply would use up the
// next one and shift the results.
TEST_F(XnctcpTest, LengthsFromThePeerAreBoundedByWhatArrived) {
  // Text starts at offset 36, so a 40-byte reply has room for 4 bytes of it. Trusting the
  // announced 500 would read past what was received.
  Bytes lying = Reply(40, 0);  // announces 500 bytes of text in a 40-byte reply
  PutU16(lying.data() + kReplyTextLength, 500);
  // The status is at offset 4, just where this reply ends.
  Bytes truncated = Reply(4, 0);  // no room for a status
  // The sound counterpart: 36 bytes up to the text and exactly the 2 announced, 38 in all.
  Bytes good = Reply(36 + 2, 0);
  PutU16(good.data() + kReplyTextLength, 2);
  std::memcpy(good.data() + 36, "OK", 2);
  ScriptedPeer peer({lying, truncated, good});
  ASSERT_EQ(Register(5, peer.port()), 0);
  char text[32] = {};
  XncTextRecord r{sizeof text, text};
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(5), 1, 0, &r, 16), kTransportFailed);
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(5), 1, 0, &r, 16), kTransportFailed);
  EXPECT_EQ(xncGetCurrentAlarmMsg(nullptr, Machine(5), 1, 0, &r, 16), 0);
  EXPECT_STREQ(text, "OK");
}

TEST_F(XnctcpTest, AKeptConnectionTheNcDroppedIsOpenedAgainAndTheRequestSent) {
  Bytes ok = Reply(32, 0);
  // An empty entry makes the peer close the connection without an answer.
  ScriptedPeer peer({ok, {}, ok, {}});
  ASSERT_EQ(Register(6, peer.port()), 0);
  EXPECT_EQ(xncActivatePLC(nullptr, Machine(6), 1), 0);
  // The NC closes the kept connection instead of answering: sent again.
  EXPECT_EQ(xncActivatePLC(nullptr, Machine(6), 1), 0);
  // One request for the first call and two for the second, whose first attempt met the close.
  EXPECT_EQ(peer.requests(), 3);
  // On a connection that never answered, a close is a failure at once.
  EXPECT_EQ(xncActivatePLC(nullptr, Machine(6), 1), kTransportFailed);
  EXPECT_EQ(peer.requests(), 4);
}

// A relay that records the frame it was given and answers a fixed reply.
struct RecordingRelay {
  // Must stay the first member: RelayTransfer is handed a pointer to it and casts that back to the
  // whole struct.
  NcRelay base;
  // The last request as the relay got it, including the 6 bytes in front of the frame.
  Bytes sent;
  // Starts at the frame; RelayTransfer puts it behind the 6 leading bytes.
  Bytes reply;
  std::int32_t capacity = 0;
  bool fail = false;
};
// Stands in for the transport: it keeps a copy of the request and returns 0 with a reply, or 1
// with the error value set. The copy is needed because the tests look at the bytes after the call
// has returned.
std::int32_t RelayTransfer(NcRelay* relay, std::int32_t length, const std::uint8_t* send, std::int32_t capacity,
                           std::int32_t* received, std::uint8_t* receive, std::int32_t* error) {
  auto* r = reinterpret_cast<RecordingRelay*>(relay);
  r->sent.assign(send, send + length);
  r->capacity = capacity;
  if (r->fail) {
    *error = 0x1234;
    return 1;
  }
  // The copy is cut to the caller's buffer, so one 296-byte reply can serve requests with
  // different capacities. The capacity must be at least 6, or the subtraction goes negative and
  // turns into a huge size.
  std::memcpy(receive + 6, r->reply.data(), std::min<std::size_t>(r->reply.size(), capacity - 6));
  *received = capacity;
  return 0;
}
// Accepts the pair 14 and 3 and fails on other values, so a client that prepares the relay
// differently gets an error.
std::int32_t RelayPrepare(NcRelay*, std::int32_t a, std::int32_t b, std::int32_t*) { return a == 14 && b == 3 ? 0 : 1; }
const NcRelayOps kRelayOps{{}, RelayTransfer, RelayPrepare};

// The relay makes the raw request bytes visible, which pins down field offsets that a round trip
// through the front would not show.
TEST_F(XnctcpTest, RequestFramesHaveTheirLayout) {
  RecordingRelay relay{{&kRelayOps}, {}, Reply(296, 0)};
  // Marks the reply's value as a 32-bit integer, so the read below can convert it.
  PutI32(relay.reply.data() + kReplyDataType, 3);
  NcRelay* r = &relay.base;
  // Skips the 6 leading bytes, so the offsets count from the frame's length word. It looks into
  // relay.sent on each use and so refers to the latest request.
  auto frame = [&relay](std::size_t at) { return relay.sent.data() + 6 + at; };
  auto i32 = [&frame](std::size_t at) { return GetI32(frame(at)); };

  std::int32_t v = 0;
  // The address is taken apart into separate fields: system 1 goes to offset 40, axis 4 to offset
  // 44 and 0x23 from bits 16-23 to offset 48.
  const std::uint32_t address = Machine(1) | 0x00230000u | kSystem1 | 4;
  EXPECT_EQ(xncReadData(r, address, 59, 38, &v, 3), 0);
  ASSERT_EQ(relay.sent.size(), 6u + 56u);
  EXPECT_EQ(relay.capacity, 296 + 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(relay.sent[i], 0);
  EXPECT_EQ(GetU16(frame(0)), 56);
  EXPECT_EQ(GetU16(frame(2)), 513);
  EXPECT_EQ(i32(32), 59);
  EXPECT_EQ(i32(36), 38);
  EXPECT_EQ(i32(40), 1);
  EXPECT_EQ(i32(44), 4);
  EXPECT_EQ(i32(48), 0x23);

  // A negative 16-bit value shows that the value is stored in its own width at offset 56, behind
  // its type at offset 52.
  const std::int16_t value = -5;
  EXPECT_EQ(xncWriteData(r, address, 40, 2, &value, 2), 0);
  EXPECT_EQ(relay.sent.size(), 6u + 312u);
  EXPECT_EQ(GetU16(frame(2)), 514);
  EXPECT_EQ(i32(52), 2);
  EXPECT_EQ(static_cast<std::int16_t>(GetU16(frame(56))), -5);

  const char prg[] = "O1000.PRG";
  XncNameRecord name{static_cast<std::int32_t>(sizeof prg), prg};
  // The arguments 7 and 9 are arbitrary but different, so swapped fields would be noticed.
  EXPECT_EQ(xncSelectExecPrg(r, Machine(1) | kSystem1, &name, 16, 7, 9), 0);
  EXPECT_EQ(relay.sent.size(), 6u + 832u);
  EXPECT_EQ(i32(32), 1);
  EXPECT_EQ(i32(36), 7);
  EXPECT_EQ(i32(40), 9);
  EXPECT_EQ(i32(44), 16);
  // Nine characters and the end mark.
  EXPECT_EQ(i32(48), 10);
  EXPECT_STREQ(reinterpret_cast<const char*>(frame(52)), "O1000.PRG");
  EXPECT_EQ(GetU16(frame(310)), 10);
  EXPECT_STREQ(reinterpret_cast<const char*>(frame(312)), "MEMORY");
  EXPECT_EQ(i32(824), 30);

  EXPECT_EQ(xncActivatePLC(r, Machine(1), 77), 0);
  EXPECT_EQ(relay.sent.size(), 6u + 40u);
  EXPECT_EQ(i32(32), 0);
  EXPECT_EQ(i32(36), 77);

  char text[8];
  XncTextRecord t{sizeof text, text};
  EXPECT_EQ(xncGetCurrentAlarmMsg(r, Machine(1) | kSystem1, 3, 5, &t, 16), 0);
  // The room for the reply depends on the request: 880 bytes here against 296 for a data read,
  // plus the same 6 in front.
  EXPECT_EQ(relay.capacity, 880 + 6);
  EXPECT_EQ(i32(32), 1);
  EXPECT_EQ(i32(36), 3);
  EXPECT_EQ(i32(40), 5);
  XncBlockRecord b{0, sizeof text, text};
  EXPECT_EQ(xncGetCurrentPrgBlock(r, Machine(1) | kSystem1, 0, &b, 258), 0);
  EXPECT_EQ(relay.sent.size(), 6u + 40u);
  EXPECT_EQ(GetU16(frame(2)), 518);
  // The caller's block count 0 was replaced by 10.
  EXPECT_EQ(i32(36), 10);

  relay.fail = true;
  // The relay's failure gives one fixed code; its own error value is kept aside for
  // xncGetLastError.
  EXPECT_EQ(xncActivatePLC(r, Machine(1), 77), kRelayFailed);
  EXPECT_EQ(xncGetLastError(), 0x1234);
  std::int32_t other_thread = -1;
  // The last error is kept per thread, so a new thread sees 0 and not this thread's 0x1234. The
  // join comes before the check, so the value is read after it was written.
  std::thread([&other_thread] { other_thread = xncGetLastError(); }).join();
  EXPECT_EQ(other_thread, 0);
}

// Answer is called without a socket, which checks the simulated side by itself; the client tests
// rely on these layouts.
TEST_F(XnctcpTest, ReplyFramesOfTheFront) {
  // The length word counts what follows it: 56 bytes and its own 2 make 58. The reply keeps the
  // same rule with 42 in 44 bytes.
  Bytes request(58, 0);
  BeginFrame(request.data(), kLenReadData, kCmdReadData);
  PutI32(request.data() + kDataSection, 1);
  PutI32(request.data() + kDataSubsection, 2);
  PutI32(request.data() + kDataSystem, 1);
  const Bytes r = front_->Answer(request);
  ASSERT_EQ(r.size(), 44u);
  EXPECT_EQ(GetU16(r.data()), 42);
  EXPECT_EQ(GetI32(r.data() + 4), 0);
  EXPECT_EQ(GetI32(r.data() + 32), 3);
  EXPECT_EQ(GetI32(r.data() + 40), 3);
  Bytes plc(42, 0);
  BeginFrame(plc.data(), kLenActivatePLC, kCmdActivatePLC);
  EXPECT_EQ(front_->Answer(plc).size(), 32u);
  Bytes unknown(34, 0);
  BeginFrame(unknown.data(), 32, 600);
  // An unknown command still gets a reply with a status, so a client does not have to wait for its
  // timeout.
  EXPECT_EQ(GetI32(front_->Answer(unknown).data() + 4), Code(0x80010002u));
}

// Checks the record before anything is stored, then what the other calls make of a machine that is
// registered but not on TCP.
TEST_F(XnctcpTest, SetProtocolChecksItsRecord) {
  XncProtocol p{};
  p.kind = 4;
  std::strcpy(p.tcp.address, "127.0.0.1");
  // The client connects to the configured port plus 2, so the front's port goes in less 2.
  p.tcp.port = front_->port() - 2;
  std::int32_t v = 0;
  ASSERT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);  // machine 1 has a session now
  // Setting the address a machine already uses is accepted even while it has a session; a
  // different address is refused then.
  EXPECT_EQ(SetProtocol(Machine(1), &p), 0);
  std::strcpy(p.tcp.address, "127.0.0.2");
  EXPECT_EQ(SetProtocol(Machine(1), &p), kIoctlBadParameter);
  // Among these are too few and too many parts, a part above 255, letters and a missing part.
  for (const char* bad : {"127.0.0", "127.0.0.256", "1.2.3.4.5", "a.b.c.d", "127..0.1", ""}) {
    std::memset(p.tcp.address, 0, sizeof p.tcp.address);
    std::strcpy(p.tcp.address, bad);
    EXPECT_EQ(SetProtocol(Machine(2), &p), kIoctlBadParameter) << bad;
  }
  // The field is filled to its last byte, so the check must stop at the field's size and not
  // search on for an end mark.
  std::memset(p.tcp.address, '1', sizeof p.tcp.address);  // no end mark
  EXPECT_EQ(SetProtocol(Machine(2), &p), kIoctlBadParameter);
  EXPECT_EQ(SetProtocol(Machine(0), &p), kIoctlBadParameter);
  EXPECT_EQ(SetProtocol(Machine(2), nullptr), kIoctlBadParameter);
  XncProtocol com{};
  com.kind = 3;
  com.number = 2;
  // A COM machine is a valid record, but it cannot be reached over TCP: reads then give the code
  // of an unregistered machine and the timeout command reports kIoctlNotTcp.
  EXPECT_EQ(SetProtocol(Machine(3), &com), 0);
  EXPECT_EQ(ReadInt(Machine(3), 1, 2, &v), Code(0x80040190u));
  EXPECT_EQ(xncWriteData(nullptr, Machine(3), 1, 2, &v, 3), Code(0x8004029eu));
  std::int32_t tenths = 0;
  EXPECT_EQ(xncIoctl(nullptr, Machine(3), 6, &tenths), kIoctlNotTcp);
  EXPECT_EQ(xncIoctl(nullptr, Machine(1), 6, nullptr), kIoctlBadParameter);
  tenths = 3001;
  EXPECT_EQ(xncIoctl(nullptr, Machine(1), 5, &tenths), kIoctlBadParameter);
  EXPECT_EQ(xncIoctl(nullptr, Machine(1), 99, &tenths), kIoctlNotServed);
}

// Writes a configuration and reloads the table after each change, as the table is kept between
// calls.
TEST_F(XnctcpTest, TheMachineTableComesFromKvocfg) {
  const auto file = dir_ / "kvocfg.ini";
  // One entry of each sort: TCP1 has a host line, TCP2 has none, TCP3 has an address that is too
  // long, and COM1 and NODATA need none.
  kyrtest::WriteText(file, "[Machine01]\nDevice=TCP1\n[Machine02]\nDevice=TCP2\n[Machine0a]\nDevice=COM1\n"
                           "[Machine03]\nDevice=TCP3\n[Machine04]\nDevice=NODATA\n"
                           "[HOSTS]\nTCP1=127.0.0.1," + std::to_string(front_->port() - 2) +
                           "\nTCP3=127.000.000.0001,64758\n[MasterNC]\nDeviceNum=Machine1\n");
  setenv("KYR_KVOCFG", file.c_str(), 1);
  ReloadMachineTable();
  char list[64] = {};
  // Two entries of 6 characters give 12. The end mark is not in the result but needs room, which
  // is why a buffer of 12 is refused below.
  EXPECT_EQ(xncGetDriveList(nullptr, list, sizeof list), 12);
  EXPECT_STREQ(list, "M01:\r\nM0a:\r\n");
  EXPECT_EQ(xncGetDriveList(nullptr, list, 12), kDriveListBad);
  std::int32_t v = 0;
  EXPECT_EQ(ReadInt(Machine(1) | kSystem1, 1, 2, &v), 0);  // configured port + 2
  EXPECT_EQ(ReadInt(Machine(2), 1, 2, &v), Code(0x80040190u));
  EXPECT_EQ(ReadInt(Machine(3), 1, 2, &v), Code(0x80040190u));  // address longer than its field
  model_->SetItem({10218, 136, 0, 0}, ncsim::ItemValue::Integer(2, 2));
  model_->SetItem({10218, 137, 0, 0}, ncsim::ItemValue::Integer(2, 1));
  std::uint32_t confirm = 0;
  EXPECT_EQ(kvoDispNcConfirm(nullptr, nullptr, &confirm), 0);
  EXPECT_EQ(confirm, 0x02000100u);
  // The new file replaces the old one completely, and Machine256 names no usable machine, so there
  // is no master NC.
  kyrtest::WriteText(file, "[MasterNC]\nDeviceNum=Machine256\n");
  ReloadMachineTable();
  EXPECT_EQ(kvoDispNcConfirm(nullptr, nullptr, &confirm), kNoMasterNc);
  // The table belongs to the whole process. Without the unset and the reload, later tests would
  // run with this test's machines.
  unsetenv("KYR_KVOCFG");
  ReloadMachineTable();
}

}  // namespace
