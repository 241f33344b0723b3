// Node services beside the kinds: torque axes and the drive/motor match,
// lost-motion test programs, node texts, axis names of a node and of its
// NC, saved parameter lists.

#include "KYR2ViewOneTimeAdjustData.h"

#include "DriveMotorTable.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"
#include "WildcardMatch.h"

#include <gtest/gtest.h>

namespace {

using projecttest::Axis;
using projecttest::MakeNc;

// A using-declaration changes nothing but the access, so the tests run the node's own code and not
// a replacement.
class InfoNode : public nodetest::TestNode {
 public:
  using TestNode::TestNode;
  using CKYR2ViewOneTimeAdjustData::BuildSaveParams;
  using CKYR2ViewOneTimeAdjustData::DivisionAxisName;
  using CKYR2ViewOneTimeAdjustData::GetArbitraryPrgParamPValue;
  using CKYR2ViewOneTimeAdjustData::GetFullAxisNameFromStruct;
  using CKYR2ViewOneTimeAdjustData::ParseAxisName;
};

// System 1: X, Y driven by V (shown "YS"), V, Z; system 2 (a sub-system): X, C; spindles and PLC axes.
std::unique_ptr<_stNcSysInfo> TwoSystemNc() {
  // The new lists keep the sizes 4 and 2 passed to MakeNc. They must stay in step with the stored
  // counts, which the lookups by position build on.
  auto nc = MakeNc({4, 2}, 2, 2);
  nc->SysAxisLists[0] = {Axis("X"), Axis("Y", "Y", 1, "YS"), Axis("V", "YS", 2), Axis("Z")};
  nc->SysAxisLists[1] = {Axis("X"), Axis("C")};
  // Bit 1 stands for the second part system, counted from 0; this is why its axes show as
  // "$2(SUB)-X" below while those of system 1 have no such mark.
  nc->NcSubSysInfo = 0x2;
  return nc;
}

// The node works on the caller's NC record and does not own it, so the record has to outlive the
// node; tests that change it afterwards see the change through the node. Tests that need no NC
// pass null.
std::unique_ptr<InfoNode> MakeInfoNode(_stNcSysInfo* nc, int type) {
  auto node = std::make_unique<InfoNode>(nc);
  node->SetOpenDataMap(NodeKindCodeTable);
  node->SetOnetimeBasicInfo(1, type, QString::fromLatin1(nodetest::kDisplayName), nullptr);
  return node;
}

using nodetest::Channel;

TEST(WildcardMatch, StarAndQuestionMarkOverTheWholeText) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // A "?" stands for one character or none: "A?B" takes "AB" and "AXB" but not "AXXB". Characters
  // special to regular expressions, such as ".", "+", "(" and "[", match only themselves. In
  // "*-?0*" against "KVD-20A" the first star takes "KVD", the "?" takes "2" and the last star "A".
  const Case cases[] = {
      {"KVD*", "KVD-20A", true}, {"KVD*", "KV", false},       {"KVD-20A", "KVD-20A", true},
      {"KVD-20A", "KVD-20AB", false}, {"KVD-20A", "XKVD-20A", false}, {"A?B", "AB", true},
      {"A?B", "AXB", true},     {"A?B", "AXXB", false},        {"*", "", true},
      {"", "", true},           {"", "x", false},              {"K.1*", "Kx1", false},
      {"K.1*", "K.1z", true},   {"K+2", "K+2", true},          {"K+2", "KK2", false},
      {"K(3)*", "K(3)-Z", true}, {"K(3)*", "K3-Z", false},     {"K[", "K[", true},
      {"*-?0*", "KVD-20A", true}, {"a*b*c", "aXbYbc", true},   {"a*b*c", "aXbYbd", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchWildcard(QString::fromLatin1(c.pattern), QString::fromLatin1(c.text)), c.match)
        << c.pattern << " / " << c.text;
  }
}

