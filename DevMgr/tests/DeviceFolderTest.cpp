// The device data folder: its tree made at open and deleted at close, the
// NC-file mirror, the NC-data and data-set header records, and the
// directory list. Every test keeps HOME, the documents folder and ROZ.ini
// in a temporary folder of its own.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "DevMgr/devhub_rules.h"
#include "device_folder.h"
#include "tunemm/tunemm32.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// also proves that the file exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Does not create parent folders and reports no failure. Binary mode keeps the byte counts exact,
// which the tests on record sizes rely on.
void WriteAll(const fs::path& path, const std::string& bytes, bool append = false) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << bytes;
}

// A data-set header record of the given kind, the rest zero.
std::string HeaderRecord(int kind) {
  // The explicit length matters: the record consists mostly of NUL bytes, and the tests take 160
  // bytes as the size of one header record.
  std::string record(160, '\0');
  record[0] = static_cast<char>(kind);
  return record;
}

// Gives each test an empty block 4 and a folder tree of its own. The helpers open devices, files
// and mirrors through the exported calls and check that the error code was set to 0, so a test
// body deals with the behaviour it is about.
class DeviceFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The device table lives in a block of the memory manager and would otherwise carry open
    // records over from a test that ran before in the same process.
    tmReleaseAll();
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp") + "/kyr-devfolder-XXXXXX";
    // mkdtemp replaces the X characters in the string itself, so base_ can be taken from the
    // pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    fs::create_directories(base_ / "home");
    fs::create_directories(base_ / "prog");
    Keep("HOME", (base_ / "home").c_str());
    // The documents folder is named but not created, so a test can tell whether the library made
    // anything below it.
    Keep("XDG_DOCUMENTS_DIR", (base_ / "docs").c_str());
    Keep("KYR_PROGRAM_DIR", (base_ / "prog").c_str());
    // Needs the program folder made above, since ROZ.ini is written into it.
    Suppress(false);
  }
  void TearDown() override {
    tmReleaseAll();
    // Restored in reverse, so that a variable kept twice ends with its oldest value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
    fs::remove_all(base_);
  }

  // An unset variable is saved as nullopt and not as an empty text, because TearDown has to unset
  // it again instead of setting it to "".
  void Keep(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value, 1);
  }
  // FileSuppression as the next device open reads it.
  void Suppress(bool on) { WriteAll(base_ / "prog" / "ROZ.ini", on ? "[DevMgr]\n" : "[DevMgr]\nFileSuppression=0\n"); }

  fs::path Root() const { return base_ / "docs" / "Kyrolith" / "Device"; }
  // Folder numbers start at 1 while device indexes start at 0: the device with index 0 uses
  // "Device1". The device must still be open when this is called, so tests that check after a
  // close keep the path beforehand.
  fs::path Folder(ATS_HANDLE device) const { return Root() / ("Device" + std::to_string(dvGetDeviceIndex(device) + 1)); }

  ATS_HANDLE Online() {
    // Starts at -1 so that a call which leaves the code unset is noticed.
    std::int32_t error = -1;
    const ATS_HANDLE h = dvOpenDevice("PCI0", &error);
    EXPECT_EQ(error, 0);
    return h;
  }
  // The second argument of the open is the same in all tests; an offline device is what the
  // replaying tests need, since reads are refused on an online one.
  ATS_HANDLE Offline(const char* name = "replay") {
    std::int32_t error = -1;
    const ATS_HANDLE h = dvCreateVirtualDevice(name, "c", &error);
    EXPECT_EQ(error, 0);
    return h;
  }
  static ATS_HANDLE File(ATS_HANDLE device, const char* name) {
    std::int32_t error = -1;
    const ATS_HANDLE h = dvOpenFile(device, name, nullptr, &error);
    EXPECT_EQ(error, 0) << name;
    return h;
  }
  // Opens no file on disk. A test that expects a failing access has to look at the first read or
  // write.
  static ATS_HANDLE Mirror(ATS_HANDLE file, const char* name, const char* mode) {
    std::int32_t error = -1;
    const ATS_HANDLE h = dvOpenNCFile(file, name, mode, &error);
    EXPECT_EQ(error, 0) << name;
    return h;
  }
  // Writes the text with its terminator; the count of bytes written goes to count_.
  std::int32_t Write(ATS_HANDLE mirror, const std::string& text) {
    // The length includes the terminator, as dvWriteNCFile demands: "G01 X1" has six characters
    // and is written as seven bytes.
    return dvWriteNCFile(mirror, text.c_str(), static_cast<std::int32_t>(text.size() + 1), &count_);
  }
  // Every record of a listing, from the first to the end.
  static std::vector<std::string> List(ATS_HANDLE handle, const char* folder, std::int32_t* error = nullptr) {
    std::vector<std::string> records;
    char buffer[400] = {};
    std::int32_t code = -1;
    void* list = dvGetDirectoryList(handle, folder, buffer, sizeof buffer, &code);
    if (error != nullptr) *error = code;
    if (list == nullptr) return records;
    records.push_back(buffer);
    while (dvGetNextDirectoryList(list, buffer, sizeof buffer, &code) == 1) records.push_back(buffer);
    EXPECT_EQ(code, 0);
    return records;
  }

  // Written by Write alone; the tests that call the exports directly use a count of their own.
  std::int32_t count_ = -1;
  fs::path base_;
  // Pairs of a variable and its former value, in the order of the Keep calls.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DeviceFolder, TreeMadeAtOpenAndDeletedAtClose) {
  // A tree left by an earlier run in the slot's folder is replaced.
  fs::create_directories(Root() / "Device1" / "old");
  WriteAll(Root() / "Device1" / "old" / "stale.bin", "x");
  // The first open takes index 0 and so meets the stale "Device1" tree; the offline device gets
  // "Device2". Both kinds of device receive the same three folders.
  const ATS_HANDLE online = Online();
  const ATS_HANDLE offline = Offline();
  for (ATS_HANDLE device : {online, offline}) {
    for (const char* sub : {"DirData/NCPRG", "DirData/NCMDI", "NCData"})
      EXPECT_TRUE(fs::is_directory(Folder(device) / sub)) << Folder(device) / sub;
  }
  EXPECT_FALSE(fs::exists(Root() / "Device1" / "old"));
  EXPECT_TRUE(fs::is_directory(Root() / "Device2"));
  const auto* table = static_cast<const _stDvTable*>(tmGetBlock(kDvBlockNumber));
  // The root is kept in the table with a trailing slash, so names can be appended to it directly.
  EXPECT_EQ(std::string(table->szFolderRoot), Root().string() + "/");

  // Closing one device must leave the folder of the other alone, which is why the two are closed
  // one at a time with checks in between.
  ASSERT_EQ(dvCloseDevice(online), 0);
  EXPECT_FALSE(fs::exists(Root() / "Device1"));
  EXPECT_TRUE(fs::exists(Root() / "Device2"));
  ASSERT_EQ(dvCloseDevice(offline), 0);
  EXPECT_FALSE(fs::exists(Root() / "Device2"));
}

