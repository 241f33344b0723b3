// The node kinds 101, 102, 106-113, 117 and 118: every stream saved and
// read back through a plain and a compressed project, the gaps the key
// table leaves in the read-back, the names and texts of every kind's
// streams read back with python3-olefile, an independent reader, and the
// kinds' own stored forms.

#include "KYR2ViewOneTimeAdjustData.h"

#include "NodeFixtures.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using nodetest::NodeFile;

// The ZK5 series name serves both sides of every comparison: the saver gets a copy of it as its NC
// type, and Items() rebuilds the arbitrary-program list with it. The two must agree, because the
// NC type decides which rows of kind 118 are stored.
const QString kZk5 = QStringLiteral("ZK50V");

// The using-declarations republish base-class members so the tests can call them directly, without
// going through a whole save or open. The constructors are inherited unchanged, so a KindNode
// saves and opens exactly as its base does.
class KindNode : public nodetest::TestNode {
 public:
  using TestNode::TestNode;
  using CKYR2ViewOneTimeAdjustData::AdjustParam;
  using CKYR2ViewOneTimeAdjustData::BuildSaveParams;
  using CKYR2ViewOneTimeAdjustData::GetKindPValue;
  using CKYR2ViewOneTimeAdjustData::GetTimeComParamSTPvalue;
  using CKYR2ViewOneTimeAdjustData::OpenAdjustDataOfTorque;
  using CKYR2ViewOneTimeAdjustData::SaveAdjustDataOfCuttingFast;

  // The kind's stream items as a save would write them now (the
  // arbitrary-program list for a ZK5 NC).
  QStringList Items() {
    // Each builder returns a list of "name&text" items, one for each stream the kind may store. A
    // kind that is missing here yields an empty list, and the round trip then calls first() on it,
    // so a new entry in KindCases() needs a case here too.
    switch (GetNodeType()) {
      case kNodeMeasureCircle: return MeasureCircleItems();
      case kNodeLMC: return LMCItems();
      case kNodeForthSpeed: return BackforthItems();
      case kNodeALLT: return AllTravelItems();
      case kNodeSPMeasurePos: return SPPosItems();
      case kNodeSPMeasureSpeed: return SPSpeedItems();
      case kNodeSPAxisCAxis: return SPCAxisItems();
      case kNodeSPAxisSYN: return SPSynItems();
      case kNodePLC: return PLCAxisItems();
      case kNodeG01: return CuttingItems();
      case kNodeMeasureTap: return TabItems();
      case kNodeOptionOrg: {
        // The third item is replaced because the list has to be built for the ZK5 series, the type
        // the tests save with. Index 2 relies on the builder's order: the two axis records, then
        // AdjustParamsNew. An item inserted before it would make this overwrite the wrong one.
        QStringList items = ArbitraryPrgItems();
        const auto* o = static_cast<_stOptionOrgData*>(GetAdjustDataObject());
        items[2] = QStringLiteral("AdjustParamsNew&") + BuildSaveParams(&o->ArbitraryParam, &kZk5);
        return items;
      }
      default: return {};
    }
  }
};

// The node works on the project file, NC information and buffer that belong to the fixture, so the
// NodeFile has to outlive it. The tests ensure this by declaring the file before the node. No
// project data is read here; a caller fills the object or calls OpenAdjustData() next.
std::unique_ptr<KindNode> MakeKindNode(NodeFile& file, int type) {
  auto node = std::make_unique<KindNode>(&file.nc_);
  node->SetProjectFileOperateObject(&file.file());
  node->SetBuffer(file.buffer());
  node->SetOpenDataMap(NodeKindCodeTable);
  node->SetOnetimeBasicInfo(1, type, QString::fromLatin1(nodetest::kDisplayName), nullptr);
  // The length 8 counts the two short lines with their line feeds, four characters each, and
  // leaves out the literal's terminating zero.
  node->SetSampledData("t,a\n0,1\n", 8);
  return node;
}

// Distinct texts "<tag><i>" in every field of a block.
template <typename Block>
void FillBlock(Block& block, const char* tag) {
  // Numbering the texts by field makes a shifted, swapped or dropped field visible in the
  // comparison. With tag "f", field 12 holds "f12", and BlockText() later rebuilds the same text
  // from the tag and the index.
  for (int i = 0; i < Block::kCount; ++i) block.Values[i] = QStringLiteral("%1%2").arg(QLatin1String(tag)).arg(i);
}

void FillHeader(_stMeaDouAxisComInfo& h) {
  // The values are assigned by position, four for the first axis and four for the second, so
  // reordering the structure's fields would silently change what is tested. System and axis
  // numbers are 1, 2 and then 2, 1, so a mix-up between the two axes shows.
  h = {1, 2, QStringLiteral("X"), QStringLiteral("$1-X"), 2, 1, QStringLiteral("Z"), QStringLiteral("$2-Z")};
}

// One node kind of the round trip: fills the object, and turns the filled
// object into what a reopened node holds (the documented read-back gaps).
struct KindCase {
  // The type number and the storage name must belong together: the first selects the object the
  // node creates, the second is the root storage where the test looks for the streams.
  int type;
  const char* kindStorage;
  // Both functions take an untyped pointer and cast it to the structure of this kind. The compiler
  // can't check that pairing, so the cast must match the object the node makes for `type`.
  std::function<void(void*)> fill;
  std::function<void(void*)> gaps;
};

// Kinds that read back in full still need a callable here, since the round trip calls gaps()
// unconditionally and an empty std::function would throw.
void NoGaps(void*) {}

