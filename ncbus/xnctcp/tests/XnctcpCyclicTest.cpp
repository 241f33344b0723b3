// The cyclic-read cache against the simulated NC's cyclic service, on a
// manual clock: the channel's ages and its 500 ms between updates are test
// time, only its 20 ms between polls is real.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ncvalue/nc_value.h"
#include "platform/clock.h"
#include "scripted_peer.h"
#include "xnctcp/cyclic_channel.h"
#include "yq30_fixture.h"

namespace {

using namespace xnctcp;
using namespace xnctcptest;
using std::chrono::milliseconds;

// The tests drive the cache in two ways: through xncReadData, where the request counter of the
// simulated NC shows whether a read was served from memory, and through a CyclicChannel of their
// own, whose slot states can be asked for. Time moves only when a test advances the manual clock,
// while the channel's thread runs in real time. So a test advances the clock and then waits for
// the thread to react. The last test needs no NC: it feeds made-up descriptors and poll blocks to
// the parsing functions.
constexpr std::uint32_t kSystem1 = 1u << 8;

// Waits (real time, at most 10 s) until `done` holds.
template <class F>
bool WaitUntil(F done) {
  // Uses the steady clock and not the manual one, which stands still during the wait and would
  // never end it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

class XnctcpCyclic : public Yq30Test {
 protected:
  void SetUp() override {
    Yq30Test::SetUp();
    // Each value names its item, 1000 plus the subsection, so a value served from the wrong slot
    // shows up at once.
    for (int i = 1; i <= 300; ++i) model_->SetItem({900, i, 1, 0}, ncsim::ItemValue::Integer(3, 1000 + i));
  }
  std::int32_t Read(std::int32_t subsection) {
    // No item holds -1 at the start, so a read that stores nothing cannot pass for a value.
    std::int32_t v = -1;
    EXPECT_EQ(xncReadData(nullptr, Machine(1) | kSystem1, 900, subsection, &v, ncvalue::kInt32), 0);
    return v;
  }
  // Waits for `n` more polls of the cyclic service.
  void Polls(std::uint64_t n) {
    // Counts from the present number of polls, so polls made before the call do not help to fulfil
    // it.
    const std::uint64_t from = front_->CyclicCount(kCmdCyclicPoll);
    ASSERT_TRUE(WaitUntil([&] { return front_->CyclicCount(kCmdCyclicPoll) >= from + n; }));
  }
  // The cyclic service listens one port above the request port.
  std::uint16_t cyclic_port() const { return static_cast<std::uint16_t>(front_->port() + 1); }

  platform::ManualClock clock_;
};

TEST_F(XnctcpCyclic, AnItemReadTwiceIsServedFromMemoryUntilLeftUnreadForFourSeconds) {
  platform::ScopedClockOverride use(clock_);
  // The first read only makes the item known to the cache and goes out as a request.
  EXPECT_EQ(Read(1), 1001);
  clock_.Advance(milliseconds(100));
  EXPECT_EQ(Read(1), 1001);  // the second read within 2 s marks it and starts the thread
  Polls(3);
  EXPECT_EQ(front_->CyclicCount(kCmdCyclicUpdate), 0u);  // no update before 500 ms have passed
  // One millisecond past the 500, so the update is due; the next line waits for the thread to
  // register the item.
  clock_.Advance(milliseconds(501));
  ASSERT_TRUE(WaitUntil([&] { return front_->cyclic_items() == 1; }));
  Polls(2);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Read(1), 1001);
  // Changes the value at the NC only. The read below can see 77 without a request only if the
  // polls brought it into memory.
  model_->SetItem({900, 1, 1, 0}, ncsim::ItemValue::Integer(3, 77));
  Polls(2);
  EXPECT_EQ(Read(1), 77);
  EXPECT_EQ(front_->Count(kCmdReadData), 2u);  // the counter stopped rising

  // Four seconds without a read: the next update releases it, and with no
  // item left the thread ends.
  clock_.Advance(milliseconds(4001));
  ASSERT_TRUE(WaitUntil([&] { return front_->cyclic_releases() == 1 && front_->cyclic_items() == 0; }));
  // Longer than the 20 ms between polls, so a poll still under way is counted before the number is
  // taken.
  std::this_thread::sleep_for(milliseconds(30));
  const std::uint64_t polls = front_->CyclicCount(kCmdCyclicPoll);
  // Room for about five polls, had the thread gone on.
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(front_->CyclicCount(kCmdCyclicPoll), polls);
  // Switching off reports that nothing runs, a second sign that the thread ended by itself.
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(1), 0), kCyclicNotRunning);
  EXPECT_EQ(Read(1), 77);
  // The third request: after the release the item is read from the NC again.
  EXPECT_EQ(front_->Count(kCmdReadData), 3u);
}

