// NCLINK32 through NCWIRE to a kyr-ncsim process, and the device-use table
// shared by two processes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "kvo/ncwire.h"
#include "kvo/ncwire_frame.h"
#include "nclink/device_use_table.h"
#include "nclink/nclink32.h"
#include "nclink_test_support.h"
#include "ncsim/model.h"
#include "platform/shared_memory.h"

namespace {

using nclink::BytesItem;
constexpr std::uint32_t kMachine1 = 0x01000000;
// What a loaded machine may add to a timed wait before the client runs again.
constexpr std::chrono::milliseconds kLoadMargin{1500};

// Starts a simulator process for each test and points the library at its socket through the NcWire
// line of the configuration. Reads and writes thus cross a real process boundary, and the NC can
// be paused or stopped in the middle of a test.
class NcSimProcess : public testing::Test {
 protected:
  nclinktest::KeepsEnvironment keep_;
  void SetUp() override {
    nclinktest::UseOwnNamespace();
    socket_ = (dir_ / "nc.sock").string();
    nclinktest::UseConfig(dir_, "NcWire=" + socket_ + "\n");
    // Connections live in ncwire and not in the fixture, so those of an earlier test are closed
    // before this one starts its simulator on a new socket.
    ncwire::CloseConnections();
    ncsim_ = std::make_unique<kyrtest::BackgroundProcess>(
        std::vector<std::string>{KYR_NCSIM_PROGRAM, "--discovery-port", "0", "--machine",
                                 (kyrtest::SourceDir() / "resources/machines" / MachineFile()).string(), "--socket",
                                 socket_, "--fs", (dir_ / "fs").string(), "--print-endpoints"},
        "ncwire " + socket_ + "\n");
    ASSERT_TRUE(ncsim_->ok()) << "kyr-ncsim did not start";
  }
  // Called from SetUp and not from a constructor, so the override of a derived fixture takes
  // effect.
  virtual const char* MachineFile() const { return "zk5-demo.ini"; }
  void TearDown() override {
    ncsim_.reset();
    ncwire::CloseConnections();
    unsetenv("KYR_KVOCFG");
    kvocfgReload();
  }

  // Sends a control request straight through ncwire, past the kvo calls, to set faults and read
  // counters in the simulator. An answer that cannot be decoded counts as no answer.
  std::int32_t Control(std::uint32_t code, std::vector<std::uint8_t> record) {
    ncwire::Request q;
    q.kind = ncwire::kKindControl;
    q.code = code;
    q.record = std::move(record);
    const auto answer = ncwire::DecodeAnswer(ncwire::Exchange(kMachine1, ncwire::EncodeRequest(q)));
    return answer ? answer->result : ncwire::kNoAnswer;
  }

  kyrtest::TempDir dir_;
  std::string socket_;
  // Declared after dir_, so the process is destroyed before the folder that holds its socket and
  // files.
  std::unique_ptr<kyrtest::BackgroundProcess> ncsim_;
};

TEST_F(NcSimProcess, ReadsAndFaultsOverTheSocket) {
  char version[32] = {};
  BytesItem item{sizeof version, version};
  ASSERT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &item, 16), 0);
  EXPECT_STREQ(version, "C1ZK5-0150K000-D0");

  const std::int32_t code = static_cast<std::int32_t>(0x80040155u);
  ASSERT_EQ(Control(ncsim::kControlAddFault, ncsim::EncodeFault({513, -1, -1, ncsim::FaultMode::kRefuseOnce, code, 0})), 0);
  EXPECT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &item, 16), code);
  EXPECT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &item, 16), 0);
  std::vector<std::uint8_t> which(4);
  ncwire::WriteU32(which.data(), 513);
  // Three reads so far: one good, one refused, one good. A refused request counts as well, while
  // control requests do not add to code 513.
  EXPECT_EQ(Control(ncsim::kControlCount, which), 3);

  // An NC that stops answering gives the no-answer code after the configured
  // time-out (1 s), not after the 5 s default; the margin is what a loaded
  // machine needs to run the client again after its wait.
  ASSERT_EQ(Control(ncsim::kControlAddFault, ncsim::EncodeFault({513, -1, -1, ncsim::FaultMode::kDropOnce, 0, 0})), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &item, 16), ncwire::kNoAnswer);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The library counts the time-out on its millisecond tick, which may
  // start up to a tick before this clock does.
  EXPECT_GE(waited, std::chrono::milliseconds(1000) - std::chrono::milliseconds(20));
  EXPECT_LT(waited, std::chrono::milliseconds(1000) + kLoadMargin);
  EXPECT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &item, 16), 0) << "the next request gets its own answer";
}