TEST_F(DeviceFolder, ADeviceWithoutItsFolderIsNotOpened) {
  // The documents folder is a plain file: no folder can be made below it.
  WriteAll(base_ / "docs", "not a folder");
  std::int32_t error = -1;
  // Both ways of opening must fail with the same code and no handle. The checks after them prove
  // that the failed opens left no record behind in the table.
  EXPECT_EQ(dvOpenDevice("PCI0", &error), 0u);
  EXPECT_EQ(error, kDvErrDeviceName);
  EXPECT_EQ(dvCreateVirtualDevice("replay", "c", &error), 0u);
  EXPECT_EQ(error, kDvErrDeviceName);
  EXPECT_EQ(dvIsOpenOnlineDevice(), 0);
  char buffer[64];
  EXPECT_EQ(dvGetDeviceList(buffer, sizeof buffer, &error), nullptr) << "the slots are free again";
}

TEST_F(DeviceFolder, DeletingNeverFollowsALink) {
  const fs::path outside = base_ / "outside";
  fs::create_directories(outside / "keep");
  WriteAll(outside / "file.txt", "mine");
  WriteAll(outside / "keep" / "deep.txt", "mine too");

  const ATS_HANDLE device = Offline();
  const fs::path folder = Folder(device);
  // One link to a folder and one to a file: following the first would empty the outside folder,
  // following the second would reach a single file.
  fs::create_symlink(outside, folder / "DirData" / "NCPRG" / "dirlink");
  fs::create_symlink(outside / "file.txt", folder / "NCData" / "filelink");
  ASSERT_EQ(dvCloseDevice(device), 0);
  // symlink_status looks at the entry itself. A plain exists would follow a link and could miss
  // one that is left behind with its target gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  // The device folder itself a link to a folder elsewhere: only the link goes.
  const ATS_HANDLE again = Offline();
  const fs::path linked = Folder(again);
  fs::remove_all(linked);
  fs::create_directory_symlink(outside, linked);
  ASSERT_EQ(dvCloseDevice(again), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(linked)));

  // Both contents are compared, at the top and one level down, because a deletion that went
  // through the links could have removed either.
  EXPECT_EQ(ReadAll(outside / "file.txt"), "mine");
  EXPECT_EQ(ReadAll(outside / "keep" / "deep.txt"), "mine too");
}

