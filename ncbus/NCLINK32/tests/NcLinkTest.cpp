// NCLINK32 against the simulated NC in this process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../src/state.h"
#include "kvo/ncwire.h"
#include "kvo/ncwire_frame.h"
#include "nclink/nclink32.h"
#include "nclink_test_support.h"
#include "ncsim/item_layout.h"
#include "ncsim/model.h"
#include "ncsim/nc_codes.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/shared_memory.h"
#include "nclink/device_use_table.h"

namespace {

using nclink::BytesItem;
// The top byte of an address names the machine and the byte at bit 8 the system: 0x01000000 is
// machine 1 as a whole, 0x01000100 its system 1.
constexpr std::uint32_t kMachine1 = 0x01000000;
constexpr std::uint32_t kSystem1 = 0x01000100;

// Runs the library and the simulated NC in one process: a kvo call builds a frame, the handler set
// in SetUp passes it to model_, and the model's answer returns to the call. Tests can therefore
// check the caller's result, the request as sent and the model's state side by side.
class NcLink : public testing::Test {
 protected:
  // Declared first, so it is constructed before the other members and destroyed after them, when
  // the temporary folder has already gone.
  nclinktest::KeepsEnvironment keep_;
  void SetUp() override {
    nclinktest::UseOwnNamespace();
    nclinktest::UseConfig(dir_);
    model_ = std::make_unique<ncsim::Model>(nclinktest::Demo(), dir_.path() / "fs");
    ncwire::SetInProcessHandler([this](std::span<const std::uint8_t> frame) {
      // Decoded before the model handles the frame, so a test can inspect the request even when
      // the model refuses it.
      last_request_ = ncwire::DecodeRequest(frame);
      return model_->HandleFrame(frame);
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be removed before the members it uses are
    // destroyed.
    ncwire::SetInProcessHandler({});
    unsetenv("KYR_KVOCFG");
    // The reload comes after unsetenv, so that it no longer finds the variable of this test.
    kvocfgReload();
  }

  // Reads one text item as type 16. A failure gives an empty string, so a caller that must tell it
  // from an empty text passes rc.
  std::string ReadText(std::uint32_t address, ncsim::layout::Row row, std::uint32_t mask = 0, std::int32_t* rc = nullptr) {
    char buffer[64] = {};
    BytesItem item{sizeof buffer, buffer};
    const std::int32_t r = kvoGetData(0, address, row.section, row.subsection, mask, &item, 16);
    if (rc) *rc = r;
    return r == 0 ? buffer : "";
  }

  kyrtest::TempDir dir_;
  std::unique_ptr<ncsim::Model> model_;
  // Each frame replaces this, so a check on it must follow the call it is about directly.
  std::optional<ncwire::Request> last_request_;
};

TEST_F(NcLink, ReadsItems) {
  std::int32_t count = 0;
  // The last argument is the data type of the caller's buffer: in these tests 3 goes with
  // std::int32_t, 2 with std::int16_t, 16 with narrow text and 21 with char16_t text.
  ASSERT_EQ(kvoGetData(0, kSystem1, 1, 2, 0, &count, 3), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ReadText(kMachine1, ncsim::layout::kSoftwareVersion), "C1ZK5-0150K000-D0");
  EXPECT_EQ(ReadText(kMachine1, ncsim::layout::kDriveType, 1), "KVD-20A");

  // Three axes in one request: an array of three texts.
  char names[3][8] = {};
  BytesItem items[3] = {{8, names[0]}, {8, names[1]}, {8, names[2]}};
  // Each set bit of the mask selects one axis and uses one array element, lowest bit first: 0b111
  // fills names[0] to names[2].
  ASSERT_EQ(kvoGetData(0, kSystem1, 127, 1, 0b111, items, 16), 0);
  EXPECT_STREQ(names[0], "X");
  EXPECT_STREQ(names[1], "Y");
  EXPECT_STREQ(names[2], "Z");
  EXPECT_EQ(last_request_->blocks.at(0).bytes.size(), 8u + 3 * 12);

  char16_t wide[16] = {};
  // The length of a BytesItem counts bytes, not characters: 16 char16_t make 32.
  BytesItem w{sizeof wide, wide};
  ASSERT_EQ(kvoGetData(0, kMachine1, 67, 3, 0, &w, 21), 0);
  EXPECT_EQ(std::u16string(wide), u"ZK5");
}

// Tells apart refusals that the library makes itself from those that come from the NC; the request
// count at the end shows which calls got through.
TEST_F(NcLink, ReadFailures) {
  char small[4] = {};
  BytesItem item{sizeof small, small};
  EXPECT_EQ(kvoGetData(0, kMachine1, 67, 2, 0, &item, 16), KV_DATA_READ_DATASIZE) << "text longer than the buffer";
  std::int32_t value = 0;
  EXPECT_EQ(kvoGetData(0, kMachine1, 9999, 1, 0, &value, 3), ncsim::kDataReadFailed) << "the NC's own code";
  EXPECT_EQ(kvoGetData(0, kMachine1, 1, 2, 1u << 16, &value, 3), KV_DATA_READ_AXIS);
  EXPECT_EQ(kvoGetData(0, 0x05000000, 1, 2, 0, &value, 3), KV_DATA_READ_ADDR);
  // Four reads were made. The short buffer and section 9999 account for the two requests; mask bit
  // 16 and machine 5 were turned down beforehand.
  EXPECT_EQ(model_->RequestCount(513), 2u) << "refusals before the request send nothing";
}

TEST_F(NcLink, WritesItems) {
  std::int16_t vgn1 = 300;
  ASSERT_EQ(kvoSetData(0, kMachine1, 40, 4, 1, &vgn1, 2), 0);  // SV005 of serial axis 1
  // Looks into the model directly, so a fault shared by the write and read paths cannot hide. The
  // key holds the axis number counted from 1, while the call takes a mask: bit 0 is axis 1.
  EXPECT_EQ(model_->Item({40, 4, 0, 1})->integer, 300);
  std::int16_t read_back = 0;
  ASSERT_EQ(kvoGetData(0, kMachine1, 40, 4, 1, &read_back, 2), 0);
  EXPECT_EQ(read_back, 300);

  std::int16_t three[3] = {201, 202, 203};
  ASSERT_EQ(kvoSetData(0, kMachine1, 40, 4, 0b111, three, 2), 0);
  // The caller still passes type 2. The word at byte 16 of the record carries 260 because the mask
  // selects several axes.
  EXPECT_EQ(ncwire::ReadU32(last_request_->record.data() + 16), 260u) << "an array write names type 260";
  // The third element belongs to bit 2, so 203 must arrive at axis 3.
  EXPECT_EQ(model_->Item({40, 4, 0, 3})->integer, 203);

  std::int32_t value = 1;
  // This refusal is the NC's own code; the next two come from the library's checks on the address
  // and the axis mask.
  EXPECT_EQ(kvoSetData(0, kMachine1, 2, 1, 0, &value, 3), ncsim::kDataWriteRefused);
  EXPECT_EQ(kvoSetData(0, 0x07000000, 2, 1, 0, &value, 3), KV_DATA_WRITE_ADDR);
  EXPECT_EQ(kvoSetData(0, kMachine1, 2, 1, 1u << 20, &value, 3), KV_DATA_WRITE_AXIS);
}

TEST_F(NcLink, SelectsAProgram) {
  char name[] = "O1000";
  BytesItem program{sizeof name, name};
  // Only the bare name is passed, and sizeof counts its end mark, 6 bytes. The model is expected
  // to hold the full path in the user folder.
  ASSERT_EQ(kvoSelectExecPrg(0, kSystem1, &program, 16, 0, 0), 0);
  EXPECT_EQ(model_->SelectedProgram(1), "M01:\\PRG\\USER\\O1000");
  char stack[64] = {};
  ASSERT_EQ(kvoGetExecPrgCallStack(0, kSystem1, 0, stack, sizeof stack), 0);
  EXPECT_STREQ(stack, "M01:\\PRG\\USER\\O1000");
  char16_t wide[64] = {};
  ASSERT_EQ(kvoGetExecPrgCallStackW(0, kSystem1, 0, wide, sizeof wide), 0);
  EXPECT_EQ(std::u16string(wide), u"M01:\\PRG\\USER\\O1000");
  char16_t tiny[4] = {};
  // The size is given in bytes here too. The path has 19 characters, so with its end mark it needs
  // 40 bytes, and tiny offers 8.
  EXPECT_EQ(kvoGetExecPrgCallStackW(0, kSystem1, 0, tiny, sizeof tiny), KV_OPE_PRGSTACK_SIZE);

  char missing[] = "O9999";
  BytesItem none{sizeof missing, missing};
  EXPECT_EQ(kvoSelectExecPrg(0, kSystem1, &none, 16, 0, 0), ncsim::kProgramNotFound);
  EXPECT_EQ(kvoSelectExecPrg(0, kSystem1, &program, 3, 0, 0), KV_OPE_SELECTPRG_DATATYPE);
  EXPECT_EQ(kvoSelectExecPrg(0, 0x09000000, &program, 16, 0, 0), KV_OPE_SELECTPRG_ADDR);
}

// Follows one file through its whole life, so the order matters: each step relies on the file,
// name or handle that the step before it left.
TEST_F(NcLink, FilesAndDirectories) {
  const std::int32_t free_before = kvoGetDiskFree(0, "M01:\\PRG\\USER\\");
  ASSERT_GT(free_before, 0);

  std::string data(3000, '\0');
  // The pattern starts with a zero byte and repeats every 256 bytes, so treating the data as text
  // would cut it short. 1,000 is no multiple of 256, so portions in the wrong order would show as
  // well.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  std::uint32_t handle = 99;
  ASSERT_EQ(kvoFSCreateFile(0, kMachine1, "M01:\\PRG\\USER\\T1.PRG", 2, &handle), 0);
  EXPECT_NE(handle, 0u);
  BytesItem out{static_cast<std::int32_t>(data.size()), data.data()};
  std::uint32_t written = 0;
  ASSERT_EQ(kvoFSWriteFile(0, kMachine1, handle, &out, &written), 0);
  EXPECT_EQ(written, 3000u);
  ASSERT_EQ(kvoFSCloseFile(0, kMachine1, handle), 0);
  // Free space falls by exactly the bytes written, with no rounding up to a block size.
  EXPECT_EQ(kvoGetDiskFree(0, "M01:\\PRG\\USER\\"), free_before - 3000);

  // Read back in portions of 1,000 bytes until a read returns nothing.
  ASSERT_EQ(kvoFSOpenFile(0, kMachine1, "M01:\\PRG\\USER\\T1.PRG", 0, 0, &handle), 0);
  std::string back;
  // Four rounds are expected: three of 1,000 bytes and one of 0. The limit of 10 keeps a read that
  // never reports the end from looping forever.
  for (int i = 0; i < 10; ++i) {
    char portion[1000];
    // The length is the room on the way in and the number of bytes read on the way out, so the
    // item is set up anew for each read.
    BytesItem in{sizeof portion, portion};
    std::uint32_t n = 0;
    ASSERT_EQ(kvoFSReadFile(0, kMachine1, handle, &in, 259, &n), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(in.length), n);
    if (n < 1) break;
    back.append(portion, n);
  }
  EXPECT_EQ(back, data);
  std::uint32_t position = 0;
  // The reads left the position at 3,000. Getting 10 back shows that origin 0 counts from the
  // start of the file and not from the current position.
  ASSERT_EQ(kvoFSLseekFile(0, kMachine1, handle, 10, 0, &position), 0);
  EXPECT_EQ(position, 10u);
  ASSERT_EQ(kvoFSCloseFile(0, kMachine1, handle), 0);

  NcFileStat stat{};
  ASSERT_EQ(kvoFSStatFile(0, kMachine1, "M01:\\PRG\\USER\\T1.PRG", &stat), 0);
  EXPECT_EQ(stat.size, 3000u);
  EXPECT_GE(stat.year, 2000);

  ASSERT_EQ(kvoFSRenameFile(0, kMachine1, "M01:\\PRG\\USER\\T1.PRG", "M01:\\PRG\\USER\\T2.PRG"), 0);
  std::uint32_t dir = 0;
  // The pattern *.* must also list names without a dot, such as O1000.
  ASSERT_EQ(kvoFSOpenDirectory(0, kMachine1, "M01:\\PRG\\USER\\*.*", &dir), 0);
  std::int32_t room = 0;
  EXPECT_EQ(kvoFSIoctlFile(0, kMachine1, dir, 2, &room, 3), 0);
  EXPECT_EQ(room, 1) << "the folder takes another file";
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) {
    char name[64] = {};
    BytesItem entry{sizeof name, name};
    ASSERT_EQ(kvoFSReadDirectory(0, kMachine1, dir, &entry), 0);
    // The end of the directory is not an error: the call returns 0 with an empty name. The buffer
    // is zeroed in each round, so no earlier name can be taken for a new one.
    if (!*name) break;
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"O1000", "O2000", "T2.PRG"}));
  ASSERT_EQ(kvoFSCloseDirectory(0, kMachine1, dir), 0);

