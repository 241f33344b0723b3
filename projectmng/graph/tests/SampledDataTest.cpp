// The parse of sampled data into source columns (on snapshots, without a
// node), what it tells the node, and the time graph's draw data built into a
// curve control model.

#include "graph/GraphContainerLogic.h"
#include "graph/SampledDataParse.h"

#include "GraphFixtures.h"
#include "graph/CsvLines.h"

#include <platform/numbers.h>

#include <cstring>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using graphtest::ContainerTest;
using graphtest::Header;

struct Column {
  QString name;
  int group;
  std::vector<double> values;
};

// Copies the values out of the range pValue to pValue + nCount, so the comparison works on plain
// vectors and a column's length is its nCount.
std::vector<Column> Columns(const SampledDataParseResult& r) {
  std::vector<Column> out;
  for (const _stCurveSrcData* c : r.columns) out.push_back({c->strName, c->nAxisGroup, {c->pValue, c->pValue + c->nCount}});
  return out;
}

// The defaults describe a time graph of node type 106 without axis grouping. The block settings
// stay empty; a test that needs them fills s.blocks itself.
SampledDataSnapshot Snap(std::string text, int graphType = 0, int axisType = 0, int nodeType = 106) {
  SampledDataSnapshot s;
  s.text = std::move(text);
  s.nGraphType = graphType;
  s.nAxisType = axisType;
  s.nNodeType = nodeType;
  return s;
}

constexpr double kT = 1.0 / 1000.0;  // n = 1, m = 9: 9 ticks of 1/9 ms

TEST(SampledData, BlocksLinesAndGroups) {
  struct Case {
    const char* what;
    SampledDataSnapshot snapshot;
    std::vector<Column> expected;
  };
  // "@@" separates the blocks, and each block brings its own header, unit line and data. The first
  // has two points of two channels, the second one point of one channel.
  const std::string two = Header(2, 2) + "mm,deg\n1,10\n2,20\n@@" + Header(1, 1) + "mm\n7";
  // Rules fixed by the table: a block gives a [sec] column followed by its data columns, except on
  // graph type 1. With axis type 0 the group is 0; with axis type 1 it is the block's number
  // counted from 1. The header's point count is an upper limit, so 3 of five lines are read, while
  // a count of 2,000,000,000 gives just the five values present. A line without its second field
  // leaves that column one value shorter than the first.
  std::vector<Case> cases = {
      {"two blocks, no axis type", Snap(two),
       {{"[sec]", 0, {0, kT}}, {"[mm]", 0, {1, 2}}, {"[deg]", 0, {10, 20}}, {"[sec]", 0, {0}}, {"[mm]", 0, {7}}}},
      {"two blocks, axis type 1", Snap(two, 0, 1),
       {{"[sec]", 1, {0, kT}}, {"[mm]", 1, {1, 2}}, {"[deg]", 1, {10, 20}}, {"[sec]", 2, {0}}, {"[mm]", 2, {7}}}},
      {"frequency graph: no time column", Snap(Header(2, 2) + "Hz,dB\n1,10\n2,20\n", 1),
       {{"[Hz]", 0, {1, 2}}, {"[dB]", 0, {10, 20}}}},
      {"a final line feed opens no line", Snap(Header(9, 1) + "mm\n1\n2\n"), {{"[sec]", 0, {0, kT}}, {"[mm]", 0, {1, 2}}}},
      {"P = 3 of five lines", Snap(Header(3, 1) + "mm\n1\n2\n3\n4\n5\n"),
       {{"[sec]", 0, {0, kT, 2 * kT}}, {"[mm]", 0, {1, 2, 3}}}},
      {"extra fields ignored, missing fields short", Snap(Header(3, 2) + "mm,\n1,10\n2,20,99\n3\n"),
       {{"[sec]", 0, {0, kT, 2 * kT}}, {"[mm]", 0, {1, 2, 3}}, {"", 0, {10, 20}}}},
      {"no channels: no [sec]", Snap(Header(1, 0) + "\n5\n"), {{"", 0, {0}}, {"", 0, {5}}}},
      {"CRLF and blanks", Snap("1,2,1,X,1,9\r\ni\r\nn\r\n mm \r\n1.5\r\n-2e1 \r\n"),
       {{"[sec]", 0, {0, kT}}, {"[mm]", 0, {1.5, -20}}}},
      {"a 2,000,000,000-point header over five lines", Snap(Header(2000000000, 1) + "mm\n1\n2\n3\n4\n5"),
       {{"[sec]", 0, {0, kT, 2 * kT, 3 * kT, 4 * kT}}, {"[mm]", 0, {1, 2, 3, 4, 5}}}},
  };
  for (const Case& c : cases) {
    const SampledDataParseResult r = ParseSampledData(c.snapshot);
    // The sizes are asserted before anything is indexed, so a failed parse ends the test instead
    // of reading past a column.
    ASSERT_EQ(r.nResult, 1) << c.what;
    const std::vector<Column> got = Columns(r);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].name, c.expected[k].name) << c.what << " column " << k;
      EXPECT_EQ(got[k].group, c.expected[k].group) << c.what << " column " << k;
      ASSERT_EQ(got[k].values.size(), c.expected[k].values.size()) << c.what << " column " << k;
      for (std::size_t i = 0; i < got[k].values.size(); ++i)
        EXPECT_DOUBLE_EQ(got[k].values[i], c.expected[k].values[i]) << c.what << " column " << k << " value " << i;
    }
  }
}