TEST_F(DeviceFolder, SuppressionMakesNoFile) {
  // Set before the device is opened, since the setting is read at that time.
  Suppress(true);
  const ATS_HANDLE device = Online();
  const ATS_HANDLE file = File(device, "NCPRG/1000");
  const ATS_HANDLE mirror = Mirror(file, "NCPRG/1000", "w");
  ASSERT_NE(mirror, 0u);
  // The write reports success with a count of 0: dvWriteNCFile returns before it opens the mirror
  // file. Callers that check only the code work on unchanged.
  EXPECT_EQ(Write(mirror, "G01 X1"), 0);
  EXPECT_EQ(count_, 0) << "nothing written";
  EXPECT_EQ(dvSetNCData(file, 1, 1, 1, 0, "10"), 0);
  std::int32_t error = -1;
  // The listing is the one call here that fails, as there is no folder to list. The buffer may be
  // null because the folder is refused first.
  EXPECT_EQ(dvGetDirectoryList(device, "NCPRG/", nullptr, 0, &error), nullptr);
  EXPECT_EQ(error, kDvErrFolder);
  EXPECT_EQ(dvCloseFile(file), 0);
  EXPECT_EQ(dvCloseDevice(device), 0);
  // Not even the documents folder may appear, neither at open nor at close.
  EXPECT_FALSE(fs::exists(base_ / "docs"));
}

TEST_F(DeviceFolder, MirrorNamesStayInTheirFolder) {
  struct Case { const char* name; const char* mirror; };  // mirror null: refused with 4
  const Case cases[] = {
      {"NCPRG/1000", "DirData/NCPRG/1000.PRG"},
      {"NCPRG/1000/S1", "DirData/NCPRG/1000.PRG"},
      {"NCPRG/1000/S2", "DirData/NCPRG/1000_S2.PRG"},
      {"NCMDI/MDI1", "DirData/NCMDI/MDI1.PRG"},
      {"NCPRG/../../x", nullptr},
      {"NCPRG/..", nullptr},
      {"NCPRG/1000/..", nullptr},
      {"NCPRG/a\\..\\b", nullptr},
      {"NCPRG/1000/S2/more", nullptr},
      {"NCPRG/", nullptr},
      {"NCPRG//1000", nullptr},
      {"NCPRG", nullptr},
  };
  const ATS_HANDLE device = Online();
  for (const Case& c : cases) {
    // A new file record for each case, because a record accepts one mirror at a time and a mirror
    // opened by an earlier case would block the next.
    const ATS_HANDLE file = File(device, "NCPRG/1000");
    std::int32_t error = -1;
    const ATS_HANDLE mirror = dvOpenNCFile(file, c.name, "w", &error);
    if (c.mirror == nullptr) {
      EXPECT_EQ(mirror, 0u) << c.name;
      EXPECT_EQ(error, kDvErrName) << c.name;
    } else {
      ASSERT_NE(mirror, 0u) << c.name;
      // The record keeps the name as given, with its token, and not the mirror path made from it.
      EXPECT_EQ(std::string(dvGetPrgFilePath(file)), c.name);
      EXPECT_EQ(Write(mirror, "G01 X1"), 0) << c.name;
      EXPECT_EQ(count_, 7) << c.name;
      // The first two cases share "1000.PRG", yet the second finds 7 bytes and not 14: a newly
      // opened mirror starts its file afresh. The bytes are there while the mirror is still open.
      EXPECT_EQ(ReadAll(Folder(device) / c.mirror), std::string("G01 X1", 7)) << c.name;
    }
    ASSERT_EQ(dvCloseFile(file), 0);
  }
  // Nothing was written beside the device folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()), 1);

  // Nor through a link that takes the place of a mirror folder.
  const fs::path outside = base_ / "outside";
  fs::create_directories(outside);
  fs::remove_all(Folder(device) / "DirData" / "NCPRG");
  fs::create_directory_symlink(outside, Folder(device) / "DirData" / "NCPRG");
  const ATS_HANDLE file = File(device, "NCPRG/1000");
  // The open still succeeds, as it checks only the name. The link is met at the first write, which
  // must fail without creating anything in the outside folder.
  const ATS_HANDLE mirror = Mirror(file, "NCPRG/1000", "w");
  EXPECT_EQ(Write(mirror, "G01 X1"), kDvErrMirrorWrite);
  EXPECT_TRUE(fs::is_empty(outside));
  ASSERT_EQ(dvCloseDevice(device), 0);
}

