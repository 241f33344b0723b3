#pragma once
// CKYR2ListCtrl: the editable table of the parameter pages over
// CListCtrlModel. It paints its cells itself (own colours per cell, the
// selected cell in a fixed pair, a check-box column with the images of
// bitmap 13005), edits them in place with its popup editors and asks and
// tells its parent by the router messages of ControlMessages.h:
// WM_GET_COMBOBOX_CONTENT, WM_SET_CONTENT, WM_SEL_CELL_CHANGED,
// WM_POPUP_EDIT_SHOW, WM_IS_ENABLE_CLICK. Texts are shown as plain text.

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QWidget>

#include <map>

#include "ListCtrlModel.h"
#include "Vrz2PopupEdit.h"

class CKYR2ListCtrl;

// The list's owner-drawn header: per-column text colours, or check images
// that a click toggles; a column's right divider dragged (when the list
// allows it) sets the column's width, the resize cursor showing where.
class CVrz2HeaderCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CVrz2HeaderCtrl(CKYR2ListCtrl* list);
  void SetHeight(int height);
  int GetHeight() const { return m_height; }
  void SetItemColor(int column, COLORREF colour) { m_colours[column] = colour; update(); }
  void ClearColors() { m_colours.clear(); }
  void SetHeaderMouseChange(int allowed) { m_widthCursor = allowed; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // x of a mouse event in the header's content (scrolled) coordinates.
  int ContentX(const QMouseEvent* event) const;

  CKYR2ListCtrl* m_list;
  int m_height = 20;
  int m_widthCursor = 1;
  std::map<int, COLORREF> m_colours;
};

