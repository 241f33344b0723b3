// The measurement wizard's road on fakes: its start in the four modes, the
// measure button's refusals, the run's end and the texts handed to the run.

#include "MeasureFlowFakes.h"

namespace measuretest {
namespace {

using MeasureWizardFlow = MeasureFlowTest;

// No resampling info is set, so this is the plain start: sampling info is asked of the NC, the old
// period is not read, and the dialog neither measures nor closes by itself.
TEST_F(MeasureWizardFlow, NewMeasurementStartsFromDefaultsAndAsksTheNc) {
  CMeasureWizardFlow& flow = Make(101);
  ASSERT_TRUE(flow.OnInitDialog());
  EXPECT_EQ(flow.SettingsTaken(), 0);
  EXPECT_TRUE(log_.Has("GetAdjustSamplingInfo"));
  EXPECT_FALSE(log_.Has("ReadMCPPeriod"));
  EXPECT_EQ(flow.ProgramName(), measuretexts::Format(13532, {QStringLiteral("KYROLITH")}));
  // The program is made at start; without a sub-system no end text is needed.
  EXPECT_TRUE(log_.Has("Make -1 0"));
  EXPECT_FALSE(flow.Model().ProgramText().isEmpty());
  EXPECT_EQ(run_.runs, 0);
  EXPECT_EQ(view_.ended, 0);
}

TEST_F(MeasureWizardFlow, ResamplingModesTakeTheOldSettings) {
  for (int mode : {1, 2, 3}) {
    // Log, run count and end code belong to the fixture and would otherwise carry over from the
    // mode before.
    log_ = CallLog();
    run_.runs = 0;
    view_.ended = 0;
    CMeasureWizardFlow& flow = Make(106);
    auto old = OldNode(106);
    auto* forth = static_cast<_stForthSpeedData*>(old->GetAdjustDataObject());
    forth->Speed = QStringLiteral("4321");
    old->GetAdjMeasureCommonInfoPtr()->InSamplingTime = QStringLiteral("777");
    flow.SetResamplingInfo(mode, old.get());
    ASSERT_TRUE(flow.OnInitDialog()) << mode;
    EXPECT_EQ(flow.SettingsTaken(), 1) << mode;
    EXPECT_TRUE(log_.Has("ReadMCPPeriod")) << mode;
    // 777 was written into the old node alone, so finding it in the flow's own node shows that the
    // setting was copied.
    EXPECT_EQ(flow.Node()->GetAdjMeasureCommonInfoPtr()->InSamplingTime, QStringLiteral("777")) << mode;
    // Mode 2 measures at once and closes after the run; 1 and 3 wait.
    EXPECT_EQ(run_.runs, mode == 2 ? 1 : 0) << mode;
    EXPECT_EQ(view_.ended, mode == 2 ? 1 : 0) << mode;
    if (mode == 2) {
      // Only mode 2 has started a run by now, so only there is a request to look at.
      EXPECT_EQ(run_.last.resampling, 1);
    }
    // The flow is destroyed here, while the old node it was given still exists; that node goes at
    // the end of the pass.
    flow_.reset();
  }
}

TEST_F(MeasureWizardFlow, FailedResamplingCopyLeavesTheDialogEmpty) {
  CMeasureWizardFlow& flow = Make(106);
  // A bare node makes the copy fail, and the start must then stop early: no watch-out data is
  // asked for and no run begins, although a mode was set.
  CKYR2ViewOneTimeAdjustData empty(nc_.get());  // no common record to copy
  flow.SetResamplingInfo(3, &empty);
  EXPECT_FALSE(flow.OnInitDialog());
  EXPECT_FALSE(log_.Has("GetWatchOutData"));
  EXPECT_EQ(flow.SettingsTaken(), 0);
  EXPECT_EQ(run_.runs, 0);
}

TEST_F(MeasureWizardFlow, ResamplingCopiesTheRecordWithoutTheSampledData) {
  CMeasureWizardFlow& flow = Make(101);
  // The old node is of kind 102 but the wizard is of kind 101, so its record is copied while its
  // settings are not taken over.
  auto old = OldNode(102);
  char data[] = "1,2,3";
  old->GetAdjMeasureCommonInfoPtr()->SampledData = data;
  old->GetAdjMeasureCommonInfoPtr()->SampledDataLength = 5;
  old->GetAdjMeasureCommonInfoPtr()->InSamplingCycle = 9;
  flow.SetResamplingInfo(1, old.get());
  ASSERT_TRUE(flow.OnInitDialog());
  const _stMeasurementCommonData* common = flow.Node()->GetAdjMeasureCommonInfoPtr();
  // The copy must drop the pointer as well as the length; otherwise two nodes would refer to the
  // same sample buffer.
  EXPECT_EQ(common->SampledData, nullptr);
  EXPECT_EQ(common->SampledDataLength, 0);
  // A lost-motion plane is measured again as a circle with its own cycle.
  EXPECT_EQ(common->InSamplingCycle, 4);
  EXPECT_EQ(common->MaxSamplingTIme, QStringLiteral("100"));
  EXPECT_EQ(flow.SettingsTaken(), 0);
  // The array is a local declared after the node and is gone before it, so the node must let go of
  // the pointer first.
  old->GetAdjMeasureCommonInfoPtr()->SampledData = nullptr;
}

TEST_F(MeasureWizardFlow, TappingNodeWithARefusedSpindleChannelClosesWithoutMeasuring) {
  // The fake core reports this tap type when asked, so it is set before the flow starts.
  core_.tapType = 1;
  CMeasureWizardFlow& flow = Make(117);
  auto old = OldNode(117);
  _stChannelSetting channel;
  channel.Check = 1;
  channel.SysNo = -1;
  channel.AxisName = QStringLiteral("S1");
  channel.CuverType = 13496;
  _stMeasurementCommonData* common = old->GetAdjMeasureCommonInfoPtr();
  // The first channel is a plain axis of system 1 and the second is the spindle channel on system
  // -1, so the refusal can be tied to one of them.
  common->ChannelSettings = {_stChannelSetting{}, channel};
  common->ChannelSettings[0].Check = 1;
  common->ChannelSettings[0].SysNo = 1;
  common->ChannelSettings[0].AxisName = QStringLiteral("Z");
  flow.SetResamplingInfo(2, old.get());
  EXPECT_FALSE(flow.OnInitDialog());
  ASSERT_TRUE(prompter_.Numbers().contains(20617));
  // Channels are numbered from 1 in the box: the refused one has index 1 and is named as 2. The
  // ASSERT above makes sure there is a last box to read.
  EXPECT_TRUE(prompter_.shown.back().text.contains(u'2')) << prompter_.shown.back().text.toStdString();
  // Mode 2 would normally measure at once and end with OK; the refusal ends it with Cancel and no
  // run.
  EXPECT_EQ(view_.ended, adjustmng::kIdCancel);
  EXPECT_EQ(run_.runs, 0);
}

TEST_F(MeasureWizardFlow, SeveralSpindlesAskBeforeTheRunAndCancelStaysOpen) {
  CMeasureWizardFlow& flow = Make(108, Nc({{"X", "Y", "Z"}}, 2));
  ASSERT_TRUE(flow.OnInitDialog());
  prompter_.answer = adjustmng::kIdCancel;
  flow.OnBnClickedBtnMeasure();
  EXPECT_EQ(prompter_.Numbers(), QList<int>{14146});
  EXPECT_EQ(run_.runs, 0);
  EXPECT_EQ(view_.ended, 0);
  EXPECT_TRUE(view_.shown);
  // The same flow is used again, which shows that the declined question left nothing behind that
  // blocks a second try.
  prompter_.answer = adjustmng::kIdOk;
  flow.OnBnClickedBtnMeasure();
  EXPECT_EQ(run_.runs, 1);
}

TEST_F(MeasureWizardFlow, CancelledRunShowsTheWizardAgainExceptInModeTwo) {
  for (int mode : {0, 1, 2, 3}) {
    log_ = CallLog();
    view_.ended = 0;
    view_.focus = 0;
    view_.shown = true;
    // A result of 0 stands for a run that ended without data.
    run_.result = 0;
    CMeasureWizardFlow& flow = Make(106);
    auto old = OldNode(106);
    if (mode != 0) flow.SetResamplingInfo(mode, old.get());
    flow.OnInitDialog();
    // In mode 2 the run already happened inside OnInitDialog; a click here would start a second
    // one.
    if (mode != 2) flow.OnBnClickedBtnMeasure();
    ASSERT_TRUE(log_.Has("Hide")) << mode;
    // The order matters, not just the presence of both: the wizard has to be out of the way before
    // the run starts.
    EXPECT_LT(log_.IndexOf("Hide"), log_.IndexOf("Run")) << mode;
    if (mode == 2) {
      EXPECT_EQ(view_.ended, adjustmng::kIdOk);
      EXPECT_FALSE(log_.Has("Show"));
    } else {
      EXPECT_EQ(view_.ended, 0) << mode;
      EXPECT_TRUE(view_.shown) << mode;
      EXPECT_EQ(view_.focus, measurewizard::kMeasureButton) << mode;
    }
    // Without data there is nothing to keep, so no mode may add a node to the project.
    EXPECT_FALSE(log_.Has("AddDataNode")) << mode;
    flow_.reset();
  }
}

TEST_F(MeasureWizardFlow, EmptyOwnProgramStopsTheMeasureButton) {
  // Set before the start, because the program is already made there.
  maker_.empty = true;
  CMeasureWizardFlow& flow = Make(106);
  ASSERT_TRUE(flow.OnInitDialog());
  // The refusal concerns the wizard's own program, so the box that chooses it is ticked before the
  // button is pressed.
  flow.Model().ControlOf(measurewizard::kUseProgram).checked = true;
  flow.OnBnClickedBtnMeasure();
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20632});
  EXPECT_EQ(run_.runs, 0);
}