  ASSERT_EQ(kvoFSOpenDirectoryW(0, kMachine1, u"M01:\\PRG\\USER\\", &dir), 0);
  // Three char16_t are 6 bytes; "O1000" with its end mark needs 12.
  char16_t wide[3] = {};
  BytesItem tiny{sizeof wide, wide};
  EXPECT_EQ(kvoFSReadDirectoryW(0, kMachine1, dir, &tiny), KV_FS_READDIR_SIZE) << "\"O1000\" does not fit";
  kvoFSCloseDirectory(0, kMachine1, dir);

  ASSERT_EQ(kvoFSRemoveFileW(0, kMachine1, u"M01:\\PRG\\USER\\T2.PRG"), 0);
  // Removed through the wide call and looked up through the narrow one, so both must reach the
  // same file. The first argument of FileCode differs by call: 0x0e for this one, 0x01 for the
  // open below.
  EXPECT_EQ(kvoFSStatFile(0, kMachine1, "M01:\\PRG\\USER\\T2.PRG", &stat), ncsim::FileCode(0x0e, ncsim::kFileNotFound));
  EXPECT_EQ(kvoFSOpenFile(0, kMachine1, "M01:\\..\\..\\etc\\passwd", 0, 0, &handle),
            ncsim::FileCode(0x01, ncsim::kFileBadPath))
      << "a path never leaves the NC's drive";
  EXPECT_EQ(handle, 0u) << "the out handle is 0 after a failure";
}

