// The curve-information items and lines of a graph over a real curve
// control model: kinds and conditions, the lines of a curve's block, the
// statistics and time texts, the block selection, the measuring and search
// texts and the circle-error table.

#include "GraphFixtures.h"

#include "graph/CurveInfoTable.h"
#include "graph/ResourceFormat.h"

#include "AdjustRecords.h"
#include "GridModel.h"
#include "KYR2ViewDataMng.h"

#include "Curve.h"
#include "lang/language_resource.h"
#include <platform/numbers.h>

#include <cmath>
#include <string>

namespace {

using graphtest::ContainerTest;
using graphtest::Header;
using curveinfo::CurveInfoItemTable;

// Expected labels are read from the language tables, so the tests hold no copy of the wording.
QString Text(unsigned int n) { return QString::fromStdString(lang::LoadString(n)); }

// A cell's text with "@" restored.
QString Plain(const QString& line) {
  // A cell is its text, "@", its colour and a closing 0x0001. An "@" inside the text is stored as
  // 0x0006, so the colour has to be cut off before those are turned back: "a\x06b@255" gives
  // "a@b". A line without "@" comes back whole.
  QString cell = line.section(QChar(0x0001), 0, 0);
  return cell.left(cell.lastIndexOf(u'@')).replace(QChar(0x0006), u'@');
}

// A time node of three channels over `points` points: ramp, sine, constant.
class CurveInfoTable : public ContainerTest {
 protected:
  // Builds the node, parses it and draws its curves, in that order, because the drawing takes its
  // values from the parsed columns. The ramp has easy statistics: over 100 points its minimum is 0
  // and its maximum 99.
  void MakeTimeGraph(int points = 100, int nodeType = 106) {
    std::string text = Header(points, 3) + "mm,mm,mm\n";
    for (int k = 0; k < points; ++k) text += platform::FormatC("%d,%.17g,2\n", k, std::sin(k * 0.1));
    MakeNode(3, text, nodeType);
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    logic_.SetGraphType(kGraphTypeTime);
    ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  }
  QStringList Lines(int curve, int perCurve) {
    QStringList lines;
    logic_.GetCurveInfo(lines, curve, perCurve);
    return lines;
  }
};

// The size is asserted before index 71 is read. The rows checked by number pin their places in the
// table, so inserting an item before one of them means changing the numbers here.
TEST_F(CurveInfoTable, SeventyOneItemsInKindOrderAndAnEndRow) {
  ASSERT_EQ(CurveInfoItemTable.size(), 72u);
  EXPECT_EQ(CurveInfoItemTable[71].nKind, -1);
  EXPECT_EQ(CurveInfoItemTable[71].pfnGetText, nullptr);
  EXPECT_EQ(CurveInfoItemTable[8].pfnGetText, &CGraphContainerLogic::GetDataValA);
  EXPECT_EQ(CurveInfoItemTable[14].nKind, 111);
  EXPECT_EQ(CurveInfoItemTable[27].nCondition, 0x70003u);
  EXPECT_EQ(CurveInfoItemTable[66].nCondition, 0x211u);
  for (int i = 0; i < 71; ++i) EXPECT_NE(CurveInfoItemTable[i].pfnGetText, nullptr) << i;
}

// The order of the kinds is compared too. On graph 0 the node type itself becomes the second kind,
// as in 4, 111; graphs 5 and 9 have no kinds and so no items.
TEST_F(CurveInfoTable, KindsPerGraphAndNodeType) {
  struct Case {
    int graph, node;
    QList<int> kinds;
  };
  const Case cases[] = {{0, 106, {4, 106}}, {0, 117, {4, 117}}, {0, 111, {4, 111}}, {1, 103, {3}},
                        {2, 101, {5}},      {3, 105, {7, 118}}, {4, 106, {8}},      {6, 120, {7, 118, 9, 119}},
                        {8, 106, {12}},     {5, 106, {}},       {9, 106, {}}};
  for (const Case& c : cases) EXPECT_EQ(curveinfo::KindsOfGraph(c.graph, c.node), c.kinds) << c.graph << " " << c.node;
}

// An item is shown when the word has all of its low bits or at least one of its high bits. For
// 0x70003 the word 0x1 is not enough, but 0x70001 is, through bit 16. A need of 0 is met by a word
// of 0.
TEST_F(CurveInfoTable, LowBitsAllOrAnyHighBit) {
  struct Case {
    std::uint32_t need, word;
    int shown;
  };
  const Case cases[] = {{0x3, 0x3, 1},     {0x3, 0x1, 0},        {0x3, 0x2, 0},      {0x2, 0x2, 1},
                        {0x2, 0x1, 0},     {0x70003, 0x3, 1},    {0x70003, 0x1, 0},  {0x70003, 0x70000, 1},
                        {0x70003, 0x4, 0}, {0x70003, 0x70001, 1}, {0, 0, 1},          {0x211, 0x201, 0},
                        {0x211, 0x211, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(CGraphContainerLogic::SatisfiesCondition(c.need, c.word), c.shown) << std::hex << c.need << " " << c.word;
}

// The heading counts from 1, so curve 0 is "No.1". The block ends with a line holding one space,
// which separates it from the next.
TEST_F(CurveInfoTable, ABlockPerCurveWithItsStatisticsAndRowFlags) {
  MakeTimeGraph();
  const QStringList lines = Lines(0, 1);
  ASSERT_GE(lines.size(), 5);
  EXPECT_TRUE(Plain(lines[0]).startsWith(QStringLiteral("No.1 "))) << Plain(lines[0]).toStdString();
  EXPECT_EQ(Plain(lines[2]), Text(14097) + QStringLiteral("99.000000"));
  EXPECT_EQ(Plain(lines[3]), Text(14098) + QStringLiteral("0.000000"));
  EXPECT_EQ(Plain(lines.last()), QStringLiteral(" "));
  // Without detail information or area: no P-P, average or RMS; no
  // conversion: no source lines.
  for (const QString& line : lines) {
    EXPECT_FALSE(Plain(line).startsWith(Text(14100)));
    EXPECT_FALSE(Plain(line).startsWith(Text(14090)));
    EXPECT_FALSE(Plain(line).startsWith(Text(14094)));
  }
  // The flags run parallel to the lines, and just the heading is marked with 1. GetCurveStartRow
  // depends on this to find a block.
  EXPECT_EQ(logic_.RowFlags().size(), lines.size());
  EXPECT_EQ(logic_.RowFlags()[0], 1);
  EXPECT_EQ(logic_.RowFlags().count(1), 1);
  // The block takes the curve's colour.
  EXPECT_TRUE(lines[0].endsWith(u'@' + QString::number(model_.GetCurveColor(0)) + QChar(0x0001)));
}

TEST_F(CurveInfoTable, ConvertedCurvesShowTheirSourceChannelsOnly) {
  MakeTimeGraph();
  struct Case {
    int deal;
    int sourceLines;
  };
  // 18952 no conversion and 18990 loop back show none; a difference shows
  // its two channels, the missing third is dropped.
  for (const Case c : {Case{18952, 0}, Case{18990, 0}, Case{18953, 2}}) {
    Curve(0).DealType = c.deal;
    // The second channel is set for all three conversions, so the two that show no source lines do
    // so although a second channel is there.
    Curve(0).ChannelNo2 = 1;
    int found = 0;
    for (const QString& line : Lines(0, 1))
      for (unsigned int label : {14094u, 14095u, 14096u}) found += Plain(line).startsWith(Text(label)) ? 1 : 0;
    EXPECT_EQ(found, c.sourceLines) << c.deal;
  }
}

// The values 0 and 1 are written without decimals on a curve of kind 1, and -1 is so written even
// on kind 0. A tiny negative average such as -1e-10 must not appear as "-0.000000".
TEST_F(CurveInfoTable, AveragesOfDigitalCurvesAndNearZero) {
  struct Case {
    double value;
    int kind;
    const char* text;
  };
  const Case cases[] = {{0.0, 1, "0"},         {1.0, 1, "1"},        {-1.0, 0, "-1"},
                        {1.0, 0, "1.000000"},  {-0.0000000001, 0, "0.000000"}, {0.5, 1, "0.500000"}};
  MakeTimeGraph(4);
  for (const Case& c : cases) {
    CCurve* curve = model_.GetCurveAt(1);
    ASSERT_NE(curve, nullptr);
    curve->m_nValueKind = c.kind;
    const int n = curve->m_YArray.GetSize();
    // The x values are copied out first, because SetValues is about to replace the array they come
    // from. With all y equal, the average is the value itself.
    std::vector<double> x(curve->m_XArray.GetData(), curve->m_XArray.GetData() + n), y(n, c.value);
    curve->SetValues(x.data(), y.data(), n);
    // An offset would be added to the average and hide the value under test.
    model_.m_CurveArray[1]->m_dYOffset = 0;
    EXPECT_EQ(logic_.GetDataAve(1), QString::fromLatin1(c.text)) << c.value << " kind " << c.kind;
  }
}

// The curve keeps its statistics between refreshes: new values, an offset,
// hiding the curve and another area each reach the texts.
TEST_F(CurveInfoTable, KeptStatisticsFollowValuesOffsetVisibilityAndRange) {
  MakeTimeGraph(10);
  CCurve* curve = model_.GetCurveAt(0);  // the ramp 0 .. 9
  model_.SetGraphType(GRAPH_TIME);
  model_.StartAreaSelect(1, 0);
  model_.m_nAreaState = 3;
  // The range is written both to the model and to its curves, so the two agree whichever the
  // statistics read.
  auto area = [&](int s, int e) {
    model_.m_nAreaStart = s, model_.m_nAreaEnd = e;
    for (auto& c : model_.m_CurveArray) c->m_nAreaStart = s, c->m_nAreaEnd = e;
  };
  area(0, 9);
  EXPECT_EQ(logic_.GetDataMax(0), QStringLiteral("9.000000"));
  EXPECT_EQ(logic_.GetDataAve(0), QStringLiteral("4.500000"));
  // Both ends belong to the range: (2 + 3 + 4 + 5) / 4 = 3.5. A maximum still at 9 would be the
  // one kept from the previous range.
  area(2, 5);
  EXPECT_EQ(logic_.GetDataMax(0), QStringLiteral("5.000000")) << "another range";
  EXPECT_EQ(logic_.GetDataMin(0), QStringLiteral("2.000000"));
  EXPECT_EQ(logic_.GetDataAve(0), QStringLiteral("3.500000"));
  // The offset changes no stored value, yet it has to reach the kept results: 5 becomes 15 and 3.5
  // becomes 13.5.
  curve->m_dYOffset = 10;
  EXPECT_EQ(logic_.GetDataMax(0), QStringLiteral("15.000000")) << "an offset";
  EXPECT_EQ(logic_.GetDataAve(0), QStringLiteral("13.500000"));
  curve->m_dYOffset = 0;
  const std::vector<double> x(curve->m_XArray.GetData(), curve->m_XArray.GetData() + 10), y(10, -3.0);
  curve->SetValues(x.data(), y.data(), 10);
  EXPECT_EQ(logic_.GetDataMax(0), QStringLiteral("-3.000000")) << "new values";
  // The root mean square drops the sign, so a constant -3 gives 3.
  EXPECT_EQ(logic_.GetDataRMS(0), QStringLiteral("3.000000"));
  // Hiding gives an empty text instead of the last maximum, and showing the curve again brings its
  // numbers back.
  curve->m_bVisible = false;
  EXPECT_EQ(logic_.GetDataMax(0), QString()) << "a hidden curve";
  curve->m_bVisible = true;
  EXPECT_EQ(logic_.GetDataP_P(0), QStringLiteral("0.000000"));
}

TEST_F(CurveInfoTable, TimeDifferenceBelowResolutionAndItsInverse) {
  MakeTimeGraph(10, 120);
  // A compare node without cursors takes the window's difference, here 0.
  EXPECT_EQ(logic_.GetTimeB_A(0), Text(14093));
  // The inverse of a zero difference is written as an infinity sign, not computed by a division.
  EXPECT_EQ(logic_.GetTime1_B_A(0), QStringLiteral("+\u221E[Hz]"));
}

// The synchronisation error of two spindles: the span of the droop
// difference a x S1 - b x S2 over the shown range, millidegrees shown in
// degrees; S2's column is five values short and S1 jumps there.
TEST_F(CurveInfoTable, SynchronisationErrorSpansTheDroopDifference) {
  const int points = 100;
  std::string text = Header(points, 2) + "mdeg,mdeg\n";
  std::vector<double> s1(points), s2(points);
  for (int k = 0; k < points; ++k) {
    // The last five values of S1 jump to 1e6 and have no partner in S2. If they were counted, the
    // span would grow to about 2000 degrees, so a wrong range cannot go unnoticed.
    s1[k] = k < points - 5 ? 800 * std::sin(0.1 * k) : 1e6;
    s2[k] = 300 * std::cos(0.07 * k);
    text += k < points - 5 ? platform::FormatC("%.17g,%.17g\n", s1[k], s2[k]) : platform::FormatC("%.17g\n", s1[k]);
  }
  MakeNode(2, text, 111);
  auto& channels = node_->Common().ChannelSettings;
  channels[0] = nodetest::Channel(1, "S1", 13488);
  channels[1] = nodetest::Channel(1, "S2", 13488);
  // The channel numbers are set after the two assignments above, which replace the whole records.
  for (int i = 0; i < 2; ++i) channels[i].NCChannelNo = i;
  auto* sync = static_cast<_stSPAxisSynInfo*>(node_->GetAdjustDataObject());
  ASSERT_NE(sync, nullptr);
  sync->Header.AxisName1 = QStringLiteral("S1");
  sync->Header.AxisName2 = QStringLiteral("S2");
  Curve(0).DealType = 18953;
  Curve(0).ChannelNo1 = 0, Curve(0).ChannelNo2 = 1;
  Curve(0).Scale = QStringLiteral("2:3");
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  logic_.SetGraphType(kGraphTypeTime);
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  double a = 0, b = 0;
  CGraphContainerLogic::ParseScale(QStringLiteral("2:3"), a, b);
  double high = -1e300, low = 1e300;
  // The expected span covers the 95 rows that have both values, with the factors 2 and 3 from the
  // Scale.
  for (int k = 0; k < points - 5; ++k) high = std::max(high, a * s1[k] - b * s2[k]), low = std::min(low, a * s1[k] - b * s2[k]);
  EXPECT_EQ(logic_.GetSynError(0), QString::fromStdString(platform::FormatC("%.6f[deg]", (high - low) / 1000)));
  sync->Header.AxisName2.clear();
  EXPECT_EQ(logic_.GetSynError(0), QString()) << "one spindle unnamed";
}

TEST_F(CurveInfoTable, CellTextKeepsOneCell) {
  // An "@" becomes 0x0006, and a 0x0001 or 0x0006 already in the text becomes a space; otherwise
  // it would be read as a cell end or as an "@". The literal is split after \x01 because the
  // compiler would take the following "c" as another hex digit.
  EXPECT_EQ(CGraphContainerLogic::CellText(QStringLiteral("a@b\x01" "c\x06")),
            QStringLiteral("a\x06" "b c "));
  MakeTimeGraph();
  Curve(0).DealType = 18952;
  Curve(0).CurveName = QStringLiteral("Feed@1\x01" "2");
  Curve(0).IsCurveNameEdit = 1;
  const QStringList lines = Lines(0, 1);
  ASSERT_FALSE(lines.isEmpty());
  // A 0x0001 typed into the curve name must not reach the line, where it would open a second cell.
  EXPECT_EQ(lines[0].count(QChar(0x0001)), 1) << "one cell";
  EXPECT_EQ(Plain(lines[0]), QStringLiteral("No.1 Feed@1 2"));
}

// Rows are 14 pixels high, and a border pixel belongs to the row above it: 28 gives (28 - 1) / 14
// = 1, and 29 gives 2. The second argument is added as the first row in view, so 5 with 3 gives 3.
// Pixel 0 has no row above it and gives -1.
TEST_F(CurveInfoTable, RowUnderTheCursorBelongsToTheRowAboveOnItsBorder) {
  EXPECT_EQ(CGraphContainerLogic::GetCurveInfoSelectRow(28, 0), 1);
  EXPECT_EQ(CGraphContainerLogic::GetCurveInfoSelectRow(29, 0), 2);
  EXPECT_EQ(CGraphContainerLogic::GetCurveInfoSelectRow(5, 3), 3);
  EXPECT_EQ(CGraphContainerLogic::GetCurveInfoSelectRow(0, 0), -1);
}

class CompareNameLogic : public CGraphContainerLogic {
 public:
  // Stands in for real compare nodes: one fixed text counts as a node name.
  int IsCompareNodeName(const QString& text) const override { return text == QStringLiteral("Node B") ? 1 : 0; }
};

TEST_F(CurveInfoTable, BlocksSelectTheirCurveAndAreFramed) {
  MakeTimeGraph();
  logic_.SetGraphType(kGraphTypeTime);
  logic_.ReCalcCurveInfoContent();
  CGridModel grid;
  grid.SetColumnCount(1);
  const QStringList& lines = logic_.TableLines(1);
  ASSERT_FALSE(lines.isEmpty());
  grid.SetRowCount(static_cast<int>(lines.size()));
  // The grid gets the same rows as the table lines, so a row number from the flags is also a grid
  // row.
  for (int r = 0; r < lines.size(); ++r) grid.SetItemText(r, 0, Plain(lines[r]));
  const int second = logic_.GetCurveStartRow(1, &grid);
  EXPECT_GT(second, 0);
  EXPECT_EQ(CGraphContainerLogic::GetCurveNo(grid, second + 2), 1);
  // The separating line still belongs to the curve above it, although the row count below leaves
  // it out.
  EXPECT_EQ(CGraphContainerLogic::GetCurveNo(grid, second - 1), 0);
  EXPECT_EQ(logic_.GetCurveInfoRowCount(0, &grid), second - 1) << "up to the empty-looking line";
  // Light theme: the curve's colour; dark theme: black.
  ASSERT_TRUE(logic_.SelectCurve(1, &grid));
  EXPECT_EQ(grid.m_nFrameFirstRow, second);
  EXPECT_EQ(grid.m_crFrameColour, model_.GetCurveColor(1));
  // A first value of 1 selects the dark theme, where the frame is black whatever colour the curve
  // has.
  _stBkColorInfo dark;
  dark.values[0] = 1;
  logic_.SetBkColorInfo(dark);
  ASSERT_TRUE(logic_.SelectCurve(1, &grid));
  EXPECT_EQ(grid.m_crFrameColour, 0u);
  EXPECT_EQ(model_.m_nCurCurve, 1);
}

TEST_F(CurveInfoTable, ACompareNodeNameEndsABlock) {
  CompareNameLogic logic;
  CGridModel grid;
  grid.SetColumnCount(1);
  grid.SetRowCount(4);
  const char* texts[] = {"No.1 X", "Max: 1", "Node B", "No.2 Y"};
  for (int r = 0; r < 4; ++r) grid.SetItemText(r, 0, QString::fromLatin1(texts[r]));
  // The flags are set by hand to mark the blocks at rows 0 and 3. The name in row 2 ends the first
  // block after two rows, yet a click on it still finds curve 0.
  logic.RowFlags() = {1, 0, 0, 1};
  EXPECT_EQ(logic.GetCurveInfoRowCount(0, &grid), 2);
  EXPECT_EQ(logic.GetCurveStartRow(1, &grid), 3);
  EXPECT_EQ(CGraphContainerLogic::GetCurveNo(grid, 2), 0);
  // Reading stops after nine digits, which fit an int: 123456789 less one, as headings count from
  // 1.
  grid.SetItemText(0, 0, QStringLiteral("No.1234567890123 X"));
  EXPECT_EQ(CGraphContainerLogic::GetCurveNo(grid, 0), 123456788) << "nine digits at most";
}

// One radius item writes several lines, one per picked circle. If it added a single flag for them,
// the flags would fall behind the lines and the next block would be looked for too far up.
TEST_F(CurveInfoTable, AThreePickRadiusItemKeepsTheNextBlockStart) {
  MakeTimeGraph();
  logic_.SetGraphType(kGraphTypeRandom);
  logic_.SetCurveType(CURVE_RANDOM_TRACK);
  model_.m_nRadiusState = 3;
  model_.m_RadiusRects = {_DBRECT{}, _DBRECT{}, _DBRECT{}};
  for (int c = 0; c < model_.GetCurveCount(); ++c)
    if (CCurve* curve = model_.GetCurveAt(c)) curve->m_RadiusArray = {1.0, 2.0, 3.0};
  logic_.ReCalcCurveInfoContent();
  const QStringList& lines = logic_.TableLines(0);
  CGridModel grid;
  grid.SetColumnCount(1);
  grid.SetRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < lines.size(); ++r) grid.SetItemText(r, 0, Plain(lines[r]));
  ASSERT_EQ(logic_.RowFlags().size(), lines.size());
  const int start = logic_.GetCurveStartRow(1, &grid);
  ASSERT_GT(start, 0);
  EXPECT_TRUE(grid.GetItemText(start, 0).startsWith(QStringLiteral("No.2"))) << grid.GetItemText(start, 0).toStdString();
  // The row above the second heading is the last of the three radii, which shows that the heading
  // was found exactly.
  EXPECT_EQ(grid.GetItemText(start - 1, 0), Text(17601).replace(QStringLiteral("%s"), QStringLiteral("3.000")));
}

// Measuring and search texts.

class MeasureTexts : public CurveInfoTable {};

TEST_F(MeasureTexts, SmallTextFunctions) {
  QString gain = QStringLiteral("Gain:10");
  EXPECT_EQ(CGraphContainerLogic::SetDataToStr(gain, QStringLiteral("20"), 1), QStringLiteral("Gain:20"));
  // The text is set again so that the second call does not start from the first one's result.
  gain = QStringLiteral("Gain:10");
  EXPECT_EQ(CGraphContainerLogic::SetDataToStr(gain, QStringLiteral("20"), 0), QStringLiteral("20:10"));
  QString plain = QStringLiteral("Gain");
  // Without a colon the whole text counts as the part before it, and the colon is added.
  EXPECT_EQ(CGraphContainerLogic::SetDataToStr(plain, QStringLiteral("3"), 0), QStringLiteral("3:"));
  // Two cells make a row. A cell without a colour gets "@0", one that has a colour keeps it, and
  // the last row may be short.
  const QString table = CGraphContainerLogic::FormatRoundInfo(2, {QStringLiteral("P"), QStringLiteral("Q@255"), QStringLiteral("S")});
  EXPECT_EQ(table, QStringLiteral("P@0\x01Q@255\r\nS@0\x01"));
  QString points = QStringLiteral(" 100Hz 3dB, a @ b ,c");
  // The text is changed in place. The space between two values becomes a line break, while spaces
  // at the start and around "@" and "," are dropped.
  CGraphContainerLogic::ParseResponsePoint(points);
  EXPECT_EQ(points, QStringLiteral("100Hz\r\n3dB,a@b,c"));
  // The double nearest to 1.005 lies just below it, so two decimals give 1.00 and not 1.01.
  EXPECT_EQ(FormatResource(QStringLiteral("%d%%:%s %.2f"), {7, QStringLiteral("x"), 1.005}), QStringLiteral("7%:x 1.00"));
  EXPECT_EQ(FormatResource(QStringLiteral("$%d axis %d"), {1, QStringLiteral("X")}), QStringLiteral("$1 axis X"));
}

// The division line shows the curve's unit once in brackets, whether the
// data gave it bracketed (as a node's columns do) or bare.
TEST_F(MeasureTexts, TheDivisionShowsTheUnitInOnePairOfBrackets) {
  MakeTimeGraph();
  const QString shown = logic_.GetCurveValueUnitPerDiv(0);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("[mm]/div"))) << shown.toStdString();
  EXPECT_EQ(shown.count(u'['), 1) << shown.toStdString();
  struct Case {
    const char* unit;
    const char* ending;
  };
  const Case cases[] = {{"[r/min]", "[r/min]/div"}, {"r/min", "[r/min]/div"}, {"[%]", "[%]/div"}, {"", "1/div"}};
  for (const Case& c : cases) {
    // The unit is written straight into the curve to reach the bare form, which a node's columns
    // do not give. An empty unit leaves no brackets at all, hence the "at most one" below.
    model_.GetCurveAt(0)->m_strYUnit = QString::fromUtf8(c.unit);
    const QString text = logic_.GetCurveValueUnitPerDiv(0);
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.ending))) << c.unit << " -> " << text.toStdString();
    EXPECT_LE(text.count(u'['), 1) << text.toStdString();
  }
}

