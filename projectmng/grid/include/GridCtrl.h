#pragma once
// CGridCtrl: the table window of the GUI over CGridModel. It paints the
// cells with QPainter (merged blocks, check boxes of bitmap 462, highlighted
// character ranges, the framed row band), scrolls with its own bars, selects
// and focuses cells with mouse and keys, edits in place, copies, cuts and
// pastes UTF-8 text, drags cell text, shows title tips and prints.
//
// It talks only to its parent: notifications as the Notify signal (GVN_*
// codes), and WM_CHECK_BOX_CLICKED, WM_IS_ALL_CURVE_HIDE and WM_CURVE_NOTIFY
// through the message router to the parent's receiver (the parent dialog's
// window id, or the one set with SetParentWindowId).

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "GridModel.h"
#include "VirtualGridMath.h"
#include "platform/message_router.h"

class QMimeData;
class QPainter;
class QPrinter;
class QScrollBar;
class CInPlaceEdit;
class CTitleTip;
using CFont = QFont;

// Which scroll bar.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

class CGridCtrl : public QWidget, public CGridModel {
  Q_OBJECT

 public:
  enum MouseMode {
    MOUSE_NOTHING = 0,
    MOUSE_SELECT_ALL,
    MOUSE_SELECT_COL,
    MOUSE_SELECT_ROW,
    MOUSE_SELECT_CELLS,
    MOUSE_SCROLLING_CELLS,
    MOUSE_OVER_ROW_DIVIDE,
    MOUSE_SIZING_ROW,
    MOUSE_OVER_COL_DIVIDE,
    MOUSE_SIZING_COL,
    MOUSE_PREPARE_EDIT,
    MOUSE_PREPARE_DRAG,
    MOUSE_DRAGGING
  };
  static constexpr unsigned kInPlaceEditID = 8;
  static constexpr int kDragSelectTimerID = 513;
  static constexpr unsigned kAppTitleString = 0xE000;

  explicit CGridCtrl(QWidget* pParent = nullptr);
  ~CGridCtrl() override;

  // Places the grid in `pParent` at `rect` (parent client coordinates).
  // False without a parent.
  bool Create(const CRect& rect, QWidget* pParent, unsigned nID);
  unsigned GetDlgCtrlID() const { return m_nID; }
  // The receiver the grid's messages go to; by default the parent dialog's.
  void SetParentWindowId(platform::WindowId id) { m_nParentWindowId = id; }
  platform::WindowId GetParentWindowId() const;

  // Structure changes that also reset the scroll bars and repaint.
  bool SetRowCount(int nRows);
  bool SetColumnCount(int nCols);
  bool SetFixedRowCount(int nFixedRows);
  bool SetFixedColumnCount(int nFixedCols);
  int InsertRow(const QString& heading);
  int InsertColumn(const QString& heading);
  bool DeleteRow(int nRow);
  bool DeleteColumn(int nColumn);
  bool DeleteAllItems();
  bool SetRowHeight(int nRow, int height);
  bool SetColumnWidth(int nCol, int width);

  // The first check box creates the image list from bitmap 462.
  bool SetCellCheckBox(int nRow, int nCol, int image) override;
  bool HasCheckBoxImages() const { return !m_CheckImageList.isEmpty(); }
  // `point` in screen coordinates.
  bool IsPointInCheckBox(const QPoint& point) const;
  void EnableSelection(bool bEnable);

  // Selection, focus and scrolling.
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
  virtual CCellID GetTopleftNonFixedCell() const;
  virtual void EnsureVisible(int nRow, int nCol);
  void ResetScrollBars();
  bool IsCellVisible(int nRow, int nCol) const;
  CCellID GetCellFromPt(const QPoint& point, bool bAllowFixedCellCheck = true) const;
  std::optional<QPoint> GetCellOrigin(int nRow, int nCol) const;
  std::optional<CRect> GetCellRect(int nRow, int nCol) const;
  std::optional<CRect> GetTextRect(int nRow, int nCol) const;
  // The client area: the widget less its visible scroll bars.
  CRect GetClientRect() const;
  int GetScrollPos(int bar) const;
  void SetScrollPos(int bar, int position);
  QScrollBar* GetScrollBar(int bar) const { return bar == SB_VERT ? m_pVertBar : m_pHorzBar; }
  bool RedrawCell(int nRow, int nCol);

  // Editing and clipboard.
  virtual std::unique_ptr<QMimeData> CopyTextFromGrid();
  virtual void CutSelectedText();
  virtual bool PasteTextToGrid(const CCellID& cell, const QMimeData* data);
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  virtual void OnEditSelectAll();
  virtual void OnEditCell(int nRow, int nCol, QChar nChar);
  virtual void OnEndEditCell(int nRow, int nCol, const QString& text);
  virtual bool CreateInPlaceEditControl(const CRect& rect, unsigned nID, int nRow, int nCol, const QString& text,
                                        QChar nChar);
  CInPlaceEdit* GetInPlaceEdit() const { return m_pInPlaceEdit; }
  CTitleTip* GetTitleTip() const { return m_pTitleTip; }

  // Printing on a QPrinter: every page with header, column headings, rows
  // and footer.
  void Print(QPrinter& printer);
  virtual void OnBeginPrinting(QPainter& painter, QPrinter& printer);
  // Measures and counts the pages for paper of the given size in pixels
  // (the printer's page, or a preview image).
  void BeginPrinting(QPainter& painter, const QSize& paper);
  virtual void OnPrint(QPainter& painter, int nPage);
  virtual void OnEndPrinting(QPainter& painter);
  virtual void PrintColumnHeadings(QPainter& painter);
  virtual void PrintHeader(QPainter& painter);
  virtual void PrintFooter(QPainter& painter, int nPage);
  int GetPrintPageCount() const { return static_cast<int>(m_PrintPageStarts.size()); }

