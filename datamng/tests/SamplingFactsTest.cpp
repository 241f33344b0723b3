// Sampling facts of a node: periods in steps of 1/9 ms, the cycle list, the
// header lines of sampled data, the largest cycle of compared nodes, the
// cycle carried over to another NC, condition texts, trigger information,
// the test program bytes, and the main-window messages they rely on.

#include "CompareFixtures.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>

#include <gtest/gtest.h>


namespace {

using comparetest::FakeMainWindow;
using comparetest::MakeCompareNode;
using comparetest::MakeTimeNode;
using comparetest::Msg;
using comparetest::Node;

// Reads from the tables loaded at the moment of the call, so an expected text follows a change of
// language just as the node's text does.
QString Lang(int id) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(id))); }

// These must outlive every QCoreApplication made in the tests, which keeps a reference to argc.
int argc = 1;
char name[] = "datamng_tests";
char* argv[] = {name, nullptr};

// The length is passed apart from the pointer, so an empty string is stored as zero bytes.
void SetData(Node& node, const std::string& data) { node.SetSampledData(data.data(), static_cast<int>(data.size())); }

TEST(SamplingCycles, PeriodsOfOneNode) {
  struct Case {
    int mode, code, interval, unit;
    // In mode 0 the period is 2^(code-1) * (interval+1) steps of 1/9 ms: code 4 with interval 1
    // gives 8 * 2 = 16, code 1 with interval 254 gives 255, and code 0 gives half a step. Mode 1
    // is 2 steps whatever the code and interval. Unit 1 returns steps and unit 0 seconds, which is
    // steps / 9000.
    double period;
  } cases[] = {
      {0, 4, 0, 1, 8.0},          {0, 4, 0, 0, 8.0 / 9000.0}, {0, 4, 1, 1, 16.0},
      {1, 7, 5, 1, 2.0},          {1, 7, 5, 0, 2.0 / 9000.0}, {0, 0, 0, 1, 0.5},
      {0, 1, 254, 0, 255.0 / 9000.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(CKYR2ViewOneTimeAdjustData::GetOneNodeSamplingCycle(c.mode, c.code, c.interval, c.unit), c.period)
        << c.mode << " " << c.code << " " << c.interval;
  }
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 2, 10);
  node->SetSamplingPeriod(0, 0);
  QList<int> periods;
  node->GetAllCurvePeriod(periods, CURVE_TIME);
  EXPECT_EQ(periods, QList<int>({0, 0})) << "code 0 gives 0 whole steps";
  QList<double> seconds;
  node->GetDataNodeSamplingCycle(seconds);
  // The cycle is listed once for the node, while the curve periods above came once for each of its
  // two curves. In seconds the half step of code 0 survives; as a whole number of steps it is
  // lost.
  ASSERT_EQ(seconds.size(), 1);
  EXPECT_DOUBLE_EQ(seconds[0], 0.5 / 9000.0);
  // The list still holds the two periods from before, so this shows that it is emptied even for a
  // curve kind without periods.
  node->GetAllCurvePeriod(periods, 4);
  EXPECT_TRUE(periods.isEmpty());
}

TEST(SamplingCycles, CycleListAndItsTexts) {
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 1, 10);
  QStringList list;
  // Entry i is (i+1) * 8 / 9 ms, cut and not rounded to one decimal: 0.888 gives 0.8 and 1.777
  // gives 1.7. The largest interval is 254, hence 255 entries.
  node->GetSamplingCycleList(4, list);
  ASSERT_EQ(list.size(), 255);
  EXPECT_EQ(list.mid(0, 4), QStringList({"0.8", "1.7", "2.6", "3.5"}));
  // Nine times 8/9 ms is exactly 8, the case where a tiny floating-point error before the cut
  // would show 7.9.
  EXPECT_EQ(list[8], QStringLiteral("8.0"));
  EXPECT_EQ(node->GetSamplingCycle(4, 1), QStringLiteral("1.7"));
  EXPECT_TRUE(node->GetSamplingCycle(4, 255).isEmpty());
  EXPECT_TRUE(node->GetSamplingCycle(4, -1).isEmpty());
  // High-cycle sampling has the one period of 2 steps, 0.222 ms, whatever code is asked for. Mode
  // 2 further down offers no cycle at all.
  node->Common().ModeType = 1;
  list.clear();
  node->GetSamplingCycleList(4, list);
  EXPECT_EQ(list, QStringList({"0.2"}));
  node->Common().ModeType = 2;
  list.clear();
  node->GetSamplingCycleList(4, list);
  EXPECT_TRUE(list.isEmpty());
}

