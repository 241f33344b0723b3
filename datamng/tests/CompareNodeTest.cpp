// The compare map of a compare node: compare keys, adding up to eight
// compared nodes and removing them, the joined sampled data with its slices,
// channel positions and columns, time offsets, names of compared channels and
// curves, the graph-operation, zoom and selection state of compared nodes.

#include "CompareFixtures.h"

#include <lang/language_resource.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

using comparetest::MakeCompareNode;
using comparetest::MakeTimeNode;
using comparetest::Msg;
using comparetest::Node;

// Expected names are built from the same language resource, so the tests hold no translated text
// of their own.
QString Lang(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

std::string Slice(const CKYR2ViewOneTimeAdjustData& node, int index) {
  char* data = nullptr;
  int length = -1;
  if (!node.GetCompareCurveDataInfo(data, length, index)) return "<none>";
  return std::string(data, static_cast<std::size_t>(length));
}

// The key holds DataID in bits 0 to 15, FunctionKind in bits 16 to 23 and ProjectID from bit 24.
// For {300, 7, 1} that is 300 + 458752 + 16777216 = 17236268. The largest case fills 31 bits and
// leaves the sign bit clear, so -1 stays free to mean "no key"; one negative field is enough to
// get it.
TEST(CompareKey, PacksAndUnpacksTheThreeFields) {
  struct Case {
    _stNodeMsg msg;
    int key;
  } cases[] = {
      {{300, 7, 1}, 300 | (7 << 16) | (1 << 24)},
      {{5, 4, 2}, 5 | (4 << 16) | (2 << 24)},
      {{0xFFFF, 0xFF, 0x7F}, 0x7FFFFFFF},
      {{5, -1, 2}, -1},
      {{-1, 4, 2}, -1},
      {{5, 4, -1}, -1},
  };
  for (const Case& c : cases) {
    const int key = CKYR2ViewOneTimeAdjustData::ChangeNodeInfoToKey(c.msg);
    EXPECT_EQ(key, c.key) << c.msg.DataID;
    // The fields cannot be recovered from -1, so the way back is tested for real keys alone.
    if (key == -1) continue;
    const _stNodeMsg back = CKYR2ViewOneTimeAdjustData::ChangeKeyToNodeInfo(key);
    EXPECT_EQ(back.DataID, c.msg.DataID);
    EXPECT_EQ(back.FunctionKind, c.msg.FunctionKind);
    EXPECT_EQ(back.ProjectID, c.msg.ProjectID);
  }
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::ChangeKeyToNodeInfo(-1).DataID, -1);
}

// Node i brings 100 * i bytes and 1 + i % 3 channels with one time curve per channel. The eight
// that fit make 3600 bytes and 2+3+1+2+3+1+2+3 = 17 time curves. Message ids count from 1, while
// vector and slice indexes count from 0.
TEST(CompareMap, EightNodesAreJoinedSlicedAndRemovedAndTheNinthIsRefused) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<std::string> bytes;
  for (int i = 1; i <= 9; ++i) {
    nodes.push_back(MakeTimeNode(&nc, i, 1 + i % 3, 100 * i));
    // The expected bytes are copied from the source nodes before any add. Their fill depends on
    // the node id, so a slice taken from the wrong node would not match.
    bytes.emplace_back(nodes.back()->Common().SampledData, static_cast<std::size_t>(nodes.back()->Common().SampledDataLength));
  }
  int joined = 0;
  int curves = 0;
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(compare->AddCurveOneTimeDataToMap(nodes[i].get(), QStringLiteral("P"), Msg(i + 1)), 1) << i;
    joined += 100 * (i + 1);
    curves += nodes[i]->GetCurveCount(CURVE_TIME);
  }
  EXPECT_EQ(compare->GetKeyCount(), 8);
  EXPECT_EQ(compare->Common().SampledDataLength, joined);
  EXPECT_EQ(compare->GetCurveCount(CURVE_TIME), curves);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Slice(*compare, i), bytes[i]) << i;
  // Index joined is one past the data, so the buffer must have room for this byte beyond the
  // reported length.
  EXPECT_EQ(compare->Common().SampledData[joined], 0) << "zero after the joined data";

  // The ninth node, and a node already compared, leave the compare node as it was.
  const std::string before(compare->Common().SampledData, static_cast<std::size_t>(joined));
  // Counts, length, bytes and curves are compared again afterwards, because a refusal must not
  // leave a half-added node behind.
  EXPECT_EQ(compare->AddCurveOneTimeDataToMap(nodes[8].get(), QStringLiteral("P"), Msg(9)), 0);
  EXPECT_EQ(compare->AddCurveOneTimeDataToMap(nodes[2].get(), QStringLiteral("P"), Msg(3)), 0);
  EXPECT_EQ(compare->GetKeyCount(), 8);
  EXPECT_EQ(compare->Common().SampledDataLength, joined);
  EXPECT_EQ(std::string(compare->Common().SampledData, static_cast<std::size_t>(joined)), before);
  EXPECT_EQ(compare->GetCurveCount(CURVE_TIME), curves);

  // Out of the middle: the later slices move down, node 4 becomes index 3.
  ASSERT_EQ(compare->DelMapCurveData(Msg(4)), 1);
  joined -= 400;
  EXPECT_EQ(compare->Common().SampledDataLength, joined);
  // With node 4 gone, 3200 bytes remain and slice 3 is node 5, whose expected bytes sit at
  // bytes[4].
  EXPECT_EQ(Slice(*compare, 3), bytes[4]);
  EXPECT_EQ(compare->GetCompareNodeIndex(Msg(5)), 3);
  EXPECT_EQ(compare->GetCompareNodeIndex(Msg(4)), -1);
  // The time curves follow in key order: node 3's last curve, then node 5's first.
  const int firstOfFive = nodes[0]->GetCurveCount(CURVE_TIME) + nodes[1]->GetCurveCount(CURVE_TIME) +
                          nodes[2]->GetCurveCount(CURVE_TIME);
  // This overload takes a running curve number over the compared nodes. Nodes 1, 2 and 3 have 2 +
  // 3 + 1 = 6 time curves, so curve 6 is node 5's first, at index 3, and curve 5 is node 3's, at
  // index 2.
  EXPECT_EQ(compare->GetCompareNodeIndex(firstOfFive, CURVE_TIME), 3);
  EXPECT_EQ(compare->GetCompareNodeIndex(firstOfFive - 1, CURVE_TIME), 2);
  // The last one only lowers the length; then the first.
  ASSERT_EQ(compare->DelMapCurveData(Msg(8)), 1);
  joined -= 800;
  // Taking out the first node moves every slice that is left. The length is now 3200 - 800 - 100 =
  // 2300, the sum of 200, 300, 500, 600 and 700.
  ASSERT_EQ(compare->DelMapCurveData(Msg(1)), 1);
  joined -= 100;
  EXPECT_EQ(compare->Common().SampledDataLength, joined);
  const int order[] = {2, 3, 5, 6, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Slice(*compare, i), bytes[order[i] - 1]) << i;
  EXPECT_EQ(compare->Common().SampledData[joined], 0) << "the freed tail is cleared";
  // Emptying the map from the front makes the remaining slices move down again after each removal
  // but the last.
  for (int id : order) ASSERT_EQ(compare->DelMapCurveData(Msg(id)), 1) << id;
  EXPECT_EQ(compare->GetKeyCount(), 0);
  EXPECT_EQ(compare->Common().SampledDataLength, 0);
  EXPECT_EQ(compare->GetCurveCount(CURVE_TIME), 0);
  EXPECT_EQ(compare->DelMapCurveData(Msg(2)), 0) << "no longer compared";
  // The joined length is 0 by now, yet the buffer keeps its one step. Size and length are separate
  // values, and the size must not be read as the amount of data.
  EXPECT_EQ(compare->GetSamplingBufferSize(), kSamplingBufferStep) << "a removal never shrinks the buffer";
}

