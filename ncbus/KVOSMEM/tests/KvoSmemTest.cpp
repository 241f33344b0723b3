// KVOSMEM against the simulated control card (kvosmem_card, a process of
// its own) and a second process on the other side of a channel.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kvo/control_card.h"
#include "kvosmem/kvosmem.h"
#include "platform/shared_memory.h"
#include "testsupport/test_support.h"

namespace {

class KvoSmem : public testing::Test {
 protected:
  // The name space must be set before the first export is called, because the library creates its
  // named objects then, once per process.
  static void SetUpTestSuite() {
    static const std::string name = kyrtest::UniqueName("kvosmem");
    namespace_ = std::make_unique<kyrtest::ScopedEnv>("KYR_IPC_NAMESPACE", name);
  }
  static void TearDownTestSuite() { namespace_.reset(); }
  static inline std::unique_ptr<kyrtest::ScopedEnv> namespace_;
  void SetUp() override {
    card_ = std::make_unique<kyrtest::BackgroundProcess>(std::vector<std::string>{KYR_SMEM_CARD, "3", "8"},
                                                         "ready\n");
    ASSERT_TRUE(card_->ok());
  }
  void TearDown() override {
    // Handles left over from a test are closed here, before card_ is destroyed with the fixture.
    for (std::int16_t h : open_) kvoSmemClose(h);
  }
  std::int16_t Open(std::int16_t channel, std::int16_t side) {
    const std::int16_t h = kvoSmemOpen(channel, side);
    if (h >= 0) open_.push_back(h);
    return h;
  }
  // Returns what the call left in value, or -1000 when it was refused. Functions that set
  // something leave value alone, so their argument comes back; 6 and 263 overwrite it.
  std::int32_t Control(std::int16_t h, std::int32_t function, std::int32_t value) {
    return kvoSmemIoctl(h, function, &value) == 0 ? value : -1000;
  }