TEST_F(MeasureTexts, MeasuredPointsAndSearchPoint) {
  MakeTimeGraph();
  // The control reads the picked points from the curve: (1, 2) and (4, 6).
  CCurve* curve = model_.GetCurveAt(0);
  curve->m_XArray[1] = 1.0, curve->m_YArray[1] = 2.0;
  curve->m_XArray[4] = 4.0, curve->m_YArray[4] = 6.0;
  // In state 2 one point is picked, so the second is a single space and the difference is empty.
  // State 3 has both.
  model_.m_nMeasureState = 2;
  model_.m_MeasureFirst = _MEASUREPOINT{1, 0, 0, 1, 1.0, 2.0};
  EXPECT_EQ(logic_.GetMeasurePt1(0), QStringLiteral("1.000000,2.000000"));
  EXPECT_EQ(logic_.GetMeasurePt2(0), QStringLiteral(" "));
  EXPECT_EQ(logic_.GetMeasureXPt2_Pt1(0), QString());
  model_.m_nMeasureState = 3;
  model_.m_MeasureSecond = _MEASUREPOINT{1, 0, 0, 4, 4.0, 6.0};
  // The distance is the straight line between the points: steps of 3 and 4 give 5.
  EXPECT_EQ(logic_.GetMeasurePt2_Pt1(0), QStringLiteral("5.000000"));
  EXPECT_EQ(logic_.GetMeasureXPt2_Pt1(0), QStringLiteral("3.000000"));
  EXPECT_EQ(logic_.GetMeasureYPt2_Pt1(0), QStringLiteral("4.000000"));
  // The stored pick still says x = 1.0, so the changed text shows that the value comes from the
  // curve. It is also small enough to lose its minus sign.
  curve->m_XArray[1] = -0.00000001;
  EXPECT_EQ(logic_.GetMeasurePt1(0), QStringLiteral("0.000000,2.000000"));
  // The search point: near zero without its sign, interpolated with "*".
  curve->m_nAreaStart = curve->m_nAreaEnd = 1;
  EXPECT_EQ(logic_.GetSearchPointX(0), QStringLiteral("0.000000"));
  EXPECT_EQ(logic_.GetSearchPointY(0), QStringLiteral("2.000000"));
  // A curve whose range spans the marker's x reads the value between its
  // two points: the marker at x = 1.5 on the ramp y = x gives *1.500000.
  CCurve* marker = model_.GetCurveAt(2);
  const int n = marker->m_XArray.GetSize();
  std::vector<double> x(n), y(n, 2.0);
  for (int k = 0; k < n; ++k) x[k] = k + 0.5;
  marker->SetValues(x.data(), y.data(), n);
  // Index 1 of the shifted curve lies at x = 1.5 and serves as the marker. The ramp has no point
  // there; its range 1 to 2 encloses the marker, and the star tells that the value was
  // interpolated.
  marker->m_nAreaStart = marker->m_nAreaEnd = 1;
  for (int k = 0; k < n; ++k) x[k] = y[k] = k;
  CCurve* ramp = model_.GetCurveAt(0);
  ramp->SetValues(x.data(), y.data(), n);
  ramp->m_nAreaStart = 1, ramp->m_nAreaEnd = 2;
  EXPECT_EQ(logic_.GetSearchPointX(0), QStringLiteral("*1.500000"));
  EXPECT_EQ(logic_.GetSearchPointY(0), QStringLiteral("*1.500000"));
}

