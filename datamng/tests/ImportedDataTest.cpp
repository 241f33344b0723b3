// Imported data sets of a node: placing channels and curves, limits,
// removal, lookups, the stored "ExternalNodeDataMap" tree, and the NC
// sampling import tables and source stream.

#include "KYR2ViewDataMng.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using nodetest::kAdjustTime;
using nodetest::NodeFile;

using Node = nodetest::StorageNode;

std::unique_ptr<Node> MakeNode(NodeFile& f, int type) { return nodetest::MakeStorageNode(f, type, true); }

// SysNo and CuverType are the same for any unit, so a curve type that later differs from 13487 was
// worked out from the unit and not copied from here. SampleType 1 marks a node's own channel and 2
// an imported one in these tests.
_stChannelSetting Channel(int check, const char* axis, const char* unit, int sampleType, int ncNo = -1) {
  _stChannelSetting c;
  c.Check = check;
  c.SysNo = 1;
  c.AxisName = QString::fromLatin1(axis);
  c.CuverType = 13487;
  c.SampleUnit = QString::fromLatin1(unit);
  c.SampleType = sampleType;
  c.NCChannelNo = ncNo;
  return c;
}

// The length comes from strlen, so the terminating zero is neither counted nor copied, and code
// that takes the block must work from the stored length. The caller owns the block until it is
// handed to a set or a node.
char* Block(const char* text) {
  const auto length = static_cast<std::int64_t>(std::strlen(text));
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(length);
  std::memcpy(block, text, static_cast<std::size_t>(length));
  return block;
}

// A set of the given units, channel numbers 0.., with its own curves built.
_stCompareNodeData MakeSet(Node& node, const std::vector<const char*>& units, const char* data = "1,2\n") {
  _stCompareNodeData set;
  for (std::size_t i = 0; i < units.size(); ++i) {
    // All channels are checked, and their NC numbers count from 0 within the set; placing the set
    // in a node raises them.
    set.ChannelSettings.append(Channel(1, "X", units[i], 2, static_cast<int>(i)));
  }
  // Passing null stands for a set without sampled data: no block and length 0. The source block
  // below is filled in either case.
  set.SampledData = data ? Block(data) : nullptr;
  set.SampledDataLength = data ? static_cast<int>(std::strlen(data)) : 0;
  set.SourceData = Block("NameRowNo\x06-1\x01...file...");
  set.SamplingPeriod = 2.5;
  set.ModeType = 2;
  set.NodeName = QStringLiteral("first");
  set.ProjectName = QStringLiteral("second");
  // Reserve1 and Reserve2 come back as the radius text ("10") and the speed text ("500") in the
  // lookups, and Reserve1 also as CurveArcRadius of the placed path curves.
  set.Reserve1 = QStringLiteral("10");
  set.Reserve2 = QStringLiteral("500");
  // The curves are derived from the channel units and the node's type, so the channels must be
  // complete before this call. Changing a channel's Check afterwards leaves the built curves as
  // they are.
  EXPECT_EQ(node.SetDataImportCurveSettings(set), 1);
  return set;
}

