// xnctcp against an NC that answers wrongly on purpose: replies of another
// request, repeated or skipped blocks, an early "finished", statuses the
// protocol does not define, a connection cut in the middle of a transfer,
// an NC that answers slowly for ever or never ends a listing or collection.
// Each transfer must fail and leave no part of a PC file behind.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "platform/folders.h"
#include "platform/numbers.h"
#include "scripted_peer.h"
#include "testsupport/test_support.h"
#include "xnctcp/file_frames.h"
#include "xnctcp/xnctcp.h"
#include "yq30_fixture.h"

namespace {

using namespace xnctcp;
using namespace xnctcptest;
namespace fs = std::filesystem;

// The fields of a transfer request (offsets of the frame without its
// length field).
std::uint16_t Command(const Bytes& r) { return GetU16(r.data()); }
std::uint16_t Block(const Bytes& r) { return GetU16(r.data() + kGetBlock - 2); }
std::uint16_t ContinuationB(const Bytes& r) { return GetU16(r.data() + kGetContinuationB - 2); }
bool Aborts(const Bytes& r) { return GetU16(r.data() + kGetAbort - 2) == kAbortWord; }

// A get reply: status, block number (or continuations a and b), `n` bytes.
Bytes BlockReply(std::int32_t status, std::uint16_t a, std::uint16_t b, std::size_t n, char fill = 'x') {
  Bytes r = Reply(kReplyGetData + n, status);
  PutU16(r.data() + kGetBlock, a);
  PutU16(r.data() + kGetContinuationB, b);
  PutU16(r.data() + kReplyGetCount, static_cast<std::uint16_t>(n));
  std::memset(r.data() + kReplyGetData, fill, n);
  return r;
}

// A directory reply holding `entries` entries "A.PRG".
Bytes DirectoryReply(std::int32_t status, std::size_t entries = 1) {
  static const char kEntry[] = "A.PRG\0" "1\0" "2026/01/01 00:00:00\0";
  const std::size_t one = sizeof kEntry;  // with the fourth, empty column
  Bytes r = Reply(kReplyDirEntries + one * entries, status);
  PutU16(r.data() + kReplyDirCount, static_cast<std::uint16_t>(one * entries));
  for (std::size_t i = 0; i < entries; ++i) std::memcpy(r.data() + kReplyDirEntries + i * one, kEntry, one);
  return r;
}

// The limits are small here, so that an endless operation ends soon; the
// allowance still leaves a sound transfer on a busy machine time to end.
class XnctcpHostile : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("xnctcp").c_str(), 1);
    kyrtest::WriteText(dir_ / "kvocfg.ini",
                       "[Transfer]\nAllowanceMs=2000\nMinimumRate=1000000\nMaxBytes=20000\n");
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    ReloadMachineTable();
  }
  void TearDown() override {
    std::int32_t unused = 0;
    xncIoctl(nullptr, 0, 13, &unused);
    xncIoctl(nullptr, 0, 14, &unused);  // ends every session
    unsetenv("KYR_KVOCFG");
    ReloadMachineTable();
  }
  std::string Pc(const std::string& name) const { return (dir_ / name).string(); }
  kyrtest::ScopedEnv namespace_{"KYR_IPC_NAMESPACE"}, kvocfg_{"KYR_KVOCFG"};
  kyrtest::TempDir dir_;
};

// A get of a 2,000-byte file as a sound NC answers it: the opening, blocks
// 1 and 2 of 750 bytes and the last, block 3, of 500.
Bytes SoundGet(const Bytes& request) {
  if (Command(request) != kCmdFileTransfer) return Reply(kHeaderBytes, -1);
  if (Aborts(request)) return BlockReply(0, Block(request), 0, 0);
  const std::uint16_t block = Block(request);
  if (block == 0) return BlockReply(0, 0, 0, 0);
  if (block > 3) return BlockReply(Code(0x80030404u), block, 0, 0);
  return BlockReply(block == 3 ? kTransferDone : kTransferMore, block, 0, block == 3 ? 500 : 750,
                    static_cast<char>('0' + block));
}