// One node fills a step exactly and the buffer stays at one step. The second node's single byte
// makes the length one more than a step, which takes the buffer to two.
TEST(CompareMap, TheBufferGrowsInWholeStepsAndThePointersFollowIt) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto big = MakeTimeNode(&nc, 1, 1, kSamplingBufferStep);
  auto small = MakeTimeNode(&nc, 2, 1, 1);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(big.get(), QStringLiteral("P"), Msg(1)), 1);
  EXPECT_EQ(compare->GetSamplingBufferSize(), kSamplingBufferStep);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(small.get(), QStringLiteral("P"), Msg(2)), 1);
  EXPECT_EQ(compare->GetSamplingBufferSize(), 2 * kSamplingBufferStep);
  EXPECT_EQ(compare->Common().SampledDataLength, kSamplingBufferStep + 1);
  char* first = nullptr;
  int length = 0;
  // Growing can move the data to another block. A slice that kept its old address would then point
  // at freed memory, so the first slice is asked for again after the second add.
  ASSERT_EQ(compare->GetCompareCurveDataInfo(first, length, 0), 1);
  EXPECT_EQ(first, compare->Common().SampledData) << "the first slice points at the new block";
  // The old contents must have been carried over to the larger block, not just the pointer
  // renewed.
  EXPECT_EQ(std::memcmp(first, big->Common().SampledData, kSamplingBufferStep), 0);
  EXPECT_EQ(Slice(*compare, 1), std::string(small->Common().SampledData, 1));
}

// Each refused add must be turned down before anything is changed, so the counts, the data length
// and the graph state are checked together at the end.
TEST(CompareMap, RefusedNodesLeaveTheCompareNodeAsItWas) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto first = MakeTimeNode(&nc, 1, 2, 300);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(first.get(), QStringLiteral("P"), Msg(1)), 1);
  _stGraphicOperation state = compare->GetGraphicOperation();
  // The 7 is a marker. A second node that is accepted resets the area start to -1, so finding 7 at
  // the end shows that no refused add got as far as that reset.
  state.nAreaStart = 7;
  compare->SaveGraphicOperation(&state);

  // Data that cannot be joined: a length the buffer could never hold.
  auto huge = MakeTimeNode(&nc, 2, 1, 10);
  const int realLength = huge->Common().SampledDataLength;
  // Together with the 300 bytes already joined this passes INT_MAX, so the sum must not be formed
  // in a plain int. The node really holds 10 bytes, so the refusal also has to come before any
  // copying.
  huge->Common().SampledDataLength = INT_MAX - 16;
  EXPECT_EQ(compare->AddCurveOneTimeDataToMap(huge.get(), QStringLiteral("P"), Msg(2)), 0);
  // The true length is put back so that the next refusals come from their own cause: a null node,
  // an empty project name, and a kind of -1, for which there is no key.
  huge->Common().SampledDataLength = realLength;
  EXPECT_EQ(compare->AddCurveOneTimeDataToMap(nullptr, QStringLiteral("P"), Msg(2)), 0);
  EXPECT_EQ(compare->AddCurveOneTimeDataToMap(huge.get(), QString(), Msg(2)), 0);
  EXPECT_EQ(compare->AddCurveOneTimeDataToMap(huge.get(), QStringLiteral("P"), Msg(2, -1)), 0);

  EXPECT_EQ(compare->GetKeyCount(), 1);
  EXPECT_EQ(compare->Common().SampledDataLength, 300);
  EXPECT_EQ(compare->GetCurveCount(CURVE_TIME), 2);
  EXPECT_EQ(compare->GetGraphicOperation().nAreaStart, 7) << "the state of the first node stays";

  // A circle compare node takes circle measurements only.
  auto circles = MakeCompareNode(&nc, kNodeCompareCircle);
  // The message says circle in both adds, so it is the type of the node itself that decides:
  // kNodeLMC is refused and kNodeMeasureCircle is taken.
  auto lostMotion = MakeTimeNode(&nc, 3, 2, 50, kNodeLMC);
  EXPECT_EQ(circles->AddCurveOneTimeDataToMap(lostMotion.get(), QStringLiteral("P"), Msg(3, NODEKIND_CIRCLE)), 0);
  EXPECT_EQ(circles->GetKeyCount(), 0);
  auto circle = MakeTimeNode(&nc, 4, 2, 50, kNodeMeasureCircle);
  EXPECT_EQ(circles->AddCurveOneTimeDataToMap(circle.get(), QStringLiteral("P"), Msg(4, NODEKIND_CIRCLE)), 1);
}

