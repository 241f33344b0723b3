// The watched-parameter dialog's logic: columns by language and axis kind,
// red cells, the tidy rule of OK, the help lines by drive type, page and
// spindle, and the rows the help table must hold.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "MeasureWatchDataModel.h"
#include "SamplingFakes.h"
#include "SamplingSettingTables.h"
#include "testsupport/test_support.h"

namespace {

using adjustmng::CMeasureWatchDataModel;
using samplingfake::Text;
using samplingfake::WatchEntry;

// Drives the watched-parameter dialog model without a window. The fixture holds two entries, a
// fake host and the model opened on them; a test adjusts the record or host, opens the model, then
// acts through cell edits, selections and page changes. Results are read back from the model, from
// the record that OK writes into, and from the update flags the host collects. The last test
// checks the static help table directly, which the help-line tests rely on.
class WatchParams : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KYR_PROGRAM_DIR", kyrtest::ProgramDir().c_str(), 1);
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
    // The four texts are rows 0 to 3 of an entry's column, and entry i is shown in column i + 1.
    // So row 2 of column 1 reads "50", and row 3 of column 2 reads "2".
    record_.WatchList = {WatchEntry(2, "X", 0, 12, {"9", "1", "50", "2"}),
                         WatchEntry(-1, "S1", -1, 10, {"1", "1", "2", "2"})};
  }
  CMeasureWatchDataModel& Open() {
    // A second call destroys the previous model, so references from an earlier Open dangle; use
    // the newest one or model_.
    model_ = std::make_unique<CMeasureWatchDataModel>(host_);
    model_->m_pMeasureData = &record_;
    model_->OnInitDialog();
    return *model_;
  }
  static QStringList HelpLines(const CMeasureWatchDataModel& m) {
    QStringList lines = m.HelpText().split(QStringLiteral("\r\n"));
    // Text ending in a line break splits into one extra empty string, and empty text splits into a
    // single one. Dropping it makes the list size equal the number of help rows, 0 for empty help.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }

  // Declared before model_, so it is destroyed after the model that points to it.
  _stMeasurementCommonData record_;
  samplingfake::FakeHost host_;
  std::unique_ptr<CMeasureWatchDataModel> model_;
};

TEST_F(WatchParams, NoEntriesShowTheTitleColumnOnlyAndReportNoChange) {
  record_.WatchList.clear();
  CMeasureWatchDataModel& m = Open();
  ASSERT_EQ(m.Columns().size(), 1);
  EXPECT_EQ(m.Columns()[0].title, Text(16806));
  EXPECT_TRUE(m.HelpText().isEmpty());
  EXPECT_EQ(m.OnOK(), adjustmng::kIdOk);
  EXPECT_EQ(host_.monitorUpdates, std::vector<int>{0});
}

TEST_F(WatchParams, ColumnsByLanguageAndAxisKind) {
  host_.mask = 0x2;
  for (const auto& [language, width] : {std::pair{9, 190}, {18, 160}, {17, 140}, {4, 140}}) {
    host_.language = language;
    CMeasureWatchDataModel& m = Open();
    EXPECT_EQ(m.Columns()[0].width, width) << language;
  }
  // The model left from the loop's last pass, language 4, is examined here.
  const auto& columns = model_->Columns();
  ASSERT_EQ(columns.size(), 3);
  EXPECT_EQ(columns[1].title, QStringLiteral("$2(SUB)-X"));
  EXPECT_EQ(columns[2].title, QStringLiteral("S1"));
  EXPECT_EQ(columns[1].width, 80);
  EXPECT_EQ(model_->CellText(1, 0), Text(16658));
  EXPECT_EQ(model_->CellText(2, 1), QStringLiteral("50"));
}