const std::vector<KindCase>& KindCases() {
  // The table is built once and lives until the program ends. The olefile test keeps pointers to
  // its elements, which would dangle if the function returned a fresh vector by value.
  static const std::vector<KindCase> cases = {
      {101, "MeasureCircle",
       [](void* p) {
         auto& o = *static_cast<_stMeasureCircleData*>(p);
         FillHeader(o.Header);
         o.CutType = "G02";
         o.ArcRadius = "10";
         o.Speed = "1000";
         o.CurveArcRadius = "10.5";
         o.CurveSpeed = "990";
         o.WhirlDirection = "CW";
         o.RepeateTime = "3";
         o.ProgramEnd = "M30";
         FillBlock(o.FirAxisParam, "f");
         FillBlock(o.SecAxisParam, "s");
       },
       NoGaps},
      {102, "LMC",
       [](void* p) {
         auto& o = *static_cast<_stCircleFlatInfo*>(p);
         o.SystemNo = 3;
         o.AxisNo1 = 4;
         o.AxisNo2 = 5;
         o.HorizonAxisName = "X";
         o.VerticalAxisName = "Y";
         o.FlatName = "XY";
         o.LowerSpeed = "500";
         o.UpperSpeed = "3000";
         o.ArcRadius = "20";
         o.WhirlDirection = "CCW";
         o.WorkModel = "6";
         o.PreciousLevel = 2;
         o.FlatAdjustStatus = 1;
         o.ProgramEnd = "M02";
         // Both planes get the same fields but different tags, so a value that lands in the wrong
         // plane is noticed. Field 8 of the lower-speed list, for example, is "l1_8" in the first
         // plane and "l2_8" in the second.
         for (_stCircleParams* c : {&o.FirCircleParams, &o.SecCircleParams}) {
           const char* tag = c == &o.FirCircleParams ? "1" : "2";
           for (int i = 0; i < kCircleParamCount; ++i) {
             c->BeforeValues[i] = QStringLiteral("b%1").arg(i);  // no stored key
             c->LowAdjusted[i] = QStringLiteral("l%1_%2").arg(tag).arg(i);
             c->HigAdjusted[i] = QStringLiteral("h%1_%2").arg(tag).arg(i);
             c->Adjusted.Values[i] = QStringLiteral("a%1_%2").arg(tag).arg(i);
           }
         }
       },
       [](void* p) {
         auto& o = *static_cast<_stCircleFlatInfo*>(p);
         // The before-values have no key to be stored under, so a reopened node holds them empty.
         // Clearing them gives the saved object the same state.
         for (_stCircleParams* c : {&o.FirCircleParams, &o.SecCircleParams}) {
           for (QString& v : c->BeforeValues) v.clear();
         }
       }},
      {106, "ForthSpeed",
       [](void* p) {
         auto& o = *static_cast<_stForthSpeedData*>(p);
         o.SystemNo1 = 1;
         o.AxisNo1 = 3;
         o.AxisName1 = "Z";
         o.InputType = "1";
         o.CutType = "G01";
         o.Distance = "100";
         o.Speed = "5000";
         o.PauseTime = "0.5";
         o.RunDirection = "+";
         o.ProgramEnd = "M30";
         FillBlock(o.TimeSeriesParam, "t");
       },
       NoGaps},
      {107, "ALLT",
       [](void* p) {
         auto& o = *static_cast<_stALLTAxisInfo*>(p);
         o.SystemNo1 = 2;
         o.AxisNo1 = 1;
         o.AxisName1 = "X";
         o.SlowCtrlMargin = 25;
         o.G00set = 5;  // used as a flag: reads back as 1
         // The two G01 flags hold 0 and 1, which survive being read as flags, so only G00set needs
         // a gap. Its stream still holds "5"; the change to 1 happens on reading, not on saving.
         o.G01g64set = 0;
         o.G01g61g08set = 1;
         o.TestDir = "-";
         FillBlock(o.TimeSeriesParam, "t");
       },
       [](void* p) { static_cast<_stALLTAxisInfo*>(p)->G00set = 1; }},
      {108, "SPMeasurePos",
       [](void* p) {
         auto& o = *static_cast<_stSPMeasurePosData*>(p);
         o.SPAxisName = "S1";
         o.SPPosType = 0;  // still written: an integer is never empty
         o.SPSpeed = "300";
         o.SPDirection = "CW";
         o.RepeateTime = "4";
         o.STOPSpeed = "40@@40";
         o.SPRotateCommandM = "3";
         o.StopSPRotateCommandM = "4";
         o.SPPositionCommandM = "19";
         o.StopSPPositionCommandM = "20";
         o.SPStopCommandM = "5";
         o.ProgramEnd = "M30";
         o.Stop_ProgramEnd = "M02";
         FillBlock(o.PosParam, "p");
       },
       NoGaps},
      {109, "SPMeasureSpeed",
       [](void* p) {
         auto& o = *static_cast<_stSPMeasureSpeedData*>(p);
         o.SPAxisName = "S2";
         o.SPSpeed = "6000";
         o.RunTime = "10";
         o.SPRotateCommandM = "3";
         o.SPStopCommandM = "5";
         o.ProgramEnd = "M30";
         // All 39 fields are written, field 34 as "v34" among them. That one key isn't taken up on
         // reading, which is why the gap below clears only this value.
         FillBlock(o.SpeedParam, "v");
       },
       [](void* p) { static_cast<_stSPMeasureSpeedData*>(p)->SpeedParam.Values[34].clear(); }},  // "#3023 smini"
      {110, "SPAxisCAxis",
       [](void* p) {
         auto& o = *static_cast<_stSPAxisCAxisData*>(p);
         o.CAxisExtra1 = 7;  // not stored
         o.SPAxisName = "S1";
         o.InputType = "0";
         o.CutType = "G01";
         o.AngleDegree = "90";
         o.Speed = "100";
         o.PauseTime = "1";
         o.ProgramEnd = "M02";
         FillBlock(o.CAxisParam, "c");
       },
       [](void* p) {
         auto& o = *static_cast<_stSPAxisCAxisData*>(p);
         // The extra number has no stream, so the 7 set above is lost and a reopened object holds
         // -1 instead.
         o.CAxisExtra1 = -1;
         // These three rows are stored like the rest, as c1 to c3, but they stay empty after
         // reading. They are therefore a gap of the reader alone, and the stream test still
         // expects them in the file.
         for (int i : {1, 2, 3}) o.CAxisParam.Values[i].clear();  // SV003PGN, SV004PGN2, SV057SHGC
       }},
      {111, "SPAxisSYN",
       [](void* p) {
         auto& o = *static_cast<_stSPAxisSynInfo*>(p);
         // The first system number is -1 to show that a negative number is stored with its sign,
         // as "SystemNo1:-1", and comes back unchanged.
         o.Header = {-1, 1, QStringLiteral("S1"), QStringLiteral("S1"), 1, 2, QStringLiteral("S2"), QStringLiteral("S2")};
         o.SPWhileRateFir = "1";
         o.SPWhileRateSec = "2";
         // The two blocks share one key list and differ in the file only by the suffix "SEC" on
         // the second block's keys. The tags "a" and "b" reveal a block read into the wrong
         // record.
         FillBlock(o.AdjustParamsNew1, "a");
         FillBlock(o.AdjustParamsNew2, "b");
       },
       NoGaps},
      {112, "PLC",
       [](void* p) {
         auto& o = *static_cast<_stPLCAxisData*>(p);
         o.SystemNo1 = 1;
         o.AxisNo1 = 1;
         o.AxisName1 = "PLC1";
         FillBlock(o.TimeSeriesParam, "t");
       },
       [](void* p) {
         // The PLC axis reads back only the 35 keys of its parameter rows.
         for (int i : {10, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 40, 41, 42}) {
           static_cast<_stPLCAxisData*>(p)->TimeSeriesParam.Values[i].clear();
         }
       }},
      {113, "G01",
       [](void* p) {
         auto& o = *static_cast<_stCuttingG01Info*>(p);
         o.SystemNo1 = 1;
         o.AxisNo1 = 2;
         o.AxisName1 = "Y";
         // These six values don't get streams of their own. They share G01SampleSetting as one
         // list of pairs, and the last pair has no comma after it.
         o.CuttingSpeed = "800";
         o.CuttingTime = "2";
         o.CuttingAcceration = "0.3";
         o.CuttingPosition = "50";
         o.CuttingPrg = "O200";
         o.CuttingRunDir = "+";
         FillBlock(o.TimeSeriesParam, "t");
       },
       NoGaps},
      {117, "MeasureTap",
       [](void* p) {
         auto& o = *static_cast<_stMeasureTapData*>(p);
         o.TapType = 0;
         o.SystemNo1 = 1;
         o.AxisNo1 = 3;
         o.AxisName1 = "Z";
         o.DlgAxisNameFir = "$1-Z";
         // The second tap axis has a name only, so its record AxisInfo2 holds the single pair
         // "AxisName2:S1,".
         o.AxisName2 = "S1";
         o.Pitch = "1.25";
         o.Deep = "20";
         o.TapDirection = "3";
         o.SPSpeed = "1000";
         o.RepeateTime = "4";
         o.SPPos = "45";
         o.ProgramEnd = "M30";
         o.CurvePitch = "1.5";
         o.CurveReDirection = "1";
         FillBlock(o.TabParam, "k");
       },
       NoGaps},
      {118, "OptionOrg",
       [](void* p) {
         auto& o = *static_cast<_stOptionOrgData*>(p);
         FillHeader(o.Header);
         o.InputType = "1";
         o.CutType = "G02";
         o.Speed = "2000";
         o.SideLength = "30";
         o.Radius = "15";
         o.PauseTime = "0";
         o.RunDirection = "CW";
         o.RepeateTime = "2";
         o.ProgramEnd = "M30";
         // Every field is filled, including those the ZK5 series doesn't store, such as r0 and r4
         // to r9. Comparing the objects field by field would therefore fail, while comparing the
         // items for the same series doesn't.
         FillBlock(o.ArbitraryParam, "r");
       },
       // Only the rows of the NC's series are stored (the items compare those).
       NoGaps},
  };
  return cases;
}

