/*
 * Puts a window on the cell model: it paints the cells, scrolls them with two child bars, and
 * turns mouse, key, clipboard and drag events into changes of selection, focus and text. The
 * scroll positions are the shared state: the top-left scrollable cell is derived from them, and
 * painting, hit tests and the placing of the in-place editor start from that cell. Structure
 * changes go to the model first, then through ResetScrollBars and a repaint. A button press picks
 * a mouse mode, which the move, timer and release handlers act on until the release clears it.
 */
#include "GridCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <optional>

#include "GridClipboard.h"
#include "InPlaceEdit.h"
#include "TitleTip.h"
#include "lang/BaseDialog.h"
#include "lang/ResourceBitmap.h"

namespace {

// Win32's scroll bar width, which the scroll arithmetic's 16, 17 and 18
// stand for.
constexpr int kScrollBarExtent = 17;

// Red goes into the low byte, green into the second and blue into the third, so RGB 255, 128, 0
// becomes 0x0080FF. ColorOfRef undoes this.
COLORREF RefOf(const QColor& colour) {
  return static_cast<COLORREF>(colour.red()) | (static_cast<COLORREF>(colour.green()) << 8) |
         (static_cast<COLORREF>(colour.blue()) << 16);
}

QRect ToQRect(const CRect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

// The Win32 largest position of a bar of this maximum and page.
int LargestPosition(int maximum, int page) { return std::max(0, maximum - std::max(page - 1, 0)); }

// Translates DrawText format bits into Qt flags. DT_VCENTER and DT_BOTTOM count only together with
// DT_SINGLELINE, and DT_WORDBREAK only without it, so text that is not single-line starts at the
// top.
int AlignmentOf(unsigned format) {
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  // Without DT_NOPREFIX an "&" marks the next character, as DrawText does.
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  return flags;
}

// The position a scroll-bar code asks for along one bar, or nothing for a
// code the grid does not scroll by. `line` is the size of the first
// scrollable row or column shown, `lineBefore` that of the one before it
// (nothing when the first scrollable one is shown), `page` the scrollable
// part of the client area.
std::optional<int> ScrolledPosition(int code, int thumb, int position, int largest, int page, int line,
                                    std::optional<int> lineBefore) {
  // Line and page steps stay within 0 to largest and ask for at least one pixel, so a row of
  // height 0 cannot hold the bar in place. At position 95 of 100 with a line of 20, a line down
  // gives 100.
  switch (code) {
    case SB_LINEDOWN: return position < largest ? std::min(largest, position + std::max(line, 1)) : position;
    case SB_LINEUP:
      if (position <= 0) return position;
      // With no scrollable row before the one shown, what is left of the offset lies inside that
      // row, so the step goes straight to 0.
      return lineBefore ? std::max(0, position - std::max(*lineBefore, 1)) : 0;
    case SB_PAGEDOWN: return position < largest ? std::min(largest, position + std::max(page, 1)) : position;
    case SB_PAGEUP: return position > 0 ? std::max(0, position - std::max(page, 1)) : position;
    case SB_THUMBPOSITION:
    // Handed on as it came; the QScrollBar bounds it to its range when SetScrollPos writes it.
    case SB_THUMBTRACK: return thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return largest;
    // SB_ENDSCROLL ends here, and the scroll handlers then return without moving or repainting.
    default: return std::nullopt;
  }
}

}  // namespace

// The result points into the shared font set and is not a copy. The grid's constructor reads
// through it at once, so m_pFontMain has to be set before a grid is made.
CFont* GridMainFont(int kind) {
  // The controller hands its font set to the dialog base (kinds 0-4 side by
  // side), so this is the controller's font of that kind.
  return CBaseDialog::m_pFontMain + std::clamp(kind, 0, 4);
}

// The high byte is ignored, so the marker CLR_DEFAULT has to be replaced by a real colour before
// it gets here, as the drawing methods do.
QColor ColorOfRef(COLORREF colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

CGridCtrl::CGridCtrl(QWidget* pParent) : QWidget(pParent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Qt does not clear the background before a paint with this attribute, so OnDraw has to fill the
  // client area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  ApplySysColours();
  // ApplySysColours has just stored the system values copied here. Starting out equal to them is
  // what lets a later palette change recognise these colours as still following the system.
  m_crTextColour = m_crFixedTextColour = m_crWindowText;
  m_crTextBkColour = m_crWindowColour;
  m_crBkColour = m_crShadow;
  m_crFixedBkColour = m_cr3DFace;
  m_pHeaderFont = GridMainFont(1);
  m_pCellFont = GridMainFont(1);
  m_Logfont.lfFaceName = m_pCellFont->family();
  m_Logfont.lfHeight = m_pCellFont->pixelSize();
  m_nRowsPerWheelNotch = QApplication::wheelScrollLines();
  for (int bar : {SB_HORZ, SB_VERT}) {
    auto* scrollBar = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
    scrollBar->setFocusPolicy(Qt::NoFocus);
    scrollBar->setRange(0, 0);
    scrollBar->hide();
    // Qt emits actionTriggered when the slider position has moved but the value has not yet
    // followed, which gives OnScrollBarAction the chance to put its own position in place.
    connect(scrollBar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnScrollBarAction(bar, action); });
    // Letting go of the thumb reports the final position and then SB_ENDSCROLL, the pair of codes
    // a Win32 bar sends.
    connect(scrollBar, &QScrollBar::sliderReleased, this, [this, bar, scrollBar] {
      if (bar == SB_VERT) {
        OnVScroll(SB_THUMBPOSITION, scrollBar->sliderPosition());
        OnVScroll(SB_ENDSCROLL, 0);
      } else {
        OnHScroll(SB_THUMBPOSITION, scrollBar->sliderPosition());
        OnHScroll(SB_ENDSCROLL, 0);
      }
    });
    // Cells are placed by the bar's position, so a change of value needs a repaint even when it
    // does not come through the scroll handlers, as when a smaller range pulls the value back.
    connect(scrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
    (bar == SB_VERT ? m_pVertBar : m_pHorzBar) = scrollBar;
  }
}

CGridCtrl::~CGridCtrl() {
  // The model's version is named because the one in this class would also reset the bars and ask
  // for a repaint of a window that is going away.
  CGridModel::DeleteAllItems();
  delete m_pTitleTip;
}

// Each grid colour is compared with the system colour stored last time. One that a caller has set
// to something else is kept; one set to exactly the stored system colour cannot be told apart and
// changes with it.
void CGridCtrl::ApplySysColours() {
  const QPalette colours = QApplication::palette();
  const COLORREF windowText = RefOf(colours.color(QPalette::WindowText));
  const COLORREF window = RefOf(colours.color(QPalette::Base));
  const COLORREF face = RefOf(colours.color(QPalette::Button));
  const COLORREF shadow = RefOf(colours.color(QPalette::Mid));
  // A colour that still follows the system colour follows its change.
  auto follow = [](COLORREF& colour, COLORREF before, COLORREF now) {
    if (colour == before) colour = now;
  };
  follow(m_crTextColour, m_crWindowText, windowText);
  follow(m_crFixedTextColour, m_crWindowText, windowText);
  follow(m_crTextBkColour, m_crWindowColour, window);
  follow(m_crBkColour, m_crShadow, shadow);
  follow(m_crFixedBkColour, m_cr3DFace, face);
  // Stored only after the comparisons above, which need the old values.
  m_crWindowText = windowText;
  m_crWindowColour = window;
  m_cr3DFace = face;
  m_crShadow = shadow;
}

void CGridCtrl::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    ApplySysColours();
    update();
  }
  QWidget::changeEvent(event);
}

bool CGridCtrl::Create(const CRect& rect, QWidget* pParent, unsigned nID) {
  if (pParent == nullptr) return false;
  setParent(pParent);
  setGeometry(ToQRect(rect));
  m_nID = nID;
  setAcceptDrops(true);
  // Made once, so a second Create keeps the tip there is.
  if (m_bTitleTips && m_pTitleTip == nullptr) m_pTitleTip = new CTitleTip(this);
  ResetScrollBars();
  // setParent leaves a widget hidden, even one that was shown before.
  show();
  return true;
}

// An id that has been set wins. Otherwise the nearest CBaseDialog up the chain of parents gives
// its own, and 0 means there is nobody to notify.
platform::WindowId CGridCtrl::GetParentWindowId() const {
  if (m_nParentWindowId != 0) return m_nParentWindowId;
  for (QWidget* parent = parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
    if (auto* dialog = qobject_cast<CBaseDialog*>(parent)) return dialog->GetWindowId();
  }
  return 0;
}

std::intptr_t CGridCtrl::SendMessageToParent(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) const {
  const platform::WindowId parent = GetParentWindowId();
  // Without a parent window the message is dropped, and the 0 returned looks the same to a caller
  // as a handler that answered 0.
  if (parent == 0) return 0;
  return platform::Send(parent, message, wParam, lParam);
}

// Structure changes.

