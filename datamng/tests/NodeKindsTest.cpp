// The node kinds 101, 102, 106-113, 117 and 118: every stream saved and
// read back through a plain and a compressed project, the gaps the key
// table leaves in the read-back, and the kinds' own stored forms.

#include "KYR2ViewOneTimeAdjustData.h"

#include "NodeFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nodetest::NodeFile;

const QString kZk5 = QStringLiteral("ZK50V");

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
        QStringList items = ArbitraryPrgItems();
        const auto* o = static_cast<_stOptionOrgData*>(GetAdjustDataObject());
        items[2] = QStringLiteral("AdjustParamsNew&") + BuildSaveParams(&o->ArbitraryParam, &kZk5);
        return items;
      }
      default: return {};
    }
  }
};

std::unique_ptr<KindNode> MakeKindNode(NodeFile& file, int type) {
  auto node = std::make_unique<KindNode>(&file.nc_);
  node->SetProjectFileOperateObject(&file.file());
  node->SetBuffer(file.buffer());
  node->SetOpenDataMap(NodeKindCodeTable);
  node->SetOnetimeBasicInfo(1, type, QString::fromLatin1(nodetest::kDisplayName), nullptr);
  node->SetSampledData("t,a\n0,1\n", 8);
  return node;
}

// Distinct texts "<tag><i>" in every field of a block.
template <typename Block>
void FillBlock(Block& block, const char* tag) {
  for (int i = 0; i < Block::kCount; ++i) block.Values[i] = QStringLiteral("%1%2").arg(QLatin1String(tag)).arg(i);
}

void FillHeader(_stMeaDouAxisComInfo& h) {
  h = {1, 2, QStringLiteral("X"), QStringLiteral("$1-X"), 2, 1, QStringLiteral("Z"), QString()};
}

// One node kind of the round trip: fills the object, and turns the filled
// object into what a reopened node holds (the documented read-back gaps).
struct KindCase {
  int type;
  const char* kindStorage;
  std::function<void(void*)> fill;
  std::function<void(void*)> gaps;
};

void NoGaps(void*) {}

const std::vector<KindCase>& KindCases() {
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
         o.SystemNo = 1;
         o.AxisNo1 = 1;
         o.AxisNo2 = 2;
         o.HorizonAxisName = "X";
         o.VerticalAxisName = "Y";
         o.FlatName = "XY";
         o.LowerSpeed = "500";
         o.UpperSpeed = "3000";
         o.ArcRadius = "20";
         o.WhirlDirection = "CCW";
         o.WorkModel = "1";
         o.PreciousLevel = 2;
         o.FlatAdjustStatus = 1;
         o.ProgramEnd = "M02";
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
         o.SPRotateCommandM = "3";
         o.SPPositionCommandM = "19";
         o.ProgramEnd = "M30";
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
         o.CAxisExtra1 = -1;
         for (int i : {1, 2, 3}) o.CAxisParam.Values[i].clear();  // SV003PGN, SV004PGN2, SV057SHGC
       }},
      {111, "SPAxisSYN",
       [](void* p) {
         auto& o = *static_cast<_stSPAxisSynInfo*>(p);
         o.Header = {-1, 1, QStringLiteral("S1"), QStringLiteral("S1"), 1, 2, QStringLiteral("S2"), QString()};
         o.SPWhileRateFir = "1";
         o.SPWhileRateSec = "2";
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
         o.AxisName2 = "S1";
         o.Pitch = "1.25";
         o.Deep = "20";
         o.TapDirection = "0";
         o.SPSpeed = "1000";
         o.RepeateTime = "1";
         o.SPPos = "0";
         o.ProgramEnd = "M30";
         o.CurvePitch = "1.25";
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
         FillBlock(o.ArbitraryParam, "r");
       },
       // Only the rows of the NC's series are stored (the items compare those).
       NoGaps},
  };
  return cases;
}

class NodeKindRoundTrip : public testing::TestWithParam<int> {};

TEST_P(NodeKindRoundTrip, EveryKindReadsBackWhatItStoredButItsDocumentedGaps) {
  const int zip = GetParam();
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.type);
    NodeFile file;
    file.file().SetZipFlag(zip);
    auto node = MakeKindNode(file, c.type);
    c.fill(node->GetAdjustDataObject());
    const QStringList written = node->Items();
    QString ncType = kZk5;
    ASSERT_EQ(node->SaveAdjustData(&ncType, 1, 0), 1);
    EXPECT_EQ(node->GetDataStatus(kStatusAdjustParams), 0);
    // Every item with a value is a stream of exactly that text.
    for (const QString& item : written) {
      const qsizetype amp = item.indexOf(u'&');
      const QString path = QStringLiteral("%1/%2/%3").arg(c.kindStorage, nodetest::kAdjustTime, item.left(amp));
      const std::string expected =
          amp == item.size() - 1 ? std::string("<missing>") : (item.mid(amp + 1).toStdString() + '\0');
      EXPECT_EQ(file.Stream(path), expected) << path.toStdString();
    }
    // A second save while the parameters are saved writes none of them.
    const QString first = QStringLiteral("%1/%2/%3").arg(c.kindStorage, nodetest::kAdjustTime,
                                                         written.first().left(written.first().indexOf(u'&')));
    ASSERT_TRUE(file.Poke(first, std::string("poked", 6)));
    ASSERT_EQ(node->SaveAdjustData(&ncType, 1, 0), 1);
    EXPECT_EQ(file.Stream(first), std::string("poked", 6));
    ASSERT_TRUE(file.Poke(first, written.first().mid(written.first().indexOf(u'&') + 1).toStdString() + '\0'));

    ASSERT_TRUE(file.Reopen());
    file.file().SetZipFlag(zip);
    auto back = MakeKindNode(file, c.type);
    ASSERT_EQ(back->OpenAdjustData(1), 1);
    c.gaps(node->GetAdjustDataObject());
    EXPECT_EQ(back->Items(), node->Items());
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, NodeKindRoundTrip, testing::Values(0, 1));

