// The frame's data imports on a real data manager with fake dialogs, pane
// and prompts: the file dialog loops, the import node's end, the NC
// sampling messages and the project an NC sampling import makes.

#include "DataImportCommands.h"
#include "FrameFakes.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameProtocol.h"
#include "ProjectFixtures.h"

#include "dataimport/NcSampImport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Texts "<number>:%d", so that a test sees the string and its number.
class Prompts : public frametest::FakePrompts {
 public:
  QString Text(unsigned int stringId) const override { return QString::number(stringId) + QStringLiteral(":%d"); }
};

// AddProject also selects the new project in the fake pane and hands over its name, so that later
// steps asking the pane for the selected project find the imported one. The pane pointer must be
// set before that, which SetUp does.
class Projects : public IProjectPaneProjects {
 public:
  frametest::FakePane* pane = nullptr;
  std::vector<int> added;
  void AddProject(const QString& name, int id) override {
    added.push_back(id);
    pane->selected = id;
    pane->projectName = name;
  }
  void DelProject(int) override {}
  bool IsProjectShown(const QString&) const override { return false; }
  QStringList GetCurProjectName() const override { return {}; }
  void GetProjectNodeInfo(int, QList<_stNodeMsg>&, QStringList&) const override {}
  void SetNodeSort(int, int) override {}
};

// Keeps the recent files for the test to compare. ShowCommDlg answers 0 and leaves the NC
// information as it was passed in.
class Host : public IProjectHost {
 public:
  QStringList recent;
  int ShowCommDlg(std::unique_ptr<_stNcSysInfo>&) override { return 0; }
  void SetNCType(const QString&) override {}
  void CloseNCHandle() override {}
  void AddToRecentFileList(const QString& path) override { recent << path; }
};

// Plays the user with answers set beforehand. An answer is taken by the number of file dialogs
// shown so far, and past the end of the list each dialog is cancelled, which is what ends the
// commands' loop of file dialogs.
class Dialogs : public IDataImportDialogs {
 public:
  std::vector<std::optional<QString>> files;  // the file dialogs' answers in order; then Cancel
  int fileDialogs = 0;
  std::vector<QString> wizardFiles;
  int wizardResult = 2;
  // Must be set before an NC sampling import: calling an empty std::function throws.
  std::function<NcSampDialogResult(const QString&)> ncsamp;
  std::optional<QString> OpenFileName(const QString&, const QStringList&, const QString&, const QString&) override {
    // Counts a cancelled dialog too, so a list of one file followed by Cancel leaves the counter
    // at 2.
    const std::size_t at = static_cast<std::size_t>(fileDialogs++);
    return at < files.size() ? files[at] : std::nullopt;
  }
  int RunDataImportWizard(CKYR2ViewOneTimeAdjustData*, const QString& path) override {
    wizardFiles.push_back(path);
    return wizardResult;
  }
  NcSampDialogResult RunNcSamplingDialog(const QString& path) override { return ncsamp(path); }
  void ResetDefaultGraphType(const _stNodeMsg&) override {}
};

// Joins a real data manager and protocol with the fake pane, windows, prompts and dialogs. They
// are handed over by address, so the protocol and the commands are declared last and destroyed
// first.
class DataImportCommands : public testing::Test {
 protected:
  void SetUp() override {
    mng_.Initialize();
    projects_.pane = &pane_;
    // The parts that rest on the data manager come from FilesOf; the fakes are then put in before
    // the protocol is built from the whole.
    CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(&mng_);
    parts.pane = &pane_;
    parts.prompts = &prompts_;
    parts.windows = &windows_;
    protocol_ = std::make_unique<CMainFrameProtocol>(parts);
    ASSERT_TRUE(protocol_->OnCreate());
    commands_ = std::make_unique<CDataImportCommands>(
        CDataImportCommands::Parts{&mng_, protocol_.get(), &pane_, &projects_, &prompts_, &dialogs_, &host_});
  }
  // Ends what OnCreate began while the manager and the fakes still exist.
  void TearDown() override { protocol_->OnDestroy(); }