// The path of one imported set through a node: curves built in the set, the set stored in the map,
// channels and curves placed in the node, lookups by channel and by curve, then removal.
TEST(ImportedData, ASetTakesTheFreeSlotsAfterTheLastCheckedChannelAndIsFoundAgain) {
  NodeFile f;
  auto node = MakeNode(f, kNodeOptionOrg);
  QList<_stChannelSetting>& channels = node->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  // Channels 0, 1 and 4 are checked. The last one decides where free slots begin, so 2 and 3 stay
  // unused although they are unchecked.
  for (int i = 0; i < 8; ++i) channels.append(Channel(i == 0 || i == 1 || i == 4 ? 1 : 0, "Y", "[mm]", 1, i));
  _stSingleCurveSetting own;
  own.ChannelNo1 = 0;
  node->AddCurveSetting(own, CURVE_TIME);
  // One past the last checked channel: 4 + 1 = 5, not the number of checked channels, which is 3.
  ASSERT_EQ(node->GetMaxCheckedChannelNo(), 5);

  // Upper-case [MM], [deg] and [inch] count as positions like [mm]; [V] does not. That leaves
  // channels 0, 1, 3 and 4 to be paired in order.
  _stCompareNodeData set = MakeSet(*node, {"[mm]", "[MM]", "[V]", "[deg]", "[inch]"});
  // Four position channels of five: two path curves (0-1, 3-4); the node has
  // no random-error curves, so the first error curve is the plain path.
  ASSERT_EQ(set.RandomTrackSettings.Curves.size(), 2);
  // Still a place within the set: the [V] channel at 2 is passed over. Numbers move to the node's
  // channels when the set is placed.
  EXPECT_EQ(set.RandomTrackSettings.Curves[1].ChannelNo1, 3);
  ASSERT_EQ(set.RandomErrorSettings.Curves.size(), 2);
  EXPECT_EQ(set.RandomErrorSettings.Curves[0].DealType, 18996);
  EXPECT_EQ(set.RandomErrorSettings.Curves[1].DealType, 18997);

  node->SetImportDataToMap(0, set);
  EXPECT_EQ(set.SampledData, nullptr);  // the map's record owns the blocks now
  // Storing a set in the map leaves the node's channel list alone; AddDataImportSettings does the
  // placing, and it works on the map's record because the local set has given up its blocks.
  ASSERT_EQ(channels.size(), 8);
  ASSERT_EQ(node->GetImportMap()[0].ChannelSettings.size(), 5);
  node->AddDataImportSettings(node->GetImportMap()[0]);

  // Slots 5, 6 and 7 are reused and two channels are appended, so five imported channels lengthen
  // the list from 8 to 10.
  ASSERT_EQ(channels.size(), 10);
  for (int i = 5; i < 10; ++i) {
    EXPECT_EQ(channels[i].SampleType, 2) << i;
    EXPECT_EQ(channels[i].NCChannelNo, i - 5 + 3) << i;  // raised by the three checked channels
  }
  // The node's one curve plus one for each of the five imported channels. The set's channel 0
  // becomes channel 5, so the first imported curve points there.
  ASSERT_EQ(node->GetCurveCount(CURVE_TIME), 6);
  EXPECT_EQ(node->GetCurveSetting(1, CURVE_TIME)->No, 1);
  EXPECT_EQ(node->GetCurveSetting(1, CURVE_TIME)->ChannelNo1, 5);
  ASSERT_EQ(node->GetCurveCount(CURVE_RANDOM_TRACK), 2);
  EXPECT_EQ(node->GetCurveSetting(0, CURVE_RANDOM_TRACK)->CurveArcRadius, QStringLiteral("10"));
  // The reverse settings follow the 10 channels, not the 6 time curves.
  EXPECT_EQ(node->GetCurveSettings(CURVE_TIME)->CurveReverseSettings.size(), 10);

  // For an ordinary node the source message is null and the number is a channel of the node
  // itself. An own channel has no set, shown by -1, while channels 5 to 9 give set 0.
  EXPECT_EQ(node->GetSamplingType(0, static_cast<const _stNodeMsg*>(nullptr)), 1);
  EXPECT_EQ(node->GetImportIndex(0, static_cast<const _stNodeMsg*>(nullptr)), -1);
  EXPECT_EQ(node->GetImportIndex(6, static_cast<const _stNodeMsg*>(nullptr)), 0);
  // This overload takes a curve's place and kind instead of a channel: time curve 1 shows channel
  // 5, which belongs to set 0.
  EXPECT_EQ(node->GetImportIndex(1, CURVE_TIME), 0);
  EXPECT_EQ(node->IsSameNodeData(0, 1), 1);
  EXPECT_EQ(node->IsSameNodeData(0, 6), 0);
  // A time curve (0x8000 | its place) stands for its first channel: curve 0
  // shows the node's own channel 0, curve 1 the set's first channel (5).
  const struct {
    int a;
    int b;
    int same;
  } dataTypes[] = {
      {0, 1, 1},      {5, 9, 1},       {0x8000 | 0, 4, 1}, {0x8000 | 1, 6, 1}, {0x8000 | 1, 0, 0},
      {0x8000 | 1, 0x8000 | 0, 0},     {0x8000 | 9, 0, 0}, {-1, -1, 0},        {0, 10, 0},
  };
  // Two numbers match when both lead to own channels or both to imported ones. 0x8000 | 1 leads to
  // channel 5 and matches 6 but not 0. A curve that does not exist (9 of 6), a channel past the
  // end (10) and -1 match nothing, not even each other.
  for (const auto& c : dataTypes) EXPECT_EQ(node->IsSameDataType(c.a, c.b), c.same) << c.a << " " << c.b;
  QString radius = QStringLiteral("r");
  QString speed = QStringLiteral("s");
  // A missing set still returns 1, so the result does not tell whether the texts were filled;
  // callers must give them a starting value. The speed pointer may be left out, as in the last
  // call below.
  EXPECT_EQ(node->GetCurveSettingInSamplingImportSetting(1, radius, &speed), 1);
  EXPECT_EQ(radius + speed, "rs") << "no set 1: the texts stay";
  EXPECT_EQ(node->GetCurveSettingInSamplingImportSetting(0, radius, &speed), 1);
  EXPECT_EQ(radius, "10");
  EXPECT_EQ(speed, "500");
  radius.clear();
  EXPECT_EQ(node->GetCurveSettingInSamplingImportSetting(0, radius), 1);
  EXPECT_EQ(radius, "10");
  EXPECT_DOUBLE_EQ(node->GetImportPeriodms(6, static_cast<const _stNodeMsg*>(nullptr)), 2.5);
  EXPECT_EQ(node->GetImportCount(nullptr), 1);
  EXPECT_EQ(node->GetImportChannelSettingCount(), 5);
  // Channel 7 is the third of the set, the [V] one: 7 - 5 = 2. Its stored CuverType is 13487 like
  // the others, so 13511 comes from the unit.
  EXPECT_EQ(node->GetImportDataCurveType(7), 13511);
  // An imported channel's curve type is that of its unit; the node's own keep theirs.
  EXPECT_EQ(node->GetCurveType(7), 13511);
  EXPECT_EQ(node->GetCurveType(0), node->GetChannelSetting(0)->CuverType);
  EXPECT_EQ(node->GetCurveType(99), -1);
  EXPECT_EQ(node->IsHasExternalData(), 1);
  char* data = nullptr;
  unsigned long length = 99;
  // Set 1 does not exist: the result is 0 and the length keeps its 99. For set 0 the text is read
  // by pointer and length together.
  EXPECT_EQ(node->GetImportCurveDataInfo(data, length, 1, nullptr), 0);
  EXPECT_EQ(length, 99u);
  EXPECT_EQ(node->GetImportCurveDataInfo(data, length, 0, nullptr), 1);
  EXPECT_EQ(std::string(data, length), "1,2\n");
  // The set's 2.5 ms in seconds. The second argument -1 means the node itself and not a compared
  // one; a negative third argument asks for the node's own period instead of a set's.
  EXPECT_DOUBLE_EQ(node->GetSamplingPriodS(nullptr, -1, 0), 0.0025);
  // The node's own period: cycle code 0 and interval 0 give 0.5 / 9000 s.
  EXPECT_DOUBLE_EQ(node->GetSamplingPriodS(nullptr, -1, -5), 0.5 / 9000);

  // Removal takes away the sets, their keys and their curves, but the channels are just unchecked
  // and their sample type is reset to 0. Shortening the list could shift numbers that remaining
  // curves refer to.
  node->DeleteImportData();
  EXPECT_EQ(node->GetImportMap().size(), 0);
  EXPECT_EQ(node->GetImportKeyList().size(), 0);
  EXPECT_EQ(node->GetCurveCount(CURVE_TIME), 1);
  EXPECT_EQ(node->GetCurveCount(CURVE_RANDOM_TRACK), 0);
  EXPECT_EQ(channels[6].Check, 0);
  EXPECT_EQ(channels[6].SampleType, 0);
  EXPECT_EQ(channels.size(), 10);  // channels keep their places
}