class NodeKindRoundTrip : public testing::TestWithParam<int> {};

TEST_P(NodeKindRoundTrip, EveryKindReadsBackWhatItStoredButItsDocumentedGaps) {
  // The parameter goes straight to SetZipFlag(): 0 runs the round trip in a plain project, 1 in a
  // compressed one.
  const int zip = GetParam();
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.type);
    // Each kind gets a project file of its own, so streams left by one kind can't satisfy or
    // disturb the checks of the next.
    NodeFile file;
    file.file().SetZipFlag(zip);
    auto node = MakeKindNode(file, c.type);
    c.fill(node->GetAdjustDataObject());
    // The items are taken before the save, so the file is compared with what the object held at
    // that moment and not with anything the save might change in it.
    const QStringList written = node->Items();
    QString ncType = kZk5;
    ASSERT_EQ(node->SaveAdjustData(&ncType, 1, 0), 1);
    // Status 0 means the parameters count as saved. The check further down, that another save
    // leaves the streams alone, depends on this state.
    EXPECT_EQ(node->GetDataStatus(kStatusAdjustParams), 0);
    // Every item with a value is a stream of exactly that text.
    for (const QString& item : written) {
      // An item is split at its first ampersand: the part before it names the stream, the rest is
      // its text. "CutType&G02" must therefore be found as stream CutType holding "G02" and a
      // terminating zero.
      const qsizetype amp = item.indexOf(u'&');
      const QString path = QStringLiteral("%1/%2/%3").arg(c.kindStorage, nodetest::kAdjustTime, item.left(amp));
      // When the ampersand is the last character the item has no value, and no stream may exist
      // for it. "<missing>" is what the fixture returns for an absent stream.
      const std::string expected =
          amp == item.size() - 1 ? std::string("<missing>") : (item.mid(amp + 1).toStdString() + '\0');
      EXPECT_EQ(file.Stream(path), expected) << path.toStdString();
    }
    // A second save while the parameters are saved writes none of them.
    const QString first = QStringLiteral("%1/%2/%3").arg(c.kindStorage, nodetest::kAdjustTime,
                                                         written.first().left(written.first().indexOf(u'&')));
    // Foreign text in the first stream makes a write visible: if the second save wrote the
    // parameters again, "poked" would be replaced. The length 6 includes the terminating zero, as
    // in the streams the saver writes.
    ASSERT_TRUE(file.Poke(first, std::string("poked", 6)));
    ASSERT_EQ(node->SaveAdjustData(&ncType, 1, 0), 1);
    EXPECT_EQ(file.Stream(first), std::string("poked", 6));
    // The original text has to go back before reopening, otherwise the reopened node would read
    // "poked" and the last comparison would fail for the wrong reason.
    ASSERT_TRUE(file.Poke(first, written.first().mid(written.first().indexOf(u'&') + 1).toStdString() + '\0'));

    ASSERT_TRUE(file.Reopen());
    // The flag is set again after reopening so that reading runs in the same mode as writing.
    file.file().SetZipFlag(zip);
    auto back = MakeKindNode(file, c.type);
    ASSERT_EQ(back->OpenAdjustData(1), 1);
    // The gaps are applied to the object that was saved, not to the one read back. The comparison
    // is therefore strict both ways: a value that gets lost fails, and so does a listed stored key
    // that starts to read back.
    c.gaps(node->GetAdjustDataObject());
    EXPECT_EQ(back->Items(), node->Items());
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, NodeKindRoundTrip, testing::Values(0, 1));

// The stored form of every kind, written out from the file format rather
// than from the item builders the savers share with the round trip above:
// older files and other installations rely on these names and texts.

// Key tables of the parameter blocks, in field order.
const char* const kTimeSeriesKeys[] = {
    "SV003", "SV004", "SV057", "SV005", "SV008", "SV015", "SV2001", "SV2003bit3-0", "SV2004", "SV2005",
    "1200G0acc", "SV1219bit7", "SV2002", "SV2003bit7-4", "SV2007", "SV2008", "2109 Rapid", "1569 SfiltG0",
    "2110 Clamp", "SV1206", "SV1207", "SV1568", "SV1570", "2010 fwd_g", "12066", "12070 Sfilt2_tol", "SV032",
    "SV037", "SV043", "SV044", "2139 omrff_off", "SV113", "SV101", "SV102", "SV104", "SV105", "SV106", "SV112",
    "SV197", "2003 smgs", "1201 G1_acc", "1205 G0_bdcc", "2068 G0fwdg", "SV027 SSF1", "SV027 bitB-A",
    "SV031 OVS1", "SV042 OVS2", "SV032 SSF3", "SV032 bitF-C"};
// These 25 names never stand alone in a stream: the first axis adds "Fir" and the second "Sec",
// giving "PGNFir" and "PGNSec". The circle and the lost-motion kinds both use the list.
const char* const kCircleBlockKeys[] = {"PGN", "PGN2", "SHGC", "VGN",  "VIA",  "FFC",      "SSF5", "LMC1", "LMC2",
                                        "LMCk", "LMCc", "LMCD", "LMC4G", "JL", "OBS1", "OBS2", "omrffoff", "SSF8",
                                        "TMA1", "TMA2", "FFR0", "FFR1", "PGM", "IFF", "PGMSP"};