TEST_F(MeasureTexts, APointOnAPathReadsThePathValuesNotTheMovedDrawing) {
  std::string text = Header(50, 2) + "mm,mm\n";
  for (int k = 0; k < 50; ++k) text += platform::FormatC("%.17g,%.17g\n", std::cos(0.1 * k), std::sin(0.1 * k));
  MakeNode(2, text, 118);
  graphtest::SetOnePath(*node_, 0, 1);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  logic_.SetGraphType(kGraphTypeRandom);
  logic_.SetCurveType(CURVE_RANDOM_TRACK);
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  CCurve* drawn = model_.GetCurveAt(0);
  ASSERT_NE(drawn, nullptr);
  // The offsets move the drawing alone. The first point must still read 1, 0 and not 3, 2.
  drawn->m_dXOffset = 2.0;
  drawn->m_dYOffset = 2.0;
  model_.m_nMeasureState = 3;
  model_.m_MeasureFirst = _MEASUREPOINT{1, 0, 0, 0, 0.0, 0.0};
  // The coordinates in the picks are 0 on purpose: the texts have to come from the point numbers 0
  // and 16, and point 16 lies at 1.6 rad.
  model_.m_MeasureSecond = _MEASUREPOINT{1, 0, 0, 16, 0.0, 0.0};
  EXPECT_EQ(logic_.GetMeasurePt1(0), QStringLiteral("1.000000,0.000000"));
  EXPECT_EQ(logic_.GetMeasurePt2(0), QString::fromStdString(platform::FormatC("%.6f,%.6f", std::cos(1.6), std::sin(1.6))));
  // The chord between two points of the unit circle 1.6 rad apart.
  EXPECT_EQ(logic_.GetMeasurePt2_Pt1(0), QString::fromStdString(platform::FormatC("%5.6f", 2.0 * std::sin(0.8))));
}

