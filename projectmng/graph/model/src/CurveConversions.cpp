// The conversions of a curve's source channels into its vertical values,
// with the node's own sampling tick count.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"

#include <CURVCALC32/curvcalc.h>
#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The language text that names a digital signal.
constexpr std::uint32_t kDigitalSignalText = 16216;

int ChannelOf(const _stSingleCurveSetting& setting, int j) {
  return j == 0 ? setting.ChannelNo1 : j == 1 ? setting.ChannelNo2 : setting.ChannelNo3;
}

// A value as the 32-bit pattern of its integer part (rounded up by 0.01):
// modulo 2^32, so any finite value has one; NaN and infinities give 0.
std::uint32_t BitPattern(double value) {
  const double whole = std::trunc(value + 0.01);
  // Tested before fmod, which would turn an infinity into NaN, and converting NaN to an integer is
  // undefined.
  if (!std::isfinite(whole)) return 0;
  double wrapped = std::fmod(whole, 4294967296.0);
  // fmod keeps the sign of its argument, so a negative remainder is moved up into the unsigned
  // range before the conversion.
  if (wrapped < 0) wrapped += 4294967296.0;
  return static_cast<std::uint32_t>(wrapped);
}

}  // namespace

int CGraphContainerLogic::CurveTicks(const _stSingleCurveSetting& setting) const {
  long ticks = m_nSamplingCycle;
  // A compared node has its own cycle; the container's stays as it is.
  if (m_pNode && !IsUnsetNodeMsg(setting.SrcNodeMsg)) m_pNode->SetNodeSamplingCycle(setting.SrcNodeMsg, ticks);
  return static_cast<int>(ticks);
}

// Reads the first k channels of the setting into in, which must have room for k entries, and sets
// n to the shortest count: inputs of 1000 and 998 values give 998. The conversions below read all
// inputs up to n, so a larger n would run past the shorter array. It fails when a required input
// has no values.
bool CGraphContainerLogic::ReserveInputs(const _stSingleCurveSetting& setting, int k, int slotCount,
                                         _stCurveSrcData* in, int& n) {
  n = 0;
  bool first = true;
  for (int j = 0; j < k; ++j) {
    in[j] = _stCurveSrcData();
    // Skipped before its count is looked at, so an absent third channel does not pull n down to 0;
    // its entry stays in the default state.
    if (j == 2 && setting.ChannelNo3 == -1) continue;  // the optional third input
    if (!SetCurveReserve(setting.SrcNodeMsg, ChannelOf(setting, j), &in[j], slotCount, j) || !in[j].pValue) return false;
    // Every input is read up to the shortest one.
    n = first ? in[j].nCount : std::min(n, in[j].nCount);
    first = false;
  }
  return true;
}

// Gives -1 when there is no ini file to ask, which the acceleration conversions treat as a
// failure. Text that is not a number reads as 0, the plain conversion; any positive value selects
// the Lerp variant.
int CGraphContainerLogic::GetLerpSetting() const {
  if (!m_pDataMng || !m_pDataMng->GetIniDataFile()) return -1;
  const QString text = m_pDataMng->GetIniDataFile()->GetValue(QStringLiteral("DATACONVERSION"), QStringLiteral("LERP"));
  return platform::MsvcAtoi(text.toLatin1().constData());
}

int CGraphContainerLogic::IsInchDisplayUnit() const {
  return m_pDataMng && m_pDataMng->GetUnitInfo().DisplayUnit == 1 ? 1 : 0;
}