TEST(CompareMap, LookupsByIdentityIndexAndCurve) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc, kNodeCompareRandomPath);
  auto path = MakeTimeNode(&nc, 300, 3, 40, kNodeOptionOrg);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(path.get(), QStringLiteral("Project A"), Msg(300, NODEKIND_RANDOM_PATH)), 1);
  EXPECT_EQ(compare->IsNodeComparing(Msg(300, NODEKIND_RANDOM_PATH)), 1);
  EXPECT_EQ(compare->IsNodeComparing(Msg(300, NODEKIND_TIME)), 0) << "only random-path nodes";
  // A data id or project id of 0 does not match the compared node, although its other fields are
  // right.
  EXPECT_EQ(compare->IsNodeComparing(Msg(0, NODEKIND_RANDOM_PATH)), 0);
  EXPECT_EQ(compare->IsNodeComparing(Msg(300, NODEKIND_RANDOM_PATH, 0)), 0);

  _stNodeMsg msg;
  compare->GetChannelNodeInfo(msg, 0);
  EXPECT_EQ(msg.DataID, 300);
  // The output keeps its earlier value when the index is out of range, so a caller that needs to
  // know must preset the message or check the index.
  compare->GetChannelNodeInfo(msg, 1);
  EXPECT_EQ(msg.DataID, 300) << "unchanged out of range";
  QList<_stNodeMsg> msgs;
  compare->GetCompareNodeMsg(msgs);
  ASSERT_EQ(msgs.size(), 1);
  EXPECT_EQ(msgs[0].FunctionKind, NODEKIND_RANDOM_PATH);

  _stCompareNodeData record;
  // Here 0 means found and -1 not found. Testing the result as a truth value would turn the
  // meaning round, since most calls in these tests return 1 for success.
  EXPECT_EQ(compare->GetCompareNodeData(Msg(300, NODEKIND_RANDOM_PATH), record), 0);
  // The node was created as "X300_300(11-03-04 12:34:56)"; the record keeps the part before the
  // bracket.
  EXPECT_EQ(record.NodeName, QStringLiteral("X300_300"));
  EXPECT_EQ(record.ProjectName, QStringLiteral("Project A"));
  EXPECT_EQ(record.ChannelSettings.size(), 3);
  EXPECT_EQ(record.ChannelSettings[2].SrcChannelIndex, 2);
  EXPECT_EQ(compare->GetCompareNodeData(Msg(301, NODEKIND_RANDOM_PATH), record), -1);
  // The first argument is a running curve number within the given curve kind. A kind that is not
  // handled and a number past the curves both give a message whose DataID is -1.
  EXPECT_EQ(compare->GetNodeMsg(1, CURVE_RANDOM_TRACK).DataID, 300);
  EXPECT_EQ(compare->GetNodeMsg(1, 4).DataID, -1);
  EXPECT_EQ(compare->GetNodeMsg(99, CURVE_RANDOM_TRACK).DataID, -1);
  ASSERT_NE(compare->GetCompareAllCurveSettingData(0), nullptr);
  EXPECT_EQ(compare->GetCompareAllCurveSettingData(0)->Curves.size(), 3);
  EXPECT_EQ(compare->GetCompareAllCurveSettingData(1), nullptr);
  // The path node has channels 0 to 2, so 1 yields a pointer and 3 yields null. Callers must test
  // the pointer before using it.
  ASSERT_NE(compare->GetCompareChannelSetting(Msg(300, NODEKIND_RANDOM_PATH), 1), nullptr);
  EXPECT_EQ(compare->GetCompareChannelSetting(Msg(300, NODEKIND_RANDOM_PATH), 3), nullptr);

  // Curve counts the shell checks before adding.
  auto other = MakeTimeNode(&nc, 2, 5, 10, kNodeOptionOrg);
  // The compare node holds 3 curves from the path node; 17 more make 20. The 5 of the other node
  // would bring it to 25, and the call reports that sum without adding anything or capping it.
  // Comparing the number with a limit is left to the caller. The error values differ: -2 for the
  // kind that does not fit, -1 for a null node.
  for (int i = 0; i < 17; ++i) compare->AddCurveSetting(_stSingleCurveSetting{}, CURVE_RANDOM_TRACK);
  EXPECT_EQ(compare->GetCompareNodeCurveCount(other.get(), NODEKIND_RANDOM_PATH), 25);
  EXPECT_EQ(compare->GetCompareNodeCurveCount(other.get(), NODEKIND_FREQUENCY_RESPONSE), -2);
  EXPECT_EQ(compare->GetCompareNodeCurveCount(nullptr, NODEKIND_RANDOM_PATH), -1);
}

