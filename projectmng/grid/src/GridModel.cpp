/*
 * Holds the cells of a grid with their sizes, fixed area, selection and merged blocks, and turns
 * cell positions into pixels and back. The counts, the cell rows and the size vectors must always
 * change together, which is why resizing goes through a few methods that the insert calls reuse. A
 * selected cell is recorded twice, as a state bit in the cell and as an entry in a map, and both
 * have to agree. Geometry keeps no scroll position: callers pass in the top left scrollable cell,
 * which can be worked out from scroll offsets.
 */
#include "GridModel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

CGridModel::CGridModel() = default;
CGridModel::~CGridModel() = default;

namespace {

// Sums that cannot wrap: a grid of many tall rows clamps at INT_MAX.
int ClampedSum(const std::vector<int>& sizes, int first, int last) {
  long long sum = 0;
  // The index last is exclusive, and a range that is empty or reversed adds up to 0.
  for (int i = std::max(first, 0); i < last && i < static_cast<int>(sizes.size()); ++i) sum += sizes[i];
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

bool CGridModel::IsValid(const CCellRange& range) const {
  return range.IsValid() && range.m_nMaxRow < m_nRows && range.m_nMaxCol < m_nCols;
}

// The grid keeps ownership. Cells are held through unique_ptr, so the pointer outlives a growing
// vector but not the removal of its row or column.
CGridCell* CGridModel::GetCell(int nRow, int nCol) const {
  if (!IsValid(nRow, nCol)) return nullptr;
  return m_RowData[nRow][nCol].get();
}

// A new cell takes the format of the cell above it, so an appended row keeps the alignment of its
// columns. The bounds come from the vectors and not from m_nRows, because this runs while a resize
// is under way and the counts may still be old.
std::unique_ptr<CGridCell> CGridModel::CreateCell(int nRow, int nCol) {
  auto cell = std::make_unique<CGridCell>();
  cell->lfFont = m_Logfont;
  if (nRow > 0 && nRow - 1 < static_cast<int>(m_RowData.size()) &&
      nCol < static_cast<int>(m_RowData[nRow - 1].size())) {
    cell->nFormat = m_RowData[nRow - 1][nCol]->nFormat;
  }
  return cell;
}

// The indexes must be the ones the cell had when it was selected, as they form the map keys.
// Image, colours, font and merge fields are left as they are.
void CGridModel::EmptyCell(CGridCell* cell, int nRow, int nCol) {
  if (cell == nullptr) return;
  m_SelectedCellMap.erase(CellKey(nRow, nCol));
  m_PrevSelectedCellMap.erase(CellKey(nRow, nCol));
  cell->state = 0;
  cell->szText.clear();
}

// Runs after the counts have changed, because IsValid compares against the new ones.
void CGridModel::ClearFocusIfInvalid() {
  if (m_idCurrentCell.IsValid() && !IsValid(m_idCurrentCell)) m_idCurrentCell = CCellID();
  if (m_SelectionStartCell.IsValid() && !IsValid(m_SelectionStartCell)) m_SelectionStartCell = CCellID();
}

bool CGridModel::SetRowCount(int nRows) {
  if (nRows < 0) return false;
  if (nRows == m_nRows) return true;
  if (nRows < m_nFixedRows) m_nFixedRows = nRows;
  // Runs only when shrinking, and before the resize, while the cells still exist and can be taken
  // out of the selection maps.
  for (int row = nRows; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) EmptyCell(m_RowData[row][col].get(), row, col);
  }
  m_RowData.resize(nRows);
  m_arRowHeights.resize(nRows, m_nDefCellHeight);
  // m_nRows still holds the old count, so this loop runs only when growing. Going from 3 to 5 rows
  // creates rows 3 and 4, and row 4 copies its formats from the new row 3.
  for (int row = m_nRows; row < nRows; ++row) {
    m_RowData[row].reserve(m_nCols);
    for (int col = 0; col < m_nCols; ++col) m_RowData[row].push_back(CreateCell(row, col));
  }
  m_nRows = nRows;
  ClearFocusIfInvalid();
  return true;
}

// Follows the same order as SetRowCount: empty the cells that go, cut, then fill up.
bool CGridModel::SetColumnCount(int nCols) {
  if (nCols < 0) return false;
  if (nCols == m_nCols) return true;
  if (nCols < m_nFixedCols) m_nFixedCols = nCols;
  for (int row = 0; row < m_nRows; ++row) {
    for (int col = nCols; col < m_nCols; ++col) EmptyCell(m_RowData[row][col].get(), row, col);
    if (nCols < m_nCols) m_RowData[row].resize(nCols);
  }
  m_arColWidths.resize(nCols, m_nDefCellWidth);
  m_nCols = nCols;
  for (int row = 0; row < m_nRows; ++row) {
    // Starting at the current row length adds just the missing cells. Rows are filled from the
    // top, so each new cell finds the one above it already there and copies its format.
    for (int col = static_cast<int>(m_RowData[row].size()); col < nCols; ++col) m_RowData[row].push_back(CreateCell(row, col));
  }
  // Column numbers past the new edge would otherwise apply again to unrelated columns once the
  // grid grows.
  std::erase_if(m_KeepSelectedColumns, [&](int col) { return col >= nCols; });
  ClearFocusIfInvalid();
  return true;
}

// Asking for more fixed rows than there are rows enlarges the grid first. The focus may not stand
// in a fixed row, so it is dropped if the new fixed area reaches it.
bool CGridModel::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return false;
  if (nFixedRows > m_nRows && !SetRowCount(nFixedRows)) return false;
  if (m_idCurrentCell.row >= 0 && m_idCurrentCell.row < nFixedRows) m_idCurrentCell = CCellID();
  m_nFixedRows = nFixedRows;
  return true;
}