TEST_F(WatchParams, OkStoresTidyValues) {
  CMeasureWatchDataModel& m = Open();
  // Tidying drops a plus sign and leading zeros and turns an empty text or a lone sign into "0",
  // but keeps decimals as typed: "-3.50" does not become "-3.5".
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"+5", "5"}, {"-0", "0"}, {"", "0"}, {"-", "0"}, {"+", "0"}, {"007", "7"}, {"-3.50", "-3.50"}};
  for (const auto& c : cases) {
    m.OnCellEdited(0, 1, c.typed);
    m.OnOK();
    EXPECT_EQ(record_.WatchList[0].WatchValues2.UICreateVersion, QString(c.stored)) << c.typed;
  }
  // No number at all leaves the value to be written as it was.
  m.OnCellEdited(3, 2, QStringLiteral("1;2"));
  m.OnOK();
  EXPECT_EQ(record_.WatchList[1].WatchValues2.CoreChangeVersion, QStringLiteral("2"));
  EXPECT_EQ(record_.WatchList[1].WatchValues1.CoreChangeVersion, QStringLiteral("2"));
  // The last edit changed nothing in entry 1, but entry 0 now holds "-3.50" against its initial
  // "9", and OK still reports 1.
  EXPECT_EQ(host_.monitorUpdates.back(), 1);
}

TEST_F(WatchParams, ACellIsRedExactlyWhileItDiffersFromTheNc) {
  record_.WatchList[0].WatchValues2.UIChangeVersion = "4";  // to be written differs already
  CMeasureWatchDataModel& m = Open();
  EXPECT_EQ(m.CellText(1, 1), QStringLiteral("4"));
  EXPECT_EQ(m.CellColour(1, 1), adjustmng::kWatchChangedColour);
  EXPECT_EQ(m.CellColour(0, 1), adjustmng::kWatchPlainColour);
  m.OnCellEdited(0, 1, QStringLiteral("10"));
  EXPECT_EQ(m.CellColour(0, 1), adjustmng::kWatchChangedColour);
  EXPECT_EQ(m.m_bChanged, 1);
  m.OnCellEdited(0, 1, QStringLiteral("9"));
  EXPECT_EQ(m.CellColour(0, 1), adjustmng::kWatchPlainColour);
  // The NC holds 1 and the value to be written was 4 at opening. Typing 1 clears the red, so the
  // comparison is with the NC's value and not with the one the dialog opened with.
  m.OnCellEdited(1, 1, QStringLiteral("1"));
  EXPECT_EQ(m.CellColour(1, 1), adjustmng::kWatchPlainColour);
  EXPECT_EQ(m.CellColour(0, 0), adjustmng::kWatchPlainColour);
}

TEST_F(WatchParams, ScaleRowsHideTheRadiosAndEmptyTheHelp) {
  CMeasureWatchDataModel& m = Open();
  EXPECT_EQ(m.m_nSelRow, 0);
  EXPECT_EQ(m.m_nSelCol, 1);
  EXPECT_TRUE(m.RadiosShown());
  EXPECT_FALSE(m.HelpText().isEmpty());
  // Rows 1 and 3 are the scale rows, and column 0 holds titles. The shown case comes last, so it
  // also proves that radios and help return after being hidden.
  for (const auto& [row, column, shown] : {std::tuple{1, 1, false}, {3, 2, false}, {2, 0, false}, {2, 2, true}}) {
    m.OnCellSelected(row, column);
    EXPECT_EQ(m.RadiosShown(), shown) << row << "," << column;
    EXPECT_EQ(m.HelpText().isEmpty(), !shown) << row << "," << column;
  }
}