// The circle-error table.

class CircleErrorTable : public ::testing::Test {
 protected:
  void MakeCircleNode(int nodeType, const QString& radius, const QString& speed) {
    node_ = comparetest::MakeTimeNode(&nc_, 1, 2, 10, nodeType);
    // The adjust data object is created for the node type before it is cast below. The cast checks
    // nothing, so the branches must match the type: 101 has one measured circle, while the other
    // type used here, 102, has a record with two speeds.
    ASSERT_EQ(node_->CreateAdjustDataObject(nodeType), 1);
    if (nodeType == 101) {
      auto* circle = static_cast<_stMeasureCircleData*>(node_->GetAdjustDataObject());
      circle->CurveArcRadius = radius;
      circle->CurveSpeed = speed;
    } else {
      auto* plane = static_cast<_stCircleFlatInfo*>(node_->GetAdjustDataObject());
      plane->ArcRadius = radius;
      plane->LowerSpeed = speed;
      plane->UpperSpeed = QStringLiteral("2000");
      // Two entries are filled so that a lookup which picks the wrong one returns a visible text.
      plane->FirCircleParams.Adjusted.Values[7] = QStringLiteral("123");
      plane->FirCircleParams.Adjusted.Values[0] = QStringLiteral("first");
    }
    logic_.SetNode(node_.get(), _stNodeMsg{1, 4, 1});
    logic_.SetGraphWindows({&window_});
    logic_.SetGraphType(kGraphTypeCircle);
    logic_.SetDataMng(&mng_);
    model_.AddCurve(QStringLiteral("c1"), 0x0000FF, 0);
    model_.AddPoint(QStringLiteral("c1"), 0, 0);
  }
  void Compensation(const char* flag) {
    // The whole setting is read, changed in one field and written back, so its other fields stay
    // as they were.
    _stCurveScaleSetting scale = node_->GetCurveRoundCoordinateSetting();
    scale.RoundRcompesation = QString::fromLatin1(flag);
    node_->SetCurveRoundCoordinateSetting(scale);
  }
  QStringList Row(int r) const {
    QStringList out;
    // The split removes the cell ends, so one is put back for Plain. A row that does not exist
    // gives an empty list.
    for (const QString& cell : logic_.GetErrInfoLines().value(r).split(QChar(0x0001), Qt::SkipEmptyParts))
      out << Plain(cell + QChar(0x0001));
    return out;
  }
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  CGraphContainerLogic logic_;
  CCurveCtrlModel model_;
  // The window refers to model_, which therefore has to be declared before it.
  CCurveCtrlGraphWindow window_{model_};
  CKYR2ViewDataMng mng_;
};

