/*
 * Maps page rows to curves plus one closing grid row, and reads, writes and compares the colours
 * and styles of a graph's look. Colour access goes through EntryInUse, which picks the entry of
 * the current colour set.
 */
#include "graphdlg/GraphSettingRows.h"

namespace graphsetting {
namespace {

// A negative index means entry 0, and a short list is extended up to the index. The reference
// holds only until ColorList grows again.
_stCurveColorInfo& EntryInUse(_stGraphSetting& look) {
  const int index = look.ColorSetIndex < 0 ? 0 : look.ColorSetIndex;
  while (look.ColorList.size() <= index) look.ColorList.append(_stCurveColorInfo{});
  return look.ColorList[index];
}

}  // namespace

// The grid row adds one to the curves. If a page held 4 rows, 4 curves would need 5 rows, so (5 +
// 3) / 4 - 1 = 1 is the last page.
int LastPage(int curves) { return (curves + 1 + kRowsPerPage - 1) / kRowsPerPage - 1; }

RowKind KindOf(int page, int row, int curves, int& entry) {
  entry = kRowsPerPage * page + row;
  if (entry < curves) return RowKind::kCurve;
  if (entry == curves) return RowKind::kGrid;
  return RowKind::kNone;
}

std::uint32_t CurveColor(_stGraphSetting& look) { return static_cast<std::uint32_t>(EntryInUse(look).CurveColor); }
std::uint32_t PointColor(_stGraphSetting& look) { return static_cast<std::uint32_t>(EntryInUse(look).PtColor); }

void SetColors(_stGraphSetting& look, std::uint32_t curve, std::uint32_t point) {
  _stCurveColorInfo& entry = EntryInUse(look);
  entry.CurveColor = static_cast<int>(curve);
  entry.PtColor = static_cast<int>(point);
}

bool IsLookChanged(const _stGraphSetting& working, const _stGraphSetting& stored) {
  if (working.GraphIndex != stored.GraphIndex || working.PenStyle != stored.PenStyle ||
      working.PtStyle != stored.PtStyle || working.ColorList.size() != stored.ColorList.size())
    return true;
  for (qsizetype k = 0; k < working.ColorList.size(); ++k) {
    if (working.ColorList[k].CurveColor != stored.ColorList[k].CurveColor ||
        working.ColorList[k].PtColor != stored.ColorList[k].PtColor)
      return true;
  }
  return false;
}

}  // namespace graphsetting
