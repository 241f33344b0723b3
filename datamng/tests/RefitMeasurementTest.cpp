// Re-fitting a stored measurement to the project's NC, the NC axis texts a
// node type is offered, and the roles of sampling channels.

#include "CompareFixtures.h"

#include <lang/language_resource.h>

#include <gtest/gtest.h>

namespace {

using comparetest::Channel;
using comparetest::FakeMainWindow;
using comparetest::MakeCompareNode;
using comparetest::MakeTimeNode;
using comparetest::Node;

// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// namespace-scope variables that outlast the application object each test creates. The name is a
// writable array because argv takes char*, and the list ends with a null pointer.
int argc = 1;
char name[] = "datamng_tests";
char* argv[] = {name, nullptr};

_stAxisBasicInfo Axis(const char* name, int type = 0, int syncType = 0, const char* syncName = "",
                      const char* express = "") {
  _stAxisBasicInfo axis;
  axis.szAxisName = QString::fromLatin1(name);
  axis.iAxisType = type;
  axis.SyncType = syncType;
  axis.SyncName = QString::fromLatin1(syncName);
  axis.ExpressAxis = QString::fromLatin1(express);
  return axis;
}

// The per-system axis counts in NCAxisNum are derived from the lists, so the two cannot disagree.
// In subSystems bit n-1 marks system n as a sub system: 0b10 makes system 2 one, 0b001 makes
// system 1 one.
_stNcSysInfo Nc(const QList<AxisBasicInfoList>& systems, int subSystems = 0) {
  _stNcSysInfo nc;
  nc.NCSysNum = static_cast<int>(systems.size());
  nc.SysAxisLists = systems;
  for (const AxisBasicInfoList& axes : systems) nc.NCAxisNum.append(static_cast<std::uint32_t>(axes.size()));
  nc.NcSubSysInfo = subSystems;
  return nc;
}

// A circle measurement of $1-X and $1-Y with its default channels.
std::unique_ptr<Node> CircleNode(_stNcSysInfo* nc) {
  // The node reads the NC through this pointer each time it is asked, as the tests that change nc
  // after making a node rely on, so nc must outlive the node. The header gets its axes before the
  // default channels are set, and the first default channel is then expected on X.
  auto node = MakeTimeNode(nc, 1, 0, 10, kNodeMeasureCircle);
  auto* circle = static_cast<_stMeasureCircleData*>(node->GetAdjustDataObject());
  circle->Header.SystemNo1 = 1;
  circle->Header.AxisName1 = QStringLiteral("X");
  circle->Header.SystemNo2 = 1;
  circle->Header.AxisName2 = QStringLiteral("Y");
  // With the input unit at -1 ModifyMeasureSetting refuses the node, so a unit is set here for the
  // tests that need a fit.
  node->Common().UnitInput = 0;
  node->SetMeasureDefaultChannelSetting();
  return node;
}

TEST(Refit, ACircleMeasurementFitsOnlyAnNcWithBothAxes) {
  QCoreApplication app(argc, argv);
  FakeMainWindow window([](platform::Message& m) -> std::intptr_t {
    // The window answers the sampling request alone, with cycle code 4 and high-cycle sampling
    // offered. Other messages get 0.
    return m.number == WM_GET_ADJUST_SAMPLING_INFO ? datamng::AnswerAdjustSamplingInfo(m, 4, 1) : 0;
  });
  _stNcSysInfo full = Nc({{Axis("X"), Axis("Y"), Axis("Z")}});
  auto node = CircleNode(&full);
  ASSERT_FALSE(node->Common().ChannelSettings.isEmpty());
  EXPECT_EQ(node->ModifyMeasureSetting(), 1);

  // A smaller NC without Y: refused, nothing changed.
  _stNcSysInfo smaller = Nc({{Axis("X"), Axis("Z")}});
  auto other = CircleNode(&smaller);
  // Code 6 differs from the code 4 that the window would supply, so a refused fit that had already
  // touched the cycle would show up below as 4.
  other->SetSamplingPeriod(6, 3);
  const QList<_stChannelSetting> before = other->Common().ChannelSettings;
  EXPECT_EQ(other->ModifyMeasureSetting(), 0);
  EXPECT_EQ(other->Common().ChannelSettings.size(), before.size());
  EXPECT_EQ(other->Common().InSamplingCycle, 6);
  // Y is a spindle-type axis there: not offered to a circle measurement.
  _stNcSysInfo wrongType = Nc({{Axis("X"), Axis("Y", 1)}});
  EXPECT_EQ(CircleNode(&wrongType)->ModifyMeasureSetting(), 0);
  // The input unit unset: never re-fitted.
  auto unset = CircleNode(&full);
  // CircleNode has set the unit to 0 and the NC has both axes, so the unit alone decides this
  // refusal.
  unset->Common().UnitInput = -1;
  EXPECT_EQ(unset->ModifyMeasureSetting(), 0);
}

TEST(Refit, PartSystemMovesOffSubSystems) {
  struct Case {
    // A valid main system stays; otherwise the lowest system that is not a sub system is taken, or
    // -1 if there is none. With 3 systems and mask 0b001, system 1 moves to 2. With mask 0b11 both
    // of 2 systems are sub systems, giving -1. System 3 of 2 is out of range and goes to 1.
    int systems, mask, before, after;
  } cases[] = {{2, 0b10, 2, 1}, {2, 0b11, 2, -1}, {3, 0b001, 1, 2}, {2, 0, 2, 2}, {2, 0, 3, 1}, {0, 0, 1, -1}};
  for (const Case& c : cases) {
    // Each system gets the same single axis, as only the number of systems and the mask matter. A
    // count of 0 gives an empty list, the case of an NC without systems.
    _stNcSysInfo nc = Nc(QList<AxisBasicInfoList>(c.systems, AxisBasicInfoList{Axis("X")}), c.mask);
    auto node = MakeTimeNode(&nc, 1, 1, 10);
    node->Common().AxisSystemNo = c.before;
    node->AdjustSysNo();
    EXPECT_EQ(node->Common().AxisSystemNo, c.after) << c.systems << " " << c.mask << " " << c.before;
  }
}

TEST(Refit, HighCycleSamplingFallsBackToTheDefaults) {
  QCoreApplication app(argc, argv);
  // The handler captures this by reference, so setting it to 1 further down changes the window's
  // answer without making a second window.
  int highCycle = 0;
  FakeMainWindow window([&highCycle](platform::Message& m) -> std::intptr_t {
    return m.number == WM_GET_ADJUST_SAMPLING_INFO ? datamng::AnswerAdjustSamplingInfo(m, 4, highCycle) : 0;
  });
  _stNcSysInfo nc = Nc({{Axis("X"), Axis("Y")}});
  auto node = CircleNode(&nc);
  const int defaults = static_cast<int>(node->Common().ChannelSettings.size());
  // Q exists in no system of this NC. Together with the mode, time and interval set next, it
  // leaves something non-default in every field whose reset is checked after the fit.
  node->Common().ChannelSettings.append(Channel(1, "Q", 13486));
  node->Common().ModeType = 1;
  node->Common().InSamplingTime = QStringLiteral("10");
  node->Common().MCPInterval = 7;
  ASSERT_EQ(node->ModifyMeasureSetting(), 1);
  EXPECT_EQ(node->Common().ModeType, 0);
  // The count is back to that of the defaults because the whole list was replaced. Had the
  // channels been kept by axis, the entry for Q would still be there, unchecked, as in the second
  // half of the test.
  EXPECT_EQ(node->Common().ChannelSettings.size(), defaults);
  EXPECT_TRUE(node->Common().InSamplingTime.isEmpty());
  EXPECT_EQ(node->Common().MCPInterval, 0);
  EXPECT_EQ(node->Common().InSamplingCycle, 4);

  // The NC offers high-cycle sampling: the mode stays, channels are kept by axis.
  highCycle = 1;
  auto kept = CircleNode(&nc);
  kept->Common().ModeType = 1;
  kept->Common().ChannelSettings.append(Channel(1, "Q", 13486));
  ASSERT_EQ(kept->ModifyMeasureSetting(), 1);
  EXPECT_EQ(kept->Common().ModeType, 1);
  // A missing axis does not shorten the list: the entry for Q keeps its place at the end and is
  // only unchecked.
  EXPECT_EQ(kept->Common().ChannelSettings.size(), defaults + 1);
  EXPECT_EQ(kept->Common().ChannelSettings.last().Check, 0) << "the channel of the missing axis";
}

TEST(Refit, ChannelsOfMissingAxesAreDroppedAndTheRestRenumbered) {
  _stNcSysInfo nc = Nc({{Axis("X"), Axis("Y")}});
  // A spindle channel carries system number -1, and its axis stands in MainAxisList, apart from
  // the axis lists of the systems. Both the count and the list are filled so that S1 can be found.
  nc.MainAxisNum = 1;
  nc.MainAxisList = {Axis("S1", 1)};
  auto node = MakeTimeNode(&nc, 1, 0, 10);
  node->Common().ChannelSettings = {Channel(1, "X", 13486), Channel(1, "Q", 13486), Channel(-1, "S1", 13487),
                                    Channel(1, "Y", 13486)};
  // The list keeps its four entries. The one for Q is unchecked and loses its axis name, and the
  // NC channel numbers run on over the others only: X gets 0, S1 gets 1 and Y gets 2, so no number
  // is spent on the emptied slot.
  node->AdjustChannelSetting();
  const QList<_stChannelSetting>& channels = node->Common().ChannelSettings;
  ASSERT_EQ(channels.size(), 4);
  EXPECT_EQ(channels[0].NCChannelNo, 0);
  EXPECT_EQ(channels[1].Check, 0);
  EXPECT_TRUE(channels[1].AxisName.isEmpty());
  EXPECT_EQ(channels[2].NCChannelNo, 1);
  EXPECT_EQ(channels[3].NCChannelNo, 2);

  // A curve type that depends on no axis is kept, unless in high-cycle sampling.
  EXPECT_EQ(node->IsAxisExist(QStringLiteral("Q"), 1, 16217), 1);
  // Same axis, system and type as the call above; only the mode differs, so the change from 1 to 0
  // comes from high-cycle sampling.
  node->Common().ModeType = 1;
  EXPECT_EQ(node->IsAxisExist(QStringLiteral("Q"), 1, 16217), 0);
  EXPECT_EQ(node->IsAxisExist(QStringLiteral("S2"), -1, 13487), 0);
  // X exists, but in system 1. The NC has no system 3, and the name alone is not enough.
  EXPECT_EQ(node->IsAxisExist(QStringLiteral("X"), 3, 13486), 0);

  // Nothing kept: the default channels replace the list.
  auto none = CircleNode(&nc);
  const int defaults = static_cast<int>(none->Common().ChannelSettings.size());
  // Both entries fail, for different reasons: Q is no axis of system 1, and system 2 does not
  // exist on this NC. With no channel left the node falls back to the defaults built from its
  // circle header.
  none->Common().ChannelSettings = {Channel(1, "Q", 13486), Channel(2, "X", 13486)};
  none->AdjustChannelSetting();
  EXPECT_EQ(none->Common().ChannelSettings.size(), defaults);
  EXPECT_EQ(none->Common().ChannelSettings[0].AxisName, QStringLiteral("X"));
}

TEST(Refit, AxisTextsOfferedByTheNc) {
  QCoreApplication app(argc, argv);
  // W is synchronised under the name P2, which is the ExpressAxis of V, so W is offered as W(V)
  // and V gets no text of its own. No axis expresses P1, so X2 is shown with empty brackets. C has
  // sync type 3 and shows its sync name S1 directly. Of the nine axes eight texts remain, and mask
  // 0b10 adds (SUB) to system 2.
  _stNcSysInfo nc = Nc({{Axis("X"), Axis("X2", 0, 1, "P1"), Axis("Y"), Axis("Z"), Axis("C", 0, 3, "S1")},
                        {Axis("X"), Axis("Y"), Axis("W", 0, 1, "P2"), Axis("V", 0, 2, "", "P2")}},
                       0b10);
  auto node = CircleNode(&nc);
  QStringList texts;
  node->GetAxisNameList(&texts);
  EXPECT_EQ(texts, QStringList({"$1-X", "$1-X2()", "$1-Y", "$1-Z", "$1-C(S1)", "$2(SUB)-X", "$2(SUB)-Y",
                                "$2(SUB)-W(V)"}));
  // The diagonal texts of an arbitrary path only in developer mode.
  auto path = MakeTimeNode(&nc, 2, 0, 10, kNodeOptionOrg);
  texts.clear();
  path->GetAxisNameList(&texts);
  // No main window exists yet to report developer mode, so the path node is offered the same
  // number of texts as the circle node.
  EXPECT_EQ(texts.size(), 8);
  // The handler hands out the address of this string, so it is declared before the window and
  // outlives it.
  const QString developer = QStringLiteral("1");
  FakeMainWindow window([&developer](platform::Message& m) -> std::intptr_t {
    return m.number == WM_READ_CONFIG ? datamng::AnswerConfigValue(m, &developer) : 0;
  });
  texts.clear();
  path->AddOptionorbitAxisName(&texts);
  ASSERT_EQ(texts.size(), 4);
  EXPECT_TRUE(texts[2].contains(QStringLiteral("2"))) << texts[2].toStdString();
}

TEST(Refit, SpindleMeasurementsAndTheNumberOfMainAxes) {
  _stNcSysInfo nc;
  auto speed = MakeTimeNode(&nc, 1, 0, 10, kNodeSPMeasureSpeed);
  auto pos = MakeTimeNode(&nc, 2, 0, 10, kNodeSPMeasurePos);
  // The position measurement is tested with an empty direction text, so the expected values in the
  // table hold for that state.
  static_cast<_stSPMeasurePosData*>(pos->GetAdjustDataObject())->SPDirection.clear();
  struct Case {
    int mains, speed, pos;
  } cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 1}};
  for (const Case& c : cases) {
    // The nodes were made before this assignment and still see the new count, because they hold a
    // pointer to nc.
    nc.MainAxisNum = c.mains;
    EXPECT_EQ(speed->IsSpAxisNoMate(), c.speed) << c.mains;
    EXPECT_EQ(pos->IsSpAxisNoMate(), c.pos) << c.mains;
  }
}