// Chooses the conversion by the setting's deal type. A result of 0 means converted; a type without
// a conversion here gives 1. The record needs its value array beforehand, and its unit text too,
// since the velocity and acceleration conversions choose their formula by that text.
long CGraphContainerLogic::DealCurve(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int compareIndex) {
  if (!draw || !m_pNode) return 1;
  const int type = setting.DealType;
  // Imported channels convert with their import set's period.
  if (IsImportedCurve(setting)) {
    // An unset source message means the node's own data, which the import lookup expects as a null
    // identity.
    const _stNodeMsg* identity = IsUnsetNodeMsg(setting.SrcNodeMsg) ? nullptr : &setting.SrcNodeMsg;
    const double periodMs = m_pNode->GetImportPeriodms(setting.ChannelNo1, identity);
    switch (type) {
      case 18954: return DealCurveResultantVelocityFromVel(setting, draw, periodMs);
      case 18955: return DealCurveVelocity(setting, draw, periodMs, compareIndex);
      case 18956: return DealCurveAcceleration(setting, draw, periodMs);
      case 18998: return DealCurveResultantVelocity(setting, draw, periodMs);
      case 17722: return DealCurveCombinAcc(setting, draw, periodMs);
      case 17725: return DealCurveCombinAccFromPos(setting, draw, periodMs);
      // Imported channels with any other type use the same conversions as ordinary ones, as no
      // period enters into them here.
      default: break;
    }
  }
  // Sixteen consecutive types, one per bit: 18958 shows bit 0, 18960 bit 2 and 18973 bit 15.
  if (type >= 18958 && type <= 18973) return DealCurveBit(setting, draw);
  switch (type) {
    case 18952: return DealCurveNoProcess(setting, draw);
    case 18953: return DealCurveDifference(setting, draw);
    case 18954: return DealCurveResultantVelocityFromVel(setting, draw);
    case 18955: return DealCurveVelocity(setting, draw, compareIndex);
    case 18956: return DealCurveAcceleration(setting, draw);
    case 18957: return DealCurveTabError(setting, draw);
    case 18990: return DealCurveLOOKBACK(setting, draw);
    case 18996: return DealCurveRandomPath(setting, draw);
    case 18998: return DealCurveResultantVelocity(setting, draw);
    case 18999: case 19000: return DealCurveHorizontalAxisAngle(setting, draw);
    case 17682: case 17683: return DealCurveDegreeDeal(setting, draw);
    case 17722: return DealCurveCombinAcc(setting, draw);
    case 17725: return DealCurveCombinAccFromPos(setting, draw);
    case kDealArbitraryCalculation: return DealCurveArbitraryDataCalculate(setting, draw);
    default:
      // The arbitrary-path error is converted by its own builder.
      return 1;
  }
}

long CGraphContainerLogic::DealCurveNoProcess(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  // An unset source message marks a curve of the node itself; otherwise both the reverse flag and
  // the column are looked up by source and channel.
  const bool own = IsUnsetNodeMsg(setting.SrcNodeMsg);
  const int reversed = own ? m_pNode->IsChannelReserved(setting.ChannelNo1)
                           : m_pNode->IsCompareChannelReserved(setting.SrcNodeMsg, setting.ChannelNo1);
  const int index = GetCurveSrcDataIndex(setting.ChannelNo1, nullptr, own ? nullptr : &setting.SrcNodeMsg);
  const _stCurveSrcData* column = index >= 1 ? GetCurveSrcData(index) : nullptr;
  if (!column || !draw->pYData) return 2;
  // The caller made room for at least the column's count.
  const int count = std::max(column->nCount, 0);
  if (count > 0) std::memcpy(draw->pYData, column->pValue, sizeof(double) * static_cast<std::size_t>(count));
  draw->nCount = count;
  // A digital signal (its name holds the signal text) shows 0 and 1 only.
  const QString digital = QString::fromStdString(lang::LoadString(kDigitalSignalText));
  // The empty check matters because contains is true for an empty text, which would treat every
  // channel as digital when the language text is missing.
  if (!digital.isEmpty() && m_pNode->GetCalcDataName(setting.ChannelNo1, 0).contains(digital)) {
    constexpr double kEps = 2.220446e-16;
    for (int i = 0; i < count; ++i) {
      const double v = draw->pYData[i];
      // Anything that is neither 0 nor 1 becomes 0, so 0.5 and 2 both show as 0.
      if (std::fabs(v) > kEps && std::fabs(v - 1) > kEps) draw->pYData[i] = 0;
    }
  }
  // Has to follow the digital step: a reversed 1 is -1, which that step would set to 0.
  if (reversed == 1)
    for (int i = 0; i < count; ++i) draw->pYData[i] = -draw->pYData[i];
  return 0;
}