TEST_F(MeasureWizardFlow, EscapeAsksAndClosesOnlyOnOk) {
  CMeasureWizardFlow& flow = Make(101);
  ASSERT_TRUE(flow.OnInitDialog());
  prompter_.answer = adjustmng::kIdCancel;
  flow.OnCancel();
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20634});
  EXPECT_EQ(view_.ended, 0);
  prompter_.answer = adjustmng::kIdOk;
  flow.OnCancel();
  EXPECT_EQ(view_.ended, adjustmng::kIdCancel);
}

TEST_F(MeasureWizardFlow, RunGetsTheKindsTextsAndTheRecord) {
  CMeasureWizardFlow& flow = Make(101, Nc({{"X", "Y"}, {"X", "Z"}}, 1, 0, 0b10));
  ASSERT_TRUE(flow.OnInitDialog());
  flow.Model().AxisCombo1().Select(QStringLiteral("$1-X"));
  flow.Model().AxisCombo2().Select(QStringLiteral("$1-Y"));
  flow.OnBnClickedBtnMeasure();
  ASSERT_EQ(run_.runs, 1);
  EXPECT_EQ(run_.last.kind, 101);
  EXPECT_EQ(run_.last.title, CMeasureWizardModel::GetCurDialogName(101));
  // Each axis gives three parts: system number, a part that is empty here, and axis name, so $1-X
  // becomes 1, empty, X.
  EXPECT_EQ(run_.last.adjustText, measuretexts::Format(16784, {"1", "", "X", "1", "", "Y"}));
  // Compares addresses: the run receives the node's own record and not a copy, so what it fills in
  // is in the node straight away.
  EXPECT_EQ(run_.last.data, flow.Node()->GetAdjMeasureCommonInfoPtr());
  EXPECT_EQ(run_.last.useNCProgram, 1);
  EXPECT_EQ(run_.last.resampling, 0);
}