TEST(SampledData, LostMotionGroupsAndTimeMerge) {
  // Block 1: time and two data columns of 2 points; block 2: time and one of 4.
  const std::string text = Header(2, 2) + "mm,mm\n1,2\n3,4\n@@" + Header(4, 1) + "mm\n1\n2\n3\n4\n@@" + Header(1, 1) + "mm\n9\n";
  // Node type 102 with axis type 1 triggers the special grouping. Records before the merge: 3 from
  // block 1, 2 from block 2 and 2 from block 3, seven together.
  const SampledDataParseResult r = ParseSampledData(Snap(text, 0, 1, 102));
  ASSERT_EQ(r.nResult, 1);
  const std::vector<Column> got = Columns(r);
  // After the merge the order is: the shared time column at 0, block 1's data at 1 and 2, block
  // 2's data at 3, then block 3's time and data at 4 and 5. Block 3 therefore gets group 2 rather
  // than 3.
  ASSERT_EQ(got.size(), 6u) << "seven records less the merged time column";
  EXPECT_EQ(got[0].values.size(), 4u) << "the longer time column stays first";
  EXPECT_EQ(got[3].values, std::vector<double>({1, 2, 3, 4})) << "block 2's data moved down";
  EXPECT_EQ(got[3].group, 1) << "blocks 1 and 2 are group 1 for lost motion";
  EXPECT_EQ(got[5].group, 2);
}

