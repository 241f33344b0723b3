// The node attribute table without a widget: rows, formats and heights,
// the split of long program lines, the layout and the copy text.

#include "GridModel.h"
#include "TextValueUtils.h"
#include "attribute/NodeAttributeModel.h"

#include <lang/language_resource.h>

#include <gtest/gtest.h>

namespace {

using namespace nodeattribute;

// Expected labels come from the same resource as the table's, so the tests compare numbers of
// texts and not their wording.
QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// 7 pixels a character, as a fixed-width font.
int SevenPixels(const QString& text) { return 7 * static_cast<int>(text.size()); }

class NodeAttribute : public testing::Test {
 protected:
  NodeAttribute() {
    model.textWidth = SevenPixels;
    // The width is read when rows are inserted, not kept by SetupGrid; the tests below change it
    // afterwards and get the new split.
    model.gridWidth = 500;
    model.SetupGrid();
  }

  // Adjusts and fills as the dialog does; the adjusted program.
  QString Fill(bool sampled, QStringList samples, QList<double> periods, QString program) {
    // AdjustData changes its arguments in place, so it must run before the grid and the copy text
    // are filled. The lists are Fill's own copies, and the caller's stay as they were.
    AdjustData(sampled, samples, periods, program);
    model.SetList(samples, periods, program);
    copy = SetCopyStr(sampled, samples, periods, program);
    return program;
  }

  QStringList Column(int col) const {
    QStringList texts;
    for (int r = 0; r < grid.GetRowCount(); ++r) texts << grid.GetItemText(r, col);
    return texts;
  }

