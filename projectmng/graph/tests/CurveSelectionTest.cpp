// The curve selection rules without a window: check images, the curve sets
// a check box touches, the grid with the check boxes, the curve of a grid
// row, the name cell's colouring, the mode buttons and the time shift.

#include "graph/CurveSelection.h"
#include "graph/CurveViews.h"

#include "MeasureRecords.h"

#include <gtest/gtest.h>

namespace {

using namespace curveselection;

// The tag in CurveAux2 decides first: at 0 the image is kCheckFixed for both shown values. With
// other tags, 1 gives checked, 0 unchecked, and values such as 7 or -1 no data, the same answer as
// for a null setting.
TEST(CurveSelection, DefaultCheckImage) {
  EXPECT_EQ(GetCurveDefaultCheckStatus(nullptr), kCheckNoData);
  struct Case {
    int tag, shown, image;
  };
  const Case cases[] = {
      {0, 0, kCheckFixed},     {0, 1, kCheckFixed},   // the reference path cannot be hidden
      {1, 1, kCheckChecked},   {3, 0, kCheckUnchecked},
      {3, 7, kCheckNoData},    {2, -1, kCheckNoData},
  };
  for (const Case& c : cases) {
    _stSingleCurveSetting setting;
    setting.CurveAux2 = c.tag;
    setting.CurveIsShow = c.shown;
    EXPECT_EQ(GetCurveDefaultCheckStatus(&setting), c.image) << c.tag << " " << c.shown;
  }
}

// The graph type alone gives the curve types, while the node type decides with it whether
// selecting is enabled and from which table. Graph type 2 yields {3} for node 102 as well as for
// 101, yet 102 is refused with kNoTable; node 106 is accepted in graph types 0 and 4 but not in 8.
TEST(CurveSelection, GraphAndNodeTypes) {
  struct Case {
    int graphType, nodeType;
    QList<int> curveTypes;
    int enable, table;
  };
  const Case cases[] = {
      {0, 106, {0}, 1, kTable2},    {4, 106, {0}, 1, kTable2},    {2, 101, {3}, 1, kTable1},
      {2, 121, {3}, 1, kTable1},    {2, 102, {3}, 0, kNoTable},   {3, 118, {1, 2}, 1, kTable1},
      {6, 119, {1, 2}, 1, kTable1}, {1, 103, {}, 0, kNoTable},    {8, 106, {}, 0, kNoTable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckBoxCurveTypes(c.graphType), c.curveTypes) << c.graphType;
    EXPECT_EQ(IsEnableSelectCurveInfo(c.graphType, c.nodeType), c.enable) << c.graphType << " " << c.nodeType;
    EXPECT_EQ(CurveInfoSelectTable(c.graphType, c.nodeType), c.table) << c.graphType << " " << c.nodeType;
  }
  for (int type : {106, 108, 109, 110, 111, 112, 117}) EXPECT_TRUE(curveviews::IsTimeCurveNode(type)) << type;
  // 107 and 113 lie just outside the run 108 to 112, and 118 just after 117, so a range check that
  // is too wide fails here.
  for (int type : {101, 103, 107, 113, 118, 120}) EXPECT_FALSE(curveviews::IsTimeCurveNode(type)) << type;
}

TEST(CurveSelection, CurveOfRowAndCheckBoxes) {
  CGridModel grid;
  grid.SetRowCount(7);
  grid.SetColumnCount(3);
  const QStringList column0 = {"Title", "No.2 X", "max", "min", "No.12", "No.", "No.x"};
  for (int r = 0; r < column0.size(); ++r) grid.SetItemText(r, 0, column0[r]);
  // The result is the number in the cell minus one: "No.2 X" gives curve 1. Row 3 climbs over
  // "max" to row 1; row 6 passes "No.x" and "No." and ends at row 4 with 11. Row 40 lies below the
  // seven rows and still finds row 4, and row 0 has no number at or above it, hence -1.
  struct Case {
    int row, curve;
  };
  // Upwards to the first "No." with digits; "No." alone and "No.x" do not count.
  for (const Case& c : {Case{0, -1}, Case{1, 1}, Case{3, 1}, Case{4, 11}, Case{6, 11}, Case{40, 11}})
    EXPECT_EQ(GetCurveNo(grid, c.row), c.curve) << c.row;
  // Reading stops after 123456789, which still fits an int; minus one gives 123456788 and the
  // trailing "01" is ignored.
  grid.SetItemText(0, 0, "No.12345678901");
  EXPECT_EQ(GetCurveNo(grid, 0), 123456788) << "nine digits at most";

  // Items split at "@" and U+0001 get the row's image; a text with "@" in an
  // item's value stays one cell more, never reaching outside the grid.
  const QString sep(QChar(1));
  const QStringList rows = {"a" + sep + "1@b" + sep + "2", "c" + sep + "3", "d" + sep + "4@e" + sep + "5@f" + sep + "6@g" + sep + "7"};
  // Row 5 has no entry in the list, so its box can only vanish if the whole grid is cleared and
  // not just the filled rows.
  grid.SetCellCheckBox(5, 0, kCheckChecked);
  // The callback chooses the image per row. Its -1 for row 1 leaves that cell without a box and
  // out of the count, so row 0 adds two and row 2 three of its four items.
  const int set = FillCheckBoxes(grid, rows, [](int row) { return row == 1 ? -1 : kCheckFixed; });
  EXPECT_EQ(set, 2 + 3) << "row 2's fourth item lies beyond the three columns";
  EXPECT_EQ(grid.GetCellCheckBox(0, 1), kCheckFixed);
  EXPECT_EQ(grid.GetCellCheckBox(1, 0), kCheckBoxNone);
  EXPECT_EQ(grid.GetCellCheckBox(5, 0), kCheckBoxNone) << "cleared first";
}

// The highlighted range is inclusive and ends with the last digit: "No.12 X" gives 0 to 4, the
// five characters of "No.12". A row that is not a check row, or a text without a number, gets -1
// for both ends.
TEST(CurveSelection, NameCellColouring) {
  struct Case {
    const char* text;
    bool checkRow;
    int first, last, highlight;
  };
  const Case cases[] = {
      {"No.12 X", true, 0, 4, 1}, {"No.1", true, 0, 3, 1}, {"No.1 X", false, -1, -1, 0}, {"max", true, -1, -1, 0},
  };
  for (const Case& c : cases) {
    _GV_ITEM item;
    item.mask = GVIF_TEXT;
    // Starting as selected shows that colouring a name also clears the state. The two colours
    // passed below differ, so swapping background and foreground would fail.
    item.state = GVIS_SELECTED;
    GetCurveNameTextCustom(c.text, c.checkRow, 0x0000FF, 0x123456, item);
    EXPECT_EQ(item.m_nHighlightFirst, c.first) << c.text;
    EXPECT_EQ(item.m_nHighlightLast, c.last) << c.text;
    EXPECT_EQ(item.m_bHighlight, c.highlight) << c.text;
    if (c.highlight) {
      EXPECT_EQ(item.mask, GVIF_TEXT | GVIF_FGCLR) << c.text;
      EXPECT_EQ(item.m_crHighlightBk, 0x0000FFu);
      EXPECT_EQ(item.m_crHighlightFg, 0x123456u);
      EXPECT_EQ(item.state, 0u);
    } else {
      EXPECT_EQ(item.mask, 0x41u) << c.text;
      EXPECT_EQ(item.m_crHighlightBk, 0xFF000000u);
      EXPECT_EQ(item.m_crHighlightFg, 0xFF000000u);
    }
  }
}

// Modes 2 and 3 press pan, 4 and 5 the zoom box, 0 and 6 neither. Measuring does not exclude them:
// mode 3 with measure 1 has both measure and pan pressed.
TEST(CurveSelection, ModeButtons) {
  struct Case {
    int convent, measure;
    bool measureOn, pan, zoomBox;
  };
  const Case cases[] = {
      {0, 0, false, false, false}, {2, 0, false, true, false}, {3, 1, true, true, false},
      {4, 0, false, false, true},  {5, 2, true, false, true},  {6, 0, false, false, false},
  };
  for (const Case& c : cases) {
    const ModeButtonChecks checks = ButtonChecksOfMode(c.convent, c.measure);
    EXPECT_EQ(checks.measure, c.measureOn) << c.convent;
    EXPECT_EQ(checks.pan, c.pan) << c.convent;
    EXPECT_EQ(checks.zoomBox, c.zoomBox) << c.convent;
  }
}

TEST(CurveSelection, TimeShiftByOnePeriod) {
  struct Case {
    double offset, period, samplingTime;
    bool left;
    std::optional<double> shifted;
  };
  const Case cases[] = {
      {0.0012, 0.001, 1.0, false, 0.002},  // 0.0012 s is one period
      {0.0012, 0.001, 1.0, true, 0.0},
      {-0.0012, 0.001, 1.0, true, -0.002},
      {0.0, 0.0, 1.0, false, 0.0035},      // no period: 3.5 ms
      {0.499, 0.001, 1.0, false, 0.5},     // T/2 exactly
      {0.5, 0.001, 1.0, false, std::nullopt},  // beyond half the sampling time
      {-0.5, 0.001, 1.0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> shifted = ShiftedTimeOffset(c.offset, c.period, c.samplingTime, c.left);
    // An assertion, because the expected value is dereferenced below and must exist whenever a
    // shifted one does.
    ASSERT_EQ(shifted.has_value(), c.shifted.has_value()) << c.offset << (c.left ? " left" : " right");
    if (shifted) {
      EXPECT_NEAR(*shifted, *c.shifted, 1e-12) << c.offset << (c.left ? " left" : " right");
    }
  }
}

}  // namespace
