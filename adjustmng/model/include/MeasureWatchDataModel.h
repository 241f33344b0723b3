#pragma once
// The watched-parameter dialog's logic: one column per watched axis of the
// measurement, four rows (monitor-1 number and scale, monitor-2 number and
// scale) holding the values to be written, red while a cell differs from
// the value the NC holds, and the help lines of the monitor numbers the
// selected axis accepts. The record changes on OK only.

#include <QList>
#include <QString>
#include <QStringList>

#include "AdjustPorts.h"
#include "SamplingSettingPorts.h"

namespace adjustmng {

struct WatchColumn {
  QString title;
  int width = 0;
};

inline constexpr std::uint32_t kWatchChangedColour = 0x0000FF;
inline constexpr std::uint32_t kWatchPlainColour = 0x000000;
inline constexpr int kWatchRows = 4;
// The list's cell value type.
inline constexpr std::uint32_t kWatchValueType = 6;

class CMeasureWatchDataModel {
 public:
  int m_nHelpPage = 0;
  int m_nSelCol = 1;
  int m_nSelRow = 0;
  _stMeasurementCommonData* m_pMeasureData = nullptr;
  int m_bChanged = 0;

  explicit CMeasureWatchDataModel(ISamplingHost& host) : m_host(host) {}

  // Columns, cells and the first selection (row 0, column 1).
  void OnInitDialog();
  // Column 0 is the row titles; entry columns start at 1.
  const QList<WatchColumn>& Columns() const { return m_columns; }
  static int RowTitle(int row);  // string number
  QString CellText(int row, int column) const;
  std::uint32_t CellColour(int row, int column) const;

  // The user typed `text` into a cell.
  void OnCellEdited(int row, int column, const QString& text);
  void OnCellSelected(int row, int column);
  void OnHelpPageChanged(int page);
  bool RadiosShown() const { return (m_nSelRow == 0 || m_nSelRow == 2) && m_nSelCol != 0; }
  const QString& HelpText() const { return m_help; }
  // Stores the cells as the values to be written and tells the opener;
  // kIdOk.
  int OnOK();

  // A cell's text as it is written to the NC: a tidy decimal, "0" for an
  // empty text or a lone sign, no "+", no "-" before zero. Empty when the
  // text is no decimal at all.
  static QString TidyValue(const QString& text);

 private:
  static QString& Slot(_stVersionInfo& values, int row);
  static const QString& Slot(const _stVersionInfo& values, int row);
  bool IsEntryCell(int row, int column) const;
  void UpdateHelp();

  ISamplingHost& m_host;
  QList<WatchColumn> m_columns;
  QList<QStringList> m_cells;  // per entry, four texts
  QString m_help;
};

}  // namespace adjustmng
