/*
 * Parses a node into a fresh container logic and prints the automatic scales it works out. A curve
 * window is bound first and the curve type picked, then the starting scale is printed and the draw
 * data rebuilt. The settings are read from the node last, so they show what it holds after the
 * rebuild. Random-path nodes go through the same steps again for their error curves.
 */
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
  // Read after the rebuild: fetched earlier, the line would show the settings from before it. The
  // rebuild's result is printed as the last field and does not change the return value.
  const _stCurveScaleSetting circle = node.GetCurveRoundCoordinateSetting();
  std::printf("circle-setting\t%d\t%s\t%d\n", circle.RoundAutoScaling,
              cli::EscapedText(circle.RoundDiv.toUtf8().toStdString()).c_str(), rebuilt);
  if (graph == kGraphTypeRandom) {
    // The error set (curve view 2) of an arbitrary-path node.
    logic.SetCurveType(CURVE_RANDOM_ERROR);
    std::printf("error-init\t%s\n", platform::FormatC("%.17g", logic.GetErrCurveInitScale()).c_str());
    const int done = logic.RebuildRandomErrCurveDrawData();
    std::printf("error-division\t%s\n", platform::FormatC("%.17g", logic.GetRandomErrCoreDiv()).c_str());
    _stErrCurveScaleSetting error;
    node.GetCurveRandomErrCoordinateSetting(error);
    std::printf("error-setting\t%d\t%s\t%d\n", error.AutoScaling, platform::FormatC("%.17g", error.Division).c_str(), done);
  }
  std::fflush(stdout);
  return 1;
}

}  // namespace kyrshell
