// Members that other parts of the graph view provide: the circle
// evaluation, the arbitrary path and its error, the compare and torque
// graphs and the shared scale routines. They land with their own
// work; until then they build nothing, so a circle or path graph shows no
// curves and the builders they stand for succeed without drawing.

#include "graph/GraphContainerLogic.h"

#include <CURVCALC32/curvcalc.h>

int CGraphContainerLogic::GetRoundCurveData(int, int, _stCurveSrcData&) { return 0; }
double CGraphContainerLogic::GetRoundRefRadius(int, int) const { return -1.0; }
void CGraphContainerLogic::ChangeCurveDataUnitToMM(_stCurveSrcData&) {}
void CGraphContainerLogic::ChangeCurveScaleSettingToMM(_stConvertData&, const _stNodeMsg&) const {}
void CGraphContainerLogic::ChangeRoundDataToDisplayUnit(const QString&, _stConvertedResult&) const {}
QString CGraphContainerLogic::GetRoundAxisName(int, int) const { return {}; }
int CGraphContainerLogic::SetRoundDivInfo(const QList<double>&, const QStringList&) { return 0; }
int CGraphContainerLogic::SaveRoundErrInfo(int, const QList<_stAdjustedACC>&) { return 0; }
void CGraphContainerLogic::ReviseDecimalStr(QString&) const {}
int CGraphContainerLogic::RebuildRoundCurveDrawData() { return 1; }
int CGraphContainerLogic::RebuildRandomErrCurveDrawData() { return 1; }
int CGraphContainerLogic::RebuildTimeCompareDrawData() { return 1; }
int CGraphContainerLogic::ResetRandomCurveCompareDrawData() { return 1; }
int CGraphContainerLogic::ResetTorqueCurveDrawData() { return 1; }
int CGraphContainerLogic::GetCurveRandomData(int, int& count, QString&, double*&) {
  count = 0;
  return 0;
}
void CGraphContainerLogic::SetSameScale() {}
void CGraphContainerLogic::SetSameDiv() {}
void CGraphContainerLogic::OnGraphRefresh(int, int) {}
