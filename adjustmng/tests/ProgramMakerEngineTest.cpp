// The program maker with the real core interface and engine against a
// kyr-ncsim of the demo machine that serves this test alone: the circle
// program made from its template runs on the simulated NC to its end, the
// lost-motion set is named and fed as the controller class says, and the
// core interface makes no program file outside the user's folder.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <memory>

#include "AdjustProgramMaker.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "kvo/kvocfg.h"
#include "testsupport/test_support.h"

namespace {

// Connects CKYR2ViewCoreIF to a simulator process started for each test and lets
// AdjustProgramMaker create its programs through it. SetUp() depends on its order: the environment
// comes first, then the simulator starts and prints its endpoints, then the core connects, and the
// system record it reads becomes the project's. Node() fills a node from stored keys and binds
// maker_ to it, so each test calls it before it uses maker_. The results are checked in the
// program text, in the node and in the file the core writes.
class ProgramMakerEngine : public testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path().c_str(), 0700);
    const std::string machine = kyrtest::DemoMachine(dir_.path());
    socket_ = (dir_ / "nc.sock").string();
    setenv("KYR_PROGRAM_DIR", kyrtest::ProgramDir().c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("KYR_KVOCFG", (dir_ / "kvocfg.ini").c_str(), 1);
    setenv("KYR_ROOT", (dir_ / "root").c_str(), 1);
    setenv("KYR_IPC_NAMESPACE", kyrtest::UniqueName("adjustprg").c_str(), 1);
    setenv("KYR_NCWIRE", socket_.c_str(), 1);
    // The configuration may already have been read from another path in this process, so it is
    // read again once KYR_KVOCFG points to the test's file.
    kvocfgReload();
    setenv("KYR_DISCOVERY_ADDRESS", "127.0.0.1", 1);
    // The reply port is chosen before the simulator starts, because both sides need the same
    // number: this process through the environment, the simulator through its command line.
    const std::string reply_port = std::to_string(kyrtest::FreeLoopbackPort(SOCK_STREAM));
    setenv("KYR_DISCOVERY_REPLY_PORT", reply_port.c_str(), 1);
    ncsim_ = std::make_unique<kyrtest::LineProcess>(std::vector<std::string>{
        KYR_NCSIM_PROGRAM, "--machine", machine, "--socket", socket_, "--fs", (dir_ / "fs").string(),
        "--discovery-port", "0", "--discovery-reply-port", reply_port, "--speed", "max", "--print-endpoints"});
    ASSERT_EQ(ncsim_->Line(), "ncwire " + socket_);
    const std::string discovery = ncsim_->Line();
    ASSERT_EQ(discovery.rfind("discovery 127.0.0.1:", 0), 0u) << discovery;
    setenv("KYR_DISCOVERY_QUERY_PORT", discovery.substr(discovery.rfind(':') + 1).c_str(), 1);

    core_.SetTempBuffer(&holder_);
    ASSERT_EQ(core_.SetCurrentNC("127.0.0.1", "KV5-000123"), 0u);
    auto nc = std::make_unique<_stNcSysInfo>();
    // The project uses the record read from the simulator, so the axis names in the tests must
    // exist on the demo machine.
    ASSERT_EQ(core_.GetSysInfo(nc.get()), 0u);
    project_.SetIniFleDataFile(&ini_);  // the version block reads it
    ASSERT_EQ(project_.NewProject(QString::fromStdString((dir_ / "demo.kyr").string()), std::move(nc), 1), 1);
  }
  // The handle is closed while ncsim_ is still running; the process object is destroyed only
  // afterwards, with the fixture's members.
  void TearDown() override { core_.CloseNCHandle(); }

  // maker_ is given a bare pointer to the node, so the caller must hold the returned owner for as
  // long as it uses maker_, even when it never touches the node itself.
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> Node(int type,
                                                   std::initializer_list<std::pair<const char*, const char*>> values) {
    auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(project_.GetNcSysInfo());
    EXPECT_EQ(node->CreateAdjustDataObject(type), 1);
    for (const auto& [key, value] : values)
      EXPECT_EQ(node->SetAdjustObjectValue(QString::fromLatin1(key), QString::fromLatin1(value)), 1) << key;
    maker_.Init(node.get(), &project_, &core_);
    return node;
  }

  kyrtest::ScopedEnv programs_{"KYR_PROGRAM_DIR"}, data_{"XDG_DATA_HOME"}, kvocfg_{"KYR_KVOCFG"}, root_{"KYR_ROOT"},
      namespace_{"KYR_IPC_NAMESPACE"}, wire_{"KYR_NCWIRE"}, address_{"KYR_DISCOVERY_ADDRESS"},
      query_{"KYR_DISCOVERY_QUERY_PORT"}, reply_{"KYR_DISCOVERY_REPLY_PORT"};
  kyrtest::TempDir dir_;
  std::string socket_;
  std::unique_ptr<kyrtest::LineProcess> ncsim_;
  // The size 0x1400000 is 20 MiB. SetTempBuffer() takes the address of a pointer, hence holder_;
  // both are declared before core_ so that they outlive it.
  std::unique_ptr<char[]> buffer_{new char[0x1400000]};
  char* holder_ = buffer_.get();
  CKYR2ViewCoreIF core_;
  CKYR2IniDataFile ini_;
  CKYR2ViewProjectData project_;
  AdjustProgramMaker maker_;
};

