/*
 * Shows a text of any length through a grid with a fixed number of data rows. The line table maps
 * a file or takes over a byte array, records the offset where each line starts and decodes a line
 * only when asked for it. The preview builds the grid with its virtual row count taken from the
 * table, and registers itself as the receiver of the grid's messages. A scroll message then
 * carries a position back, from which the same data rows are filled again.
 */
#include "LinePreview.h"

#include <QStringList>

#include <atomic>
#include <cstring>

namespace {

// Receiver ids of the previews, above the dialogs' range.
platform::WindowId NextPreviewId() {
  static std::atomic<platform::WindowId> next{0x50000000};
  return next++;
}

}  // namespace

bool CLineTable::Open(const QString& path, std::string* error) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    *error = "cannot open " + path.toStdString() + ": " + file->errorString().toStdString();
    return false;
  }
  m_size = file->size();
  m_data = nullptr;
  // An empty file is not mapped, since a mapping needs at least one byte; it opens successfully
  // with no lines.
  if (m_size > 0) {
    const uchar* mapped = file->map(0, m_size);
    if (mapped == nullptr) {
      *error = "cannot map " + path.toStdString() + ": " + file->errorString().toStdString();
      return false;
    }
    m_data = reinterpret_cast<const char*>(mapped);
  }
  // The mapping lives only as long as its QFile, so the file is kept while m_data points into it.
  // Replacing the old file here releases its mapping.
  m_file = std::move(file);
  m_text.clear();
  FindLines();
  return true;
}

void CLineTable::SetText(QByteArray text) {
  m_file.reset();
  m_text = std::move(text);
  m_data = m_text.constData();
  m_size = m_text.size();
  FindLines();
}

// Stores offsets, not text. A newline at the very end starts no further line: "a\nb\n" gives
// starts 0 and 2, thus two lines.
void CLineTable::FindLines() {
  m_starts.clear();
  if (m_size <= 0) return;
  m_starts.push_back(0);
  for (const char* at = m_data; (at = static_cast<const char*>(std::memchr(at, '\n', m_data + m_size - at)));) {
    ++at;
    if (at == m_data + m_size) break;
    m_starts.push_back(at - m_data);
  }
}

QString CLineTable::GetLine(long long index) const {
  if (index < 0 || index >= GetLineCount()) return QString();
  const qint64 start = m_starts[static_cast<std::size_t>(index)];
  qint64 end = index + 1 < GetLineCount() ? m_starts[static_cast<std::size_t>(index + 1)] : m_size;
  while (end > start && (m_data[end - 1] == '\n' || m_data[end - 1] == '\r')) --end;
  return QString::fromUtf8(m_data + start, end - start);
}

CLinePreview::CLinePreview(const CLineTable& lines, int columns, QWidget* pParent)
    : QWidget(pParent), m_lines(lines), m_nColumns(std::clamp(columns, 1, 16)) {
  m_nWindowId = NextPreviewId();
  platform::RegisterReceiver(m_nWindowId, this, [this](platform::Message& message) -> std::intptr_t {
    if (message.number != WM_GRID_CHECK_CHANGED) return 0;
    if (message.wParam == 1) FillRows(message.lParam);
    else ++m_nCheckChanges;
    return 0;
  });
  const int rowHeight = CKYR2GridCtrl::kRowHeight;
  const int firstWidth = 80;
  const int columnWidth = 120;
  // Two fixed rows, ten data rows and the horizontal bar.
  const CRect rect{0, 0, firstWidth + m_nColumns * columnWidth + 17 + 2, (2 + kDataRows) * rowHeight + 18};
  resize(rect.Width(), rect.Height());
  m_pGrid = new CKYR2GridCtrl();
  m_pGrid->SetParentWindowId(m_nWindowId);
  m_pGrid->SetRowCount(2 + kDataRows);
  m_pGrid->SetColumnCount(1 + m_nColumns);
  m_pGrid->SetFixedRowCount(2);
  m_pGrid->SetFixedColumnCount(1);
  m_pGrid->m_bHorzScrollBar = 1;
  for (int row = 0; row < 2 + kDataRows; ++row) m_pGrid->CGridModel::SetRowHeight(row, rowHeight);
  m_pGrid->CGridModel::SetColumnWidth(0, firstWidth);
  for (int col = 1; col <= m_nColumns; ++col) {
    m_pGrid->CGridModel::SetColumnWidth(col, columnWidth);
    GV_ITEM item;
    item.row = 0;
    item.col = col;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    item.szText = QStringLiteral("Column %1").arg(col);
    m_pGrid->SetItem(item);
    m_pGrid->SetCellCheckBox(1, col, kCheckBoxChecked);
  }
  m_pGrid->SetItemText(0, 0, QStringLiteral("Line"));
  m_pGrid->MergeCells(0, 1, 0);
  for (int row = 2; row < 2 + kDataRows; ++row) {
    for (int col = 0; col <= m_nColumns; ++col) m_pGrid->SetItemFormat(row, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The two fixed rows count as well, and the sum is clamped to the int range.
  m_pGrid->m_nVirtualRowCount = static_cast<int>(std::min<long long>(lines.GetLineCount() + 2, INT_MAX));
  m_pGrid->m_bVirtualScrolling = 1;
  m_pGrid->Create(rect, this, kGridID);
  FillRows(0);
  // Comes after Create, which keeps the rectangle the bars are computed from; with an empty one
  // this call does nothing.
  m_pGrid->ResetScrollBars();
}

// The registered handler captures this, so it must not outlive the widget.
CLinePreview::~CLinePreview() { platform::UnregisterReceiver(m_nWindowId); }

void CLinePreview::FillRows(long long position) {
  m_nFirstLine = std::max(0LL, position) / CKYR2GridCtrl::kRowHeight;
  m_shown.clear();
  for (int i = 0; i < kDataRows; ++i) {
    const long long index = m_nFirstLine + i;
    const QString line = m_lines.GetLine(index);
    // GetLine gives an empty string for a blank line and for one past the end, so only the index
    // tells whether to show a number.
    const bool exists = index < m_lines.GetLineCount();
    m_shown.append(line);
    m_pGrid->SetItemText(2 + i, 0, exists ? QString::number(index + 1) : QString());
    // The fields of the line at tabs and commas; the last column keeps the rest.
    qsizetype from = 0;
    for (int col = 1; col <= m_nColumns; ++col) {
      QString field;
      // Equality lets a trailing separator yield an empty field. Once the line is used up, from is
      // size + 1 and the remaining columns are cleared: "a,b" in three columns leaves the third
      // empty.
      if (exists && from <= line.size()) {
        qsizetype end = line.size();
        if (col < m_nColumns) {
          for (qsizetype at = from; at < line.size(); ++at) {
            if (line[at] == QLatin1Char('\t') || line[at] == QLatin1Char(',')) {
              end = at;
              break;
            }
          }
        }
        field = line.mid(from, end - from);
        from = end + 1;
      }
      m_pGrid->SetItemText(2 + i, col, field);
    }
  }
  m_pGrid->update();
}