// The column counterpart of SetFixedRowCount, with the same growth and the same loss of focus.
bool CGridModel::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return false;
  if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols)) return false;
  if (m_idCurrentCell.col >= 0 && m_idCurrentCell.col < nFixedCols) m_idCurrentCell = CCellID();
  m_nFixedCols = nFixedCols;
  return true;
}

// Appends at the end and returns the new row index, or -1 on failure. The focus is lost even then.
// A height of 0 or less keeps the default height.
int CGridModel::InsertRowAt(const QString& heading, int height) {
  ResetSelectedRange();
  m_idCurrentCell = CCellID();
  // The heading goes into column 0, so a grid without columns gets one first.
  if (m_nCols < 1 && !SetColumnCount(1)) return -1;
  const int row = m_nRows;
  if (!SetRowCount(m_nRows + 1)) return -1;
  m_RowData[row][0]->szText = heading;
  if (height > 0) m_arRowHeights[row] = height;
  return row;
}

// Appends at the right edge and returns the new column index, or -1. A grid without rows gets one
// first to hold the heading.
int CGridModel::InsertColumnAt(const QString& heading, int width) {
  ResetSelectedRange();
  m_idCurrentCell = CCellID();
  if (m_nRows < 1 && !SetRowCount(1)) return -1;
  const int col = m_nCols;
  if (!SetColumnCount(m_nCols + 1)) return -1;
  // Replaces the format CreateCell took from the cell above, in all rows including the fixed ones.
  for (int row = 0; row < m_nRows; ++row) m_RowData[row][col]->nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  m_RowData[0][col]->szText = heading;
  if (width > 0) m_arColWidths[col] = width;
  return col;
}

bool CGridModel::DeleteRow(int nRow) {
  if (nRow < 0 || nRow >= m_nRows) return false;
  ResetSelectedRange();
  // Has to come before the erase, while nRow still names these cells.
  for (int col = 0; col < m_nCols; ++col) EmptyCell(m_RowData[nRow][col].get(), nRow, col);
  m_RowData.erase(m_RowData.begin() + nRow);
  m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
  --m_nRows;
  // Removing a fixed row shrinks the fixed area; otherwise the first scrollable row would slide
  // into it.
  if (nRow < m_nFixedRows) --m_nFixedRows;
  // The focus follows its cell: with the focus in row 5, deleting row 2 moves it to row 4, and
  // deleting row 5 clears it.
  if (m_idCurrentCell.row == nRow) m_idCurrentCell = CCellID();
  else if (m_idCurrentCell.row > nRow) --m_idCurrentCell.row;
  ClearFocusIfInvalid();
  return true;
}