TEST_F(DeviceFolder, FiftyMappingsAtOnceAndNoSharing) {
  const ATS_HANDLE device = Offline();
  const fs::path folder = Folder(device);
  // Prepared before the slots run out, so the reads below fail for want of a slot and not for want
  // of a file.
  WriteAll(folder / "DataHeader.bin", HeaderRecord(0));
  WriteAll(folder / "NCData/OtherParaData.bin", std::string(80, '\x01'));
  std::vector<_stDvMappedFile> held(50);
  for (std::size_t i = 0; i < held.size(); ++i) {
    const fs::path path = folder / ("f" + std::to_string(i));
    WriteAll(path, "x");
    // Each state needs its own file, because a file that is already open cannot be opened again.
    ASSERT_TRUE(devhub::OpenForReading(path, &held[i])) << i;
  }
  // Every slot is taken: reads fail with the code of their export.
  const ATS_HANDLE file = File(device, "NCPRG/1000");
  char value[64] = {};
  EXPECT_EQ(dvGetNCData(file, 1, 1, 1, 0, value, sizeof value), kDvErrHandle);
  // A listing that cannot read the header returns one empty record, just as it does when there is
  // no header at all.
  EXPECT_EQ(List(device, "/"), std::vector<std::string>({"\t\t"})) << "the header cannot be read";
  _stDvMappedFile more{};
  EXPECT_FALSE(devhub::OpenForReading(folder / "DataHeader.bin", &more));

  // A slot given back serves the next read; a file open once cannot be
  // opened a second time until it is closed.
  devhub::CloseDeviceFile(&held[7]);
  // Takes the slot that state 7 gave back, and the mapped size is that of one whole header record.
  ASSERT_TRUE(devhub::OpenForReading(folder / "DataHeader.bin", &more));
  EXPECT_EQ(devhub::MappedBytes(more).size(), 160u);
  // Frees another slot first. The two refusals that follow are then due to the file being open
  // already and not to a lack of slots.
  devhub::CloseDeviceFile(&held[8]);
  _stDvMappedFile second{};
  EXPECT_FALSE(devhub::OpenForReading(folder / "DataHeader.bin", &second));
  EXPECT_FALSE(devhub::OpenForAppending(folder / "DataHeader.bin", false, &second));
  devhub::CloseDeviceFile(&more);
  EXPECT_EQ(List(device, "/"), std::vector<std::string>({"VelocityLoopAdjust\t\t"}));
  // An empty file cannot be mapped.
  WriteAll(folder / "empty", "");
  // Slots are free at this point, so the failure comes from the empty file.
  EXPECT_FALSE(devhub::OpenForReading(folder / "empty", &second));
  // States 7 and 8 are closed a second time here, so CloseDeviceFile has to accept a state that is
  // already closed.
  for (_stDvMappedFile& state : held) devhub::CloseDeviceFile(&state);
  ASSERT_EQ(dvCloseDevice(device), 0);
}

