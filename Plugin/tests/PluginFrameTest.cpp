// The engine plug-ins NCSMPX32, VLAOPT32 and LM3OPT32 as the control library
// loads them from the program folder: their exports, the NC lock from Init
// to Close, the ready check of an online NC, converted ROZ files and the
// dispatch of their (still empty) command tables; against the machine
// simulated in the test process.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif_sampling.h"
#include "plugin_test_support.h"

namespace {

namespace fs = std::filesystem;

struct Plugin {
  const char* name;  // the function file name
  const char* library;
  std::int32_t kind;  // converted ROZ data
  std::int32_t slot;  // a ROZ entry of that kind
};
constexpr Plugin kNcs{"NCDataSampling", "NCSMPX32", 0, 0};
constexpr Plugin kVla{"VelocityLoopAdjust", "VLAOPT32", 1, 1};
constexpr Plugin kLm3{"Lostmotion3Adjust", "LM3OPT32", 2, 3};
constexpr Plugin kAll[] = {kNcs, kVla, kLm3};

// The ready flag of the ZK5 families' NC (NC information item 5).
const ncsim::ItemKey kReady{126, 1164, 0, 0};

class PluginFrame : public plugintest::ControlFixture {
 protected:
  void SetUp() override { OpenDevice(atsiftest::Machine("zk5-demo.ini")); }

  static ATS_HANDLE Open(ATS_HANDLE device, const char* name, std::int32_t* error) {
    *error = -1;
    return atpnOpenFile(device, name, nullptr, error);
  }

