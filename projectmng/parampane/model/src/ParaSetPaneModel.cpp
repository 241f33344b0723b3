/*
 * Turns a list of data nodes into a grid with one row per parameter key and one column per node.
 * The setters only store what to show; Rebuild then empties the grid and runs ShowParams, which
 * picks the rows, sizes and labels the grid, writes each node's values, and last selects, scrolls
 * and colours. Row 0 is the header, so entry i of m_shown and m_rows belongs to grid row i + 1,
 * and node i to column i + 1. A lost-motion list can have extra blocks of rows for partner axes
 * below the table rows, which stand in m_rows but not in m_shown. The way back from a column to
 * its node goes through the serial number in the header cell.
 */
#include "parampane/ParaSetPaneModel.h"

#include "AdjustParamKey.h"
#include "AdjustParamKeyTable.h"
#include "GraphViewRoutines.h"
#include "MainFrameMessages.h"
#include "navigator/KYR2LinkageDeal.h"
#include "navigator/PaneMessages.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <algorithm>
#include <iterator>

namespace {

using namespace parampane;

constexpr int kParamTypeArbitrary = 9;
constexpr int kParamTypeLostMotion = 10;
constexpr int kParamTypeSynchronisation = 6;
constexpr unsigned kTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr unsigned kHeaderFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// The acceleration row and the rows of the feed and the time constant it is
// calculated from.
constexpr char16_t kAccelerationKey[] = u"accelaration";
constexpr char16_t kFeedKey[] = u"#1206";
constexpr char16_t kTimeConstantKey[] = u"#1207";
constexpr double kGravity = 9.80665;

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

bool IsAxisNameKey(QStringView key) { return key == u"AxisName1" || key == u"AxisName2"; }

// Parameter types in which the two axis-name rows are labelled by the first node; in other types
// those rows get their label like the rest.
bool ShowsAxisNameRows(int paramType) {
  return paramType == 0 || paramType == kParamTypeSynchronisation || paramType == kParamTypeArbitrary ||
         paramType == kParamTypeLostMotion;
}

// utf16() gives zero-terminated UTF-16, so its buffer can be read as char16_t.
int TextToInt(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

CParaSetPaneModel::CParaSetPaneModel(CGridModel& grid) : m_grid(grid) {}

CParaSetPaneModel::~CParaSetPaneModel() = default;

void CParaSetPaneModel::SetShowParamsInfo(int projectId, int kind, int dataId, int paramType,
                                          CParamPaneNodeList* list) {
  if (!list) return;
  m_nProjectID = projectId;
  m_nFunctionKind = kind;
  m_nSelectedDataID = dataId;
  m_nParamType = paramType;
  // Only the pointer is kept, so the list must live as long as the model may use it. The grid does
  // not change until the next Rebuild.
  m_pNodeList = list;
}

void CParaSetPaneModel::ResetGrid() {
  m_grid.DeleteAllItems();
  m_grid.SetFixedColumnCount(1);
  m_grid.m_bEnableSelection = 1;
  // The values are read from the nodes; the pane never changes them.
  m_grid.m_bEditable = 0;
  // Both lists describe grid rows by position, so they go together with the items; CalAcceleration
  // would otherwise look up rows that are no longer there.
  m_rows.clear();
  m_shown.clear();
}

void CParaSetPaneModel::Rebuild() {
  ResetGrid();
  ShowParams();
}

void CParaSetPaneModel::ClosePareSetPane() {
  if (m_pNodeList) m_pNodeList->Clear();
  // Without a list ShowParams stops at its node count, so the Rebuild below leaves the grid empty.
  m_pNodeList = nullptr;
  Rebuild();
  if (onFocusMainWindow) onFocusMainWindow();
}

unsigned long CParaSetPaneModel::GetNCSubSysInfo() const {
  const std::optional<int> mask = mainframe::GetSystemMask();
  // The step through unsigned int keeps a mask with its top bit set from being sign-extended where
  // unsigned long has 64 bits.
  return mask ? static_cast<unsigned long>(static_cast<unsigned int>(*mask)) : 0;
}

// Works on the texts in the grid, not on the node, so the feed and the time constant must already
// stand in this column. A feed of 10000 and a time constant of 50 give 10000 / (50 x 60 x
// 9.80665), shown as "0.340".
QString CParaSetPaneModel::CalAcceleration(int col) const {
  if (m_grid.GetRowCount() == 0 || col < 0 || col >= m_grid.GetColumnCount()) return QStringLiteral("0");
  int feedRow = -1;
  int timeRow = -1;
  // Takes the first row of each key and stops when both are found; the 1 added skips the header
  // row.
  for (qsizetype i = 0; i < m_rows.size() && (feedRow < 0 || timeRow < 0); ++i) {
    if (feedRow < 0 && m_rows[i].key == kFeedKey) feedRow = static_cast<int>(i) + 1;
    if (timeRow < 0 && m_rows[i].key == kTimeConstantKey) timeRow = static_cast<int>(i) + 1;
  }
  const int feed = feedRow < 0 ? 0 : TextToInt(m_grid.GetItemText(feedRow, col));
  const int time = timeRow < 0 ? 0 : TextToInt(m_grid.GetItemText(timeRow, col));
  // Covers a time constant row that is missing as well as one that holds 0, and keeps the division
  // below from dividing by zero.
  if (time == 0) return QStringLiteral("0");
  const double acceleration = feed / (static_cast<double>(time) * 60.0 * kGravity);
  return QString::fromStdString(platform::FormatC("%.3f", acceleration));
}

// Only the first node decides which rows are shown; the other nodes give their values for the same
// rows.
QList<const _stAdjustParamKey*> CParaSetPaneModel::GetShowRows() const {
  const IParamPaneNode* first = FirstNode();
  if (!first) return {};
  ParamKeySelection selection;
  selection.ncType = m_strNCType;
  selection.firstAxisName = first->GetTestName(1);
  selection.secondAxisName = first->GetTestName(2);
  selection.selectHeadings = true;
  selection.dravikProject = m_nDravik == 1;
  return SelectParamKeyRows(m_nParamType, selection);
}

QList<const _stAdjustParamKey*> CParaSetPaneModel::DropEmptyType6Rows(QList<const _stAdjustParamKey*> rows) const {
  IParamPaneNode* first = FirstNode();
  QStringList keys;
  for (const _stAdjustParamKey* row : rows) {
    if (!row->IsHeading()) keys << row->Key().toString();
  }
  QStringList values;
  // A first node that is missing or refuses its values drops nothing.
  if (!first || !first->GetParamsValue(keys, &values)) return rows;
  QList<const _stAdjustParamKey*> kept;
  qsizetype next = 0;
  for (const _stAdjustParamKey* row : rows) {
    if (!row->IsHeading()) {
      // Values come back in the order of the keys asked for, which leave out headings, so the
      // index moves on only at rows that are not headings. A value missing at the end counts as
      // empty: three keys with the values "5" and "" keep only the first. Headings stay even when
      // all the rows under them go.
      const bool empty = next >= values.size() || values[next].isEmpty();
      ++next;
      if (empty) continue;
    }
    kept << row;
  }
  return kept;
}

// The keys to ask each node for. ShowParams steps through the answers by the same rule of skipping
// headings, so the two must change together.
QStringList CParaSetPaneModel::GetParamNodeName() const {
  QStringList keys;
  for (const _stAdjustParamKey* row : m_shown) {
    if (!row->IsHeading()) keys << row->Key().toString();
  }
  return keys;
}

void CParaSetPaneModel::SetParamList(int rows, int cols) {
  m_grid.SetFixedRowCount(0);
  m_grid.SetFixedColumnCount(0);
  int fit = 0;
  // Makes the grid at least about as tall as the client area: a height of 400 with rows of 20
  // gives 20, less 2 makes 18, so a list of 10 rows still gets 18. The extra rows have no entry in
  // m_rows, which is why the grid's row count is not the number of parameters.
  if (const int fixedHeight = m_grid.GetDefaultRowHeight(); fixedHeight > 0) fit = m_nClientHeight / fixedHeight;
  if (fit > 2) fit -= 2;
  m_grid.SetRowCount(std::max(rows, fit));
  m_grid.SetColumnCount(cols);
  m_grid.SetFixedRowCount(1);
  m_grid.SetFixedColumnCount(1);
  for (int c = 0; c < m_grid.GetColumnCount(); ++c) m_grid.SetItemBkColour(0, c, kHeaderColour);
  for (int r = 1; r < m_grid.GetRowCount(); ++r) m_grid.SetItemBkColour(r, 0, kFirstColumnColour);
}

// `rows` leaves out the header row while `cols` includes the label column. m_shown must be set and
// the grid sized before.
void CParaSetPaneModel::SetParamListItem(int rows, int cols) {
  m_grid.SetItemText(0, 0, Text(kStringHeader));
  m_grid.SetItemFormat(0, 0, kHeaderFormat);
  for (int c = 0; c < cols && c < m_grid.GetColumnCount(); ++c) {
    m_grid.SetColumnWidth(c, c == 0 ? kFirstColumnWidth : kNodeColumnWidth);
  }
  m_rows.clear();
  const IParamPaneNode* first = FirstNode();
  const unsigned long mask = first && ShowsAxisNameRows(m_nParamType) ? GetNCSubSysInfo() : 0;
  for (const _stAdjustParamKey* row : m_shown) {
    _stParamsInfo info;
    info.kind = row->iParamType;
    info.valueFlag = row->iRowKind;
    info.key = row->Key().toString();
    // The order decides the label: the node's axis name, then the row's string, then the bare key.
    if (ShowsAxisNameRows(m_nParamType) && IsAxisNameKey(row->Key())) {
      info.text = first ? first->GetParamAxisName(info.key, mask) : QString();
    } else if (row->iLabelID != -1) {
      info.text = Text(static_cast<unsigned int>(row->iLabelID));
    } else {
      // A parameter row has no label of its own: it is known by its key.
      info.text = info.key;
    }
    m_rows << info;
  }
  // Partner blocks of a lost-motion node repeat the labels of their rows.
  const int b = static_cast<int>(m_rows.size());
  for (int r = b; r < rows; ++r) {
    const int source = LM3PartnerSource(r, b);
    m_rows << (source >= 0 ? m_rows[source] : _stParamsInfo{});
  }
  for (int r = 1; r <= rows && r < m_grid.GetRowCount() && r - 1 < m_rows.size(); ++r) {
    m_grid.SetItemText(r, 0, m_rows[r - 1].text);
    m_grid.SetItemFormat(r, 0, kTextFormat);
    // Must come after SetParamList, whose colour for the first column it paints over.
    if (m_rows[r - 1].valueFlag == 0) SetParaListCellBackColour(0, r, cols);
  }
}

QString CParaSetPaneModel::GetParamListNumber(const IParamPaneNode* node) const {
  return node ? node->GetNodeSerialNumber() : QString();
}

IParamPaneNode* CParaSetPaneModel::GetOneTime(int col) const {
  // Column 0 holds the labels and belongs to no node.
  if (!m_pNodeList || col < 1 || col > NodeCount() || col >= m_grid.GetColumnCount()) return nullptr;
  const QString header = m_grid.GetItemText(0, col);
  // The header stays empty for a null entry of the list, so such a column opens nothing.
  if (header.isEmpty()) return nullptr;
  // Nodes of the same serial number: the node of the column's own place.
  if (IParamPaneNode* own = m_pNodeList->At(col - 1); own && own->GetNodeSerialNumber() == header) return own;
  for (int i = 0; i < NodeCount(); ++i) {
    if (IParamPaneNode* node = m_pNodeList->At(i); node && node->GetNodeSerialNumber() == header) return node;
  }
  return nullptr;
}

// Compares with the header texts and so finds nothing until ShowParams has written them. The
// column in the node's own place is tried first, since two nodes can have the same serial number;
// -1 stands for no column.
int CParaSetPaneModel::GetColByDataID(int dataId) const {
  if (dataId == -1 || !m_pNodeList || !m_pNodeList->At(0)) return -1;
  for (int i = 0; i < NodeCount(); ++i) {
    const IParamPaneNode* node = m_pNodeList->At(i);
    if (!node || node->GetNodeID() != dataId) continue;
    const QString number = node->GetNodeSerialNumber();
    if (number.isEmpty()) return -1;
    if (i + 1 < m_grid.GetColumnCount() && m_grid.GetItemText(0, i + 1) == number) return i + 1;
    return GetColByParamlistNumber(number);
  }
  return -1;
}

int CParaSetPaneModel::GetColByParamlistNumber(const QString& number) const {
  for (int c = 1; c < m_grid.GetColumnCount(); ++c) {
    if (m_grid.GetItemText(0, c) == number) return c;
  }
  return -1;
}

void CParaSetPaneModel::ParseParam(const QString& key, QString& value) {
  for (const ParamBitText& row : ParamBitTable()) {
    // Key and value must both match, since the same value can mean different texts under different
    // keys; a value without a match stays as it is.
    if (key != QStringView(row.key) || value != QStringView(row.value)) continue;
    value = row.stringId == kStringMinusInfinity ? QStringLiteral("-\u221E")
                                                 : Text(static_cast<unsigned int>(row.stringId));
    return;
  }
}

// The steps depend on their order: the pair is cut to one side first, so that the bit table is
// asked for a single value, and only then is a remaining "@@" replaced. For "12@@15", axis status
// 1 shows "12", status 2 shows "15" and any other status "12;15", or the pair unchanged with
// keepPairs.
QString CParaSetPaneModel::ShownValue(const _stAdjustParamKey& row, QString value, int col, bool keepPairs) const {
  // A value without a pair stays whole under either axis status.
  if ((m_nAxisStatus == 1 || m_nAxisStatus == 2) && value.contains(QStringLiteral("@@"))) {
    value = GetTextAroundDoubleAt(value, m_nAxisStatus);
  }
  if (row.iValueText == 1) {
    if (m_nParamType == kParamTypeArbitrary && row.Key() == kAccelerationKey) {
      // The node's own value is dropped. Only a feed and a time constant already written to this
      // column count, so the order of the table rows matters here.
      value = CalAcceleration(col);
    } else {
      ParseParam(row.Key().toString(), value);
    }
  }
  if (!keepPairs) value.replace(QStringLiteral("@@"), QStringLiteral(";"));
  return value;
}

// Returns 0 without touching the grid when there are no nodes or no rows, and relies on the caller
// to have emptied it; Rebuild does so.
int CParaSetPaneModel::ShowParams() {
  m_rows.clear();
  m_shown.clear();
  if (NodeCount() == 0) return 0;
  QList<const _stAdjustParamKey*> rows = GetShowRows();
  if (m_nParamType == kParamTypeSynchronisation) rows = DropEmptyType6Rows(rows);
  if (rows.isEmpty()) return 0;
  // SetParamListItem and GetParamNodeName read m_shown, so it is set before both.
  m_shown = rows;
  const int b = static_cast<int>(rows.size());
  // b counts the table rows, e those plus the partner blocks. With 12 table rows and both partners
  // e is 24, and the grid gets 25 rows with its header.
  const int e = GetLM3ShowParamNo(b);
  const int nodes = NodeCount();
  SetParamList(e + 1, nodes + 1);
  SetParamListItem(e, nodes + 1);
  const bool partners = m_nParamType == kParamTypeLostMotion && e > b;
  // Rewrites labels that SetParamListItem has just put into m_rows, so it cannot come earlier.
  if (partners) SetLM3ShowAxisName(b);
  const QStringList keys = GetParamNodeName();
  for (int i = 0; i < nodes; ++i) {
    IParamPaneNode* node = m_pNodeList->At(i);
    if (!node) continue;
    const int col = i + 1;
    m_grid.SetItemText(0, col, GetParamListNumber(node));
    m_grid.SetItemFormat(0, col, kHeaderFormat);
    QStringList values;
    // A node that refuses keeps its header and so can still be opened; its cells stay blank.
    if (!node->GetParamsValue(keys, &values)) continue;
    qsizetype next = 0;
    // Runs over the table rows only; the partner rows below are filled by ShowLM3ItemName from the
    // second part of the same values.
    for (int r = 1; r <= b; ++r) {
      const _stAdjustParamKey& row = *m_shown[r - 1];
      if (!row.IsHeading()) {
        const QString value = ShownValue(row, next < values.size() ? values[next] : QString(), col, partners);
        ++next;
        if (partners) {
          ShowLM3ItemName(r, col, r - 1, b, value);
        } else {
          m_grid.SetItemText(r, col, value);
          m_grid.SetItemFormat(r, col, kTextFormat);
        }
      }
      // The table ends in a row of kind -1, so the next row always exists.
      m_grid.SetItemData(r, (&row + 1)->iRowKind == 1 ? 1 : 0);
    }
  }
  if (const int selected = GetColByDataID(m_nSelectedDataID); selected > 0) SetColSelect(selected);
  ShowNowData();
  // Compares the texts of neighbouring columns, so it has to wait until all of them are filled.
  SetChangedDataColor();
  return 1;
}

int CParaSetPaneModel::ShowNowData() {
  const int visible = (m_nClientWidth - kFirstColumnWidth) / kNodeColumnWidth;
  const int c = GetColByDataID(m_nSelectedDataID);
  const int n = m_grid.GetColumnCount();
  // Puts the selected column right after the labels, or shows the last full page when it lies near
  // the end. With a width of 640, 5 node columns fit; of 11 columns, column 2 gives position 95,
  // while column 8 gives (11 - 5 - 1) x 95 = 475. Without a selected column c is -1, and the
  // negative result is clamped to 0.
  const int position = visible < n - c ? (c - 1) * kNodeColumnWidth : (n - visible - 1) * kNodeColumnWidth;
  // Every column fits: the grid stays at its start.
  const int clamped = std::max(0, position);
  if (onScroll) onScroll(clamped);
  return clamped;
}

void CParaSetPaneModel::SetChangedDataColor() {
  const int rows = m_grid.GetRowCount();
  const int n = m_grid.GetColumnCount();
  if (rows < 3) return;
  for (int r = 2; r < rows; ++r) {
    // Each value is compared with its right neighbour, and the left one of the two is marked: "5",
    // "5", "7" in columns 1 to 3 turn only column 2 blue. The last column has no neighbour and is
    // left alone. Equal cells are set back to 0, which clears an earlier mark.
    for (int j = n - 2; j >= 1; --j) {
      m_grid.SetItemFgColour(r, j, m_grid.GetItemText(r, j) != m_grid.GetItemText(r, j + 1) ? kChangedColour : 0);
    }
  }
}

int CParaSetPaneModel::GetLM3ShowParamNo(int b) const {
  if (m_nParamType != kParamTypeLostMotion) return b;
  int e = b;
  for (int axis = 0; axis < 2; ++axis) {
    // Each partner adds a block of half the table rows: 12 rows become 18 with one partner and 24
    // with two.
    if (!GetLM3SynAxisName(axis).isEmpty()) e += b / 2;
  }
  return e;
}

QString CParaSetPaneModel::GetLM3SynAxisName(int axis) const {
  const IParamPaneNode* first = FirstNode();
  if (m_nParamType != kParamTypeLostMotion || !first || !synchronisationName) return {};
  int system = 0, axis1 = 0, axis2 = 0;
  if (!first->GetLostMotionAxes(system, axis1, axis2)) return {};
  const QString name = synchronisationName(system, axis == 0 ? axis1 : axis2);
  // An empty name is the sign for "no partner", on which the row count and the offsets of the
  // blocks depend. System 1 with the name "Y2" gives "$1-Y2".
  return name.isEmpty() ? QString() : QStringLiteral("$%1-%2").arg(system).arg(name);
}

void CParaSetPaneModel::SetLM3ShowAxisName(int b) {
  const IParamPaneNode* first = FirstNode();
  const unsigned long mask = GetNCSubSysInfo();
  const QString partner1 = GetLM3SynAxisName(0);
  const QString partner2 = GetLM3SynAxisName(1);
  for (int r = 1; r < m_grid.GetRowCount() && r - 1 < m_rows.size(); ++r) {
    const QString& key = m_rows[r - 1].key;
    if (!IsAxisNameKey(key)) continue;
    QString name;
    if (r <= b) {
      name = first ? first->GetParamAxisName(key, mask) : QString();
    } else {
      // A partner row belongs to the axis of the block its value comes from.
      name = LM3PartnerSource(r - 1, b) < b / 2 ? partner1 : partner2;
    }
    // The label is kept both in m_rows and in the grid, so both are changed.
    m_rows[r - 1].text = name;
    m_grid.SetItemText(r, 0, name);
  }
}

// The first half of the table rows belongs to the first axis, the second half to the second, so b
// must be even. With b = 12 and both partners, rows 0 to 5 go to 12 to 17 and rows 6 to 11 to 18
// to 23. With only the second partner its block moves up: rows 6 to 11 go to 12 to 17.
int CParaSetPaneModel::LM3PartnerOffset(int counter, int b) const {
  const int half = b / 2;
  const bool partner1 = !GetLM3SynAxisName(0).isEmpty();
  const bool partner2 = !GetLM3SynAxisName(1).isEmpty();
  if (counter < half) return partner1 ? 2 * half : 0;
  return partner2 ? (partner1 ? 2 * half : half) : 0;
}

// The reverse of LM3PartnerOffset, found by trying each table row: with b = 12, index 14 comes
// from row 2 when the first axis has a partner, but from row 8 when only the second has one.
int CParaSetPaneModel::LM3PartnerSource(int index, int b) const {
  for (int counter = 0; counter < b; ++counter) {
    const int offset = LM3PartnerOffset(counter, b);
    if (offset != 0 && counter + offset == index) return counter;
  }
  return -1;
}

// `row` is the grid row and `counter` the same row counted from 0 without the header. A value
// without a pair, also one that the axis status has already cut to one side, leaves the partner's
// cell empty.
void CParaSetPaneModel::ShowLM3ItemName(int row, int col, int counter, int b, const QString& value) {
  const bool paired = value.contains(QStringLiteral("@@"));
  const QString before = paired ? GetTextAroundDoubleAt(value, 1) : value;
  const QString after = paired ? GetTextAroundDoubleAt(value, 2) : QString();
  QString whole = value;
  whole.replace(QStringLiteral("@@"), QStringLiteral(";"));
  auto put = [&](int r, const QString& text) {
    if (r < m_grid.GetRowCount()) {
      m_grid.SetItemText(r, col, text);
      m_grid.SetItemFormat(r, col, kTextFormat);
    }
  };
  const int offset = LM3PartnerOffset(counter, b);
  // Without a partner there is no second row to take the other part, so both parts share this
  // cell, joined by ";".
  if (offset == 0) return put(row, whole);
  put(row, before);
  put(row + offset, after);
}

int CParaSetPaneModel::OnNMDBlickParamList() {
  const int col = m_grid.GetFocusCell().col;
  if (col < 0 || col >= m_grid.GetColumnCount()) return 0;
  // Comes before the node is looked up, so a column without a node is selected too, although
  // nothing opens.
  SetColSelect(col);
  IParamPaneNode* node = GetOneTime(col);
  if (!node) return 0;
  _stNodeMsg record;
  record.DataID = node->GetNodeID();
  record.FunctionKind = m_nFunctionKind;
  record.ProjectID = m_nProjectID;
  // Remembered so that the next ShowParams selects this column and scrolls to it.
  m_nSelectedDataID = record.DataID;
  navigator::frame::OpenNodeData(record);
  if (m_pLinkage) m_pLinkage->DBClickParamlistLikageDeal(&record);
  return 1;
}

int CParaSetPaneModel::IsShowParmsData() const {
  // Type 7 is the gap between the two ranges.
  return (m_nParamType >= 0 && m_nParamType <= 6) || (m_nParamType >= 8 && m_nParamType <= 10) ? 1 : 0;
}

void CParaSetPaneModel::InitParaListLayout(int rows, int cols) {
  SetParamList(rows, cols);
  // Here `rows` includes the header, which SetParamListItem does not count.
  SetParamListItem(rows - 1, cols);
}

int CParaSetPaneModel::IsShowAxisName(const QString& key) const {
  return ShowsAxisNameRows(m_nParamType) && IsAxisNameKey(key) ? 1 : 0;
}

int CParaSetPaneModel::IsShowParamName(int tableRow) const {
  // The index counts rows of the whole key table, not the shown rows.
  if (tableRow < 0 || tableRow >= static_cast<int>(std::size(AdjustParamKeyTable))) return 0;
  const _stAdjustParamKey& row = AdjustParamKeyTable[tableRow];
  if (row.iParamType != m_nParamType) return 0;
  return m_nDravik == 0 || row.iDravik == 1 ? 1 : 0;
}

void CParaSetPaneModel::SetParaListCellBackColour(int flag, int row, int cols) {
  if (flag != 0) return;
  for (int c = 0; c < cols && c < m_grid.GetColumnCount(); ++c) m_grid.SetItemBkColour(row, c, kHeadingColour);
}

void CParaSetPaneModel::SetColSelect(int col) {
  const int last = m_grid.GetRowCount() - 1;
  // The selection starts below the header, so a grid with no other row has nothing to select.
  if (last < 1 || col < 0 || col >= m_grid.GetColumnCount()) return;
  m_grid.SetSelectedRange(1, col, last, col);
}

void* CParaSetPaneModel::GetRandomPtr() const {
  const IParamPaneNode* first = FirstNode();
  // The type of the object is lost in the void pointer; the check for parameter type 9 is what
  // tells a caller which kind of node it came from.
  return m_nParamType == kParamTypeArbitrary && first ? first->GetAdjustDataObject() : nullptr;
}

int CParaSetPaneModel::GetRandomParamNo(int n) const {
  const IParamPaneNode* first = FirstNode();
  if (m_nParamType != kParamTypeArbitrary || !first) return n;
  const QString text = first->GetArbitraryAxisText();
  // For these two axis texts the number moves on by 3, so 2 becomes 5; otherwise it is returned
  // unchanged.
  return text.contains(QStringLiteral("XY45")) || text.contains(QStringLiteral("XY135")) ? n + 3 : n;
}

void* CParaSetPaneModel::GetLM3FlatPtr() const {
  const IParamPaneNode* first = FirstNode();
  // The counterpart of GetRandomPtr for parameter type 10; other types give null.
  return m_nParamType == kParamTypeLostMotion && first ? first->GetAdjustDataObject() : nullptr;
}