  QStringList Shown() const {
    QStringList texts;
    for (const auto& s : prompts_.shown) texts << s.text;
    return texts;
  }
  // A project with one time-series node, its ID 1, selected in the pane.
  CKYR2ViewProjectData* OpenProjectWithNode() {
    const std::string file = folder_.File("p.kyr").toStdString();
    EXPECT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "new", file}).exit_code, 0);
    EXPECT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "addnode", file, "--type", "106"}).exit_code, 0);
    const int id = mng_.OpenProject(folder_.File("p.kyr"), nullptr);
    CKYR2ViewProjectData* project = mng_.GetProjectDataPointer(id);
    // A project without exactly one node gives null, so callers check the result before they use
    // it.
    if (!project || project->GetOneTimeCount() != 1) return nullptr;
    CKYR2ViewOneTimeAdjustData* node = project->GetOneTimeAt(0);
    // Gives the node the ID 1 and keeps its name, so that the selection set below points to it by
    // the same ID.
    node->SetAdjustBasicInfo(1, node->GetNodeName(0));
    pane_.selected = id;
    pane_.selectedNode = _stNodeMsg{1, node->GetNodeFuncType(), id};
    return project;
  }
  QString Write(const char* name, const std::string& text) {
    kyrtest::WriteText(folder_.File(name).toStdString(), text);
    return folder_.File(name);
  }

  projecttest::ProgramFolder folder_;
  CKYR2ViewDataMng mng_;
  frametest::FakePane pane_;
  frametest::FakeWindows windows_;
  Prompts prompts_;
  Projects projects_;
  Host host_;
  Dialogs dialogs_;
  std::unique_ptr<CMainFrameProtocol> protocol_;
  std::unique_ptr<CDataImportCommands> commands_;
};

// The first dialog returns the empty file and the failure is shown; the second has no answer left
// and counts as Cancel. That makes two dialogs and no wizard, and the command still returns 1.
TEST_F(DataImportCommands, AnEmptyFileShowsTheFailureAndTheFileDialogAgain) {
  CKYR2ViewProjectData* project = OpenProjectWithNode();
  ASSERT_NE(project, nullptr);
  dialogs_.files = {Write("empty.csv", "")};
  EXPECT_EQ(commands_->OnDataImport(), 1);
  EXPECT_EQ(Shown(), QStringList{"20699:0"});
  EXPECT_EQ(dialogs_.fileDialogs, 2);
  EXPECT_TRUE(dialogs_.wizardFiles.empty());
  EXPECT_EQ(project->GetOneTimeCount(), 1);  // the import node went with the cancelled dialog
}

TEST_F(DataImportCommands, CancellingTheSecondFileDialogDeletesTheImportNode) {
  CKYR2ViewProjectData* project = OpenProjectWithNode();
  ASSERT_NE(project, nullptr);
  dialogs_.files = {Write("d.csv", "1\n2\n3\n4\n")};
  dialogs_.wizardResult = 2;  // the wizard is closed
  EXPECT_EQ(commands_->OnDataImport(), 1);
  EXPECT_EQ(dialogs_.wizardFiles.size(), 1u);
  EXPECT_EQ(dialogs_.fileDialogs, 2);
  EXPECT_EQ(project->GetOneTimeCount(), 1);

  // The answers are indexed by this counter, so it must go back to 0 before a new list is set.
  dialogs_.fileDialogs = 0;
  dialogs_.files = {std::nullopt};  // the first dialog cancelled
  EXPECT_EQ(commands_->OnDataImport(), 1);
  EXPECT_EQ(project->GetOneTimeCount(), 1);
}

TEST_F(DataImportCommands, AFullNodeRefusesTheImport) {
  CKYR2ViewProjectData* project = OpenProjectWithNode();
  ASSERT_NE(project, nullptr);
  // The node's data are opened first, because the channel settings filled up below are read from
  // them.
  ASSERT_TRUE(project->GetOneTimeAt(0)->OpenAdjustData(3));
  auto& channels = project->GetOneTimeAt(0)->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  // The loop below copies the first entry until there are 32, and front() needs a list that is not
  // empty.
  ASSERT_FALSE(channels.isEmpty());
  while (channels.size() < 32) channels.append(channels.front());
  EXPECT_EQ(commands_->OnDataImport(), 0);
  EXPECT_EQ(Shown(), QStringList{"20698:0"});
  // The refusal comes before a file is asked for.
  EXPECT_EQ(dialogs_.fileDialogs, 0);
}