TEST(SamplingCycles, LargestCycleOfComparedNodesAtOnce) {
  _stNcSysInfo nc;
  // Each pair is the code and interval of one compared node, and the nodes get the identities 1, 2
  // and so on. The caller's vector owns them, so the pointers given to the compare node stay valid
  // after this returns. Growing the vector moves the unique_ptrs, not the nodes.
  const auto compareOf = [&nc](const QList<std::pair<int, int>>& cycles, std::vector<std::unique_ptr<Node>>& nodes) {
    auto compare = MakeCompareNode(&nc);
    for (int i = 0; i < cycles.size(); ++i) {
      nodes.push_back(MakeTimeNode(&nc, i + 1, 1, 10));
      nodes.back()->SetSamplingPeriod(cycles[i].first, cycles[i].second);
      compare->AddCurveOneTimeDataToMap(nodes.back().get(), QStringLiteral("P"), Msg(i + 1));
    }
    return compare;
  };
  // Shared by all calls below and never cleared, so the nodes of earlier compare nodes stay alive
  // too.
  std::vector<std::unique_ptr<Node>> nodes;
  // 8 and 12 steps.
  EXPECT_DOUBLE_EQ(compareOf({{4, 0}, {3, 2}}, nodes)->GetMaxSamplingCycle(), 24.0 / 9000.0);
  // Eight unlike periods (255, 254, 253, 4, 17, 11, 2 and 23 steps) whose
  // multiple is large: found at once; beyond an int the answer is -1.
  const QList<std::pair<int, int>> unlike{{1, 254}, {2, 126}, {1, 252}, {3, 0}, {1, 16}, {1, 10}, {2, 0}, {1, 22}};
  // The result is the least common multiple of the periods: 255 = 3*5*17, 254 = 2*127 and 253 =
  // 11*23, and the 4 adds one more factor 2, which makes 32773620. The periods 17, 11, 2 and 23
  // are already contained in it.
  EXPECT_DOUBLE_EQ(compareOf(unlike, nodes)->GetMaxSamplingCycle(), 32773620.0 / 9000.0);
  // The periods 255, 254, 253, 251 and 241 share no factor. The first four alone multiply to
  // 4113089310, above the largest int of 2147483647, so the answer is -1 and not a wrapped number.
  EXPECT_EQ(compareOf({{1, 254}, {2, 126}, {1, 252}, {1, 250}, {1, 240}}, nodes)->GetMaxSamplingCycle(), -1.0);
  EXPECT_DOUBLE_EQ(compareOf({{1, 254}, {1, 252}, {1, 250}}, nodes)->GetMaxSamplingCycle(), 255.0 * 253 * 251 / 9000.0);
  // Zero periods are left out; only zeros, or nothing compared, give -1.
  EXPECT_DOUBLE_EQ(compareOf({{0, 0}, {4, 0}}, nodes)->GetMaxSamplingCycle(), 8.0 / 9000.0);
  // Code 0 is half a step, which is 0 as a whole number of steps; such a period cannot enter a
  // common multiple.
  EXPECT_EQ(compareOf({{0, 0}, {0, 0}}, nodes)->GetMaxSamplingCycle(), -1.0);
  EXPECT_EQ(MakeCompareNode(&nc)->GetMaxSamplingCycle(), -1.0);

  // The compared nodes' own periods in steps and in s.
  auto compare = compareOf({{4, 1}, {2, 0}}, nodes);
  long period = -5;
  // Identity 2 is the second node, with code 2 and interval 0, so 2 steps replace the initial -5.
  compare->SetNodeSamplingCycle(Msg(2), period);
  EXPECT_EQ(period, 2);
  // The node with number 1 exists and has 16 steps, but the -1 leaves the identity unset, so the 2
  // of the previous call must remain.
  compare->SetNodeSamplingCycle(Msg(1, -1), period);
  EXPECT_EQ(period, 2) << "unchanged for an unset identity";
  QList<double> seconds;
  compare->GetDataNodeSamplingCycle(seconds);
  ASSERT_EQ(seconds.size(), 2);
  EXPECT_DOUBLE_EQ(seconds[0], 16.0 / 9000.0);
  EXPECT_DOUBLE_EQ(seconds[1], 2.0 / 9000.0);
  QList<int> steps;
  compare->GetAllCurvePeriod(steps, CURVE_TIME);
  EXPECT_EQ(steps, QList<int>({16, 2}));
  EXPECT_EQ(compare->GetNodeSamplingModel(1), 0);
  // Only indices 0 and 1 are compared nodes; past them the mode is -1, which no real mode uses in
  // these tests.
  EXPECT_EQ(compare->GetNodeSamplingModel(2), -1);
}

