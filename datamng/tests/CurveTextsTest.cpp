// Display texts of a node's channels and curves, the lookup of a channel by
// its text, the names of calculated curves, and the default curves that
// depend on the measured axes: the spindle-synchronisation difference
// curve, the torque set and the back-and-forth channels of a synchronous
// pair.

#include "FakeMainWindow.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainWindowMessages.h"
#include "NodeFixtures.h"

#include <lang/language_resource.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expected texts are looked up by id, so most cases pin which id is chosen and how the parts are
// joined, not the wording.
QString Lang(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

// Republishes GetOneDataStr for the tests and builds the type-specific data in the constructor.
// CreateAdjustDataObject has to run before Channels() is used, because that method follows the
// common-info pointer without a null check.
class TextNode : public CKYR2ViewOneTimeAdjustData {
 public:
  using CKYR2ViewOneTimeAdjustData::CKYR2ViewOneTimeAdjustData;
  using CKYR2ViewOneTimeAdjustData::GetOneDataStr;

  explicit TextNode(int nodeType, _stNcSysInfo* nc = nullptr) : CKYR2ViewOneTimeAdjustData(nc) {
    CreateAdjustDataObject(nodeType);
  }
  // Hands out the node's own list, not a copy. Tests edit channels through it and can compare the
  // addresses that lookups return with its elements.
  QList<_stChannelSetting>& Channels() { return GetAdjMeasureCommonInfoPtr()->ChannelSettings; }
};

using nodetest::Channel;

// A channel number is an index into the node's channel list, and -1 leaves the slot empty. Values
// from 0x8000 up name another curve instead: 0x8001 is time curve 1.
_stSingleCurveSetting TwoChannelCurve(int first, int second, int dealType) {
  _stSingleCurveSetting c;
  c.ChannelNo1 = first;
  c.ChannelNo2 = second;
  c.DealType = dealType;
  return c;
}

// In these fixtures syncType 2 marks the command axis of a pair and 1 the driven axis, whose
// syncName holds the command axis. With 0 the axis belongs to no pair.
_stAxisBasicInfo Axis(const char* name, int axisType, int syncType = 0, const char* syncName = "") {
  _stAxisBasicInfo a;
  a.szAxisName = QString::fromLatin1(name);
  a.ExpressAxis = a.szAxisName;
  a.iAxisType = axisType;
  a.SyncType = syncType;
  a.SyncName = QString::fromLatin1(syncName);
  return a;
}

// An NC of one part system with X (linear), C (rotary, type 1), the driven
// axis X2 of a pair whose command axis is X, and Y; one rotary PLC axis.
_stNcSysInfo MakeNc() {
  _stNcSysInfo nc;
  nc.NCSysNum = 1;
  nc.NCAxisNum = {4};
  // The order fixes the axis numbers used further down, which count from 1: X is 1, C is 2, X2 is
  // 3 and Y is 4. NCAxisNum has to agree with the length of this inner list.
  nc.SysAxisLists = {{Axis("X", 0, 2), Axis("C", 1), Axis("X2", 0, 1, "X"), Axis("Y", 0)}};
  nc.PLCAxisNum = 1;
  nc.PLCAxisList = {Axis("PLC1", 1)};
  return nc;
}

using windowtest::UnitWindow;

// QCoreApplication keeps a reference to argc and uses argv for its whole life, so these stand at
// namespace scope. The name is a writable array because argv is a char**.
int argc = 1;
char name[] = "datamng_tests";
char* argv[] = {name, nullptr};

// Checks which variant of a curve type text is chosen. The axis flag is decided before the units:
// 13492 with the flag set gives 13533 even when both units are 1. An id without variants, such as
// 13497, comes back unchanged.
TEST(CurveTexts, CurveTypeTextTakesTheAxisOrUnitVariant) {
  QCoreApplication app(argc, argv);
  const struct {
    int id;
    int axisFlag;
    _stUnitInfo units;  // input, display
    // Selects the unit that counts: 1 looks at the display unit, 0 at the input unit. Units {0, 1}
    // therefore turn 13492 into 20765 with selector 1 but leave it alone with 0. Selector 2 takes
    // no unit variant even for {1, 1}.
    int selector;
    int shown;
  } table[] = {
      {13492, 0, {0, 0}, 1, 13492}, {13492, 1, {0, 0}, 1, 13533}, {13492, 0, {0, 1}, 1, 20765},
      {13492, 0, {0, 1}, 0, 13492}, {13492, 0, {1, 0}, 0, 20765}, {13492, 1, {1, 1}, 1, 13533},
      {13494, 1, {0, 0}, 0, 13534}, {13494, 0, {1, 1}, 1, 20766}, {13519, 1, {1, 1}, 1, 13535},
      {13519, 0, {1, 1}, 1, 20767}, {13519, 0, {1, 1}, 2, 13519}, {13497, 1, {1, 1}, 1, 13497},
  };
  TextNode node(106);
  for (const auto& row : table) {
    // The window lives for one pass only, so the next row starts with its own units and the checks
    // after the loop run with no main window at all.
    UnitWindow window(row.units);
    EXPECT_EQ(node.GetCurveTypeStr(row.id, row.axisFlag, row.selector), Lang(row.shown))
        << row.id << " axis " << row.axisFlag << " selector " << row.selector;
  }
  EXPECT_EQ(node.GetCurveTypeStr(13492, 0, 1), Lang(13492)) << "no main window: no unit variant";
  // The one place that spells the wording out, which ties the id to a real text. It holds only
  // while the resource delivers English.
  EXPECT_EQ(node.GetCurveTypeStr(13492, 0, 1), QStringLiteral("Speed command (mm/min)"));
}

// Covers how a channel's text is put together: part system, axis, quantity text and an optional
// detail in parentheses. System number -1 drops the "$n-" prefix.
TEST(CurveTexts, ChannelTextByItsAxisAndQuantity) {
  _stNcSysInfo nc = MakeNc();
  TextNode node(106, &nc);
  node.SetSubSysInfo(0x2);  // part system 2 is a sub-system
  // Takes the channel by value and returns the changed copy, so a table row can add its detail in
  // a single expression.
  auto with = [](_stChannelSetting c, const char* detail) {
    c.SampleDetail2 = QString::fromLatin1(detail);
    return c;
  };
  // A monitor channel appends its type and rate, here 2 and 0.5, as "(No.2:0.5)".
  _stChannelSetting monitor = Channel(1, "X", 13511);
  monitor.MONType = QStringLiteral("2");
  monitor.MONRate = QStringLiteral("0.5");
  // The NC decides the axis variant: C is rotary and turns 13494 into 13534, while Q is unknown to
  // the NC and keeps the base text. S1 gets the variant of 13492 without being in the NC lists.
  // For 16216 and 16218 the quantity comes first, and the separating blank stays even when the
  // name is empty. For 18525 and 18526 an empty name leaves no leading blank. A part system
  // without an axis name gives an empty text.
  const struct {
    _stChannelSetting channel;
    QString text;
  } table[] = {
      {Channel(1, "X", 13494), "$1-X " + Lang(13494)},
      {Channel(2, "X", 13487), "$2(SUB)-X " + Lang(13487)},
      {Channel(1, "C", 13494), "$1-C " + Lang(13534)},
      {Channel(1, "Q", 13494), "$1-Q " + Lang(13494)},
      {Channel(-1, "S1", 13495), "S1 " + Lang(13495)},
      {Channel(-1, "S1", 13492), "S1 " + Lang(13533)},
      {Channel(-1, "PLC1", 13519), "PLC1 " + Lang(13535)},
      {Channel(-1, "S1", 16218), Lang(16218) + " S1"},
      {Channel(-1, "", 16216), Lang(16216) + " "},
      {with(Channel(-1, "X", 18526), "D100"), "X " + Lang(18526) + "(D100)"},
      {with(Channel(-1, "", 18526), "D100"), Lang(18526) + "(D100)"},
      {with(Channel(-1, "", 18525), "M10"), Lang(18525) + "(M10)"},
      {with(Channel(-1, "Y0", 18527), "X10"), "Y0 " + Lang(18527) + "(X10)"},
      {with(Channel(1, "X", 18528), "W1"), "$1-X " + Lang(18528) + "(W1)"},
      {Channel(3, "", 13487), QString()},
      {monitor, "$1-X " + Lang(13511) + "(No.2:0.5)"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(node.GetOneDataStr(&row.channel, 1), row.text) << row.text.toStdString();
  }
  EXPECT_EQ(node.GetOneDataStr(nullptr, 1), QString());

  node.Channels() = {Channel(1, "X", 13494), Channel(1, "Y", 13494)};
  node.Channels()[1].Check = 0;
  EXPECT_EQ(node.GetChannelDispStr(0, 1), "$1-X " + Lang(13494));
  EXPECT_EQ(node.GetChannelDispStr(1, 1), QString()) << "unchecked";
  EXPECT_EQ(node.GetChannelDispStr(2, 1), QString()) << "outside the list";

  // An NC-sampling import names its channels by axis and quantity alone.
  node.SetNCSampImportFlag();
  // The same channel gave "$1-X" before the flag was set, so the flag alone removes the part
  // system.
  EXPECT_EQ(node.GetChannelDispStr(0, 1), "X " + Lang(13494));
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetNCSAMPCurveStr(&node.Channels()[0]), "X " + Lang(13494));
  _stChannelSetting bare = Channel(-1, "", 0);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetNCSAMPCurveStr(&bare), QString()) << "trimmed";
}

