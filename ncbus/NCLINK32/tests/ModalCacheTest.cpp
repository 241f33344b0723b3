// The modal data cache of NCLINK32 against the simulated NC in this process,
// with the NC's modal data area; the background library of kvoIoctl 4097.
// Each test runs in its own process (the caches are built once per process).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kvo/kvocfg.h"
#include "kvo/modal_area.h"
#include "kvo/modal_cancel_text.h"
#include "kvo/ncwire.h"
#include "kvo/ncwire_frame.h"
#include "nclink/nclink32.h"
#include "nclink_test_support.h"
#include "ncsim/model.h"
#include "platform/library.h"
#include "platform/named_mutex.h"
#include "platform/shared_memory.h"

namespace {

using nclink::BytesItem;
constexpr std::uint32_t kMachine1 = 0x01000000;
// Request codes whose counts the tests compare. A batch cancel has no code of its own: it travels
// as a kWrite to section 900000000.
constexpr std::uint32_t kRegist = 517, kCancel = 519, kLoopCancel = 527, kRead = 513, kWrite = 514;
constexpr std::int32_t kServo = 40;  // servo parameters: subsection = SV number - 1, int16 per serial axis

// The cache table's layout as other processes see it (a control block of
// 536 bytes: batch flag at 4, buckets from 24; entries of 24 bytes).
struct Control {
  // The mapped views are cast to this struct, so field order and widths must match the shared
  // table; otherwise the tests would read or damage the wrong bytes.
  std::uint32_t users, batch, qjx, address;
  std::uint16_t position, registered, cancel_count, zero;
  // Each bucket holds the index of the first entry of its chain. SV5 of axis 1 lies in bucket 1 +
  // 40 + 4 = 45.
  std::uint16_t buckets[256];
};
// Two 16-bit links and five 32-bit fields give 24 bytes without padding, the step from one entry
// to the next in the mapped view.
struct Entry {
  std::uint16_t prev, next;
  std::uint32_t key, section, subsection, type;
  std::int32_t id;
};

// Each test calls Start with its own table sizes instead of relying on SetUp. Reads and writes
// then go through the public kvo functions, and the handler passes the frames to the simulated NC.
// What the cache did is judged from the NC's request counts and its number of registrations.
class ModalCache : public testing::Test {
 protected:
  // Declared first and so destroyed last, after the model and the temporary folder.
  nclinktest::KeepsEnvironment keep_;
  // A machine 1 of the given kind with the cache on, sizes as given.
  void Start(int kind, int count, int unit, const std::string& extra = "") {
    nclinktest::UseOwnNamespace();
    // For kind 3 the sizes are written twice, under [System] with the remote names and under
    // [Machine01]; other kinds get only the machine's own.
    const std::string sizes = kind == 3 ? "RemoteCacheCount=" + std::to_string(count) +
                                              "\nRemoteCacheCancelUnit=" + std::to_string(unit) + "\n"
                                        : "";
    kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nWireTimeout=1000\n" + sizes + "[Machine01]\nName=M01:\nKind=" +
                                                std::to_string(kind) + "\nModel=ZK5\nIP=127.0.0.1\nCache=1\n" +
                                                "CacheCount=" + std::to_string(count) +
                                                "\nCacheCancelUnit=" + std::to_string(unit) + "\n" + extra);
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    unsetenv("KYR_NCWIRE");
    // Has to follow the writing of the file and the setting of KYR_KVOCFG, or the configuration in
    // force would still be the earlier one.
    kvocfgReload();
    model_ = std::make_unique<ncsim::Model>(nclinktest::Demo(), dir_.path() / "fs");
    // Without an NCWIRE endpoint the loaders look for the area of "".
    ASSERT_TRUE(model_->PublishModalData(kvo::ModalAreaName("")));
    // Keeps a copy of each request that can be decoded, then hands the frame to the model in
    // either case. The lambda holds this, which is why TearDown takes the handler out before the
    // fixture goes away.
    ncwire::SetInProcessHandler([this](std::span<const std::uint8_t> frame) {
      if (auto q = ncwire::DecodeRequest(frame)) requests_.push_back(std::move(*q));
      return model_->HandleFrame(frame);
    });
  }
  void TearDown() override {
    ncwire::SetInProcessHandler({});
    // The variable is removed before the reload, so that the reload no longer reads the file in
    // the temporary folder.
    unsetenv("KYR_KVOCFG");
    kvocfgReload();
  }

