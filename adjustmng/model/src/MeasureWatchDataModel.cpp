// The watched-parameter dialog's logic (see MeasureWatchDataModel.h).

#include "MeasureWatchDataModel.h"

#include <QRegularExpression>

#include "MeasureSettingModel.h"
#include "SamplingSettingTables.h"
#include "ValueTypes.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

QString LangText(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// The titles follow the row order of Slot below; changing one without the other would put a title
// beside the wrong value.
constexpr int kRowTitles[kWatchRows] = {16659, 16658, 16661, 16660};
constexpr int kTitleColumnString = 16806;
constexpr int kSpindleKind = 10;
constexpr int kNcAxisKind = 12;
constexpr int kHeadingCode = -100;

}  // namespace

int CMeasureWatchDataModel::RowTitle(int row) { return row >= 0 && row < kWatchRows ? kRowTitles[row] : 0; }

// Row 3 and numbers out of range both end in the default, so callers check the row or loop over
// kWatchRows first.
QString& CMeasureWatchDataModel::Slot(_stVersionInfo& values, int row) {
  switch (row) {
    case 0:
      return values.UICreateVersion;
    case 1:
      return values.UIChangeVersion;
    case 2:
      return values.CoreCreateVersion;
    default:
      return values.CoreChangeVersion;
  }
}

const QString& CMeasureWatchDataModel::Slot(const _stVersionInfo& values, int row) {
  // The cast only shares the switch above: the other overload picks a reference and writes
  // nothing, and the result is const again.
  return Slot(const_cast<_stVersionInfo&>(values), row);
}

// Returns the number in a plain form, or an empty text if the input is no number; OnOK reads the
// empty result as "keep the old value".
QString CMeasureWatchDataModel::TidyValue(const QString& input) {
  QString text = input.trimmed();
  NormalizeDecimalText(text);
  // A cleared cell or a lone sign counts as zero, so emptying a cell writes 0 and does not keep
  // the old value.
  if (text.isEmpty() || text == u'-' || text == u'+') return QStringLiteral("0");
  if (text.startsWith(u'+')) text.remove(0, 1);
  if (text.startsWith(u'-') && text.mid(1) == u'0') text = QStringLiteral("0");
  // At least one digit must stand before the point: "12." and "-0.5" pass, a text still starting
  // with the point does not. Being static, the pattern is built once.
  static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]*)?$"));
  return decimal.match(text).hasMatch() ? text : QString();
}

// Column 0 holds the titles; column c from 1 on belongs to entry c - 1 of both m_cells and the
// watch list. The cells are copies, so edits reach the record only in OnOK.
void CMeasureWatchDataModel::OnInitDialog() {
  m_columns.clear();
  m_cells.clear();
  const int language = m_host.LanguageId();
  m_columns.append({LangText(kTitleColumnString), language == 9 ? 190 : language == 18 ? 160 : 140});
  if (m_pMeasureData != nullptr) {
    const int mask = m_host.SystemMask();
    for (const _stWatchOutData& watch : m_pMeasureData->WatchList) {
      const QString title = watch.WatchAxisMainType == kNcAxisKind
                                ? CMeasureSettingModel::SystemAxisText(mask, watch.WatchSysNo, watch.WatchAxisName)
                                : watch.WatchAxisName;
      m_columns.append({title, 80});
      QStringList cells;
      for (int r = 0; r < kWatchRows; ++r) cells.append(Slot(watch.WatchValues2, r));
      m_cells.append(cells);
    }
  }
  m_bChanged = 0;
  m_nHelpPage = 0;
  // Comes last because it builds the help from the columns and the page set above.
  OnCellSelected(0, 1);
}

// The range is checked against m_cells, but callers then index the watch list too, so that list
// must not shrink while the dialog is open.
bool CMeasureWatchDataModel::IsEntryCell(int row, int column) const {
  return row >= 0 && row < kWatchRows && column >= 1 && column <= m_cells.size();
}

