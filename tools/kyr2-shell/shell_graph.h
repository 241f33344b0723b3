#pragma once
// kyr2-shell's graph commands: the source columns of a node after both
// parses (columns) and the draw records of its graph after conversion,
// units and padding (curves), printed as tab-separated columns or as one
// JSON object on one line.

#include "shell_views.h"

#include <QString>

#include <optional>

class CGraphContainerLogic;
class CKYR2ViewOneTimeAdjustData;

namespace kyrshell {

// Time curve 0's setting for one run (--deal, --channels, --scale).
struct CurveOverride {
  int nDealType = 0;
  int channels[3] = {-1, -1, -1};
  std::optional<QString> scale;
  std::optional<QString> formula;  // the Formula text (deal 2147483647)
};

// The graph type the container shows a node in, by its function kind.
int GraphTypeOf(const CKYR2ViewOneTimeAdjustData& node);
// The node given to the logic and both parses run; false with the reason on stderr.
bool ParseGraphNode(CGraphContainerLogic& logic, CKYR2ViewOneTimeAdjustData& node);

// 1 done, 0 not done (the reason printed on stderr).
int PrintColumns(CKYR2ViewOneTimeAdjustData& node, bool json);
// fft: the FFT graph with the default areas (a time node only).
// views: another view's curve-change command (--view) and the boxes (--boxes).
int PrintCurves(CKYR2ViewOneTimeAdjustData& node, bool json, const std::optional<CurveOverride>& deal,
                bool fft = false, const CurveViewOptions& views = {});

}  // namespace kyrshell
