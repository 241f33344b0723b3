// The header merge of the result grids: the block from row 0 and a given
// column, and the blocks it refuses.

#include <gtest/gtest.h>

#include "GridModel.h"

namespace {

// 8 rows x 5 columns, 2 fixed rows and 1 fixed column, as the result grid.
void Fill(CGridModel& grid) {
  grid.SetRowCount(8);
  grid.SetColumnCount(5);
  grid.SetFixedRowCount(2);
  grid.SetFixedColumnCount(1);
}

int MergedCells(const CGridModel& grid) {
  int n = 0;
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      const CGridCell& cell = *grid.GetCell(r, c);
      n += cell.m_bCovered + cell.m_nRowSpan + cell.m_nColSpan;
    }
  }
  return n;
}

TEST(MergeHeaderCells, CornerAndColumnTitles) {
  CGridModel grid;
  Fill(grid);
  grid.MergeHeaderCells(0, 1, 0);
  EXPECT_EQ(grid.GetCell(0, 0)->m_nRowSpan, 1);
  EXPECT_EQ(grid.GetCell(0, 0)->m_nColSpan, 0);
  EXPECT_EQ(grid.GetCell(1, 0)->m_bCovered, 1);
  EXPECT_EQ(grid.GetCell(1, 0)->m_nMasterRow, 0);
  grid.MergeHeaderCells(3, 0, -1);  // a negative count counts as its size
  EXPECT_EQ(grid.GetCell(0, 3)->m_nColSpan, 1);
  EXPECT_EQ(grid.GetCell(0, 4)->m_bCovered, 1);
  EXPECT_EQ(grid.GetCell(0, 4)->m_nMasterCol, 3);
  EXPECT_EQ(grid.GetCell(1, 3)->m_bCovered, 0);
  EXPECT_EQ(MergedCells(grid), 4);
}

TEST(MergeHeaderCells, RefusedBlocksChangeNothing) {
  struct Case {
    const char* what;
    int col, rows, cols;
  };
  const Case cases[] = {
      {"past the fixed rows and columns", 1, 2, 0},
      {"a negative column", -1, 0, 1},
      {"the column count", 5, 0, 0},
      {"past the last column", 4, 0, 1},
      {"past the last row", 0, 8, 0},
      {"over a covered cell", 2, 0, 1},
      {"over a spanning cell", 1, 1, 0},
  };
  for (const Case& c : cases) {
    CGridModel grid;
    Fill(grid);
    grid.MergeHeaderCells(1, 0, 1);  // (0,1)-(0,2)
    grid.MergeHeaderCells(1, 0, 0);  // a block of one cell that spans already: nothing
    const int before = MergedCells(grid);
    grid.MergeHeaderCells(c.col, c.rows, c.cols);
    EXPECT_EQ(MergedCells(grid), before) << c.what;
  }
  CGridModel empty;
  empty.MergeHeaderCells(0, 0, 0);
  EXPECT_EQ(empty.GetRowCount(), 0);
}

}  // namespace
