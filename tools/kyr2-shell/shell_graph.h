#pragma once
// kyr2-shell's graph commands: the source columns of a node after both
// parses (columns) and the draw records of its graph after conversion,
// units and padding (curves), printed as tab-separated columns or as one
// JSON object on one line.

#include <QString>

#include <optional>

class CKYR2ViewOneTimeAdjustData;

namespace kyrshell {

// Time curve 0's setting for one run (--deal, --channels, --scale).
struct CurveOverride {
  int nDealType = 0;
  int channels[3] = {-1, -1, -1};
  std::optional<QString> scale;
};

// 1 done, 0 not done (the reason printed on stderr).
int PrintColumns(CKYR2ViewOneTimeAdjustData& node, bool json);
// fft: the FFT graph with the default areas (a time node only).
int PrintCurves(CKYR2ViewOneTimeAdjustData& node, bool json, const std::optional<CurveOverride>& deal,
                bool fft = false);

}  // namespace kyrshell