TEST(SamplingHeader, TimeAndPeriodFromTheHeaderLines) {
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 1, 10);
  struct Case {
    // The last two header fields are the cycle code and the number of repeats, one more than the
    // stored interval. So 4,2 is 8 * 2 = 16 steps, 1.777 ms, shown as 1.7, and 1001 samples of it
    // last about 1.8 s. In the row with two blocks the period comes from the first one; the
    // second, with 4,1, would give 0.8.
    const char* data;
    int nodeType;
    const char* time;   // flag 1
    const char* cycle;  // flag 1
  } cases[] = {
      {"1,1001,3,0.9,4,2\n1,2,3\n", 106, "1.8", "1.7"},
      {"1,0,3,0.9,4,2\n9\n", 106, "0", "1.7"},
      {"1,1001,3\n1,2\n", 106, "", ""},            // a line without its fields is refused
      {"1,1001,3,0.9,4,2\n", 106, "1.8", ""},      // one line only: no period text
      {"", 106, "", ""},
      {",,,,,\n", 106, "", ""},
      {"1,1001,3,0.9,4,2\n9\n@@1,10,3,0.9,4,1\n9\n", 102, nullptr, "1.7"},
  };
  for (const Case& c : cases) {
    auto n = MakeTimeNode(&nc, 2, 1, 10, c.nodeType);
    SetData(*n, c.data);
    // A null time marks the row in which the time text is not compared.
    if (c.time) {
      EXPECT_EQ(n->GetNCSampleTime(1), QString::fromLatin1(c.time)) << c.data;
    }
    EXPECT_EQ(n->GetNCSampleCycle(1), QString::fromLatin1(c.cycle)) << c.data;
  }
  // The cycle taken from the header line: a line without its fields leaves it.
  auto header = MakeTimeNode(&nc, 4, 1, 10);
  SetData(*header, "1,1001,3,0.9,5,3\n9\n");
  header->SetMCPPeriod();
  EXPECT_EQ(header->Common().InSamplingCycle, 5);
  // The header says 5,3, and the repeat count 3 is stored as interval 2.
  EXPECT_EQ(header->Common().MCPInterval, 2);
  // This header line has four fields. Reading on past the line end would pick up the 7,7 of the
  // data line and change the cycle to code 7.
  SetData(*header, "1,1001,3,0.9\n1,2,3,4,7,7\n");
  header->SetMCPPeriod();
  EXPECT_EQ(header->Common().InSamplingCycle, 5) << "the fields of the next line are not the header's";
  const std::string cut = "1,1001,3,0.9,6,4\n";
  // Ten bytes end after "1,1001,3,0", before the code 6. The rest of the string is still in memory
  // behind it, so a cycle of 6 would mean that the stored length was ignored.
  header->SetSampledData(cut.data(), 10);  // the stored length ends inside the line
  header->SetMCPPeriod();
  EXPECT_EQ(header->Common().InSamplingCycle, 5);

  // Two blocks of a lost-motion node: both times in one text.
  auto lmc = MakeTimeNode(&nc, 3, 1, 10, kNodeLMC);
  SetData(*lmc, "1,1001,3,0.9,4,2\n9\n@@1,10,3,0.9,4,1\n9\n");
  // Each block gives its own time. The second has 10 samples of 8 steps, less than 0.01 s, and so
  // shows 0.0. Flag 0 puts the values into a language text, where flag 1 returns the bare number.
  EXPECT_EQ(lmc->GetNCSampleTime(0), FillFields(Lang(17633), {"1.8", "0.0"}));
  SetData(*node, "1,1001,3,0.9,4,2\n9\n");
  EXPECT_EQ(node->GetNCSampleTime(0), FillFields(Lang(17630), {"1.8"}));
  EXPECT_EQ(node->GetNCSampleCycle(0), FillFields(Lang(17631), {"1.7"}));
  // High-cycle sampling: 2/9 ms whatever the line says.
  node->Common().ModeType = 1;
  EXPECT_EQ(node->GetNCSampleCycle(1), QStringLiteral("0.2"));
  EXPECT_EQ(node->GetSamplingConditionPeriod(), QStringLiteral("0.2ms") + Lang(17632));
  node->Common().ModeType = 0;
  // The sampled data still say 4,2, which would be 1.7. The 0.8 expected next shows that this text
  // comes from the node's settings and not from the header line.
  node->SetSamplingPeriod(4, 0);
  EXPECT_EQ(node->GetSamplingConditionPeriod(), QStringLiteral("0.8ms"));
  // Condition code 99 is shown as a dash, which becomes the third field of the combined text.
  node->Common().SampCond = 99;
  EXPECT_EQ(node->GetSampleSettingInfo(), FillFields(Lang(17629), {node->GetNCSampleTime(0), node->GetNCSampleCycle(0), "-"}));
  // The attribute dialog's four texts go after what the list holds.
  QStringList attributes{QStringLiteral("kept")};
  node->GetSampleAttributeInfo(attributes);
  // The order is fixed: time, period, start condition, end condition, the first two as bare
  // values.
  EXPECT_EQ(attributes, QStringList({QStringLiteral("kept"), node->GetNCSampleTime(1), node->GetNCSampleCycle(1),
                                     node->GetNCSampleCondition(0), node->GetNCSampleCondition(1)}));
  EXPECT_EQ(attributes[1], QStringLiteral("1.8"));
}