bool CGridCtrl::SetRowCount(int nRows) {
  // The model changes first, since the bar ranges are worked out from its sizes; when it refuses,
  // bars and picture stay as they are. The other setters and the two single deletes keep the same
  // order.
  if (!CGridModel::SetRowCount(nRows)) return false;
  ResetScrollBars();
  update();
  return true;
}

bool CGridCtrl::SetColumnCount(int nCols) {
  if (!CGridModel::SetColumnCount(nCols)) return false;
  ResetScrollBars();
  update();
  return true;
}

bool CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (!CGridModel::SetFixedRowCount(nFixedRows)) return false;
  ResetScrollBars();
  update();
  return true;
}

bool CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (!CGridModel::SetFixedColumnCount(nFixedCols)) return false;
  ResetScrollBars();
  update();
  return true;
}

int CGridCtrl::InsertRow(const QString& heading) {
  // A copy, so that the shared header font keeps its own weight.
  QFont semibold = *m_pHeaderFont;
  semibold.setWeight(QFont::DemiBold);
  const int height = QFontMetrics(semibold).height() + 2 * m_nMargin;
  const int row = InsertRowAt(heading, std::max(height, 1));
  ResetScrollBars();
  update();
  return row;
}

int CGridCtrl::InsertColumn(const QString& heading) {
  QFont semibold = *m_pHeaderFont;
  semibold.setWeight(QFont::DemiBold);
  // Measured with the semibold face and a margin on either side: a heading 60 pixels wide with a
  // margin of 3 asks for a column of 66. An empty heading with no margin still gets 1.
  const int width = QFontMetrics(semibold).horizontalAdvance(heading) + 2 * m_nMargin;
  const int col = InsertColumnAt(heading, std::max(width, 1));
  ResetScrollBars();
  update();
  return col;
}

bool CGridCtrl::DeleteRow(int nRow) {
  if (!CGridModel::DeleteRow(nRow)) return false;
  ResetScrollBars();
  update();
  return true;
}

bool CGridCtrl::DeleteColumn(int nColumn) {
  if (!CGridModel::DeleteColumn(nColumn)) return false;
  ResetScrollBars();
  update();
  return true;
}

bool CGridCtrl::DeleteAllItems() {
  CGridModel::DeleteAllItems();
  ResetScrollBars();
  update();
  return true;
}

bool CGridCtrl::SetRowHeight(int nRow, int height) {
  if (!CGridModel::SetRowHeight(nRow, height)) return false;
  ResetScrollBars();
  update();
  return true;
}

bool CGridCtrl::SetColumnWidth(int nCol, int width) {
  if (!CGridModel::SetColumnWidth(nCol, width)) return false;
  ResetScrollBars();
  update();
  return true;
}

// Check boxes.

bool CGridCtrl::SetCellCheckBox(int nRow, int nCol, int image) {
  // The images are loaded with the first check box. The flag is set before loading, so a strip
  // that cannot be read is tried once and not again for each cell; DrawCheckBoxImage then finds no
  // image and returns false.
  if (!m_bCheckImageListMade) {
    m_bCheckImageListMade = true;
    const QImage strip = lang::LoadBitmap(kCheckBoxBitmap, kCheckBoxMask);
    if (!strip.isNull()) m_CheckImageList = lang::SplitStrip(strip, kCheckBoxImageWidth);
  }
  return CGridModel::SetCellCheckBox(nRow, nCol, image);
}

bool CGridCtrl::DrawCheckBoxImage(QPainter& painter, int image, int x, int y) const {
  if (image < 0 || image >= m_CheckImageList.size()) return false;
  painter.drawImage(QPoint(x, y), m_CheckImageList[image]);
  return true;
}

// Takes a screen position. The rectangle tested is the one DrawCell stored when it last painted
// the box, so the answer reflects the last paint and not a scroll still waiting for one.
bool CGridCtrl::IsPointInCheckBox(const QPoint& point) const {
  const QPoint client = mapFromGlobal(point);
  const CCellID cell = GetCellFromPt(client, true);
  const CGridCell* grid = GetCell(cell.row, cell.col);
  if (grid == nullptr || grid->m_nCheckBoxImage <= 0) return false;
  return grid->m_rcCheckBox.PtInRect(client.x(), client.y());
}

void CGridCtrl::EnableSelection(bool bEnable) {
  // Selection and focus cell are dropped before the switch, so nothing chosen under the old
  // setting stays. The parent gets GVN_SELCHANGING for a focus cell that goes, but no
  // GVN_SELCHANGED, as there is no new one.
  ResetSelectedRange();
  SetFocusCell(-1, -1);
  m_bEnableSelection = bEnable ? 1 : 0;
  ResetSelectedRange();
  SetFocusCell(-1, -1);
}

// Focus, geometry and scrolling.

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol) {
  // The former focus cell is returned. The parent hears GVN_SELCHANGING while the old cell still
  // holds the focus, and GVN_SELCHANGED once the new one has it.
  const CCellID previous = m_idCurrentCell;
  const CCellID cell(nRow, nCol);
  // Setting the same cell again sends nothing, which keeps a drag inside one cell from flooding
  // the parent with notifications.
  if (cell == previous) return previous;
  if (previous.IsValid()) {
    SendNotify(GVN_SELCHANGING, previous.row, previous.col);
    if (CGridCell* old = GetCell(previous.row, previous.col)) old->state &= ~GVIS_FOCUSED;
  }
  m_idCurrentCell = cell;
  if (CGridCell* now = GetCell(nRow, nCol)) {
    now->state |= GVIS_FOCUSED;
    SendNotify(GVN_SELCHANGED, nRow, nCol);
  }
  update();
  return previous;
}

CCellID CGridCtrl::GetTopleftNonFixedCell() const {
  // The cell is not stored but worked out from both bar positions on each call, so a result kept
  // from before a scroll is out of date.
  return TopLeftFromScroll(GetScrollPos(SB_VERT), GetScrollPos(SB_HORZ));
}

CRect CGridCtrl::GetClientRect() const {
  // The bars are children that lie over the grid, so their width is taken off here: 400 by 300
  // with only the vertical bar leaves 383 by 300. isHidden is asked because a child of a window
  // not yet shown is not visible, though not hidden either.
  CRect client{0, 0, width(), height()};
  if (!m_pVertBar->isHidden()) client.right -= kScrollBarExtent;
  if (!m_pHorzBar->isHidden()) client.bottom -= kScrollBarExtent;
  client.right = std::max(client.right, 0);
  client.bottom = std::max(client.bottom, 0);
  return client;
}

// The slider's position: inside a bar's own action it already holds the
// position the handler wrote.
int CGridCtrl::GetScrollPos(int bar) const { return GetScrollBar(bar)->sliderPosition(); }

// During a bar's own action Qt takes the value from the slider once the signal has returned, so
// writing the slider is enough. At other times setValue moves both.
void CGridCtrl::SetScrollPos(int bar, int position) {
  QScrollBar* scrollBar = GetScrollBar(bar);
  // Inside a bar's own action the new position is the slider's.
  if (m_bInScrollAction) scrollBar->setSliderPosition(position);
  else scrollBar->setValue(position);
}

void CGridCtrl::OnScrollBarAction(int bar, int action) {
  QScrollBar* scrollBar = GetScrollBar(bar);
  // Read before the slider is put back below, since SB_THUMBTRACK needs the place the user dragged
  // it to.
  const int track = scrollBar->sliderPosition();
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: return;
  }
  // The bar's own step is undone: the handler decides the position.
  scrollBar->setSliderPosition(scrollBar->value());
  // While this is set SetScrollPos writes the slider and not the value. It is cleared straight
  // after, so that keys, wheel and timer go through setValue.
  m_bInScrollAction = true;
  if (bar == SB_VERT) OnVScroll(code, track);
  else OnHScroll(code, track);
  m_bInScrollAction = false;
}

void CGridCtrl::ApplyScrollBars(const ScrollBarSetup& horz, const ScrollBarSetup& vert, bool keepBars) {
  const ScrollBarSetup* setups[] = {&horz, &vert};
  for (int bar : {SB_HORZ, SB_VERT}) {
    // The array is indexed by the bar constant: SB_HORZ is 0 and SB_VERT is 1.
    const ScrollBarSetup& setup = *setups[bar];
    QScrollBar* scrollBar = GetScrollBar(bar);
    const int page = std::max(setup.page, 0);
    scrollBar->setPageStep(std::max(page, 1));
    scrollBar->setSingleStep(std::max(m_nDefCellHeight, 1));
    // A Win32 maximum counts the page in and Qt's does not, hence the conversion. A maximum of 0
    // gives the range 0 to 0, which hides the bar below unless keepBars is set.
    scrollBar->setRange(0, LargestPosition(std::max(setup.maximum, 0), page));
    scrollBar->setEnabled(setup.enabled);
    scrollBar->setVisible(keepBars || scrollBar->maximum() > 0);
  }
  // Placed only after both bars are decided, as each is shortened by the other's width when that
  // one is shown.
  LayoutScrollBars();
}