  // The whole of what the file reads, in pieces of 7 bytes, up to the end.
  static std::string ReadAll(ATS_HANDLE file) {
    std::string bytes;
    for (int round = 0; round < 1000; ++round) {
      char buffer[7];
      std::int32_t count = -1;
      if (atpnReadFile(file, buffer, sizeof(buffer), &count) != 1) return bytes + "<failed>";
      if (count == 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes + "<endless>";
  }

  // A converted ROZ file of the kind for the device, as the ROZ import
  // leaves it: the file in the private temporary folder and a loaded entry.
  fs::path LoadConverted(ATS_HANDLE device, const Plugin& p, const std::string& text) {
    char name[32] = {};
    char path[260] = {};
    EXPECT_EQ(dvGetAtsSmpFileName(device, p.kind, name), 0);
    EXPECT_EQ(atscGetTempFilePath(name, path, sizeof(path)), 0);
    kyrtest::WriteText(path, text);
    const std::string roz = (dir_.path() / "result.roz").string();
    EXPECT_EQ(dvSetAtsFilePath(device, p.slot, roz.c_str(), 1, 2), 0);
    EXPECT_EQ(dvSetAtsLoadFlg(device, p.slot, 1), 0);
    EXPECT_EQ(dvGetAtsSmpFileFlg(device, p.kind), 1);
    return path;
  }
};

// Each library's dynamic symbols are exactly its entry points.
TEST(PluginExports, ExactlyTheEntryPoints) {
  if (const auto missing = kyrtest::MissingTool("nm")) GTEST_SKIP() << *missing;
  const struct {
    const char* library;
    std::set<std::string> entries;
  } kCases[] = {
      {"NCSMPX32",
       {"ncspnInit", "ncspnIoctl", "ncspnRead", "ncspnClose", "ncspnSeek", "ncspnGetSmpDataInfo"}},
      {"VLAOPT32", {"vlapnInit", "vlapnIoctl", "vlapnRead", "vlapnClose"}},
      {"LM3OPT32", {"lm3pnInit", "lm3pnIoctl", "lm3pnRead", "lm3pnClose"}},
      {"DVTOPT32", {"dvtpnInit", "dvtpnIoctl", "dvtpnRead", "dvtpnClose"}},
  };
  for (const auto& c : kCases) {
    const fs::path library = kyrtest::ProgramDir() / ("lib" + std::string(c.library) + ".so");
    const kyrtest::ProcessResult nm = kyrtest::RunProcess({"nm", "-D", "--defined-only", library.string()});
    ASSERT_EQ(nm.exit_code, 0) << nm.output;
    std::set<std::string> symbols;
    std::istringstream lines(nm.output);
    for (std::string address, type, name; lines >> address >> type >> name;) symbols.insert(name);
    EXPECT_EQ(symbols, c.entries) << c.library << "\n" << nm.output;
  }
}

// One plug-in file holds the NC from Init to Close: every other plug-in
// opened meanwhile is refused (the NC interface's busy code converted, 1),
// and the refused open's Close leaves the first one's lock alone.
TEST_F(PluginFrame, OneOpenPluginHoldsTheNc) {
  for (const Plugin& first : kAll) {
    SCOPED_TRACE(first.name);
    std::int32_t error = -1;
    const ATS_HANDLE held = Open(device_, first.name, &error);
    ASSERT_NE(held, 0u) << error;
    EXPECT_EQ(error, 0);
    for (int round = 0; round < 2; ++round)
      for (const Plugin& second : kAll) {
        EXPECT_EQ(Open(device_, second.name, &error), 0u) << second.name;
        EXPECT_EQ(error, 1) << second.name;
      }
    EXPECT_EQ(atpnCloseFile(held), 0);
  }
  // Free again: each opens and closes in turn.
  for (const Plugin& p : kAll) {
    std::int32_t error = -1;
    const ATS_HANDLE file = Open(device_, p.name, &error);
    ASSERT_NE(file, 0u) << p.name << " " << error;
    EXPECT_EQ(atpnCloseFile(file), 0);
  }
}

// An online NC that is not ready: the adjustments' Init answers 38, the
// engine's Close runs and the NC is free again.
TEST_F(PluginFrame, AnNcNotReadyRefusesTheAdjustments) {
  model_->SetItem(kReady, ncsim::ItemValue::Integer(1, 0));
  for (const Plugin& p : {kVla, kLm3}) {
    std::int32_t error = -1;
    EXPECT_EQ(Open(device_, p.name, &error), 0u) << p.name;
    EXPECT_EQ(error, 38) << p.name;
  }
  model_->SetItem(kReady, ncsim::ItemValue::Integer(1, 1));
  for (const Plugin& p : kAll) {
    std::int32_t error = -1;
    const ATS_HANDLE file = Open(device_, p.name, &error);
    ASSERT_NE(file, 0u) << p.name << " " << error;
    EXPECT_EQ(atpnCloseFile(file), 0);
  }
}

// An offline device has nothing to be ready: with a converted file of the
// plug-in's kind loaded its plug-in file opens and takes the lock (a second
// one is refused); without one the NC interface refuses the lock (71).
TEST_F(PluginFrame, AnOfflineDeviceSkipsTheCheckAndTakesTheLock) {
  std::int32_t error = -1;
  const ATS_HANDLE offline = atcmCreateVirtualDevice("offline", "", &error);
  ASSERT_NE(offline, 0u) << error;
  for (const Plugin& p : kAll) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(Open(offline, p.name, &error), 0u);
    EXPECT_EQ(error, 71);
    LoadConverted(offline, p, "offline data\n");
    const ATS_HANDLE file = Open(offline, p.name, &error);
    ASSERT_NE(file, 0u) << error;
    EXPECT_EQ(Open(offline, p.name, &error), 0u);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(ReadAll(file), "offline data\n");
    EXPECT_EQ(atpnCloseFile(file), 0);
    EXPECT_EQ(dvDeleteAtsFileInfo(offline, p.kind), 0);
  }
  EXPECT_EQ(atcmCloseDevice(offline), 0);
}

// A word none of the tables holds answers 3 and clears the texts; the file
// words stay with the control library.
TEST_F(PluginFrame, WordsOfEmptyTables) {
  for (const Plugin& p : kAll) {
    SCOPED_TRACE(p.name);
    std::int32_t error = -1;
    const ATS_HANDLE file = Open(device_, p.name, &error);
    ASSERT_NE(file, 0u) << error;
    for (const char* word : {"NO_SUCH_WORD", "GET_SMP_SIZE", ""}) {
      // Every plug-in has its own size word, which the engine's reaches.
      if (std::strcmp(word, "GET_SMP_SIZE") == 0) continue;
      char output[256] = "stale output";
      char err[256] = "stale error";
      EXPECT_EQ(atpnIoctlFile(file, word, "PI1=1", output, err), 3) << word;
      EXPECT_STREQ(output, "") << word;
      EXPECT_STREQ(err, "") << word;
    }
    EXPECT_EQ(atpnIoctlFile(file, "MAKE_NC_PROGRAM", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(atpnCloseFile(file), 0);
  }
}

// A loaded converted ROZ file: Init opens it, Read hands out its bytes and
// then 0 bytes with result 1; the first word, whatever it is, deletes the
// file and its entry, and the plug-in is back with the NC.
TEST_F(PluginFrame, AConvertedRozFileIsReadUntilTheFirstWord) {
  for (const Plugin& p : kAll) {
    SCOPED_TRACE(p.name);
    const std::string text = std::string("converted data of ") + p.library + "\n1,2,3\n";
    const fs::path converted = LoadConverted(device_, p, text);
    std::int32_t error = -1;
    const ATS_HANDLE file = Open(device_, p.name, &error);
    ASSERT_NE(file, 0u) << error;
    EXPECT_EQ(ReadAll(file), text);
    EXPECT_EQ(ReadAll(file), "");  // still the end
    EXPECT_TRUE(fs::exists(converted));

    EXPECT_EQ(atpnIoctlFile(file, "NO_SUCH_WORD", nullptr, nullptr, nullptr), 3);
    EXPECT_FALSE(fs::exists(converted));
    EXPECT_EQ(dvGetAtsSmpFileFlg(device_, p.kind), 0);
    if (p.kind == kNcs.kind) {
      EXPECT_EQ(ReadAll(file), "");  // no sampled data yet
    }
    EXPECT_EQ(atpnCloseFile(file), 0);
  }
}

// The converted file is opened only as a plain file: a link in its place,
// or no file at all, fails Init with 1 and the NC is free again.
TEST_F(PluginFrame, AConvertedRozFileIsNeverFollowedThroughALink) {
  const fs::path target = dir_ / "elsewhere.txt";
  kyrtest::WriteText(target, "not the converted file\n");
  for (const Plugin& p : kAll) {
    for (const bool link : {true, false}) {
      SCOPED_TRACE(std::string(p.name) + (link ? " link" : " missing"));
      const fs::path converted = LoadConverted(device_, p, "");
      fs::remove(converted);
      if (link) fs::create_symlink(target, converted);
      std::int32_t error = -1;
      EXPECT_EQ(Open(device_, p.name, &error), 0u);
      EXPECT_EQ(error, 1);
      fs::remove(converted);
      EXPECT_EQ(dvDeleteAtsFileInfo(device_, p.kind), 0);
      const ATS_HANDLE file = Open(device_, p.name, &error);
      ASSERT_NE(file, 0u) << error;
      EXPECT_EQ(atpnCloseFile(file), 0);
    }
  }
  EXPECT_EQ(kyrtest::ReadText(target), "not the converted file\n");
}

// The sampling plug-in keeps the NC's high-cycle setting of its Init and
// writes it back at Close when it changed meanwhile (set and read through
// the open file, which holds the NC).
TEST_F(PluginFrame, TheSamplingPluginWritesTheHighCycleSettingBack) {
  model_->SetItem(ncsim::ItemKey{74, 79, 0, 0}, ncsim::ItemValue::Integer(3, 0));  // the NC has high-cycle sampling
  std::int32_t error = -1;
  ATS_HANDLE file = Open(device_, kNcs.name, &error);
  ASSERT_NE(file, 0u) << error;
  std::int32_t before = -1;
  ASSERT_EQ(atsifGetHighCycleSmp(file, &before), 0);
  ASSERT_EQ(atsifSetHighCycleSmp(file, before == 0 ? 1 : 0), 0);
  std::int32_t changed = -1;
  ASSERT_EQ(atsifGetHighCycleSmp(file, &changed), 0);
  ASSERT_NE(changed, before);
  EXPECT_EQ(atpnCloseFile(file), 0);

  file = Open(device_, kNcs.name, &error);
  ASSERT_NE(file, 0u) << error;
  std::int32_t after = -1;
  ASSERT_EQ(atsifGetHighCycleSmp(file, &after), 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(atpnCloseFile(file), 0);
}

}  // namespace
