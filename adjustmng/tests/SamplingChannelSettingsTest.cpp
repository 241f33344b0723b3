// The sampling setting's logic with a counting core, a data node of English
// texts and an NC of two systems with PLC axes and spindles: axis lists and
// their sub-system marks, the rows of both modes, the interval list, the
// refusals of OK, the write, Cancel, and the longest-time queries.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "AdjustFakes.h"
#include "MeasureSettingModel.h"
#include "SamplingFakes.h"
#include "SamplingMessages.h"
#include "testsupport/test_support.h"

namespace {

using adjustmng::CMeasureSettingModel;
using samplingfake::Channel;
using samplingfake::Text;

// The fixture owns the NC data, the measurement record and the fakes, and Open hands them to a
// fresh model by address or reference. A test shapes nc_, record_ and core_ first and then calls
// Open, because OnInitDialog fills the rows, the interval and the longest time from them. Changes
// made to record_ after Open are seen by the model too, as both work on the same object.
class SamplingChannelSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 1 makes setenv replace a value already set in the environment, so the run
    // does not depend on the shell that started it.
    setenv("KYR_PROGRAM_DIR", kyrtest::ProgramDir().c_str(), 1);
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
    // Starting point of every test here: system 1 with X and Y, system 2 with X and Z, and one
    // spindle. A test that assigns a new MakeNc result to nc_ also loses the spindle S1.
    nc_ = adjustfake::MakeNc({{"X", "Y"}, {"X", "Z"}});
    AddSpindle(QStringLiteral("S1"));
    record_.InSamplingCycle = 1;
    record_.MaxSamplingTIme = QStringLiteral("55");
    datamng::HighCycleSamplingFlag(record_) = 1;
  }
  // The count is taken from the list after the append, so MainAxisNum and MainAxisList agree
  // however often this is called.
  void AddSpindle(const QString& name) {
    _stAxisBasicInfo spindle;
    spindle.szAxisName = name;
    nc_.MainAxisList.append(spindle);
    nc_.MainAxisNum = static_cast<int>(nc_.MainAxisList.size());
  }
  // Each call replaces the previous model, so a reference from an earlier Open dangles afterwards;
  // tests that loop fetch a new one per pass. The three pointers have to be set before
  // OnInitDialog reads through them. The check is an EXPECT because a gtest ASSERT cannot be used
  // in a function that returns a value.
  CMeasureSettingModel& Open() {
    model_ = std::make_unique<CMeasureSettingModel>(core_, prompter_, host_);
    model_->m_pMeasureData = &record_;
    model_->m_pNcSysInfo = &nc_;
    model_->m_pNode = &node_;
    EXPECT_TRUE(model_->OnInitDialog());
    return *model_;
  }
  // Chooses an axis and a signal on a row as the user does.
  static void Choose(CMeasureSettingModel& m, int row, const QString& axis, int signalIndex) {
    // The Set and Select calls put in what a widget would hold, and the On calls then let the
    // model react, so each change needs its pair in this order. signalIndex counts within the list
    // of the current mode: index 2 means 13488 in normal mode, index 3 means 13492 in high-cycle
    // mode.
    m.SetRowChecked(row, true);
    m.OnChannelChecked();
    m.SelectAxis(row, axis);
    m.OnAxisChanged(row);
    m.SelectSignal(row, signalIndex);
    m.OnSignalChanged();
  }

  _stNcSysInfo nc_;
  _stMeasurementCommonData record_;
  samplingfake::FakeCore core_;
  samplingfake::FakeNode node_;
  samplingfake::FakePrompter prompter_;
  samplingfake::FakeHost host_;
  // Declared last so that it is destroyed first, while the record, the NC data and the fakes it
  // refers to still exist.
  std::unique_ptr<CMeasureSettingModel> model_;
};

