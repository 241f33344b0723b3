// The data node's identity, names, type tables, adjustment objects, release
// and copies, save statuses, adjust time and units.

#include "FakeMainWindow.h"
#include "NodeFixtures.h"

#include "MainWindowMessages.h"

#include <platform/clock.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using nodetest::NodeFile;
using nodetest::TestNode;

// Exercises a single data node from its naming and type tables to its copies, save statuses and
// units. The usual path is to build a node without a parent, give it a type so that its common
// data and adjustment object exist, fill those through the returned pointers, and read the results
// back. Nodes are local to each test; those that need storage come from a NodeFile, and unit
// conversion depends on a UnitWindow being alive. The copy tests destroy the source before the
// last reads, so a pointer still shared with it would show up. The array lists the type codes that
// the object test walks through.
constexpr int kAllTypes[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                             112, 113, 114, 115, 116, 117, 118, 119, 120, 121};

// The name has the form axis_serial(time), and each part is replaced only when its own separator
// is found. Every row therefore starts from a node that already has a name, so that leftovers of
// the old one can be seen.
TEST(NodeIdentity, DisplayNameIsSplitIntoAxisSerialAndTime) {
  struct Case {
    const char* name;
    const char* axis;
    const char* serial;
    const char* time;
  };
  // Each case starts from axis "old", serial "009" and time "t-1 2:3".
  const Case cases[] = {
      {"X-Y_003(11-03-04 12:34:56)", "X-Y", "003", "110304123456"},
      {"X_001(11-03-04 12:34:56)", "X", "001", "110304123456"},
      {"X Y_02(24-01-02 03:04:05)", "XY", "02", "240102030405"},
      {"XY(11-01-01 00:00:00)", "", "009", "110101000000"},       // no "_": axis emptied, serial kept
      {"no parenthesis 12:00) tail", "old", "009", "noparenthesis1200"},  // time from before ")"
      {"plain", "old", "009", "t12:3"},                               // old time cleaned of its separators
  };
  // For "X Y_02(24-01-02 03:04:05)" the axis loses its space and becomes "XY", the serial is "02",
  // and the time loses dashes, space and colons to give "240102030405". A name without "(" leaves
  // axis and serial alone, yet the time is still cleaned: "t-1 2:3" becomes "t123".
  for (const Case& c : cases) {
    CKYR2ViewOneTimeAdjustData node(nullptr);
    node.SetAdjustBasicInfo(1, QStringLiteral("old_009(t-1 2:3)"));
    node.SetAdjustBasicInfo(5, QString::fromLatin1(c.name));
    EXPECT_EQ(node.GetNodeID(), 5);
    EXPECT_EQ(node.GetAdjustAxisName().toStdString(), c.axis) << c.name;
    EXPECT_EQ(node.GetNodeSerialNumber().toStdString(), c.serial) << c.name;
    // The last row spells its time "t12:3", while the getter returns it without the colon, so the
    // colon is removed here before the comparison.
    QString expected = QString::fromLatin1(c.time);
    expected.remove(u':');
    EXPECT_EQ(node.GetAdjustTime(), expected) << c.name;
  }
}