  std::unique_ptr<kyrtest::BackgroundProcess> card_;
  std::vector<std::int16_t> open_;
};

TEST_F(KvoSmem, ChannelRefusals) {
  struct Case {
    std::int16_t channel, side, result;
    const char* why;
  };
  const Case cases[] = {
      {2, 1, KV_SMEM_CANNOTOPEN, "window below 0xC8000"},
      {49, 1, KV_SMEM_CARDNOTEXIST, "no such channel"},
      {0, 1, KV_SMEM_CARDNOTEXIST, "no such channel"},
      {3, 3, KV_SMEM_BADCHANNEL, "no such side"},
      {4, 1, KV_SMEM_CANNOTOPEN, "no card behind the window"},
      {9, 1, KV_SMEM_CANNOTOPEN, "AT-bus channel without a window"},
      {20, 2, KV_SMEM_CANNOTOPEN, "PCI channel without a driver"},
      {40, 1, KV_SMEM_CANNOTOPEN, "channel without a card"},
  };
  // The export is called directly, not through Open, since no case should yield a handle to close.
  for (const auto& c : cases) EXPECT_EQ(kvoSmemOpen(c.channel, c.side), c.result) << c.channel << "," << c.side << ": " << c.why;
}

TEST_F(KvoSmem, OpenWriteReadControlClose) {
  const std::int16_t one = Open(3, 1);
  ASSERT_GE(one, 0);
  EXPECT_EQ(kvoSmemOpen(3, 1), KV_SMEM_ALREADYOPEN);
  // The refusal comes from the entry in the shared table, which both processes map.
  const auto other = kyrtest::RunProcess({KYR_SMEM_PEER, "open", "3", "1"});
  EXPECT_EQ(other.output, "-1\n") << "also from another process";
  const std::int16_t two = Open(3, 2);
  ASSERT_GE(two, 0);

  // One byte above the largest message; the size is refused before the ring is looked at.
  std::vector<std::uint8_t> big(2049, 7);
  EXPECT_EQ(kvoSmemWrite(one, big.data(), 2049), KV_SMEM_ILLEGALSIZE);
  EXPECT_EQ(Control(two, 263, 0), 1) << "the ring was not touched";
  EXPECT_EQ(kvoSmemWrite(one, big.data(), 0), 0);
  EXPECT_EQ(kvoSmemWrite(one, big.data(), 2048), 2048);
  std::vector<std::uint8_t> got(2048);
  EXPECT_EQ(kvoSmemRead(two, got.data(), 2048), 2048);
  EXPECT_EQ(got, std::vector<std::uint8_t>(2048, 7));

  // A message longer than the caller's buffer is skipped.
  ASSERT_EQ(kvoSmemWrite(one, big.data(), 100), 100);
  EXPECT_EQ(kvoSmemRead(two, got.data(), 50), KV_SMEM_ILLEGALSIZE);
  // Mode 0 skips the wait, so the 0 from the next read shows that the refused message was taken
  // off the ring. In the default mode 2 that read would wait 50 units, 5 seconds, and time out.
  EXPECT_EQ(Control(two, 257, 0), 0);
  EXPECT_EQ(kvoSmemRead(two, got.data(), 2048), 0) << "mode 0: nothing waits, no waiting";

  // And the other way.
  const char text[] = "back";
  // Four letters and the terminating zero; with the 4-byte head that is 9 bytes, which take 5
  // words of the ring.
  ASSERT_EQ(kvoSmemWrite(two, text, 5), 5);
  EXPECT_EQ(Control(one, 263, 0), 0);
  char back[8] = {};
  EXPECT_EQ(kvoSmemRead(one, back, sizeof back), 5);
  EXPECT_STREQ(back, "back");

  EXPECT_EQ(Control(one, 6, 0), 50) << "default receive time-out";
  // 3 and 2 are the first values above the ranges of functions 257 (0 to 2) and 258 (0 or 1).
  std::int32_t v = 3;
  EXPECT_EQ(kvoSmemIoctl(one, 257, &v), KV_SMEM_SETDATAERR);
  v = 2;
  EXPECT_EQ(kvoSmemIoctl(one, 258, &v), KV_SMEM_SETDATAERR);
  EXPECT_EQ(kvoSmemIoctl(one, 999, &v), KV_SMEM_UNKNOWNFUNC);
  char ident[256] = {};
  // Function 259 copies 256 bytes through the pointer whatever its type says, so the buffer must
  // be that large.
  EXPECT_EQ(kvoSmemIoctl(one, 259, reinterpret_cast<std::int32_t*>(ident)), 0);
  EXPECT_STREQ(ident, "KVOCO Control Card");

  // Waits that end: a time-out of one unit, and a cancelled receive.
  EXPECT_EQ(Control(one, 1, 1), 1);
  EXPECT_EQ(kvoSmemRead(one, back, sizeof back), KV_SMEM_TIMEOUT);
  // Time-out 0 waits for good, so here the cancel has to end the read. The flag is set before the
  // read starts and stays in the handle record until a wait finds it and clears it.
  EXPECT_EQ(Control(one, 1, 0), 0);
  EXPECT_EQ(kvoSmemIoctl(one, 3, nullptr), 0);
  EXPECT_EQ(kvoSmemRead(one, back, sizeof back), KV_SMEM_CANCELED);

  EXPECT_NE(kvoSmemDirectRead(one, 0), 0u) << "the window's first offsets";
  EXPECT_EQ(kvoSmemDirectRead(one, 0x7FFE), 0u) << "beyond the window";
  // Both handles share one mapping in this process; closing a side unmaps it only when the other
  // side's entry is not open.
  EXPECT_EQ(kvoSmemClose(one), 0);
  EXPECT_NE(kvoSmemDirectRead(two, 0), 0u) << "side 2 keeps the window";
  EXPECT_EQ(kvoSmemClose(one), KV_SMEM_NOTOPEN);
  EXPECT_EQ(kvoSmemRead(one, back, sizeof back), KV_SMEM_NOTOPEN);
  EXPECT_EQ(kvoSmemClose(two), 0);
  // The 0 comes from the handle record, which is no longer in use, before any window is looked up.
  EXPECT_EQ(kvoSmemDirectRead(two, 0), 0u);
  open_.clear();
  EXPECT_GE(Open(3, 1), 0) << "a new open maps the window again";
}

TEST_F(KvoSmem, StampsOnlyWhenTheModuleListNamesIt) {
  kyrtest::TempDir dir;
  const auto log = dir / "stamps.log";
  const kyrtest::ScopedEnv ticklog("KYR_TICKLOG", log.string());
  // A new process is needed for each run, because the trace is set up once per process at the
  // first export call. The 0 is the lowest free handle.
  EXPECT_EQ(kyrtest::RunProcess({KYR_SMEM_PEER, "open", "3", "1"}).output, "0\n");
  EXPECT_FALSE(std::filesystem::exists(log)) << "no list, no TICKLOG32";
  auto list = platform::CreateSharedMemory("dllmemfilemapModuleName", 256 * 256);
  ASSERT_TRUE(list.ok());
  auto view = list.handle.Map();
  std::strcpy(static_cast<char*>(view.data()), "KVOSMEM");
  EXPECT_EQ(kyrtest::RunProcess({KYR_SMEM_PEER, "open", "3", "1"}).output, "0\n");
  unsetenv("KYR_TICKLOG");
  const std::string stamps = kyrtest::ReadText(log);
  EXPECT_NE(stamps.find("SMEM.Open I\n"), std::string::npos) << stamps;
  EXPECT_NE(stamps.find("SMEM.Close O\n"), std::string::npos) << stamps;
}

TEST_F(KvoSmem, DamagedRingOrWindowIsBounded) {
  const std::int16_t one = Open(8, 1);
  const std::int16_t two = Open(8, 2);
  ASSERT_GE(one, 0);
  ASSERT_GE(two, 0);
  // A head that claims more bytes than the ring holds.
  auto window = platform::OpenSharedMemory(kvo::CardWindowName(kvo::CardPhysicalAddress(8)));
  ASSERT_TRUE(window.ok());
  auto view = window.handle.Map();
  auto* w = static_cast<std::uint8_t*>(view.data());
  std::uint16_t ring;
  std::memcpy(&ring, w + 4, 2);  // side 1 sends here
  std::uint16_t write_index;
  std::memcpy(&write_index, w + ring + 4, 2);
  const std::uint8_t head[4] = {0xD0, 0x07, 0, 0};  // 2,000 bytes
  std::memcpy(w + ring + 8 + 2 * write_index, head, 4);
  // Moving the index by two words makes 4 bytes wait, while the head asks for 4 + 2000, so the
  // read drops them and reports damage. The sum is not wrapped, so the write index must stand more
  // than two words before the ring's end.
  const std::uint16_t moved = static_cast<std::uint16_t>(write_index + 2);
  std::memcpy(w + ring + 4, &moved, 2);
  char got[2048];
  EXPECT_EQ(kvoSmemRead(two, got, sizeof got), KV_SMEM_DATAERR);
  ASSERT_EQ(kvoSmemWrite(one, "next", 5), 5);
  EXPECT_EQ(kvoSmemRead(two, got, sizeof got), 5) << "the channel works again";

  // Windows whose layout or identification is wrong are not used.
  struct Bad {
    int channel;
    void (*damage)(std::uint8_t*);
    std::int16_t result;
  };
  // Byte 5 is the high byte of side 1's send ring offset, which becomes at least 0x7F00. The text
  // is compared only after the layout has passed, hence the different result for channel 6. Bytes
  // 28 and 29 then claim 65,535 bytes.
  const Bad bad[] = {
      {5, [](std::uint8_t* b) { b[4 + 1] = 0x7F; }, KV_SMEM_CANNOTOPEN},                    // a ring beyond the window
      {6, [](std::uint8_t* b) { std::memset(b + 0x40, 'x', 8); }, KV_SMEM_CARDNOTEXIST},    // not the card's text
      {7, [](std::uint8_t* b) { b[28] = 0xff; b[29] = 0xff; }, KV_SMEM_CANNOTOPEN},          // needs a larger window
  };
  for (const auto& b : bad) {
    // Nobody has to serve this card: the open is refused while mapping, before a command is sent.
    auto card = kvo::ControlCard::Create(b.channel);
    ASSERT_TRUE(card);
    auto area = platform::OpenSharedMemory(kvo::CardWindowName(kvo::CardPhysicalAddress(b.channel)));
    auto v = area.handle.Map();
    b.damage(static_cast<std::uint8_t*>(v.data()));
    EXPECT_EQ(kvoSmemOpen(static_cast<std::int16_t>(b.channel), 1), b.result) << b.channel;
  }
}

TEST_F(KvoSmem, FullRingCancelledSendAndCardError) {
  // A card of this process, answering from a thread.
  auto card = kvo::ControlCard::Create(6);
  ASSERT_TRUE(card);
  std::atomic<bool> serving{true};
  // Opening waits for the card to clear the command word, so the card must be served while this
  // thread is inside the call.
  std::thread serve([&] {
    while (serving) card->Serve();
  });
  const std::int16_t one = Open(6, 1);
  const std::int16_t two = Open(6, 2);
  // EXPECT rather than ASSERT from here on: an early return would destroy a thread not yet joined,
  // which terminates the program.
  EXPECT_GE(one, 0);
  EXPECT_GE(two, 0);
  // With the send wait cancelled beforehand, writes go on while the ring
  // has room, and the first that would have to wait is cancelled.
  std::vector<std::uint8_t> big(2048, 1);
  EXPECT_EQ(kvoSmemIoctl(one, 4, nullptr), 0);
  int sent = 0;
  std::int16_t rc;
  while ((rc = kvoSmemWrite(one, big.data(), 2048)) == 2048 && sent < 100) ++sent;
  EXPECT_EQ(rc, KV_SMEM_CANCELED);
  EXPECT_EQ(sent, 7) << "a ring of 16,120 bytes holds seven messages of 2,052";
  card->SetError(1);
  // The message is already waiting, so the wait ends at once and the check after it reports the
  // error. Nothing is taken off the ring, and the same message is read once the error is cleared.
  EXPECT_EQ(kvoSmemRead(two, big.data(), 2048), KV_SMEM_CARDERROR);
  card->SetError(0);
  EXPECT_EQ(kvoSmemRead(two, big.data(), 2048), 2048);
  // Closing sends no command to the card, so TearDown can still close both handles after the
  // serving has stopped.
  serving = false;
  serve.join();
}

TEST_F(KvoSmem, TwoProcessesExchangeTenThousandMessagesInOrder) {
  constexpr int kMessages = 10000;
  kyrtest::BackgroundProcess peer({KYR_SMEM_PEER, "echo", "3", "2", std::to_string(kMessages)}, "open\n");
  ASSERT_TRUE(peer.ok());
  const std::int16_t h = Open(3, 1);
  ASSERT_GE(h, 0);
  auto message = [](int i) {
    // Lengths run from 4, just the number i, to 2,048, the largest message. For i = 1, 7919 % 2045
    // is 1784, giving 1,788 bytes.
    std::vector<std::uint8_t> m(4 + static_cast<std::size_t>(i * 7919 % 2045));
    std::memcpy(m.data(), &i, 4);
    for (std::size_t j = 4; j < m.size(); ++j) m[j] = static_cast<std::uint8_t>(i * 31 + j);
    return m;
  };
  // Sending and receiving must overlap, since a ring holds only a few large messages. Sharing the
  // handle works because writes move the index of the send ring and reads that of the receive
  // ring.
  std::thread sender([&] {
    for (int i = 0; i < kMessages; ++i) {
      const auto m = message(i);
      std::int16_t rc;
      do rc = kvoSmemWrite(h, m.data(), static_cast<std::int32_t>(m.size()));
      while (rc == KV_SMEM_TIMEOUT);
      if (rc != static_cast<std::int16_t>(m.size())) return;
    }
  });
  int in_order = 0;
  std::vector<std::uint8_t> got(kSmemMaxMessage);
  for (int i = 0; i < kMessages; ++i) {
    std::int16_t n;
    // A read that times out has taken nothing off the ring, so it can simply be repeated.
    do n = kvoSmemRead(h, got.data(), kSmemMaxMessage);
    while (n == KV_SMEM_TIMEOUT);
    // The sign is tested first, because a negative n would put the end of the range before its
    // beginning. The loop stops at the first mismatch, so in_order counts an unbroken run from
    // message 0.
    if (n < 0 || std::vector<std::uint8_t>(got.begin(), got.begin() + n) != message(i)) break;
    ++in_order;
  }
  sender.join();
  EXPECT_EQ(in_order, kMessages);
}

}  // namespace