TEST(ChannelRoles, OvershootPairsAndPositionChannels) {
  const _stChannelSetting spindle = Channel(-1, "S1", 13488);
  const _stChannelSetting x = Channel(1, "X", 13488);
  // The command channel of X is unchecked, yet it is still found as the partner below: pairing
  // goes by type, system and axis, not by the check mark.
  _stChannelSetting xCommand = Channel(1, "X", 13492);
  xCommand.Check = 0;
  const _stChannelSetting sCommand = Channel(-1, "S1", 13493);
  QMap<int, int> map;
  CKYR2ViewOneTimeAdjustData::GetOvershootChannelInfo(&map, {spindle, x, xCommand, sCommand});
  EXPECT_EQ(map, (QMap<int, int>{{1, 2}})) << "a spindle first is passed over";
  map.clear();
  // The map leads from the index of a speed channel to the index of its command channel. With X
  // first, the spindle at index 1 is paired as well, with its command at 3; with the spindle at
  // index 0 it was left out.
  CKYR2ViewOneTimeAdjustData::GetOvershootChannelInfo(&map, {x, spindle, xCommand, sCommand});
  EXPECT_EQ(map, (QMap<int, int>{{0, 2}, {1, 3}}));
  // The command channel is on the X of system 2 and the speed channel on the X of system 1, so
  // they do not belong together.
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetSpeedCommandChannelNo({x, Channel(2, "X", 13492)}, x), -1);
  // Types 13486 and 13491 count as position channels and 13488 does not, so two of the three are
  // counted.
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetPosCurveCount({Channel(1, "X", 13486), Channel(1, "Y", 13491), x}), 2);

  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 3, 10);  // types 13486, 13487, 13488
  // Of the three channel types the first two are position channels, so a demand for 2 is met and
  // one for 3 is not.
  EXPECT_EQ(node->IsChannelPosCurveNumValid(2), 1);
  EXPECT_EQ(node->IsChannelPosCurveNumValid(3), 0);
  CKYR2ViewOneTimeAdjustData bare(&nc);
  EXPECT_EQ(bare.IsChannelPosCurveNumValid(0), 0);
  auto compare = MakeCompareNode(&nc);
  compare->AddNodeKey(_stNodeMsg{});
  EXPECT_EQ(compare->IsChannelPosCurveNumValid(0), 1) << "keys of -1 count as empty records";
  EXPECT_EQ(compare->IsChannelPosCurveNumValid(1), 0);

  // A reference to calculated data resolves through its time curve.
  node->GetCurveSettings(CURVE_TIME)->Curves[1].DealType = 0x7FFFFFFF;
  // Bit 0x8000 marks a reference to a curve; the low bits are the curve's index. Curve 0 leads to
  // channel 0, a position channel, and the reference is rewritten to the plain channel number 0.
  // Curve 1, whose DealType was changed above, also answers 1 but keeps its reference 0x8001.
  int reference = 0x8000 | 0;
  EXPECT_EQ(node->IsPosCurveSetting(reference), 1);
  EXPECT_EQ(reference, 0);
  reference = 0x8000 | 1;
  EXPECT_EQ(node->IsPosCurveSetting(reference), 1);
  EXPECT_EQ(reference, 0x8001);
  reference = 0x8000 | 2;
  EXPECT_EQ(node->IsPosCurveSetting(reference), 0) << "channel 2 is no position channel";
  // The node has three time curves, 0 to 2, so index 3 finds none.
  reference = 0x8000 | 3;
  EXPECT_EQ(node->IsPosCurveSetting(reference), 0);
}

}  // namespace