// The argument selects the long or the short form of a name. How the axes are joined depends on
// the node type, so each type with a layout of its own gets its own node.
TEST(NodeIdentity, ShownNameAndAxisName) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.SetOnetimeBasicInfo(1, 104, QStringLiteral("X_001(11-03-04 12:34:56)"), nullptr);
  EXPECT_EQ(node.GetNodeName(1), QStringLiteral("X_001"));
  EXPECT_EQ(node.GetNodeName(0), QStringLiteral("X"));
  // The cast is valid only because the node was given type 104 just above. The adjustment object
  // differs by type, so a cast here must be changed together with the type code.
  auto* vgn = static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject());
  vgn->SystemNo1 = 1;
  vgn->AxisName1 = QStringLiteral("X");
  EXPECT_EQ(node.GetAxisName(1), QStringLiteral("$1-X"));

  // A type-120 node takes its shown name from the title of the time curve, whichever form is asked
  // for, because it was given no axis or serial.
  CKYR2ViewOneTimeAdjustData compare(nullptr);
  compare.CreateAdjustDataObject(120);
  compare.GetCurveSettings(CURVE_TIME)->CurveTitle = QStringLiteral("compared");
  EXPECT_EQ(compare.GetNodeName(0), QStringLiteral("compared"));
  EXPECT_EQ(compare.GetNodeName(1), QStringLiteral("compared"));

  CKYR2ViewOneTimeAdjustData circle(nullptr);
  circle.CreateAdjustDataObject(101);
  auto* c = static_cast<_stMeasureCircleData*>(circle.GetAdjustDataObject());
  c->Header.SystemNo1 = 1;
  c->Header.AxisName1 = QStringLiteral("X");
  c->Header.AxisName2 = QStringLiteral("Y");
  // Both axes share one system prefix here, so "X" and "Y" in system 1 give "$1-XY" rather than
  // two prefixed names.
  EXPECT_EQ(circle.GetAxisName(0), QStringLiteral("$1-XY"));

  CKYR2ViewOneTimeAdjustData tap(nullptr);
  tap.CreateAdjustDataObject(117);
  auto* t = static_cast<_stMeasureTapData*>(tap.GetAdjustDataObject());
  t->SystemNo1 = 1;
  t->AxisName1 = QStringLiteral("Z");
  t->AxisName2 = QStringLiteral("S1");
  // The second axis comes first and has no system prefix; the first follows with its prefix but no
  // inner dash. "Z" and "S1" in system 1 give "S1-$1Z".
  EXPECT_EQ(tap.GetAxisName(0), QStringLiteral("S1-$1Z"));

  CKYR2ViewOneTimeAdjustData syn(nullptr);
  syn.CreateAdjustDataObject(111);
  auto* s = static_cast<_stSPAxisSynInfo*>(syn.GetAdjustDataObject());
  s->Header.SystemNo1 = 1;
  s->Header.AxisName1 = QStringLiteral("S1");
  s->Header.SystemNo2 = 2;
  s->Header.AxisName2 = QStringLiteral("S2");
  // With two systems each axis carries its own prefix. Argument 1 puts a dash between prefix and
  // axis, and argument 0 drops it, but the underscore between the two axes stays in both forms.
  EXPECT_EQ(syn.GetAxisName(1), QStringLiteral("$1-S1_$2-S2"));
  EXPECT_EQ(syn.GetAxisName(0), QStringLiteral("$1S1_$2S2"));

  CKYR2ViewOneTimeAdjustData none(nullptr);
  EXPECT_TRUE(none.GetAxisName(1).isEmpty()) << "node type 0";
}

// These lookups depend on the type code alone, so creating the node with that code is enough
// setup.
TEST(NodeTypes, FunctionKindParameterGroupAndResampling) {
  struct Expect {
    int type;
    int func;
    int param;
    int resampling;
  };
  // Columns are type, function kind, parameter group and resampling. The three are independent:
  // 116 has function kind 4 and resampling but no parameter group (-1), while 105 has neither kind
  // nor group. The codes 200 and 0 lie outside the known range and must fall back to -1, -1 and 0.
  const Expect table[] = {
      {101, 5, 0, 1},  {102, 5, 10, 0}, {103, 3, 1, 0},   {104, 3, 1, 0},   {105, -1, -1, 0},
      {106, 4, 2, 1},  {107, 4, 2, 1},  {108, 4, 3, 1},   {109, 4, 4, 1},   {110, 4, 5, 1},
      {111, 4, 6, 1},  {112, 4, 7, 1},  {113, 4, 2, 1},   {114, 4, 2, 1},   {115, 4, 2, 1},
      {116, 4, -1, 1}, {117, 6, 8, 1},  {118, 7, 9, 1},   {119, 9, -1, 0},  {120, 10, -1, 0},
      {121, 11, -1, 0}, {200, -1, -1, 0}, {0, -1, -1, 0},
  };
  for (const Expect& e : table) {
    CKYR2ViewOneTimeAdjustData node(nullptr);
    node.CreateAdjustDataObject(e.type);
    EXPECT_EQ(node.GetNodeFuncType(), e.func) << e.type;
    EXPECT_EQ(node.GetParamType(), e.param) << e.type;
    EXPECT_EQ(node.IsEnableResampling(), e.resampling) << e.type;
  }
}