// On a compare node the "(SUB)" mark depends on the node a channel came from, found in the compare
// map through the key made from SrcNodeMsg.
TEST(CurveTexts, ComparedChannelsShowTheSubSystemsOfTheirOwnNc) {
  TextNode node(120);
  _stChannelSetting c = Channel(2, "Z", 13487);
  c.SrcNodeMsg = _stNodeMsg{3, NODEKIND_TIME, 1};
  EXPECT_EQ(node.GetOneDataStr(&c, 1), "$2-Z " + Lang(13487)) << "not compared: no sub-systems";
  _stCompareNodeData compared;
  compared.NcSubSysInfo = 0x2;
  node.GetCompareMap().insert(ChangeNodeInfoToKey(c.SrcNodeMsg), compared);
  // Clears the node's own mask, so the "(SUB)" expected next can come only from the map entry.
  node.SetSubSysInfo(0);
  EXPECT_EQ(node.GetOneDataStr(&c, 1), "$2(SUB)-Z " + Lang(13487));
  // Same channel and same map entry as above; only the node type differs, and that alone has to
  // suppress the mark.
  TextNode plain(106);
  plain.SetSubSysInfo(0);
  plain.GetCompareMap().insert(ChangeNodeInfoToKey(c.SrcNodeMsg), compared);
  EXPECT_EQ(plain.GetOneDataStr(&c, 1), "$2-Z " + Lang(13487)) << "only compare nodes look at the map";
}

