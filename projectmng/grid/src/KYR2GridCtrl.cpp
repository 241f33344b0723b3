/*
 * Runs a grid of check boxes with merged headings, in which one current cell is toggled by a click
 * or the space bar. Mouse and key handlers change the check box images and the current cell, and
 * DrawFixedCell shows both. The parent hears of check changes and of vertical scrolling through
 * one message, told apart by its first argument. In virtual scrolling the rows stay in place and
 * the parent refills them for the new position.
 */
#include "KYR2GridCtrl.h"

#include <QPainter>
#include <QScrollBar>

#include "TitleTip.h"

CKYR2GridCtrl::CKYR2GridCtrl(QWidget* pParent) : CGridCtrl(pParent) {
  setObjectName(QStringLiteral("CKYR2GridCtrl"));
  m_nDefCellHeight = kRowHeight;
  m_bKeepBars = true;
}

CKYR2GridCtrl::~CKYR2GridCtrl() = default;

bool CKYR2GridCtrl::Create(const CRect& rect, QWidget* pParent, unsigned nID) {
  if (pParent == nullptr) return false;
  setParent(pParent);
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  // Must be set before ResetScrollBars, which computes the bars from this rectangle and not from
  // the widget's current size.
  m_rcKept = rect;
  if (m_bTitleTips && m_pTitleTip == nullptr) m_pTitleTip = new CTitleTip(this);
  ResetScrollBars();
  show();
  (void)nID;
  return true;
}

void CKYR2GridCtrl::ResetScrollBars() {
  if (!m_bAllowDraw) return;
  const auto bars = VirtualScrollBarsOf(m_rcKept, m_nVirtualRowCount, m_nDefCellHeight, GetFixedColumnWidth(),
                                        GetFixedRowHeight(), GetVirtualWidth());
  if (!bars) return;
  // OnVScroll limits its positions with this value, so it is stored along with the bars. If no
  // bars could be computed, the earlier maximum stays in force.
  m_nVScrollMax = bars->vert.maximum;
  m_nHScrollMax = bars->horz.maximum;
  ApplyScrollBars(bars->horz, bars->vert, true);
}

// Returns the cell that was current before. An invalid cell such as (-1, -1) clears the focus: the
// old cell is notified and redrawn, but no GVN_SELCHANGED follows. Setting the same cell again
// does nothing at all.
CCellID CKYR2GridCtrl::SetFocusCell(int nRow, int nCol) {
  const CCellID previous = m_idCurrentCell;
  const CCellID cell(nRow, nCol);
  if (cell == previous) return previous;
  if (previous.IsValid()) {
    SendNotify(GVN_SELCHANGING, previous.row, previous.col);
    if (CGridCell* old = GetCell(previous.row, previous.col)) old->state &= ~GVIS_FOCUSED;
    RedrawCell(previous.row, previous.col);
  }
  // Set before the new cell is redrawn, because DrawFixedCell compares against it to choose the
  // sunken edge.
  m_idCurrentCell = cell;
  if (CGridCell* now = GetCell(nRow, nCol)) {
    now->state |= GVIS_FOCUSED;
    RedrawCell(nRow, nCol);
    SendNotify(GVN_SELCHANGED, nRow, nCol);
    EnsureVisible(nRow, nCol);
  }
  return previous;
}

std::vector<int> CKYR2GridCtrl::CheckBoxRow(int nRow) const {
  std::vector<int> images(static_cast<std::size_t>(std::max(GetColumnCount(), 0)), kCheckBoxNone);
  for (int col = 0; col < GetColumnCount(); ++col) images[col] = GetCellCheckBox(nRow, col);
  return images;
}

void CKYR2GridCtrl::ToggleCheckBox(int nRow, int nCol) {
  const CGridCell* cell = GetCell(nRow, nCol);
  // An image of 0 or below means the cell has no check box, so clicks and the space bar pass over
  // it without moving the focus.
  if (cell == nullptr || cell->m_nCheckBoxImage <= 0) return;
  // Kept as a copy, since SetCellCheckBox is about to change the cell and the comparison below
  // needs the old image.
  const int before = cell->m_nCheckBoxImage;
  const auto image = ToggledCheckBoxImage(before);
  if (!image) return;
  SetCellCheckBox(nRow, nCol, *image);
  RedrawCell(nRow, nCol);
  if (*image != before) SendMessageToParent(WM_GRID_CHECK_CHANGED, 0, 0);
  if (!(m_idCurrentCell == CCellID(nRow, nCol))) {
    SetFocusCell(-1, -1);
    SetFocusCell(nRow, nCol);
  }
}