void CGridCtrl::LayoutScrollBars() {
  const bool vert = !m_pVertBar->isHidden();
  const bool horz = !m_pHorzBar->isHidden();
  m_pVertBar->setGeometry(width() - kScrollBarExtent, 0, kScrollBarExtent,
                          height() - (horz ? kScrollBarExtent : 0));
  m_pHorzBar->setGeometry(0, height() - kScrollBarExtent, width() - (vert ? kScrollBarExtent : 0),
                          kScrollBarExtent);
}

void CGridCtrl::ResetScrollBars() {
  // With drawing off the bars keep their old ranges, so after many changes made that way one more
  // call is needed with drawing on.
  if (!m_bAllowDraw) return;
  // The whole widget is measured and not GetClientRect, so that a bar already shown does not count
  // towards the need for one.
  const CRect client{0, 0, width(), height()};
  // With no room beside the fixed cells there is nothing to scroll, and the bars are left alone.
  if (client.Width() <= GetFixedColumnWidth() || client.Height() <= GetFixedRowHeight()) return;
  auto setupOf = [](int virtualSize, int clientSize) {
    ScrollBarSetup setup;
    // Contents that just fit need no bar. A virtual height of 500 in a client of 300 gives maximum
    // 500 and page 284, and so a largest position of 217: the 200 pixels out of sight and 17 more
    // for what a horizontal bar covers.
    if (clientSize < virtualSize) {
      setup.maximum = virtualSize;
      setup.page = std::max(clientSize - 16, 0);
      setup.enabled = true;
    }
    return setup;
  };
  const ScrollBarSetup vert = setupOf(GetVirtualHeight(), client.Height());
  ScrollBarSetup horz = setupOf(GetVirtualWidth(), client.Width());
  m_nVScrollMax = vert.maximum;
  if (m_bHorzScrollBar) m_nHScrollMax = horz.maximum;
  if (!m_bHorzScrollBar) {
    // The horizontal bar stays as it was.
    horz.maximum = m_pHorzBar->maximum() + std::max(m_pHorzBar->pageStep() - 1, 0);
    // With the maximum above this reverses LargestPosition: a range of 217 with a page of 284
    // gives 500, which ApplyScrollBars turns back into 217.
    horz.page = m_pHorzBar->pageStep();
    horz.enabled = m_pHorzBar->isEnabled();
    const bool shown = !m_pHorzBar->isHidden();
    ApplyScrollBars(horz, vert, false);
    // ApplyScrollBars shows or hides a bar by its range, so the former state is put back, and the
    // layout runs again because the vertical bar's length depends on it.
    m_pHorzBar->setVisible(shown);
    LayoutScrollBars();
    return;
  }
  ApplyScrollBars(horz, vert, false);
}

bool CGridCtrl::IsCellVisible(int nRow, int nCol) const {
  const auto rect = GetCellRect(nRow, nCol);
  if (!rect) return false;
  const CRect client = GetClientRect();
  // A cell cut off by the right or bottom edge still counts as visible; only one that starts
  // beyond them does not.
  return rect->left < client.right && rect->top < client.bottom;
}

CCellID CGridCtrl::GetCellFromPt(const QPoint& point, bool bAllowFixedCellCheck) const {
  const CRect client = GetClientRect();
  // A point on a shown scroll bar or outside the widget gives the default cell, so callers test
  // the result before using it.
  if (!client.PtInRect(point.x(), point.y())) return CCellID();
  return CellFromPoint(point.x(), point.y(), GetTopleftNonFixedCell(), bAllowFixedCellCheck);
}

std::optional<QPoint> CGridCtrl::GetCellOrigin(int nRow, int nCol) const {
  const auto origin = CellOrigin(nRow, nCol, GetTopleftNonFixedCell());
  if (!origin) return std::nullopt;
  return QPoint(origin->first, origin->second);
}

std::optional<CRect> CGridCtrl::GetCellRect(int nRow, int nCol) const {
  return CellRect(nRow, nCol, GetTopleftNonFixedCell());
}

std::optional<CRect> CGridCtrl::GetTextRect(int nRow, int nCol) const {
  auto rect = GetCellRect(nRow, nCol);
  if (!rect) return std::nullopt;
  // The text begins after the margin and, in a cell with a check box, after the image as well.
  // ShowTitleTip lays the tip over this rectangle.
  rect->left += m_nMargin;
  if (GetCellCheckBox(nRow, nCol) > 0) rect->left += kCheckBoxImageWidth + 2;
  return rect;
}

void CGridCtrl::EnsureVisible(int nRow, int nCol) {
  // Scrolls in single line steps through the ordinary scroll handlers until the cell is in view,
  // rows first and then columns. Fixed rows and columns do not scroll, so their loop is skipped.
  if (!IsValid(nRow, nCol)) return;
  const CRect client = GetClientRect();
  // Bounded: each step moves by a row or column or stops.
  for (int guard = GetRowCount(); guard > 0 && nRow >= GetFixedRowCount(); --guard) {
    // Read afresh in each round, because the last step moved the bar and with it the top-left
    // cell.
    const CCellID topLeft = GetTopleftNonFixedCell();
    const int before = GetScrollPos(SB_VERT);
    // A row above the view is brought down step by step. The test against topLeft.row in the other
    // branch stops a row taller than the view from being scrolled past its own top.
    if (nRow < topLeft.row) OnVScroll(SB_LINEUP, 0);
    else if (const auto rect = GetCellRect(nRow, nCol); rect && rect->bottom > client.bottom && nRow > topLeft.row)
      OnVScroll(SB_LINEDOWN, 0);
    else break;
    // A bar that did not move has reached its end, and further rounds would change nothing.
    if (GetScrollPos(SB_VERT) == before) break;
  }
  for (int guard = GetColumnCount(); guard > 0 && nCol >= GetFixedColumnCount(); --guard) {
    const CCellID topLeft = GetTopleftNonFixedCell();
    const int before = GetScrollPos(SB_HORZ);
    if (nCol < topLeft.col) OnHScroll(SB_LINEUP, 0);
    else if (const auto rect = GetCellRect(nRow, nCol); rect && rect->right > client.right && nCol > topLeft.col)
      OnHScroll(SB_LINEDOWN, 0);
    else break;
    if (GetScrollPos(SB_HORZ) == before) break;
  }
}

bool CGridCtrl::RedrawCell(int nRow, int nCol) {
  if (!IsCellVisible(nRow, nCol)) return false;
  // The rectangle is that of the whole merged block, so a change to one of its cells repaints them
  // together. The extra pixel takes in the lines on the right and bottom edges.
  const auto rect = BlockRect(nRow, nCol, GetTopleftNonFixedCell(), nRow < GetFixedRowCount() || nCol < GetFixedColumnCount());
  if (rect) update(ToQRect(CRect{rect->left, rect->top, rect->right + 1, rect->bottom + 1}));
  return true;
}

void CGridCtrl::OnVScroll(int nSBCode, int nPos) {
  // Taking the focus ends an in-place edit, which would otherwise stay where it is while the cells
  // move beneath it. The tip is hidden for the same reason.
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  if (m_pTitleTip != nullptr) m_pTitleTip->Hide();
  const int position = GetScrollPos(SB_VERT);
  const CCellID topLeft = GetTopleftNonFixedCell();
  // Nothing here means that the first scrollable row is already the top one; a line up then goes
  // to 0.
  const std::optional<int> before =
      topLeft.row > GetFixedRowCount() ? std::optional<int>(GetRowHeight(topLeft.row - 1)) : std::nullopt;
  const std::optional<int> next =
      ScrolledPosition(nSBCode, nPos, position, m_pVertBar->maximum(), GetClientRect().Height() - GetFixedRowHeight(),
                       GetRowHeight(topLeft.row), before);
  if (!next) return;
  if (*next != position) SetScrollPos(SB_VERT, *next);
  update();
}

// The same steps along the other axis. Callers pass SB_LINEUP and SB_LINEDOWN for left and right,
// which have the same values in Win32.
void CGridCtrl::OnHScroll(int nSBCode, int nPos) {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  if (m_pTitleTip != nullptr) m_pTitleTip->Hide();
  const int position = GetScrollPos(SB_HORZ);
  const CCellID topLeft = GetTopleftNonFixedCell();
  const std::optional<int> before =
      topLeft.col > GetFixedColumnCount() ? std::optional<int>(GetColumnWidth(topLeft.col - 1)) : std::nullopt;
  const std::optional<int> next =
      ScrolledPosition(nSBCode, nPos, position, m_pHorzBar->maximum(), GetClientRect().Width() - GetFixedColumnWidth(),
                       GetColumnWidth(topLeft.col), before);
  if (!next) return;
  if (*next != position) SetScrollPos(SB_HORZ, *next);
  update();
}

