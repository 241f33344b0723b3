// The wizard's step machine on fakes: every transition, the button rows,
// labels and hints, the Dravik frame, the commands' prompts and the data
// nodes of a kind.

#include <gtest/gtest.h>

#include <QtGlobal>

#include "AdjustFakes.h"
#include "KYR2ViewOneTimeAdjustData.h"

namespace {

using namespace adjustfake;
using namespace adjustmng;

// "next cancel", a disabled button with a trailing "-".
QString RowText(const WizardFrame& frame) {
  QStringList words;
  for (const WizardButton button : frame.row) {
    const ButtonState& state = frame.Button(button);
    QString word = QString::fromLatin1(ButtonWord(button));
    // Start and Stop are one button with two texts, so the word follows the text on show. During a
    // VGN run the row reads "back- stop- cancel-".
    if (button == WizardButton::StartStop && state.text == kTextStop) word = QStringLiteral("stop");
    words.append(state.enabled ? word : word + "-");
  }
  return words.join(' ');
}

class WizardFixture : public ::testing::Test {
 protected:
  void Open(int code, const QList<QStringList>& axes = {{"X", "Y"}}) {
    nc = MakeNc(axes);
    // Ports, NC, project and code are all set before OnInitDialog(), which opens the first page of
    // the kind that the code names. The project id 3 comes back in the shell's "delete" entries.
    wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, &hooks});
    wizard->SetNcSysInfo(&nc);
    wizard->SetProject(&project);
    wizard->SetProjectId(3);
    wizard->SetShowDialog(code);
    wizard->OnInitDialog();
  }
  void Event(const QString& event) {
    if (event == "next") wizard->OnNext();
    else if (event == "back") wizard->OnBack();
    else if (event == "start" || event == "stop") wizard->OnStartStop();
    else if (event == "redo") wizard->OnRedo();
    else if (event == "axis") wizard->OnNextAxis();
    else if (event == "kind") wizard->OnNextKind();
    else if (event == "result") {
      // Each kind ends its run with its own message, so the number is chosen by the current step:
      // 230 sends WM_LMC_RESULT. Steps other than 30, 230 and 330 send the travel message.
      const std::uint32_t number = wizard->Step() == 30    ? WM_ADJUST_RESULT
                                   : wizard->Step() == 230 ? WM_LMC_RESULT
                                   : wizard->Step() == 330 ? WM_CUTTING_RESULT
                                                          : WM_TRAVEL_RESULT;
      wizard->OnMessage(number, 0, 0);
    } else if (event == "x-only") {
      ASSERT_NE(wizard->CurrentAxisPage(), nullptr);
      // Unticks the second axis of the first system, which leaves X alone in the default layout of
      // X and Y.
      wizard->CurrentAxisPage()->SetChecked(0, 1, false);
    } else if (event == "none") {
      ASSERT_NE(wizard->CurrentAxisPage(), nullptr);
      wizard->CurrentAxisPage()->OnBnClickedAll(false);
    } else {
      FAIL() << event.toStdString();
    }
  }
  void Run(const QString& events) {
    // Words are separate events, so "next kind" presses Next and then Next kind. A failed ASSERT
    // in Event() leaves that call alone, and the remaining events still run.
    for (const QString& e : events.split(' ', Qt::SkipEmptyParts)) Event(e);
  }
  void TearDown() override {
    // Stored nodes belong to the project: here to the test.
    for (auto* node : projectNodes) delete node;
  }

  FakeCore core;
  FakeShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeWizardView view;
  FakeHooks hooks;
  FakeProject project;
  _stNcSysInfo nc;
  // Held by pointer so that a test can start over with a new wizard, while the fakes stay and go
  // on collecting calls.
  std::unique_ptr<CAdjustWizardModel> wizard = std::make_unique<CAdjustWizardModel>();
  std::vector<CKYR2ViewOneTimeAdjustData*> projectNodes;
};

using AdjustWizardSteps = WizardFixture;

