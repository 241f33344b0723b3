// NC test programs and the cutting and travel-all entry points against the
// scripted engine: paths on single- and multi-system NCs, the refused
// names and texts, the end-of-test program of the other part systems, the
// program maker's failure, deletes; the G01 and travel-all poll.

#include <gtest/gtest.h>

#include <filesystem>

#include "MainFrameMessages.h"
#include "MeasureTestSupport.h"
#include "platform/message_router.h"

namespace coreiftest {
namespace {

// The main window of these tests: the selected project's NC type, part
// systems and mask, and the configured connection type.
class ProjectWindow {
 public:
  static constexpr platform::WindowId kId = 0x5057;
  ProjectWindow() {
    // The handler reads the fields at the time of each message, so a test can change them between
    // two calls without building a new window.
    platform::RegisterReceiver(kId, &object_, [this](platform::Message& m) -> std::intptr_t {
      switch (m.number) {
        case WM_GET_SYSTEM_COUNT: return systems;
        // wParam carries the address of the integer to fill, and the returned 1 reports that it
        // was filled.
        case WM_GET_SYSTEM_MASK:
          *reinterpret_cast<std::int32_t*>(m.wParam) = mask;
          return 1;
        case WM_GET_NC_TYPE: {
          auto* reply = reinterpret_cast<char16_t*>(m.lParam);
          const QString text = QString::fromStdString(type);
          // The copy leaves out the terminator, which the next line sets. The message gives no
          // buffer size here, so type has to be short enough for the asker's buffer.
          std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), reply);
          reply[text.size()] = 0;
          return 1;
        }
        case WM_READ_CONFIG: {
          // The key asked for is not looked at: whatever setting is read, the answer is the
          // connection text.
          const QString value = QString::fromStdString(connection);
          return datamng::AnswerConfigValue(m, &value);
        }
        default: return 0;
      }
    });
    platform::SetMainWindow(kId);
  }
  ~ProjectWindow() {
    // The main window is cleared first, so that its id does not name a receiver that is already
    // gone.
    platform::ClearMainWindow();
    platform::UnregisterReceiver(kId);
  }
  // The registered handler holds this object's address, so a copy would have no handler of its own
  // and would unregister the original's when destroyed.
  ProjectWindow(const ProjectWindow&) = delete;
  ProjectWindow& operator=(const ProjectWindow&) = delete;

  int systems = 1;
  // Bit n-1 stands for part system n, and a set bit takes that system out of use: 0b100 excludes
  // part system 3.
  int mask = 0;
  std::string type = "ZK500";
  std::string connection = "ETHERNET";

 private:
  QObject object_;
};

// The device word asking whether the NC keeps programs per part system. An answer of PO1=1 turns
// the path NCPRG/1234 into NCPRG/1234/S2 for part system 2.
constexpr const char* kMultiSystem = "GET_FUNCTION_STATUS PI1=\"MULTPRG\"";

using Programs = MeasureNc;

// The leading O of the name is dropped for the path, so O1234 and 1234 name the same program. The
// part system appears in the path once the NC reports multi-system programs.
TEST_F(Programs, WritePaths) {
  EXPECT_EQ(core_.WriteProgram(QStringLiteral("O1234"), QStringLiteral("G91 G01 X1 F600\nM30\n")), 0u);
  EXPECT_EQ(engine_.written["NCPRG/1234"], "G91 G01 X1 F600\nM30\n");
  EXPECT_EQ(engine_.CountOf("atpnOpenFile NCPRG/1234 w"), 1u);
  // The close must be the last call, so nothing is done with the file after it.
  EXPECT_EQ(engine_.calls.back(), "atpnCloseFile");
  DeviceWord(kMultiSystem, "PO1=1");
  core_.m_nPrgSysNo = 2;
  EXPECT_EQ(core_.WriteProgram(QStringLiteral("1234"), QStringLiteral("M30\n")), 0u);
  EXPECT_EQ(engine_.written["NCPRG/1234/S2"], "M30\n");
  EXPECT_EQ(LogLines("atpnWriteFile:").back(), "atpnWriteFile:TestProgram:M30\n");
}