  // Takes the number as printed (SV5) and subtracts 1 for the subsection. The mask has one bit per
  // axis: 1 is the first, 2 the second, 0b111 the first three.
  std::int32_t ReadServo(int number, std::uint32_t mask, std::int16_t* value) {
    return kvoGetData(0, kMachine1, kServo, number - 1, mask, value, 2);
  }
  // A failed read is reported without ending the test, and the result is then the -1 set
  // beforehand unless the call wrote something.
  std::int16_t Servo(int number, std::uint32_t mask) {
    std::int16_t v = -1;
    EXPECT_EQ(ReadServo(number, mask, &v), 0) << "SV" << number;
    return v;
  }
  // Adds up the five codes above, so 0 means the read was answered from the cache without a
  // registration, read, write or cancel.
  std::uint64_t Requests() {
    std::uint64_t n = 0;
    for (std::uint32_t code : {kRegist, kCancel, kLoopCancel, kRead, kWrite}) n += model_->RequestCount(code);
    return n;
  }
  std::uint64_t Count(std::uint32_t code) { return model_->RequestCount(code); }

  // Declared before the model, which works in a subfolder of it, so the model is destroyed before
  // the folder.
  kyrtest::TempDir dir_;
  std::unique_ptr<ncsim::Model> model_;
  // Collects since Start; ResetCounters works on the model and does not empty this list.
  std::vector<ncwire::Request> requests_;
};

TEST_F(ModalCache, SecondReadSendsNoRequest) {
  KYR_IN_OWN_PROCESS();  // NCLINK32 takes its cache configuration once per process
  Start(3, 100, 20);
  model_->SetItem({kServo, 4, 0, 1}, ncsim::ItemValue::Integer(2, 250));
  EXPECT_EQ(Servo(5, 1), 250);
  EXPECT_EQ(Count(kRegist), 1u) << "the first read registers the item";
  EXPECT_EQ(Count(kRead), 0u) << "and reads it through the registration";
  model_->ResetCounters();
  EXPECT_EQ(Servo(5, 1), 250);
  EXPECT_EQ(Requests(), 0u) << "the second read asks the NC nothing";

  // The NC keeps the value current: a change reaches the next read.
  model_->SetItem({kServo, 4, 0, 1}, ncsim::ItemValue::Integer(2, 777));
  EXPECT_EQ(Servo(5, 1), 777);
  char version[32] = {};
  BytesItem text{sizeof version, version};
  ASSERT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &text, 16), 0);
  ASSERT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &text, 16), 0);
  EXPECT_STREQ(version, "C1ZK5-0150K000-D0");
  // Counted since the last reset, so this is the version text's registration: two reads of it
  // needed just one.
  EXPECT_EQ(Count(kRegist), 1u);
  EXPECT_EQ(Count(kRead), 0u);
  char small[4] = {};
  BytesItem too_small{sizeof small, small};
  // The text needs 18 bytes with its end mark and the caller offers 4. A value held in the cache
  // must give the size error too, not a shortened text.
  EXPECT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &too_small, 16), KV_DATA_READ_DATASIZE);

  // A connection set-up for the machine switches its cache off.
  std::uint8_t block[kNcConnectBlockSize] = {4};
  std::strcpy(reinterpret_cast<char*>(block + 4), "127.0.0.1");
  ASSERT_EQ(kvoIoctlEx(0, kMachine1, 4095, block, sizeof block), 0);
  model_->ResetCounters();
  EXPECT_EQ(Servo(5, 1), 777);
  // With the cache off, the value comes by a plain read request instead of a registration.
  EXPECT_EQ(Count(kRead), 1u);
}