TEST(SamplingCycles, AdjustSamplingCarriesTheCycleTextOverToTheCurrentNc) {
  QCoreApplication app(argc, argv);
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 1, 10);
  node->SetSamplingPeriod(4, 1);  // 1.7 ms
  // No main window exists yet to answer the request for the current NC's code, so nothing may
  // change.
  node->AdjustSampling();
  EXPECT_EQ(node->Common().InSamplingCycle, 4) << "without a main window the node stays";
  // Captured by reference, so that the NC's code can be changed between the calls below.
  int code = 5;
  FakeMainWindow window([&code](platform::Message& m) -> std::intptr_t {
    return m.number == WM_GET_ADJUST_SAMPLING_INFO ? datamng::AnswerAdjustSamplingInfo(m, code, 0) : 0;
  });
  // The cycle is carried over by its text. Code 4 with interval 1 and code 5 with interval 0 are
  // both 16 steps, so 1.7 is found at the first place of the list for code 5.
  node->AdjustSampling();
  EXPECT_EQ(node->Common().InSamplingCycle, 5);
  EXPECT_EQ(node->Common().MCPInterval, 0) << "1.7 is the first entry for code 5";
  // Code 5 offers multiples of 16 steps: 1.7, 3.5, 5.3 and so on. As 2.6 is not among them, the
  // interval falls back from 2 to 0, the first entry.
  node->SetSamplingPeriod(4, 2);  // 2.6 ms: not offered for code 5
  node->AdjustSampling();
  EXPECT_EQ(node->Common().MCPInterval, 0);
  code = 3;
  node->SetSamplingPeriod(4, 0);  // 0.8 ms: the second entry for code 3 (0.4, 0.8, ...)
  node->AdjustSampling();
  EXPECT_EQ(node->Common().InSamplingCycle, 3);
  EXPECT_EQ(node->Common().MCPInterval, 1);
}

