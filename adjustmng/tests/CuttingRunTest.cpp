// The cutting (G01) and travel-all runs on fakes: the core calls of each
// kind in order and 500 ms apart, nothing written to the NC before the
// sampling settings are known, a stop before and after the end, the node
// named, stored or taken back, and every way out of the worker ending the
// run with the kind's end message.

#include <gtest/gtest.h>

#include "CuttingFakes.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "platform/clock.h"

namespace {

using namespace adjustfake;
using namespace adjustmng;

// The fixture stands in for the pages: it receives the worker's events, notes them in order as
// texts and passes errors, nodes and the end on to the wizard. Each run therefore goes through the
// real wizard model while the test can compare the whole sequence.
class CuttingRuns : public ::testing::Test, public ICuttingRunEvents {
 public:
  bool PageAlive(CuttingRunKind) override { return pageAlive; }
  void Progress(CuttingRunKind kind, const _stAdjustProgressInfo& p) override {
    events.append(QStringLiteral("%1 progress %2 %3 %4 %5")
                      .arg(kind == CuttingRunKind::G01 ? "cut" : "travel")
                      .arg(p.Percent)
                      .arg(p.Stage)
                      .arg(p.AxisCount)
                      .arg(p.CurrentAxis));
  }
  // Noted and also sent on as a message, so that the wizard puts its box to the prompter as it
  // would in use.
  void Error(std::uint32_t code) override {
    events.append(QStringLiteral("error %1").arg(code));
    wizard->OnMessage(WM_ADJUST_ERROR, 0, static_cast<std::intptr_t>(code));
  }
  void AxisData(CKYR2ViewOneTimeAdjustData*) override { events.append("axis data"); }
  // The wizard's own answer goes back to the worker, which keeps the node in the pane or takes it
  // back accordingly.
  bool StoreNode(CKYR2ViewOneTimeAdjustData* node, int id) override {
    events.append(QStringLiteral("store %1").arg(id));
    return wizard->StoreCuttingNode(node, id);
  }
  // Sends the end message that belongs to the kind. Tests count this event to see that a run ended
  // exactly once.
  void Result(CuttingRunKind kind) override {
    events.append("result");
    wizard->OnMessage(CuttingRunKindOf(kind).resultMessage, 0, 0);
  }

  // Opens the kind's axis page (310 or 410), ticks every axis and goes on
  // to the run page.
  void Open(int firstStep, const QList<QStringList>& axes) {
    // The ports and the NC data must be set before OnInitDialog, which builds the axis page from
    // them. Tests that open the wizard again call TearDown first, so that no node of the former
    // round is left.
    nc = MakeNc(axes);
    wizard = std::make_unique<CAdjustWizardModel>();
    wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, nullptr});
    wizard->SetCuttingPorts(&cutting, this, &clock);
    wizard->SetNcSysInfo(&nc);
    wizard->SetProject(&project);
    wizard->SetProjectId(3);
    wizard->SetShowDialog(firstStep);
    wizard->OnInitDialog();
    ASSERT_EQ(wizard->Step(), firstStep);
    if (auto* g01 = wizard->G01Settings()) {
      // The core interface names the entries (GetG01AdjustInfo).
      int running = 0;
      // The list is flat over all part systems, so running goes on counting while the axis number
      // starts again at 1 in each system.
      for (int s = 0; s < axes.size(); ++s) {
        for (int k = 0; k < axes[s].size(); ++k, ++running) {
          g01->AxisList[running]->SystemNo1 = s + 1;
          g01->AxisList[running]->AxisNo1 = k + 1;
          g01->AxisList[running]->AxisName1 = axes[s][k];
          // This speed shows up again in the node's name, X_F5000.
          g01->AxisList[running]->CuttingSpeed = QStringLiteral("5000");
        }
      }
    }
    wizard->OnNext();
    ASSERT_EQ(wizard->Step(), firstStep + 10);
  }
  // In the runs below an axis and its record stand at 2 while waiting, 3 after success and 4 after
  // a run that failed or was stopped.
  int AxisFlag(int system, int axis) const { return nc.SysAxisLists[system][axis].iAdjust; }
  int RecordStatus() const {
    if (wizard->G01Settings()) return wizard->G01Settings()->AxisList[0]->G01AxisKind;
    return wizard->TravelSettings()->AxisList[0]->ALLTAxisKind;
  }
  // Also called in the middle of tests, so it must leave a state that Open can start from. The
  // wizard goes first because it may still point at the nodes deleted next, and the list is
  // emptied so that no node is deleted twice.
  void TearDown() override {
    wizard.reset();
    for (auto* node : project.nodes) delete node;
    project.nodes.clear();
  }

  FakeCore core;
  NodeShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeWizardView view;
  FakeProject project;
  FakeCuttingCore cutting;
  platform::ManualClock clock;
  _stNcSysInfo nc;
  std::unique_ptr<CAdjustWizardModel> wizard;
  QStringList events;
  bool pageAlive = true;
};