TEST_F(XnctcpCyclic, AnItemReadEveryThreeSecondsIsNeverRegistered) {
  platform::ScopedClockOverride use(clock_);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Read(2), 1002);
    // Longer than the 2 s window, so each read counts as a first one and all three go out as
    // requests.
    clock_.Advance(milliseconds(3000));
  }
  // Real time for at least two polls, had a thread been started.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(front_->CyclicCount(kCmdCyclicPoll), 0u);
  EXPECT_EQ(front_->Count(kCmdReadData), 3u);
}

TEST_F(XnctcpCyclic, RegistrationsBeyondSixtyFourWaitForTheNextUpdate) {
  platform::ScopedClockOverride use(clock_);
  CyclicTimes times;
  // A channel of its own, so lookups reach the cache alone and a miss sends no read request.
  CyclicChannel channel("127.0.0.1", cyclic_port(), times);
  std::int32_t v = 0;
  // The first round gives each item a slot, the second marks it for registration. The clock stands
  // still, so both fall within the window, and neither is served yet.
  for (int round = 0; round < 2; ++round)
    for (int i = 1; i <= 100; ++i) EXPECT_FALSE(channel.Lookup({900, i, 1, 0, 0}, &v, 3));
  EXPECT_TRUE(channel.running());
  Polls(1);  // the thread runs (its first update follows 500 ms after its start)
  clock_.Advance(milliseconds(501));
  ASSERT_TRUE(WaitUntil([&] { return front_->cyclic_items() == 64; }));
  // One update takes 64 items, so the 65th still waits for its turn.
  EXPECT_EQ(channel.state_of({900, 65, 1, 0, 0}), CyclicChannel::kToRegister);
  clock_.Advance(milliseconds(501));
  ASSERT_TRUE(WaitUntil([&] { return front_->cyclic_items() == 100; }));
  // The NC counts the item before the channel has its value, so the state must be awaited as well.
  ASSERT_TRUE(WaitUntil([&] { return channel.state_of({900, 100, 1, 0, 0}) == CyclicChannel::kValid; }));
  const auto served = channel.Lookup({900, 100, 1, 0, 0}, &v, 3);
  ASSERT_TRUE(served);
  EXPECT_EQ(*served, 0);
  EXPECT_EQ(v, 1100);
  // The value converts to the type asked for, and fails as a request would.
  double d = 0;
  EXPECT_EQ(channel.Lookup({900, 7, 1, 0, 0}, &d, ncvalue::kDouble), std::optional<std::int32_t>(0));
  EXPECT_EQ(d, 1007.0);
  char text[16] = {};
  ncvalue::TextValue t{sizeof text, text};
  // The result is present but holds an error: the cache did answer, and the caller gets the
  // conversion's failure instead of a miss.
  EXPECT_EQ(channel.Lookup({900, 7, 1, 0, 0}, &t, ncvalue::kText), std::optional<std::int32_t>(ncvalue::kNotConvertible));
}