namespace {

// Expected texts are loaded by id from the same tables as the node's own, so the tests do not
// depend on the wording of the loaded language.
QString Lang(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

TEST(Resampling, GroupsTablesAndDefaults) {
  struct Case {
    // A type without a resampling group has group -1. In each row the measure flag is 1 exactly
    // where the type is its own group: 106 is the measurement of its group, while 107 and 116 only
    // belong to it.
    int type, group, measure;
  } cases[] = {{101, 101, 1}, {102, 101, 0}, {103, -1, 0}, {106, 106, 1}, {107, 106, 0}, {116, 106, 0},
               {108, 108, 1}, {112, 112, 1}, {117, 117, 1}, {118, 118, 1}, {119, -1, 0}};
  _stNcSysInfo nc;
  for (const Case& c : cases) {
    auto node = MakeTimeNode(&nc, 1, 0, 10, c.type);
    EXPECT_EQ(node->GetResamplingType(), c.group) << c.type;
    EXPECT_EQ(node->IsMeasureFunction(), c.measure) << c.type;
  }
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetDefaultDataListCount(0), 70);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetDefaultDataListCount(1), 15);

  // Literal and string defaults need no parameter of the node.
  auto travel = MakeTimeNode(&nc, 1, 0, 10, kNodeALLT);
  EXPECT_EQ(travel->GetResampleDefaultData(QStringLiteral("Distance"), 0, 0, 0), QStringLiteral("100"));
  // This default is a language text, not a literal like the 100 above, so it is compared through
  // its id.
  EXPECT_EQ(travel->GetResampleDefaultData(QStringLiteral("InputType"), 0, 0, 0), Lang(16802));
  EXPECT_TRUE(travel->GetResampleDefaultData(QStringLiteral("Distance"), 1, 0, 0).isEmpty()) << "mode 1 has no such row";
  EXPECT_TRUE(travel->GetResampleDefaultData(QStringLiteral("Distance"), 0, 1, 0).isEmpty()) << "nor the spindle table";
  auto circle = MakeTimeNode(&nc, 1, 0, 10, kNodeMeasureCircle);
  EXPECT_TRUE(circle->GetResampleDefaultData(QStringLiteral("CurveArcRadius"), 0, 0, 0).isEmpty());
}