TEST(SampledData, PeriodsTicksAndTriggers) {
  struct Case {
    const char* what;
    std::string text;
    SampledBlockSettings block;
    int ncImport;
    double period;
    int ticks;
    double firstTime;
  };
  // The period is n * m / 9000 seconds unless a setting overrides it, and the tick count is the
  // period times 9000, rounded. Examples: 2.5 ms gives 22.5, so 23 ticks; 0.0035 s gives 31.5, so
  // 32; 4 ms gives 36. The user period and the NC import both take the block's third value, in
  // milliseconds. Trigger 11 with the band shown starts time at -(11 - 1) periods.
  const std::vector<Case> cases = {
      {"n = 1, m = 1", Header(1, 1, 1, 1) + "mm\n0\n", {}, 0, 1.0 / 9000, 1, 0},
      {"model 1 whatever the header", Header(1, 1, 5, 7) + "mm\n0\n", {1, 0, 0, 0}, 0, 2.0 / 9000, 2, 0},
      {"below 1e-8 becomes 0.0035", Header(1, 1, 1, 0) + "mm\n0\n", {}, 0, 0.0035, 32, 0},
      {"user period", Header(1, 1) + "mm\n0\n", {0, 1, 2.5, 0}, 0, 0.0025, 23, 0},
      {"NC sampling import", Header(1, 1) + "mm\n0\n", {0, 0, 4.0, 0}, 1, 0.004, 36, 0},
      {"trigger 11 with the band shown", Header(12, 1, 1, 9, ",11,3") + "mm\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n",
       {0, 0, 0, 1}, 0, kT, 9, -10 * kT},
      {"trigger 11 without the band", Header(12, 1, 1, 9, ",11,3") + "mm\n0\n", {}, 0, kT, 9, 0},
  };
  for (const Case& c : cases) {
    SampledDataSnapshot s = Snap(c.text);
    // One settings entry for the one block of the text.
    s.blocks = {c.block};
    s.bNCSampImport = c.ncImport;
    const SampledDataParseResult r = ParseSampledData(s);
    ASSERT_EQ(r.nResult, 1) << c.what;
    EXPECT_DOUBLE_EQ(r.dPeriod, c.period) << c.what;
    EXPECT_EQ(r.nTickCount, c.ticks) << c.what;
    EXPECT_DOUBLE_EQ(r.columns[0]->pValue[0], c.firstTime) << c.what;
    // The trigger row with a negative start has twelve points, so index 10 exists there; the
    // one-point rows must not reach this read. The tolerance allows for rounding when the offset
    // is taken away again.
    if (c.firstTime < 0) {
      EXPECT_NEAR(r.columns[0]->pValue[10], 0.0, 1e-18) << c.what << ": the eleventh is 0";
    }
  }
  // The two numbers appended to the header arrive as nTriggerA and nTriggerB, and they are
  // reported even though no block settings are given.
  const SampledDataParseResult t = ParseSampledData(Snap(Header(1, 1, 1, 9, ",11,3") + "mm\n0\n"));
  ASSERT_EQ(t.blocks.size(), 1u);
  EXPECT_EQ(t.blocks[0].nTriggerA, 11);
  EXPECT_EQ(t.blocks[0].nTriggerB, 3);
  EXPECT_EQ(t.blocks[0].nCycleCode, 1);
  EXPECT_EQ(t.blocks[0].nInterval, 8);
}

TEST(SampledData, TickCountRoundsHalfAwayAndClamps) {
  struct Case {
    // The periods are in seconds at 9000 ticks per second. A half rounds away from zero on both
    // sides, and 1e6 s would be 9,000,000,000 ticks, more than a 32-bit int holds, so the result
    // is limited to the same magnitude for either sign.
    double period;
    int ticks;
  } cases[] = {{0.5 / 9000, 1}, {-0.5 / 9000, -1}, {1.49 / 9000, 1}, {1e6, kMaxTickCount}, {-1e6, -kMaxTickCount}};
  for (const Case& c : cases) EXPECT_EQ(SamplingTickCount(c.period), c.ticks) << c.period;
}