// Creation must give every type its common data, but only some types get a separate adjustment
// object. A new type code has to be added to the array above and, if it has an object, to the
// condition below.
TEST(NodeObjects, EveryTypeIsMadeAndReleased) {
  for (int type : kAllTypes) {
    CKYR2ViewOneTimeAdjustData node(nullptr);
    ASSERT_EQ(node.CreateAdjustDataObject(type), 1) << type;
    EXPECT_EQ(node.GetNodeType(), type);
    ASSERT_NE(node.GetAdjMeasureCommonInfoPtr(), nullptr) << type;
    // Types 105, 114, 115, 116, 119, 120 and 121 fall outside this condition: they have common
    // data but a null adjustment object.
    const bool hasObject = (type >= 101 && type <= 104) || (type >= 106 && type <= 113) || type == 117 || type == 118;
    EXPECT_EQ(node.GetAdjustDataObject() != nullptr, hasObject) << type;
    EXPECT_EQ(node.GetVGNFRSCommonInfoPtr() != nullptr, type == 103 || type == 104) << type;
    EXPECT_EQ(node.GetCircleComAxisParamPoint() != nullptr, type == 101 || type == 102) << type;
    if (hasObject) {
      // Every object borrows the node's common data.
      auto* base = static_cast<_stAdjustObjectBase*>(node.GetAdjustDataObject());
      // The object holds a pointer to the node's common data, not a copy, so replacing or
      // releasing that data leaves the object pointing at the old block unless both are handled
      // together.
      EXPECT_EQ(base->MeasureData, node.GetAdjMeasureCommonInfoPtr()) << type;
    }
    // Gives the node a sampled block first, so that the release is also exercised with data
    // loaded. The length is the six characters without the terminator.
    node.SetSampledData("1,2,3\n", 6);
    node.ReleaseAdjustDataObject();
    EXPECT_EQ(node.GetAdjMeasureCommonInfoPtr(), nullptr);
    EXPECT_EQ(node.GetAdjustDataObject(), nullptr);
    EXPECT_EQ(node.GetVGNFRSCommonInfoPtr(), nullptr);
  }
}

// Asking for the current type again must not replace the object, or values already entered would
// be lost. The axis name set between the two calls reveals whether the same object is still there.
TEST(NodeObjects, CreatingAgainKeepsTheObjectAndAnotherTypeAddsOne) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.CreateAdjustDataObject(104);
  static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject())->AxisName1 = QStringLiteral("Y");
  node.CreateAdjustDataObject(104);
  EXPECT_EQ(static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject())->AxisName1, QStringLiteral("Y"));

  CKYR2ViewOneTimeAdjustData path(nullptr);
  path.CreateAdjustDataObject(119);
  EXPECT_EQ(path.GetAdjustDataObject(), nullptr) << "a type-119 object is the node's own";
  path.CreateAdjustDataObject(118);
  EXPECT_NE(path.GetAdjustDataObject(), nullptr);
}

// Each call on a node with common data appends three channels, so two axes give six: indexes 0 to
// 2 from the first call and 3 to 5 from the second.
TEST(NodeObjects, DefaultSamplingOfOneAxis) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  // Channels live in the common data, which does not exist until a type is created. The call must
  // return without touching it, so defaults have to be applied after creation.
  node.SetAdjustCommonDefaultSettings(1, QStringLiteral("X"));  // without common data: nothing
  node.CreateAdjustDataObject(106);
  node.SetAdjustCommonDefaultSettings(1, QStringLiteral("X"));
  node.SetAdjustCommonDefaultSettings(2, QStringLiteral("Y"));
  const auto& channels = node.GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  ASSERT_EQ(channels.size(), 6);
  EXPECT_EQ(node.GetAdjMeasureCommonInfoPtr()->PLCDevice, QStringLiteral("XC12"));
  EXPECT_EQ(channels[0].CuverType, 13494);
  EXPECT_EQ(channels[2].CuverType, 13488);
  EXPECT_EQ(channels[3].CuverType, -1) << "only the first three channels get curve types";
  EXPECT_EQ(channels[4].NCChannelNo, 1);
  EXPECT_EQ(channels[5].SysNo, 2);
}