TEST(TorqueSettings, DriveAndMotorMatchThePatternsLiterallyButTheWildcards) {
  // An entry is a shown name, a drive pattern and its motors, again as name and pattern. Matching
  // goes by the patterns; the names are what the node puts in their place.
  const QList<_stDirverMotorInfo> entries = {
      {"KVD.1 series", "KVD.1*", {{"M-A", "KVM-1?4"}}},
      {"KVD+2 drive", "KVD+2", {{"M-X", "KVM-9"}, {"M-B", "KVM(2)*"}}},
      {"Plain", "KVD-20A", {{"M-C", "KVM-104"}}},
  };
  struct Case {
    const char* drive;
    const char* motor;
    int row;
    int motorIndex;
  };
  // A row counts only when drive and motor both match. "KVD.1A" fits row 0, but "KVM-1234" has two
  // characters where "KVM-1?4" allows one at most, so both indices stay -1. "KVM(2)-Z" fails the
  // first motor of row 1 and fits the second, giving 1 and 1.
  const Case cases[] = {
      {"KVDx1A", "KVM-104", -1, -1}, {"KVD.1A", "KVM-14", 0, 0},   {"KVD.1A", "KVM-1234", -1, -1},
      {"KVD+2", "KVM(2)-Z", 1, 1},   {"KVDD2", "KVM(2)", -1, -1},   {"KVD-20A", "KVM-104", 2, 0},
      {"KVD-20AB", "KVM-104", -1, -1}, {"", "KVM-104", -1, -1},     {"KVD-20A", "", -1, -1},
  };
  for (const Case& c : cases) {
    _stTorqueSettingInfo setting;
    setting.TorqueDirverName = QString::fromLatin1(c.drive);
    setting.TorqueMotorName = QString::fromLatin1(c.motor);
    int row = -1;
    int motor = -1;
    EXPECT_EQ(CKYR2ViewOneTimeAdjustData::MatchDirverMotorInfo(entries, setting, row, motor), c.row >= 0 ? 1 : 0)
        << c.drive << " " << c.motor;
    EXPECT_EQ(row, c.row) << c.drive;
    EXPECT_EQ(motor, c.motorIndex) << c.drive;
  }

  // Through the node: the table's names replace the axis's; no match empties them.
  auto nc = TwoSystemNc();
  auto node = MakeInfoNode(nc.get(), 106);
  _stDirveMotorData table;
  table.m_drives = entries;
  // The two-field row and the empty one check that the lookup copes with rows too short to hold a
  // motor.
  table.m_lines = {{"Plain", "KVD-20A", "M-C", "KVM-104"}, {"Short", "x"}, {}};
  _stTorqueSettingInfo setting;
  node->GetTorqueSettingInfo("$1-X", setting);
  EXPECT_EQ(setting.TorqueDirverName, "KVD-20A") << "without a table the axis's names stay";
  node->SetDirverMotorData(&table);
  node->GetTorqueSettingInfo("$1-X", setting);
  EXPECT_EQ(setting.TorqueAxisName, "$1-X");
  EXPECT_EQ(setting.TorqueDirverName, "Plain");
  EXPECT_EQ(setting.TorqueMotorName, "M-C");
  ASSERT_NE(node->GetDirverMotorData(setting), nullptr);
  EXPECT_EQ(node->GetDirverMotorData(setting)->value(3), "KVM-104");
  setting.TorqueDirverName = "Short";
  setting.TorqueMotorName = "x";
  EXPECT_EQ(node->GetDirverMotorData(setting), nullptr) << "a row without a motor field";
  // These names fit no pattern: the "+" in "KVD+2" is literal and does not repeat the "D". A miss
  // clears both names and also sets the vertical type from 3 back to -1, so no old choice
  // survives.
  setting.TorqueDirverName = "KVDD2";
  setting.TorqueMotorName = "KVM(2)";
  setting.TorqueVerDataType = 3;
  node->GetMatchDirverMotorInfo(setting);
  EXPECT_TRUE(setting.TorqueDirverName.isEmpty());
  EXPECT_TRUE(setting.TorqueMotorName.isEmpty());
  EXPECT_EQ(setting.TorqueVerDataType, -1);
}

