// The list control's cells: keys from item data, properties, rows inserted
// and deleted, the selection's colours, arrow moves, the check column and
// the header's checked columns, the cell number's bounds, the divider drag
// of the column widths and the row height.

#include "ListCtrlModel.h"

#include <gtest/gtest.h>

namespace {

// Each column is 60 wide, which the divider test counts on. The rows start with item data 1, 2, 3
// and so on, and the cell properties are set up last, once columns and rows exist.
CListCtrlModel Make(int rows, int columns) {
  CListCtrlModel model;
  QList<stHeaderInfo> headers;
  for (int c = 0; c < columns; ++c) headers.push_back({0, QString("C%1").arg(c), 60, 0});
  model.SetColumns(headers);
  model.SetMaxRows(rows);
  model.InitCellProperty();
  return model;
}

TEST(ListCtrl, KeysFollowItemDataAndTheCounterNeverResets) {
  CListCtrlModel model = Make(3, 2);
  // The key is the row's item data, a point and the column, so row 0 has "1.1" and not "0.1". A
  // row outside the list has no key.
  EXPECT_EQ(model.GetKey(0, 1), "1.1");
  EXPECT_EQ(model.GetKey(3, 0), "");
  EXPECT_EQ(model.GetKey(-1, 0), "");
  model.SetMaxRows(2);
  // The new rows do not reuse numbers: after 1 to 3 they get 4 and 5. InitItemData below numbers
  // them from 1 again.
  EXPECT_EQ(model.GetKey(0, 0), "4.0");
  model.InitItemData();
  EXPECT_EQ(model.GetKey(1, 0), "2.0");
  // Rows 0 and 1 now share item data 1 and with it their properties.
  model.SetItemDataEx(1, 1);
  model.SetEditType(0, 1, POPUP_EDIT);
  EXPECT_EQ(model.GetEditType(1, 1), POPUP_EDIT);  // same item data, same cell
  EXPECT_EQ(model.GetCellBKColor(0, 0), kFirstColumnBackground);
  EXPECT_EQ(model.GetEditType(0, 7), POPUP_COMBOBOX);  // no property: the zero value
}

TEST(ListCtrl, InsertKeepsTheRowCountAndCopiesNeighbourEditTypes) {
  CListCtrlModel model = Make(3, 2);
  model.SetEditType(1, 1, POPUP_SPINEDIT);
  model.SetItemText(2, 0, "last");
  model.Select(1, 1, 1);
  EXPECT_EQ(model.InsertRow(1, 1), 1);
  EXPECT_EQ(model.RowCount(), 3);
  // The inserted row takes the next unused number after 1 to 3.
  EXPECT_EQ(model.GetItemDataEx(1), 4);
  EXPECT_EQ(model.GetEditType(1, 1), POPUP_SPINEDIT);
  int row = 0, column = 0;
  // The selection stays at the same position, which is now the new row.
  model.GetSelectCell(row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(model.GetItemText(2, 0), "");  // "last" fell off the end
}

TEST(ListCtrl, DeleteTakesTheNextRowsDataAndSelectsAbove) {
  CListCtrlModel model = Make(3, 2);
  model.Select(2, 1, 1);
  model.DeleteRow(2);
  int row = 0, column = 0;
  model.GetSelectCell(row, column);
  EXPECT_EQ(row, 1);
  model.DeleteRow(0);
  // Row 0 now holds the item data of the row that followed it.
  EXPECT_EQ(model.GetItemDataEx(0), 2);
}

TEST(ListCtrl, UpdateKeyValueMovesPropertiesUp) {
  CListCtrlModel model = Make(3, 2);
  model.SetEditType(2, 1, POPUP_EDIT);
  model.SetCellBKColor(2, 1, 0x123456);
  // Row 1 takes over the properties of row 2, and row 2 is left with the zero values.
  model.UpdateKeyValue(1);
  EXPECT_EQ(model.GetEditType(1, 1), POPUP_EDIT);
  EXPECT_EQ(model.GetCellBKColor(1, 1), 0x123456u);
  EXPECT_EQ(model.GetEditType(2, 1), POPUP_COMBOBOX);  // from beyond the last row
}

TEST(ListCtrl, SelectionPaintsAndGivesColoursBack) {
  CListCtrlModel model = Make(2, 2);
  model.SetCellBKColor(0, 1, 0x00FF00);
  model.Select(0, 1, 1);
  EXPECT_EQ(model.GetCellBKColor(0, 1), kSelectedBackground);
  EXPECT_EQ(model.GetTextColor(0, 1), kSelectedText);
  // The cell is selected at this point, so the new colour is the one it gets back when the
  // selection moves on.
  model.SetCurrSelCellTextColor(0x0000FF);
  model.Select(1, 1, 1);
  EXPECT_EQ(model.GetCellBKColor(0, 1), 0x00FF00u);
  EXPECT_EQ(model.GetTextColor(0, 1), 0x0000FFu);
}

TEST(ListCtrl, ArrowTargetsStopAtTheEdges) {
  CListCtrlModel model = Make(2, 3);
  model.Select(0, 0, 1);
  int row = 0, column = 0;
  model.MoveTarget(-1, 0, row, column);
  EXPECT_EQ(row, 0);
  model.Select(1, 2, 1);
  // Row and column are limited separately, and both are already at their last index here.
  model.MoveTarget(1, 1, row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
}

TEST(ListCtrl, CheckColumnTogglesOnlyOneAndTwo) {
  CListCtrlModel model = Make(3, 2);
  model.SetColCheckBox(1, 1);
  // State 0 marks a row whose check cannot be toggled; 1 and 2 change into each other.
  model.SetChecked(2, 1, 0);
  EXPECT_TRUE(model.ToggleCheck(0));
  EXPECT_EQ(model.GetChecked(0, 1), 2);
  EXPECT_TRUE(model.ToggleCheck(0));
  EXPECT_EQ(model.GetChecked(0, 1), 1);
  EXPECT_FALSE(model.ToggleCheck(2));
  EXPECT_EQ(model.GetChecked(2, 1), 0);
  EXPECT_EQ(model.GetChecked(0, 0), -1);  // not the check column
  // Rows made after SetColCheckBox have no state.
  model.InsertRow(2, 0);
  model.SetMaxRows(5);
  // A row without a state reads -1, the same as a cell outside the check column.
  EXPECT_EQ(model.GetChecked(4, 1), -1);
  EXPECT_FALSE(model.ToggleCheck(4));
  EXPECT_FALSE(model.HasCheckImage(4));
}

TEST(ListCtrl, CheckedHeaderColumnsGiveRowMaxAndMin) {
  CListCtrlModel model = Make(1, 4);
  model.SetHeaderImages(true);
  model.SetItemText(0, 1, "b");
  model.SetItemText(0, 2, "B");
  model.SetItemText(0, 3, "c");
  EXPECT_EQ(model.GetRowTextMax(0), "");
  // Column 0 refuses the check.
  EXPECT_FALSE(model.ToggleHeaderImage(0));
  model.ToggleHeaderImage(1);
  model.ToggleHeaderImage(2);
  EXPECT_EQ(model.IsSelect(1), 1);
  // Only the checked columns 1 and 2 take part; the "c" in column 3 is left out.
  EXPECT_EQ(model.GetRowTextMax(0), "b");
  EXPECT_EQ(model.GetRowTextMin(0), "B");
}

TEST(ListCtrl, CellNumbersBeyondTheirFieldsNameNoCell) {
  EXPECT_EQ(CellNumber(2, 3), (2 << 16) + 3);
  EXPECT_EQ(CellNumber(32767, 65535), (32767 << 16) + 65535);
  // The row sits above the low 16 bits, which hold the column. Row 32768 would need the sign bit
  // of a 32-bit int, and column 65536 would run into the row.
  EXPECT_FALSE(CellNumber(32768, 0));
  EXPECT_FALSE(CellNumber(0, 65536));
  EXPECT_FALSE(CellNumber(-1, 0));
  EXPECT_EQ(CellRow(static_cast<std::uintptr_t>((7 << 16) + 9)), 7);
  EXPECT_EQ(CellColumn(static_cast<std::uintptr_t>((7 << 16) + 9)), 9);
}

TEST(ListCtrl, DividerDragSetsTheWidthOnlyWhereAllowed) {
  CListCtrlModel model = Make(2, 4);  // dividers at 60, 120, 180, 240
  EXPECT_FALSE(model.BeginColumnTrack(120));  // EnableModifyWidht not given
  model.EnableModifyWidht(1);
  EXPECT_FALSE(model.BeginColumnTrack(60));   // column 0 never
  EXPECT_FALSE(model.BeginColumnTrack(125));  // beyond the grip
  ASSERT_TRUE(model.BeginColumnTrack(123));
  EXPECT_EQ(model.TrackedColumn(), 1);
  // The width follows the distance from the point where the drag began: 163 - 123 = 40, added to
  // 60, gives 100. The grab 3 beside the divider therefore causes no jump.
  EXPECT_TRUE(model.MoveColumnTrack(163));
  EXPECT_EQ(model.ColumnWidth(1), 100);
  EXPECT_EQ(model.ColumnLeft(2), 160);
  EXPECT_FALSE(model.MoveColumnTrack(163));  // no change
  model.MoveColumnTrack(-500);
  EXPECT_EQ(model.ColumnWidth(1), 0);  // never negative
  model.EndColumnTrack();
  // After the end of a drag, moves change nothing.
  EXPECT_FALSE(model.MoveColumnTrack(300));
  EXPECT_EQ(model.ColumnWidth(1), 0);
  // Column 1 of width 0: its divider and column 0's coincide; the later one
  // is taken, so it can be opened again.
  EXPECT_EQ(model.DividerAt(60, kHeaderDividerGrip), 1);
  // The widths are now 60, 0, 60 and 60, so column 2 ends at 120, and 118 is within its grip.
  EXPECT_EQ(model.DividerAt(118, kHeaderDividerGrip), 2);
  EXPECT_EQ(model.DividerAt(90, kHeaderDividerGrip), -1);
  model.EnableModifyWidht(0);
  EXPECT_FALSE(model.BeginColumnTrack(120));
}

TEST(ListCtrl, RowsAreNeverLowerThanTheirImages) {
  // The larger of the requested height and the image height wins, and with both 0 a row is still 1
  // high.
  const struct { int requested, image, rows; } cases[] = {{16, 16, 16}, {24, 16, 24}, {8, 16, 16}, {8, 0, 8}, {0, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(ListRowHeight(c.requested, c.image), c.rows) << c.requested << " " << c.image;
}

}  // namespace
