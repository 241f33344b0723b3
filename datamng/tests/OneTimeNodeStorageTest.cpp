// Saving and opening a data node in its project file: the element layout,
// what each data status makes a save write, reopening, the value kinds,
// pair lists, channels, deleting, and the mended faults (cleared values,
// stored channel numbers).

#include "NodeFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using nodetest::kAdjustTime;
using nodetest::NodeFile;
using nodetest::TestNode;

// Text streams end in a zero byte that counts towards their length. Adding the character '\0' puts
// it inside the std::string, so Z("X") holds two bytes and compares equal to such a stream; a
// plain literal would stop before the zero and fail.
std::string Z(const char* text) { return std::string(text) + '\0'; }

// Joins kind, node time and element, as in "VGN/110304123456/AxisInfo". The element may hold a
// further slash, which is how tests reach streams inside MeasureCommonData.
QString NodePath(const char* kind, const char* element) {
  return QString::fromLatin1(kind) + u'/' + QString::fromLatin1(kAdjustTime) + u'/' + QString::fromLatin1(element);
}

// Fills what lies outside the kind's own object. The length 12 is the two six-byte lines of the
// sampled text without a terminating zero. The sampled data matters even to tests that never look
// at it, because a node of type 104 without that buffer cannot be saved.
void FillCommon(CKYR2ViewOneTimeAdjustData& node) {
  _stMeasurementCommonData& common = *node.GetAdjMeasureCommonInfoPtr();
  common.TestProgramData = QStringLiteral("G01 X10.");
  common.TestPrgName = QStringLiteral("O100");
  node.SetSampledData("a,b,c\n1,2,3\n", 12);
  node.SetCurveComment(QStringLiteral("comment"));
}

TEST(NodeSave, VGNNodeLayoutAndTexts) {
  NodeFile file;
  auto node = file.MakeNode(104);
  nodetest::FillVGN(*node);
  FillCommon(*node);
  // The node keeps a pointer to this local, and the save sets it to 1 through that pointer.
  int changed = 0;
  node->SetDataChangePtr(&changed);
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(node->CloseProject(), 0) << "every part saved";
  EXPECT_EQ(file.Stream(NodePath("VGN", "AdjustAxisName")), Z("X"));
  EXPECT_EQ(file.Stream(NodePath("VGN", "NodeSerialNumber")), Z("001"));
  EXPECT_EQ(file.Stream(NodePath("VGN", "NodeExtendInfo")), Z("0"));
  EXPECT_EQ(file.Stream(NodePath("VGN", "NodeType")), Z("104"));
  // Each pair of this record is followed by a comma, the last one too, while the channel records
  // and CommonParams further down end without one.
  EXPECT_EQ(file.Stream(NodePath("VGN", "AxisInfo")), Z("SystemNo1:1,AxisNo1:2,AxisName1:X,"));
  // A pair list names its parameters even when they have no value, so only 005, 033 bits 1 to 3
  // and 120 carry text here. This differs from a single text such as AtsFilePath, which has no
  // stream at all while it is empty.
  EXPECT_EQ(file.Stream(NodePath("VGN", "AdjustParamsNew")),
            Z("SV005Adjusted:150,SV007Adjusted:,SV008Adjusted:,SV017Adjusted:,SV017Adjbit3:,SV033Adjusted:,"
              "SV033Adjbit13:101,SV033Adjbit4:,SV033Adjbit57:,SV038Adjusted:,SV046Adjusted:,SV083Adjusted:,"
              "SV083Adjbit13:,SV083Adjbit57:,SV115Adjusted:,SV119Adjusted:,SV120Adjusted:7,SV087Adjusted:,"
              "SV088Adjusted:,"));
  // These three values sit in the same CommonParam block as the ones above but are saved in a
  // stream of their own.
  EXPECT_EQ(file.Stream(NodePath("VGN", "StandardParamNew")), Z("SV037Adjusted:280,SV043Adjusted:,SV044Adjusted:,"));
  EXPECT_EQ(file.Stream(NodePath("VGN", "ShakeDegree")), Z("-1")) << "an integer always has its stream";
  EXPECT_EQ(file.Stream(NodePath("VGN", "WriteStandardParam")), Z("1"));
  EXPECT_EQ(file.Stream(NodePath("VGN", "CurveComment")), Z("comment"));
  EXPECT_EQ(file.Stream(NodePath("VGN", "AtsFilePath")), "<missing>");
  EXPECT_EQ(file.Stream(NodePath("VGN", "MeasureCommonData/CurveData")), "a,b,c\n1,2,3\n") << "bytes, no zero";
  EXPECT_EQ(file.Stream(NodePath("VGN", "MeasureCommonData/TestProgramData")), Z("G01 X10."));
  EXPECT_EQ(file.Stream(NodePath("VGN", "MeasureCommonData/UseNCPrg")), "<missing>")
      << "a VGN node stores no sampling settings";
}