QString CMeasureWatchDataModel::CellText(int row, int column) const {
  if (column == 0) return LangText(RowTitle(row));
  return IsEntryCell(row, column) ? m_cells[column - 1][row] : QString();
}

// Compares the edited text with the value read from the NC, character by character, so "1.0"
// against "1" counts as changed.
std::uint32_t CMeasureWatchDataModel::CellColour(int row, int column) const {
  if (!IsEntryCell(row, column) || m_pMeasureData == nullptr) return kWatchPlainColour;
  const QString& read = Slot(m_pMeasureData->WatchList[column - 1].WatchValues1, row);
  return m_cells[column - 1][row] != read ? kWatchChangedColour : kWatchPlainColour;
}

void CMeasureWatchDataModel::OnCellEdited(int row, int column, const QString& text) {
  if (!IsEntryCell(row, column) || m_pMeasureData == nullptr) return;
  m_cells[column - 1][row] = text;
  // The flag is not taken back: typing the earlier text again leaves it at 1.
  if (text != Slot(m_pMeasureData->WatchList[column - 1].WatchValues2, row)) m_bChanged = 1;
}

void CMeasureWatchDataModel::OnCellSelected(int row, int column) {
  m_nSelRow = row;
  m_nSelCol = column;
  UpdateHelp();
}

void CMeasureWatchDataModel::OnHelpPageChanged(int page) {
  m_nHelpPage = page == 1 ? 1 : 0;
  UpdateHelp();
}

// Rebuilds the help from the selected entry, so it has to run after each change of cell or page.
// It stays empty outside the entry cells.
void CMeasureWatchDataModel::UpdateHelp() {
  m_help.clear();
  if (!RadiosShown() || !IsEntryCell(m_nSelRow, m_nSelCol) || m_pMeasureData == nullptr) return;
  const _stWatchOutData& entry = m_pMeasureData->WatchList[m_nSelCol - 1];
  const bool alternative = m_host.UnitInfo() == 1;
  const bool spindle = entry.WatchAxisMainType == kSpindleKind;
  for (const MonitorHelpRow& row : kMonitorHelpRows) {
    if (row.kind == -1) break;
    if (row.page != m_nHelpPage) continue;
    // On page 0 an entry takes the rows of its own axis type, and on page 1 an axis that is no
    // spindle takes kind 11. A spindle takes the rows of kind 10 on both pages.
    const bool chosen = (m_nHelpPage == 0 && row.kind == entry.WatchAxisType) ||
                        (m_nHelpPage == 1 && !spindle && row.kind == 11) || (spindle && row.kind == kSpindleKind);
    if (!chosen) continue;
    const QString text = LangText(alternative ? row.altText : row.text);
    // A heading stands on a line of its own, without a number.
    if (row.code == kHeadingCode && (m_nHelpPage == 1 || spindle))
      m_help += text + QStringLiteral("\r\n");
    else
      m_help += QStringLiteral("%1:%2\r\n").arg(row.code).arg(text);
  }
}

// Tidies each cell and writes it to the values the run will use. The loop stops at the shorter of
// the two lists.
int CMeasureWatchDataModel::OnOK() {
  if (m_pMeasureData == nullptr) return kIdOk;
  for (int c = 0; c < m_cells.size() && c < m_pMeasureData->WatchList.size(); ++c) {
    _stWatchOutData& watch = m_pMeasureData->WatchList[c];
    for (int r = 0; r < kWatchRows; ++r) {
      // A text that is no number leaves the value to be written as it was.
      const QString value = TidyValue(m_cells[c][r]);
      if (!value.isEmpty()) Slot(watch.WatchValues2, r) = value;
    }
  }
  // Sent after the values are in the record, so a host that reads the record again gets the new
  // ones.
  m_host.UpdateMonitorText(m_bChanged);
  return kIdOk;
}

}  // namespace adjustmng