void CGridCtrl::OnMouseWheel(int delta) {
  // One notch (120) scrolls the rows per notch, one line step each.
  const int notches = delta / 120;
  // The division drops what is short of a full notch. A delta of -240 is two notches and, at 3
  // rows each, six line steps down; a delta of 60 scrolls nothing.
  const int steps = std::abs(notches) * std::max(m_nRowsPerWheelNotch, 1);
  for (int i = 0; i < steps; ++i) OnVScroll(notches < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
}

// Painting.

void CGridCtrl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  OnDraw(painter, event->rect());
}

// Paints from back to front: backgrounds, the fixed cells, the scrollable cells, then grid lines
// and the frame band. The lines come after the cells because the cell fills reach over the edges
// where they run.
void CGridCtrl::OnDraw(QPainter& painter, const QRect& clip) {
  if (clip.isEmpty()) return;
  const CRect client = GetClientRect();
  const CCellID topLeft = GetTopleftNonFixedCell();
  const int fixedWidth = GetFixedColumnWidth();
  const int fixedHeight = GetFixedRowHeight();
  // The visible cells' extent.
  int lastRow = topLeft.row - 1;
  int bottom = fixedHeight;
  // A row that is only partly in view is still counted. lastRow begins one before the top row, so
  // when no row fits, the loops below that run up to it do nothing.
  for (int row = topLeft.row; row < GetRowCount() && bottom < client.bottom; ++row) {
    bottom += GetRowHeight(row);
    lastRow = row;
  }
  int lastCol = topLeft.col - 1;
  int right = fixedWidth;
  for (int col = topLeft.col; col < GetColumnCount() && right < client.right; ++col) {
    right += GetColumnWidth(col);
    lastCol = col;
  }
  // The last cell may reach past the client area, or the cells may end before it. The fills stop
  // at whichever comes first, and the space beyond keeps m_crBkColour.
  const int visibleRight = std::min(right, client.right);
  const int visibleBottom = std::min(bottom, client.bottom);
  const int fixedRight = std::min(std::max(fixedWidth, 0), GetVirtualWidth());
  const int fixedBottom = std::min(std::max(fixedHeight, 0), GetVirtualHeight());
  painter.fillRect(ToQRect(client), ColorOfRef(m_crBkColour));
  painter.fillRect(QRect(0, 0, visibleRight, fixedBottom), ColorOfRef(m_crFixedBkColour));
  painter.fillRect(QRect(0, 0, fixedRight, visibleBottom), ColorOfRef(m_crFixedBkColour));
  painter.fillRect(QRect(fixedRight, fixedBottom, visibleRight - fixedRight, visibleBottom - fixedBottom),
                   ColorOfRef(m_crTextBkColour));

  auto draw = [&](int row, int col, bool fixed) {
    const auto rect = GetCellRect(row, col);
    if (!rect) return;
    // The cell is taken one pixel wider and taller, as far as its fill and edges reach; otherwise
    // a repaint of just that strip would skip it.
    if (!clip.intersects(QRect(rect->left, rect->top, rect->Width() + 1, rect->Height() + 1))) return;
    if (fixed) DrawFixedCell(painter, row, col, *rect, true);
    else DrawCell(painter, row, col, *rect, true);
  };
  for (int row = 0; row < GetFixedRowCount(); ++row) {
    for (int col = 0; col < GetFixedColumnCount(); ++col) draw(row, col, true);
  }
  for (int row = topLeft.row; row <= lastRow; ++row) {
    for (int col = 0; col < GetFixedColumnCount(); ++col) draw(row, col, true);
  }
  for (int row = 0; row < GetFixedRowCount(); ++row) {
    for (int col = topLeft.col; col <= lastCol; ++col) draw(row, col, true);
  }
  for (int row = topLeft.row; row <= lastRow; ++row) {
    for (int col = topLeft.col; col <= lastCol; ++col) draw(row, col, false);
  }

  // Grid lines; a line inside a merged block is left out, so the block
  // reads as one cell.
  painter.setPen(QPen(ColorOfRef(m_crGridColour), 0));
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
    // x runs along the right edges of the columns and the line lies on the last pixel before each:
    // a fixed width of 30 and a first column of 80 put it at 109. It is drawn in pieces, row by
    // row, so that a single merged cell can leave out its own.
    int x = fixedWidth;
    for (int col = topLeft.col; col <= lastCol; ++col) {
      x += GetColumnWidth(col);
      int y = fixedHeight;
      for (int row = topLeft.row; row <= lastRow; ++row) {
        const int height = GetRowHeight(row);
        if (!GetCell(row, col)->m_bMergeRight) painter.drawLine(x - 1, y, x - 1, std::min(y + height, visibleBottom) - 1);
        y += height;
      }
    }
  }
  if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
    int y = fixedHeight;
    for (int row = topLeft.row; row <= lastRow; ++row) {
      y += GetRowHeight(row);
      int x = fixedWidth;
      for (int col = topLeft.col; col <= lastCol; ++col) {
        const int width = GetColumnWidth(col);
        if (!GetCell(row, col)->m_bMergeDown) painter.drawLine(x, y - 1, std::min(x + width, visibleRight) - 1, y - 1);
        x += width;
      }
    }
  }
  painter.setPen(Qt::NoPen);
  // The parent is asked during each paint. An answer of 0 draws the band, and so does having no
  // parent window at all.
  if (SendMessageToParent(WM_IS_ALL_CURVE_HIDE, 0, 0) == 0) DrawFrameBand(painter);
}

void CGridCtrl::DrawFrameBand(QPainter& painter) {
  const auto band = FrameBandRect(GetClientRect(), GetTopleftNonFixedCell().row);
  // Without a band nothing is drawn and WM_CURVE_NOTIFY is not sent either.
  if (!band) return;
  const QPen previous = painter.pen();
  QPen pen(ColorOfRef(m_crFrameColour), m_nFramePenWidth);
  // The four sides are separate lines, so it is the square caps that fill the corners; with flat
  // caps a thick pen would leave notches there.
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  const CRect& r = *band;
  painter.drawLine(r.left, r.top, r.right, r.top);
  painter.drawLine(r.right, r.top, r.right, r.bottom);
  painter.drawLine(r.right, r.bottom, r.left, r.bottom);
  painter.drawLine(r.left, r.bottom, r.left, r.top - 1);
  painter.setPen(previous);
  SendMessageToParent(WM_CURVE_NOTIFY, 1, 0);
}

void CGridCtrl::DrawCellText(QPainter& painter, const CRect& rect, const GV_ITEM& item, COLORREF textColour,
                             const QFont& font) const {
  const QRect area = ToQRect(rect);
  // Margins and a check box can use up a narrow cell completely, and then no text is drawn.
  if (area.width() <= 0 || area.height() <= 0) return;
  painter.setFont(font);
  // While the no-prefix switch is 1 an "&" is always a character.
  const int flags = AlignmentOf(m_bNoPrefix == 1 ? item.nFormat | DT_NOPREFIX : item.nFormat);
  const QFontMetrics metrics(font);
  QString text = item.szText;
  // Only single-line text is shortened. The mnemonic flag goes along so that a hidden "&" does not
  // count towards the width.
  if ((item.nFormat & DT_END_ELLIPSIS) && (item.nFormat & DT_SINGLELINE))
    text = metrics.elidedText(text, Qt::ElideRight, area.width(), (flags & Qt::TextShowMnemonic));
  if (!item.m_bHighlight) {
    painter.setPen(ColorOfRef(textColour));
    painter.drawText(area, flags, text);
    return;
  }
  // Counted after the shortening, so the highlight positions are held against the text as it is
  // drawn.
  const int length = static_cast<int>(text.size());
  // Positions start at 0 and both ends belong to the range. A range that does not fit the text
  // marks the whole area instead.
  const bool inRange = item.m_nHighlightFirst >= 0 && item.m_nHighlightFirst <= item.m_nHighlightLast &&
                       item.m_nHighlightLast < length;
  QRect mark = area;
  if (inRange) {
    // In "abcdef" with first 2 and last 3, the mark starts after the width of "ab" and is as wide
    // as "cd".
    mark.setLeft(area.left() + metrics.horizontalAdvance(text.left(item.m_nHighlightFirst)));
    mark.setWidth(metrics.horizontalAdvance(
        text.mid(item.m_nHighlightFirst, item.m_nHighlightLast - item.m_nHighlightFirst + 1)));
  }
  // As a COLORREF the default 0xFFFF00 has blue and green full and red at 0, which is cyan and not
  // yellow.
  painter.fillRect(mark, ColorOfRef(item.m_crHighlightBk == CLR_DEFAULT ? 0xFFFF00 : item.m_crHighlightBk));
  // Each character gets its own left edge from the width of the text before it, so centring, right
  // alignment and mnemonics are taken out of the flags. Highlighted text is therefore left-aligned
  // whatever the cell's format says.
  const int charFlags = (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::TextShowMnemonic)) | Qt::AlignLeft;
  for (int i = 0; i < length; ++i) {
    const bool lit = i >= item.m_nHighlightFirst && i <= item.m_nHighlightLast;
    const COLORREF colour = lit ? (item.m_crHighlightFg == CLR_DEFAULT ? textColour : item.m_crHighlightFg) : textColour;
    painter.setPen(ColorOfRef(colour));
    QRect at = area;
    at.setLeft(area.left() + metrics.horizontalAdvance(text.left(i)));
    painter.drawText(at, charFlags, QString(text.at(i)));
  }
}

