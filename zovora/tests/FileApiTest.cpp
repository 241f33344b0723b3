// The file API of the control library: plug-in files against the dummy
// plug-in (FRSOPT32, the FreqRsps row), NC files on the machine simulated in
// the test process, one program for all part systems, PC files, deleting,
// and the sampling-data queries.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsif_test_support.h"
#include "tunemm/tunemm32.h"
#include "zovora/atcm.h"

namespace {

namespace fs = std::filesystem;

// Drives the atpn file calls with plug-in names, NCPRG programs and PC paths. Begin starts a
// simulated machine, reopens its device through the control library and points the environment at
// the dummy plug-in; the derived fixtures hand the same step another machine. A test then opens,
// uses and closes files and compares the results with what is left outside the API: the plug-in's
// record and the folders behind the NC and the PC. Many tests end by counting the free file
// records, which shows a handle kept by mistake. The text here has to equal kData in
// DummyPlugin.cpp.
constexpr char kDummyData[] = "dummy sampled data\n";

class FileApi : public atsiftest::NcFixture {
 protected:
  // Fixtures with another machine override this and call Begin themselves instead of calling up to
  // here, so that one machine and one device are started per test.
  void SetUp() override { Begin(atsiftest::Machine("zk5-demo.ini")); }

  // The machine's device, opened through the control library, and the
  // dummy plug-in's record of its calls in the test folder.
  void Begin(ncsim::MachineDescription machine) {
    StartWith(std::move(machine), "ZK500W");
    // StartWith leaves a device open in device_. It is closed before the control library opens its
    // own, because the assignment below overwrites the handle and nothing could close the old one
    // afterwards.
    dvCloseDevice(device_);
    std::int32_t error = -1;
    device_ = atcmOpenDevice("127.0.0.1", &error);
    ASSERT_NE(device_, 0u) << error;
    record_ = dir_ / "plugin.log";
    // "FreqRsps" opens the dummy: a program folder of the test's own has it
    // under FRSOPT32's name.
    const fs::path program = kyrtest::LinkedProgramFolder(dir_ / "program", {{"libFRSOPT32.so", KYR_DUMMY_PLUGIN}});
    // The environment has to be complete before a test opens "FreqRsps": the dummy writes its
    // "load" line from a library constructor, and that line is lost if the log path is not set by
    // then.
    setenv("KYR_PROGRAM_DIR", program.c_str(), 1);
    setenv("KYR_DUMMY_PLUGIN_LOG", record_.c_str(), 1);
    // Without a mode the dummy's Init succeeds and Read hands out its data. The dummy asks for the
    // mode at each Init and Read, so a test may set it after SetUp, as long as it does so before
    // the call concerned.
    unsetenv("KYR_DUMMY_PLUGIN_MODE");
  }

  ATS_HANDLE Open(const std::string& name, const char* mode, std::int32_t* error) {
    *error = -1;
    // The -1 stored just before is none of the codes the tests expect, so a call that leaves the
    // error untouched is noticed, also on success, where 0 is expected.
    return atpnOpenFile(device_, name.c_str(), mode, error);
  }

  // The dummy plug-in's lines, the file handle written as "H".
  std::vector<std::string> Calls(ATS_HANDLE file = 0) const {
    std::vector<std::string> lines;
    std::istringstream text(kyrtest::ReadText(record_));
    char hex[16];
    // The same %08X format as in the dummy's Record calls. Handles differ from run to run, so
    // replacing these eight digits is what lets a test compare whole lines with fixed text.
    std::snprintf(hex, sizeof(hex), "%08X", file);
    for (std::string line; std::getline(text, line);) {
      // With the default 0 the lines stay as recorded, for tests that never got a handle. Each
      // replacement removes the digits it found, so the inner loop ends.
      if (file != 0)
        for (std::size_t at; (at = line.find(hex)) != std::string::npos;) line.replace(at, 8, "H");
      lines.push_back(line);
    }
    return lines;
  }

  // How many file records of the device table are free (all are taken and
  // given back again).
  int FreeFileRecords() const {
    std::vector<ATS_HANDLE> taken;
    // One try more than the table should hold: a table that gave out too many records would count
    // kDvMaxFiles + 1 and fail the comparison too. Files a test still has open lower the count, so
    // it is called after they are closed.
    for (int i = 0; i < kDvMaxFiles + 1; ++i) {
      std::int32_t error = 0;
      const ATS_HANDLE h = dvOpenFile(device_, "NCPRG/COUNT", nullptr, &error);
      if (h == 0) break;
      taken.push_back(h);
    }
    for (ATS_HANDLE h : taken) dvCloseFile(h);
    return static_cast<int>(taken.size());
  }

