// The frame's project commands on a real data manager, with fake dialogs,
// pane, windows and controller: new, open, close, save as.

#include "FrameFakes.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameProtocol.h"
#include "ProjectCommands.h"
#include "ProjectFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using frametest::FakePane;
using frametest::FakePrompts;

// Runs the new, open, close, save and save-as commands on a real data manager and frame protocol,
// with fakes that answer from preset fields and record what they were asked. SetUp initialises the
// manager, creates the protocol, builds the command model on it and finally points commands_ at
// that model, which is how the protocol gets back to the commands. Adding a project to the fake
// tree also selects it in the shared pane, so tests read the id of a newly opened project from
// pane_.selected. They then compare return values, prompts, windows, recent files and the
// manager's project count.
class FakeProjects : public IProjectPaneProjects {
 public:
  FakePane* pane = nullptr;
  std::function<void(int)> onAdd;
  std::vector<std::pair<QString, int>> shown;
  void AddProject(const QString& name, int id) override {
    shown.emplace_back(name, id);
    pane->selected = id;
    pane->projectName = name;
    // Called last, so the callback already sees the project listed and selected.
    if (onAdd) onAdd(id);
  }
  // Takes the project off the list but leaves the pane's selection as it was.
  void DelProject(int id) override { std::erase_if(shown, [id](const auto& p) { return p.second == id; }); }
  bool IsProjectShown(const QString& name) const override {
    return std::any_of(shown.begin(), shown.end(), [&](const auto& p) { return p.first == name; });
  }
  QStringList GetCurProjectName() const override {
    QStringList names;
    for (const auto& p : shown) names << p.first;
    return names;
  }
  QList<_stNodeMsg> nodes;
  QStringList texts;
  void GetProjectNodeInfo(int, QList<_stNodeMsg>& n, QStringList& t) const override { n = nodes, t = texts; }
  void SetNodeSort(int, int) override {}
};