// The lookup needs two matches, the channel text before its first blank and the quantity id, and
// it passes over unchecked channels.
TEST(CurveTexts, ChannelByTheTextUpToItsFirstBlank) {
  TextNode node(106);
  // Channels 1 and 2 are identical, so once channel 1 is unchecked the address returned shows
  // whether Check was respected.
  node.Channels() = {Channel(1, "X", 13494), Channel(1, "X", 13497), Channel(1, "X", 13497),
                     Channel(-1, "", 18526)};
  node.Channels()[1].Check = 0;
  node.Channels()[3].SampleDetail2 = QStringLiteral("D1");
  EXPECT_EQ(node.GetChannelSetting(QStringLiteral("$1-X"), 13494), &node.Channels()[0]);
  EXPECT_EQ(node.GetChannelSetting(QStringLiteral("$1-X"), 13497), &node.Channels()[2]) << "first checked one";
  EXPECT_EQ(node.GetChannelSetting(QStringLiteral("$1-X"), 13488), nullptr);
  EXPECT_EQ(node.GetChannelSetting(QStringLiteral("$1-"), 13494), nullptr) << "the whole first run";
  EXPECT_EQ(node.GetChannelSetting(QString(), 13494), nullptr);
  const QString blankless = node.GetChannelDispStr(3, 1);
  // A precondition of the next check: if the language text held a blank, the lookup would be given
  // a different kind of text and the result would prove nothing.
  ASSERT_FALSE(blankless.contains(u' ')) << blankless.toStdString();
  EXPECT_EQ(node.GetChannelSetting(blankless, 18526), nullptr) << "a text without a blank never matches";
  TextNode none(104);
  EXPECT_EQ(none.GetChannelSetting(QStringLiteral("$1-X"), 13494), nullptr);
}