  // Declared before the model, which is bound to it on construction.
  CGridModel grid;
  CNodeAttributeModel model{grid};
  QString copy;
};

// The third sample contains a line break on purpose: the table marks that cell as wrapped, and the
// copy text joins it into "Start at once".
const QStringList kFourSamples = {QStringLiteral("10 s"), QStringLiteral("0.8 ms"), QStringLiteral("Start\r\nat once"),
                                  QStringLiteral("Time over")};

// For sampled data the program is emptied, and each import period adds a set of four rows: blank,
// heading, frequency and period.
TEST_F(NodeAttribute, SampledDataNodeWithTwoImportSets) {
  const QString program = Fill(true, kFourSamples, {1.0, 0.3333}, QStringLiteral("G28 X0\nM30\n"));
  EXPECT_TRUE(program.isEmpty());
  // Title, sampling heading, four samples, two sets of four rows, the empty merged row.
  ASSERT_EQ(grid.GetRowCount(), 1 + 1 + 4 + 8 + 1);
  EXPECT_EQ(grid.GetItemText(0, 0), Text(17866));
  EXPECT_EQ(grid.GetItemFormat(0, 1), kFormatTitle);
  EXPECT_EQ(grid.GetItemText(5, 0), Text(17863));
  EXPECT_EQ(grid.GetItemText(5, 1), QStringLiteral("Time over"));
  EXPECT_EQ(grid.GetItemFormat(4, 1), kFormatWrapped);
  EXPECT_EQ(grid.GetItemFormat(3, 1), kFormatPlain);
  const QStringList values = Column(1);
  // The period 0.3333 gives 1000 / 0.3333 = 3000.30, shown as "3000.3", and is itself shown as
  // "0.3".
  EXPECT_EQ(values.mid(6, 8), (QStringList{QString(), QString(), QStringLiteral("1000.0"), QStringLiteral("1.0"), QString(), QString(),
                                             QStringLiteral("3000.3"), QStringLiteral("0.3")}));
  // Sets start at row 6 and take four rows, so the second one starts at 10 and has its numbered
  // heading at 11.
  EXPECT_EQ(grid.GetItemText(11, 0), FillFields(Text(17869), {QStringLiteral("2")}));
  for (int r = 0; r < 14; ++r) EXPECT_EQ(grid.GetRowHeight(r), kRowHeight) << r;
  // Only the empty merged row follows.
  const int last = grid.GetRowCount() - 1;
  EXPECT_TRUE(grid.GetItemText(last, 0).isEmpty());
  EXPECT_EQ(grid.BlockOf(last, 0).second, CCellID(last, 1));
  // It fills the rest of the grid, or has height 0 when the rows overflow.
  const int total = grid.GetVirtualHeight();
  // The result tells whether the rows overflow the height. With room to spare, the last row grows
  // until the total is 2 pixels short of the height given.
  EXPECT_FALSE(model.ApplyLayout(1000, total + 100, true));
  EXPECT_EQ(grid.GetVirtualHeight(), total + 100 - 2);
  EXPECT_EQ(grid.GetColumnWidth(0), 382);
  EXPECT_EQ(grid.GetColumnWidth(1), 618);
  EXPECT_TRUE(model.ApplyLayout(1000, 100, true));
  EXPECT_EQ(grid.GetRowHeight(last), 0);
  // Only the second column gives up width for the scroll bar; the first keeps its 382.
  EXPECT_EQ(grid.GetColumnWidth(1), 618 - kScrollBarWidth);
  // The samples alone account for four line breaks. Two periods add six more, and the last line
  // ends without one.
  EXPECT_EQ(copy.count(u'\n'), 4 + 1 + 5);
  EXPECT_TRUE(copy.endsWith(Text(17871) + QStringLiteral(":0.3")));
  EXPECT_TRUE(copy.contains(QStringLiteral("  ") + Text(17862) + QStringLiteral(":Start at once\n")));
}

// Without sampled data the fourth sample is dropped, so row 5 is the blank line that begins the
// program. The program's final line break goes too, and its later lines are indented by two
// spaces.
TEST_F(NodeAttribute, ANodeWithoutSampledDataShowsItsProgram) {
  const QString program = Fill(false, kFourSamples, {}, QStringLiteral("G28 X0\nM30\n"));
  // Title, heading, three samples, then the blank line and the program.
  EXPECT_EQ(grid.GetItemText(4, 0), Text(17862));
  EXPECT_EQ(grid.GetItemText(5, 0), QString());
  EXPECT_EQ(grid.GetRowHeight(5), kProgramRowHeight);
  EXPECT_EQ(grid.GetItemFormat(6, 0), kFormatProgram);
  EXPECT_EQ(grid.GetCell(6, 1)->m_bNoBottomEdge, 1);
  const QString expected = u'\n' + Text(17634).replace(QStringLiteral("%s"), QStringLiteral("G28 X0\n  M30"));
  EXPECT_EQ(program, expected);
  EXPECT_TRUE(copy.endsWith(u'\n' + expected));
  EXPECT_FALSE(copy.contains(Text(17863)));
  // The first mid removes the leading line break, the second the first line, which has no indent.
  for (const QString& line : program.mid(1).split(u'\n').mid(1)) EXPECT_TRUE(line.startsWith(QStringLiteral("  "))) << line.toStdString();
}

// The frequency is 1000 / period with one decimal, cut and not rounded: 1000 / 2.3 = 434.78 gives
// "434.7". A period of 0 must give "0.0" instead of a division.
TEST_F(NodeAttribute, FrequencyAndPeriodTexts) {
  struct Case {
    double period;
    const char16_t* frequency;
    const char16_t* shown;
  };
  for (const Case& c : {Case{0.0, u"0.0", u"0.0"}, Case{1.0, u"1000.0", u"1.0"}, Case{0.3333, u"3000.3", u"0.3"},
                        Case{2.3, u"434.7", u"2.3"}, Case{-0.5, u"-2000.0", u"-0.5"}}) {
    EXPECT_EQ(FrequencyText(c.period), QString::fromUtf16(c.frequency)) << c.period;
    EXPECT_EQ(PeriodText(c.period), QString::fromUtf16(c.shown)) << c.period;
  }
}

TEST_F(NodeAttribute, LongProgramLinesAreSplit) {
  model.gridWidth = 150;  // 135 pixels: 19 characters a row
  // Thirty characters stay in one row although 30 x 7 = 210 pixels exceed the 135 available.
  // SetProgram splits only from 31 on.
  model.SetProgram(GV_ITEM{}, QString(30, u'A'));
  EXPECT_EQ(grid.GetRowCount(), 1);
  model.SetupGrid();
  model.SetProgram(GV_ITEM{}, QString(31, u'A'));
  EXPECT_EQ(grid.GetRowCount(), 2);
  model.SetupGrid();
  model.gridWidth = 500;
  const QString long100 = QString(100, u'B');
  // By width 64 characters would fit (450 / 7), but a row takes at most 60.
  model.InsertLongToGrid(GV_ITEM{}, long100);
  // 500 x 9/10 = 450 pixels: 60 characters first, then "  " + 40.
  ASSERT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(grid.GetItemText(0, 0), QString(60, u'B'));
  EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("  ") + QString(40, u'B'));
  model.SetupGrid();
  model.gridWidth = 150;  // 135 pixels: 19 characters a row
  model.InsertLongToGrid(GV_ITEM{}, QString(31, u'C'));
  QString joined;
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    const QString part = grid.GetItemText(r, 0);
    EXPECT_LE(part.size(), 60);
    if (r > 0) {
      EXPECT_TRUE(part.startsWith(QStringLiteral("  ")));
    }
    // Without the two-space indent of the later rows the parts must join to the input, so no
    // character is lost or doubled at a split.
    joined += r > 0 ? part.mid(2) : part;
  }
  EXPECT_EQ(joined, QString(31, u'C'));
  // A grid too narrow for one character still ends, one character a row.
  model.SetupGrid();
  // Here 5 x 9/10 leaves 4 pixels, less than one character. Each row must still take one, or the
  // split would never finish.
  model.gridWidth = 5;
  model.InsertLongToGrid(GV_ITEM{}, QString(40, u'D'));
  EXPECT_EQ(grid.GetRowCount(), 40);
  EXPECT_EQ(grid.GetItemText(39, 0), QStringLiteral("  D"));
}

