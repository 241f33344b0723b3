/*
 * Picks the rows of the static parameter table that belong to a measuring node and turns them into
 * evaluation records. A node type maps to a parameter type, whose adjacent rows form one run. The
 * rows of that run are filtered by project, NC series and axis, and the survivors are copied field
 * by field. Axis names travel in the caller's selection object, which is passed by reference
 * through the filtering.
 */
#include "AdjustParamKey.h"

#include "AdjustParamKeyTable.h"
#include "MeasureRecords.h"
#include "TextValueUtils.h"

#include <iterator>

namespace {

struct NodeParamType {
  int nodeType;
  int paramType;
};

constexpr NodeParamType kNodeParamTypes[] = {
    {101, 0}, {102, 10}, {103, 1}, {104, 1}, {106, 2}, {107, 2}, {113, 2}, {114, 2},
    {115, 2}, {108, 3}, {109, 4}, {110, 5}, {111, 6}, {112, 7}, {117, 8}, {118, 9},
};

// The axis bit of a row: 64 when the current axis is not an NC-system axis.
int AxisBitOf(int axisMarker, ParamKeySelection& selection) {
  if (axisMarker < 0) return 0;
  return GetParamRowFlag(selection.firstAxisName, selection.secondAxisName, axisMarker);
}

bool IsAxisHeading(const _stAdjustParamKey& row) {
  return row.iLabelID == kFirstAxisLabel || row.iLabelID == kSecondAxisLabel;
}

static_assert(std::size(AdjustParamKeyTable) == 579, "578 rows and the end row");

}  // namespace

int GetParamTypeOfNodeType(int nodeType) {
  for (const auto& entry : kNodeParamTypes) {
    if (entry.nodeType == nodeType) return entry.paramType;
  }
  // The -1 for an unknown node type gives an empty run in GetParamKeyRun.
  return -1;
}

// Rows of one type must be adjacent in the table, because the run ends at the first row of another
// type. The scan for its start also stops at a row of type -1.
std::span<const _stAdjustParamKey> GetParamKeyRun(int paramType) {
  const _stAdjustParamKey* const end = std::end(AdjustParamKeyTable);
  if (paramType < 0) return {};
  const _stAdjustParamKey* first = std::begin(AdjustParamKeyTable);
  while (first != end && first->iParamType != -1 && first->iParamType != paramType) ++first;
  if (first == end || first->iParamType != paramType) return {};
  const _stAdjustParamKey* last = first;
  while (last != end && last->iParamType == paramType) ++last;
  return {first, last};
}

bool IsParamKeyRowApplicable(const _stAdjustParamKey& row, const QString& ncType, int axisBit) {
  return IsParamForNcSeries(ncType, row.iSelect | axisBit, row.iParamType) == 0;
}

QList<const _stAdjustParamKey*> SelectParamKeyRows(int paramType, ParamKeySelection& selection) {
  QList<const _stAdjustParamKey*> rows;
  int axisMarker = -1;
  for (const _stAdjustParamKey& row : GetParamKeyRun(paramType)) {
    // The marker is updated before any filter, so a heading that is itself dropped still decides
    // the axis of the rows below it.
    if (IsAxisHeading(row)) axisMarker = row.iLabelID;
    if (selection.dravikProject && row.iDravik != 1) continue;
    // With selectHeadings off, headings skip the series check.
    const bool filtered = !row.IsHeading() || selection.selectHeadings;
    if (filtered && !IsParamKeyRowApplicable(row, selection.ncType, AxisBitOf(axisMarker, selection))) continue;
    rows.append(&row);
  }
  return rows;
}

QList<_stParamEvaluationInfo> BuildNcParamRows(int paramType, ParamKeySelection& selection) {
  // Works on a copy so the caller's two switches stay as they are; only the axis names are handed
  // back at the end.
  ParamKeySelection ncSelection = selection;
  ncSelection.selectHeadings = false;
  ncSelection.dravikProject = false;
  QList<_stParamEvaluationInfo> result;
  for (const _stAdjustParamKey* row : SelectParamKeyRows(paramType, ncSelection)) {
    if (row->IsHeading() || row->iParamNo == -1) continue;
    _stParamEvaluationInfo info;
    info.ParamName = row->Key().toString();
    info.ParamNo = row->iParamNo;
    info.AddrType = row->iAddrType;
    info.BitMask = row->iBitMask;
    info.BitShift = row->iBitShift;
    info.Radix = row->iRadix;
    info.BitCount = row->iBitCount;
    info.Select = row->iSelect;
    result.append(info);
  }
  selection.firstAxisName = ncSelection.firstAxisName;
  selection.secondAxisName = ncSelection.secondAxisName;
  return result;
}