TEST_F(ModalCache, ANewStartOfTheNcIsNoticed) {
  KYR_IN_OWN_PROCESS();
  Start(3, 100, 20);
  model_->SetItem({kServo, 4, 0, 1}, ncsim::ItemValue::Integer(2, 12));
  EXPECT_EQ(Servo(5, 1), 12);
  // Publishing again makes the registrations held in the cache stale. Recovery takes three reads:
  // the first cancels and asks the NC directly, the second registers the item, the third is served
  // from the cache.
  ASSERT_TRUE(model_->PublishModalData(kvo::ModalAreaName("")));  // the NC starts anew
  model_->ResetCounters();
  EXPECT_EQ(Servo(5, 1), 12);
  EXPECT_EQ(Count(kRead), 1u) << "read by request once";
  EXPECT_GE(Count(kCancel), 1u) << "the machine's registrations cancelled";
  model_->ResetCounters();
  EXPECT_EQ(Servo(5, 1), 12);
  EXPECT_EQ(Count(kRegist), 1u) << "registered anew";
  model_->ResetCounters();
  EXPECT_EQ(Servo(5, 1), 12);
  EXPECT_EQ(Requests(), 0u);
}

TEST_F(ModalCache, ThreeEntriesAndFourItemsEvictTheFirst) {
  KYR_IN_OWN_PROCESS();
  Start(3, 3, 1);
  for (int number : {5, 6, 7, 8}) Servo(number, 1);
  EXPECT_EQ(Count(kRegist), 4u);
  EXPECT_EQ(Count(kCancel), 1u) << "a cancel unit of 1 cancels the evicted registration at once";
  EXPECT_EQ(model_->ModalRegistrationCount(), 3u);
  model_->ResetCounters();
  // The three later items are read before SV5, because registering SV5 again needs an entry in the
  // full table and pushes one of them out.
  Servo(6, 1);
  Servo(7, 1);
  Servo(8, 1);
  EXPECT_EQ(Requests(), 0u) << "the three later items stay";
  Servo(5, 1);
  EXPECT_EQ(Count(kRegist), 1u) << "the first item was evicted";
}

TEST_F(ModalCache, WritePurgesTheItemOfEveryAxis) {
  KYR_IN_OWN_PROCESS();
  Start(3, 100, 20);
  Servo(5, 1);
  Servo(5, 2);
  Servo(6, 1);
  EXPECT_EQ(model_->ModalRegistrationCount(), 3u);
  model_->ResetCounters();
  std::int16_t value = 300;
  // The mask names the first axis only, yet the registration of the second must go as well: the
  // purge works by section and subsection, whatever the axis.
  ASSERT_EQ(kvoSetData(0, kMachine1, kServo, 4, 1, &value, 2), 0);
  EXPECT_EQ(Count(kLoopCancel), 1u) << "both axes' registrations in one loop cancel";
  EXPECT_EQ(model_->ModalRegistrationCount(), 1u);
  model_->ResetCounters();
  EXPECT_EQ(Servo(6, 1), Servo(6, 1));
  EXPECT_EQ(Requests(), 0u) << "another item stays";
  EXPECT_EQ(Servo(5, 1), 300);
  EXPECT_EQ(Count(kRegist), 1u) << "the written item is registered anew";

  // A write that fails purges nothing.
  model_->ResetCounters();
  std::int32_t wrong = 1;
  EXPECT_LT(kvoSetData(0, kMachine1, 2, 1, 0, &wrong, 3), 0);
  // SV6 and the newly registered SV5 of the first axis are still there.
  EXPECT_EQ(model_->ModalRegistrationCount(), 2u);
  EXPECT_EQ(Count(kCancel) + Count(kLoopCancel), 0u);
}