TEST_F(AdjustWizardSteps, Transitions) {
  // A code is also the first step of its kind, and each stage adds 10: 310 selects axes, 320 holds
  // the settings, 330 runs, 340 shows the result and 350 the closing result. Travel-all and torque
  // end at their fourth stage. Next axis leads VGN straight into the next run at 30, while 210,
  // 310 and 410 return to their settings. The rows with "stop" belong to kinds whose run is ended
  // here by the button instead of a message.
  struct Row { int code; const char* events; int step; };
  const Row rows[] = {
      {10, "next", 20}, {10, "next back", 10}, {10, "next start", 30}, {10, "next start result", 40},
      {10, "next start result next", 50}, {10, "next start result redo", 20},
      {10, "next start result axis", 30}, {10, "next start result next back", 40},
      {10, "next start result next kind", 210},
      {210, "next", 220}, {210, "next back", 210}, {210, "next start", 230}, {210, "next start result", 240},
      {210, "next start result next", 250}, {210, "next start result redo", 220},
      {210, "next start result axis", 220}, {210, "next start result next back", 240},
      {310, "next", 320}, {310, "next back", 310}, {310, "next start", 330}, {310, "next start result", 340},
      {310, "next start result next", 350}, {310, "next start result redo", 320},
      {310, "next start result axis", 320}, {310, "next start result next kind", 510},
      {410, "next", 420}, {410, "next back", 410}, {410, "next start", 430}, {410, "next start result", 440},
      {410, "next start result redo", 420}, {410, "next start result axis", 420},
      {410, "x-only next start result kind", 710},
      {510, "next", 520}, {510, "next back", 510}, {510, "next start", 530}, {510, "next start stop", 540},
      {510, "next start stop next", 550}, {510, "next start stop redo", 520},
      {510, "next start stop next kind", 610},
      {610, "next", 620}, {610, "next back", 610}, {610, "next start", 630}, {610, "next start stop", 640},
      {610, "next start stop next", 650}, {610, "next start stop redo", 620},
      {610, "next start stop next kind", 410},
      {710, "next", 720}, {710, "next back", 710}, {710, "next start", 730}, {710, "next start stop", 740},
      {710, "next start stop redo", 720}, {710, "next start stop kind", 210},
  };
  for (const Row& row : rows) {
    // A new wizard for each row, so that no selection, node or step of the previous row carries
    // over.
    wizard = std::make_unique<CAdjustWizardModel>();
    Open(row.code);
    Run(QString::fromLatin1(row.events));
    EXPECT_EQ(wizard->Step(), row.step) << row.code << ": " << row.events;
  }
}

TEST_F(AdjustWizardSteps, ButtonRows) {
  // What the last button offers depends on the axes left: 410 with X and Y shows "next-axis" after
  // the first result, and with X alone it shows "next-kind". During a run Stop is disabled for
  // code 10 and enabled for 310.
  struct Row { int code; const char* events; const char* buttons; };
  const Row rows[] = {
      {10, "", "next cancel"},
      {10, "next", "back start cancel"},
      {10, "next start", "back- stop- cancel-"},
      {10, "next start result", "redo next-axis next"},
      {10, "x-only next start result", "redo next-axis- next"},
      {10, "next start result next", "back finish next-kind"},
      {210, "next start result next", "back finish"},
      {310, "next start", "back- stop cancel-"},
      {310, "next start result next", "finish next-kind"},
      {410, "next start result", "redo finish next-axis"},
      {410, "x-only next start result", "redo finish next-kind"},
      {210, "next start result", "redo next-axis next"},
      {310, "next start result", "redo next-axis next"},
      {510, "next start stop", "redo next-axis next"},
      {510, "next start stop next", "finish next-kind"},
      {610, "next start stop", "redo next-axis next"},
      {710, "next start stop", "redo finish next-kind"},
  };
  for (const Row& row : rows) {
    wizard = std::make_unique<CAdjustWizardModel>();
    Open(row.code);
    Run(QString::fromLatin1(row.events));
    EXPECT_EQ(RowText(wizard->Frame()), QString::fromLatin1(row.buttons)) << row.code << ": " << row.events;
  }
}