// Builds a curve's name from up to three channel texts and the deal type; the part of a text
// before its first blank serves as its axis.
TEST(CurveTexts, DealTypeNamesOfCombinedChannels) {
  const QString x = QStringLiteral("$1-X Feed speed"), y = QStringLiteral("$1-Y Feed speed");
  // For 18952 and 18990 the first text is the whole name. 17722 and 18998 join the axis parts with
  // "/", and 18954 leaves out a text that has no blank. 17682 puts the deal text in place of the
  // axis letter: "$1-X Position command" keeps "$1-" and " Position command". 18955 uses the first
  // text only, so "noblank" yields an empty axis part and a leading blank, and an empty first text
  // gives an empty name.
  const struct {
    QString t1, t2, t3;
    int deal;
    QString name;
  } table[] = {
      {x, y, y, 18952, x},
      {x, y, QString(), 18990, x},
      {x, y, QString(), 17722, "$1-X/$1-Y " + Lang(17722)},
      {x, y, QStringLiteral("$1-Z Feed speed"), 18998, "$1-X/$1-Y/$1-Z " + Lang(18998)},
      {x, QStringLiteral("noblank"), QString(), 18954, "$1-X " + Lang(18954)},
      {QStringLiteral("$1-X Position command"), QString(), QString(), 17682, "$1-" + Lang(17682) + " Position command"},
      {QStringLiteral("noblank"), QString(), QString(), 17683, Lang(17683)},
      {x, QString(), QString(), 18955, "$1-X " + Lang(18955)},
      {QStringLiteral("noblank"), QString(), QString(), 18955, " " + Lang(18955)},
      {QString(), y, QString(), 18955, QString()},
  };
  for (const auto& row : table) {
    EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetDealTypeDataName(row.t1, row.t2, row.t3, row.deal), row.name)
        << row.deal << " " << row.t1.toStdString();
  }
}

// GetDataStr takes curve, slot and curve type, while GetCalcDataName names the whole curve. Both
// follow references from slots to channels or to other curves.
TEST(CurveTexts, DataSlotsAndNamesOfCalculatedCurves) {
  TextNode node(118);
  node.Channels() = {Channel(1, "X", 13486), Channel(1, "Y", 13486)};
  // A reference into the node, so the later edits to time change what the lookups see.
  _stAllChCurveSettings& time = *node.GetCurveSettings(CURVE_TIME);
  time.Curves = {TwoChannelCurve(0, 1, 18954), TwoChannelCurve(1, -1, 18952)};
  // Indexed by channel, not by curve: channel 1 carries "(*)" in slot 1 of curve 0 and also in the
  // name of curve 1, which shows it alone. The joined name of curve 0 loses the mark, since it
  // stands after the first blank.
  time.CurveReverseSettings[1] = 1;
  node.GetCurveSettings(CURVE_RANDOM_TRACK)->Curves = {TwoChannelCurve(0x8000, 0x8001, 18996)};

  const QString textX = "$1-X " + Lang(13486), textY = "$1-Y " + Lang(13486);
  EXPECT_EQ(node.GetDataStr(0, 0, CURVE_TIME), textX);
  EXPECT_EQ(node.GetDataStr(0, 1, CURVE_TIME), textY + "(*)") << "a reversed channel";
  EXPECT_EQ(node.GetDataStr(0, 2, CURVE_TIME), QString()) << "no channel";
  EXPECT_EQ(node.GetDataStr(0, 3, CURVE_TIME), QString());
  EXPECT_EQ(node.GetDataStr(2, 0, CURVE_TIME), QString());
  EXPECT_EQ(node.GetCalcDataName(0, CURVE_TIME), "$1-X/$1-Y " + Lang(18954));
  EXPECT_EQ(node.GetCalcDataName(1, CURVE_TIME), textY + "(*)");
  // A path curve shows the results of the time curves; a negative curve
  // type takes the node's main set, the random-track set here.
  EXPECT_EQ(node.GetDataStr(0, 1, -1), textY + "(*)");
  EXPECT_EQ(node.GetDataStr(0, 0, CURVE_CIRCLE), node.GetCalcDataName(0, CURVE_TIME));
  // The expected prefix equals the part before the first blank in the name of time curve 0,
  // "$1-X/$1-Y".
  EXPECT_EQ(node.GetCalcDataName(0, CURVE_RANDOM_TRACK), "$1-X/$1-Y " + Lang(18996)) << "up to the first blank";
  EXPECT_EQ(node.GetCalcDataName(0, 4), QString());

  time.Curves[0].CurveName = QStringLiteral("own");
  time.Curves[0].IsCurveNameEdit = 1;
  EXPECT_EQ(node.GetCalcDataName(0, CURVE_TIME), QStringLiteral("own")) << "an edited name stays";
  time.Curves[0].IsCurveNameEdit = 0;
  // CurveName still holds "own" from above. With the edit flag cleared, this deal type alone makes
  // the stored name count.
  time.Curves[0].DealType = 0x7FFFFFFF;
  EXPECT_EQ(node.GetCalcDataName(0, CURVE_TIME), QStringLiteral("own")) << "an arbitrary calculation";

  // Curves of a damaged file that name each other in a ring end.
  time.Curves[0].DealType = 18955;
  // Curve 0 now points to curve 1 and curve 1 back to curve 0. Resolving the name has to notice
  // the ring and return an empty text instead of recursing without end.
  time.Curves[0].ChannelNo1 = 0x8001;
  time.Curves[1].ChannelNo1 = 0x8000;
  EXPECT_EQ(node.GetCalcDataName(0, CURVE_TIME), QString());
}