TEST_F(SamplingChannelSettings, WithoutAxisListsTheCombosStayEmptyAndOkRefuses) {
  // The spindle S1 stays in nc_, yet the combo list comes out empty: without axis lists neither
  // spindles nor device entries are offered. The stored channel then finds no entry for its axis,
  // no row is valid, and OK refuses before the core is asked to write.
  nc_.SysAxisLists.clear();
  record_.ChannelSettings.append(Channel(1, "X", 13486));
  CMeasureSettingModel& m = Open();
  EXPECT_TRUE(m.AxisItems().isEmpty());
  EXPECT_TRUE(m.RowView(0).axisText.isEmpty());
  EXPECT_EQ(m.OnBnClickedOK(), 0);
  EXPECT_EQ(prompter_.asked, std::vector<int>{20614});
  EXPECT_EQ(core_.writeCalls, 0);
}

TEST_F(SamplingChannelSettings, AxisListsNameSystemsPlcAxesSpindlesAndDevicesInNormalModeOnly) {
  _stAxisBasicInfo plc;
  plc.szAxisName = QStringLiteral("PLC1");
  nc_.PLCAxisList.append(plc);
  nc_.PLCAxisNum = 1;
  // Bit n-1 stands for system n, so 0x2 marks system 2 alone.
  nc_.NcSubSysInfo = 0x2;
  CMeasureSettingModel& m = Open();
  // The order is fixed: axes by system, then PLC axes, spindles and the three device entries. That
  // makes 4 + 1 + 1 + 3 = 9 entries; high-cycle mode drops the devices and leaves 6.
  EXPECT_EQ(m.AxisItems(), QStringList({"$1-X", "$1-Y", "$2(SUB)-X", "$2(SUB)-Z", "PLC1", "S1", Text(16216),
                                        Text(16217), Text(16218)}));
  EXPECT_EQ(m.Systems(), QStringList({"1"}));  // the sub-system is no part system of its own
  EXPECT_FALSE(m.SystemsShown());
  m.OnModeChanged(1);
  EXPECT_EQ(m.AxisItems(), QStringList({"$1-X", "$1-Y", "$2(SUB)-X", "$2(SUB)-Z", "PLC1", "S1"}));
  // The signal list changes with the mode even on a row that is not checked, from 27 entries to 14
  // and back.
  EXPECT_EQ(m.RowView(0).signalItems.size(), 14);
  m.OnModeChanged(0);
  EXPECT_EQ(m.AxisItems().size(), 9);
  EXPECT_EQ(m.RowView(0).signalItems.size(), 27);
}

TEST_F(SamplingChannelSettings, SubSystemMarksStopAtTheEighthSystem) {
  // The mask has nine bits set for nine systems, one more than the model looks at, so the ninth
  // system shows where the marks end.
  nc_ = adjustfake::MakeNc({{"X"}, {"X"}, {"X"}, {"X"}, {"X"}, {"X"}, {"X"}, {"X"}, {"X"}}, 0x1FF);
  record_.ChannelSettings = {Channel(3, "X", 13486), Channel(9, "X", 13486)};
  CMeasureSettingModel& m = Open();
  EXPECT_EQ(m.RowView(0).axisText, QStringLiteral("$3(SUB)-X"));
  EXPECT_EQ(m.RowView(1).axisText, QStringLiteral("$9-X"));
  ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
  // The mark shown in the combo text is stored apart from the number: ChannelText takes "(SUB)"
  // and SysNo stays 3.
  EXPECT_EQ(record_.ChannelSettings[0].ChannelText, QStringLiteral("(SUB)"));
  EXPECT_EQ(record_.ChannelSettings[0].SysNo, 3);
  EXPECT_EQ(record_.ChannelSettings[1].SysNo, 9);
  EXPECT_TRUE(record_.ChannelSettings[1].ChannelText.isEmpty());
  EXPECT_EQ(m.Systems(), QStringList({"9"}));  // systems 1-8 are sub-systems, the ninth cannot be
}

