// Members that other parts of the graph view provide: the compare and
// torque graphs and the shared scale routines. They land with their own
// work; until then they build nothing, and the builders they stand for
// succeed without drawing.

#include "graph/GraphContainerLogic.h"

#include <CURVCALC32/curvcalc.h>

int CGraphContainerLogic::RebuildTimeCompareDrawData() { return 1; }
int CGraphContainerLogic::ResetRandomCurveCompareDrawData() { return 1; }
int CGraphContainerLogic::ResetTorqueCurveDrawData() { return 1; }
void CGraphContainerLogic::SetSameScale() {}
void CGraphContainerLogic::SetSameDiv() {}
void CGraphContainerLogic::OnGraphRefresh(int, int) {}