TEST(Resampling, CurveParametersOfCircleTapAndSynchronisationNodes) {
  _stNcSysInfo nc;
  auto circle = MakeTimeNode(&nc, 1, 0, 10, kNodeMeasureCircle);
  auto* record = static_cast<_stMeasureCircleData*>(circle->GetAdjustDataObject());
  record->CurveArcRadius = QStringLiteral("10");
  record->CurveSpeed = QStringLiteral("1000");
  // Both texts must match; the next line changes the speed alone and fails.
  EXPECT_EQ(circle->IsSameCurveSetting(QStringLiteral("10"), QStringLiteral("1000")), 1);
  EXPECT_EQ(circle->IsSameCurveSetting(QStringLiteral("10"), QStringLiteral("999")), 0);
  QString radius;
  QString speed;
  EXPECT_EQ(circle->GetCurveSettingInSamplingSetting(0, radius, &speed), 1);
  EXPECT_EQ(speed, QStringLiteral("1000"));
  EXPECT_EQ(circle->GetCurveSettingInSamplingSetting(-1, radius, &speed), 0);
  auto backAndForth = MakeTimeNode(&nc, 2, 0, 10, kNodeForthSpeed);
  // This node type has no curve texts of its own, so it compares as if both were empty: only an
  // empty pair is the same.
  EXPECT_EQ(backAndForth->IsSameCurveSetting(QString(), QString()), 1);
  EXPECT_EQ(backAndForth->IsSameCurveSetting(QStringLiteral("1"), QString()), 0);
  auto syn = MakeTimeNode(&nc, 3, 0, 10, kNodeSPAxisSYN);
  auto* rates = static_cast<_stSPAxisSynInfo*>(syn->GetAdjustDataObject());
  // For a synchronisation node the same two arguments are compared with the two rates instead of
  // radius and speed.
  rates->SPWhileRateFir = QStringLiteral("1");
  rates->SPWhileRateSec = QStringLiteral("2");
  EXPECT_EQ(syn->IsSameCurveSetting(QStringLiteral("1"), QStringLiteral("2")), 1);

  // A circle compare node answers with the circle texts of the compared node
  // that the curve shows.
  auto compare = MakeCompareNode(&nc, kNodeCompareCircle);
  // The measured node has two channels and so brings curves 0 and 1 into the compare node. Curve 1
  // therefore answers with this node's speed, and curve 2 is out of range.
  auto measured = MakeTimeNode(&nc, 4, 2, 10, kNodeMeasureCircle);
  static_cast<_stMeasureCircleData*>(measured->GetAdjustDataObject())->CurveSpeed = QStringLiteral("500");
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(measured.get(), QStringLiteral("P"), comparetest::Msg(4, NODEKIND_CIRCLE)), 1);
  speed.clear();
  EXPECT_EQ(compare->GetCurveSettingInSamplingSetting(1, radius, &speed), 1);
  EXPECT_EQ(speed, QStringLiteral("500"));
  EXPECT_EQ(compare->GetCurveSettingInSamplingSetting(2, radius, &speed), 0);
}

}  // namespace
