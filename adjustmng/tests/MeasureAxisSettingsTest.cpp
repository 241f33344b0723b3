// The axis choices of the measurement wizard and the storing of selections
// and items: entry texts, the parse back into system and axis numbers, the
// program's part system, the same-axis check, the stored order of a
// spindle-synchronisation pair, per-spindle lists and the watched data of a
// measurement repeated.

#include "MeasureWizardFixture.h"

#include "MeasureRecords.h"

namespace {

using namespace measuretest;
using namespace measurewizard;

class MeasureAxisSettings : public MeasureModelTest {};

// Two part systems, two spindles and two PLC axes; the mask 0b10 marks the second system as a
// sub-system, which puts (SUB) into its entries. The special axes go into $1 alone, so $2 shows
// plain axes beside them.
std::unique_ptr<_stNcSysInfo> SyncNc() {
  auto nc = Nc({{"X", "Y", "Z"}, {"X", "Z"}}, 2, 2, 0b10);
  nc->SysAxisLists[0].append(Axis("U", 0, 1, "P1"));      // driven axis of a pair
  nc->SysAxisLists[0].append(Axis("V", 0, 2, "P1"));      // its command axis: never listed
  nc->SysAxisLists[0].append(Axis("W", 1, 3, "G1"));      // member of a group
  nc->SysAxisLists[0].append(Axis("A", 1, 3, QString()));  // member without a name
  return nc;
}

TEST_F(MeasureAxisSettings, EntryTexts) {
  CMeasureWizardModel& m = Make(106, SyncNc());
  m.ShowAxisNameList();
  EXPECT_EQ(m.AxisCombo1().entries, QStringList({"$1-X", "$1-Y", "$1-Z", "$1-U(C1P1)", "$1-W(G1)", "$1-A",
                                                  "$2(SUB)-X", "$2(SUB)-Z"}));
  EXPECT_FALSE(m.ControlOf(kAxisCombo2).visible);

  CMeasureWizardModel& spindles = Make(111, SyncNc());
  spindles.ShowAxisNameList();
  // Spindles come first, then the axes marked 3; the driven axis U, marked 1, and the plain axes
  // stay out.
  EXPECT_EQ(spindles.AxisCombo1().entries, QStringList({"S1", "S2", "$1-W(G1)", "$1-A"}));
  EXPECT_EQ(spindles.AxisCombo2().selected, 1);

  CMeasureWizardModel& plc = Make(112, SyncNc());
  plc.ShowAxisNameList();
  EXPECT_EQ(plc.AxisCombo1().entries, QStringList({"PLC1", "PLC2"}));

  CMeasureWizardModel& tap = Make(117, SyncNc());
  tap.ShowAxisNameList();
  EXPECT_EQ(tap.AxisCombo1().Text(), "$1-Z");  // the first Z of a new measurement
  EXPECT_EQ(tap.AxisCombo2().entries, QStringList({"S1", "S2"}));

  CMeasureWizardModel& c = Make(110, SyncNc());
  c.ShowAxisNameList();
  EXPECT_EQ(c.AxisCombo1().entries, QStringList({"S1", "S2"}));  // no group entry with "S"
}

TEST_F(MeasureAxisSettings, PathEntriesInDeveloperModeOnly) {
  for (const char* mode : {"0", "1", ""}) {
    hooks_.developerMode = QString::fromLatin1(mode);
    CMeasureWizardModel& m = Make(118, Nc({{"X", "Y", "Z"}, {"X", "Z"}}, 1));
    m.ShowAxisNameList();
    QStringList expected{"$1-X", "$1-Y", "$1-Z"};
    // The path entries follow $1's own axes directly, so they shift the entries of later systems:
    // $2-X has index 3 without them and 5 with them.
    if (QLatin1String(mode) == QLatin1String("1")) expected << "$1-XY45" << "$1-XY135";
    expected << "$2-X" << "$2-Z";  // two axes and no Y: no path entries
    EXPECT_EQ(m.AxisCombo1().entries, expected) << mode;
    EXPECT_EQ(m.AxisCombo2().entries, expected) << mode;
  }
}

TEST_F(MeasureAxisSettings, ParseAxisInfoTable) {
  // Result 1 means an axis of a part system, 0 a spindle or PLC axis, -1 a text that could not be
  // resolved. After 0 the system number has not been written, and after -1 the outputs may be
  // partly written: $1-Q leaves system 1, axis -1 and the name Q.
  struct Case {
    const char* text;
    int result, system, axis;
    const char* name;
  };
  // A path entry packs two axis numbers into one value: XY45 gives (2 << 16) | 1 = 131073, with X
  // (1) in the low word and Y (2) in the high one. $9 and $0 fail because the NC has two part
  // systems, numbered from 1.
  const Case cases[] = {
      {"", -1, 7, 7, "-"},
      {"S2", 0, 7, 2, "S2"},
      {"PLC3", 0, 7, 3, "PLC3"},
      {"$1-X", 1, 1, 1, "X"},
      {"$2(SUB)-Z", 1, 2, 2, "Z"},
      {"$1-X(U)", 1, 1, 1, "X"},
      {"$1-XY45", 1, 1, (2 << 16) | 1, "XY45"},
      {"$1-Q", -1, 1, -1, "Q"},
      {"$-X", -1, 7, 7, "-"},
      {"$9-X", -1, 7, 7, "-"},
      {"$0-X", -1, 7, 7, "-"},
      {"$1X", -1, 7, 7, "-"},
  };
  CMeasureWizardModel& m = Make(118, Nc({{"X", "Y", "Z"}, {"X", "Z"}}, 2, 3, 0b10));
  for (const Case& c : cases) {
    int system = 7, axis = 7;
    QString name = QStringLiteral("-");
    EXPECT_EQ(m.ParseAxisInfo(QString::fromLatin1(c.text), system, axis, name), c.result) << c.text;
    EXPECT_EQ(system, c.system) << c.text;
    EXPECT_EQ(axis, c.axis) << c.text;
    EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.text;
  }
}

TEST_F(MeasureAxisSettings, AxisSystemNoAroundSubSystems) {
  // Bit n-1 of the mask marks system n as a sub-system. A chosen axis of a main system decides the
  // result; spindles and sub-system axes are passed over, and if neither box helps, the lowest
  // main system is taken. With 0b011 and two (SUB) choices that is 3.
  struct Case {
    int mask;
    const char *first, *second;
    int system;
  };
  const Case cases[] = {
      {0b000, "", "", 1},          {0b000, "$2-X", "", 2},        {0b010, "$2(SUB)-X", "$3-Y", 3},
      {0b010, "$2(SUB)-X", "", 1}, {0b011, "$2(SUB)-X", "$1(SUB)-X", 3}, {0b000, "S1", "$2-X", 2},
      {0b001, "", "", 2},
  };
  for (const Case& c : cases) {
    CMeasureWizardModel& m = Make(118, Nc({{"X", "Y"}, {"X", "Y"}, {"X", "Y"}}, 1, 0, c.mask));
    m.AxisCombo1() = {{QString::fromLatin1(c.first)}, 0};
    m.AxisCombo2() = {{QString::fromLatin1(c.second)}, 0};
    EXPECT_EQ(m.GetAxisSystemNo(), c.system) << c.mask << " " << c.first << " " << c.second;
  }
  // Both systems are marked as sub-systems, so no main system is left and the result is -1, which
  // must not be used as a system number.
  CMeasureWizardModel& m = Make(101, Nc({{"X"}, {"X"}}, 1, 0, 0b11));
  EXPECT_EQ(m.GetMinMainSysNo(), -1);
  int single = 0;
  EXPECT_EQ(m.IsSingleSystem(single), 1);
  EXPECT_EQ(single, 0);
}

TEST_F(MeasureAxisSettings, CircleWithOneAxisTwice) {
  CMeasureWizardModel& m = Start(101, Nc({{"X", "Y", "Z"}}, 1));
  m.AxisCombo2().selected = 0;  // X and X
  // 0 sets no bits, so one axis chosen twice is stored without a message. 3 also sets bit 0, the
  // check that refuses it with 20520.
  EXPECT_EQ(m.SaveSettingData(0, 0), 1);
  EXPECT_TRUE(prompter_.shown.empty());
  EXPECT_EQ(m.SaveSettingData(0, 3), 0);
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20520});
  // Bit 1 puts the pair into its stored order, also in the boxes.
  m.AxisCombo1().selected = 1;
  m.AxisCombo2().selected = 0;
  EXPECT_EQ(m.SaveSettingData(0, 3), 1);
  auto* circle = Object<_stMeasureCircleData>();
  EXPECT_EQ(circle->Header.DlgAxisNameFir, "$1-X");
  EXPECT_EQ(circle->Header.AxisNo2, 2);
  EXPECT_EQ(m.AxisCombo1().Text(), "$1-X");
  m.AxisCombo1().selected = -1;
  EXPECT_EQ(m.SaveSettingData(0, 0), 0);
  EXPECT_EQ(prompter_.Numbers().last(), 20517);
}