TEST(SampledData, BoundsAndFailures) {
  // 40 unit fields and 40 data fields keep 32 of each.
  std::string units, line;
  // The comma operator extends both strings in one pass: units becomes u0,u1,...,u39 and line
  // becomes forty ones.
  for (int i = 0; i < 40; ++i) units += (i ? ",u" : "u") + std::to_string(i), line += (i ? ",1" : "1");
  const SampledDataParseResult wide = ParseSampledData(Snap(Header(1, 40) + units + "\n" + line + "\n"));
  ASSERT_EQ(wide.nResult, 1);
  EXPECT_EQ(wide.columns.size(), 33u) << "the time column and 32 data columns";
  EXPECT_EQ(wide.blocks[0].units.size(), 32);
  // Column 0 is time, so column 32 holds the 32nd unit. Counting from u0 that is u31; u32 to u39
  // are dropped.
  EXPECT_EQ(wide.columns[32]->strName, QStringLiteral("[u31]"));

  // A refused header must leave no half-built columns behind and must give the caller a warning
  // text to show.
  const SampledDataParseResult negative = ParseSampledData(Snap(Header(-1, 1) + "mm\n1\n"));
  EXPECT_EQ(negative.nResult, 0) << "a negative count fails";
  EXPECT_TRUE(negative.columns.isEmpty());
  EXPECT_FALSE(negative.strWarning.isEmpty());

  EXPECT_EQ(ParseSampledData(Snap("")).nResult, 0) << "no text";

  // A circle of an ROZ-import project needs three columns.
  SampledDataSnapshot circle = Snap(Header(1, 1) + "mm\n1\n", 2);
  // Too few columns is not a parse error here: the result stays 1 with an empty column list.
  // Clearing the flag on the same snapshot brings back the time column and the one data column.
  circle.bAtsProject = 1;
  const SampledDataParseResult none = ParseSampledData(circle);
  EXPECT_EQ(none.nResult, 1);
  EXPECT_TRUE(none.columns.isEmpty());
  circle.bAtsProject = 0;
  EXPECT_EQ(ParseSampledData(circle).columns.size(), 2);
}

TEST(SampledData, FieldsReadAsAtofReadsThem) {
  // Every field as the C library's atof reads it, whichever road it takes.
  const char* fields[] = {"1.5",   "+1.5", " 2",     "0x10",  "1e400", "-1e400", "1e-400", "1.5abc", "inf",
                          "-nan",  ".5",   "5.",    "1e",    "-0",    "",      "abc",    "\t7 ",   "1e5\r",
                          "4294967297", "123456789012345678901234567890", "2.2250738585072014e-308"};
  for (const char* field : fields) {
    // The second field is a plain 9, which shows that an odd first field neither swallows the
    // comma nor shifts the column after it. An empty or unreadable field still adds one value.
    const std::string line = std::string(field) + ",9";
    QList<_stCurveTempData*> columns;
    ParseCsvDataLine(line.c_str(), 5, columns, 1, 0, 4);
    ASSERT_EQ(columns.size(), 2) << field;
    ASSERT_EQ(columns[0]->nCount, 1) << field;
    const double want = platform::AtofC(field);
    const double got = columns[0]->pValue[0];
    // NaN is unequal to itself, which is how it is recognised. Its bits are not compared, since
    // several bit patterns are NaN.
    if (want != want) {
      EXPECT_NE(got, got) << field;
    } else {
      // A bitwise comparison, because == would accept 0 for "-0" and EXPECT_DOUBLE_EQ would accept
      // a neighbouring value.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << field << ": " << got << " vs " << want;
    }
    EXPECT_DOUBLE_EQ(columns[1]->pValue[0], 9.0) << field;
    // This direct call leaves the columns with the caller. The value array goes first, because it
    // can no longer be reached once its record is deleted.
    for (_stCurveTempData* c : columns) delete[] c->pValue, delete c;
  }
}

TEST(SampledData, StoredLengthWithoutTerminator) {
  // The number at the end of the block stops at the stored length.
  const std::string text = Header(2, 1) + "mm\n1\n23456";
  SampledDataParseResult r;
  // The length passed is three short, so the block ends after "23" while "456" still follows in
  // memory. A reader that ran on to the terminator would return 23456.
  ASSERT_EQ(ParseSampledBlock(Snap(""), text.data(), static_cast<int>(text.size()) - 3, 1, r), 1);
  ASSERT_EQ(r.columns.size(), 2);
  EXPECT_EQ(r.columns[1]->nCount, 2);
  EXPECT_DOUBLE_EQ(r.columns[1]->pValue[1], 23.0);
}