TEST_F(XnctcpCyclic, ARefusedItemIsOfferedAgainAndAFullTableTakesOverOldIdleSlots) {
  platform::ScopedClockOverride use(clock_);
  CyclicTimes times;
  CyclicChannel channel("127.0.0.1", cyclic_port(), times);
  std::int32_t v = 0;
  const CyclicKey missing{900, 999, 1, 0, 0};  // no such item: the NC gives -1
  channel.Lookup(missing, &v, 3);
  // The second lookup at the same instant marks the item, as a repeated read does.
  channel.Lookup(missing, &v, 3);
  Polls(1);
  clock_.Advance(milliseconds(501));
  ASSERT_TRUE(WaitUntil([&] { return front_->CyclicCount(kCmdCyclicUpdate) >= 1; }));
  // After the refusal the item keeps its slot and its wish to be registered, so the next update
  // offers it again.
  ASSERT_TRUE(WaitUntil([&] { return channel.state_of(missing) == CyclicChannel::kToRegister; }));
  model_->SetItem({900, 999, 1, 0}, ncsim::ItemValue::Integer(3, 5));
  clock_.Advance(milliseconds(501));
  ASSERT_TRUE(WaitUntil([&] { return channel.state_of(missing) == CyclicChannel::kValid; }));
  EXPECT_EQ(channel.Lookup(missing, &v, 3), std::optional<std::int32_t>(0));
  EXPECT_EQ(v, 5);

  // 255 more items read once fill the table: a new item finds no slot...
  for (int i = 1; i <= 255; ++i) channel.Lookup({900, i, 1, 0, 0}, &v, 3);
  // The 255 new items and the one registered above.
  EXPECT_EQ(channel.slots_in_use(), 256u);
  const CyclicKey late{900, 300, 1, 0, 0};
  channel.Lookup(late, &v, 3);
  // A state of -1 means that the key has no slot.
  EXPECT_EQ(channel.state_of(late), -1);
  // ... until the idle ones are older than the register window.
  clock_.Advance(milliseconds(2000));
  channel.Lookup(late, &v, 3);
  EXPECT_EQ(channel.state_of(late), CyclicChannel::kIdle);
  // The number stays the same, so the late item took over an idle slot instead of adding one.
  EXPECT_EQ(channel.slots_in_use(), 256u);
}

TEST_F(XnctcpCyclic, TheFirstRequestIsAPollWithoutHandleAndStatusTwoEndsTheThread) {
  // A complete reply to a poll, with a handle and the end status. It is the only one the peer has,
  // so the thread must stop after a single exchange.
  Bytes end = Reply(40, 0);
  PutU16(end.data() + 2, kCmdCyclicPoll);
  PutU16(end.data() + kCyclicHandle, 7);
  PutI32(end.data() + kCyclicReplyStatus, kCyclicEnd);
  ScriptedPeer peer({end});
  CyclicTimes times;
  CyclicChannel channel("127.0.0.1", peer.port(), times);
  ASSERT_EQ(channel.Start(), 0);
  ASSERT_TRUE(WaitUntil([&] { return !channel.running(); }));
  ASSERT_EQ(peer.frames().size(), 1u);
  const Bytes first = peer.frames()[0];  // without its length field
  EXPECT_EQ(first.size(), kLenCyclicPoll);
  EXPECT_EQ(GetU16(first.data()), kCmdCyclicPoll);
  // The offset counts from the start of the frame with its 2-byte length field, which the recorded
  // frames lack, hence the 2 less.
  EXPECT_EQ(GetU16(first.data() + kCyclicHandle - 2), kNoCyclicHandle);
  // The thread ended on its own, so there is nothing left to stop.
  EXPECT_EQ(channel.Stop(), kCyclicNotRunning);
}

TEST_F(XnctcpCyclic, CommActivateSwitchesTheThread) {
  // The calls build on each other: 1 starts the thread, so 3 finds it running; 4 ends it, so 2
  // finds none. 5 is no known switch value.
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(1), 1), 0);
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(1), 3), kCyclicRunning);
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(1), 4), 0);
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(1), 2), kCyclicNotRunning);
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(1), 5), Code(0x82020033u));
  // Machine 9 is refused until a protocol is set for it below; after that the same call returns 0.
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(9), 1), Code(0x82020004u));
  XncProtocol isa{};
  isa.kind = 1;
  ASSERT_EQ(SetProtocol(Machine(9), &isa), 0);
  EXPECT_EQ(kvoCommActivate(nullptr, Machine(9), 1), 0);
}