TEST_F(ModalCache, SeveralAxesReadAsAnArray) {
  KYR_IN_OWN_PROCESS();
  Start(3, 100, 20);
  for (int axis = 1; axis <= 3; ++axis)
    model_->SetItem({kServo, 4, 0, axis}, ncsim::ItemValue::Integer(2, 100 + axis));
  std::int16_t values[3] = {};
  ASSERT_EQ(kvoGetData(0, kMachine1, kServo, 4, 0b111, values, 2), 0);
  EXPECT_EQ(values[2], 103);
  EXPECT_EQ(Count(kRead), 1u) << "the first read of the axes asks for all of them at once";
  values[0] = values[1] = values[2] = 0;
  // The same call takes another path now: each axis is looked up on its own and the values are put
  // together in axis order.
  ASSERT_EQ(kvoGetData(0, kMachine1, kServo, 4, 0b111, values, 2), 0);
  EXPECT_EQ(values[0], 101);
  EXPECT_EQ(values[1], 102);
  EXPECT_EQ(values[2], 103);
  // The counters were not reset between the two reads, so 3 is the total for both.
  EXPECT_EQ(Count(kRegist), 3u) << "then each axis is registered";
}

TEST(CancelText, Lines) {
  // One line per id, in hexadecimal with the digits 0 to 15 written as the characters P to _. An
  // empty line repeats the id before it: 5, 5, 7 gives U, an empty line, W.
  EXPECT_EQ(kvo::EncodeCancelText({5, 5, 7}), "U\n\nW\n");
  // The id before the first counts as 0, so a leading 0 is an empty line too. 0x1F becomes Q_ (1
  // and 15), without leading zeros.
  EXPECT_EQ(kvo::EncodeCancelText({0, 0x1F, 0x80040591u}), "\nQ_\nXPPTPUYQ\n");
  EXPECT_EQ(kvo::DecodeCancelText("U\n\nW\n", 10), (std::vector<std::uint32_t>{5, 5, 7}));
  EXPECT_EQ(kvo::DecodeCancelText("\nQ_\n", 10), (std::vector<std::uint32_t>{0, 0x1F}));
  EXPECT_EQ(kvo::DecodeCancelText("U\nW\nX\n", 2), (std::vector<std::uint32_t>{5, 7})) << "at most the limit";
  // A lies outside P to _, and decoding ends there: the valid W after it is dropped as well, while
  // the 5 already read is kept.
  EXPECT_EQ(kvo::DecodeCancelText("U\nA\nW\n", 10), (std::vector<std::uint32_t>{5})) << "stops at a bad line";
  // Nine digits are refused by length alone, even though all of them are zeros.
  EXPECT_EQ(kvo::DecodeCancelText("PPPPPPPPP\n", 10), (std::vector<std::uint32_t>{})) << "no more than 8 digits";
}

