/*
 * Resets, copies and looks up colours in the measurement and curve records. A reset or copy first
 * builds a complete new record, puts back the members that must survive and then assigns it whole.
 * Per-curve colour lookups grow their list on demand with default entries.
 */
#include "MeasureRecords.h"

#include <algorithm>

namespace {

template <typename T>
void GrowTo(QList<T>& list, int index, const T& filler) {
  while (list.size() <= index) list.append(filler);
}

_stCurveColorInfo& ColorEntry(_stGraphSetting& look, int index) {
  // A negative index means the selected set, and a negative selection counts as 0.
  if (index < 0) index = std::max(look.ColorSetIndex, 0);
  GrowTo(look.ColorList, index, _stCurveColorInfo{});
  return look.ColorList[index];
}

}  // namespace

void _stMeasurementCommonData::Reset() {
  _stMeasurementCommonData defaults;
  defaults.ProgramCommand = ProgramCommand;
  defaults.AuxFlag = AuxFlag;
  defaults.UnitInput = UnitInput;
  defaults.UnitDisplay = UnitDisplay;
  *this = defaults;
}

void _stMeasurementCommonData::Assign(const _stMeasurementCommonData& source, int mode) {
  if (&source == this) return;
  _stMeasurementCommonData copy = source;
  copy.ProgramCommand = ProgramCommand;
  copy.AuxFlag = AuxFlag;
  // Mode 1 takes over no sampled data; other modes share the source's pointer, so just one of the
  // two records may free it.
  if (mode == 1) {
    copy.SampledData = nullptr;
    copy.SampledDataLength = 0;
  }
  *this = copy;
}

void _stSingleCurveSetting::Reset() {
  _stSingleCurveSetting defaults;
  defaults.SrcNodeMsg = SrcNodeMsg;
  defaults.Look = Look;
  *this = defaults;
}

void _stSingleCurveSetting::SelectCurveColorInfo(int index) {
  if (index < 0) return;
  GrowTo(Look.ColorList, index, _stCurveColorInfo{});
  Look.ColorSetIndex = index;
}

_stCurveColorInfo GetCurveColorInfo(_stGraphSetting& look, int index) { return ColorEntry(look, index); }

int* GetCurveColorValuePtr(_stGraphSetting& look, int index) { return &ColorEntry(look, index).PtColor; }

void _stAllChCurveSettings::SelectColorSet(int index) {
  if (index < 0) return;
  ColorSetIndex = index;
  GrowTo(GridColor, index, std::uint32_t{0xC0C0C0});
  for (_stSingleCurveSetting& curve : Curves) curve.SelectCurveColorInfo(index);
}

// Does not grow the list to the index: one out of range falls back to entry 0. The pointer goes
// stale once GridColor grows.
std::uint32_t* GetCurveColorEntry(_stAllChCurveSettings& graph, int index) {
  if (graph.GridColor.isEmpty()) graph.GridColor.append(0xC0C0C0);
  if (index == -1) index = graph.ColorSetIndex;
  if (index < 0 || index >= graph.GridColor.size()) index = 0;
  return &graph.GridColor[index];
}