// The bare names are completed by LmcSpeedText() with "LowAdjusted" or "HigAdjusted". The position
// is the field index, so SV041 is field 8, which the sub-record test checks by number.
const char* const kLmcParams[] = {"SV003", "SV004", "SV057", "SV005", "SV008", "SV015", "SV082", "SV016", "SV041",
                                  "SV085", "SV086", "SV039", "SV091", "SV037", "SV043", "SV044", "2139",  "SV113",
                                  "SV101", "SV102", "SV104", "SV105", "SV106", "SV112", "SV197"};
const char* const kSPPosKeys[] = {"3106 zrn_typ", "3106 bit6-5", "3106 bitE",  "3107 ori_spd", "SP001 PGV",
                                  "SP002 PGV",    "SP016 DDT",   "SP035 SFNC3", "SP035 bit1",  "SP005 VGN1",
                                  "SP006 VIA1",   "SP007 VIL1",  "SP008 VGN2",  "SP009 VIA2",  "SP010 VIL2",
                                  "SP035 bit2",   "SP014 PY1",   "SP015 PY2"};
// The stored order differs from the field order in one place: field 7, "SP035 SFNC3", follows
// field 2. The text thus runs p0, p1, p2, p7, p3 and so on, and each value stays with its own key.
const int kSPPosOrder[] = {0, 1, 2, 7, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
// The space in front of the four smax names belongs to the stored key. Trimming it would make the
// expected text differ from the file.
const char* const kSPSpeedKeys[] = {
    "SP001 PGV",     "SP005 VGN1",    "SP006 VIA1",    "SP007 VIL1",    "SP014 PY1",     "SP071 DIQM",
    "SP072 DIQN",    "SP152 TMLR",    "SP184 TMLRL",   "SP077 IQA",     "SP078 IDA",     "SP079 IQG",
    "SP080 IDG",     "SP081 IQAL",    "SP082 IDAL",    "SP083 IQGL",    "SP084 IDGL",    "SP057 GRA1",
    "SP058 GRA2",    "SP059 GRA3",    "SP060 GRA4",    "SP061 GRB1",    "SP062 GRB2",    "SP063 GRB3",
    "SP064 GRB4",    "SP117 SETM",    "#3001 slimt 1", "#3002 slimt 2", "#3003 slimt 3", "#3004 slimt 4",
    " #3005 smax 1", " #3006 smax 2", " #3007 smax 3", " #3008 smax 4", "#3023 smini",   "#3101 sp_t 1",
    "#3102 sp_t 2",  "#3103 sp_t 3",  "#3104 sp_t 4"};
// These keys are written without spaces, unlike the similar ones of the positioning and tap kinds,
// so the tables can't be merged even where they mean the same parameter number.
const char* const kCAxisKeys[] = {"SP002PGN",    "SV003PGN",    "SV004PGN2",  "SV057SHGC", "SP035SFNC3",
                                  "SP035bitC",   "SV049PGN1sp", "SV050PGN2sp", "SV058SHGCsp", "SP035bit9",
                                  "SP005VGN1",   "SP006VIA1",   "SP007VIL1",  "SP008VGN2", "SP009VIA2",
                                  "SP010VIL2",   "SP035bitA",   "SP014PY1",   "SP015PY2"};
// There are 49 keys per axis. The first block stores them as they stand, the second with "SEC"
// appended, so the first row becomes "SP002PGN" and "SP002PGNSEC".
const char* const kSPSynKeys[] = {
    "SP002PGN",   "SP003PGS",   "SP036SFNC4", "SP036bit4",  "SP036bit1",  "SP005VGN1",  "SP006VIA1",
    "SP007VIL1",  "SP008VGN2",  "SP009VIA2",  "SP010VIL2",  "SP036bit2",  "SP014PY1",   "SP015PY2",
    "SP153TMLD",  "SP185TMLRL", "SP152TMLR",  "SP186TMLSL", "3049spt",    "3050sprlv",  "3051spplv",
    "3052spplr",  "3053sppst",  "3054sptc1",  "3055sptc2",  "3056sptc3",  "3057sptc4",  "3058sptc5",
    "3059sptc6",  "3060sptc7",  "3061spdiv1", "3062spdiv2", "3063spdiv3", "3064spdiv4", "3065spdiv5",
    "3066spdiv6", "3067spdiv7", "3068symtm1", "3069symtm2", "3070syprt",  "3130bit0",   "3133spherr",
    "3134sphtc",  "3135sfwd_g", "SV003PGN",   "SV004PGN2",  "SV057SHGC",  "SV015FFC",   "SP049FFC"};
// The table is in field order, while the stream follows TapOrder(), which moves fields 1 and 2 to
// the end.
const char* const kTapKeys[] = {
    "#3106 zrn_typ", "#3106 bit4",   "#3106 bit7",   "SP002 PGN",    "SP035 SFNC3",  "SP035 bitC",
    "#2017 tap_g",   "SV049 PGN1sp", "SV050 PGN2sp", "SV058 SHGCsp", "SP035 bit9",   "SP005 VGN1",
    "SP006 VIA1",    "SP007 VIL1",   "SP008 VGN2",   "SP009 VIA2",   "SP010 VIL2",   "SP035 bitA",
    "SP014 PY1",     "SP015 PY2",    "#1281 bit5",   "SV037 JL",     "SV129 Kwf",    "#3120 staptr",
    "#3013 stap1",   "#3017 stapt1", "#3037 taps21", "#3041 tapt21", "#3005 smax 1", "#3045 tapt31",
    "#3014 stap2",   "#3018 stapt2", "#3038 taps22", "#3042 tapt22", "#3006 smax 2", "#3046 tapt32",
    "#3015 stap3",   "#3019 stapt3", "#3039 taps22", "#3043 tapt22", "#3007 smax 3", "#3047 tapt32",
    "#3016 stap4",   "#3020 stapt4", "#3040 taps24", "#3044 tapt24", "#3008 smax 4", "#3048 tapt32"};

// The text of a block filled by FillBlock: "key<suffix>:<tag><field>," for
// each field, in the given order of fields (field order when none is given).
template <std::size_t N>
std::string BlockText(const char* const (&keys)[N], const std::string& tag, const std::string& suffix = "",
                      std::vector<int> order = {}) {
  // Without an explicit order the fields run from 0 to N-1, so only the kinds stored in another
  // order have to pass one.
  if (order.empty())
    for (int i = 0; i < static_cast<int>(N); ++i) order.push_back(i);
  // A hand-written order of the wrong length would give an expected text with rows missing or
  // added. This reports the mistake in the table itself instead of as a puzzling difference in the
  // file.
  EXPECT_EQ(order.size(), N);
  std::string text;
  // The comma also follows the last pair, as in the stored blocks. For the circle keys with tag
  // "s" and suffix "Sec" the text begins "PGNSec:s0,PGN2Sec:s1,".
  for (int i : order) text += keys[i] + suffix + ":" + tag + std::to_string(i) + ",";
  return text;
}

// The order is field 0, then 3 to 47, then 1 and 2: 1 + 45 + 2 = 48 entries, the size BlockText()
// requires for the tap keys.
std::vector<int> TapOrder() {
  std::vector<int> order{0};
  for (int i = 3; i < 48; ++i) order.push_back(i);
  order.push_back(1);
  order.push_back(2);
  return order;
}

// The LMC's lower- or upper-speed text: "SV003LowAdjusted:l1_0," ...
std::string LmcSpeedText(const char* which, const std::string& tag) {
  std::string text;
  // `which` is "Low" or "Hig", the spelling inside the keys, although the stream is named
  // HighAdjust. Field 8 of the first plane becomes "SV041LowAdjusted:l1_8,". The 25 must match the
  // length of kLmcParams.
  for (int i = 0; i < 25; ++i) text += std::string(kLmcParams[i]) + which + "Adjusted:" + tag + std::to_string(i) + ",";
  return text;
}

// Name and text are kept as plain literals, so a changed spelling in the item builders shows up as
// a difference instead of changing both sides at once.
struct StoredStream {
  const char* name;
  std::string text;  // without the terminating zero byte the file holds
};
// The type links an entry to its KindCase, which supplies the filled object. The storage name is
// spelled out again here because it is part of the format being checked.
struct StoredKind {
  int type;
  const char* storage;
  std::vector<StoredStream> streams;
};

// Each kind's streams as KindCases() fills its object, for a ZK5 NC.
std::vector<StoredKind> StoredKinds() {
  // The texts describe the file and not the reopened object, so values lost on reading are still
  // listed: G00set is "5", and the PLC block holds all 49 rows. A changed value in a fill function
  // of KindCases() needs the same change here.
  return {
      {101, "MeasureCircle",
       {{"AxisInfo1", "SystemNo1:1,AxisNo1:2,AxisName1:X,DlgAxisNameFir:$1-X,"},
        {"AxisInfo2", "SystemNo2:2,AxisNo2:1,AxisName2:Z,DlgAxisNameSec:$2-Z,"},
        {"CutType", "G02"},
        {"ArcRadius", "10"},
        {"Speed", "1000"},
        {"CurveArcRadius", "10.5"},
        {"CurveSpeed", "990"},
        {"WhirlDirection", "CW"},
        {"RepeateTime", "3"},
        {"ProgramEnd", "M30"},
        {"AdjustParamsNew1", BlockText(kCircleBlockKeys, "f", "Fir")},
        {"AdjustParamsNew2", BlockText(kCircleBlockKeys, "s", "Sec")}}},
      {102, "LMC",
       {{"LowAdjustNew1", LmcSpeedText("Low", "l1_")},
        {"HighAdjustNew1", LmcSpeedText("Hig", "h1_")},
        {"LmcAdjustNew1", BlockText(kCircleBlockKeys, "a1_", "Fir")},
        {"LowAdjustNew2", LmcSpeedText("Low", "l2_")},
        {"HighAdjustNew2", LmcSpeedText("Hig", "h2_")},
        {"LmcAdjustNew2", BlockText(kCircleBlockKeys, "a2_", "Sec")},
        {"LowerSpeed", "500"},
        {"UpperSpeed", "3000"},
        {"ArcRadius", "20"},
        {"WhirlDirection", "CCW"},
        {"WorkModel", "6"},
        {"PreciousLevel", "2"},
        {"FlatAdjustStatus", "1"},
        {"SystemNo", "3"},
        {"FlatName", "XY"},
        {"ProgramEnd", "M02"},
        {"AxisNo1", "4"},
        {"AxisNo2", "5"},
        {"HorizonAxisName", "X"},
        {"VerticalAxisName", "Y"}}},
      {106, "ForthSpeed",
       {{"AxisInfo", "SystemNo1:1,AxisNo1:3,AxisName1:Z,"},
        {"InputType", "1"},
        {"CutType", "G01"},
        {"Distance", "100"},
        {"Speed", "5000"},
        {"PauseTime", "0.5"},
        {"RunDirection", "+"},
        {"ProgramEnd", "M30"},
        {"AdjustParamsNew", BlockText(kTimeSeriesKeys, "t")}}},
      {107, "ALLT",
       {{"SlowCtrlMargin", "25"},
        {"G00set", "5"},
        {"G01g64set", "0"},
        {"G01g61g08set", "1"},
        {"TestDir", "-"},
        {"AxisInfo", "SystemNo1:2,AxisNo1:1,AxisName1:X,"},
        {"AdjustParamsNew", BlockText(kTimeSeriesKeys, "t")}}},
      {108, "SPMeasurePos",
       {{"SPAxisName", "S1"},
        {"SPPosType", "0"},
        {"SPSpeed", "300"},
        {"STOPSpeed", "40@@40"},
        {"SPDirection", "CW"},
        {"RepeateTime", "4"},
        {"SPRotateCommandM", "3"},
        {"StopSPRotateCommandM", "4"},
        {"SPPositionCommandM", "19"},
        {"StopSPPositionCommandM", "20"},
        {"SPStopCommandM", "5"},
        {"ProgramEnd", "M30"},
        {"Stop_ProgramEnd", "M02"},
        {"AdjustParamsNew", BlockText(kSPPosKeys, "p", "", {std::begin(kSPPosOrder), std::end(kSPPosOrder)})}}},
      {109, "SPMeasureSpeed",
       {{"SPAxisName", "S2"},
        {"SPSpeed", "6000"},
        {"RunTime", "10"},
        {"SPRotateCommandM", "3"},
        {"SPStopCommandM", "5"},
        {"ProgramEnd", "M30"},
        {"AdjustParamsNew", BlockText(kSPSpeedKeys, "v")}}},
      {110, "SPAxisCAxis",
       {{"SPAxisName", "S1"},
        {"InputType", "0"},
        {"CutType", "G01"},
        {"AngleDegree", "90"},
        {"Speed", "100"},
        {"PauseTime", "1"},
        {"ProgramEnd", "M02"},
        {"AdjustParamsNew", BlockText(kCAxisKeys, "c")}}},
      {111, "SPAxisSYN",
       {{"AxisInfo1", "SystemNo1:-1,AxisNo1:1,AxisName1:S1,DlgAxisNameFir:S1,"},
        {"AxisInfo2", "SystemNo2:1,AxisNo2:2,AxisName2:S2,DlgAxisNameSec:S2,"},
        {"SPWhileRateFir", "1"},
        {"SPWhileRateSec", "2"},
        {"AdjustParamsNew1", BlockText(kSPSynKeys, "a")},
        {"AdjustParamsNew2", BlockText(kSPSynKeys, "b", "SEC")}}},
      {112, "PLC",
       {{"PLCSPAxisName", "SystemNo1:1,AxisNo1:1,AxisName1:PLC1,"},
        {"AdjustParamsNew", BlockText(kTimeSeriesKeys, "t")}}},
      {113, "G01",
       {{"G01SampleSetting",
         "CuttingSpeed:800,CuttingTime:2,CuttingAcceration:0.3,CuttingPosition:50,CuttingPrg:O200,CuttingRunDir:+"},
        {"AxisInfo", "SystemNo1:1,AxisNo1:2,AxisName1:Y,"},
        {"AdjustParamsNew", BlockText(kTimeSeriesKeys, "t")}}},
      {117, "MeasureTap",
       {{"AxisInfo1", "SystemNo1:1,AxisNo1:3,AxisName1:Z,DlgAxisNameFir:$1-Z,"},
        {"AxisInfo2", "AxisName2:S1,"},
        {"TapType", "0"},
        {"Pitch", "1.25"},
        {"Deep", "20"},
        {"TapDirection", "3"},
        {"SPSpeed", "1000"},
        {"RepeateTime", "4"},
        {"SPPos", "45"},
        {"CurvePitch", "1.5"},
        {"CurveReDirection", "1"},
        {"ProgramEnd", "M30"},
        {"AdjustParamsNew", BlockText(kTapKeys, "k", "", TapOrder())}}},
      {118, "OptionOrg",
       {{"AxisInfo1", "SystemNo1:1,AxisNo1:2,AxisName1:X,DlgAxisNameFir:$1-X,"},
        {"AxisInfo2", "SystemNo2:2,AxisNo2:1,AxisName2:Z,DlgAxisNameSec:$2-Z,"},
        // The rows of the ZK5 series, in the order of the parameter key table.
        {"AdjustParamsNew",
         "#1206:r1,#1207:r2,#1568:r3,#12070Sfilt2tol:r21,#12066:r22,#12067:r23,#2659FIR:r28,#2659SEC:r34,"
         "#1442:r24,#12056:r25,#2631FIR:r29,#2632FIR:r30,#2633FIR:r31,#2631SEC:r35,#2632SEC:r36,#2633SEC:r37,"
         "#8090:r18,#8091:r19,#8093:r20,#8033:r15,#8029:r16,#8037:r17,#8025:r10,#8026:r11,#8027:r12,#8028:r13,"
         "#8030:r14,"},
        {"InputType", "1"},
        {"CutType", "G02"},
        {"Speed", "2000"},
        {"SideLength", "30"},
        {"Radius", "15"},
        {"PauseTime", "0"},
        {"RunDirection", "CW"},
        {"RepeateTime", "2"},
        {"ProgramEnd", "M30"}}},
  };
}

// Every element directly inside a node storage, as python3-olefile reads
// the file: {"Kind/Time/Name": [element type, the stream's bytes as Latin-1]}.
const char kNodeElementsDump[] = R"(
import sys, json, olefile
ole = olefile.OleFileIO(sys.argv[1])
out = {'/': sorted('/'.join(e) for e in ole.listdir(streams=True, storages=True) if len(e) == 1)}
for entry in ole.listdir(streams=True, storages=True):
    if len(entry) != 3:
        continue
    path = '/'.join(entry)
    kind = ole.get_type(path)
    data = ole.openstream(path).read().decode('latin-1') if kind == olefile.STGTY_STREAM else ''
    out[path] = [kind, data]
print(json.dumps(out))
)";