// For cycle 1 the checked texts fit (index + 1) / 9 with one decimal: index 0 gives 0.1, index 8
// gives 9/9 = 1.0, and index 254 gives 255/9 = 28.3. Each further cycle doubles them, so index 8
// reads 2^(cycle - 1): 8.0 for cycle 4. A second argument of 1 asks for high-cycle mode, which has
// the single entry 0.2.
TEST_F(SamplingChannelSettings, IntervalTextsFollowTheCycle) {
  const QStringList one = CMeasureSettingModel::IntervalTexts(1, 0);
  ASSERT_EQ(one.size(), 255);
  EXPECT_EQ(one[0], QStringLiteral("0.1"));
  EXPECT_EQ(one[8], QStringLiteral("1.0"));
  EXPECT_EQ(one[254], QStringLiteral("28.3"));
  EXPECT_EQ(CMeasureSettingModel::IntervalTexts(1, 1), QStringList({"0.2"}));
  EXPECT_EQ(CMeasureSettingModel::IntervalTexts(4, 0)[8], QStringLiteral("8.0"));
  // The top of the range computes without overflow; outside it the list of 1.
  EXPECT_EQ(CMeasureSettingModel::IntervalTexts(31, 0)[8], QStringLiteral("1073741824.0"));
  for (int cycle : {0, -3, 32, 40}) EXPECT_EQ(CMeasureSettingModel::IntervalTexts(cycle, 0), one) << cycle;
}

TEST_F(SamplingChannelSettings, EachModeKeepsItsRowsAndNormalItsInterval) {
  record_.ChannelSettings = {Channel(1, "X", 13488), Channel(2, "Z", 13511)};
  record_.ChannelSettings[1].MONType = "5";
  record_.ChannelSettings[1].MONRate = "2";
  // Index 7 is unlike the 0 that high-cycle mode shows, so a mode switch that overwrote the normal
  // interval would be noticed.
  record_.MCPInterval = 7;
  CMeasureSettingModel& m = Open();
  EXPECT_EQ(m.IntervalIndex(), 7);
  m.OnModeChanged(1);
  EXPECT_FALSE(m.IntervalEnabled());
  EXPECT_EQ(m.Intervals(), QStringList({"0.2"}));
  EXPECT_EQ(m.IntervalIndex(), 0);
  // Rows of high-cycle mode start empty.
  EXPECT_FALSE(m.RowView(0).checked);
  Choose(m, 0, QStringLiteral("$1-Y"), 3);  // 13492 in high-cycle mode
  m.OnModeChanged(0);
  EXPECT_TRUE(m.IntervalEnabled());
  EXPECT_EQ(m.IntervalIndex(), 7);
  EXPECT_EQ(m.RowView(0).axisText, QStringLiteral("$1-X"));
  EXPECT_EQ(m.RowView(0).SignalText(), Text(13488));
  m.OnModeChanged(1);
  EXPECT_EQ(m.RowView(0).axisText, QStringLiteral("$1-Y"));
  EXPECT_EQ(m.RowView(0).SignalText(), Text(13492));
  // OK writes the rows of the mode on screen, here high-cycle, so channel 0 becomes 13492 instead
  // of the stored 13488. The interval written is still the 7 of normal mode, not the index 0 on
  // display.
  ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
  EXPECT_EQ(record_.ModeType, 1);
  EXPECT_EQ(record_.ChannelSettings[0].CuverType, 13492);
  EXPECT_EQ(record_.MCPInterval, 7);
}

TEST_F(SamplingChannelSettings, HighCycleRecordsGetTheNodesDefaultsForNormalMode) {
  record_.ModeType = 1;
  // The record's rows belong to high-cycle mode. After the switch, row 0 shows $1-X with 13487,
  // which matches neither the system nor the signal of this channel, so normal mode takes its rows
  // from the node.
  record_.ChannelSettings = {Channel(2, "X", 13513)};
  CMeasureSettingModel& m = Open();
  EXPECT_EQ(m.Mode(), 1);
  EXPECT_EQ(m.RowView(0).SignalText(), Text(13513));
  m.OnModeChanged(0);
  EXPECT_EQ(m.RowView(0).axisText, QStringLiteral("$1-X"));
  EXPECT_EQ(m.RowView(0).SignalText(), Text(13487));
}