void CGridCtrl::DrawSunkenEdge(QPainter& painter, const CRect& rect) const {
  // One pixel larger, so that the far lines, drawn at edge minus 1, fall on rect.right and
  // rect.bottom, where DrawFixedCell draws the plain edges. Dark above and light below makes the
  // cell look pressed in.
  const CRect edge{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  painter.setPen(ColorOfRef(m_crShadow));
  painter.drawLine(edge.left, edge.top, edge.right - 1, edge.top);
  painter.drawLine(edge.left, edge.top, edge.left, edge.bottom - 1);
  painter.setPen(ColorOfRef(m_crWindowColour));
  painter.drawLine(edge.left, edge.bottom - 1, edge.right - 1, edge.bottom - 1);
  painter.drawLine(edge.right - 1, edge.top, edge.right - 1, edge.bottom - 1);
}

bool CGridCtrl::DrawFixedCell(QPainter& painter, int nRow, int nCol, CRect rect, bool bEraseBk) {
  if (!m_bAllowDraw) return false;
  // Any cell of a merged block paints the whole block with the text of its first cell, so a header
  // still shows when that first cell is scrolled out of view.
  if (const auto block = BlockRect(nRow, nCol, GetTopleftNonFixedCell(), true)) rect = *block;
  const CCellID first = BlockOf(nRow, nCol).first;
  GV_ITEM item;
  item.row = first.row;
  item.col = first.col;
  item.mask = GVIF_TEXT | GVIF_FORMAT | GVIF_IMAGE | GVIF_BKCLR | GVIF_FGCLR;
  if (!GetItem(item)) return false;
  // A block within the fixed rows takes the common header format; of the cell's own format only
  // the no-prefix bit is kept.
  if (IsBlockInFixedRows(nRow, nCol)) item.nFormat = kMergedHeaderFormat | (item.nFormat & DT_NOPREFIX);
  if (bEraseBk && !m_bPrinting)
    painter.fillRect(ToQRect(rect), ColorOfRef(item.crBkClr == CLR_DEFAULT ? m_crFixedBkColour : item.crBkClr));
  const COLORREF textColour = item.crFgClr == CLR_DEFAULT ? m_crFixedTextColour : item.crFgClr;
  painter.save();
  const CCellID focus = m_idCurrentCell;
  // The headings of the focus cell's row and column are drawn pressed in, which takes the place of
  // their plain edges.
  if (IsValid(focus) && (focus.row == nRow || focus.col == nCol)) {
    DrawSunkenEdge(painter, rect);
  } else {
    // The edge flags are read from the cell itself and not from the first cell of its block.
    const CGridCell* own = GetCell(nRow, nCol);
    painter.setPen(QPen(ColorOfRef(m_crGridColour), 0));
    if (!own->m_bNoRightEdge) painter.drawLine(rect.right, rect.top, rect.right, rect.bottom);
    if (!own->m_bNoBottomEdge) painter.drawLine(rect.right, rect.bottom, rect.left - 1, rect.bottom);
  }
  // One pixel inwards keeps the text off the edges just drawn; the margin comes on top of that.
  rect = CRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  rect.left += m_nMargin;
  rect.right -= m_nMargin;
  DrawCellText(painter, rect, item, textColour, *m_pHeaderFont);
  painter.restore();
  return true;
}

bool CGridCtrl::DrawCell(QPainter& painter, int nRow, int nCol, CRect rect, bool bEraseBk) {
  if (!m_bAllowDraw) return false;
  if (const auto block = BlockRect(nRow, nCol, GetTopleftNonFixedCell(), false)) rect = *block;
  const CCellID first = BlockOf(nRow, nCol).first;
  // A block whose first cell is fixed is drawn whole by DrawFixedCell.
  if (first.row < GetFixedRowCount() || first.col < GetFixedColumnCount()) return true;
  GV_ITEM item;
  item.row = first.row;
  item.col = first.col;
  item.mask = GVIF_TEXT | GVIF_FORMAT | GVIF_STATE | GVIF_IMAGE | GVIF_BKCLR | GVIF_FGCLR;
  if (!GetItem(item)) return false;
  // CLR_DEFAULT in the item stands for the grid's own colour and is resolved here, before
  // ColorOfRef sees it.
  const COLORREF background = item.crBkClr == CLR_DEFAULT ? m_crTextBkColour : item.crBkClr;
  COLORREF textColour = item.crFgClr == CLR_DEFAULT ? m_crTextColour : item.crFgClr;
  painter.save();
  const QRect widened(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
  // The focus comes before the selection: a cell with both bits keeps its own colours and gets a
  // black frame. Neither is shown while printing.
  if ((item.state & GVIS_FOCUSED) && !m_bPrinting) {
    if (bEraseBk) painter.fillRect(widened, ColorOfRef(background));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    rect = CRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  } else if ((item.state & GVIS_SELECTED) && !m_bPrinting) {
    painter.fillRect(widened, QApplication::palette().color(QPalette::Highlight));
    textColour = RefOf(QApplication::palette().color(QPalette::HighlightedText));
  } else if (bEraseBk) {
    painter.fillRect(widened, ColorOfRef(background));
  }
  // Drawn in addition to the states above, so a drop target stays recognisable when it is focused
  // or selected too.
  if ((item.state & GVIS_DROPHILITED) && !m_bPrinting) {
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
  }
  rect.left += m_nMargin;
  rect.right -= m_nMargin;
  CGridCell* own = GetCell(nRow, nCol);
  if (HasCheckBoxImages() && own->m_nCheckBoxImage > 0) {
    // OnLButtonDown and IsPointInCheckBox test this rectangle, so it has to be renewed with each
    // paint, and a box can be hit only once it has been drawn.
    own->m_rcCheckBox = CRect{rect.left, rect.top, rect.left + kCheckBoxBoxWidth, rect.bottom};
    DrawCheckBoxImage(painter, own->m_nCheckBoxImage, rect.left, rect.top);
    rect.left += kCheckBoxImageWidth + 1;
  }
  rect.top += 1;
  DrawCellText(painter, rect, item, textColour, *m_pCellFont);
  painter.restore();
  return true;
}

// Mouse.

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  OnLButtonDown(event->position().toPoint(), event->modifiers());
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  OnLButtonUp(event->position().toPoint());
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(event->position().toPoint(), event->buttons(), event->modifiers());
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  OnLButtonDblClk(event->position().toPoint());
}

void CGridCtrl::wheelEvent(QWheelEvent* event) {
  OnMouseWheel(event->angleDelta().y());
  // Accepted even when the turn was too small to scroll, so that the event does not go on to the
  // parent.
  event->accept();
}

bool CGridCtrl::MouseOverColumnResizeArea(const QPoint& point) const {
  // Columns are resized by their headings only, so a point below the fixed rows is turned away
  // first.
  if (point.y() >= GetFixedRowHeight()) return false;
  CCellID cell = GetCellFromPt(point, true);
  if (!IsValid(cell)) return false;
  // A covered cell's edges are taken from a cell of its row or column.
  if (const CGridCell* grid = GetCell(cell.row, cell.col); grid->m_bCovered) {
    const CGridCell* first = GetCell(grid->m_nMasterRow, grid->m_nMasterCol);
    if (first != nullptr && first->m_nRowSpan == 0) cell.col = 0;
    else if (first != nullptr && first->m_nColSpan == 0) cell.row = 0;
  }
  const auto rect = GetCellRect(cell.row, cell.col);
  if (!rect) return false;
  // Near the left edge it is the divider of the column before, which column 0 does not have. With
  // a capture range of 3 and a cell from 100 to 180, x = 102 and x = 178 hit, while 177 does not.
  return (cell.col > 0 && point.x() - rect->left < m_nResizeCaptureRange) ||
         rect->right - point.x() < m_nResizeCaptureRange;
}

bool CGridCtrl::MouseOverRowResizeArea(const QPoint& point) const {
  if (point.x() >= GetFixedColumnWidth()) return false;
  const CCellID cell = GetCellFromPt(point, true);
  if (!IsValid(cell)) return false;
  const auto rect = GetCellRect(cell.row, cell.col);
  if (!rect) return false;
  return (cell.row > 0 && point.y() - rect->top < m_nResizeCaptureRange) ||
         rect->bottom - point.y() < m_nResizeCaptureRange;
}

void CGridCtrl::OnLButtonDown(const QPoint& point, Qt::KeyboardModifiers modifiers) {
  // Read before setFocus changes it. A drag can start only in a grid that already had the focus;
  // the click that brings the focus selects instead.
  const bool hadFocus = hasFocus();
  setFocus(Qt::MouseFocusReason);
  const CCellID cell = GetCellFromPt(point, true);
  if (CGridCell* grid = GetCell(cell.row, cell.col);
      grid != nullptr && grid->m_nCheckBoxImage > 0 && grid->m_rcCheckBox.PtInRect(point.x(), point.y())) {
    // This comes before the test of m_bEnableSelection, so check boxes work with selection turned
    // off. With it on, the same click also goes on to select.
    if (const auto image = ToggledCheckBoxImage(grid->m_nCheckBoxImage)) {
      SetCellCheckBox(cell.row, cell.col, *image);
      // The column is in the low 16 bits and the row above them: row 1, column 2 gives 65538. The
      // new image goes along as the second value.
      SendMessageToParent(WM_CHECK_BOX_CLICKED,
                          static_cast<std::uintptr_t>(cell.col) + (static_cast<std::uintptr_t>(cell.row) << 16), *image);
    }
  }
  if (!m_bEnableSelection) return;
  m_LeftClickDownPoint = point;
  m_LastMousePoint = point;
  m_LeftClickDownCell = cell;
  if (!IsValid(cell) || !IsColumnSelectable(cell.col)) return;
  // With Shift the range grows from the focus cell, otherwise the clicked cell is the new anchor.
  // OnKeyDown uses the same member for Shift with the arrows.
  m_SelectionStartCell = (modifiers & Qt::ShiftModifier) && IsValid(m_idCurrentCell) ? m_idCurrentCell : cell;
  // Dividers are tested before the cell itself because they lie within heading cells; later, the
  // press would select the column. The early return also leaves the scroll timer off.
  if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
    m_nMouseMode = MOUSE_SIZING_COL;
    return;
  }
  if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
    m_nMouseMode = MOUSE_SIZING_ROW;
    return;
  }
  // A press on the cell that already has the focus prepares an edit. The editor opens in
  // OnLButtonUp, provided the pointer is still on that cell.
  if (cell == m_idCurrentCell && cell.row >= GetFixedRowCount() && cell.col >= GetFixedColumnCount()) {
    m_nMouseMode = MOUSE_PREPARE_EDIT;
    return;
  }
  // The selection stays as it is for now, since the press may begin a drag of it. If no drag
  // follows, OnLButtonUp selects the cell alone.
  if (IsCellSelected(cell.row, cell.col) && hadFocus && m_bAllowDragAndDrop) {
    m_nMouseMode = MOUSE_PREPARE_DRAG;
    return;
  }
  // Fixed cells do not take the focus. With two fixed rows and one fixed column, a click on the
  // heading at (0, 5) puts it on (2, 5).
  SetFocusCell(std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount()));
  // Settled before the new range is selected below, so that with Ctrl the earlier selection is
  // kept beside it.
  if (modifiers & Qt::ControlModifier) KeepSelectionAsPrevious();
  else ClearPreviousSelection();
  const bool fixedRow = cell.row < GetFixedRowCount();
  const bool fixedCol = cell.col < GetFixedColumnCount();
  if (fixedRow && fixedCol) {
    m_nMouseMode = MOUSE_SELECT_ALL;
    SelectAllCells();
  } else if (fixedRow) {
    m_nMouseMode = MOUSE_SELECT_COL;
    OnFixedRowClick(cell);
  } else if (fixedCol) {
    m_nMouseMode = MOUSE_SELECT_ROW;
    OnFixedColumnClick(cell);
  } else {
    m_nMouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    OnSelecting(cell);
  }
  // Reached only in the selecting modes, where timerEvent scrolls once the pointer is outside the
  // cells. The test prevents a second timer when one is still running.
  if (m_nTimerID == 0) m_nTimerID = startTimer(m_nTimerInterval);
  update();
}