TEST_F(NcLink, FileRequestChecks) {
  char buffer[16];
  BytesItem in{sizeof buffer, buffer};
  std::uint32_t n = 0;
  // Handle 1 was never opened. That does not matter, because type 16 is refused before the handle
  // is used.
  EXPECT_EQ(kvoFSReadFile(0, kMachine1, 1, &in, 16, &n), KV_DATA_WRITE_DATATYPE);
  std::vector<char> huge(65u << 20);
  BytesItem too_much{static_cast<std::int32_t>(huge.size()), huge.data()};
  EXPECT_EQ(kvoFSReadFile(0, kMachine1, 1, &too_much, 259, &n), KV_PCSYS_MALLOC) << "a frame above the NC's limit";
  std::int32_t value = 0;
  EXPECT_EQ(kvoFSIoctlFile(0, kMachine1, 1, 9, &value, 3), KV_DATA_WRITE_DATATYPE);
  // Function 9 fails on its data type, function 20 on its number, so the two calls give different
  // codes.
  EXPECT_EQ(kvoFSIoctlFile(0, kMachine1, 1, 20, &value, 3), KV_FS_IOCTL_FUNCTION);
  EXPECT_EQ(model_->RequestCount(276) + model_->RequestCount(281), 0u) << "refused without contacting the NC";
  EXPECT_EQ(kvoFSRemoveFile(0, 0x04000000, "M01:\\X"), KV_DATA_WRITE_ADDR);
  // Free space belongs to the drive, so two folders on it give the same number.
  EXPECT_EQ(kvoGetDiskFree(0, "M01:\\PRG\\USER\\"), kvoGetDiskFree(0, "M01:\\PRG\\"));

  // Five-character names travel with two fill bytes: length words of 8.
  kvoFSRenameFile(0, kMachine1, "M01:A", "M01:B");
  ASSERT_TRUE(last_request_);
  ASSERT_EQ(last_request_->code, 280u);
  for (const auto& block : last_request_->blocks) {
    // Five characters, an end mark and two fill bytes make 8, and the length word in front adds 4:
    // 12 bytes for each name.
    ASSERT_EQ(block.bytes.size(), 12u);
    EXPECT_EQ(ncwire::ReadU32(block.bytes.data()), 8u);
    EXPECT_EQ(block.bytes[9], 0);
    EXPECT_EQ(block.bytes[10], 0);
    EXPECT_EQ(block.bytes[11], 0);
  }
}

