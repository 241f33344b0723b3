#pragma once
// CGridModel: the grid control's state without a widget: the cells with
// their sizes, fixed rows and columns, merged blocks, check-box images, the
// selection and the focus cell, the keep-selected columns, the frame band
// and the switches. Its geometry takes the top-left scrollable cell shown
// as an argument, so the widget's scrolling and the virtual grid's fixed
// top row both use the same arithmetic.

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "GridTypes.h"

class CGridModel {
 public:
  CGridModel();
  virtual ~CGridModel();
  CGridModel(const CGridModel&) = delete;
  CGridModel& operator=(const CGridModel&) = delete;

  // Size and structure. Out-of-range calls change nothing and give false.
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  bool SetRowCount(int nRows);
  bool SetColumnCount(int nCols);
  bool SetFixedRowCount(int nFixedRows);
  bool SetFixedColumnCount(int nFixedCols);
  // Appends a row (column) with its heading in the first cell and the given
  // height (width); the new index, -1 on failure.
  int InsertRowAt(const QString& heading, int height);
  int InsertColumnAt(const QString& heading, int width);
  bool DeleteRow(int nRow);
  bool DeleteColumn(int nColumn);
  bool DeleteAllItems();

  int GetRowHeight(int nRow) const;
  int GetColumnWidth(int nCol) const;
  bool SetRowHeight(int nRow, int height);
  bool SetColumnWidth(int nCol, int width);
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  // Sums of all heights (widths), fixed rows (columns) included.
  int GetVirtualHeight() const;
  int GetVirtualWidth() const;
  int GetDefaultRowHeight() const { return m_nDefCellHeight; }
  int GetDefaultColumnWidth() const { return m_nDefCellWidth; }

  // Cells.
  bool IsValid(int nRow, int nCol) const { return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols; }
  bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  bool IsValid(const CCellRange& range) const;
  CGridCell* GetCell(int nRow, int nCol) const;
  bool SetItem(const GV_ITEM& item);
  bool GetItem(GV_ITEM& item) const;
  bool SetItemText(int nRow, int nCol, const QString& text);
  virtual QString GetItemText(int nRow, int nCol) const;
  bool SetItemState(int nRow, int nCol, unsigned state);
  unsigned GetItemState(int nRow, int nCol) const;
  bool SetItemFormat(int nRow, int nCol, unsigned format);
  unsigned GetItemFormat(int nRow, int nCol) const;
  bool SetItemImage(int nRow, int nCol, int image);
  int GetItemImage(int nRow, int nCol) const;
  bool SetItemBkColour(int nRow, int nCol, COLORREF colour = CLR_DEFAULT);
  bool SetItemFgColour(int nRow, int nCol, COLORREF colour = CLR_DEFAULT);
  LOGFONT GetItemFont(int nRow, int nCol) const;
  bool SetItemData(int nRow, std::intptr_t value);
  std::intptr_t GetItemData(int nRow) const;
  void ClearItemTexts();

  // The system's additions.
  void MergeCells(int nRow, int nRowSpan, int nColSpan);
  // Merges rows 0..|extra rows| of columns nCol..nCol + |extra columns| of a
  // header; nothing when the block leaves the grid, reaches past both the
  // fixed rows and the fixed columns, or meets a merged cell.
  void MergeHeaderCells(int nCol, int nExtraRows, int nExtraCols);
  // Stores a check-box image; the widget also makes the image list.
  virtual bool SetCellCheckBox(int nRow, int nCol, int image);
  int GetCellCheckBox(int nRow, int nCol) const;
  void ClearCellCheckBoxes();
  void SetFrameRows(int nFirstRow, int nRowCount, COLORREF colour);
  void AddKeepSelectedColumn(int nCol);
  bool IsColumnSelectable(int nCol) const;