long CGraphContainerLogic::DealCurveDifference(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[2];
  int n = 0;
  if (!ReserveInputs(setting, 2, 2, in, n)) return 2;
  // Both factors start at 1, the value they keep if parsing the scale text sets nothing.
  double a = 1, b = 1;
  ParseScale(setting.Scale, a, b);
  // Zero, negative and tiny factors are refused.
  if (!draw->pYData || a < 1e-8 || b < 1e-8) return 2;
  return grphConvertDifference(in[0].pValue, in[1].pValue, n, a, b, draw->pYData, &draw->nCount);
}

// The formula follows the unit text in the draw record, which must be set before. Length units
// convert without the spindle flag; degrees pass it as 1 when the channel name starts with S. Any
// other unit gives 1, not converted.
long CGraphContainerLogic::DealCurveVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int compareIndex) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[1];
  int n = 0;
  if (!ReserveInputs(setting, 1, 1, in, n) || !draw->pYData) return 2;
  const int ticks = CurveTicks(setting);
  const QString& unit = draw->strUnit;
  if (unit.contains(QStringLiteral("[mm]")) || unit.contains(QStringLiteral("[inch]")) ||
      unit.contains(QStringLiteral("[minch]")))
    return grphConvertVelocity(in[0].pValue, n, ticks, draw->pYData, &draw->nCount, 0);
  if (!unit.contains(QStringLiteral("[deg]"))) return 1;
  // In a time compare node the name is found by the curve's compare index, since the channel
  // number does not tell which compared node it belongs to.
  const QString text = m_pNode->GetNodeType() == 120 ? m_pNode->GetCompareDataStr(compareIndex, 0, 0)
                                                     : m_pNode->GetChannelDispStr(setting.ChannelNo1, 1);
  const int spindle = text.startsWith(u'S') ? 1 : 0;
  return grphConvertVelocity(in[0].pValue, n, ticks, draw->pYData, &draw->nCount, spindle);
}

long CGraphContainerLogic::DealCurveAcceleration(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[1];
  int n = 0;
  if (!ReserveInputs(setting, 1, 1, in, n) || !draw->pYData) return 2;
  const int ticks = CurveTicks(setting);
  const int lerp = GetLerpSetting();
  // Checked before the unit is, so without an ini file even the position units, which do not use
  // the setting, fail.
  if (lerp < 0) return 2;
  // The unit must match exactly here, brackets included, while the velocity conversion searches
  // for it within the text.
  const QString& unit = draw->strUnit;
  double* values = in[0].pValue;
  double* out = draw->pYData;
  int* count = &draw->nCount;
  if (unit == QStringLiteral("[mm/min]") || unit == QStringLiteral("[minch/min]") || unit == QStringLiteral("[inch/min]")) {
    // inch/min to minch/min, so that the result is in inch/s2; the input
    // copy is the logic's own.
    if (unit == QStringLiteral("[inch/min]")) ScaleValues(1000, values, n);
    return lerp ? grphConvertAccelerationLerp(values, n, ticks, out, count)
                : grphConvertAcceleration(values, n, ticks, out, count);
  }
  // For velocity inputs the Lerp setting picks between two functions per unit group.
  if (unit == QStringLiteral("[deg/min]"))
    return lerp ? grphConvertAccelerationLerpFromVelForDeg(values, n, ticks, out, count)
                : grphConvertAccelerationFromVelForDeg(values, n, ticks, out, count);
  if (unit == QStringLiteral("[r/min]"))
    return lerp ? grphConvertAccelerationLerpFromVelForRpm(values, n, ticks, out, count)
                : grphConvertAccelerationFromVelForRpm(values, n, ticks, out, count);
  // Position inputs have a single conversion from distance each, so the Lerp setting plays no
  // part.
  if (unit == QStringLiteral("[mm]") || unit == QStringLiteral("[minch]"))
    return grphConvertAccelerationFromDist(values, n, ticks, out, count);
  if (unit == QStringLiteral("[deg]")) return grphConvertAccelerationFromDistForDeg(values, n, ticks, out, count);
  if (unit == QStringLiteral("[inch]")) return grphConvertAccelerationFromDistForMm(values, n, ticks, out, count);
  // A unit outside the lists is an error and leaves the record's values unwritten.
  return 2;
}