TEST_F(WatchParams, HelpByDriveTypePageAndSpindle) {
  CMeasureWatchDataModel& m = Open();
  QStringList servo = HelpLines(m);
  ASSERT_EQ(servo.size(), 30);
  EXPECT_EQ(servo[0], "-1:" + Text(16635));
  EXPECT_EQ(servo[8], "9:" + Text(16642));
  host_.unit = 1;
  // Selecting the same cell again makes the help follow the changed unit: code 9 switches from
  // text 16642 to 20749, while code 0 keeps 16636.
  m.OnCellSelected(0, 1);
  servo = HelpLines(m);
  EXPECT_EQ(servo[8], "9:" + Text(20749));
  EXPECT_EQ(servo[13], "50:" + Text(20750));
  EXPECT_EQ(servo[1], "0:" + Text(16636));
  m.OnHelpPageChanged(1);
  QStringList high = HelpLines(m);
  // Two blocks of 14 lines, each opened by a heading without a code prefix, at indexes 0 and 14.
  ASSERT_EQ(high.size(), 28);
  EXPECT_EQ(high[0], Text(16689));
  EXPECT_EQ(high[1], "-1:" + Text(16635));
  EXPECT_EQ(high[14], Text(16690));

  host_.unit = -1;
  m.OnHelpPageChanged(0);
  m.OnCellSelected(2, 2);
  const QStringList spindle0 = HelpLines(m);
  // One leading line plus 52 texts, 16714 to 16765.
  ASSERT_EQ(spindle0.size(), 53);
  EXPECT_EQ(spindle0[1], "0:" + Text(16714));
  EXPECT_EQ(spindle0.back(), "127:" + Text(16765));
  m.OnHelpPageChanged(1);
  const QStringList spindle1 = HelpLines(m);
  ASSERT_EQ(spindle1.size(), 28);
  EXPECT_EQ(spindle1[0], Text(16691));
  EXPECT_EQ(spindle1[14], Text(16692));
  EXPECT_EQ(spindle1[2], "16384:" + Text(16693));
}

TEST_F(WatchParams, TheHelpTableHoldsItsNamedRows) {
  using adjustmng::kMonitorHelpRows;
  EXPECT_EQ(adjustmng::TableRowCount(kMonitorHelpRows), 169u);
  // The end marker follows the 169 counted rows, so the array has an element the count leaves out.
  EXPECT_EQ(kMonitorHelpRows[169].kind, -1);
  auto has = [](int kind, int code, int text, int alt, int page) {
    for (const auto& row : kMonitorHelpRows)
      if (row.kind == kind && row.code == code && row.text == text && row.altText == alt && row.page == page)
        return true;
    return false;
  };
  EXPECT_TRUE(has(0, -1, 16635, 16635, 0));
  EXPECT_TRUE(has(0, 9, 16642, 20749, 0));
  EXPECT_TRUE(has(1, 50, 16773, 16773, 0));
  for (int heading : {16689, 16690}) EXPECT_TRUE(has(11, -100, heading, heading, 1));
  for (int heading : {16691, 16692}) EXPECT_TRUE(has(10, -100, heading, heading, 1));
  std::set<int> alternatives, spindleTexts;
  for (const auto& row : kMonitorHelpRows) {
    // Without this stop the end marker would be checked as if it were a help row.
    if (row.kind == -1) break;
    if (row.code == -1) {
      EXPECT_EQ(row.text, 16635);
    }
    if (row.altText != row.text) {
      EXPECT_EQ(row.kind, 0);
      EXPECT_TRUE(row.code == 9 || (row.code >= 50 && row.code <= 74)) << row.code;
      alternatives.insert(row.altText);
    }
    if (row.kind == 10 && row.page == 0 && row.code != -1) spindleTexts.insert(row.text);
    // Skips the headings (code -100) and the -1 rows, which lie outside both code bands.
    if (row.page == 1 && row.code >= 0) {
      // The bands start at 16384 and 16480, and their length depends on the kind. Code 16450
      // passes for kind 10 but fails for kind 11, whose low band ends at 16416.
      const bool low = row.code >= 16384 && row.code <= (row.kind == 11 ? 16416 : 16462);
      const bool high = row.code >= 16480 && row.code <= (row.kind == 11 ? 16512 : 16559);
      EXPECT_TRUE(low || high) << row.kind << " " << row.code;
    }
  }
  // Sixteen distinct values with 20749 lowest and 20764 highest leave no gap, since 20764 - 20749
  // + 1 = 16. The spindle texts are proved contiguous the same way: 16765 - 16714 + 1 = 52.
  EXPECT_EQ(alternatives.size(), 16u);
  EXPECT_EQ(*alternatives.begin(), 20749);
  EXPECT_EQ(*alternatives.rbegin(), 20764);
  EXPECT_EQ(spindleTexts.size(), 52u);
  EXPECT_EQ(*spindleTexts.begin(), 16714);
  EXPECT_EQ(*spindleTexts.rbegin(), 16765);
}

}  // namespace
