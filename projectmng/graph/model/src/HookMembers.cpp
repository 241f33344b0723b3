// Members that other parts of the graph view provide: the graph refresh
// (0x510). It lands with its own work; until then it does nothing.

#include "graph/GraphContainerLogic.h"

void CGraphContainerLogic::OnGraphRefresh(int, int) {}