// Copy takes over settings and the object's values, but the target keeps its own sampled data, and
// the curve comment is left behind.
TEST(NodeCopy, SettingsAndTheFrequencyResponseObjectButNotTheSampledData) {
  CKYR2ViewOneTimeAdjustData source(nullptr);
  source.CreateAdjustDataObject(103);
  nodetest::FillFreRespond(source);
  source.GetAdjMeasureCommonInfoPtr()->Common = QStringLiteral("700");
  source.SetSampledData("source", 6);
  source.GetCurveSettings(CURVE_TORQUE)->CurveTitle = QStringLiteral("torque");
  source.GetRandomCoorSetting(CURVE_RANDOM_ERROR).Mode = 4;
  source.SetCurveComment(QStringLiteral("not copied"));

  CKYR2ViewOneTimeAdjustData target(nullptr);
  target.CreateAdjustDataObject(103);
  target.SetSampledData("target", 6);
  target.Copy(&source);
  const auto* fr = static_cast<_stFreRespondData*>(target.GetAdjustDataObject());
  EXPECT_EQ(fr->AxisName1, QStringLiteral("Z")) << "the frequency-response object is copied";
  EXPECT_EQ(fr->CommonParam.CrossFreq, QStringLiteral("41.5"));
  // The copied object also contains the pointer to its node's common data. That pointer must refer
  // to the target's data afterwards; taking the source's value would tie the target to the
  // source's lifetime.
  EXPECT_EQ(fr->MeasureData, target.GetAdjMeasureCommonInfoPtr());
  EXPECT_EQ(target.GetAdjMeasureCommonInfoPtr()->Common, QStringLiteral("700"));
  EXPECT_STREQ(target.GetAdjMeasureCommonInfoPtr()->SampledData, "target") << "its own sampled data stays";
  EXPECT_EQ(target.GetCurveSettings(CURVE_TORQUE)->CurveTitle, QStringLiteral("torque"));
  EXPECT_EQ(target.GetRandomCoorSetting(CURVE_RANDOM_ERROR).Mode, 4);
  EXPECT_TRUE(target.GetCurveComment().isEmpty());
  target.Copy(nullptr);
}

// Statuses are kept by key, and a key that was never added reads as -1. The NC sampling source is
// such a key until InitSaveDataStatus adds it with the starting value 2.
TEST(NodeStatus, NewNodeStatusesAndTheirQueries) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  EXPECT_EQ(node.GetDataStatusMap().size(), 9);
  for (int status : node.GetDataStatusMap()) EXPECT_EQ(status, 2);
  EXPECT_EQ(node.GetDataStatus(kStatusNcSampSource), -1);
  EXPECT_EQ(node.CloseProject(), 1);
  node.InitSaveDataStatus();
  EXPECT_EQ(node.GetDataStatus(kStatusNcSampSource), 2);

  EXPECT_EQ(node.IsSaveDataChanged(0), 0) << "new curve settings do not count";
  // For query 0 a curve-settings status of 2 is no change, while 1 and 3 both are. Code that sets
  // a status must therefore not treat 2 and 3 as alike.
  node.SetDataStatus(kStatusCurveSettings, 1, 0);
  EXPECT_EQ(node.IsSaveDataChanged(0), 1);
  node.SetDataStatus(kStatusCurveSettings, 3, 0);
  EXPECT_EQ(node.IsSaveDataChanged(0), 1);
  EXPECT_EQ(node.IsSaveDataChanged(1), 1);
  // Query 1 drops to 0 once the comment status is 0, even though the curve settings still hold 3,
  // so the two queries look at different statuses. An unknown query such as 7 reports no change.
  node.SetDataStatus(kStatusComment, 0, 0);
  EXPECT_EQ(node.IsSaveDataChanged(1), 0);
  EXPECT_EQ(node.IsSaveDataChanged(7), 0);

  int changed = 0;
  node.SetDataChangePtr(&changed);
  // The outside flag follows the third argument, not the status value: status 1 with a third
  // argument of 0 leaves it at 0, and status 0 with a third argument of 1 raises it.
  node.SetDataStatus(kStatusComment, 1, 0);
  EXPECT_EQ(changed, 0);
  node.SetDataStatus(kStatusComment, 0, 1);
  EXPECT_EQ(changed, 1);
  node.SetCurveComment(QStringLiteral("new"));
  EXPECT_EQ(node.GetDataStatus(kStatusComment), 1);
}

TEST(NodeStatus, AdjustTimeAndShownId) {
  platform::ManualClock clock(kyrtest::LocalTime(2024, 3, 5, 7, 8, 9));
  // The override must be in place before the node stamps its time. The fixed moment then gives
  // year, month, day, hour, minute and second as two digits each: "240305070809".
  platform::ScopedClockOverride override(clock);
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.UpdataAjustTime();
  EXPECT_EQ(node.GetAdjustTime(), QStringLiteral("240305070809"));
  node.SetAdjustBasicInfo(1, QStringLiteral("X_0012(24-03-05 07:08:09)"));
  // The shown number is the serial read as an integer, so "0012" gives 12, unrelated to the node
  // ID 1.
  EXPECT_EQ(node.GetShowNodeID(), 12);
}

