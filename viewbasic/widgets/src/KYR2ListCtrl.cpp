/*
 * Draws a scrollable grid of text cells under a header strip and edits them through one shared
 * line editor and one shared combo box laid over the current cell. Columns, texts, colours and
 * selection live in m_model; the widget turns them into pixels and messages. A press or a typed
 * character takes the selected cell, asks the parent for permission and opens the editor;
 * OnSetContent stores the result and tells the parent. Taking the focus back to the list is how
 * scrolling and column drags commit an open edit. Init has to run before editing, since it creates
 * both editors.
 */
#include "KYR2ListCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include <algorithm>

#include "ControlMessages.h"
#include "CurveColors.h"
#include "lang/BaseDialog.h"
#include "lang/ResourceBitmap.h"

namespace {

constexpr std::uint32_t kCheckBitmap = 13005;
constexpr std::uint32_t kCheckMask = 0xFF00FF;
constexpr COLORREF kDisabledBackground = 0xF0F0F0;
constexpr COLORREF kDisabledText = 0x838383;
// A COLORREF keeps red in its low byte, so this value is pure red, not blue.
constexpr COLORREF kHeaderDefaultText = 0x0000FF;

// A COLORREF carries no opacity, so the alpha byte is forced to 255; with alpha 0 the colour would
// paint nothing.
QColor Colour(COLORREF colour) { return QColor::fromRgba(ArgbFromColorRef(colour) | 0xFF000000u); }

Qt::Alignment AlignmentOf(int format) {
  switch (format) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

// --- header -----------------------------------------------------------------

CVrz2HeaderCtrl::CVrz2HeaderCtrl(CKYR2ListCtrl* list) : QWidget(list), m_list(list) { setMouseTracking(true); }

void CVrz2HeaderCtrl::SetHeight(int height) {
  m_height = height;
  setFixedHeight(height);
}

// The header is a child of the list, not of the viewport, so it does not scroll by itself: each
// section is shifted left by the horizontal bar's value to stay above its cells. With images on,
// the title follows the image at the left; otherwise it is centred and takes its column's colour.
void CVrz2HeaderCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int left = -m_list->horizontalScrollBar()->value();
  const auto& columns = m_list->Model().Columns();
  for (int column = 0; column < columns.size(); ++column) {
    const QRect item(left + m_list->ColumnLeft(column), 0, m_list->ColumnWidth(column), m_height);
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = item;
    option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
    const QString title = columns[column].strTitle.left(256);
    if (m_list->HeaderImageMode() != 0) {
      // An index without an image gives a null image, and the title then starts at the 3 pixel
      // margin. With a 16 pixel wide image it starts at 3 + 16 + 2 = 21.
      const QImage& image = m_list->CheckImage(m_list->Model().HeaderImage(column));
      int x = item.left() + 3;
      if (!image.isNull()) {
        painter.drawImage(x, item.top() + (m_height - image.height()) / 2, image);
        x += image.width() + 2;
      }
      painter.setPen(m_list->isEnabled() ? palette().text().color() : Colour(kDisabledText));
      painter.drawText(QRect(x, item.top(), item.right() - x, m_height), Qt::AlignLeft | Qt::AlignVCenter, title);
      continue;
    }
    const auto entry = m_colours.find(column);
    const COLORREF colour =
        !m_list->isEnabled() ? kDisabledText : (entry != m_colours.end() ? entry->second : kHeaderDefaultText);
    painter.setPen(Colour(colour));
    painter.drawText(item.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
  }
}

// Turns a widget position into content coordinates, the ones ColumnLeft and the divider search
// work in. At scroll offset 100, a press at x 30 means content x 130.
int CVrz2HeaderCtrl::ContentX(const QMouseEvent* event) const {
  return static_cast<int>(event->position().x()) + m_list->horizontalScrollBar()->value();
}

void CVrz2HeaderCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int x = ContentX(event);
  // A divider grip overlaps the sections beside it, so the drag is tried first; otherwise starting
  // a resize would also count as a click on a column.
  if (m_list->OnBeginTrack(x)) return;
  for (int column = 0; column < m_list->GetMaxCols(); ++column) {
    if (x >= m_list->ColumnLeft(column) && x < m_list->ColumnLeft(column) + m_list->ColumnWidth(column)) {
      m_list->OnHeaderClicked(column);
      return;
    }
  }
}

void CVrz2HeaderCtrl::mouseMoveEvent(QMouseEvent* event) {
  const int x = ContentX(event);
  // During a drag the tracked column takes every move, wherever the mouse is; the cursor shape is
  // settled when no drag is on.
  if (m_list->Model().TrackedColumn() >= 0) {
    m_list->OnTrack(x);
    return;
  }
  // The resize cursor only where a drag would be taken.
  const bool resizable = m_widthCursor != 0 && m_list->Model().CanResizeColumn(m_list->Model().DividerAt(x, kHeaderDividerGrip));
  if (resizable) setCursor(Qt::SplitHCursor);
  else unsetCursor();
}

void CVrz2HeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_list->OnEndTrack();
}