// Each file or save-as question returns an optional, and an empty one stands for a cancelled
// dialog. Without a preset answer, every question is therefore cancelled.
class FakeDialogs : public IProjectDialogs {
 public:
  std::vector<std::optional<QString>> saveAnswers;  // in order
  std::vector<QString> fileNames;
  QStringList folders;  // where each file dialog started
  std::optional<QString> openAnswer;
  std::optional<SaveAsChoice> saveAs;
  std::optional<QString> SaveProjectFileName(const QString&, const QString& folder, const QString& fileName) override {
    // Recorded before the answer is looked up, so cancelled questions are counted as well.
    fileNames.push_back(fileName);
    folders << folder;
    // Running out of answers counts as Cancel, which ends a command that keeps asking for another
    // name.
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.erase(saveAnswers.begin());
    return answer;
  }
  std::optional<QString> OpenProjectFileName(const QString&, const QString& folder) override {
    folders << folder;
    return openAnswer;
  }
  std::optional<SaveAsChoice> ChooseSaveAs(const QString&, const QStringList&, const QList<_stNodeMsg>&,
                                           const QStringList&) override {
    return saveAs;
  }
  // A worker while the GUI thread answers its messages, as the modal loop does.
  void RunBehindWaitingDialog(unsigned int, const std::function<void(platform::WindowId)>& work) override {
    // Atomic because the worker sets it while the GUI thread polls it.
    std::atomic<bool> done = false;
    std::thread worker([&] {
      work(0);
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A std::thread that is still joinable when destroyed ends the program, so it is joined even
    // though the work is done.
    worker.join();
  }
};

class FakeWindows : public IProjectWindows {
 public:
  std::vector<GraphWindowRecord> records;
  std::vector<QString> titles;
  std::vector<int> removed;
  std::vector<GraphWindowRecord> Records() const override { return records; }
  void RetargetRecord(std::uintptr_t frame, int projectId, int dataId) override {
    for (auto& r : records) {
      // The comma keeps both assignments under the if. A frame that matches no record changes
      // nothing.
      if (r.ChildFrame == frame) r.ProjectID = projectId, r.DataID = dataId;
    }
  }
  void SetDocumentTitle(std::uintptr_t, const QString& title) override { titles.push_back(title); }
  void RemoveWindowsOfProject(int id) override {
    removed.push_back(id);
    // Goes by the record's current project, so a window retargeted to another project beforehand
    // survives the removal of its old one.
    std::erase_if(records, [id](const auto& r) { return r.ProjectID == id; });
  }
  void RemoveProjectFromCompare(int) override {}
  void SaveCurveTemplates() override {}
};

class FakeHost : public IProjectHost {
 public:
  int ncHandleClosed = 0;
  QStringList recent;
  int commResult = 1;
  // Hands over a fresh NC description with serial number SN4711, the name that the new-project
  // test then expects as the suggested file name.
  int ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) override {
    info = projecttest::MakeNc({3, 2});
    info->NCSN = QStringLiteral("SN4711");
    return commResult;
  }
  void SetNCType(const QString&) override {}
  void CloseNCHandle() override { ++ncHandleClosed; }
  void AddToRecentFileList(const QString& path) override { recent << path; }
};

// What the protocol reaches of the commands: the recent list and the close.
class Commands : public IFrameProjectCommands {
 public:
  // Both pointers stay null until the end of SetUp, because the model is built after the protocol
  // that is given this object.
  CProjectCommands* model = nullptr;
  FakeHost* host = nullptr;
  int NewProject() override { return model->OnNewProject(); }
  int OpenProject() override { return model->OnOpenProject(); }
  int CloseProjectById(int id, int flags) override { return model->CloseProjectById(id, flags); }
  int OpenProjectFile(const QString& path) override { return model->OpenProjectByPath(path); }
  int CloseAllProjects(bool) override { return 0; }
  void OpenDroppedFile() override {}
  // Goes into the same list as the host's own method, so tests see recent files whichever way they
  // were reported.
  void AddToRecentFileList(const QString& path) override { host->recent << path; }
  void InstanceHandOver() override {}
  int DataImport() override { return 0; }
  int ModifyTimeCurveSetting(std::uintptr_t) override { return 0; }
};

class ProjectCommands : public testing::Test {
 protected:
  void SetUp() override {
    // Comes before FilesOf, which takes the protocol's file parts from this manager.
    mng_.Initialize();
    projects_.pane = &pane_;
    CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(&mng_);
    parts.pane = &pane_;
    parts.prompts = &prompts_;
    parts.commands = &commands_;
    parts.windows = &frameWindows_;
    protocol_ = std::make_unique<CMainFrameProtocol>(parts);
    ASSERT_TRUE(protocol_->OnCreate());
    // The parts are given by position, so this list has to follow the field order of Parts.
    model_ = std::make_unique<CProjectCommands>(CProjectCommands::Parts{
        &mng_, protocol_.get(), &pane_, &projects_, &dialogs_, &windows_, &host_, &prompts_, nullptr});
    commands_.model = model_.get();
    commands_.host = &host_;
  }
  void TearDown() override { protocol_->OnDestroy(); }

  QStringList Shown() const {
    QStringList texts;
    // Keeps what stands before the first colon: "20592:Cell" becomes "20592". Tests can then
    // compare string numbers without the details.
    for (const auto& s : prompts_.shown) texts << s.text.section(u':', 0, 0);
    return texts;
  }
  int Open(const std::string& file) {
    return model_->OpenProjectByPath(folder_.File(file));
  }
  // Leaves a project file on disk but no open project: it is created through the manager and then
  // dropped from it. The method returns void because ASSERT_GT needs that.
  void MakeProject(const std::string& file) {
    const int id = mng_.NewProject(folder_.File(file), projecttest::MakeNc({1}));
    ASSERT_GT(id, 0);
    mng_.DeleteProData(0, id);
  }

