// The device table in block 4: devices, files, handles and their records.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DevMgr/devhub32.h"
#include "DevMgr/devhub_rules.h"
#include "tunemm/tunemm32.h"

namespace {

using namespace devhub;

// The device table is state shared by the whole process, so slots and handles left by one test
// would change the slot numbers and limits the next one counts on. Releasing all blocks before and
// after also keeps tests outside this fixture unaffected.
class DeviceTable : public testing::Test {
 protected:
  // Every test starts from an empty table.
  void SetUp() override { tmReleaseAll(); }
  void TearDown() override { tmReleaseAll(); }

  // A failed lookup gives a text that no expected name matches, so the comparison in the test
  // reports it.
  static std::string Name(ATS_HANDLE h) {
    char buffer[64] = {};
    return dvGetDeviceName(h, buffer, sizeof(buffer)) == 0 ? buffer : "(error)";
  }
  // The fixed text \"comment\" turns up again in the device list records that later tests compare.
  // A failure is recorded with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  static ATS_HANDLE Offline(const std::string& name) {
    std::int32_t error = -1;
    const ATS_HANDLE h = dvCreateVirtualDevice(name.c_str(), "comment", &error);
    EXPECT_EQ(error, 0) << name;
    return h;
  }
};

TEST_F(DeviceTable, TenDevicesOneOnline) {
  std::int32_t error = -1;
  const ATS_HANDLE online = dvOpenDevice("PCI0", &error);
  ASSERT_NE(online, 0u);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dvIsOpenOnlineDevice(), 1);
  // This is refused although nine records are free: the limit of one online device is separate
  // from the size of the table.
  EXPECT_EQ(dvOpenDevice("172.16.5.254", &error), 0u);
  EXPECT_EQ(error, kDvErrNoDeviceSlot) << "a second online device";
  // An offline device may carry the online device's name, once.
  Offline("PCI0");
  EXPECT_EQ(dvCreateVirtualDevice("PCI0", "c", &error), 0u);
  EXPECT_EQ(error, kDvErrOfflineExists);
  // The count starts at 2 because the online PCI0 and its offline namesake already hold two slots.
  // The loop fills the rest, and the next device finds none.
  for (int i = 2; i < kDvMaxDevices; ++i) Offline("offline" + std::to_string(i));
  EXPECT_EQ(dvCreateVirtualDevice("eleventh", "c", &error), 0u);
  EXPECT_EQ(error, kDvErrNoDeviceSlot);
  EXPECT_EQ(dvCloseDevice(online), 0);
  EXPECT_EQ(dvIsOpenOnlineDevice(), 0);
  EXPECT_NE(dvOpenDevice("172.16.5.254", &error), 0u) << "the online slot is free again";
}

TEST_F(DeviceTable, NamesRefused) {
  std::int32_t error = 0;
  for (const char* bad : {"1.2.3", "hello", "KVOSEC:/R0/I172.16.3.1", "KVOSEC:/R1/N2", ""}) {
    EXPECT_EQ(dvOpenDevice(bad, &error), 0u) << bad;
    EXPECT_EQ(error, kDvErrDeviceName) << bad;
  }
  EXPECT_EQ(dvOpenDevice(nullptr, &error), 0u);
  // An address is a name for an online device and is refused for an offline one.
  EXPECT_EQ(dvCreateVirtualDevice("10.0.0.1", "c", &error), 0u);
  EXPECT_EQ(error, kDvErrDeviceName);
  // A name of 32 characters and a comment of 64 are too long, and they give different errors: the
  // name error for the first, the argument error for the second.
  EXPECT_EQ(dvCreateVirtualDevice(std::string(32, 'n').c_str(), "c", &error), 0u);
  EXPECT_EQ(error, kDvErrDeviceName);
  EXPECT_EQ(dvCreateVirtualDevice("n", std::string(64, 'c').c_str(), &error), 0u);
  EXPECT_EQ(error, kDvErrArgument);
  EXPECT_EQ(dvCreateVirtualDevice("n", nullptr, &error), 0u);
  EXPECT_EQ(error, kDvErrArgument);
  // None of the refused opens above may leave the online slot taken.
  EXPECT_EQ(dvIsOpenOnlineDevice(), 0);
}