TEST_F(CuttingRuns, G01CallOrderAndTheStoredNode) {
  Open(310, {{"X", "Z"}});
  ASSERT_EQ(wizard->CurrentAxisIndex(), 0);
  EXPECT_EQ(RecordStatus(), 2);
  // The first value answers the poll made before the program is written; the other two answer the
  // polls after the start, and 100 ends them.
  cutting.percents = {25, 50, 100};
  const auto start = clock.TickCount64();
  wizard->OnStartStop();
  EXPECT_EQ(cutting.calls, QStringList({"sampling", "progress", "write g01", "start g01", "progress", "progress",
                                        "read g01", "params -1 -1", "finish measure"}));
  // 500 ms before the start, before the first poll and between polls.
  EXPECT_EQ(clock.TickCount64() - start, 1500u);
  // The numbers are percent, stage, axis count and current axis. The node is stored before the
  // page is given its data, and the result comes last.
  EXPECT_EQ(events, QStringList({"cut progress 25 1 2 1", "cut progress 50 1 2 1", "cut progress 100 1 2 1",
                                 "store 7", "axis data", "result"}));
  EXPECT_EQ(shell.names, QStringList{"X_F5000"});
  EXPECT_EQ(shell.addedKinds, QList<int>{4});
  EXPECT_EQ(shell.messages, QStringList{"pane 4 7"});
  EXPECT_EQ(project.nodes.size(), 1u);
  // The shell handed out 7 as its first node number, and the same number appears in the store
  // event and the pane message.
  EXPECT_EQ(wizard->NewNodeId(), 7);
  EXPECT_EQ(wizard->NewNodeKind(), 4);
  EXPECT_EQ(wizard->Step(), 340);
  // A successful G01 run sets both flags: the axis and its record are 3.
  EXPECT_EQ(wizard->m_runSuccess.load(), 1);
  EXPECT_EQ(wizard->m_paramsInForce.load(), 1);
  EXPECT_EQ(AxisFlag(0, 0), 3);
  EXPECT_EQ(RecordStatus(), 3);
  // After the run the percent goes back to -1, so nothing of the old progress remains.
  EXPECT_EQ(wizard->CuttingProgress().Percent, -1);
  EXPECT_TRUE(wizard->Frame().closeEnabled);
  EXPECT_EQ(wizard->Frame().startStopText, kTextStart);
}

// Open names only G01 entries, so the travel records checked here were filled by the wizard from
// the NC data. The third one is axis 1 of system 2. With two systems the node name carries the
// system, $1X_ALL, whereas the single-system run gave X_F5000.
TEST_F(CuttingRuns, TravelAllRecordsFromTheNcAndTheName) {
  Open(410, {{"X", "Y"}, {"X"}});
  const _stALLTData& travel = *wizard->TravelSettings();
  ASSERT_EQ(travel.AxisList.size(), 3);
  EXPECT_EQ(travel.AxisList[2]->SystemNo1, 2);
  EXPECT_EQ(travel.AxisList[2]->AxisNo1, 1);
  EXPECT_EQ(travel.AxisList[1]->AxisName1, QStringLiteral("Y"));
  EXPECT_EQ(travel.AxisList[1]->AxisNo1, 2);
  // One poll before the settings are written and one after the start.
  cutting.percents = {25, 100};
  pageAlive = false;  // the travel-all page is not asked
  wizard->OnStartStop();
  EXPECT_EQ(cutting.calls, QStringList({"sampling", "progress", "write travel", "start travel", "progress",
                                        "read travel", "params -1 -1", "finish measure"}));
  EXPECT_EQ(events.first(), "travel progress 25 1 3 1");
  EXPECT_EQ(shell.names, QStringList{"$1X_ALL"});
  EXPECT_EQ(wizard->Step(), 440);
  EXPECT_EQ(AxisFlag(0, 0), 3);
  EXPECT_EQ(RecordStatus(), 3);
  EXPECT_EQ(travel.AxisList[1]->ALLTAxisKind, 2);  // still to run
}