// SetDefaultCurveSettings names the time curves after the channel texts, one curve per channel for
// node type 106.
TEST(CurveDefaults, TimeCurvesAreNamedAfterTheirChannels) {
  TextNode node(106);
  node.Channels() = {Channel(1, "X", 13494), Channel(1, "X", 13488), Channel(-1, "", 18526)};
  node.Channels()[2].SampleDetail2 = QStringLiteral("D1,D2@@");
  node.SetDefaultCurveSettings(0);
  ASSERT_EQ(node.GetCurveCount(CURVE_TIME), 3);
  EXPECT_EQ(node.GetCurveSetting(0, CURVE_TIME)->CurveName, "$1-X " + Lang(13494));
  EXPECT_EQ(node.GetCurveSetting(1, CURVE_TIME)->CurveName, "$1-X " + Lang(13488)) << "loop back keeps its channel";
  // "D1,D2@@" becomes "D1D2": the comma and the "@" characters are removed from the name only.
  EXPECT_EQ(node.GetCurveSetting(2, CURVE_TIME)->CurveName, Lang(18526) + "(D1D2)") << "no stored separators";

  TextNode tap(117);
  tap.Channels() = {Channel(1, "Z", 13487), Channel(-1, "S1", 13487)};
  tap.SetDefaultCurveSettings(0);
  // Two channels give three curves here, so curve indexes and channel indexes do not correspond
  // for this node type.
  ASSERT_EQ(tap.GetCurveCount(CURVE_TIME), 3);
  EXPECT_EQ(tap.GetCurveSetting(0, CURVE_TIME)->CurveName, "$1-Z " + Lang(18957));
  EXPECT_EQ(tap.GetCurveSetting(1, CURVE_TIME)->CurveName, "$1-Z " + Lang(18955));
}

