// The frame's ROZ import and graph annex on the real controller and the
// engine's virtual NC, with ROZ files the test writes (as the older tool
// wrote them) and fake dialogs, pane and prompts: the curve type question
// of a time file, the tapping kind, the project names beside the file, the
// ten-project limit, failures that leave nothing behind, and the annex.

#include <gtest/gtest.h>

#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <optional>

#include "AtsEngineLink.h"
#include "AtsImportCommands.h"
#include "EngineGraphInfo.h"
#include "FrameFakes.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainAppFixtures.h"
#include "MainFrameProtocol.h"
#include "langtest/GuiTestApp.h"
#include "platform/folders.h"
#include "simulated_disk.h"
#include "testsupport/roz_files.h"

// Runs the ROZ import from the file choice to the saved project and reads the outcome from the
// fakes, the data manager and the disk. A test writes its ROZ file, presets the answers of the
// dialogs and calls OnAtsImport; the fakes record what reaches the pane, the prompts, the project
// list and the recent files. The data manager belongs to the controller and outlives a test, so
// the fixture empties it afterwards. The annex tests build on the same fixture: they put two
// results into one project and then join them.
LANGTEST_QT_APPLICATION();

namespace {

namespace fs = std::filesystem;

// Stands for the project list of the pane. AddProject also selects the new project in the fake
// pane, so pane must be set before an import. A test can put a name into shown to have it taken
// without a project or a file behind it.
class Projects : public IProjectPaneProjects {
 public:
  frametest::FakePane* pane = nullptr;
  std::vector<int> added;
  QStringList shown;  // names IsProjectShown answers for
  void AddProject(const QString& name, int id) override {
    added.push_back(id);
    shown << name;
    pane->selected = id;
  }
  void DelProject(int) override {}
  bool IsProjectShown(const QString& name) const override { return shown.contains(name); }
  QStringList GetCurProjectName() const override { return shown; }
  void GetProjectNodeInfo(int, QList<_stNodeMsg>&, QStringList&) const override {}
  void SetNodeSort(int, int) override {}
};

// Keeps the recent files only. ShowCommDlg answers 0 and leaves the NC information as it was
// passed in.
class Host : public IProjectHost {
 public:
  QStringList recent;
  int ShowCommDlg(std::unique_ptr<_stNcSysInfo>&) override { return 0; }
  void SetNCType(const QString&) override {}
  void CloseNCHandle() override {}
  void AddToRecentFileList(const QString& path) override { recent << path; }
};

class Dialogs : public IAtsImportDialogs {
 public:
  std::vector<std::optional<QString>> files;  // the file dialogs' answers in order; then Cancel
  int fileDialogs = 0;
  // Empty by default, which is Cancel; a test that wants the import to go on must set it.
  std::optional<int> curveType;  // the curve type dialog's answer
  std::vector<int> offered;
  std::optional<QString> OpenFileName(const QString&, const QStringList&, const QString&, const QString&) override {
    // The counter is also the index into files, so setting fileDialogs to 0 plays the answers
    // again. With one file listed, the first call gives files[0]; the second has at = 1, which is
    // not below the size of 1, and gives Cancel.
    const std::size_t at = static_cast<std::size_t>(fileDialogs++);
    return at < files.size() ? files[at] : std::nullopt;
  }
  std::optional<int> ChooseCurveType(int type) override {
    // Records the type the import proposes, which is apart from the answer given back.
    offered.push_back(type);
    return curveType;
  }
};

// The real engine, but the measurement results can be made to fail.
class Engine : public CAtsEngineLink {
 public:
  using CAtsEngineLink::CAtsEngineLink;
  bool failResults = false;
  std::uint32_t ReadMeasureAdjustedData(_stMeasurementCommonData* data, int type) override {
    // The failing branch does not reach the real engine, so data stays as the caller left it.
    return failResults ? 1 : CAtsEngineLink::ReadMeasureAdjustedData(data, type);
  }
};

// Wires the import commands to the real data manager and engine and to the fakes. The order of the
// members matters: commands_ holds plain pointers to the others and is declared last, so it is
// destroyed first, and folders_ goes last of all.
class AtsImportCommands : public testing::Test {
 protected:
  // The process's private temporary folder, which the engine's conversions
  // and the import's graph-information files share, lives as long as the
  // program: made before a test's folders, which go with the test.
  static void SetUpTestSuite() { ASSERT_FALSE(platform::PrivateTempFolder().empty()); }