// The status decides whether anything is written. A successful full save leaves the comment clean,
// so SaveNodeInfo returns 1 without touching the stream until the status is set to 1; after
// writing, it sets the status back to 0.
TEST(NodeStatus, SaveNodeInfoWritesTheCommentOnly) {
  NodeFile file;
  auto node = file.MakeNode(104);
  nodetest::FillVGN(*node);
  node->SetSampledData("1\n", 2);
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  // Node paths use backslashes, while the fixture's stream lookup uses slashes. The literal stream
  // paths below match only as long as kAdjustTime is 110304123456.
  const QString path = QStringLiteral("VGN\\") + QString::fromLatin1(nodetest::kAdjustTime);
  EXPECT_EQ(node->SaveNodeInfo(path, kStatusComment, QStringLiteral("new")), 1) << "saved: nothing written";
  EXPECT_EQ(file.Stream(QStringLiteral("VGN/110304123456/CurveComment")), std::string(" ") + '\0');
  node->SetDataStatus(kStatusComment, 1, 0);
  EXPECT_EQ(node->SaveNodeInfo(path, kStatusComment, QStringLiteral("new")), 1);
  EXPECT_EQ(file.Stream(QStringLiteral("VGN/110304123456/CurveComment")), std::string("new") + '\0');
  EXPECT_EQ(node->GetDataStatus(kStatusComment), 0);
  EXPECT_EQ(node->SaveNodeInfo(path, kStatusAdjustParams, QStringLiteral("x")), 0) << "no stream name";
  EXPECT_EQ(node->SaveNodeInfo(QStringLiteral("VGN\\nothere"), kStatusComment, QStringLiteral("x")), 0);
  EXPECT_EQ(node->SaveNodeInfo(QString(), kStatusComment, QStringLiteral("x")), 0);
  EXPECT_NE(node->GetNodePoint(QStringLiteral("VGN\\110304123456\\")), nullptr) << "a trailing separator adds none";
  EXPECT_EQ(node->GetNodePoint(QStringLiteral("\\VGN")), nullptr) << "an empty first segment";
}

// ---- DeepCopy -------------------------------------------------------------

TEST(NodeDeepCopy, TypeFollowsTheSourceAndObjectsStay) {
  CKYR2ViewOneTimeAdjustData source(nullptr);
  source.CreateAdjustDataObject(104);
  nodetest::FillVGN(source);
  CKYR2ViewOneTimeAdjustData target(nullptr);
  target.CreateAdjustDataObject(101);
  // The second argument is a set of bit flags. With none set the target still takes over the type
  // and gets a matching object, but that object's values stay at their defaults.
  target.DeepCopy(&source, 0);
  EXPECT_EQ(target.GetNodeType(), 104);
  ASSERT_NE(target.GetAdjustDataObject(), nullptr);
  EXPECT_TRUE(static_cast<_stVGNAxisInfo*>(target.GetAdjustDataObject())->AxisName1.isEmpty()) << "flag 1 not set";
  target.CreateAdjustDataObject(101);
  EXPECT_NE(target.GetAdjustDataObject(), nullptr) << "the circle object stays";

  CKYR2ViewOneTimeAdjustData all(nullptr);
  // The value -1 has every bit set, so all groups are copied. The target had no type before, so
  // the copy must also create the object it fills.
  all.DeepCopy(&source, -1);
  EXPECT_EQ(static_cast<_stVGNAxisInfo*>(all.GetAdjustDataObject())->CommonParam.SV005Adjusted,
            QStringLiteral("150"));
  all.DeepCopy(nullptr, -1);
}

// Flag 2 alone brings curve settings, scale settings and sampled data. The parameters belong to
// another group, and the target's ID and axis name must survive.
TEST(NodeDeepCopy, DisplayGroupGivesOwnSampledDataAndIdentityStays) {
  auto source = std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr);
  source->SetOnetimeBasicInfo(3, 106, QStringLiteral("Z_004(24-01-01 00:00:00)"), nullptr);
  source->SetSampledData("a,b\n1,2\n", 8);
  source->GetCurveSettings(CURVE_TIME)->CurveTitle = QStringLiteral("time");
  source->GetCurveScaleSetting().RoundDiv = QStringLiteral("0.5");
  source->GetAdjMeasureCommonInfoPtr()->Common = QStringLiteral("900");

  CKYR2ViewOneTimeAdjustData target(nullptr);
  target.SetOnetimeBasicInfo(9, 106, QStringLiteral("T_001(20-01-01 00:00:00)"), nullptr);
  target.DeepCopy(source.get(), 2);
  EXPECT_EQ(target.GetNodeID(), 9);
  EXPECT_EQ(target.GetAdjustAxisName(), QStringLiteral("T"));
  EXPECT_EQ(target.GetCurveSettings(CURVE_TIME)->CurveTitle, QStringLiteral("time"));
  EXPECT_EQ(target.GetCurveScaleSetting().RoundDiv, QStringLiteral("0.5"));
  EXPECT_TRUE(target.GetAdjMeasureCommonInfoPtr()->Common.isEmpty()) << "parameters not asked for";
  const char* data = target.GetAdjMeasureCommonInfoPtr()->SampledData;
  EXPECT_NE(data, source->GetAdjMeasureCommonInfoPtr()->SampledData);
  EXPECT_EQ(target.GetAdjMeasureCommonInfoPtr()->SampledDataLength, 8);
  // Destroying the source before the read shows that the target owns its block; differing
  // addresses alone would not prove that the contents outlive the source.
  source.reset();
  EXPECT_STREQ(target.GetAdjMeasureCommonInfoPtr()->SampledData, "a,b\n1,2\n") << "intact after the source went";
}