class CKYR2ListCtrl : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kPopupComboId = 0xFFFF;
  static constexpr int kPopupEditId = 0x7FFFFFFD;

  explicit CKYR2ListCtrl(QWidget* parent = nullptr);
  ~CKYR2ListCtrl() override;

  // Set-up.
  void Init(const QList<stHeaderInfo>& headers, int headerType, int rows, int headerImageMode, int digitsOnly,
            int reserved = 0);
  void SetHeaderInfo(const QList<stHeaderInfo>& headers);
  void SetHeaderType(int type, int imageMode);
  void SetMaxRows(int rows);
  void InitCellProperty();
  void SetRowHeight(int pixels);
  void SetVisibleRows(int rows);
  void SetCstringLength(int characters) { m_popupLimit = characters; }
  void SetPopupEditLimitText(int characters);
  void SetNoPrefixFlag(int flag) { m_noPrefix = flag; }
  void EnableModifyWidht(int flag) { m_model.EnableModifyWidht(flag); }
  void SetEnableClickFlag(int flag) { m_clickCheck = flag; }
  void SetHeaderMouseChange(int flag) { m_header->SetHeaderMouseChange(flag); }

  // Cells.
  void SetEditType(int row, int column, POPUP_CONTROL_TYPE type) { m_model.SetEditType(row, column, type); }
  POPUP_CONTROL_TYPE GetEditType(int row, int column) { return m_model.GetEditType(row, column); }
  void SetTextColor(int row, int column, COLORREF colour);
  void SetBKColor(int row, int column, COLORREF colour);
  void SetCellBKColor(int row, int column, COLORREF colour) { m_model.SetCellBKColor(row, column, colour); }
  COLORREF GetCellBKColor(int row, int column) { return m_model.GetCellBKColor(row, column); }
  void SetSpinInfo(int row, int column, const stSpinEditConfigInfo& info) { m_model.SetSpinInfo(row, column, info); }
  void SetValueType(std::uint32_t type, int a, int b);
  void SetValueType(unsigned row, unsigned column, unsigned type, int limit);
  void RemoveEditList() { m_model.RemoveEditList(); }
  std::uint32_t GetValueType() const { return m_edit->GetValueType(); }
  void SetEditValidValue(int key, const QString& text) { m_model.SetEditValidValue(key, text); }
  QString GetEditValidValue(int key) { return m_model.GetEditValidValue(key); }
  void ClearListData();
  void SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column) const { return m_model.GetItemText(row, column); }

  // Rows.
  int InsertRow(int row, int before);
  int DeleteRow(int row);
  void InitItemData() { m_model.InitItemData(); }
  int SetItemDataEx(int row, int value) { return m_model.SetItemDataEx(row, value); }
  int GetItemDataEx(int row) const { return m_model.GetItemDataEx(row); }
  void UpdateKeyValue(int row) { m_model.UpdateKeyValue(row); viewport()->update(); }
  int GetMaxRows() const { return m_model.GetMaxRows(); }
  int GetMaxCols() const { return m_model.GetMaxCols(); }
  int GetRowHeight() const { return m_rowHeight; }
  // The height the rows have: SetRowHeight's, at least the check images'.
  int RowHeight() const;
  QString GetKey(int row, int column) const { return m_model.GetKey(row, column); }

  // Check boxes.
  void SetColCheckBox(int column, int state);
  void SetChecked(int row, int column, int state);
  int GetChecked(int row, int column) const { return m_model.GetChecked(row, column); }

  // Selection.
  void SetCurSel(int row, int column) { SetCurSel(row, column, 1); }
  void SetCurSel(int row, int column, int saveColours);
  // A click at a point of the cell area: 1 when a cell was hit.
  int SetCurSelAt(const QPoint& point);
  int GetSelectCell(int& row, int& column) const { m_model.GetSelectCell(row, column); return 1; }
  void SetCurrSelCellTextColor(COLORREF colour) { m_model.SetCurrSelCellTextColor(colour); }
  void InvalidateCurCell();
  void SetScrollPosition(int bar, int row, int always);

  // Editors.
  void SetPopUpEditFocus(int row, int column);
  void ShowCtrls(int row, int column);
  int InitPopupComboBox(int row, int column);
  void SetComboBoxContent(const ComboBoxContentList* items);
  CVrz2PopupEdit* PopupEdit() const { return m_edit; }
  CVrz2PopupComboBox* PopupCombo() const { return m_combo; }

  // Header.
  void UpdateHeaderItemName(int column, const QString& text);
  QString GetHeaderText(int column) const;
  int SetHeaderItemColor(int column, COLORREF colour);
  int IsSelect(int column) const { return m_model.IsSelect(column); }
  QString GetRowTextMax(int row) const { return m_model.GetRowTextMax(row); }
  QString GetRowTextMin(int row) const { return m_model.GetRowTextMin(row); }
  CVrz2HeaderCtrl* GetHeaderCtrlEx() const { return m_header; }

  // The editors' commit (WM_SET_CONTENT at the list): stores the text and
  // tells the parent.
  std::intptr_t OnSetContent(std::uintptr_t cell, const QString& text);
  // What the editors and the header ask of the list.
  QRect CellRect(int row, int column) const;  // cell area coordinates
  int ColumnLeft(int column) const { return m_model.ColumnLeft(column); }
  int ColumnWidth(int column) const { return m_model.ColumnWidth(column); }
  void SetColumnWidth(int column, int width);
  // The header's divider drag: a begin the list refuses while widths may
  // not change and always for column 0 (it takes the focus, so that an open
  // editor commits first), the moves, the end.
  bool OnBeginTrack(int x);
  void OnTrack(int x);
  void OnEndTrack() { m_model.EndColumnTrack(); }
  int HeaderImageMode() const { return m_headerImageMode; }
  int HeaderType() const { return m_headerType; }
  CListCtrlModel& Model() { return m_model; }
  const QImage& CheckImage(int index) const;
  void OnHeaderClicked(int column);
  // The parent's combo items for a cell; null when none.
  const ComboBoxContentList* AskComboContent(int row, int column) const;
  void NotifyPopupEditShow(int row, int column);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  bool DoDirKey(int key);
  void DoInput(const QString& text);
  bool AskEnableClick(int row, int column) const;
  void DrawCell(QPainter& painter, int row, int column, const QRect& rect);
  void DrawCheckText(QPainter& painter, int row, int column, const QRect& rect);
  void LayoutHeader();
  void UpdateScrollRange();
  void EnsureRowVisible(int row);
  int TopIndex() const;
  int RowsPerPage() const;

  CListCtrlModel m_model;
  CVrz2HeaderCtrl* m_header;
  CVrz2PopupComboBox* m_combo = nullptr;
  CVrz2PopupEdit* m_edit = nullptr;
  QList<QImage> m_checkImages;
  int m_headerType = 0;
  int m_headerImageMode = 1;
  int m_rowHeight = 16;
  int m_popupLimit = 14;
  int m_initialising = 1;
  int m_clickCheck = 0;
  int m_noPrefix = 1;
};