// The stored order is no plain sort. S1 and S2 end as S1, S2 from either side, but SA and SB are
// turned around in both directions, so storing such a pair again from its stored order would turn
// it back. SB goes ahead of A, while W stays ahead of spindle S1.
TEST_F(MeasureAxisSettings, SynchronisationOrderTable) {
  struct Case {
    const char *a, *b, *first, *second;
  };
  const Case cases[] = {
      {"S2", "S1", "S1", "S2"},           {"S1", "S2", "S1", "S2"},           {"$1-W", "S1", "$1-W", "S1"},
      {"$1-SA", "$1-SB", "$1-SB", "$1-SA"}, {"$1-SB", "$1-SA", "$1-SA", "$1-SB"}, {"$1-A", "$1-SB", "$1-SB", "$1-A"},
  };
  for (const Case& c : cases) {
    CMeasureWizardModel& m = Make(111, Nc({{"W", "A", "SA", "SB"}}, 2));
    m.AxisCombo1() = {{QString::fromLatin1(c.a), QString::fromLatin1(c.b)}, 0};
    m.AxisCombo2() = {{QString::fromLatin1(c.a), QString::fromLatin1(c.b)}, 1};
    ASSERT_EQ(m.SaveSettingData(0, 2), 1) << c.a << " " << c.b;
    auto* syn = Object<_stSPAxisSynInfo>();
    EXPECT_EQ(syn->Header.DlgAxisNameFir, QString::fromLatin1(c.first)) << c.a << " " << c.b;
    EXPECT_EQ(syn->Header.DlgAxisNameSec, QString::fromLatin1(c.second)) << c.a << " " << c.b;
  }
  CMeasureWizardModel& m = Make(111, Nc({{"X"}}, 2));
  m.AxisCombo1() = {{"S1", "S2"}, 0};
  m.AxisCombo2() = {{"S1", "S2"}, 1};
  EXPECT_EQ(m.SaveSettingData(0, 1), 0);
  EXPECT_EQ(prompter_.Numbers().last(), 20514);
}

