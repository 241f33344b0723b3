// The result parameter rows: batches of twelve, addresses by kind, the
// readers' axis split, the all-or-nothing answer, the node types that read
// nothing, and a velocity-loop node filled, saved and reopened.
#include <QObject>

#include "MainFrameMessages.h"
#include "NodeFixtures.h"
#include "RowsTestSupport.h"
#include "coreif/EngineCall.h"
#include "platform/message_router.h"

namespace coreiftest {
namespace {

using Rows = QList<_stParamEvaluationInfo>;

// A main window that answers the part-system mask.
class MaskWindow {
 public:
  static constexpr platform::WindowId kId = 0x4D53;
  explicit MaskWindow(std::int32_t mask) : mask_(mask) {
    platform::RegisterReceiver(kId, &object_, [this](platform::Message& m) -> std::intptr_t {
      // Other messages, and a mask request without an address to fill, are answered with 0,
      // meaning not handled.
      if (m.number != WM_GET_SYSTEM_MASK || m.wParam == 0) return 0;
      *reinterpret_cast<std::int32_t*>(m.wParam) = mask_;
      return 1;
    });
    platform::SetMainWindow(kId);
  }
  ~MaskWindow() {
    // The window stops being the main window before its receiver goes, so no message is sent to a
    // removed id.
    platform::ClearMainWindow();
    platform::UnregisterReceiver(kId);
  }
  MaskWindow(const MaskWindow&) = delete;
  MaskWindow& operator=(const MaskWindow&) = delete;

