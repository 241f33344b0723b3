/*
 * Thin adapters that forward sampling calls to the wrapped core or node and turn references into
 * the pointers those take. Nothing is cached or checked here, so return codes reach the caller
 * unchanged.
 */
#include "SamplingBindings.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "coreif/KYR2ViewCoreIF.h"

int CoreIFSamplingCore::GetMeasureMaxSmpTime(const stSampConfigInfo& config, std::uint32_t& max) {
  return m_core.GetMeasureMaxSmpTime(&config, &max);
}

std::uint32_t CoreIFSamplingCore::WriteMeasureSettingInfo(_stMeasurementCommonData* record, int withWatch) {
  return m_core.WriteMeasureSettingInfo(record, withWatch);
}

QString CoreIFSamplingCore::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return CKYR2ViewCoreIF::GetErrorMessage(code, style);
}

// The node's third argument is fixed at 0, so callers cannot vary it.
QString NodeSamplingNode::CurveTypeText(int curveType, int axisKind) {
  return m_node.GetCurveTypeStr(curveType, axisKind, 0);
}

int NodeSamplingNode::AxisKind(const _stChannelSetting& channel) { return m_node.IsWhileOrSPAxis(&channel); }

void NodeSamplingNode::DefaultChannels(_stChannelSetting* block) { m_node.GetDefaultChannelData(block); }