// The texts the result rows put on Redo and Next axis, and the current
// stage's label, along each kind's road.
TEST_F(AdjustWizardSteps, ResultTextsAndCurrentLabels) {
  // A 0 under redo or nextAxis means that the button's text is not checked in that row, not that
  // it must be 0. The label is compared in every row.
  struct Row { int code; const char* events; int redo; int nextAxis; int label; };
  const Row rows[] = {
      {10, "next start result", 16497, 16882, 1},   {10, "next start result next", 0, 0, 2},
      {210, "next start result", 16497, 16590, 1},  {210, "next start result next", 0, 0, 2},
      {310, "next start result", 16515, 16882, 1},  {310, "next", 0, 0, 0},
      {410, "next start", 0, 0, 1},                 {410, "next start result", 16515, 16882, 2},
      {510, "next start stop", 16515, 16882, 1},    {610, "next start stop", 16515, 16882, 1},
      {710, "next", 0, 0, 0},                       {710, "next start", 0, 0, 1},
      {710, "next start stop", 16515, 0, 2},
  };
  for (const Row& row : rows) {
    wizard = std::make_unique<CAdjustWizardModel>();
    Open(row.code);
    Run(QString::fromLatin1(row.events));
    const WizardFrame& f = wizard->Frame();
    const std::string at = std::to_string(row.code) + ": " + row.events;
    if (row.redo) {
      EXPECT_EQ(f.Button(WizardButton::Redo).text, row.redo) << at;
    }
    if (row.nextAxis) {
      EXPECT_EQ(f.Button(WizardButton::NextAxis).text, row.nextAxis) << at;
    }
    EXPECT_EQ(f.currentLabel, row.label) << at;
  }
}

// Next axis on the cutting-page and torque results only checks the node
// count and ends the core's adjustment; the step stays.
TEST_F(AdjustWizardSteps, NextAxisOnTheFixedResultsOnlyChecks) {
  for (const int code : {510, 610}) {
    wizard = std::make_unique<CAdjustWizardModel>();
    Open(code);
    Run("next start stop");
    // The counters run on over both codes and over the steps before this point, so the test
    // compares differences.
    const int checks = shell.nodeCountChecks;
    const int finishes = core.finishCalls;
    ASSERT_TRUE(wizard->Frame().Button(WizardButton::NextAxis).enabled) << code;
    Run("axis");
    // The result step is the code plus 30, so 540 and 640 must still be current after the press.
    EXPECT_EQ(wizard->Step(), code + 30) << code;
    EXPECT_EQ(shell.nodeCountChecks, checks + 1) << code;
    EXPECT_EQ(core.finishCalls, finishes + 1) << code;
  }
}

TEST_F(AdjustWizardSteps, ButtonsPlacedRightToLeftFromTheSlot) {
  // The slot is 75 wide and the buttons stand 85 apart, which leaves a gap of 10: Cancel at 400,
  // Start at 315, Back at 230. Next is hidden on this step and takes up no place.
  wizard->SetButtonSlot({400, 300, 475, 323});
  Open(10);
  Run("next");
  const WizardFrame& f = wizard->Frame();
  EXPECT_EQ(f.Button(WizardButton::Cancel).x, 400);
  EXPECT_EQ(f.Button(WizardButton::StartStop).x, 315);
  EXPECT_EQ(f.Button(WizardButton::Back).x, 230);
  EXPECT_FALSE(f.Button(WizardButton::Next).visible);
}

TEST_F(AdjustWizardSteps, LabelsAndHints) {
  Open(10);
  EXPECT_EQ(wizard->Frame().labelTexts, (std::array<int, 3>{16495, 16496, 16494}));
  EXPECT_EQ(wizard->Frame().currentLabel, 0);
  EXPECT_EQ(wizard->Frame().hint, 16501);
  Run("next start");
  EXPECT_EQ(wizard->Frame().currentLabel, 1);
  EXPECT_EQ(wizard->Frame().hint, 16507);
  wizard = std::make_unique<CAdjustWizardModel>();
  Open(310);
  EXPECT_EQ(wizard->Frame().labelTexts, (std::array<int, 3>{16517, 16518, 16516}));
  Run("next start result");
  EXPECT_EQ(wizard->Frame().hint, 16508);
  // Selecting a result item changes the hint alone: item 1 turns 16508 into 16509 while the step
  // stays at 340.
  wizard->OnMessage(WM_RESULT_ITEM_SELECTED, 1, 0);
  EXPECT_EQ(wizard->Frame().hint, 16509);
  EXPECT_EQ(HintOfStep(640, 2), 16513);
  // An item without a hint gives 0.
  EXPECT_EQ(HintOfStep(640, 4), 0);
  EXPECT_EQ(CurrentLabelOfStep(740), 2);
}