TEST_F(CuttingRuns, FailedSamplingInfoWritesNothing) {
  for (const int first : {310, 410}) {
    TearDown();
    events.clear();
    cutting.calls.clear();
    cutting.codes = {{"sampling", 9}};
    Open(first, {{"X"}});
    wizard->OnStartStop();
    // The failure comes before the first poll, so there is no progress, write or start call. The
    // measurement is finished all the same, since that call belongs to every run that got as far
    // as the core.
    EXPECT_EQ(cutting.calls, QStringList({"sampling", "finish measure"})) << first;
    EXPECT_EQ(events, QStringList({"error 9", "result"})) << first;
    EXPECT_TRUE(prompter.asked.contains(QStringLiteral("E9|%1").arg(kMbIconInformation)));
    EXPECT_EQ(wizard->Step(), first + 30);
    EXPECT_EQ(AxisFlag(0, 0), 4);
    EXPECT_EQ(RecordStatus(), 4) << first;
    EXPECT_EQ(wizard->m_runSuccess.load(), 0);
  }
}

// A stop at 50 percent gives up the run: nothing is read, no node is stored and the axis ends at
// 4. A stop pressed once the poll has given 100 comes too late, so the data is read, the node
// stored and the axis set to 3.
TEST_F(CuttingRuns, StopBeforeAndAfterTheEnd) {
  struct Case {
    int first;
    int stopAt;  // the percent of the poll after which Stop is pressed
    bool stored;
  };
  const Case cases[] = {{310, 50, false}, {410, 50, false}, {310, 100, true}, {410, 100, true}};
  for (const Case& c : cases) {
    TearDown();
    events.clear();
    // A fresh core drops the calls of the last round and also its hook, which refers to the last
    // round's case.
    cutting = FakeCuttingCore{};
    Open(c.first, {{"X"}});
    cutting.percents = {25, 50, 100};
    // The worker runs inside the OnStartStop call below, so this nested call arrives while the run
    // is on and means Stop.
    cutting.onPoll = [this, &c](int percent) {
      if (percent == c.stopAt) wizard->OnStartStop();  // Stop while the worker polls
    };
    wizard->OnStartStop();
    EXPECT_EQ(events.filter("result").size(), 1) << c.first << " " << c.stopAt;
    EXPECT_EQ(wizard->Step(), c.first + 30);
    EXPECT_EQ(project.nodes.size(), c.stored ? 1u : 0u) << c.first << " " << c.stopAt;
    EXPECT_EQ(cutting.calls.contains(c.first == 310 ? "read g01" : "read travel"), c.stored);
    EXPECT_EQ(AxisFlag(0, 0), c.stored ? 3 : 4);
    EXPECT_EQ(RecordStatus(), c.stored ? 3 : 4);
    // The stop request must be cleared at the end, or the next run would begin already stopped.
    EXPECT_EQ(wizard->m_cancel.load(), 0);
  }
}

TEST_F(CuttingRuns, RefusedNodeIsTakenBackFromThePane) {
  Open(310, {{"X"}});
  // Done after Open, which sets the project. The node is already in the pane when the project
  // refuses it, so it is deleted there by its number 7, kind 4 and project 3, and no pane update
  // follows.
  wizard->SetProject(nullptr);  // the project cannot take the node
  wizard->OnStartStop();
  EXPECT_EQ(shell.messages, QStringList{"delete 7 4 3"});
  EXPECT_FALSE(events.contains("axis data"));
  EXPECT_EQ(wizard->Step(), 340);

  // A failed save leaves the node in the project: it stays in the pane.
  TearDown();
  shell.messages.clear();
  project.saves = false;
  Open(310, {{"X"}});
  wizard->OnStartStop();
  // The shell is the same one, so its numbering goes on and the second node is 8.
  EXPECT_EQ(shell.messages, QStringList{"pane 4 8"});
  EXPECT_EQ(prompter.Numbers().filter("20595").size(), 1);
  EXPECT_EQ(project.nodes.size(), 1u);
}