TEST(SamplingConditions, ConditionTexts) {
  _stNcSysInfo nc;
  // With a single system the text leaves out the system number, although the node is set to system
  // 2. Only the space before it remains.
  nc.NCSysNum = 1;
  auto node = MakeTimeNode(&nc, 1, 3, 10);
  _stMeasurementCommonData& c = node->Common();
  c.SampCond = 0;
  c.AxisSystemNo = 2;
  EXPECT_EQ(node->GetSamplingConditionCommand(), Lang(16601) + u' ');
  nc.NCSysNum = 2;
  EXPECT_EQ(node->GetSamplingConditionCommand(), Lang(16601) + QStringLiteral(" $2"));
  // Condition 2 is completed by the variable number in Common, written with #, and no longer by
  // the system.
  c.SampCond = 2;
  c.Common = QStringLiteral("100");
  EXPECT_EQ(node->GetSamplingConditionCommand(), Lang(16602) + QStringLiteral(" #100"));
  c.SampCond = 5;
  EXPECT_TRUE(node->GetSamplingConditionCommand().isEmpty());

  // Code 7 puts an address on a second line. The start condition, flag 0, takes it from
  // AddressTrue and the end condition, flag 1, from EndAddressTrue, so the two different addresses
  // show any mix-up.
  c.EndSampCond = 7;
  c.EndAddressTrue = QStringLiteral("R100");
  c.AddressTrue = QStringLiteral("R1");
  EXPECT_EQ(node->GetNCSampleCondition(1), Lang(16916) + QStringLiteral("\r\nR100"));
  c.SampCond = 7;
  EXPECT_EQ(node->GetNCSampleCondition(0), Lang(16916) + QStringLiteral("\r\nR1"));
  struct Case {
    int code;
    // Code 99 gives a dash, whereas 9 and -1 give no text at all.
    QString text;
  } cases[] = {{1, Lang(16605)}, {3, Lang(16607) + u' '}, {99, QStringLiteral("-")}, {9, QString()}, {-1, QString()}};
  for (const Case& k : cases) {
    c.EndSampCond = k.code;
    EXPECT_EQ(node->GetNCSampleCondition(1), k.text) << k.code;
  }
  // Eight slots whatever the channel count; slots 4-8 empty.
  const QString lines = node->GetSamplingConditionChannelSetting(1);
  EXPECT_EQ(lines.count(u'\n'), 8);
  EXPECT_TRUE(lines.contains(FillFields(Lang(13539), {"8", ""})));
  EXPECT_TRUE(lines.contains(QStringLiteral("$1-X")));
}

TEST(SamplingConditions, TriggerInformationAndPretriggerAreas) {
  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 2, 100);
  // An ordinary node holds no NC-sampled data: no trigger position.
  node->SetTriggerInfo(100, 20, 1000, -1);
  int position = -1, pretrigger = -1, count = -1;
  node->GetTriggerInfo(position, pretrigger, count, -1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(pretrigger, 0);
  EXPECT_EQ(count, 1000);
  node->SetNodeExtendInfo(1);  // NC-sampled
  struct Case {
    // Mode 0 goes by the trigger position, counted from 1: position 1 has nothing before it and
    // shows no area, 2 does. Mode 1 goes by the pretrigger: 1 shows an area, but 1000 equals the
    // sample count and shows none.
    int position, pretrigger, mode, shown;
  } cases[] = {{1, 0, 0, 0}, {2, 0, 0, 1}, {2, 0, 1, 0}, {0, 1, 1, 1}, {0, 1, 2, 1}, {0, 1000, 1, 0}, {1000, 0, 2, 0}};
  for (const Case& k : cases) {
    node->SetTriggerInfo(k.position, k.pretrigger, 1000, -1);
    EXPECT_EQ(node->IsShowPreTriggerDelayAera(k.mode, -1), k.shown) << k.position << " " << k.pretrigger;
  }
  // Position 5 passes the test of mode 0 and pretrigger 3 that of mode 1, so both low bits of the
  // band flags are expected, 1 + 2 = 3.
  node->SetTriggerInfo(5, 3, 1000, -1);
  _stPretriggerDelayInfo info;
  node->GetPretriggerDelayInfo(0, info);
  EXPECT_EQ(info.nCurveIndex, 0);
  EXPECT_EQ(info.nBandFlags, 3);
  EXPECT_DOUBLE_EQ(info.dSamplingPeriod, 16.0 / 9000.0);

  // Compared nodes keep their own trigger information.
  auto compare = MakeCompareNode(&nc);
  auto a = MakeTimeNode(&nc, 2, 1, 100);
  // No extend info is set on this node. Its channel is given the sample type before the node is
  // added, and the trigger position then reads back as 7 and not as 0.
  a->Common().ChannelSettings[0].SampleType = 1;
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P"), Msg(2)), 1);
  compare->SetTriggerInfo(7, 2, 50, 0);
  // The compared node has one channel and so one curve, index 0. These values address index 1 and
  // must not land anywhere.
  compare->SetTriggerInfo(9, 9, 9, 1);
  compare->GetTriggerInfo(position, pretrigger, count, 0);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(count, 50);
  compare->GetTriggerInfo(position, pretrigger, count, 1);
  EXPECT_EQ(position, 7) << "unchanged out of range";
  _stPretriggerDelayInfo compared;
  compare->GetPretriggerDelayInfo(0, compared);
  EXPECT_EQ(compared.nTriggerPos, 7);
  EXPECT_EQ(compared.nBandFlags, 3);
}