// Which stream each data status of a VGN node makes a save write again.
TEST(NodeSave, ASecondSaveWritesOnlyWhatIsNotSaved) {
  // Pairs one data status with one stream that stands for everything saved under it.
  struct Case {
    int id;
    const char* element;
  };
  const Case cases[] = {
      {kStatusIdentity, "AdjustAxisName"},
      {kStatusAdjustParams, "AxisInfo"},
      {kStatusSampledData, "MeasureCommonData/CurveData"},
      {kStatusTestProgram, "MeasureCommonData/TestPrgName"},
      {kStatusComment, "CurveComment"},
  };
  // Both kinds run through the same table, so the status rules must hold for each of them,
  // although their storages have different names.
  for (int type : {103, 104}) {
    const char* kind = type == 104 ? "VGN" : "FreRespond";
    NodeFile file;
    auto node = file.MakeNode(type);
    type == 104 ? nodetest::FillVGN(*node) : nodetest::FillFreRespond(*node);
    FillCommon(*node);
    ASSERT_EQ(node->SaveAdjustData(nullptr, 0, 0), 1) << type;
    // The first save leaves every status as saved. The marker text is something a save would not
    // write, so a stream that still reads "poked" after the next save was skipped.
    for (const Case& c : cases) ASSERT_TRUE(file.Poke(NodePath(kind, c.element), "poked"));
    ASSERT_EQ(node->SaveAdjustData(nullptr, 0, 0), 1) << type;
    for (const Case& c : cases) EXPECT_EQ(file.Stream(NodePath(kind, c.element)), "poked") << "nothing written";
    for (const Case& changed : cases) {
      // Marks a single status as unsaved again while the other four stay saved. Each round
      // therefore shows both that its own stream is rewritten and that no other listed stream is
      // touched.
      node->SetDataStatus(changed.id, 1, 0);
      ASSERT_EQ(node->SaveAdjustData(nullptr, 0, 0), 1);
      for (const Case& c : cases) {
        const bool rewritten = file.Stream(NodePath(kind, c.element)) != "poked";
        // Comparing addresses works because both loops take references into the same array: it is
        // true just for the row whose status was marked. With copies in either loop it would be
        // false throughout.
        EXPECT_EQ(rewritten, &c == &changed) << type << " " << std::hex << changed.id << " " << c.element;
        // Puts the marker back, or the stream rewritten in this round would look rewritten in the
        // next one as well.
        ASSERT_TRUE(file.Poke(NodePath(kind, c.element), "poked"));
      }
    }
  }
}