bool CGridModel::DeleteColumn(int nColumn) {
  if (nColumn < 0 || nColumn >= m_nCols) return false;
  ResetSelectedRange();
  for (int row = 0; row < m_nRows; ++row) {
    EmptyCell(m_RowData[row][nColumn].get(), row, nColumn);
    // Each row gives up one cell, so all rows stay m_nCols long.
    m_RowData[row].erase(m_RowData[row].begin() + nColumn);
  }
  m_arColWidths.erase(m_arColWidths.begin() + nColumn);
  --m_nCols;
  if (nColumn < m_nFixedCols) --m_nFixedCols;
  if (m_idCurrentCell.col == nColumn) m_idCurrentCell = CCellID();
  else if (m_idCurrentCell.col > nColumn) --m_idCurrentCell.col;
  // The list holds column numbers, so the deleted one goes and higher ones move down: deleting
  // column 2 turns 1, 2, 5 into 1, 4.
  std::erase(m_KeepSelectedColumns, nColumn);
  for (int& col : m_KeepSelectedColumns) {
    if (col > nColumn) --col;
  }
  ClearFocusIfInvalid();
  return true;
}

// Default sizes, the grid font and the frame settings survive, so a refilled grid starts with the
// same defaults.
bool CGridModel::DeleteAllItems() {
  ResetSelectedRange();
  m_RowData.clear();
  m_arRowHeights.clear();
  m_arColWidths.clear();
  m_KeepSelectedColumns.clear();
  m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
  m_idCurrentCell = CCellID();
  m_SelectionStartCell = CCellID();
  return true;
}

// Zero is a valid height, so a row outside the grid is reported as -1.
int CGridModel::GetRowHeight(int nRow) const {
  if (nRow < 0 || nRow >= m_nRows) return -1;
  return m_arRowHeights[nRow];
}

int CGridModel::GetColumnWidth(int nCol) const {
  if (nCol < 0 || nCol >= m_nCols) return -1;
  return m_arColWidths[nCol];
}

// A height of 0 is allowed. CellFromPoint then passes over the row, since it adds nothing to the
// running position.
bool CGridModel::SetRowHeight(int nRow, int height) {
  if (nRow < 0 || nRow >= m_nRows || height < 0) return false;
  m_arRowHeights[nRow] = height;
  return true;
}

bool CGridModel::SetColumnWidth(int nCol, int width) {
  if (nCol < 0 || nCol >= m_nCols || width < 0) return false;
  m_arColWidths[nCol] = width;
  return true;
}

int CGridModel::GetFixedRowHeight() const { return ClampedSum(m_arRowHeights, 0, m_nFixedRows); }
int CGridModel::GetFixedColumnWidth() const { return ClampedSum(m_arColWidths, 0, m_nFixedCols); }
// The fixed rows are part of this total.
int CGridModel::GetVirtualHeight() const { return ClampedSum(m_arRowHeights, 0, m_nRows); }
int CGridModel::GetVirtualWidth() const { return ClampedSum(m_arColWidths, 0, m_nCols); }