TEST(SamplingConditions, TestProgramBytesInTheCodePageOfTheLanguage) {
  _stNcSysInfo nc;
  CKYR2ViewOneTimeAdjustData bare(&nc);
  EXPECT_EQ(bare.GetProgramCommandData(), nullptr) << "no common data";
  auto node = MakeTimeNode(&nc, 1, 1, 10);
  _stProgramCommandData* command = node->GetProgramCommandData();
  ASSERT_NE(command, nullptr);
  // There is no program text buffer until SetProgramData has run for the first time.
  EXPECT_EQ(command->PrgData, nullptr);
  command->Offset[1] = -2.5;
  node->Common().TestProgramData = QStringLiteral("G01 X10.;\r\nM30;");
  node->SetProgramData();
  // Nine characters, CR LF and four more make 15. The line break is kept as it is, and the closing
  // zero is not counted.
  EXPECT_EQ(command->PrgDataLength, 15u);
  EXPECT_STREQ(command->PrgData, "G01 X10.;\r\nM30;");
  node->Common().Reset();
  // The same address is expected, so a pointer fetched before the reset can still be used after
  // it.
  EXPECT_EQ(node->GetProgramCommandData(), command);
  EXPECT_EQ(command->Offset[1], -2.5) << "a reset of the sampling settings keeps the program command";
  node->SetProgramData();
  EXPECT_EQ(command->PrgDataLength, 0u);
  // The reset emptied the program text. That still yields a buffer holding only the closing zero,
  // so an empty program differs from one that was never set, whose pointer is null.
  ASSERT_NE(command->PrgData, nullptr);
  EXPECT_EQ(command->PrgData[0], 0);

  std::string error;
  // The conversion depends on the loaded language tables; where the Japanese ones cannot be
  // loaded, the rest of the test is skipped and not failed.
  if (!lang::LoadLanguageResource("932", &error)) GTEST_SKIP() << "no Japanese tables: " << error;
  node->Common().TestProgramData = QString::fromUtf8("(\xE8\xA9\xA6\xE9\xA8\x93)M30;");  // two kanji
  node->SetProgramData();
  // Each kanji is one QChar but two bytes in code page 932, so the 8 characters become 10 bytes.
  EXPECT_EQ(command->PrgDataLength, node->Common().TestProgramData.size() + 2);
  // The loaded language is shared by the whole process, so it is switched again before other tests
  // read their texts.
  lang::LoadLanguageResource("437", &error);

  // With UseNCPrg at 0, an NC of kind Y still answers 1 and kind Z answers 0.
  nc.NcKind = QStringLiteral("Y");
  node->Common().UseNCPrg = 0;
  EXPECT_EQ(node->IsUseNCProgram(), 1);
  nc.NcKind = QStringLiteral("Z");
  EXPECT_EQ(node->IsUseNCProgram(), 0);
}

