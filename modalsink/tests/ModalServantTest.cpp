// The servant on its store, called in the process: registration limits,
// areas per peer and per device, the mends, the peer watch and pcShutdown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "ServantTestSupport.h"
#include "modalsink/modal_area.h"

namespace {

using namespace modalsink;
using sinktest::ErrorNo;
using sinktest::SetPeer;

// Builds servants whose services record messages and shutdowns instead of acting on them, and
// looks at the shared objects they make by opening these by name, as another process would. The
// members are passed to the servants by pointer or reference, so a servant must not outlive the
// fixture; the cases hold theirs as locals.
class Servant : public ::testing::Test {
 protected:
  std::unique_ptr<ncModal_i> Make(std::function<void(ServantServices&)> adjust = {}) {
    ServantServices s = sinktest::RecordingServices(recorded_);
    s.watch = &watch_;
    // Runs after the defaults are in place, so a case can replace any of them or wrap the one it
    // finds.
    if (adjust) adjust(s);
    Environment env;
    auto servant = std::make_unique<ncModal_i>(env, &boa_, std::move(s));
    EXPECT_FALSE(env.failed());
    return servant;
  }
  std::int32_t FirstRegist(ncModal_i& s, Environment& env, std::int32_t count, std::int32_t size = 0,
                           std::int16_t interval = 0) {
    // The 9 is what the area header's value field shows afterwards. The one item puts four bytes
    // in entry 1, at the first place a value may take.
    return s.modalFirstRegist1(9, count, size, interval, {{1, 2, kEntryTableEnd, 4, 5, 6}}, {1, 2, 3, 4}, env);
  }
  // The peer's area as another process sees it.
  platform::SharedMemoryView PeerArea(const std::string& name) {
    auto opened = platform::OpenSharedMemory(name);
    // An area that cannot be opened gives an empty view, which the caller has to test with
    // valid().
    return opened.ok() ? opened.handle.Map() : platform::SharedMemoryView();
  }