// Saves one node of each kind into the same file, reopens it and reads into fresh nodes, so no
// expected value can be left over from the saving objects. The whole run is done with the zip flag
// off and on.
TEST(NodeSave, ReopenedNodesEqualTheSavedOnes) {
  for (int zip : {0, 1}) {
    NodeFile file;
    file.file().SetZipFlag(zip);
    auto vgn = file.MakeNode(104);
    nodetest::FillVGN(*vgn);
    FillCommon(*vgn);
    // Replaces the comment set by FillCommon, so that one node covers an empty comment and the
    // other a filled one.
    vgn->SetCurveComment(QString());
    // Both nodes carry the same time, which names their storage. They don't collide because each
    // kind has its own parent storage.
    auto fr = file.MakeNode(103, "Z_002(11-03-04 12:34:56)");
    nodetest::FillFreRespond(*fr);
    FillCommon(*fr);
    ASSERT_EQ(vgn->SaveAdjustData(nullptr, 1, 0), 1);
    ASSERT_EQ(fr->SaveAdjustData(nullptr, 1, 0), 1);
    ASSERT_TRUE(file.Reopen());
    file.file().SetZipFlag(zip);

    // The argument 1 asks for the common data as well as the kind's parameters. An open of this
    // sort also turns the node's create type into CREAT_OPENED, which an open with 0 does not.
    auto vgnBack = file.MakeNode(104);
    ASSERT_EQ(vgnBack->OpenAdjustData(1), 1) << zip;
    EXPECT_EQ(vgnBack->GetCreatType(), CREAT_OPENED);
    // The cast is unchecked, so the struct has to match the type number given to MakeNode: 104
    // goes with _stVGNAxisInfo and 103 with _stFreRespondData.
    const auto* v = static_cast<_stVGNAxisInfo*>(vgnBack->GetAdjustDataObject());
    EXPECT_EQ(v->SystemNo1, 1);
    EXPECT_EQ(v->AxisNo1, 2);
    EXPECT_EQ(v->AxisName1, QStringLiteral("X"));
    EXPECT_EQ(v->ShakeDegree, -1);
    EXPECT_EQ(v->PreciousDegree, 3);
    EXPECT_EQ(v->UpLimitOrg, QStringLiteral("1200"));
    EXPECT_EQ(v->WriteStandardParam, 1);
    EXPECT_EQ(v->CommonParam.SV005Adjusted, QStringLiteral("150"));
    EXPECT_EQ(v->CommonParam.SV033Adjbit13, QStringLiteral("101"));
    EXPECT_EQ(v->CommonParam.SV037Adjusted, QStringLiteral("280"));
    EXPECT_EQ(v->CommonParam.SV120Adjusted, QStringLiteral("7"));
    EXPECT_EQ(v->CommonParam.GainMargin, QStringLiteral("12.5"));
    EXPECT_EQ(v->CommonParam.ResponsePoint, QStringLiteral("3"));
    EXPECT_TRUE(vgnBack->GetCurveComment().isEmpty()) << "stored as one blank";
    const _stMeasurementCommonData& common = *vgnBack->GetAdjMeasureCommonInfoPtr();
    // The stream holds just the 12 bytes, yet this comparison needs a terminated string. Reading
    // must therefore add the zero itself and leave it out of SampledDataLength.
    EXPECT_STREQ(common.SampledData, "a,b,c\n1,2,3\n");
    EXPECT_EQ(common.SampledDataLength, 12);
    EXPECT_EQ(common.TestPrgName, QStringLiteral("O100"));

    auto frBack = file.MakeNode(103, "Z_002(11-03-04 12:34:56)");
    ASSERT_EQ(frBack->OpenAdjustData(1), 1);
    const auto* f = static_cast<_stFreRespondData*>(frBack->GetAdjustDataObject());
    EXPECT_EQ(f->SystemNo1, 2);
    EXPECT_EQ(f->AxisName1, QStringLiteral("Z"));
    EXPECT_EQ(f->ShakeLevel, 4);
    EXPECT_EQ(f->ShakeIntensive, 250);
    EXPECT_EQ(f->CommonParam.SV044Adjusted, QStringLiteral("60"));
    EXPECT_EQ(f->CommonParam.SV087Adjusted, QStringLiteral("2"));
    EXPECT_EQ(f->CommonParam.CrossFreq, QStringLiteral("41.5"));
    EXPECT_EQ(frBack->GetCurveComment(), QStringLiteral("comment"));
  }
}

// Shows what the result of a save means. Type 114 returns 1 without creating its storage, so 1
// does not prove that something was written, while type 119 returns 0.
TEST(NodeSave, FailuresAndUnstoredTypes) {
  NodeFile file;
  auto untouched = file.MakeNode(114);
  EXPECT_EQ(untouched->SaveAdjustData(nullptr, 1, 0), 1) << "114 stores nothing";
  EXPECT_EQ(file.file().GetChild(QStringLiteral("G01H"), nullptr), nullptr);
  EXPECT_EQ(file.MakeNode(119)->SaveAdjustData(nullptr, 1, 0), 0);

  // FillCommon is left out on purpose here, so the node has valid parameters but a null
  // sampled-data buffer.
  auto noData = file.MakeNode(104);
  nodetest::FillVGN(*noData);
  EXPECT_EQ(noData->SaveAdjustData(nullptr, 0, 0), 0) << "no sampled-data buffer";
  // The name lacks the "_001" part, from which the serial number is taken. Sampled data is set so
  // that the missing serial number is the one reason left for the failure.
  auto noSerial = file.MakeNode(104, "X(11-03-04 12:34:56)");
  noSerial->SetSampledData("1", 1);
  EXPECT_EQ(noSerial->SaveAdjustData(nullptr, 0, 0), 0) << "an empty serial number fails the save";

  // After a save that failed, only a whole save may commit the file: a
  // node's own commit is refused, and the node's save says so.
  auto refused = file.MakeNode(104);
  nodetest::FillVGN(*refused);
  refused->SetSampledData("1", 1);
  file.file().HoldCommits();
  file.file().ReleaseCommits(false);
  // The second argument chooses between writing the streams (0) and writing them and then
  // committing the file (1). The first call succeeds in this state because it asks for no commit.
  // The second fails although the first has already written the node's parts.
  EXPECT_EQ(refused->SaveAdjustData(nullptr, 0, 0), 1) << "written, not committed";
  EXPECT_EQ(refused->SaveAdjustData(nullptr, 1, 0), 0) << "the commit failed";

  // A node built without a project file still gets its data object, but saving and opening both
  // return 0 instead of reaching for a storage.
  CKYR2ViewOneTimeAdjustData detached(nullptr);
  detached.CreateAdjustDataObject(104);
  EXPECT_EQ(detached.SaveAdjustData(nullptr, 1, 0), 0) << "no storage file";
  EXPECT_EQ(detached.OpenAdjustData(1), 0);
  // The time in this name matches no saved node, so there is nothing to open below the kind
  // storage.
  EXPECT_EQ(file.MakeNode(104, "Q_001(12-01-01 00:00:00)")->OpenAdjustData(1), 0) << "no node storage";
}

