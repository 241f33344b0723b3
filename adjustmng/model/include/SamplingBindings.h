/*
 * Lets the sampling dialogs talk to the core interface and the data node through two abstract
 * ports, so the dialogs need neither class. Each adapter only borrows its target, which must
 * therefore outlive it.
 */
#pragma once
// The sampling dialogs' ports bound to the real parts: the core interface
// and the measurement's data node.

#include "SamplingSettingPorts.h"

class CKYR2ViewCoreIF;
class CKYR2ViewOneTimeAdjustData;

class CoreIFSamplingCore : public ISamplingCore {
 public:
  explicit CoreIFSamplingCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  int GetMeasureMaxSmpTime(const stSampConfigInfo& config, std::uint32_t& max) override;
  std::uint32_t WriteMeasureSettingInfo(_stMeasurementCommonData* record, int withWatch) override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;

 private:
  // A reference member: there is no unbound state, and the adapter cannot be reassigned to another
  // core.
  CKYR2ViewCoreIF& m_core;
};

class NodeSamplingNode : public ISamplingNode {
 public:
  explicit NodeSamplingNode(CKYR2ViewOneTimeAdjustData& node) : m_node(node) {}
  QString CurveTypeText(int curveType, int axisKind) override;
  int AxisKind(const _stChannelSetting& channel) override;
  void DefaultChannels(_stChannelSetting* block) override;

 private:
  CKYR2ViewOneTimeAdjustData& m_node;
};