TEST(NodeKindStreams, EveryKindStoresItsStreamsUnderTheirNamesReadByOlefile) {
  KYR_REQUIRE_PYTHON("olefile");
  // All kinds are saved into one project here, unlike in the round trip, so the test also shows
  // that their storages exist side by side without mixing.
  NodeFile file;
  QString ncType = kZk5;
  std::map<int, const KindCase*> cases;
  for (const KindCase& c : KindCases()) cases[c.type] = &c;
  const std::vector<StoredKind> kinds = StoredKinds();
  // Equal sizes together with the lookup in the loop make a kind that was added to only one of the
  // two tables fail, instead of going unchecked.
  ASSERT_EQ(kinds.size(), cases.size());
  for (const StoredKind& kind : kinds) {
    ASSERT_TRUE(cases.count(kind.type)) << kind.type;
    auto node = MakeKindNode(file, kind.type);
    cases[kind.type]->fill(node->GetAdjustDataObject());
    ASSERT_EQ(node->SaveAdjustData(&ncType, 1, 0), 1) << kind.type;
  }
  // The kinds without parameters of their own and the compare nodes store nothing.
  for (int type : {kNodeG01H, kNodeG00, kNodeTQRUE, kNodeCompareRandomPath, kNodeCompareTime, kNodeCompareCircle}) {
    auto node = MakeKindNode(file, type);
    node->SaveAdjustData(&ncType, 1, 0);
  }
  // The data must be committed and the file closed before the Python process opens it by path,
  // since that process sees only what has reached the file.
  file.file().SetDataCommit();
  file.file().Close();

  const auto dump = kyrtest::RunPython(kNodeElementsDump, {file.Path().toStdString()});
  ASSERT_EQ(dump.exit_code, 0) << dump.output;
  const QJsonObject elements = QJsonDocument::fromJson(QByteArray::fromStdString(dump.output)).object();
  // Output that isn't valid JSON parses to an empty object, so this check catches it and prints
  // what the script wrote.
  ASSERT_FALSE(elements.isEmpty()) << dump.output;

  QStringList roots;
  for (const StoredKind& kind : kinds) roots << QString::fromLatin1(kind.storage);
  // The script returns the root names sorted, so the expected ones are sorted as well; the order
  // of the table plays no part.
  roots.sort();
  QStringList stored;
  for (const QJsonValue& root : elements.value("/").toArray()) stored << root.toString();
  EXPECT_EQ(stored, roots) << "one storage per stored kind, nothing else";

  // The values match olefile's own element type numbers for a storage and a stream, which the
  // script passes through unchanged.
  constexpr int kStorage = 1, kStream = 2;
  for (const StoredKind& kind : kinds) {
    SCOPED_TRACE(kind.type);
    const std::string node = std::string(kind.storage) + "/" + nodetest::kAdjustTime + "/";
    // The frame's elements of every node, then the kind's own streams.
    std::map<std::string, std::pair<int, std::string>> expected = {
        {"AdjustAxisName", {kStream, std::string("X", 2)}},
        {"NodeSerialNumber", {kStream, std::string("001", 4)}},
        {"NodeExtendInfo", {kStream, std::string("0", 2)}},
        {"NodeType", {kStream, std::to_string(kind.type) + '\0'}},
        {"CurveComment", {kStream, std::string(" ", 2)}},
        {"MeasureCommonData", {kStorage, ""}},
        {"CurveSetting", {kStorage, ""}}};
    for (const StoredStream& s : kind.streams) {
      // The emplace fails if a kind lists a name twice or reuses one of the frame's names. Without
      // the check the second text would be dropped silently and never compared.
      EXPECT_TRUE(expected.emplace(s.name, std::make_pair(kStream, s.text + '\0')).second) << s.name;
    }
    std::map<std::string, std::pair<int, std::string>> found;
    for (auto it = elements.begin(); it != elements.end(); ++it) {
      const std::string path = it.key().toStdString();
      // rfind() with start position 0 matches only at the beginning, so this keeps the elements
      // below the current node and skips those of the other kinds.
      if (path.rfind(node, 0) != 0) continue;
      const QJsonArray element = it.value().toArray();
      // The script decoded the bytes as Latin-1, one character per byte. Converting back the same
      // way restores them exactly, the terminating zero included, so they compare with the
      // expected text byte for byte.
      found[path.substr(node.size())] = {element.at(0).toInt(), element.at(1).toString().toLatin1().toStdString()};
    }
    for (const auto& [name, element] : expected) {
      const auto f = found.find(name);
      if (f == found.end()) {
        // A missing element is reported and the loop goes on, so one run lists every gap; the
        // `continue` also keeps the end iterator from being dereferenced.
        ADD_FAILURE() << node << name << " is missing";
        continue;
      }
      EXPECT_EQ(f->second.first, element.first) << node << name;
      EXPECT_EQ(f->second.second, element.second) << node << name;
    }
    // The loop above finds missing or wrong elements only. This opposite pass finds streams the
    // save wrote beyond the expected ones.
    for (const auto& [name, element] : found) EXPECT_TRUE(expected.count(name)) << node << name << " is not expected";
  }
}