TEST_F(DataImportCommands, NcSamplingErrorsShowTheirMessage) {
  struct Case {
    int error, detail;
    QString shown;
  };
  // Each row holds the error, its detail and the expected text. The number shown is the detail
  // plus one: 8 gives 9, and -1 gives 0.
  const Case cases[] = {{4, 8, "20726:9"}, {2, -1, "20724:0"}, {6, -1, "20723:0"}, {7, -1, "20595:0"}, {1, -1, "20722:0"}};
  for (const Case& c : cases) {
    // All rows share one fixture, so the messages and the dialog counter are cleared for each;
    // otherwise a row would also see the results of the rows before it.
    prompts_.shown.clear();
    dialogs_.fileDialogs = 0;
    dialogs_.files = {Write("s.csv", "x")};
    dialogs_.ncsamp = [&](const QString&) { return NcSampDialogResult{c.error, c.detail}; };
    commands_->OnNcSamplingFileImport();
    EXPECT_EQ(Shown(), QStringList{c.shown}) << c.error;
    EXPECT_EQ(dialogs_.fileDialogs, 2) << "the file dialog opens again";
  }
}

TEST_F(DataImportCommands, WithNoProjectAnNcSamplingImportOpensSavesAndShowsOneProject) {
  const QString file = Write("s.csv",
                             "NC_TYPE=ZK5\nSTART_COND=0\nEND_COND=1\nCYCLE=9\nHIGH_FREQ=0\nCHANNEL=2\nKIND=1,1\n"
                             "AXIS=X,Y\nSAMPDATA\n1,10,0\n2,20,0\n3,30,1\n4,40,1\n");
  dialogs_.files = {file};
  dataimport::CNcSampImport import;
  // Does the dialog's work without its window: load the file, create the sampling data, save the
  // settings, then report the project and node. The first error other than 0 ends it, and nModal
  // is set to 1 only after the whole sequence.
  dialogs_.ncsamp = [&](const QString& path) {
    NcSampDialogResult r;
    r.nError = import.LoadImportFile(path, r.nDetail);
    if (r.nError == 0) {
      r.nError = import.CreateNCSAMPData(mng_, protocol_->Call(WM_GET_SELECTED_PROJECT),
                                         [](const _stOffLineNCSAMPInfo&, std::unique_ptr<_stNcSysInfo>& out) {
                                           // Supplies the NC information through the callback in
                                           // place of a user, and 1 as the answer.
                                           out = projecttest::MakeNc({1});
                                           return 1;
                                         });
    }
    if (r.nError != 0) return r;
    // Three columns, as in the sample rows of the file: a leading number and the values of the two
    // channels.
    EXPECT_EQ(import.SaveSettingData("62.5", "16", dataimport::NcSampColumnFlags(import.Header(), 3)), 0);
    r.nModal = 1;
    r.nProjectId = import.GetProjectID();
    r.bMadeProject = import.MadeProject();
    r.pNode = import.GetNCSAMPData();
    return r;
  };
  commands_->OnNcSamplingFileImport();
  EXPECT_EQ(dialogs_.fileDialogs, 1);
  ASSERT_EQ(mng_.GetProjectNumber(), 1);
  ASSERT_EQ(projects_.added.size(), 1u);
  const int id = projects_.added[0];
  EXPECT_EQ(pane_.shownNcBasicInfo, id);
  ASSERT_EQ(pane_.added.size(), 1u);
  // Only the start of the name is compared; what stands in the parentheses is left open.
  EXPECT_TRUE(pane_.added[0].startsWith(QStringLiteral("NCSAMP_001 ("))) << pane_.added[0].toStdString();
  // The project file takes the folder and base name of the imported file: s.csv gives s.kyr.
  const QString kyr = folder_.File("s.kyr");
  EXPECT_EQ(host_.recent, QStringList{kyr});
  EXPECT_GT(QFileInfo(kyr).size(), 0);

  // The saved project holds the node when it is opened again.
  mng_.DeleteProData(1, -1);
  const int again = mng_.OpenProject(kyr, nullptr);
  ASSERT_GT(again, 0);
  EXPECT_EQ(mng_.GetProjectDataPointer(again)->GetOneTimeCount(), 1);
}

}  // namespace
