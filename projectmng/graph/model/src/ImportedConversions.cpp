// The velocity and acceleration conversions of channels imported from a
// file: the import set's period in milliseconds instead of the node's tick
// count. A channel that is not imported takes its namesake of the node's
// own cycle.

#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <CURVCALC32/curvcalc.h>

#include <algorithm>
#include <vector>

// Sampling type 2 marks a curve as imported. A source node message is passed along only when it is
// set; otherwise the lookup gets null. Without a node the answer is false. The public conversions
// below that take a period ask this first.
bool CGraphContainerLogic::IsImportedCurve(const _stSingleCurveSetting& setting) const {
  if (!m_pNode) return false;
  return m_pNode->GetSamplingType(setting.ChannelNo1, IsUnsetNodeMsg(setting.SrcNodeMsg) ? nullptr : &setting.SrcNodeMsg) == 2;
}

// A curve that is not imported goes to the overload without a period, so periodMs has no effect on
// it. The result is 1 without draw data or node, 2 when the inputs or the Y buffer are not there,
// otherwise the converter's own code.
long CGraphContainerLogic::DealCurveVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs,
                                             int curve) {
  if (!draw || !m_pNode) return 1;
  if (!IsImportedCurve(setting)) return DealCurveVelocity(setting, draw, curve);
  _stCurveSrcData in[1];
  int n = 0;
  if (!ReserveInputs(setting, 1, 1, in, n) || !draw->pYData) return 2;
  const QString& unit = draw->strUnit;
  int revolution = 0;
  // The revolution flag is looked up only for a unit with [deg] and none of the length units; in
  // every other case it stays 0.
  if (!unit.contains(QStringLiteral("[mm]")) && !unit.contains(QStringLiteral("[inch]")) &&
      !unit.contains(QStringLiteral("[minch]")) && unit.contains(QStringLiteral("[deg]"))) {
    // A node of type 120 finds the text by curve index, others by the setting's first channel.
    // Only a leading capital S sets the flag.
    const QString text = m_pNode->GetNodeType() == 120 ? m_pNode->GetCompareDataStr(curve, 0, 0)
                                                       : m_pNode->GetChannelDispStr(setting.ChannelNo1, 1);
    revolution = text.startsWith(u'S') ? 1 : 0;
  }
  return grphConvertExtDataVelocity(in[0].pValue, n, draw->pYData, &draw->nCount, revolution, periodMs);
}

// The unit selects the converter, here by exact match, where the velocity conversion searches
// within the text. A unit that matches none of the branches ends in 2 without any converter being
// called.
long CGraphContainerLogic::DealCurveAcceleration(_stSingleCurveSetting& setting, _stCurveDrawData* draw,
                                                 double periodMs) {
  if (!draw || !m_pNode) return 1;
  if (!IsImportedCurve(setting)) return DealCurveAcceleration(setting, draw);
  _stCurveSrcData in[1];
  int n = 0;
  if (!ReserveInputs(setting, 1, 1, in, n) || !draw->pYData) return 2;
  const QString& unit = draw->strUnit;
  double* values = in[0].pValue;
  double* out = draw->pYData;
  int* count = &draw->nCount;
  if (unit == QStringLiteral("[mm/min]") || unit == QStringLiteral("[minch/min]") || unit == QStringLiteral("[inch/min]")) {
    // Scaling works in place and has to come before the call, because [inch/min] then shares one
    // converter with [mm/min] and [minch/min].
    if (unit == QStringLiteral("[inch/min]")) ScaleValues(1000, values, n);  // the logic's own copy
    return grphConvertExtDataAcceleration(values, n, out, count, periodMs);
  }
  if (unit == QStringLiteral("[deg/min]")) return grphConvertExtDataAccelerationFromVelForDeg(values, n, out, count, periodMs);
  if (unit == QStringLiteral("[r/min]")) return grphConvertExtDataAccelerationFromVelForRpm(values, n, out, count, periodMs);
  if (unit == QStringLiteral("[mm]") || unit == QStringLiteral("[minch]"))
    return grphConvertExtDataAccelerationFromDist(values, n, out, count, periodMs);
  if (unit == QStringLiteral("[deg]")) return grphConvertExtDataAccelerationFromDistForDeg(values, n, out, count, periodMs);
  if (unit == QStringLiteral("[inch]")) return grphConvertExtDataAccelerationFromDistForMm(values, n, out, count, periodMs);
  return 2;
}