  // Drawing.
  virtual void OnDraw(QPainter& painter, const QRect& clip);
  virtual bool DrawFixedCell(QPainter& painter, int nRow, int nCol, CRect rect, bool bEraseBk);
  virtual bool DrawCell(QPainter& painter, int nRow, int nCol, CRect rect, bool bEraseBk);
  virtual void OnFixedColumnClick(const CCellID& cell);
  virtual void OnFixedRowClick(const CCellID& cell);

  // Message handlers (the window messages of the original, also called by
  // the Qt events).
  virtual void OnVScroll(int nSBCode, int nPos);
  virtual void OnHScroll(int nSBCode, int nPos);
  virtual void OnLButtonDown(const QPoint& point, Qt::KeyboardModifiers modifiers);
  virtual void OnLButtonUp(const QPoint& point);
  virtual void OnLButtonDblClk(const QPoint& point);
  virtual void OnMouseMove(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  virtual void OnKeyDown(int nKey, Qt::KeyboardModifiers modifiers);
  virtual void OnChar(QChar nChar, Qt::KeyboardModifiers modifiers);
  virtual void OnSize();
  virtual void OnKillFocus();
  virtual void OnMouseWheel(int delta);

  // Colours (COLORREF).
  COLORREF m_crTextColour = 0;
  COLORREF m_crTextBkColour = 0;
  COLORREF m_crBkColour = 0;
  COLORREF m_crFixedTextColour = 0;
  COLORREF m_crFixedBkColour = 0;
  COLORREF m_crGridColour = 0xC0C0C0;
  COLORREF m_crWindowText = 0;
  COLORREF m_crWindowColour = 0;
  COLORREF m_cr3DFace = 0;
  COLORREF m_crShadow = 0;
  // Fonts: kind 1 of the controller's main font set (GridMainFont); not owned.
  CFont* m_pHeaderFont = nullptr;
  CFont* m_pCellFont = nullptr;
  // The scroll maxima the last ResetScrollBars set.
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
  int m_nMouseMode = MOUSE_NOTHING;
  int m_nTimerInterval = 25;
  int m_nResizeCaptureRange = 3;
  int m_nRowsPerWheelNotch = 3;
  int m_bAscending = 1;
  int m_SortColumn = -1;

 signals:
  // WM_NOTIFY of the original: a GVN_* code and the cell.
  void Notify(int nCode, int nRow, int nColumn);

 protected:
  std::intptr_t SendMessageToParent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) const;
  void SendNotify(int nCode, int nRow, int nCol) { emit Notify(nCode, nRow, nCol); }
  // Draws one check-box image of the strip at (x, y); false when unreadable.
  bool DrawCheckBoxImage(QPainter& painter, int image, int x, int y) const;
  // DrawText of a cell, with the highlighted range when it has one.
  void DrawCellText(QPainter& painter, const CRect& rect, const GV_ITEM& item, COLORREF textColour,
                    const QFont& font) const;
  // The sunken edge of a focused fixed cell: shadow top and left, window
  // colour bottom and right.
  void DrawSunkenEdge(QPainter& painter, const CRect& rect) const;
  void DrawFrameBand(QPainter& painter);
  void ApplyScrollBars(const ScrollBarSetup& horz, const ScrollBarSetup& vert, bool keepBars);
  void LayoutScrollBars();
  void SelectCellsFromMode(const CCellID& cell);
  void OnSelecting(const CCellID& currentCell);
  bool MouseOverColumnResizeArea(const QPoint& point) const;
  bool MouseOverRowResizeArea(const QPoint& point) const;
  void ShowTitleTip(const QPoint& point);
  void ApplySysColours();
  void StartDrag();
  // The end of a drag of this grid's texts: a move empties the cells they
  // left.
  void OnEndDrag(Qt::DropAction action);
  // Drops are taken while drag and drop is allowed and the grid is editable.
  bool AcceptsDrop(const QMimeData* data) const;

  // Qt events.
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;

  QScrollBar* m_pVertBar = nullptr;
  QScrollBar* m_pHorzBar = nullptr;
  bool m_bKeepBars = false;  // bars stay present with disabled arrows
  QList<QImage> m_CheckImageList;
  bool m_bCheckImageListMade = false;
  QPoint m_LeftClickDownPoint;
  QPoint m_LastMousePoint;
  CCellID m_LeftClickDownCell;
  int m_nTimerID = 0;
  CCellID m_LastDragOverCell;
  CInPlaceEdit* m_pInPlaceEdit = nullptr;  // child widget
  CTitleTip* m_pTitleTip = nullptr;        // owned by the grid
  bool m_bInScrollAction = false;
  bool m_bPrinting = false;
  // Printing state.
  int m_nPrintCharWidth = 0;
  int m_nPrintCharHeight = 0;
  int m_nPrintPageWidth = 0;
  int m_nPrintPageHeight = 0;
  int m_nPrintHeaderHeight = 0;
  std::vector<int> m_PrintPageStarts;
  int m_nPrintPageCount = 0;

 private:
  void OnScrollBarAction(int bar, int action);
  unsigned m_nID = 0;
  platform::WindowId m_nParentWindowId = 0;
  static inline bool s_bInSize = false;
};

// Font kind 0-4 of the application controller's main font set; never null.
CFont* GridMainFont(int kind);

// COLORREF (0x00BBGGRR) as a QColor.
QColor ColorOfRef(COLORREF colour);