// The mask picks which fields are written, but the highlight fields and the no-prefix flag are set
// on every call. A caller that only wants to change the text must still fill in the highlight, or
// the old one is overwritten.
bool CGridModel::SetItem(const GV_ITEM& item) {
  CGridCell* cell = GetCell(item.row, item.col);
  if (cell == nullptr) return false;
  if (item.mask & GVIF_TEXT) cell->szText = item.szText;
  if (item.mask & GVIF_PARAM) cell->lParam = item.lParam;
  if (item.mask & GVIF_IMAGE) cell->iImage = item.iImage;
  // Goes through SetItemState so that the selection map changes along with the bit.
  if (item.mask & GVIF_STATE) SetItemState(item.row, item.col, item.state);
  // Taken over before the no-prefix flag is applied below, so m_bNoPrefix wins over what the
  // caller passed.
  if (item.mask & GVIF_FORMAT) cell->nFormat = item.nFormat;
  if (item.mask & GVIF_BKCLR) cell->crBkClr = item.crBkClr;
  if (item.mask & GVIF_FGCLR) cell->crFgClr = item.crFgClr;
  if (item.mask & GVIF_FONT) cell->lfFont = item.lfFont;
  // An "&" in a cell text is a character, never a mnemonic prefix.
  if (m_bNoPrefix == 1) cell->nFormat |= DT_NOPREFIX;
  else cell->nFormat &= ~DT_NOPREFIX;
  cell->m_bHighlight = item.m_bHighlight;
  cell->m_nHighlightFirst = item.m_nHighlightFirst;
  cell->m_nHighlightLast = item.m_nHighlightLast;
  cell->m_crHighlightBk = item.m_crHighlightBk;
  cell->m_crHighlightFg = item.m_crHighlightFg;
  return true;
}

// The caller fills in row, col and mask. Fields outside the mask keep the caller's values, except
// the highlight, which is always copied.
bool CGridModel::GetItem(GV_ITEM& item) const {
  const CGridCell* cell = GetCell(item.row, item.col);
  if (cell == nullptr) return false;
  if (item.mask & GVIF_TEXT) item.szText = cell->szText;
  if (item.mask & GVIF_PARAM) item.lParam = cell->lParam;
  if (item.mask & GVIF_IMAGE) item.iImage = cell->iImage;
  if (item.mask & GVIF_STATE) item.state = cell->state;
  if (item.mask & GVIF_FORMAT) item.nFormat = cell->nFormat;
  if (item.mask & GVIF_BKCLR) item.crBkClr = cell->crBkClr;
  if (item.mask & GVIF_FGCLR) item.crFgClr = cell->crFgClr;
  if (item.mask & GVIF_FONT) item.lfFont = cell->lfFont;
  item.m_bHighlight = cell->m_bHighlight;
  item.m_nHighlightFirst = cell->m_nHighlightFirst;
  item.m_nHighlightLast = cell->m_nHighlightLast;
  item.m_crHighlightBk = cell->m_crHighlightBk;
  item.m_crHighlightFg = cell->m_crHighlightFg;
  return true;
}

bool CGridModel::SetItemText(int nRow, int nCol, const QString& text) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return false;
  cell->szText = text;
  return true;
}

QString CGridModel::GetItemText(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->szText : QString();
}

// Replaces the whole state and keeps the map in step with the selected bit. To change one flag,
// callers combine it with GetItemState first.
bool CGridModel::SetItemState(int nRow, int nCol, unsigned state) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return false;
  if (state & GVIS_SELECTED) m_SelectedCellMap[CellKey(nRow, nCol)] = CCellID(nRow, nCol);
  else m_SelectedCellMap.erase(CellKey(nRow, nCol));
  cell->state = state;
  return true;
}

// A cell outside the grid reads as 0, so IsCellSelected answers false for it.
unsigned CGridModel::GetItemState(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->state : 0;
}

bool CGridModel::SetItemFormat(int nRow, int nCol, unsigned format) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return false;
  cell->nFormat = format;
  return true;
}

unsigned CGridModel::GetItemFormat(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->nFormat : 0;
}

bool CGridModel::SetItemImage(int nRow, int nCol, int image) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return false;
  cell->iImage = image;
  return true;
}

int CGridModel::GetItemImage(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->iImage : -1;
}

bool CGridModel::SetItemBkColour(int nRow, int nCol, COLORREF colour) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return false;
  cell->crBkClr = colour;
  return true;
}

bool CGridModel::SetItemFgColour(int nRow, int nCol, COLORREF colour) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return false;
  cell->crFgClr = colour;
  return true;
}

// A cell outside the grid answers with the grid font.
LOGFONT CGridModel::GetItemFont(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->lfFont : m_Logfont;
}

// The value of a row lives in lParam of its column 0, the same slot SetItem writes with
// GVIF_PARAM. It needs at least one column and goes away with column 0.
bool CGridModel::SetItemData(int nRow, std::intptr_t value) {
  CGridCell* cell = GetCell(nRow, 0);
  if (cell == nullptr) return false;
  cell->lParam = value;
  return true;
}

