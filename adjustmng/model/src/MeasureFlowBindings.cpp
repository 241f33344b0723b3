/*
 * Joins the measurement flow to the rest of the program: core calls go to m_core, shell calls go
 * to the main frame, and template nodes come from the data manager. Return codes pass through
 * unchanged. The adapters add a little around this: fixed arguments, a check on the ID of a new
 * node, and opening the templates before one is fetched.
 */
#include "MeasureFlowBindings.h"

#include "KYR2ViewDataMng.h"
#include "MainFrameMessages.h"
#include "coreif/KYR2ViewCoreIF.h"

std::uint32_t CoreIFMeasureFlowCore::GetWatchOutData(const _stNcSysInfo* nc, _stMeasurementCommonData* common) {
  return m_core.GetWatchOutData(nc, common);
}
std::uint32_t CoreIFMeasureFlowCore::GetMeasureHighSamplingStatus(_stMeasurementCommonData* common) {
  return m_core.GetMeasureHighSamplingStatus(common);
}
std::uint32_t CoreIFMeasureFlowCore::ReadMCPPeriod(_stMeasurementCommonData* common) { return m_core.ReadMCPPeriod(common); }
std::uint32_t CoreIFMeasureFlowCore::GetAdjustSamplingInfo(_stMeasurementCommonData* common) {
  return m_core.GetAdjustSamplingInfo(common);
}
std::uint32_t CoreIFMeasureFlowCore::GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node) {
  return m_core.GetAdjustedParams(node, -1, -1);
}
QString CoreIFMeasureFlowCore::GetMeasureMaxSmpTime(const _stMeasurementCommonData* common) {
  return m_core.GetMeasureMaxSmpTime(common);
}
std::uint32_t CoreIFMeasureFlowCore::WriteProgram(_stMeasurementCommonData* common) { return m_core.WriteProgram(common); }
std::uint32_t CoreIFMeasureFlowCore::WriteProgramEnd(_stMeasurementCommonData* common) {
  return m_core.WriteProgramEnd(common);
}
std::uint32_t CoreIFMeasureFlowCore::FinishAdjust() { return m_core.FinishAdjust(); }
bool CoreIFMeasureFlowCore::IsProgramName(const QString& name) { return CKYR2ViewCoreIF::IsProgramName(name); }

void MainFrameMeasureFlowShell::SelectNode(const _stNodeMsg& node) { mainframe::SelectNode(node); }

// A missing result and a data ID of zero or below both become nullopt, so a caller that does get a
// node can count on a positive ID.
std::optional<IAdjustShell::AddedNode> MainFrameMeasureFlowShell::AddDataNode(int functionKind, const QString& name) {
  const auto added = mainframe::AddDataNode(functionKind, name);
  if (!added || added->DataID <= 0) return std::nullopt;
  return IAdjustShell::AddedNode{added->DataID, added->Name};
}

void MainFrameMeasureFlowShell::ShowNodeGraph(const _stNodeMsg& node, const QString& name) {
  // The message is given pointers to the caller's node and name, so both must stay alive until the
  // receiver has finished reading them.
  platform::SendToMainWindow(WM_SHOW_NODE_GRAPH, mainframe::Arg(&node), mainframe::LArg(&name));
}

int MainFrameMeasureFlowShell::GetSystemCount() { return mainframe::GetSystemCount(); }
std::optional<int> MainFrameMeasureFlowShell::GetSystemMask() { return mainframe::GetSystemMask(); }
QString MainFrameMeasureFlowShell::ReadConfig(const QString& section, const QString& key) {
  return mainframe::ReadConfig(section, key);
}

CKYR2ViewOneTimeAdjustData* DataMngMeasureTemplates::Template(int nodeType) {
  // The template set is opened on every request before the lookup. If opening fails the caller
  // gets nullptr and has to handle it.
  if (!m_dataMng.OpenMeasureSettingTemplate()) return nullptr;
  return m_dataMng.GetTempletOneTimeAdjustDataPtr(nodeType);
}
