#pragma once
// CKYR2GridCtrl: the preview grid of the file import dialogs. It holds two
// fixed rows and the data rows on screen while its vertical bar stands for
// the whole file (the virtual row count, one default row height of 18 per
// line). Scrolling changes only the position and tells the parent with
// WM_GRID_CHECK_CHANGED (1, position), so the parent writes the lines from
// there into the data rows; the second header row holds one check box per
// column, which Space, Left, Right and clicks work on, and every change of
// one tells the parent with WM_GRID_CHECK_CHANGED (0, 0).

#include "GridCtrl.h"

class CKYR2GridCtrl : public CGridCtrl {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 18;

  explicit CKYR2GridCtrl(QWidget* pParent = nullptr);
  ~CKYR2GridCtrl() override;

  // Creates the grid in `pParent` at `rect` and keeps the rectangle for the
  // scroll bars. False without a parent.
  bool Create(const CRect& rect, QWidget* pParent, unsigned nID);
  // Both bars from the kept rectangle and the virtual row count; nothing
  // while the kept rectangle is empty.
  void ResetScrollBars();
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
  void ToggleCheckBox(int nRow, int nCol);
  int GetCheckedColumnCount() const;
  void SetAllCheckBoxes(int image);

  CCellID GetTopleftNonFixedCell() const override;
  void EnsureVisible(int nRow, int nCol) override;
  bool DrawFixedCell(QPainter& painter, int nRow, int nCol, CRect rect, bool bEraseBk) override;

  void OnVScroll(int nSBCode, int nPos) override;
  void OnLButtonDown(const QPoint& point, Qt::KeyboardModifiers modifiers) override;
  void OnLButtonUp(const QPoint& point) override;
  void OnLButtonDblClk(const QPoint& point) override;
  void OnMouseMove(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
  void OnKeyDown(int nKey, Qt::KeyboardModifiers modifiers) override;
  void OnChar(QChar nChar, Qt::KeyboardModifiers modifiers) override;
  void OnSize() override;
  void OnKillFocus() override;

  CRect m_rcKept;
  int m_nVirtualRowCount = -1;
  int m_bVirtualScrolling = 0;

 private:
  std::vector<int> CheckBoxRow(int nRow) const;
  static inline bool s_bInSize = false;
};