TEST_F(CircleErrorTable, RadiusCellWithAndWithoutCompensation) {
  struct Case {
    const char* radius;
    const char* error;
    const char* flag;
    const char* cell;
  };
  const Case cases[] = {{"10", "2.000", "1", "R9.998"},
                        {"10.000", "12.000", "1", "R9.988"},
                        {"10.000", "12.000", "0", "R10.000"},
                        {"10.1236", "0.000", "0", "R10.123"}};
  for (const Case& c : cases) {
    MakeCircleNode(101, QString::fromLatin1(c.radius), QStringLiteral("1000"));
    Compensation(c.flag);
    ASSERT_EQ(logic_.SaveRoundErrInfo(101, {{QString::fromLatin1(c.error), QStringLiteral("1.500"), QStringLiteral("0.700")}}), 1);
    ASSERT_EQ(logic_.GetErrInfoLines().size(), 6);
    EXPECT_EQ(Row(0).value(1), QString::fromLatin1(c.cell)) << c.radius << " " << c.error << " " << c.flag;
    EXPECT_EQ(Row(1).value(1), Text(17152).replace(QStringLiteral("%s"), QStringLiteral("1000.000")));
    EXPECT_EQ(Row(3), QStringList({Text(17173), QString::fromLatin1(c.error)}));
    EXPECT_EQ(Row(5), QStringList({Text(17178), QStringLiteral("0.700")}));
  }
}

