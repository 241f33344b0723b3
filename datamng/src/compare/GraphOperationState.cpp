// What the user last did in a node's graph: the graph-operation state, the
// zoom and scale fields of the curves, the selected and shown curves, and
// how a compare node keeps its compared nodes' curves in step.

#include "KYR2ViewOneTimeAdjustData.h"

#include <cmath>
#include <limits>

namespace {

// An absolute tolerance of about 2.2e-16, so rates and offsets count as equal only when they are
// practically identical. Divisions get the coarser 0.001: 0.5 and 0.5005 are the same division.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kXDivTolerance = 0.001;

// The comparison is strict, so a difference equal to the tolerance is no change. A NaN on either
// side also gives false.
bool Differs(double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; }

// The clear operation of the state: measurement, lines and areas to their
// defaults; the auxiliary-line edit part, the radius state and setting and
// the area rectangle keep their values.
void ClearGraphicOperation(_stGraphicOperation& state) {
  // The defaults come from a newly built state, so a changed default in the struct takes effect
  // here without an edit. A new field, however, is cleared only if it is added to this list.
  const _stGraphicOperation fresh;
  state.MeasureState = fresh.MeasureState;
  state.FirstPoint = fresh.FirstPoint;
  state.SecondPoint = fresh.SecondPoint;
  state.HoverPoint = fresh.HoverPoint;
  state.nActivePoint = fresh.nActivePoint;
  state.AuxCrossLines.clear();
  state.AuxLines.clear();
  state.RadiusRects.clear();
  state.RadiusSpare.clear();
  state.nCurveConvert = fresh.nCurveConvert;
  state.nAreaStart = fresh.nAreaStart;
  state.nAreaEnd = fresh.nAreaEnd;
  state.nAreaFrameSides = fresh.nAreaFrameSides;
  state.nAreaState = fresh.nAreaState;
  state.nAreaSync = fresh.nAreaSync;
}

}  // namespace

// ---- Graph-operation state --------------------------------------------------

void CKYR2ViewOneTimeAdjustData::SaveGraphicOperation(const _stGraphicOperation* state) {
  if (!state) return;
  ClearGraphicOperation(m_GraphicOperation);
  // The assignment also replaces the parts that the clear operation keeps, so the saved state is
  // taken over whole.
  m_GraphicOperation = *state;
}

void CKYR2ViewOneTimeAdjustData::InitGraphicOperation() { ClearGraphicOperation(m_GraphicOperation); }

void CKYR2ViewOneTimeAdjustData::SetGraphicOperation(const CKYR2ViewOneTimeAdjustData* other) {
  if (!other) return;
  // An empty key list means this is the first compared node, whose coordinate setting and state
  // are taken over whole. The call therefore has to come before the node's key is added to the
  // list.
  if (m_arrCompareKeyList.isEmpty()) {
    m_RandomTrackCoorSetting = other->m_RandomTrackCoorSetting;
    m_GraphicOperation = other->m_GraphicOperation;
    return;
  }
  // A later compared node: the areas stay, the measurement starts anew.
  m_GraphicOperation.nAreaStart = -1;
  m_GraphicOperation.nAreaEnd = -1;
  for (int& side : m_GraphicOperation.rcArea) side = -1;
  m_GraphicOperation.nAreaFrameSides = 0;
  m_GraphicOperation.nAreaState = 0;
}

// ---- Zoom and scale ---------------------------------------------------------

double CKYR2ViewOneTimeAdjustData::GetXDivValue() const {
  return m_TimeCurveSettings.Curves.isEmpty() ? 0.0 : m_TimeCurveSettings.Curves.first().Xdiv;
}

// Compares position by position up to the shorter of the curve list and XRates, and stops at the
// first difference. An empty XRates therefore always means unchanged.
int CKYR2ViewOneTimeAdjustData::IsCurveZoomScaleChanged(const _stAllCurveSetting* zoom, int curveType) {
  const _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!zoom || !set) return 0;
  // For the other curve types a different Xdiv alone isn't a change, so SaveCurveZoomScale then
  // returns 0 and leaves the curves as they are.
  const bool checkXDiv = curveType == CURVE_TIME || curveType == CURVE_RANDOM_ERROR;
  for (int i = 0; i < set->Curves.size() && i < zoom->XRates.size(); ++i) {
    const _stSingleCurveSetting& c = set->Curves[i];
    // A list shorter than XRates reads as 0.0 here, whereas SaveCurveZoomScale keeps the curve's
    // own value for the missing entry.
    const auto at = [i](const QList<double>& list) { return i < list.size() ? list[i] : 0.0; };
    if (Differs(c.XRate, at(zoom->XRates), kEpsilon) || Differs(c.YRate, at(zoom->YRates), kEpsilon) ||
        Differs(c.YOffRate, at(zoom->YOffsets), kEpsilon) || Differs(c.XOffRate, at(zoom->XOffsets), kEpsilon) ||
        (checkXDiv && Differs(c.Xdiv, at(zoom->XDivValues), kXDivTolerance))) {
      return 1;
    }
  }
  return 0;
}

