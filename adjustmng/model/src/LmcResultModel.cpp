/*
 * Fills a result grid and a list of planes from the records of a circle adjustment. ShowAxisResult
 * keeps the chosen plane and the partner lookup, then FillAxisResult lays out the columns, writes
 * the parameter rows from the values before and after, and colours what differs. A fresh failure
 * goes straight on to the recovery of the earlier parameters. InitResultGrid has to size the grid
 * first, because the later steps set the columns but no rows, and cells outside the grid are
 * dropped.
 */
#include "LmcResultModel.h"

#include "AdjustPorts.h"
#include "GraphViewRoutines.h"
#include "GridModel.h"
#include "LmcPorts.h"
#include "TextValueUtils.h"
#include "coreif/Lm3Records.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

constexpr unsigned kHeaderFormat = 0x14;  // DT_VCENTER | DT_WORDBREAK
constexpr int kFirstParamRow = 2;
constexpr int kParamRows = 6;
constexpr int kFirstParamText = 6;  // texts 7..12 of a block
// COLORREF keeps blue in its high byte, so this is pure blue and not red.
constexpr COLORREF kChangedColour = 0xFF0000;

int SystemMask(IAdjustShell* shell) { return shell ? shell->GetSystemMask().value_or(0) : 0; }

// System numbers count from 1 but the suffix lookup counts from 0, hence the minus one. Both texts
// go into one arg call, so a percent sequence in the suffix cannot be taken for the axis
// placeholder.
QString AxisTitle(int mask, int system, const QString& axis) {
  return QStringLiteral("$%1%2-%3").arg(system).arg(GetSubSystemSuffix(mask, system - 1), axis);
}

// A cell beyond the grid is ignored, which lets the fill loops run over a grid with fewer rows or
// columns. A negative row is not caught; callers pass rows from 0 up.
void SetText(CGridModel& grid, int row, int column, const QString& text) {
  if (row < grid.GetRowCount() && column >= 0 && column < grid.GetColumnCount()) grid.SetItemText(row, column, text);
}

}  // namespace

QString LmcPlaneTitle(int subSystemMask, const _stCircleFlatInfo& plane) {
  return QStringLiteral("$%1%2-%3%4")
      .arg(plane.SystemNo)
      .arg(GetSubSystemSuffix(subSystemMask, plane.SystemNo - 1), plane.HorizonAxisName, plane.VerticalAxisName);
}

void CLmcSingleResultModel::InitResultGrid(CGridModel& grid) {
  // Two header rows plus the six parameter rows.
  grid.SetRowCount(8);
  grid.SetFixedRowCount(2);
  grid.SetFixedColumnCount(1);
  grid.SetColumnCount(5);
  grid.SetRowHeight(0, 16);
  grid.SetRowHeight(1, 16);
  grid.SetItemText(0, 0, Text(16586));
  grid.SetItemFormat(0, 0, kHeaderFormat);
  grid.SetColumnWidth(0, 120);
  // The table ends at an entry whose first character is null. It may hold six names at most, as
  // rows 2 to 7 are all the grid has for them.
  for (int i = 0; LMCParamNameTable[i][0] != u'\0'; ++i) {
    grid.SetItemText(kFirstParamRow + i, 0, QString::fromUtf16(LMCParamNameTable[i]));
    grid.SetRowHeight(kFirstParamRow + i, 16);
  }
  grid.MergeHeaderCells(0, 1, 0);
}

void CLmcSingleResultModel::ShowAxisResult(CGridModel& grid, _stCircleAdjustInfo* settings, int plane,
                                           PartnerLookup partners, int succeeded, int paramsInForce,
                                           int shownAgain) {
  // With an unusable argument the grid and the plane shown before stay as they are.
  if (!settings || !partners || plane < 0 || plane >= settings->FlatList.size() || !settings->FlatList[plane])
    return;
  runSucceeded = succeeded;
  // Points into the caller's settings without a copy, so these must outlive further use of the
  // model.
  m_plane = settings->FlatList[plane];
  m_partners = std::move(partners);
  FillAxisResult(grid);
  // A failed run is recovered at once when first shown. Showing the same failure again must not
  // repeat the recovery, so then the button just follows paramsInForce.
  if (!succeeded && !shownAgain)
    OnBnClickedRecover();
  else
    recoverEnabled = paramsInForce != 0;
}

void CLmcSingleResultModel::OnBnClickedRecover() {
  recoverEnabled = false;
  if (!m_core) return;
  const std::uint32_t code = m_core->RecoverLM3AdjustedParams();
  if (code == 0) {
    // Only now are the parameters from before the adjustment in force.
    if (m_restored) m_restored();
    return;
  }
  std::uint32_t style = kMbIconInformation;
  const QString text = m_core->GetErrorMessage(code, &style);
  if (m_prompter) m_prompter->ShowText(text, style);
  // A failed recovery may be tried again; after a good one, or without a core, the button stays
  // off.
  recoverEnabled = true;
}

// Maps a mouse position to the text number of a parameter row, 0 for none. With a row height of
// 16, y = 70 lies 38 below the two header rows, which is row 2 and gives 16597.
int CLmcSingleResultModel::ToolTipStringAt(int y, int rowHeight) {
  if (rowHeight <= 0) return 0;
  const int d = y - 2 * rowHeight;
  if (d <= 0) return 0;
  const int row = d / rowHeight;
  return row < kParamRows ? 16595 + row : 0;
}