// Offsets, lengths and indexes from the NC never reach outside the area.
TEST(XnctcpCyclicArea, DescriptorsAndBlocksAreBounded) {
  std::vector<std::uint8_t> area(kCyclicAreaBytes, 0);
  auto describe = [&](std::int32_t index, std::uint16_t flags, std::int32_t offset, std::int32_t length) {
    std::uint8_t* d = area.data() + kDescriptorBase + kDescriptorBytes * static_cast<std::size_t>(index);
    PutU16(d + kDescriptorFlags, flags);
    PutI32(d + kDescriptorOffset, offset);
    PutI32(d + kDescriptorLength, length);
    PutI32(d + kDescriptorType, 3);
  };
  struct Case {
    std::int32_t index;
    std::uint16_t flags;
    std::int32_t offset, length;
    bool valid;
  };
  // The limits come in pairs: 13308 + 4 = 13312 still fits the area while 13310 + 4 = 13314 does
  // not, and a length of 260 is accepted while 261 is not. The last case uses the highest index
  // allowed.
  const Case cases[] = {
      {0, 3, 8000, 4, true},       {1, 1, 8000, 4, false},     {2, 3, -4, 4, false},
      {3, 3, 13310, 4, false},     {4, 3, 13308, 4, true},     {5, 3, 8000, 261, false},
      {6, 3, 8000, 260, true},     {7, 3, 8000, -1, false},    {kMaxCyclicIndex, 3, 100, 4, true},
  };
  for (const Case& c : cases) {
    describe(c.index, c.flags, c.offset, c.length);
    EXPECT_EQ(DescribedValue(area, c.index).has_value(), c.valid) << c.index << " " << c.offset << " " << c.length;
  }
  EXPECT_FALSE(DescribedValue(area, kMaxCyclicIndex + 1));
  EXPECT_FALSE(DescribedValue(area, -1));

  // Builds a poll reply from blocks of offset, stated length and bytes really carried, so a block
  // can claim more than it brings. `cut` takes bytes off the end of the whole reply.
  auto poll = [](std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::size_t>> blocks,
                 std::size_t cut = 0) {
    Bytes r(kCyclicBlocks, 0);
    PutU16(r.data() + kCyclicBlockCount, static_cast<std::uint16_t>(blocks.size()));
    for (const auto& [offset, length, carried] : blocks) {
      const std::size_t at = r.size();
      r.resize(at + 4 + carried, 0xAB);
      PutU16(r.data() + at, offset);
      PutU16(r.data() + at + 2, length);
    }
    if (cut) r.resize(r.size() - cut);
    return r;
  };
  std::vector<std::uint8_t> target(kCyclicAreaBytes, 0);
  const Bytes good = poll({{100, 4, 4}, {13308, 4, 4}});
  EXPECT_TRUE(ApplyPollBlocks(good.data(), good.size(), target));
  EXPECT_EQ(target[100], 0xAB);
  // The last byte of the second block, 13308 + 3, so a block may reach right up to the end of the
  // area.
  EXPECT_EQ(target[13311], 0xAB);
  const Bytes past_area = poll({{13310, 4, 4}});
  const Bytes past_bytes = poll({{200, 40, 4}});
  // The two blocks take 8 bytes each; cutting 7 of the 16 leaves the first block and a single byte
  // of the second header.
  const Bytes cut_header = poll({{300, 4, 4}, {400, 4, 4}}, 7);
  for (const Bytes* bad : {&past_area, &past_bytes, &cut_header}) {
    // A new area for each reply, so bytes written by one cannot hide or fake the outcome of
    // another.
    std::vector<std::uint8_t> fresh(kCyclicAreaBytes, 0);
    EXPECT_FALSE(ApplyPollBlocks(bad->data(), bad->size(), fresh));
    EXPECT_EQ(fresh[13310], 0);
    EXPECT_EQ(fresh[200], 0);
    EXPECT_EQ(fresh[400], 0);
  }
  EXPECT_EQ(target.size(), kCyclicAreaBytes);
}

}  // namespace
