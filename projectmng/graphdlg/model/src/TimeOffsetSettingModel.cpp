/*
 * Holds the text table of the time offset dialog and moves offsets between it and the node.
 * DataSets fixes the order of compare nodes and their imports, and FillList, SpinInfo and Save all
 * take row n to be data set n. FillList must run first, since it builds both the cells and
 * m_spans, which decide whether a row can be edited. Save writes changed offsets to the node, and
 * Apply also refills the table and updates the container.
 */
#include "graphdlg/TimeOffsetSettingModel.h"

#include "CompareRecords.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "ValueTypes.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinStep = 0.0001;
constexpr int kFractionDigits = 4;

}  // namespace

// Strings and widths run parallel, one entry per column in the order FillList writes the cells.
const int CTimeOffsetSettingModel::kHeaderStrings[kColumns] = {17822, 17823, 17824, 17873, 17859, 17825};
const int CTimeOffsetSettingModel::kHeaderWidths[kColumns] = {30, 150, 150, 150, 150, 150};

QString CTimeOffsetSettingModel::CutText(double value) {
  return TruncateDecimalPlaces(QString::fromStdString(platform::FormatC("%f", value)), kFractionDigits);
}

int CTimeOffsetSettingModel::RowCount() const {
  // The table never has fewer than kMinRows rows while a node is set, so rows past the last data
  // set show only their number.
  return m_pNode ? std::max(m_pNode->GetCompareImportCount(), kMinRows) : 0;
}

std::vector<CTimeOffsetSettingModel::DataSet> CTimeOffsetSettingModel::DataSets() const {
  std::vector<DataSet> sets;
  if (!m_pNode) return sets;
  for (int c = 0; c < m_pNode->GetCompareNodeCount(); ++c) {
    const int imports = m_pNode->GetImportCount(&c);
    // Source -1 is the node's own data and comes before its imports. Two nodes with 2 and 0
    // imports give (0,-1), (0,0), (0,1), (1,-1).
    for (int source = -1; source < imports; ++source) sets.push_back({c, source});
  }
  return sets;
}

// Does no range check of its own, so callers must test row and column first, as SetCell does.
QString& CTimeOffsetSettingModel::At(int row, int column) { return m_rows[static_cast<std::size_t>(row)][column]; }

const QString& CTimeOffsetSettingModel::Cell(int row, int column) const {
  // Static, because the function returns a reference that must outlive the call.
  static const QString kEmpty;
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column >= kColumns) return kEmpty;
  return m_rows[static_cast<std::size_t>(row)][column];
}

void CTimeOffsetSettingModel::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column >= kColumns) return;
  At(row, column) = text;
}

// Returns -1 when the set has no usable curve. It uses m_pNode unchecked, so the caller must have
// tested it. Only the first curve of the set decides the span.
double CTimeOffsetSettingModel::CurveSpan(const DataSet& set) const {
  QList<unsigned> curves;
  m_pNode->GetNodeCurveIndex(set.node, set.source, curves, 0);
  if (curves.isEmpty() || !m_pContainer || !m_pContainer->HasGraphWindow()) return -1;
  const _stAllChCurveSettings* time = m_pNode->GetAllCurveSettingData(0);
  const int first = static_cast<int>(curves.first());
  if (!time || first < 0 || first >= time->Curves.size()) return -1;
  return m_pContainer->GetCurveSamplingTime(first);
}

int CTimeOffsetSettingModel::FillList() {
  if (!m_pContainer || !m_pNode) return 0;
  const int rows = RowCount();
  m_rows.assign(static_cast<std::size_t>(rows), QStringList());
  for (int r = 0; r < rows; ++r) {
    QStringList& row = m_rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < kColumns; ++c) row.append(QString());
    row[0] = QString::number(r + 1);
  }
  const int imported = m_pNode->GetCompareImportCount() - m_pNode->GetCompareNodeCount();
  const std::vector<DataSet> sets = DataSets();
  // Every span starts at -1, so a set that gets no row below stays without an editor.
  m_spans.assign(sets.size(), -1);
  for (std::size_t n = 0; n < sets.size() && static_cast<int>(n) < rows; ++n) {
    const DataSet& set = sets[n];
    _stNodeTimeDataOffsetInfo info;
    m_pNode->GetNodeTimeDataOffsetInfo(info, set.node, set.source);
    QStringList& row = m_rows[n];
    row[1] = info.Text;
    row[2] = info.Name;
    row[3] = set.source >= 0 ? QStringLiteral("IN%1").arg(set.source + 1) : imported < 1 ? QStringLiteral("-") : QString();
    row[4] = CutText(info.SamplingPeriod);
    row[5] = CutText(info.TimeOffset);
    m_spans[n] = CurveSpan(set);
  }
  return 1;
}