// With one spindle the list has three rows, yet both M code fields are stored, as empty texts.
// Speed and program end hold one plain value without the @@ that separates spindles.
TEST_F(MeasureAxisSettings, SpindleSpeedOnOneSpindleStoresEmptyMCodes) {
  CMeasureWizardModel& m = Start(109, Nc({{"X"}}, 1));
  EXPECT_EQ(m.ItemList().RowCount(), 3);
  auto* speed = Object<_stSPMeasureSpeedData>();
  EXPECT_EQ(speed->SPRotateCommandM, "");
  EXPECT_EQ(speed->SPStopCommandM, "");
  EXPECT_EQ(speed->SPSpeed, "500");
  EXPECT_EQ(speed->ProgramEnd, "30");
}

TEST_F(MeasureAxisSettings, PerSpindleElements) {
  // A per-spindle field holds one element per spindle of the NC, joined by @@. The spindle chosen
  // in the first box gets the value, and a missing element gets the last argument.
  struct Case {
    const char* spindle;
    const char* before;
    const char* after;
  };
  // Setting 7 with filler 5 on two spindles: S1 on an empty field gives 7@@5, and S2 on 1@@2@@3
  // gives 1@@7, so the surplus third element is dropped. S0 and S3 name no spindle of this NC, and
  // the field stays as it was.
  const Case cases[] = {{"S1", "", "7@@5"}, {"S2", "1@@2@@3", "1@@7"}, {"S3", "1@@2", "1@@2"}, {"S0", "1@@2", "1@@2"},
                        {"", "1@@2", "1@@2"}};
  for (const Case& c : cases) {
    CMeasureWizardModel& m = Make(109, Nc({{"X"}}, 2));
    m.AxisCombo1() = {{QString::fromLatin1(c.spindle)}, 0};
    QString field = QString::fromLatin1(c.before);
    m.SetSettingDataStr(field, "7", "5");
    EXPECT_EQ(field, QString::fromLatin1(c.after)) << c.spindle << " " << c.before;
  }
  CMeasureWizardModel& m = Start(109, Nc({{"X"}}, 2));
  m.AxisCombo1() = {{"S3"}, 0};
  const QStringList before = Column(m.ItemList(), 1);
  m.SetCurrentList(kItemList);
  m.OnListSetValue((0 << 16) + 1, "900");
  EXPECT_EQ(Object<_stSPMeasureSpeedData>()->SPSpeed, "500@@500");
  EXPECT_NE(Column(m.ItemList(), 1), before);  // the cell shows the edit; nothing stored for S3
}