  projecttest::ProgramFolder folder_;
  CKYR2ViewDataMng mng_;
  FakePane pane_;
  FakeProjects projects_;
  FakePrompts prompts_;
  FakeDialogs dialogs_;
  FakeWindows windows_;
  frametest::FakeWindows frameWindows_;
  FakeHost host_;
  Commands commands_;
  // Declared after the parts they point to, so the protocol and the model are destroyed before the
  // manager and the fakes.
  std::unique_ptr<CMainFrameProtocol> protocol_;
  std::unique_ptr<CProjectCommands> model_;
};

TEST_F(ProjectCommands, NewProjectOverAnExistingFileAsksAgainAndCancelCreatesNothing) {
  MakeProject("SN4711.kyr");
  // The first answer names the existing file and brings up message 20591. The second cancels the
  // repeated question.
  dialogs_.saveAnswers = {folder_.File("SN4711.kyr"), std::nullopt};
  EXPECT_EQ(model_->OnNewProject(), 0);
  EXPECT_EQ(Shown(), QStringList{"20591"});
  EXPECT_EQ(dialogs_.fileNames, (std::vector<QString>{"SN4711", "SN4711"}));  // the same record both times
  EXPECT_EQ(mng_.GetProjectNumber(), 0);
}

TEST_F(ProjectCommands, TheFirstFileDialogStartsInTheDataFolderLaterOnesWhereTheUserLastWas) {
  CKYR2IniDataFile* config = mng_.GetIniDataFile();
  config->SetKeyValue(QStringLiteral("FILE"), QStringLiteral("FILEDEFPATH"), QStringLiteral("0"));
  ASSERT_TRUE(config->Save());
  // The stored value and the answer are opposites: FILEDEFPATH=0 means the default folder is used,
  // and the 1 written after a successful open turns that off.
  ASSERT_EQ(config->IsUseDefFilePath(), 1);
  const QString data = CKYR2ViewDataMng::GetDataPath();
  // Cancelled: the data folder is offered again.
  EXPECT_EQ(model_->OnOpenProject(), 1);
  // Cancelling gives different results: 1 from open, 0 from new. A return of 1 from open therefore
  // does not prove that a project was opened.
  EXPECT_EQ(model_->OnNewProject(), 0);
  EXPECT_EQ(dialogs_.folders, (QStringList{data, data}));
  EXPECT_EQ(config->IsUseDefFilePath(), 1);

  MakeProject("Cell.kyr");
  dialogs_.openAnswer = folder_.File("Cell.kyr");
  ASSERT_EQ(model_->OnOpenProject(), 1);
  EXPECT_EQ(config->IsUseDefFilePath(), 0);
  EXPECT_NE(kyrtest::ReadText(folder_.userConfig()).find("[FILE]\r\nFILEDEFPATH=1\r\n"), std::string::npos);
  dialogs_.saveAnswers = {std::nullopt};
  EXPECT_EQ(model_->OnNewProject(), 0);
  // Taken from the folder of the project opened just before; the config was not loaded again in
  // between.
  EXPECT_EQ(dialogs_.folders.last(), QFileInfo(folder_.File("Cell.kyr")).absolutePath());
}

TEST_F(ProjectCommands, NewProjectShowsTheNcBasicInformationOnceInEitherOrder) {
  // The notice that the basic information was saved may arrive before or after the project is
  // reported as created. Both rounds share one fixture, hence the resets.
  for (bool savedFirst : {false, true}) {
    SCOPED_TRACE(savedFirst ? "saved notice first" : "created first");
    pane_.shownNcBasicInfo = 0;
    // Each round has its own file, since the second would otherwise run into the question about an
    // existing file.
    const std::string file = savedFirst ? "b.kyr" : "a.kyr";
    dialogs_.saveAnswers = {folder_.File(file)};
    // This runs inside OnNewProject, so in the second round the notice arrives while the command
    // is still working.
    projects_.onAdd = [&](int) {
      if (savedFirst) protocol_->Call(WM_NC_BASIC_INFO_SAVED, kNcBasicInfoSavedBit);
    };
    ASSERT_EQ(model_->OnNewProject(), 1);
    const int id = pane_.selected;
    if (!savedFirst) {
      // Creation alone must not show the window; it takes the notice as well.
      EXPECT_EQ(pane_.shownNcBasicInfo, 0);
      protocol_->Call(WM_NC_BASIC_INFO_SAVED, kNcBasicInfoSavedBit);
    }
    // The pane records the id of the project it showed, not a count. That is why the field is set
    // back to 0 before the repeated notice.
    EXPECT_EQ(pane_.shownNcBasicInfo, id);
    pane_.shownNcBasicInfo = 0;
    protocol_->Call(WM_NC_BASIC_INFO_SAVED, kNcBasicInfoSavedBit);
    EXPECT_EQ(pane_.shownNcBasicInfo, 0) << "shown once only";
    EXPECT_TRUE(host_.recent.contains(folder_.File(file)));
  }
}

TEST_F(ProjectCommands, OpeningAShownProjectOpensNothingButListsItAsRecent) {
  MakeProject("Cell.kyr");
  ASSERT_EQ(Open("Cell.kyr"), 1);
  // Also answers 1, although nothing new is opened; the project count below stays at 1.
  EXPECT_EQ(Open("Cell.kyr"), 1);
  EXPECT_EQ(Shown(), QStringList{"20592"});
  EXPECT_EQ(prompts_.shown.front().text, QStringLiteral("20592") + ":Cell");
  EXPECT_EQ(mng_.GetProjectNumber(), 1);
  // Lets posted messages arrive before the recent list is read.
  QCoreApplication::processEvents();
  // The path is there twice because the fake host appends without looking for duplicates.
  EXPECT_EQ(host_.recent, (QStringList{folder_.File("Cell.kyr"), folder_.File("Cell.kyr")}));
}

TEST_F(ProjectCommands, PathsThatAreNoProjectOpenNothingSilently) {
  // One path has no extension, one has no folder and one is empty. They are turned away without a
  // message, unlike the well-formed path to a missing file below, which brings up 20590.
  for (const QString& path : {folder_.File("nodot"), QStringLiteral("nofolder.kyr"), QString()}) {
    EXPECT_EQ(model_->OpenProjectByPath(path), 0) << path.toStdString();
  }
  EXPECT_TRUE(prompts_.shown.empty());
  EXPECT_EQ(model_->OpenProjectByPath(folder_.File("missing.kyr")), 0);
  EXPECT_EQ(Shown(), QStringList{"20590"});
}

TEST_F(ProjectCommands, DroppedFiles) {
  bool tooMany = false;
  EXPECT_FALSE(mainapp::DroppedProjectFile({"/a.kyr", "/b.kyr"}, tooMany));
  EXPECT_TRUE(tooMany);  // string 20579
  // tooMany is still true from the call before, so the check below also shows that the function
  // sets it back.
  EXPECT_FALSE(mainapp::DroppedProjectFile({"/a.txt"}, tooMany));
  EXPECT_FALSE(tooMany);  // nothing at all
  // The extension is matched regardless of case, and the path comes back with its spelling
  // unchanged.
  EXPECT_EQ(mainapp::DroppedProjectFile({"/a.KYR"}, tooMany).value_or(QString()), "/a.KYR");
}

TEST_F(ProjectCommands, TheEleventhProjectIsRefused) {
  for (int i = 0; i < 10; ++i) {
    MakeProject("p" + std::to_string(i) + ".kyr");
    ASSERT_EQ(Open("p" + std::to_string(i) + ".kyr"), 1);
  }
  // This passes through the manager directly while ten projects are open and must still succeed.
  // The limit tested here is the one in the commands.
  MakeProject("p10.kyr");
  EXPECT_EQ(Open("p10.kyr"), 0);
  EXPECT_EQ(model_->OnNewProject(), 0);
  // One message for the refused open and one for the refused new project.
  EXPECT_EQ(Shown(), (QStringList{"20589", "20589"}));
  EXPECT_EQ(mng_.GetProjectNumber(), 10);
}

TEST_F(ProjectCommands, ClosingTheLastProjectClosesTheNcHandle) {
  MakeProject("a.kyr");
  MakeProject("b.kyr");
  ASSERT_EQ(Open("a.kyr"), 1);
  // Kept now, because opening the second project moves the selection.
  const int first = pane_.selected;
  ASSERT_EQ(Open("b.kyr"), 1);
  EXPECT_EQ(model_->CloseProjectById(first, 0x2), 1);
  EXPECT_EQ(host_.ncHandleClosed, 0);
  // Id 0 stands for the selected project, which is b.kyr since it was opened last.
  EXPECT_EQ(model_->CloseProjectById(0, 0x2), 1);  // the selected one, the last
  EXPECT_EQ(host_.ncHandleClosed, 1);
  EXPECT_EQ(mng_.GetProjectNumber(), 0);
  EXPECT_EQ(model_->CloseProjectById(0, 0x2), 0) << "nothing open";
}

TEST_F(ProjectCommands, SaveAsCopiesTheChosenNodesInOrderAndMovesTheirWindows) {
  const int oldId = mng_.NewProject(folder_.File("Old.kyr"), projecttest::MakeNc({3}));
  CKYR2ViewProjectData* old = mng_.GetProjectDataPointer(oldId);
  int kind = 0;
  const char* names[] = {"X_001 (24-05-06 07:08:01)", "X_002 (24-05-06 07:08:02)", "X_003 (24-05-06 07:08:03)"};
  for (int i = 0; i < 3; ++i) {
    // The node belongs to the unique_ptr until release hands it to the project. Its kind is read
    // before that, as the pointer is empty afterwards.
    auto node = old->CreateNCSAMPOnetime();
    node->SetAdjustBasicInfo(i + 1, QString::fromUtf8(names[i]));
    node->SetSampledData("1,2\n", 4);  // a node saves only with its sampled text
    kind = node->GetNodeFuncType();
    old->AddOneTimeObject(node.release());
  }
  ASSERT_EQ(mng_.SaveProject(oldId), 1);
  projects_.AddProject("Old", oldId);
  // One window shows node 2. The other has data id -1, which matches none of the nodes 1 to 3, so
  // only its project can be followed to the copy.
  windows_.records = {{2, kind, oldId, 0x10, 0, 0x11, 0}, {-1, 1, oldId, 0x20, 0x21, 0x22, 0}};

  // The extra slashes are deliberate input: the current path is expected without them after the
  // save.
  const QString newPath = folder_.File("") + "//New.kyr";
  // Copies are numbered by their place in this list, not by their old numbers: 3 becomes 1, 1
  // becomes 2 and 2 becomes 3. The names and the window's new data id checked below follow from
  // that.
  dialogs_.saveAs = SaveAsChoice{newPath, "New", {{3, kind, oldId}, {1, kind, oldId}, {2, kind, oldId}}};
  ASSERT_EQ(model_->SaveProjectAs(), 1) << (prompts_.shown.empty() ? std::string("no message") : prompts_.shown.front().text.toStdString()) << " nodes added " << pane_.added.size();
  EXPECT_TRUE(prompts_.shown.empty()) << prompts_.shown.front().text.toStdString();
  EXPECT_EQ(model_->CurrentProjectPath(), folder_.File("") + "New.kyr");

  // The copy was added to the tree last, so it is now the selected project.
  const int newId = pane_.selected;
  CKYR2ViewProjectData* copy = mng_.GetProjectDataPointer(newId);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(mng_.GetProjectDataPointer(oldId), nullptr) << "the old project is closed";
  for (int number = 1; number <= 3; ++number) {
    CKYR2ViewOneTimeAdjustData* node = copy->GetOneTimeAdjustData(number);
    ASSERT_NE(node, nullptr) << number;
  }
  // The copy's name is compared without the time in brackets that the original was given.
  EXPECT_EQ(copy->GetOneTimeAdjustData(1)->GetNodeName(1), QStringLiteral("X_003"));
  EXPECT_EQ(copy->GetOneTimeAdjustData(2)->GetNodeName(1), QStringLiteral("X_001"));
  EXPECT_EQ(pane_.added.size(), 3u);
  // Both windows moved to the copy and were not closed with the old project.
  ASSERT_EQ(windows_.records.size(), 2u);
  EXPECT_EQ(windows_.records[0].ProjectID, newId);
  EXPECT_EQ(windows_.records[0].DataID, 3);  // node 2 is the third copy
  EXPECT_EQ(windows_.records[1].ProjectID, newId);
  // One title per moved window.
  EXPECT_EQ(windows_.titles.size(), 2u);
  EXPECT_TRUE(QFile::exists(model_->CurrentProjectPath()));
  EXPECT_TRUE(host_.recent.contains(model_->CurrentProjectPath()));
}

// The old project leaves at the end without a second save, so a save-as
// whose first save fails stops before anything is copied or taken out.
TEST_F(ProjectCommands, SaveAsStopsWhenTheOldProjectCannotBeSaved) {
  const int oldId = mng_.NewProject(folder_.File("Old.kyr"), projecttest::MakeNc({3}));
  CKYR2ViewProjectData* old = mng_.GetProjectDataPointer(oldId);
  auto node = old->CreateNCSAMPOnetime();
  node->SetAdjustBasicInfo(1, QStringLiteral("X_001(240506070801)"));
  node->SetSampledData("1,2\n", 4);
  const int kind = node->GetNodeFuncType();
  old->AddOneTimeObject(node.release());
  projects_.AddProject("Old", oldId);
  int saves = 0;
  // Replaces the save that runs before the old project is closed. Returning 0 reports a failure,
  // and the counter shows that it is not tried again.
  model_->SetSaveBeforeClose([&](bool errorBox, int) {
    ++saves;
    EXPECT_TRUE(errorBox);
    return 0;
  });
  dialogs_.saveAs = SaveAsChoice{folder_.File("New.kyr"), "New", {{1, kind, oldId}}};
  EXPECT_EQ(model_->SaveProjectAs(), 0);
  EXPECT_EQ(saves, 1);
  EXPECT_NE(mng_.GetProjectDataPointer(oldId), nullptr) << "the old project stays open, unsaved data and all";
  EXPECT_EQ(mng_.GetProjectNumber(), 1);
  EXPECT_FALSE(QFile::exists(folder_.File("New.kyr")));
  EXPECT_TRUE(pane_.added.empty());
}

TEST_F(ProjectCommands, SaveAsNeverReplacesNorDeletesAFileThatAppeared) {
  const int oldId = mng_.NewProject(folder_.File("Old.kyr"), projecttest::MakeNc({3}));
  projects_.AddProject("Old", oldId);
  QFile appeared(folder_.File("Late.kyr"));
  ASSERT_TRUE(appeared.open(QIODevice::WriteOnly));
  appeared.write("someone else's");
  appeared.close();
  // The fake dialog hands over the path without looking at the disk, so the command itself has to
  // notice the file that is already there.
  dialogs_.saveAs = SaveAsChoice{folder_.File("Late.kyr"), "Late", {}};
  EXPECT_EQ(model_->SaveProjectAs(), 0);
  EXPECT_EQ(Shown(), QStringList{"20595"});
  // The content is compared, not just the file's existence, since an overwritten file would exist
  // too.
  ASSERT_TRUE(appeared.open(QIODevice::ReadOnly));
  EXPECT_EQ(appeared.readAll(), "someone else's");
  EXPECT_NE(mng_.GetProjectDataPointer(oldId), nullptr) << "the old project stays open";
}

// A project holding one node that was never saved.
int AddUnsavedNode(CKYR2ViewProjectData& project, int number) {
  auto node = project.CreateNCSAMPOnetime();
  // arg fills in both places, so number 2 gives "X_2 (24-05-06 07:08:02)". The number has to be a
  // single digit for the seconds to keep two.
  node->SetAdjustBasicInfo(number, QStringLiteral("X_%1 (24-05-06 07:08:0%1)").arg(number));
  node->SetSampledData("1,2\n", 4);
  const int kind = node->GetNodeFuncType();
  project.AddOneTimeObject(node.release());
  return kind;
}

TEST_F(ProjectCommands, CloseAllSavesUnsavedDataFirstThenEmptiesEverything) {
  // Closing nothing counts as success but leaves the NC handle alone.
  EXPECT_EQ(model_->CloseAllProjects(false), 1) << "nothing open";
  EXPECT_EQ(host_.ncHandleClosed, 0);
  const int a = mng_.NewProject(folder_.File("A.kyr"), projecttest::MakeNc({3}));
  projects_.AddProject("A", a);
  const int b = mng_.NewProject(folder_.File("B.kyr"), projecttest::MakeNc({1}));
  projects_.AddProject("B", b);
  AddUnsavedNode(*mng_.GetProjectDataPointer(a), 1);
  windows_.records = {{-1, 1, a, 0x20, 0x21, 0x22, 0}};

  EXPECT_EQ(model_->CloseAllProjects(false), 1);
  EXPECT_EQ(mng_.GetProjectNumber(), 0);
  EXPECT_TRUE(projects_.shown.empty());
  EXPECT_TRUE(windows_.records.empty());
  // Once for both projects, not once per project.
  EXPECT_EQ(host_.ncHandleClosed, 1);
  // The protocol's close mode must be back at 0, or it would still count as closing when the next
  // project is opened.
  EXPECT_EQ(protocol_->CloseMode, 0);
  EXPECT_TRUE(prompts_.shown.empty()) << prompts_.shown.front().text.toStdString();
  // The node was saved before the project went.
  ASSERT_EQ(Open("A.kyr"), 1);
  const QList<_stALLNodeInfo>* nodes = mng_.GetProjectDataPointer(pane_.selected)->GetAllNodeInfo();
  ASSERT_NE(nodes, nullptr);
  EXPECT_TRUE(std::any_of(nodes->begin(), nodes->end(), [](const _stALLNodeInfo& n) { return !n.Name.isEmpty(); }));
}

TEST_F(ProjectCommands, CloseAllIsAbandonedWhenTheWindowsStayOpen) {
  const int a = mng_.NewProject(folder_.File("A.kyr"), projecttest::MakeNc({3}));
  projects_.AddProject("A", a);
  // Shut down by hand because TearDown only reaches the protocol that replaces this one.
  protocol_->OnDestroy();
  CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(&mng_);
  parts.pane = &pane_;
  parts.prompts = &prompts_;
  parts.commands = &commands_;  // no windows part: WM_CLOSE_GRAPH_WINDOW answers 0, as after a Cancel
  protocol_ = std::make_unique<CMainFrameProtocol>(parts);
  ASSERT_TRUE(protocol_->OnCreate());
  model_ = std::make_unique<CProjectCommands>(CProjectCommands::Parts{
      &mng_, protocol_.get(), &pane_, &projects_, &dialogs_, &windows_, &host_, &prompts_, nullptr});
  EXPECT_EQ(model_->CloseAllProjects(false), 0);
  // The project stays in the manager and in the tree, and the NC handle it needs stays open.
  EXPECT_EQ(mng_.GetProjectNumber(), 1);
  EXPECT_EQ(projects_.shown.size(), 1u);
  EXPECT_EQ(host_.ncHandleClosed, 0);
}

TEST_F(ProjectCommands, SaveAndSaveAllShowTheirMessages) {
  EXPECT_EQ(model_->SaveProject(), 0) << "no project selected";
  EXPECT_TRUE(prompts_.shown.empty());
  const int a = mng_.NewProject(folder_.File("A.kyr"), projecttest::MakeNc({3}));
  projects_.AddProject("A", a);
  AddUnsavedNode(*mng_.GetProjectDataPointer(a), 1);
  // CloseProject serves as a probe for unsaved data here: not 0 before the save, 0 after it. The
  // project can still be used afterwards, as the later steps on it show.
  ASSERT_NE(mng_.CloseProject(a), 0) << "unsaved before";
  EXPECT_NE(model_->SaveProject(), 0);
  EXPECT_EQ(mng_.CloseProject(a), 0) << "saved after";
  const int b = mng_.NewProject(folder_.File("B.kyr"), projecttest::MakeNc({1}));
  projects_.AddProject("B", b);
  // Goes into A while B is selected, so saving only the selected project would leave this node
  // unsaved. Number 2 is used because A already has node 1.
  AddUnsavedNode(*mng_.GetProjectDataPointer(a), 2);
  EXPECT_NE(model_->SaveAllProjects(), 0);
  EXPECT_EQ(mng_.CloseAllProject(), 0);
  // One message per command: saving all shows it once although two projects are open, and the
  // first call without a selection shows none.
  EXPECT_EQ(Shown(), (QStringList{"20596", "20596"}));
}

}  // namespace