TEST_F(DeviceTable, RouteOpensUnderItsCanonicalName) {
  std::int32_t error = -1;
  const ATS_HANDLE h = dvOpenDevice("KVOSEC:/I172.16.3.1/N2/R1", &error);
  ASSERT_NE(h, 0u);
  // The parts were given as I, N, R. The stored name puts them in a fixed order and adds the P and
  // M parts that were left out, so differently written routes can be compared by name.
  EXPECT_EQ(Name(h), "KVOSEC:/R1/N2/P255/M2/I172.16.3.1");
  EXPECT_EQ(dvGetCommType(h), kDvCommRoute);
  _stDvKvosecInfo route{};
  EXPECT_EQ(dvGetKvosecInfo(h, &route), 0);
  EXPECT_EQ(route.bR, 1);
  EXPECT_EQ(route.bN, 2);
  EXPECT_STREQ(route.szIP, "172.16.3.1");
  EXPECT_EQ(dvGetKvosecInfo(h, nullptr), kDvErrArgument);
  const ATS_HANDLE offline = Offline("bench");
  EXPECT_EQ(dvGetKvosecInfo(offline, &route), kDvErrNotRoute);
  EXPECT_EQ(dvGetCommType(0), kDvCommOther);
  // The buffer is filled beforehand because the function returns no error here: for a route device
  // it leaves the text alone.
  char type[16] = "unchanged";
  dvGetNcNameFromPciCmd(h, type);
  EXPECT_STREQ(type, "unchanged");
}

TEST_F(DeviceTable, HandlesCarryKindSlotAndState) {
  std::int32_t error = -1;
  const ATS_HANDLE offline = Offline("first");
  const ATS_HANDLE online = dvOpenDevice("PCI0", &error);
  // The top byte of a handle is its kind, the next one the slot, and bit 0 tells an online device
  // from an offline one. The offline device is opened first and gets slot 0, the online one slot
  // 1.
  EXPECT_EQ(offline >> 24, kDvKindDevice);
  EXPECT_EQ(online >> 24, kDvKindDevice);
  EXPECT_EQ(offline & 1u, 0u);
  EXPECT_EQ(online & 1u, 1u);
  EXPECT_EQ(dvGetDeviceIndex(offline), 0);
  EXPECT_EQ(dvGetDeviceIndex(online), 1);
  EXPECT_EQ(dvGetDeviceType(online, &error), 1);
  EXPECT_EQ(dvGetDeviceType(offline, &error), 0);
  EXPECT_EQ(error, 0);

  const ATS_HANDLE file = dvOpenFile(online, "NCDataSampling", nullptr, &error);
  ASSERT_NE(file, 0u);
  EXPECT_EQ(file >> 24, kDvKindFile);
  EXPECT_EQ(devGetDeviceHandle(file), online);
  // A file handle answers with the slot of its device, 1, not with its own, which is 0.
  EXPECT_EQ(dvGetDeviceIndex(file), 1);
  EXPECT_EQ(dvGetDeviceType(file, &error), 1);
  EXPECT_EQ(Name(file), "PCI0");
  char type[16] = {};
  dvGetNcNameFromPciCmd(file, type);
  EXPECT_STREQ(type, "ZK300BM");

  // The engine NC interface's areas lie in block 4, inside their records.
  auto* table = static_cast<_stDvTable*>(tmGetBlock(kDvBlockNumber));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(dvGetAtsifData(online), table->astDevice[1].abAtsifData);
  EXPECT_EQ(dvGetAtsifData(file), table->astFile[0].abAtsifData);
  EXPECT_EQ(dvGetPluginData(file), table->astFile[0].abPluginData);
  EXPECT_EQ(table->astFile[0].nDirectory, -1);
  EXPECT_EQ(dvGetAtsifData(0), nullptr);
}

