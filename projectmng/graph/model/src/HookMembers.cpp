// Members that other parts of the graph view provide: the circle
// evaluation's axis names, division and result tables, the compare
// graphs and the shared scale routines. They land with their own
// work; until then they build nothing, and the builders they stand for
// succeed without drawing.

#include "graph/GraphContainerLogic.h"

#include <CURVCALC32/curvcalc.h>

QString CGraphContainerLogic::GetRoundAxisName(int, int) const { return {}; }
int CGraphContainerLogic::SetRoundDivInfo(const QList<double>&, const QStringList&) { return 0; }
int CGraphContainerLogic::SaveRoundErrInfo(int, const QList<_stAdjustedACC>&) { return 0; }
int CGraphContainerLogic::RebuildTimeCompareDrawData() { return 1; }
int CGraphContainerLogic::ResetRandomCurveCompareDrawData() { return 1; }
void CGraphContainerLogic::SetSameScale() {}
void CGraphContainerLogic::SetSameDiv() {}
void CGraphContainerLogic::OnGraphRefresh(int, int) {}
