// The frame's measurement and adjustment commands on a real data manager
// with fake core interface, dialogs, pane and prompts: the command tables,
// the preparation and what it opens, resampling, reading all parameters
// and the log output.

#include "FrameFakes.h"
#include "MeasureFakes.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "AdjustRecords.h"
#include "MainFrameProtocol.h"
#include "MeasureCommandTables.h"
#include "MeasureCommands.h"
#include "NodeFixtures.h"
#include "ProjectCommands.h"
#include "ProjectFixtures.h"

#include <platform/clock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

using frametest::FakePane;
using frametest::FakePrompts;
using measuretest::FakeDialogs;
using measuretest::FakeProjectWindows;
using measuretest::FakeWaiting;

// The tables as the commands must give them.
struct Row {
  int command;
  // -1 where the forward table gives no node type, as for the adjustments and 14042; such a
  // command still has a function file.
  int nodeType;
  const char* file;
  // The step the adjustment wizard starts at, or -1 for a command that does not open that wizard.
  int step;
};
// A row has a node type or a step but not both; 14042 has neither and is known by its file alone.
constexpr Row kRows[] = {
    {14033, -1, "NCDataSampling", 410},  {14034, -1, "NCDataSampling", 610},     {14035, -1, "NCDataSampling", 310},
    {14036, -1, "NCDataSampling", 510},  {14037, -1, "Lostmotion3Adjust", 210}, {14038, -1, "NCDataSampling", 710},
    {14039, -1, "VelocityLoopAdjust", 10}, {14041, 101, "NCDataSampling", -1},  {14042, -1, "FreqRsps", -1},
    {14048, 106, "NCDataSampling", -1},  {14049, 108, "NCDataSampling", -1},    {14050, 112, "NCDataSampling", -1},
    {14065, 110, "NCDataSampling", -1},  {14066, 109, "NCDataSampling", -1},    {14067, 111, "NCDataSampling", -1},
    {14068, 117, "NCDataSampling", -1},  {14073, 118, "NCDataSampling", -1},
};

TEST(FrameMeasureCommands, TablesGiveEveryRowAndNothingForOtherCommands) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(mainframe::CommandToNodeType(row.command), row.nodeType);
    EXPECT_EQ(mainframe::FunctionFileOf(row.command), row.file);
    EXPECT_EQ(mainframe::AdjustWizardStep(row.command), row.step);
  }
  // Near neighbours of the table's numbers and commands handled by other routes. 14063, 14064,
  // 14147 and 33007 are carried out by CMeasureCommands, yet the tables must not know them.
  for (int other : {0, 14032, 14040, 14043, 14063, 14064, 14074, 14147, 33007, 33010}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(mainframe::CommandToNodeType(other), -1);
    EXPECT_TRUE(mainframe::FunctionFileOf(other).empty());
    EXPECT_EQ(mainframe::AdjustWizardStep(other), -1);
  }
  // This direction is no plain inverse of CommandToNodeType: 14033 gives -1 there, while type 107
  // leads back to 14033 here. For a measurement such as 14041 the two agree, through type 101.
  const std::pair<int, int> back[] = {{101, 14041}, {102, 14037}, {103, 14042}, {104, 14039}, {106, 14048},
                                      {107, 14033}, {108, 14049}, {109, 14066}, {110, 14065}, {111, 14067},
                                      {112, 14050}, {113, 14035}, {114, 14036}, {115, 14034}, {116, 14038},
                                      {117, 14068}, {118, 14073}};
  for (const auto& [type, command] : back) EXPECT_EQ(mainframe::NodeTypeToCommand(type), command) << type;
  // Unknown types give 0 here, not the -1 of the other tables. 105 is a gap inside the range, 100
  // and 119 lie just outside it.
  for (int other : {-1, 0, 100, 105, 119, 121}) EXPECT_EQ(mainframe::NodeTypeToCommand(other), 0) << other;
}

TEST(FrameMeasureCommands, AllPrmStorageNameIsTheTimeInTwelveDigits) {
  // The text after the first bracket loses its separators: "26-12-18 03:40:05" becomes 261218 and
  // 034005, twelve digits.
  EXPECT_EQ(CMeasureCommands::AllPrmStorageName(QStringLiteral("ALL.PRM (26-12-18 03:40:05)")),
            QStringLiteral("261218034005"));
  // Only separators are dropped, not everything that is no digit: of "a(b) 1-2)" the closing
  // brackets, the space and the hyphen go, while the letters and the inner opening bracket stay,
  // leaving "a(b12".
  EXPECT_EQ(CMeasureCommands::AllPrmStorageName(QStringLiteral("ALL.PRM (a(b) 1-2)")), QStringLiteral("a(b12"));
}