// Opens a node of `type` whose node storage holds exactly these streams.
std::unique_ptr<KindNode> OpenWithStreams(NodeFile& file, int type, const char* kind,
                                          const std::vector<std::pair<QString, std::string>>& streams) {
  CKYR2VIEWStgDataFile& stg = file.file();
  _Node* kindNode = nullptr;
  // The tree is built from the top: a null parent puts the kind's storage at the root, type 1
  // creates a storage and type 2 a stream. Each call must succeed, because its result is the
  // parent for the next.
  EXPECT_EQ(stg.CreateChild(QString::fromLatin1(kind), 1, nullptr, &kindNode), 0u);
  _Node* node = nullptr;
  EXPECT_EQ(stg.CreateChild(QString::fromLatin1(nodetest::kAdjustTime), 1, kindNode, &node), 0u);
  for (const auto& [name, text] : streams) {
    _Node* stream = nullptr;
    EXPECT_EQ(stg.CreateChild(name, 2, node, &stream), 0u);
    // The terminating zero is added and counted in the size, so the streams look like those a save
    // writes.
    const std::string bytes = text + '\0';
    EXPECT_EQ(stg.Write(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        static_cast<std::uint32_t>(bytes.size())),
              0u);
  }
  auto back = MakeKindNode(file, type);
  // The node reads from the same open file without a reopen. The helper expects success, so a test
  // of a failing open has to build its streams itself.
  EXPECT_EQ(back->OpenAdjustData(0), 1);
  return back;
}