// An open applies streams one by one and does not roll back. A result of 0 can therefore leave the
// object partly filled, and a caller must not take it as unchanged.
TEST(NodeOpen, AStreamReadAsEmptyStopsTheOpenAfterWhatWasRead) {
  NodeFile file;
  auto node = file.MakeNode(104);
  nodetest::FillVGN(*node);
  FillCommon(*node);
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  // This leaves a stream that exists but is empty. That is different from an absent stream:
  // AtsFilePath is missing in the first test's layout, and nodes saved that way still open.
  ASSERT_TRUE(file.Poke(NodePath("VGN", "ShakeDegree"), ""));
  auto back = file.MakeNode(104);
  back->SetCreatType(CREAT_OPENED);
  EXPECT_EQ(back->OpenAdjustData(0), 0);
  const auto* v = static_cast<_stVGNAxisInfo*>(back->GetAdjustDataObject());
  EXPECT_EQ(v->AxisName1, QStringLiteral("X")) << "AxisInfo is listed before ShakeDegree and stays applied";
}

// Covers the narrow open, which reads the kind's parameters and leaves the sampled data and the
// create type alone.
TEST(NodeOpen, WithoutReadCommonOnlyTheKindParametersAreRead) {
  NodeFile file;
  auto node = file.MakeNode(103);
  nodetest::FillFreRespond(*node);
  FillCommon(*node);
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  auto back = file.MakeNode(103);
  auto* f = static_cast<_stFreRespondData*>(back->GetAdjustDataObject());
  // An object that is already identified is skipped, as the end of this test shows. Clearing the
  // axis name first is what lets this open read the stored values.
  f->AxisName1.clear();
  ASSERT_EQ(back->OpenAdjustData(0), 1);
  EXPECT_EQ(f->ShakeIntensive, 250);
  EXPECT_EQ(back->GetAdjMeasureCommonInfoPtr()->SampledData, nullptr);
  EXPECT_EQ(back->GetCreatType(), CREAT_NEW);
  // The value 9 exists only in memory while the file still holds 250, so finding 9 afterwards
  // proves that nothing was read. The skipped open still returns 1.
  f->ShakeIntensive = 9;
  ASSERT_EQ(back->OpenAdjustData(0), 1);
  EXPECT_EQ(f->ShakeIntensive, 9) << "an identified object is not read again";
}

// A cleared value must not come back from an earlier save.
TEST(NodeFaults, AClearedTextLosesItsStream) {
  NodeFile file;
  auto node = file.MakeNode(104);
  nodetest::FillVGN(*node);
  FillCommon(*node);
  node->SetAtsFilePath(QStringLiteral("/data/engine.ats"));
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  // Makes sure the stream was there at first; otherwise finding it missing later would prove
  // nothing.
  ASSERT_EQ(file.Stream(NodePath("VGN", "UpLimitOrg")), Z("1200"));
  auto* vgn = static_cast<_stVGNAxisInfo*>(node->GetAdjustDataObject());
  vgn->UpLimitOrg.clear();
  node->GetAdjMeasureCommonInfoPtr()->TestPrgName.clear();
  node->SetAtsFilePath(QString());
  // Two of the texts are cleared directly in their structs, which tells the node nothing. The
  // statuses have to be marked by hand, because a save passes over parts that count as saved and
  // would leave the old streams in place.
  node->SetDataStatus(kStatusAdjustParams, 1, 0);
  node->SetDataStatus(kStatusTestProgram, 1, 0);
  node->SetDataStatus(kStatusComment, 1, 0);
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(file.Stream(NodePath("VGN", "UpLimitOrg")), "<missing>");
  EXPECT_EQ(file.Stream(NodePath("VGN", "AtsFilePath")), "<missing>");
  EXPECT_EQ(file.Stream(NodePath("VGN", "MeasureCommonData/TestPrgName")), "<missing>");
  ASSERT_TRUE(file.Reopen());
  auto back = file.MakeNode(104);
  ASSERT_EQ(back->OpenAdjustData(1), 1);
  EXPECT_TRUE(static_cast<_stVGNAxisInfo*>(back->GetAdjustDataObject())->UpLimitOrg.isEmpty());
  EXPECT_TRUE(back->GetAdjMeasureCommonInfoPtr()->TestPrgName.isEmpty());
  EXPECT_TRUE(back->GetAtsFilePath().isEmpty());
}