// Plays the NC: the result fields decide what each call returns, with 0 as success, and the lists
// record what was asked. It has no lock; the tests read the records after the model's call has
// returned.
class FakeCore : public IMeasureCore {
 public:
  std::uint32_t currentResult = 0;
  std::uint32_t fileResult = 0;
  std::uint32_t readResult = 0;
  QByteArray text = "N1001 1\n%";
  QString logPath;
  std::vector<std::pair<QString, QString>> currents;
  std::vector<std::string> files;
  int commCalls = 0;
  // Starts true and, once a call has come from the GUI thread, stays false whatever follows. With
  // no NC call at all it is still true.
  bool allOnWorker = true;  // every NC call came from a thread other than the GUI thread
  // The thread that builds the fake counts as the GUI thread, so a FakeCore has to be made on the
  // test's own thread, also when one is assigned afresh between cases.
  QThread* gui = QThread::currentThread();

  std::uint32_t SetCurrentNC(const QString& name, const QString& serial) override {
    Note();
    currents.emplace_back(name, serial);
    return currentResult;
  }
  // Does not call Note, so fetching a text has no effect on allOnWorker. The code and the name go
  // into the text, which lets a test see that both were passed through.
  QString GetCommErrorMessage(std::uint32_t code, const QString& name, const QString&, std::uint32_t& style) override {
    ++commCalls;
    style = 0x30;
    return QStringLiteral("comm %1 %2").arg(code).arg(name);
  }
  std::uint32_t OpenFileHandle(const std::string& name) override {
    Note();
    files.push_back(name);
    return fileResult;
  }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    *style = 0x10;
    return QStringLiteral("error %1").arg(code);
  }
  // Fills the text even when readResult is an error, so a caller that looked at the text and not
  // at the result would be caught.
  std::uint32_t ReadAllPrm(QByteArray& out) override {
    Note();
    out = text;
    return readResult;
  }
  QString GetLogPath() override { return logPath; }

 private:
  void Note() { allOnWorker = allOnWorker && QThread::currentThread() != gui; }
};

// Joins the model to a real data manager and protocol, with fakes for everything that would show a
// window or talk to an NC. The members are public because the case table of the failed reads
// changes them through a reference from outside the class.
class MeasureFixture : public testing::Test {
 public:
  void SetUp() override {
    mng_.Initialize();
    // FilesOf fills in what comes from the data manager, so the manager is initialised first; the
    // fakes are then added to the same parts.
    CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(&mng_);
    parts.pane = &pane_;
    parts.prompts = &prompts_;
    parts.windows = &frameWindows_;
    protocol_ = std::make_unique<CMainFrameProtocol>(parts);
    // The protocol must be running before the model receives it.
    ASSERT_TRUE(protocol_->OnCreate());
    CMeasureCommands::Parts measure;
    measure.dataMng = &mng_;
    measure.protocol = protocol_.get();
    measure.pane = &pane_;
    measure.frameWindows = &frameWindows_;
    measure.windows = &windows_;
    measure.waiting = &waiting_;
    measure.dialogs = &dialogs_;
    measure.core = &core_;
    measure.prompts = &prompts_;
    model_ = std::make_unique<CMeasureCommands>(measure);
    projectId_ = NewProject("Cell.kyr", QString(), 0);
    // The commands work on the project selected in the pane, so a test switches projects by
    // changing this value.
    pane_.selected = projectId_;
  }
  void TearDown() override {
    // The protocol is closed while the projects it may refer to still exist; they are deleted
    // after it.
    protocol_->OnDestroy();
    mng_.DeleteProData(1, -1);
  }

  // Makes a project whose NC has a fixed address and serial number. The device name decides how
  // the NC is named, the device type which text appears when it is not reached. Returns the
  // project's ID, which a test has to put into pane_.selected itself.
  int NewProject(const std::string& file, const QString& deviceName, int deviceType) {
    std::unique_ptr<_stNcSysInfo> nc = projecttest::MakeNc({3});
    nc->NCIP = QStringLiteral("192.0.2.7");
    nc->NCSN = QStringLiteral("SN4711");
    nc->DeviceName = deviceName;
    nc->DeviceType = deviceType;
    nc->ConnectEntryText = QStringLiteral("route 3");
    return mng_.NewProject(folder_.File(file), std::move(nc));
  }
  // An ID of 0 stands for the fixture's own project.
  CKYR2ViewProjectData* Project(int id = 0) { return mng_.GetProjectDataPointer(id ? id : projectId_); }
  // The string numbers shown, in order.
  QStringList Shown() const {
    QStringList numbers;
    for (const auto& s : prompts_.shown) numbers << s.text.section(u':', 0, 0);
    return numbers;
  }
  // True for an empty list as well, so it says something only beside a check that boxes were
  // shown.
  bool AllBoxesOnGuiThread() const {
    return std::all_of(prompts_.shown.begin(), prompts_.shown.end(), [](const auto& s) { return s.onGuiThread; });
  }