long CGraphContainerLogic::DealCurveResultantVelocityFromVel(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[3];
  int n = 0;
  if (!ReserveInputs(setting, 3, 3, in, n) || !draw->pYData) return 2;
  // With no third channel the count comes from the first two inputs, and the third pointer is that
  // of the default entry.
  return grphConvertResultantVelocityFromVel(in[0].pValue, in[1].pValue, in[2].pValue, n, CurveTicks(setting),
                                             draw->pYData, &draw->nCount);
}

long CGraphContainerLogic::DealCurveResultantVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[3];
  int n = 0;
  if (!ReserveInputs(setting, 3, 3, in, n) || !draw->pYData) return 2;
  return grphConvertResultantVelocity(in[0].pValue, in[1].pValue, in[2].pValue, n, CurveTicks(setting), draw->pYData,
                                      &draw->nCount);
}

long CGraphContainerLogic::DealCurveLOOKBACK(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[1];
  int n = 0;
  if (!ReserveInputs(setting, 1, 1, in, n) || !draw->pYData) return 2;
  // Stays 0 if parsing the scale text sets no length.
  double length = 0;
  PareLoopBack(setting.Scale, length);
  return grphConvertLoopBack(in[0].pValue, n, length, draw->pYData, &draw->nCount);
}

long CGraphContainerLogic::DealCurveBit(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  const bool own = IsUnsetNodeMsg(setting.SrcNodeMsg);
  const int index = GetCurveSrcDataIndex(setting.ChannelNo1, nullptr, own ? nullptr : &setting.SrcNodeMsg);
  const _stCurveSrcData* column = index >= 1 ? GetCurveSrcData(index) : nullptr;
  if (!column || !draw->pYData) return 2;
  const int n = std::max(column->nCount, 0);
  // The output starts as zeros and is read up to n below, so an element the conversion leaves
  // alone shows as 0.
  std::vector<std::uint32_t> input(static_cast<std::size_t>(n)), output(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) input[static_cast<std::size_t>(i)] = BitPattern(column->pValue[i]);
  int count = 0;
  // The type's distance from 18958 is the bit number.
  grphConvertBit(input.data(), n, setting.DealType - 18958, output.data(), &count);
  const int reversed = own ? m_pNode->IsChannelReserved(setting.ChannelNo1)
                           : m_pNode->IsCompareChannelReserved(setting.SrcNodeMsg, setting.ChannelNo1);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t bit = output[static_cast<std::size_t>(i)];
    // The curve shows 0 or 1 whatever else the conversion returns; a reversed channel shows -1 in
    // place of 1.
    const double value = bit == 1 ? 1.0 : 0.0;
    draw->pYData[i] = reversed == 1 ? -value : value;
  }
  draw->nCount = n;
  return 0;
}

// The difference of two channels with the first scaled by 360 / pitch, then shifted by its own
// first value. Without a record or node it gives -1, where the other conversions give 1.
long CGraphContainerLogic::DealCurveTabError(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return -1;
  _stCurveSrcData in[2];
  int n = 0;
  if (!ReserveInputs(setting, 2, 2, in, n) || !draw->pYData) return 2;
  const double pitch = platform::wtof(reinterpret_cast<const char16_t*>(setting.Scale.utf16()));
  // Besides a pitch of 0, which cannot divide, this refuses an infinite pitch (quotient 0), one so
  // small that the quotient overflows, and NaN. A pitch of 36 gives a factor of 10.
  if (pitch == 0 || 360 / pitch == 0 || !std::isfinite(360 / pitch)) return 2;
  const int code = grphConvertDifference(in[0].pValue, in[1].pValue, n, 360 / pitch, 1, draw->pYData, &draw->nCount);
  if (code != 0) return code;
  // An empty result has no first value to read, hence the count test.
  if (draw->nCount > 0) grphConvertOffset(draw->pYData, draw->nCount, draw->pYData[0], draw->pYData);
  return 0;
}

long CGraphContainerLogic::DealCurveHorizontalAxisAngle(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[2];
  int n = 0;
  if (!ReserveInputs(setting, 2, 2, in, n) || !draw->pYData) return 2;
  // Deal types 18999 and 19000 both arrive here and get the same calculation.
  return CalcHorizontalAxisAngle(in[0].pValue, in[1].pValue, n, draw->pYData, &draw->nCount);
}