int CKYR2ViewOneTimeAdjustData::SaveCurveZoomScale(const _stAllCurveSetting* zoom, int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!zoom || !set) return 0;
  // The selected area is stored before the change test, so it is taken over even when the method
  // returns 0. The result speaks only of the curve scales.
  set->AreaSelStart = zoom->dAreaStartX;
  set->AreaSelEnd = zoom->dAreaEndX;
  if (!IsCurveZoomScaleChanged(zoom, curveType)) return 0;
  for (int i = 0; i < set->Curves.size() && i < zoom->XRates.size(); ++i) {
    _stSingleCurveSetting& c = set->Curves[i];
    const auto at = [i](const QList<double>& list, double keep) { return i < list.size() ? list[i] : keep; };
    c.XRate = at(zoom->XRates, c.XRate);
    c.YRate = at(zoom->YRates, c.YRate);
    c.YOffRate = at(zoom->YOffsets, c.YOffRate);
    c.XOffRate = at(zoom->XOffsets, c.XOffRate);
    c.Xdiv = at(zoom->XDivValues, c.Xdiv);
  }
  UpdateMapZoomScale(zoom);
  return 1;
}

// The zoom lists are numbered over all compared nodes in key-list order. With nodes of 2 and 3
// curves, the second node's first curve takes entry 2. Only YRate, XOffRate and Xdiv go into the
// records; XRate and YOffRate stay as they are there.
void CKYR2ViewOneTimeAdjustData::UpdateMapZoomScale(const _stAllCurveSetting* zoom) {
  if (!zoom || m_arrCompareKeyList.isEmpty()) return;
  qsizetype offset = 0;
  for (int key : std::as_const(m_arrCompareKeyList)) {
    auto it = m_mapCompare.find(key);
    if (it == m_mapCompare.end()) continue;
    QList<_stSingleCurveSetting>& curves = it->TimeSettings.Curves;
    for (qsizetype k = 0; k < curves.size() && offset + k < zoom->YRates.size(); ++k) {
      const qsizetype at = offset + k;
      curves[k].YRate = zoom->YRates[at];
      if (at < zoom->XOffsets.size()) curves[k].XOffRate = zoom->XOffsets[at];
      if (at < zoom->XDivValues.size()) curves[k].Xdiv = zoom->XDivValues[at];
    }
    // Advances by the node's full curve count, even when the loop ended early because YRates ran
    // out, so later nodes can't pick up entries that belong to this one.
    offset += curves.size();
  }
}

// Lines up the time curves of two or more compared nodes: Y offsets go to 0, and later nodes take
// the X offset and division of the first node found in the map.
void CKYR2ViewOneTimeAdjustData::SetCurveOffSet() {
  if (m_arrCompareKeyList.size() < 2) return;
  double xOff = 0.0;
  double xDiv = 0.0;
  bool first = true;
  for (int key : std::as_const(m_arrCompareKeyList)) {
    auto it = m_mapCompare.find(key);
    if (it == m_mapCompare.end()) continue;
    for (_stSingleCurveSetting& curve : it->TimeSettings.Curves) {
      curve.YOffRate = 0.0;
      // The first node's curves keep their own X values, and its last curve supplies the shared
      // ones: with X offsets 0.1 and 0.2 there, the curves of later nodes get 0.2.
      if (first) {
        xOff = curve.XOffRate;
        xDiv = curve.Xdiv;
      } else {
        curve.XOffRate = xOff;
        curve.Xdiv = xDiv;
      }
    }
    first = false;
  }
}

void CKYR2ViewOneTimeAdjustData::SetCurveSameDiv(int curveType, int value) {
  if (_stAllChCurveSettings* set = GetCurveSettings(curveType)) {
    for (_stSingleCurveSetting& curve : set->Curves) curve.SameXYDiv = value;
  }
}

void CKYR2ViewOneTimeAdjustData::SetCurveAutoScale(int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set || set->Curves.isEmpty()) return;
  // SameXYDiv is set on the whole set in any case. The rates and offsets go back to 1 and 0 only
  // when the first curve's Ydiv is zero; a fixed division there keeps them.
  SetCurveSameDiv(curveType, 1);
  if (std::fabs(set->Curves.first().Ydiv) > kEpsilon) return;
  for (_stSingleCurveSetting& curve : set->Curves) {
    curve.XOffRate = 0.0;
    curve.YOffRate = 0.0;
    curve.XRate = 1.0;
    curve.YRate = 1.0;
  }
}

