/*
 * Turns a parameter kind and a target into result rows in two steps: GetParamsInfo sets up the
 * rows of the kind, then the kind's reader gets them together with a node object that says which
 * axes or spindle to read. Both steps work on the caller's list, which is emptied first, and the
 * reader's code is returned unchanged. Kind 10 takes its second step through ReadPlaneRows, which
 * callers with synchronised axes can also use directly.
 */
#include "result_rows.h"

#include "AdjustRecords.h"

namespace coreifctl {

std::uint32_t SessionCore::ReadKindRows(int kind, const RowTarget& t, QList<_stParamEvaluationInfo>& rows) {
  rows.clear();
  // Set before the switch because the row filter asks with these names; they stay in the session
  // after the call, until the next one overwrites them.
  m_strTestName1 = t.testName1;
  m_strTestName2 = t.testName2;
  // Built for every kind, though only the spindle kinds use it: spindle 1 gives "S1", and the
  // unset -1 gives "S-1".
  const QString spindle = QStringLiteral("S%1").arg(t.spindle);
  // Each kind's node object as its wizard fills it, and the reader of the
  // kind's (first) node type.
  switch (kind) {
    case 0: {
      _stMeasureCircleData o;
      o.Header.SystemNo1 = o.Header.SystemNo2 = t.system;
      o.Header.AxisNo1 = t.axis;
      o.Header.AxisNo2 = t.axis2;
      GetParamsInfo(kind, rows);
      return GetMeasureCircleParams(&o, rows);
    }
    case 1: {
      _stVGNAxisInfo o;
      o.SystemNo1 = t.system;
      o.AxisNo1 = t.axis;
      GetParamsInfo(kind, rows);
      // The second axis has no field filled in the node object here; it goes to the reader as an
      // argument of its own.
      return GetVGNParams(&o, rows, t.axis2);
    }
    case 2: {
      _stForthSpeedData o;
      o.SystemNo1 = t.system;
      o.AxisNo1 = t.axis;
      GetParamsInfo(kind, rows);
      return GetForthSpeedParams(&o, rows);
    }
    case 3: {
      _stSPMeasurePosData o;
      o.SPAxisName = spindle;
      GetParamsInfo(kind, rows);
      return GetMeasureSPPosParams(&o, rows);
    }
    case 4: {
      _stSPMeasureSpeedData o;
      o.SPAxisName = spindle;
      GetParamsInfo(kind, rows);
      return GetMeasureSPSpeedParams(&o, rows);
    }
    case 5: {
      _stSPAxisCAxisData o;
      // The C axis is given by its numbers, system then axis, while the spindle goes by name.
      o.CAxisExtra1 = t.system;
      o.CAxisExtra2 = t.axis;
      o.SPAxisName = spindle;
      GetParamsInfo(kind, rows);
      return GetMainCAxisParams(&o, rows);
    }
    case 6: {
      _stSPAxisSynInfo o;
      o.Header.SystemNo1 = o.Header.SystemNo2 = t.system;
      // The first axis number is the spindle's here, not t.axis, which this kind ignores.
      o.Header.AxisNo1 = t.spindle;
      o.Header.AxisNo2 = t.axis2;
      GetParamsInfo(kind, rows);
      return GetSPAxisSynParams(&o, rows);
    }
    case 7: {
      _stPLCAxisData o;
      o.SystemNo1 = t.system;
      o.AxisNo1 = t.axis;
      GetParamsInfo(kind, rows);
      return GetMeasurePLCParams(&o, rows);
    }
    case 8: {
      _stMeasureTapData o;
      o.SystemNo1 = t.system;
      o.AxisNo1 = t.axis;
      o.AxisName2 = spindle;
      GetParamsInfo(kind, rows);
      return GetMeasureTabParams(&o, rows);
    }
    case 9: {
      _stOptionOrgData o;
      o.Header.SystemNo1 = o.Header.SystemNo2 = t.system;
      o.Header.AxisNo1 = t.axis;
      o.Header.AxisNo2 = t.axis2;
      GetParamsInfo(kind, rows);
      return GetArbitraryPrgParams(&o, rows);
    }
    case 10: {
      _stCircleFlatInfo o;
      o.SystemNo = t.system;
      o.AxisNo1 = t.axis;
      o.AxisNo2 = t.axis2;
      // No GetParamsInfo before this call: ReadPlaneRows empties the list and sets up the rows
      // itself. A RowTarget carries no synchronised axes, hence -1 twice.
      return ReadPlaneRows(o, -1, -1, rows);
    }
    // The list is already empty here, so a caller never sees rows of an earlier kind.
    default: return kCoreBadArgument;
  }
}

std::uint32_t SessionCore::ReadPlaneRows(_stCircleFlatInfo& plane, int sync1, int sync2,
                                         QList<_stParamEvaluationInfo>& rows) {
  rows.clear();
  // The same number as case 10 above; the two must stay equal.
  GetParamsInfo(10, rows);
  return GetLM3AdjustedParams(&plane, rows, sync1, sync2);
}

}  // namespace coreifctl