TEST_F(SamplingChannelSettings, ValidRowsAreNumberedInOrderAndTheRestReset) {
  CMeasureSettingModel& m = Open();
  Choose(m, 1, QStringLiteral("$1-Y"), 0);
  Choose(m, 3, QStringLiteral("$2-Z"), 2);
  m.SetRowChecked(4, true);  // checked without an axis: not a channel
  // In normal mode the signals used here count up from 13486, so index 14 gives 13500.
  Choose(m, 6, QStringLiteral("S1"), 14);
  m.SetRowChecked(7, true);
  // Choosing a device entry swaps the signal choice for a device name. The number of the entry
  // itself, 16217, is later stored as CuverType, and the name goes into AxisName.
  m.SelectAxis(7, Text(16217));
  m.OnAxisChanged(7);
  EXPECT_TRUE(m.RowView(7).deviceShown);
  m.SetDeviceText(7, QStringLiteral("DEVICE:X10 "));
  ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
  const QList<_stChannelSetting>& c = record_.ChannelSettings;
  ASSERT_EQ(c.size(), 8);
  QList<int> numbers;
  for (const auto& channel : c) numbers.append(channel.NCChannelNo);
  // Channel numbers count valid rows from 0 and skip the others, which get -1: rows 1, 3, 6 and 7
  // become 0, 1, 2 and 3. All eight rows are written, so list position and channel number differ.
  EXPECT_EQ(numbers, QList<int>({-1, 0, -1, 1, -1, -1, 2, 3}));
  // A checked row without an axis does not make OK refuse while other rows are valid; it is
  // written back unchecked.
  EXPECT_EQ(c[4].Check, 0);
  EXPECT_EQ(c[3].SysNo, 2);
  EXPECT_EQ(c[3].AxisName, QStringLiteral("Z"));
  EXPECT_EQ(c[3].CuverType, 13488);
  // Spindles and devices belong to no system, which is stored as -1.
  EXPECT_EQ(c[6].SysNo, -1);
  EXPECT_EQ(c[6].AxisName, QStringLiteral("S1"));
  EXPECT_EQ(c[6].CuverType, 13500);
  EXPECT_EQ(c[7].AxisName, QStringLiteral("X10"));
  EXPECT_EQ(c[7].CuverType, 16217);
  EXPECT_EQ(core_.writeCalls, 1);
}

TEST_F(SamplingChannelSettings, DevicePrefixIsCutAndTheNameTrimmed) {
  record_.ChannelSettings = {Channel(-1, "DEVICE:X10 ", 16216)};
  CMeasureSettingModel& m = Open();
  EXPECT_EQ(m.RowView(0).deviceText, QStringLiteral("X10"));
  // The order of the steps matters. Cutting "DEVICE:" leaves " M123456789", trimming gives
  // "M123456789", and the limit of seven characters leaves "M123456". Limiting before trimming
  // would count the blank and lose the 6.
  m.SetDeviceText(1, QStringLiteral("DEVICE: M123456789"));
  EXPECT_EQ(m.RowView(1).deviceText, QStringLiteral("M123456"));
  ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
  EXPECT_EQ(record_.ChannelSettings[0].AxisName, QStringLiteral("X10"));
  EXPECT_EQ(record_.ChannelSettings[0].CuverType, 16216);
  EXPECT_EQ(record_.ChannelSettings[0].SysNo, -1);
}

TEST_F(SamplingChannelSettings, DevicePrefixWithinTheEditIsCut) {
  CMeasureSettingModel& m = Open();
  m.SetRowChecked(0, true);
  m.SelectAxis(0, Text(16218));
  m.OnAxisChanged(0);
  // With the prefix cut the name is empty, so the one checked row is not a valid channel and OK
  // refuses with the same text as for no channel at all.
  m.SetDeviceText(0, QStringLiteral("DEVICE:"));
  EXPECT_EQ(m.OnBnClickedOK(), 0);  // nothing is left of the name
  EXPECT_EQ(prompter_.asked, std::vector<int>{20614});
}