  // Object names come from peer addresses and device numbers, which repeat from case to case; a
  // namespace of its own keeps each case apart. It is the first member, so it is set before the
  // others are built and restored after they are gone.
  kyrtest::ScopedEnv ns_{"KYR_IPC_NAMESPACE", kyrtest::UniqueName("modalsink")};
  platform::ManualClock clock_;
  // Reads clock_, which therefore has to be declared before it.
  PeerWatch watch_{clock_};
  sinktest::Recorded recorded_;
  CORBA::BOA boa_;
};

TEST_F(Servant, RegistrationsUpTo564AreTakenMoreAreRefusedWithTheMessage) {
  auto s = Make();
  Environment env;
  SetPeer(env, "127.0.0.1");
  // 564 is the size of the entry table and still allowed; one more is refused before anything is
  // written.
  EXPECT_EQ(FirstRegist(*s, env, 564), 0);
  EXPECT_FALSE(env.failed());
  EXPECT_EQ(FirstRegist(*s, env, 565), -1);
  EXPECT_EQ(ErrorNo(env), 1);
  ASSERT_EQ(recorded_.messages.size(), 1u);
  EXPECT_EQ(recorded_.messages[0].first, "The number of modal registration exceeded the maximum. (564 < 565)");
  EXPECT_EQ(recorded_.messages[0].second, 0x10030u);
  // The refused call left the area as the first one wrote it.
  auto view = PeerArea("127.0.0.1");
  ASSERT_TRUE(view.valid());
  // The header and entries start behind the area's own head.
  auto* data = static_cast<std::uint8_t*>(view.data()) + kAreaHeadSize;
  EXPECT_EQ(HeaderOf(data)->count, 564);
  EXPECT_EQ(HeaderOf(data)->value, 9);
}

TEST_F(Servant, TheFormsWithoutADigitWriteValue0) {
  auto s = Make();
  Environment env;
  SetPeer(env, "127.0.0.1");
  // Leaves 9 in the header, so that the 0 checked next must have been written by the form without
  // a digit.
  ASSERT_EQ(FirstRegist(*s, env, 1), 0);
  EXPECT_EQ(s->modalFirstRegist("any name", 1, 0, 0, {}, {}, env), 0);
  auto view = PeerArea("127.0.0.1");
  auto* data = static_cast<std::uint8_t*>(view.data()) + kAreaHeadSize;
  EXPECT_EQ(HeaderOf(data)->value, 0);
  s->modalAreaFree1(7, {1}, env);
  EXPECT_EQ(HeaderOf(data)->value, 7);
  s->modalAreaFree("n", {1}, env);
  EXPECT_EQ(HeaderOf(data)->value, 0);
}

TEST_F(Servant, GetConfigCapsTheCountAndGivesTheAreaSize) {
  auto s = Make();
  Environment env;
  SetPeer(env, "127.0.0.1");
  std::int32_t count_set = -1, area_size = -1;
  EXPECT_EQ(s->modalGetConfig(1000, 0, 0, count_set, area_size, env), 0);
  EXPECT_EQ(count_set, 564);
  EXPECT_EQ(area_size, 40960);
}

// A peer's area: at least 40,960 data bytes, at most MaxPeerAreaBytes; an
// existing smaller area is refused with the size message.
TEST_F(Servant, PeerAreaSizesAreBounded) {
  auto s = Make([](ServantServices& sv) { sv.store.max_peer_area_bytes = 100000; });
  Environment env;
  SetPeer(env, "127.0.0.2");
  // One byte over the limit set above, then a negative size: both are refused with error number 0.
  EXPECT_EQ(FirstRegist(*s, env, 1, 100001), -1);
  EXPECT_EQ(ErrorNo(env), 0);
  // Drops the exception of the call before, so that the next check cannot find the old one.
  env.clear();
  EXPECT_EQ(FirstRegist(*s, env, 1, -1), -1);
  EXPECT_EQ(ErrorNo(env), 0);
  env.clear();
  // Size 0 asks for the smallest area. The mapping is then 40,968 bytes: 40,960 for data and 8 for
  // the head.
  EXPECT_EQ(FirstRegist(*s, env, 1, 0), 0);
  auto view = PeerArea("127.0.0.2");
  ASSERT_TRUE(view.valid());
  EXPECT_EQ(view.size(), 40968u);
  ModalAreaHead head;
  std::memcpy(&head, view.data(), sizeof head);
  EXPECT_EQ(head.owner, static_cast<std::uint32_t>(getpid()));
  EXPECT_EQ(head.data_size, 40960u);
  // Once bound, the size is not looked at again.
  EXPECT_EQ(FirstRegist(*s, env, 1, 90000), 0);
}

TEST_F(Servant, ASmallerExistingPeerAreaIsRefused) {
  // Plays an area that another owner, 4242, made earlier at the smallest size, together with the
  // event named after that owner.
  auto made = platform::CreateSharedMemory("127.0.0.3", kAreaHeadSize + kDeviceAreaDataSize);
  auto view = made.handle.Map();
  *static_cast<ModalAreaHead*>(view.data()) = {4242, kDeviceAreaDataSize};
  auto event = platform::CreateNamedEvent(AreaEventName(4242), true, false);
  auto s = Make();
  Environment env;
  SetPeer(env, "127.0.0.3");
  // 50,000 is 0xC350 and the area holds 40,960, or 0xA000, which are the two numbers in the
  // message.
  EXPECT_EQ(FirstRegist(*s, env, 1, 50000), -1);
  EXPECT_EQ(ErrorNo(env), 0);
  ASSERT_EQ(recorded_.messages.size(), 1u);
  EXPECT_EQ(recorded_.messages[0].first, "A modal data area exceeded a regulated size. (0xA000 -> 0xC350)");
  EXPECT_EQ(recorded_.messages[0].second, 0u);
  // Asked for no more than it holds, the area is joined with its owner's objects.
  env.clear();
  EXPECT_EQ(FirstRegist(*s, env, 1, 40000), 0);
  // The event belongs to 4242, so finding it set shows that the owner in the head, not this
  // process, chose the objects used.
  EXPECT_EQ(event.handle.Wait(0), platform::ipc::kWaitObject0);
  // A head naming more bytes than the mapping has is refused too.
  auto lying = platform::CreateSharedMemory("127.0.0.4", kAreaHeadSize + kDeviceAreaDataSize);
  // The head claims 1,048,576 bytes where 40,960 are mapped. Taking its word would let values be
  // written past the mapping.
  auto lying_view = lying.handle.Map();
  *static_cast<ModalAreaHead*>(lying_view.data()) = {4242, 1u << 20};
  SetPeer(env, "127.0.0.4");
  EXPECT_EQ(FirstRegist(*s, env, 1, 0), -1);
  EXPECT_EQ(ErrorNo(env), 0);
}

TEST_F(Servant, APeerTextThatIsNoDottedAddressNamesNoObject) {
  auto s = Make();
  // The peer's address becomes part of object names, so nothing but an exact dotted address may
  // pass: a leading zero or text after the last number is enough to refuse it.
  for (const char* peer : {"", "localhost", "127.0.0.01", "../x", "1.2.3.4Lock"}) {
    Environment env;
    SetPeer(env, peer);
    std::int32_t a = 0, b = 0;
    EXPECT_EQ(s->modalGetConfig(1, 0, 0, a, b, env), -1) << peer;
    EXPECT_EQ(ErrorNo(env), 0) << peer;
  }
}

TEST_F(Servant, DeviceModeBindsThePeerToItsDevice) {
  // The table has to be there before Make, because the store settles its mode when the servant is
  // built.
  sinktest::TestDeviceTable table;
  table.Use(2, "127.0.0.9", 0);  // use count 0: no area
  table.Use(3, "127.0.0.1", 1);
  auto s = Make();
  ASSERT_TRUE(s->store().device_mode());
  Environment env;
  SetPeer(env, "127.0.0.9");
  std::int32_t a = 0, b = 0;
  EXPECT_EQ(s->modalGetConfig(1, 0, 0, a, b, env), -1);
  EXPECT_EQ(ErrorNo(env), 0);
  env.clear();
  SetPeer(env, "127.0.0.1");
  EXPECT_EQ(FirstRegist(*s, env, 1, 500000), 0);  // the size does not matter
  EXPECT_EQ(table.table().entries[3].reserved, 1);  // the modal flag
  auto view = PeerArea("MapModalData03");
  ASSERT_TRUE(view.valid());
  ModalAreaHead head;
  std::memcpy(&head, view.data(), sizeof head);
  EXPECT_EQ(head.owner, 3u);
  EXPECT_EQ(head.data_size, 40960u);
  EXPECT_TRUE(platform::OpenNamedEvent("3.evt").ok());
  // Each entry has its own mutex, numbered 0 to 563; 564 would be one too many.
  EXPECT_TRUE(platform::OpenNamedMutex("3.0").ok());
  EXPECT_TRUE(platform::OpenNamedMutex("3.563").ok());
  EXPECT_FALSE(platform::OpenNamedMutex("3.564").ok());
  EXPECT_TRUE(platform::OpenSharedMemory("MapModalData3B").ok());  // every device's area is made
  EXPECT_EQ(platform::OpenNamedEvent("3.evt").handle.Wait(0), platform::ipc::kWaitObject0);
  // Unbound when its users have ended, bound again by the next call.
  s->store().Remove("127.0.0.1");
  EXPECT_EQ(s->store().Lookup("127.0.0.1"), nullptr);
  EXPECT_EQ(s->modalGetConfig(1, 0, 0, a, b, env), 0);
}

TEST_F(Servant, ADamagedDeviceTableCountsAsAbsent) {
  sinktest::TestDeviceTable table;
  // One entry with a users value of 31 makes the whole table count as unusable, and the store
  // falls back to peer mode.
  table.table().entries[0].users = 31;
  auto s = Make();
  EXPECT_FALSE(s->store().device_mode());
}

TEST_F(Servant, PcShutdownReachesKvowinOnlyForTheShutdownPeers) {
  bool fail = false;
  auto s = Make([&fail](ServantServices& sv) {
    sv.shutdown_peers = {"127.0.0.5"};
    // Keeps the recording function before it is replaced, so that the new one can call it. The
    // flag is captured by reference, which lets the case turn failure on after the servant is
    // built.
    auto record = sv.shutdown;
    sv.shutdown = [record, &fail](std::int32_t mode) { return record(mode) + (fail ? 1 : 0); };
  });
  Environment env;
  SetPeer(env, "127.0.0.1");
  // The call returns 0 even when refused; a caller learns of it only from the exception, here with
  // number 10.
  EXPECT_EQ(s->pcShutdown(2, env), 0);
  EXPECT_EQ(ErrorNo(env), 10);
  EXPECT_TRUE(recorded_.shutdowns.empty());
  env.clear();
  SetPeer(env, "127.0.0.5");
  EXPECT_EQ(s->pcShutdown(2, env), 0);
  EXPECT_FALSE(env.failed());
  // From here the service returns 1 instead of 0, which the servant reports with the same number
  // as a refusal. Mode 3 is still recorded, since the recorder runs before the 1 is added.
  fail = true;
  EXPECT_EQ(s->pcShutdown(3, env), 0);
  EXPECT_EQ(ErrorNo(env), 10);
  EXPECT_EQ(recorded_.shutdowns, (std::vector<std::int32_t>{2, 3}));
}

TEST_F(Servant, KvowinLogsTheShutdownRequestAndShutsNothingDown) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(DefaultServices().shutdown(3), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PC shutdown requested (mode 3)\n");
}

struct LateCase {
  std::int16_t interval;
  int after_ms;
  bool reset;
  std::uint32_t timeout_ms;
};
// The rows fit a limit of 500 ms per interval unit that must be exceeded, not just reached:
// interval 2 allows 1000 ms, so 1001 is late. Interval 20 allows 10,000, so 9000 is in time. At 0
// a single millisecond is late, and at -1 the peer is late at once.
const LateCase kLateCases[] = {
    {2, 1000, false, 1000}, {2, 1001, true, 1000}, {0, 0, false, 5000},
    {0, 1, true, 5000},     {-1, 0, true, 5000},   {20, 9000, false, 5000},
};

TEST_F(Servant, LatePeersHaveTheirAreaEventReset) {
  for (const auto& c : kLateCases) {
    SCOPED_TRACE(std::to_string(c.interval) + " after " + std::to_string(c.after_ms));
    // A new watch for each row, so that no peer or interval is carried over. It is declared before
    // the servant, which holds a pointer to it.
    PeerWatch watch(clock_);
    auto s = Make([&watch](ServantServices& sv) { sv.watch = &watch; });
    Environment env;
    SetPeer(env, "127.0.0.1");
    ASSERT_EQ(FirstRegist(*s, env, 1, 0, c.interval), 0);
    EXPECT_EQ(watch.timeout_ms(), c.timeout_ms);
    // In peer mode the area's owner is the process that made it, here the test itself, so its
    // process id names the event.
    auto event = platform::OpenNamedEvent(AreaEventName(static_cast<std::uint32_t>(getpid())));
    // This wait must leave the event set, as the rows without a reset expect to find it still set
    // after CheckPeers.
    ASSERT_EQ(event.handle.Wait(0), platform::ipc::kWaitObject0);
    // Time moves only here, which makes the edge between 1000 and 1001 ms exact.
    clock_.Advance(std::chrono::milliseconds(c.after_ms));
    s->CheckPeers();
    EXPECT_EQ(event.handle.Wait(0) == platform::ipc::kWaitTimeout, c.reset);
    // A bulk send stamps the peer; a second registration's touch sets the event again.
    event.handle.Reset();
    ASSERT_EQ(FirstRegist(*s, env, 1, 0, c.interval), 0);
    EXPECT_EQ(event.handle.Wait(0), platform::ipc::kWaitObject0);
  }
}

}  // namespace