  // Members are destroyed in reverse order: the model and the protocol go first, then the fakes
  // and the manager they point to, and the program folder last.
  projecttest::ProgramFolder folder_;
  CKYR2ViewDataMng mng_;
  FakePane pane_;
  FakePrompts prompts_;
  frametest::FakeWindows frameWindows_;
  FakeProjectWindows windows_;
  FakeWaiting waiting_;
  FakeDialogs dialogs_;
  FakeCore core_;
  std::unique_ptr<CMainFrameProtocol> protocol_;
  std::unique_ptr<CMeasureCommands> model_;
  int projectId_ = -1;
};

using FrameMeasure = MeasureFixture;

TEST_F(FrameMeasure, AdjustmentsOpenTheWizardAtTheirStepAfterThePreparation) {
  // The step comes from the table: 14039 starts at 10, 14037 at 210. The function file is opened
  // before that, and the project's ID is passed to the wizard.
  ASSERT_EQ(model_->OnCommand(14039), 1);
  EXPECT_EQ(core_.files, std::vector<std::string>{"VelocityLoopAdjust"});
  EXPECT_EQ(dialogs_.opened, std::vector<std::string>{"adjust 10 " + std::to_string(projectId_)});
  EXPECT_EQ(windows_.templatesSaved, 1);
  EXPECT_EQ(model_->PreparedFlag(), 1);
  ASSERT_EQ(model_->OnCommand(14037), 1);
  EXPECT_EQ(dialogs_.opened.back(), "adjust 210 " + std::to_string(projectId_));
  EXPECT_TRUE(core_.allOnWorker);
  EXPECT_TRUE(prompts_.shown.empty());
  // -1 means that the command belongs to someone else, while 0 means that it was taken but failed
  // or was refused. A caller must keep the two apart.
  EXPECT_EQ(model_->OnCommand(14071), -1) << "not a command of these";
}

TEST_F(FrameMeasure, AFullProjectShowsTheLimitAndOpensNothing) {
  // Exactly the maximum already counts as full, as there is no room for one more node.
  pane_.nodeCount = kMaxDataNodesPerProject;
  for (int command : {14041, 14039, 14042, 33007}) {
    SCOPED_TRACE(command);
    prompts_.shown.clear();
    EXPECT_EQ(model_->OnCommand(command), 0);
    EXPECT_EQ(Shown(), QStringList{"20584"});
    EXPECT_EQ(prompts_.shown.front().style, kMbIconInformation);
  }
  EXPECT_TRUE(dialogs_.opened.empty());
  // The room is checked before the NC is contacted, so a full project costs no connection and no
  // preparation.
  EXPECT_TRUE(core_.currents.empty());
  EXPECT_EQ(dialogs_.preparations, 0);
}

TEST_F(FrameMeasure, TheNcIsNamedByItsDeviceNameElseByItsAddress) {
  ASSERT_EQ(model_->OnCommand(14041), 1);
  const int named = NewProject("Named.kyr", QStringLiteral("NC-EAST"), 0);
  pane_.selected = named;
  ASSERT_EQ(model_->OnCommand(14041), 1);
  using Current = std::pair<QString, QString>;
  // The first project has an empty device name and falls back to its address; the second uses its
  // name. The serial number goes along in both cases.
  EXPECT_EQ(core_.currents, (std::vector<Current>{{"192.0.2.7", "SN4711"}, {"NC-EAST", "SN4711"}}));
}

TEST_F(FrameMeasure, AnNcThatIsNotReachedShowsItsTextAndOpensNothing) {
  // The code returns as decimal text: 0x10000 is the 65536 in the message below.
  core_.currentResult = 0x10000;
  // Any device type but 1: the core interface's text in its style.
  EXPECT_EQ(model_->OnCommand(14048), 0);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("comm 65536 192.0.2.7"));
  EXPECT_EQ(prompts_.shown[0].style, 0x30u);
  // Device type 1: the NC text with the address and the connection's text.
  pane_.selected = NewProject("Route.kyr", QString(), 1);
  EXPECT_EQ(model_->OnCommand(14048), 0);
  ASSERT_EQ(prompts_.shown.size(), 2u);
  EXPECT_EQ(prompts_.shown[1].text, QStringLiteral("62006:192.0.2.7"));  // the fake's format has one %s
  EXPECT_EQ(prompts_.shown[1].style, kMbIconError);
  // Still 1 from the first project: for device type 1 the text is built without asking the core
  // interface.
  EXPECT_EQ(core_.commCalls, 1);
  // The preparation stops at the NC, so no function file is opened and the prepared flag stays 0.
  EXPECT_TRUE(core_.files.empty());
  EXPECT_TRUE(dialogs_.opened.empty());
  EXPECT_EQ(model_->PreparedFlag(), 0);
  EXPECT_TRUE(AllBoxesOnGuiThread());
}