TEST_F(DeviceTable, WrongKindAndStaleHandlesRefused) {
  std::int32_t error = -1;
  const ATS_HANDLE device = Offline("bench");
  const ATS_HANDLE file = dvOpenFile(device, "NCPRG/100", "r", &error);
  ASSERT_NE(file, 0u);
  EXPECT_EQ(dvGetPluginType(file, &error), kDvKindNcProgram);
  // A device handle where a file handle is needed, and handles made up.
  EXPECT_EQ(dvCloseFile(device), kDvErrHandle);
  // A valid handle of the wrong kind gives kDvErrNotFile here, while the made-up handles below
  // give kDvErrHandle.
  EXPECT_EQ(dvGetPluginType(device, &error), -1);
  EXPECT_EQ(error, kDvErrNotFile);
  // The variants change one part of a real handle at a time: the slot to its neighbour, the slot
  // to 255, the online bit, and the kind. Each must be refused, so a match in the remaining bits
  // is not enough.
  for (ATS_HANDLE made_up : {0u, 0x81000000u, 0x81000001u, 0x82000000u, file ^ 0x10000u, file | 0x00FF0000u,
                             device ^ 1u, 0x83000000u | (file & 0xFFFFFFu)}) {
    EXPECT_EQ(dvGetPluginType(made_up, &error), -1) << std::hex << made_up;
    EXPECT_EQ(error, kDvErrHandle) << std::hex << made_up;
    EXPECT_EQ(dvGetAtsifData(made_up), nullptr) << std::hex << made_up;
  }
  // The answer 0 is also the type of a valid offline device, so a caller has to look at the error
  // to tell them apart.
  EXPECT_EQ(dvGetDeviceType(device ^ 1u, &error), 0);
  EXPECT_EQ(error, kDvErrHandle);
  // A closed file's handle stays refused, also once its slot is used again.
  ASSERT_EQ(dvCloseFile(file), 0);
  EXPECT_EQ(dvCloseFile(file), kDvErrHandle);
  const ATS_HANDLE again = dvOpenFile(device, "NCPRG/100", "w", &error);
  // The upper 16 bits agree, so the difference must lie in the lower 16. That part is what makes
  // the old handle stale when its slot is reused.
  EXPECT_EQ(again >> 16, file >> 16) << "same kind and slot";
  EXPECT_NE(again, file);
  EXPECT_EQ(dvGetPluginData(file), nullptr);
  EXPECT_NE(dvGetPluginData(again), nullptr);
  // Closing a device closes its files; its handle is stale afterwards.
  ASSERT_EQ(dvCloseDevice(device), 0);
  EXPECT_EQ(dvGetPluginData(again), nullptr);
  const ATS_HANDLE reopened = Offline("bench");
  // The new device has the old name and slot 0 again, yet the old handle is still refused.
  EXPECT_EQ(dvGetDeviceIndex(reopened), 0);
  EXPECT_EQ(dvGetDeviceIndex(device), -1);
  EXPECT_EQ(dvCloseDevice(device), kDvErrHandle);
}