// Saves and reads the sampling settings directly, without SaveAdjustData and OpenAdjustData around
// them. The middle channel of three is unchecked to see how a gap is numbered on saving and filled
// on reading.
TEST(NodeSampling, SettingsAndChannelsRoundTripWithGaps) {
  NodeFile file;
  auto node = file.MakeNode(106);
  _stMeasurementCommonData& common = *node->GetAdjMeasureCommonInfoPtr();
  common.UseNCPrg = 1;
  common.SampCond = 3;
  common.Common = QStringLiteral("500");
  common.InSamplingTime = QStringLiteral("2.5");
  common.EndAddressFalse = QStringLiteral("Y10");
  common.UserSamplingPeriod = 0.125;
  // The three texts go by position to #2201, #2202 and #2218 in the stored list. The "&" in the
  // first is plain content, since the list is split at "," and ":" only.
  common.ExtraTexts = {QStringLiteral("10&20"), QStringLiteral("3"), QStringLiteral("")};
  for (int i = 0; i < 3; ++i) {
    _stChannelSetting c;
    c.Check = i == 1 ? 0 : 1;
    c.SysNo = 1;
    c.AxisName = QStringLiteral("XYZ").mid(i, 1);
    c.CuverType = 13488;
    c.NCChannelNo = i;
    c.SampleUnit = QStringLiteral("[mm]");
    common.ChannelSettings.append(c);
  }
  node->SetSampledData("rows\n", 5);
  // SaveMeasureSettingInfo writes below a storage that its caller supplies, so the test builds the
  // path itself. The kind storage comes first because the time storage is created as its child.
  _Node* kind = nullptr;
  ASSERT_EQ(file.file().CreateChild(QStringLiteral("ForthSpeed"), 1, nullptr, &kind), 0u);
  _Node* storage = nullptr;
  ASSERT_EQ(file.file().CreateChild(QString::fromLatin1(kAdjustTime), 1, kind, &storage), 0u);
  ASSERT_EQ(node->SaveMeasureSettingInfo(storage), 1);
  const QString base = QStringLiteral("ForthSpeed/110304123456/MeasureCommonData/");
  // The period is written with more decimals than the six that GetData gives a double (15.000000),
  // so a finer period is not cut off there.
  EXPECT_EQ(file.Stream(base + "UserSamplingPeriod"), Z("0.12500000000000000"));
  EXPECT_EQ(file.Stream(base + "CommonParams"), Z("#2201:10&20,#2202:3,#2218:"));
  EXPECT_EQ(file.Stream(base + "channelSettingList1"),
            Z("Check:1,SysNo:1,AxisName:X,CuverType:13488,MONType:,MONRate:,NCChannelNo:0,SampleUnit:[mm],"
              "SampleDetail2:,SampleType:0"));
  // A stream number is the channel's place in the list plus one, and unchecked channels are not
  // written. The third channel keeps number 3 rather than moving up to 2.
  EXPECT_EQ(file.Stream(base + "channelSettingList2"), "<missing>");
  EXPECT_NE(file.Stream(base + "channelSettingList3"), "<missing>");

  auto back = file.MakeNode(106);
  ASSERT_EQ(back->OpenCommonData(storage), 1);
  const _stMeasurementCommonData& read = *back->GetAdjMeasureCommonInfoPtr();
  // Reading number 3 grows the list to three entries, and the place without a stream keeps its
  // defaults. The SysNo of 1 that the unchecked channel had before the save is therefore lost and
  // comes back as -1.
  ASSERT_EQ(read.ChannelSettings.size(), 3);
  EXPECT_EQ(read.ChannelSettings[1].Check, 0) << "the gap is a default channel";
  EXPECT_EQ(read.ChannelSettings[1].SysNo, -1);
  EXPECT_EQ(read.ChannelSettings[2].AxisName, QStringLiteral("Z"));
  EXPECT_EQ(read.UseNCPrg, 1);
  EXPECT_EQ(read.SampCond, 3);
  EXPECT_EQ(read.InSamplingTime, QStringLiteral("2.5"));
  EXPECT_EQ(read.EndAddressFalse, QStringLiteral("Y10"));
  EXPECT_DOUBLE_EQ(read.UserSamplingPeriod, 0.125);
  EXPECT_EQ(read.ExtraTexts.First, QStringLiteral("10&20"));
  EXPECT_EQ(read.ExtraTexts.Second, QStringLiteral("3"));
  EXPECT_EQ(read.UnitInput, 0) << "units from the unit line when none are stored";

  // Unchecking a channel removes its stream, so it does not come back
  // checked; a cleared setting loses its stream too.
  common.ChannelSettings[2].Check = 0;
  common.Common.clear();
  node->SetDataStatus(kStatusSampleSettings, 1, 0);
  ASSERT_EQ(node->SaveMeasureSettingInfo(storage), 1);
  EXPECT_EQ(file.Stream(base + "channelSettingList3"), "<missing>");
  EXPECT_EQ(file.Stream(base + "Common"), "<missing>");
  auto again = file.MakeNode(106);
  // A value set beforehand shows that reading leaves a field alone when its stream is absent. A
  // node that is reused for another open would keep such old values.
  again->GetAdjMeasureCommonInfoPtr()->Common = QStringLiteral("unset");
  ASSERT_EQ(again->OpenCommonData(storage), 1);
  EXPECT_EQ(again->GetAdjMeasureCommonInfoPtr()->Common, QStringLiteral("unset")) << "no stream, no value";
  EXPECT_EQ(again->GetAdjMeasureCommonInfoPtr()->ChannelSettings.size(), 1);
}