TEST_F(DeviceFolder, MirrorArgumentsAndModes) {
  const ATS_HANDLE online = Online();
  const ATS_HANDLE offline = Offline();
  const ATS_HANDLE written = File(online, "NCPRG/1000");
  const ATS_HANDLE read = File(offline, "NCPRG/1000");
  struct Case { ATS_HANDLE handle; const char* name; const char* mode; std::int32_t error; };
  const Case cases[] = {
      {written, nullptr, "w", kDvErrName},
      {written, "NCPRG/1000", "a", kDvErrMode},
      {written, "NCPRG/1000", "r", kDvErrMode},     // an online device only records
      {written, "NCPRG/1000", nullptr, kDvErrMode},  // null is "r"
      {read, "NCPRG/1000", "w", kDvErrMode},        // an offline device only replays
      {online, "NCPRG/1000", "w", kDvErrHandle},    // a device is no file
      {0, "NCPRG/1000", "w", kDvErrHandle},
  };
  // No case may claim a mirror record: if one did, the proper open after the loop would be refused
  // for the same file. The device handle passes the mode test and fails later, where a file record
  // is needed.
  for (const Case& c : cases) {
    std::int32_t error = -1;
    EXPECT_EQ(dvOpenNCFile(c.handle, c.name, c.mode, &error), 0u) << c.name << " " << (c.mode ? c.mode : "null");
    EXPECT_EQ(error, c.error) << c.name << " " << (c.mode ? c.mode : "null");
  }
  const ATS_HANDLE mirror = Mirror(written, "NCPRG/1000", "w");
  std::int32_t error = -1;
  EXPECT_EQ(dvOpenNCFile(written, "NCPRG/1000", "w", &error), 0u);
  EXPECT_EQ(error, kDvErrNoFileSlot) << "one mirror per file";

  // Texts are tested within the length: four bytes without a terminator are
  // refused without a read beyond them.
  const char unterminated[4] = {'G', '0', '1', 'X'};
  std::int32_t count = -1;
  // The four refusals cover a missing terminator, a length that leaves no room for it, a length of
  // 0 and a null text. The call with handle 0 fails before its text is looked at.
  EXPECT_EQ(dvWriteNCFile(mirror, unterminated, 4, &count), kDvErrArgument);
  EXPECT_EQ(dvWriteNCFile(mirror, "G01", 3, &count), kDvErrArgument);
  EXPECT_EQ(dvWriteNCFile(mirror, "G01", 0, &count), kDvErrArgument);
  EXPECT_EQ(dvWriteNCFile(mirror, nullptr, 8, &count), kDvErrArgument);
  EXPECT_EQ(dvWriteNCFile(0, "G01", 8, &count), kDvErrHandle);
  // The count is reset to 0 before any check, so a refused call never leaves an old value in it.
  EXPECT_EQ(count, 0);
  char buffer[8] = {};
  EXPECT_EQ(dvReadNCFile(mirror, buffer, sizeof buffer, &count), kDvErrArgument) << "online";
  ASSERT_EQ(Write(mirror, "G01"), 0);
  ASSERT_EQ(Write(mirror, "X2"), 0);
  const auto* table = static_cast<const _stDvTable*>(tmGetBlock(kDvBlockNumber));
  // Holds the size of the last write, "X2" with its terminator, and not the sum. The file holds
  // both texts, 4 + 3 = 7 bytes.
  EXPECT_EQ(table->astFile[devhub::TokenSlot(written)].dwLastWrite, 3u);
  EXPECT_EQ(ReadAll(Folder(online) / "DirData/NCPRG/1000.PRG"), std::string("G01\0X2\0", 7));
  EXPECT_EQ(dvCloseNCFile(mirror), 0);
  // The first close cleared the record, so the same token no longer matches anything.
  EXPECT_EQ(dvCloseNCFile(mirror), kDvErrHandle);

  // Replayed on the offline device from its own folder, in pieces.
  WriteAll(Folder(offline) / "DirData/NCPRG/1000_S2.PRG", "G91 G01 X1 F600\nM30\n");
  const ATS_HANDLE replay = Mirror(read, "NCPRG/1000/S2", "r");
  std::string got;
  char piece[8];
  for (;;) {
    // Needed in every round: a full read leaves eight characters without a NUL, and the next call
    // would refuse such a buffer. The 20 bytes arrive as 8, 8 and 4.
    std::memset(piece, 0, sizeof piece);
    const std::int32_t code = dvReadNCFile(replay, piece, sizeof piece, &count);
    if (code != 0) {
      EXPECT_EQ(code, kDvErrMirrorRead) << "nothing left";
      break;
    }
    got.append(piece, static_cast<std::size_t>(count));
  }
  EXPECT_EQ(got, "G91 G01 X1 F600\nM30\n");
  char full[4] = {'a', 'b', 'c', 'd'};
  // The data is used up as well, but the buffer is checked first, so the argument code is the one
  // returned.
  EXPECT_EQ(dvReadNCFile(replay, full, 4, &count), kDvErrArgument);
  EXPECT_EQ(dvCloseDevice(online), 0);
  EXPECT_EQ(dvCloseDevice(offline), 0);
}