TEST_F(SamplingChannelSettings, TappingRefusesASpindleOnTheTappingSignals) {
  AddSpindle(QStringLiteral("S2"));
  // Both spindles are present, but the refusal names row 3. S1 on 13486 in row 2 passes, so the
  // check looks at the signal as well as at the spindle. The number put into the message counts
  // rows from 1.
  record_.ChannelSettings = {Channel(1, "X", 13486), Channel(-1, "S1", 13486), Channel(-1, "S2", 13497)};
  for (const auto& [kind, tap, refused] : {std::tuple{117, 1, true}, {117, 0, false}, {106, 1, false}}) {
    prompter_ = {};
    // The model is built by hand instead of through Open because the kind and the tap type are set
    // before OnInitDialog runs. Kind 117 and tap type 1 must come together for a refusal; either
    // one changed lets the same rows through.
    model_ = std::make_unique<CMeasureSettingModel>(core_, prompter_, host_);
    model_->m_nMeasureKind = kind;
    model_->m_nTapType = tap;
    model_->m_pMeasureData = &record_;
    model_->m_pNcSysInfo = &nc_;
    model_->m_pNode = &node_;
    const _stMeasurementCommonData before = record_;
    ASSERT_TRUE(model_->OnInitDialog());
    EXPECT_EQ(model_->OnBnClickedOK(), refused ? 0 : adjustmng::kIdOk) << kind << " " << tap;
    if (refused) {
      EXPECT_EQ(prompter_.texts, QStringList({Text(20617).replace("%d", "3")}));
      // Gives the next pass the same three channels to start from, whatever the refused OK did to
      // the record.
      record_ = before;
    }
  }
}

TEST_F(SamplingChannelSettings, ConditionsNeedTheirTextsAndDescribeThemselves) {
  record_.ChannelSettings = {Channel(1, "X", 13486)};
  adjustfake::FakeProject project;
  CMeasureSettingModel& m = Open();
  m.m_pProject = &project;
  // Each row holds a condition, its text number, the number for a project whose dravik flag is
  // set, and the refusal expected when its text is blank; 0 means the condition needs no text.
  const struct {
    int condition;
    int text;
    int dravikText;
    int refusal;
  } cases[] = {{0, 16611, 16611, 0}, {1, 16617, 16617, 0}, {2, 16613, 16614, 20612}, {3, 16623, 16624, 20613}};
  for (const auto& c : cases) {
    m.OnConditionChanged(c.condition);
    // The flag flips between two calls on the same model, so ConditionText has to look at the
    // project on each call and must not keep an earlier answer.
    project.dravik = false;
    EXPECT_EQ(m.ConditionText(), c.text);
    project.dravik = true;
    EXPECT_EQ(m.ConditionText(), c.dravikText);
    if (c.refusal == 0) continue;
    prompter_.asked.clear();
    // Both texts are blanked together, so the refusal number tells which of them the condition
    // asks for. Blanks alone count as no text.
    m.SetCommonText(QStringLiteral(" "));
    m.SetPlcDeviceText(QStringLiteral("  "));
    EXPECT_EQ(m.OnBnClickedOK(), 0);
    EXPECT_EQ(prompter_.asked, std::vector<int>{c.refusal});
  }
  EXPECT_EQ(core_.writeCalls, 0);
  // Condition 3 is still selected from the last pass. The common text is blank and OK goes through
  // all the same, since this condition needs just the device, which is stored trimmed.
  m.SetPlcDeviceText(QStringLiteral(" M100  "));
  ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
  EXPECT_EQ(record_.SampCond, 3);
  EXPECT_EQ(record_.PLCDevice, QStringLiteral("M100"));
}

