/*
 * Holds an editable copy of a time curve set between Open and Save. Open splits the stored curves
 * into editable rows, each with a shown flag at the same index, and a remainder that is carried
 * along untouched. The setters change one row and then let UpdateCurveName rebuild its automatic
 * name. Choices depend on each other from left to right: a new data 1 resets the deal type, and a
 * new deal type resets data 2, data 3 and the rate. Save matches rows to stored curves by id, so
 * ids must stay unique.
 */
#include "curvesetting/CurveSettingEditor.h"

#include "curvesetting/CurveRowRules.h"

#include <vector>

namespace curvesetting {
namespace {

// The values are given by position, so their order must follow the fields of _stCurveSelection.
_stCurveSelection SelectionOf(const _stSingleCurveSetting& c) {
  return {c.No, c.CurveName, c.ChannelNo1, c.DealType, c.Formula, c.ChannelNo2, c.ChannelNo3, c.Scale,
          c.IsCurveNameEdit};
}

void WriteSelection(const _stCurveSelection& r, bool shown, _stSingleCurveSetting& c) {
  c.No = r.No;
  c.ChannelNo1 = r.ChannelNo1;
  c.DealType = r.DealType;
  c.ChannelNo2 = r.ChannelNo2;
  c.ChannelNo3 = r.ChannelNo3;
  c.Scale = r.Scale;
  c.CurveName = r.CurveName;
  // SetData1 resets the deal type but leaves the old formula text in the row; it is dropped here
  // so that it never reaches the stored curve.
  c.Formula = r.DealType == kDealTypeFormula ? r.Formula : QString();
  c.IsCurveNameEdit = r.IsCurveNameEdit;
  c.CurveIsShow = shown ? 1 : 0;
}

}  // namespace

CurveSettingEditor::CurveSettingEditor(const ICurveChannels& channels, LinkageOptions options,
                                       AutomaticName automaticName)
    : m_channels(channels), m_options(std::move(options)), m_automaticName(std::move(automaticName)) {}

void CurveSettingEditor::Open(const _stAllChCurveSettings& set) {
  m_rows.clear();
  m_shown.clear();
  m_hidden.clear();
  m_openedIds.clear();
  m_reverse = set.CurveReverseSettings;
  for (const auto& curve : set.Curves) {
    // Ids of curves beyond the editable rows are recorded too, and the list is not shortened when
    // a row is removed.
    m_openedIds.append(curve.No);
    if (m_rows.size() < kRows) {
      m_rows.append(SelectionOf(curve));
      m_shown.append(curve.CurveIsShow != 0);
    } else {
      m_hidden.append(curve);
    }
  }
}

int CurveSettingEditor::MendRows() { return MendCurveSelections(m_rows, m_channels, m_options); }

// The automatic names are built with these flags, so every row is renamed; names edited by the
// user stay.
void CurveSettingEditor::SetReverseFlags(const QList<int>& flags) {
  m_reverse = flags;
  for (int row = 0; row < RowCount(); ++row) UpdateCurveName(row);
}

void CurveSettingEditor::SetShown(int row, bool shown) {
  if (IsRow(row)) m_shown[row] = shown;
}

bool CurveSettingEditor::HasChannelName(int channel) const {
  return m_channels.IsKnown(channel) && !m_channels.DisplayText(channel).isEmpty();
}

bool CurveSettingEditor::IsEnableClick(int row, int column) const {
  if (row < 0 || row >= kRows) return false;
  // Column 2 also accepts the first empty row, which is how a curve is added. With 3 rows in use,
  // index 3 can be clicked in this column only, and index 4 not at all.
  if (column == 2) return row <= RowCount();
  if (!IsRow(row)) return false;
  const _stCurveSelection& r = m_rows[row];
  const QString formula = r.Formula.toUpper();
  const bool isFormula = r.DealType == kDealTypeFormula;
  switch (column) {
    case 1: return true;
    case 3: return HasChannelName(r.ChannelNo1);
    // For a formula the placeholders decide: "@A-@B" opens column 4 but not column 5.
    case 4: return isFormula ? formula.contains(u"@B") : DealTypeNeedsData2(r.DealType);
    case 5: return isFormula ? formula.contains(u"@C") : DealTypeTakesData3(r.DealType);
    case 6: return !isFormula && DealTypeTakesRate(r.DealType);
    default: return false;
  }
}

std::vector<int> CurveSettingEditor::GetDealTypeEntries(int row) const {
  if (!IsRow(row)) return {};
  return GetRowDealTypeEntries(m_rows[row], m_channels, m_options);
}

// Ids present at opening stay reserved even after their rows are removed. Otherwise Save would
// find the removed curve under the reused id and give its settings to the new one.
int CurveSettingEditor::NewCurveId() const {
  std::vector<int> used(m_openedIds.begin(), m_openedIds.end());
  for (const auto& r : m_rows) used.push_back(r.No);
  for (const auto& c : m_hidden) used.push_back(c.No);
  return GetNewCurveId(m_rows.isEmpty() ? -1 : m_rows.last().No, used);
}

// Returns whether anything changed. A channel set in the row just behind the last one appends a
// curve with a new id, shown by default.
bool CurveSettingEditor::SetData1(int row, int channel) {
  if (row < 0 || row >= kRows || row > RowCount()) return false;
  if (row == RowCount()) {
    if (channel == -1) return false;
    const int id = NewCurveId();
    if (id == -1) return false;
    _stCurveSelection fresh;
    fresh.No = id;
    m_rows.append(fresh);
    m_shown.append(true);
  }
  // Taken only after the append, which may move the rows in memory.
  _stCurveSelection& r = m_rows[row];
  if (r.ChannelNo1 == channel) return false;
  // Clearing data 1 deletes the row and its shown flag together; the rows below move up by one.
  if (channel == -1) {
    m_rows.removeAt(row);
    m_shown.removeAt(row);
    return true;
  }
  r.ChannelNo1 = channel;
  r.DealType = kDealNone;
  r.ChannelNo2 = -1;
  r.ChannelNo3 = -1;
  r.Scale.clear();
  UpdateCurveName(row);
  return true;
}

bool CurveSettingEditor::SetDealType(int row, int dealType) {
  if (!IsRow(row)) return false;
  _stCurveSelection& r = m_rows[row];
  // The stored form can differ from the chosen one: on a position channel 18954 becomes 18998.
  // Comparing after the substitution means that choosing 18954 again leaves the row's channels and
  // rate alone.
  const int stored = SubstituteDealType(dealType, m_channels.CurveType(r.ChannelNo1));
  if (stored == r.DealType) return false;
  r.DealType = stored;
  r.Formula.clear();
  r.ChannelNo2 = -1;
  r.ChannelNo3 = -1;
  r.Scale = GetRateForDealType(stored, m_options.rate);
  UpdateCurveName(row);
  return true;
}

// Data 2 and data 3 are cleared, so they must be set after the formula. Until then a formula such
// as "@A-@B" is not legal.
void CurveSettingEditor::SetFormula(int row, const QString& formula, const QString& name) {
  if (!IsRow(row) || formula.isEmpty()) return;
  _stCurveSelection& r = m_rows[row];
  r.DealType = kDealTypeFormula;
  r.Formula = formula;
  if (r.IsCurveNameEdit == 0 || r.CurveName.isEmpty()) r.CurveName = name;
  r.ChannelNo2 = -1;
  r.ChannelNo3 = -1;
  r.Scale.clear();
  UpdateCurveName(row);
}

void CurveSettingEditor::SetData2(int row, int channel) {
  if (!IsRow(row)) return;
  m_rows[row].ChannelNo2 = m_channels.IsKnown(channel) ? channel : -1;
  UpdateCurveName(row);
}

void CurveSettingEditor::SetData3(int row, int channel) {
  if (!IsRow(row)) return;
  m_rows[row].ChannelNo3 = m_channels.IsKnown(channel) ? channel : -1;
  UpdateCurveName(row);
}

// Returns 0 when the rate was taken or the row does not exist, else the number of the message to
// show; the old rate then stays.
int CurveSettingEditor::SetRate(int row, const QString& rate) {
  if (!IsRow(row)) return 0;
  _stCurveSelection& r = m_rows[row];
  if (!IsLegalRate(r.DealType, rate)) return GetIllegalRateMessage(r.DealType);
  r.Scale = rate;
  UpdateCurveName(row);
  return 0;
}

void CurveSettingEditor::SetName(int row, const QString& name) {
  if (!IsRow(row)) return;
  _stCurveSelection& r = m_rows[row];
  if (name == r.CurveName) return;
  // Typing exactly the automatic name makes the name automatic again. An empty name is first
  // marked as edited, but on a legal row UpdateCurveName clears that mark and, unless it is a
  // formula, fills in the automatic name.
  const bool automatic = IsLegalCurveSet(row) && m_automaticName && name == m_automaticName(r, m_reverse);
  r.IsCurveNameEdit = automatic ? 0 : 1;
  r.CurveName = name;
  UpdateCurveName(row);
}

bool CurveSettingEditor::IsLegalCurveSet(int row) const {
  if (!IsRow(row)) return false;
  const _stCurveSelection& r = m_rows[row];
  if (r.DealType == kDealTypeFormula) {
    const QString f = r.Formula.toUpper();
    return f.contains(u"@A") && (!f.contains(u"@B") || HasChannelName(r.ChannelNo2)) &&
           (!f.contains(u"@C") || HasChannelName(r.ChannelNo3));
  }
  return !DealTypeNeedsData2(r.DealType) || HasChannelName(r.ChannelNo2);
}

// A row that still lacks a needed channel keeps its present name until it is complete.
void CurveSettingEditor::UpdateCurveName(int row) {
  if (!IsLegalCurveSet(row)) return;
  _stCurveSelection& r = m_rows[row];
  if (r.IsCurveNameEdit == 1 && !r.CurveName.isEmpty()) return;
  // An arbitrary calculation is named by the dialog, not by its channels.
  if (r.DealType != kDealTypeFormula && m_automaticName) r.CurveName = m_automaticName(r, m_reverse);
  r.IsCurveNameEdit = 0;
}

int CurveSettingEditor::FindRowMissingData2() const {
  for (int row = 0; row < RowCount(); ++row)
    if (DealTypeNeedsData2(m_rows[row].DealType) && !HasChannelName(m_rows[row].ChannelNo2)) return row;
  return -1;
}

int CurveSettingEditor::FindRowWithIllegalFormula() const {
  for (int row = 0; row < RowCount(); ++row)
    if (m_rows[row].DealType == kDealTypeFormula && !IsLegalCurveSet(row)) return row;
  return -1;
}

void CurveSettingEditor::Save(_stAllChCurveSettings& set,
                              const std::function<_stSingleCurveSetting(int index)>& newCurve) const {
  QList<_stSingleCurveSetting> curves;
  for (int row = 0; row < RowCount(); ++row) {
    const _stCurveSelection& r = m_rows[row];
    // Looked up by id and not by index, because removed rows shift the indexes. Starting from the
    // stored curve keeps the fields that a row does not hold.
    const auto stored = std::find_if(set.Curves.begin(), set.Curves.end(), [&](const auto& c) { return c.No == r.No; });
    _stSingleCurveSetting curve = stored != set.Curves.end() ? *stored
                                  : newCurve                 ? newCurve(static_cast<int>(curves.size()))
                                                             : _stSingleCurveSetting();
    WriteSelection(r, m_shown.value(row, true), curve);
    curves.append(curve);
  }
  curves.append(m_hidden);
  // Replaced only after the loop, since the lookups above read the old curves.
  set.Curves = curves;
  set.CurveReverseSettings = m_reverse;
}

bool CurveSettingEditor::IsModified(const _stAllChCurveSettings& set) const {
  // The size check comes first because the loop below indexes the stored curves by row. Curves
  // beyond the rows are only counted, as nothing here edits them.
  if (set.Curves.size() != RowCount() + HiddenCount() || set.CurveReverseSettings != m_reverse) return true;
  for (int row = 0; row < RowCount(); ++row) {
    const _stSingleCurveSetting& c = set.Curves[row];
    const _stCurveSelection& r = m_rows[row];
    if (c.No != r.No || c.ChannelNo1 != r.ChannelNo1 || c.ChannelNo2 != r.ChannelNo2 ||
        c.ChannelNo3 != r.ChannelNo3 || c.DealType != r.DealType || c.Scale != r.Scale ||
        c.CurveName != r.CurveName || c.Formula != (r.DealType == kDealTypeFormula ? r.Formula : QString()) ||
        (c.CurveIsShow != 0) != m_shown.value(row, true))
      return true;
  }
  return false;
}

}  // namespace curvesetting