TEST(NodeKinds, SubRecordNamesResolveOnlyInsideTheirRecord) {
  NodeFile file;
  // The loose stream SystemNo1 holds 7 and the record holds 1. The result must be 1: the name
  // counts only inside AxisInfo1. The empty DlgAxisNameFir shows that a pair without a value is
  // accepted.
  auto tap = OpenWithStreams(file, 117, "MeasureTap",
                             {{"SystemNo1", "7"}, {"AxisInfo1", "SystemNo1:1,AxisNo1:3,AxisName1:S1,DlgAxisNameFir:,"},
                              {"UserSelectCurveType", "1"}});
  const auto* t = static_cast<_stMeasureTapData*>(tap->GetAdjustDataObject());
  EXPECT_EQ(t->SystemNo1, 1);
  EXPECT_EQ(t->AxisNo1, 3);
  EXPECT_EQ(t->AxisName1, "S1");
  EXPECT_TRUE(t->DlgAxisNameFir.isEmpty());
  EXPECT_EQ(tap->GetUserSelectCurveType(), 1);

  NodeFile second;
  // Here the loose SystemNo2 is created after the record, the reverse of the tap case. The block
  // stream has no number in its name, and its keys alone decide the target: the plain key fills
  // the first block, the one with "SEC" the second.
  auto syn = OpenWithStreams(second, 111, "SPAxisSYN",
                             {{"AxisInfo2", "SystemNo2:1,AxisNo2:2,AxisName2:S2,DlgAxisNameSec:,"},
                              {"SystemNo2", "9"},
                              {"AdjustParamsNew", "SP002PGN:30,SP002PGNSEC:45,"},
                              {"UserSelectCurveType", "1"}});
  const auto* s = static_cast<_stSPAxisSynInfo*>(syn->GetAdjustDataObject());
  EXPECT_EQ(s->Header.SystemNo2, 1);
  EXPECT_EQ(s->Header.AxisNo2, 2);
  EXPECT_EQ(s->Header.AxisName2, "S2");
  EXPECT_EQ(s->AdjustParamsNew1.Values[0], "30") << "one stream may fill both records";
  EXPECT_EQ(s->AdjustParamsNew2.Values[0], "45");
  EXPECT_EQ(syn->GetUserSelectCurveType(), 0) << "the spindle kinds do not know the key";

  NodeFile third;
  // A save writes this value as SPPosType, yet a stream named MeasureTap fills the same field on
  // reading. Both names have to stay known for this kind.
  auto pos = OpenWithStreams(third, 108, "SPMeasurePos", {{"MeasureTap", "2"}});
  EXPECT_EQ(static_cast<_stSPMeasurePosData*>(pos->GetAdjustDataObject())->SPPosType, 2);

  NodeFile fourth;
  // The stream's name selects the plane: LowAdjustNew2 puts 12 into field 8 of the second plane.
  // The same key as a loose stream sets nothing, so the first plane stays empty.
  auto lmc = OpenWithStreams(fourth, 102, "LMC", {{"LowAdjustNew2", "SV041LowAdjusted:12,"}, {"SV041LowAdjusted", "5"}});
  const auto* l = static_cast<_stCircleFlatInfo*>(lmc->GetAdjustDataObject());
  EXPECT_EQ(l->SecCircleParams.LowAdjusted[8], "12");
  EXPECT_TRUE(l->FirCircleParams.LowAdjusted[8].isEmpty());
}

// A stored key sets its text or integer field; record, block and flag keys
// and a lost-motion plane's speed-block keys set nothing.
TEST(NodeKinds, AdjustObjectValuesByTheirStoredKeys) {
  _stNcSysInfo nc;
  CKYR2ViewOneTimeAdjustData circle(&nc);
  // The object is created directly, without a project file, since setting and getting by key needs
  // only the object in memory.
  ASSERT_EQ(circle.CreateAdjustDataObject(101), 1);
  const auto* c = static_cast<_stMeasureCircleData*>(circle.GetAdjustDataObject());
  EXPECT_EQ(circle.SetAdjustObjectValue("ArcRadius", "10"), 1);
  EXPECT_EQ(circle.SetAdjustObjectValue("DlgAxisNameSec", "$1-Y"), 1);
  EXPECT_EQ(circle.SetAdjustObjectValue("SystemNo1", "2"), 1);
  EXPECT_EQ(c->ArcRadius, "10");
  EXPECT_EQ(c->Header.DlgAxisNameSec, "$1-Y");
  EXPECT_EQ(c->Header.SystemNo1, 2);
  EXPECT_EQ(circle.GetAdjustObjectValue("ArcRadius"), "10");
  EXPECT_EQ(circle.GetAdjustObjectValue("SystemNo1"), "2");
  // Refused keys return 0 from the setter and an empty text from the getter. The list covers a
  // block, a record, a flag, an unknown name and an empty one.
  for (const char* key : {"AdjustParamsNew1", "AxisInfo1", "UserSelectCurveType", "NoSuchKey", ""}) {
    EXPECT_EQ(circle.SetAdjustObjectValue(key, "1"), 0) << key;
    EXPECT_EQ(circle.GetAdjustObjectValue(key), "") << key;
  }

  CKYR2ViewOneTimeAdjustData lmc(&nc);
  ASSERT_EQ(lmc.CreateAdjustDataObject(102), 1);
  // The key is valid inside a speed block, but on its own it doesn't say which of the two planes
  // is meant, and it is refused.
  EXPECT_EQ(lmc.SetAdjustObjectValue("SV041LowAdjusted", "5"), 0);
  EXPECT_EQ(lmc.SetAdjustObjectValue("UpperSpeed", "3000"), 1);
  EXPECT_EQ(static_cast<_stCircleFlatInfo*>(lmc.GetAdjustDataObject())->UpperSpeed, "3000");
  // No CreateAdjustDataObject() call precedes the setter here, so it has to answer 0 instead of
  // writing to an object that doesn't exist.
  CKYR2ViewOneTimeAdjustData empty(&nc);
  EXPECT_EQ(empty.SetAdjustObjectValue("ArcRadius", "10"), 0) << "no adjustment object";
}

