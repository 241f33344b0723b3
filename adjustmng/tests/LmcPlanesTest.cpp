// The plane selection page's model: which planes each system offers, the
// blocks' lines and scrolling, the checks read back, the choice compared
// with the stored one and applied to the plane records, and the plane names.

#include <gtest/gtest.h>

#include "LmcFakes.h"
#include "LmcPlaneNames.h"
#include "LmcPlaneSelectModel.h"

using adjustmng::CLmcPlaneSelectModel;
using adjustmng::PlaneControlTable;

namespace {

// Holds the model with its fakes. Rows, checks and plane records share one index, 6 * system + row
// with the system counted from 0, so row 12 is the first row of the third system.
struct Page {
  adjustfake::MaskShell shell;
  adjustfake::FakePrompter prompter;
  CLmcPlaneSelectModel model{&shell, &prompter};
  QList<QStringList> names;
  // Keeps the axis names so that a test can fill the page again with the same systems, and derives
  // the axis counts from them so the two cannot disagree.
  void Fill(const QList<QStringList>& axes, int revisit = 0, int firstVisit = 1) {
    names = axes;
    QList<int> counts;
    for (const auto& n : axes) counts.append(static_cast<int>(n.size()));
    model.FillPlaneList(static_cast<int>(axes.size()), axes, counts, revisit, firstVisit);
  }
  // A check is 0 where the row offers no complete plane, 1 for a plane offered but not ticked, and
  // 2 for a ticked one.
  QList<int> Checks() const {
    QList<int> checks;
    model.GetPlaneChecks(checks);
    return checks;
  }
};

// The first three of a system's six rows are the fixed planes. Hidden rows are left out, so the
// length of the result is the number of planes offered.
QStringList Fixed(const CLmcPlaneSelectModel& model, int system) {
  QStringList out;
  for (int j = 0; j < 3; ++j) {
    const auto& row = model.RowAt(6 * system + j);
    if (row.visible) out.append(row.checkText);
  }
  return out;
}

// Joins status and name, such as "1X-Y", for each record, so comparing two lists shows a change of
// either in any record.
QStringList States(const adjustfake::LmcSettings& settings) {
  QStringList out;
  for (const auto* p : settings.info.FlatList) out.append(QString::number(p->FlatAdjustStatus) + p->FlatName);
  return out;
}

// The ids follow from the position. Row 16 is system 2, row 4, hence check 13123 + 16. Each system
// has three free rows with two combos each, so its combos start at 13187 + 2 * 6 and the second
// free row adds 2. Separators go three to a system, hence 13235 + 6 + 1. Eight systems fill rows 0
// to 47, and row 48 ends the table with system -1.
TEST(LmcPlanes, ControlTableRows) {
  EXPECT_EQ(PlaneControlTable[0].checkId, 13123);
  EXPECT_EQ(PlaneControlTable[2].firstComboId, -1);
  const auto& free = PlaneControlTable[6 * 2 + 4];  // system 2, second free row
  EXPECT_EQ(free.kind, 1);
  EXPECT_EQ(free.checkId, 13123 + 16);
  EXPECT_EQ(free.firstComboId, 13187 + 12 + 2);
  EXPECT_EQ(free.secondComboId, 13187 + 12 + 3);
  EXPECT_EQ(free.separatorId, 13235 + 6 + 1);
  EXPECT_EQ(PlaneControlTable[47].secondComboId, 13234);
  EXPECT_EQ(PlaneControlTable[48].system, -1);
}

// Two axes give one fixed plane and three give all three pairs. A fourth axis adds no fixed plane
// but enables the add button, since only then are there pairs left to choose. The fixed planes
// read back as 1, offered and not yet ticked.
TEST(LmcPlanes, FixedPlanesByAxisCount) {
  Page page;
  page.Fill({{"X", "Y"}, {"X", "Y", "Z"}, {"X", "Y", "Z", "C"}});
  EXPECT_EQ(Fixed(page.model, 0), QStringList({"X-Y"}));
  EXPECT_EQ(Fixed(page.model, 1), QStringList({"X-Y", "Y-Z", "X-Z"}));
  EXPECT_EQ(Fixed(page.model, 2), QStringList({"X-Y", "Y-Z", "X-Z"}));  // the first three axes only
  EXPECT_FALSE(page.model.BlockAt(0).addEnabled);
  EXPECT_FALSE(page.model.BlockAt(1).addEnabled);
  EXPECT_TRUE(page.model.BlockAt(2).addEnabled);
  EXPECT_EQ(page.Checks().mid(0, 6), QList<int>({1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(page.Checks().mid(12, 6), QList<int>({1, 1, 1, 0, 0, 0}));
  page.model.OnBnClickedAddPlane(13173);
  for (int j = 3; j < 6; ++j) EXPECT_TRUE(page.model.RowAt(12 + j).visible);
  EXPECT_EQ(page.model.RowAt(15).comboItems, QStringList({"X", "Y", "Z", "C"}));
  // Three blocks of two lines each, plus the one line that the opened free rows add.
  EXPECT_EQ(page.model.Lines(), 7);
}

TEST(LmcPlanes, HiddenSystemsMoveLaterBlocksUpOnTheFirstVisitOnly) {
  Page page;
  page.shell.mask = 0b010;  // system 2 is a sub system
  page.Fill({{"X", "Y"}, {"X", "Y"}, {"X"}, {"X", "Y"}});
  EXPECT_FALSE(page.model.BlockAt(1).labelVisible);
  EXPECT_FALSE(page.model.RowAt(6).visible);
  EXPECT_FALSE(page.model.BlockAt(2).labelVisible);  // one axis
  EXPECT_TRUE(page.model.BlockAt(3).labelVisible);
  EXPECT_EQ(page.model.Lines(), 4);
  EXPECT_EQ(page.model.BlockTopLine(3), 2);  // up two lines for each hidden block
  page.Fill(page.names, 0, 0);
  EXPECT_EQ(page.model.BlockTopLine(3), 2);
  EXPECT_EQ(page.model.Lines(), 4);
}

TEST(LmcPlanes, SixSystemsScrollAndFreeRowsAddLines) {
  Page page;
  QList<QStringList> axes(6, QStringList({"X", "Y", "Z", "C"}));
  page.model.SetClientHeight(341);
  page.Fill(axes);
  EXPECT_EQ(page.model.Lines(), 12);
  EXPECT_TRUE(page.model.ScrollBarShown());
  EXPECT_EQ(page.model.ScrollMaximum(), 341 * 12 / 11);
  EXPECT_EQ(page.model.OnVScroll(1, 0), -31);  // a line down stops at maximum - page
  EXPECT_EQ(page.model.OnVScroll(6, 0), 31);   // the top
  EXPECT_EQ(page.model.OnVScroll(5, 20), -20);  // the thumb
  EXPECT_EQ(page.model.OnVScroll(2, 0), 20);    // a page up stops at 0
  // Button 13171 belongs to the first block, so each later block moves down by one line: the
  // second from 2 to 3 and the sixth from 10 to 11.
  page.model.OnBnClickedAddPlane(13171);
  EXPECT_EQ(page.model.Lines(), 13);
  EXPECT_EQ(page.model.BlockTopLine(0), 0);
  EXPECT_EQ(page.model.BlockTopLine(1), 3);
  EXPECT_EQ(page.model.BlockTopLine(5), 11);
  page.model.OnBnClickedAddPlane(13171);  // shown already
  EXPECT_EQ(page.model.Lines(), 13);
  // Coming back refills with the free row folded again.
  page.Fill(axes, 1, 0);
  EXPECT_FALSE(page.model.RowAt(3).visible);
  EXPECT_EQ(page.model.BlockTopLine(1), 2);
  EXPECT_EQ(page.model.Lines(), 12);
}

// A free row counts only when both combos are filled. The two names are put in alphabetical order
// whichever combo they came from, so Y and C become "C-Y", and the axis numbers follow that order:
// C is axis 4 and Y axis 2.
TEST(LmcPlanes, FreeRowsReadAndApplyOrderFree) {
  Page page;
  adjustfake::LmcSettings settings({{"X", "Y", "Z", "C"}});
  page.Fill({{"X", "Y", "Z", "C"}});
  page.model.OnBnClickedAddPlane(13171);
  auto& free = page.model.RowAt(3);
  free.checked = true;
  free.firstAxis = "Y";
  EXPECT_EQ(page.Checks()[3], 0);  // one combo empty
  free.secondAxis = "C";
  EXPECT_EQ(page.Checks()[3], 2);
  page.model.RowAt(4).checked = true;  // ticked, both combos empty
  EXPECT_EQ(page.Checks()[4], 0);
  ASSERT_EQ(page.model.ApplyPlaneSelection(&settings.info, page.Checks(), 0), 1);
  const auto& plane = *settings.info.FlatList[3];
  EXPECT_EQ(plane.FlatName, "C-Y");
  EXPECT_EQ(plane.HorizonAxisName, "C");
  EXPECT_EQ(plane.AxisNo1, 4);
  EXPECT_EQ(plane.AxisNo2, 2);
  EXPECT_EQ(plane.FlatAdjustStatus, 2);
  EXPECT_EQ(plane.SystemNo, 1);
  EXPECT_EQ(settings.info.FlatList[0]->FlatName, "X-Y");
  EXPECT_EQ(settings.info.FlatList[0]->FlatAdjustStatus, 1);
  EXPECT_EQ(settings.info.FlatList[6]->FlatAdjustStatus, 0);
  EXPECT_EQ(adjustmng::MakePlaneName("Y", "X"), adjustmng::MakePlaneName("X", "Y"));
  EXPECT_EQ(adjustmng::MakePlaneName("Y", "X"), "X-Y");
}

// Both refusals concern row 3, while row 0 is newly ticked before it. If the records were written
// row by row, the first would already read "2X-Y" when the refusal came, so equal states show that
// all rows are checked before any is written.
TEST(LmcPlanes, RefusedChoicesChangeNoRecord) {
  struct Case {
    const char* what;
    QString first, second;
    int message;
  };
  const Case cases[] = {
      {"the same axis twice", "Z", "Z", 20507},
      {"a free plane equal to a ticked fixed one", "Y", "X", 20509},
  };
  for (const Case& c : cases) {
    Page page;
    adjustfake::LmcSettings settings({{"X", "Y", "Z", "C"}});
    page.Fill({{"X", "Y", "Z", "C"}});
    ASSERT_EQ(page.model.ApplyPlaneSelection(&settings.info, page.Checks(), 0), 1);
    const QStringList before = States(settings);
    page.model.RowAt(0).checked = true;  // X-Y, before the refused row
    page.model.OnBnClickedAddPlane(13171);
    auto& free = page.model.RowAt(3);
    free.checked = true;
    free.firstAxis = c.first;
    free.secondAxis = c.second;
    EXPECT_EQ(page.model.ApplyPlaneSelection(&settings.info, page.Checks(), 0), 0) << c.what;
    EXPECT_EQ(States(settings), before) << c.what;
    EXPECT_EQ(page.prompter.Numbers(), QStringList({QString::number(c.message)})) << c.what;
  }
}

// CheckPlaneChoice returns 0 when the ticks match the stored choice, 2 when they differ either
// way, and 1 when there are no settings or too few records to compare with. It asks the user
// nothing, as the empty prompter shows.
TEST(LmcPlanes, ComingBackComparesTheChoice) {
  Page page;
  adjustfake::LmcSettings settings({{"X", "Y", "Z"}, {"X", "Y"}});
  EXPECT_EQ(page.model.CheckPlaneChoice({}, nullptr), 1);
  page.Fill({{"X", "Y", "Z"}, {"X", "Y"}});
  page.model.RowAt(1).checked = true;
  page.model.RowAt(6).checked = true;
  ASSERT_EQ(page.model.ApplyPlaneSelection(&settings.info, page.Checks(), 0), 1);
  // Back from the settings step: the ticks come back from the records.
  page.model.RowAt(1).checked = false;
  page.Fill(page.names, 0, 0);
  EXPECT_TRUE(page.model.RowAt(1).checked);
  EXPECT_FALSE(page.model.RowAt(0).checked);
  EXPECT_EQ(page.model.CheckPlaneChoice(page.Checks(), &settings.info), 0);
  page.model.RowAt(2).checked = true;  // one more
  EXPECT_EQ(page.model.CheckPlaneChoice(page.Checks(), &settings.info), 2);
  page.model.RowAt(2).checked = false;
  page.model.RowAt(6).checked = false;  // one fewer
  EXPECT_EQ(page.model.CheckPlaneChoice(page.Checks(), &settings.info), 2);
  page.model.RowAt(6).checked = true;
  // The ticks match the stored choice again at this point, so the result 1 comes from the
  // shortened list alone.
  settings.info.FlatList.removeLast();
  EXPECT_EQ(page.model.CheckPlaneChoice(page.Checks(), &settings.info), 1);  // a record missing
  EXPECT_TRUE(page.prompter.asked.isEmpty());
}

// The last argument of ApplyPlaneSelection decides what happens to a plane already run. With 1 the
// adjusted plane keeps its 3 although its row is still ticked, while the newly ticked one goes
// from 1 to 2.
TEST(LmcPlanes, KeptStatesOnBack) {
  Page page;
  adjustfake::LmcSettings settings({{"X", "Y", "Z"}});
  page.Fill({{"X", "Y", "Z"}});
  page.model.RowAt(0).checked = true;
  ASSERT_EQ(page.model.ApplyPlaneSelection(&settings.info, page.Checks(), 0), 1);
  settings.info.FlatList[0]->FlatAdjustStatus = 3;  // adjusted
  page.model.RowAt(1).checked = true;
  ASSERT_EQ(page.model.ApplyPlaneSelection(&settings.info, page.Checks(), 1), 1);
  EXPECT_EQ(settings.info.FlatList[0]->FlatAdjustStatus, 3);
  EXPECT_EQ(settings.info.FlatList[1]->FlatAdjustStatus, 2);
}

// Every closed pair of parentheses goes with its contents, and an unclosed one stays as text.
// RemovePlaneName takes out only the first of two equal names. It returns 0 for the match at the
// front and 2, the length of the list, for a name that is not in it.
TEST(LmcPlanes, NameTexts) {
  using adjustmng::StripParentheses;
  EXPECT_EQ(StripParentheses("X(1)-Y(2)"), "X-Y");
  EXPECT_EQ(StripParentheses("X(1"), "X(1");
  EXPECT_EQ(StripParentheses("X(a)(b)-Y"), "X-Y");
  QStringList names{"X-Y", "Y-Z", "X-Y"};
  EXPECT_EQ(adjustmng::RemovePlaneName("X-Y", names), 0);
  EXPECT_EQ(names, QStringList({"Y-Z", "X-Y"}));
  EXPECT_EQ(adjustmng::RemovePlaneName("X-Z", names), 2);
}

}  // namespace
