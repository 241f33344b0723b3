// Tool-life requests and the alarm-diagnosis channel against the YQ30 demo
// machine of the simulated NC (and scripted peers for replies it would not
// give).

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "ncsim/tool_life.h"
#include "platform/clock.h"
#include "scripted_peer.h"
#include "xnctcp/alarm_channel.h"
#include "xnctcp/alarm_frames.h"
#include "xnctcp/tcp_connection.h"
#include "xnctcp/tool_life_frames.h"
#include "yq30_fixture.h"

namespace {

using namespace xnctcp;
using namespace xnctcptest;

constexpr std::uint32_t kSystem1 = 1u << 8;
// Machine 1 and system 1 without an axis, the address that the tool-life tests use for the demo
// machine.
const std::uint32_t kNc = Machine(1) | kSystem1;

// A value block is a row of 16-byte fields, so field 2 starts at byte 32. The length is limited to
// 16 because a full field has no end mark and a plain string read would run on into the next one.
std::string Field(const std::uint8_t* block, int i) {
  return std::string(reinterpret_cast<const char*>(block + 16 * i), strnlen(reinterpret_cast<const char*>(block + 16 * i), 16));
}

// Calls a channel request until it no longer asks to be called again.
template <class F>
std::int32_t Drive(F call) {
  std::int32_t rc;
  int steps = 0;
  while ((rc = call()) == 1 && ++steps < 100000) {
  }
  return rc;
}

using XnctcpToolLife = Yq30Test;

// The steps build on each other: group 7 is created, emptied, renumbered to 8 and deleted, and
// later results depend on the earlier ones.
TEST_F(XnctcpToolLife, GroupsToolsAndLifeValuesOfTheTable) {
  std::int32_t n = -1, list[kMaxToolLifeList] = {};
  ASSERT_EQ(xncGetTLFGroupNumList(nullptr, kNc, 0, 0, &n, list), 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[2], 5);
  ASSERT_EQ(xncGetTLFToolList(nullptr, kNc, 1, 0, &n, list), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(list[1], 102);
  // Group 9 is not in the table, and that has its own code, unlike a group without tools, which
  // gives success and a count of 0.
  EXPECT_EQ(xncGetTLFToolList(nullptr, kNc, 9, 0, &n, list), ncsim::kToolLifeNoGroup);

  std::uint8_t block[256] = {};
  ASSERT_EQ(xncGetTLFValue(nullptr, kNc, 1, 101, block), 0);
  EXPECT_EQ(Field(block, 0), "120");
  EXPECT_EQ(Field(block, 1), "35");
  EXPECT_EQ(Field(block, 2), "4");
  // A text of 20 characters: its first 16, without an end mark.
  ASSERT_EQ(xncSetTLFValue(nullptr, kNc, 1, 101, 1, "ABCDEFGHIJKLMNOPQRST"), 0);
  ASSERT_EQ(xncGetTLFValue(nullptr, kNc, 1, 101, block), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 16), 16), "ABCDEFGHIJKLMNOP");
  // The field behind the cut text is unchanged, so the four surplus characters did not spill into
  // it.
  EXPECT_EQ(Field(block, 2), "4");
  std::uint8_t all[256];
  // The letters repeat after 26 bytes and not after 16, so neighbouring fields differ: field 0
  // starts with 'a', field 1 with 'q'. The block holds no end mark, which is why all 256 bytes are
  // compared.
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>('a' + i % 26);
  ASSERT_EQ(xncSetTLFValue2(nullptr, kNc, 1, 102, all), 0);
  ASSERT_EQ(xncGetTLFValue(nullptr, kNc, 1, 102, block), 0);
  EXPECT_EQ(std::memcmp(block, all, 256), 0);