 private:
  std::int32_t mask_;
  QObject object_;
};

// Gives the number of addresses in each recorded call, which shows how the rows were cut into
// batches.
std::vector<std::size_t> ItemCounts(const std::vector<std::string>& inputs) {
  std::vector<std::size_t> counts;
  for (const std::string& in : inputs) counts.push_back(InputAddresses(in).size());
  return counts;
}

using RowsRead = RowsNc;

// Thirty rows make batches of 12, 12 and 6, and the PI numbers restart at 1 in each. The third
// call therefore carries rows 24 to 29, with the parameters 1024 to 1029, as PI1 to PI6.
TEST_F(RowsRead, ThirtyRowsGoInCallsOfTwelveTwelveAndSixEachFromPI1) {
  Rows rows = NumberedRows(30);
  ASSERT_EQ(core_.GetNCParams(1, 2, -1, rows, 0, 30), 0u);
  EXPECT_EQ(ItemCounts(engine_.inputs), (std::vector<std::size_t>{12, 12, 6}));
  for (const std::string& in : engine_.inputs) EXPECT_EQ(in.rfind("PI1=\"", 0), 0u) << in;
  EXPECT_EQ(engine_.inputs[2], "PI1=\"1024/S1/A2\"&PI2=\"1025/S1/A2\"&PI3=\"1026/S1/A2\"&PI4=\"1027/S1/A2\"&"
                               "PI5=\"1028/S1/A2\"&PI6=\"1029/S1/A2\"");
  // The engine echoes the address where no value is set, so a value stored in the wrong row is
  // seen at once.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(rows[i].ParamValue, QStringLiteral("%1/S1/A2").arg(1000 + i));
  EXPECT_EQ(LogLines("atcmIoctlDevice:GET_NC_PARAMS: cInputParam:").size(), 3u);
}

// Twenty rows need two calls, and the second one goes wrong. The first twelve values have arrived
// by then, yet they must not be stored: the rows change together or not at all.
TEST_F(RowsRead, AnAnswerShortOfOneValueOrAFailedCallChangesNoRow) {
  for (const bool failing : {false, true}) {
    // The engine serves both rounds, so what the first one recorded and scripted is removed before
    // the second.
    engine_.inputs.clear();
    engine_.short_calls.clear();
    engine_.failing_calls.clear();
    (failing ? engine_.failing_calls : engine_.short_calls).insert(2);
    Rows rows = NumberedRows(20);
    EXPECT_EQ(core_.GetNCParams(1, 1, -1, rows, 0, 20), kCoreBadAnswer) << failing;
    for (const auto& row : rows) EXPECT_TRUE(row.ParamValue.isEmpty()) << failing;
  }
}

TEST_F(RowsRead, RangesAndAddresses) {
  Rows rows = NumberedRows(3);
  struct Case {
    int from, to;
    std::uint32_t code;
  };
  // The range runs from the first index up to, but not including, the second. With three rows 1,1
  // is empty and succeeds without a call, while 3,3 is refused because its start is already past
  // the last row.
  for (const Case& c : {Case{-1, 2, kCoreBadArgument}, Case{3, 3, kCoreBadArgument}, Case{2, 1, kCoreBadArgument},
                        Case{0, 4, kCoreBadArgument}, Case{1, 1, 0u}})
    EXPECT_EQ(core_.GetNCParams(1, 1, -1, rows, c.from, c.to), c.code) << c.from << "," << c.to;
  EXPECT_TRUE(engine_.inputs.empty());

  // A kind-0 row of part system 0 has no address: nothing is sent.
  EXPECT_EQ(core_.GetNCParams(0, 1, -1, rows, 0, 3), kCoreBadAnswer);
  EXPECT_TRUE(engine_.inputs.empty());

  struct AddrCase {
    int addr, sys, axis, spindle;
    const char* address;  // null: no address
  };
  // The kind picks the parts of the address: 0 takes part system and axis, 1 the spindle, 2 the
  // axis after P, 3 the part system, 4 nothing but the number. The last three cases lack the part
  // their kind needs, and the other numbers given do not stand in for it.
  const AddrCase cases[] = {
      {0, 1, 2, -1, "1000/S1/A2"}, {1, -1, -1, 3, "1000/A3"}, {2, 1, 4, -1, "1000/P/A4"},
      {3, 2, -1, -1, "1000/S2"},   {4, -1, -1, -1, "1000"},   {1, 1, 1, -1, nullptr},
      {2, 1, 0, -1, nullptr},      {3, 0, 1, -1, nullptr},
  };
  for (const AddrCase& c : cases) {
    Rows one = NumberedRows(1, c.addr);
    char out[coreif::kWordTextSize] = {};
    int pos = 0;
    // The result is the number of rows built, and pos moves on past them, from 0 to 1 here.
    const int built = core_.BuildParams(c.sys, c.axis, c.spindle, one, out, pos, 1);
    EXPECT_EQ(built, c.address ? 1 : 0) << c.addr;
    if (c.address) {
      EXPECT_EQ(std::string(out), "PI1=\"" + std::string(c.address) + "\"") << c.addr;
      EXPECT_EQ(pos, 1);
    }
  }
}

// The row asks for part system 2, which bit 1 stands for. Mask 2 sets that bit, so the selected
// system 3 replaces it; mask 1 concerns part system 1 and changes nothing.
TEST_F(RowsRead, APartSystemRowTakesTheSelectedSystemWhenItsBitIsMasked) {
  core_.SetSelectSysNo(3);
  for (const auto& [mask, address] : {std::pair{0, "1000/S2"}, std::pair{2, "1000/S3"}, std::pair{1, "1000/S2"}}) {
    // The window lives for one round, so its receiver is gone before the next mask registers under
    // the same id.
    MaskWindow window(mask);
    Rows one = NumberedRows(1, 3);
    char out[coreif::kWordTextSize] = {};
    int pos = 0;
    ASSERT_EQ(core_.BuildParams(2, -1, -1, one, out, pos, 1), 1);
    EXPECT_EQ(std::string(out), "PI1=\"" + std::string(address) + "\"") << mask;
  }
}

TEST_F(RowsRead, ACircleNodeReadsItsFirstHalfForTheFirstAxis) {
  core_.m_strTestName1 = QStringLiteral("$1-X");
  core_.m_strTestName2 = QStringLiteral("$1-Y");
  Rows rows;
  ASSERT_EQ(core_.GetParamsInfo(0, rows), 1);
  ASSERT_EQ(rows.size(), 50);
  _stMeasureCircleData circle;
  circle.Header.SystemNo1 = 1;
  circle.Header.AxisNo1 = 1;
  circle.Header.SystemNo2 = 1;
  circle.Header.AxisNo2 = 2;
  ASSERT_EQ(core_.GetMeasureCircleParams(&circle, rows), 0u);
  for (int i = 0; i < 50; ++i) {
    // Rows 0 to 24 are read for axis 1 and the rest for axis 2; a row of address kind 3 names the
    // part system alone and looks the same in both halves.
    const bool first = i < 25;
    const QString address = rows[i].AddrType == 3 ? QStringLiteral("/S1") : first ? QStringLiteral("/S1/A1")
                                                                                  : QStringLiteral("/S1/A2");
    EXPECT_EQ(rows[i].ParamValue, QString::number(rows[i].ParamNo) + address) << i;
  }
  // Each half of 25 rows is batched separately as 12, 12 and 1, so no call mixes the two axes.
  EXPECT_EQ(ItemCounts(engine_.inputs), (std::vector<std::size_t>{12, 12, 1, 12, 12, 1}));
}

// Half of five rows rounds down, so rows 0 and 1 go to the first axis and rows 2 to 4 to the
// second.
TEST_F(RowsRead, AnLmcNodeSplitsFiveRowsTwoAndThreeAndJoinsTheSynchronisedAxes) {
  _stCircleFlatInfo flat;
  flat.SystemNo = 1;
  flat.AxisNo1 = 1;
  flat.AxisNo2 = 2;
  Rows rows = NumberedRows(5);
  ASSERT_EQ(core_.GetLM3AdjustedParams(&flat, rows, -1, -1), 0u);
  EXPECT_EQ(ItemCounts(engine_.inputs), (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(rows[1].ParamValue, QStringLiteral("1001/S1/A1"));
  EXPECT_EQ(rows[2].ParamValue, QStringLiteral("1002/S1/A2"));

  Rows synced = NumberedRows(5);
  // Axis 4 accompanies the first axis and axis 5 the second. Each row then holds both values,
  // joined by @@, with the node's own axis first; -1 in the call above stood for no such axis.
  ASSERT_EQ(core_.GetLM3AdjustedParams(&flat, synced, 4, 5), 0u);
  EXPECT_EQ(synced[0].ParamValue, QStringLiteral("1000/S1/A1@@1000/S1/A4"));
  EXPECT_EQ(synced[4].ParamValue, QStringLiteral("1004/S1/A2@@1004/S1/A5"));
  EXPECT_EQ(core_.GetLM3AdjustedParams(nullptr, synced, -1, -1), kCoreBadArgument);
  Rows none;
  EXPECT_EQ(core_.GetLM3AdjustedParams(&flat, none, -1, -1), kCoreBadArgument);
}

TEST_F(RowsRead, ASpindleSynchronisationNodeSplitsAfterTheFirstFeedForwardRow) {
  Rows rows = NumberedRows(6, 1);
  // Parameter 13049 marks the border: its row still belongs to the first axis and the row after it
  // starts the second. An even split of the six rows would put the border in the same place, so
  // the number also has to be checked when this test is changed.
  rows[2].ParamNo = 13049;
  _stSPAxisSynInfo syn;
  syn.Header.SystemNo1 = 1;
  syn.Header.AxisNo1 = 1;
  syn.Header.SystemNo2 = 1;
  syn.Header.AxisNo2 = 2;
  ASSERT_EQ(core_.GetSPAxisSynParams(&syn, rows), 0u);
  EXPECT_EQ(rows[2].ParamValue, QStringLiteral("13049/A1"));
  EXPECT_EQ(rows[3].ParamValue, QStringLiteral("1003/A2"));
}

TEST_F(RowsRead, ADiagonalArbitraryPathJoinsItsPartnerAxis) {
  core_.SetNCType(QStringLiteral("ZK3 demo"));
  Rows rows = NumberedRows(6);
  _stOptionOrgData path;
  path.Header.SystemNo1 = 1;
  // Two axis numbers share the field: the low 16 bits hold axis 1 and the bits above them its
  // partner, axis 3.
  path.Header.AxisNo1 = (3 << 16) | 1;
  path.Header.AxisName1 = QStringLiteral("XY45");
  path.Header.SystemNo2 = 1;
  path.Header.AxisNo2 = 2;
  ASSERT_EQ(core_.GetArbitraryPrgParams(&path, rows), 0u);
  EXPECT_EQ(rows[0].ParamValue, QStringLiteral("1000/S1/A1"));
  // Rows 2 and 3 carry the values of axes 1 and 3 together, while row 0 has axis 1 alone and row 5
  // the second axis.
  EXPECT_EQ(rows[2].ParamValue, QStringLiteral("1002/S1/A1@@1002/S1/A3"));
  EXPECT_EQ(rows[3].ParamValue, QStringLiteral("1003/S1/A1@@1003/S1/A3"));
  EXPECT_EQ(rows[5].ParamValue, QStringLiteral("1005/S1/A2"));
}

TEST(RowTexts, SpindleNumbersAndArbitraryPathTypes) {
  // One digit after the S is read, so S12 gives 1. An S without a digit gives 0, a text without an
  // S gives -1, and a prefix such as $1- is passed over.
  const std::pair<const char*, int> spindles[] = {
      {"S2", 2}, {"$1-S3", 3}, {"S12", 1}, {"$1-X", -1}, {"", -1}, {"S", 0}, {"Sx", 0}, {"$2-S9", 9},
  };
  for (const auto& [text, number] : spindles) EXPECT_EQ(RowsCoreIF::ParseSPAxisNo(QString::fromLatin1(text)), number) << text;
  // The suffix is compared with its case: SEC gives 2, but sec falls to 3 like a key with no
  // suffix.
  const std::pair<const char*, int> types[] = {
      {"#2659FIR", 1}, {"#2633FIR", 1}, {"#2631SEC", 2}, {"#2631sec", 3}, {"#1206", 3},
  };
  for (const auto& [key, type] : types) EXPECT_EQ(RowsCoreIF::GetParamsType(QString::fromLatin1(key)), type) << key;
}

TEST(RowTexts, DeleteSPSynParamsRemovesOneAddressKindOfARange) {
  Rows rows;
  for (const int kind : {0, 1, 0, 1, 1, 0}) {
    _stParamEvaluationInfo row;
    row.AddrType = kind;
    rows.append(row);
  }
  Rows spindles = rows;
  // pos is the end of the range and comes back reduced by the rows removed. Of the first five
  // rows, those at 1, 3 and 4 have kind 1, so 5 becomes 2 and three rows remain.
  int pos = 5;
  RowsCoreIF::DeleteSPSynParams(1, spindles, 1, pos);
  EXPECT_EQ(spindles.size(), 3);
  EXPECT_EQ(pos, 2);
  Rows axes = rows;
  // Here the range covers all six rows, and removing kind 0 at 0, 2 and 5 leaves pos at 3.
  pos = 6;
  RowsCoreIF::DeleteSPSynParams(-1, axes, 0, pos);
  EXPECT_EQ(axes.size(), 3);
  EXPECT_EQ(pos, 3);
  pos = 7;
  RowsCoreIF::DeleteSPSynParams(1, axes, 0, pos);
  EXPECT_EQ(axes.size(), 3) << "a position past the rows changes nothing";
}

class NodeRead : public RowsNc {
 protected:
  void SetUp() override {
    // The base fixture is set up first; the file then describes one part system with the two axes
    // X and Y.
    RowsNc::SetUp();
    file_.nc_.NCSysNum = 1;
    file_.nc_.NCAxisNum = {2};
    _stAxisBasicInfo x, y;
    x.szAxisName = QStringLiteral("X");
    y.szAxisName = QStringLiteral("Y");
    file_.nc_.SysAxisLists = {{x, y}};
  }
  nodetest::NodeFile file_;
};

TEST_F(NodeRead, ANodeOfAKindWithoutReaderReadsNothing) {
  auto node = file_.MakeNode(114);
  // A kind without a reader is a success with nothing read, unlike a missing node, which is a bad
  // argument.
  EXPECT_EQ(core_.GetAdjustedParams(node.get(), -1, -1), 0u);
  EXPECT_TRUE(engine_.inputs.empty());
  EXPECT_EQ(core_.GetAdjustedParams(nullptr, -1, -1), kCoreBadArgument);
}

TEST_F(NodeRead, AVelocityLoopNodeKeepsItsTwentyTwoValuesThroughSaveAndReopen) {
  auto node = file_.MakeNode(104);
  auto* vgn = static_cast<_stVGNAxisInfo*>(node->GetAdjustDataObject());
  ASSERT_NE(vgn, nullptr);
  nodetest::FillVGN(*node);  // part system 1, axis 2
  node->GetAdjMeasureCommonInfoPtr()->TestPrgName = QStringLiteral("O100");
  node->SetSampledData("a,b\n1,2\n", 8);
  node->SetCurveComment(QStringLiteral("comment"));
  // Decimal values that every row's bit field can cut.
  int n = 0;
  // Sixteen numbers serve 22 rows, since several rows cut different bits from the same parameter.
  // The values run from 101 for 2205 to 116 for 2244.
  for (const char* number : {"2205", "2207", "2208", "2217", "2233", "2283", "2238", "2246", "2287", "2288", "2315",
                             "2319", "2320", "2237", "2243", "2244"})
    engine_.values[std::string(number) + "/S1/A2"] = std::to_string(100 + ++n);
  // The leading digit names the axis: parameter 2201 gives 12201 for axis 1 and 22201 for axis 2,
  // which end up joined by & in the node's extra text.
  for (const char* common : {"2201", "2202", "2218"}) {
    engine_.values[std::string(common) + "/S1/A1"] = "1" + std::string(common);
    engine_.values[std::string(common) + "/S1/A2"] = "2" + std::string(common);
  }
  ASSERT_EQ(core_.GetAdjustedParams(node.get(), -1, -1), 0u);
  // The 22 rows go as 12 and 10, followed by the three common parameters once for each axis.
  EXPECT_EQ(ItemCounts(engine_.inputs), (std::vector<std::size_t>{12, 10, 3, 3}));
  // A copy is kept, so the comparison at the end does not depend on what saving does to the node's
  // own data.
  const _stVGNFRSCommonParam filled = vgn->CommonParam;
  EXPECT_EQ(filled.SV005Adjusted, QStringLiteral("101"));
  EXPECT_EQ(node->GetAdjMeasureCommonInfoPtr()->ExtraTexts.First, QStringLiteral("12201&22201"));

  ASSERT_EQ(node->SaveAdjustData(nullptr, 1, 0), 1);
  ASSERT_TRUE(file_.Reopen());
  // A new node reads the reopened file, so the values compared below come from storage and not
  // from the first node.
  auto back = file_.MakeNode(104);
  ASSERT_EQ(back->OpenAdjustData(1), 1);
  const _stVGNFRSCommonParam& reopened = static_cast<_stVGNAxisInfo*>(back->GetAdjustDataObject())->CommonParam;
  const QString _stVGNFRSCommonParam::*fields[] = {
      &_stVGNFRSCommonParam::SV005Adjusted, &_stVGNFRSCommonParam::SV007Adjusted, &_stVGNFRSCommonParam::SV008Adjusted,
      &_stVGNFRSCommonParam::SV017Adjusted, &_stVGNFRSCommonParam::SV017Adjbit3,  &_stVGNFRSCommonParam::SV033Adjusted,
      &_stVGNFRSCommonParam::SV083Adjusted, &_stVGNFRSCommonParam::SV038Adjusted, &_stVGNFRSCommonParam::SV033Adjbit13,
      &_stVGNFRSCommonParam::SV046Adjusted, &_stVGNFRSCommonParam::SV033Adjbit57, &_stVGNFRSCommonParam::SV033Adjbit4,
      &_stVGNFRSCommonParam::SV087Adjusted, &_stVGNFRSCommonParam::SV083Adjbit13, &_stVGNFRSCommonParam::SV088Adjusted,
      &_stVGNFRSCommonParam::SV083Adjbit57, &_stVGNFRSCommonParam::SV115Adjusted, &_stVGNFRSCommonParam::SV119Adjusted,
      &_stVGNFRSCommonParam::SV120Adjusted, &_stVGNFRSCommonParam::SV037Adjusted, &_stVGNFRSCommonParam::SV043Adjusted,
      &_stVGNFRSCommonParam::SV044Adjusted,
  };
  for (const auto field : fields) {
    // Two empty texts would also compare equal, so each field must first prove to have been
    // filled.
    EXPECT_FALSE((filled.*field).isEmpty());
    EXPECT_EQ(reopened.*field, filled.*field);
  }
}

}  // namespace
}  // namespace coreiftest