  // Reads until a call succeeds with 0 bytes, the end of the data. A failure or 1000 rounds
  // without an end adds a marker to the text, so the caller's comparison fails and shows how far
  // reading came, instead of the test hanging.
  std::string ReadAll(ATS_HANDLE file, std::int32_t piece) {
    std::string bytes;
    std::vector<char> buffer(static_cast<std::size_t>(piece));
    for (int round = 0; round < 1000; ++round) {
      std::int32_t count = -1;
      if (atpnReadFile(file, buffer.data(), piece, &count) != 1) return bytes + "<failed>";
      if (count == 0) return bytes;
      bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return bytes + "<endless>";
  }

  // The read and write calls answer just 1 or 0; the reason for a 0 is kept with the file and
  // fetched here. It has to be asked for while the file is still open.
  std::int16_t ErrCode(ATS_HANDLE file) const {
    std::int16_t code = -1;
    dvGetErrCode(file, &code);
    return code;
  }

  // The PC folder behind M01:\PRG\USER of the simulated NC. It need not exist before a program has
  // been written, which is why tests that put files there themselves create it first.
  fs::path UserPrograms() const { return dir_.path() / "fs" / "M01" / "PRG" / "USER"; }

  // The three variables that Begin and the tests change with setenv. They belong to the whole
  // process, so a value left behind would reach the tests that run later.
  kyrtest::ScopedEnv plugin_log_{"KYR_DUMMY_PLUGIN_LOG"}, plugin_mode_{"KYR_DUMMY_PLUGIN_MODE"},
      program_dir_{"KYR_PROGRAM_DIR"};
  fs::path record_;
};

TEST_F(FileApi, NamesThatOpenNothing) {
  const std::string long_name = "/" + std::string(259, 'n');  // 260 characters
  const struct {
    const char* what;
    const char* name;
    const char* mode;
    std::int32_t error;
  } kCases[] = {
      {"a row without a library", "InitialFilterSetting", nullptr, 5},
      {"another row without a library", "CopyNCParameter", nullptr, 5},
      {"a plug-in name in the wrong case is a plain name", "velocityloopadjust", nullptr, 5},
      {"a plug-in name takes no mode (the device table's 8)", "FreqRsps", "r", 23},
      {"a plain name", "O100", nullptr, 5},
      {"no name", nullptr, nullptr, 5},
      {"a name of 260 characters", long_name.c_str(), "w", 5},
      {"a program for all part systems is not read", "NCPRG/O100/ALL", "r", 4},
      {"part system 9", "NCPRG/O100/S9", "r", 4},
      {"part system 0", "NCPRG/O100/S0", "w", 4},
  };
  for (const auto& c : kCases) {
    std::int32_t error = -1;
    // Called directly and not through Open, since one case passes a null name and a std::string
    // cannot be made from a null pointer.
    EXPECT_EQ(atpnOpenFile(device_, c.name, c.mode, &error), 0u) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  // Nothing was left behind: every file record is free, no plug-in loaded.
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);
  // No "load" line, although one case names "FreqRsps" itself: its mode is refused before the
  // library is loaded.
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  // The last part of this name has 259 characters, more than the 255 a Linux file system usually
  // allows. The system reports that as an error, and exists without an error_code argument would
  // throw on it.
  std::error_code no_such_name;
  EXPECT_FALSE(fs::exists(long_name, no_such_name));
}

TEST_F(FileApi, APluginFileSeesInitIoctlReadCloseInOrder) {
  std::int32_t error = -1;
  const ATS_HANDLE file = Open("FreqRsps", nullptr, &error);
  ASSERT_NE(file, 0u);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dvGetPluginType(file, nullptr), 3);