// A compare node holding two compared nodes; the first carries two
// imported sets of its own, the second has no sampled data.
TEST(ImportedData, LookupsOverTheSetsOfComparedNodes) {
  NodeFile f;
  auto node = MakeNode(f, kNodeCompareTime);
  const _stNodeMsg first{1, 4, 1};
  const _stNodeMsg second{2, 4, 1};
  const int key1 = ChangeNodeInfoToKey(first);
  const int key2 = ChangeNodeInfoToKey(second);
  // The order of this list gives the compare index the lookups below use: 0 is the first node, 1
  // the second.
  node->GetCompareKeyList() = {key1, key2};
  // The reference is used after the second key is inserted, and its address is compared further
  // down, so the map must keep its records in place when it grows.
  _stCompareNodeData& record = node->GetCompareMap()[key1];
  static char sampled[] = "1,2\n";
  record.SampledData = sampled;  // borrowed from the compared node
  record.SamplingPeriod = 1.5;
  record.HasSamplingPeriod = 1;
  // The keys of the sets in ImportedNodes, in list order. The first set has two channels and the
  // second has one, so a channel number can be traced to its set by counting.
  record.ImportValues = {0, 1};
  record.ImportedNodes[0].ChannelSettings = {Channel(1, "X", "[mm]", 2), Channel(1, "Y", "[mm]", 2)};
  record.ImportedNodes[0].SamplingPeriod = 4.0;
  record.ImportedNodes[1].ChannelSettings = {Channel(1, "Z", "[mm]", 2)};
  record.ImportedNodes[1].SamplingPeriod = 8.0;
  node->GetCompareMap()[key2].ImportValues = {0};
  node->GetCompareMap()[key2].ImportedNodes[0].ChannelSettings = {Channel(1, "X", "[mm]", 2)};

  // The node's channels: the first compared node's own channel, then its
  // three imported channels, each naming its place in that node.
  QList<_stChannelSetting>& channels = node->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  // Place 0 is the node's own channel, places 1 and 2 belong to set 0 and place 3 to set 1. That
  // is why channel 3 gives set 1 and its 8.0 ms below.
  for (int i = 0; i < 4; ++i) {
    _stChannelSetting c = Channel(1, "X", "[mm]", i == 0 ? 1 : 2);
    c.SrcNodeMsg = first;
    c.SrcChannelIndex = i;
    channels.append(c);
  }
  EXPECT_EQ(node->GetSamplingType(0, &first), 1);
  EXPECT_EQ(node->GetSamplingType(2, &first), 2);
  // In a compare node a channel is found by its source node and its place there; without the
  // source message there is no match and the type is 0.
  EXPECT_EQ(node->GetSamplingType(2, static_cast<const _stNodeMsg*>(nullptr)), 0);
  EXPECT_EQ(node->GetImportIndex(1, &first), 0);
  EXPECT_EQ(node->GetImportIndex(2, &first), 0);
  EXPECT_EQ(node->GetImportIndex(3, &first), 1);
  EXPECT_DOUBLE_EQ(node->GetImportPeriodms(3, &first), 8.0);

  EXPECT_EQ(node->GetCompareImportCount(), 2 + 2);  // the second has no sampled data
  // Summed over a node's sets: 2 + 1 for the first, 1 for the second.
  EXPECT_EQ(node->GetCompareImportChannelSettingCount(0), 3);
  EXPECT_EQ(node->GetCompareImportChannelSettingCount(1), 1);
  // A set index of -1 asks for the compared node's own record, 0 and up for one of its sets. A set
  // that is not there, such as 2, gives null.
  EXPECT_EQ(node->GetCompareNodeData(0, -1), &record);
  EXPECT_EQ(node->GetCompareNodeData(0, 1), &record.ImportedNodes[1]);
  EXPECT_EQ(node->GetCompareNodeData(1, -1), nullptr);
  EXPECT_EQ(node->GetCompareNodeData(0, 2), nullptr);
  const int compare1 = 1;
  EXPECT_EQ(node->GetImportData(0, &compare1), nullptr);
  EXPECT_EQ(node->IsSampleDataNode(0), 0);  // its record lists no channel yet
  // The unchecked channel in front has the imported type, so taking the first channel regardless
  // of Check would give the wrong answer.
  record.ChannelSettings = {Channel(0, "X", "[mm]", 2), Channel(1, "X", "[mm]", 1)};
  EXPECT_EQ(node->IsSampleDataNode(0), 1);  // the first checked channel is NC-sampled
  EXPECT_EQ(node->IsSampleDataNode(2), 0);
  EXPECT_DOUBLE_EQ(node->GetUserSamplingPeriodms(0), 1.5);
  EXPECT_EQ(node->IsCompareNodeUserSamplingPeriod(0), 1);
  // Periods in list order: node 0, its two sets, node 1 (no user period), its set.
  EXPECT_DOUBLE_EQ(node->GetSamplingPriodS(nullptr, 0, -1), 0.0015);
  EXPECT_DOUBLE_EQ(node->GetSamplingPriodS(nullptr, 0, 1), 0.008);
  EXPECT_DOUBLE_EQ(node->GetSamplingPriodS(nullptr, 1, -1), 0.5 / 9000);  // code 0, interval 0
  const QList<double> given{0.1, 0.2, 0.3, 0.4, 0.5};
  // A given list is read in the flat order described above: 0.1 for node 0, 0.2 and 0.3 for its
  // sets, 0.4 for node 1 and 0.5 for its set. Leaving out a node or a set when counting would
  // shift the periods that follow.
  EXPECT_DOUBLE_EQ(node->GetSamplingPriodS(&given, 1, 0), 0.5);

  _stSingleCurveSetting curve;
  curve.ChannelNo1 = 3;
  curve.SrcNodeMsg = first;
  // One curve on channel 3, which belongs to set 1, and one on channel 0, the node's own. Asked
  // with -1, the count leaves out the first; asked for set 1, it looks at that set's own curve
  // list.
  record.TimeSettings.Curves = {curve, curve};
  record.TimeSettings.Curves[1].ChannelNo1 = 0;
  node->GetCompareMap()[key1].ImportedNodes[1].TimeSettings.Curves = {curve};
  EXPECT_EQ(node->GetCompareCurveCount(0, -1, CURVE_TIME), 1);  // the own channel only
  EXPECT_EQ(node->GetCompareCurveCount(0, 1, CURVE_TIME), 1);
  // The array is static and did not come from AllocateNodeBlock, so the pointer is taken out
  // before the node and its records are destroyed.
  record.SampledData = nullptr;
}