TEST(TorqueSettings, AxesWithAChannelPairAndTheirVerticalTypes) {
  // The curve type alone does not decide: 13496 gives 1 beside 13493 but 0 beside 13497, with the
  // same last argument.
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsTorqueCurve(13496, 13493, 1), 1);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsTorqueCurve(13496, 13497, 1), 0);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsTorqueCurve(13497, 1, 0), 1);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsTorqueCurve(13400, 0, 0), 0);

  auto nc = TwoSystemNc();
  auto node = MakeInfoNode(nc.get(), 106);
  // A reference to the node's own list, so the later append and clear change what the node sees.
  QList<_stChannelSetting>& channels = node->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  // Only X ends up listed. Y has a single channel, and the one channel of Z is switched off below.
  channels = {Channel(1, "X", 13493), Channel(1, "Y", 13493), Channel(1, "X", 13497), Channel(-1, "S1", 13493),
              Channel(-1, "S1", 13496), Channel(1, "Z", 13496)};
  channels[5].Check = 0;
  QStringList names;
  node->GetTorqueAxisName(names, 0);
  EXPECT_EQ(names, QStringList{"$1-X"});
  // The list is refilled and not extended: a second call with the same QStringList still leaves
  // one name.
  node->GetTorqueAxisName(names, 1);
  EXPECT_EQ(names, QStringList{"$1-X"}) << "a torque channel of type 13493 makes the parameters valid";
  EXPECT_EQ(node->GetDefaultTorqueVertType("$1-X"), 1);
  // With a 13496 channel on the axis the default type changes from 1 to 0, and type 0 then yields
  // this channel. An axis without channels gives -1.
  channels.append(Channel(1, "X", 13496));
  EXPECT_EQ(node->GetDefaultTorqueVertType("$1-X"), 0);
  EXPECT_EQ(node->GetDefaultTorqueVertType("$1-Q"), -1);
  ASSERT_NE(node->GetTorqueChannelSetting("$1-X", 1), nullptr);
  EXPECT_EQ(node->GetTorqueChannelSetting("$1-X", 1)->CuverType, 13493);
  EXPECT_EQ(node->GetTorqueChannelSetting("$1-X", 0)->CuverType, 13496);
  EXPECT_EQ(node->GetTorqueChannelSetting("", 0), nullptr);

  // The node's torque data: the axes, the table's entries and the vertical
  // types of the current axis (2 and 3 once its drive is in the table).
  _stDirveMotorData table;
  table.m_drives = {{"Plain", "KVD-*", {{"M-C", "KVM-*"}}}};
  node->SetDirverMotorData(&table);
  _stAllChCurveSettings* current = node->GetCurveSettings(CURVE_TORQUE);
  current->TorqueAxisName = "$1-X";
  // "Other" is no name in the table, so just the types 0 and 1 are offered. With "Plain" 2 and 3
  // join them; here the drive is found by its shown name, as "Plain" would not fit the pattern
  // "KVD-*".
  current->TorqueDirverName = "Other";
  node->InitTorqueSettingInfo();
  const _stTorqueSettingData* data = node->GetTorqueSettingData();
  EXPECT_EQ(data->Texts, QStringList{"$1-X"});
  ASSERT_EQ(data->Drivers.size(), 1);
  EXPECT_EQ(data->Values, (QList<int>{0, 1}));
  current->TorqueDirverName = "Plain";
  // The 9 shows that old content of the list is dropped.
  QList<int> types{9};
  node->GetTorqueVertDataType(types);
  EXPECT_EQ(types, (QList<int>{0, 1, 2, 3}));
  // The table is declared after the node and so destroyed before it; the pointer is taken back
  // first.
  node->SetDirverMotorData(nullptr);

  // No usable axis: the setting is emptied and the curve settings marked changed.
  channels.clear();
  // The status is put to 0 so that the 1 read at the end can come only from
  // VerifyTorqueCurveSetting.
  node->SetDataStatus(kStatusCurveSettings, 0, 0);
  node->VerifyTorqueCurveSetting();
  const _stAllChCurveSettings* torque = node->GetCurveSettings(CURVE_TORQUE);
  EXPECT_TRUE(torque->TorqueAxisName.isEmpty());
  EXPECT_EQ(torque->TorqueVerDataType, -1);
  EXPECT_EQ(node->GetDataStatus(kStatusCurveSettings), 1);
}