  char output[256] = "stale";
  char errors[256] = "stale";
  // The sampled-data size word reaches the plug-in as its own.
  EXPECT_EQ(atpnIoctlFile(file, "GET_SMP_SIZE", "PI1=1", output, errors), 0);
  // The dummy answers with the command word it received, so this output shows the translated word
  // and not the one the caller passed.
  EXPECT_STREQ(output, "PO1=GET_FRS_SMPSIZE");
  EXPECT_STREQ(errors, "");
  // The plug-in's error text reaches the caller.
  EXPECT_EQ(atpnIoctlFile(file, "FAIL_WORD", nullptr, output, errors), 1);
  EXPECT_STREQ(errors, "ER1=7");
  // Making a program is nothing for a plug-in file.
  EXPECT_EQ(atpnIoctlFile(file, "MAKE_NC_PROGRAM", "PI1=\"/none\"", output, errors), 0);
  // The result 0 alone would not show that the plug-in was left out. The record does: the list
  // expected below has no Ioctl line for this word, nor for the two refused calls that follow.
  EXPECT_STREQ(errors, "");
  EXPECT_EQ(atpnIoctlFile(file, nullptr, nullptr, output, errors), 3);
  EXPECT_EQ(atpnIoctlFile(0, "GET_SMP_SIZE", nullptr, output, errors), 2);

  // Its data in pieces, then 0 bytes with result 1: the end of the data.
  EXPECT_EQ(ReadAll(file, 8), kDummyData);
  // It has no write entry.
  std::int32_t count = -1;
  EXPECT_EQ(atpnWriteFile(file, "x", 1, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ErrCode(file), 49);
  EXPECT_EQ(atpnSeekFile(file, 1, 0), 0);
  EXPECT_EQ(atpnCloseFile(file), 0);

  // The 19 bytes of data read in pieces of 8 come as 8, 8, 3 and 0, hence four Read lines. The
  // write and the seek leave no line, as the dummy exports no entry for them. "unload" after
  // "Close H" shows that closing the file also frees the library.
  const std::vector<std::string> expected = {
      "load",        "Init H",  "Ioctl H GET_SMP_SIZE_RENAMED", "Ioctl H FAIL_WORD (NULL)",
      "Read H 8",    "Read H 8", "Read H 8", "Read H 8", "Close H", "unload"};
  std::vector<std::string> calls = Calls(file);
  // Stops the test before calls[2] is used if the record is too short. That line is checked by
  // itself and then overwritten with the placeholder from the list, so that the rest can be
  // compared in one step.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[2], "Ioctl H GET_FRS_SMPSIZE PI1=1");
  calls[2] = "Ioctl H GET_SMP_SIZE_RENAMED";
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);
  const std::string log = kyrtest::ReadText(log_);
  EXPECT_NE(log.find("UI_CALL:atpnOpenFile HANDLE:("), std::string::npos);
  EXPECT_NE(log.find("lpcszFileName:(FreqRsps)"), std::string::npos);
  EXPECT_NE(log.find("UI_CALL:atpnCloseFile HANDLE:("), std::string::npos);
}

TEST_F(FileApi, AFailedInitIsClosedAndFreed) {
  // Set after SetUp, which clears the mode, and before the open, because Init is called during it.
  setenv("KYR_DUMMY_PLUGIN_MODE", "fail-init", 1);
  std::int32_t error = -1;
  EXPECT_EQ(Open("FreqRsps", nullptr, &error), 0u);
  EXPECT_EQ(error, 38);
  const std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "load");
  EXPECT_EQ(calls[1].substr(0, 5), "Init ");
  // The open returned 0, so the test has no handle to look for. It takes the digits after "Init "
  // from the record and expects the same ones in the Close line: a plug-in whose Init failed is
  // still closed, with its own handle, before it is unloaded.
  EXPECT_EQ(calls[2], "Close " + calls[1].substr(5));
  EXPECT_EQ(calls[3], "unload");
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);
}

