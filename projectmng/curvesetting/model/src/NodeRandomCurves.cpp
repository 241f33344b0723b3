/*
 * Puts a CKYR2ViewOneTimeAdjustData node behind the few queries the row table needs, turning its
 * integer answers into bools, and fills a new curve from the node's defaults. The constructor
 * counts channels up to the first index without a setting, so channels must be numbered from 0
 * without gaps.
 */
#include "curvesetting/NodeRandomCurves.h"

#include "KYR2ViewOneTimeAdjustData.h"

namespace curvesetting {

NodeRandomCurveNode::NodeRandomCurveNode(CKYR2ViewOneTimeAdjustData& node) : m_node(node) {
  while (m_node.GetChannelSetting(m_count)) ++m_count;
}

int NodeRandomCurveNode::NodeType() const { return m_node.GetNodeType(); }
QString NodeRandomCurveNode::ChannelDispStr(int channel) const { return m_node.GetChannelDispStr(channel, 1); }
QString NodeRandomCurveNode::ChannelName(int channel) const { return m_node.GetChannelName(channel); }
bool NodeRandomCurveNode::IsPositionCurve(int channel) const { return m_node.IsPositionCurve(channel) == 1; }
const _stAllChCurveSettings* NodeRandomCurveNode::TimeSet() const { return m_node.GetAllCurveSettingData(0); }
QString NodeRandomCurveNode::CalcDataName(int position) const { return m_node.GetCalcDataName(position, 0); }
bool NodeRandomCurveNode::IsSameDataType(int a, int b) const { return m_node.IsSameDataType(a, b) == 1; }

void FillNewRandomCurve(CKYR2ViewOneTimeAdjustData& node, int row, int x, _stSingleCurveSetting& curve) {
  CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(row, &curve.Look, -1, 1);
  // A calculated channel has bit 0x8000 set and takes no import lookup, so it becomes -1 just as
  // an empty X does: 0x8001 gives -1, 3 stays 3. Without an import index the row's sampling
  // settings apply.
  const int plain = x >= 0 && (x & 0x8000) == 0 ? x : -1;
  const int importIndex = plain >= 0 ? node.GetImportIndex(plain, static_cast<const _stNodeMsg*>(nullptr)) : -1;
  if (importIndex >= 0) {
    node.GetCurveSettingInSamplingImportSetting(importIndex, curve.CurveArcRadius, &curve.CurveSpeed);
  } else {
    node.GetCurveSettingInSamplingSetting(row, curve.CurveArcRadius, &curve.CurveSpeed);
  }
}

}  // namespace curvesetting