TEST(LMCPrograms, JoinedAndSplitByProgramNumber) {
  auto node = MakeInfoNode(nullptr, 102);
  _stMeasurementCommonData& common = *node->GetAdjMeasureCommonInfoPtr();
  _stLMCProgram programs;
  programs.PrgAttachText = "att";
  node->SaveLMCPrg(&programs);
  // Four "number:text" items, each closed by "@@", stand in the order low 1, low 2, high 1, high
  // 2. Empty programs still write their separators. The attached text is not part of this string,
  // yet ParseLMCPrg brings it back.
  EXPECT_EQ(common.TestProgramData, ":@@:@@:@@:@@");
  _stLMCProgram back;
  back.LowPrgText1 = "old";
  node->ParseLMCPrg(&back);
  EXPECT_TRUE(back.LowPrgText1.isEmpty()) << "empty numbers fill no slot";
  EXPECT_EQ(back.PrgAttachText, "att");

  programs = {"99999996", "L1 text", "99999997", "L2", "99999998", "H1", "KYROLITHH2", "H2", "a"};
  node->SaveLMCPrg(&programs);
  EXPECT_EQ(common.TestProgramData, "99999996:L1 text@@99999997:L2@@99999998:H1@@KYROLITHH2:H2@@");
  node->ParseLMCPrg(&back);
  EXPECT_EQ(back.LowPrgText1, "L1 text");
  EXPECT_EQ(back.HighPrgNo2, "KYROLITHH2");
  EXPECT_EQ(back.HighPrgText2, "H2");

  struct Case {
    const char* stored;
    const char* l1;
    const char* l2;
    const char* h1;
  };
  // The text is cut at "@@" and each item at ":". The first low slot answers to two numbers,
  // 99999996 and KYROLITHL1. In the second case the four items looked at carry unknown numbers, so
  // no slot is filled.
  const Case cases[] = {
      {"99999998:G1 H@@KYROLITHL1:G1 L@@", "G1 L", "", "G1 H"},   // the number, not the place, names the slot
      {"1:a@@2:b@@3:c@@4:d@@99999996:late@@", "", "", ""},        // a fifth item is never looked at
      {"99999996:A@@99999997:B", "A", "B", ""},                    // without the final "@@"
      {"99999996:A@@broken@@99999997:B@@", "", "", ""},            // an item without ":" empties all
      {"99999996:A@@99999996:B@@", "B", "", ""},                   // a later item replaces an earlier
  };
  for (const Case& c : cases) {
    common.TestProgramData = QString::fromLatin1(c.stored);
    common.TestPrgText3 = "x";
    back = _stLMCProgram();
    node->ParseLMCPrg(&back);
    EXPECT_EQ(back.LowPrgText1, QString::fromLatin1(c.l1)) << c.stored;
    EXPECT_EQ(back.LowPrgText2, QString::fromLatin1(c.l2)) << c.stored;
    EXPECT_EQ(back.HighPrgText1, QString::fromLatin1(c.h1)) << c.stored;
  }
  common.TestProgramData.clear();
  // An empty text differs from a broken one: a broken one empties the slots, an empty one returns
  // before touching them.
  back.LowPrgText1 = "kept";
  node->ParseLMCPrg(&back);
  EXPECT_EQ(back.LowPrgText1, "kept") << "an empty stored text leaves the record";
  // The same programs saved on a node of type 101 store nothing, while the node of type 102 above
  // took them.
  auto other = MakeInfoNode(nullptr, 101);
  other->SaveLMCPrg(&programs);
  EXPECT_TRUE(other->GetAdjMeasureCommonInfoPtr()->TestProgramData.isEmpty());
}

TEST(NodeTexts, KindNamesTestAxesAndComparedNodes) {
  auto circle = MakeInfoNode(nullptr, 101);
  // The type asked for is the argument and not the node's own, which is 101 here; an unknown type
  // gives an empty text.
  EXPECT_EQ(circle->GetAdjustDataType(102), "LMC");
  EXPECT_TRUE(circle->GetAdjustDataType(999).isEmpty());
  EXPECT_TRUE(circle->GetTestName(2).isEmpty());
  auto syn = MakeInfoNode(nullptr, 111);
  // The cast is unchecked, so the struct must be the one belonging to the type given to
  // MakeInfoNode. The same holds for the other casts of GetAdjustDataObject in these tests.
  static_cast<_stSPAxisSynInfo*>(syn->GetAdjustDataObject())->Header.DlgAxisNameSec = "S2";
  EXPECT_EQ(syn->GetTestName(2), "S2");

  _stNodeMsg msg{3, NODEKIND_TIME, 1};
  _stCompareNodeData record;
  record.NodeName = "X_003";
  record.ProjectName = "proj";
  // Compared nodes are stored under the packed key, so the lookup has to be made with the same
  // three values. A message with a -1 in it packs to -1 and finds nothing.
  circle->GetCompareMap().insert(ChangeNodeInfoToKey(msg), record);
  EXPECT_TRUE(circle->GetNodeInfo(msg).isEmpty()) << "no sampled data";
  char data[] = "t\n";
  circle->GetCompareMap()[ChangeNodeInfoToKey(msg)].SampledData = data;
  EXPECT_EQ(circle->GetNodeInfo(msg), "proj (X_003)");
  EXPECT_TRUE(circle->GetNodeInfo(_stNodeMsg{3, -1, 1}).isEmpty());
  // The record points at an array on the stack that is gone before the node is, so the pointer is
  // taken out first.
  circle->GetCompareMap()[ChangeNodeInfoToKey(msg)].SampledData = nullptr;
}