// Each injected code must come out of the kvo call bit for bit. In a fault, request code 0 and
// section or subsection -1 match anything.
TEST_F(NcLink, InjectedFaultsReachTheCallerUnchanged) {
  const struct {
    std::uint32_t code;
    std::int32_t nc_code;
  } refusals[] = {{513, static_cast<std::int32_t>(0x8004019du)}, {263, static_cast<std::int32_t>(0x80030643u)},
                  {263, static_cast<std::int32_t>(0x800306a2u)}, {273, static_cast<std::int32_t>(0x80030101u)}};
  for (const auto& r : refusals) {
    model_->AddFault({r.code, -1, -1, ncsim::FaultMode::kRefuseOnce, r.nc_code, 0});
    std::int32_t rc = 0;
    if (r.code == 513) {
      std::int32_t v;
      rc = kvoGetData(0, kSystem1, 1, 2, 0, &v, 3);
    } else if (r.code == 263) {
      rc = kvoGetDiskFree(0, "M01:\\PRG\\USER\\");
    } else {
      std::uint32_t h;
      rc = kvoFSOpenFile(0, kMachine1, "M01:\\PRG\\USER\\O1000", 0, 0, &h);
    }
    EXPECT_EQ(rc, r.nc_code) << r.code;
  }
  std::int32_t v = 0;
  EXPECT_EQ(kvoGetData(0, kSystem1, 1, 2, 0, &v, 3), 0) << "a fault once is gone";

  model_->AddFault({513, 67, -1, ncsim::FaultMode::kRefuseAlways, static_cast<std::int32_t>(0x80040123u), 0});
  EXPECT_EQ(kvoGetData(0, kSystem1, 1, 2, 0, &v, 3), 0) << "another section";
  // Two rounds show that this mode stays in force after its first hit, until ClearFaults. Here v
  // receives the return code and not a value.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ReadText(kMachine1, ncsim::layout::kSoftwareVersion, 0, &v), "");
  EXPECT_EQ(v, static_cast<std::int32_t>(0x80040123u));
  model_->ClearFaults();

  model_->AddFault({0, -1, -1, ncsim::FaultMode::kDropOnce, 0, 0});
  EXPECT_EQ(kvoGetData(0, kSystem1, 1, 2, 0, &v, 3), ncwire::kNoAnswer);
  model_->AddFault({0, -1, -1, ncsim::FaultMode::kDelay, 0, 20});
  EXPECT_EQ(kvoGetData(0, kSystem1, 1, 2, 0, &v, 3), 0) << "a delay within the time-out";
}