TEST(NodeKinds, AStreamReadAsEmptyFailsTheOpenAndAFrameStreamIsPassedOver) {
  NodeFile file;
  // NodeExtendInfo belongs to the node's frame and not to the kind. The helper expects the open to
  // succeed, so such a stream must be skipped without counting as an error.
  auto cut = OpenWithStreams(file, 113, "G01",
                             {{"NodeExtendInfo", "0"},
                              {"G01SampleSetting", "CuttingSpeed:800,CuttingTime:2,CuttingAcceration:0.3,"
                                                   "CuttingPosition:50,CuttingPrg:O200,CuttingRunDir:-"}});
  const auto* o = static_cast<_stCuttingG01Info*>(cut->GetAdjustDataObject());
  EXPECT_EQ(o->CuttingSpeed, "800");
  EXPECT_EQ(o->CuttingRunDir, "-") << "the last pair has no comma";

  NodeFile second;
  CKYR2VIEWStgDataFile& stg = second.file();
  _Node* kind = nullptr;
  _Node* node = nullptr;
  _Node* stream = nullptr;
  ASSERT_EQ(stg.CreateChild("ALLT", 1, nullptr, &kind), 0u);
  ASSERT_EQ(stg.CreateChild(nodetest::kAdjustTime, 1, kind, &node), 0u);
  ASSERT_EQ(stg.CreateChild("TestDir", 2, node, &stream), 0u);
  // One byte is written, the terminating zero of the empty literal, so the stream exists but its
  // text is empty. A save doesn't produce this, because an item without a value gets no stream at
  // all.
  ASSERT_EQ(stg.Write(stream, reinterpret_cast<const std::uint8_t*>(""), 1), 0u);
  auto allt = MakeKindNode(second, 107);
  EXPECT_EQ(allt->OpenAdjustData(0), 0);
}

TEST(NodeKinds, StoredFormsOfTheKinds) {
  NodeFile file;
  // A back-and-forth axis named with its pair takes that name on every save.
  auto forth = MakeKindNode(file, 106);
  auto* f = static_cast<_stForthSpeedData*>(forth->GetAdjustDataObject());
  f->AxisName1 = "X";
  f->ForthFullAxisName = "X(2)";
  // The parameters are marked as saved, so the saves below have no parameters to write. The axis
  // name must be taken over all the same.
  forth->SetDataStatus(kStatusAdjustParams, 0, 0);
  ASSERT_EQ(forth->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(f->AxisName1, "X(2)");
  f->AxisName1 = "Y";
  // "X(2)" was taken over above, but "Y2" has no parentheses and must leave the axis name as it
  // is.
  f->ForthFullAxisName = "Y2";
  ASSERT_EQ(forth->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(f->AxisName1, "Y");

  // Empty blocks still list every key; the tap block puts fields 1 and 2 last.
  const _stTabParam tab;
  const QString tabText = KindNode::BuildSaveParams(&tab);
  // Field 0 is followed directly by field 3, and the next check finds fields 1 and 2 at the end,
  // the same order as in TapOrder(). The 48 commas then prove that no key is missing, even with
  // every value empty.
  EXPECT_TRUE(tabText.startsWith("#3106 zrn_typ:,SP002 PGN:,")) << tabText.toStdString();
  EXPECT_TRUE(tabText.endsWith("#3048 tapt32:,#3106 bit4:,#3106 bit7:,")) << tabText.toStdString();
  EXPECT_EQ(tabText.count(u','), 48);
  const _stSPAxisPosParam pos;
  EXPECT_TRUE(KindNode::BuildSaveParams(&pos).startsWith("3106 zrn_typ:,3106 bit6-5:,3106 bitE:,SP035 SFNC3:,3107"));
  const _stSPAxisSpeedParam speed;
  EXPECT_TRUE(KindNode::BuildSaveParams(&speed).contains(", #3005 smax 1:,"));
  const _stTimeSeriesParam series;
  EXPECT_EQ(KindNode::BuildSaveParams(&series).count(u':'), 49);
  // The cast tells the compiler which block type is meant. A null block gives an empty text, not a
  // list of keys without values.
  EXPECT_TRUE(KindNode::BuildSaveParams(static_cast<const _stTimeSeriesParam*>(nullptr)).isEmpty());

  QStringList texts{"kept"};
  // The call appends to the list and doesn't replace it: "kept" stays first, then come the
  // lower-speed and the upper-speed text, in that order.
  KindNode::AdjustParam(_stCircleParams(), texts);
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[1].startsWith("SV003LowAdjusted:,SV004LowAdjusted:,"));
  EXPECT_TRUE(texts[2].endsWith("SV197HigAdjusted:,"));

  auto other = MakeKindNode(file, 118);
  // The arbitrary-program kind has no time-series block to return, so null is the regular answer
  // here and callers have to expect it. The two calls that follow still report success with 1.
  EXPECT_EQ(other->GetTimeComParamSTPvalue(), nullptr);
  EXPECT_EQ(other->SaveAdjustDataOfCuttingFast(), 1);
  EXPECT_EQ(other->OpenAdjustDataOfTorque(), 1);
  int kind = -1;
  auto plc = MakeKindNode(file, 112);
  EXPECT_EQ(plc->GetKindPValue("UserSelectCurveType", kind, nullptr), nullptr);
  auto circle = MakeKindNode(file, 101);
  int blockKind = -1;
  // The suffix is part of the key: "PGMSPSec" leads to a field of the second axis, while the bare
  // "PGMSP" names neither axis and gives null.
  EXPECT_NE(circle->GetParamPValue("PGMSPSec", blockKind, circle->GetCircleComAxisParamPoint()), nullptr);
  EXPECT_EQ(circle->GetParamPValue("PGMSP", blockKind, circle->GetCircleComAxisParamPoint()), nullptr);
}

}  // namespace