TEST_F(AdjustWizardSteps, DravikOffersOnlyVgnAndNoNextKind) {
  project.dravik = true;
  Open(10);
  const WizardFrame& f = wizard->Frame();
  EXPECT_TRUE(f.kindVisible[kKindVGN]);
  for (int k = 1; k < kKindCount; ++k) {
    EXPECT_FALSE(f.kindVisible[k]) << k;
    EXPECT_FALSE(f.kindEnabled[k]) << k;
  }
  Run("next start result next");
  ASSERT_EQ(wizard->Step(), 50);
  EXPECT_FALSE(wizard->Frame().Button(WizardButton::NextKind).enabled);
  // Both commands are called directly, past the disabled button and the hidden radio, because the
  // model itself has to refuse them.
  wizard->OnNextKind();
  EXPECT_EQ(wizard->Step(), 50);
  wizard->OnKindClicked(kKindLMC);
  EXPECT_EQ(wizard->Step(), 50);
}

TEST_F(AdjustWizardSteps, FrameLayoutShowsTheRadiosAndMarksByProject) {
  // VGN, G01, cut 1, cut 2, travel, torque, LMC; marks 13017-13022.
  struct Row { bool dravik; std::array<bool, kKindCount> radios; std::array<bool, 6> marks; };
  const Row rows[] = {
      {false, {true, false, false, false, false, false, true}, {true, false, false, false, false, false}},
      {true, {true, false, false, false, false, false, false}, {false, false, false, false, false, false}},
  };
  for (const Row& row : rows) {
    // The opening code must make no difference: 310 opens a kind whose radio is hidden, and the
    // visible radios are still those of the project.
    for (const int code : {10, 310}) {
      wizard = std::make_unique<CAdjustWizardModel>();
      project.dravik = row.dravik;
      Open(code);
      EXPECT_EQ(wizard->Frame().kindVisible, row.radios) << row.dravik << " " << code;
      EXPECT_EQ(wizard->Frame().linkVisible, row.marks) << row.dravik << " " << code;
    }
  }
}

TEST_F(AdjustWizardSteps, CodesOpenHiddenKinds) {
  for (const int code : {310, 410, 510, 610, 710}) {
    wizard = std::make_unique<CAdjustWizardModel>();
    Open(code);
    EXPECT_EQ(wizard->Step(), code);
    // A hidden radio does not keep the kind from being opened by its code.
    EXPECT_FALSE(wizard->Frame().kindVisible[KindOfStep(code)]) << code;
    EXPECT_TRUE(IsAxisSelectPage(wizard->Frame().page)) << code;
  }
  wizard = std::make_unique<CAdjustWizardModel>();
  // No kind starts at 99, so the wizard stays at step 0 without a page.
  Open(99);
  EXPECT_EQ(wizard->Step(), 0);
  EXPECT_EQ(wizard->Frame().page, WizardPage::None);
}

TEST_F(AdjustWizardSteps, EnterAndEscape) {
  Open(10);
  // Enter must not end the wizard.
  wizard->OnOK();
  EXPECT_FALSE(wizard->Ended());
  Run("next start");
  // During a run the key is swallowed and nothing is asked. After the result the function returns
  // false, and the key goes its normal way to the cancel question.
  EXPECT_TRUE(wizard->PreTranslateEscape());
  EXPECT_TRUE(prompter.asked.isEmpty());
  Run("result");
  EXPECT_FALSE(wizard->PreTranslateEscape());
  // One scripted answer for two cancels: the first takes Cancel and the wizard stays, the second
  // finds the queue empty, gets OK and ends it.
  prompter.answers = {kIdCancel};
  wizard->OnCancel();
  EXPECT_EQ(prompter.Numbers(), QStringList{"20633"});
  EXPECT_FALSE(wizard->Ended());
  EXPECT_FALSE(wizard->PreTranslateEscape());
  wizard->OnCancel();
  EXPECT_TRUE(wizard->Ended());
  EXPECT_EQ(view.ended, 1);
}

TEST_F(AdjustWizardSteps, RunWorkersComeFromTheHooks) {
  Open(10);
  Run("next start");
  EXPECT_EQ(hooks.workers, 1);
  // The launcher has already run the worker to its end, yet the run still counts as open: it is
  // the result message that closes it, not the worker's return.
  EXPECT_TRUE(wizard->IsRunning());
  // A close during the run waits for its end message.
  wizard->OnMessage(WM_WIZARD_ESCAPE, 0, 0);
  EXPECT_FALSE(wizard->Ended());
  Run("result");
  EXPECT_FALSE(wizard->IsRunning());
  // State 3 follows a run that counted as successful. With m_runSuccess at 0, or with a run
  // stopped without a worker, the axis ends at 4 in the tests below.
  EXPECT_EQ(nc.SysAxisLists[0][0].iAdjust, 3);
}