// Bad characters and names give 4083, while an empty name gives 2. A name made of O alone is
// refused too, since nothing is left of it as a program number.
TEST_F(Programs, RefusedBeforeAnyEngineCall) {
  const struct {
    const char* what;
    QString name;
    QString text;
    std::uint32_t code;
  } cases[] = {
      {"a character beyond ASCII", QStringLiteral("O1234"), QString::fromUtf8("G01 X1 F600 ; \xC3\xA4\n"), 4083},
      {"a path in the name", QStringLiteral("12/../PRM"), QStringLiteral("M30\n"), 4083},
      {"a blank in the name", QStringLiteral("12 34"), QStringLiteral("M30\n"), 4083},
      {"only O", QStringLiteral("OO"), QStringLiteral("M30\n"), 4083},
      {"no name", QString(), QStringLiteral("M30\n"), 2},
  };
  // The list of calls is not cleared between the cases, so one engine call in any of them would
  // fail all later checks as well.
  for (const auto& c : cases) {
    EXPECT_EQ(core_.WriteProgram(c.name, c.text), c.code) << c.what;
    EXPECT_TRUE(engine_.calls.empty()) << c.what;
  }
  // Part system 9 is out of range, and the names below hold a separator or a backslash that must
  // not reach the path.
  EXPECT_EQ(core_.SelectExecPrg(QStringLiteral("1234"), 9), 4083u);
  EXPECT_EQ(core_.SelectExecPrg(QStringLiteral("12;34"), 1), 4083u);
  EXPECT_EQ(core_.DeleteMeasureProgram(u"1\\2", 1, 1, 0), 4083u);
  EXPECT_TRUE(engine_.calls.empty());
}

// A write answered with 0 gives 255, and the file is closed all the same. The error set for the
// file's name then wins over 255, although write_fails is still set.
TEST_F(Programs, WriteFailure) {
  engine_.write_fails = true;
  EXPECT_EQ(core_.WriteProgram(QStringLiteral("1234"), QStringLiteral("M30\n")), 255u);
  EXPECT_EQ(engine_.calls.back(), "atpnCloseFile");
  engine_.file_errors["NCPRG/1234"] = 14;
  EXPECT_EQ(core_.WriteProgram(QStringLiteral("1234"), QStringLiteral("M30\n")), 14u);
}

// Selecting puts the part system into the path even without an answer about multi-system programs.
// The overload taking the measurement data first writes the file as NCPRG/4321 and then selects
// NCPRG/4321/S2.
TEST_F(Programs, SelectAndMeasurementProgram) {
  DeviceWord("SELECT_EXEC_PRG", "");
  EXPECT_EQ(core_.SelectExecPrg(QStringLiteral("1234"), 1), 0u);
  EXPECT_EQ(engine_.calls.back(), "atcmIoctlDevice SELECT_EXEC_PRG PI1=\"NCPRG/1234/S1\"");
  EXPECT_EQ(LogLines("atcmIoctlDevice:SELECT").back(),
            "atcmIoctlDevice:SELECT_EXEC_PRG,cInput:PI1=\"NCPRG/1234/S1\" Error:0");
  _stMeasurementCommonData data;
  data.TestPrgName = "O4321";
  data.TestProgramData = "M30\n";
  data.AxisSystemNo = 2;
  EXPECT_EQ(core_.WriteProgram(&data), 0u);
  EXPECT_EQ(engine_.written["NCPRG/4321"], "M30\n");
  EXPECT_EQ(engine_.calls.back(), "atcmIoctlDevice SELECT_EXEC_PRG PI1=\"NCPRG/4321/S2\"")
      << "the selection always names the part system";
  // A null pointer gives 2 here, whereas WriteProgramEnd answers it with 4083.
  EXPECT_EQ(core_.WriteProgram(static_cast<_stMeasurementCommonData*>(nullptr)), 2u);
}