TEST_F(DeviceFolder, FunctionFileRecordedAndReplayed) {
  const ATS_HANDLE online = Online();
  const ATS_HANDLE unused = File(online, "NCDataSampling");
  const ATS_HANDLE file = File(online, "FreqRsps");
  ASSERT_EQ(dvSetPrgFilePath(file, "NCPRG/FR1"), 0);
  // "ignored" would be refused as an NC file name, having no "/". For this kind the name is not
  // checked, and the file name is built from the kind and a time.
  const ATS_HANDLE mirror = Mirror(file, "ignored", "w");
  ASSERT_EQ(Write(mirror, "sampled"), 0);
  ASSERT_EQ(dvSetNCData(file, 1, 2, 3, 0, "10"), 0);
  ASSERT_EQ(dvSetNCData(file, 1, 2, 3, 0, "20"), 0);
  // Longer than a record can keep, to see below where the value is cut.
  ASSERT_EQ(dvSetNCData(file, 1, 2, 3, 4, std::string(100, 'v').c_str()), 0);
  ASSERT_EQ(dvCloseFile(unused), 0);
  // The other file has already recorded data by now, so this also shows that its header is not
  // written until it is closed.
  EXPECT_FALSE(fs::exists(Folder(online) / "DataHeader.bin")) << "a file that recorded nothing";
  ASSERT_EQ(dvCloseFile(file), 0);

  const std::string header = ReadAll(Folder(online) / "DataHeader.bin");
  ASSERT_EQ(header.size(), 160u);
  // Reads four bytes as a little-endian number, from the highest byte down, whatever the byte
  // order of the machine.
  auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(header[at + static_cast<std::size_t>(i)]);
    return v;
  };
  EXPECT_EQ(header[0], 3);
  // Each call of dvSetNCData adds 80 bytes, also for a key recorded before: 3 * 80 = 240.
  EXPECT_EQ(word(20), 240u) << "three NC-data records";
  EXPECT_EQ(word(24), 8u) << "the last mirror write";
  EXPECT_EQ(std::string(header.c_str() + 32), "NCPRG/FR1");
  // The header holds one number for each file name: the word at 12 belongs to the mirror, the word
  // at 4 to the NC data. A replay finds both files through them.
  const std::string mirror_name = "FreqRsps_" + std::to_string(static_cast<std::int32_t>(word(12))) + ".bin";
  const std::string data_name = "FreqRsps_" + std::to_string(static_cast<std::int32_t>(word(4))) + ".bin";
  EXPECT_EQ(ReadAll(Folder(online) / "DirData" / mirror_name), std::string("sampled", 8));
  EXPECT_EQ(fs::file_size(Folder(online) / "NCData" / data_name), 240u);

  // The recordings as a restore puts them into an offline device's folder,
  // each data file with a partial last record, which is ignored.
  const ATS_HANDLE offline = Offline();
  // The folder made at open is removed first, so the copy holds nothing but the recordings.
  fs::remove_all(Folder(offline));
  fs::copy(Folder(online), Folder(offline), fs::copy_options::recursive);
  // 100 of the 160 bytes of a header, and below 40 of the 80 bytes of a data record. A search from
  // the end has to skip these remains.
  WriteAll(Folder(offline) / "DataHeader.bin", HeaderRecord(3).substr(0, 100), true);
  WriteAll(Folder(offline) / "NCData" / data_name, std::string(40, '\x01'), true);
  const ATS_HANDLE replay = File(offline, "FreqRsps");
  char value[64] = {};
  ASSERT_EQ(dvGetNCData(replay, 1, 2, 3, 0, value, sizeof value), 0);
  EXPECT_STREQ(value, "20") << "the newest record of a key";
  ASSERT_EQ(dvGetNCData(replay, 1, 2, 3, 4, value, sizeof value), 0);
  // 63 characters and the terminator fill the 64 bytes of the buffer.
  EXPECT_EQ(std::string(value), std::string(63, 'v'));
  EXPECT_EQ(dvGetNCData(replay, 1, 2, 3, 5, value, sizeof value), kDvErrNotRecorded);
  const ATS_HANDLE back = Mirror(replay, "ignored", "r");
  char read[16] = {};
  std::int32_t count = -1;
  ASSERT_EQ(dvReadNCFile(back, read, sizeof read, &count), 0);
  // Seven characters and the recorded terminator; the buffer had room for 16.
  EXPECT_EQ(count, 8);
  EXPECT_STREQ(read, "sampled");
  ASSERT_EQ(dvCloseDevice(offline), 0);
  ASSERT_EQ(dvCloseDevice(online), 0);
}

