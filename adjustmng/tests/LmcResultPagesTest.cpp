// The lost-motion result pages: the columns for the partners, values split
// at "@@", the bit row, changed values marked, Recover after a failed run
// (once, only on success reported), the tool tip rows, and the plane list.

#include <gtest/gtest.h>

#include "GridModel.h"
#include "LmcFakes.h"
#include "LmcResultModel.h"
#include "lang/language_resource.h"

using adjustmng::CLmcSingleResultModel;
using adjustmng::CLmcWholeResultModel;

namespace {


// Builds a plane X-Y of system 1 whose values name their own place: the first axis holds 0 to 24
// and the second 100 to 124, so a cell's text tells which axis and index it came from. Before and
// adjusted values start equal, so a cell is marked only where a test changes one.
struct Page {
  adjustfake::MaskShell shell;
  adjustfake::FakePrompter prompter;
  adjustfake::FakeLmcCore core;
  adjustfake::LmcSettings settings;
  CGridModel grid;
  CLmcSingleResultModel model{&shell, &prompter};
  int restored = 0;
  Page() {
    EXPECT_TRUE(lang::LoadLanguageResource("437", nullptr));
    model.SetCore(&core);
    model.SetRestoredHandler([this] { ++restored; });
    model.InitResultGrid(grid);
    _stCircleFlatInfo& plane = *settings.planes[0];
    plane.SystemNo = 1;
    plane.AxisNo1 = 1;
    plane.AxisNo2 = 2;
    plane.HorizonAxisName = "X";
    plane.VerticalAxisName = "Y";
    for (int i = 0; i < 25; ++i) {
      plane.FirCircleParams.BeforeValues[i] = QString::number(i);
      plane.FirCircleParams.Adjusted.Values[i] = QString::number(i);
      plane.SecCircleParams.BeforeValues[i] = QString::number(100 + i);
      plane.SecCircleParams.Adjusted.Values[i] = QString::number(100 + i);
    }
  }
  // Shows plane 0. The callback gives the partner's name for axis 1 or axis 2, and an empty name
  // means that the axis has no partner.
  void Show(int succeeded, QString partner1 = {}, QString partner2 = {}, int shownAgain = 0) {
    model.ShowAxisResult(grid, &settings.info, 0,
                         [=](int, int axis) { return axis == 1 ? partner1 : partner2; }, succeeded, 1, shownAgain);
  }
  QString At(int row, int col) const { return grid.GetItemText(row, col); }
};

// Spans count the extra cells: the corner with row span 1 covers rows 0 and 1, and the title
// "$1-X" with column span 1 covers columns 1 and 2. Cell (0,4) is covered by the second axis's
// title in column 3.
TEST(LmcResultPages, GridLayout) {
  Page page;
  EXPECT_EQ(page.grid.GetRowCount(), 8);
  EXPECT_EQ(page.At(2, 0), "SV082 bit1");
  EXPECT_EQ(page.At(7, 0), "SV039(LMCD)");
  EXPECT_EQ(page.grid.GetCell(0, 0)->m_nRowSpan, 1);
  page.Show(1);
  EXPECT_EQ(page.At(0, 1), "$1-X");
  EXPECT_EQ(page.grid.GetCell(0, 1)->m_nColSpan, 1);
  EXPECT_EQ(page.grid.GetCell(0, 4)->m_bCovered, 1);
}

// One title column plus a before and an after column for each axis gives 5, 7 or 9. A partner of
// the second axis alone takes the first free pair, so no gap is left for the missing one.
TEST(LmcResultPages, ColumnsForPartners) {
  struct Case {
    QString partner1, partner2;
    int columns;
    QStringList titles;
  };
  const Case cases[] = {
      {"", "", 5, {"$1-X", "$1-Y"}},
      {"", "V", 7, {"$1-X", "$1-Y", "$1-V"}},
      {"U", "V", 9, {"$1-X", "$1-Y", "$1-U", "$1-V"}},
  };
  for (const Case& c : cases) {
    Page page;
    page.Show(1, c.partner1, c.partner2);
    EXPECT_EQ(page.grid.GetColumnCount(), c.columns);
    QStringList titles;
    // Titles stand at the odd columns only, because each spans its pair.
    for (int col = 1; col < page.grid.GetColumnCount(); col += 2) titles << page.At(0, col);
    EXPECT_EQ(titles, c.titles);
  }
}

// Grid row r shows value r + 4, so value 7 is in row 3 and value 6 is the bit row 2. The part
// before "@@" goes to the axis's own columns and the part after it to the partner's, here 5 and 6.
// The mark is set for each part by itself: 5 to 8 is coloured, while the partner's 6 to 6 is not.
TEST(LmcResultPages, PartnerValuesSplitAndMarked) {
  Page page;
  auto& plane = *page.settings.planes[0];
  plane.FirCircleParams.BeforeValues[7] = "5@@6";
  plane.FirCircleParams.Adjusted.Values[7] = "8@@6";
  plane.FirCircleParams.BeforeValues[8] = "9";  // no separator: both cells empty
  plane.FirCircleParams.BeforeValues[6] = "0@@1";
  plane.FirCircleParams.Adjusted.Values[6] = "1@@1";
  page.Show(1, "U");
  EXPECT_EQ(page.At(3, 1), "5");
  EXPECT_EQ(page.At(3, 5), "6");
  EXPECT_EQ(page.At(3, 2), "8");
  EXPECT_EQ(page.At(3, 6), "6");
  EXPECT_EQ(page.At(4, 1), "");
  EXPECT_EQ(page.At(4, 5), "");
  const QString off = CLmcSingleResultModel::GetBitText("0");
  const QString on = CLmcSingleResultModel::GetBitText("1");
  EXPECT_NE(off, on);
  EXPECT_EQ(page.At(2, 1), off);
  EXPECT_EQ(page.At(2, 2), on);
  EXPECT_EQ(page.At(2, 5), on);
  EXPECT_EQ(page.grid.GetCell(3, 2)->crFgClr, 0xFF0000u);
  EXPECT_EQ(page.grid.GetCell(3, 6)->crFgClr, 0u);
  EXPECT_EQ(page.grid.GetCell(2, 2)->crFgClr, 0xFF0000u);
  EXPECT_EQ(page.At(5, 3), "109");  // the second axis without a partner
}

// After a failed run the page calls recover by itself and shows the before values in the after
// column, so the 99 never appears and nothing is marked. Showing the page again must not send a
// second recover, but it leaves the button enabled for the user.
TEST(LmcResultPages, FailedRunRestoresOnce) {
  Page page;
  page.settings.planes[0]->FirCircleParams.Adjusted.Values[7] = "99";
  page.Show(0);
  EXPECT_EQ(page.At(3, 2), "7");  // the before value shown as after
  EXPECT_EQ(page.grid.GetCell(3, 2)->crFgClr, 0u);
  EXPECT_EQ(page.core.calls, QStringList({"recover"}));
  EXPECT_EQ(page.restored, 1);
  EXPECT_FALSE(page.model.recoverEnabled);
  page.Show(0, {}, {}, 1);  // back to the page
  EXPECT_EQ(page.core.calls.size(), 1);
  EXPECT_TRUE(page.model.recoverEnabled);
}

// The restored handler runs and the button goes off only when the core returns 0. Code 7 brings up
// the core's message for it and leaves both unchanged.
TEST(LmcResultPages, RecoverReportsOnlySuccess) {
  Page page;
  page.Show(1);
  EXPECT_TRUE(page.model.recoverEnabled);
  EXPECT_TRUE(page.core.calls.isEmpty());
  page.core.codes["recover"] = 7;
  page.model.OnBnClickedRecover();
  EXPECT_EQ(page.restored, 0);
  EXPECT_TRUE(page.model.recoverEnabled);  // to try again
  EXPECT_EQ(page.prompter.asked, QStringList({"E7|64"}));
  page.core.codes["recover"] = 0;
  page.model.OnBnClickedRecover();
  EXPECT_EQ(page.restored, 1);
  EXPECT_FALSE(page.model.recoverEnabled);
}

// The position divided by the row height gives the grid row: 33 / 16 is row 2, the first below the
// two header rows, and 115 / 16 is row 7, the last. The header at 20 and row 8 at 131 have no tip,
// which is 0.
TEST(LmcResultPages, ToolTipRows) {
  EXPECT_EQ(CLmcSingleResultModel::ToolTipStringAt(20, 16), 0);
  EXPECT_EQ(CLmcSingleResultModel::ToolTipStringAt(33, 16), 16595);
  EXPECT_EQ(CLmcSingleResultModel::ToolTipStringAt(32 + 5 * 16 + 3, 16), 16600);
  EXPECT_EQ(CLmcSingleResultModel::ToolTipStringAt(32 + 6 * 16 + 3, 16), 0);
}

// Two of the five planes are dropped, the one without a name and the one with state 0, which
// leaves three lines in record order. Only state 3 gets icon 16492; both the unchosen 1 and the
// failed 4 get 16493.
TEST(LmcResultPages, WholeResultLists) {
  adjustfake::MaskShell shell;
  shell.mask = 0b10;
  adjustfake::LmcSettings settings;
  const struct {
    int system, state;
    QString name;
  } planes[] = {{1, 3, "X-Y"}, {1, 1, "Y-Z"}, {1, 2, ""}, {2, 4, "X-Z"}, {1, 0, "X-C"}};
  for (int i = 0; i < 5; ++i) {
    auto& p = *settings.planes[static_cast<std::size_t>(i)];
    p.SystemNo = planes[i].system;
    p.FlatAdjustStatus = planes[i].state;
    p.FlatName = planes[i].name;
    p.HorizonAxisName = planes[i].name.section('-', 0, 0);
    p.VerticalAxisName = planes[i].name.section('-', 1, 1);
  }
  CLmcWholeResultModel model(&shell);
  model.ShowResults(&settings.info);
  ASSERT_EQ(model.lines.size(), 3);
  EXPECT_EQ(model.lines[0].title, "$1-XY");
  EXPECT_EQ(model.lines[0].icon, 16492);
  EXPECT_EQ(model.lines[1].icon, 16493);  // offered, not chosen
  EXPECT_TRUE(model.lines[2].title.startsWith("$2"));
  EXPECT_EQ(model.lines[2].icon, 16493);
}

}  // namespace