TEST_F(SamplingChannelSettings, ARefusedWriteShowsTheCoreTextAndStays) {
  record_.ChannelSettings = {Channel(1, "X", 13486)};
  core_.writeCode = 7;
  CMeasureSettingModel& m = Open();
  EXPECT_EQ(m.OnBnClickedOK(), 0);
  EXPECT_EQ(prompter_.texts, QStringList({"E7"}));
  // The host has received the watch flag, 0 here, even though the write was refused.
  EXPECT_EQ(host_.settingParams, std::vector<int>{0});
  // A refusal leaves the model usable: the same rows go through on the next OK without another
  // OnInitDialog.
  core_.writeCode = 0;
  EXPECT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
}

TEST_F(SamplingChannelSettings, CancelRestoresTheRecordButKeepsTheWatchFlag) {
  record_.ChannelSettings = {Channel(1, "X", 13486)};
  record_.WatchList.append(_stWatchOutData{});
  record_.WatchList[0].WatchSysNo = 1;
  record_.WatchList[0].WatchAxisName = "X";
  record_.WatchList[0].WatchValues1.UICreateVersion = "1";
  CMeasureSettingModel& m = Open();
  // Entry 25 is signal 13511, with the two numbers of the matching watch entry added. WatchValues1
  // has just its first one, so nothing follows the colon.
  EXPECT_EQ(m.RowView(0).signalItems[25], Text(13511) + "(No.1:)");
  // The watch dialog writes its values and reports a change.
  record_.WatchList[0].WatchValues2.UICreateVersion = "9";
  record_.WatchList[0].WatchValues2.UIChangeVersion = "3";
  // The report of a change passes 1, which sets m_bWatchParams, and rebuilds the signal texts.
  // They now come from WatchValues2, hence 9 and 3 instead of the 1 from WatchValues1.
  m.OnUpdateMonitorText(1, -1);
  EXPECT_EQ(m.RowView(0).signalItems[25], Text(13511) + "(No.9:3)");
  Choose(m, 2, QStringLiteral("$2-X"), 1);
  m.SelectInterval(4);
  EXPECT_EQ(m.OnCancel(), adjustmng::kIdCancel);
  // Cancel puts back the record as it was at opening, watch values included, and the rows inside
  // the model, but the report that watch values changed survives it.
  EXPECT_EQ(m.m_bWatchParams, 1);
  EXPECT_TRUE(record_.WatchList[0].WatchValues2.UICreateVersion.isEmpty());
  EXPECT_EQ(record_.ChannelSettings.size(), 1);
  EXPECT_EQ(m.Channels(0)[2].Check, 0);
}

TEST_F(SamplingChannelSettings, AStoredIntervalOutsideTheListSelectsTheFirst) {
  record_.ChannelSettings = {Channel(1, "X", 13486)};
  // The list has 255 entries, so valid indexes run from 0 to 254 and 255 is the first one past the
  // end. OK then stores the 0 that was selected in place of the bad value.
  for (int stored : {300, -2, 255}) {
    record_.MCPInterval = stored;
    CMeasureSettingModel& m = Open();
    EXPECT_EQ(m.IntervalIndex(), 0) << stored;
    ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
    EXPECT_EQ(record_.MCPInterval, 0) << stored;
  }
}