// With 3, 2 and 4 channels the joined channel list starts its nodes at 0, 3 and 5. The joined
// columns are counted differently: one time column stands before each node's channels, so the time
// columns are 0, 4 and 7.
TEST(JoinedData, ChannelPositionsAndColumns) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto a = MakeTimeNode(&nc, 1, 3, 100);
  auto b = MakeTimeNode(&nc, 2, 2, 200);
  auto c = MakeTimeNode(&nc, 3, 4, 300);
  for (auto* n : {a.get(), b.get(), c.get()}) {
    ASSERT_EQ(compare->AddCurveOneTimeDataToMap(n, QStringLiteral("P"), Msg(n->GetNodeID())), 1);
  }
  // The fourth value is the end of the list: an index equal to the number of nodes returns the
  // total of 9 channels, and one beyond that returns -1.
  const int starts[] = {0, 3, 5, 9};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(compare->GetChannelSettingStartPos(i), starts[i]) << i;
  EXPECT_EQ(compare->GetChannelSettingStartPos(4), -1);
  EXPECT_EQ(compare->GetChannelSettingStartPos(-1), -1);
  // The second argument is the start position found before: 3 + 2 channels - 1 = 4, so the end is
  // inclusive. A start of -1 is passed on as -1, which lets the two calls be chained without a
  // check between them.
  EXPECT_EQ(compare->GetChannelSettingEndPos(1, 3), 4);
  EXPECT_EQ(compare->GetChannelSettingEndPos(1, -1), -1);
  EXPECT_EQ(compare->GetCurveDataCnt(2), 4);
  EXPECT_EQ(compare->GetCompareChannelNo(Msg(2), 0), 3);
  // Channel 0 of node 2 is number 3 in the channel list but column 5 in the data, because the time
  // columns of nodes 1 and 2 come before it.
  EXPECT_EQ(compare->GetCompareNCChannelNo(Msg(2), 0), 5);
  EXPECT_EQ(compare->GetCompareNCTimeDataIndex(Msg(2)), 4);
  // The third argument picks a channel of the curve. Node 3 has its time column at 7 and its
  // channels from 8, so channel 1 is column 9. The curve has no channel at position 3, hence the
  // -1 below.
  EXPECT_EQ(compare->GetCompareNCChannelNo(Msg(3), 1, 0, CURVE_TIME), 5 + 1 + 2 + 1) << "curve 1 of node 3, channel 1";
  EXPECT_EQ(compare->GetCompareNCChannelNo(Msg(3), 1, 3, CURVE_TIME), -1);
  // The second message has the id of node 1 but another kind; the lookup needs the whole identity
  // to agree.
  for (const _stNodeMsg& absent : {Msg(4), Msg(1, NODEKIND_CIRCLE)}) {
    EXPECT_EQ(compare->GetCompareChannelNo(absent, 0), -1);
    EXPECT_EQ(compare->GetCompareNCTimeDataIndex(absent), -1);
  }
  auto empty = MakeCompareNode(&nc);
  EXPECT_EQ(empty->GetCompareNCTimeDataIndex(Msg(1)), -1);
  // With no nodes the total is 0, so index 0 is still valid and gives 0, not -1.
  EXPECT_EQ(empty->GetChannelSettingStartPos(0), 0);
}

TEST(JoinedData, TimeOffsetsSnapToStepsOfSixteenNinthsMs) {
  const double step = 16.0 / 9.0 / 1000.0;
  struct Case {
    double seconds;
    double snapped;
  } cases[] = {{0.001, step}, {-0.0008, 0.0}, {0.0009, step}, {0.0, 0.0}, {-0.0009, -step}, {0.01, 6 * step},
               {1e9, 67108864 * step}, {-1e9, -67108864 * step}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CKYR2ViewOneTimeAdjustData::SnapTimeOffset(c.seconds), c.snapped) << c.seconds;

  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto a = MakeTimeNode(&nc, 1, 2, 100);
  auto b = MakeTimeNode(&nc, 2, 2, 100);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P1"), Msg(1)), 1);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(b.get(), QStringLiteral("P2"), Msg(2)), 1);
  _stNodeTimeDataOffsetInfo info;
  compare->GetNodeTimeDataOffsetInfo(info, 1, -1);
  EXPECT_EQ(info.Text, QStringLiteral("P2"));
  EXPECT_EQ(info.Name, QStringLiteral("X2_002"));
  EXPECT_DOUBLE_EQ(info.SamplingPeriod, 16.0 / 9000.0);
  // The value is handed in unrounded and comes back as one full step, so the snapping takes effect
  // between setting an offset and reading it by curve.
  info.TimeOffset = 0.001;
  compare->SetNodeTimeDataOffsetInfo(info, 1, -1);
  EXPECT_DOUBLE_EQ(compare->GetOffSetValueByCurveNo(2), step) << "curve 2 is node 2's first";
  // Curves 0 and 1 belong to node 1, whose offset was not set. Number 9 is past the last curve and
  // gives 0.0, the same as no offset.
  EXPECT_DOUBLE_EQ(compare->GetOffSetValueByCurveNo(1), 0.0);
  EXPECT_DOUBLE_EQ(compare->GetOffSetValueByCurveNo(9), 0.0);
  // A fresh record shows that index 2, one past the two nodes, writes nothing into it.
  _stNodeTimeDataOffsetInfo untouched;
  compare->GetNodeTimeDataOffsetInfo(untouched, 2, -1);
  EXPECT_TRUE(untouched.Name.isEmpty());
}