// An NC that answers nothing for its deadline (1 s here) is given up on: its
// requests fail at once, the library says why, and one request a second
// looks whether it answers again; its first answer ends that state.
TEST_F(NcSimProcess, ASilentNcPastItsDeadlineFailsAtOnceUntilItAnswers) {
  nclinktest::UseConfig(dir_, "NcWire=" + socket_ + "\nNcDeadline=1\n");
  // X's VGN1, read through to the NC (the cache is off).
  std::int16_t value = 0;
  auto read = [&] { return kvoGetData(0, kMachine1, 40, 4, 1, &value, 2); };
  ASSERT_EQ(read(), 0);
  const std::int16_t vgn = value;
  // 0 means that the NC is not being treated as silent; past the deadline the call gives the
  // configured number of seconds, here 1.
  EXPECT_EQ(ncwireSilentDeadline(), 0);
  // Paused and not stopped, so that the same process can answer again after Resume().
  ncsim_->Pause();
  EXPECT_EQ(read(), ncwire::kNoAnswer) << "after its answer time-out of 1 s";
  EXPECT_EQ(ncwireSilentDeadline(), 1);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(read(), ncwire::kNoAnswer);
  // Eight answer time-outs would be 8 s; a probe waits 0.1 s once a second.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000) + kLoadMargin);

  ncsim_->Resume();
  std::int32_t result = ncwire::kNoAnswer;
  // The first reads may still fail, because only one request a second looks for the NC. Forty
  // rounds of 250 ms allow about 10 s before the test gives up.
  for (int i = 0; i < 40 && result != 0; ++i) {
    result = read();
    if (result != 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_EQ(result, 0) << "the NC answers again";
  EXPECT_EQ(value, vgn);
  EXPECT_EQ(ncwireSilentDeadline(), 0);
}

TEST_F(NcSimProcess, CachedReadsTakeTheNcsModalData) {
  KYR_IN_OWN_PROCESS();  // NCLINK32 takes its cache configuration once per process
  nclinktest::UseConfig(dir_, "NcWire=" + socket_ + "\n", "Cache=1\n");
  // Asks the simulator how many requests with this code it has received.
  auto count = [this](std::uint32_t code) {
    std::vector<std::uint8_t> record(4);
    ncwire::WriteU32(record.data(), code);
    return Control(ncsim::kControlCount, record);
  };
  std::int16_t value = 0;
  ASSERT_EQ(kvoGetData(0, kMachine1, 40, 4, 1, &value, 2), 0);
  const std::int16_t first = value;
  ASSERT_EQ(kvoGetData(0, kMachine1, 40, 4, 1, &value, 2), 0);
  EXPECT_EQ(value, first);
  // Two reads, but a single request 517 and none with 513: the second value came from the cache.
  EXPECT_EQ(count(517), 1) << "registered once";
  EXPECT_EQ(count(513), 0) << "and never read by request";
  // The new value differs from the cached one, so a read that still returned the old cache entry
  // would fail the last check.
  std::int16_t written = static_cast<std::int16_t>(first + 5);
  ASSERT_EQ(kvoSetData(0, kMachine1, 40, 4, 1, &written, 2), 0);
  ASSERT_EQ(kvoGetData(0, kMachine1, 40, 4, 1, &value, 2), 0);
  EXPECT_EQ(value, written);
}

TEST_F(NcSimProcess, MebibyteFileRoundTrip) {
  std::string data(1 << 20, '\0');
  std::uint32_t seed = 12345;
  // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same bytes in every run.
  // The shift takes bits 16 to 23 of each step.
  for (auto& c : data) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  std::uint32_t handle = 0;
  ASSERT_EQ(kvoFSCreateFile(0, kMachine1, "M01:\\PRG\\USER\\BIG.BIN", 2, &handle), 0);
  // 1,048,576 bytes in pieces of 65,536 make 16 writes.
  for (std::size_t at = 0; at < data.size(); at += 65536) {
    BytesItem out{65536, data.data() + at};
    std::uint32_t n = 0;
    ASSERT_EQ(kvoFSWriteFile(0, kMachine1, handle, &out, &n), 0);
    ASSERT_EQ(n, 65536u);
  }
  ASSERT_EQ(kvoFSCloseFile(0, kMachine1, handle), 0);
  ASSERT_EQ(kvoFSOpenFile(0, kMachine1, "M01:\\PRG\\USER\\BIG.BIN", 0, 0, &handle), 0);
  std::string back;
  // The portion deliberately does not match the write size, so reads run across the borders of the
  // written pieces. With full portions, ten reads of 100,000 and one of 48,576 come before the
  // empty one.
  std::vector<char> portion(100000);
  for (;;) {
    BytesItem in{static_cast<std::int32_t>(portion.size()), portion.data()};
    std::uint32_t n = 0;
    ASSERT_EQ(kvoFSReadFile(0, kMachine1, handle, &in, 259, &n), 0);
    if (n < 1) break;
    back.append(portion.data(), n);
  }
  kvoFSCloseFile(0, kMachine1, handle);
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of a mebibyte each.
  EXPECT_TRUE(back == data) << "the file comes back byte for byte";
  // The simulator keeps drive M01: as a folder below --fs, so the file can also be checked on the
  // host.
  EXPECT_EQ(kyrtest::ReadText(dir_ / "fs/M01/PRG/USER/BIG.BIN").size(), data.size());
}

TEST_F(NcSimProcess, KilledNcGivesTheNoAnswerCode) {
  std::int32_t count = 0;
  // A good read first, so a connection is already open when the process ends; the next read fails
  // on that one.
  ASSERT_EQ(kvoGetData(0, 0x01000100, 1, 2, 0, &count, 3), 0);
  ncsim_->Stop();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kvoGetData(0, 0x01000100, 1, 2, 0, &count, 3), ncwire::kNoAnswer);
  EXPECT_EQ(kvoGetData(0, 0x01000100, 1, 2, 0, &count, 3), ncwire::kNoAnswer) << "and so does a new connection";
  // Bounded by the configured time-out (1 s) per request, never a hang.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2 * std::chrono::milliseconds(1000) + kLoadMargin);
}

// The machine with PLC axis P1, spindles S1 and S2 and the C axis of S2 as
// axis 3 of system 1.
class NcSimLayoutProcess : public NcSimProcess {
 protected:
  const char* MachineFile() const override { return "layout-zk5.ini"; }
};

// A failure comes back as "rc" and the code, so a failed comparison prints the reason instead of
// an empty text.
std::string Text(std::uint32_t address, std::int32_t section, std::int32_t subsection, std::uint32_t mask) {
  char text[64] = {};
  BytesItem item{sizeof text, text};
  const std::int32_t rc = kvoGetData(0, address, section, subsection, mask, &item, 16);
  return rc == 0 ? std::string(text) : "rc " + std::to_string(rc);
}

// On failure the return code takes the place of the value and shows up in the failed comparison.
std::int32_t Int(std::uint32_t address, std::int32_t section, std::int32_t subsection, std::uint32_t mask) {
  std::int32_t v = -1;
  const std::int32_t rc = kvoGetData(0, address, section, subsection, mask, &v, 3);
  return rc == 0 ? v : rc;
}

TEST_F(NcSimLayoutProcess, TheEngineReadsTheLayoutAtItsRows) {
  // The shift binds tighter than the |, so system 2 becomes 0x01000200.
  constexpr std::uint32_t kSystem1 = kMachine1 | 1u << 8, kSystem2 = kMachine1 | 2u << 8, kSystem3 = kMachine1 | 3u << 8;
  EXPECT_EQ(Text(kMachine1, 67, 1, 0).substr(4, 4), "2052") << "the model code of item 11";
  EXPECT_EQ(Text(kMachine1, 67, 5, 0), "ZK5 layout test machine");
  EXPECT_EQ(Int(kMachine1, 2, 1, 0), 2);
  EXPECT_EQ(Int(kSystem2, 1, 2, 0), 2);
  EXPECT_EQ(Int(kMachine1, 2, 5, 0), 1) << "PLC axes";
  EXPECT_EQ(Int(kMachine1, 2, 4, 0), 2) << "spindles";
  // The mask has one bit for each axis, counted from bit 0, so axis 4 is 1u << 3. Likewise 0b10
  // below selects the second spindle and 0b100 the third axis.
  EXPECT_EQ(Int(kMachine1, 200, 221, 1u << 3), 2) << "the generation B drive of serial axis 4";
  EXPECT_EQ(Int(kSystem2, 37, 2, 1), 1);
  EXPECT_EQ(Text(kMachine1, 63, 27, 0b10), "KVS-37A");
  EXPECT_EQ(Text(kSystem1, 127, 9, 0b100), "1");
  EXPECT_EQ(Text(kSystem1, 127, 10, 0b100), "2A");
  EXPECT_EQ(Text(kMachine1, 97, 31, 0b10), "2A");
  // A PLC axis row answers with the system field the engine puts there.
  EXPECT_EQ(Text(kSystem3, 60, 38, 1), "KVD-05A");
  std::int32_t mark = 0x3412;
  ASSERT_EQ(kvoSetData(0, kSystem3, 200, 2199, 1, &mark, 3), 0);
  // Written at the address of system 3 and read at that of the machine: both must lead to the same
  // stored value.
  EXPECT_EQ(Int(kMachine1, 200, 2199, 1), 0x3412);
}

// Finds a device's row by name. Both a missing table and a missing name give nullopt.
std::optional<nclink::DeviceUseRow> Entry(const std::string& name) {
  auto map = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  if (!map.ok()) return std::nullopt;
  const auto view = map.handle.Map();
  for (const auto& row : nclink::ListDevices(*static_cast<const nclink::DeviceUseTable*>(view.data())))
    if (row.name == name) return row;
  return std::nullopt;
}

// Fills a connection block and returns it, so that it can be used directly as an argument. The
// array is taken by reference, which lets sizeof cover the whole block and not a pointer.
std::uint8_t* ConnectBlock(std::uint8_t (&block)[kNcConnectBlockSize], const std::string& name) {
  std::memset(block, 0, sizeof block);
  block[0] = 4;
  // At most 15 characters are copied, so the last byte of the 16-byte field stays zero and ends
  // the text.
  std::memcpy(block + 4, name.data(), std::min<std::size_t>(name.size(), 15));
  // The low byte comes first: 0x02ab is 683.
  block[20] = 0xab;  // port 683
  block[21] = 0x02;
  return block;
}

TEST(DeviceUse, TwoProcessesShareOneEntry) {
  const nclinktest::KeepsEnvironment keep;
  nclinktest::UseOwnNamespace();
  kyrtest::TempDir dir;
  nclinktest::UseConfig(dir);
  const std::string name = "127.0.0.9";
  std::uint8_t block[kNcConnectBlockSize];
  // Machine 2 is not configured: 4095 registers it without contacting an NC.
  ASSERT_EQ(kvoIoctlEx(0, 0x02000000, 4095, ConnectBlock(block, name), sizeof block), 0);
  ASSERT_TRUE(Entry(name));
  EXPECT_EQ(Entry(name)->users, 1);
  const auto probe = kyrtest::RunProcess({KYR_DEVUSE_PROBE, "2", name});
  EXPECT_EQ(probe.exit_code, 0) << probe.output;
  // The probe connects to the same device as a second process, so it must see two users while it
  // runs.
  EXPECT_EQ(probe.output, "rc 0 users 2\n");
  ASSERT_TRUE(Entry(name));
  EXPECT_EQ(Entry(name)->users, 1) << "the other process left the entry when it ended";
  EXPECT_EQ(Entry(name)->pids, std::vector<std::uint32_t>{static_cast<std::uint32_t>(getpid())});
  unsetenv("KYR_KVOCFG");
  kvocfgReload();
}

TEST(DeviceUse, SixtyFirstDeviceIsRefused) {
  const nclinktest::KeepsEnvironment keep;
  nclinktest::UseOwnNamespace();
  kyrtest::TempDir dir;
  nclinktest::UseConfig(dir);
  std::uint8_t block[kNcConnectBlockSize];
  int registered = 0;
  std::int32_t rc = 0;
  // Machines 3 to 63 are 61 devices with different addresses. The loop ends at the first refusal,
  // and rc keeps its code for the check below.
  for (int machine = 3; machine < 3 + 61 && rc == 0; ++machine) {
    rc = kvoIoctlEx(0, static_cast<std::uint32_t>(machine) << 24, 4095,
                    ConnectBlock(block, "10.1.0." + std::to_string(machine)), sizeof block);
    registered += rc == 0;
  }
  auto map = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  ASSERT_TRUE(map.ok());
  const auto view = map.handle.Map();
  // The refused device must leave no row behind: a full table still lists 60.
  EXPECT_EQ(nclink::ListDevices(*static_cast<const nclink::DeviceUseTable*>(view.data())).size(), 60u);
  EXPECT_EQ(rc, KV_SYSFUNC_IOCTL_DATA) << "no free entry for one device more";
  EXPECT_LE(registered, 60);
  unsetenv("KYR_KVOCFG");
  kvocfgReload();
}

TEST(TimingTrace, OnlyForTheModulesTheListNames) {
  const nclinktest::KeepsEnvironment keep;
  nclinktest::UseOwnNamespace();
  kyrtest::TempDir dir;
  nclinktest::UseConfig(dir);
  const auto log = dir / "stamps.log";
  // Set in this process before the probes start, because they are what would write the log.
  setenv("KYR_TICKLOG", log.c_str(), 1);
  // Without the list nothing reaches TICKLOG32.
  auto probe = kyrtest::RunProcess({KYR_DEVUSE_PROBE, "2", "127.0.0.20"});
  EXPECT_EQ(probe.exit_code, 0) << probe.output;
  EXPECT_FALSE(std::filesystem::exists(log));

  // The list has 256 entries of 256 bytes, one module name in each. It must stay open while the
  // probes run, so list and view live to the end of the test.
  auto list = platform::CreateSharedMemory("dllmemfilemapModuleName", 256 * 256);
  ASSERT_TRUE(list.ok());
  auto view = list.handle.Map();
  std::strcpy(static_cast<char*>(view.data()), "OTHER");
  probe = kyrtest::RunProcess({KYR_DEVUSE_PROBE, "2", "127.0.0.21"});
  EXPECT_FALSE(std::filesystem::exists(log)) << "another module is traced";

  // Goes into the second entry, at offset 256, while "OTHER" stays in the first. The module must
  // therefore be found beyond the start of the list.
  std::strcpy(static_cast<char*>(view.data()) + 256, "NCLINK32");
  // A new process for each step, so no probe can carry over what an earlier one found in the list.
  probe = kyrtest::RunProcess({KYR_DEVUSE_PROBE, "2", "127.0.0.22"});
  EXPECT_EQ(probe.exit_code, 0) << probe.output;
  const std::string stamps = kyrtest::ReadText(log);
  EXPECT_NE(stamps.find(" 32.Ioctl I\n"), std::string::npos) << stamps;
  unsetenv("KYR_TICKLOG");
  unsetenv("KYR_KVOCFG");
  kvocfgReload();
}

}  // namespace