TEST_F(SamplingChannelSettings, TheLongestTimeIsAskedOncePerChange) {
  record_.ChannelSettings = {Channel(1, "X", 13486), Channel(1, "Y", 13487),  Channel(2, "X", 13488),
                             Channel(2, "Z", 13489), Channel(1, "X", 13490),  Channel(1, "Y", 13491),
                             Channel(2, "X", 13492), Channel(-1, "S1", 13500)};
  record_.MCPInterval = 3;
  CMeasureSettingModel& m = Open();
  // Filling eight rows and the interval while opening must cost one query in total, not one per
  // row.
  EXPECT_EQ(core_.maxCalls, 1);
  EXPECT_EQ(m.LongestTime(), QStringLiteral("4321"));
  EXPECT_EQ(m.SamplingTimeText(), QStringLiteral("4321"));
  EXPECT_EQ(core_.lastConfig.MCPInterval, 3);
  EXPECT_EQ(core_.lastConfig.ChannelSettings.size(), 8);
  // The settings passed to the query carry channel numbers just as a written record does, from 0
  // to 7 for eight valid rows.
  EXPECT_EQ(core_.lastConfig.ChannelSettings[7].NCChannelNo, 7);
  m.SelectAxis(0, QStringLiteral("$2-Z"));
  m.OnAxisChanged(0);
  EXPECT_EQ(core_.maxCalls, 2);
  m.SetRowChecked(1, false);
  m.OnChannelChecked();
  m.SelectInterval(10);
  m.OnIntervalChanged();
  EXPECT_EQ(core_.maxCalls, 4);
  // An unchecked row stays in its place in the query with Check 0; the rows after it do not move
  // up.
  EXPECT_EQ(core_.lastConfig.ChannelSettings[1].Check, 0);
  EXPECT_EQ(core_.lastConfig.MCPInterval, 10);
  // A refused query shows 100; a checked time keeps what was typed.
  core_.maxResult = 0;
  m.OnSamplingTimeChecked(true);
  // The typed time is cut to seven characters. The query that follows fails and sets the longest
  // time to 100, but the checked field keeps its text; clearing the check puts the longest time
  // back into it.
  m.SetSamplingTimeText(QStringLiteral("12345678"));
  m.OnSignalChanged();
  EXPECT_EQ(m.LongestTime(), QStringLiteral("100"));
  EXPECT_EQ(m.SamplingTimeText(), QStringLiteral("1234567"));
  m.OnSamplingTimeChecked(false);
  EXPECT_EQ(m.SamplingTimeText(), QStringLiteral("100"));
}

TEST_F(SamplingChannelSettings, SamplingTimeStoredOnlyWhenCheckedAndValid) {
  record_.ChannelSettings = {Channel(1, "X", 13486)};
  // Each tuple holds the stored time, whether the check is set before OK, the typed text and the
  // time written. A stored "0" opens unchecked like an empty one and is written back empty. "x1"
  // is no number, so the longest time from the core, 4321, is written instead.
  for (const auto& [stored, checked, typed, written] :
       {std::tuple{"250", true, "", "250"}, {"0", false, "", ""}, {"", false, "", ""}, {"", true, "x1", "4321"}}) {
    record_.InSamplingTime = stored;
    CMeasureSettingModel& m = Open();
    if (!QString(typed).isEmpty()) {
      m.OnSamplingTimeChecked(true);
      m.SetSamplingTimeText(typed);
    }
    EXPECT_EQ(m.SamplingTimeChecked(), checked) << stored;
    ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
    EXPECT_EQ(record_.InSamplingTime, QString(written)) << stored;
  }
}

TEST_F(SamplingChannelSettings, OkReportsTheWatchFlagAndThePartSystem) {
  nc_ = adjustfake::MakeNc({{"X"}, {"X"}, {"X"}});
  record_.ChannelSettings = {Channel(1, "X", 13511)};
  // AxisSystemNo counts from 1 while the combo index counts from 0, so system 3 is index 2.
  record_.AxisSystemNo = 3;
  CMeasureSettingModel& m = Open();
  EXPECT_TRUE(m.WatchEnabled());
  EXPECT_TRUE(m.HighCycleEnabled());
  EXPECT_EQ(m.Systems(), QStringList({"1", "2", "3"}));
  EXPECT_EQ(m.SystemIndex(), 2);
  m.OnUpdateMonitorText(1, -1);
  ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
  // The watch flag goes two ways on OK: to the host as its parameter and to the core along with
  // the write.
  EXPECT_EQ(host_.settingParams, std::vector<int>{1});
  EXPECT_EQ(core_.lastWithWatch, 1);
  EXPECT_EQ(record_.AxisSystemNo, 3);
  // With no system selected, OK stores system 1 instead of an index that points nowhere.
  m.SelectSystem(-1);
  ASSERT_EQ(m.OnBnClickedOK(), adjustmng::kIdOk);
  EXPECT_EQ(record_.AxisSystemNo, 1);
}

}  // namespace