TEST_F(NcLink, ControlRequests) {
  std::uint8_t short_block[20] = {4};
  EXPECT_EQ(kvoIoctlEx(0, 0x02000000, 4095, short_block, sizeof short_block), KV_SYSFUNC_IOCTL_DATASIZE)
      << "a connection block of fewer than 36 bytes is never read";
  EXPECT_EQ(kvoIoctl(0, 0x02000000, 4097, nullptr), KV_SYSFUNC_IOCTL_ADDR);
  EXPECT_EQ(kvoIoctl(0, 0x02000000, 6, nullptr), KV_SYSFUNC_IOCTL_ADDR) << "machine 2 is not configured";

  std::int32_t value = 0;
  EXPECT_EQ(kvoIoctl(0, kMachine1, 6, &value), 0);
  EXPECT_EQ(value, 1) << "the NC's answer in the first data word";
  // The refused calls to machine 2 above sent nothing, so this is the first request with code 1.
  EXPECT_EQ(model_->RequestCount(1), 1u);

  std::int32_t text_number = 5;
  // Functions 273 and 274 set and read back a number, 275 and 276 a text.
  EXPECT_EQ(kvoIoctl(0, kMachine1, 273, &text_number), 0);
  std::int32_t got = 0;
  EXPECT_EQ(kvoIoctl(0, kMachine1, 274, &got), 0);
  EXPECT_EQ(got, 5);
  char hello[] = "hello";
  BytesItem set{sizeof hello, hello};
  EXPECT_EQ(kvoIoctl(0, kMachine1, 275, &set), 0);
  char buffer[16] = {};
  BytesItem exact{5, buffer};
  EXPECT_EQ(kvoIoctl(0, kMachine1, 276, &exact), KV_SYSFUNC_IOCTL_FUNCTION) << "no room for the end mark";
  BytesItem room{6, buffer};
  EXPECT_EQ(kvoIoctl(0, kMachine1, 276, &room), 0);
  EXPECT_EQ(room.length, 6);
  EXPECT_STREQ(buffer, "hello");
}