  void SetUp() override {
    kyrtest::WriteText(folders_.config(), mainapptest::ConfigText(""));
    // The controller comes from GetInstance and is not owned here; what a test leaves in its data
    // manager would be met by the next one.
    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    mng_ = controller.GetDataMng();
    mng_->Initialize();
    projects_.pane = &pane_;
    CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(mng_);
    parts.pane = &pane_;
    // The protocol and the commands share these prompts and the pane, so Texts() shows the
    // messages of both in one list.
    parts.prompts = &prompts_;
    protocol_ = std::make_unique<CMainFrameProtocol>(parts);
    // If this fails, the test body is skipped but TearDown still runs, with engine_ and commands_
    // null.
    ASSERT_TRUE(protocol_->OnCreate());
    engine_ = std::make_unique<Engine>(&controller);
    commands_ = std::make_unique<CAtsImportCommands>(CAtsImportCommands::Parts{
        mng_, protocol_.get(), &pane_, &projects_, &prompts_, &dialogs_, &host_, engine_.get()});
    dir_ = folders_.work() / "roz";
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Both checks are for a SetUp that stopped early, before the pointers were set.
    if (protocol_) protocol_->OnDestroy();
    // Projects left open would count in the next test, which may expect GetProjectNumber() to be 0
    // or nine more to fit.
    if (mng_) mng_->DeleteProData(1, -1);
    CKYR2ViewLogicControlMng::GetInstance().CloseNCHandle();
  }

  QString Roz(const std::string& name, const std::string& text) {
    kyrtest::WriteText(dir_ / name, text);
    return QString::fromStdString((dir_ / name).string());
  }
  // The entries are compared as a number and a colon, such as 20697:, so the tests do not depend
  // on the wording of a message.
  QStringList Texts() const {
    QStringList texts;
    for (const auto& s : prompts_.shown) texts << s.text;
    return texts;
  }
  // The engine's temporary graph-information files still in the private folder.
  static int TemporaryInis() {
    int n = 0;
    // rfind from position 0 can match at the start only, so this counts names that begin with
    // KYR2ATS and passes over those that merely contain it.
    for (const auto& entry : fs::directory_iterator(platform::PrivateTempFolder()))
      if (entry.path().filename().string().rfind("KYR2ATS", 0) == 0) ++n;
    return n;
  }
  // Null for an unknown project and for a node count other than one, so one check for null covers
  // both. After DeleteProData the node must be fetched again.
  CKYR2ViewOneTimeAdjustData* OnlyNode(int projectId) {
    CKYR2ViewProjectData* project = mng_->GetProjectDataPointer(projectId);
    return project && project->GetOneTimeCount() == 1 ? project->GetOneTimeAt(0) : nullptr;
  }

