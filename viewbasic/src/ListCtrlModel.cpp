/*
 * Holds the state behind a grid: header widths, cell texts, per-cell properties, check states and
 * one selected cell. Properties live in maps keyed by a row's item data and the column, not by the
 * row index, so they follow their row when others are inserted or deleted above it. The selection
 * is painted into the same colour maps while the cell's own colours are kept aside, so inserting
 * or deleting a row first deselects and then selects again. A column drag starts in
 * BeginColumnTrack and changes widths through MoveColumnTrack.
 */
#include "ListCtrlModel.h"

#include <algorithm>
#include <cstdlib>

// Packs a cell into one number with the row above the low 16 bits: row 2, column 3 gives 131075.
// The limits are checked before the shift, so a negative or too large index gives no value.
std::optional<int> CellNumber(int row, int column) {
  if (row < 0 || row > kMaxCellRow || column < 0 || column > kMaxCellColumn) return std::nullopt;
  return (row << 16) + column;
}

// The 1 keeps the height positive when both arguments are zero or negative.
int ListRowHeight(int requested, int imageHeight) { return std::max({requested, imageHeight, 1}); }

void CListCtrlModel::SetColumns(const QList<stHeaderInfo>& headers) {
  m_headers = headers;
  // A drag holds a column index and start width taken from the old headers, so it cannot continue
  // with the new ones.
  m_track = ColumnTrack{};
  for (stHeaderInfo& header : m_headers) {
    header.strTitle.truncate(256);
    header.nWidth = std::max(header.nWidth, 0);
  }
  m_maxCols = static_cast<int>(headers.size());
  // The text accessors check each row's own size, so existing rows must follow the new column
  // count. Texts in the remaining columns are kept.
  for (auto& row : m_texts) row.resize(static_cast<size_t>(std::max(m_maxCols, 0)));
}

// Column 0 has a fixed width. The range test also turns down the -1 of DividerAt, so
// BeginColumnTrack can pass that result on directly.
bool CListCtrlModel::CanResizeColumn(int column) const {
  return m_widthChange != 0 && column > 0 && column < m_headers.size();
}

void CListCtrlModel::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < m_headers.size()) m_headers[column].nWidth = std::max(width, 0);
}

int CListCtrlModel::ColumnLeft(int column) const {
  int left = 0;
  for (int c = 0; c < column && c < m_headers.size(); ++c) left += m_headers[c].nWidth;
  return left;
}

int CListCtrlModel::ColumnWidth(int column) const {
  return column >= 0 && column < m_headers.size() ? m_headers[column].nWidth : 0;
}

int CListCtrlModel::DividerAt(int x, int grip) const {
  int found = -1, nearest = grip + 1, right = 0;
  for (int column = 0; column < m_headers.size(); ++column) {
    right += m_headers[column].nWidth;
    const int distance = std::abs(x - right);
    // On equal distance the later column wins, so a column shrunk to nothing can be pulled open
    // again: widths 50 and 0 put both edges at 50, and x = 50 finds column 1.
    if (distance <= grip && distance <= nearest) found = column, nearest = distance;
  }
  return found;
}

bool CListCtrlModel::BeginColumnTrack(int x, int grip) {
  m_track = ColumnTrack{};
  const int column = DividerAt(x, grip);
  if (!CanResizeColumn(column)) return false;
  m_track = ColumnTrack{column, x, m_headers[column].nWidth};
  return true;
}

bool CListCtrlModel::MoveColumnTrack(int x) {
  if (m_track.column < 0 || m_track.column >= m_headers.size()) return false;
  // The width is worked out from the start of the drag, not from the last move, so clamping loses
  // nothing. A column of 80 grabbed at x = 200 is 50 wide at 170, 0 at 100, and 80 again at 200.
  const int width = std::max(m_track.startWidth + x - m_track.startX, 0);
  if (width == m_headers[m_track.column].nWidth) return false;
  m_headers[m_track.column].nWidth = width;
  return true;
}

// Discards all texts and item data and starts with empty rows. A negative count is stored in
// m_maxRows but gives no rows.
void CListCtrlModel::SetMaxRows(int rows) {
  m_maxRows = rows;
  const int count = std::max(rows, 0);
  m_texts.assign(static_cast<size_t>(count), std::vector<QString>(static_cast<size_t>(std::max(m_maxCols, 0))));
  m_itemData.assign(static_cast<size_t>(count), -1);
  // The counter runs on instead of restarting, so the new rows do not take up keys built from its
  // earlier values.
  for (int& data : m_itemData) data = ++m_rowCounter;
}