// When both spindles have a droop channel, a fifth curve is added after the four channel curves.
// Its slot order follows the spindle names of the dialog, not the order of the channels.
TEST(CurveDefaults, SpindleSynchronisationDifferenceCurve) {
  const struct {
    const char* axis1;
    const char* axis2;
    const char* dialog1;
    const char* dialog2;
    bool droop2;  // the second spindle has its position droop channel
    int first;    // channel of the difference curve's first slot, -1 none
    int second;
  } table[] = {
      {"S1", "S2", "S1", "S2", true, 2, 3},
      {"S1", "S2", "S2", "S1", true, 3, 2},  // the dialog names the second one first
      {"$1-S1", "S2", "", "S2", true, 2, 3},
      {"$1-S1", "S2", "", "S1", true, 3, 2},
      {"S1", "S2", "S1", "S2", false, -1, -1},
  };
  for (const auto& row : table) {
    TextNode node(111);
    // The cast is unchecked. Node type 111 and this structure belong together, so a change of the
    // number needs a matching change here.
    auto* syn = static_cast<_stSPAxisSynInfo*>(node.GetAdjustDataObject());
    _stMeaDouAxisComInfo& h = syn->Header;
    h.AxisName1 = QString::fromLatin1(row.axis1);
    h.AxisName2 = QString::fromLatin1(row.axis2);
    h.DlgAxisNameFir = QString::fromLatin1(row.dialog1);
    h.DlgAxisNameSec = QString::fromLatin1(row.dialog2);
    syn->SPWhileRateFir = QStringLiteral("1");
    syn->SPWhileRateSec = QStringLiteral("2");
    // Channels 0 and 1 hold 13495 of the two spindles, 2 and 3 their 13488. Without droop2,
    // channel 3 gets another quantity and the pair is incomplete.
    node.Channels() = {Channel(-1, row.axis1, 13495), Channel(-1, row.axis2, 13495), Channel(-1, row.axis1, 13488),
                       Channel(-1, row.axis2, row.droop2 ? 13488 : 13496)};
    node.SetDefaultCurveSettings(0);
    if (row.first < 0) {
      EXPECT_EQ(node.GetCurveCount(CURVE_TIME), 4) << row.axis1 << " " << row.dialog1;
      continue;
    }
    ASSERT_EQ(node.GetCurveCount(CURVE_TIME), 5) << row.axis1 << " " << row.dialog1;
    const _stSingleCurveSetting& diff = *node.GetCurveSetting(4, CURVE_TIME);
    EXPECT_EQ(diff.No, 4);
    EXPECT_EQ(diff.ChannelNo1, row.first) << row.axis1 << " " << row.dialog1;
    EXPECT_EQ(diff.ChannelNo2, row.second) << row.axis1 << " " << row.dialog1;
    EXPECT_EQ(diff.DealType, 18953);
    // Comes from the first and second rates and stays "1:2" in the rows that swap the channels, so
    // the scale does not follow the channel indexes.
    EXPECT_EQ(diff.Scale, QStringLiteral("1:2"));
    EXPECT_EQ(diff.CurveIsShow, 1);
    // The added curve takes the default colour for its own position, 4.
    _stGraphSetting colours;
    CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(4, &colours, -1, 1);
    EXPECT_EQ(diff.Look.ColorList[0].CurveColor, colours.ColorList[0].CurveColor);
    // The name starts with the axis of the first slot, so the second row gives "S2" and the first
    // one "S1".
    EXPECT_EQ(diff.CurveName, node.GetChannelDispStr(row.first, 1).section(u' ', 0, 0) + u' ' + Lang(18953));
  }
}

// The torque set needs a speed and a torque quantity on the same axis; without such a pair it has
// no axis, no curves and type -1.
TEST(CurveDefaults, TorqueSetOfTheFirstAxisWithASpeedAndATorqueChannel) {
  // The order of the two quantities does not matter: the third row skips Y, which has a speed
  // only, and takes X with the torque channel first. Torque 13497 gives type 1 and 13496 type 0;
  // in the second row 13496 wins although 13497 comes earlier. PLC1 is accepted without a "$".
  const struct {
    std::vector<_stChannelSetting> channels;
    const char* axis;  // empty: no torque axis
    int verticalType;
  } table[] = {
      {{Channel(1, "X", 13494), Channel(1, "X", 13497)}, "$1-X", 1},
      {{Channel(1, "X", 13493), Channel(1, "X", 13497), Channel(1, "X", 13496)}, "$1-X", 0},
      {{Channel(1, "Y", 13493), Channel(1, "X", 13496), Channel(1, "X", 13492)}, "$1-X", 0},
      {{Channel(1, "X", 13493)}, "", -1},
      {{Channel(1, "X", 13496), Channel(1, "X", 13497)}, "", -1},  // two torque channels are no pair
      {{Channel(-1, "S1", 13495), Channel(-1, "S1", 13497)}, "", -1},  // a spindle's text has no "$"
      {{Channel(-1, "PLC1", 13495), Channel(-1, "PLC1", 13496)}, "PLC1", 0},
  };
  for (const auto& row : table) {
    TextNode node(112);
    node.Channels() = QList<_stChannelSetting>(row.channels.begin(), row.channels.end());
    node.SetDefaultCurveSettings(0);
    const _stAllChCurveSettings& torque = *node.GetCurveSettings(CURVE_TORQUE);
    EXPECT_EQ(torque.CurveTitle, node.GetCurveTitle(CURVE_TIME));
    EXPECT_EQ(torque.TorqueAxisName, QString::fromLatin1(row.axis));
    EXPECT_EQ(torque.TorqueVerDataType, row.verticalType) << row.axis;
    // The first character is zero only for the empty axis name, so this expects three curves with
    // an axis and none without.
    ASSERT_EQ(torque.Curves.size(), row.axis[0] ? 3 : 0) << row.axis;
    for (int n = 0; n < torque.Curves.size(); ++n) {
      EXPECT_EQ(torque.Curves[n].No, n);
      // The curves are created without a channel, and each has a graph index of its own.
      EXPECT_EQ(torque.Curves[n].ChannelNo1, -1);
      EXPECT_EQ(torque.Curves[n].DealType, 18952);
      EXPECT_EQ(torque.Curves[n].Look.GraphIndex, n);
    }
  }
}