  mainapptest::AppFolders folders_{std::nullopt};
  fs::path dir_;
  CKYR2ViewDataMng* mng_ = nullptr;
  frametest::FakePane pane_;
  frametest::FakePrompts prompts_;
  Projects projects_;
  Host host_;
  Dialogs dialogs_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<CMainFrameProtocol> protocol_;
  std::unique_ptr<CAtsImportCommands> commands_;
};

TEST_F(AtsImportCommands, ATimeFileAsksItsCurveTypeAndCancelEndsWithoutAMessage) {
  dialogs_.files = {Roz("time.ats", kyrtest::TimeRozFile())};
  // The first file dialog gives time.ats, the curve type dialog is cancelled, and the second file
  // dialog finds no more answers and cancels too. A cancelled import returns 1; 0 is kept for
  // failures.
  EXPECT_EQ(commands_->OnAtsImport(), 1);
  EXPECT_EQ(dialogs_.offered, std::vector<int>{0});
  EXPECT_EQ(dialogs_.fileDialogs, 2) << "the file dialog opens again after the cancelled choice";
  EXPECT_TRUE(prompts_.shown.empty()) << Texts().join(u'\n').toStdString();
  EXPECT_EQ(mng_->GetProjectNumber(), 0);
  EXPECT_FALSE(fs::exists(dir_ / "time.kyr"));
  EXPECT_EQ(TemporaryInis(), 0);
}

TEST_F(AtsImportCommands, OkWithTheOfferedTypeImportsATimeNodeBesideTheFile) {
  dialogs_.files = {Roz("time.ats", kyrtest::TimeRozFile())};
  dialogs_.curveType = 0;
  ASSERT_EQ(commands_->OnAtsImport(), 1) << Texts().join(u'\n').toStdString();
  EXPECT_TRUE(prompts_.shown.empty()) << Texts().join(u'\n').toStdString();
  ASSERT_EQ(projects_.added.size(), 1u);
  const int id = projects_.added[0];
  CKYR2ViewOneTimeAdjustData* node = OnlyNode(id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetNodeType(), 106);
  EXPECT_EQ(node->GetCurveTitle(-1), QStringLiteral("TIME_ATS_001"));
  ASSERT_EQ(pane_.added.size(), 1u);
  // Only the start is compared; what the label puts in the brackets is left open.
  EXPECT_TRUE(pane_.added[0].startsWith(QStringLiteral("TIME_ATS_001 ("))) << pane_.added[0].toStdString();
  EXPECT_EQ(pane_.shownNcBasicInfo, id);
  const QString project = QString::fromStdString((dir_ / "time.kyr").string());
  // The project takes the folder and the base name of the ROZ file, and the same path must reach
  // the recent files.
  EXPECT_EQ(commands_->LastProjectPath(), project);
  EXPECT_EQ(host_.recent, QStringList{project});
  EXPECT_EQ(mng_->GetProjectDataPointer(id)->IsAtsImportProject(), 1);
  EXPECT_EQ(TemporaryInis(), 0);

  // The saved project opens again with its node.
  mng_->DeleteProData(1, -1);
  // The manager has dropped the project, so the node can come from the file only: the import saved
  // it and did not just keep it in memory. A positive value is the new project ID, which need not
  // be the old one.
  const int again = mng_->OpenProject(project, nullptr);
  ASSERT_GT(again, 0);
  ASSERT_NE(OnlyNode(again), nullptr);
  EXPECT_EQ(OnlyNode(again)->GetNodeType(), 106);
}

TEST_F(AtsImportCommands, ATimeFileOfTappingErrorCurvesBecomesATapNode) {
  // The argument 64 is the only difference from the plain time file. The chosen curve type is 0 in
  // both tests, yet the node is 117 here and 106 there, so the curves in the file decide the kind.
  dialogs_.files = {Roz("tap.ats", kyrtest::TimeRozFile(64))};
  dialogs_.curveType = 0;
  ASSERT_EQ(commands_->OnAtsImport(), 1) << Texts().join(u'\n').toStdString();
  ASSERT_EQ(projects_.added.size(), 1u);
  CKYR2ViewOneTimeAdjustData* node = OnlyNode(projects_.added[0]);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetNodeType(), 117);
  EXPECT_EQ(node->GetCurveTitle(-1), QStringLiteral("TAP_ATS_001"));
}

TEST_F(AtsImportCommands, TheProjectNameAvoidsFilesAndShownProjects) {
  const QString roz = Roz("time.ats", kyrtest::TimeRozFile());
  const QString base = QString::fromStdString(dir_.string());
  QString path;
  // With flag 3 a name is free when neither a file nor a shown project has it. The steps below
  // take time.kyr by a file and time(1) by a shown project, which leaves time(2).
  ASSERT_EQ(commands_->MakeUniqueFilePath(roz, QStringLiteral(".kyr"), 3, path), 1);
  EXPECT_EQ(path, base + QStringLiteral("/time.kyr"));
  // An empty file is enough: the name counts as taken because the file exists, whatever is in it.
  kyrtest::WriteText(dir_ / "time.kyr", "");
  ASSERT_EQ(commands_->MakeUniqueFilePath(roz, QStringLiteral(".kyr"), 3, path), 1);
  EXPECT_EQ(path, base + QStringLiteral("/time(1).kyr"));
  // No file is written for this one, so only IsProjectShown can rule it out. It is asked for the
  // bare name, without folder and extension.
  projects_.shown << QStringLiteral("time(1)");
  ASSERT_EQ(commands_->MakeUniqueFilePath(roz, QStringLiteral(".kyr"), 3, path), 1);
  EXPECT_EQ(path, base + QStringLiteral("/time(2).kyr"));
  EXPECT_EQ(commands_->MakeUniqueFilePath(roz, QStringLiteral(".kyr"), 1, path), 1);
  EXPECT_EQ(path, base + QStringLiteral("/time(1).kyr")) << "flag 1 alone looks at files only";
  // A name the path rules refuse gives no path.
  EXPECT_EQ(commands_->MakeUniqueFilePath(base + QStringLiteral("/a:b.ats"), QStringLiteral(".kyr"), 3, path), 0);
  // The folder must exist already; it is not made on the way, and the call returns 0.
  EXPECT_EQ(commands_->MakeUniqueFilePath(base + QStringLiteral("/missing/t.ats"), QStringLiteral(".kyr"), 3, path), 0);

  // The import follows it.
  dialogs_.files = {roz};
  dialogs_.curveType = 0;
  ASSERT_EQ(commands_->OnAtsImport(), 1) << Texts().join(u'\n').toStdString();
  // time.kyr and the shown time(1) are still taken from above, so the import lands on the third
  // name.
  EXPECT_EQ(commands_->LastProjectPath(), base + QStringLiteral("/time(2).kyr"));
}

