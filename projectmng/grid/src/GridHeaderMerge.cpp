// Merged blocks: the shared block merge and the header merge of the result
// grids (rows from 0 down, columns from a given one to the right).

#include <cstdlib>

#include "GridModel.h"

// Both spans count extra rows and columns beyond the first cell, so (0, 2, 1, 2) takes rows 0-1
// and columns 2-4. The first pass only reads, so an overlap with an existing block returns before
// anything is changed. Cells are indexed unchecked here; the callers must have checked the bounds.
void CGridModel::MergeBlock(int nRow, int nCol, int nRowSpan, int nColSpan) {
  for (int row = nRow; row <= nRow + nRowSpan; ++row) {
    for (int col = nCol; col <= nCol + nColSpan; ++col) {
      const CGridCell& cell = *m_RowData[row][col];
      if (cell.m_bCovered || cell.m_nRowSpan > 0 || cell.m_nColSpan > 0) return;
    }
  }
  CGridCell& first = *m_RowData[nRow][nCol];
  if (nRowSpan > 0) {
    first.m_bMergeDown = 1;
    first.m_nRowSpan = nRowSpan;
  }
  if (nColSpan > 0) {
    first.m_bMergeRight = 1;
    first.m_nColSpan = nColSpan;
  }
  for (int row = nRow; row <= nRow + nRowSpan; ++row) {
    for (int col = nCol; col <= nCol + nColSpan; ++col) {
      if (row == nRow && col == nCol) continue;
      CGridCell& cell = *m_RowData[row][col];
      cell.m_bCovered = 1;
      cell.m_nMasterRow = nRow;
      cell.m_nMasterCol = nCol;
      if (col < nCol + nColSpan) cell.m_bMergeRight = 1;
      if (row < nRow + nRowSpan) cell.m_bMergeDown = 1;
    }
  }
}

void CGridModel::MergeHeaderCells(int nCol, int nExtraRows, int nExtraCols) {
  const int rows = std::abs(nExtraRows);
  const int cols = std::abs(nExtraCols);
  if (m_nRows < 1 || nCol < 0 || nCol >= m_nCols || rows >= m_nRows) return;
  const int lastCol = nCol + cols;
  if (lastCol >= m_nCols) return;
  // The block has to stay inside the fixed rows or the fixed columns. With one fixed row and no
  // fixed columns, one extra row is refused.
  if (rows >= m_nFixedRows && lastCol >= m_nFixedCols) return;
  MergeBlock(0, nCol, rows, cols);
}
