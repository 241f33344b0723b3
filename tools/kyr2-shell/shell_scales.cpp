#include "shell_scales.h"

#include "shell_graph.h"

#include "graph/GraphContainerLogic.h"

#include "CurveCtrlModel.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "cli/escape.h"
#include "platform/numbers.h"

#include <cstdio>

namespace kyrshell {

int PrintScales(CKYR2ViewOneTimeAdjustData& node) {
  CGraphContainerLogic logic;
  if (!ParseGraphNode(logic, node)) return 0;
  CCurveCtrlModel model;
  CCurveCtrlGraphWindow window(model);
  logic.SetGraphWindows({&window});
  const int graph = GraphTypeOf(node);
  // The circle set (curve view 3) of a circle node.
  if (graph == kGraphTypeCircle) logic.SetCurveType(CURVE_CIRCLE);
  std::printf("circle-init\t%s\n", platform::FormatC("%.17g", logic.GetRoundCurveInitScale()).c_str());
  const int rebuilt = logic.RebuildRoundCurveDrawData();
  const _stCurveScaleSetting circle = node.GetCurveRoundCoordinateSetting();
  std::printf("circle-setting\t%d\t%s\t%d\n", circle.RoundAutoScaling,
              cli::EscapedText(circle.RoundDiv.toUtf8().toStdString()).c_str(), rebuilt);
  std::fflush(stdout);
  return 1;
}

}  // namespace kyrshell