TEST_F(AtsImportCommands, TenOpenProjectsRefuseTheImportNineAcceptIt) {
  // These nine go straight to the data manager and never reach projects_, so the limit is counted
  // from the manager and not from the names shown. The import that follows is the tenth.
  for (int i = 0; i < 9; ++i) {
    auto nc = std::make_unique<_stNcSysInfo>();
    nc->NCType = QStringLiteral("ZK500VW");
    nc->NCSysNum = 1;
    nc->NCAxisNum = {3};
    // NewProject takes over the NC information, so each turn needs an object of its own.
    ASSERT_GT(mng_->NewProject(QString::fromStdString((dir_ / ("p" + std::to_string(i) + ".kyr")).string()),
                               std::move(nc)),
              0);
  }
  dialogs_.files = {Roz("time.ats", kyrtest::TimeRozFile())};
  dialogs_.curveType = 0;
  ASSERT_EQ(commands_->OnAtsImport(), 1) << Texts().join(u'\n').toStdString();
  EXPECT_EQ(mng_->GetProjectNumber(), 10);
  // Rewinds the answers: time.ats would be offered again if the import asked, so a count of 0
  // shows that it did not.
  dialogs_.fileDialogs = 0;
  EXPECT_EQ(commands_->OnAtsImport(), 0);
  EXPECT_EQ(dialogs_.fileDialogs, 0) << "refused before the dialog";
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("20697:")});
}

TEST_F(AtsImportCommands, FailuresLeaveNoProjectNoFileAndNoTemporaryIni) {
  // A file the engine cannot read is a failure, not a success.
  dialogs_.files = {Roz("foreign.ats", "not a ROZ file\n")};
  EXPECT_EQ(commands_->OnAtsImport(), 0);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("20696:")});
  EXPECT_EQ(mng_->GetProjectNumber(), 0);
  EXPECT_FALSE(fs::exists(dir_ / "foreign.kyr"));
  // An empty file too.
  prompts_.shown.clear();
  dialogs_.files = {Roz("empty.ats", "")};
  // Without this the next import would start at the second answer, find none and end as a cancel
  // instead of a failure.
  dialogs_.fileDialogs = 0;
  EXPECT_EQ(commands_->OnAtsImport(), 0);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("20696:")});
  EXPECT_FALSE(fs::exists(dir_ / "empty.kyr"));

  // A node whose results cannot be read takes its project and file with it.
  prompts_.shown.clear();
  // The ROZ file itself is sound this time, so the import gets past reading it and fails later, at
  // the measurement results.
  engine_->failResults = true;
  dialogs_.files = {Roz("time.ats", kyrtest::TimeRozFile())};
  dialogs_.fileDialogs = 0;
  dialogs_.curveType = 0;
  EXPECT_EQ(commands_->OnAtsImport(), 0);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("20696:")});
  EXPECT_EQ(mng_->GetProjectNumber(), 0);
  EXPECT_FALSE(fs::exists(dir_ / "time.kyr"));
  // The pane is not told of a node before its results are read, so there is nothing to take back
  // from it.
  EXPECT_TRUE(pane_.added.empty());
  // Checked once for all three failures: a temporary file left by an earlier one would still be
  // counted here.
  EXPECT_EQ(TemporaryInis(), 0);
}

// Two lost-motion results of one ROZ-import project, as the pane checks them.
class GraphAnnex : public AtsImportCommands {
 protected:
  // Imports `first`, then adds the node of `second` to the same project.
  int ProjectWith(const QString& first, const QString& second) {
    dialogs_.files = {first};
    dialogs_.curveType = 0;
    // added grows over the whole test, so this helper works for the first import of a test only.
    if (commands_->OnAtsImport() != 1 || projects_.added.size() != 1) return -1;
    const int id = projects_.added[0];
    int kind = -1, type = 0;
    _stAtsIniInfo info;
    // The second file goes through the single steps, because OnAtsImport would open another
    // project for it. The reading fills type and info, which CreateAtsNode needs; 0 is success
    // here and for LoadAtsFile.
    if (commands_->ReadAtsEngineInfo(second, kind, type, info) != 0) return -1;
    if (engine_->LoadAtsFile(second.toUtf8().constData(), nullptr) != 0) return -1;
    CKYR2ViewOneTimeAdjustData* node = commands_->CreateAtsNode(info, type, second, id);
    if (!node) return -1;
    pane_.selected = id;
    return id;
  }
  // The index follows the order of adding: 0 is the first file, 1 the second, 2 the annex. Project
  // and node must exist, as neither is checked.
  _stNodeMsg NodeAt(int projectId, int index) {
    CKYR2ViewOneTimeAdjustData* node = mng_->GetProjectDataPointer(projectId)->GetOneTimeAt(index);
    return _stNodeMsg{node->GetNodeID(), node->GetNodeFuncType(), projectId};
  }
};