// A multi-system NC leaves the name as it was, even where type and connection would both ask for
// the number. Otherwise the ZK300 types and YQ30 take 99999995 whatever the connection, ZK500
// takes it with PCI0, and ZK500 over ETHERNET takes KYR2-END.
TEST_F(Programs, EndNames) {
  const struct {
    const char* type;
    const char* connection;
    bool multi;
    const char* name;
  } cases[] = {
      {"ZK300UM", "ETHERNET", false, "99999995"}, {"ZK300BM-2", "", false, "99999995"},
      {"YQ30", "", false, "99999995"},            {"ZK500", "PCI0", false, "99999995"},
      {"ZK500", "ETHERNET", false, "KYR2-END"},   {"ZK300UM", "PCI0", true, "O1234"},
  };
  ProjectWindow window;
  for (const auto& c : cases) {
    window.type = c.type;
    window.connection = c.connection;
    DeviceWord(kMultiSystem, c.multi ? "PO1=1" : "PO1=0");
    // The name is both input and output, so it is set again for each case; the multi-system case
    // relies on finding O1234 unchanged.
    QString name = QStringLiteral("O1234");
    EXPECT_EQ(core_.SetPrgEndName(name), 0u);
    EXPECT_EQ(name, c.name) << c.type << " " << c.connection;
  }
}

// The test runs in part system 1 and the mask excludes 3, so the end program is selected in part
// system 2 alone. The file is written once, as its path has no part system, and the selection is
// sent twice.
TEST_F(Programs, EndProgramInTheOtherSystems) {
  ProjectWindow window;
  window.systems = 3;
  window.mask = 0b100;  // part system 3 is not used
  DeviceWord(kMultiSystem, "PO1=0");
  DeviceWord("SELECT_EXEC_PRG", "");
  _stMeasurementCommonData data;
  data.TestPrgName = "O1234";
  data.TestProgramData = "M30\n";
  data.AxisSystemNo = 1;
  EXPECT_EQ(core_.WriteProgramEnd(&data), 0u);
  EXPECT_EQ(engine_.written.size(), 1u);
  EXPECT_EQ(engine_.written["NCPRG/KYR2-END"], "M30\n");
  EXPECT_EQ(engine_.CallsOf("atcmIoctlDevice SELECT_EXEC_PRG"),
            (std::vector<std::string>{"atcmIoctlDevice SELECT_EXEC_PRG PI1=\"NCPRG/KYR2-END/S2\"",
                                      "atcmIoctlDevice SELECT_EXEC_PRG PI1=\"NCPRG/KYR2-END/S2\""}));

  data.AxisSystemNo = 3;
  window.systems = 2;
  EXPECT_EQ(core_.WriteProgramEnd(&data), 4083u) << "the test's part system beyond the NC's";
  // AxisSystemNo is still 3 and would fit into nine systems, so here the count of systems itself
  // is what gets refused.
  window.systems = 9;
  EXPECT_EQ(core_.WriteProgramEnd(&data), 4083u);
  EXPECT_EQ(core_.WriteProgramEnd(nullptr), 4083u);
}

// Part system 2 gets 0 and then 21 from its queue, part system 3 gets the standing answer 0 twice.
// Two systems with two selections each make four calls, and the later successes must not overwrite
// the 21.
TEST_F(Programs, EndProgramSelectionKeepsTheFirstFailure) {
  ProjectWindow window;
  window.systems = 3;
  DeviceWord(kMultiSystem, "PO1=0");
  DeviceWord("SELECT_EXEC_PRG", "");
  // Part system 2's second selection fails, part system 3's succeeds.
  engine_.device_queues["SELECT_EXEC_PRG PI1=\"NCPRG/KYR2-END/S2\""] = {{0, ""}, {21, ""}};
  _stMeasurementCommonData data;
  data.TestPrgName = "1234";
  data.TestProgramData = "M30\n";
  data.AxisSystemNo = 1;
  EXPECT_EQ(core_.WriteProgramEnd(&data), 21u);
  EXPECT_EQ(engine_.CallsOf("atcmIoctlDevice SELECT_EXEC_PRG").size(), 4u) << "the loop goes on";
}

// The number of part systems comes from the main window, so without one the call is refused even
// with valid data.
TEST(ProgramsNoWindow, EndProgramNeedsTheMainWindow) {
  // The engine is declared before the core and therefore destroyed after it, which keeps the
  // scripted table in place for the core's whole life.
  ProgramFileEngine engine;
  MeasureCoreIF core;
  _stMeasurementCommonData data;
  EXPECT_EQ(core.WriteProgramEnd(&data), 4083u);
}