TEST_F(FileApi, APluginReadResultOfZeroIsError50) {
  setenv("KYR_DUMMY_PLUGIN_MODE", "read-fails", 1);
  std::int32_t error = -1;
  const ATS_HANDLE file = Open("FreqRsps", nullptr, &error);
  ASSERT_NE(file, 0u);
  char buffer[16];
  std::int32_t count = -1;
  // In this mode the dummy sets the count to 0 and returns 0, whereas the end of the data is 0
  // bytes with result 1. The result, not the count, tells the two apart.
  EXPECT_EQ(atpnReadFile(file, buffer, sizeof(buffer), &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ErrCode(file), 50);
  EXPECT_EQ(atpnCloseFile(file), 0);
}

// A library of a plug-in's name in the current folder or on the loader's
// search path is never loaded: only the program folder counts. Copies of the
// dummy plug-in named as DVTOPT32 lie there; "DeviceTest" opens the program
// folder's DVTOPT32 (the dummy records no call), and a row without a library
// stays 5 with no file record left.
TEST_F(FileApi, PluginsLoadOnlyFromTheProgramFolder) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path dummy = KYR_DUMMY_PLUGIN;
  // Several spellings, with and without prefix and extension and in lower case, so that a search
  // by any of these names would find a copy. A copy that got loaded would add a "load" line to the
  // record.
  for (const char* name : {"libDVTOPT32.so", "DVTOPT32.dll", "DVTOPT32", "libdvtopt32.so"})
    fs::copy_file(dummy, elsewhere / name);
  const fs::path before = fs::current_path();
  fs::current_path(elsewhere);
  std::int32_t error = -1;
  const ATS_HANDLE file = Open("DeviceTest", nullptr, &error);
  // EXPECT with an if, not ASSERT: an ASSERT would return at once and leave the process in this
  // folder, because the old current folder is set again only further down.
  EXPECT_NE(file, 0u) << error;
  if (file != 0) {
    EXPECT_EQ(atpnCloseFile(file), 0);
  }
  EXPECT_EQ(Open("InitialFilterSetting", nullptr, &error), 0u);
  EXPECT_EQ(error, 5);
  fs::current_path(before);
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);

  // The same in a process started with LD_LIBRARY_PATH on that folder.
  const kyrtest::ProcessResult child = kyrtest::RunProcess(
      {"/usr/bin/env", "LD_LIBRARY_PATH=" + elsewhere.string(), "KYR_DUMMY_PLUGIN_LOG=" + record_.string(),
       "KYR_FILEAPI_CHILD=1", fs::read_symlink("/proc/self/exe").string(),
       "--gtest_filter=FileApiChild.OnlyTheProgramFolderLoads"});
  EXPECT_EQ(child.exit_code, 0) << child.output;
  // The exit code is not enough: a run whose filter matches no test can also end with 0. This line
  // shows that the child's test really ran.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  EXPECT_EQ(Calls(), std::vector<std::string>{});
}

// Run by the test above in a process of its own, and registered only there.
class OnlyTheProgramFolderInAChild : public testing::Test {
  void TestBody() override {
    std::int32_t error = -1;
    // A virtual device is enough, since only the loading of plug-ins is of interest and the
    // simulated machine lives in the parent process.
    const ATS_HANDLE device = atcmCreateVirtualDevice("offline", "", &error);
    ASSERT_NE(device, 0u) << error;
    const ATS_HANDLE file = atpnOpenFile(device, "DeviceTest", nullptr, &error);
    EXPECT_NE(file, 0u) << error;
    if (file != 0) {
      EXPECT_EQ(atpnCloseFile(file), 0);
    }
    EXPECT_EQ(atpnOpenFile(device, "InitialFilterSetting", nullptr, &error), 0u);
    EXPECT_EQ(error, 5);
    EXPECT_EQ(atcmCloseDevice(device), 0);
  }
};
// Initialised before main, as tests have to be registered before RUN_ALL_TESTS. Without the
// variable the && stops at its first operand, so a normal run does not list the child's test.
// Nothing reads the value; it exists for the call.
[[maybe_unused]] const bool kChildRegistered =
    std::getenv("KYR_FILEAPI_CHILD") != nullptr &&
    testing::RegisterTest("FileApiChild", "OnlyTheProgramFolderLoads", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new OnlyTheProgramFolderInAChild; }) != nullptr;