TEST_F(ModalCache, BatchCancelOfALocalMachineAsText) {
  KYR_IN_OWN_PROCESS();
  Start(1, 3, 2);
  for (int number : {5, 6, 7, 8, 9}) Servo(number, 1);
  // Items 5 and 6 were evicted; a cancel unit of 2 sends both in one batch.
  const ncwire::Request* batch = nullptr;
  // Finds the batch by its section at offset 4 of the record. The pointer goes into requests_,
  // which may move its elements when another request arrives, so it has to be used before the next
  // read.
  for (const auto& q : requests_)
    if (q.code == kWrite && ncwire::ReadU32(q.record.data() + 4) == 900000000u) batch = &q;
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(ncwire::ReadU32(batch->record.data() + 8), 2u) << "the subsection counts the ids";
  const auto& text = batch->blocks.at(0).bytes;
  // The first four bytes are skipped because the block starts with its length word. The ids 1 and
  // 2 give the lines Q and R, followed by an end mark that is part of the block.
  EXPECT_EQ(std::string(text.begin() + 4, text.end()), kvo::EncodeCancelText({1, 2}) + '\0');
  EXPECT_EQ(model_->ModalRegistrationCount(), 3u);

  // An NC short of memory: the write of the batch is repeated.
  model_->AddFault({kWrite, 900000000, -1, ncsim::FaultMode::kRefuseOnce, static_cast<std::int32_t>(0x81008001u), 0});
  model_->ResetCounters();
  Servo(20, 1);
  Servo(21, 1);
  EXPECT_EQ(Count(kWrite), 2u);
  EXPECT_EQ(model_->ModalRegistrationCount(), 3u);

  // An NC without batch cancel: the shared batch flag is cleared and every
  // later flush cancels one by one.
  model_->AddFault({kWrite, 900000000, -1, ncsim::FaultMode::kRefuseAlways, KV_DATA_WRITE_SECT, 0});
  model_->ResetCounters();
  Servo(10, 1);
  Servo(11, 1);
  EXPECT_EQ(Count(kCancel), 2u);
  EXPECT_EQ(model_->ModalRegistrationCount(), 3u);
  // Opens the table by name, as another process would, to show that the flag is cleared in shared
  // memory and not just in this process.
  auto control = platform::OpenSharedMemory("MapCacheControlTblM01");
  ASSERT_TRUE(control.ok());
  const auto view = control.handle.Map();
  EXPECT_EQ(static_cast<const Control*>(view.data())->batch, 0u);
  model_->ResetCounters();
  Servo(12, 1);
  Servo(13, 1);
  EXPECT_EQ(Count(kWrite), 0u) << "no batch is tried again";
  EXPECT_EQ(Count(kCancel), 2u);
}

TEST_F(ModalCache, WriterKilledHoldingTheMutexLeavesAUsableCache) {
  KYR_IN_OWN_PROCESS();
  Start(1, 100, 20);
  model_->SetItem({kServo, 4, 0, 1}, ncsim::ItemValue::Integer(2, 41));
  EXPECT_EQ(Servo(5, 1), 41);
  int ready[2];
  // The pipe tells the parent when the damage is done; killing the child earlier could leave the
  // chain intact and prove nothing.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process takes the table's mutex and is killed in the middle
    // of changing a chain: the item's entry points at itself.
    auto mutex = platform::CreateNamedMutex("MutexCacheTblM01", false);
    auto control = platform::OpenSharedMemory("MapCacheControlTblM01");
    auto entries = platform::OpenSharedMemory("MapCacheEntryTblM01");
    // _exit ends the forked child without running the test program's exit handlers or the
    // fixture's destructors, which belong to the parent.
    if (!mutex.ok() || !control.ok() || !entries.ok()) _exit(1);
    mutex.handle.Wait(platform::ipc::kInfinite);
    auto cv = control.handle.Map();
    auto ev = entries.handle.Map();
    auto* c = static_cast<Control*>(cv.data());
    auto* e = static_cast<Entry*>(ev.data());
    // Bucket 45 holds SV5, the only item read so far, so head is its entry.
    const std::uint16_t head = c->buckets[(1 + kServo + 4) % 256];
    e[head].next = head;
    e[head].prev = head;
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    // Keeps the child alive with the mutex held until SIGKILL, so it never releases the mutex
    // itself.
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child makes sure that the owner of the mutex is gone before the parent uses
  // the cache again.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);

  model_->ResetCounters();
  // The read must neither hang on the dead owner's mutex nor walk the loop. The table is dropped
  // and refilled within this one call, so both the cancel and the new registration show up below.
  EXPECT_EQ(Servo(5, 1), 41);
  EXPECT_EQ(Count(kCancel), 1u) << "the NC's registrations of the dropped table are cancelled";
  EXPECT_EQ(Count(kRegist), 1u) << "and the item is registered anew";
  model_->ResetCounters();
  EXPECT_EQ(Servo(5, 1), 41);
  EXPECT_EQ(Servo(6, 1), Servo(6, 1));
  // This one registration is SV6, read here for the first time; SV5 came from the cache.
  EXPECT_EQ(Count(kRegist), 1u);
  EXPECT_EQ(Count(kRead), 0u);
}