// The press and each later move come through here, and the mode chosen at the press decides
// whether cells, rows or columns are taken. In the other modes only the repaint remains.
void CGridCtrl::OnSelecting(const CCellID& currentCell) {
  switch (m_nMouseMode) {
    case MOUSE_SELECT_ALL:
      SelectAllCells();
      break;
    case MOUSE_SELECT_COL:
      SelectColumns(currentCell);
      break;
    case MOUSE_SELECT_ROW:
      SelectRows(currentCell);
      break;
    case MOUSE_SELECT_CELLS:
      SelectCells(currentCell);
      break;
    default:
      break;
  }
  update();
}

void CGridCtrl::OnFixedRowClick(const CCellID& cell) {
  if (m_bListMode && m_bSortOnClick) {
    // Sorts the scrollable rows by the column's texts; a second click on the
    // same column turns the order round.
    m_bAscending = (m_SortColumn == cell.col) ? !m_bAscending : 1;
    m_SortColumn = cell.col;
    const int first = GetFixedRowCount();
    // The sort begins after the fixed rows, so headings stay in place. Being stable, it keeps rows
    // with equal texts in their order: sorting by one column and then another leaves the first as
    // the order within equals.
    std::stable_sort(m_RowData.begin() + first, m_RowData.end(), [&](const auto& a, const auto& b) {
      const int order = QString::localeAwareCompare(a[cell.col]->szText, b[cell.col]->szText);
      // Strict in both directions, as the sort requires: equal texts give false either way.
      return m_bAscending ? order < 0 : order > 0;
    });
    ResetSelectedRange();
    update();
    return;
  }
  SelectColumns(cell);
}

void CGridCtrl::OnFixedColumnClick(const CCellID& cell) { SelectRows(cell); }

void CGridCtrl::OnMouseMove(const QPoint& point, Qt::MouseButtons buttons, Qt::KeyboardModifiers) {
  // With no button down only the cursor shape and the tip change. These moves arrive at all
  // because the constructor turned mouse tracking on.
  if (!(buttons & Qt::LeftButton)) {
    if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) setCursor(Qt::SizeHorCursor);
    else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) setCursor(Qt::SizeVerCursor);
    else {
      unsetCursor();
      if (m_bTitleTips) ShowTitleTip(point);
    }
    m_LastMousePoint = point;
    return;
  }
  // Kept for timerEvent, which goes on scrolling by this point while the pointer rests outside the
  // cells.
  m_LastMousePoint = point;
  switch (m_nMouseMode) {
    case MOUSE_SELECT_ALL:
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
      const CCellID cell = GetCellFromPt(point, true);
      if (IsValid(cell) && IsColumnSelectable(cell.col)) {
        const CCellID focus(std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount()));
        // Only a selection of single cells takes the focus along; drags over headings leave it
        // where the press put it.
        if (m_nMouseMode == MOUSE_SELECT_CELLS) SetFocusCell(focus);
        OnSelecting(cell);
      }
      break;
    }
    case MOUSE_PREPARE_DRAG:
      // Below the system's drag distance a slightly shaky click is still a click.
      if ((point - m_LeftClickDownPoint).manhattanLength() >= QApplication::startDragDistance()) StartDrag();
      break;
    case MOUSE_SIZING_COL:
    case MOUSE_SIZING_ROW:
      // Nothing is resized yet; OnLButtonUp works out the new size from the release point.
      update();
      break;
    default:
      break;
  }
}

void CGridCtrl::OnLButtonUp(const QPoint& point) {
  if (m_nTimerID != 0) {
    killTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  // Copied and cleared first, so the grid is already idle when a branch below notifies the parent
  // or opens the editor.
  const int mode = m_nMouseMode;
  m_nMouseMode = MOUSE_NOTHING;
  if (mode == MOUSE_SIZING_COL) {
    const CCellID cell = m_LeftClickDownCell;
    const auto rect = GetCellRect(cell.row, cell.col);
    if (rect) {
      // Near the cell's left edge the divider belongs to the column before.
      int col = cell.col;
      int left = rect->left;
      if (col > 0 && m_LeftClickDownPoint.x() - rect->left < m_nResizeCaptureRange) {
        --col;
        left -= GetColumnWidth(col);
      }
      // The new width runs from the column's left edge to the pointer and is at least 1. Say
      // column 2 starts at 100, column 1 is 60 wide and the capture range is 3: a press at 101
      // means column 1, whose left edge is 40, and a release at 130 makes it 90 wide.
      SetColumnWidth(col, std::max(1, point.x() - left));
    }
  } else if (mode == MOUSE_SIZING_ROW) {
    const CCellID cell = m_LeftClickDownCell;
    const auto rect = GetCellRect(cell.row, cell.col);
    if (rect) {
      int row = cell.row;
      int top = rect->top;
      if (row > 0 && m_LeftClickDownPoint.y() - rect->top < m_nResizeCaptureRange) {
        --row;
        top -= GetRowHeight(row);
      }
      SetRowHeight(row, std::max(1, point.y() - top));
    }
  } else if (mode == MOUSE_PREPARE_EDIT) {
    // Press and release have to be on the same cell; moving off it before the release calls the
    // edit off.
    const CCellID cell = GetCellFromPt(point, false);
    if (cell == m_LeftClickDownCell) OnEditCell(cell.row, cell.col, QChar());
  } else if (mode == MOUSE_PREPARE_DRAG) {
    // A click on a selected cell without a drag selects it alone.
    ResetSelectedRange();
    SetSelectedRange(m_LeftClickDownCell.row, m_LeftClickDownCell.col, m_LeftClickDownCell.row,
                     m_LeftClickDownCell.col);
    SetFocusCell(m_LeftClickDownCell);
  }
  update();
}

void CGridCtrl::OnLButtonDblClk(const QPoint& point) {
  const CCellID cell = GetCellFromPt(point, true);
  if (!IsValid(cell)) return;
  if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
    // Sizes the column to its widest text.
    const QFontMetrics metrics(*m_pCellFont);
    // Fixed rows are measured along with the others, so the heading counts towards the width as
    // well.
    int widest = 1;
    for (int row = 0; row < GetRowCount(); ++row)
      widest = std::max(widest, metrics.horizontalAdvance(GetItemText(row, cell.col)) + 2 * m_nMargin + 4);
    SetColumnWidth(cell.col, widest);
    return;
  }
  if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
    SetRowHeight(cell.row, QFontMetrics(*m_pCellFont).height() + 2 * m_nMargin + 2);
    return;
  }
  if (cell.row >= GetFixedRowCount() && cell.col >= GetFixedColumnCount()) OnEditCell(cell.row, cell.col, QChar());
}

void CGridCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_nTimerID) return QWidget::timerEvent(event);
  // Scrolls while a selection drag is outside the cells.
  const CRect client = GetClientRect();
  // No mouse moves arrive while the pointer stands still, so the last known point decides the
  // direction.
  const QPoint point = m_LastMousePoint;
  // While whole columns are being selected the pointer belongs in the headings, so being there
  // does not scroll up; the fixed columns are exempt in the same way while rows are selected.
  if (point.y() >= client.bottom) OnVScroll(SB_LINEDOWN, 0);
  else if (point.y() < GetFixedRowHeight() && m_nMouseMode != MOUSE_SELECT_COL) OnVScroll(SB_LINEUP, 0);
  if (point.x() >= client.right) OnHScroll(SB_LINEDOWN, 0);
  else if (point.x() < GetFixedColumnWidth() && m_nMouseMode != MOUSE_SELECT_ROW) OnHScroll(SB_LINEUP, 0);
}

void CGridCtrl::ShowTitleTip(const QPoint& point) {
  if (m_pTitleTip == nullptr) return;
  const CCellID cell = GetCellFromPt(point, true);
  const CGridCell* grid = GetCell(cell.row, cell.col);
  if (grid == nullptr) {
    m_pTitleTip->Hide();
    return;
  }
  const auto [first, last] = BlockOf(cell.row, cell.col);
  // Over a covered cell the tip spans the block from its first cell to its last and shows the
  // first cell's text. If either end has no rectangle there is no tip.
  if (grid->m_bCovered) {
    const auto from = GetCellRect(first.row, first.col);
    const auto to = GetCellRect(last.row, last.col);
    if (!from || !to) return m_pTitleTip->Hide();
    m_pTitleTip->Show(QRect(QPoint(from->left, from->top), QPoint(to->right, to->bottom)),
                      GetItemText(first.row, first.col), *m_pCellFont);
    return;
  }
  // What is left here with a block of several cells is its own first cell, which gets no tip; only
  // single cells go on.
  if (!(first == last)) return m_pTitleTip->Hide();
  const auto rect = GetTextRect(cell.row, cell.col);
  if (!rect) return m_pTitleTip->Hide();
  m_pTitleTip->Show(ToQRect(*rect), GetItemText(cell.row, cell.col), *m_pCellFont);
}

// Keys.

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  // One key press can reach both handlers: the first moves or runs a shortcut, the second opens
  // the editor with a printable character. Tab and Enter are not printable and stop at the first.
  OnKeyDown(event->key(), event->modifiers());
  if (!event->text().isEmpty() && event->text().at(0).isPrint()) OnChar(event->text().at(0), event->modifiers());
}

// Returning false lets the Tab key arrive in keyPressEvent. Without a focus cell Tab leaves the
// grid as it would any other widget.
bool CGridCtrl::focusNextPrevChild(bool next) {
  // Tab moves between cells while the grid handles it.
  if (m_bHandleTabKey && IsValid(m_idCurrentCell)) return false;
  return QWidget::focusNextPrevChild(next);
}

void CGridCtrl::OnKeyDown(int nKey, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  // The shortcuts come before the test for a focus cell, so copying and selecting work without
  // one.
  if (ctrl) {
    switch (nKey) {
      case Qt::Key_A: OnEditSelectAll(); return;
      case Qt::Key_C: OnEditCopy(); return;
      case Qt::Key_V: OnEditPaste(); return;
      case Qt::Key_X: OnEditCut(); return;
      default: break;
    }
  }
  const CCellID focus = m_idCurrentCell;
  if (!IsValid(focus)) return;
  // Empties the focus cell only, however much is selected, between the same pair of notifications
  // as an edit.
  if (nKey == Qt::Key_Delete) {
    if (m_bEditable && !(GetItemState(focus.row, focus.col) & GVIS_READONLY)) {
      SendNotify(GVN_BEGINLABELEDIT, focus.row, focus.col);
      SetItemText(focus.row, focus.col, QString());
      SendNotify(GVN_ENDLABELEDIT, focus.row, focus.col);
      RedrawCell(focus.row, focus.col);
    }
    return;
  }
  const int firstRow = GetFixedRowCount();
  const int firstCol = GetFixedColumnCount();
  const int lastRow = GetRowCount() - 1;
  const int lastCol = GetColumnCount() - 1;
  CCellID next = focus;
  // A page is counted in rows of the default height and is at least one row: a client of 300 with
  // 40 fixed and 20 per row gives 13.
  const int page = std::max(1, (GetClientRect().Height() - GetFixedRowHeight()) / std::max(m_nDefCellHeight, 1));
  switch (nKey) {
    case Qt::Key_Down: next.row = std::min(lastRow, focus.row + 1); break;
    case Qt::Key_Up: next.row = std::max(firstRow, focus.row - 1); break;
    case Qt::Key_Right: next.col = std::min(lastCol, focus.col + 1); break;
    case Qt::Key_Left: next.col = std::max(firstCol, focus.col - 1); break;
    case Qt::Key_PageDown: next.row = std::min(lastRow, focus.row + page); break;
    case Qt::Key_PageUp: next.row = std::max(firstRow, focus.row - page); break;
    case Qt::Key_Home:
      if (ctrl) next.row = firstRow;
      else next.col = firstCol;
      break;
    case Qt::Key_End:
      if (ctrl) next.row = lastRow;
      else next.col = lastCol;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (!m_bHandleTabKey) return;
      // At the end of a row Tab goes on to the first scrollable column of the next one, and back
      // likewise. At the very last or first cell next stays equal to focus, and the return below
      // ends the call.
      if (shift || nKey == Qt::Key_Backtab) {
        if (focus.col > firstCol) next.col = focus.col - 1;
        else if (focus.row > firstRow) next = CCellID(focus.row - 1, lastCol);
      } else {
        if (focus.col < lastCol) next.col = focus.col + 1;
        else if (focus.row < lastRow) next = CCellID(focus.row + 1, firstCol);
      }
      break;
    default:
      return;
  }
  // A key that would lead past the edge leaves the selection as it is and sends no notifications.
  if (next == focus || !IsValid(next)) return;
  // Shift with Tab means backwards and not extend, so those keys are left out.
  const bool extend = shift && nKey != Qt::Key_Tab && nKey != Qt::Key_Backtab;
  // Without extending, the anchor moves along; with Shift it stays, and the selection spans from
  // it to the new cell.
  if (!extend) m_SelectionStartCell = next;
  SetFocusCell(next);
  if (extend) {
    if (m_bListMode) SelectRows(next);
    else SelectCells(next);
  } else {
    ResetSelectedRange();
    if (m_bListMode) SetSelectedRange(next.row, firstCol, next.row, lastCol);
  }
  // Last, because the scroll handlers can take the focus and hide the tip, and by then the new
  // focus cell and selection are in place.
  EnsureVisible(next.row, next.col);
  update();
}

void CGridCtrl::OnChar(QChar nChar, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) return;
  // Typing must not open an editor while a mouse action is still going on.
  if (m_nMouseMode != MOUSE_NOTHING) return;
  if (nChar == QLatin1Char('\t') && m_bHandleTabKey) return;
  if (!IsValid(m_idCurrentCell)) return;
  // The character is handed to the editor, as the key press that opened it would otherwise be
  // lost. Edits begun by the mouse pass a null QChar instead.
  OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, nChar);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  OnKillFocus();
}

// The focus cell and the selection stay when the keyboard goes elsewhere.
void CGridCtrl::OnKillFocus() {}

void CGridCtrl::leaveEvent(QEvent* event) {
  // The pointer that left for the tip itself stays over the cell.
  if (m_pTitleTip != nullptr && !m_pTitleTip->geometry().contains(QCursor::pos())) m_pTitleTip->Hide();
  QWidget::leaveEvent(event);
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutScrollBars();
  OnSize();
}