TEST_F(Programs, MakerInput) {
  FileWord("MAKE_NC_PROGRAM", "");
  // The text before the sevens has 17 characters, so the input is 317 long.
  const QString input = QStringLiteral("PI1=\"CIRCLE\"&PI2=") + QString(300, u'7');
  EXPECT_EQ(core_.CreatNCProgram(QStringLiteral("NCPRG/1234"), input), 0u);
  EXPECT_EQ(engine_.CallsOf("atpnIoctlFile").back(), "atpnIoctlFile MAKE_NC_PROGRAM " + input.toStdString())
      << "an input past 256 bytes goes whole";
  EXPECT_EQ(engine_.CountOf("atpnOpenFile NCPRG/1234 w"), 1u);
  // The call itself still answers 0; the error text alone makes it a failure. The result is 10000
  // plus the ER1 number, so 19 gives 10019, and ER3 does not enter it.
  engine_.maker_error = "ER1=19&ER3=13";
  EXPECT_EQ(core_.CreatNCProgram(QStringLiteral("NCPRG/1234/S2"), input), 10019u);
  EXPECT_EQ(engine_.calls.back(), "atpnCloseFile");
  // With the error text gone, the call's own code 23 comes back unchanged, without the 10000.
  engine_.maker_error.clear();
  FileWord("MAKE_NC_PROGRAM", "", 23);
  EXPECT_EQ(core_.CreatNCProgram(QStringLiteral("NCPRG/1234"), input), 23u);
  EXPECT_EQ(engine_.calls.back(), "atpnCloseFile");
  // Clearing the list lets the last check cover just the three refused inputs: an empty maker
  // input, a path outside NCPRG and a part system out of range.
  engine_.calls.clear();
  EXPECT_EQ(core_.CreatNCProgram(QStringLiteral("NCPRG/1234"), QString()), 2u);
  EXPECT_EQ(core_.CreatNCProgram(QStringLiteral("NCPRM/ALL.PRM"), input), 4083u);
  EXPECT_EQ(core_.CreatNCProgram(QStringLiteral("NCPRG/1234/S9"), input), 4083u);
  EXPECT_TRUE(engine_.calls.empty());
}

// The maker also writes a PC file, but only one directly in the user's
// made-program folder, reached without a symbolic link.
TEST_F(Programs, MakerPcFileOnlyInTheProgramFolder) {
  kyrtest::TempDir dir;
  kyrtest::ScopedEnv data("XDG_DATA_HOME");
  // The program folder is derived from this variable, so the test works inside the temporary
  // folder and leaves the user's own data alone.
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  const std::filesystem::path folder = dir / "data" / "kyrolith" / "VESTRAMO" / "KYR2";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(dir / "elsewhere");
  std::filesystem::create_symlink(dir / "elsewhere", folder / "link");
  // The target x.PRG is not created, so the link dangles: a check that follows links would find no
  // file there, and the link itself has to be noticed.
  std::filesystem::create_symlink(dir / "elsewhere" / "x.PRG", folder / "linked.PRG");
  EXPECT_EQ(CKYR2ViewCoreIF::ProgramFileFolder().toStdString(), folder.string());
  FileWord("MAKE_NC_PROGRAM", "");
  const QString input = QStringLiteral("PI1=\"CIRCLE\"&PI103=30");
  const std::string file = (folder / "PrgDataFile.PRG").string();
  // PrgDataFile.PRG does not exist yet, so a new file directly in the folder must be accepted.
  EXPECT_EQ(core_.CreatNCProgram(QString::fromStdString(file), input), 0u);
  EXPECT_EQ(engine_.CountOf("atpnOpenFile " + file + " w"), 1u);
  engine_.calls.clear();
  // The paths with ".." and "." lead to the allowed file and are still refused, because the path
  // has to be written plainly. The others lie elsewhere, pass through a link, lack a file name or
  // are relative.
  const std::string refused[] = {
      (dir / "elsewhere" / "PrgDataFile.PRG").string(),
      folder.string() + "/../KYR2/PrgDataFile.PRG",
      folder.string() + "/./PrgDataFile.PRG",
      folder.string() + "/link/PrgDataFile.PRG",
      folder.string() + "/linked.PRG",
      folder.string() + "/",
      "VESTRAMO/KYR2/PrgDataFile.PRG",
  };
  for (const std::string& path : refused)
    EXPECT_EQ(core_.CreatNCProgram(QString::fromStdString(path), input), 4083u) << path;
  EXPECT_TRUE(engine_.calls.empty());
}