// The connection generation moves on whenever a record is opened or closed
// (a device connected, disconnected or connected again, a file or mirror
// handle made or given back) and when the table is made afresh, and only
// then: whoever kept what a handle named may rely on it while it stands.
TEST_F(DeviceTable, TheConnectionGenerationMovesWithEveryOpenAndClose) {
  std::int32_t error = -1;
  std::uint64_t seen = dvGetConnectionGeneration();
  EXPECT_NE(seen, 0u);
  // Each call compares with the value seen last and then keeps the new one, so a check covers just
  // the steps since the previous check. The test is for a higher value, not merely a different
  // one.
  auto moved = [&seen]() {
    const std::uint64_t now = dvGetConnectionGeneration();
    const bool advanced = now > seen;
    seen = now;
    return advanced;
  };
  const ATS_HANDLE device = dvOpenDevice("127.0.0.1", &error);
  ASSERT_NE(device, 0u);
  EXPECT_TRUE(moved()) << "connect";
  // Reading and setting properties leaves it.
  char name[49] = {};
  EXPECT_EQ(dvGetDeviceName(device, name, 48), 0);
  EXPECT_EQ(dvGetDeviceType(device, &error), 1);
  EXPECT_NE(dvGetAtsifData(device), nullptr);
  EXPECT_EQ(dvSetDeviceComment(device, "lathe"), 0);
  EXPECT_FALSE(moved());
  const ATS_HANDLE file = dvOpenFile(device, "NCDataSampling", nullptr, &error);
  ASSERT_NE(file, 0u);
  EXPECT_TRUE(moved()) << "file opened";
  EXPECT_EQ(dvCloseFile(file), 0);
  EXPECT_TRUE(moved()) << "file closed";
  EXPECT_EQ(dvCloseFile(file), kDvErrHandle);
  // The second close of the same file changes no record, so whatever was kept from before it
  // remains valid.
  EXPECT_FALSE(moved()) << "a refused close";
  EXPECT_EQ(dvCloseDevice(device), 0);
  EXPECT_TRUE(moved()) << "disconnect";
  const ATS_HANDLE again = dvOpenDevice("127.0.0.1", &error);
  ASSERT_NE(again, 0u);
  EXPECT_TRUE(moved()) << "connected again";
  const ATS_HANDLE offline = Offline("bench");
  EXPECT_TRUE(moved()) << "an offline device";
  const ATS_HANDLE program = dvOpenFile(offline, "NCPRG/100", "r", &error);
  ASSERT_NE(program, 0u);
  EXPECT_TRUE(moved());
  const ATS_HANDLE mirror = dvOpenNCFile(program, "NCPRG/100", "r", &error);
  ASSERT_NE(mirror, 0u) << error;
  EXPECT_TRUE(moved()) << "mirror opened";
  EXPECT_EQ(dvCloseNCFile(mirror), 0);
  EXPECT_TRUE(moved()) << "mirror closed";
  // A release of every engine block empties the table: the next table is
  // a new one.
  tmReleaseAll();
  // A handle from the released table must not match anything in the new one, and the generation
  // goes on rising across the release instead of starting over.
  EXPECT_EQ(dvGetDeviceType(again, &error), 0);
  EXPECT_EQ(error, kDvErrHandle);
  EXPECT_TRUE(moved()) << "the table made afresh";
}

TEST_F(DeviceTable, OpenFileModesAndSlots) {
  std::int32_t error = -1;
  const ATS_HANDLE device = Offline("bench");
  // Which modes are accepted depends on the name: this one refuses \"r\", a program under NCPRG
  // takes \"r\" and \"w\" but not \"a\", and FreqRsps opens with no mode at all.
  EXPECT_EQ(dvOpenFile(device, "VelocityLoopAdjust", "r", &error), 0u);
  EXPECT_EQ(error, kDvErrMode);
  EXPECT_EQ(dvOpenFile(device, "NCPRG/100", "a", &error), 0u);
  EXPECT_EQ(error, kDvErrMode);
  EXPECT_EQ(dvOpenFile(device, "NCFILE/x", "r", &error), 0u);
  EXPECT_EQ(error, kDvErrMode);
  EXPECT_EQ(dvOpenFile(device, nullptr, nullptr, &error), 0u);
  EXPECT_EQ(error, kDvErrName);
  EXPECT_EQ(dvOpenFile(0, "FreqRsps", nullptr, &error), 0u);
  EXPECT_EQ(error, kDvErrHandle);
  ATS_HANDLE files[kDvMaxFiles];
  // All kDvMaxFiles opens succeed, which also shows that the refused ones above used up no slot.
  // The assignment inside the macro keeps the handle while checking it.
  for (auto& f : files) ASSERT_NE(f = dvOpenFile(device, "C:\\a.txt", "w", &error), 0u);
  EXPECT_EQ(dvGetPluginType(files[0], &error), kDvKindPcFile);
  EXPECT_EQ(dvOpenFile(device, "FreqRsps", nullptr, &error), 0u);
  EXPECT_EQ(error, kDvErrNoFileSlot);
}