void CGridCtrl::OnSize() {
  // Keeps a call that arrives while another is still at work from starting the same steps again.
  if (s_bInSize) return;
  s_bInSize = true;
  // The focus ends an edit in progress.
  if (m_pInPlaceEdit != nullptr) setFocus(Qt::OtherFocusReason);
  ResetScrollBars();
  s_bInSize = false;
}

// Editing.

void CGridCtrl::OnEditCell(int nRow, int nCol, QChar nChar) {
  if (!m_bEditable || !IsValid(nRow, nCol)) return;
  // A merged block is edited through its first cell, whose text it shows, whichever of its cells
  // was clicked.
  const CCellID first = BlockOf(nRow, nCol).first;
  if (GetItemState(first.row, first.col) & GVIS_READONLY) return;
  // Scrolled before the rectangle is taken, since that depends on the bar positions.
  EnsureVisible(first.row, first.col);
  const auto rect = BlockRect(nRow, nCol, GetTopleftNonFixedCell(), false);
  // Given up before GVN_BEGINLABELEDIT is sent, so the parent does not hear of an edit that has no
  // end.
  if (!rect || !IsCellVisible(first.row, first.col)) return;
  SendNotify(GVN_BEGINLABELEDIT, first.row, first.col);
  // The text is read after the notification, so a change the parent makes in its handler is what
  // the editor shows.
  CreateInPlaceEditControl(*rect, kInPlaceEditID, first.row, first.col, GetItemText(first.row, first.col), nChar);
}

bool CGridCtrl::CreateInPlaceEditControl(const CRect& rect, unsigned, int nRow, int nCol, const QString& text,
                                         QChar nChar) {
  // An open editor is ended before the pointer is overwritten: its callback sets the member to
  // null, which would otherwise hit the new editor.
  if (m_pInPlaceEdit != nullptr) m_pInPlaceEdit->EndEdit(0);
  const QRect area(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
  m_pInPlaceEdit = new CInPlaceEdit(this, area, nRow, nCol, text, nChar, [this, nRow, nCol](const QString& result, int key) {
    // Cleared before OnEndEditCell notifies the parent, so that an edit started from there does
    // not try to end this one again.
    m_pInPlaceEdit = nullptr;
    OnEndEditCell(nRow, nCol, result);
    // An edit ended by a key gives the keyboard back to the grid. With 0 the focus is left where
    // it went.
    if (key != 0) setFocus(Qt::OtherFocusReason);
  });
  m_pInPlaceEdit->setFont(*m_pCellFont);
  return true;
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, const QString& text) {
  // The cell is checked again because the grid can have shrunk during the edit. Unchanged text
  // neither writes nor marks the cell as modified, yet GVN_ENDLABELEDIT goes out in both cases to
  // match the begin.
  if (IsValid(nRow, nCol) && text != GetItemText(nRow, nCol)) {
    SetItemText(nRow, nCol, text);
    SetItemState(nRow, nCol, GetItemState(nRow, nCol) | GVIS_MODIFIED);
  }
  SendNotify(GVN_ENDLABELEDIT, nRow, nCol);
  update();
}

// Clipboard and drag and drop.

std::unique_ptr<QMimeData> CGridCtrl::CopyTextFromGrid() {
  const CCellRange range = GetSelectedRange();
  // Null means that nothing is selected; the callers test for it and leave the clipboard alone or
  // drop the drag.
  if (!IsValid(range)) return nullptr;
  auto data = std::make_unique<QMimeData>();
  data->setText(CopyTextOfRange(*this, range));
  return data;
}

void CGridCtrl::CutSelectedText() {
  if (!m_bEditable) return;
  const CCellRange range = GetSelectedRange();
  if (!IsValid(range)) return;
  for (int row = range.m_nMinRow; row <= range.m_nMaxRow; ++row) {
    for (int col = range.m_nMinCol; col <= range.m_nMaxCol; ++col) {
      const unsigned state = GetItemState(row, col);
      // The range is only the box around the selection, so unselected cells inside it are passed
      // over, and read-only ones keep their text.
      if (!(state & GVIS_SELECTED) || (state & GVIS_READONLY)) continue;
      SendNotify(GVN_BEGINLABELEDIT, row, col);
      SetItemText(row, col, QString());
      SendNotify(GVN_ENDLABELEDIT, row, col);
    }
  }
  update();
}

bool CGridCtrl::PasteTextToGrid(const CCellID& cell, const QMimeData* data) {
  if (!m_bEditable || !IsValid(cell) || data == nullptr || !data->hasText()) return false;
  // A read-only start cell refuses the whole paste, while read-only cells further on are merely
  // left out by PasteFieldsOf.
  if (GetItemState(cell.row, cell.col) & GVIS_READONLY) return false;
  for (const PasteField& field : PasteFieldsOf(*this, cell, data->text())) {
    SendNotify(GVN_BEGINLABELEDIT, field.row, field.col);
    SetItemText(field.row, field.col, field.text);
    // OnEndDrag depends on the selected bit going. Moving (2, 1) and (2, 2) onto (2, 2) fills (2,
    // 2) and (2, 3) and deselects them, so the cut that follows empties only (2, 1).
    SetItemState(field.row, field.col, (GetItemState(field.row, field.col) | GVIS_MODIFIED) & ~GVIS_SELECTED);
    SendNotify(GVN_ENDLABELEDIT, field.row, field.col);
  }
  update();
  // True says that the paste was allowed, also when no field fell on a writable cell.
  return true;
}

void CGridCtrl::OnEditCut() {
  // The copy has to come before the cut, which empties the cells. setMimeData takes ownership,
  // hence the release. In a grid that cannot be edited this still copies, and the cut then does
  // nothing.
  if (auto data = CopyTextFromGrid()) QGuiApplication::clipboard()->setMimeData(data.release());
  CutSelectedText();
}

void CGridCtrl::OnEditCopy() {
  if (auto data = CopyTextFromGrid()) QGuiApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::OnEditPaste() {
  // The focus cell is the top-left corner of the paste; the selected range plays no part.
  if (!IsValid(m_idCurrentCell)) return;
  PasteTextToGrid(m_idCurrentCell, QGuiApplication::clipboard()->mimeData());
}

void CGridCtrl::OnEditSelectAll() {
  SelectAllCells();
  update();
}

void CGridCtrl::StartDrag() {
  m_nMouseMode = MOUSE_DRAGGING;
  SendNotify(GVN_BEGINDRAG, m_LeftClickDownCell.row, m_LeftClickDownCell.col);
  auto data = CopyTextFromGrid();
  if (!data) {
    m_nMouseMode = MOUSE_NOTHING;
    return;
  }
  // Qt deletes the QDrag itself. exec returns only after the drop, so a drop into this same grid
  // has been through dropEvent before OnEndDrag runs.
  auto* drag = new QDrag(this);
  drag->setMimeData(data.release());
  // A plain drag moves the texts, with Ctrl it copies them.
  OnEndDrag(drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction));
}

void CGridCtrl::OnEndDrag(Qt::DropAction action) {
  // The drag uses up the button release, so OnLButtonUp does not come to clear the mode.
  m_nMouseMode = MOUSE_NOTHING;
  // A drop into this grid has already taken the selected bit from the cells
  // it filled, so only the cells the texts left are emptied.
  if (action == Qt::MoveAction) CutSelectedText();
  update();
}

bool CGridCtrl::AcceptsDrop(const QMimeData* data) const {
  return m_bAllowDragAndDrop && m_bEditable && data != nullptr && data->hasText();
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* event) {
  if (AcceptsDrop(event->mimeData())) event->acceptProposedAction();
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* event) {
  if (!AcceptsDrop(event->mimeData())) return event->ignore();
  const CCellID cell = GetCellFromPt(event->position().toPoint(), false);
  // The mark moves only when the pointer enters another cell, and the old cell loses its bit
  // before the new one gets it, so one cell at a time is marked.
  if (!(cell == m_LastDragOverCell)) {
    if (IsValid(m_LastDragOverCell))
      SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                   GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) & ~GVIS_DROPHILITED);
    if (IsValid(cell)) SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    m_LastDragOverCell = cell;
    update();
  }
  // A read-only cell carries the mark too, but the drop is refused there.
  if (IsValid(cell) && !(GetItemState(cell.row, cell.col) & GVIS_READONLY)) event->acceptProposedAction();
  else event->ignore();
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent*) {
  if (IsValid(m_LastDragOverCell))
    SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                 GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) & ~GVIS_DROPHILITED);
  m_LastDragOverCell = CCellID();
  update();
}

void CGridCtrl::dropEvent(QDropEvent* event) {
  // Takes the mark off the cell below the pointer. The handler does not look at its event, so null
  // will do.
  dragLeaveEvent(nullptr);
  if (!AcceptsDrop(event->mimeData())) return event->ignore();
  const CCellID cell = GetCellFromPt(event->position().toPoint(), false);
  // A refused paste ignores the drop; the drag source then gets no move back and keeps its texts.
  if (PasteTextToGrid(cell, event->mimeData())) event->acceptProposedAction();
  else event->ignore();
}
