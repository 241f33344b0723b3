#pragma once
// The list control's cells without widgets: rows named by their item data,
// per-cell properties under the key "%d.%d" (item data, column), texts, the
// column widths and the drag of a header divider, the selected cell with the
// colours it had, the check-box column and the header's check images.
// CKYR2ListCtrl (widgets) paints and edits them.

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "SpinProcessing.h"

using COLORREF = std::uint32_t;

enum POPUP_CONTROL_TYPE { POPUP_COMBOBOX = 0, POPUP_EDIT = 1, POPUP_SPINEDIT = 2, POPUP_NONE = 3 };

// One column for Init.
struct stHeaderInfo {
  int nReserved = 0;
  QString strTitle;  // at most 256 characters are used
  int nWidth = 0;    // pixels
  int nFormat = 0;   // 0 left, 1 right, 2 centre (list-view column formats)
};

// One per-cell value type.
struct stValueTypeInfo {
  int nRow = 0;
  int nCol = 0;
  std::uint32_t nValueType = 0;
  int nLimit = 0;  // characters
};

// One combo item of the parent's answer to WM_GET_COMBOBOX_CONTENT.
struct _stComboBoxContent {
  QString strText;
  int nItemData = 0;
};
using ComboBoxContentList = QList<_stComboBoxContent>;

class CKYR2ListCtrl;

// Sent with the list's WM_SET_CONTENT to its parent.
struct _stListCellContent {
  int nCell = 0;  // (row << 16) + column
  CKYR2ListCtrl* pList = nullptr;
  int nComboIndex = -1;
  int nComboItemData = 0;
};

inline constexpr COLORREF kCellBackground = 0xFFFFFF;
inline constexpr COLORREF kFirstColumnBackground = 0xD7D7D7;
inline constexpr COLORREF kSelectedBackground = 0xA05000;
inline constexpr COLORREF kSelectedText = 0xFFFFFF;

// Rows and columns an editor can name in (row << 16) + column.
inline constexpr int kMaxCellRow = 32767;
inline constexpr int kMaxCellColumn = 65535;

// Pixels either side of a header divider that take a press as its drag.
inline constexpr int kHeaderDividerGrip = 4;

// The height the rows get: the row height asked for (SetRowHeight's image
// list of that height), at least that of the images the rows show (the
// check images once the list has them; 0 for none), at least 1.
int ListRowHeight(int requested, int imageHeight);

// (row << 16) + column; nothing for a cell the number cannot name.
std::optional<int> CellNumber(int row, int column);
inline int CellRow(std::uintptr_t number) { return static_cast<int>((number >> 16) & 0x7FFF); }
inline int CellColumn(std::uintptr_t number) { return static_cast<int>(number & 0xFFFF); }

class CListCtrlModel {
 public:
  // Columns and rows.
  void SetColumns(const QList<stHeaderInfo>& headers);
  const QList<stHeaderInfo>& Columns() const { return m_headers; }
  void SetMaxRows(int rows);
  int GetMaxRows() const { return m_maxRows; }
  int GetMaxCols() const { return m_maxCols; }
  int RowCount() const { return static_cast<int>(m_texts.size()); }

  // Column widths. While EnableModifyWidht allows it, a column's right
  // divider in the header can be dragged; never column 0's. A width is
  // never negative.
  void EnableModifyWidht(int flag) { m_widthChange = flag; }
  bool CanResizeColumn(int column) const;
  void SetColumnWidth(int column, int width);
  int ColumnLeft(int column) const;
  int ColumnWidth(int column) const;
  // The column whose right divider lies within `grip` pixels of x (header
  // content coordinates), the nearest one, the later one on a tie (so that
  // a column dragged to width 0 can be opened again); -1 for none.
  int DividerAt(int x, int grip) const;
  // A press at x starts the drag of the divider there when that column may
  // be resized; a move sets its width by the distance from the press (true
  // when it changed); a release ends it.
  bool BeginColumnTrack(int x, int grip = kHeaderDividerGrip);
  bool MoveColumnTrack(int x);
  void EndColumnTrack() { m_track = ColumnTrack{}; }
  int TrackedColumn() const { return m_track.column; }

  // Item data.
  void InitItemData();
  int SetItemDataEx(int row, int value);
  int GetItemDataEx(int row) const;
  QString GetKey(int row, int column) const;