TEST(ImportedData, LimitsOfCurvesAndCheckedChannels) {
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  // One short of the limit of 32 time curves: of the three the set brings, one fits and the other
  // two are dropped without an error.
  for (int i = 0; i < 31; ++i) node->AddCurveSetting(_stSingleCurveSetting(), CURVE_TIME);
  _stCompareNodeData set = MakeSet(*node, {"[mm]", "[mm]", "[mm]"});
  node->SetImportDataToMap(0, set);
  node->AddDataImportSettings(node->GetImportMap()[0]);
  EXPECT_EQ(node->GetCurveCount(CURVE_TIME), 32);
  EXPECT_EQ(node->GetCurveCount(CURVE_RANDOM_TRACK), 0);  // a back-and-forth node has no path curves

  QList<_stChannelSetting>& channels = node->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  // Drops the placed channels so that the count is exact. The limit is reached at 32 checked
  // channels, not at 31, with either argument.
  channels.clear();
  for (int i = 0; i < 31; ++i) channels.append(Channel(1, "X", "[mm]", 1));
  EXPECT_EQ(node->IsMaxDataCount(1), 0);
  EXPECT_EQ(node->IsMaxDataCount(0), 0);
  channels.append(Channel(1, "X", "[mm]", 1));
  EXPECT_EQ(node->IsMaxDataCount(0), 1);
  EXPECT_EQ(node->IsMaxDataCount(1), 1);
}