void CVrz2HeaderCtrl::mouseDoubleClickEvent(QMouseEvent*) {}  // swallowed

// --- list -------------------------------------------------------------------

CKYR2ListCtrl::CKYR2ListCtrl(QWidget* parent) : QAbstractScrollArea(parent), m_header(new CVrz2HeaderCtrl(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setFont(CBaseDialog::m_pFontMain[1]);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_header->SetHeight(20);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
}

CKYR2ListCtrl::~CKYR2ListCtrl() = default;

// Sets up columns, rows and editors, and may be called again: the editors are created once and
// reused, so digitsOnly and the popup limit count on the first call alone. The columns go in first
// because SetHeaderType walks over them. The last parameter is not used.
void CKYR2ListCtrl::Init(const QList<stHeaderInfo>& headers, int headerType, int rows, int headerImageMode,
                         int digitsOnly, int) {
  SetHeaderInfo(headers);
  SetHeaderType(headerType, headerImageMode);
  SetMaxRows(rows);
  SetRowHeight(m_rowHeight);
  if (m_combo == nullptr) {
    m_combo = new CVrz2PopupComboBox(this, viewport());
    m_combo->setObjectName(QStringLiteral("0xFFFF"));
    m_combo->SetItemHeight(RowHeight());
    m_combo->setFont(font());
  }
  if (m_edit == nullptr) {
    m_edit = new CVrz2PopupEdit(this, viewport());
    m_edit->setObjectName(QStringLiteral("0x7FFFFFFD"));
    m_edit->setMaxLength(std::max(m_popupLimit, 1));
    if (digitsOnly != 0) m_edit->SetValueType(0x8, 0, 0);
  }
  m_initialising = 0;
  InitCellProperty();
  // SetHeaderType has loaded the images already when the header shows them; the empty test avoids
  // loading them twice.
  if (m_checkImages.isEmpty()) m_checkImages = lang::SplitStrip(lang::LoadBitmap(kCheckBitmap, kCheckMask), 16);
  // The check images keep the row height of SetRowHeight (rows are never
  // lower than they are).
  SetRowHeight(m_rowHeight);
}

void CKYR2ListCtrl::SetHeaderInfo(const QList<stHeaderInfo>& headers) {
  m_model.SetColumns(headers);
  LayoutHeader();
  UpdateScrollRange();
}

// A type other than 0 gives a 30 pixel header, type 0 one of 20. Without images the column colours
// are reset to 0 here, so colours given through SetHeaderItemColor have to be set after this call.
void CKYR2ListCtrl::SetHeaderType(int type, int imageMode) {
  m_headerType = type;
  m_headerImageMode = imageMode;
  m_header->SetHeight(type != 0 ? 30 : 20);
  m_header->setFont(font());
  if (imageMode != 0) {
    if (m_checkImages.isEmpty()) m_checkImages = lang::SplitStrip(lang::LoadBitmap(kCheckBitmap, kCheckMask), 16);
    m_model.SetHeaderImages(true);
  } else {
    m_model.SetHeaderImages(false);
    m_header->ClearColors();
    for (int column = 0; column < m_model.GetMaxCols(); ++column) m_header->SetItemColor(column, 0);
  }
  LayoutHeader();
}

void CKYR2ListCtrl::SetMaxRows(int rows) {
  // The popups stand over a cell that the new row count may remove, so they go away before the
  // model changes.
  if (m_edit != nullptr) m_edit->Close();
  if (m_combo != nullptr) m_combo->hide();
  m_model.SetMaxRows(rows);
  UpdateScrollRange();
  viewport()->update();
}

void CKYR2ListCtrl::InitCellProperty() {
  m_model.InitCellProperty();
  viewport()->update();
}

void CKYR2ListCtrl::SetRowHeight(int pixels) {
  // Zero and negative heights become 1, because RowHeight is a divisor in RowsPerPage and
  // SetCurSelAt.
  m_rowHeight = std::max(pixels, 1);
  if (m_combo != nullptr) m_combo->SetItemHeight(RowHeight());
  UpdateScrollRange();
  viewport()->update();
}

// The height in use can exceed the requested one, as check images must fit into a row. Code that
// places or counts rows should call this and not read m_rowHeight.
int CKYR2ListCtrl::RowHeight() const {
  return ListRowHeight(m_rowHeight, m_checkImages.isEmpty() ? 0 : m_checkImages.front().height());
}

// Resizes the whole widget to hold the given rows, at most as many as the model has, allowing 2
// pixels more per row. Five rows of 20 under a 20 pixel header with a 1 pixel frame give 20 + 5 *
// 22 + 2 = 132.
void CKYR2ListCtrl::SetVisibleRows(int rows) {
  const int shown = std::min(m_model.GetMaxRows(), rows);
  resize(width(), m_header->GetHeight() + shown * (RowHeight() + 2) + 2 * frameWidth());
  viewport()->update();
}

// Does nothing until Init has created the editor. A cell with its own value type replaces this
// limit when ShowCtrls opens the editor on it.
void CKYR2ListCtrl::SetPopupEditLimitText(int characters) {
  if (m_edit != nullptr) m_edit->setMaxLength(std::max(characters, 1));
}

void CKYR2ListCtrl::SetTextColor(int row, int column, COLORREF colour) {
  m_model.SetTextColor(row, column, colour);
  viewport()->update();
}

void CKYR2ListCtrl::SetBKColor(int row, int column, COLORREF colour) {
  m_model.SetCellBKColor(row, column, colour);
  viewport()->update();
}

// Sets the type for the list as a whole and hands it to the editor at once. The overload for a
// single cell changes the model alone; ShowCtrls passes that type to the editor when the cell is
// opened.
void CKYR2ListCtrl::SetValueType(std::uint32_t type, int a, int b) {
  m_model.SetValueType(type, a, b);
  if (m_edit != nullptr) m_edit->SetValueType(type, a, b);
}

void CKYR2ListCtrl::SetValueType(unsigned row, unsigned column, unsigned type, int limit) {
  m_model.SetCellValueType(static_cast<int>(row), static_cast<int>(column), type, limit);
}

void CKYR2ListCtrl::ClearListData() {
  m_model.ClearListData();
  viewport()->update();
}

void CKYR2ListCtrl::SetItemText(int row, int column, const QString& text) {
  m_model.SetItemText(row, column, text);
  viewport()->update();
}

int CKYR2ListCtrl::InsertRow(int row, int before) {
  const int result = m_model.InsertRow(row, before);
  viewport()->update();
  return result;
}

int CKYR2ListCtrl::DeleteRow(int row) {
  const int result = m_model.DeleteRow(row);
  // With fewer rows the old top row may lie past the end; the new range pulls the bar back.
  UpdateScrollRange();
  viewport()->update();
  return result;
}

void CKYR2ListCtrl::SetColCheckBox(int column, int state) {
  m_model.SetColCheckBox(column, state);
  viewport()->update();
}

void CKYR2ListCtrl::SetChecked(int row, int column, int state) {
  m_model.SetChecked(row, column, state);
  viewport()->update();
}

// --- geometry ---------------------------------------------------------------

void CKYR2ListCtrl::SetColumnWidth(int column, int width) {
  m_model.SetColumnWidth(column, width);
  UpdateScrollRange();
  m_header->update();
  viewport()->update();
}

// A false result tells the header that no divider was hit and that the press is an ordinary click.
bool CKYR2ListCtrl::OnBeginTrack(int x) {
  if (!m_model.BeginColumnTrack(x)) return false;
  // An open editor stands over the old columns: it commits first.
  if ((m_edit != nullptr && m_edit->IsOpen()) || (m_combo != nullptr && m_combo->isVisible()))
    setFocus(Qt::OtherFocusReason);
  return true;
}

void CKYR2ListCtrl::OnTrack(int x) {
  if (!m_model.MoveColumnTrack(x)) return;
  UpdateScrollRange();
  m_header->update();
  viewport()->update();
}

// The vertical bar counts rows, while the horizontal one counts pixels; its value is therefore the
// index of the first row shown.
int CKYR2ListCtrl::TopIndex() const { return verticalScrollBar()->value(); }

// Counts whole rows: a viewport of 205 pixels with rows of 20 holds 10. The result is at least 1,
// so a very low viewport still pages and scrolls by a row.
int CKYR2ListCtrl::RowsPerPage() const { return std::max(viewport()->height() / RowHeight(), 1); }

// Gives the cell in viewport coordinates. With row 10 on top and rows of 20, row 12 starts at y
// 40; a row scrolled out above gets a negative y.
QRect CKYR2ListCtrl::CellRect(int row, int column) const {
  return QRect(ColumnLeft(column) - horizontalScrollBar()->value(), (row - TopIndex()) * RowHeight(),
               ColumnWidth(column), RowHeight());
}

// An index out of range yields a static null image, so the returned reference stays valid and
// callers can test isNull before drawing.
const QImage& CKYR2ListCtrl::CheckImage(int index) const {
  static const QImage none;
  return index >= 0 && index < m_checkImages.size() ? m_checkImages[index] : none;
}

void CKYR2ListCtrl::LayoutHeader() {
  // The margin frees the strip above the viewport and moves the viewport itself, so its geometry
  // must be read after this call.
  setViewportMargins(0, m_header->GetHeight(), 0, 0);
  const QRect area = viewport()->geometry();
  m_header->setGeometry(area.left(), area.top() - m_header->GetHeight(), area.width(), m_header->GetHeight());
  m_header->update();
}

// The bars end where the last page begins: 50 rows at 10 per page give a range of 0 to 40. A
// smaller range can move a bar's value, which leads to scrollContentsBy and so ends an open edit.
// Call this after any change to rows, columns, row height or viewport size.
void CKYR2ListCtrl::UpdateScrollRange() {
  verticalScrollBar()->setRange(0, std::max(m_model.RowCount() - RowsPerPage(), 0));
  verticalScrollBar()->setPageStep(RowsPerPage());
  horizontalScrollBar()->setRange(0, std::max(ColumnLeft(m_model.GetMaxCols()) - viewport()->width(), 0));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void CKYR2ListCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // LayoutHeader sets the margins that decide the viewport's size, so it comes before the ranges
  // computed from that size.
  LayoutHeader();
  UpdateScrollRange();
}

void CKYR2ListCtrl::scrollContentsBy(int, int) {
  // Scrolling ends an open edit (its focus loss commits it).
  if ((m_edit != nullptr && m_edit->IsOpen()) || (m_combo != nullptr && m_combo->isVisible()))
    setFocus(Qt::OtherFocusReason);
  m_header->update();
  viewport()->update();
}

// Scrolls as little as needed. With row 0 on top and 10 rows per page, row 15 makes row 6 the top,
// so that 15 is the last whole row. Row -1, which clears the selection in SetCurSel, is ignored.
void CKYR2ListCtrl::EnsureRowVisible(int row) {
  if (row < 0) return;
  if (row < TopIndex()) verticalScrollBar()->setValue(row);
  else if (row >= TopIndex() + RowsPerPage()) verticalScrollBar()->setValue(row - RowsPerPage() + 1);
}

// --- painting ---------------------------------------------------------------

void CKYR2ListCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  // One row beyond the whole ones is painted, since the bottom row may be partly visible: top 10
  // with 10 per page draws rows 10 to 20, if the model has that many.
  const int last = std::min(m_model.RowCount(), TopIndex() + RowsPerPage() + 1);
  for (int row = TopIndex(); row < last; ++row)
    for (int column = 0; column < m_model.GetMaxCols(); ++column)
      DrawCell(painter, row, column, CellRect(row, column));
  // Grid lines.
  painter.setPen(QColor(0xD0, 0xD0, 0xD0));
  // Lines come after the cells and run along each cell's bottom pixel row, which the cell
  // background leaves free. They cross the full viewport, past the last column too.
  for (int row = TopIndex(); row < last; ++row) {
    const QRect r = CellRect(row, 0);
    painter.drawLine(0, r.bottom(), viewport()->width(), r.bottom());
  }
  // Counts from 1 through the number of columns because each line stands at the right edge of the
  // column before it; ColumnLeft of the column count is the total width.
  for (int column = 1; column <= m_model.GetMaxCols(); ++column) {
    const int x = ColumnLeft(column) - horizontalScrollBar()->value() - 1;
    painter.drawLine(x, 0, x, (last - TopIndex()) * RowHeight() - 1);
  }
  if (m_headerType == 1) m_header->update();
}