TEST_F(FrameMeasure, AFunctionFileThatDoesNotOpenShowsItsErrorInItsStyle) {
  // The NC is reached here and only the next step fails. The box must carry the code and the style
  // that the core interface returned.
  core_.fileResult = 7;
  EXPECT_EQ(model_->OnCommand(14042), 0);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("error 7"));
  EXPECT_EQ(prompts_.shown[0].style, 0x10u);
  EXPECT_TRUE(dialogs_.opened.empty());
  // The templates are saved after the function file has opened, so a failure there leaves them
  // alone.
  EXPECT_EQ(windows_.templatesSaved, 0);
  EXPECT_TRUE(AllBoxesOnGuiThread());
}

// What a measurement of back and forth left in the template, stored as
// the wizard does; the node then counts as read, as after a restart.
void StoreBackAndForthTemplate(CKYR2ViewDataMng& mng) {
  // A fatal check leaves only the function it stands in, which must return void for that; the
  // calling test would carry on.
  ASSERT_EQ(mng.OpenMeasureSettingTemplate(), 1);
  CKYR2ViewOneTimeAdjustData* node = mng.GetTempletOneTimeAdjustDataPtr(kNodeForthSpeed);
  ASSERT_NE(node, nullptr);
  node->OpenAdjustData(1);
  // The cast is unchecked and relies on the node having been fetched as kNodeForthSpeed; another
  // kind would be read through the wrong type.
  auto* forth = static_cast<_stForthSpeedData*>(node->GetAdjustDataObject());
  ASSERT_NE(forth, nullptr);
  forth->SystemNo1 = 1;
  forth->AxisNo1 = 1;
  forth->AxisName1 = QStringLiteral("X");
  forth->Distance = QStringLiteral("250");
  forth->Speed = QStringLiteral("3000");
  node->GetAdjMeasureCommonInfoPtr()->MaxSamplingTIme = QStringLiteral("12");
  node->GetAdjMeasureCommonInfoPtr()->ChannelSettings = {nodetest::Channel(1, "X", 13486)};
  node->GetAdjMeasureCommonInfoPtr()->UnitInput = 0;
  node->DeleteNodeInfo();
  for (int id : {kStatusCurveSettings, kStatusSampleSettings, kStatusTestProgram, kStatusAdjustParams, kStatusIdentity}) {
    node->SetDataStatus(id, 1, 1);
  }
  node->UpdataAjustTime();
  // The save comes after the settings, the statuses and the time have been set, so that the stored
  // template contains them.
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 1), 1);
  node->SetCreatType(CREAT_OPENED);
}

TEST_F(FrameMeasure, TheMeasureWizardGetsTheTemplateCopyAdaptedToTheProject) {
  StoreBackAndForthTemplate(mng_);
  ASSERT_EQ(model_->OnCommand(14048), 1);
  EXPECT_EQ(dialogs_.nodeType, 106);
  // Mode 1 comes with a node to start from, mode 0 with a null node. The test checks both, as the
  // wizard must not expect a node in the second case.
  ASSERT_EQ(dialogs_.mode, 1) << "the template of node type 106 read and adapted";
  EXPECT_NE(dialogs_.node, nullptr);
  // Different addresses show that the wizard works on its own object, so its changes cannot reach
  // the stored template.
  EXPECT_NE(dialogs_.node, mng_.GetTempletOneTimeAdjustDataPtr(106)) << "a copy, not the template";
  EXPECT_EQ(dialogs_.copiedNodeType, 106);
  // A kind the template holds nothing of: the wizard's own settings.
  ASSERT_EQ(model_->OnCommand(14041), 1);
  EXPECT_EQ(dialogs_.nodeType, 101);
  EXPECT_EQ(dialogs_.mode, 0);
  EXPECT_EQ(dialogs_.node, nullptr);
  ASSERT_EQ(model_->OnCommand(14042), 1);
  EXPECT_EQ(dialogs_.opened.back(), "frs " + std::to_string(projectId_));
  // Without the pane's window the wizards do not start.
  pane_.window = false;
  // Each of these commands has just succeeded, so the missing window alone makes them return 0.
  EXPECT_EQ(model_->OnCommand(14041), 0);
  EXPECT_EQ(model_->OnCommand(14042), 0);
}