// A result of 0 means either a stored 0 or a missing row.
std::intptr_t CGridModel::GetItemData(int nRow) const {
  const CGridCell* cell = GetCell(nRow, 0);
  return cell != nullptr ? cell->lParam : 0;
}

// Headings in fixed cells are cleared too; formats, images, row values and selection stay.
void CGridModel::ClearItemTexts() {
  for (auto& row : m_RowData) {
    for (auto& cell : row) cell->szText.clear();
  }
}

// The block always starts in column 0, and the sign of the spans is ignored. Row 2 with spans 1
// and 3 merges rows 2-3 and columns 0-3, so the grid needs at least four rows and four columns. A
// block that does not fit is ignored.
void CGridModel::MergeCells(int nRow, int nRowSpan, int nColSpan) {
  nRowSpan = std::abs(nRowSpan);
  nColSpan = std::abs(nColSpan);
  if (nRow < 0 || nRow >= m_nRows || m_nCols < 1) return;
  if (nRow + nRowSpan >= m_nRows || nColSpan >= m_nCols) return;
  MergeBlock(nRow, 0, nRowSpan, nColSpan);
}

bool CGridModel::SetCellCheckBox(int nRow, int nCol, int image) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return false;
  cell->m_nCheckBoxImage = image;
  return true;
}

int CGridModel::GetCellCheckBox(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->m_nCheckBoxImage : kCheckBoxNone;
}

void CGridModel::ClearCellCheckBoxes() {
  for (auto& row : m_RowData) {
    for (auto& cell : row) cell->m_nCheckBoxImage = kCheckBoxNone;
  }
}

// The rows are stored unchecked, because FrameBandRect tests them against the current row count at
// each use. The frame can therefore be set before the grid is filled.
void CGridModel::SetFrameRows(int nFirstRow, int nRowCount, COLORREF colour) {
  m_nFrameFirstRow = nFirstRow;
  m_nFrameRowCount = nRowCount;
  m_crFrameColour = colour;
  // Each call also resets the pen, so a different style or width has to be set afterwards.
  m_nFramePenStyle = 0;
  m_nFramePenWidth = 1;
}

// A column number is kept once; repeated or invalid ones are ignored.
void CGridModel::AddKeepSelectedColumn(int nCol) {
  if (nCol < 0 || nCol >= m_nCols) return;
  if (std::find(m_KeepSelectedColumns.begin(), m_KeepSelectedColumns.end(), nCol) != m_KeepSelectedColumns.end())
    return;
  m_KeepSelectedColumns.push_back(nCol);
}

// False for a kept column, but also for one outside the grid, so callers that must tell the two
// apart need a validity check as well.
bool CGridModel::IsColumnSelectable(int nCol) const {
  if (nCol < 0 || nCol >= m_nCols) return false;
  return std::find(m_KeepSelectedColumns.begin(), m_KeepSelectedColumns.end(), nCol) == m_KeepSelectedColumns.end();
}

bool CGridModel::IsCellSelected(int nRow, int nCol) const {
  return (GetItemState(nRow, nCol) & GVIS_SELECTED) != 0;
}

// Gives the bounding box, which can contain unselected cells: with (1, 4) and (3, 2) selected it
// spans rows 1-3 and columns 2-4.
CCellRange CGridModel::GetSelectedRange() const {
  if (m_SelectedCellMap.empty()) return CCellRange();
  // Reversed limits, so the first cell visited replaces all four.
  CCellRange range(INT_MAX, INT_MAX, -1, -1);
  for (const auto& [key, cell] : m_SelectedCellMap) {
    range.m_nMinRow = std::min(range.m_nMinRow, cell.row);
    range.m_nMinCol = std::min(range.m_nMinCol, cell.col);
    range.m_nMaxRow = std::max(range.m_nMaxRow, cell.row);
    range.m_nMaxCol = std::max(range.m_nMaxCol, cell.col);
  }
  return range;
}