// The number in a stream name decides how far the channel list grows, so a damaged file could ask
// for a huge list. Number 32 is the last one accepted, and it grows the list to 32 entries in one
// step.
TEST(NodeFaults, StoredChannelNumbersAreCapped) {
  NodeFile file;
  auto node = file.MakeNode(106);
  int kind = -1;
  EXPECT_NE(node->GetSampleSettingPValue(QStringLiteral("channelSettingList32"), kind, nullptr), nullptr);
  EXPECT_EQ(kind, kValueChannel);
  EXPECT_EQ(node->GetChannelSettingCount(), 32);
  // The names cover one past the limit, the largest int, zero, a negative number and no number at
  // all. Each must give null and leave the list at its size.
  for (const char* key : {"channelSettingList33", "channelSettingList2147483647", "channelSettingList0",
                          "channelSettingList-4", "channelSettingList"}) {
    EXPECT_EQ(node->GetSampleSettingPValue(QString::fromLatin1(key), kind, nullptr), nullptr) << key;
  }
  EXPECT_EQ(node->GetChannelSettingCount(), 32) << "never grown by a damaged name";
}

// Checks the text conversion behind loading and saving, one value kind at a time. The node needs
// no project file for this.
TEST(NodeValues, KindsParseValueAndChannelKeys) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.CreateAdjustDataObject(106);
  int number = 5;
  // A flag is reduced to 0 or 1 when it is set, so 7 is kept as 1 and reads back as "1". The flag
  // list below does the same with its 3.
  node.SetData(&number, kValueFlag, QStringLiteral("7"));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(node.GetData(&number, kValueFlag), QStringLiteral("1"));
  // The number is read past the leading blank and up to the first character that does not fit,
  // giving -12.
  node.SetData(&number, kValueInt, QStringLiteral(" -12x"));
  EXPECT_EQ(number, -12);
  double real = 0;
  node.SetData(&real, kValueDouble, QStringLiteral("1.5e1"));
  EXPECT_DOUBLE_EQ(real, 15.0);
  EXPECT_EQ(node.GetData(&real, kValueDouble), QStringLiteral("15.000000"));
  char letter = 'q';
  // Empty text leaves the character as it was, and longer text gives its first character.
  node.SetData(&letter, kValueChar, QString());
  EXPECT_EQ(letter, 'q');
  node.SetData(&letter, kValueChar, QStringLiteral("Ab"));
  EXPECT_EQ(letter, 'A');
  QList<int> flags;
  node.SetData(&flags, kValueFlagArray, QStringLiteral("0,3,1"));
  EXPECT_EQ(flags, (QList<int>{0, 1, 1}));
  _stAllChCurveSettings torque;
  // The four parts are taken by position, and the names a to d play no role. With three parts the
  // setting stays untouched; with four, the second becomes the driver name and the fourth the
  // number.
  node.SetData(&torque, kValueTorqueSetting, QStringLiteral("a:X,b:KVD-20A,c:KVM-104"));
  EXPECT_TRUE(torque.TorqueAxisName.isEmpty()) << "fewer than four values";
  node.SetData(&torque, kValueTorqueSetting, QStringLiteral("a:X,b:KVD-20A,c:KVM-104,d:1"));
  EXPECT_EQ(torque.TorqueDirverName, QStringLiteral("KVD-20A"));
  EXPECT_EQ(torque.TorqueVerDataType, 1);
  // A null target is accepted in both directions: setting does nothing and getting returns empty
  // text.
  node.SetData(nullptr, kValueText, QStringLiteral("x"));
  EXPECT_TRUE(node.GetData(nullptr, kValueInt).isEmpty());

  struct Case {
    const char* text;
    // Mode 1 splits each item into name and value at the first ":", and mode 0 takes the whole
    // item as a value and leaves the names empty.
    int mode;
    int result;
    std::vector<std::string> names;
    std::vector<std::string> values;
  };
  // In "a:1,,b:2" the empty item ends mode 1 with result 0, but the pair before it stays in the
  // lists. Mode 0 accepts the same gap as an empty value. In "k:v:w," the value keeps its second
  // colon, and the closing comma adds no item.
  const Case cases[] = {
      {"a:1,b:2", 1, 1, {"a", "b"}, {"1", "2"}},
      {"a:1,,b:2", 1, 0, {"a"}, {"1"}},
      {"x,,y", 0, 1, {}, {"x", "", "y"}},
      {"k:v:w,", 1, 1, {"k"}, {"v:w"}},
      {"", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    QStringList names;
    QStringList values;
    EXPECT_EQ(CKYR2ViewOneTimeAdjustData::ParseValue(QString::fromLatin1(c.text), values, c.mode, &names,
                                                     QStringLiteral(":"), QStringLiteral(",")),
              c.result)
        << c.text;
    std::vector<std::string> n;
    std::vector<std::string> v;
    for (const QString& s : names) n.push_back(s.toStdString());
    for (const QString& s : values) v.push_back(s.toStdString());
    EXPECT_EQ(n, c.names) << c.text;
    EXPECT_EQ(v, c.values) << c.text;
  }

  // A "," inside a value ends its pair: the channel keeps what came before.
  _stChannelSetting channel;
  // Splitting gives the items SysNo:2, AxisName:X, Y and CuverType:5. "Y" has no colon, so the
  // walk ends there and CuverType keeps its default of -1.
  node.SetData(&channel, kValueChannel, QStringLiteral("SysNo:2,AxisName:X,Y,CuverType:5"));
  EXPECT_EQ(channel.SysNo, 2);
  EXPECT_EQ(channel.AxisName, QStringLiteral("X"));
  EXPECT_EQ(channel.CuverType, -1);
  int kind = -1;
  EXPECT_EQ(node.GetSampleSettingPValue(QStringLiteral("SysNo"), kind, nullptr), nullptr) << "needs a channel";
}