struct AdjustTextCase {
  int kind;
  int number;  // 0: the text is "'"
  int axes;
};

TEST_F(MeasureWizardFlow, AdjustTextPerKind) {
  const AdjustTextCase cases[] = {{106, 16786, 1}, {108, 16786, 1}, {109, 16786, 1}, {110, 16786, 1},
                                  {112, 16786, 1}, {111, 16835, 2}, {117, 16835, 2}, {118, 16835, 2}};
  for (const AdjustTextCase& c : cases) {
    CMeasureWizardFlow& flow = Make(c.kind, Nc({{"X", "Y", "Z", "C"}}, 1, 1));
    ASSERT_TRUE(flow.OnInitDialog()) << c.kind;
    // The expected text is built from whatever axes the start selected, so the table needs only
    // the text number and how many axes go into it.
    const QString a = flow.Model().AxisCombo1().Text(), b = flow.Model().AxisCombo2().Text();
    const QStringList args = c.axes == 1 ? QStringList{a} : QStringList{a, b};
    EXPECT_EQ(flow.GetAdjustText(), measuretexts::Format(c.number, args)) << c.kind;
    flow_.reset();
  }
  // Without the kind's object.
  CMeasureWizardFlow flow(3, 106);
  EXPECT_EQ(flow.GetAdjustText(), QStringLiteral("'"));
}

TEST_F(MeasureWizardFlow, SecondAxisMissingForSynchronisationRefusesTheSettingDialog) {
  CMeasureWizardFlow& flow = Make(111, Nc({{"X", "Y", "C"}}, 2));
  ASSERT_TRUE(flow.OnInitDialog());
  flow.Model().AxisCombo2().selected = -1;
  // The dialog would answer OK if it were opened, so settings still not taken can only mean that
  // the missing second axis stopped it.
  view_.settingAnswer = 1;
  flow.OnBnClickedBtnSetting();
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20521});
  EXPECT_EQ(flow.SettingsTaken(), 0);
}

TEST_F(MeasureWizardFlow, SettingDialogOkTakesTheSettingsOver) {
  CMeasureWizardFlow& flow = Make(106);
  ASSERT_TRUE(flow.OnInitDialog());
  // First the dialog is declined, then accepted on the same flow, so the count going from 0 to 1
  // belongs to the OK alone.
  view_.settingAnswer = 0;
  flow.OnBnClickedBtnSetting();
  EXPECT_EQ(flow.SettingsTaken(), 0);
  view_.settingAnswer = 1;
  flow.OnBnClickedBtnSetting();
  EXPECT_EQ(flow.SettingsTaken(), 1);
  EXPECT_EQ(view_.focus, measurewizard::kSettingButton);
  EXPECT_TRUE(flow.SamplingConditionText().contains(QStringLiteral("60000")));
}

}  // namespace
}  // namespace measuretest