TEST(CompareNames, ReservedChannelsAndDealTypes) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto a = MakeTimeNode(&nc, 1, 2, 100);
  // Curve 1 gets the reverse mark and a second channel, channel 0. This has to be done before the
  // add, which takes the settings over into the compare node.
  a->GetCurveSettings(CURVE_TIME)->CurveReverseSettings[1] = 1;
  a->GetCurveSettings(CURVE_TIME)->Curves[1].ChannelNo2 = 0;
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P"), Msg(1)), 1);
  const QString plain = compare->GetCompareChannelName(0, Msg(1));
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_TRUE(plain.startsWith(QStringLiteral("$1-X")));
  EXPECT_TRUE(compare->GetCompareChannelName(1, Msg(1)).startsWith(QStringLiteral("(*)$1-X")));
  // The mark is set on a curve but asked for by channel: channel 1 counts as marked because curve
  // 1 runs over it. Unknown nodes and channels answer 0, not an error value.
  EXPECT_EQ(compare->IsCompareChannelReserved(Msg(1), 1), 1);
  EXPECT_EQ(compare->IsCompareChannelReserved(Msg(2), 1), 0) << "not compared";
  EXPECT_EQ(compare->IsCompareChannelReserved(Msg(1), 8), 0);
  EXPECT_TRUE(compare->GetCompareChannelName(5, Msg(1)).isEmpty());
  // The arguments are the curve, the channel position within it, and whether the "(*)" mark is
  // wanted. Curve 1 has channel 1 at position 0 and channel 0 at position 1. The second is not
  // marked, so its text equals the plain name even with the mark asked for.
  EXPECT_TRUE(compare->GetCompareDataStr(1, 0, 1).startsWith(QStringLiteral("(*)")));
  EXPECT_FALSE(compare->GetCompareDataStr(1, 0, 0).startsWith(QStringLiteral("(*)")));
  EXPECT_EQ(compare->GetCompareDataStr(1, 1, 1), plain);
  EXPECT_TRUE(compare->GetCompareDataStr(1, 3, 1).isEmpty());
  EXPECT_TRUE(compare->GetCompareDataStr(2, 0, 1).isEmpty());
  // A plain data curve is named by its channel; one named by itself by its name.
  EXPECT_EQ(compare->GetTimeCompareCurveName(0), plain);
  // This deal type makes the curve go by its own CurveName. The edit is made on the compare node's
  // joined set, which is where the name is read.
  compare->GetCurveSettings(CURVE_TIME)->Curves[0].DealType = 0x7FFFFFFF;
  compare->GetCurveSettings(CURVE_TIME)->Curves[0].CurveName = QStringLiteral("Own");
  EXPECT_EQ(compare->GetTimeCompareCurveName(0), QStringLiteral("Own"));
  // Compare mode names the compared node's own time curve the same way.
  EXPECT_EQ(compare->GetCalcDataName(1, Msg(1)), compare->GetTimeCompareCurveName(1));
  EXPECT_TRUE(compare->GetCalcDataName(1, Msg(1)).startsWith(QStringLiteral("(*)")));
  EXPECT_TRUE(compare->GetCalcDataName(1, Msg(2)).isEmpty()) << "not compared";
  EXPECT_TRUE(compare->GetCalcDataName(99, Msg(1)).isEmpty());

  // Each text is split at the space into an axis part and a data name. For deal 17722 the two axes
  // are joined as "$1-X/$1-Y", but a second text without a space drops out and leaves "$1-X". A
  // first text without a space counts as having no axis, so the name starts with a bare space;
  // with all texts empty the result is empty. For 17682 the "XY45" part is replaced by the
  // resource text while "$1-" and " pos" stay.
  struct Case {
    const char* t1;
    const char* t2;
    const char* t3;
    int deal;
    QString name;
  } cases[] = {
      {"$1-X pos", "$1-Y pos", "", 18952, QStringLiteral("$1-X pos")},
      {"$1-X pos", "$1-Y pos", "", 17722, QStringLiteral("$1-X/$1-Y ") + Lang(17722)},
      {"$1-X pos", "$1-Y", "", 17722, QStringLiteral("$1-X ") + Lang(17722)},
      {"$1-XY45 pos", "", "", 17682, QStringLiteral("$1-") + Lang(17682) + QStringLiteral(" pos")},
      {"X", "", "", 18953, QStringLiteral(" ") + Lang(18953)},
      {"", "", "", 18953, QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetDealTypeDataName(QString::fromLatin1(c.t1), QString::fromLatin1(c.t2),
                                                              QString::fromLatin1(c.t3), c.deal),
              c.name)
        << c.t1 << " " << c.deal;
  }
}

// The first add copies the graph state and the coordinate settings of the compared node. A later
// add keeps the zoom rectangles but puts the measured area back to "none": positions to -1 and the
// state to 0.
TEST(GraphOperation, TheFirstComparedNodeHandsOverItsStateLaterOnesResetTheMeasurement) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto a = MakeTimeNode(&nc, 1, 1, 10);
  auto b = MakeTimeNode(&nc, 2, 1, 10);
  _stGraphicOperation state;
  state.RadiusRects.append(_DBRECT{1, 2, 3, 4});
  state.nAreaStart = 3;
  state.nAreaEnd = 9;
  state.nAreaState = 2;
  a->SaveGraphicOperation(&state);
  // GetRandomCoorSetting returns a reference, so these lines change the node itself and no save
  // call is needed.
  a->GetRandomCoorSetting(CURVE_RANDOM_TRACK).Mode = 3;
  a->GetRandomCoorSetting(CURVE_RANDOM_TRACK).Values[2] = 1.5;
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P"), Msg(1)), 1);
  EXPECT_EQ(compare->GetGraphicOperation().RadiusRects.size(), 1);
  EXPECT_EQ(compare->GetGraphicOperation().nAreaStart, 3);
  EXPECT_EQ(compare->GetRandomCoorSetting(CURVE_RANDOM_TRACK).Mode, 3);
  EXPECT_EQ(compare->GetRandomCoorSetting(CURVE_RANDOM_TRACK).Values[2], 1.5);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(b.get(), QStringLiteral("P"), Msg(2)), 1);
  const _stGraphicOperation after = compare->GetGraphicOperation();
  EXPECT_EQ(after.RadiusRects.size(), 1) << "the zoom areas stay";
  EXPECT_EQ(after.nAreaStart, -1);
  EXPECT_EQ(after.nAreaEnd, -1);
  EXPECT_EQ(after.rcArea[3], -1);
  EXPECT_EQ(after.nAreaState, 0);

  // Saving: null keeps the state, an empty one leaves no zoom areas.
  compare->SaveGraphicOperation(nullptr);
  EXPECT_EQ(compare->GetGraphicOperation().RadiusRects.size(), 1);
  const _stGraphicOperation none;
  compare->SaveGraphicOperation(&none);
  EXPECT_TRUE(compare->GetGraphicOperation().RadiusRects.isEmpty());
  _stGraphicOperation copy = a->GetGraphicOperation();
  copy.RadiusRects.clear();
  EXPECT_EQ(a->GetGraphicOperation().RadiusRects.size(), 1) << "copies are independent";
}