// Pairs are applied in order until a name is not known. SystemNo1 is therefore set, while
// AxisName1, which stands behind the unknown name, is not.
TEST(NodeValues, SubRecordStopsAtTheFirstUnknownName) {
  TestNode node(nullptr);
  node.CreateAdjustDataObject(104);
  node.SetCommonFormData(node.GetAdjustDataObject(), QStringLiteral("SystemNo1:1,Unknown:3,AxisName1:X"));
  const auto* vgn = static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject());
  EXPECT_EQ(vgn->SystemNo1, 1);
  EXPECT_TRUE(vgn->AxisName1.isEmpty());
  // Stricter than the channel case above: the "Y" without a colon spoils the whole text, so even
  // the pair in front of it is not applied.
  node.SetCommonFormData(node.GetAdjustDataObject(), QStringLiteral("AxisName1:X,Y,AxisNo1:4"));
  EXPECT_TRUE(vgn->AxisName1.isEmpty()) << "a pair list that does not split fills nothing";
}

TEST(NodeOpen, ChannelNumberingAndReadNames) {
  TestNode node(nullptr);
  node.CreateAdjustDataObject(106);
  auto& channels = node.GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  _stChannelSetting good;
  good.Check = 1;
  good.SysNo = 1;
  good.AxisName = QStringLiteral("X");
  good.CuverType = 13488;
  _stChannelSetting unchecked = good;
  unchecked.Check = 0;
  _stChannelSetting numbered = good;
  numbered.NCChannelNo = 7;
  // Numbers are given out in list order from 0. The unchecked channel is passed over without using
  // one up, so the third entry gets 1. The entry that already has 7 stops the walk, and the last
  // one keeps -1.
  channels = {good, unchecked, good, numbered, good};
  EXPECT_EQ(node.SetChannelSetting(), 1);
  EXPECT_EQ(channels[0].NCChannelNo, 0);
  EXPECT_EQ(channels[1].NCChannelNo, -1);
  EXPECT_EQ(channels[2].NCChannelNo, 1);
  EXPECT_EQ(channels[4].NCChannelNo, -1) << "the walk ends at a numbered channel";

  // A save writes several of these names, NodeType for one, and the answer for them is still 0.
  // NodeExtendInfo is written by the same save and gives 1, so the answer cannot be guessed from
  // the stored layout.
  for (const char* name : {"MeasureCommonData", "CurveSetting", "NodeType", "AdjustAxisName", "NodeSerialNumber",
                           "CurveComment", "AtsDataList1", "ExternalNodeDataMap", "NCSAMPFileSrcData"}) {
    EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsReadeNodeData(QString::fromLatin1(name)), 0) << name;
  }
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsReadeNodeData(QStringLiteral("NodeExtendInfo")), 1);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsReadeNodeData(QStringLiteral("AxisInfo")), 1);
}