// Makes a block with the node's own allocator, so that a node can take ownership of it. The
// terminator is not copied, and the string comparisons later rely on the allocator leaving a zero
// byte after the requested length.
char* Block(const char* text) {
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(std::strlen(text)));
  std::memcpy(block, text, std::strlen(text));
  return block;
}

TEST(NodeDeepCopy, CompareImportEngineAndSourceDataBecomeTheTargetsOwn) {
  auto source = std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr);
  source->CreateAdjustDataObject(120);
  _stCompareNodeData compared;
  compared.NodeName = QStringLiteral("from source");
  // This array is static storage, not a node block, so no node may release it. The record only
  // borrows it, which is why the copy must carry a null pointer instead.
  static char joined[] = "joined rows";
  compared.SampledData = joined;  // the joined data lives in the source's buffers
  _stCompareNodeData imported;
  imported.SampledData = Block("imported rows");
  imported.SampledDataLength = 13;
  compared.ImportValues = {7};
  compared.ImportedNodes.insert(7, imported);
  source->GetCompareKeyList() = {1, 2};
  source->GetCompareMap().insert(1, compared);
  _stCompareNodeData own;
  own.SampledData = Block("own import");
  own.SampledDataLength = 10;
  source->GetImportKeyList() = {5};
  source->GetImportMap().insert(5, own);
  // The middle chunk has length zero and is skipped by the copy, so three source chunks become two
  // in the target, in their original order.
  source->GetAtsChunkList() = {Block("chunk1"), Block(""), Block("chunk2")};
  source->SetNCSAMPSrcData(Block("ncsamp"));

  CKYR2ViewOneTimeAdjustData target(nullptr);
  _stCompareNodeData other;
  other.NodeName = QStringLiteral("target only");
  target.GetCompareMap().insert(3, other);
  target.GetAtsChunkList() = {Block("old chunk")};
  _stCompareNodeData replaced;
  replaced.SampledData = Block("replaced");
  _stCompareNodeData kept;
  kept.SampledData = Block("target import");
  // Key 5 exists on both sides and key 6 only in the target. The copy must swap the block under 5
  // for its own copy of the source's and leave the record under 6 untouched.
  target.GetImportKeyList() = {5, 6};
  target.GetImportMap().insert(5, replaced);
  target.GetImportMap().insert(6, kept);
  target.DeepCopy(source.get(), -1);
  EXPECT_STREQ(target.GetImportMap().value(6).SampledData, "target import") << "a record only the target has stays";

  EXPECT_EQ(target.GetCompareMap().value(3).NodeName, QStringLiteral("target only"));
  // Indexing a missing key would insert an empty record, whose null data pointer would look right,
  // so the name check that follows is what proves the record was really copied.
  const _stCompareNodeData& copied = target.GetCompareMap()[1];
  EXPECT_EQ(copied.NodeName, QStringLiteral("from source"));
  EXPECT_EQ(copied.SampledData, nullptr) << "no pointer into the source's joined data";
  const char* importCopy = copied.ImportedNodes.value(7).SampledData;
  EXPECT_NE(importCopy, imported.SampledData);
  ASSERT_EQ(target.GetAtsChunkList().size(), 2) << "the source's non-empty chunks replace the target's";
  EXPECT_NE(target.GetImportMap().value(5).SampledData, own.SampledData);
  EXPECT_NE(target.GetNCSAMPSrcData(), source->GetNCSAMPSrcData());
  source.reset();
  EXPECT_STREQ(target.GetCompareMap()[1].ImportedNodes.value(7).SampledData, "imported rows");
  EXPECT_STREQ(target.GetAtsChunkList()[0], "chunk1");
  EXPECT_STREQ(target.GetAtsChunkList()[1], "chunk2");
  EXPECT_STREQ(target.GetImportMap().value(5).SampledData, "own import");
  EXPECT_STREQ(target.GetNCSAMPSrcData(), "ncsamp");
}