TEST_F(DeviceFolder, NcDataArguments) {
  const ATS_HANDLE online = Online();
  const ATS_HANDLE offline = Offline();
  const ATS_HANDLE written = File(online, "NCPRG/1000");
  const ATS_HANDLE read = File(offline, "VelocityLoopAdjust");
  struct SetCase { ATS_HANDLE handle; std::int32_t k1, k2, k3, k4; const char* value; std::int32_t code; };
  // The first three keys must be at least 1 and the fourth at least 0. Only the first row is
  // valid, which the file size checked after the loop relies on.
  const SetCase sets[] = {
      {written, 1, 1, 1, 0, "5", 0},
      {written, 0, 1, 1, 0, "5", kDvErrArgument},
      {written, 1, 0, 1, 0, "5", kDvErrArgument},
      {written, 1, 1, 0, 0, "5", kDvErrArgument},
      {written, 1, 1, 1, -1, "5", kDvErrArgument},
      {written, 1, 1, 1, 0, nullptr, kDvErrArgument},
      {read, 1, 1, 1, 0, "5", kDvErrArgument},  // an offline device records nothing
      {online, 1, 1, 1, 0, "5", kDvErrHandle},
      {0, 1, 1, 1, 0, "5", kDvErrHandle},
      {File(online, "DeviceTest"), 1, 1, 1, 0, "5", kDvErrHandle},  // a kind without NC data
  };
  for (const SetCase& c : sets)
    EXPECT_EQ(dvSetNCData(c.handle, c.k1, c.k2, c.k3, c.k4, c.value), c.code) << c.k1 << c.k2 << c.k3 << c.k4;
  // One record of 80 bytes: the refused calls added nothing.
  EXPECT_EQ(ReadAll(Folder(online) / "NCData/OtherParaData.bin").size(), 80u);

  char value[64] = {};
  struct GetCase { ATS_HANDLE handle; std::int32_t k1, k4; char* buffer; std::int32_t length; std::int32_t code; };
  // A length of 64 is the smallest accepted and 63 is refused. The row with valid arguments still
  // fails, because the offline device has no header to find its data by.
  const GetCase gets[] = {
      {written, 1, 0, value, 64, kDvErrArgument},  // an online device replays nothing
      {read, 0, 0, value, 64, kDvErrArgument},
      {read, 1, -1, value, 64, kDvErrArgument},
      {read, 1, 0, nullptr, 64, kDvErrBufferSize},
      {read, 1, 0, value, 63, kDvErrBufferSize},
      {read, 1, 0, value, 64, kDvErrHandle},  // no data-set header: nothing to read
      {0, 1, 0, value, 64, kDvErrHandle},
  };
  for (const GetCase& c : gets)
    EXPECT_EQ(dvGetNCData(c.handle, c.k1, 1, 1, c.k4, c.buffer, c.length), c.code) << c.k1 << " " << c.length;
  ASSERT_EQ(dvCloseDevice(online), 0);
  ASSERT_EQ(dvCloseDevice(offline), 0);
}