TEST_F(XnctcpHostile, AGetTakesOnlyTheBlockItAskedForOnItsOwnConnection) {
  struct Case {
    const char* what;
    std::function<Bytes(const Bytes&)> second;  // the answer to block 2
    std::int32_t expected;
  };
  const Case cases[] = {
      {"a sound NC", nullptr, 0},
      {"block 1 twice", [](const Bytes&) { return BlockReply(kTransferMore, 1, 0, 750, '1'); }, Code(0x800304a6u)},
      {"block 3 for block 2", [](const Bytes&) { return BlockReply(kTransferMore, 3, 0, 750, '3'); }, Code(0x800304a6u)},
      {"a status no transfer defines", [](const Bytes&) { return BlockReply(7, 2, 0, 750); }, Code(0x800304a6u)},
      {"the reply of another command",
       [](const Bytes&) {
         Bytes r = BlockReply(kTransferMore, 2, 0, 750);
         PutU16(r.data() + 2, kCmdReadData);
         return r;
       },
       kTransportFailed},
      {"the connection cut", [](const Bytes&) { return Bytes{}; }, kTransportFailed},
  };
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    AnsweringPeer peer([&c](const Bytes& request, int) {
      if (c.second && Block(request) == 2 && !Aborts(request)) return c.second(request);
      return SoundGet(request);
    });
    ASSERT_EQ(RegisterTcp(10 + i, peer.port()), 0);
    const std::string nc = platform::FormatC("M%02x:\\PRG\\USER\\F.PRG", 10 + i);
    EXPECT_EQ(xncCopyFile(nullptr, nc.c_str(), Pc("got.bin").c_str()), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(kyrtest::ReadText(dir_ / "got.bin"), std::string(750, '1') + std::string(750, '2') + std::string(500, '3'));
      fs::remove(dir_ / "got.bin");
    } else {
      EXPECT_FALSE(fs::exists(dir_ / "got.bin"));
    }
    // The transfer never goes on over a new connection.
    EXPECT_EQ(peer.connections(), 1);
  }
}

TEST_F(XnctcpHostile, APutSucceedsOnlyWhenEveryBlockWasTaken) {
  kyrtest::WriteText(dir_ / "up.bin", std::string(5120, 'u'));  // 6 blocks of 750 and one of 620
  struct Case {
    const char* what;
    std::function<Bytes(std::int16_t block)> answer;  // null: the sound answer
    std::int32_t expected;
    int requests;
    // The block word the acknowledgement carries (a sound NC echoes the
    // block's); null: the block's own.
    std::function<std::int16_t(std::int16_t block)> echo = nullptr;
  };
  const Case cases[] = {
      {"a sound NC", nullptr, 0, 8, nullptr},
      {"finished at block 1", [](std::int16_t b) { return Reply(40, b == 1 ? kTransferDone : 0); }, Code(0x800304a6u), 2},
      {"finished at the opening", [](std::int16_t b) { return Reply(40, b == 0 ? kTransferDone : 0); },
       Code(0x800304a6u), 1},
      {"a status no transfer defines", [](std::int16_t b) { return Reply(40, b == 2 ? 7 : 0); }, Code(0x800304a6u), 3},
      {"the connection cut at block 3", [](std::int16_t b) { return b == 3 ? Bytes{} : Reply(40, 0); },
       kTransportFailed, 4},
      {"the reply of another command",
       [](std::int16_t b) {
         Bytes r = Reply(40, 0);
         if (b == 1) PutU16(r.data() + 2, kCmdOpenDir);
         return r;
       },
       kTransportFailed, 2},
      {"a stale acknowledgement of block 2 for block 3", nullptr, Code(0x800304a9u), 4,
       [](std::int16_t b) { return static_cast<std::int16_t>(b == 3 ? 2 : b); }},
      {"the opening's acknowledgement for the last block", nullptr, Code(0x800304a9u), 8,
       [](std::int16_t b) { return static_cast<std::int16_t>(b < 0 ? 0 : b); }},
      {"no block word in the acknowledgements", nullptr, Code(0x800304a9u), 2,
       [](std::int16_t) { return std::int16_t{0}; }},
  };
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    AnsweringPeer peer([&c](const Bytes& request, int) {
      const auto block = static_cast<std::int16_t>(GetU16(request.data() + kPutBlock - 2));
      Bytes r = c.answer ? c.answer(block) : Reply(40, block < 0 ? kTransferDone : kTransferMore);
      if (r.size() >= kPutBlock + 2) PutU16(r.data() + kPutBlock, static_cast<std::uint16_t>(c.echo ? c.echo(block) : block));
      return r;
    });
    ASSERT_EQ(RegisterTcp(20 + i, peer.port()), 0);
    const std::string nc = platform::FormatC("M%02x:\\PRG\\USER\\UP.BIN", 20 + i);
    EXPECT_EQ(xncCopyFile(nullptr, Pc("up.bin").c_str(), nc.c_str()), c.expected);
    const auto frames = peer.frames();
    EXPECT_EQ(peer.connections(), 1);  // never a block as the first frame of a new connection
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(static_cast<int>(frames[0].size()), c.requests);
  }
}