TEST_F(NodeAttribute, NoCopyTextEndsInALineBreak) {
  EXPECT_EQ(SetCopyStr(true, kFourSamples, {}, QString()).count(u'\n'), 4);
  EXPECT_FALSE(SetCopyStr(true, {}, {}, QString()).endsWith(u'\n'));
  EXPECT_FALSE(SetCopyStr(true, {}, {5.0}, QString()).endsWith(u'\n'));
  QStringList samples = kFourSamples;
  QList<double> periods;
  // The second round starts with the samples already cut to three, so the size check at the end
  // also shows that adjusting again removes nothing more.
  for (const QString& text : {QStringLiteral("M30\n\n"), QString()}) {
    QString program = text;
    AdjustData(false, samples, periods, program);
    EXPECT_FALSE(SetCopyStr(false, samples, periods, program).endsWith(u'\n')) << text.toStdString();
    EXPECT_FALSE(program.endsWith(u' ')) << text.toStdString();
  }
  EXPECT_EQ(samples.size(), 3);
}

TEST_F(NodeAttribute, SampleDataIntoExistingRowsOnly) {
  // Right after the grid is made it has no rows: only the copy text changes.
  model.SetDataToList(kFourSamples);
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(SampleCopyText(kFourSamples).count(u'\n'), 4);
  EXPECT_TRUE(SampleCopyText(kFourSamples).contains(QStringLiteral("Start at once")));
  // Five rows hold a heading and four samples, which puts sample 2 in row 3. Its format stays 0
  // despite the line break, unlike the wrapped format that SetList gives it.
  for (int i = 0; i < 5; ++i) grid.InsertRowAt(QString(), kRowHeight);
  model.SetDataToList(kFourSamples);
  EXPECT_EQ(grid.GetItemText(0, 1), Text(17867));
  EXPECT_EQ(grid.GetItemText(3, 1), kFourSamples[2]);
  EXPECT_EQ(grid.GetItemFormat(3, 1), 0u);
}

}  // namespace