// Works in three steps: clear the current selection, bring back the remembered one, then add the
// range. Does nothing while selection is disabled.
void CGridModel::SetSelectedRange(const CCellRange& range) {
  if (!m_bEnableSelection) return;
  // Iterates over a copy, because entries are erased from the map inside the loop.
  const auto selected = m_SelectedCellMap;
  for (const auto& [key, cell] : selected) {
    if (!IsColumnSelectable(cell.col) && IsValid(cell)) continue;  // a keep-selected column stays
    if (CGridCell* grid = GetCell(cell.row, cell.col)) grid->state &= ~GVIS_SELECTED;
    m_SelectedCellMap.erase(key);
  }
  // Cells remembered by KeepSelectionAsPrevious are selected again, so a new range adds to them.
  // In single row mode they stay out.
  if (!m_bSingleRowSelection) {
    for (const auto& [key, cell] : m_PrevSelectedCellMap) {
      if (IsValid(cell)) SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
    }
  }
  // Tested only after the clearing, so an invalid range is the way to deselect; ResetSelectedRange
  // relies on that.
  if (!IsValid(range)) return;
  for (int row = range.m_nMinRow; row <= range.m_nMaxRow; ++row) {
    for (int col = range.m_nMinCol; col <= range.m_nMaxCol; ++col) {
      const unsigned state = GetItemState(row, col);
      if (!(state & GVIS_SELECTED)) SetItemState(row, col, state | GVIS_SELECTED);
    }
  }
}

// Later ranges extend this snapshot until ResetSelectedRange empties it.
void CGridModel::KeepSelectionAsPrevious() { m_PrevSelectedCellMap = m_SelectedCellMap; }

void CGridModel::ResetSelectedRange() {
  // Cleared first, or SetSelectedRange would select the remembered cells again.
  m_PrevSelectedCellMap.clear();
  const bool enabled = m_bEnableSelection != 0;
  // Switched on for a moment, since SetSelectedRange returns at once while selection is disabled.
  m_bEnableSelection = 1;
  SetSelectedRange(CCellRange());
  m_bEnableSelection = enabled ? 1 : 0;
}

void CGridModel::SelectAllCells() {
  SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

// Takes all scrollable rows between the start column and the current one, in either direction:
// start 5 and current 3 select columns 3-5.
void CGridModel::SelectColumns(const CCellID& currentCell) {
  if (m_bNoBlockSelection == 1 || currentCell.col < m_nFixedCols) return;
  if (!m_SelectionStartCell.IsValid()) return;
  SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, currentCell.col), m_nRows - 1,
                   std::max(m_SelectionStartCell.col, currentCell.col));
}

// Takes whole scrollable rows from the start row to the current one. Unlike the other two drag
// selections, it ignores m_bNoBlockSelection.
void CGridModel::SelectRows(const CCellID& currentCell) {
  if (currentCell.row < m_nFixedRows || !m_SelectionStartCell.IsValid()) return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row), m_nFixedCols,
                   std::max(m_SelectionStartCell.row, currentCell.row), m_nCols - 1);
}

void CGridModel::SelectCells(const CCellID& currentCell) {
  if (m_bNoBlockSelection == 1) return;
  if (currentCell.row < m_nFixedRows || currentCell.col < m_nFixedCols || !m_SelectionStartCell.IsValid()) return;
  // Min and max sort the corners, so dragging up or left gives a proper range too.
  SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row),
                   std::min(m_SelectionStartCell.col, currentCell.col),
                   std::max(m_SelectionStartCell.row, currentCell.row),
                   std::max(m_SelectionStartCell.col, currentCell.col));
}

// No origin exists for a scrollable cell above or left of topLeft. Cells beyond the right or
// bottom window edge still get one, as the window size is not known here.
std::optional<std::pair<int, int>> CGridModel::CellOrigin(int nRow, int nCol, const CCellID& topLeft) const {
  if (!IsValid(nRow, nCol)) return std::nullopt;
  if ((nRow >= m_nFixedRows && nRow < topLeft.row) || (nCol >= m_nFixedCols && nCol < topLeft.col))
    return std::nullopt;
  int x = 0;
  if (nCol < m_nFixedCols) {
    x = ClampedSum(m_arColWidths, 0, nCol);
  } else {
    // With one fixed column of 50, others of 80 and topLeft.col 2, column 3 starts at 50 + 80 =
    // 130.
    x = GetFixedColumnWidth() + ClampedSum(m_arColWidths, topLeft.col, nCol);
  }
  int y = 0;
  if (nRow < m_nFixedRows) {
    y = ClampedSum(m_arRowHeights, 0, nRow);
  } else {
    y = GetFixedRowHeight() + ClampedSum(m_arRowHeights, topLeft.row, nRow);
  }
  return std::pair{x, y};
}