TEST(ImportedData, RemovingImportedCurvesKeepsTheFirstCurvesPlace) {
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  QList<_stChannelSetting>& channels = node->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  channels = {Channel(1, "X", "[mm]", 1), Channel(1, "X", "[mm]", 2)};
  QList<_stSingleCurveSetting> curves{_stSingleCurveSetting(), _stSingleCurveSetting()};
  curves[0].ChannelNo1 = 1;  // imported
  curves[0].CurveName = QStringLiteral("first");
  curves[0].YOffRate = 0.25;
  curves[1].ChannelNo1 = 0;  // own
  curves[1].DealType = 18953;
  curves[1].Scale = QStringLiteral("1:2");
  // The imported curve in front is removed and the own one moves up. It keeps what it shows
  // (channel, DealType, Scale) but takes over what belongs to the first place: the name "first"
  // and the offset rate 0.25.
  node->DeleteImportCurveSetting(curves, CURVE_TIME);
  ASSERT_EQ(curves.size(), 1);
  EXPECT_EQ(curves[0].ChannelNo1, 0);
  EXPECT_EQ(curves[0].DealType, 18953);
  EXPECT_EQ(curves[0].Scale, QStringLiteral("1:2"));
  EXPECT_EQ(curves[0].CurveName, QStringLiteral("first"));
  EXPECT_DOUBLE_EQ(curves[0].YOffRate, 0.25);

  QList<_stSingleCurveSetting> later{_stSingleCurveSetting(), _stSingleCurveSetting()};
  later[0].ChannelNo1 = 0;
  // The number is the 0x8000 flag plus a curve's place, so it must not be looked up as a channel
  // index. The curve is removed along with the imported ones.
  later[1].ChannelNo1 = 0x8001;  // a calculated curve is no own channel
  node->DeleteImportCurveSetting(later, CURVE_TIME);
  EXPECT_EQ(later.size(), 1);
}

TEST(ImportedData, SetsAreStoredReopenedAndRemovedFromTheFile) {
  NodeFile f;
  {
    // The inner scope ends the writing node's life before the file is reopened, so the values
    // checked afterwards come from the file.
    auto node = MakeNode(f, kNodeOptionOrg);
    _stCompareNodeData first = MakeSet(*node, {"[mm]", "[mm]", "[V]"});
    // Unchecked after the curves were built: the set keeps three time curves, but this channel
    // gets no stream.
    first.ChannelSettings[1].Check = 0;  // channels 1 and 3 checked
    _stCompareNodeData second = MakeSet(*node, {"[mm]"}, nullptr);  // no sampled data
    node->SetImportDataToMap(0, first);
    node->SetImportDataToMap(1, second);
    ASSERT_EQ(node->SaveExternalNodeDataToDisk(node->Storage()), 1);
    EXPECT_EQ(node->GetDataStatus(kStatusImportData), 0);
    EXPECT_EQ(node->SaveNCSAMPFileSrcData(node->Storage()), 1);  // the NC sampling source follows
  }
  const QString map = QStringLiteral("OptionOrg/%1/ExternalNodeDataMap/").arg(QString::fromLatin1(kAdjustTime));
  // The key list holds the map's keys from 0, while folders, channels and curve streams are
  // numbered from 1: key 0 is in ExternalNodeNo1. Text entries end with a zero character, but
  // CurveData holds just the data.
  EXPECT_EQ(f.Stream(map + "ExternalNodeKey"), std::string("0,1") + '\0');
  EXPECT_EQ(f.Stream(map + "ExternalNodeNo1/channelSettingList1").substr(0, 30), "Check:1,SysNo:1,AxisName:X,Cuv");
  EXPECT_EQ(f.Stream(map + "ExternalNodeNo1/channelSettingList2"), "<missing>");
  EXPECT_NE(f.Stream(map + "ExternalNodeNo1/channelSettingList3"), "<missing>");
  EXPECT_EQ(f.Stream(map + "ExternalNodeNo1/CurveData"), "1,2\n");
  // Without sampled data the stream is present but empty, unlike the missing stream of an
  // unchecked channel.
  EXPECT_EQ(f.Stream(map + "ExternalNodeNo2/CurveData"), "");
  EXPECT_EQ(f.Stream(map + "ExternalNodeNo1/NcSubSysInfo"), std::string("2") + '\0');
  // The project name comes first, then the node name; reading splits them in the same order.
  EXPECT_EQ(f.Stream(map + "ExternalNodeNo1/ExternalNodeInfo"), std::string("second@@first") + '\0');
  // Each stream holds the curves of one place, all kinds together. Two [mm] channels give one path
  // and one error curve, so in the third stream those parts are empty but keep their labels.
  const std::string third = f.Stream(map + "ExternalNodeNo1/ExternalNodeCurveSetting/AllCurveSettings3");
  EXPECT_NE(third.find("@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:"), std::string::npos) << third;
  ASSERT_TRUE(f.Reopen());

  auto opened = MakeNode(f, kNodeOptionOrg);
  _Node* storage = opened->FindNodeStorage();
  ASSERT_NE(storage, nullptr);
  ASSERT_EQ(opened->OpenImportData(f.file().GetChild(QStringLiteral("ExternalNodeDataMap"), storage)), 1);
  EXPECT_EQ(opened->GetImportKeyList(), QList<int>({0, 1}));
  const _stCompareNodeData& set = opened->GetImportMap()[0];
  // The highest stream number, 3, sets the size, and the gap at 2 is filled with an unchecked
  // channel. Without that, the third channel would move to place 1 and curves would point at the
  // wrong one.
  ASSERT_EQ(set.ChannelSettings.size(), 3);
  EXPECT_EQ(set.ChannelSettings[1].Check, 0);  // grown with reset values
  EXPECT_EQ(set.ChannelSettings[2].SampleUnit, QStringLiteral("[V]"));
  EXPECT_EQ(set.ChannelSettings[2].SampleType, 2);
  EXPECT_EQ(set.TimeSettings.Curves.size(), 3);
  EXPECT_EQ(set.RandomTrackSettings.Curves.size(), 1);
  EXPECT_EQ(set.RandomErrorSettings.Curves.size(), 1);
  EXPECT_EQ(set.TimeSettings.CurveReverseSettings, QList<int>({0, 0, 0}));
  // Read here up to a zero character although the stream has none, so opening must put one after
  // the data.
  EXPECT_EQ(std::string(set.SampledData), "1,2\n");
  EXPECT_STREQ(set.SourceData, "NameRowNo\x06-1\x01...file...");
  EXPECT_DOUBLE_EQ(set.SamplingPeriod, 2.5);
  EXPECT_EQ(set.ModeType, 2);
  EXPECT_EQ(set.NodeName, QStringLiteral("first"));
  EXPECT_EQ(set.ProjectName, QStringLiteral("second"));
  EXPECT_EQ(set.Reserve2, QStringLiteral("500"));
  EXPECT_EQ(opened->GetImportMap()[1].SampledDataLength, 0);

  // Every set removed: the next save takes the stored tree away.
  opened->SetDataStatus(kStatusImportData, 0, 0);
  // The status was set to 0 just before, so the 1 seen next comes from the removal itself. It
  // tells the next save that the stored tree is out of date.
  opened->DeleteImportData();
  EXPECT_EQ(opened->GetDataStatus(kStatusImportData), 1);
  ASSERT_EQ(opened->SaveExternalNodeDataToDisk(opened->Storage()), 1);
  EXPECT_EQ(f.Stream(map + "ExternalNodeKey"), "<missing>");
}