// SaveCurveZoomScale returns whether the X division changed, not whether the values were stored. A
// caller that takes 0 for a failure would be wrong, as the first call shows.
TEST(CurveZoom, ZoomStateChangeTestAndComparedNodes) {
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 2, 10);
  _stAllCurveSetting zoom;
  // One entry per curve of the node, which has two.
  zoom.XRates = {1.0, 1.0};
  zoom.YRates = {1.0, 1.0};
  zoom.YOffsets = {0.0, 0.0};
  zoom.XOffsets = {0.0, 0.0};
  zoom.XDivValues = {0.0005, 0.0};
  zoom.dAreaStartX = 2.0;
  zoom.dAreaEndX = 5.0;
  // An X division change of 0.0005 is none; the area is stored anyway.
  EXPECT_EQ(node->SaveCurveZoomScale(&zoom, CURVE_TIME), 0);
  EXPECT_EQ(node->GetCurveSettings(CURVE_TIME)->AreaSelStart, 2.0);
  zoom.XDivValues = {0.5, 0.0};
  // The X division is now 0.5, yet the result is 0 here; the same values report a change for the
  // time curves in the next call.
  EXPECT_EQ(node->SaveCurveZoomScale(&zoom, CURVE_RANDOM_TRACK), 0) << "no X division test for random-track curves";
  EXPECT_EQ(node->SaveCurveZoomScale(&zoom, CURVE_TIME), 1);
  EXPECT_EQ(node->GetXDivValue(), 0.5);
  EXPECT_EQ(node->SaveCurveZoomScale(&zoom, 4), 0);
  EXPECT_EQ(node->SaveCurveZoomScale(nullptr, CURVE_TIME), 0);

  // Three compared nodes: the later ones take the first node's last time curve offset.
  _stNcSysInfo nc2;
  auto compare = MakeCompareNode(&nc2);
  std::vector<std::unique_ptr<Node>> nodes;
  // Each node brings its own X offset (0.1, 0.2, 0.3) and X division (1, 2, 3), so the source of
  // the values found in the records can be told.
  for (int i = 1; i <= 3; ++i) {
    nodes.push_back(MakeTimeNode(&nc2, i, 2, 10));
    for (_stSingleCurveSetting& c : nodes.back()->GetCurveSettings(CURVE_TIME)->Curves) {
      c.XOffRate = i * 0.1;
      c.Xdiv = i;
      c.YOffRate = 0.7;
    }
    ASSERT_EQ(compare->AddCurveOneTimeDataToMap(nodes.back().get(), QStringLiteral("P"), Msg(i)), 1);
  }
  // The records hold 0.1 and 1.0 for each node, so the compared curves share one time axis. The Y
  // offset of 0.7 comes back as 0 even for the first node.
  for (int i = 0; i < 3; ++i) {
    for (const _stSingleCurveSetting& c : compare->GetCompareAllCurveSettingData(i)->Curves) {
      EXPECT_DOUBLE_EQ(c.XOffRate, 0.1) << i;
      EXPECT_DOUBLE_EQ(c.Xdiv, 1.0) << i;
      EXPECT_DOUBLE_EQ(c.YOffRate, 0.0) << i;
    }
  }
  // The zoom state passes to the compared nodes' YRate, in key order.
  _stAllCurveSetting all;
  // Three nodes with two curves make six entries in a single running order. The sixth YRate, 6,
  // therefore lands on curve 1 of the node at index 2.
  all.XRates = QList<double>(6, 1.0);
  all.YRates = {1, 2, 3, 4, 5, 6};
  all.YOffsets = QList<double>(6, 0.0);
  all.XOffsets = QList<double>(6, 0.1);
  all.XDivValues = QList<double>(6, 1.0);
  EXPECT_EQ(compare->SaveCurveZoomScale(&all, CURVE_TIME), 1);
  EXPECT_DOUBLE_EQ(compare->GetCompareAllCurveSettingData(2)->Curves[1].YRate, 6.0);

  // Selection reaches the compared nodes by the running curve index.
  compare->SetCurCurveSelectStatus(3, CURVE_TIME);
  EXPECT_EQ(compare->GetCurSelectCurve(CURVE_TIME), 3);
  EXPECT_EQ(compare->GetCompareAllCurveSettingData(1)->Curves[1].CurveAux1, 1);
  // Valid indexes are 0 to 5, so 6 is the first one too many. The old selection stays and is not
  // cleared.
  compare->SetCurCurveSelectStatus(6, CURVE_TIME);
  EXPECT_EQ(compare->GetCurSelectCurve(CURVE_TIME), 3) << "an index beyond the set changes nothing";
  // Index 4 is 2 + 2 + 0, the first curve of the third node.
  compare->UpdateCurveShow(4, 0);
  EXPECT_EQ(compare->GetCompareAllCurveSettingData(2)->Curves[0].CurveIsShow, 0);
}