std::size_t Count(const QString& text, const QString& what) { return static_cast<std::size_t>(text.count(what)); }

TEST_F(ProgramMakerEngine, TheCircleProgramRunsToItsEnd) {
  auto node = Node(101, {{"DlgAxisNameFir", "$1-X"}, {"DlgAxisNameSec", "$1-Y"}, {"CutType", "1"}, {"Speed", "2000"},
                         {"ArcRadius", "10"}, {"RepeateTime", "2"}, {"WhirlDirection", "0"}, {"ProgramEnd", "30"}});
  // The start value 77 is no result of a successful run, so a 0 afterwards proves that the maker
  // wrote it.
  int error = 77;
  const QString program = maker_.MakeNodeProgram(error, -1, 0);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(Count(program, "F2000"), 2u) << program.toStdString();
  EXPECT_TRUE(program.contains("N1") && program.contains("N2") && !program.contains("N3")) << program.toStdString();
  EXPECT_TRUE(program.endsWith("M30\r\n")) << program.toStdString();
  _stMeasurementCommonData data;
  data.TestPrgName = QStringLiteral("KYROLITH");
  data.TestProgramData = program;
  data.AxisSystemNo = 1;
  ASSERT_EQ(core_.WriteProgram(&data), 0u);
  // The NC holds the program under its name without "O", as every test
  // program is written.
  const auto run = kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire=" + socket_, "run", "KYRLITH"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "KYRLITH finished\n");
}

TEST_F(ProgramMakerEngine, TheLostMotionSetOfTheDemo) {
  auto node = Node(102, {{"SystemNo", "1"}, {"HorizonAxisName", "X"}, {"VerticalAxisName", "Y"},
                         {"LowerSpeed", "1500"}, {"UpperSpeed", "3000"}, {"ArcRadius", "10"}, {"WhirlDirection", "0"},
                         {"WorkModel", "0"}, {"ProgramEnd", "30"}});
  // Class 4 is the one whose lost-motion programs get the KYROLITH names checked below.
  EXPECT_EQ(maker_.GetControllerClass(), 4);
  int error = 77;
  const QString joined = maker_.MakeNodeProgram(error, -1, 0);
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(joined.isEmpty());
  _stLMCProgram set;
  // The set is read from the node and not from the joined text: making the programs also stores
  // them in the node.
  node->ParseLMCPrg(&set);
  EXPECT_EQ(set.LowPrgNo1, "KYROLITHL1");
  EXPECT_EQ(set.LowPrgNo2, "KYROLITHL2");
  EXPECT_EQ(set.HighPrgNo1, "KYROLITHH1");
  EXPECT_EQ(set.HighPrgNo2, "KYROLITHH2");
  // The second program of each pair carries the speed: LowerSpeed 1500 goes to the low one,
  // UpperSpeed 3000 to the high one. The first programs only have to exist.
  EXPECT_TRUE(set.LowPrgText2.contains("F1500")) << set.LowPrgText2.toStdString();
  EXPECT_TRUE(set.HighPrgText2.contains("F3000")) << set.HighPrgText2.toStdString();
  EXPECT_FALSE(set.LowPrgText1.isEmpty());
  EXPECT_FALSE(set.HighPrgText1.isEmpty());
  EXPECT_EQ(set.PrgAttachText, "(PROGRAM END)\r\nM30\r\n") << "the end code alone";
}

TEST_F(ProgramMakerEngine, NoProgramFileOutsideTheUsersFolder) {
  const QString outside = QString::fromStdString((dir_ / "elsewhere.PRG").string());
  // The same input is used for both paths below, so the refusal can only come from the path.
  const QString input =
      QStringLiteral("PI1=\"%1/PrgTemp/PEND\"&PI103=30").arg(QString::fromStdString(kyrtest::ProgramDir().string()));
  EXPECT_EQ(core_.CreatNCProgram(outside, input), 4083u);
  EXPECT_FALSE(std::filesystem::exists(outside.toStdString()));
  // No values are needed here; the node is made only because Node() binds maker_ to the project
  // and the core.
  auto node = Node(101, {});
  EXPECT_FALSE(maker_.GetProgramFilePath().isEmpty());
  EXPECT_EQ(core_.CreatNCProgram(maker_.GetProgramFilePath(), input), 0u);
  EXPECT_EQ(AdjustProgramMaker::ReadProgramFile(maker_.GetProgramFilePath()), "(PROGRAM END)\r\nM30\r\n");
  // CreateProgramText() reads the file that the core has just written, so it has to follow the
  // successful creation.
  EXPECT_EQ(maker_.CreateProgramText(), "(PROGRAM END)\r\nM30\r\n");
}

}  // namespace