TEST_F(FrameMeasure, ResamplingSelectsTheActiveNodeOfAnotherProjectFirst) {
  const int other = NewProject("Other.kyr", QString(), 0);
  CKYR2ViewProjectData* project = Project(other);
  ASSERT_NE(project, nullptr);
  // The node is handed to the project by AddOneTimeObject and not deleted here. Its file pointer,
  // buffer and basic data are set before it is added.
  auto* node = new CKYR2ViewOneTimeAdjustData(project->GetNcSysInfo());
  project->SetFilePtrAndDataMap(node);
  node->SetBuffer(reinterpret_cast<char*>(mng_.GetTempBuffer()));
  node->SetOnetimeBasicInfo(5, kNodeLMC, QStringLiteral("X_005(26-01-02 03:04:05)"), nullptr);
  project->AddOneTimeObject(node);
  // The active graph window belongs to the other project while the pane still has the fixture's
  // project selected, which is what forces a selection first.
  frameWindows_.active = GraphWindowRecord{5, node->GetNodeFuncType(), other, 0x10, 0, 0x11, 0};

  // Records each request and moves the selection only when it answers with success, so a refused
  // selection leaves the old project selected.
  struct SelectingPane : FakePane {
    std::vector<std::array<int, 3>> selections;
    int SelectNode(int projectId, int kind, int dataId) override {
      selections.push_back({projectId, kind, dataId});
      if (selectResult) selected = projectId;
      return selectResult;
    }
  };
  // The fake pane of the fixture answers the protocol; this one the selection.
  SelectingPane pane;
  pane.selected = projectId_;
  // Filled by position, so the order must match the members of Parts; the fixture sets them by
  // name. A second model is needed because the fixture's model already holds the plain fake pane.
  CMeasureCommands::Parts parts{&mng_, protocol_.get(), &pane, &frameWindows_, &windows_, &waiting_, &dialogs_, &core_, &prompts_};
  CMeasureCommands model(parts);
  for (const auto& [command, mode] : {std::pair{14063, 2}, std::pair{14064, 3}}) {
    SCOPED_TRACE(command);
    // The first pass leaves the other project selected. Without this reset the second command
    // would find it in place and the selection would go untested.
    pane.selected = projectId_;
    ASSERT_EQ(model.OnCommand(command), 1);
    EXPECT_EQ(pane.selections.back(), (std::array<int, 3>{other, node->GetNodeFuncType(), 5}));
    EXPECT_EQ(dialogs_.mode, mode);
    EXPECT_EQ(dialogs_.nodeType, 101) << "the resampling type of a lost-motion node";
    EXPECT_EQ(dialogs_.copiedAxis, node->GetNodeName(1)) << "a whole copy of the active node";
    EXPECT_NE(dialogs_.node, node);
    // Resampling carries on as the measurement command of the node type: type 101 belongs to 14041
    // in the table, so the model no longer holds 14063 or 14064.
    EXPECT_EQ(model.CurrentCommand(), 14041);
  }
  // A selection that fails stops there.
  pane.selected = projectId_;
  pane.selectResult = 0;
  const std::size_t opened = dialogs_.opened.size();
  EXPECT_EQ(model.OnCommand(14063), 0);
  EXPECT_EQ(dialogs_.opened.size(), opened);
  // No active child: nothing.
  frameWindows_.active.reset();
  EXPECT_EQ(model.OnCommand(14064), 0);
}

TEST_F(FrameMeasure, NcSamplingStartsAfterTheCountAndTheNc) {
  ASSERT_EQ(model_->OnCommand(33007), 1);
  EXPECT_EQ(dialogs_.opened, std::vector<std::string>{"ncs " + std::to_string(projectId_)});
  EXPECT_TRUE(core_.files.empty()) << "the sampling opens its own file";
  // The same command succeeded just before, so the unreached NC is the only difference; the one
  // opened dialog is from that first run.
  core_.currentResult = 8;
  EXPECT_EQ(model_->OnCommand(33007), 0);
  EXPECT_EQ(dialogs_.opened.size(), 1u);
}

TEST_F(FrameMeasure, ACommandWhoseDialogIsMissingIsNotAvailable) {
  for (int command : {14033, 14039, 14041, 14042, 14063, 14064, 14073, 33007}) EXPECT_TRUE(model_->IsAvailable(command));
  dialogs_.has = false;
  for (int command : {14033, 14039, 14041, 14042, 14063, 14064, 14073, 33007}) EXPECT_FALSE(model_->IsAvailable(command)) << command;
  // These commands need none of the dialogs, so they stay available without them.
  for (int command : {14147, 33010, 14053}) EXPECT_TRUE(model_->IsAvailable(command)) << command;
  EXPECT_EQ(model_->OnCommand(14041), 0);
  EXPECT_EQ(model_->OnCommand(14063), 0);
  EXPECT_EQ(dialogs_.preparations, 0) << "nothing is prepared for a dialog that is not there";
}