std::optional<CRect> CGridModel::CellRect(int nRow, int nCol, const CCellID& topLeft) const {
  const auto origin = CellOrigin(nRow, nCol, topLeft);
  if (!origin) return std::nullopt;
  // Right and bottom are inclusive: a column of 80 starting at 130 ends at 209.
  return CRect{origin->first, origin->second, origin->first + m_arColWidths[nCol] - 1,
               origin->second + m_arRowHeights[nRow] - 1};
}

// Walks the sizes until the running edge passes the point, so a point on an edge belongs to the
// next cell. After a fixed width of 50, x 129 is in the first column of 80 and x 130 in the
// second.
CCellID CGridModel::CellFromPoint(int x, int y, const CCellID& topLeft, bool allowFixed) const {
  if (x < 0 || y < 0) return CCellID();
  CCellID cell;
  const int fixedWidth = GetFixedColumnWidth();
  int xpos = 0;
  if (x < fixedWidth) {
    for (int col = 0; col < m_nFixedCols; ++col) {
      xpos += m_arColWidths[col];
      if (xpos > x) {
        cell.col = col;
        break;
      }
    }
  } else {
    xpos = fixedWidth;
    // The lower limit keeps fixed columns from being counted a second time if topLeft points into
    // them.
    for (int col = std::max(topLeft.col, m_nFixedCols); col < m_nCols; ++col) {
      xpos += m_arColWidths[col];
      if (xpos > x) {
        cell.col = col;
        break;
      }
    }
  }
  const int fixedHeight = GetFixedRowHeight();
  int ypos = 0;
  if (y < fixedHeight) {
    for (int row = 0; row < m_nFixedRows; ++row) {
      ypos += m_arRowHeights[row];
      if (ypos > y) {
        cell.row = row;
        break;
      }
    }
  } else {
    ypos = fixedHeight;
    for (int row = std::max(topLeft.row, m_nFixedRows); row < m_nRows; ++row) {
      ypos += m_arRowHeights[row];
      if (ypos > y) {
        cell.row = row;
        break;
      }
    }
  }
  // A point past the last row or column leaves that index unset, which makes the whole result
  // invalid.
  if (!cell.IsValid()) return CCellID();
  if (!allowFixed && (cell.row < m_nFixedRows || cell.col < m_nFixedCols)) return CCellID();
  return cell;
}

// Returns the first and last cell of the merged block around a cell, both inclusive. A covered
// cell finds them through its master: master (0, 2) with spans 1 and 2 gives (0, 2) and (1, 4).
// Equal corners mean the cell is not merged.
std::pair<CCellID, CCellID> CGridModel::BlockOf(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return {CCellID(nRow, nCol), CCellID(nRow, nCol)};
  if (cell->m_bCovered) {
    const CGridCell* first = GetCell(cell->m_nMasterRow, cell->m_nMasterCol);
    // If the master is outside the grid, the cell counts as a single one.
    if (first == nullptr) return {CCellID(nRow, nCol), CCellID(nRow, nCol)};
    return {CCellID(cell->m_nMasterRow, cell->m_nMasterCol),
            CCellID(cell->m_nMasterRow + first->m_nRowSpan, cell->m_nMasterCol + first->m_nColSpan)};
  }
  if (cell->m_nRowSpan > 0 || cell->m_nColSpan > 0)
    return {CCellID(nRow, nCol), CCellID(nRow + cell->m_nRowSpan, nCol + cell->m_nColSpan)};
  return {CCellID(nRow, nCol), CCellID(nRow, nCol)};
}