TEST(CurveSetOperations, ListsPositionByPosition) {
  QList<_stSingleCurveSetting> source;
  for (int i = 0; i < 3; ++i) {
    _stSingleCurveSetting curve;
    curve.No = i;
    curve.ChannelNo1 = 10 + i;
    curve.CurveIsShow = 0;
    curve.XRate = 2.0 + i;
    curve.Look.PenStyle = 4;
    source.append(curve);
  }
  QList<_stSingleCurveSetting> dest;
  for (int i = 0; i < 5; ++i) dest.append(_stSingleCurveSetting{});
  // The destination starts with five curves and ends with the source's three, so surplus entries
  // are cut off. The last curve gets another deal type than the first. The source curves are
  // hidden, yet the first comes out shown.
  CKYR2ViewOneTimeAdjustData::BackCurveSetting(dest, source);
  ASSERT_EQ(dest.size(), 3);
  EXPECT_EQ(dest[0].DealType, 18996);
  EXPECT_EQ(dest[2].DealType, 18997);
  EXPECT_EQ(dest[0].CurveAux2, 0);
  EXPECT_EQ(dest[1].CurveAux2, 1);
  EXPECT_EQ(dest[0].CurveIsShow, 1);
  EXPECT_EQ(dest[1].CurveIsShow, 0);
  EXPECT_EQ(dest[2].ChannelNo1, 12);

  QList<_stSingleCurveSetting> empty;
  // The missing entries are created with default values, then get the scale values by position:
  // XRate 3.0 is 2.0 + 1.
  CKYR2ViewOneTimeAdjustData::BackCurveOperationSetting(empty, source);
  ASSERT_EQ(empty.size(), 3);
  EXPECT_EQ(empty[1].XRate, 3.0);
  EXPECT_EQ(empty[1].ChannelNo1, -1) << "only the scale values";
  QList<_stSingleCurveSetting> colours;
  // The range is first to last, both inclusive. With three curves the last index is 2, so 3 is too
  // high, as -1 is too low. A bad range is refused as a whole and not cut to what would fit, and
  // the list stays empty.
  CKYR2ViewOneTimeAdjustData::BackCurveColour(colours, source, -1, 2);
  CKYR2ViewOneTimeAdjustData::BackCurveColour(colours, source, 1, 3);
  EXPECT_TRUE(colours.isEmpty());
  CKYR2ViewOneTimeAdjustData::BackCurveColour(colours, source, 0, 1);
  ASSERT_EQ(colours.size(), 2);
  EXPECT_EQ(colours[1].Look.PenStyle, 4);
}

// Path curves and error curves are two sets kept in the same order. An edit of the path set comes
// with a list of marks that tells how to bring the error set into line.
TEST(CurveSetOperations, ComposedPathCurvesKeepTheirErrorCurvesInStep) {
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 3, 10, kNodeOptionOrg);
  // The error set starts as a copy of the three path curves, so the two are in step before the
  // edit.
  node->GetCurveSettings(CURVE_RANDOM_ERROR)->Curves = node->GetCurveSettings(CURVE_RANDOM_TRACK)->Curves;
  _stAllChCurveSettings edited = *node->GetCurveSettings(CURVE_RANDOM_TRACK);
  // After the removal the former curve 2 stands at position 1, and it is this one that gets
  // channels 7 and 8.
  edited.Curves.removeAt(1);
  edited.Curves[1].ChannelNo1 = 7;
  edited.Curves[1].ChannelNo2 = 8;
  // There is one mark per error curve as it was before the edit. The outcome fits 0 for kept, 1
  // for removed and 2 for changed: two error curves remain, the second has channels 7 and 8, and
  // its No is renumbered from 2 to 1.
  node->UpdateComposeCurveSetting(edited, {0, 1, 2});
  const QList<_stSingleCurveSetting>& errors = node->GetCurveSettings(CURVE_RANDOM_ERROR)->Curves;
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[1].ChannelNo1, 7);
  EXPECT_EQ(errors[1].ChannelNo2, 8);
  EXPECT_EQ(errors[1].No, 1);
  EXPECT_EQ(node->GetCurveSettings(CURVE_RANDOM_TRACK)->Curves.size(), 2);
  // Marks that differ in count from the error curves: only the main set.
  node->UpdateComposeCurveSetting(edited, {0, 2, 2});
  EXPECT_EQ(node->GetCurveSettings(CURVE_RANDOM_ERROR)->Curves.size(), 2);
}

TEST(CompareMap, WritingBackEditedSettingsAndTheCircleScale) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc, kNodeCompareRandomPath);
  auto a = MakeTimeNode(&nc, 1, 2, 10, kNodeOptionOrg);
  auto b = MakeTimeNode(&nc, 2, 3, 10, kNodeOptionOrg);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P"), Msg(1, NODEKIND_RANDOM_PATH)), 1);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(b.get(), QStringLiteral("P"), Msg(2, NODEKIND_RANDOM_PATH)), 1);
  // This is a reference to the compare node's own list, so the loop below edits the joined set in
  // place.
  QList<_stSingleCurveSetting>& curves = compare->GetCurveSettings(CURVE_RANDOM_TRACK)->Curves;
  ASSERT_EQ(curves.size(), 5);
  for (int i = 0; i < 5; ++i) curves[i].YRate = 10 + i;
  // The joined set is cut up again by each node's curve count. Values 10 and 11 go to the first
  // node and 12 to 14 to the second, whose curve 0 has 12 and curve 2 has 14.
  compare->SaveCompareCurveGraphSetting(kNodeCompareRandomPath);
  EXPECT_EQ(compare->GetCompareAllCurveSettingData(0)->Curves[1].YRate, 11);
  EXPECT_EQ(compare->GetCompareAllCurveSettingData(1)->Curves[0].YRate, 12);
  EXPECT_EQ(compare->GetCompareAllCurveSettingData(1)->Curves[2].YRate, 14);
}

}  // namespace

namespace {

TEST(CompareMap, SlotChannelsAndTheCircleScaleOfComparedNodes) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc, kNodeCompareCircle);
  auto a = MakeTimeNode(&nc, 1, 2, 10, kNodeMeasureCircle);
  auto b = MakeTimeNode(&nc, 2, 3, 10, kNodeMeasureCircle);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P"), Msg(1, NODEKIND_CIRCLE)), 1);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(b.get(), QStringLiteral("P"), Msg(2, NODEKIND_CIRCLE)), 1);
  // Time curve 3 is node 2's curve 1 over its channel 1: list position 2 + 1.
  EXPECT_EQ(compare->GetNCChannelNo(3, 0, CURVE_TIME), 3);
  EXPECT_EQ(compare->GetNCChannelNo(3, 3, CURVE_TIME), -1);

  // The settings are read, changed and set back; altering this local value has no effect on the
  // node until the set call.
  _stCurveScaleSetting scale = compare->GetCurveRoundCoordinateSetting();
  scale.RoundDiv = QStringLiteral("0.5");
  scale.RoundAutoScaling = 0;
  ASSERT_EQ(compare->SetCurveRoundCoordinateSetting(scale), 1);
  for (int i = 0; i < 2; ++i) {
    _stCompareNodeData record;
    // This overload takes an index and a pointer to fill. The division given as the text "0.5"
    // arrives as the number 0.5 in the first random-track curve of both nodes.
    compare->GetCompareNodeData(&record, i);
    EXPECT_DOUBLE_EQ(record.RandomTrackSettings.Curves[0].Xdiv, 0.5) << i;
    EXPECT_EQ(record.RandomTrackSettings.Curves[0].AutoScaling, 0) << i;
  }
}

}  // namespace