TEST_F(XnctcpHostile, AListingTakesOnlyTheStatusesItKnowsAndEnds) {
  struct Case {
    const char* what;
    std::function<Bytes(int reads)> answer;  // the answer to read number `reads`, from 1
    std::int32_t expected;
    std::int32_t opening = 0;  // the status that answers the opening
  };
  const Case cases[] = {
      {"a sound NC", [](int n) { return DirectoryReply(n == 2 ? kDirLast : kDirMore); }, 1},
      {"status 7", [](int n) { return DirectoryReply(n == 2 ? 7 : kDirMore); }, kTransportFailed},
      {"never the last", [](int) { return DirectoryReply(kDirMore, 20); }, Code(0x80030103u)},
      {"slowly for ever",
       [](int) {
         std::this_thread::sleep_for(std::chrono::milliseconds(30));
         return DirectoryReply(kDirMore);
       },
       kOperationDeadline},
      {"an opening answered with status 5", [](int n) { return DirectoryReply(n == 2 ? kDirLast : kDirMore); },
       kTransportFailed, 5},
  };
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    std::atomic<int> reads{0};
    AnsweringPeer peer([&](const Bytes& request, int) {
      if (Command(request) == kCmdOpenDir) return Reply(36, c.opening);
      return c.answer(++reads);
    });
    ASSERT_EQ(RegisterTcp(1, peer.port()), 0);
    const std::int32_t h = xncOpenDirectory(nullptr, "M01:\\PRG\\USER\\", 0);
    EXPECT_EQ(h, c.expected);
    if (h == 1) {
      char line[64];
      EXPECT_EQ(xncReadDirectory(0, 1, line, sizeof line), 5);
      EXPECT_EQ(xncCloseDirectory(0, 1), 0);
    }
    // A failed listing leaves no temporary file in the private folder.
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(platform::PrivateTempFolder()))
      left += e.path().filename().string().rfind("ReadDir_", 0) == 0;
    EXPECT_EQ(left, 0u);
    std::int32_t unused = 0;
    xncIoctl(nullptr, 0, 13, &unused);
    xncIoctl(nullptr, 0, 14, &unused);
  }
}

TEST_F(XnctcpHostile, CollectionsAndGetsEndAtTheirBoundsAndDeadlines) {
  struct Case {
    const char* what;
    const char* source;
    std::function<Bytes(const Bytes&)> answer;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"a collection that never ends", "\\PRG\\USER\\*.*",
       [](const Bytes& r) { return BlockReply(kTransferMore, Block(r), ContinuationB(r) + 1, 750); }, kTransferTooLarge},
      {"a collection that stands still", "\\PRG\\USER\\*.*",
       [](const Bytes& r) { return BlockReply(kTransferMore, Block(r), ContinuationB(r), 750); }, Code(0x800304a6u)},
      {"a get that never ends", "\\PRG\\USER\\BIG.BIN",
       [](const Bytes& r) { return BlockReply(kTransferMore, Block(r), 0, Block(r) == 0 ? 0 : 750); },
       kTransferTooLarge},
      {"a slow get", "\\PRG\\USER\\BIG.BIN",
       [](const Bytes& r) {
         std::this_thread::sleep_for(std::chrono::milliseconds(30));
         return BlockReply(kTransferMore, Block(r), 0, Block(r) == 0 ? 0 : 10);
       },
       kOperationDeadline},
  };
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    AnsweringPeer peer([&c](const Bytes& request, int) {
      if (Aborts(request)) return BlockReply(0, 0, 0, 0);
      return c.answer(request);
    });
    ASSERT_EQ(RegisterTcp(30 + i, peer.port()), 0);
    const std::string nc = platform::FormatC("M%02x:", 30 + i) + c.source;
    EXPECT_EQ(xncCopyFile(nullptr, nc.c_str(), Pc("all.txt").c_str()), c.expected);
    EXPECT_FALSE(fs::exists(dir_ / "all.txt"));
    // The NC was told to stop, unless it ran out of time.
    const auto frames = peer.frames();
    ASSERT_EQ(frames.size(), 1u);
    if (c.expected != kOperationDeadline) {
      EXPECT_TRUE(Aborts(frames[0].back()));
    }
  }
}