// After a redo the wizard works on a new node with its own record, set back from 3 to 2. The
// stored node keeps its result, and the second run adds another node beside it under the same
// name.
TEST_F(CuttingRuns, RedoRunsOnACopyOfTheStoredNode) {
  Open(310, {{"X"}});
  wizard->OnStartStop();
  ASSERT_EQ(project.nodes.size(), 1u);
  CKYR2ViewOneTimeAdjustData* stored = project.nodes[0];
  wizard->OnRedo();
  ASSERT_EQ(wizard->Step(), 320);
  EXPECT_NE(wizard->Node(0), stored);
  _stCuttingG01Info* record = wizard->CurrentG01Record();
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record, static_cast<_stCuttingG01Info*>(stored->GetAdjustDataObject()));
  EXPECT_EQ(record->AxisName1, QStringLiteral("X")) << "the copy keeps the axis";
  EXPECT_EQ(record->G01AxisKind, 2);
  wizard->OnStartStop();
  EXPECT_EQ(shell.names, QStringList({"X_F5000", "X_F5000"}));
  EXPECT_EQ(project.nodes.size(), 2u);
  EXPECT_EQ(wizard->Step(), 340);
}

TEST_F(CuttingRuns, EveryWayOutEndsTheRun) {
  struct Case {
    const char* what;
    // Called after Open, because it changes the entries of the new wizard and the answers of the
    // new core.
    std::function<void(CuttingRuns&)> arrange;
    bool error;
  };
  const Case cases[] = {
      {"the entry gone", [](CuttingRuns& t) { t.wizard->G01Settings()->AxisList[0] = nullptr; }, false},
      {"the page gone", [](CuttingRuns& t) { t.pageAlive = false; }, false},
      {"the page gone while polling",
       [](CuttingRuns& t) {
         // The page is gone only for the poll that gives 50 and would be back at 100, so the run
         // must look right after each poll and not just at the end.
         t.cutting.onPoll = [&t](int percent) { t.pageAlive = percent != 50; };
       },
       false},
      {"a silent -1 at the start",
       [](CuttingRuns& t) { t.cutting.codes["start g01"] = static_cast<std::uint32_t>(-1); }, false},
      {"the program refused", [](CuttingRuns& t) { t.cutting.codes["write g01"] = 4083; }, true},
      {"a poll refused", [](CuttingRuns& t) { t.cutting.codes["progress"] = 12; }, true},
      {"the read refused", [](CuttingRuns& t) { t.cutting.codes["read g01"] = 13; }, true},
  };
  for (const Case& c : cases) {
    TearDown();
    events.clear();
    cutting = FakeCuttingCore{};
    pageAlive = true;
    Open(310, {{"X"}});
    cutting.percents = {25, 50, 100};
    c.arrange(*this);
    wizard->OnStartStop();
    // Whatever stopped the worker, the result event comes exactly once. An error event comes only
    // for a refused core call; the missing entry, the closed page and the code -1 end the run
    // without one.
    EXPECT_EQ(events.filter("result").size(), 1) << c.what;
    EXPECT_EQ(events.filter("error").size(), c.error ? 1 : 0) << c.what;
    EXPECT_EQ(wizard->Step(), 340) << c.what;
    EXPECT_FALSE(wizard->IsRunning()) << c.what;
    EXPECT_TRUE(wizard->Frame().closeEnabled) << c.what;
    EXPECT_EQ(project.nodes.size(), 0u) << c.what;
    // Only the axis flag is checked and not RecordStatus, because the first case has set the entry
    // that it would read to null.
    EXPECT_EQ(AxisFlag(0, 0), 4) << c.what;
  }
}

}  // namespace