// Paints one cell, leaving the check column to DrawCheckText. A disabled list ignores the colours
// of the cells and uses the two fixed greys.
void CKYR2ListCtrl::DrawCell(QPainter& painter, int row, int column, const QRect& rect) {
  if (column == m_model.CheckColumn()) {
    DrawCheckText(painter, row, column, rect);
    return;
  }
  const bool enabled = isEnabled();
  painter.fillRect(rect.adjusted(0, 0, 0, -1), Colour(enabled ? m_model.GetCellBKColor(row, column) : kDisabledBackground));
  painter.setPen(Colour(enabled ? m_model.GetTextColor(row, column) : kDisabledText));
  const int format = m_model.Columns()[column].nFormat;
  // Text keeps 7 pixels from the left edge; right-aligned and centred text also keeps 4 from the
  // right, clear of the column line.
  QRect textRect = rect.adjusted(7, 0, format == 0 ? 0 : -4, 0);
  QString text = m_model.GetItemText(row, column);
  // Unless m_noPrefix is set, every ampersand is dropped from the drawn text, so "R&D" shows as
  // "RD"; the stored text keeps it.
  if (m_noPrefix == 0) text.remove(u'&');
  painter.drawText(textRect, AlignmentOf(format) | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CKYR2ListCtrl::DrawCheckText(QPainter& painter, int row, int column, const QRect& rect) {
  // A row without a check image is not painted at all in this column, neither its background nor
  // its text.
  if (rect.isEmpty() || !m_model.HasCheckImage(row)) return;
  const bool enabled = isEnabled();
  painter.fillRect(rect.adjusted(0, 0, 0, -1), Colour(enabled ? m_model.GetCellBKColor(row, column) : kDisabledBackground));
  int x = rect.left() + 1;
  // The check state is the index into the image strip. A state without an image leaves the text at
  // the left edge plus 1.
  const QImage& image = CheckImage(m_model.GetChecked(row, column));
  if (!image.isNull()) {
    painter.drawImage(x, rect.top() + (rect.height() - image.height()) / 2, image);
    x += image.width() + 1;
  }
  painter.setPen(Colour(enabled ? m_model.GetTextColor(row, column) : kDisabledText));
  painter.drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   m_model.GetItemText(row, column));
}

// --- selection and editing --------------------------------------------------

void CKYR2ListCtrl::SetCurSel(int row, int column, int saveColours) {
  // Selecting the selected cell again is no change: the parent gets no message and an open editor
  // stays as it is.
  if (m_model.IsSelected(row, column)) return;
  int oldRow = 0, oldColumn = 0;
  m_model.GetSelectCell(oldRow, oldColumn);
  if (row == -1 && column == -1 && m_edit != nullptr && m_edit->IsOpen()) m_edit->Close();
  // The parent is told before the model changes, so a handler that asks the list for its selection
  // still finds the old cell. Row -1 arrives as the largest unsigned value and has to be cast
  // back.
  controlmsg::SendToParent(this, WM_SEL_CELL_CHANGED, static_cast<std::uintptr_t>(row), column);
  m_model.Select(row, column, saveColours);
  EnsureRowVisible(row);
  // The popups follow the selection when the cell has a key; with an empty key they keep the cell
  // they had.
  if (!m_model.GetKey(row, column).isEmpty()) {
    if (m_edit != nullptr) m_edit->SetCellPosition(row, column);
    if (m_combo != nullptr) m_combo->SetCellPosition(row, column);
  }
  viewport()->update();
}

// Returns 1 when the point lies on a cell, even one already selected, and 0 beside the rows or
// columns. With row 10 on top and rows of 20, y 45 gives row 10 + 45 / 20 = 12.
int CKYR2ListCtrl::SetCurSelAt(const QPoint& point) {
  const int row = TopIndex() + point.y() / RowHeight();
  // The sign test is needed because integer division rounds towards zero: y -5 would otherwise
  // count as the top row.
  if (point.y() < 0 || row >= m_model.RowCount() || row >= TopIndex() + RowsPerPage() + 1) return 0;
  const int x = point.x() + horizontalScrollBar()->value();
  for (int column = 0; column < m_model.GetMaxCols(); ++column) {
    if (x >= ColumnLeft(column) && x < ColumnLeft(column) + ColumnWidth(column)) {
      SetCurSel(row, column, 1);
      return 1;
    }
  }
  return 0;
}

void CKYR2ListCtrl::InvalidateCurCell() { viewport()->update(); }

// With always at 0 the list moves just for a row outside the page: for top 10 and 10 rows per
// page, row 12 changes nothing, row 25 makes 16 the top and row 5 becomes the top. Any other value
// of always puts the row on top. The first parameter is ignored.
void CKYR2ListCtrl::SetScrollPosition(int, int row, int always) {
  const int position = TopIndex(), page = RowsPerPage();
  int target = row;
  if (always == 0) {
    if (row >= position + page) target = row - page + 1;
    else if (row >= position) return;
  }
  if (target < 0) return;
  verticalScrollBar()->setValue(target);
}

// Without click checking or without a parent to ask, editing is allowed. Otherwise the parent's
// answer must be exactly 1, and a cell that does not fit into a cell number is refused unasked.
bool CKYR2ListCtrl::AskEnableClick(int row, int column) const {
  if (m_clickCheck != 1 || controlmsg::ParentReceiver(this) == 0) return true;
  const std::optional<int> cell = CellNumber(row, column);
  if (!cell) return false;
  return controlmsg::SendToParent(this, WM_IS_ENABLE_CLICK, static_cast<std::uintptr_t>(*cell), 0) == 1;
}

// The reply is the address of a list kept by the parent; it is not freed here and has to stay
// valid while the caller reads it. Null means that there is nothing to choose.
const ComboBoxContentList* CKYR2ListCtrl::AskComboContent(int row, int column) const {
  return controlmsg::Ptr<const ComboBoxContentList>(static_cast<std::uintptr_t>(
      controlmsg::SendToParent(this, WM_GET_COMBOBOX_CONTENT, static_cast<std::uintptr_t>(row), column)));
}

void CKYR2ListCtrl::NotifyPopupEditShow(int row, int column) {
  controlmsg::SendToParent(this, WM_POPUP_EDIT_SHOW, static_cast<std::uintptr_t>(row), column);
}

// Opens the editor that fits the cell's edit type, or none for other types. Both editors are
// shared by all cells, so position, value type and spin data have to be set before Open.
void CKYR2ListCtrl::ShowCtrls(int row, int column) {
  if (m_edit == nullptr || m_combo == nullptr) return;
  // An editor reports (row << 16) + column: no editor where that cannot name the cell.
  if (!CellNumber(row, column)) return;
  const POPUP_CONTROL_TYPE type = m_model.GetEditType(row, column);
  // Moves the left edge in by 1 and the top up by 1, so the editor covers the grid line above: a
  // cell at (100, 40) sized 80 by 20 gives (101, 39) and 79 by 21.
  const QRect cell = CellRect(row, column).adjusted(1, -1, 0, 0);
  if (type == POPUP_COMBOBOX) {
    // A parent that offers no items keeps the box closed. Without a parent to ask, it opens with
    // what SetComboBoxContent put in.
    if (controlmsg::ParentReceiver(this) != 0 && InitPopupComboBox(row, column) == 0) return;
    // The drop-down is as wide as the column or the longest item plus 5, whichever is more: a
    // column of 80 and a text of 97 give 102.
    int dropWidth = ColumnWidth(column);
    if (const ComboBoxContentList* items = AskComboContent(row, column)) {
      const QFontMetrics metrics(font());
      for (const _stComboBoxContent& item : *items)
        dropWidth = std::max(dropWidth, metrics.horizontalAdvance(item.strText) + 5);
    }
    m_combo->SetCellPosition(row, column);
    m_combo->Open(cell, m_model.GetItemText(row, column), dropWidth);
    return;
  }
  if (type != POPUP_EDIT && type != POPUP_SPINEDIT) return;
  // When one value type serves the whole list, the editor already has it from SetValueType;
  // otherwise type and limit are fetched for this cell.
  if (!m_model.OneValueTypeForAll()) {
    if (const std::optional<stValueTypeInfo> info = m_model.CellValueType(row, column)) {
      m_edit->SetValueType(info->nValueType, 0, 0);
      m_edit->setMaxLength(std::max(info->nLimit, 1));
    }
  }
  m_edit->SetCellPosition(row, column);
  if (type == POPUP_SPINEDIT) m_edit->SetSpinInfo(m_model.GetSpinInfo(row, column));
  m_edit->Open(cell, m_model.GetItemText(row, column), type == POPUP_SPINEDIT);
}

// Returns 0 when the parent has no items for the cell. Without a parent it returns 1 and leaves
// the present content in place.
int CKYR2ListCtrl::InitPopupComboBox(int row, int column) {
  if (controlmsg::ParentReceiver(this) == 0) return 1;
  const ComboBoxContentList* items = AskComboContent(row, column);
  if (items == nullptr || items->isEmpty()) return 0;
  SetComboBoxContent(items);
  return 1;
}

void CKYR2ListCtrl::SetComboBoxContent(const ComboBoxContentList* items) {
  if (m_combo != nullptr) m_combo->SetContent(items);
}

// Opens the editor directly, without asking the parent and without a selected cell. A cell that is
// not of the spin type gets the plain editor, whatever its edit type.
void CKYR2ListCtrl::SetPopUpEditFocus(int row, int column) {
  SetCurSel(-1, -1, 1);
  if (m_edit == nullptr || !CellNumber(row, column)) return;
  m_edit->SetCellPosition(row, column);
  const bool spin = m_model.GetEditType(row, column) == POPUP_SPINEDIT;
  if (spin) m_edit->SetSpinInfo(m_model.GetSpinInfo(row, column));
  m_edit->Open(CellRect(row, column).adjusted(1, -1, 0, 0), m_model.GetItemText(row, column), spin);
}

// Receives an editor's text with its cell packed as (row << 16) + column: row 3, column 2 is
// 196610. The model is updated first, so the parent's handler already reads the new text from the
// list.
std::intptr_t CKYR2ListCtrl::OnSetContent(std::uintptr_t cell, const QString& text) {
  const int row = CellRow(cell), column = CellColumn(cell);
  m_model.SetItemText(row, column, text);
  viewport()->update();
  _stListCellContent content;
  content.nCell = static_cast<int>(cell);
  content.pList = this;
  // Index and data come from the combo box whichever editor sent the text; without a current item
  // they are -1 and 0.
  content.nComboIndex = m_combo != nullptr ? m_combo->currentIndex() : -1;
  content.nComboItemData = content.nComboIndex >= 0 ? m_combo->currentData().toInt() : 0;
  // Both pointers lead to data that lives no longer than this call, so the parent must copy what
  // it wants to keep.
  controlmsg::SendToParent(this, WM_SET_CONTENT, controlmsg::W(&content), controlmsg::L(&text));
  return 0;
}

void CKYR2ListCtrl::OnHeaderClicked(int column) {
  // Clicks matter just for header images, and column 0 does not toggle.
  if (m_headerImageMode == 0 || column == 0) return;
  if (m_model.ToggleHeaderImage(column)) m_header->update();
}

void CKYR2ListCtrl::UpdateHeaderItemName(int column, const QString& text) {
  QList<stHeaderInfo> columns = m_model.Columns();
  if (column < 0 || column >= columns.size()) return;
  columns[column].strTitle = text.left(256);
  const auto images = m_headerImageMode;
  std::vector<int> kept;
  // SetColumns takes the whole column list, so the image states are noted before it and restored
  // after it. A column that had state 2 is toggled once, which relies on SetColumns having put it
  // back to the other state.
  for (int c = 0; c < columns.size(); ++c) kept.push_back(m_model.HeaderImage(c));
  m_model.SetColumns(columns);
  if (images != 0)
    for (int c = 0; c < columns.size(); ++c)
      if (kept[static_cast<size_t>(c)] == 2) m_model.ToggleHeaderImage(c);
  m_header->update();
}

QString CKYR2ListCtrl::GetHeaderText(int column) const {
  const auto& columns = m_model.Columns();
  return column >= 0 && column < columns.size() ? columns[column].strTitle : QString();
}

// Returns 0 for a column that does not exist. The colour shows while the list is enabled and its
// header has no images.
int CKYR2ListCtrl::SetHeaderItemColor(int column, COLORREF colour) {
  if (column < 0 || column >= m_model.GetMaxCols()) return 0;
  m_header->SetItemColor(column, colour);
  return 1;
}

// --- input ------------------------------------------------------------------

void CKYR2ListCtrl::mousePressEvent(QMouseEvent* event) {
  // Taking the focus first makes an open editor commit to its own cell before the selection moves
  // on.
  setFocus(Qt::MouseFocusReason);
  // Presses reach here from the cell area, in its coordinates.
  const QPoint point = event->position().toPoint();
  if (SetCurSelAt(point) == 0) return;
  int row = 0, column = 0;
  m_model.GetSelectCell(row, column);
  if (AskEnableClick(row, column)) ShowCtrls(row, column);
  // The check box toggles whatever the parent answered about editing; a press anywhere in the
  // check column counts, not just one on the image.
  if (column == m_model.CheckColumn() && m_model.ToggleCheck(row)) viewport()->repaint();
}

// Returns false when the key is used up and true when keyPressEvent should go on with it. Enter
// and Escape are used up without any action, so they do not travel on to the dialog around the
// list.
bool CKYR2ListCtrl::DoDirKey(int key) {
  if (!hasFocus()) return true;
  int rowStep = 0, columnStep = 0;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return false;
    case Qt::Key_Left: columnStep = -1; break;
    case Qt::Key_Right: columnStep = 1; break;
    case Qt::Key_Up: rowStep = -1; break;
    case Qt::Key_Down: rowStep = 1; break;
    default: return true;
  }
  int row = 0, column = 0;
  // The model works out the target cell from the present selection and the step; SetCurSel then
  // scrolls it into view.
  m_model.MoveTarget(rowStep, columnStep, row, column);
  SetCurSel(row, column, 1);
  return false;
}

// Lets typing start an edit on the selected cell, under the same permission as a mouse press.
// Cells with a combo box or no editor ignore the text.
void CKYR2ListCtrl::DoInput(const QString& text) {
  if (!hasFocus() || m_edit == nullptr) return;
  int row = 0, column = 0;
  m_model.GetSelectCell(row, column);
  const POPUP_CONTROL_TYPE type = m_model.GetEditType(row, column);
  if (type != POPUP_EDIT && type != POPUP_SPINEDIT) return;
  if (!AskEnableClick(row, column)) return;
  ShowCtrls(row, column);
  // ShowCtrls can return without opening anything, for instance when the cell does not fit into a
  // cell number.
  if (!m_edit->IsOpen()) return;
  // The typed character is appended to the cell text.
  m_edit->deselect();
  m_edit->end(false);
  m_edit->insert(text);
}

void CKYR2ListCtrl::keyPressEvent(QKeyEvent* event) {
  if (!DoDirKey(event->key())) return;
  const QString text = event->text();
  // Backspace, Tab and the like carry control characters as text, so the print test sends them to
  // the base class. Printable text stops here even when DoInput cannot use it.
  if (!text.isEmpty() && text[0].isPrint()) {
    DoInput(text);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}