TEST_F(CircleErrorTable, EmptyFeedKeepsSixRowsAndNoResultGivesNothing) {
  MakeCircleNode(101, QStringLiteral("10"), QString());
  // No results means nothing to save, and the return value says so. An empty speed is different:
  // the row stays, with an empty cell, so the later rows keep their numbers.
  EXPECT_EQ(logic_.SaveRoundErrInfo(101, {}), 0);
  ASSERT_EQ(logic_.SaveRoundErrInfo(101, {{QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000")}}), 1);
  ASSERT_EQ(logic_.GetErrInfoLines().size(), 6);
  EXPECT_EQ(Row(1).value(1), QString());
}

TEST_F(CircleErrorTable, LostMotionWithTwoCirclesHasThreeColumns) {
  MakeCircleNode(102, QStringLiteral("10"), QStringLiteral("500"));
  Compensation("0");
  ASSERT_EQ(logic_.SaveRoundErrInfo(102, {{QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000")},
                                          {QStringLiteral("4.000"), QStringLiteral("5.000"), QStringLiteral("6.000")}}),
            1);
  // A label column and one column per circle. The second circle's speed is the 2000 set as
  // UpperSpeed in MakeCircleNode.
  ASSERT_EQ(Row(5).size(), 3);
  EXPECT_EQ(Row(5)[2], QStringLiteral("6.000"));
  // One curve in the window: column 2 is coloured 0.
  const QString last = logic_.GetErrInfoLines()[5].split(QChar(0x0001))[2];
  EXPECT_TRUE(last.endsWith(QStringLiteral("@0"))) << last.toStdString();
  EXPECT_EQ(Row(1)[2], Text(17152).replace(QStringLiteral("%s"), QStringLiteral("2000.000")));
  EXPECT_EQ(logic_.GetRoundCurveParamInfo(QString(), 17146), QString());
  const _stCircleFlatInfo* plane = node_->GetCircleFlatInfo();
  // Item 17146 is read from entry 7. Item 17151 gives an empty text although entry 0 is filled,
  // and a null record is accepted and gives an empty text as well.
  EXPECT_EQ(CGraphContainerLogic::GetParamValueByParamItem(17146, &plane->FirCircleParams.Adjusted), QStringLiteral("123"));
  EXPECT_EQ(CGraphContainerLogic::GetParamValueByParamItem(17151, &plane->FirCircleParams.Adjusted), QString());
  EXPECT_EQ(CGraphContainerLogic::GetParamValueByParamItem(17146, nullptr), QString());
}

TEST_F(CircleErrorTable, ImperialLabelsDivisionAndConvertedRadius) {
  MakeCircleNode(101, QStringLiteral("25.4"), QStringLiteral("254"));
  mng_.GetUnitInfo().DisplayUnit = 1;
  node_->Common().UnitInput = 0;
  Compensation("1");
  ASSERT_EQ(logic_.SaveRoundErrInfo(101, {{QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000")}}), 1);
  EXPECT_EQ(Row(3).value(0), Text(17902));
  EXPECT_EQ(Row(4).value(0), Text(17903));
  EXPECT_EQ(Row(5).value(0), Text(17904));
  // 25.4 mm is converted to 1 inch before the error is taken off: 1 - 1 / 1000 = 0.999.
  EXPECT_EQ(Row(0).value(1), QStringLiteral("R0.999")) << "1 inch less 1 minch";
  ASSERT_EQ(logic_.SetRoundDivInfo({2.5, 12.0, 0.0004}, {}), 1);
  EXPECT_TRUE(logic_.GetRoundDivText().endsWith(QStringLiteral("12[minch]/div"))) << logic_.GetRoundDivText().toStdString();
  EXPECT_EQ(logic_.GetCircleErrToolTip(3), Text(17905));
  EXPECT_EQ(logic_.GetCircleErrToolTip(2), QString());
}

TEST_F(CircleErrorTable, ReferenceRadiusAndAccuracy) {
  MakeCircleNode(101, QStringLiteral("10"), QString());
  EXPECT_EQ(logic_.GetRoundRefRadius(104, 0), 0.0);
  EXPECT_EQ(logic_.GetRoundRefRadius(101, 99), -1.0);
  struct Case {
    const char* text;
    int decimals, result;
  };
  // The result depends on the text and the decimals together: "1.5" gives 14, 2 and 6 for 1, 2 and
  // 3 decimals. An empty text is treated like "12", which has no decimals.
  for (const Case& c : {Case{"12.3456", 3, 13}, Case{"12.3412", 2, 2}, Case{"12", 4, 6}, Case{"", 4, 6},
                        Case{"1.5", 1, 14}, Case{"1.54", 2, 2}, Case{"1.5", 2, 2}, Case{"1.5", 3, 6}})
    EXPECT_EQ(CGraphContainerLogic::GetErrorValueAccuracy(QString::fromLatin1(c.text), c.decimals), c.result) << c.text;
}

TEST_F(CircleErrorTable, TheTableFitsWhenItsDiagonalIsTheCircleDiameter) {
  MakeCircleNode(101, QStringLiteral("10"), QString());
  // The six rows must exist before the fit is asked for, since the table's height is counted from
  // them.
  ASSERT_EQ(logic_.SaveRoundErrInfo(101, {{QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000")}}), 1);
  model_.m_rcGrid = KYRRECT{0, 0, 350, 350};
  const int r = model_.GetRoundCircleRadius(-3);  // 110 pixels
  auto& info = logic_.GridInfo(2);
  // 6 rows of 22 pixels (132) and 176 pixels of columns: a diagonal of 220.
  ASSERT_EQ(2 * r, 220);
  info.nRowHeight = 22;
  // 132 and 176 give a diagonal of exactly 220, which still fits; one more pixel of width does
  // not.
  info.widths = {100, 76};
  EXPECT_EQ(logic_.IsAbleShowAllErrInfoInDisplayArea(), 1);
  info.widths = {100, 77};
  EXPECT_EQ(logic_.IsAbleShowAllErrInfoInDisplayArea(), 0);
}

// The tables' sizes and places.

class CurveInfoGrids : public CurveInfoTable {};

class FixedExtent : public CGraphContainerLogic::ITextExtent {
 public:
  // Fixed widths of 8 or 6 pixels per character make the expected column sizes independent of the
  // fonts installed.
  QPair<int, int> Extent(const QString& text, int font) const override {
    return {static_cast<int>(text.size()) * (font == 2 ? 8 : 6), font == 2 ? 15 : 12};
  }
};

TEST_F(CurveInfoGrids, TablePlacesBesideTheTimeGraph) {
  MakeTimeGraph();
  logic_.PrepareShowCurveInfo();
  // The left edge expected below is 1000, which leaves 200 pixels to the client's right edge, the
  // width of the table's one column.
  const CRect client{0, 0, 1200, 800}, grid{80, 60, 930, 700};
  // No common lines: table 1 empty at the top, table 2 from the top.
  logic_.ReCalcCurveInfoPos(client, grid, 1, -1);
  EXPECT_EQ(logic_.GridInfo(0).rect.Height(), 0);
  EXPECT_EQ(logic_.GridInfo(1).rect.top, grid.top);
  EXPECT_EQ(logic_.GridInfo(1).rect.left, 1000);
  EXPECT_EQ(logic_.GridInfo(1).rect.bottom, grid.bottom - 80);
}

TEST_F(CircleErrorTable, TheWidestColumnStopsAtTheLimitText) {
  MakeCircleNode(101, QStringLiteral("10"), QString());
  ASSERT_EQ(logic_.SaveRoundErrInfo(101, {{QString(200, u'9'), QStringLiteral("2.000"), QStringLiteral("3.000")}}), 1);
  FixedExtent metrics;
  ASSERT_EQ(logic_.SetCurveInfoRightWH(metrics, 2), 1);
  // The first error has 200 digits, or 1600 pixels, and the column is held to the width of text
  // 17501. The row height of 16 is the font's 15 and one pixel more.
  const int limit = static_cast<int>(Text(17501).size()) * 8;
  ASSERT_EQ(logic_.GridInfo(2).widths.size(), 2);
  EXPECT_EQ(logic_.GridInfo(2).widths[1], limit);
  EXPECT_EQ(logic_.GridInfo(2).nRowHeight, 16);
}

}  // namespace

namespace {

TEST_F(CurveInfoGrids, TableOneTakesAtMostAHundredPixelsOnTheTimeGraph) {
  // A synchronisation node has common lines (the axis name).
  MakeTimeGraph(100, 111);
  logic_.PrepareShowCurveInfo();
  // The lines are built before the places are computed, because the height of table 1 depends on
  // them.
  logic_.ReCalcCurveInfoContent();
  ASSERT_FALSE(logic_.TableLines(0).isEmpty());
  logic_.ReCalcCurveInfoPos(CRect{0, 0, 1200, 800}, CRect{80, 60, 930, 700}, 1, -1);
  EXPECT_EQ(logic_.GridInfo(0).rect.Height(), 101);
  EXPECT_EQ(logic_.GridInfo(1).rect.top, logic_.GridInfo(0).rect.bottom + 10);
  // Two graph windows: the lower limit moves down by half the client.
  logic_.ReCalcCurveInfoPos(CRect{0, 0, 1200, 800}, CRect{80, 60, 930, 300}, 2, -1);
  EXPECT_EQ(logic_.GridInfo(1).rect.bottom, 400 + 300 - 80);
}

TEST_F(CurveInfoGrids, APlotBelowTheMinimumGetsNoLines) {
  MakeTimeGraph();
  model_.SetCreated(true);
  // One pixel too narrow is enough to drop the lines, however high the plot is. The second size,
  // 580 by 380, is accepted again.
  model_.SetParentSize(std::pair<int, int>{579, 1000});
  logic_.ReCalcCurveInfoContent();
  EXPECT_TRUE(logic_.TableLines(1).isEmpty());
  model_.SetParentSize(std::pair<int, int>{580, 380});
  logic_.ReCalcCurveInfoContent();
  EXPECT_FALSE(logic_.TableLines(1).isEmpty());
}

TEST_F(CurveInfoGrids, AGridGetsTheCellsOfItsLines) {
  MakeTimeGraph();
  logic_.PrepareShowCurveInfo();
  Curve(0).CurveName = QStringLiteral("a@b");
  Curve(0).IsCurveNameEdit = 1;
  logic_.ReCalcCurveInfoContent();
  CGridModel grid;
  ASSERT_EQ(logic_.SetCurveTextInfo(grid, 1), 1);
  EXPECT_EQ(grid.GetRowCount(), logic_.TableLines(1).size());
  EXPECT_EQ(grid.GetColumnCount(), 1);
  EXPECT_EQ(grid.GetColumnWidth(0), 200);
  EXPECT_EQ(grid.GetRowHeight(3), 14);
  // The "@" of the name passes through the line as 0x0006 and has to arrive in the grid as "@"
  // again, without the colour behind it.
  EXPECT_EQ(grid.GetItemText(0, 0), QStringLiteral("No.1 a@b"));
  EXPECT_EQ(logic_.SetCurveTextInfo(grid, 0), 0) << "no common lines on a plain time node";
}

}  // namespace