TEST(SampledData, NumbersInTheCLocaleUnderGerman) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied before the next setlocale call, which may overwrite the string the pointer
  // refers to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // With a decimal comma in force, a locale-dependent read would stop at the point in 1.25, and
  // could take "2,5" as one number. The expected fields are 1.25, 2 and 5, the last being ignored
  // because the header announces two channels.
  const SampledDataParseResult r = ParseSampledData(Snap(Header(1, 2) + "mm,mm\n1.25,2,5\n"));
  // The locale is process-wide, so it is put back before the first ASSERT, which could leave the
  // test early and hand German numbers to later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_EQ(r.nResult, 1);
  EXPECT_DOUBLE_EQ(r.columns[1]->pValue[0], 1.25);
  EXPECT_DOUBLE_EQ(r.columns[2]->pValue[0], 2.0);
}

// ---------------------------------------------------------------- the container over a node

TEST_F(ContainerTest, ParseTellsTheNode) {
  // n = 2 and m = 4 make 2 * 4 = 8 ticks, hence a period of 8/9000 s. The units end up in the
  // node's channel settings in their bracketed form.
  MakeNode(2, Header(3, 2, 2, 4, "7,2") + "mm,deg\n1,10\n2,20\n3,30\n");
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  EXPECT_EQ(logic_.GetCurveSrcArray().size(), 3);
  int a = 0, b = 0, count = 0;
  node_->GetTriggerInfo(a, b, count, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(logic_.GetSamplingTickCount(), 8);
  EXPECT_DOUBLE_EQ(logic_.GetSamplingPeriod(), 8.0 / 9000);
  EXPECT_EQ(node_->Common().ChannelSettings[1].SampleUnit, QStringLiteral("[deg]"));
}

TEST_F(ContainerTest, NoTextFailsAndLeavesTheArrayEmpty) {
  MakeNode(1, "");
  // Takes the data pointer and the length away together, so the parse meets a node with no text at
  // all rather than an empty string.
  node_->Common().SampledData = nullptr;
  node_->Common().SampledDataLength = 0;
  EXPECT_EQ(logic_.ParseDataCSV(), 0);
  EXPECT_TRUE(logic_.GetCurveSrcArray().isEmpty());
  EXPECT_EQ(logic_.ResetStandardCurveDrawData(0), 0) << "an empty source array builds nothing";
  EXPECT_EQ(model_.GetCurveCount(), 0);
}

TEST_F(ContainerTest, StandardDrawDataPadsAndDrops) {
  // Column 1 is 5 values short of the time column (padded), column 2 is 10
  // short (dropped), column 3 is whole.
  std::string text = Header(1000, 3) + "mm,mm,mm\n";
  // The first field is present on all 1000 lines, the second on 995 and the third on 990. The
  // fields are left off the end of the line, so the columns really are shorter instead of holding
  // zeros.
  for (int k = 0; k < 1000; ++k) {
    text += std::to_string(k);
    if (k < 995) text += "," + std::to_string(-k);
    if (k < 990) text += ",5";
    text += "\n";
  }
  MakeNode(3, text);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  // The dropped curve keeps its slot as a null pointer, so curve indexes still match channel
  // indexes and callers must check for null.
  ASSERT_EQ(model_.GetCurveCount(), 3);
  ASSERT_NE(model_.GetCurveAt(0), nullptr);
  ASSERT_NE(model_.GetCurveAt(1), nullptr);
  EXPECT_EQ(model_.GetCurveAt(2), nullptr) << "990 of 1000 is dropped";
  const CCurve* padded = model_.GetCurveAt(1);
  ASSERT_EQ(padded->m_YArray.GetSize(), 1000);
  EXPECT_DOUBLE_EQ(padded->m_YArray[994], -994.0);
  EXPECT_DOUBLE_EQ(padded->m_YArray[999], -994.0) << "the last converted value repeats";
  EXPECT_DOUBLE_EQ(padded->m_XArray[999], 999 * kT);
  // The curve's name comes from its horizontal column, here time, while the vertical unit is shown
  // without brackets.
  EXPECT_EQ(padded->m_strName, QStringLiteral("[sec]"));
  EXPECT_EQ(padded->m_strYUnit, QStringLiteral("mm")) << "the unit rule of no conversion";
}

TEST_F(ContainerTest, RebuildsReuseTheArraysTheWindowGivesBack) {
  MakeNode(2, Header(4, 2) + "mm,mm\n1,10\n2,20\n3,30\n4,40\n");
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  // The address is kept to follow which buffer a rebuild writes to. Two sets alternate: the second
  // rebuild must not overwrite the set on display, and the third gets the first set back.
  const double* firstY = model_.GetCurveAt(1)->m_YArray.GetData();
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  EXPECT_NE(model_.GetCurveAt(1)->m_YArray.GetData(), firstY) << "the first arrays are still shown while the next are built";
  Curve(1).DealType = 18955;  // the third rebuild fills the first arrays again
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  const CCurve* velocity = model_.GetCurveAt(1);
  EXPECT_EQ(velocity->m_YArray.GetData(), firstY);
  ASSERT_EQ(velocity->m_YArray.GetSize(), 4);
  // The channel rises by 10 mm per sample, and a sample counts as 8 ticks, or 8/9 ms. 10 * 60000 /
  // (8/9) gives 675,000 mm/min.
  const double perMinute = 10 * 60000.0 / (8.0 / 9.0);  // 9 ticks run as 8 in the library
  EXPECT_DOUBLE_EQ(velocity->m_YArray[0], perMinute);
  // Four positions give three differences; the fourth value repeats the third so that the curve
  // keeps the length of its time column.
  EXPECT_DOUBLE_EQ(velocity->m_YArray[3], perMinute) << "padded";
  // The time axis still uses the full 9 ticks per sample, unlike the velocity above.
  EXPECT_DOUBLE_EQ(velocity->m_XArray[3], 3 * kT);

  // A new parse of more points frees what was kept; the next rebuild shows all.
  logic_.DeleteCurveSrcData(logic_.GetCurveSrcArray());
  // Six points do not fit arrays made for four, so this rebuild also shows that no buffer of the
  // old size is written to. The source columns are released before the node receives its new text.
  const std::string longer = Header(6, 2) + "mm,mm\n1,1\n2,2\n3,3\n4,4\n5,5\n6,6\n";
  node_->SetSampledData(longer.data(), static_cast<int>(longer.size()));
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  ASSERT_EQ(model_.GetCurveAt(0)->m_YArray.GetSize(), 6);
  EXPECT_DOUBLE_EQ(model_.GetCurveAt(0)->m_YArray[5], 6.0);
}

TEST_F(ContainerTest, ResultLongerThanItsTimeColumnContinuesAtStepT) {
  MakeNode(1, Header(4, 1) + "mm\n1\n2\n3\n4\n");
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  // Shortening nCount makes the time column look cut off while the data column keeps four values.
  // The missing times are expected to continue at the sampling period, not to repeat or to shorten
  // the curve.
  logic_.GetCurveSrcArray()[0]->nCount = 2;  // a time column two values short of its data column
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  const CCurve* curve = model_.GetCurveAt(0);
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->m_XArray.GetSize(), 4);
  EXPECT_DOUBLE_EQ(curve->m_XArray[2], 2 * kT);
  EXPECT_DOUBLE_EQ(curve->m_XArray[3], 3 * kT);
}