// Default channels are three quantities of the measured axis. For the driven axis of a pair, each
// quantity is followed by the same one of the command axis, giving six channels.
TEST(CurveDefaults, BackAndForthChannelsPairOnlyTheDrivenAxisOfASynchronousPair) {
  _stNcSysInfo nc = MakeNc();
  const struct {
    const char* text;
    // Position of the axis in the NC list, counted from 1. A pair needs this axis to be the driven
    // one as well as the NC itself: the text "$1-X2(X)" with axis 1 builds no pair.
    int axisNo;
    _stNcSysInfo* nc;
    std::vector<const char*> axes;  // of the channels, in order
  } table[] = {
      {"$1-X2(X)", 3, &nc, {"X2", "X", "X2", "X", "X2", "X"}},
      {"$1-X2(X)", 3, nullptr, {"X2", "X2", "X2"}},  // without the NC no pair is known
      {"$1-X2(X)", 1, &nc, {"X2", "X2", "X2"}},      // axis 1 is the command axis
      {"$1-Y(X)", 4, &nc, {"Y", "Y", "Y"}},          // parentheses alone make no pair
      {"$1(SUB)-X", 1, &nc, {"X", "X", "X"}},
      {"", 1, &nc, {}},
  };
  for (const auto& row : table) {
    TextNode node(106, row.nc);
    auto* forth = static_cast<_stForthSpeedData*>(node.GetAdjustDataObject());
    forth->SystemNo1 = 1;
    forth->AxisNo1 = row.axisNo;
    forth->ForthFullAxisName = QString::fromLatin1(row.text);
    _stChannelSetting block[8];
    // Preset so that the row with an empty text shows that the check mark is cleared, not merely
    // left at its default.
    block[0].Check = 1;
    node.GetDefaultChannelData(block);
    // With pairs, two neighbours share a quantity: j / 2 maps channels 0 and 1 to 13494, 2 and 3
    // to 13497, 4 and 5 to 13488. Without pairs, j is the index itself.
    const int pair = row.axes.size() == 6 ? 2 : 1;
    const int types[] = {13494, 13497, 13488};
    for (int j = 0; j < 8; ++j) {
      const bool built = j < static_cast<int>(row.axes.size());
      EXPECT_EQ(block[j].Check, built ? 1 : 0) << row.text << " channel " << j;
      // Also keeps the accesses below in range, since j runs to 7 while types has three entries
      // and axes may be empty.
      if (!built) continue;
      EXPECT_EQ(block[j].AxisName, QString::fromLatin1(row.axes[j])) << row.text << " channel " << j;
      EXPECT_EQ(block[j].CuverType, types[j / pair]) << row.text << " channel " << j;
      EXPECT_EQ(block[j].SysNo, 1);
      EXPECT_EQ(block[j].NCChannelNo, j);
      EXPECT_EQ(block[j].ChannelText, QString()) << "no sub-system mark";
    }
  }
}

}  // namespace