using ReadAllParams = MeasureFixture;

TEST_F(ReadAllParams, TwoReadsInOneSecondAddTwoNodesWithTheirOwnStorages) {
  // The clock stands still for the whole test. With the real one the two reads could fall into
  // different seconds and the clash of names would not arise.
  platform::ManualClock clock(std::chrono::system_clock::now());
  platform::ScopedClockOverride over(clock);
  pane_.nextDataId = 11;
  ASSERT_EQ(model_->OnCommand(14147), 1);
  pane_.nextDataId = 12;
  // A different text for the second read shows later whether each node got its own data or one
  // storage overwrote the other.
  core_.text = "N1001 2\n%";
  ASSERT_EQ(model_->StartReadAllPrm(14149, true, true), 1);
  EXPECT_EQ(Shown(), (QStringList{"14148", "14148"}));
  ASSERT_EQ(pane_.added.size(), 2u);
  EXPECT_TRUE(pane_.added[0].startsWith(QStringLiteral("ALL.PRM (")));
  EXPECT_EQ(pane_.added[0], pane_.added[1]) << "one second: one shown time";
  CKYR2ViewProjectData* project = Project();
  ASSERT_EQ(project->GetAllPrmCount(), 2);
  const _stAllPRM* first = project->GetAllPrmAt(0);
  const _stAllPRM* second = project->GetAllPrmAt(1);
  EXPECT_EQ(first->ID, 11);
  EXPECT_EQ(second->ID, 12);
  // The first node keeps the name made from its shown time. The second has the same time and would
  // get the same name, so it must be given another one.
  EXPECT_EQ(first->StorageName, CMeasureCommands::AllPrmStorageName(pane_.added[0]));
  EXPECT_EQ(first->StorageName.size(), 12);
  EXPECT_NE(first->StorageName, second->StorageName);
  _stAllPRM one;
  _stAllPRM two;
  // Reading back by ID goes through the storages, so a shared one would give the same text twice.
  ASSERT_TRUE(project->GetAllPrmData(11, one));
  ASSERT_TRUE(project->GetAllPrmData(12, two));
  EXPECT_EQ(one.Data, QByteArray("N1001 1\n%"));
  EXPECT_EQ(two.Data, QByteArray("N1001 2\n%"));
  EXPECT_EQ(waiting_.texts, (std::vector<unsigned int>{14149, 14149}));
  // One entry for each wait, each ended exactly once.
  EXPECT_EQ(waiting_.endsPerWait, (std::vector<int>{1, 1}));
  EXPECT_TRUE(core_.allOnWorker);
}