// A save replaces the stored sets as a whole or not at all, and leaves no half-written tree
// behind.
TEST(ImportedData, ASaveThatFailsHalfWayKeepsTheStoredSets) {
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  _stCompareNodeData set = MakeSet(*node, {"[mm]", "[mm]"});
  node->SetImportDataToMap(0, set);
  ASSERT_EQ(node->SaveExternalNodeDataToDisk(node->Storage()), 1);
  const QString base = QStringLiteral("ForthSpeed/%1/").arg(QString::fromLatin1(kAdjustTime));
  const QString reserve = base + "ExternalNodeDataMap/ExternalNodeNo1/Reserve1";
  ASSERT_EQ(f.Stream(reserve), std::string("10") + '\0');

  node->GetImportMap()[0].Reserve1 = QStringLiteral("20");
  // Changing a field of the record directly does not mark it as changed, so the status is raised
  // by hand.
  node->SetDataStatus(kStatusImportData, 1, 0);
  // The writes allowed before the next one fails: none at all, then failures further into the
  // save. The status must stay 1 after each so that a later save tries again; -1 below lifts the
  // limit.
  for (int writes : {0, 3, 6}) {
    node->writesLeft = writes;
    EXPECT_EQ(node->SaveExternalNodeDataToDisk(node->Storage()), 0) << writes;
    EXPECT_EQ(node->GetDataStatus(kStatusImportData), 1);
    EXPECT_EQ(f.Stream(reserve), std::string("10") + '\0') << writes;
    EXPECT_EQ(f.Stream(base + "ExternalNodeDataMapNew"), "<missing>") << writes;
  }
  node->writesLeft = -1;
  ASSERT_EQ(node->SaveExternalNodeDataToDisk(node->Storage()), 1);
  EXPECT_EQ(f.Stream(reserve), std::string("20") + '\0');
  EXPECT_EQ(f.Stream(base + "ExternalNodeDataMapNew"), "<missing>");
}