// Renumbers the rows from 1. Since the keys are built from these numbers, properties stored under
// a row's former number are no longer found through it.
void CListCtrlModel::InitItemData() {
  for (int row = 0; row < m_maxRows && row < RowCount(); ++row) m_itemData[static_cast<size_t>(row)] = row + 1;
}

// Changing the value also changes the row's property keys, so its colours and edit types must be
// written again afterwards. The result is 0 even when the row does not exist.
int CListCtrlModel::SetItemDataEx(int row, int value) {
  if (row >= 0 && row < RowCount()) m_itemData[static_cast<size_t>(row)] = value;
  return 0;
}

int CListCtrlModel::GetItemDataEx(int row) const {
  return row >= 0 && row < RowCount() ? m_itemData[static_cast<size_t>(row)] : -1;
}

// A row with item data 7 gives "7.2" for column 2. An empty key means a missing row or a negative
// column; the upper column limit is not checked.
QString CListCtrlModel::GetKey(int row, int column) const {
  if (row < 0 || column < 0 || row >= RowCount()) return {};
  return QString::number(GetItemDataEx(row)) + u'.' + QString::number(column);
}

namespace {

// Reads a property; a cell without one gets the zero value stored.
template <typename Map>
typename Map::mapped_type ReadProperty(Map& map, const QString& key) {
  // Without this test all missing cells would share one entry under the empty key.
  if (key.isEmpty()) return {};
  // The lookup adds an absent entry to the map, which is why the getters built on it are not
  // const.
  return map[key];
}

template <typename Map, typename Value>
void WriteProperty(Map& map, const QString& key, const Value& value) {
  if (!key.isEmpty()) map[key] = value;
}

}  // namespace

void CListCtrlModel::InitCellProperty() {
  // Rows counted in m_maxRows but absent from the item data have an empty key, and WriteProperty
  // passes over them.
  for (int row = 0; row < m_maxRows; ++row) {
    for (int column = 0; column < m_maxCols; ++column) {
      const QString key = GetKey(row, column);
      WriteProperty(m_editTypes, key, POPUP_NONE);
      WriteProperty(m_background, key, column == 0 ? kFirstColumnBackground : kCellBackground);
      WriteProperty(m_textColour, key, COLORREF{0});
    }
  }
}

void CListCtrlModel::SetEditType(int row, int column, POPUP_CONTROL_TYPE type) {
  WriteProperty(m_editTypes, GetKey(row, column), type);
}
POPUP_CONTROL_TYPE CListCtrlModel::GetEditType(int row, int column) {
  const QString key = GetKey(row, column);
  // A missing row reports a combo box, while an existing cell without an entry reports the zero
  // value of the type.
  return key.isEmpty() ? POPUP_COMBOBOX : ReadProperty(m_editTypes, key);
}
void CListCtrlModel::SetTextColor(int row, int column, COLORREF colour) {
  WriteProperty(m_textColour, GetKey(row, column), colour);
}
COLORREF CListCtrlModel::GetTextColor(int row, int column) { return ReadProperty(m_textColour, GetKey(row, column)); }
void CListCtrlModel::SetCellBKColor(int row, int column, COLORREF colour) {
  WriteProperty(m_background, GetKey(row, column), colour);
}
COLORREF CListCtrlModel::GetCellBKColor(int row, int column) { return ReadProperty(m_background, GetKey(row, column)); }
void CListCtrlModel::SetSpinInfo(int row, int column, const stSpinEditConfigInfo& info) {
  WriteProperty(m_spin, GetKey(row, column), info);
}
stSpinEditConfigInfo CListCtrlModel::GetSpinInfo(int row, int column) { return ReadProperty(m_spin, GetKey(row, column)); }