TEST_F(ContainerTest, SourceIndexOfChannels) {
  // No parse is run: the index follows from the node's settings alone. Column 0 is time, so
  // channel 4 is column 4 + 1 = 5, and a negative channel gives -1.
  MakeNode(6, Header(1, 6) + "mm,mm,mm,mm,mm,mm\n1,2,3,4,5,6\n");
  node_->Common().ChannelSettings[4].NCChannelNo = 4;
  EXPECT_EQ(logic_.GetCurveSrcDataIndex(4, nullptr, nullptr), 5) << "NC channel 4 in column 5";
  EXPECT_EQ(logic_.GetCurveSrcDataIndex(0, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(logic_.GetCurveSrcDataIndex(-1, nullptr, nullptr), -1);
}

TEST_F(ContainerTest, ReservedCopiesAreWholeAndNegatedWhenReversed) {
  MakeNode(1, Header(3, 1) + "mm\n1\n2\n3\n");
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  _stCurveSrcData copy;
  // The last two arguments are the number of copies and the index of this one. A count of 0 and an
  // index equal to the count are both refused, so 3 and 2 is the last valid pair. The second
  // argument counts data columns, so 0 is [mm] and not time.
  EXPECT_EQ(logic_.SetCurveReserve(_stNodeMsg{}, 0, &copy, 0, 0), 0);
  EXPECT_EQ(logic_.SetCurveReserve(_stNodeMsg{}, 0, &copy, 3, 3), 0);
  EXPECT_EQ(logic_.SetCurveReserve(_stNodeMsg{}, 5, &copy, 3, 2), 0) << "no such column";
  ASSERT_EQ(logic_.SetCurveReserve(_stNodeMsg{}, 0, &copy, 3, 2), 1);
  ASSERT_EQ(copy.nCount, 3);
  EXPECT_DOUBLE_EQ(copy.pValue[2], 3.0);
  EXPECT_EQ(copy.strName, QStringLiteral("[mm]"));
  // Reversal is read from the time curve's settings and applied to the copy, so the same call now
  // gives -3 where it gave 3 before.
  node_->GetCurveSettings(CURVE_TIME)->CurveReverseSettings[0] = 1;
  ASSERT_EQ(logic_.SetCurveReserve(_stNodeMsg{}, 0, &copy, 1, 0), 1);
  EXPECT_DOUBLE_EQ(copy.pValue[2], -3.0);
  EXPECT_DOUBLE_EQ(logic_.GetCurveSrcArray()[1]->pValue[2], 3.0) << "the source column stays";
}

TEST_F(ContainerTest, ReservedCopiesOfMillionPointColumnsAreNotCut) {
  // Three 1,000,000-point channels: a share of the data manager's 20 MiB
  // area would hold only 873,813 values each.
  std::string text = Header(1000000, 3) + "mm,mm,mm\n";
  // A line such as "1,2,3" with its line feed is 6 bytes; reserving them at once avoids repeated
  // reallocation over a million appends.
  text.reserve(text.size() + 1000000 * 6);
  for (int k = 0; k < 1000000; ++k) text += "1,2,3\n";
  MakeNode(3, text);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  _stCurveSrcData copies[3];
  for (int j = 0; j < 3; ++j) ASSERT_EQ(logic_.SetCurveReserve(_stNodeMsg{}, j, &copies[j], 3, j), 1);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(copies[j].nCount, 1000000) << j;
  EXPECT_DOUBLE_EQ(copies[2].pValue[999999], 3.0);

  // Their resultant velocity is shown: 999,999 values and the pad.
  _stSingleCurveSetting& curve = Curve(0);
  curve.DealType = 18998;
  // The three channels combined into one resultant. They hold constant values, so each difference
  // is 0 and so is the velocity.
  curve.ChannelNo1 = 0, curve.ChannelNo2 = 1, curve.ChannelNo3 = 2;
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  const CCurve* shown = model_.GetCurveAt(0);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->m_YArray.GetSize(), 1000000);
  EXPECT_DOUBLE_EQ(shown->m_YArray[999999], shown->m_YArray[999998]);
  EXPECT_DOUBLE_EQ(shown->m_YArray[0], 0.0) << "the positions stand still";
  EXPECT_EQ(shown->m_strYUnit, QStringLiteral("mm/min"));
}

}  // namespace