TEST_F(AdjustWizardSteps, WithoutAWorkerStopEndsTheRun) {
  Open(10);
  // Replaces the ports after Open() with null in the place of the hooks. No worker can then send a
  // result, so Stop is enabled and ends the run itself.
  wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, nullptr});
  Run("next start");
  ASSERT_EQ(wizard->Step(), 30);
  EXPECT_EQ(RowText(wizard->Frame()), QStringLiteral("back- stop cancel-"));
  Run("stop");
  EXPECT_EQ(wizard->Step(), 40);
  EXPECT_FALSE(wizard->IsRunning());
  EXPECT_EQ(nc.SysAxisLists[0][0].iAdjust, 4);
}

TEST_F(AdjustWizardSteps, KindChoicesAndTheirData) {
  // G01 information that cannot be read: its code shown, no page.
  core.g01Info = 77;
  Open(310);
  // "E77" is the fake core's text for the code 77, shown with style 64.
  EXPECT_EQ(prompter.asked, QStringList{"E77|64"});
  EXPECT_EQ(wizard->Frame().page, WizardPage::None);
  EXPECT_EQ(wizard->Step(), 0);
  // The cutting-page kinds keep the G01 nodes; travel-all replaces them.
  core.g01Info = 0;
  wizard = std::make_unique<CAdjustWizardModel>();
  Open(310);
  ASSERT_EQ(wizard->NodeCount(), 2);
  CKYR2ViewOneTimeAdjustData* g01Node = wizard->Node(0);
  // Taken before the walk through the kinds, so that the single close expected at the end can be
  // told from earlier ones.
  const int closes = view.curveCloses;
  Run("next start result next kind");
  ASSERT_EQ(wizard->Step(), 510);
  // The same pointer, not just the same count, shows that the node was kept and not built anew.
  EXPECT_EQ(wizard->Node(0), g01Node);
  EXPECT_EQ(wizard->ChainFlag(), 0);
  Run("next start stop next kind next start stop next kind");
  ASSERT_EQ(wizard->Step(), 410);
  // Two axes give two nodes for either kind, so the count alone would not show the replacement;
  // the closed curve container does.
  EXPECT_EQ(wizard->NodeCount(), 2);
  EXPECT_EQ(view.curveCloses, closes + 1) << "the curve container closes before the G01 nodes go";
}

using AdjustWizardCommands = WizardFixture;

TEST_F(AdjustWizardCommands, NextWithNothingTicked) {
  Open(310);
  Run("none next");
  EXPECT_EQ(prompter.asked, QStringList{"16870|64"});
  EXPECT_EQ(wizard->Step(), 310);
}

TEST_F(AdjustWizardCommands, ChangedSelectionAfterBack) {
  Open(10);
  // The first Next accepts X and Y. Unticking Y after Back then differs from the accepted
  // selection, which is what brings up question 16869.
  Run("next back x-only");
  prompter.answers = {kIdCancel};
  Run("next");
  EXPECT_EQ(prompter.asked, QStringList{"16869|65"});
  EXPECT_EQ(wizard->Step(), 10);
  // Cancel put the page back to the axes' states.
  EXPECT_TRUE(wizard->CurrentAxisPage()->IsChecked(0, 1));
  prompter.asked.clear();
  // The queue is empty now, so the question gets OK and the smaller selection is taken over.
  Run("x-only next");
  EXPECT_EQ(prompter.Numbers(), QStringList{"16869"});
  EXPECT_EQ(wizard->Step(), 20);
  // The axis left out drops to state 1, while a chosen one waits at 2.
  EXPECT_EQ(nc.SysAxisLists[0][1].iAdjust, 1);
}

TEST_F(AdjustWizardCommands, VgnBackUnchangedWithAFailedAxis) {
  Open(10);
  Run("next start");
  // Cleared before the result message, because the end of the run reads it to choose between state
  // 3 and state 4.
  wizard->m_runSuccess = 0;
  Run("result");
  ASSERT_EQ(nc.SysAxisLists[0][0].iAdjust, 4);
  wizard->m_runSuccess = 1;
  // Redo leads to 20, Back to 10, and Next finds the selection unchanged but one axis at state 4,
  // which brings question 16905.
  Run("redo back next");
  EXPECT_EQ(prompter.Numbers(), QStringList{"16905"});
  // G01 asks nothing for an unchanged selection.
  prompter.asked.clear();
  wizard = std::make_unique<CAdjustWizardModel>();
  Open(310);
  Run("next back next");
  EXPECT_TRUE(prompter.asked.isEmpty());
  EXPECT_EQ(wizard->Step(), 320);
}

