#pragma once
// The parent of a preview grid for the tools, tests and benchmarks: a text
// file as a table of line starts, and a window that holds a CKYR2GridCtrl
// of two fixed rows (a corner header over both, the column headings, one
// check box per column) and ten data rows, and answers the grid's
// WM_GRID_CHECK_CHANGED (1, position) by writing the lines from
// position / 18 on into the data rows, as the import dialogs do.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "KYR2GridCtrl.h"

// The lines of a text (LF or CRLF), found once; a line is read by index
// without copying the file.
class CLineTable {
 public:
  // Maps `path` read-only; false with `error` set when it cannot.
  bool Open(const QString& path, std::string* error);
  // Takes a text of one's own.
  void SetText(QByteArray text);
  long long GetLineCount() const { return static_cast<long long>(m_starts.size()); }
  // The line without its end; empty beyond the last.
  QString GetLine(long long index) const;

 private:
  void FindLines();

  std::unique_ptr<QFile> m_file;
  const char* m_data = nullptr;
  qint64 m_size = 0;
  QByteArray m_text;
  std::vector<qint64> m_starts;
};

class CLinePreview : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDataRows = 10;
  static constexpr int kGridID = 1001;

  // A preview of `lines` with `columns` data columns (1-16); the lines are
  // split into the columns at tabs and commas.
  CLinePreview(const CLineTable& lines, int columns, QWidget* pParent = nullptr);
  ~CLinePreview() override;

  CKYR2GridCtrl& GetGrid() { return *m_pGrid; }
  platform::WindowId GetWindowId() const { return m_nWindowId; }
  // The first line the data rows show, and the texts of the rows.
  long long GetFirstLine() const { return m_nFirstLine; }
  QStringList GetShownLines() const { return m_shown; }
  int GetCheckChanges() const { return m_nCheckChanges; }
  // Writes the lines from position / 18 on into the data rows.
  void FillRows(long long position);

 private:
  const CLineTable& m_lines;
  int m_nColumns;
  CKYR2GridCtrl* m_pGrid = nullptr;  // child widget
  platform::WindowId m_nWindowId = 0;
  long long m_nFirstLine = 0;
  QStringList m_shown;
  int m_nCheckChanges = 0;
};
