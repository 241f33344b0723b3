// The velocity-loop run on a scripted core and a manual clock: the order of
// the core calls, the polls, the pass count, the intermediate results, the
// storing of the node, every failure's end, and the merge of pairs.

#include <gtest/gtest.h>

#include <QObject>

#include "VgnFakes.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "VgnRun.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/clock.h"

namespace {

using namespace adjustfake;
using namespace adjustmng;

// The wizard's and the progress page's receivers, and the VGN worker as
// the kind's hook.
class VgnRunFixture : public ::testing::Test, public IAdjustKindHooks {
 protected:
  // Two window numbers for the test alone. The worker sends to them as it would to real windows,
  // and the receivers below note what arrives.
  static constexpr platform::WindowId kWizardId = 0x7E01;
  static constexpr platform::WindowId kPageId = 0x7E02;

  // The failure test calls this again for each case, so it must work after a TearDown and with a
  // newly made core, which has lost its clock.
  void SetUp() override {
    core.clock = &clock;
    platform::RegisterReceiver(kWizardId, &context, [this](platform::Message& m) {
      // Each message is noted before the wizard handles it. The lambda reaches the wizard through
      // the member, so it also serves one that was replaced later.
      wizardMessages.append(m.number);
      if (m.number == WM_ADJUST_ERROR) errors.append(static_cast<int>(m.lParam));
      return wizard->OnMessage(m.number, m.wParam, m.lParam);
    });
    platform::RegisterReceiver(kPageId, &context, [this](platform::Message& m) {
      if (m.number == WM_ADJUST_PASS_COUNT) passes.append(static_cast<int>(m.wParam));
      if (m.number == WM_ADJUST_PROGRESS) {
        const auto* p = reinterpret_cast<const _stAdjustProgressInfo*>(m.lParam);
        // The record is turned into text at once, as percent/stage and current axis/axis count,
        // because its pointer is used only during the message.
        progress.append(QStringLiteral("%1/%2 %3/%4").arg(p->Percent).arg(p->Stage).arg(p->CurrentAxis).arg(p->AxisCount));
      }
      return std::intptr_t{1};
    });
  }
  // The receivers go first: the wizard's lambda uses the wizard, which must not be reset while a
  // message could still reach it.
  void TearDown() override {
    platform::UnregisterReceiver(kWizardId);
    platform::UnregisterReceiver(kPageId);
    wizard.reset();
    for (auto* node : project.nodes) delete node;
  }

  bool MergeSyncPairs() override { return MergeVgnSyncPairs(*wizard); }
  // Only step 30, the run, has a worker; other steps get an empty function. The worker runs on the
  // manual clock, so its waits take no real time.
  std::function<void()> MakeWorker(int step) override {
    if (step != 30) return {};
    return [this] { RunVgnWorker(*wizard, {kWizardId, kPageId, 0, &clock}); };
  }

  // Opens the VGN kind on `axes`, ticks only X of system 1 and runs it.
  void Open(const _stNcSysInfo& layout) {
    nc = layout;
    project.nc = &nc;
    wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, this});
    wizard->SetNcSysInfo(&nc);
    wizard->SetProject(&project);
    wizard->SetProjectId(3);
    wizard->SetShowDialog(10);
    // Opening ends here. Ticking an axis and starting the run are left to TickXAndStart or to the
    // test itself.
    wizard->OnInitDialog();
  }
  // Ticks only X of system 1 and starts its run.
  void TickXAndStart() {
    CAxisSelectModel* page = wizard->CurrentAxisPage();
    ASSERT_NE(page, nullptr);
    page->OnBnClickedAll(false);
    page->SetChecked(0, 0, true);
    wizard->OnNext();
    ASSERT_EQ(wizard->Step(), 20);
    wizard->OnStartStop();
  }
  // Opens the wizard and runs X in one call. The default layout has two systems, which makes the
  // node's name carry the system number.
  void RunX(const QList<QStringList>& axes = {{"X", "Y"}, {"B"}}) {
    nc = MakeNc(axes);
    project.nc = &nc;
    wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, this});
    wizard->SetNcSysInfo(&nc);
    wizard->SetProject(&project);
    wizard->SetProjectId(3);
    wizard->SetShowDialog(10);
    wizard->OnInitDialog();
    ASSERT_EQ(wizard->Step(), 10);
    TickXAndStart();
  }
  // 3 means adjusted and 4 not adjusted.
  int FlagOfX() const { return nc.SysAxisLists[0][0].iAdjust; }
  // Whatever way a run ends, the wizard must be usable again: close, Start, Redo, Next and the
  // choice of another kind are all available.
  void ExpectControlsBack() const {
    const WizardFrame& f = wizard->Frame();
    EXPECT_TRUE(f.closeEnabled);
    EXPECT_FALSE(wizard->IsRunning());
    EXPECT_EQ(f.startStopText, kTextStart);
    EXPECT_TRUE(f.Button(WizardButton::Redo).enabled);
    EXPECT_TRUE(f.Button(WizardButton::Next).enabled);
    EXPECT_TRUE(f.kindEnabled[kKindLMC]);
  }

  QObject context;
  platform::ManualClock clock;
  ScriptedCore core;
  NamingShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeWizardView view;
  FakeProject project;
  _stNcSysInfo nc;
  // Held by pointer so that the failure test can put a new wizard in its place for each case.
  std::unique_ptr<CAdjustWizardModel> wizard = std::make_unique<CAdjustWizardModel>();
  QList<std::uint32_t> wizardMessages;
  QList<int> errors;
  QList<int> passes;
  QStringList progress;
};