// Looks at the lowest bit alone, so "3" counts as set; text that is no number converts to 0 and
// counts as not set.
QString CLmcSingleResultModel::GetBitText(const QString& value) { return Text(value.toInt() & 1 ? 16594 : 16593); }

void CLmcSingleResultModel::FillAxisResult(CGridModel& grid) {
  if (!m_plane) return;
  const _stCircleFlatInfo& plane = *m_plane;
  const int mask = SystemMask(m_shell);
  title = FillFields(Text(runSucceeded ? 16585 : 16901), {LmcPlaneTitle(mask, plane)});
  const QString partner1 = m_partners ? m_partners(plane.SystemNo, plane.AxisNo1) : QString();
  const QString partner2 = m_partners ? m_partners(plane.SystemNo, plane.AxisNo2) : QString();
  // The columns must exist before they are filled, or SetText would drop the values.
  SetupResultColumns(grid, partner1, partner2);
  // Columns 1 to 4 belong to the plane's own two axes. The second partner moves up to column 5
  // when the first axis has none, otherwise it starts at 7.
  const int p1 = partner1.isEmpty() ? -1 : 5;
  const int p2 = partner2.isEmpty() ? -1 : (partner1.isEmpty() ? 5 : 7);
  const _stCircleParams& first = plane.FirCircleParams;
  const _stCircleParams& second = plane.SecCircleParams;
  FillParamColumn(grid, 1, p1, first.BeforeValues);
  // After a failed run the second column repeats the old values, so nothing gets marked as
  // changed.
  FillParamColumn(grid, 2, p1 < 0 ? -1 : p1 + 1, runSucceeded ? first.Adjusted.Values : first.BeforeValues);
  FillParamColumn(grid, 3, p2, second.BeforeValues);
  FillParamColumn(grid, 4, p2 < 0 ? -1 : p2 + 1, runSucceeded ? second.Adjusted.Values : second.BeforeValues);
  MarkChangedValues(grid);
}

void CLmcSingleResultModel::SetupResultColumns(CGridModel& grid, const QString& partner1, const QString& partner2) {
  const int mask = SystemMask(m_shell);
  const int system = m_plane ? m_plane->SystemNo : 1;
  QStringList titles;
  if (m_plane) titles << AxisTitle(mask, system, m_plane->HorizonAxisName) << AxisTitle(mask, system, m_plane->VerticalAxisName);
  if (!partner1.isEmpty()) titles << AxisTitle(mask, system, partner1);
  if (!partner2.isEmpty()) titles << AxisTitle(mask, system, partner2);
  // One column for the names and a pair for each axis: three axes make 7 columns.
  grid.SetColumnCount(static_cast<int>(titles.size()) * 2 + 1);
  for (int i = 0; i < titles.size(); ++i) {
    SetText(grid, 0, 2 * i + 1, titles[i]);
    grid.SetItemFormat(0, 2 * i + 1, kHeaderFormat);
    grid.MergeHeaderCells(2 * i + 1, 0, 1);
    SetText(grid, 1, 2 * i + 1, Text(16588));
    SetText(grid, 1, 2 * i + 2, Text(16589));
    grid.SetColumnWidth(2 * i + 1, 71);
    grid.SetColumnWidth(2 * i + 2, 71);
  }
}

void CLmcSingleResultModel::FillParamColumn(CGridModel& grid, int column, int partnerColumn, const QString* block) {
  for (int i = 0; i < kParamRows; ++i) {
    const QString& text = block[kFirstParamText + i];
    const int row = kFirstParamRow + i;
    QString own = text;
    QString partner;
    // With a partner, one stored text carries the values of both axes, so it is split; without one
    // it is shown whole.
    if (partnerColumn >= 0) {
      own = GetTextAroundDoubleAt(text, 1);
      partner = GetTextAroundDoubleAt(text, 2);
    }
    // The first parameter is shown as words. An empty value is kept empty here, since GetBitText
    // would turn it into the text for a cleared bit.
    if (i == 0) {
      own = own.isEmpty() ? own : GetBitText(own);
      partner = partner.isEmpty() ? partner : GetBitText(partner);
    }
    SetText(grid, row, column, own);
    if (partnerColumn >= 0) SetText(grid, row, partnerColumn, partner);
  }
}

void CLmcSingleResultModel::MarkChangedValues(CGridModel& grid) {
  for (int row = kFirstParamRow; row < kFirstParamRow + kParamRows && row < grid.GetRowCount(); ++row) {
    for (int column = 2; column - 1 < grid.GetColumnCount() && column < grid.GetColumnCount(); column += 2) {
      // Compares the shown texts, not the numbers, so "1" and "1.0" count as different. Equal
      // cells are set back to 0 to remove an earlier mark.
      const bool changed = grid.GetItemText(row, column) != grid.GetItemText(row, column - 1);
      grid.SetItemFgColour(row, column, changed ? kChangedColour : 0);
    }
  }
}

void CLmcWholeResultModel::ShowResults(const _stCircleAdjustInfo* settings) {
  if (!settings) return;
  lines.clear();
  const int mask = SystemMask(m_shell);
  for (const _stCircleFlatInfo* plane : settings->FlatList) {
    // Skipped planes do not use up a place, as the limit counts the lines already added.
    if (lines.size() >= kLmcResultPlanes) break;
    if (!plane || plane->FlatName.isEmpty() || plane->FlatAdjustStatus == 0) continue;
    lines.append({LmcPlaneTitle(mask, *plane), plane->FlatAdjustStatus == 3 ? kLmcIconAdjusted : kLmcIconNotAdjusted});
  }
}

}  // namespace adjustmng