// Opens a node of `type` whose node storage holds exactly these streams.
std::unique_ptr<KindNode> OpenWithStreams(NodeFile& file, int type, const char* kind,
                                          const std::vector<std::pair<QString, std::string>>& streams) {
  CKYR2VIEWStgDataFile& stg = file.file();
  _Node* kindNode = nullptr;
  EXPECT_EQ(stg.CreateChild(QString::fromLatin1(kind), 1, nullptr, &kindNode), 0u);
  _Node* node = nullptr;
  EXPECT_EQ(stg.CreateChild(QString::fromLatin1(nodetest::kAdjustTime), 1, kindNode, &node), 0u);
  for (const auto& [name, text] : streams) {
    _Node* stream = nullptr;
    EXPECT_EQ(stg.CreateChild(name, 2, node, &stream), 0u);
    const std::string bytes = text + '\0';
    EXPECT_EQ(stg.Write(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        static_cast<std::uint32_t>(bytes.size())),
              0u);
  }
  auto back = MakeKindNode(file, type);
  EXPECT_EQ(back->OpenAdjustData(0), 1);
  return back;
}

TEST(NodeKinds, SubRecordNamesResolveOnlyInsideTheirRecord) {
  NodeFile file;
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
  auto pos = OpenWithStreams(third, 108, "SPMeasurePos", {{"MeasureTap", "2"}});
  EXPECT_EQ(static_cast<_stSPMeasurePosData*>(pos->GetAdjustDataObject())->SPPosType, 2);

  NodeFile fourth;
  auto lmc = OpenWithStreams(fourth, 102, "LMC", {{"LowAdjustNew2", "SV041LowAdjusted:12,"}, {"SV041LowAdjusted", "5"}});
  const auto* l = static_cast<_stCircleFlatInfo*>(lmc->GetAdjustDataObject());
  EXPECT_EQ(l->SecCircleParams.LowAdjusted[8], "12");
  EXPECT_TRUE(l->FirCircleParams.LowAdjusted[8].isEmpty());
}

TEST(NodeKinds, AStreamReadAsEmptyFailsTheOpenAndAFrameStreamIsPassedOver) {
  NodeFile file;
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
  forth->SetDataStatus(kStatusAdjustParams, 0, 0);
  ASSERT_EQ(forth->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(f->AxisName1, "X(2)");
  f->AxisName1 = "Y";
  f->ForthFullAxisName = "Y2";
  ASSERT_EQ(forth->SaveAdjustData(nullptr, 1, 0), 1);
  EXPECT_EQ(f->AxisName1, "Y");

  // Empty blocks still list every key; the tap block puts fields 1 and 2 last.
  const _stTabParam tab;
  const QString tabText = KindNode::BuildSaveParams(&tab);
  EXPECT_TRUE(tabText.startsWith("#3106 zrn_typ:,SP002 PGN:,")) << tabText.toStdString();
  EXPECT_TRUE(tabText.endsWith("#3048 tapt32:,#3106 bit4:,#3106 bit7:,")) << tabText.toStdString();
  EXPECT_EQ(tabText.count(u','), 48);
  const _stSPAxisPosParam pos;
  EXPECT_TRUE(KindNode::BuildSaveParams(&pos).startsWith("3106 zrn_typ:,3106 bit6-5:,3106 bitE:,SP035 SFNC3:,3107"));
  const _stSPAxisSpeedParam speed;
  EXPECT_TRUE(KindNode::BuildSaveParams(&speed).contains(", #3005 smax 1:,"));
  const _stTimeSeriesParam series;
  EXPECT_EQ(KindNode::BuildSaveParams(&series).count(u':'), 49);
  EXPECT_TRUE(KindNode::BuildSaveParams(static_cast<const _stTimeSeriesParam*>(nullptr)).isEmpty());

  QStringList texts{"kept"};
  KindNode::AdjustParam(_stCircleParams(), texts);
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[1].startsWith("SV003LowAdjusted:,SV004LowAdjusted:,"));
  EXPECT_TRUE(texts[2].endsWith("SV197HigAdjusted:,"));

  auto other = MakeKindNode(file, 118);
  EXPECT_EQ(other->GetTimeComParamSTPvalue(), nullptr);
  EXPECT_EQ(other->SaveAdjustDataOfCuttingFast(), 1);
  EXPECT_EQ(other->OpenAdjustDataOfTorque(), 1);
  int kind = -1;
  auto plc = MakeKindNode(file, 112);
  EXPECT_EQ(plc->GetKindPValue("UserSelectCurveType", kind, nullptr), nullptr);
  auto circle = MakeKindNode(file, 101);
  int blockKind = -1;
  EXPECT_NE(circle->GetParamPValue("PGMSPSec", blockKind, circle->GetCircleComAxisParamPoint()), nullptr);
  EXPECT_EQ(circle->GetParamPValue("PGMSP", blockKind, circle->GetCircleComAxisParamPoint()), nullptr);
}

}  // namespace