TEST_F(AdjustWizardCommands, NodeCountRefusalLeavesTheStep) {
  Open(10);
  shell.nodeCountOk = false;
  Run("next");
  EXPECT_EQ(wizard->Step(), 10);
  shell.nodeCountOk = true;
  Run("next start result");
  shell.nodeCountOk = false;
  // Both commands check the node count before they act, so neither leaves the result.
  Run("redo axis");
  EXPECT_EQ(wizard->Step(), 40);
}

TEST_F(AdjustWizardCommands, NextAxisDisabledOnTheLastResult) {
  Open(310);
  Run("next start result");
  EXPECT_TRUE(wizard->Frame().Button(WizardButton::NextAxis).enabled);
  // The first result belonged to X. "axis" moves on to Y at 320, and its result is the last one.
  Run("axis start result");
  EXPECT_EQ(wizard->Step(), 340);
  EXPECT_FALSE(wizard->Frame().Button(WizardButton::NextAxis).enabled);
  // The command is ignored even when it is called past the disabled button.
  Run("axis");
  EXPECT_EQ(wizard->Step(), 340);
}

TEST_F(AdjustWizardCommands, RedoOfAStoredNodeRunsOnACopy) {
  Open(10);
  Run("next start result");
  const int index = wizard->CurrentAxisIndex();
  CKYR2ViewOneTimeAdjustData* stored = wizard->Node(index);
  ASSERT_NE(stored, nullptr);
  // Marked as stored, the node counts as the project's, so a redo may not write into it. From here
  // on the test has to delete it, hence the entry in projectNodes.
  wizard->SetNodeStored(index, true);
  projectNodes.push_back(stored);
  auto* storedRecord = static_cast<_stVGNAxisInfo*>(stored->GetAdjustDataObject());
  storedRecord->ShakeDegree = 5;
  storedRecord->NameSuffix = QStringLiteral("(1)");
  ASSERT_EQ(stored->SetSampledData("1,2\n", 4), 1);
  Run("redo");
  EXPECT_EQ(wizard->Step(), 20);
  EXPECT_NE(wizard->Node(index), stored);
  // The copy starts without the mark: it belongs to the wizard until it is stored in its turn.
  EXPECT_FALSE(wizard->IsNodeStored(index));
  // The copy carries the stored node's record (the level the run needs)
  // but no sampled data; the stored node keeps its own.
  const auto* copy = static_cast<_stVGNAxisInfo*>(wizard->Node(index)->GetAdjustDataObject());
  EXPECT_EQ(copy->ShakeDegree, 5);
  EXPECT_EQ(copy->NameSuffix, QStringLiteral("(1)"));
  EXPECT_EQ(wizard->Node(index)->GetAdjMeasureCommonInfoPtr()->SampledDataLength, 0);
  EXPECT_EQ(stored->GetAdjMeasureCommonInfoPtr()->SampledDataLength, 4);
  EXPECT_EQ(storedRecord->ShakeDegree, 5);
  // The VGN settings list the copy's record in the stored one's place.
  ASSERT_EQ(wizard->VgnSettings()->AxisList.size(), 2);
  // The list holds bare record pointers, so an entry left unchanged would point the next run at
  // the stored node's record.
  EXPECT_EQ(wizard->VgnSettings()->AxisList[index], wizard->Node(index)->GetAdjustDataObject());
  EXPECT_EQ(nc.SysAxisLists[0][index].iAdjust, 2);
}

TEST_F(AdjustWizardCommands, FinishAsksAndResetsEveryFlag) {
  // This flag chooses the closing question: 16499 when it is set, 20633 when it is not.
  project.showAllPrm = true;
  Open(10);
  Run("next start result next");
  prompter.answers = {kIdCancel};
  wizard->OnFinish();
  EXPECT_EQ(prompter.asked, QStringList{"16499|67"});
  EXPECT_FALSE(wizard->Ended());
  prompter.answers = {kIdYes};
  wizard->OnFinish();
  EXPECT_TRUE(wizard->Ended());
  // No manager runs in this fixture, so the record does not come from the initialising worker.
  ASSERT_EQ(project.allPrm.size(), 1u);
  EXPECT_EQ(shell.finished, 1);
  for (const auto& list : nc.SysAxisLists) {
    // The axis that ran stood at 3 before the finish, so 2 everywhere shows that it was reset as
    // well.
    for (const auto& axis : list) EXPECT_EQ(axis.iAdjust, 2);
  }
}