namespace {

TEST(CurveSetOperations, TheLastComparedNodesCurvesAreColouredByTheirPlace) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto a = MakeTimeNode(&nc, 1, 2, 10);
  auto b = MakeTimeNode(&nc, 2, 2, 10);
  // Both nodes get the same colour and point style, so any other colour found later was given by
  // the compare node.
  for (auto* n : {a.get(), b.get()}) {
    for (_stSingleCurveSetting& c : n->GetCurveSettings(CURVE_TIME)->Curves) {
      c.Look.ColorList = {_stCurveColorInfo{0x123456, 0x123456}};
      c.Look.PtStyle = 5;
    }
  }
  a->GetCurveSettings(CURVE_TIME)->AreaSelStart = 1.5;
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P"), Msg(1)), 1);
  EXPECT_EQ(compare->GetCurveSettings(CURVE_TIME)->AreaSelStart, 1.5) << "the only node hands over its area";
  EXPECT_EQ(compare->GetCurveSettings(CURVE_TIME)->Curves[0].Look.ColorList[0].CurveColor, 0x123456);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(b.get(), QStringLiteral("P"), Msg(2)), 1);
  const QList<_stSingleCurveSetting>& curves = compare->GetCurveSettings(CURVE_TIME)->Curves;
  ASSERT_EQ(curves.size(), 4);
  EXPECT_EQ(curves[1].Look.ColorList[0].CurveColor, 0x123456) << "the first node keeps its colours";
  // Curves 2 and 3 are those of the second node. Their colours are the defaults for the running
  // position in the joined set, not for their own positions 0 and 1, which keeps them apart from
  // the first node's.
  for (int i = 2; i < 4; ++i) {
    _stGraphSetting expected;
    CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(i, &expected, -1, 1);
    EXPECT_EQ(curves[i].Look.ColorList[0].CurveColor, expected.ColorList[0].CurveColor) << i;
    EXPECT_EQ(curves[i].Look.PtStyle, 5) << "the point style is kept";
  }
}

// The node starts with no curves at all, so its error curves must be created from the path list
// handed in.
TEST(CurveSetOperations, EditedPathCurvesGetTheirErrorCurves) {
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 0, 10, kNodeOptionOrg);
  QList<_stSingleCurveSetting> path;
  for (int i = 0; i < 2; ++i) {
    _stSingleCurveSetting curve;
    curve.No = i;
    curve.ChannelNo1 = i;
    curve.ChannelNo2 = i + 1;
    curve.Look.PenStyle = 3;
    path.append(curve);
  }
  node->SaveRandomCuverData(path, QStringLiteral("T"));  // no project file: the save itself fails
  // The sets in memory are updated even though writing to a project fails, and the status checked
  // at the end marks the curve settings as changed.
  const QList<_stSingleCurveSetting>& errors = node->GetCurveSettings(CURVE_RANDOM_ERROR)->Curves;
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[1].ChannelNo2, 2);
  // The last error curve has the same deal type that BackCurveSetting gives to the last curve of
  // its list.
  EXPECT_EQ(errors[1].DealType, 18997);
  EXPECT_EQ(errors[0].Look.PenStyle, 0) << "no colours copied into new error curves";
  EXPECT_EQ(node->GetDataStatus(kStatusCurveSettings), 1);
}

}  // namespace

namespace {

// A compared node's imported sets are the record's own copies: the
// compared node and the compare node each free theirs.
TEST(CompareMap, ImportedSetsAreCopiedWithTheirSourceText) {
  _stNcSysInfo nc;
  auto compare = MakeCompareNode(&nc);
  auto node = MakeTimeNode(&nc, 1, 2, 100);
  const std::string raw = "1,2\n3,4\n";
  const std::string text = "pcmd,vfb\n1,2\n3,4\n";
  _stCompareNodeData set;
  // The blocks come from the node's own allocator because the node frees them later. Memory from
  // elsewhere could not be handed over like this.
  set.SampledData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(raw.size()));
  std::memcpy(set.SampledData, raw.data(), raw.size());
  set.SampledDataLength = static_cast<int>(raw.size());
  set.SourceData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(text.size()));
  std::memcpy(set.SourceData, text.data(), text.size());
  // The key goes into both the list and the map; the list gives the order and the map the data, so
  // an entry needs both.
  node->GetImportKeyList().append(5);
  // The map entry holds the same pointers as the local set. From here on the node owns the blocks,
  // and the test must not free them.
  node->GetImportMap().insert(5, set);

  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(node.get(), QStringLiteral("P"), Msg(1)), 1);
  const int first = 0;
  const _stCompareNodeData* held = compare->GetImportData(0, &first);
  ASSERT_NE(held, nullptr);
  const _stCompareNodeData& copy = *held;
  EXPECT_NE(copy.SampledData, set.SampledData);
  EXPECT_NE(copy.SourceData, set.SourceData);
  ASSERT_NE(copy.SourceData, nullptr);
  // The source text is read up to its zero byte, since no length for it was set, so the copy has
  // to end with one. The sampled data next to it is compared by its length.
  EXPECT_EQ(std::string(copy.SourceData), text);
  EXPECT_EQ(std::string(copy.SampledData, static_cast<std::size_t>(copy.SampledDataLength)), raw);
  // The compared node goes first, then the compare node: each block is freed once.
  node.reset();
  // The blocks of the compared node are gone at this point, so reading the text proves that the
  // record does not share them.
  EXPECT_EQ(std::string(compare->GetImportData(0, &first)->SourceData), text);
  compare.reset();
}

}  // namespace