// Flag 4 brings the project file link, the statuses and the adjust time. The fixture is declared
// first so that it is destroyed last and outlives both nodes that refer to its file.
TEST(NodeDeepCopy, StorageLinksAndStatusesWithTheIdentityGroup) {
  NodeFile file;
  auto source = file.MakeNode(104);
  source->SetDataStatus(kStatusCurveSettings, 0, 0);
  source->SetDataStatus(kStatusNcSampSource, 1, 0);
  CKYR2ViewOneTimeAdjustData target(nullptr);
  // A key the source does not have. Statuses are merged pair by pair, so this one has to survive
  // the copy.
  target.SetDataStatus(0x12345, 1, 0);
  target.DeepCopy(source.get(), 4);
  EXPECT_EQ(target.GetProjectFileOperateObject(), &file.file());
  EXPECT_EQ(target.GetDataStatus(kStatusCurveSettings), 0);
  EXPECT_EQ(target.GetDataStatus(kStatusNcSampSource), 1);
  EXPECT_EQ(target.GetDataStatus(0x12345), 1) << "pairs only the target has stay";
  EXPECT_EQ(target.GetAdjustTime(), QString::fromLatin1(nodetest::kAdjustTime));
}

// ---- Units ---------------------------------------------------------------

using windowtest::UnitWindow;

// QCoreApplication keeps references to these, so they must stay valid for as long as the
// application object exists; file scope guarantees that.
int argc = 1;
char argv0[] = "datamng_tests";
char* argv[] = {argv0, nullptr};

// The order matters: the first checks run before any window exists and expect a factor of 1, and
// the window created afterwards switches the display unit for the rest.
TEST(NodeUnits, PitchAndCurveSettingsFollowTheDisplayUnit) {
  QCoreApplication app(argc, argv);
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.CreateAdjustDataObject(101);
  node.SetUnitSettingInfo(_stUnitInfo{0, 0});
  QString pitch = QStringLiteral("1.5");
  node.ChangePitchInputToDisplay(pitch);
  EXPECT_EQ(pitch, QStringLiteral("1.5")) << "without a main window the factor is 1";
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetDefaultScale(18990), QStringLiteral("50.000"));

  UnitWindow window(_stUnitInfo{0, 1});
  EXPECT_DOUBLE_EQ(node.GetUnitChangeCoefficient_NodeInputToCurDisplay(), 1 / 25.4);
  node.ChangePitchInputToDisplay(pitch);
  // 1.5 divided by 25.4 is 0.0590551, shown with six decimals. The string is changed in place, so
  // a second call would convert it again.
  EXPECT_EQ(pitch, QStringLiteral("0.059055"));
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetDefaultScale(18990), QStringLiteral("2.000"));
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetDefaultScale(18957), QStringLiteral("0.05"));
  EXPECT_TRUE(CKYR2ViewOneTimeAdjustData::GetDefaultScale(13487).isEmpty());

  QList<_stSingleCurveSetting>& tracks = node.GetCurveSettings(CURVE_RANDOM_TRACK)->Curves;
  tracks.resize(1);
  tracks[0].Xdiv = 0.02;
  tracks[0].XcenterCoordinate = 2540.0;
  QList<_stSingleCurveSetting>& times = node.GetCurveSettings(CURVE_TIME)->Curves;
  times.resize(1);
  times[0].DealType = 18990;
  times[0].Scale = QStringLiteral("50.000");
  node.AdjustCurveSettingUnitData();
  // The first call converts 2540.0 to 100.0 and 50.000 to 1.968504; converting again would give
  // about 3.937 for the centre. For Xdiv, 0.02 / 25.4 is about 0.00079, below the lower bound, so
  // 0.001 is stored.
  node.AdjustCurveSettingUnitData();  // the second finds the display unit already set
  const _stSingleCurveSetting& t = node.GetCurveSettings(CURVE_RANDOM_TRACK)->Curves[0];
  EXPECT_DOUBLE_EQ(t.Xdiv, 0.001) << "raised to the lower bound";
  EXPECT_DOUBLE_EQ(t.XcenterCoordinate, 100.0);
  EXPECT_EQ(node.GetCurveSettings(CURVE_TIME)->Curves[0].Scale, QStringLiteral("1.968504"));
  _stUnitInfo units;
  node.GetUnitSettingInfo(units, nullptr);
  EXPECT_EQ(units.InputUnit, 0);
  EXPECT_EQ(units.DisplayUnit, 1);
}