TEST_F(AdjustWizardCommands, FinishClearsThePlaneAndAxisStates) {
  Open(210);
  Run("next start result next");
  ASSERT_EQ(wizard->Step(), 250);
  _stCircleAdjustInfo* lmc = wizard->LmcSettings();
  ASSERT_NE(lmc, nullptr);
  ASSERT_FALSE(lmc->FlatList.isEmpty());
  // Set by hand, because the fakes carry out no real run. Both values differ from 0 so that the
  // reset can be seen.
  lmc->FlatList[0]->FlatAdjustStatus = 3;
  lmc->AxisList.push_back(std::make_unique<_stCircleAxisInfo>());
  lmc->AxisList.back()->Status = 2;
  prompter.answers = {kIdYes};
  wizard->OnFinish();
  ASSERT_TRUE(wizard->Ended());
  EXPECT_EQ(lmc->FlatList[0]->FlatAdjustStatus, 0);
  EXPECT_EQ(lmc->AxisList.back()->Status, 0);
}

TEST_F(AdjustWizardCommands, FinishWithoutAllPrmShowAsks20633) {
  Open(10);
  Run("next start result next");
  prompter.answers = {kIdNo};
  wizard->OnFinish();
  EXPECT_EQ(prompter.asked, QStringList{"20633|68"});
  EXPECT_FALSE(wizard->Ended());
}

TEST_F(AdjustWizardCommands, AxisLabelAndSubSystems) {
  // Opened step by step, since Open() takes no subsystem mask. Bit 1 of the mask marks the second
  // system, which adds "(SUB)" to the label.
  nc = MakeNc({{"X"}, {"B"}}, 0b10);
  wizard->SetPorts({&core, &shell, &prompter, &launcher, &view, &hooks});
  wizard->SetNcSysInfo(&nc);
  wizard->SetProject(&project);
  wizard->SetShowDialog(310);
  wizard->OnInitDialog();
  // With X unticked, B is the first chosen axis.
  wizard->CurrentAxisPage()->SetChecked(0, 0, false);
  Run("next");
  EXPECT_EQ(wizard->AxisLabel(), QStringLiteral("$2(SUB)-B(DRVB/MOTB)"));
  // The index counts over all systems and includes unticked axes: X is 0 and B is 1.
  EXPECT_EQ(wizard->CurrentAxisIndex(), 1);
}

TEST_F(AdjustWizardCommands, AxisListWalksTheRealLists) {
  Open(10, {{"X", "Y", "Z"}});
  nc.NCAxisNum = {9};  // the count field lies
  nc.SysAxisLists[0][1].SyncType = 2;
  nc.SysAxisLists[0][2].SyncType = 1;
  nc.SysAxisLists[0][2].SyncName = "S";
  wizard->BuildAxisList(10, true);
  // For code 10 the axis with SyncType 2 is left out, and the one with SyncType 1 is listed with
  // its command axis name, "S" plus the fake's "C".
  EXPECT_EQ(wizard->AxisNames(), (QList<QStringList>{{"X", "Z(SC)"}}));
  EXPECT_EQ(wizard->AxisStates(), (QList<int>{2, 2}));
  wizard->BuildAxisList(710, true);
  // Code 710 lists all three axes whatever their SyncType, here with state 1.
  EXPECT_EQ(wizard->AxisStates(), (QList<int>{1, 1, 1}));
}

TEST_F(AdjustWizardCommands, AFailedSaveShows20595AndKeepsTheNodeStored) {
  Open(10);
  Run("next start");
  project.saves = false;
  const int index = wizard->CurrentAxisIndex();
  CKYR2ViewOneTimeAdjustData* node = wizard->Node(index);
  // The result is 0 although the project has taken the node: it was added before the save failed.
  EXPECT_EQ(wizard->StoreAdjustNode(node), 0);
  projectNodes.push_back(node);
  EXPECT_EQ(prompter.asked, QStringList{"20595|16"});
  // The mark has to stay, because the project now holds the node and the wizard must not free it.
  EXPECT_TRUE(wizard->IsNodeStored(index));
  ASSERT_EQ(project.nodes.size(), 1u);
  Run("result");
}