// Only row 1 is counted, so a grid with fewer than two rows has none checked.
int CKYR2GridCtrl::GetCheckedColumnCount() const {
  if (GetRowCount() < 2) return 0;
  int count = 0;
  for (int col = 0; col < GetColumnCount(); ++col) count += GetCellCheckBox(1, col) == kCheckBoxChecked;
  return count;
}

void CKYR2GridCtrl::SetAllCheckBoxes(int image) {
  if (GetRowCount() < 2 || GetColumnCount() < 1) return;
  bool changed = false;
  for (int col = 0; col < GetColumnCount(); ++col) {
    const int now = GetCellCheckBox(1, col);
    // Columns without a box, or already showing the image, are left alone. For a row of none,
    // checked and unchecked, setting all to checked changes just the third column.
    if (now == kCheckBoxNone || now == image) continue;
    SetCellCheckBox(1, col, image);
    RedrawCell(1, col);
    changed = true;
  }
  // One message covers the whole row, and none is sent if nothing changed.
  if (changed) SendMessageToParent(WM_GRID_CHECK_CHANGED, 0, 0);
}

CCellID CKYR2GridCtrl::GetTopleftNonFixedCell() const {
  CCellID cell = CGridCtrl::GetTopleftNonFixedCell();
  // The parent writes the lines at the position into the first data rows.
  if (m_bVirtualScrolling == 1) cell.row = GetFixedRowCount();
  return cell;
}

// Scrolls line by line until the cell is in view. Fixed rows and columns do not scroll, so each
// direction is skipped for them.
void CKYR2GridCtrl::EnsureVisible(int nRow, int nCol) {
  if (!IsValid(nRow, nCol)) return;
  const CRect client = GetClientRect();
  if (nRow >= GetFixedRowCount()) {
    // The counter bounds the loop even if the cell never comes into view; the position check below
    // ends it sooner, once the bar stops moving.
    for (int guard = GetRowCount(); guard > 0; --guard) {
      const CCellID topLeft = GetTopleftNonFixedCell();
      const auto rect = GetCellRect(nRow, nCol);
      const int before = GetScrollPos(SB_VERT);
      if (nRow < topLeft.row) OnVScroll(SB_LINEUP, 0);
      else if (rect && rect->bottom > client.bottom && nRow > topLeft.row) OnVScroll(SB_LINEDOWN, 0);
      else break;
      if (GetScrollPos(SB_VERT) == before) break;
    }
  }
  if (nCol >= GetFixedColumnCount()) {
    for (int guard = GetColumnCount(); guard > 0; --guard) {
      const CCellID topLeft = GetTopleftNonFixedCell();
      const auto rect = GetCellRect(nRow, nCol);
      const int before = GetScrollPos(SB_HORZ);
      if (nCol < topLeft.col) OnHScroll(SB_LINEUP, 0);
      else if (rect && rect->right > client.right && nCol > topLeft.col) OnHScroll(SB_LINEDOWN, 0);
      else break;
      if (GetScrollPos(SB_HORZ) == before) break;
    }
  }
}

bool CKYR2GridCtrl::DrawFixedCell(QPainter& painter, int nRow, int nCol, CRect rect, bool bEraseBk) {
  if (!m_bAllowDraw) return false;
  // Each cell of a merged block draws the whole block, with text and colours from the block's
  // first cell. The check box, however, comes from the cell that was asked for.
  if (const auto block = BlockRect(nRow, nCol, GetTopleftNonFixedCell(), true)) rect = *block;
  const CCellID first = BlockOf(nRow, nCol).first;
  GV_ITEM item;
  item.row = first.row;
  item.col = first.col;
  item.mask = GVIF_TEXT | GVIF_FORMAT | GVIF_IMAGE | GVIF_BKCLR | GVIF_FGCLR;
  if (!GetItem(item)) return false;
  // Within the fixed rows the merged heading format replaces the cell's own, of which only
  // DT_NOPREFIX survives.
  if (IsBlockInFixedRows(nRow, nCol)) item.nFormat = kMergedHeaderFormat | (item.nFormat & DT_NOPREFIX);
  if (bEraseBk && !m_bPrinting)
    painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                     ColorOfRef(item.crBkClr == CLR_DEFAULT ? m_crFixedBkColour : item.crBkClr));
  const COLORREF textColour = item.crFgClr == CLR_DEFAULT ? m_crFixedTextColour : item.crFgClr;
  painter.save();
  // Compared by block, so the whole block looks sunken when any of its cells is current.
  if (IsValid(m_idCurrentCell) && BlockOf(m_idCurrentCell.row, m_idCurrentCell.col).first == first) {
    // The focused check box's cell is sunken.
    DrawSunkenEdge(painter, rect);
  } else {
    painter.setPen(QPen(ColorOfRef(m_crGridColour), 0));
    painter.drawLine(rect.right, rect.top, rect.right, rect.bottom);
    painter.drawLine(rect.right, rect.bottom, rect.left - 1, rect.bottom);
  }
  rect = CRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  rect.left += m_nMargin;
  rect.right -= m_nMargin;
  CGridCell* own = GetCell(nRow, nCol);
  const int width = rect.right - rect.left;
  if (HasCheckBoxImages() && own->m_nCheckBoxImage > 0 && width > kCheckBoxBoxWidth) {
    const int left = rect.left + (width - kCheckBoxBoxWidth) / 2;
    // The box starts six pixels above the middle: between top 20 and bottom 40, that is 20 + 10 -
    // 6 = 24.
    const int top = rect.top + (rect.bottom - rect.top) / 2 - 6;
    if (DrawCheckBoxImage(painter, own->m_nCheckBoxImage, left, top)) {
      own->m_rcCheckBox = CRect{left, top, left + kCheckBoxBoxWidth, rect.bottom};
      // Moves the text's left edge by the image width and one pixel, but only if the image was
      // really drawn.
      rect.left += kCheckBoxImageWidth + 1;
    }
  }
  DrawCellText(painter, rect, item, textColour, *m_pHeaderFont);
  painter.restore();
  return true;
}