// The third argument decides about the end program: 1 deletes the program alone, 2 also deletes
// KYR2-END. With 1 as the last argument the path names the part system, and the end program stays
// although the third argument is 2.
TEST_F(Programs, Deletes) {
  ProjectWindow window;
  DeviceWord(kMultiSystem, "PO1=0");
  EXPECT_EQ(core_.DeleteMeasureProgram(u"O1234", 1, 1, 0), 0u);
  EXPECT_EQ(engine_.CallsOf("atpnDeleteFile"), std::vector<std::string>{"atpnDeleteFile NCPRG/1234"});
  engine_.calls.clear();
  EXPECT_EQ(core_.DeleteMeasureProgram(u"O1234", 1, 2, 0), 0u);
  EXPECT_EQ(engine_.CallsOf("atpnDeleteFile"),
            (std::vector<std::string>{"atpnDeleteFile NCPRG/1234", "atpnDeleteFile NCPRG/KYR2-END"}));
  engine_.calls.clear();
  EXPECT_EQ(core_.DeleteMeasureProgram(u"1234", 2, 2, 1), 0u);
  EXPECT_EQ(engine_.CallsOf("atpnDeleteFile"), std::vector<std::string>{"atpnDeleteFile NCPRG/1234/S2"});
  engine_.delete_errors["NCPRG/1234"] = 11;
  EXPECT_EQ(core_.DeleteMeasureProgram(u"1234", 1, 2, 0), 11u);
  // An entry of 0 makes the engine report a failure with error 0. Passing that code on would look
  // like success, so the result must be some other value.
  engine_.delete_errors["NCPRG/1234"] = 0;
  EXPECT_NE(core_.DeleteMeasureProgram(u"1234", 1, 1, 0), 0u) << "a failed delete without a code";
  EXPECT_EQ(core_.DeleteMeasureProgram(nullptr, 1, 1, 0), 4083u);
}

// With valid pointers these entry points return 0 and send nothing to the engine; a null pointer
// gives 4083.
TEST(G01Travel, EntryPointsCheckArgumentsOnly) {
  ProgramFileEngine engine;
  MeasureCoreIF core;
  _stG01Setting g01;
  _stALLTData travel;
  EXPECT_EQ(core.StartTravelAllAdjust(&travel), 0u);
  EXPECT_EQ(core.WriteTravelAllSettings(&travel), 0u);
  EXPECT_EQ(core.ReadTravelAllAdjustedData(&travel), 0u);
  EXPECT_EQ(core.StartG01Adjust(&g01), 0u);
  EXPECT_EQ(core.WriteG01Prg(&g01), 0u);
  EXPECT_EQ(core.ReadG01AdjustedData(&g01), 0u);
  EXPECT_EQ(core.WriteG01AxisSynParam(&g01), 0u);
  _stNcSysInfo sys;
  EXPECT_EQ(core.GetG01AdjustInfo(&sys, &g01), 0u);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(core.StartTravelAllAdjust(nullptr), 4083u);
  EXPECT_EQ(core.WriteG01Prg(nullptr), 4083u);
  EXPECT_EQ(core.GetG01AdjustInfo(nullptr, &g01), 4083u);
  EXPECT_EQ(core.GetG01AdjustInfo(&sys, nullptr), 4083u);
  {
    // The entries take the NC's axes in order; entries beyond them stay.
    sys.SysAxisLists.resize(2);
    sys.SysAxisLists[0].resize(2);
    sys.SysAxisLists[0][0].szAxisName = QStringLiteral("X");
    sys.SysAxisLists[0][1].szAxisName = QStringLiteral("Z");
    sys.SysAxisLists[1].resize(1);
    sys.SysAxisLists[1][0].szAxisName = QStringLiteral("X2");
    std::vector<_stCuttingG01Info> entries(4);
    _stG01Setting named;
    // The list holds addresses into entries, so the vector gets its full size first and is not
    // resized while the list is in use.
    for (auto& entry : entries) named.AxisList.append(&entry);
    EXPECT_EQ(core.GetG01AdjustInfo(&sys, &named), 0u);
    // Numbers count from 1 and restart in each part system. The axes X, Z and X2 fill the first
    // three entries, so entry 1 is axis 2 of system 1 and entry 2 is axis 1 of system 2.
    EXPECT_EQ(entries[1].SystemNo1, 1);
    EXPECT_EQ(entries[1].AxisNo1, 2);
    EXPECT_EQ(entries[1].AxisName1, QStringLiteral("Z"));
    EXPECT_EQ(entries[2].SystemNo1, 2);
    EXPECT_EQ(entries[2].AxisNo1, 1);
    EXPECT_EQ(entries[2].AxisName1, QStringLiteral("X2"));
    // Three axes leave the fourth entry without a partner, and it keeps its -1.
    EXPECT_EQ(entries[3].SystemNo1, -1);
    sys.SysAxisLists.clear();
  }

  // The index expected is that of the first axis of kind 2: the kinds 1, 2, 2 give 1. Without such
  // an axis the current index stays as it was.
  const struct {
    std::vector<int> kinds;
    int index;
  } cases[] = {{{1, 2, 2}, 1}, {{2}, 0}, {{1, 1}, 7}, {{}, 7}};
  for (const auto& c : cases) {
    std::vector<_stALLTAxisInfo> axes(c.kinds.size());
    std::vector<_stCuttingG01Info> entries(c.kinds.size());
    // Both settings outlive the vectors of one round, so the old addresses are dropped before new
    // ones are added.
    travel.AxisList.clear();
    g01.AxisList.clear();
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      axes[i].ALLTAxisKind = c.kinds[i];
      entries[i].G01AxisKind = c.kinds[i];
      travel.AxisList.append(&axes[i]);
      g01.AxisList.append(&entries[i]);
    }
    // The preset 7 lies outside every list used here, so an index left alone can be told from one
    // that was set.
    core.m_nCurAxis = 7;
    EXPECT_EQ(core.GetTravelAllPrg(&travel), 0u);
    EXPECT_EQ(core.m_nCurAxis, c.index);
    core.m_nCurAxis = 7;
    EXPECT_EQ(core.GetG01CreatPrg(&g01), 0u);
    EXPECT_EQ(core.m_nCurAxis, c.index);
  }
  EXPECT_EQ(core.GetTravelAllPrg(nullptr), 4083u);
}