TEST_F(DeviceTable, FirstErrorWins) {
  std::int32_t error = -1;
  const ATS_HANDLE device = Offline("bench");
  const ATS_HANDLE file = dvOpenFile(device, "FreqRsps", nullptr, &error);
  std::int16_t code = -1;
  EXPECT_EQ(dvGetErrCode(file, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dvSetErrCode(file, 7), 0);
  // The second code is accepted with result 0 but does not replace the first, so the original
  // cause of a failure is what remains readable.
  EXPECT_EQ(dvSetErrCode(file, 9), 0);
  EXPECT_EQ(dvGetErrCode(file, &code), 0);
  EXPECT_EQ(code, 7);
  // On a device handle the call succeeds and keeps nothing. The variable still held 7, so the 0
  // read below was written by dvGetErrCode.
  EXPECT_EQ(dvSetErrCode(device, 3), 0);
  EXPECT_EQ(dvGetErrCode(device, &code), 0);
  EXPECT_EQ(code, 0);
}

TEST_F(DeviceTable, FixedWidthTextsReadWithTheirBound) {
  const ATS_HANDLE device = Offline("bench");
  // Texts of 32 characters fill their fields completely and leave no room for a terminator, so a
  // reader must stop at the field's width. The 8 characters of \"overflow\" are cut off without an
  // error.
  const std::string type(32, 'T'), version(32, 'V'), serial(32, 'S');
  ASSERT_EQ(dvSetTypeName(device, type.c_str()), 0);
  ASSERT_EQ(dvSetSWVersion(device, (version + "overflow").c_str()), 0);
  ASSERT_EQ(dvSetNCSerialNumber(device, serial.c_str()), 0);
  char buffer[128];
  ASSERT_EQ(dvGetTypeName(device, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(std::string(buffer), type) << "not run together with the version";
  ASSERT_EQ(dvGetSWVersion(device, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(std::string(buffer), version);
  // The 32 characters need a 33rd byte for the terminator; a buffer that is too small is refused,
  // not filled with a shortened text.
  EXPECT_EQ(dvGetSWVersion(device, buffer, 32), kDvErrBufferSize);
  EXPECT_EQ(dvGetSWVersion(device, buffer, 33), 0);
  // A buffer exactly as long as the name is too small.
  EXPECT_EQ(dvGetDeviceName(device, buffer, 5), kDvErrBufferSize);
  EXPECT_EQ(dvGetDeviceName(device, buffer, 6), 0);
  EXPECT_EQ(dvGetDeviceName(device, nullptr, 6), kDvErrArgument);
  EXPECT_EQ(dvGetDeviceName(device, buffer, 0), kDvErrArgument);
  EXPECT_EQ(dvGetDeviceName(0, buffer, 6), kDvErrHandle);
  EXPECT_EQ(dvSetTypeName(device, nullptr), kDvErrArgument);

  EXPECT_EQ(dvSetNcMakerCode(device, 'X'), kDvErrArgument);
  // Just the low byte of the argument counts: 0x100 | 'M' is taken as 'M'.
  EXPECT_EQ(dvSetNcMakerCode(device, 0x100 | 'M'), 0);
  char maker = 0;
  EXPECT_EQ(dvGetNcMakerCode(device, &maker), 0);
  EXPECT_EQ(maker, 'M');

  // The device list record uses the same bounds.
  std::int32_t error = -1;
  void* list = dvGetDeviceList(buffer, sizeof(buffer), &error);
  ASSERT_NE(list, nullptr);
  // The record joins six fields with tabs, 114 characters here, which fits the buffer of 128 with
  // its terminator.
  EXPECT_EQ(std::string(buffer), "bench\t" + type + "\t" + version + "\t" + serial + "\tcomment\tM");
}

TEST_F(DeviceTable, FilePropertiesStayInTheirFields) {
  std::int32_t error = -1;
  const ATS_HANDLE device = Offline("bench");
  const ATS_HANDLE file = dvOpenFile(device, "NCDataSampling", nullptr, &error);
  // The symbol is cut to three letters, so reading it back takes a buffer of 4.
  EXPECT_EQ(dvSetSymbol(file, "vlapn"), 0);
  char symbol[8];
  EXPECT_EQ(dvGetSymbol(file, symbol, 3), kDvErrBufferSize);
  EXPECT_EQ(dvGetSymbol(file, symbol, 4), 0);
  EXPECT_STREQ(symbol, "vla");
  const std::string path(300, 'p');
  EXPECT_EQ(dvSetPrgFilePath(file, path.c_str()), 0);
  // A path of 300 characters is shortened to 259 without an error, so a caller that needs the full
  // path has to check its length first.
  EXPECT_EQ(std::strlen(dvGetPrgFilePath(file)), 259u);
  std::uint8_t data[kDvPluginDataSize + 1] = {1, 2, 3};
  EXPECT_EQ(dvSetPluginData(file, data, kDvPluginDataSize + 1), kDvErrArgument);
  // A length of 0 and a length above the field give different errors, and neither may touch the
  // data.
  EXPECT_EQ(dvSetPluginData(file, data, 0), kDvErrBufferSize);
  EXPECT_EQ(dvSetPluginData(file, data, 3), 0);
  EXPECT_EQ(static_cast<std::uint8_t*>(dvGetPluginData(file))[2], 3);
  EXPECT_EQ(dvGetPluginDataBufSize(), 4096);
  std::FILE* stream = std::tmpfile();
  EXPECT_EQ(dvSetPCFileHandle(file, stream), 0);
  EXPECT_EQ(dvGetPCFileHandle(file), stream);
  EXPECT_EQ(dvSetNCFileHandle(file, 42), 0);
  EXPECT_EQ(dvGetNCFileHandle(file), 42);
  // The variable starts at 0 so that the -1 of a file without a directory must come from the call.
  std::int32_t directory = 0;
  EXPECT_EQ(dvGetDirectoryHandle(file, &directory), 0);
  EXPECT_EQ(directory, -1);
  EXPECT_EQ(dvSetDirectoryHandle(file, 5), 0);
  EXPECT_EQ(dvGetDirectoryHandle(file, &directory), 0);
  EXPECT_EQ(directory, 5);
  ASSERT_EQ(dvCloseFile(file), 0);
  // The new file takes over the freed record, which must have been cleared. The stream itself is
  // still the test's own to close, since closing the file handle leaves it open.
  const ATS_HANDLE next = dvOpenFile(device, "NCDataSampling", nullptr, &error);
  EXPECT_EQ(dvGetPCFileHandle(next), nullptr) << "nothing of the closed file is left";
  std::fclose(stream);
}

TEST_F(DeviceTable, DeviceListInSlotOrder) {
  ATS_HANDLE h[6];
  for (int i = 0; i < 6; ++i) h[i] = Offline("d" + std::to_string(i));
  // Slots 2 and 5 remain, so the walk has to skip gaps at the start and in the middle.
  for (int i : {0, 1, 3, 4}) ASSERT_EQ(dvCloseDevice(h[i]), 0);
  char buffer[64];
  std::int32_t error = -1;
  void* list = dvGetDeviceList(buffer, sizeof(buffer), &error);
  ASSERT_NE(list, nullptr);
  // Texts that were not set are empty but keep their tabs, so a field's position in the record is
  // fixed.
  EXPECT_EQ(std::string(buffer), "d2\t\t\t\tcomment\t");
  EXPECT_EQ(dvGetNextDeviceList(list, buffer, sizeof(buffer), &error), 1);
  EXPECT_EQ(std::string(buffer).substr(0, 3), "d5\t");
  // The end of the list is a 0 with error 0; the two calls below also answer 0, but with an error
  // set.
  EXPECT_EQ(dvGetNextDeviceList(list, buffer, sizeof(buffer), &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dvGetNextDeviceList(nullptr, buffer, sizeof(buffer), &error), 0);
  EXPECT_EQ(error, kDvErrHandle);
  EXPECT_EQ(dvGetNextDeviceList(buffer, buffer, sizeof(buffer), &error), 0);
  EXPECT_EQ(error, kDvErrArgument);
  EXPECT_EQ(dvGetDeviceList(buffer, 10, &error), nullptr);
  EXPECT_EQ(error, kDvErrBufferSize);
  EXPECT_EQ(dvGetDeviceList(nullptr, 10, &error), nullptr);
  EXPECT_EQ(error, kDvErrArgument);
  for (int i : {2, 5}) dvCloseDevice(h[i]);
  // An empty table gives a null list and error 0, so null alone does not mean failure.
  EXPECT_EQ(dvGetDeviceList(buffer, sizeof(buffer), &error), nullptr);
  EXPECT_EQ(error, 0);
}

}  // namespace

TEST_F(DeviceTable, RozEntriesTellWhichConvertedDataIsLoaded) {
  std::int32_t error = 0;
  const ATS_HANDLE device = dvCreateVirtualDevice("offline", "", &error);
  ASSERT_NE(device, 0u);
  const ATS_HANDLE file = dvOpenFile(device, "FreqRsps", nullptr, &error);
  ASSERT_NE(file, 0u);
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(dvGetAtsSmpFileFlg(device, kind), 0) << kind;
  // A path without the loaded flag is not loaded data.
  ASSERT_EQ(dvSetAtsFilePath(device, 2, "/data/freq.ats", 7, 8), 0);
  // The flag decides, not the path: slot 2 has a path by now, and kind 1 is still reported as not
  // loaded.
  EXPECT_EQ(dvGetAtsSmpFileFlg(device, 1), 0);
  ASSERT_EQ(dvSetAtsLoadFlg(file, 2, 1), 0);  // any handle of the device
  EXPECT_EQ(dvGetAtsSmpFileFlg(file, 1), 1);  // slot 2 loaded, slot 1 free
  // Slot 2 counts for kind 1, and kinds 0 and 2 are not affected by it.
  EXPECT_EQ(dvGetAtsSmpFileFlg(device, 0), 0);
  EXPECT_EQ(dvGetAtsSmpFileFlg(device, 2), 0);
  // A new path leaves the flag as it is.
  ASSERT_EQ(dvSetAtsFilePath(device, 2, std::string(400, 'p').c_str(), 1, 2), 0);
  EXPECT_EQ(dvGetAtsSmpFileFlg(device, 1), 1);

  struct Refused {
    std::int32_t slot, flag, code;
  };
  // Slots 5 and -1 lie outside the range, and a flag of 2 or -1 is refused instead of being read
  // as set.
  for (const Refused& r : {Refused{5, 1, kDvErrArgument}, Refused{-1, 1, kDvErrArgument}, Refused{0, 2, kDvErrArgument},
                           Refused{0, -1, kDvErrArgument}})
    EXPECT_EQ(dvSetAtsLoadFlg(device, r.slot, r.flag), r.code) << r.slot << " " << r.flag;
  EXPECT_EQ(dvSetAtsFilePath(device, 5, "x", 0, 0), kDvErrArgument);
  EXPECT_EQ(dvSetAtsFilePath(device, 0, nullptr, 0, 0), kDvErrArgument);
  EXPECT_EQ(dvSetAtsFilePath(0, 0, "x", 0, 0), kDvErrHandle);
  // An unknown kind and a made-up handle answer 0, the same as data that is not loaded, because
  // this function has no way to report an error.
  EXPECT_EQ(dvGetAtsSmpFileFlg(device, 3), 0);
  EXPECT_EQ(dvGetAtsSmpFileFlg(0x81FF0001u, 1), 0);
  // Closing the device clears its entries.
  ASSERT_EQ(dvCloseDevice(device), 0);
  // The same name opened again must not inherit the loaded flag of the closed device.
  const ATS_HANDLE again = dvCreateVirtualDevice("offline", "", &error);
  EXPECT_EQ(dvGetAtsSmpFileFlg(again, 1), 0);
}