// Copies the text without its terminating zero into a block from the node's own allocator. The
// tests hand the block to a node and never free it themselves, so it must not come from another
// allocator.
char* Chunk(const char* text) {
  const auto length = static_cast<std::int64_t>(std::strlen(text));
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(length);
  std::memcpy(block, text, static_cast<std::size_t>(length));
  return block;
}

TEST(NodeEngineData, ChunksOfAnEngineDataProjectRoundTrip) {
  NodeFile file;
  file.nc_.NCType = QStringLiteral("ROZ");
  auto node = file.MakeNode(103);
  nodetest::FillFreRespond(*node);
  FillCommon(*node);
  // Chunks are numbered as they are written. The empty one takes no number, so the third chunk
  // lands in AtsDataList2 and the fourth in AtsDataList3. Channels differ here, as they keep their
  // gaps.
  node->GetAtsChunkList() = {Chunk("first part"), Chunk(""), Chunk("second part"), Chunk("third")};
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(file.Stream(NodePath("FreRespond", "AtsDataList1")), "first part");
  EXPECT_EQ(file.Stream(NodePath("FreRespond", "AtsDataList2")), "second part") << "empty chunks are left out";
  EXPECT_EQ(file.Stream(NodePath("FreRespond", "UserSelectCurveType")), Z("0"));

  auto back = file.MakeNode(103);
  ASSERT_EQ(back->OpenAdjustData(3), 1);
  ASSERT_EQ(back->GetAtsChunkList().size(), 3);
  EXPECT_STREQ(back->GetAtsChunkList()[2], "third");

  // A shorter engine file leaves no chunk of the longer one behind.
  node->ReleaseATSData();
  node->GetAtsChunkList() = {Chunk("only")};
  // Replacing the list from outside does not mark it as changed, so the status is set by hand to
  // have the chunks written again.
  node->SetDataStatus(kStatusEngineData, 1, 0);
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(file.Stream(NodePath("FreRespond", "AtsDataList1")), "only");
  EXPECT_EQ(file.Stream(NodePath("FreRespond", "AtsDataList2")), "<missing>");
  EXPECT_EQ(file.Stream(NodePath("FreRespond", "AtsDataList3")), "<missing>");
}

TEST(NodeEngineData, NcSamplingSourceOfAnImportedNodeRoundTrips) {
  NodeFile file;
  auto node = file.MakeNode(104);
  nodetest::FillVGN(*node);
  FillCommon(*node);
  // The import flag shows up in the stored NodeExtendInfo, which becomes 2 where an ordinary node
  // has 0.
  node->SetNCSampImportFlag();
  node->SetNCSAMPSrcData(Chunk("NCSAMP,1,2\n3,4\n"));
  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(file.Stream(NodePath("VGN", "NCSAMPFileSrcData")), "NCSAMP,1,2\n3,4\n") << "bytes, no zero";
  EXPECT_EQ(file.Stream(NodePath("VGN", "NodeExtendInfo")), Z("2"));
  // A status of 0 means saved, the opposite of the 1 that other tests pass to have a part written
  // again.
  EXPECT_EQ(node->GetDataStatus(kStatusNcSampSource), 0);
  auto back = file.MakeNode(104);
  ASSERT_EQ(back->OpenAdjustData(1), 1);
  EXPECT_EQ(back->GetNodeExtendInfo(), 2);
  EXPECT_STREQ(back->GetNCSAMPSrcData(), "NCSAMP,1,2\n3,4\n");
}

// Two nodes of one kind share the VGN storage, and their different times give each its own storage
// below it.
TEST(NodeDelete, TheLastNodeOfAKindTakesItsKindStorage) {
  NodeFile file;
  auto first = file.MakeNode(104);
  auto second = file.MakeNode(104, "Y_002(11-03-04 12:35:00)");
  for (auto* node : {first.get(), second.get()}) {
    nodetest::FillVGN(*node);
    node->SetSampledData("1", 1);
    ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  }
  ASSERT_EQ(first->DeleteNodeInfo(), 1);
  // The kind storage has to outlive the first delete because the second node is still in it. Only
  // the first node's time storage may be gone.
  _Node* kind = file.file().GetChild(QStringLiteral("VGN"), nullptr);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(file.file().GetChild(QString::fromLatin1(kAdjustTime), kind), nullptr);
  ASSERT_EQ(second->DeleteNodeInfo(), 1);
  EXPECT_EQ(file.file().GetChild(QStringLiteral("VGN"), nullptr), nullptr);
  EXPECT_EQ(second->DeleteNodeInfo(), 0) << "the kind storage is gone";
  CKYR2ViewOneTimeAdjustData noMap(nullptr);
  EXPECT_EQ(noMap.DeleteNodeInfo(), 0);
}

}  // namespace