// A finished run's node: named by the main window's answer, stored, the
// parameter pane told; a G01 or travel-all node the project did not take
// comes off the pane again, one whose save failed stays (it is in the
// project and goes with its next save).
TEST_F(AdjustWizardCommands, AFinishedRunsNodeIsNamedStoredAndShown) {
  struct Row { int code; int kind; bool project; bool saves; const char* calls; bool stored; };
  const Row rows[] = {
      {310, 4, true, true, "pane 4 7", true},
      {310, 4, true, false, "pane 4 7", true},
      {310, 4, false, true, "delete 7 4 3", false},
      {410, 4, false, true, "delete 7 4 3", false},
      {10, 3, false, true, "pane 3 7", false},
  };
  for (const Row& row : rows) {
    wizard = std::make_unique<CAdjustWizardModel>();
    // A new shell starts its ids at 7 again, the number in each expected call.
    shell = FakeShell{};
    shell.addedName = QStringLiteral("X_F1000(1)");
    project.saves = row.saves;
    project.nodes.clear();
    Open(row.code);
    Run("next start");
    const int index = wizard->CurrentAxisIndex();
    CKYR2ViewOneTimeAdjustData* node = wizard->Node(index);
    // Taken away only after the run has started, so the nodes exist but cannot be stored. The two
    // rows of kind 4 then expect a deletion, while the VGN row still expects its pane entry.
    if (!row.project) wizard->SetProject(nullptr);
    QString name = QStringLiteral("X_F1000");
    // The name is passed by reference: it goes in as "X_F1000" and comes back as the shell
    // answered it.
    wizard->AddRunNode(node, row.kind, name);
    const std::string at = std::to_string(row.code) + (row.project ? "" : " without project") +
                           (row.saves ? "" : " not saved");
    EXPECT_EQ(shell.addedKinds, QList<int>{row.kind}) << at;
    EXPECT_EQ(name, QStringLiteral("X_F1000(1)")) << at;
    EXPECT_EQ(node->GetNodeID(), 7) << at;
    EXPECT_EQ(wizard->NewNodeId(), 7) << at;
    EXPECT_EQ(wizard->NewNodeKind(), row.kind) << at;
    EXPECT_EQ(shell.paneCalls.join(','), QString::fromLatin1(row.calls)) << at;
    EXPECT_EQ(wizard->IsNodeStored(index), row.stored) << at;
    EXPECT_EQ(project.nodes.size(), row.stored ? 1u : 0u) << at;
    // Only a stored node passes to the test; the wizard still frees the others.
    if (row.stored) projectNodes.push_back(node);
    wizard->SetProject(&project);
    Run("result");
  }
}

TEST(AdjustNodes, KindNodesAndIndexChecks) {
  _stNcSysInfo nc = MakeNc({{"X", "Y", "Z"}, {"A", "B"}});
  auto wizard = std::make_unique<CAdjustWizardModel>();
  wizard->SetNcSysInfo(&nc);
  wizard->CreateKindNodes(102);
  EXPECT_EQ(wizard->NodeCount(), 48);
  wizard->ReleaseKindData();
  wizard->CreateKindNodes(104);
  // One node for each axis over both systems, 3 plus 2.
  EXPECT_EQ(wizard->NodeCount(), 5);
  QString logged;
  // A message handler is a plain function pointer, so the lambda cannot capture logged and reaches
  // it through this static. It is set back to null below, because logged is a local.
  static QString* sink = nullptr;
  sink = &logged;
  const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (sink) sink->append(text);
  });
  // Index 70 lies beyond the 5 nodes: the call is refused, names the index in the log and changes
  // nothing.
  EXPECT_FALSE(wizard->ReplaceStoredNode(70, 104));
  qInstallMessageHandler(previous);
  sink = nullptr;
  EXPECT_TRUE(logged.contains("70")) << logged.toStdString();
  EXPECT_EQ(wizard->NodeCount(), 5);
  // A stored node of a type the wizard cannot copy stays where it is.
  CKYR2ViewOneTimeAdjustData* stored = wizard->Node(1);
  wizard->SetNodeStored(1, true);
  EXPECT_FALSE(wizard->ReplaceStoredNode(1, 999));
  EXPECT_EQ(wizard->Node(1), stored);
  EXPECT_TRUE(wizard->IsNodeStored(1));
  // Without the mark the node belongs to the wizard again, which then frees it; nothing else in
  // this test would.
  wizard->SetNodeStored(1, false);
}

}  // namespace