// The three inputs share the one count n and go to the converter in the order they were reserved.
long CGraphContainerLogic::DealCurveResultantVelocity(_stSingleCurveSetting& setting, _stCurveDrawData* draw,
                                                      double periodMs) {
  if (!draw || !m_pNode) return 1;
  if (!IsImportedCurve(setting)) return DealCurveResultantVelocity(setting, draw);
  _stCurveSrcData in[3];
  int n = 0;
  if (!ReserveInputs(setting, 3, 3, in, n) || !draw->pYData) return 2;
  return grphConvertExtDataResultantVelocity(in[0].pValue, in[1].pValue, in[2].pValue, n, draw->pYData, &draw->nCount,
                                             periodMs);
}

long CGraphContainerLogic::DealCurveResultantVelocityFromVel(_stSingleCurveSetting& setting, _stCurveDrawData* draw,
                                                             double periodMs) {
  if (!draw || !m_pNode) return 1;
  if (!IsImportedCurve(setting)) return DealCurveResultantVelocityFromVel(setting, draw);
  _stCurveSrcData in[3];
  int n = 0;
  if (!ReserveInputs(setting, 3, 3, in, n) || !draw->pYData) return 2;
  return grphConvertExtDataResultantVelocityFromVel(in[0].pValue, in[1].pValue, in[2].pValue, n, draw->pYData,
                                                    &draw->nCount, periodMs);
}

// The false tells the shared helper that the three inputs are already velocities; the variant from
// positions passes true.
long CGraphContainerLogic::DealCurveCombinAcc(_stSingleCurveSetting& setting, _stCurveDrawData* draw, double periodMs) {
  if (!draw || !m_pNode) return 1;
  if (!IsImportedCurve(setting)) return DealCurveCombinAcc(setting, draw);
  return ImportedAccelerationOfResultant(setting, draw, periodMs, false);
}

long CGraphContainerLogic::DealCurveCombinAccFromPos(_stSingleCurveSetting& setting, _stCurveDrawData* draw,
                                                     double periodMs) {
  if (!draw || !m_pNode) return 1;
  if (!IsImportedCurve(setting)) return DealCurveCombinAccFromPos(setting, draw);
  // The compared node's cycle is not needed with the import's period, and
  // the container's own tick count is never overwritten for it.
  return ImportedAccelerationOfResultant(setting, draw, periodMs, true);
}

// Works in two stages: the three inputs become one resultant velocity in a temporary buffer, and
// the acceleration is computed from that. It reads draw without a test, so callers must have
// checked it first, as both do.
long CGraphContainerLogic::ImportedAccelerationOfResultant(_stSingleCurveSetting& setting, _stCurveDrawData* draw,
                                                           double periodMs, bool fromPositions) {
  _stCurveSrcData in[3];
  int n = 0;
  if (!ReserveInputs(setting, 3, 3, in, n) || !draw->pYData) return 2;
  // Sized for the larger of the two counts, so nCount 0 with n 500 gives 500 values. The 0 in the
  // list keeps a negative count from turning into a huge unsigned size.
  std::vector<double> velocity(static_cast<std::size_t>(std::max({draw->nCount, n, 0})));
  int count = 0;
  const int code =
      fromPositions ? grphConvertExtDataResultantVelocity(in[0].pValue, in[1].pValue, in[2].pValue, n, velocity.data(),
                                                          &count, periodMs)
                    : grphConvertExtDataResultantVelocityFromVel(in[0].pValue, in[1].pValue, in[2].pValue, n,
                                                                 velocity.data(), &count, periodMs);
  if (code == 2) return 2;
  // A failed first stage ends here with its code, before the second converter can write to the
  // draw data.
  if (code != 0) return code;
  // The unit to compare follows the kind of input: [inch] for positions, [inch/min] for
  // velocities. The factor is applied to the finished resultant, so the three inputs stay as they
  // were reserved.
  if (draw->strUnit == (fromPositions ? QStringLiteral("[inch]") : QStringLiteral("[inch/min]")))
    ScaleValues(1000, velocity.data(), count);
  // The second stage takes the count the first one reported, not n, as the two may differ.
  return grphConvertExtDataAcceleration(velocity.data(), count, draw->pYData, &draw->nCount, periodMs);
}