TEST_F(ReadAllParams, AFailedReadAnEmptyTextAndARefusedNodeAddNothing) {
  struct Case {
    const char* what;
    std::function<void(MeasureFixture&)> set;
  };
  const Case cases[] = {
      {"the read fails", [](MeasureFixture& f) { f.core_.readResult = 4084; }},
      {"the NC gives no text", [](MeasureFixture& f) { f.core_.text.clear(); }},
      {"the pane refuses the node", [](MeasureFixture& f) { f.pane_.nextDataId = -1; }},
      {"the pane has no window", [](MeasureFixture& f) { f.pane_.window = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from working fakes, so that just its own change can cause the failure;
    // whatever a case alters has to be set back here.
    core_ = FakeCore();
    pane_.nextDataId = 7;
    pane_.window = true;
    prompts_.shown.clear();
    waiting_.endsPerWait.clear();
    c.set(*this);
    EXPECT_EQ(model_->StartReadAllPrm(14149, true, true), 0);
    EXPECT_EQ(Shown(), QStringList{"20522"});
    EXPECT_EQ(Project()->GetAllPrmCount(), 0);
    // The waiting window must be ended on a failed read too, and not twice.
    EXPECT_EQ(waiting_.endsPerWait, std::vector<int>{1});
    // Without the error flag nothing is shown.
    prompts_.shown.clear();
    // The fault set by the case is still in place, so this read fails as well; only the flags
    // differ.
    EXPECT_EQ(model_->StartReadAllPrm(14167, false, false), 0);
    EXPECT_TRUE(prompts_.shown.empty());
  }
  EXPECT_TRUE(AllBoxesOnGuiThread());
}

TEST_F(ReadAllParams, AnNcNotReachedAndAFullProjectShowTheirTexts) {
  core_.currentResult = 0x10000;
  EXPECT_EQ(model_->StartReadAllPrm(14149, true, true), 0);
  // Two boxes in order: first the core interface's text on why the NC was not reached, then the
  // general text that the read failed.
  EXPECT_EQ(prompts_.shown.size(), 2u);
  EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("comm 65536 192.0.2.7"));
  EXPECT_EQ(Shown().last(), QStringLiteral("20522"));
  EXPECT_EQ(waiting_.endsPerWait, std::vector<int>{1});
  prompts_.shown.clear();
  pane_.nodeCount = kMaxDataNodesPerProject;
  EXPECT_EQ(model_->StartReadAllPrm(14149, true, true), 0);
  EXPECT_EQ(Shown(), QStringList{"20584"});
  // A negative count means that the nodes could not be counted. It has a text of its own, 20583,
  // and must not pass for a project with room.
  pane_.nodeCount = -1;
  EXPECT_EQ(model_->StartReadAllPrm(14149, true, true), 0);
  EXPECT_EQ(Shown().last(), QStringLiteral("20583"));
  EXPECT_EQ(waiting_.endsPerWait.size(), 1u) << "no wait without room";
  EXPECT_TRUE(AllBoxesOnGuiThread());
}

// The new project's read of all parameters: a ZK5 project reads, a Dravik
// one does not; the error box only while PARAM_DISP is not "0".
TEST_F(ReadAllParams, ANewProjectReadsItsParametersUnlessItIsDravik) {
  struct Dialogs : IProjectDialogs {
    QString file;
    std::optional<QString> SaveProjectFileName(const QString&, const QString&, const QString&) override { return file; }
    std::optional<QString> OpenProjectFileName(const QString&, const QString&) override { return {}; }
    std::optional<SaveAsChoice> ChooseSaveAs(const QString&, const QStringList&, const QList<_stNodeMsg>&,
                                             const QStringList&) override {
      return {};
    }
    // Runs the work at once on the calling thread with window 0, so the new project is complete
    // when the call returns.
    void RunBehindWaitingDialog(unsigned int, const std::function<void(platform::WindowId)>& work) override { work(0); }
  } dialogs;
  struct Host : IProjectHost {
    QString ncKind;
    // Answers as if the user had confirmed the connection, with the NC kind of the current step.
    int ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) override {
      info = projecttest::MakeNc({2});
      info->NcKind = ncKind;
      info->NCSN = QStringLiteral("SN9");
      return 1;
    }
    void SetNCType(const QString&) override {}
    void CloseNCHandle() override {}
    void AddToRecentFileList(const QString&) override {}
  } host;
  struct Projects : IProjectPaneProjects {
    FakePane* pane;
    // Selects the new project in the fake pane, as the read that follows works on the selected
    // project.
    void AddProject(const QString&, int id) override { pane->selected = id; }
    void DelProject(int) override {}
    bool IsProjectShown(const QString&) const override { return false; }
    QStringList GetCurProjectName() const override { return {}; }
    void GetProjectNodeInfo(int, QList<_stNodeMsg>&, QStringList&) const override {}
    void SetNodeSort(int, int) override {}
  } projects;
  projects.pane = &pane_;
  CProjectCommands commands(CProjectCommands::Parts{&mng_, protocol_.get(), &pane_, &projects, &dialogs, nullptr,
                                                    &host, &prompts_, nullptr});
  std::vector<std::pair<int, bool>> reads;  // project, error box
  // Notes the call and then passes it to the real model, so both the flags and the box that
  // results from them can be checked.
  commands.SetReadAllPrm([&](unsigned int textId, bool errorBox, bool successBox) {
    EXPECT_EQ(textId, 14167u);
    EXPECT_FALSE(successBox);
    reads.emplace_back(pane_.selected, errorBox);
    return model_->StartReadAllPrm(textId, errorBox, successBox);
  });
  CKYR2IniDataFile* config = mng_.GetIniDataFile();
  ASSERT_NE(config, nullptr);
  struct Step {
    const char* file;
    const char* ncKind;  // "Y": a Dravik NC
    const char* paramDisp;
    bool reads;
    bool errorBox;
  };
  const Step steps[] = {{"Zk5.kyr", "Z", "1", true, true},
                        {"Quiet.kyr", "Z", "0", true, false},
                        {"Dravik.kyr", "Y", "1", false, false}};
  core_.readResult = 4084;  // each read fails: the box shows whether the error flag was set
  for (const Step& step : steps) {
    SCOPED_TRACE(step.file);
    reads.clear();
    prompts_.shown.clear();
    // The setting must be in place before the new project is made, as that call starts the read.
    config->SetKeyValue(QStringLiteral("COMMON"), QStringLiteral("PARAM_DISP"), QString::fromLatin1(step.paramDisp));
    dialogs.file = folder_.File(step.file);
    host.ncKind = QString::fromLatin1(step.ncKind);
    ASSERT_EQ(commands.OnNewProject(), 1);
    const int id = pane_.selected;
    // Checks the precondition of the step: a project of the wrong kind would make the count of
    // reads below meaningless.
    ASSERT_EQ(Project(id)->IsDravikProject() != 0, !step.reads) << "the NC kind makes the kind of project";
    EXPECT_EQ(reads.size(), step.reads ? 1u : 0u);
    if (step.reads) {
      EXPECT_EQ(reads[0], (std::pair<int, bool>{id, step.errorBox}));
    }
    EXPECT_EQ(Shown().contains(QStringLiteral("20522")), step.errorBox);
  }
  // A read that succeeds shows no box at all.
  core_.readResult = 0;
  config->SetKeyValue(QStringLiteral("COMMON"), QStringLiteral("PARAM_DISP"), QStringLiteral("1"));
  prompts_.shown.clear();
  dialogs.file = folder_.File("Read.kyr");
  host.ncKind = QStringLiteral("Z");
  ASSERT_EQ(commands.OnNewProject(), 1);
  // The parameters did arrive, so the missing 14148 box comes from the success flag being false
  // and not from a read that never ran.
  EXPECT_EQ(Project(pane_.selected)->GetAllPrmCount(), 1);
  EXPECT_FALSE(Shown().contains(QStringLiteral("14148")));
}