// A transfer that stalls ends once one allowance (0.4 s here) passed with
// less than 1 KiB moved, even where its size would give it hours.
TEST_F(XnctcpHostile, AStalledTransferEndsAfterOneAllowance) {
  kyrtest::WriteText(dir_ / "kvocfg.ini", "[Transfer]\nAllowanceMs=400\nMinimumRate=1\nMaxBytes=20000\n");
  ReloadMachineTable();
  kyrtest::WriteText(dir_ / "up.bin", std::string(5120, 'u'));
  struct Case {
    const char* what;
    const char* source;
    const char* destination;
    std::function<Bytes(const Bytes&)> answer;
  };
  // Both take or give 750 bytes at once, then a block every 0.5 s (of 10
  // bytes for the get, of 750 for the put): less than 1 KiB an allowance.
  const auto stalling = [](const Bytes& request, bool put) {
    const auto block = static_cast<std::int16_t>(GetU16(request.data() + (put ? kPutBlock : kGetBlock) - 2));
    if (block > 1) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!put) return BlockReply(kTransferMore, Block(request), 0, block == 0 ? 0 : block == 1 ? 750 : 10);
    Bytes r = Reply(40, kTransferMore);
    PutU16(r.data() + kPutBlock, static_cast<std::uint16_t>(block));
    return r;
  };
  const Case cases[] = {
      {"a get", "M%02x:\\PRG\\USER\\BIG.BIN", "got.bin", [&](const Bytes& r) { return stalling(r, false); }},
      {"a put", "up.bin", "M%02x:\\PRG\\USER\\UP.BIN", [&](const Bytes& r) { return stalling(r, true); }},
  };
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    AnsweringPeer peer([&c](const Bytes& request, int) {
      if (Aborts(request)) return BlockReply(0, 0, 0, 0);
      return c.answer(request);
    });
    ASSERT_EQ(RegisterTcp(40 + i, peer.port()), 0);
    auto side = [&](const char* name) {
      return name[0] == 'M' ? platform::FormatC(name, 40 + i) : Pc(name);
    };
    EXPECT_EQ(xncCopyFile(nullptr, side(c.source).c_str(), side(c.destination).c_str()), kOperationDeadline);
    EXPECT_FALSE(fs::exists(dir_ / "got.bin"));
  }
}

TEST_F(XnctcpHostile, ARequestNeverTakesTheReplyOfAnother) {
  AnsweringPeer peer([](const Bytes& request, int) {
    Bytes r = Reply(kReplyDataImage + 8, 0);
    PutI32(r.data() + kReplyDataType, 3);
    PutI32(r.data() + kReplyDataImage, 42);
    if (GetI32(request.data() + kDataSection - 2) == 2) PutU16(r.data() + 2, 999);  // a code of no request
    return r;
  });
  ASSERT_EQ(RegisterTcp(1, peer.port()), 0);
  std::int32_t v = 0;
  EXPECT_EQ(xncReadData(nullptr, Machine(1), 1, 0, &v, 3), 0);
  EXPECT_EQ(v, 42);
  v = 0;
  EXPECT_EQ(xncReadData(nullptr, Machine(1), 2, 0, &v, 3), kTransportFailed);
  EXPECT_EQ(v, 0);
}

}  // namespace