TEST_F(ModalCache, ChainLoopIsNotFollowed) {
  KYR_IN_OWN_PROCESS();
  Start(1, 100, 20);
  Servo(5, 1);
  // A loop in the shared chain without a dead writer (damaged memory).
  auto control = platform::OpenSharedMemory("MapCacheControlTblM01");
  auto entries = platform::OpenSharedMemory("MapCacheEntryTblM01");
  ASSERT_TRUE(control.ok() && entries.ok());
  auto cv = control.handle.Map();
  auto ev = entries.handle.Map();
  auto* e = static_cast<Entry*>(ev.data());
  const std::uint16_t head = static_cast<Control*>(cv.data())->buckets[(1 + kServo + 4) % 256];
  // With the section changed, the entry no longer matches SV5. Without this the lookup would stop
  // at the first entry and never reach the loop.
  e[head].section = 1;  // the item no longer matches, so a lookup walks on
  e[head].next = head;
  model_->ResetCounters();
  // No owner died here, so the loop is found during the walk itself. The value is not checked,
  // only that the call returns and the table is dropped.
  Servo(5, 1);
  EXPECT_EQ(Count(kCancel), 1u) << "the table was dropped";
  model_->ResetCounters();
  Servo(5, 1);
  Servo(5, 1);
  // Counted over the two reads after the drop: the first registers the item again and the second
  // finds it. After a killed writer, by contrast, the read that drops the table also registers.
  EXPECT_EQ(Count(kRegist), 1u);
}

// kvoIoctl 4097 with the background library of the test configuration,
// taken from a program folder of the test's own.
class Background : public testing::Test {
 protected:
  nclinktest::KeepsEnvironment keep_;
  // Prepares the program folder and the simulated NC but no configuration; each test still has to
  // call Configure before its first kvoIoctl.
  void SetUp() override {
    nclinktest::UseOwnNamespace();
    std::filesystem::create_directories(dir_ / "bin");
    // The file carries a prefix and an ending that the configured name kyrbkgtest lacks; the
    // loader adds them.
    std::filesystem::copy_file(KYR_TEST_BACKGROUND, dir_ / "bin" / "libkyrbkgtest.so");
    setenv("KYR_PROGRAM_DIR", (dir_ / "bin").c_str(), 1);
    model_ = std::make_unique<ncsim::Model>(nclinktest::Demo(), dir_.path() / "fs");
    ASSERT_TRUE(model_->PublishModalData(kvo::ModalAreaName("")));
    ncwire::SetInProcessHandler([this](std::span<const std::uint8_t> frame) { return model_->HandleFrame(frame); });
  }
  void TearDown() override {
    // Gives back only the reference taken by Function; NCLINK32 keeps its own until it is
    // unloaded.
    if (library_) platform::FreeLibrary(library_);
    ncwire::SetInProcessHandler({});
    unsetenv("KYR_KVOCFG");
    kvocfgReload();
  }
  // Can be called again within a test, because the reload puts the new Background name into force
  // at once.
  void Configure(const std::string& background) {
    kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nWireTimeout=1000\n[Machine01]\nName=M01:\nKind=3\nModel=ZK5\n"
                                            "IP=127.0.0.1\nCache=1\nBackground=" + background + "\n");
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    kvocfgReload();
  }
  // Loads the library on first use and keeps the handle for TearDown. The tests rely on getting
  // the module NCLINK32 already loaded, since they read its start count and callbacks. The cast
  // checks nothing: F has to match the exported function's signature.
  template <typename F>
  F Function(const char* name) {
    if (!library_) library_ = platform::LoadLibrary("kyrbkgtest");
    return library_ ? reinterpret_cast<F>(platform::GetProcAddress(library_, name)) : nullptr;
  }

  kyrtest::TempDir dir_;
  platform::HMODULE library_ = nullptr;
  std::unique_ptr<ncsim::Model> model_;
};