namespace {

using graphtest::ContainerTest;

TEST_F(ContainerTest, FrequencyResponseWindowsTakeTwoRecordsEach) {
  // Node type 103 with one shared frequency column followed by two pairs of dB and deg. The first
  // window takes records 1 and 2, the second records 3 and 4, and both use record 0 as their
  // horizontal axis.
  MakeNode(5, graphtest::Header(2, 5) + "Hz,dB,deg,dB,deg\n10,1,2,3,4\n20,5,6,7,8\n", 103);
  logic_.SetGraphType(kGraphTypeFrequency);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  ASSERT_EQ(logic_.GetCurveSrcArray().size(), 5) << "no time column";
  EXPECT_EQ(logic_.ResetCurveDrawData(0), 0) << "fewer than two graph windows";
  // The model is declared before the window because the window is constructed from it.
  CCurveCtrlModel second;
  CCurveCtrlGraphWindow secondWindow(second);
  logic_.SetGraphWindows({&window_, &secondWindow});
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  ASSERT_EQ(model_.GetCurveCount(), 2);
  ASSERT_EQ(second.GetCurveCount(), 2);
  // Second data line, third field: 20,5,6 gives 6, the deg record of the first pair.
  EXPECT_DOUBLE_EQ(model_.GetCurveAt(1)->m_YArray[1], 6.0);
  EXPECT_DOUBLE_EQ(second.GetCurveAt(0)->m_XArray[1], 20.0);
  EXPECT_DOUBLE_EQ(second.GetCurveAt(1)->m_YArray[0], 4.0);
  // The brackets stay in the unit here, unlike on the time graph, where [mm] is shown as mm.
  EXPECT_EQ(second.GetCurveAt(0)->m_strYUnit, QStringLiteral("[dB]"));
}

}  // namespace

