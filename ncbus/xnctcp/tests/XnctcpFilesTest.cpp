// NC file and directory requests of xnctcp against the YQ30 demo machine of
// the simulated NC (over TCP, and through a relay where a test changes a
// reply on its way).

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

#include "ncsim/tcp_files.h"
#include "scripted_peer.h"
#include "xnctcp/file_frames.h"
#include "yq30_fixture.h"

namespace {

using namespace xnctcp;
using namespace xnctcptest;
namespace fs = std::filesystem;

// The fixed seed gives the same bytes on each run. They cover the whole byte range, zeros and line
// ends included, so a transfer that treats its data as text would show up in the comparison.
std::string RandomText(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Every line of the listing open for `handle`.
std::vector<std::string> Lines(std::int32_t relay, std::int32_t handle) {
  std::vector<std::string> lines;
  char buffer[512];
  std::int32_t n;
  while ((n = xncReadDirectory(relay, handle, buffer, sizeof buffer)) > 0) lines.emplace_back(buffer, n);
  // The loop ends on zero and on a negative code alike. Only zero is the regular end, so a read
  // that failed, or a line too long for the buffer, is reported here.
  EXPECT_EQ(n, 0);
  return lines;
}

class XnctcpFiles : public Yq30Test {
 protected:
  // Returned by value: a `.c_str()` taken from it lasts only to the end of the statement, which is
  // enough for a call's argument.
  std::string Pc(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(XnctcpFiles, AFourMebibyteFileGoesToTheNcAndBackUnchanged) {
  // The size is deliberately no multiple of 750: 4,194,304 bytes are 5,592 full blocks and 304
  // bytes over. The frame count checked below relies on that remainder; an even size would end
  // differently.
  const std::string data = RandomText(4u << 20, 1);
  kyrtest::WriteText(dir_ / "big.bin", data);
  ASSERT_EQ(xncCopyFile(nullptr, Pc("big.bin").c_str(), "M01:\\PRG\\USER\\BIG.BIN"), 0);
  EXPECT_EQ(kyrtest::ReadText(NcFile("PRG/USER/BIG.BIN")), data);
  ASSERT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\BIG.BIN", Pc("back.bin").c_str()), 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "back.bin"), data);
  // Both ways in 750-byte blocks: an opening, 5,593 blocks (the last one
  // short) and for the way back a last reply that ends it.
  EXPECT_EQ(front_->Count(kCmdFileTransfer), 2u * (1 + (data.size() / 750 + 1)));
  // Both copies, 2 x 5,594 = 11,188 transfer frames, went over one connection that stayed open
  // between the calls.
  EXPECT_EQ(front_->connections(), 1u);

  // A PC destination that exists is left as it is.
  kyrtest::WriteText(dir_ / "kept.bin", "mine");
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\BIG.BIN", Pc("kept.bin").c_str()), Code(0x80030402u));
  EXPECT_EQ(kyrtest::ReadText(dir_ / "kept.bin"), "mine");
  // A folder as destination takes the source's name.
  fs::create_directories(dir_ / "in");
  // The trailing slash marks the destination as a folder.
  ASSERT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\O3000.PRG", (Pc("in") + "/").c_str()), 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "in" / "O3000.PRG"), kyrtest::ReadText(NcFile("PRG/USER/O3000.PRG")));
  // ... but never a name that leaves it.
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\..", (Pc("in") + "/").c_str()), Code(0x800304a8u));
}

TEST_F(XnctcpFiles, AFileOfExactlyTwoBlocksEndsWithAnEmptyNegatedBlock) {
  const std::string data = RandomText(1500, 2);
  kyrtest::WriteText(dir_ / "two.bin", data);
  FrontRelay relay(front_.get());
  ASSERT_EQ(xncCopyFile(relay.get(), Pc("two.bin").c_str(), "M01:\\PRG\\USER\\TWO.PRG"), 0);
  ASSERT_EQ(relay.frames.size(), 4u);
  // The opening is block 0 and data blocks count from 1. The end is marked by negating the block
  // number. As 1,500 bytes fill blocks 1 and 2 exactly, the mark needs a third block without data.
  const std::int16_t numbers[] = {0, 1, 2, -3};
  const std::uint16_t counts[] = {0, 750, 750, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(GetU16(relay.frames[i].data() + 2), kCmdFileTransfer);
    EXPECT_EQ(static_cast<std::int16_t>(GetU16(relay.frames[i].data() + kPutBlock)), numbers[i]);
    if (i > 0) {
      EXPECT_EQ(GetU16(relay.frames[i].data() + kPutCount), counts[i]);
    }
    // The length word of a data frame is 42 more than its data area: 750 + 42 = 792. The closing
    // block has the same length although its count is 0, so the receiver must go by the count and
    // not by the frame's length.
    EXPECT_EQ(GetU16(relay.frames[i].data()), i == 0 ? 296 : 792);
  }
  EXPECT_EQ(kyrtest::ReadText(NcFile("PRG/USER/TWO.PRG")), data);
  // Through a relay a binary destination goes in blocks of 369 bytes.
  FrontRelay binary(front_.get());
  ASSERT_EQ(xncCopyFile(binary.get(), Pc("two.bin").c_str(), "M01:\\PRG\\USER\\TWO.BIN"), 0);
  // 1,500 bytes are four blocks of 369 and one of 24. The short fifth block can carry the end mark
  // itself, so no empty block follows, unlike in the copy above.
  EXPECT_EQ(binary.frames.size(), 1u + 5u);
  // The same 42 bytes on top of the data area: 369 + 42 = 411.
  EXPECT_EQ(GetU16(binary.frames[1].data()), 411);
  EXPECT_EQ(kyrtest::ReadText(NcFile("PRG/USER/TWO.BIN")), data);
}

TEST_F(XnctcpFiles, ATransferCutMidWayLeavesNoPartialPcFile) {
  // 1 MiB takes 1,399 blocks, so exchange 40, where each case strikes, lies well inside the
  // transfer, when part of the file has already arrived.
  kyrtest::WriteText(NcFile("PRG/USER/BIG.BIN"), RandomText(1u << 20, 3));
  struct Case {
    const char* what;
    // Changes a reply in place before the library sees it. It gets the reply, the request frame
    // and the number of the exchange, counted from 0; null leaves the replies alone.
    std::function<void(std::vector<std::uint8_t>&, const std::uint8_t*, int)> edit;
    // The exchange at which the relay itself reports failure; -1 for none.
    int fail_at;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"a count above 750", [](auto& r, auto*, int n) { if (n == 40) PutU16(r.data() + kReplyGetCount, 751); }, -1,
       Code(0x800304a6u)},
      {"a negative count", [](auto& r, auto*, int n) { if (n == 40) PutU16(r.data() + kReplyGetCount, 0xFFFF); }, -1,
       Code(0x800304a6u)},
      {"the NC's refusal", [](auto& r, auto*, int n) { if (n == 40) PutI32(r.data() + 4, Code(0x80030404u)); }, -1,
       Code(0x80030404u)},
      {"the relay failing", nullptr, 40, kRelayFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrontRelay relay(front_.get());
    relay.edit = c.edit;
    relay.fail_at = c.fail_at;
    EXPECT_EQ(xncCopyFile(relay.get(), "M01:\\PRG\\USER\\BIG.BIN", Pc("part.bin").c_str()), c.expected);
    // This also keeps the cases apart: a file left behind would make the next copy fail because
    // its destination exists.
    EXPECT_FALSE(fs::exists(dir_ / "part.bin"));
    if (c.fail_at < 0) {
      // The NC was told to abort: the frame after the bad reply carries 0xFFFF.
      ASSERT_EQ(relay.frames.size(), 42u);
      EXPECT_EQ(GetU16(relay.frames[41].data() + kGetAbort), kAbortWord);
    }
  }
  // Over TCP a count must also lie within the bytes that arrived.
  Bytes block = Reply(300, 0);
  PutU16(block.data() + kGetBlock, 1);
  // 700 passes the limit of 750, so only a comparison with the 300 bytes of this reply can refuse
  // it.
  PutU16(block.data() + kReplyGetCount, 700);
  // One answer each for the opening, the first block and the abort.
  ScriptedPeer peer({Reply(40, 0), block, Reply(40, 0)});
  ASSERT_EQ(RegisterTcp(3, peer.port()), 0);
  EXPECT_EQ(xncCopyFile(nullptr, "M03:\\PRG\\USER\\BIG.BIN", Pc("part.bin").c_str()), Code(0x800304a6u));
  EXPECT_FALSE(fs::exists(dir_ / "part.bin"));
  EXPECT_EQ(peer.requests(), 3);
  // The peer keeps its frames without the two-byte length field, hence the - 2 that the relay's
  // frames do not need.
  EXPECT_EQ(GetU16(peer.frames()[2].data() + kGetAbort - 2), kAbortWord);

  // Over TCP: the connection closes in the middle of a reply, many blocks in.
  std::atomic<bool> done{false};
  // Waits until the copy is under way, then plants the fault. `done` ends the wait if the copy
  // returns before 300 frames were counted; without it the join below could hang.
  std::thread cutter([&] {
    while (!done && front_->Count(kCmdFileTransfer) < 300) std::this_thread::yield();
    front_->AddFault({kCmdFileTransfer, ncsim::TcpFaultMode::kCloseMidReply, 0, true});
  });
  // 8 MiB are 11,185 blocks, which leaves the copy running long enough for the other thread to
  // plant its fault.
  kyrtest::WriteText(NcFile("PRG/USER/BIG.BIN"), RandomText(8u << 20, 4));
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\BIG.BIN", Pc("part.bin").c_str()), kTransportFailed);
  done = true;
  cutter.join();
  EXPECT_FALSE(fs::exists(dir_ / "part.bin"));
}

TEST_F(XnctcpFiles, ListsTheProgramFolderAndCollectsItsPrograms) {
  const std::int32_t h = xncOpenDirectory(nullptr, "M01:\\PRG\\USER\\", 1 | 2 | 4);
  ASSERT_EQ(h, 1);
  // A second listing is refused while the first is still open.
  EXPECT_EQ(xncOpenDirectory(nullptr, "M01:\\PRG\\USER\\", 0), Code(0x80030101u));
  const auto lines = Lines(0, h);
  ASSERT_EQ(lines.size(), 2u);
  const auto size = fs::file_size(NcFile("PRG/USER/O3000.PRG"));
  EXPECT_EQ(lines[0].rfind("O3000.PRG\t" + std::to_string(size) + "\t", 0), 0u) << lines[0];
  // The time differs from run to run, so only the width of what follows the size is checked: a
  // tab, 19 characters and one more.
  EXPECT_EQ(lines[0].size(), std::string("O3000.PRG\t").size() + std::to_string(size).size() + 1 + 19 + 1);
  EXPECT_EQ(lines[1].rfind("O3100.PRG\t", 0), 0u);
  EXPECT_EQ(xncCloseDirectory(0, h), 0);
  EXPECT_EQ(xncCloseDirectory(0, h), Code(0x80030190u));
  char buffer[10];
  EXPECT_EQ(xncReadDirectory(0, h, buffer, sizeof buffer), Code(0x80030190u));

  // A line that does not fit: its first size - 2 characters, then the rest.
  ASSERT_EQ(xncOpenDirectory(nullptr, "M01:\\PRG\\USER\\", 0), 1);
  EXPECT_EQ(xncReadDirectory(0, 1, buffer, 10), Code(0x80030194u));
  EXPECT_STREQ(buffer, "O3000.PR");
  // The rest of the same line comes next, and the result is its length. The line is not skipped
  // after the failed read.
  EXPECT_EQ(xncReadDirectory(0, 1, buffer, 10), 1);
  EXPECT_STREQ(buffer, "G");
  char all[256];
  // Goes on where the single reads stopped: O3000.PRG has been consumed, so one name of 9
  // characters and its line end make 11.
  EXPECT_EQ(kvoReadDirectoryAll(nullptr, 1, all, sizeof all, "PRG"), 11);
  EXPECT_STREQ(all, "O3100.PRG\r\n");
  EXPECT_EQ(xncCloseDirectory(0, 1), 0);

  // The collection: the programs one after another, one "%" at the end.
  ASSERT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\*.*", Pc("all.txt").c_str()), 0);
  const std::string a = kyrtest::ReadText(NcFile("PRG/USER/O3000.PRG"));
  const std::string b = kyrtest::ReadText(NcFile("PRG/USER/O3100.PRG"));
  // Dropping one character from each program relies on both files ending in "%" with nothing after
  // it.
  EXPECT_EQ(kyrtest::ReadText(dir_ / "all.txt"), a.substr(0, a.size() - 1) + b.substr(0, b.size() - 1) + "%");
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\*.*", Pc("all.txt").c_str()), Code(0x80030401u));
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\*.*", (Pc("x") + "/").c_str()), Code(0x800304a7u));
}

TEST_F(XnctcpFiles, ListingRepliesAreBoundedAndTheirNamesStayNames) {
  // Each text is closed by a zero byte, an empty one too. Four texts make an entry, so "A.PRG",
  // "1", "d", "" takes 6 + 2 + 2 + 1 = 11 bytes; a count of 9 stops before the third text's zero.
  auto entries = [](std::initializer_list<const char*> texts) {
    std::string s;
    for (const char* t : texts) s += std::string(t) + '\0';
    return s;
  };
  struct Case {
    std::string entries;
    std::int16_t count;  // -1: the entries' size
    std::int32_t expected;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {entries({"A.PRG", "1", "d", "", "..", "0", "d", "DIR", "x\\y", "1", "d", "", "B/C", "1", "d", "", "B.PRG",
                "2", "d", ""}),
       -1, 0, {"A.PRG", "B.PRG"}},
      // A control character would split the line into other columns or lines.
      {entries({"A\tB.PRG", "1", "d", "", "C\r\nD.PRG", "1", "d", "", "E\x1b.PRG", "1", "d", "", "B.PRG", "2", "d",
                ""}),
       -1, 0, {"B.PRG"}},
      {entries({"A.PRG", "1", "d", ""}), 500, kTransportFailed, {}},   // more than arrived
      {entries({"A.PRG", "1", "d", ""}), 9, kTransportFailed, {}},     // an entry cut off
      {entries({"A.PRG", "1", "d", ""}), -2, kTransportFailed, {}},    // negative
  };
  for (const Case& c : cases) {
    FrontRelay relay(front_.get());
    relay.edit = [&c](std::vector<std::uint8_t>& r, const std::uint8_t* frame, int) {
      // Only replies to directory reads are replaced; the opening still gets the simulated NC's
      // own answer.
      if (GetU16(frame + 2) != kCmdReadDir) return;
      r.assign(kReplyDirEntries + c.entries.size(), 0);
      // The length word does not count its own two bytes.
      PutU16(r.data(), static_cast<std::uint16_t>(r.size() - 2));
      PutI32(r.data() + 4, kDirLast);
      PutU16(r.data() + kReplyDirCount,
             static_cast<std::uint16_t>(c.count == -1 ? static_cast<std::int16_t>(c.entries.size()) : c.count));
      std::memcpy(r.data() + kReplyDirEntries, c.entries.data(), c.entries.size());
    };
    const std::int32_t h = xncOpenDirectory(relay.get(), "M01:\\PRG\\USER\\", 0);
    // A bad reply already fails the opening, because the listing is fetched there and not by the
    // later reads.
    if (c.expected != 0) {
      EXPECT_EQ(h, c.expected);
      continue;
    }
    ASSERT_EQ(h, 1);
    // Opened through a relay, the listing is read and closed with 1 as first argument, where the
    // TCP listings use 0.
    EXPECT_EQ(Lines(1, h), c.lines);
    EXPECT_EQ(xncCloseDirectory(1, h), 0);
  }
  // The NC refusing the listing.
  FrontRelay refused(front_.get());
  refused.edit = [](std::vector<std::uint8_t>& r, const std::uint8_t* frame, int) {
    if (GetU16(frame + 2) == kCmdReadDir) PutI32(r.data() + 4, kDirRefused);
  };
  EXPECT_EQ(xncOpenDirectory(refused.get(), "M01:\\PRG\\USER\\", 0), Code(0x80050d03u));
}

TEST_F(XnctcpFiles, PcListingsDeleteRenameAndFreeSpace) {
  fs::create_directories(dir_ / "pc" / "sub");
  kyrtest::WriteText(dir_ / "pc" / "a.txt", "12345");
  kyrtest::WriteText(dir_ / "pc" / ".hidden", "x");
  const std::string folder = Pc("pc") + "/";
  ASSERT_EQ(xncOpenDirectory(nullptr, folder.c_str(), 1), 0);
  // Flag 1 adds the size, here 5 bytes. Neither the subfolder nor the file starting with a dot is
  // listed.
  EXPECT_EQ(Lines(0, 0), std::vector<std::string>{"a.txt\t5"});
  EXPECT_EQ(xncCloseDirectory(0, 0), 0);
  ASSERT_EQ(xncOpenDirectory(nullptr, folder.c_str(), 0x10000), 0);
  EXPECT_EQ(Lines(0, 0), std::vector<std::string>{"sub"});
  EXPECT_EQ(xncCloseDirectory(0, 0), 0);
  fs::create_directories(dir_ / "empty");
  // A folder with nothing to list fails at the opening instead of giving an empty listing.
  EXPECT_EQ(xncOpenDirectory(nullptr, (Pc("empty") + "/").c_str(), 0), Code(0x800301a2u));
  EXPECT_EQ(xncOpenDirectory(nullptr, nullptr, 0), Code(0x80030191u));
  EXPECT_EQ(xncOpenDirectory(nullptr, "nowhere", 0), Code(0x8003019bu));
  EXPECT_EQ(xncOpenDirectory(nullptr, "M07:\\PRG\\", 0), Code(0x8003019bu));

  // Delete on both sides.
  EXPECT_EQ(xncDeleteFile(nullptr, (folder + "a.txt").c_str()), 0);
  EXPECT_EQ(xncDeleteFile(nullptr, (folder + "a.txt").c_str()), Code(0x800302a1u));
  EXPECT_EQ(xncDeleteFile(nullptr, "M01:\\PRG\\USER\\O3100.PRG"), 0);
  EXPECT_FALSE(fs::exists(NcFile("PRG/USER/O3100.PRG")));
  EXPECT_EQ(xncDeleteFile(nullptr, "M01:\\PRG\\USER\\O3100.PRG"), Code(0x80030801u));  // the NC's own code

  // Rename within the folder: a copy, then the old file deleted.
  EXPECT_EQ(xncRenameFile(nullptr, "M01:\\PRG\\USER\\O3000.PRG", "O3000.PRG"), Code(0x80030305u));
  const std::string before = kyrtest::ReadText(NcFile("PRG/USER/O3000.PRG"));
  EXPECT_EQ(xncRenameFile(nullptr, "M01:\\PRG\\USER\\O3000.PRG", "O3001.PRG"), 0);
  EXPECT_FALSE(fs::exists(NcFile("PRG/USER/O3000.PRG")));
  EXPECT_EQ(kyrtest::ReadText(NcFile("PRG/USER/O3001.PRG")), before);
  EXPECT_EQ(xncRenameFile(nullptr, "M01:\\PRG\\USER\\O3000.PRG", "O3002.PRG"), Code(0x80030e01u));  // the NC's

  const std::int32_t free_nc = xncGetDiskFree(nullptr, "M01:\\");
  EXPECT_GT(free_nc, 100 << 20);
  EXPECT_LE(free_nc, 128 << 20);
  EXPECT_GT(xncGetDiskFree(nullptr, folder.c_str()), 0);
  struct statvfs v{};
  ASSERT_EQ(statvfs(folder.c_str(), &v), 0);
  // The result is a signed 32-bit number, so more free space than it can hold is reported as
  // 2,147,483,647. The product is formed in 64 bits so that it does not overflow itself.
  if (static_cast<unsigned long long>(v.f_bavail) * v.f_frsize > 2147483647ull) {
    EXPECT_EQ(xncGetDiskFree(nullptr, folder.c_str()), 2147483647);
  }
  EXPECT_EQ(xncGetDiskFree(nullptr, nullptr), Code(0x80030691u));
}

TEST_F(XnctcpFiles, TheMemoryImageComesWithItsOwnKind) {
  FrontRelay relay(front_.get());
  ASSERT_EQ(xncCopyFile(relay.get(), "M01:\\SRAM.BIN", Pc("sram.bin").c_str()), 0);
  EXPECT_EQ(GetU16(relay.frames[0].data() + kTransferKind), kTransferMemory);
  const auto image = ncsim::TcpFiles::MemoryImage();
  EXPECT_EQ(kyrtest::ReadText(dir_ / "sram.bin"), std::string(image.begin(), image.end()));
  // NC to NC on one machine goes through a PC file; two machines are refused.
  ASSERT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\O3000.PRG", "M01:\\PRG\\MDI\\"), 0);
  EXPECT_EQ(kyrtest::ReadText(NcFile("PRG/MDI/O3000.PRG")), kyrtest::ReadText(NcFile("PRG/USER/O3000.PRG")));
  // Machine 2 leads to the same simulated NC as machine 1, so the refusal below goes by the
  // machine numbers and not by where they connect.
  ASSERT_EQ(RegisterTcp(2, front_->port()), 0);
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\O3000.PRG", "M02:\\PRG\\USER\\X.PRG"), Code(0x80030495u));
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\O3000.PRG", "Q:\\nowhere\\x"), Code(0x800304a8u));
  EXPECT_EQ(xncCopyFile(nullptr, "M01:\\PRG\\USER\\NONE.PRG", Pc("none").c_str()), Code(0x80030e01u));
  EXPECT_FALSE(fs::exists(dir_ / "none"));
}

}  // namespace