TEST(NodeAxisNames, FullNamesRecordsAndParsing) {
  auto nc = TwoSystemNc();
  auto node = MakeInfoNode(nc.get(), 117);
  // Both indices count from 0. The part in brackets names V, the axis that drives Y, and not the
  // sync name "YS".
  EXPECT_EQ(node->GetFullAxisName(0, 1), "$1-Y(V)");
  EXPECT_EQ(node->GetFullAxisName(1, 0), "$2(SUB)-X");
  EXPECT_TRUE(node->GetFullAxisName(1, 2).isEmpty());
  // The result points into the NC record itself and is no copy, so it is valid only as long as the
  // axis lists are not replaced.
  EXPECT_EQ(node->GetAxisInfoByFullAxisName("$1-Y"), &nc->SysAxisLists[0][1]) << "the (V) part is cut";
  EXPECT_EQ(node->GetAxisInfoByFullAxisName("PLC2"), &nc->PLCAxisList[1]);
  EXPECT_EQ(node->GetAxisInfoByFullAxisName("$1-Q"), nullptr);
  // With this NC type the "$1-" prefix is dropped. The type is put back because the checks below
  // expect the prefix.
  nc->NCType = "ROZ";
  EXPECT_EQ(node->GetFullAxisName(0, 1), "Y(V)");
  nc->NCType = "ZK50V";

  QString first = "a";
  QString second = "b";
  // Without brackets the second text keeps its old value, here "b"; a caller who needs it empty
  // must clear it first. "$1-X2(X)" loses its prefix and splits into "X2" and "X".
  InfoNode::DivisionAxisName("$1-X", first, second);
  EXPECT_EQ(first, "X");
  EXPECT_EQ(second, "b");
  InfoNode::DivisionAxisName("$1-X2(X)", first, second);
  EXPECT_EQ(first, "X2");
  EXPECT_EQ(second, "X");

  _stChannelSetting channel;
  channel.ChannelText = "(SUB)";
  node->ParseAxisName("$1-Y", &channel);
  EXPECT_EQ(channel.SysNo, 1);
  EXPECT_EQ(channel.AxisName, "Y");
  EXPECT_EQ(channel.ChannelText, "(SUB)") << "kept, never cleared";
  node->ParseAxisName("S2", &channel);
  EXPECT_EQ(channel.SysNo, -1);

  struct Case {
    const char* text;
    int result;
    int system;
    int axis;
  };
  nc->SysAxisLists[0][1].szAxisName = "Y";
  // The start value -9 shows which outputs were written: "X" has no system part and leaves the
  // system alone, the empty text leaves both. "XY45" packs two axis numbers, the first in the low
  // 16 bits: X is 1 and Y is 2, so 0x00020001. System 2 has no Y, so its high half is -1, or
  // 0xFFFF, and the result is 0. "PLC10" gives 10 although the NC has two PLC axes, as the number
  // comes from the text alone.
  const Case cases[] = {
      {"PLC10", 1, -9, 10}, {"S2", 1, -9, 2}, {"$1-Z", 1, 1, 4}, {"$1-XY45", 1, 1, 0x00020001},
      {"$2-XY45", 0, 2, static_cast<int>(0xFFFF0001u)}, {"$1-Q", 0, 1, -1}, {"X", 0, -9, 0}, {"", 0, -9, -9},
  };
  for (const Case& c : cases) {
    int system = -9;
    int axis = -9;
    QString name;
    EXPECT_EQ(node->ParseAxisInfo(QString::fromLatin1(c.text), system, axis, name), c.result) << c.text;
    EXPECT_EQ(system, c.system) << c.text;
    EXPECT_EQ(axis, c.axis) << c.text;
  }
  EXPECT_EQ(node->IsSYNAxis("$1-Y(V)", 1, 2), 0) << "the sync name is YS";
  EXPECT_EQ(node->IsSYNAxis("$1-Y(YS)", 1, 2), 1);

  _stChannelSetting spindle = Channel(-1, "S1", 0);
  EXPECT_EQ(node->IsWhileOrSPAxis(&spindle), 1);
  _stChannelSetting axis = Channel(1, "Z", 0);
  EXPECT_EQ(node->IsWhileOrSPAxis(&axis), 0);
  nc->SysAxisLists[0][3].iAxisType = 1;
  EXPECT_EQ(node->IsWhileOrSPAxis(&axis), 1);

  QList<_stNCAxisInfo> rows;
  EXPECT_EQ(node->GetNCAxisInfo(rows), 1);
  // The six NC axes come first, so rows[4] is the first axis of system 2. Rows 6 and 7 are one
  // group of two, although the fixture has two such groups.
  ASSERT_EQ(rows.size(), 8);
  EXPECT_EQ(rows[4].SystemNo, 2);
  EXPECT_EQ(rows[6].Kind, 2);
  EXPECT_EQ(rows[7].AxisNo, 2);
}

