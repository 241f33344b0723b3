// Printing of the grid on a QPrinter: the logical page is as wide as the
// grid plus eight characters and scaled onto the paper; each page has the
// header (application title, the caption of the grid's window), the fixed
// rows, its rows and the footer (page number, date and time).

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <ctime>

#include "GridCtrl.h"
#include "lang/language_resource.h"

namespace {

constexpr char kMeasureText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

QString CurrentDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128] = {};
  std::strftime(text, sizeof text, "%c", &local);
  return QString::fromLocal8Bit(text);
}

}  // namespace

// Page one is opened by begin() itself, so newPage() is called only before the later pages.
// OnBeginPrinting must come first, since it fills the page starts and logical sizes that OnPrint
// uses. When begin() fails, nothing has been set, so there is nothing to undo.
void CGridCtrl::Print(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  OnBeginPrinting(painter, printer);
  for (int page = 1; page <= GetPrintPageCount(); ++page) {
    if (page > 1) printer.newPage();
    OnPrint(painter, page);
  }
  OnEndPrinting(painter);
  painter.end();
}

void CGridCtrl::OnBeginPrinting(QPainter& painter, QPrinter& printer) {
  // The size is in device pixels, but only its ratio of height to width matters to BeginPrinting.
  BeginPrinting(painter, printer.pageLayout().paintRectPixels(printer.resolution()).size());
}

void CGridCtrl::BeginPrinting(QPainter& painter, const QSize& paper) {
  painter.setFont(*m_pHeaderFont);
  const QFontMetrics metrics(*m_pHeaderFont);
  const int measured = metrics.horizontalAdvance(QString::fromLatin1(kMeasureText));
  m_nPrintCharWidth = std::max(1, measured / 52);
  m_nPrintCharHeight = std::max(1, metrics.height());
  m_nPrintPageWidth = GetVirtualWidth() + 8 * m_nPrintCharWidth;
  // The logical page takes the paper's proportions: a width of 1000 on paper of 2000 x 3000 gives
  // a height of 1500. The product is formed in long long because it could overflow an int at high
  // resolutions.
  m_nPrintPageHeight = paper.width() > 0
                           ? static_cast<int>(static_cast<long long>(m_nPrintPageWidth) * paper.height() / paper.width())
                           : m_nPrintPageWidth;
  m_nPrintHeaderHeight = 2 * m_nPrintCharHeight;
  // Six text lines are kept free: two for the header, one below it, one above the footer and two
  // for the footer. With a page height of 1500, a text height of 20 and fixed rows of 25, 1500 -
  // 120 - 25 leaves 1355 for data rows.
  const int usable = std::max(1, m_nPrintPageHeight - 6 * m_nPrintCharHeight - GetFixedRowHeight());
  m_PrintPageStarts.clear();
  int used = 0;
  for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
    const int height = GetRowHeight(row);
    // A row that no longer fits starts the next page. With 100 usable and rows of 40 each, the
    // third would reach 120, so pages begin at the first and third data rows. Rows are never
    // split: one taller than the page still gets placed and runs past the usable area.
    if (m_PrintPageStarts.empty() || (used + height > usable && used > 0)) {
      m_PrintPageStarts.push_back(row);
      used = 0;
    }
    used += height;
  }
  // A grid without data rows still prints one page, with header, headings and footer.
  if (m_PrintPageStarts.empty()) m_PrintPageStarts.push_back(GetFixedRowCount());
  m_bPrinting = true;
}