TEST_F(MeasureAxisSettings, ArbitraryProgramOrderKeepsPathEntriesFirst) {
  hooks_.developerMode = "1";
  CMeasureWizardModel& m = Start(118, Nc({{"X", "Y", "Z"}}, 1));
  m.AxisCombo1().Select("$1-XY45");
  m.AxisCombo2().Select("$1-X");
  // XY45 packs to 131073 and X is 1, so ordering by number alone would put X first; a path entry
  // keeps the first place. Z (3) and X (1) below do change places.
  EXPECT_EQ(m.SaveSettingData(0, 3), 1);
  EXPECT_EQ(Object<_stOptionOrgData>()->Header.DlgAxisNameFir, "$1-XY45");
  m.AxisCombo1().Select("$1-Z");
  EXPECT_EQ(m.SaveSettingData(0, 3), 1);
  EXPECT_EQ(Object<_stOptionOrgData>()->Header.DlgAxisNameFir, "$1-X");
  EXPECT_EQ(Object<_stOptionOrgData>()->Speed, "5000");
  EXPECT_EQ(Object<_stOptionOrgData>()->RunDirection, "0");  // stored as its value
}

TEST_F(MeasureAxisSettings, WatchDataOfARepeatedMeasurement) {
  CMeasureWizardModel& m = Make(106);
  _stMeasurementCommonData* common = node_->GetAdjMeasureCommonInfoPtr();
  _stChannelSetting first, second, other;
  first.SysNo = second.SysNo = 1;
  first.AxisName = second.AxisName = "X";
  // Channels match a watch entry by system number and axis name, and then by type: 13511 fills the
  // first two fields and 13512 the last two, each with MONType and MONRate. The channel of type
  // 13488 has the same axis, but its 99 must not show up.
  first.CuverType = 13511;
  first.MONType = "11";
  first.MONRate = "2";
  second.CuverType = 13512;
  second.MONType = "12";
  second.MONRate = "4";
  other = first;
  other.CuverType = 13488;
  other.MONType = "99";
  common->ChannelSettings = {first, second, other};
  _stWatchOutData x, y;
  x.WatchSysNo = y.WatchSysNo = 1;
  x.WatchAxisName = "X";
  y.WatchAxisName = "Y";
  common->WatchList = {x, y};
  m.SetResamplingWatchDataParams();
  const _stVersionInfo& v = common->WatchList[0].WatchValues2;
  EXPECT_EQ(QStringList({v.UICreateVersion, v.UIChangeVersion, v.CoreCreateVersion, v.CoreChangeVersion}),
            QStringList({"11", "2", "12", "4"}));
  EXPECT_EQ(common->WatchList[1].WatchValues2.UICreateVersion, "");
  EXPECT_EQ(m.WatchChanged(), 1);
  first.Check = 1;
  // Entries are counted, not distinct channels: first is ticked and passed twice, second is not
  // ticked, which gives 2.
  EXPECT_EQ(CMeasureWizardModel::GetValidChannelNum({first, second, first}), 2);
}

TEST_F(MeasureAxisSettings, TapErrorChannelAndDSeries) {
  core_.tapType = 1;
  CMeasureWizardModel& m = Make(117, Nc({{"X", "Z"}}, 2));
  m.ShowAxisNameList();
  _stMeasurementCommonData* common = node_->GetAdjMeasureCommonInfoPtr();
  _stChannelSetting ok, bad;
  ok.Check = bad.Check = 1;
  ok.AxisName = bad.AxisName = "S1";
  ok.CuverType = 13488;
  bad.CuverType = 13497;
  common->ChannelSettings = {ok, bad};
  EXPECT_EQ(m.GetTapErrorSamplingCH(), 0);  // the tap type is still 0
  Object<_stMeasureTapData>()->TapType = 1;
  // 2 is the place of the 13497 channel counted from 1, which leaves 0 free to mean that there is
  // none.
  EXPECT_EQ(m.GetTapErrorSamplingCH(), 2);
  EXPECT_EQ(m.IsZK5DSeriesAxis(), 1);  // the spindles have D drives
  nc_->NCType = "YQ30";
  EXPECT_EQ(m.IsZK5DSeriesAxis(), 0);
}

}  // namespace