TEST(MainWindowMessages, ConfigValuesAndTheRebuiltCurveNotice) {
  QCoreApplication app(argc, argv);
  // No main window exists yet, and the request then gives an empty text.
  EXPECT_TRUE(datamng::RequestConfigValue(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")).isEmpty());
  QString stored = QStringLiteral("1");
  // The handler reads this pointer by reference: changing stored alters the value it returns, and
  // setting the pointer to null stands for a missing configuration.
  const QString* config = &stored;
  std::vector<std::uint32_t> seen;
  CKYR2ViewOneTimeAdjustData* notified = nullptr;
  FakeMainWindow window([&](platform::Message& m) -> std::intptr_t {
    seen.push_back(m.number);
    if (m.number == WM_READ_CONFIG) {
      // The request holds the section and then the key. value(1) gives an empty string if the key
      // is absent, where indexing would run past the list.
      const auto& request = *reinterpret_cast<const QStringList*>(m.wParam);
      return datamng::AnswerConfigValue(m, request.value(1) == QLatin1String("DEVELOPER_MODE") ? config : nullptr);
    }
    if (m.number == WM_MODIFY_TIME_CURVE_SETTING) {
      notified = reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(m.wParam);
      return 1;
    }
    return 0;
  });
  EXPECT_EQ(datamng::RequestConfigValue(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")), "1");
  EXPECT_TRUE(datamng::RequestConfigValue(QStringLiteral("LOG"), QStringLiteral("ATS_LOG")).isEmpty());
  stored = QString(300, u'x');
  // The value travels through a fixed character buffer supplied by the caller, so the 300
  // characters arrive cut to 259.
  EXPECT_EQ(datamng::RequestConfigValue(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")).size(), 259);
  config = nullptr;  // no configuration file loaded
  EXPECT_TRUE(datamng::RequestConfigValue(QStringLiteral("ADVANCE"), QStringLiteral("DEVELOPER_MODE")).isEmpty());

  // The main window's side refuses what it cannot read.
  const QStringList one{QStringLiteral("ADVANCE")};
  // The first character is a marker: if it is still z after both refused requests, neither of them
  // wrote to the buffer.
  char16_t buffer[kConfigValueChars] = {u'z'};
  // The list holds a section but no key. Next the same message is sent with a null list, the other
  // request that cannot be read.
  platform::Message bad{WM_READ_CONFIG, reinterpret_cast<std::uintptr_t>(&one), reinterpret_cast<std::intptr_t>(buffer), {}};
  EXPECT_EQ(datamng::AnswerConfigValue(bad, &stored), 0);
  bad.wParam = 0;
  EXPECT_EQ(datamng::AnswerConfigValue(bad, &stored), 0);
  EXPECT_EQ(buffer[0], u'z');

  _stNcSysInfo nc;
  auto node = MakeTimeNode(&nc, 1, 1, 10);
  // The handler returns 1 for this message, which is what makes the notice count as delivered.
  EXPECT_TRUE(datamng::NotifyTimeCurveSettingModified(node.get()));
  EXPECT_EQ(notified, node.get());
  EXPECT_EQ(seen.back(), WM_MODIFY_TIME_CURVE_SETTING);
}

}  // namespace

#include "NodeFixtures.h"

namespace {

TEST(SamplingConditions, ExtendInfoReadFromTheProjectFile) {
  nodetest::NodeFile file;
  auto node = file.MakeNode(kNodeForthSpeed);
  _Node* storage = nullptr;
  ASSERT_EQ(file.file().CreateChild(QStringLiteral("S"), 1, nullptr, &storage), 0u);
  // The storage is still empty here. A missing stream is no error: the call succeeds and the
  // extend info keeps its 0.
  EXPECT_EQ(node->OpenOtherBasicInfo(storage), 1) << "absent: the extend info stays";
  EXPECT_EQ(node->GetNodeExtendInfo(), 0);
  _Node* stream = nullptr;
  ASSERT_EQ(file.file().CreateChild(QStringLiteral("NodeExtendInfo"), 2, storage, &stream), 0u);
  // The value is stored as a digit character and not as a binary number, one byte without a
  // closing zero, and reads back as 2.
  const std::uint8_t two[] = {'2'};
  ASSERT_EQ(file.file().Write(stream, two, 1), 0u);
  EXPECT_EQ(node->OpenOtherBasicInfo(storage), 1);
  EXPECT_EQ(node->GetNodeExtendInfo(), 2);
  // The storage is the one just read successfully, so the 0 comes from this node, which was not
  // made by the file fixture.
  CKYR2ViewOneTimeAdjustData unbound(nullptr);
  EXPECT_EQ(unbound.OpenOtherBasicInfo(storage), 0);
}

}  // namespace