  // Tools: create, renumber, delete; groups: check, renumber, delete.
  EXPECT_EQ(xncCreateTLFTool(nullptr, kNc, 7, 701), 0);
  EXPECT_EQ(xncCreateTLFTool(nullptr, kNc, 7, 701), ncsim::kToolLifeToolExists);
  EXPECT_EQ(xncChgTLFToolNo(nullptr, kNc, 7, 701, 702), 0);
  // The renumbering moved the tool, so its old number is gone and 702 is the one left to delete.
  EXPECT_EQ(xncDeleteTLFTool(nullptr, kNc, 7, 701), ncsim::kToolLifeNoTool);
  EXPECT_EQ(xncDeleteTLFTool(nullptr, kNc, 7, 702), 0);
  list[0] = 4711;
  ASSERT_EQ(xncGetTLFToolList(nullptr, kNc, 7, 0, &n, list), 0);  // an empty group: nothing written
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list[0], 4711);
  // Deleting the last tool leaves the group in place; it has to be deleted by itself.
  EXPECT_EQ(kvoCheckTLFGroup(nullptr, kNc, 7), 0);
  EXPECT_EQ(xncChgTLFGroup(nullptr, kNc, 7, 8), 0);
  EXPECT_EQ(kvoCheckTLFGroup(nullptr, kNc, 7), ncsim::kToolLifeNoGroup);
  EXPECT_EQ(xncDeleteTLFGroup(nullptr, kNc, 8), 0);
  EXPECT_EQ(xncDeleteTLFGroup(nullptr, kNc, 8), ncsim::kToolLifeNoGroup);
  EXPECT_EQ(front_->Count(kCmdGetTLFValue), 3u);
}

// Covers the request frame, the limits on counts from the other side and the codes for machines
// without TCP.
TEST_F(XnctcpToolLife, FramesCountsAndMachinesThatAreNoTcpMachine) {
  FrontRelay relay(front_.get());
  ASSERT_EQ(xncSetTLFValue(relay.get(), kNc, 1, 101, 3, "ABCDEFGHIJKLMNOPQRST"), 0);
  const auto& f = relay.frames.back();
  EXPECT_EQ(GetU16(f.data()), 64);
  EXPECT_EQ(GetU16(f.data() + 2), kCmdSetTLFValue);
  EXPECT_EQ(GetI32(f.data() + kTlfSystem), 1);
  EXPECT_EQ(GetI32(f.data() + kTlfA), 1);
  EXPECT_EQ(GetI32(f.data() + kTlfB), 101);
  EXPECT_EQ(GetI32(f.data() + kTlfC), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + kTlfText), 16), "ABCDEFGHIJKLMNOP");
  // The sixteen characters fill the text, and the byte after them is still 0.
  EXPECT_EQ(f[kTlfText + 16], 0);

  // Counts from the NC: at most 100, and no more than the values received.
  auto list_reply = [](std::int32_t count, std::size_t values) {
    Bytes r = Reply(kReplyTlfValues + 4 * values, 0);
    PutI32(r.data() + kReplyTlfCount, count);
    return r;
  };
  // In turn: one above the limit of 100 although the values are there, one more than was received,
  // a negative count, and a good reply. The order matches the calls below.
  ScriptedPeer peer({list_reply(101, 101), list_reply(3, 2), list_reply(-1, 0), list_reply(2, 2)});
  ASSERT_EQ(RegisterTcp(4, peer.port()), 0);
  std::int32_t n = -5, list[kMaxToolLifeList] = {};
  EXPECT_EQ(xncGetTLFToolList(nullptr, Machine(4), 1, 0, &n, list), kTransportFailed);
  EXPECT_EQ(xncGetTLFToolList(nullptr, Machine(4), 1, 0, &n, list), kTransportFailed);
  EXPECT_EQ(xncGetTLFGroupNumList(nullptr, Machine(4), 1, 0, &n, list), kTransportFailed);
  // A refused reply leaves the caller's count as it was.
  EXPECT_EQ(n, -5);
  EXPECT_EQ(xncGetTLFGroupNumList(nullptr, Machine(4), 1, 0, &n, list), 0);
  EXPECT_EQ(n, 2);

  XncProtocol isa{};
  isa.kind = 1;
  // Kind 1 is accepted as a record but is not TCP. The requests then fail with a code that depends
  // on the function: the group calls share one, and the tool calls have others.
  ASSERT_EQ(SetProtocol(Machine(9), &isa), 0);
  EXPECT_EQ(xncDeleteTLFGroup(nullptr, Machine(9), 1), Code(0x80041090u));
  EXPECT_EQ(xncDeleteTLFTool(nullptr, Machine(9), 1, 2), Code(0x80041190u));
  EXPECT_EQ(kvoCheckTLFGroup(nullptr, Machine(9), 1), Code(0x80041090u));
  EXPECT_EQ(xncCreateTLFTool(nullptr, Machine(10), 1, 2), Code(0x80051090u));
  EXPECT_EQ(xncGetTLFToolList(nullptr, kNc, 1, 0, nullptr, list), Code(0x80041096u));
}