void CKYR2GridCtrl::OnVScroll(int nSBCode, int nPos) {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  if (m_pTitleTip != nullptr) m_pTitleTip->Hide();
  const int position = GetScrollPos(SB_VERT);
  // The vertical scroll maximum as set, not the bar's largest position.
  const int next = VirtualScrollPosition(nSBCode, position, m_nVScrollMax, m_nDefCellHeight,
                                         GetRowCount() - GetFixedRowCount(), nPos);
  if (next != position) SetScrollPos(SB_VERT, next);
  // Sent even if the position did not change; the 1 marks scrolling, where a check change sends 0.
  // The position is read back from the bar after setting it.
  SendMessageToParent(WM_GRID_CHECK_CHANGED, 1, GetScrollPos(SB_VERT));
}

// A press anywhere in the cell toggles it; the box's own rectangle is not consulted.
void CKYR2GridCtrl::OnLButtonDown(const QPoint& point, Qt::KeyboardModifiers) {
  setFocus(Qt::MouseFocusReason);
  const CCellID cell = GetCellFromPt(point, true);
  ToggleCheckBox(cell.row, cell.col);
}

// Toggling is done on the press, so the release and the double click have nothing to add.
void CKYR2GridCtrl::OnLButtonUp(const QPoint&) {}
void CKYR2GridCtrl::OnLButtonDblClk(const QPoint&) {}

void CKYR2GridCtrl::OnMouseMove(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // Only the title tips of the base: no selection, dragging or sizing.
  if (buttons & Qt::LeftButton) return;
  CGridCtrl::OnMouseMove(point, buttons, modifiers);
  // Drops any cursor the base class may have set for its sizing or dragging.
  unsetCursor();
}

// Up, Down and the page keys scroll the grid without moving the current cell; Left and Right move
// it between check box columns. Without a valid current cell, all keys are ignored.
void CKYR2GridCtrl::OnKeyDown(int nKey, Qt::KeyboardModifiers) {
  const CCellID focus = m_idCurrentCell;
  if (!IsValid(focus)) return;
  switch (nKey) {
    case Qt::Key_Space:
      ToggleCheckBox(focus.row, focus.col);
      return;
    case Qt::Key_PageUp:
      OnVScroll(SB_PAGEUP, 0);
      return;
    case Qt::Key_PageDown:
      OnVScroll(SB_PAGEDOWN, 0);
      return;
    case Qt::Key_Up:
      OnVScroll(SB_LINEUP, 0);
      return;
    case Qt::Key_Down:
      OnVScroll(SB_LINEDOWN, 0);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const std::vector<int> row = CheckBoxRow(focus.row);
      const int col = nKey == Qt::Key_Left ? CheckBoxColumnLeft(row, focus.col) : CheckBoxColumnRight(row, focus.col);
      // No other column to go to, so the focus stays and no notifications are sent.
      if (col == focus.col) return;
      SetFocusCell(-1, -1);
      SetFocusCell(focus.row, col);
      return;
    }
    default:
      return;
  }
}

void CKYR2GridCtrl::OnChar(QChar, Qt::KeyboardModifiers) {}

void CKYR2GridCtrl::OnSize() {
  // Setting the bars can change the size again and call this anew; the flag makes such a nested
  // call return at once.
  if (s_bInSize) return;
  s_bInSize = true;
  setFocus(Qt::OtherFocusReason);
  ResetScrollBars();
  s_bInSize = false;
}

// With no current cell left, OnKeyDown ignores keys until a cell is made current again.
void CKYR2GridCtrl::OnKillFocus() { SetFocusCell(-1, -1); }
