// The circles of a circle node: each circle's two axes (a sampled channel
// or a converted time curve), its reference radius, the conversions of
// lengths to mm and back to the display unit, and the one automatic scale
// per division that all circles of the node are drawn with.

#include "graph/GraphContainerLogic.h"

#include "GraphViewRoutines.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "TextValueUtils.h"

#include <CURVCALC32/curvcalc.h>
#include <platform/numbers.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr double kMinScale = 0.001;
constexpr double kMaxScale = 999999.999;
// 0x140000 is 1,310,720 points. GetConvertData tests against it before it allocates, so each of
// its two buffers of doubles stays at or below 10 MiB.
constexpr int kMaxConvertedAxisPoints = 0x140000;

double ToDouble(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }
int ToInt(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

// The brackets are part of the match, so "[MM]" gives 0 but "mm" without brackets gives -1.
// Callers treat -1 as a column that is no length and leave its numbers alone.
int CGraphContainerLogic::GetLengthUnitKind(const QString& unit) {
  const QString u = unit.toLower();
  if (u == QStringLiteral("[mm]") || u == QStringLiteral("[um]")) return 0;
  if (u == QStringLiteral("[inch]") || u == QStringLiteral("[minch]")) return 1;
  return -1;
}

int CGraphContainerLogic::CircleCount() const {
  const int nodeType = m_pNode->GetNodeType();
  if (nodeType == 101 || nodeType == 121) return m_pNode->GetCurveCount(m_nCurveChangeType);
  // Column 0 is left out and the rest are taken in pairs: 5 columns give (5 - 1) / 2 = 2 circles,
  // 3 give 1. With no columns, -1 / 2 truncates to 0, so the count does not go negative.
  return std::min((static_cast<int>(m_arrCurveSrcData.size()) - 1) / 2, 2);
}

// The settings are stored as text, and some of them hold one value per circle joined by "@@".
// Those go through itemOf, while the division and the deviation factor are single values shared by
// the circles. Lengths are still in their original units here; ChangeCurveScaleSettingToMM has to
// run afterwards.
void CGraphContainerLogic::FillCircleInput(_stConvertData& input, const _stCurveScaleSetting& scale, int circle,
                                           int autoFlag, double radius) const {
  const int nodeType = m_pNode->GetNodeType();
  // Circle measurements and their compare nodes keep one item for all circles.
  const int item = nodeType == 101 || nodeType == 121 ? 0 : circle;
  const auto itemOf = [item](const QString& text) { return GetSplitItem(text, QStringLiteral("@@"), item); };
  input.autoDivision = static_cast<std::uint32_t>(autoFlag);
  input.deviationDivision = static_cast<std::uint32_t>(ToInt(scale.RoundRcompesation));
  input.angleWindow = ToDouble(itemOf(scale.RoundProtrusion));
  input.refRadius = radius;
  input.plotRadius = 14.0;  // the reference circle lies 14 divisions from the centre
  input.offsetReset = static_cast<std::uint32_t>(ToInt(itemOf(scale.RoundAutoCenter)));
  input.division = ToDouble(scale.RoundDiv);
  input.offsetX = ToDouble(itemOf(scale.RoundXCenter));
  input.offsetY = ToDouble(itemOf(scale.RoundYCenter));
}

// For node types 101 and 121 the number comes from the curve setting and may carry the 0x8000 mark
// that GetRoundCurveData tests. For type 102 it is computed: axes 0 and 1 of circle 0 are channels
// 0 and 1, those of circle 1 are channels 2 and 3.
int CGraphContainerLogic::GetRoundCurveUIChannelNo(int circle, int axis) const {
  if (!m_pNode || circle < 0 || axis < 0 || axis > 2) return -1;
  const int nodeType = m_pNode->GetNodeType();
  if (nodeType == 101 || nodeType == 121) {
    const _stSingleCurveSetting* curve = m_pNode->GetCurveSetting(circle, m_nCurveChangeType);
    if (!curve) return -1;
    return axis == 0 ? curve->ChannelNo1 : axis == 1 ? curve->ChannelNo2 : curve->ChannelNo3;
  }
  if (nodeType == 102 && circle < 2) return 2 * circle + axis;
  return -1;
}

// A negative result means that no radius could be found, and CommonCircleScale skips such a
// circle. Other node types get 0, which is not skipped.
double CGraphContainerLogic::GetRoundRefRadius(int nodeType, int circle) const {
  if (!m_pNode) return -1.0;
  if (nodeType == 101 || nodeType == 121) {
    QString radius;
    if (!m_pNode->GetOneCurveSettingInAllCurveSettings(circle, radius)) return -1.0;
    return ToDouble(radius);
  }
  if (nodeType == 102) {
    const _stCircleFlatInfo* plane = m_pNode->GetCircleFlatInfo();
    return plane ? ToDouble(plane->ArcRadius) : -1.0;
  }
  return 0.0;
}

int CGraphContainerLogic::GetRoundCurveData(int circle, _stCurveSrcData& x, _stCurveSrcData& y) {
  return GetRoundCurveData(circle, 0, x) == 1 && GetRoundCurveData(circle, 1, y) == 1 ? 1 : 0;
}

int CGraphContainerLogic::GetRoundCurveData(int circle, int axis, _stCurveSrcData& out) {
  if (!m_pNode || axis < 0 || axis > 1) return 0;
  const _stNodeMsg identity = m_pNode->GetNodeType() == 121 ? m_pNode->GetNodeMsg(circle, m_nCurveChangeType) : _stNodeMsg{};
  const int channel = GetRoundCurveUIChannelNo(circle, axis);
  if (channel < 0) return 0;
  // GetConvertData takes the identity by non-const reference, so it works on a copy.
  _stNodeMsg copy = identity;
  // Bit 0x8000 marks a converted time curve and the low 15 bits are its index: 0x8003 means curve
  // 3. Without the bit the number is a sampled channel.
  const int ok = (channel & 0x8000) ? GetConvertData(channel & 0x7FFF, axis, copy, out)
                                    : SetCurveReserve(identity, channel, &out, 2, axis);
  if (ok != 1) return 0;
  // Each axis keeps a buffer of its own: fetching the other axis (whose
  // conversion may reserve inputs of its own) never overwrites it.
  if (!(channel & 0x8000)) {
    std::vector<double>& slot = m_ReserveSlots[static_cast<std::size_t>(axis)];
    // The swap moves the samples without copying them, and the pointer is then taken from the new
    // owner. It stays valid until the same axis is fetched again, so a caller must finish with one
    // circle before asking for the next.
    m_CircleAxes[axis].swap(slot);
    out.pValue = m_CircleAxes[axis].data();
  }
  return 1;
}

// Runs a time curve through DealCurve and hands out its Y values as one circle axis. The result
// lives in m_CircleAxes[axis], not in the caller's structure. The horizontal values serve the
// conversion alone and are dropped on return.
int CGraphContainerLogic::GetConvertData(int curve, int axis, _stNodeMsg& identity, _stCurveSrcData& out) {
  if (!m_pNode || axis < 0 || axis > 1) return 0;
  const bool own = m_pNode->GetCompareNodeCount() == 0;
  _stSingleCurveSetting* setting =
      own ? m_pNode->GetCurveSetting(curve, kCurveTypeTime) : m_pNode->GetCompareTimeCurveSetting(identity, curve);
  if (!setting) return 0;
  int timeColumn = 0;
  const int c = GetCurveSrcDataIndex(curve, 0, kCurveTypeTime, &timeColumn, own ? nullptr : &identity);
  const int sources = static_cast<int>(m_arrCurveSrcData.size());
  if (c <= 0 || c >= sources) return 0;
  const _stCurveSrcData* time = GetCurveSrcData(timeColumn);
  const _stCurveSrcData* data = GetCurveSrcData(c);
  if (!time || !data) return 0;
  // The longer of the two columns sets the length. The 0 in the list keeps a negative count from
  // becoming a huge size, and a length of 0 is refused below.
  int e = std::max({time->nCount, data->nCount, 0});
  if (setting->DealType == kDealArbitraryCalculation) e = std::max(e, GetArbitraryDataCalcDataLength(*setting));
  if (e > kMaxConvertedAxisPoints || e <= 0) return 0;
  try {
    std::vector<double> hori(static_cast<std::size_t>(e));
    FillHorizontalValues(*time, m_dSamplingPeriod, hori.data(), e);
    std::vector<double>& vert = m_CircleAxes[axis];
    vert.assign(static_cast<std::size_t>(e), 0.0);
    _stCurveDrawData draw;
    draw.pXData = hori.data();
    draw.pYData = vert.data();
    draw.nCount = e;
    draw.strName = time->strName;
    draw.strUnit = data->strName;
    const long failed = DealCurve(*setting, &draw, -1);
    // A conversion that brings arrays of its own (a path) is no circle axis.
    const bool replaced = draw.pXData != hori.data() || draw.pYData != vert.data();
    // Arrays put in by DealCurve belong to this method and must be deleted here. X and Y are
    // compared separately because one may be replaced while the other still points into a vector,
    // which must not be deleted.
    if (replaced) {
      if (draw.pXData != hori.data()) delete[] draw.pXData;
      if (draw.pYData != vert.data()) delete[] draw.pYData;
      return 0;
    }
    if (failed || draw.nCount < 1 || draw.nCount > e) return 0;
    // A shorter result is filled up with its last value: with e = 5 and nCount = 3, places 3 and 4
    // repeat place 2. The check above guarantees at least one value, so k - 1 is a valid index.
    for (int k = draw.nCount; k < e; ++k) vert[static_cast<std::size_t>(k)] = vert[static_cast<std::size_t>(k) - 1];
    // The full length is restored before the unit conversion, so the count given to it covers the
    // repeated values too.
    draw.nCount = e;
    if (own) DealCurveUnit(*setting, &draw);
    else DealCompareCurveUnit(*setting, &draw, CompareCurveOf(identity, setting->ChannelNo1));
    QString unit = draw.strUnit;
    // Brackets are taken off and put back, so "mm" and "[mm]" both end as "[mm]", the form
    // GetLengthUnitKind recognises. An empty unit stays empty.
    unit.remove(u'[').remove(u']');
    if (!unit.isEmpty()) unit = QLatin1Char('[') + unit + QLatin1Char(']');
    out.pValue = vert.data();
    out.nCount = e;
    out.strName = unit;
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void CGraphContainerLogic::ChangeCurveDataUnitToMM(_stCurveSrcData& column) {
  if (GetLengthUnitKind(column.strName) != 1) return;
  column.strName = column.strName.toLower() == QStringLiteral("[inch]") ? QStringLiteral("[mm]") : QStringLiteral("[um]");
  ScaleValues(25.4, column.pValue, column.nCount);
}

// Two different units are at work: the division and the centre offsets follow the display unit,
// the reference radius follows the input unit of the node. An imperial display with metric input
// therefore converts the first three and leaves the radius.
void CGraphContainerLogic::ChangeCurveScaleSettingToMM(_stConvertData& input, const _stNodeMsg& identity) const {
  if (GetDisplayUnit() == 1) {
    input.division *= 25.4;
    input.offsetX *= 25.4;
    input.offsetY *= 25.4;
  }
  if (!m_pNode) return;
  _stUnitInfo units;
  m_pNode->GetUnitSettingInfo(units, IsUnsetNodeMsg(identity) ? nullptr : &identity);
  if (units.InputUnit == 1) input.refRadius *= 25.4;
}

// Undoes the mm conversion for the results when the display is imperial. Columns whose unit is no
// length were not converted on the way in, so their results must not be divided on the way out.
void CGraphContainerLogic::ChangeRoundDataToDisplayUnit(const QString& xUnit, _stConvertedResult& output) const {
  if (GetDisplayUnit() != 1 || GetLengthUnitKind(xUnit) == -1) return;
  const double f = 1 / 25.4;
  output.division *= f;
  output.radiusError *= f;
  output.roundness *= f;
  output.zoneSpread *= f;
  output.centerX *= f;
  output.centerY *= f;
}

void CGraphContainerLogic::ReviseDecimalStr(QString& text) const {
  // Without this test the zeros of a whole number would be cut, turning "100" into "1". With a
  // point, "2.500" becomes "2.5" and "3.000" becomes "3".
  if (!text.contains(u'.')) return;
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
}

// Converts each readable circle separately and returns the largest division, so that the circle
// with the largest need sets the scale for the others. The caller must have checked m_pNode, which
// is used here without a test.
double CGraphContainerLogic::CommonCircleScale(int autoFlag, bool* interrupted) {
  if (interrupted) *interrupted = false;
  std::vector<double> scales;
  const _stCurveScaleSetting scale = m_pNode->GetCurveRoundCoordinateSetting();
  const int nodeType = m_pNode->GetNodeType();
  const int circles = CircleCount();
  try {
    for (int n = 0; n < circles; ++n) {
      const _stNodeMsg identity = nodeType == 121 ? m_pNode->GetNodeMsg(n, m_nCurveChangeType) : _stNodeMsg{};
      _stCurveSrcData x, y;
      // A circle without data adds no entry at all, unlike a failed conversion, which adds 0.
      if (!GetRoundCurveData(n, x, y)) continue;
      const double radius = GetRoundRefRadius(nodeType, n);
      if (radius < 0) continue;
      ChangeCurveDataUnitToMM(x);
      ChangeCurveDataUnitToMM(y);
      // As many points as the shorter axis: Y is never read past its end.
      const int count = std::max(std::min(x.nCount, y.nCount), 0);
      _stConvertData input{};
      input.x = x.pValue;
      input.y = y.pValue;
      input.count = count;
      FillCircleInput(input, scale, n, autoFlag, radius);
      ChangeCurveScaleSettingToMM(input, identity);
      // At least one element is kept, so the output pointers refer to real storage even when count
      // is 0.
      std::vector<double> ox(static_cast<std::size_t>(std::max(count, 1))), oy(ox.size());
      _stConvertedResult output{};
      output.x = ox.data();
      output.y = oy.data();
      output.division = 0.0;
      // A failed conversion leaves 0, which takes part in the maximum.
      if (count > 0) grphConvertCircularError(&input, &output);
      ChangeRoundDataToDisplayUnit(x.strName, output);
      scales.push_back(output.division);
    }
  } catch (const std::exception& error) {
    // The scales gathered before the exception still give a return value, so the interrupted flag
    // is what tells a caller that the maximum may be incomplete.
    m_strParseWarning = QString::fromLocal8Bit(error.what()).left(255);
    if (interrupted) *interrupted = true;
  }
  // If each circle gave 0, the result is 0.001, so the scale does not become zero.
  return std::clamp(GetArrayMaxValue(scales), kMinScale, kMaxScale);
}

double CGraphContainerLogic::GetRoundCurveInitScale() {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!m_pNode || !window || !window->HasCurveCtrl()) return kMinScale;
  return CommonCircleScale(1, nullptr);
}

// Works out the common scale, stores it as a fixed division, rebuilds the drawing and switches the
// automatic flag on again. An interrupted calculation returns before any setting is touched.
int CGraphContainerLogic::RebuildRoundCurveDrawData() {
  IGraphWindow* window = GetFirstGraphWindow();
  if (!m_pNode || !window || !window->HasCurveCtrl()) return 0;
  bool interrupted = false;
  const double common = CommonCircleScale(1, &interrupted);
  if (interrupted) return 0;
  const _stCurveScaleSetting before = m_pNode->GetCurveRoundCoordinateSetting();
  _stCurveScaleSetting scale = before;
  // Three decimals are enough to keep the lower limit of 0.001 from being written as 0.
  QString text = QString::fromStdString(platform::FormatC("%.3f", common));
  ReviseDecimalStr(text);
  scale.RoundDiv = text;
  // The flag is off while ResetRoundCurveDrawData runs, so the rebuild sees the common division as
  // a fixed setting.
  scale.RoundAutoScaling = 0;
  m_pNode->SetCurveRoundCoordinateSetting(scale);
  if (ResetRoundCurveDrawData() != 1) {
    // The user's setting, automatic flag included, is not lost to a failed rebuild.
    _stCurveScaleSetting kept = before;
    m_pNode->SetCurveRoundCoordinateSetting(kept);
    return 0;
  }
  // The setting is read again, so whatever the rebuild stored in it is kept and just the flag is
  // changed.
  scale = m_pNode->GetCurveRoundCoordinateSetting();
  scale.RoundAutoScaling = 1;
  m_pNode->SetCurveRoundCoordinateSetting(scale);
  return 1;
}
