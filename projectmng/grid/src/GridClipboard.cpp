/*
 * Writes a block of cells as text with tabs between columns and newlines between rows, and reads
 * such text back as a list of positions and strings. Neither way changes the grid; the caller
 * writes the fields.
 */
#include "GridClipboard.h"

#include <QList>
#include <QStringView>

#include <climits>

QString CopyTextOfRange(const CGridModel& grid, const CCellRange& range) {
  QString text;
  if (!grid.IsValid(range)) return text;
  for (int row = range.m_nMinRow; row <= range.m_nMaxRow; ++row) {
    for (int col = range.m_nMinCol; col <= range.m_nMaxCol; ++col) {
      if (grid.IsCellSelected(row, col)) {
        const QString cell = grid.GetItemText(row, col);
        // A blank stands for an empty selected cell, so that on pasting it still takes up a
        // column; an unselected cell adds nothing.
        text += cell.isEmpty() ? QStringLiteral(" ") : cell;
      }
      if (col != range.m_nMaxCol) text += QLatin1Char('\t');
    }
    if (row != range.m_nMaxRow) text += QLatin1Char('\n');
  }
  return text;
}

std::vector<PasteField> PasteFieldsOf(const CGridModel& grid, const CCellID& start, const QString& text) {
  std::vector<PasteField> fields;
  if (!grid.IsValid(start)) return fields;
  const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
  long long line = 0;
  for (const QStringView lineText : lines) {
    long long column = 0;
    for (const QStringView field : lineText.split(QLatin1Char('\t'))) {
      // Commas split like tabs and empty parts take no column: "a,,b" fills start.col and
      // start.col + 1.
      for (const QStringView part : field.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const long long row = start.row + line;
        const long long col = start.col + column++;
        if (row > INT_MAX || col > INT_MAX) continue;
        const int r = static_cast<int>(row);
        const int c = static_cast<int>(col);
        // A field beyond the grid or on a read-only cell is dropped.
        if (!grid.IsValid(r, c) || (grid.GetItemState(r, c) & GVIS_READONLY)) continue;
        fields.push_back({r, c, part.trimmed().toString()});
      }
    }
    ++line;
  }
  return fields;
}