using LogOutput = MeasureFixture;

TEST_F(LogOutput, TheFolderIsMadeAndAnOldLogReplaced) {
  namespace fs = std::filesystem;
  const fs::path base = folder_.File("logs").toStdString();
  const fs::path source = base / "engine.log";
  fs::create_directories(base);
  kyrtest::WriteText(source, "line 1\nline 2\n");
  core_.logPath = QString::fromStdString(source.string());
  // Two levels that do not exist yet, so the folders have to be made along the whole path.
  const fs::path target = base / "out" / "deep";
  ASSERT_EQ(model_->OnLogOutput(QString::fromStdString(target.string())), 1);
  EXPECT_EQ(kyrtest::ReadText(target / "KYR2Log.log"), "line 1\nline 2\n");
  kyrtest::WriteText(source, "line 3\n");
  ASSERT_EQ(model_->OnLogOutput(QString::fromStdString(target.string())), 1);
  // The second log is shorter than the first: appending, or writing over without cutting, would
  // leave parts of the old lines.
  EXPECT_EQ(kyrtest::ReadText(target / "KYR2Log.log"), "line 3\n");
  EXPECT_EQ(Shown(), (QStringList{"20708", "20708"}));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(target)) ++entries;
  EXPECT_EQ(entries, 1u) << "no replacement file left beside it";
  // The configured folder of the UTF-8 copy when none is given.
  const QString configured = QString::fromStdString((base / "configured").string());
  ASSERT_EQ(mng_.SaveConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("LogOutput"), configured), 1);
  // Without an argument the folder comes from LogOutput in the section LOG, written just above; it
  // does not exist either and must be made.
  ASSERT_EQ(model_->OnLogOutput(), 1);
  EXPECT_TRUE(QFileInfo::exists(configured + QStringLiteral("/KYR2Log.log")));
}

TEST_F(LogOutput, FailuresShowTheirTexts) {
  namespace fs = std::filesystem;
  const fs::path base = folder_.File("logs").toStdString();
  fs::create_directories(base);
  // A plain file used twice: first as an obstacle where a folder is needed, later as the target of
  // a link that must stay unharmed.
  kyrtest::WriteText(base / "file", "x");
  kyrtest::WriteText(base / "engine.log", "log\n");
  // The folder cannot be made: a file stands in its way.
  EXPECT_EQ(model_->OnLogOutput(QString::fromStdString((base / "file" / "sub").string())), 0);
  EXPECT_EQ(Shown(), QStringList{"20714"});
  // No engine log.
  prompts_.shown.clear();
  // The fake core's log path is still empty here, so the folder can be made but there is nothing
  // to copy.
  EXPECT_EQ(model_->OnLogOutput(QString::fromStdString((base / "a").string())), 0);
  EXPECT_EQ(Shown(), QStringList{"20707"});
  // A link in the target's place is neither followed nor replaced.
  core_.logPath = QString::fromStdString((base / "engine.log").string());
  fs::create_directories(base / "b");
  // Puts a link where the log would be written. Following it would overwrite "file", which is why
  // both the content of that file and the link itself are checked afterwards.
  ASSERT_EQ(::symlink((base / "file").c_str(), (base / "b" / "KYR2Log.log").c_str()), 0);
  prompts_.shown.clear();
  EXPECT_EQ(model_->OnLogOutput(QString::fromStdString((base / "b").string())), 0);
  EXPECT_EQ(Shown(), QStringList{"20707"});
  EXPECT_EQ(kyrtest::ReadText(base / "file"), "x");
  EXPECT_TRUE(fs::is_symlink(base / "b" / "KYR2Log.log"));
}

}  // namespace