// True only for a real block whose last row is still fixed; a single cell in a fixed row gives
// false.
bool CGridModel::IsBlockInFixedRows(int nRow, int nCol) const {
  const auto [first, last] = BlockOf(nRow, nCol);
  if (first == last) return false;
  return last.row < m_nFixedRows;
}

// Joins the lower right corner of the last cell with the upper left corner of the first visible
// one. Whenever a corner has no rectangle, the answer falls back to the cell's own rectangle,
// which may be empty as well.
std::optional<CRect> CGridModel::BlockRect(int nRow, int nCol, const CCellID& topLeft, bool fixedCell) const {
  const auto own = CellRect(nRow, nCol, topLeft);
  const auto [first, last] = BlockOf(nRow, nCol);
  if (first == last) return own;
  const auto lastRect = CellRect(last.row, last.col, topLeft);
  if (!lastRect) return own;
  CRect rect = *lastRect;
  std::optional<CRect> start;
  if (!fixedCell) {
    // Cuts off the part scrolled away: a block over rows 3-6 with topLeft.row 5 starts at row 5.
    start = CellRect(std::max(first.row, topLeft.row), std::max(first.col, topLeft.col), topLeft);
    if (!start) return own;
    rect.left = start->left;
    rect.top = start->top;
    return rect;
  }
  // A block of a fixed cell: its fixed part starts where the first cell
  // stands, a scrollable part at the first visible scrollable row or column
  // (a block that starts in a fixed column is never cut at the first
  // scrollable one).
  const bool fixedRow = first.row < m_nFixedRows;
  // Rows and columns are decided separately. With one fixed row and one fixed column, a block in
  // column 0 over rows 2-8 starts at row 4 when topLeft.row is 4, and stays in column 0.
  const bool fixedCol = first.col < m_nFixedCols;
  const int row = fixedRow ? first.row : std::max(first.row, topLeft.row);
  const int col = fixedCol ? first.col : std::max(first.col, topLeft.col);
  start = CellRect(row, col, topLeft);
  if (!start) return own;
  rect.left = start->left;
  rect.top = start->top;
  return rect;
}

// Scrolls by whole rows and columns, rounding up: with rows of 20, a position of 30 skips two
// rows. The walk stops at the last row or column. If all rows are fixed, the returned row equals
// m_nRows and is not a cell.
CCellID CGridModel::TopLeftFromScroll(int vertPos, int horzPos) const {
  CCellID cell(m_nFixedRows, m_nFixedCols);
  int sum = 0;
  while (sum < vertPos && cell.row < m_nRows - 1) sum += m_arRowHeights[cell.row++];
  sum = 0;
  while (sum < horzPos && cell.col < m_nCols - 1) sum += m_arColWidths[cell.col++];
  return cell;
}

// Gives the band around the rows stored by SetFrameRows, or nothing if they do not fit the grid.
// With rows of 20, one fixed row, first frame row 4 and topLeftRow 3, the top lies 80 - 40 = 40
// below the client top.
std::optional<CRect> CGridModel::FrameBandRect(const CRect& client, int topLeftRow) const {
  if (m_nFrameFirstRow < 0 || m_nFrameRowCount <= 0 || m_nRows <= 0) return std::nullopt;
  if (m_nFrameFirstRow + m_nFrameRowCount > m_nRows) return std::nullopt;
  long long height = 0;
  for (int row = m_nFrameFirstRow; row < m_nFrameFirstRow + m_nFrameRowCount; ++row) height += GetRowHeight(row);
  // Rows that all have height 0 leave nothing to frame.
  if (height <= 0) return std::nullopt;
  // Only the rows scrolled out above count off: the fixed rows stay shown.
  const int top = client.top + ClampedSum(m_arRowHeights, 0, m_nFrameFirstRow) -
                  ClampedSum(m_arRowHeights, m_nFixedRows, topLeftRow);
  const long long bottom = std::min<long long>(top + height, INT_MAX);
  // The bottom is top plus height, one more than the inclusive bottom CellRect would give. The
  // band is not cut to the client height.
  return CRect{client.left + 1, top, client.right - 2, static_cast<int>(bottom)};
}