// Pages count from 1, and a number out of range draws nothing. The save and restore pair keeps the
// scale from piling up from page to page.
void CGridCtrl::OnPrint(QPainter& painter, int nPage) {
  if (nPage < 1 || nPage > GetPrintPageCount()) return;
  painter.save();
  const QRect device = painter.viewport();
  // One factor serves both axes, because the logical page has the paper's proportions. A device
  // width of 2000 for a logical width of 1000 gives 2.0.
  const double scale = m_nPrintPageWidth > 0 ? static_cast<double>(device.width()) / m_nPrintPageWidth : 1.0;
  painter.scale(scale, scale);
  PrintHeader(painter);
  // Half of the eight extra characters becomes the left margin and the rest stays at the right.
  // From here on, y = 0 is the top of the fixed rows.
  painter.translate(4 * m_nPrintCharWidth, m_nPrintHeaderHeight + m_nPrintCharHeight);
  PrintColumnHeadings(painter);
  const int first = m_PrintPageStarts[nPage - 1];
  // A page ends where the next one starts, and the last page runs to the end of the grid.
  const int end = nPage < GetPrintPageCount() ? m_PrintPageStarts[nPage] : GetRowCount();
  int y = GetFixedRowHeight();
  for (int row = first; row < end; ++row) {
    int x = 0;
    const int height = GetRowHeight(row);
    for (int col = 0; col < GetColumnCount(); ++col) {
      const int width = GetColumnWidth(col);
      const CRect rect{x, y, x + width - 1, y + height - 1};
      if (col < GetFixedColumnCount()) DrawFixedCell(painter, row, col, rect, true);
      else DrawCell(painter, row, col, rect, true);
      // A pen of width 0 is cosmetic: it stays one device pixel wide whatever the scale.
      painter.setPen(QPen(Qt::black, 0));
      painter.drawLine(rect.right, rect.top, rect.right, rect.bottom);
      painter.drawLine(rect.left, rect.bottom, rect.right, rect.bottom);
      x += width;
    }
    y += height;
  }
  // The footer is placed in page coordinates, so the margin offset is taken back first.
  painter.translate(-4 * m_nPrintCharWidth, -(m_nPrintHeaderHeight + m_nPrintCharHeight));
  PrintFooter(painter, nPage);
  painter.restore();
}

void CGridCtrl::OnEndPrinting(QPainter&) { m_bPrinting = false; }

void CGridCtrl::PrintColumnHeadings(QPainter& painter) {
  int y = 0;
  for (int row = 0; row < GetFixedRowCount(); ++row) {
    int x = 0;
    const int height = GetRowHeight(row);
    for (int col = 0; col < GetColumnCount(); ++col) {
      const int width = GetColumnWidth(col);
      DrawFixedCell(painter, row, col, CRect{x, y, x + width - 1, y + height - 1}, true);
      x += width;
    }
    y += height;
  }
}

void CGridCtrl::PrintHeader(QPainter& painter) {
  const QFont font = *GridMainFont(1);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QRect header(m_nPrintCharWidth, 0, m_nPrintPageWidth - 2 * m_nPrintCharWidth, m_nPrintHeaderHeight);
  painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(lang::LoadString(kAppTitleString)));
  QString caption;
  // The nearest window title wins, beginning with the grid itself and going up through its
  // parents; the caption stays empty if none has one.
  for (const QWidget* window = this; window != nullptr && caption.isEmpty(); window = window->parentWidget())
    caption = window->windowTitle();
  painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  painter.setPen(QPen(Qt::black, 0));
  painter.drawLine(header.left(), header.bottom() + 1, header.right(), header.bottom() + 1);
}

void CGridCtrl::PrintFooter(QPainter& painter, int nPage) {
  // This comes to two text lines above the page's end: for a height of 1500 and a text height of
  // 20, 1500 - 60 + 20 = 1460. Data rows end at 1440 at the latest, unless a single row is too
  // tall.
  const int top = m_nPrintPageHeight - 3 * m_nPrintCharHeight + m_nPrintHeaderHeight / 2;
  const QRect footer(m_nPrintCharWidth, top, m_nPrintPageWidth - 2 * m_nPrintCharWidth, m_nPrintCharHeight * 2);
  painter.setPen(QPen(Qt::black, 0));
  painter.drawLine(footer.left(), footer.top(), footer.right(), footer.top());
  painter.setFont(*GridMainFont(4));
  painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::asprintf("Page %d of %d", nPage, GetPrintPageCount()));
  painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, CurrentDateText());
}