  // Selection and focus.
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  bool IsCellSelected(int nRow, int nCol) const;
  // The smallest range that holds every selected cell; invalid when none.
  CCellRange GetSelectedRange() const;
  int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
  // Clears the selection (cells of keep-selected columns stay), re-adds the
  // previous selection unless single-row selection is on, and selects the
  // range. Nothing while selection is disabled; an invalid range only clears.
  void SetSelectedRange(const CCellRange& range);
  void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol) {
    SetSelectedRange(CCellRange(minRow, minCol, maxRow, maxCol));
  }
  // Keeps the selection as the previous one (a Ctrl click adds to it).
  void KeepSelectionAsPrevious();
  void ClearPreviousSelection() { m_PrevSelectedCellMap.clear(); }
  void SelectAllCells();
  void SelectColumns(const CCellID& currentCell);
  void SelectRows(const CCellID& currentCell);
  void SelectCells(const CCellID& currentCell);
  void ResetSelectedRange();

  // Geometry, given the top-left scrollable cell shown.
  // A cell's top-left in client coordinates; nothing for a scrollable cell
  // scrolled out above or to the left.
  std::optional<std::pair<int, int>> CellOrigin(int nRow, int nCol, const CCellID& topLeft) const;
  // Origin plus width - 1 and height - 1, as the grid's drawing expects.
  std::optional<CRect> CellRect(int nRow, int nCol, const CCellID& topLeft) const;
  // The cell under a client point, (-1, -1) outside the cells.
  CCellID CellFromPoint(int x, int y, const CCellID& topLeft, bool allowFixed) const;
  // The first and last cell of the block a cell belongs to (the cell itself
  // twice when it is in no block).
  std::pair<CCellID, CCellID> BlockOf(int nRow, int nCol) const;
  // The rectangle a cell's block is drawn in (DrawCell and RedrawCell use
  // the scrollable form, DrawFixedCell the fixed one).
  std::optional<CRect> BlockRect(int nRow, int nCol, const CCellID& topLeft, bool fixedCell) const;
  // The first scrollable row and column shown at these scroll positions.
  CCellID TopLeftFromScroll(int vertPos, int horzPos) const;
  // The frame band's rectangle for a client area, nothing when it is not
  // drawn.
  std::optional<CRect> FrameBandRect(const CRect& client, int topLeftRow) const;
  bool IsBlockInFixedRows(int nRow, int nCol) const;

  // Switches and members the owner sets directly, with their values after
  // construction.
  int m_bNoBlockSelection = 0;
  int m_bHorzScrollBar = 1;
  int m_bNoPrefix = 1;
  int m_nGridLines = GVL_BOTH;
  int m_bEditable = 1;
  int m_bListMode = 0;
  int m_bSingleRowSelection = 0;
  int m_bAllowDraw = 1;
  int m_bEnableSelection = 1;
  int m_bSortOnClick = 1;
  int m_bHandleTabKey = 1;
  int m_bDoubleBuffer = 1;
  int m_bTitleTips = 1;
  int m_bAllowDragAndDrop = 0;
  int m_bAllowRowResize = 1;
  int m_bAllowColumnResize = 1;
  int m_nMargin = 0;
  int m_nDefCellWidth = 30;
  int m_nDefCellHeight = 16;
  LOGFONT m_Logfont;
  // Frame band.
  int m_nFrameFirstRow = 0;
  int m_nFrameRowCount = 0;
  int m_nFramePenStyle = 0;  // PS_SOLID
  int m_nFramePenWidth = 1;
  COLORREF m_crFrameColour = 0;

 protected:
  // A new cell; rows after the first take the format of the cell above.
  virtual std::unique_ptr<CGridCell> CreateCell(int nRow, int nCol);
  // Clears a cell's state (also from the selection) and its text.
  virtual void EmptyCell(CGridCell* cell, int nRow, int nCol);
  void SetFocusCellOnly(const CCellID& cell) { m_idCurrentCell = cell; }
  std::vector<int> m_KeepSelectedColumns;
  CCellID m_idCurrentCell;
  CCellID m_SelectionStartCell;

 private:
  static std::uint32_t CellKey(int row, int col) {
    return (static_cast<std::uint32_t>(col) << 16) | (static_cast<std::uint32_t>(row) & 0xFFFFu);
  }
  void DropCellsOutside();
  // Merges the block from (nRow, nCol) over the spans unless a cell of it is
  // already merged; the caller has checked the block lies in the grid.
  void MergeBlock(int nRow, int nCol, int nRowSpan, int nColSpan);
  void ClearFocusIfInvalid();

  int m_nRows = 0;
  int m_nCols = 0;
  int m_nFixedRows = 0;
  int m_nFixedCols = 0;
  std::vector<int> m_arRowHeights;
  std::vector<int> m_arColWidths;
  std::vector<std::vector<std::unique_ptr<CGridCell>>> m_RowData;
  std::map<std::uint32_t, CCellID> m_SelectedCellMap;
  std::map<std::uint32_t, CCellID> m_PrevSelectedCellMap;

  friend class CGridCtrl;
};