class XnctcpAlarm : public Yq30Test {
 protected:
  // The base class has to start the front first, because the channel needs its port. This is the
  // front's real port, without the offset of 2 used in the machine table.
  void SetUp() override {
    Yq30Test::SetUp();
    front_->SetAlarmText(1, 1, "X AXIS OVERTRAVEL");
    front_->SetAlarmText(1, 2, "SPINDLE ALARM");
    channel_ = YQ24AlmComOpen("127.0.0.1", front_->port());
    ASSERT_NE(channel_, nullptr);
  }
  void TearDown() override {
    // The channel is closed while the front is still there, before the base class takes it down.
    EXPECT_EQ(YQ24AlmComClose(channel_), 0);
    Yq30Test::TearDown();
  }
  AlmComChannel* channel_ = nullptr;
};

// The front's answers on a peer of their own, held back until the test lets
// them go: a request is then surely not answered within the call that sent
// it, however fast the loopback is.
class HeldFront {
 public:
  // The handler runs for the peer and waits there until Release. The peer passes requests without
  // their length word, but the front expects one, so it is put back in front before the request is
  // handed on.
  explicit HeldFront(ncsim::TcpFront& front)
      : peer_([this, &front](const Bytes& request, int) {
          std::unique_lock lock(mutex_);
          // The condition is tested as well as the signal, so a request that arrives after Release
          // goes straight through.
          released_.wait(lock, [this] { return open_; });
          Bytes frame(2);
          PutU16(frame.data(), static_cast<std::uint16_t>(request.size()));
          frame.insert(frame.end(), request.begin(), request.end());
          return front.Answer(frame);
        }) {}
  // Lets a handler that is still waiting go on; otherwise the peer could not stop when it is
  // destroyed.
  ~HeldFront() { Release(); }
  void Release() {
    {
      // The flag changes under the lock, so a handler cannot check it and then miss the signal. It
      // stays set, so later requests are not held.
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    released_.notify_all();
  }
  std::uint16_t port() const { return peer_.port(); }
  // Goes through the requests of each connection. As the length word is already gone, the command
  // is the first word, and shorter requests are skipped.
  std::size_t Count(std::uint16_t command) {
    std::size_t n = 0;
    for (const auto& connection : peer_.frames())
      for (const Bytes& request : connection) n += request.size() >= 2 && GetU16(request.data()) == command;
    return n;
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
  AnsweringPeer peer_;  // last: its thread stops before the rest goes
};

// One date reply carries several words, which the channel keeps. The first getter fetches it, and
// the others answer from the kept copy at once.
TEST_F(XnctcpAlarm, KeptWordsComeWithTheFirstDateRequestAndThenWithoutAny) {
  HeldFront held(*front_);
  AlmComChannel* channel = YQ24AlmComOpen("127.0.0.1", held.port());
  ASSERT_NE(channel, nullptr);
  std::uint16_t word = 0;
  // The date request takes more than one step: its reply is not there yet.
  EXPECT_EQ(GetOptionFlag(channel, &word), 1);
  held.Release();
  std::int32_t rc;
  while ((rc = GetOptionFlag(channel, &word)) == 1) {
  }
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(word, 3);
  // Calling again while the reply is awaited continues the same request and does not send another.
  EXPECT_EQ(held.Count(kAlmGetNCDate), 1u);
  EXPECT_EQ(GetR136(channel, &word), 0);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(GetAlmHistVacancy(channel, &word), 0);
  EXPECT_EQ(word, 32);
  EXPECT_EQ(held.Count(kAlmGetNCDate), 1u);
  // This 1 is the language and not "call again": GetLang waits for its answer itself. It also asks
  // the NC anew, which raises the count to 2.
  EXPECT_EQ(GetLang(channel), 1);
  EXPECT_EQ(held.Count(kAlmGetNCDate), 2u);
  EXPECT_EQ(YQ24AlmComClose(channel), 0);
}

// The requests share one channel, so each is driven to its end before the next starts.
TEST_F(XnctcpAlarm, EachRequestStepByStep) {
  std::uint8_t info[kAlmDiagInfBytes] = {};
  ASSERT_EQ(Drive([&] { return InqAlmDiagInf(channel_, info); }), 0);
  EXPECT_EQ(GetI32(info), 2);
  static std::uint8_t wave[kAlmWaveBytes];
  EXPECT_EQ(Drive([&] { return GetAlarmWave(channel_, 1, wave); }), 0);
  EXPECT_EQ(Drive([&] { return GetAlarmWave(channel_, 5, wave); }), Code(0x910e2001u));
  char messages[kAlmMessageBytes * kAlmMessageCount];
  // Filled with 'x' so that the end marks, and the empty third message at byte 256, must come from
  // the call.
  std::memset(messages, 'x', sizeof messages);
  ASSERT_EQ(Drive([&] { return GetCurrentAlarmMsg(channel_, 1, messages); }), 0);
  EXPECT_STREQ(messages, "X AXIS OVERTRAVEL");
  EXPECT_STREQ(messages + 128, "SPINDLE ALARM");
  EXPECT_STREQ(messages + 256, "");
  EXPECT_EQ(Drive([&] { return GetCurrentAlarmMsg(channel_, 2, messages); }), Code(0x91122001u));

  std::int32_t values[kAlmRtMaxValues] = {};
  std::int16_t count = -7;
  std::uint8_t byte = 0;
  std::uint16_t word = 0, second = 0;
  // With flag bit 0 set the call fills in the values, the count, the byte and both words.
  ASSERT_EQ(Drive([&] { return GetRealtimeWave(channel_, 2, 1, 5, 1, values, &count, &byte, &word, &second); }), 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(values[4], 9);
  EXPECT_EQ(byte, 2);
  EXPECT_EQ(word, 5);
  EXPECT_EQ(second, 2);
  // Set back to marks, so that the second call shows which outputs it leaves alone.
  count = -7;
  byte = 0;
  second = 0;
  ASSERT_EQ(Drive([&] { return GetRealtimeWave(channel_, 2, 1, 5, 0, values, &count, &byte, &word, &second); }), 0);
  EXPECT_EQ(count, -7);  // flag bit 0 clear: only the second word
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(second, 2);

  // A negative number and one above 65535 would not survive if a value were cut to 16 bits or lost
  // its sign on the way.
  AlmRtTrgCfg set{{1, -2, 3, 400000}}, got{};
  EXPECT_EQ(Drive([&] { return SetRtTrgCfg(channel_, &set); }), 0);
  EXPECT_EQ(Drive([&] { return GetRtTrgCfg(channel_, &got); }), 0);
  EXPECT_EQ(std::memcmp(&set, &got, sizeof set), 0);
  AlmNcDate date{};
  EXPECT_EQ(Drive([&] { return GetNCDate(channel_, &date); }), 0);
  EXPECT_GT(date.date, 20000101);
  std::uint8_t axes[kAlmAxisCfgBytes] = {};
  EXPECT_EQ(Drive([&] { return GetAxisCfg(channel_, axes); }), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(axes + 8), "Y");
  std::uint8_t program[kAlmPrgInfBytes];
  EXPECT_EQ(Drive([&] { return GetAlmDiagPrgInf(channel_, 0, 0, 0, program); }), 0);
  EXPECT_EQ(Drive([&] { return DiscAlmDiagInf(channel_, 0x23); }), 0);
}

// The scripted replies are used in order by the four requests below, so both must be changed
// together.
TEST_F(XnctcpAlarm, FramesAndRepliesTheNcWouldNotGive) {
  Bytes wave = Reply(kAlmRtWord2 + 2, 0);
  PutU16(wave.data() + kAlmRtCount, 1025);  // more values than the frame holds
  ScriptedPeer peer({Reply(32, 0), Reply(32, 0), wave, Reply(32, 2)});
  AlmComChannel* c = YQ24AlmComOpen("127.0.0.1", peer.port());
  EXPECT_EQ(Drive([&] { return DiscAlmDiagInf(c, 0x23); }), 0);
  std::uint8_t info[kAlmDiagInfBytes];
  // The status is 0 but the reply ends after 32 bytes, so the information it should carry is not
  // there.
  EXPECT_EQ(Drive([&] { return InqAlmDiagInf(c, info); }), kErrReceive);  // too short for its body
  std::int32_t values[kAlmRtMaxValues];
  std::int16_t count = -7;
  std::uint8_t byte;
  std::uint16_t word, second;
  // The count is checked before values are copied, so the caller's count keeps its -7.
  EXPECT_EQ(Drive([&] { return GetRealtimeWave(c, 1, 1, 1, 1, values, &count, &byte, &word, &second); }),
            Code(0x91102101u));
  EXPECT_EQ(count, -7);
  // This reply is as short as the second one, but its status is not 0, so the status is returned
  // and the missing body does not matter.
  EXPECT_EQ(Drive([&] { return InqAlmDiagInf(c, info); }), 2);  // a status is passed on
  YQ24AlmComClose(c);
  const auto frames = peer.frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(GetU16(frames[0].data()), kAlmDiscAlmDiagInf);  // without the length field
  // The argument 0x23 is split into its low and high four bits, 3 and 2, in two bytes.
  EXPECT_EQ(frames[0][30], 3);
  EXPECT_EQ(frames[0][31], 2);
}

// Both ways of getting no answer, a silent peer and a refused connection, give the same -1.
TEST_F(XnctcpAlarm, GetLangGivesMinusOneWhenTheNcDoesNotAnswer) {
  // A listener that never accepts: the connect completes, nothing answers.
  std::uint16_t port = 0;
  // The system completes the connect for a listening socket even if accept is never called.
  const int silent = BoundSocket(&port, true);
  ASSERT_GE(silent, 0);
  {
    // GetLang's waiting moves this clock and takes no real time. The 5 seconds are then checked by
    // the time slept, with less than 100 ms allowed for the last step.
    platform::ManualClock clock;
    platform::ScopedClockOverride use(clock);
    AlmComChannel* c = YQ24AlmComOpen("127.0.0.1", port);
    EXPECT_EQ(GetLang(c), -1);
    EXPECT_GE(clock.Slept(), std::chrono::milliseconds(5000));
    EXPECT_LT(clock.Slept(), std::chrono::milliseconds(5100));
    YQ24AlmComClose(c);
  }
  // With the listener closed, the same port now refuses the connection.
  close(silent);
  AlmComChannel* refused = YQ24AlmComOpen("127.0.0.1", port);
  EXPECT_EQ(GetLang(refused), -1);
  YQ24AlmComClose(refused);
}

TEST_F(XnctcpAlarm, OpenCfgTakesTheMachineOrTheConfiguredDefault) {
  // Machine 1 has a TCP host, given with the port less 2. Machine 2 is on COM1 and falls back to
  // the default address, whose port is used as it stands. Both ways end at the same front.
  kyrtest::WriteText(dir_ / "kvocfg.ini", "[Machine01]\nDevice=TCP1\n[Machine02]\nDevice=COM1\n[HOSTS]\nTCP1=127.0.0.1," +
                                              std::to_string(front_->port() - 2) +
                                              "\n[AlarmDiagnosis]\nDefaultAddress=127.0.0.1\nDefaultPort=" +
                                              std::to_string(front_->port()) + "\n");
  setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
  for (std::int32_t machine : {1, 2}) {
    AlmComChannel* c = YQ24AlmComOpenCfg(machine);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetLang(c), 1) << machine;
    YQ24AlmComClose(c);
  }
  // One date request per machine, so both channels did reach the front.
  EXPECT_EQ(front_->Count(kAlmGetNCDate), 2u);
  // Put back for the tests that follow, as the environment and the table are shared by the
  // process.
  unsetenv("KYR_KVOCFG");
  ReloadMachineTable();
}

}  // namespace
