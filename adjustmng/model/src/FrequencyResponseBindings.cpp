/*
 * Adapters through which the frequency response model reaches the core interface, the project data
 * and the main frame. Core and project calls are forwarded to the wrapped m_core and m_project
 * objects, and integer results become bool where the model only asks whether a step worked. Shell
 * calls go to the main frame, either as a function call that returns the new node or as a window
 * message.
 */
#include "FrequencyResponseBindings.h"

#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace adjustmng {

std::uint32_t CoreIFFrequencyResponseCore::GetFRSSetting(_stFreRespondData* record) {
  return m_core.GetFRSSetting(record);
}
std::uint32_t CoreIFFrequencyResponseCore::GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1,
                                                             int syncAxis2) {
  return m_core.GetAdjustedParams(node, syncAxis1, syncAxis2);
}
QString CoreIFFrequencyResponseCore::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return CKYR2ViewCoreIF::GetErrorMessage(code, style);
}
std::uint32_t CoreIFFrequencyResponseCore::FinishAdjust() { return m_core.FinishAdjust(); }

_stNcSysInfo* ProjectDataFrequencyResponseProject::NcSysInfo() { return m_project.GetNcSysInfo(); }
QString ProjectDataFrequencyResponseProject::DrivenAxisCommandAxisName(int system, const QString& syncName) const {
  return m_project.GetDrivenAxisCommandAxisName(system, syncName);
}
// A nonzero project result becomes true; on false SaveCurSelSysAxis gives up the selection.
bool ProjectDataFrequencyResponseProject::GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const {
  return m_project.GetAxisInfo(system, axis, out) != 0;
}
int ProjectDataFrequencyResponseProject::GetDrivenAxisNo(int system, const QString& axisName) const {
  return m_project.GetDrivenAxisNo(system, axisName);
}
QString ProjectDataFrequencyResponseProject::LastAxisText() const { return m_project.GetLastFrequencyRespondAxisName(); }
void ProjectDataFrequencyResponseProject::SetLastAxisText(const QString& text) {
  m_project.SetFrequencyRespondAxisName(text);
}
// The model passes a pointer it has released from its unique_ptr, so from this call on the node
// belongs to the project side.
void ProjectDataFrequencyResponseProject::AddNode(CKYR2ViewOneTimeAdjustData* node) {
  m_project.SetFilePtrAndDataMap(node);
  m_project.AddOneTimeObject(node);
}
bool ProjectDataFrequencyResponseProject::SaveProject() { return m_project.SaveProject() != 0; }

std::optional<IFrequencyResponseShell::AddedNode> MainFrameFrequencyResponseShell::AddDataNode(int kind,
                                                                                             const QString& baseName) {
  return mainframe::AddDataNode(kind, baseName);
}

// The message carries the addresses of node and name, not copies. The model passes a temporary
// node, so that address holds good only until this call returns.
void MainFrameFrequencyResponseShell::ShowNodeGraph(const _stNodeMsg& node, const QString& name) {
  platform::SendToMainWindow(WM_SHOW_NODE_GRAPH, mainframe::Arg(&node), mainframe::LArg(&name));
}

}  // namespace adjustmng