// The number in a stream's name decides how long the channel list becomes. It has to be checked
// before the list grows, or a single short stream would ask for 999999999 channels.
TEST(ImportedData, ACraftedHugeChannelNumberIsRefusedAtOnce) {
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  CKYR2VIEWStgDataFile& file = f.file();
  _Node* map = nullptr;
  _Node* set = nullptr;
  _Node* stream = nullptr;
  ASSERT_EQ(file.CreateChild(QStringLiteral("ExternalNodeDataMap"), 1, node->Storage(), &map), 0u);
  ASSERT_EQ(file.CreateChild(QStringLiteral("ExternalNodeNo1"), 1, map, &set), 0u);
  for (const char* name : {"CurveData", "channelSettingList999999999"}) {
    ASSERT_EQ(file.CreateChild(QString::fromLatin1(name), 2, set, &stream), 0u);
    const std::string text = "Check:1,SysNo:1,AxisName:X";
    file.Write(stream, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
  }
  EXPECT_EQ(node->OpenImportData(map), 0);
  // The refused set is not kept in part, although its CurveData stream is there.
  EXPECT_TRUE(node->GetImportMap().isEmpty());
}

// The same crafted set in a project: the node's data does not open, and
// the project itself still does.
TEST(ImportedData, ACraftedProjectNodeWithAHugeChannelNumberDoesNotOpen) {
  projecttest::ProgramFolder folder;
  const QString path = folder.File("crafted.kyr");
  QString time;
  {
    CKYR2ViewDataMng mng;
    ASSERT_EQ(mng.NewProject(path, projecttest::MakeNc({3})), 1);
    CKYR2ViewProjectData* project = mng.GetProjectDataPointer(1);
    auto* node = new CKYR2ViewOneTimeAdjustData(project->GetNcSysInfo());
    project->SetFilePtrAndDataMap(node);
    // The buffer belongs to the manager, so the node must not be used after the manager is gone.
    node->SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
    node->SetOnetimeBasicInfo(1, kNodeVGN, QStringLiteral("X_001(210304102030)"), nullptr);
    nodetest::FillVGN(*node);
    // 8 is the length of the text without its terminating zero.
    node->SetSampledData("a,b\n1,2\n", 8);
    project->AddOneTimeObject(node);
    // Kept outside the scope because it names the node's folder under VGN when the file is opened
    // directly below.
    time = node->GetAdjustTime();
    ASSERT_EQ(mng.SaveProject(1), 1);
    // Part of the save may still be running; it has to be finished before another object opens the
    // same file.
    project->WaitNcBasicInfoSaved();
  }
  {
    CKYR2VIEWStgDataFile file;
    ASSERT_EQ(file.Open(path), 0u);
    _Node* parent = file.GetChild(time, file.GetChild(QStringLiteral("VGN"), nullptr));
    ASSERT_NE(parent, nullptr);
    for (const char* name : {"ExternalNodeDataMap", "ExternalNodeNo1"}) {
      _Node* child = nullptr;
      ASSERT_EQ(file.CreateChild(QString::fromLatin1(name), 1, parent, &child), 0u);
      // Each folder is made inside the one before, so the stream ends up in
      // ExternalNodeDataMap/ExternalNodeNo1.
      parent = child;
    }
    _Node* stream = nullptr;
    ASSERT_EQ(file.CreateChild(QStringLiteral("channelSettingList999999999"), 2, parent, &stream), 0u);
    const std::string text = std::string("Check:1,SysNo:1") + '\0';
    file.Write(stream, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size()));
    file.SetDataCommit();
    file.Close();
  }
  CKYR2ViewDataMng mng;
  std::uint32_t result = 0;
  const int id = mng.OpenProject(path, &result);
  ASSERT_GT(id, 0);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(id);
  // The node is still listed after the project opens; its damaged data is met when OpenNodeData
  // asks for it.
  ASSERT_EQ(project->GetOneTimeCount(), 1);
  EXPECT_EQ(project->OpenNodeData(project->GetOneTimeAt(0)->GetNodeID()), 0);
  EXPECT_TRUE(project->GetOneTimeAt(0)->GetImportMap().isEmpty());
}

TEST(ImportedData, ImportSettingsText) {
  // Each entry is a name, \x06, the value and then \x01, with -1 for the row numbers by default.
  const QString text = CKYR2ViewOneTimeAdjustData::BuildExternalUISettingData(_stDataImportSettings());
  EXPECT_TRUE(text.startsWith(QStringLiteral("NameRowNo\x06-1\x01UnitRowNo\x06-1\x01")));
  // The literals are split because a hex escape takes in all hex digits that follow: joined, \x01
  // would swallow the F of Frequency and \x06 the digits 1000.
  EXPECT_NE(text.indexOf(QStringLiteral("\x01" "Frequency\x06" "1000.00000000000000000\x01")), -1) << text.toStdString();
  // No other separator: the text ends without a zero character, which would
  // cut off the imported file that follows it in the source text.
  EXPECT_TRUE(text.endsWith(QStringLiteral("\x01OtherSeparator\x06")));
  _stDataImportSettings semicolon;
  semicolon.OtherSeparator = ';';
  EXPECT_TRUE(CKYR2ViewOneTimeAdjustData::BuildExternalUISettingData(semicolon).endsWith(QStringLiteral("\x06;")));
  // A valid name is the prefix followed by digits up to the end: "12" passes, "1a" and an empty
  // rest do not.
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsValidNode(QStringLiteral("ExternalNodeNo12"), QStringLiteral("ExternalNodeNo")), 1);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsValidNode(QStringLiteral("ExternalNodeNo1a"), QStringLiteral("ExternalNodeNo")), 0);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsValidNode(QStringLiteral("ExternalNodeNo"), QStringLiteral("ExternalNodeNo")), 0);
}

// ---- NC sampling import -------------------------------------------------------

TEST(NcSampImport, DataCodesAndConditions) {
  const struct {
    int kind;
    const char* code;
    int curveType;
    bool named;
  } cases[] = {
      {1, "4A", 13507, false}, {1, "E1", 15535, false}, {1, "02", 15535, false}, {1, "4a", -1, true},
      {2, "77", -1, true},     {3, "raw", -1, true},    {6, "2", 15555, false},  {6, "3", -1, false},
      {7, "1", -1, false},
  };
  for (const auto& c : cases) {
    // Type and name start out unset so that a code that is not known shows. Codes are
    // case-sensitive: 4A has a type, while 4a gets a name ending in "(4a)" instead. Kind 3 uses
    // the code itself as the name, and an unknown code of kind 6 gets neither.
    int type = -1;
    QString name;
    CKYR2ViewOneTimeAdjustData::GetNCSAMPCurveType(c.kind, QString::fromLatin1(c.code), type, name);
    EXPECT_EQ(type, c.curveType) << c.kind << c.code;
    EXPECT_EQ(!name.isEmpty(), c.named) << c.kind << c.code;
    if (c.kind == 3) {
      EXPECT_EQ(name, QStringLiteral("raw"));
    } else if (c.named) {
      EXPECT_TRUE(name.endsWith(QStringLiteral("(%1)").arg(QString::fromLatin1(c.code))));
    }
  }
  // The mapping is a table and not an offset: 0 gives 1 but 3 gives 7. Numbers outside it, here 8
  // and -1, give -1.
  for (auto [nc, code] : {std::pair{0, 1}, {3, 7}, {5, 4}, {7, 6}, {8, -1}, {-1, -1}}) {
    EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetNCSAMPCondition(nc), code) << nc;
  }
}