TEST_F(DeviceFolder, DataSetsListedOncePerKind) {
  const ATS_HANDLE device = Offline();
  EXPECT_EQ(List(device, "/"), std::vector<std::string>({"\t\t"})) << "no header: one empty record";
  // Kind 4 twice, an unknown kind 9 and a partial record of kind 1. The list keeps the order of
  // first appearance, so kind 4 comes before kind 0.
  WriteAll(Folder(device) / "DataHeader.bin",
           HeaderRecord(4) + HeaderRecord(0) + HeaderRecord(4) + HeaderRecord(9) + HeaderRecord(1).substr(0, 60));
  EXPECT_EQ(List(device, "/"), std::vector<std::string>({"NCDataSampling\t\t", "VelocityLoopAdjust\t\t"}));
  std::int32_t error = -1;
  // Folder names must match exactly: case and the trailing slash count.
  for (const char* folder : {"NCPRM/", "ncprg/", "NCPRG", ""}) {
    EXPECT_TRUE(List(device, folder, &error).empty()) << folder;
    EXPECT_EQ(error, kDvErrFolder) << folder;
  }
  EXPECT_TRUE(List(0, "/", &error).empty());
  EXPECT_EQ(error, kDvErrHandle);
  char small[20];
  // The first record, "NCDataSampling" with two tabs, has 16 characters, so 17 bytes just hold it
  // with its terminator and 16 do not.
  EXPECT_NE(dvGetDirectoryList(device, "/", small, 17, &error), nullptr);
  EXPECT_EQ(dvGetDirectoryList(device, "/", small, 16, &error), nullptr);
  EXPECT_EQ(error, kDvErrBufferSize);
  EXPECT_EQ(dvGetNextDirectoryList(small, small, sizeof small, &error), 0);
  EXPECT_EQ(error, kDvErrArgument) << "not the list handle";
  ASSERT_EQ(dvCloseDevice(device), 0);
}

TEST_F(DeviceFolder, ProgramsListedWithTheirComments) {
  const ATS_HANDLE device = Offline();
  const fs::path programs = Folder(device) / "DirData" / "NCPRG";
  // A comment counts when it opens and closes on the first line. The second file has it one line
  // too late, and in the third it is not closed there.
  WriteAll(programs / "1000.PRG", "%(TEST PROGRAM)\nG01 X1\n");
  WriteAll(programs / "2000.PRG", "%\n(NOT THE FIRST LINE)\n");
  WriteAll(programs / "3000.PRG", "(OPEN\n)\n");
  fs::create_directory(programs / "SUB");
  std::vector<std::string> records = List(device, "NCPRG/");
  // The order in which a folder yields its entries is not fixed, so the records are sorted before
  // they are compared.
  std::sort(records.begin(), records.end());
  ASSERT_EQ(records.size(), 4u);
  // The name, a tab, the comment and a tab make 8 + 1 + 12 + 1 = 22 characters; the date starts
  // right after them.
  EXPECT_EQ(records[0].substr(0, 22), "1000.PRG\tTEST PROGRAM\t");
  EXPECT_EQ(records[1].substr(0, 10), "2000.PRG\t\t");
  EXPECT_EQ(records[2].substr(0, 10), "3000.PRG\t\t");
  // A subfolder gets a slash and neither comment nor date.
  EXPECT_EQ(records[3], "SUB/\t\t");
  // The date: "%d/%02d/%02d %02d:%02d:%02d".
  const std::string date = records[0].substr(22);
  EXPECT_EQ(date.size(), 19u) << date;
  EXPECT_EQ(date[4], '/');
  EXPECT_EQ(date[13], ':');

  for (int i = 0; i < 250; ++i) WriteAll(programs / ("P" + std::to_string(i)), "%\n");
  // 254 entries are in the folder now, and the listing stops at 200.
  EXPECT_EQ(List(device, "NCPRG/").size(), 200u);
  // A shorter listing after it shows nothing of the longer one.
  WriteAll(Folder(device) / "DirData" / "NCMDI" / "MDI1", "(MDI)\n");
  records = List(device, "NCMDI/");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(0, 9), "MDI1\tMDI\t");
  ASSERT_EQ(dvCloseDevice(device), 0);
}

}  // namespace