using VgnRun = VgnRunFixture;

TEST_F(VgnRun, CallOrderPollsPassesAndTheStoredNode) {
  // Code, percentage and stage of each poll. The stages 3, 5, 4, 5, 3, 6 leave stage 5 twice,
  // which gives two reads of the pass's result.
  core.polls = {{0, 30, 3}, {0, 40, 5}, {0, 50, 4}, {0, 60, 5}, {0, 70, 3}, {0, 100, 6}};
  RunX();
  // The last poll is not followed by another "read -1": the result was already read on leaving
  // stage 5, and stage 6 came from stage 3. The parameters in force are read after that.
  EXPECT_EQ(core.calls, (QStringList{"poll init", "settings 0", "start", "poll 30/3", "poll 40/5", "poll 50/4",
                                     "read -1", "poll 60/5", "poll 70/3", "read -1", "poll 100/6",
                                     "params-read -1"}));
  // 500 ms between polls.
  ASSERT_EQ(core.pollTicks.size(), 6);
  // The run waits before each poll, the first one too, so the ticks are 500, 1000 and so on up to
  // 3000.
  for (int i = 0; i < core.pollTicks.size(); ++i) EXPECT_EQ(core.pollTicks[i], 500u * (i + 1));
  // 5 -> 4 counts a pass; 5 -> 4 and 5 -> 3 each show the pass's curves.
  EXPECT_EQ(passes, QList<int>{1});
  EXPECT_EQ(wizardMessages.count(WM_ADJUST_AXIS_DATA), 2);
  EXPECT_EQ(progress.first(), "15/0 1/1");
  // Six polls and the "15/0" record sent before the first of them.
  EXPECT_EQ(progress.size(), 7);
  // The node, named for a two-system NC, in the project; axis adjusted.
  EXPECT_EQ(shell.names, QStringList{"$1X_VGN"});
  ASSERT_EQ(project.nodes.size(), 1u);
  EXPECT_EQ(wizardMessages.count(WM_ADJUST_RESULT), 1);
  EXPECT_EQ(wizard->Step(), 40);
  EXPECT_EQ(FlagOfX(), 3);
  EXPECT_EQ(wizard->CurrentVgnRecord()->VGNAxisKind, 3);
  EXPECT_EQ(wizard->m_paramsInForce.load(), 1);
  EXPECT_TRUE(errors.isEmpty());
  ExpectControlsBack();
}

TEST_F(VgnRun, AFinalPassWithoutItsOwnTextKeepsTheLastPass) {
  core.polls = {{0, 40, 5}, {0, 60, 4}, {0, 90, 5}, {0, 100, 6}};
  // The first read succeeds and the second finds no data. Having the first pass's text, the run
  // still counts as good; the same code with no earlier pass is an error in the failure test.
  core.codesOnce = {{"read -1", 0}, {"read -1", kCoreNoAdjustedData}};
  RunX();
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(project.nodes.size(), 1u);
  EXPECT_EQ(FlagOfX(), 3);
  // Only the first pass is shown; the one without a text sends no curves.
  EXPECT_EQ(wizardMessages.count(WM_ADJUST_AXIS_DATA), 1);
}

TEST_F(VgnRun, OneSystemNamesWithoutTheSystem) {
  RunX({{"X", "Y"}});
  EXPECT_EQ(shell.names, QStringList{"X_VGN"});
  EXPECT_EQ(FlagOfX(), 3);
}

TEST_F(VgnRun, AWarningAtTheEndStoresShowsAndMarksNotAdjusted) {
  // Code 80 comes together with stage 6, so the result is still read and stored. The error is
  // shown, and the axis is marked 4 although its node exists.
  core.polls = {{80, 100, 6}};
  RunX();
  EXPECT_EQ(core.calls.mid(3), (QStringList{"poll 100/6", "read -1", "params-read -1"}));
  EXPECT_EQ(project.nodes.size(), 1u);
  EXPECT_EQ(errors, QList<int>{80});
  EXPECT_EQ(prompter.Numbers(), QStringList{"E80"});
  EXPECT_EQ(wizard->Step(), 40);
  EXPECT_EQ(FlagOfX(), 4);
}