TEST(NodeAxisNames, AxisTextsOfEachKindAndCommonParameters) {
  auto nc = TwoSystemNc();
  auto tap = MakeInfoNode(nc.get(), 117);
  auto* t = static_cast<_stMeasureTapData*>(tap->GetAdjustDataObject());
  t->SystemNo1 = 1;
  t->AxisName1 = "Z";
  t->AxisName2 = "S1";
  QStringList texts{"kept"};
  // GetAxisInfo appends to the list, which is why "kept" survives; GetSampleAxisName further down
  // replaces the content.
  EXPECT_EQ(tap->GetAxisInfo(&texts), 1);
  EXPECT_EQ(texts, (QStringList{"kept", "$1-Z", "S1"}));
  // A second argument of 1 stores the first axis and 0 the second.
  tap->SaveFullAxisName("$1-Z(W)", 1);
  tap->SaveFullAxisName("S2", 0);
  EXPECT_EQ(t->DlgAxisNameFir, "$1-Z(W)");
  EXPECT_EQ(t->AxisName2, "S2");
  tap->GetSampleAxisName(texts);
  EXPECT_EQ(texts, (QStringList{"$1-Z(W)", "S2"}));
  EXPECT_EQ(tap->GetAxisInfo(nullptr), 0);

  auto lmc = MakeInfoNode(nc.get(), 102);
  auto* l = static_cast<_stCircleFlatInfo*>(lmc->GetAdjustDataObject());
  l->SystemNo = 2;
  l->HorizonAxisName = "X";
  l->VerticalAxisName = "C";
  lmc->GetSampleAxisName(texts);
  // System 2 is marked as a sub-system in the NC, but these names are put together without
  // "(SUB)".
  EXPECT_EQ(texts, (QStringList{"$2-X", "$2-C"}));
  auto forth = MakeInfoNode(nc.get(), 106);
  forth->SaveFullAxisName("$1-X(2)", 0);
  const auto* f = static_cast<_stForthSpeedData*>(forth->GetAdjustDataObject());
  EXPECT_EQ(f->AxisName1, "$1-X(2)");
  EXPECT_EQ(f->ForthFullAxisName, "$1-X(2)");
  EXPECT_EQ(InfoNode::GetFullAxisNameFromStruct(-1, "S1", ""), "S1");

  // Values per NC axis joined by "&": X Y V Z of system 1, X C of system 2, then PLC and spindles.
  tap->SetCommonParamInfo("#2201:1&2&3&4&5&6&7&8&9&10,#2202:1&1&1&1&1&1&1&1&1&1,#2218:0&9&9&9&9&9&9&9&9&9,");
  _stCommonParam values;
  EXPECT_EQ(tap->GetAxisCommonParam("$1-Y", values), 1);
  // The value is picked by the axis's position over all part systems: Y of system 1 has index 1
  // and reads "2"; C of system 2 follows the four axes of system 1 with index 5 and reads "6".
  EXPECT_EQ(values.Param2201, "2");
  EXPECT_EQ(values.Param2218, "9");
  EXPECT_EQ(tap->GetAxisCommonParam("$2-C", values), 1);
  EXPECT_EQ(values.Param2201, "6");
  EXPECT_EQ(tap->IsTorqueCurveParamValid("$1-Y"), 1);
  EXPECT_EQ(tap->IsTorqueCurveParamValid("$1-X"), 0) << "its #2218 is 0";
  tap->SetCommonParamInfo("#2201:1&2,#2202:1&1,#2218:1&1,");
  EXPECT_EQ(tap->GetAxisCommonParam("$2-C", values), 0) << "index 5 beyond two values";
  // The parameters are expected in the order #2201, #2202, #2218. The first two are swapped here,
  // so #2201 keeps "1&2" from the call before, while #2218 stands in its place and is taken.
  tap->SetCommonParamInfo("#2202:7,#2201:8,#2218:5,");
  QList<_stCommonParamInfo> rows;
  tap->GetCommonParamInfo(rows);
  EXPECT_EQ(*rows[0].Value, "1&2") << "names are matched by position";
  EXPECT_EQ(*rows[2].Value, "5");
}