namespace {

TEST(SourceIndex, ColumnsOfTwoComparedNodes) {
  _stNcSysInfo nc;
  auto compare = comparetest::MakeCompareNode(&nc);
  const _stNodeMsg a{5, 4, 1}, b{6, 4, 1};
  compare->AddNodeKey(a);
  compare->AddNodeKey(b);
  // Channels are appended node by node, and each one records its source node and its index there;
  // the lookup needs both, since the two nodes use the same indexes 0 to 2.
  for (const _stNodeMsg& source : {a, b}) {
    for (int k = 0; k < 3; ++k) {
      _stChannelSetting c = nodetest::Channel(1, "X", 0);
      c.SrcNodeMsg = source;
      c.SrcChannelIndex = k;
      compare->Common().ChannelSettings.append(c);
    }
  }
  CGraphContainerLogic logic;
  logic.SetNode(compare.get(), _stNodeMsg{0, 9, 1});
  struct Case {
    _stNodeMsg node;
    int channel, column, group;
  } cases[] = {{a, 0, 1, 0}, {a, 2, 3, 0}, {b, 0, 5, 4}, {b, 1, 6, 4}, {b, 2, 7, 4}};
  // Each source node takes a time column plus three data columns: node 5 covers columns 0 to 3 and
  // node 6 covers 4 to 7. Channel 1 of node 6 is therefore 4 + 1 + 1 = 6, and the group returned
  // is the index of that node's time column.
  for (const Case& c : cases) {
    // Starts at a value that is no valid group, so a call that leaves it unwritten is noticed.
    int group = -9;
    EXPECT_EQ(logic.GetCurveSrcDataIndex(c.channel, &group, &c.node), c.column) << c.node.DataID << " " << c.channel;
    EXPECT_EQ(group, c.group) << c.node.DataID << " " << c.channel;
  }
  EXPECT_EQ(logic.GetCurveSrcDataIndex(0, nullptr, nullptr), -1) << "a compare node needs the identity";
}

}  // namespace