  // Cell properties; reading under a key without one stores the zero value.
  void InitCellProperty();
  void SetEditType(int row, int column, POPUP_CONTROL_TYPE type);
  POPUP_CONTROL_TYPE GetEditType(int row, int column);
  void SetTextColor(int row, int column, COLORREF colour);
  COLORREF GetTextColor(int row, int column);
  void SetCellBKColor(int row, int column, COLORREF colour);
  COLORREF GetCellBKColor(int row, int column);
  void SetSpinInfo(int row, int column, const stSpinEditConfigInfo& info);
  stSpinEditConfigInfo GetSpinInfo(int row, int column);

  // Texts.
  QString GetItemText(int row, int column) const;
  void SetItemText(int row, int column, const QString& text);
  void ClearListData();

  // Rows.
  int InsertRow(int row, int before);
  int DeleteRow(int row);
  void UpdateKeyValue(int row);

  // Value types of the popup edit.
  void SetValueType(std::uint32_t type, int a, int b);
  void SetCellValueType(int row, int column, std::uint32_t type, int limit);
  void RemoveEditList() { m_valueTypes.clear(); }
  bool OneValueTypeForAll() const { return m_oneValueType; }
  std::uint32_t CommonValueType() const { return m_commonValueType; }
  int CommonParameterA() const { return m_commonA; }
  int CommonParameterB() const { return m_commonB; }
  // The last per-cell entry for the cell, if any.
  std::optional<stValueTypeInfo> CellValueType(int row, int column) const;

  void SetEditValidValue(int key, const QString& text) { m_validValues[key] = text; }
  QString GetEditValidValue(int key) { return m_validValues[key]; }

  // Check-box column.
  void SetColCheckBox(int column, int state);
  int CheckColumn() const { return m_checkColumn; }
  void SetChecked(int row, int column, int state);
  int GetChecked(int row, int column) const;
  bool HasCheckImage(int row) const;
  // A click on the check cell: 1 -> 2, 2 -> 1; false when the state stays.
  bool ToggleCheck(int row);

  // Selection.
  void GetSelectCell(int& row, int& column) const { row = m_selRow, column = m_selCol; }
  bool IsSelected(int row, int column) const { return row == m_selRow && column == m_selCol; }
  // Gives the old cell its colours back and paints the new one selected
  // (saving its colours when `saveColours` is 1).
  void Select(int row, int column, int saveColours);
  void SetCurrSelCellTextColor(COLORREF colour) { m_savedText = colour; }
  // The cell an arrow key moves to (Qt::Key_Left ... Key_Down as -1/+1
  // steps); the selection itself when it cannot move.
  void MoveTarget(int rowStep, int columnStep, int& row, int& column) const;

  // Header check images: 0 for column 0, 1 unchecked, 2 checked.
  void SetHeaderImages(bool on);
  int HeaderImage(int column) const;
  // A click on a header item in image mode (never column 0).
  bool ToggleHeaderImage(int column);
  int IsSelect(int column) const { return HeaderImage(column) == 2 ? 1 : 0; }
  QString GetRowTextMax(int row) const;
  QString GetRowTextMin(int row) const;

 private:
  template <typename Map>
  void RemoveCellProperties(Map& map, int row);
  QString RowTextByChecked(int row, bool greatest) const;

  struct ColumnTrack {
    int column = -1;
    int startX = 0;
    int startWidth = 0;
  };

  QList<stHeaderInfo> m_headers;
  int m_widthChange = 0;
  ColumnTrack m_track;
  int m_maxRows = 1, m_maxCols = 1;
  std::vector<std::vector<QString>> m_texts;
  std::vector<int> m_itemData;  // per row index, -1 none
  int m_rowCounter = 0;
  std::map<QString, POPUP_CONTROL_TYPE> m_editTypes;
  std::map<QString, COLORREF> m_background, m_textColour;
  std::map<QString, stSpinEditConfigInfo> m_spin;
  std::vector<std::uint32_t> m_checkStates;
  std::vector<int> m_checkFlags;
  int m_checkColumn = -1;
  int m_selRow = -1, m_selCol = -1;
  COLORREF m_savedBack = 0, m_savedText = 0;
  bool m_oneValueType = true;
  std::uint32_t m_commonValueType = 0;
  int m_commonA = 0, m_commonB = 0;
  std::vector<stValueTypeInfo> m_valueTypes;
  std::map<int, QString> m_validValues;
  std::vector<int> m_headerImages;  // empty: header in colour mode
};
