// Members that other parts of the graph view provide: the circle
// evaluation's axis names, division and result tables, the compare and
// torque graphs. They land with their own
// work; until then they build nothing, and the builders they stand for
// succeed without drawing.

#include "graph/GraphContainerLogic.h"

#include <CURVCALC32/curvcalc.h>

QString CGraphContainerLogic::GetRoundAxisName(int, int) const { return {}; }
int CGraphContainerLogic::SetRoundDivInfo(const QList<double>&, const QStringList&) { return 0; }
int CGraphContainerLogic::SaveRoundErrInfo(int, const QList<_stAdjustedACC>&) { return 0; }
int CGraphContainerLogic::ResetTorqueCurveDrawData() { return 1; }
void CGraphContainerLogic::OnGraphRefresh(int, int) {}