TEST(SavedParamLists, ArbitraryProgramListOfTheNcSeries) {
  auto node = MakeInfoNode(nullptr, 118);
  _stArbitraryPrgParams block;
  int kind = -1;
  // Writes through the untyped pointer without a check. An unknown name gives null, as
  // "accelaration" does below, so pass only names the block has.
  const auto set = [&](const char* key, const char* value) {
    *static_cast<QString*>(InfoNode::GetArbitraryPrgParamPValue(key, kind, &block)) = QString::fromLatin1(value);
  };
  set("#1206", "1000");
  set("#1442", "2");
  const QString zk5 = "ZK50V";
  // Parameters without a value are left out, so a block with two filled fields gives two items.
  EXPECT_EQ(node->BuildSaveParams(&block, &zk5), "#1206:1000,#1442:2,");
  EXPECT_TRUE(node->BuildSaveParams(&block, nullptr).isEmpty());
  for (const char* key : {"#8021", "#8019", "#1570", "#1267bit0", "#12066", "#2631FIR", "#2010FIR"}) set(key, "5");
  const QString zk5List = node->BuildSaveParams(&block, &zk5);
  for (const char* key : {"#8021:", "#8019:", "#1570:", "#1267bit0:", "#2010FIR:"}) {
    EXPECT_FALSE(zk5List.contains(key)) << key;
  }
  EXPECT_TRUE(zk5List.contains("#2631FIR:5,"));
  const QString other = "YQ30";
  const QString otherList = node->BuildSaveParams(&block, &other);
  for (const char* key : {"#12066:", "#1442:", "#2631FIR:"}) EXPECT_FALSE(otherList.contains(key)) << key;
  // The colon belongs to the search text, because "#12066" begins with the same digits as "#1206".
  EXPECT_EQ(otherList.count("#1206:"), 1);
  EXPECT_TRUE(otherList.contains("#8021:5,"));
  EXPECT_EQ(InfoNode::GetArbitraryPrgParamPValue("accelaration", kind, &block), nullptr);

  int end = 6;
  // The name from 0 to 6 is "SV0051", which merely begins with "SV005", so the search goes on. The
  // exact name starts at 9, and end moves to its colon at 14. In the next call the first name fits
  // and end stays at 5.
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsEqualParamName(0, end, "SV0051:3,SV005:2,", "SV005"), 1);
  EXPECT_EQ(end, 14);
  end = 5;
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsEqualParamName(0, end, "SV005:3,", "SV005"), 1);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsEqualParamName(-1, end, "SV005:3,", "SV005"), 0);

  // The value is input and output: a known number is replaced by its text, while an unknown one,
  // like 2 here, is left as it was and the result is 0.
  QString value = "2";
  EXPECT_EQ(node->ParseParam("3106 bitE", value), 0);
  EXPECT_EQ(value, "2");
  value = "1";
  EXPECT_EQ(node->ParseParam("3106 bitE", value), 1);
  EXPECT_EQ(value, "Fixed");
  value = "0";
  EXPECT_EQ(node->ParseParam("SP035 bit1", value), 1);
  EXPECT_EQ(value, "Orientation gain set 1");
  value = "0";
  EXPECT_EQ(node->ParseParam("#3106 bitE", value), 0) << "the key is compared whole";
}

}  // namespace