TEST(NcSampImport, PreparedNodeAndItsSourceStream) {
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  _stMeasurementCommonData* common = node->GetAdjMeasureCommonInfoPtr();
  // The cast holds because the node was made as kNodeForthSpeed, whose data object is this type.
  auto* record = static_cast<_stForthSpeedData*>(node->GetAdjustDataObject());
  record->AxisName1 = QStringLiteral("Z");
  // Preparing resets the contents in place: AxisName1 changes from "Z" to "NON" while both objects
  // keep their addresses, so pointers taken before the call stay usable.
  ASSERT_EQ(node->InitNCSamplingAdjustData(), 1);
  EXPECT_EQ(node->GetAdjMeasureCommonInfoPtr(), common);  // kept
  EXPECT_EQ(node->GetAdjustDataObject(), record);
  EXPECT_EQ(record->AxisName1, QStringLiteral("NON"));
  EXPECT_EQ(node->GetNodeExtendInfo(), 1);
  // Preparing alone does not make the node an import; SetNCSampImportFlag does, and the source
  // stream is written from then on.
  EXPECT_EQ(node->IsNCSAMPImportData(), 0);

  // Not an import: nothing is written, the entry is saved.
  node->SetNCSAMPSrcData(Block("NCSAMP,1,2\n"));
  ASSERT_EQ(node->SaveNCSAMPFileSrcData(node->Storage()), 1);
  EXPECT_EQ(node->GetDataStatus(kStatusNcSampSource), 0);
  const QString path = QStringLiteral("ForthSpeed/%1/NCSAMPFileSrcData").arg(QString::fromLatin1(kAdjustTime));
  EXPECT_EQ(f.Stream(path), "<missing>");

  node->SetNCSampImportFlag();
  // The save before set the status to 0 although nothing was written, so it is raised again for
  // the one that should write.
  node->SetDataStatus(kStatusNcSampSource, 1, 0);
  ASSERT_EQ(node->SaveNCSAMPFileSrcData(node->Storage()), 1);
  EXPECT_EQ(f.Stream(path), "NCSAMP,1,2\n");
  EXPECT_EQ(node->GetDataStatus(kStatusNcSampSource), 0);

  // A write that fails is reported and leaves the entry unsaved.
  f.file().SetDataCommit();
  f.file().Close();
  // Opening the file read-only is what makes the write fail. The storage is asked for again
  // afterwards instead of being kept from before the close.
  ASSERT_EQ(f.file().OpenReadOnly(f.Path()), 0u);
  _Node* storage = node->Storage();
  node->SetDataStatus(kStatusNcSampSource, 1, 0);
  EXPECT_EQ(node->SaveNCSAMPFileSrcData(storage), 0);
  EXPECT_EQ(node->GetDataStatus(kStatusNcSampSource), 1);

  // Read back once; a second open keeps the first text.
  auto opened = MakeNode(f, kNodeForthSpeed);
  _Node* stream = f.file().GetChild(QStringLiteral("NCSAMPFileSrcData"), opened->FindNodeStorage());
  ASSERT_EQ(opened->OpenNCSAMPFileSrcData(stream), 1);
  EXPECT_STREQ(opened->GetNCSAMPSrcData(), "NCSAMP,1,2\n");
  const char* first = opened->GetNCSAMPSrcData();
  EXPECT_EQ(opened->OpenNCSAMPFileSrcData(stream), 1);
  // Compares addresses, not texts: the second open must leave the block in place, or pointers
  // handed out earlier would dangle.
  EXPECT_EQ(opened->GetNCSAMPSrcData(), first);
}

TEST(NcSampImport, ASourceStreamThatDoesNotReadFailsTheOpen) {
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  _Node* stream = nullptr;
  ASSERT_EQ(f.file().CreateChild(QStringLiteral("NCSAMPFileSrcData"), 2, node->Storage(), &stream), 0u);
  static const std::uint8_t raw[] = {0x00, 0x01, 0x00, 0x00, 'n', 'o', 't', ' ', 'l', 'z', 'a', 'r', 'i', '!'};
  f.file().Write(stream, raw, sizeof raw);
  // Set after the write, so the bytes go into the stream as they are and just the reading takes
  // them for compressed data. Opening then returns 0 and leaves the source text null.
  f.file().SetZipFlag(1);  // now read as compressed: it does not decode
  EXPECT_EQ(node->OpenNCSAMPFileSrcData(stream), 0);
  EXPECT_EQ(node->GetNCSAMPSrcData(), nullptr);
}

}  // namespace