// Lists the rows of the device-use table in shared memory. The result is also empty when the table
// does not exist yet.
std::vector<nclink::DeviceUseRow> Devices() {
  auto map = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  if (!map.ok()) return {};
  const auto view = map.handle.Map();
  return nclink::ListDevices(*static_cast<const nclink::DeviceUseTable*>(view.data()));
}

TEST_F(NcLink, ConnectRegistersThenMovesTheDevice) {
  // Byte 0 is 4 and the device's address stands as text from byte 4.
  std::uint8_t block[kNcConnectBlockSize] = {4};
  std::strcpy(reinterpret_cast<char*>(block + 4), "127.0.0.5");
  ASSERT_EQ(kvoIoctlEx(0, 0x02000000, 4095, block, sizeof block), 0);
  EXPECT_EQ(model_->RequestCount(1), 0u) << "an unknown machine is registered without the NC";
  // Clears the whole 16-byte address field, so nothing of a longer earlier address can remain
  // behind the new text.
  std::memset(block + 4, 0, 16);
  std::strcpy(reinterpret_cast<char*>(block + 4), "127.0.0.6");
  ASSERT_EQ(kvoIoctlEx(0, 0x02000000, 4095, block, sizeof block), 0);
  EXPECT_EQ(model_->RequestCount(1), 1u) << "a known machine gets the block";
  const auto pid = static_cast<std::uint32_t>(getpid());
  bool old_held = false, new_held = false;
  for (const auto& row : Devices()) {
    const bool mine = std::find(row.pids.begin(), row.pids.end(), pid) != row.pids.end();
    old_held |= row.name == "127.0.0.5" && mine;
    new_held |= row.name == "127.0.0.6" && mine;
  }
  EXPECT_FALSE(old_held);
  EXPECT_TRUE(new_held);
  // And back: the slot in the second device's entry goes with the connection.
  std::memset(block + 4, 0, 16);
  std::strcpy(reinterpret_cast<char*>(block + 4), "127.0.0.5");
  ASSERT_EQ(kvoIoctlEx(0, 0x02000000, 4095, block, sizeof block), 0);
  // Counts slots instead of only looking for the process, so a slot taken twice by the reconnect
  // would show.
  int first_slots = 0, second_slots = 0;
  for (const auto& row : Devices()) {
    const auto mine = std::count(row.pids.begin(), row.pids.end(), pid);
    if (row.name == "127.0.0.5") first_slots += static_cast<int>(mine);
    if (row.name == "127.0.0.6") second_slots += static_cast<int>(mine);
  }
  EXPECT_EQ(first_slots, 1);
  EXPECT_EQ(second_slots, 0) << "the connection to the second device has ended";
}