TEST_F(Programs, AdjustmentPoll) {
  // A fresh progress marks the first poll, which moves to 25 percent and stage 1 without asking
  // the NC.
  _stVGNAdjustProgress progress;
  EXPECT_EQ(core_.GetAdjustProgress(&progress), 0u);
  EXPECT_EQ(progress.iPercent, 25);
  EXPECT_EQ(progress.iStage, 1);
  EXPECT_TRUE(engine_.calls.empty()) << "the first poll opens no function file";
  // The answers 0 to 3 map to percent and stage. An unknown 9 leaves both at 1 with result 0,
  // 65535 is returned as the result itself, and an empty answer gives 4.
  const struct {
    const char* answer;
    std::uint32_t result;
    int percent, stage;
  } cases[] = {
      {"PO1=0", 0, 20, 2}, {"PO1=1", 0, 45, 2}, {"PO1=2", 0, 70, 3},          {"PO1=3", 0, 100, 5},
      {"PO1=9", 0, 1, 1},  {"PO1=65535", 0xFFFF, 1, 1}, {"", 4, 1, 1},
  };
  for (const auto& c : cases) {
    FileWord("GET_NCS_STATUS", c.answer);
    // Starting from 1 and 1 instead of a fresh progress makes the poll ask the NC.
    _stVGNAdjustProgress p{1, 1};
    EXPECT_EQ(core_.GetAdjustProgress(&p), c.result) << c.answer;
    EXPECT_EQ(p.iPercent, c.percent) << c.answer;
    EXPECT_EQ(p.iStage, c.stage) << c.answer;
  }
  // A failing status call returns its code and also ends the run: STOP_NCS goes out once, with a
  // null input, and the file handle is back to 0.
  FileWord("GET_NCS_STATUS", "", 8);
  FileWord("STOP_NCS", "");
  _stVGNAdjustProgress p{1, 1};
  EXPECT_EQ(core_.GetAdjustProgress(&p), 8u);
  EXPECT_EQ(core_.m_hFile, 0u);
  EXPECT_EQ(engine_.CountOf("atpnIoctlFile STOP_NCS (null)"), 1u);
}

}  // namespace
}  // namespace coreiftest
