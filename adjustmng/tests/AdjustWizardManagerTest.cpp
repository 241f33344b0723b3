// One showing of the wizard through the manager: the initialising worker
// with its ALL.PRM read, the refusals before the wizard opens, the release
// of another project's kind data and the latch of the initialising dialog.

#include <gtest/gtest.h>

#include "AdjustFakes.h"

namespace {

using namespace adjustfake;
using adjustmng::CAdjustWizardMngModel;
using adjustmng::CAdjustWizardModel;

// Plays the dialogs without windows. It never waits, so a latch that is not released by the time
// of Attach() leaves initEndedByLatch false.
struct FakeManagerView : adjustmng::IAdjustManagerView {
  int initRuns = 0;
  int wizardRuns = 0;
  bool initEndedByLatch = false;
  std::function<void()> beforeAttach;
  void RunInitDialog(CAdjustInitLatch& latch) override {
    ++initRuns;
    if (beforeAttach) beforeAttach();
    bool closed = false;
    // A latch released earlier calls back from within Attach(), and closed is then true on the
    // next line.
    latch.Attach([&closed] { closed = true; });
    initEndedByLatch = closed;
  }
  void RunWizard(CAdjustWizardModel&) override { ++wizardRuns; }
};

class AdjustWizardManager : public ::testing::Test {
 protected:
  void SetUp() override {
    nc = MakeNc({{"X", "Y", "Z"}});
    // Project 3 has three axes and project 4 has one; other ids are unknown to the fake.
    projects.projects[3] = &project;
    projects.infos[3] = &nc;
    other = MakeNc({{"X"}});
    projects.projects[4] = &otherProject;
    projects.infos[4] = &other;
    manager.SetPorts({&core, &projects, &shell, &prompter, &launcher, &view});
  }
  FakeCore core;
  FakeProject project, otherProject;
  _stNcSysInfo nc, other;
  FakeProjects projects;
  FakeShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeManagerView view;
  // Declared last and so destroyed first, while the ports it was given still exist.
  CAdjustWizardMngModel manager;
};

// Id 0 is turned away before the initialising dialog, whereas the unknown id 99 in
// RefusalsBeforeTheWizard still runs that dialog once.
TEST_F(AdjustWizardManager, ProjectZeroShowsAndCallsNothing) {
  manager.ShowAdjustWizardDlg(0);
  EXPECT_EQ(view.initRuns, 0);
  EXPECT_EQ(view.wizardRuns, 0);
  EXPECT_EQ(core.readCalls, 0);
  EXPECT_EQ(shell.nodeCountChecks, 0);
}

TEST_F(AdjustWizardManager, AllPrmReadGivesANodeWithTheDigitsOfItsName) {
  manager.ShowAdjustWizardDlg(3);
  ASSERT_EQ(project.allPrm.size(), 1u);
  // The fake shell answers "ALL.PRM (21-03-04 10:25:30)"; the prefix and the punctuation are
  // dropped and the digits remain.
  EXPECT_EQ(project.allPrm[0]->StorageName, QStringLiteral("210304102530"));
  EXPECT_TRUE(project.allPrm[0]->AllPrmNodeName.isEmpty()) << "shown as ALL.PRM";
  EXPECT_EQ(project.allPrm[0]->ID, 7);
  EXPECT_EQ(project.allPrm[0]->Data, core.allPrm);
  EXPECT_EQ(manager.AllPrmNodeId(), 7);
  EXPECT_EQ(shell.addedKinds, QList<int>{2});
  EXPECT_EQ(view.wizardRuns, 1);
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(AdjustWizardManager, AllPrmReadOffAddsNoNode) {
  project.readAllPrm = false;
  manager.ShowAdjustWizardDlg(3);
  EXPECT_EQ(core.readCalls, 0);
  EXPECT_TRUE(project.allPrm.empty());
  EXPECT_EQ(view.wizardRuns, 1);
}

TEST_F(AdjustWizardManager, ReadFailureShows20522AndNoWizard) {
  core.readResult = 4084;
  manager.ShowAdjustWizardDlg(3);
  EXPECT_EQ(prompter.asked, QStringList{"20522|16"});
  // The negative result marks the read as failed and keeps the wizard from opening.
  EXPECT_EQ(manager.AllPrmResult(), -1);
  EXPECT_EQ(view.wizardRuns, 0);
  EXPECT_TRUE(project.allPrm.empty());
}

// An empty file brings the same prompt as a failed read, but it is not fatal: no record is added
// and the wizard still opens.
TEST_F(AdjustWizardManager, EmptyFileShows20522AndTheWizardOpens) {
  core.allPrm.clear();
  manager.ShowAdjustWizardDlg(3);
  EXPECT_EQ(prompter.asked, QStringList{"20522|16"});
  EXPECT_EQ(view.wizardRuns, 1);
  EXPECT_TRUE(project.allPrm.empty());
}

TEST_F(AdjustWizardManager, RefusalsBeforeTheWizard) {
  // Unknown project: the init dialog ends, nothing else.
  manager.ShowAdjustWizardDlg(99);
  EXPECT_EQ(view.initRuns, 1);
  EXPECT_TRUE(view.initEndedByLatch);
  EXPECT_EQ(shell.nodeCountChecks, 0);
  // Too many nodes: the shell's own message, no wizard.
  shell.nodeCountOk = false;
  manager.ShowAdjustWizardDlg(3);
  // The view's counters are not reset between the parts, so 0 here covers the unknown project as
  // well.
  EXPECT_EQ(view.wizardRuns, 0);
  shell.nodeCountOk = true;
  // No part system: 20506.
  project.readAllPrm = false;
  nc.NCSysNum = 0;
  manager.ShowAdjustWizardDlg(3);
  // The prompter is not cleared either, so a single entry also shows that the two earlier refusals
  // asked nothing through it.
  EXPECT_EQ(prompter.asked, QStringList{"20506|16"});
  EXPECT_EQ(view.wizardRuns, 0);
}

TEST_F(AdjustWizardManager, KindDataKeptForTheSameProjectReleasedForAnother) {
  project.readAllPrm = otherProject.readAllPrm = false;
  manager.ShowAdjustWizardDlg(3);
  CAdjustWizardModel& wizard = manager.Wizard();
  wizard.CreateKindNodes(104);
  // Type 104 makes one node for each axis, hence 3 for project 3. The nodes serve as the mark of
  // kept or released data in the showings that follow.
  ASSERT_EQ(wizard.NodeCount(), 3);
  manager.ShowAdjustWizardDlg(3);
  EXPECT_EQ(wizard.NodeCount(), 3);
  manager.ShowAdjustWizardDlg(4);
  EXPECT_EQ(wizard.NodeCount(), 0);
  EXPECT_EQ(view.wizardRuns, 3);
}

TEST_F(AdjustWizardManager, ACloseBeforeTheInitWindowStillEndsIt) {
  // The worker is held until the dialog is about to attach, then finishes
  // first: its close comes before the window exists.
  launcher.immediate = false;
  // Running the held work in this hook places the worker's release between the start of the dialog
  // and its Attach(), an order that a real thread would produce only by chance.
  view.beforeAttach = [this] { launcher.RunHeld(); };
  manager.ShowAdjustWizardDlg(3);
  EXPECT_TRUE(view.initEndedByLatch);
  EXPECT_EQ(view.wizardRuns, 1);
}

TEST(AdjustInitLatch, ReleaseAfterAttachClosesOnce) {
  CAdjustInitLatch latch;
  int closes = 0;
  // The usual order: nothing closes at Attach(), and the one call comes from Release(). Reset()
  // then readies the latch for another showing.
  latch.Attach([&closes] { ++closes; });
  EXPECT_EQ(closes, 0);
  latch.Release();
  EXPECT_EQ(closes, 1);
  latch.Reset();
  EXPECT_FALSE(latch.IsReleased());
}

}  // namespace