TEST_F(NcLink, CacheSizesAreFixedOnceTheMachineWasUsed) {
  std::int32_t v = 0;
  // This read is what makes the machine used; the settings below are then fixed.
  ASSERT_EQ(kvoGetData(0, kSystem1, 1, 2, 0, &v, 3), 0);
  std::int32_t sizes[2] = {0, 0};
  ASSERT_EQ(kvoIoctl(0, kMachine1, 264, sizes), 0);
  // Setting the sizes already in force is accepted, so a client may repeat its set-up. Only a
  // change, here one more in the first size, is refused.
  std::int32_t same[2] = {sizes[0], sizes[1]};
  EXPECT_EQ(kvoIoctl(0, kMachine1, 263, same), 0);
  std::int32_t other[2] = {sizes[0] + 1, sizes[1]};
  EXPECT_EQ(kvoIoctl(0, kMachine1, 263, other), KV_SYSFUNC_IOCTL_FUNCTION);
  std::int32_t sw = 2;
  EXPECT_EQ(kvoIoctl(0, kMachine1, 267, &sw), KV_SYSFUNC_IOCTL_FUNCTION);
}

// The temporary file is named after the handle and holds the path of a local copy. SpecialClose
// reads that path, deletes the copy if it lies in the private folder, deletes the temporary file
// and closes the handle.
TEST_F(NcLink, SpecialCloseActsOnlyInThePrivateFolder) {
  const auto folder = platform::PrivateTempFolder();
  const auto victim = folder / "local-copy.bin";
  kyrtest::WriteText(victim, "x");
  // Opened only to get a real descriptor number to serve as the handle.
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto handle = static_cast<std::uint32_t>(fd);
  const std::string temp = nclink::BackupTempName(handle);
  EXPECT_EQ(std::filesystem::path(temp).parent_path(), folder);
  // The handle is written as eight hex digits: descriptor 7 gives kvo00000007.tmp.
  EXPECT_EQ(std::filesystem::path(temp).filename().string(), "kvo" + platform::FormatC("%08x", handle) + ".tmp");
  kyrtest::WriteText(temp, victim.string());
  EXPECT_EQ(nclink::SpecialClose(0, kMachine1, handle), 0);
  EXPECT_FALSE(std::filesystem::exists(victim));
  EXPECT_FALSE(std::filesystem::exists(temp));
  // fcntl gives -1 for a closed descriptor. Nothing may be opened between the close and this
  // check, since the system would hand out the same number again.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the local file handle was closed";

  // A name outside the private folder is never deleted.
  const auto outside = dir_ / "outside.bin";
  kyrtest::WriteText(outside, "keep");
  const int fd2 = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const std::string temp2 = nclink::BackupTempName(static_cast<std::uint32_t>(fd2));
  kyrtest::WriteText(temp2, outside.string());
  // The call still returns 0 and removes its temporary file; only the deletion of the named file
  // is left out.
  EXPECT_EQ(nclink::SpecialClose(0, kMachine1, static_cast<std::uint32_t>(fd2)), 0);
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(temp2));
}

}  // namespace