// Each failure ends the run once, at 40, with the axis not adjusted and the
// controls given back.
TEST_F(VgnRun, FailuresEndAtTheResult) {
  struct Case {
    const char* name;
    std::function<void(ScriptedCore&)> prepare;
    QList<int> errors;
    std::size_t nodes;
  };
  // The code -1 ends the run without any message. When only the after-values fail, the node has
  // already been stored, so this is the one case that expects a node.
  const QList<Case> cases = {
      {"first poll fails", [](ScriptedCore& c) { c.polls = {{7, 30, 3}}; }, {7}, 0},
      {"settings refused", [](ScriptedCore& c) { c.codes["settings 0"] = 9; }, {9}, 0},
      {"silent code", [](ScriptedCore& c) { c.codes["start"] = static_cast<std::uint32_t>(-1); }, {}, 0},
      {"pass read fails", [](ScriptedCore& c) { c.polls = {{0, 40, 5}, {0, 50, 3}};
                                                c.codes["read -1"] = 12; }, {12}, 0},
      {"no result text at all", [](ScriptedCore& c) { c.polls = {{0, 40, 5}, {0, 100, 6}};
                                                     c.codes["read -1"] = kCoreNoAdjustedData; },
       {static_cast<int>(kCoreNoAdjustedData)}, 0},
      {"after-values fail", [](ScriptedCore& c) { c.codes["params-read -1"] = 31; }, {31}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest calls SetUp and TearDown once per test, not per case, so the loop ends the previous
    // case and starts the next by hand.
    TearDown();
    wizard = std::make_unique<CAdjustWizardModel>();
    core = ScriptedCore{};
    shell = NamingShell{};
    prompter = FakePrompter{};
    // TearDown has deleted the nodes but left their pointers in the list; without this clear the
    // next TearDown would delete them again.
    project.nodes.clear();
    wizardMessages.clear();
    errors.clear();
    SetUp();
    // Comes after the core was replaced, which would otherwise wipe out the case's codes and
    // polls.
    c.prepare(core);
    RunX();
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(project.nodes.size(), c.nodes);
    EXPECT_EQ(wizardMessages.count(WM_ADJUST_RESULT), 1);
    EXPECT_EQ(wizard->Step(), 40);
    EXPECT_EQ(FlagOfX(), 4);
    EXPECT_EQ(wizard->m_paramsInForce.load(), 0);
    ExpectControlsBack();
  }
}

TEST_F(VgnRun, AMissingPartnerEndsTheRun) {
  // X is driven with a partner the NC does not have.
  Open(PairNc(QStringLiteral("Q"), false));
  TickXAndStart();
  // The partner is looked for before the core is started, so nothing has begun that would need
  // stopping.
  EXPECT_FALSE(core.calls.contains("start"));
  EXPECT_EQ(wizardMessages.count(WM_ADJUST_RESULT), 1);
  EXPECT_EQ(wizard->Step(), 40);
  EXPECT_EQ(FlagOfX(), 4);
  ExpectControlsBack();
}

TEST_F(VgnRun, AStopEndsAsAFailedRun) {
  core.polls = {{0, 30, 3}};
  launcher.immediate = false;
  RunX();
  ASSERT_EQ(wizard->Step(), 30);
  // The stop is set while the worker is still held, so the worker meets it when it runs. It
  // reports WM_ADJUST_CANCELLED in place of the usual result message.
  wizard->m_cancel = 1;
  launcher.RunHeld();
  EXPECT_EQ(wizardMessages.count(WM_ADJUST_CANCELLED), 1);
  EXPECT_EQ(wizardMessages.count(WM_ADJUST_RESULT), 0);
  EXPECT_EQ(wizard->Step(), 40);
  EXPECT_EQ(FlagOfX(), 4);
  // The flag is taken back, or the next run would stop as well.
  EXPECT_EQ(wizard->m_cancel.load(), 0);
  ExpectControlsBack();
}

TEST_F(VgnRun, APairMergesItsTextsAndRunsWithItsPartner) {
  Open(PairNc(QStringLiteral("U")));
  ASSERT_NE(wizard->VgnSettings(), nullptr);
  // The merge writes both texts into X's record, its own on the left; U's record keeps just its
  // own.
  EXPECT_EQ(wizard->VgnSettings()->AxisList[0]->CommonParam.SV005Adjusted, "1200@@1500");
  EXPECT_EQ(wizard->VgnSettings()->AxisList[1]->CommonParam.SV005Adjusted, "1500");
  wizard->OnNext();
  wizard->OnStartStop();
  // The partner is made known to the core after the settings. Its values are later read with
  // "params-read 2", where a single axis uses -1.
  EXPECT_EQ(core.calls.mid(0, 3), (QStringList{"poll init", "settings 0", "params U"}));
  EXPECT_TRUE(core.calls.contains("params-read 2"));
  EXPECT_EQ(shell.names, QStringList{"X(U)_VGN"});
}

}  // namespace