long CGraphContainerLogic::DealCurveDegreeDeal(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[2];
  int n = 0;
  if (!ReserveInputs(setting, 2, 2, in, n) || !draw->pYData) return 2;
  // DealCurve sends two types here: 17682 projects at 45 degrees, 17683 at 135.
  const double angle = setting.DealType == 17682 ? 45.0 : 135.0;
  CalcDegreeProjection(in[0].pValue, in[1].pValue, n, angle, draw->pYData);
  draw->nCount = n;
  return 0;
}

long CGraphContainerLogic::DealCurveCombinAcc(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  return AccelerationOfResultant(setting, draw, false);
}

long CGraphContainerLogic::DealCurveCombinAccFromPos(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  return AccelerationOfResultant(setting, draw, true);
}

// Works in two steps: the resultant velocity of the inputs, from positions or from velocities,
// goes into a temporary array, and its acceleration goes into the draw record. The third channel
// is optional, as in the resultant velocity conversions.
long CGraphContainerLogic::AccelerationOfResultant(_stSingleCurveSetting& setting, _stCurveDrawData* draw,
                                                   bool fromPositions) {
  if (!draw || !m_pNode) return 1;
  _stCurveSrcData in[3];
  int n = 0;
  if (!ReserveInputs(setting, 3, 3, in, n) || !draw->pYData) return 2;
  const int ticks = CurveTicks(setting);
  // Sized to the larger of the record's count and the input count, and never negative, so the
  // first step has room for n values.
  std::vector<double> velocity(static_cast<std::size_t>(std::max({draw->nCount, n, 0})));
  int count = 0;
  const int code =
      fromPositions
          ? grphConvertResultantVelocity(in[0].pValue, in[1].pValue, in[2].pValue, n, ticks, velocity.data(), &count)
          : grphConvertResultantVelocityFromVel(in[0].pValue, in[1].pValue, in[2].pValue, n, ticks, velocity.data(),
                                                &count);
  // The first step's error code is passed on, and the record's values have not been written yet.
  if (code != 0) return code;
  // Inch inputs become minch, so that the acceleration is in inch/s2.
  if (draw->strUnit == (fromPositions ? QStringLiteral("[inch]") : QStringLiteral("[inch/min]")))
    ScaleValues(1000, velocity.data(), count);
  // Read after the first step; without an ini file the conversion ends with 2 and the velocity is
  // dropped.
  const int lerp = GetLerpSetting();
  if (lerp < 0) return 2;
  // The second step takes the count the first one reported, not n, because the two need not be
  // equal.
  return lerp ? grphConvertAccelerationLerp(velocity.data(), count, ticks, draw->pYData, &draw->nCount)
              : grphConvertAcceleration(velocity.data(), count, ticks, draw->pYData, &draw->nCount);
}

void CGraphContainerLogic::DealCurveUnit(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !m_pNode) return;
  SetCurveUnitText(setting, draw, m_pNode->GetChannelDispStr(setting.ChannelNo1, 1).startsWith(u'S') ? 1 : 6);
}

// Collects the names of the source columns as unit texts and lets UnitMatchDeal derive the curve's
// unit from them, the deal type and the kind. It reads the source columns, so they must be parsed
// before.
void CGraphContainerLogic::SetCurveUnitText(_stSingleCurveSetting& setting, _stCurveDrawData* draw, int kind) {
  QString units[3];
  int last = 0;
  const bool own = IsUnsetNodeMsg(setting.SrcNodeMsg);
  for (int j = 0; j < 3; ++j) {
    const int index = GetCurveSrcDataIndex(ChannelOf(setting, j), nullptr, own ? nullptr : &setting.SrcNodeMsg);
    const _stCurveSrcData* column = index >= 1 ? GetCurveSrcData(index) : nullptr;
    // An unused or unknown channel leaves its text empty and is passed over.
    if (!column) continue;
    units[j] = column->strName;
    // Keeps the position of the last channel found, not how many were found: with the first and
    // third present it is 3, and the second text is empty.
    last = j + 1;
  }
  draw->strUnit = UnitMatchDeal(setting.DealType, kind, last, units[0], units[1], units[2]);
}