TEST_F(GraphAnnex, LowAndHighSpeedResultsBecomeOneLostMotionNode) {
  const int id = ProjectWith(Roz("low.ats", kyrtest::LostMotionRozFile(0)), Roz("high.ats", kyrtest::LostMotionRozFile(1)));
  ASSERT_GT(id, 0) << Texts().join(u'\n').toStdString();
  // The imports above have used the pane too; after this, one entry means the annex alone.
  pane_.added.clear();
  // The node must take the ID the pane hands out, and 9 cannot be mistaken for a count of the
  // three nodes.
  pane_.nextDataId = 9;
  ASSERT_EQ(commands_->AnnexAtsGraphs(NodeAt(id, 0), NodeAt(id, 1)), 1) << Texts().join(u'\n').toStdString();
  CKYR2ViewProjectData* project = mng_->GetProjectDataPointer(id);
  // The two source nodes stay; the annex is added behind them.
  ASSERT_EQ(project->GetOneTimeCount(), 3);
  CKYR2ViewOneTimeAdjustData* annex = project->GetOneTimeAt(2);
  EXPECT_EQ(annex->GetNodeType(), 102);
  EXPECT_EQ(annex->GetNodeID(), 9);
  ASSERT_EQ(pane_.added.size(), 1u);
  EXPECT_TRUE(pane_.added[0].startsWith(QStringLiteral("LMC_ATS"))) << pane_.added[0].toStdString();
}

TEST_F(GraphAnnex, AFailedSaveLeavesNeitherPaneNorProjectWithTheAnnex) {
  // The simulated disk must be in use before the project is made, so that the import's files and
  // the later save both go through it.
  storagetest::SimulatedDisk disk(dir_);
  storagetest::UseFileSystem use(disk);
  const int id = ProjectWith(Roz("low.ats", kyrtest::LostMotionRozFile(0)), Roz("high.ats", kyrtest::LostMotionRozFile(1)));
  ASSERT_GT(id, 0) << Texts().join(u'\n').toStdString();
  prompts_.shown.clear();
  pane_.added.clear();
  int deleted = 0;
  pane_.onDelete = [&] { ++deleted; };
  // The cut is set at the number of changes made so far: all that the import wrote stands, and the
  // next write, the annex's save, fails.
  disk.CutPowerAt(disk.changes());
  EXPECT_EQ(commands_->AnnexAtsGraphs(NodeAt(id, 0), NodeAt(id, 1)), 0);
  // The pane gets the node before the save, so a failed save has to undo both the pane's entry and
  // the project's node.
  EXPECT_EQ(pane_.added.size(), 1u) << "the pane had the node";
  EXPECT_EQ(deleted, 1) << "and gave it back";
  EXPECT_EQ(mng_->GetProjectDataPointer(id)->GetOneTimeCount(), 2);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("62008:")});
}

TEST_F(GraphAnnex, TimeNodesAndNodesWithoutRozFileAreRefusedWithTheirText) {
  const int id = ProjectWith(Roz("a.ats", kyrtest::TimeRozFile()), Roz("b.ats", kyrtest::TimeRozFile()));
  ASSERT_GT(id, 0) << Texts().join(u'\n').toStdString();
  prompts_.shown.clear();
  pane_.added.clear();
  EXPECT_EQ(commands_->AnnexAtsGraphs(NodeAt(id, 0), NodeAt(id, 1)), 0);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("62008:")});
  EXPECT_EQ(mng_->GetProjectDataPointer(id)->GetOneTimeCount(), 2);
  // Unlike a failed save, the wrong kind of node is found before the pane is touched.
  EXPECT_TRUE(pane_.added.empty());

  prompts_.shown.clear();
  // Both nodes are still time nodes, yet the text changes from 62008 to 62007: the missing ROZ
  // path is reported ahead of the unfit kind.
  mng_->GetProjectDataPointer(id)->GetOneTimeAt(1)->SetAtsFilePath(QString());
  EXPECT_EQ(commands_->AnnexAtsGraphs(NodeAt(id, 0), NodeAt(id, 1)), 0);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("62007:")});
}

}  // namespace