TEST(NodeUnits, UnitLineAndChannelUnits) {
  struct Case {
    const char* data;
    int unit;
  };
  // The units stand in the fourth line of the sampled data. One "inch" cell is enough for unit 1,
  // even after a "mm" cell and with spaces around it; without such a cell, or without a fourth
  // line, the result is 0.
  const Case cases[] = {
      {"h1\nh2\nh3\n mm, inch ,deg\n1,2,3\n", 1},
      {"h1\nh2\nh3\nmm,mm/min\n", 0},
      {"h1\nh2\nh3\n", 0},
  };
  for (const Case& c : cases) {
    CKYR2ViewOneTimeAdjustData node(nullptr);
    node.CreateAdjustDataObject(106);
    node.SetSampledData(c.data, static_cast<int>(std::strlen(c.data)));
    node.InitNodeUnitInfo();
    _stUnitInfo units;
    node.GetUnitSettingInfo(units, -1);
    EXPECT_EQ(units.InputUnit, c.unit) << c.data;
    EXPECT_EQ(units.DisplayUnit, c.unit) << c.data;
  }
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.CreateAdjustDataObject(106);
  const char* data = "a\nb\nc\n mm , deg\n";
  node.SetSampledData(data, static_cast<int>(std::strlen(data)));
  _stChannelSetting channel;
  channel.SampleUnit = QStringLiteral(" [inch] ");
  channel.Check = 0;
  // Channel 0 has no unit of its own, so it takes the first cell of the unit line, trimmed and put
  // in brackets. Channel 1 keeps its own "[inch]" although the unit line says "deg" there. Indexes
  // outside the data give an empty string.
  node.GetAdjMeasureCommonInfoPtr()->ChannelSettings = {_stChannelSetting(), channel};
  EXPECT_EQ(node.GetChannelUnit(0), QStringLiteral("[mm]"));
  EXPECT_EQ(node.GetChannelUnit(1), QStringLiteral("[inch]"));
  EXPECT_TRUE(node.GetChannelUnit(-1).isEmpty());
  EXPECT_TRUE(node.GetChannelUnit(5).isEmpty());
  EXPECT_EQ(node.IsUsedImperial(), 0) << "unchecked channels do not count";
  node.GetAdjMeasureCommonInfoPtr()->ChannelSettings[1].Check = 1;
  EXPECT_EQ(node.IsUsedImperial(), 1);
}

// The graph view reads a node's graph-operation state to hand it back to
// the curve control: each read is a copy of its own, arrays included.
TEST(NodeGraphicOperation, EveryReadIsAnIndependentCopy) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  _stGraphicOperation saved;
  saved.RadiusRects.append(_DBRECT{1, 2, 3, 4});
  saved.AuxLines.append(_stAuxiliaryLine{0, 0, 1, 1, 1});
  saved.AuxCrossLines.append(_dbLine{0.5, 0.5, 0.5, 0.5});
  saved.nAreaState = 3;
  saved.nAreaStart = 10;
  saved.nAreaEnd = 20;
  node.SaveGraphicOperation(&saved);

  _stGraphicOperation first = node.GetGraphicOperation();
  _stGraphicOperation second = node.GetGraphicOperation();
  // The writes go to separate copies, so neither the other copy nor a later read from the node may
  // show them. This matters most for the arrays, where sharing would let one caller alter
  // another's lines.
  first.RadiusRects.clear();
  first.AuxLines[0].x2 = 9;
  first.nAreaStart = 0;
  second.AuxCrossLines.append(_dbLine{});
  EXPECT_EQ(second.RadiusRects.size(), 1);
  EXPECT_EQ(second.AuxLines[0].x2, 1);
  EXPECT_EQ(second.nAreaStart, 10);
  const _stGraphicOperation third = node.GetGraphicOperation();
  EXPECT_EQ(third.RadiusRects.size(), 1) << "the node keeps its state";
  EXPECT_EQ(third.AuxLines[0].x2, 1);
  EXPECT_EQ(third.AuxCrossLines.size(), 1);
  EXPECT_EQ(third.nAreaState, 3);
  EXPECT_EQ(third.nAreaEnd, 20);

  node.InitGraphicOperation();
  EXPECT_TRUE(node.GetGraphicOperation().AuxLines.isEmpty());
  EXPECT_EQ(second.AuxLines.size(), 1) << "a copy outlives the node's clearing";
}

}  // namespace