QString CListCtrlModel::GetItemText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(m_texts[static_cast<size_t>(row)].size()))
    return {};
  return m_texts[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void CListCtrlModel::SetItemText(int row, int column, const QString& text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(m_texts[static_cast<size_t>(row)].size()))
    return;
  m_texts[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
}

// Only the texts go; rows, item data, properties and the selection stay.
void CListCtrlModel::ClearListData() {
  for (auto& row : m_texts)
    for (QString& text : row) text.clear();
}

int CListCtrlModel::InsertRow(int row, int before) {
  const int column = m_selCol;
  // Deselecting comes before the insertion because Select finds the old cell through its row
  // index, which may soon mean another row. The column is read first, since this call overwrites
  // it.
  Select(-1, -1, 1);
  // With before == 1 the new row takes the index of the given row, otherwise the one after it: row
  // 2 gives 2 or 3.
  const int at = std::clamp(before == 1 ? row : row + 1, 0, RowCount());
  m_texts.insert(m_texts.begin() + at, std::vector<QString>(static_cast<size_t>(std::max(m_maxCols, 0))));
  m_itemData.insert(m_itemData.begin() + at, ++m_rowCounter);
  // The insertion has moved the given row when before == 1, so it is now at + 1. The new row
  // copies its edit types and takes default colours.
  const int neighbour = before == 1 ? at + 1 : at - 1;
  for (int c = 0; c < m_maxCols; ++c) {
    const QString neighbourKey = GetKey(neighbour, c);
    const POPUP_CONTROL_TYPE type = neighbourKey.isEmpty() ? POPUP_NONE : ReadProperty(m_editTypes, neighbourKey);
    SetEditType(at, c, type);
    SetCellBKColor(at, c, c == 0 ? kFirstColumnBackground : kCellBackground);
    SetTextColor(at, c, 0);
  }
  // The default colours must be in place by now, because Select saves them as the cell's own.
  Select(at, column, 1);
  // The number of rows stays: the last row goes, with its properties.
  const int last = RowCount() - 1;
  if (last > at) {
    RemoveCellProperties(m_editTypes, last);
    RemoveCellProperties(m_background, last);
    RemoveCellProperties(m_textColour, last);
    RemoveCellProperties(m_spin, last);
    m_texts.pop_back();
    m_itemData.pop_back();
  }
  return 1;
}

template <typename Map>
void CListCtrlModel::RemoveCellProperties(Map& map, int row) {
  // The keys come from the row's item data, so this must run while the row is still in m_itemData.
  for (int c = 0; c < m_maxCols; ++c) map.erase(GetKey(row, c));
}

int CListCtrlModel::DeleteRow(int row) {
  const int column = m_selCol;
  Select(-1, -1, 1);
  if (row < 0 || row >= RowCount()) return 1;
  RemoveCellProperties(m_editTypes, row);
  RemoveCellProperties(m_background, row);
  RemoveCellProperties(m_textColour, row);
  m_texts.erase(m_texts.begin() + row);
  m_itemData.erase(m_itemData.begin() + row);  // the index takes the next row's data
  // After the last row is deleted the selection moves up to the row before it.
  Select(row == m_maxRows - 1 ? row - 1 : row, column, 1);
  return 1;
}

void CListCtrlModel::UpdateKeyValue(int row) {
  for (int r = std::max(row, 0); r < m_maxRows; ++r) {
    for (int c = 0; c < m_maxCols; ++c) {
      const QString below = GetKey(r + 1, c);
      SetEditType(r, c, below.isEmpty() ? POPUP_COMBOBOX : ReadProperty(m_editTypes, below));
      SetCellBKColor(r, c, ReadProperty(m_background, below));
      SetTextColor(r, c, ReadProperty(m_textColour, below));
    }
  }
  RemoveCellProperties(m_editTypes, m_maxRows);
  RemoveCellProperties(m_background, m_maxRows);
  RemoveCellProperties(m_textColour, m_maxRows);
}

void CListCtrlModel::SetValueType(std::uint32_t type, int a, int b) {
  m_oneValueType = true;
  m_commonValueType = type, m_commonA = a, m_commonB = b;
}

// Turns off the common type set by SetValueType. Entries are appended without looking for an
// earlier one of the same cell.
void CListCtrlModel::SetCellValueType(int row, int column, std::uint32_t type, int limit) {
  m_valueTypes.push_back({row, column, type, limit});
  m_oneValueType = false;
}

std::optional<stValueTypeInfo> CListCtrlModel::CellValueType(int row, int column) const {
  std::optional<stValueTypeInfo> found;
  // The search runs to the end so that the latest entry for a cell wins.
  for (const stValueTypeInfo& info : m_valueTypes)
    if (info.nRow == row && info.nCol == column) found = info;
  return found;
}

// Only one column can hold check boxes. States and flags get the same length here, so a test
// against one also covers the other.
void CListCtrlModel::SetColCheckBox(int column, int state) {
  m_checkColumn = column;
  const size_t rows = static_cast<size_t>(std::max(m_maxRows, 0));
  m_checkStates.assign(rows, static_cast<std::uint32_t>(state));
  m_checkFlags.assign(rows, 1);
}

void CListCtrlModel::SetChecked(int row, int column, int state) {
  if (column != m_checkColumn || row < 0 || row >= static_cast<int>(m_checkStates.size())) return;
  m_checkStates[static_cast<size_t>(row)] = static_cast<std::uint32_t>(state);
}

// The -1 stands both for another column and for a row without a state.
int CListCtrlModel::GetChecked(int row, int column) const {
  if (column != m_checkColumn || row < 0 || row >= static_cast<int>(m_checkStates.size())) return -1;
  return static_cast<int>(m_checkStates[static_cast<size_t>(row)]);
}

bool CListCtrlModel::HasCheckImage(int row) const {
  return row >= 0 && row < static_cast<int>(m_checkFlags.size()) && m_checkFlags[static_cast<size_t>(row)] != 0;
}

bool CListCtrlModel::ToggleCheck(int row) {
  // Rows made after SetColCheckBox have no state: nothing to toggle.
  if (row < 0 || row >= static_cast<int>(m_checkStates.size())) return false;
  // The flag is set before the state is tested, so a row whose state is neither 1 nor 2 still gets
  // its image, though false is returned.
  m_checkFlags[static_cast<size_t>(row)] = 1;
  std::uint32_t& state = m_checkStates[static_cast<size_t>(row)];
  if (state != 1 && state != 2) return false;
  state = state == 1 ? 2 : 1;
  return true;
}

// Moves the selection by restoring the old cell's colours, then saving and overwriting those of
// the new one. A cell without a key, such as -1, -1, leaves nothing highlighted.
void CListCtrlModel::Select(int row, int column, int saveColours) {
  if (row == m_selRow && column == m_selCol) return;
  const QString oldKey = GetKey(m_selRow, m_selCol);
  if (!oldKey.isEmpty()) {
    m_background[oldKey] = m_savedBack;
    m_textColour[oldKey] = m_savedText;
  }
  m_selRow = row, m_selCol = column;
  const QString key = GetKey(row, column);
  if (key.isEmpty()) return;
  // Any other value keeps the colours saved earlier, and those are what the next selection change
  // writes back to this cell.
  if (saveColours == 1) {
    m_savedBack = ReadProperty(m_background, key);
    m_savedText = ReadProperty(m_textColour, key);
  }
  m_background[key] = kSelectedBackground;
  m_textColour[key] = kSelectedText;
}

// Only works out the target; the caller has to select it. From no selection (-1) a step of 1 gives
// 0, and an empty grid also gives 0.
void CListCtrlModel::MoveTarget(int rowStep, int columnStep, int& row, int& column) const {
  row = std::clamp(m_selRow + rowStep, 0, std::max(m_maxRows - 1, 0));
  column = std::clamp(m_selCol + columnStep, 0, std::max(m_maxCols - 1, 0));
}

void CListCtrlModel::SetHeaderImages(bool on) {
  m_headerImages.clear();
  if (!on) return;
  m_headerImages.assign(static_cast<size_t>(std::max(m_maxCols, 0)), 1);
  // Column 0 keeps image 0 and ToggleHeaderImage refuses it; the others start at 1 and switch
  // between 1 and 2.
  if (!m_headerImages.empty()) m_headerImages[0] = 0;
}

int CListCtrlModel::HeaderImage(int column) const {
  return column >= 0 && column < static_cast<int>(m_headerImages.size()) ? m_headerImages[static_cast<size_t>(column)]
                                                                       : -1;
}

bool CListCtrlModel::ToggleHeaderImage(int column) {
  if (column <= 0 || column >= static_cast<int>(m_headerImages.size())) return false;
  int& image = m_headerImages[static_cast<size_t>(column)];
  image = image == 1 ? 2 : 1;
  return true;
}

// Looks only at columns whose header image is 2, and returns an empty text when there are none.
QString CListCtrlModel::RowTextByChecked(int row, bool greatest) const {
  std::optional<QString> best;
  for (int column = 1; column < static_cast<int>(m_headerImages.size()); ++column) {
    if (m_headerImages[static_cast<size_t>(column)] != 2) continue;
    const QString text = GetItemText(row, column);
    // Texts are compared character by character, not as numbers, so "9" is greater than "10".
    if (!best || (greatest ? QString::compare(text, *best, Qt::CaseSensitive) > 0
                           : QString::compare(text, *best, Qt::CaseSensitive) < 0))
      best = text;
  }
  return best.value_or(QString());
}

QString CListCtrlModel::GetRowTextMax(int row) const { return RowTextByChecked(row, true); }
QString CListCtrlModel::GetRowTextMin(int row) const { return RowTextByChecked(row, false); }