// flags is a bit mask: 1 for XRate, 2 for YRate, 4 for XOffRate, 8 for YOffRate. A value of 5
// resets XRate to 1 and XOffRate to 0. As in SetCurveAutoScale, a nonzero Ydiv of the first curve
// blocks the reset for the whole set.
void CKYR2ViewOneTimeAdjustData::ResetCurveSettingInfo(int curveType, int flags) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set || set->Curves.isEmpty() || std::fabs(set->Curves.first().Ydiv) > kEpsilon) return;
  for (_stSingleCurveSetting& curve : set->Curves) {
    if (flags & 4) curve.XOffRate = 0.0;
    if (flags & 8) curve.YOffRate = 0.0;
    if (flags & 1) curve.XRate = 1.0;
    if (flags & 2) curve.YRate = 1.0;
  }
}

void CKYR2ViewOneTimeAdjustData::GetCurveRandomErrCoordinateSetting(_stErrCurveScaleSetting& setting) const {
  // Without an error curve the caller's setting keeps the values it came with.
  if (m_RandomErrorCurveSettings.Curves.isEmpty()) return;
  setting.AutoScaling = m_RandomErrorCurveSettings.Curves.first().AutoScaling;
  setting.Division = m_RandomErrorCurveSettings.Curves.first().Xdiv;
}

void CKYR2ViewOneTimeAdjustData::SetCurveRandomErrCoordinateSetting(_stErrCurveScaleSetting setting) {
  // Without a random-error curve there is nothing to hold the scale.
  if (m_RandomErrorCurveSettings.Curves.isEmpty()) return;
  _stSingleCurveSetting& first = m_RandomErrorCurveSettings.Curves.first();
  // One division serves both axes, which is why the getter can read Xdiv alone. Only the first
  // curve holds the scale; the others aren't touched.
  first.Xdiv = setting.Division;
  first.Ydiv = setting.Division;
  first.AutoScaling = setting.AutoScaling;
}

int CKYR2ViewOneTimeAdjustData::IsHadErrCurve(int curveType) {
  const _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set) return 0;
  for (const _stSingleCurveSetting& curve : set->Curves) {
    if (curve.CurveAux2 == 1) return 1;
  }
  return 0;
}

// ---- Selection and shown curves ---------------------------------------------

void CKYR2ViewOneTimeAdjustData::SetCurCurveSelectStatus(int index, int curveType) {
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  // An index out of range leaves the present selection alone, so passing -1 doesn't clear it.
  if (!set || index < 0 || index >= set->Curves.size()) return;
  for (int i = 0; i < set->Curves.size(); ++i) set->Curves[i].CurveAux1 = i == index ? 1 : 0;
  UpdateCompareNodeSelectCurve(index);
}

int CKYR2ViewOneTimeAdjustData::GetCurSelectCurve(int curveType) {
  const _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set) return -1;
  for (int i = 0; i < set->Curves.size(); ++i) {
    if (set->Curves[i].CurveAux1 == 1) return i;
  }
  return -1;
}

// index counts through the curves of all compared nodes in key-list order: with nodes of 2 and 3
// curves, index 3 is the second node's curve 1. The loop runs to the end even after the hit,
// because every other curve has to lose its mark.
void CKYR2ViewOneTimeAdjustData::UpdateCompareNodeSelectCurve(int index) {
  int running = 0;
  for (int key : std::as_const(m_arrCompareKeyList)) {
    auto it = m_mapCompare.find(key);
    if (it == m_mapCompare.end()) continue;
    _stAllChCurveSettings& set = m_nNodeType == kNodeCompareTime ? it->TimeSettings : it->RandomTrackSettings;
    for (_stSingleCurveSetting& curve : set.Curves) curve.CurveAux1 = running++ == index ? 1 : 0;
  }
}

void CKYR2ViewOneTimeAdjustData::UpdateCurveShow(int index, int shown) {
  // Relies on the compare kinds lying next to each other in the enumeration, from
  // kNodeCompareRandomPath to kNodeCompareCircle.
  if (m_nNodeType < kNodeCompareRandomPath || m_nNodeType > kNodeCompareCircle) return;
  int running = 0;
  for (int key : std::as_const(m_arrCompareKeyList)) {
    auto it = m_mapCompare.find(key);
    if (it == m_mapCompare.end()) continue;
    _stAllChCurveSettings& set = m_nNodeType == kNodeCompareTime ? it->TimeSettings : it->RandomTrackSettings;
    for (_stSingleCurveSetting& curve : set.Curves) {
      // Uses the same running number as the selection, but stops at the hit, since the shown state
      // of the other curves must not change.
      if (running++ == index) {
        curve.CurveIsShow = shown;
        return;
      }
    }
  }
}

// Places with key -1 are left out, so a position in out may differ from the key-list position:
// keys 5, -1, 7 give two entries, with key 7 at position 1.
void CKYR2ViewOneTimeAdjustData::GetCompareNodeMsg(QList<_stNodeMsg>& out) const {
  out.clear();
  for (int key : m_arrCompareKeyList) {
    if (key != -1) out.append(ChangeKeyToNodeInfo(key));
  }
}