int CTimeOffsetSettingModel::IsEnableClick(int row, int column) const {
  if (column != kOffsetColumn || row < 0 || row >= static_cast<int>(m_rows.size())) return 0;
  if (Cell(row, 2).isEmpty()) return 0;
  // A data set that no time curve shows has no span and no editor.
  return row < static_cast<int>(m_spans.size()) && m_spans[static_cast<std::size_t>(row)] >= 0 ? 1 : 0;
}

bool CTimeOffsetSettingModel::SpinInfo(int row, stSpinEditConfigInfo& info) const {
  if (!m_pNode || row < 0 || row >= static_cast<int>(m_spans.size())) return false;
  const double span = m_spans[static_cast<std::size_t>(row)];
  if (span < 0) return false;
  // m_spans dates from the last FillList while the sets are listed anew here, so the node's sets
  // must not have changed in between.
  const DataSet set = DataSets()[static_cast<std::size_t>(row)];
  const double period = m_pNode->GetSamplingPriodS(nullptr, set.node, set.source);
  // The offset may move half the span either way: a span of 10 gives -5 to 5. The step is the
  // sampling period but at least kMinStep, which also replaces a period that is not finite.
  info.dUpper = span / 2;
  info.dLower = -span / 2;
  info.dStep = std::isfinite(period) ? std::max(period, kMinStep) : kMinStep;
  info.nDecimals = kFractionDigits;
  info.nSnap = 1;
  info.nProcess = 1;
  return true;
}

// Counts the digits before the point at the limits of SpinInfo, without the sign. A span of 250
// gives "125.000000", so 3. A row without a span gives 0.
int CTimeOffsetSettingModel::PopupIntegerDigits(int row) const {
  if (row < 0 || row >= static_cast<int>(m_spans.size()) || m_spans[static_cast<std::size_t>(row)] < 0) return 0;
  const double half = m_spans[static_cast<std::size_t>(row)] / 2;
  int digits = 0;
  for (double v : {half, -half}) {
    std::string text = platform::FormatC("%.6f", v);
    std::erase(text, '-');
    const std::size_t point = text.find('.');
    digits = std::max(digits, static_cast<int>(point == std::string::npos ? text.size() : point));
  }
  return digits;
}

int CTimeOffsetSettingModel::Save(bool* changed) {
  if (changed) *changed = false;
  if (!m_pNode || !m_pContainer) return 0;
  const std::vector<DataSet> sets = DataSets();
  for (std::size_t n = 0; n < sets.size() && n < m_rows.size(); ++n) {
    const DataSet& set = sets[n];
    _stNodeTimeDataOffsetInfo info;
    m_pNode->GetNodeTimeDataOffsetInfo(info, set.node, set.source);
    const QString typed = TruncateDecimalPlaces(m_rows[n][kOffsetColumn], kFractionDigits);
    // Both sides are compared at four fraction digits, so further digits in the stored offset do
    // not look like an edit and are not lost when the cell was left alone.
    if (typed == CutText(info.TimeOffset)) continue;
    bool ok = false;
    const double value = typed.toDouble(&ok);
    // A text that is no number is no offset: the stored one stays.
    if (!ok || !std::isfinite(value)) continue;
    info.TimeOffset = value;
    m_pNode->SetNodeTimeDataOffsetInfo(info, set.node, set.source);
    if (changed) *changed = true;
  }
  return 1;
}

// Save must come before FillList, which overwrites the typed cells with the node's values. The
// container is updated last and only after a real change; Save has already made sure that it is
// set.
int CTimeOffsetSettingModel::Apply() {
  bool changed = false;
  if (!Save(&changed)) return 0;
  FillList();
  if (changed) m_pContainer->UpdateTimeOffsetData();
  return 1;
}