TEST_F(Background, StartsOnceAndSetsTheRemoteRoute) {
  KYR_IN_OWN_PROCESS();
  Configure("kyrbkgtest");
  std::int32_t word = 0;
  // Only Machine01 is configured, so the address of machine 2 is refused before any library is
  // started.
  EXPECT_EQ(kvoIoctl(0, 0x02000000, 4097, &word), KV_SYSFUNC_IOCTL_ADDR) << "machine 2";
  ASSERT_EQ(kvoIoctl(0, kMachine1, 4097, &word), 0);
  auto inits = Function<int (*)()>("kyrbkgInits");
  ASSERT_NE(inits, nullptr);
  EXPECT_EQ(inits(), 1);
  EXPECT_EQ(kvoIoctl(0, kMachine1, 4097, &word), 0);
  EXPECT_EQ(inits(), 1) << "a second start leaves the library alone";

  // Requests with a route selector now go to the background library.
  std::int32_t value = 0;
  // The 1 is the background library's own result passed back to the caller, and the NC's read
  // count stays at 0. The same read without the selector bit reaches the NC.
  EXPECT_EQ(kvoGetData(0, kMachine1 | 0x00100000, 2, 1, 0, &value, 3), 1);
  EXPECT_EQ(model_->RequestCount(513), 0u);
  ASSERT_EQ(kvoGetData(0, kMachine1, 2, 1, 0, &value, 3), 0);
  EXPECT_EQ(value, 2) << "the others to the NC";

  // The cache query and switch of the callback table.
  auto query = Function<std::int32_t (*)(std::uint32_t)>("kyrbkgQuery");
  auto cache_switch = Function<std::int32_t (*)(std::uint32_t, std::uint32_t)>("kyrbkgSwitch");
  ASSERT_TRUE(query && cache_switch);
  // 1 means that the cache is on, as Cache=1 in the configuration asks; an unknown machine gives
  // an error code instead of 0.
  EXPECT_EQ(query(kMachine1), 1);
  EXPECT_EQ(query(0x09000000), KV_CACHE_ADDR);
  EXPECT_EQ(cache_switch(kMachine1, 0), 0);
  EXPECT_EQ(query(kMachine1), 0);
  // The switch takes 0 or 1; 2 gives the same error as an address with more than the machine
  // number in it.
  EXPECT_EQ(cache_switch(kMachine1, 2), static_cast<std::int32_t>(0x8006009au));
  EXPECT_EQ(cache_switch(0x01000100, 1), static_cast<std::int32_t>(0x8006009au)) << "not the device's address";
  EXPECT_EQ(cache_switch(kMachine1, 1), 0);
  EXPECT_EQ(query(kMachine1), 1);
}

TEST_F(Background, OnlyALibraryOfTheProgramFolder) {
  KYR_IN_OWN_PROCESS();
  const std::string in_program_folder = (dir_ / "bin" / "libkyrbkgtest.so").string();
  // The second name leads back into the program folder, where the library does exist, so it is
  // refused for its form and not for a missing file.
  for (const std::string& name : {std::string("/tmp/libkyrbkgtest.so"), std::string("../bin/kyrbkgtest"),
                                  std::string("kyrbkgmissing"), std::string("")}) {
    Configure(name);
    std::int32_t word = 0;
    EXPECT_EQ(kvoIoctl(0, kMachine1, 4097, &word), KV_SYSFUNC_IOCTL_FUNCTION) << name;
  }
  // Runs only when the path has fewer than 40 characters; under a longer temporary folder the full
  // path goes untested.
  if (in_program_folder.size() < 40) {
    Configure(in_program_folder);
    std::int32_t word = 0;
    EXPECT_EQ(kvoIoctl(0, kMachine1, 4097, &word), KV_SYSFUNC_IOCTL_FUNCTION) << "a path, even into the folder";
  }
}

}  // namespace
