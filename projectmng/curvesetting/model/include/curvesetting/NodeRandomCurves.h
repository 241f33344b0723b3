#pragma once
// The arbitrary curve rows over a data node: the node's channels and time
// curves, and how a new arbitrary curve takes its defaults from it.

#include "curvesetting/RandomCurveRows.h"

class CKYR2ViewOneTimeAdjustData;

namespace curvesetting {

class NodeRandomCurveNode : public IRandomCurveNode {
 public:
  explicit NodeRandomCurveNode(CKYR2ViewOneTimeAdjustData& node);
  int NodeType() const override;
  int ChannelCount() const override { return m_count; }
  QString ChannelDispStr(int channel) const override;
  QString ChannelName(int channel) const override;
  bool IsPositionCurve(int channel) const override;
  const _stAllChCurveSettings* TimeSet() const override;
  QString CalcDataName(int position) const override;
  bool IsSameDataType(int a, int b) const override;

 private:
  CKYR2ViewOneTimeAdjustData& m_node;
  int m_count = 0;
};

// A new arbitrary curve of row `row` (X the stored channel `x`): the node's
// default look for the row, and the radius and speed texts of X's import
// data set, or of the node's sampling setting when X belongs to none.
void FillNewRandomCurve(CKYR2ViewOneTimeAdjustData& node, int row, int x, _stSingleCurveSetting& curve);

}  // namespace curvesetting
