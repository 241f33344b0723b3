/*
 * Keeps a list of text cells whose column headers can be ticked, and picks the smallest or largest
 * text among the ticked columns of a row. One column must exist before InsertItem, or the row's
 * text has no cell to go to. InitCheckHeader comes after the columns it marks and lets
 * OnHeaderItemClick switch them. The row minimum and maximum both go through CheckedRowText, which
 * orders cells with CompareCheckTexts.
 */
#include "CheckListModel.h"

#include <algorithm>
#include <optional>

#include "platform/numbers.h"

namespace adjustmng {

namespace {

// The whole text as a number (blanks around it allowed).
std::optional<double> Number(const QString& text) {
  return platform::ParseDouble(text.trimmed().toStdString());
}

}  // namespace

int CompareCheckTexts(const QString& a, const QString& b) {
  const auto x = Number(a);
  const auto y = Number(b);
  // Two numbers are compared by value, so 9 comes before 10; compared as text they would stand the
  // other way round.
  if (x && y) return *x < *y ? -1 : (*x > *y ? 1 : 0);
  return QString::compare(a, b, Qt::CaseSensitive);
}

void CCheckListModel::DeleteAll() {
  m_rows.clear();
  m_columns.clear();
}

void CCheckListModel::InsertColumn(int column, const QString& title, int format, int width) {
  column = std::clamp(column, 0, ColumnCount());
  m_columns.insert(column, Column{title, format, width, -1});
  for (QStringList& row : m_rows) {
    // A row shorter than the insert position stays short: SetItemText fills it up when needed, and
    // GetItemText reads the gap as empty.
    if (column <= row.size()) row.insert(column, QString());
  }
}

int CCheckListModel::InsertItem(int row, const QString& text) {
  row = std::clamp(row, 0, RowCount());
  QStringList cells;
  for (int c = 0; c < ColumnCount(); ++c) cells.append(QString());
  if (!cells.isEmpty()) cells[0] = text;
  m_rows.insert(row, cells);
  return row;
}

bool CCheckListModel::SetItemText(int row, int column, const QString& text) {
  // Only inside the list's rows and columns.
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return false;
  QStringList& cells = m_rows[row];
  while (cells.size() < ColumnCount()) cells.append(QString());
  cells[column] = text;
  return true;
}

QString CCheckListModel::GetItemText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= m_rows[row].size()) return {};
  return m_rows[row][column];
}

void CCheckListModel::InitCheckHeader(int columns) {
  m_styles |= kCheckListStyles;
  m_headerFetched = true;
  if (m_imageListsMade == 0) m_imageListsMade = 1;
  // New columns start with image -1, so this has to run after they are inserted. Column 0 gets
  // image 0 and keeps it, since OnHeaderItemClick refuses that column.
  if (ColumnCount() > 0) m_columns[0].image = 0;
  for (int c = 1; c <= columns && c < ColumnCount(); ++c) m_columns[c].image = 1;
}

bool CCheckListModel::OnHeaderItemClick(int column) {
  if (!m_headerFetched || column <= 0 || column >= ColumnCount()) return false;
  int& image = m_columns[column].image;
  image = image == 1 ? 2 : 1;
  return true;
}

int CCheckListModel::HeaderImage(int column) const {
  return column >= 0 && column < ColumnCount() ? m_columns[column].image : -1;
}

QString CCheckListModel::GetColumnHeaderText(int column) const {
  // The header's text buffer holds 256 characters with its end.
  return column >= 0 && column < ColumnCount() ? m_columns[column].title.left(255) : QString();
}

QString CCheckListModel::CheckedRowText(int row, bool largest) const {
  std::optional<QString> best;
  for (int c = 1; c < ColumnCount(); ++c) {
    if (!IsTicked(c)) continue;
    const QString text = GetItemText(row, c);
    if (!best) {
      best = text;
      continue;
    }
    // A tie keeps the column further left, and with no column ticked the result is an empty text.
    const int order = CompareCheckTexts(text, *best);
    if (largest ? order > 0 : order < 0) best = text;
  }
  return best.value_or(QString());
}

QString CCheckListModel::GetCheckedRowMin() const { return CheckedRowText(0, false); }
QString CCheckListModel::GetCheckedRowMax() const { return CheckedRowText(1, true); }

}  // namespace adjustmng