TEST_F(FileApi, SamplingDataBelongsToNcDataSamplingFiles) {
  std::int32_t error = 0;
  const ATS_HANDLE vla = dvOpenFile(device_, "VelocityLoopAdjust", nullptr, &error);
  const ATS_HANDLE ncs = dvOpenFile(device_, "NCDataSampling", nullptr, &error);
  const ATS_HANDLE frs = Open("FreqRsps", nullptr, &error);
  ASSERT_NE(vla, 0u);
  ASSERT_NE(ncs, 0u);
  ASSERT_NE(frs, 0u);
  unsigned char header[kAtcmSmpDataHeaderSize];
  EXPECT_EQ(atpnGetSmpDataHeader(vla, header), 76);
  EXPECT_EQ(atpnGetSmpDataHeader(frs, header), 76);
  EXPECT_EQ(atpnGetSmpDataHeader(0, header), 4);
  EXPECT_EQ(atpnGetSmpDataHeader(ncs, nullptr), 4);
  // A handle of the wrong kind gives 4 like a null one, while 76 is for a file that is open but of
  // another type.
  EXPECT_EQ(atpnGetSmpDataHeader(device_, header), 4);  // not a file
  // Before any sampling: no data, no buffer.
  EXPECT_EQ(atpnGetSmpDataHeader(ncs, header), 51);
  EXPECT_EQ(atpnGetSmpDataBuffAddr(ncs), nullptr);

  // A sampling run's header: copied out whole; still no buffer without block 0.
  auto* block = static_cast<unsigned char*>(tmGetBlock(1));
  ASSERT_NE(block, nullptr);
  // Neighbouring bytes differ (1, 8, 15 and so on), so a header copied short or shifted fails the
  // memcmp.
  for (int i = 0; i < kAtcmSmpDataHeaderSize; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
  EXPECT_EQ(atpnGetSmpDataHeader(ncs, header), 0);
  EXPECT_EQ(std::memcmp(header, block, kAtcmSmpDataHeaderSize), 0);
  // Compared with whatever tmGetBlock returns, so the line holds for a null block 0 as well.
  EXPECT_EQ(atpnGetSmpDataBuffAddr(ncs), tmGetBlock(0));
  // The header is filled at this point, so the null comes from the file's type and not from
  // missing data.
  EXPECT_EQ(atpnGetSmpDataBuffAddr(vla), nullptr);
  // The block belongs to the library and outlives this test, so the pattern is taken out again.
  std::memset(block, 0, kAtcmSmpDataHeaderSize);

  double info[8];
  EXPECT_EQ(atpnGetSmpDataInfo(vla, 0, 10, info, 8), 76);
  EXPECT_EQ(atpnGetSmpDataInfo(ncs, 0, 10, info, 8), 0);  // no entry point to ask
  // Here 8 is accepted while 0 and 9 are refused, as is a null array.
  EXPECT_EQ(atpnGetSmpDataInfo(ncs, 0, 10, info, 0), 4);
  EXPECT_EQ(atpnGetSmpDataInfo(ncs, 0, 10, info, 9), 4);
  EXPECT_EQ(atpnGetSmpDataInfo(ncs, 0, 10, nullptr, 8), 4);
  EXPECT_EQ(atpnGetSmpDataInfo(device_, 0, 10, info, 8), 4);
  EXPECT_EQ(atpnSeekFile(ncs, 1, 0), 0);
  EXPECT_EQ(atpnCloseFile(frs), 0);
  dvCloseFile(vla);
  dvCloseFile(ncs);
}

TEST_F(FileApi, PcFilesAreWrittenAndReadBack) {
  const std::string path = (dir_ / "data.bin").string();
  // The length is given because the text holds a NUL; without it the string would end after "abc".
  // The bytes therefore also show that data is passed by count and not as text.
  const std::string bytes("abc\0def", 7);
  std::int32_t error = -1, count = -1;
  ATS_HANDLE file = Open(path, "w", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(atpnWriteFile(file, bytes.data(), 7, &count), 1);
  EXPECT_EQ(count, 7);
  char output[256] = {};
  char errors[256] = {};
  EXPECT_EQ(atpnIoctlFile(file, "GET_SMP_SIZE", nullptr, output, errors), 2);
  EXPECT_EQ(atpnCloseFile(file), 0);
  EXPECT_EQ(kyrtest::ReadText(path), bytes);

  file = Open(path, "r", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(ReadAll(file, 4), bytes);
  EXPECT_EQ(atpnCloseFile(file), 0);

  // "w" replaces what was there.
  file = Open(path, "w", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(atpnWriteFile(file, "x", 1, &count), 1);
  EXPECT_EQ(atpnCloseFile(file), 0);
  // If the old file were merely written over from its start, six of its seven bytes would still
  // follow the "x".
  EXPECT_EQ(kyrtest::ReadText(path), "x");

  EXPECT_EQ(Open((dir_ / "missing").string(), "r", &error), 0u);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);
}

TEST_F(FileApi, PcFilesNeverFollowASymbolicLink) {
  const fs::path target = dir_ / "target", link = dir_ / "link", dangling = dir_ / "dangling";
  kyrtest::WriteText(target, "keep");
  fs::create_symlink(target, link);
  fs::create_symlink(dir_ / "nowhere", dangling);
  std::int32_t error = -1, count = -1;
  EXPECT_EQ(Open(link.string(), "r", &error), 0u);
  EXPECT_EQ(error, 5);

  // Writing removes the link and creates a file of its own in its place.
  for (const fs::path& path : {link, dangling}) {
    const ATS_HANDLE file = Open(path.string(), "w", &error);
    ASSERT_NE(file, 0u) << path << " " << error;
    EXPECT_EQ(atpnWriteFile(file, "new", 3, &count), 1);
    EXPECT_EQ(atpnCloseFile(file), 0);
    EXPECT_FALSE(fs::is_symlink(path)) << path;
    EXPECT_EQ(kyrtest::ReadText(path), "new") << path;
  }
  // Had the write gone through the links, "new" would stand in the target and the dangling link
  // would have created "nowhere".
  EXPECT_EQ(kyrtest::ReadText(target), "keep");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

// The name's path buffer holds 259 characters and its NUL.
TEST_F(FileApi, ANameOf259CharactersOpensAndOneOf260IsRefused) {
  const std::string folder = dir_.path().string() + "/";
  // The lengths count the whole path. With a folder of 20 characters the last parts have 239 and
  // 240, both within the usual 255 for one file name, so just the path length separates the two
  // cases. The check also keeps the unsigned subtractions below from wrapping.
  ASSERT_LT(folder.size(), 259u - 200u);
  const std::string name259 = folder + std::string(259 - folder.size(), 'a');
  const std::string name260 = folder + std::string(260 - folder.size(), 'b');
  std::int32_t error = -1;
  const ATS_HANDLE file = Open(name259, "w", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(atpnCloseFile(file), 0);
  EXPECT_TRUE(fs::exists(name259));
  EXPECT_EQ(Open(name260, "w", &error), 0u);
  EXPECT_EQ(error, 5);
  EXPECT_FALSE(fs::exists(name260));
}

TEST_F(FileApi, AProgramWrittenThroughTheFileApiIsOnTheNc) {
  const std::string program = "(FILE API)\r\nG91G01X1.F600.\r\nM30\r\n";
  std::int32_t error = -1, count = -1;
  ATS_HANDLE file = Open("NCPRG/4321", "w", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(atpnWriteFile(file, program.data(), static_cast<std::int32_t>(program.size()), &count), 1);
  EXPECT_EQ(count, static_cast<std::int32_t>(program.size()));
  EXPECT_EQ(atpnCloseFile(file), 0);
  EXPECT_EQ(kyrtest::ReadText(UserPrograms() / "4321"), program);

  file = Open("NCPRG/4321", "r", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(ReadAll(file, 7), program);
  EXPECT_EQ(atpnCloseFile(file), 0);

  // A program made from a template into an NC program file.
  kyrtest::WriteText(dir_ / "template", "G91G01<AXIS1_NAME>1.F<PI12>\nM30\n");
  file = Open("NCPRG/4322", "w", &error);
  ASSERT_NE(file, 0u) << error;
  char output[256] = {};
  char errors[256] = "stale";
  const std::string input = "PI1=\"" + (dir_ / "template").string() + "\"&PI5=\"$1-X\"&PI12=600";
  // Filling the template writes to the open NC file, with no atpnWriteFile by the test. PI5 "$1-X"
  // turns <AXIS1_NAME> into X, and 600 for <PI12> becomes "600." with a decimal point, so the
  // first line reads G91G01X1.F600. and the line ends become CR LF.
  EXPECT_EQ(atpnIoctlFile(file, "MAKE_NC_PROGRAM", input.c_str(), output, errors), 0) << errors;
  EXPECT_STREQ(errors, "");
  EXPECT_EQ(atpnCloseFile(file), 0);
  EXPECT_EQ(kyrtest::ReadText(UserPrograms() / "4322"), "G91G01X1.F600.\r\nM30\r\n");

  // Without programs for all part systems a name for all is the program itself.
  file = Open("NCPRG/4324/ALL", "w", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(atpnWriteFile(file, "M30\r\n", 5, &count), 1);
  EXPECT_EQ(atpnCloseFile(file), 0);
  EXPECT_EQ(kyrtest::ReadText(UserPrograms() / "4324"), "M30\r\n");
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);
}

// The program maker lists up to 263 characters; the caller's output holds 256.
TEST_F(FileApi, TheParameterListEndsWithinTheCallersBuffer) {
  std::string all;
  for (int n = 101; n <= 200; ++n) all += "<PI" + std::to_string(n) + ">" + (n % 10 == 0 ? "\n" : "");
  kyrtest::WriteText(dir_ / "template", all);
  std::int32_t error = -1;
  const ATS_HANDLE file = Open("NCPRG/4323", "w", &error);
  ASSERT_NE(file, 0u) << error;
  // One byte more than the caller's 256, filled with a mark: output[256] still being '#' shows
  // that nothing was written past the end.
  char output[257];
  std::memset(output, '#', sizeof(output));
  char errors[256] = {};
  const std::string input = "PI1=\"" + (dir_ / "template").string() + "\"";
  EXPECT_EQ(atpnIoctlFile(file, "GET_NCPRG_PI_LIST", input.c_str(), output, errors), 0);
  EXPECT_EQ(output[256], '#');
  const std::string list(output);
  EXPECT_LT(list.size(), 256u);
  EXPECT_EQ(list.substr(0, 17), "PO1=\"PI101\"&PO2=\"");
  // Entries 1 to 9 take 11 characters, later ones 12, and each but the first has an "&" before it.
  // Twenty entries make 99 + 132 + 19 = 250 characters; the next would make 263, so the list stops
  // at PO20 with whole entries.
  EXPECT_EQ(list.substr(list.size() - 13), "&PO20=\"PI120\"");
  EXPECT_EQ(atpnCloseFile(file), 0);
}

TEST_F(FileApi, DeletingFiles) {
  const fs::path pc = dir_ / "old.txt";
  kyrtest::WriteText(pc, "old");
  fs::create_directories(UserPrograms());
  kyrtest::WriteText(UserPrograms() / "O55", "M30\n");
  const std::string missing = (dir_ / "missing.txt").string();
  // The order matters: the refused cases come first and two of them name O55, which has to be
  // there still when the last case deletes it. Result 0 means refused, with the reason in error; 1
  // means deleted.
  const struct {
    const char* what;
    ATS_HANDLE device;
    std::string name;
    std::int32_t result, error;
  } kCases[] = {
      {"no device", 0, "NCPRG/O55", 0, 2},
      {"a plain name", device_, "O55", 0, 15},
      {"a PC path that does not exist", device_, missing, 0, 15},
      {"part system 9", device_, "NCPRG/O55/S9", 0, 4},
      {"a PC file", device_, pc.string(), 1, 0},
      {"an NC program", device_, "NCPRG/O55", 1, 0},
  };
  for (const auto& c : kCases) {
    std::int32_t error = -1;
    EXPECT_EQ(atpnDeleteFile(c.device, c.name.c_str(), &error), c.result) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  std::int32_t error = -1;
  // Kept out of the table because its names are std::string, which cannot hold a null pointer.
  EXPECT_EQ(atpnDeleteFile(device_, nullptr, &error), 0);
  EXPECT_EQ(error, 4);
  EXPECT_FALSE(fs::exists(pc));
  EXPECT_FALSE(fs::exists(UserPrograms() / "O55"));
}

// A program is written only while every part system is ready.
TEST_F(FileApi, AProgramIsNotWrittenWhileAPartSystemIsNotReady) {
  fs::create_directories(UserPrograms());
  kyrtest::WriteText(UserPrograms() / "4400", "M30\n");
  model_->SetItem(ncsim::ItemKey{35, 10, 1, 0}, ncsim::ItemValue::Text("AUT"));
  std::int32_t error = -1;
  EXPECT_EQ(Open("NCPRG/4400", "w", &error), 0u);
  EXPECT_EQ(error, 54);
  // The refusal comes when the file is opened, so the old program has not been emptied or
  // replaced.
  EXPECT_EQ(kyrtest::ReadText(UserPrograms() / "4400"), "M30\n");
  const ATS_HANDLE file = Open("NCPRG/4400", "r", &error);  // reading needs no ready NC
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(atpnCloseFile(file), 0);
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);
}

class ProtectedPrograms : public FileApi {
 protected:
  // The same start as FileApi, with the demo machine's Protect entry set to 1. Writing and
  // deleting then give 83, while reading stays possible.
  void SetUp() override {
    std::string error;
    auto machine = ncsim::LoadDescription(kyrtest::DemoMachine(dir_.path(), {{"Protect", "1"}}), &error);
    ASSERT_TRUE(machine) << error;
    Begin(std::move(*machine));
  }
};

TEST_F(ProtectedPrograms, AreNeitherWrittenNorDeleted) {
  fs::create_directories(UserPrograms());
  kyrtest::WriteText(UserPrograms() / "4401", "M30\n");
  std::int32_t error = -1;
  EXPECT_EQ(Open("NCPRG/4401", "w", &error), 0u);
  EXPECT_EQ(error, 83);
  EXPECT_EQ(atpnDeleteFile(device_, "NCPRG/4401", &error), 0);
  EXPECT_EQ(error, 83);
  EXPECT_EQ(kyrtest::ReadText(UserPrograms() / "4401"), "M30\n");
  const ATS_HANDLE file = Open("NCPRG/4401", "r", &error);
  ASSERT_NE(file, 0u) << error;
  EXPECT_EQ(ReadAll(file, 16), "M30\n");
  EXPECT_EQ(atpnCloseFile(file), 0);
}

// Three part systems, the first taking no program of its own (system group
// byte set), on an NC that keeps programs per part system.
ncsim::MachineDescription MultiSystemMachine() {
  const std::string text =
      "[Machine]\nFamily=ZK5\nName=multi-system test machine\nSoftwareVersion=C1ZK5-2005K000-D0\n"
      "ModelText=ZK5-2005K000-D0\nSerial=KV-000323\nDiskSize=1048576\n\n"
      "[System1]\nAxes=X\nGroup=1\n\n[System2]\nAxes=Z2\n\n[System3]\nAxes=Z3\n\n"
      "[Axis X]\nDrive=KVD-20A\nDriveVersion=KVD-B0120\n\n[Axis Z2]\nDrive=KVD-20A\nDriveVersion=KVD-B0120\n\n"
      "[Axis Z3]\nDrive=KVD-20A\nDriveVersion=KVD-B0120\n\n[Items]\n126.420=text:1\n";
  std::string error;
  auto machine = ncsim::ParseDescription(text, &error);
  EXPECT_TRUE(machine) << error;
  // ASSERT cannot be used here, since it returns without a value. A text that does not parse is
  // reported by the EXPECT above, and an empty description goes back so that the optional is not
  // read without a value.
  return machine.value_or(ncsim::MachineDescription{});
}

class MultiSystemFiles : public FileApi {
 protected:
  void SetUp() override { Begin(MultiSystemMachine()); }
};

TEST_F(MultiSystemFiles, AProgramForAllGoesToEveryPartSystemButTheExcluded) {
  const std::string program = "G04X1.\r\nM30\r\n";
  std::int32_t error = -1, count = -1;
  const ATS_HANDLE file = Open("NCPRG/O100/ALL", "w", &error);
  ASSERT_NE(file, 0u) << error;
  // One handle and one write; the copies for the part systems are made behind them. The exact list
  // of names below also shows that neither a plain O100 nor one for part system 1 was created.
  EXPECT_EQ(atpnWriteFile(file, program.data(), static_cast<std::int32_t>(program.size()), &count), 1);
  EXPECT_EQ(atpnCloseFile(file), 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(UserPrograms())) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"$2$O100", "$3$O100"}));
  for (const std::string& name : names) EXPECT_EQ(kyrtest::ReadText(UserPrograms() / name), program) << name;

  // Part system 1 takes no program of its own.
  EXPECT_EQ(Open("NCPRG/O100/S1", "r", &error), 0u);
  EXPECT_EQ(error, 73);
  EXPECT_EQ(Open("NCPRG/O100", "w", &error), 0u);  // part system 1 by default
  EXPECT_EQ(error, 73);
  EXPECT_EQ(atpnDeleteFile(device_, "NCPRG/O100/S1", &error), 0);
  // The same excluded part system gives 73 when opening and 74 when deleting, so the two codes
  // cannot be swapped for each other.
  EXPECT_EQ(error, 74);
  EXPECT_EQ(atpnDeleteFile(device_, "NCPRG/O100/S3", &error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(fs::exists(UserPrograms() / "$3$O100"));
  EXPECT_EQ(FreeFileRecords(), kDvMaxFiles);
}

}  // namespace
