/*
 * Carries the adjustment logic's port calls to the parts that answer them: the core interface, the
 * project data, the data manager and the main window. Many calls hand arguments and result codes
 * straight on. Work is added where the two sides differ: a raw buffer is copied and freed, integer
 * flags become bool, and requests to the main window become messages that carry addresses of the
 * caller's variables. The project adapter is made on demand and kept until another project is
 * asked for.
 */
#include "AdjustBindings.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "coreif/KYR2ViewCoreIF.h"

// The core hands over a buffer allocated with new[], which is released here after the copy. The
// text is replaced on failure too: without a buffer or with a length of 0 or less it becomes
// empty, so no older content survives next to the returned code.
std::uint32_t CoreIFAdjustCore::ReadAllPrm(QByteArray& text) {
  char* data = nullptr;
  int length = 0;
  const std::uint32_t code = m_core.ReadAllPrm(&data, length);
  text = data && length > 0 ? QByteArray(data, length) : QByteArray();
  delete[] data;
  return code;
}
std::uint32_t CoreIFAdjustCore::OpenFileHandle(const std::string& name) { return m_core.OpenFileHandle(name); }
std::uint32_t CoreIFAdjustCore::FinishAdjust() { return m_core.FinishAdjust(); }
std::uint32_t CoreIFAdjustCore::GetVGNAdjustInfo(const _stNcSysInfo* info, _stVGNSettings* settings) {
  return m_core.GetVGNAdjustInfo(info, settings);
}
std::uint32_t CoreIFAdjustCore::GetG01AdjustInfo(const _stNcSysInfo* info, _stG01Setting* settings) {
  return m_core.GetG01AdjustInfo(info, settings);
}
std::uint32_t CoreIFAdjustCore::RecoverAdjustedParams() { return m_core.RecoverAdjustedParams(); }
// Goes to the class and not to m_core, so the text does not depend on the state of the bound core;
// GetNCStatusMessage works the same way.
QString CoreIFAdjustCore::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return CKYR2ViewCoreIF::GetErrorMessage(code, style);
}

std::uint32_t CoreIFAdjustCore::WriteVGNSettings(_stVGNSettings* settings, int index) {
  return m_core.WriteVGNSettings(settings, index);
}
std::uint32_t CoreIFAdjustCore::WriteVGNParams(const _stVGNAxisInfo* axis, int withBase) {
  return m_core.WriteVGNParams(axis, withBase);
}
std::uint32_t CoreIFAdjustCore::StartVGNAdjust() { return m_core.StartVGNAdjust(); }
std::uint32_t CoreIFAdjustCore::GetVGNAdjustProgress(_stVGNAdjustProgress* progress) {
  return m_core.GetVGNAdjustProgress(progress);
}
std::uint32_t CoreIFAdjustCore::ReadVGNAdjustedData(_stVGNSettings* settings, int partner) {
  return m_core.ReadVGNAdjustedData(settings, partner);
}
std::uint32_t CoreIFAdjustCore::GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) {
  return m_core.GetAdjustedParams(node, syncAxis1, syncAxis2);
}
std::uint32_t CoreIFAdjustCore::SetVGNUpLimit(const _stVGNAxisInfo* axis) { return m_core.SetVGNUpLimit(axis); }
QString CoreIFAdjustCore::GetNCStatusMessage(std::uint32_t stage) { return CKYR2ViewCoreIF::GetNCStatusMessage(stage); }

std::uint32_t CoreIFProgramMakerCore::CreatNCProgram(const QString& path, const QString& makerInput) {
  return m_core.CreatNCProgram(path, makerInput);
}
std::uint32_t CoreIFProgramMakerCore::GetSPSelectMethod(const char* input, int& method) {
  return m_core.GetSPSelectMethod(input, method);
}

bool ProjectDataAdjustProject::IsReadAllPrm() const { return m_project.IsReadAllPrm() != 0; }
bool ProjectDataAdjustProject::IsShowAllPrm() const { return m_project.IsShowAllPrm() != 0; }
// Ownership of the record passes on to the project data; the caller's pointer is empty afterwards.
void ProjectDataAdjustProject::AddAllPrm(std::unique_ptr<_stAllPRM> record) {
  m_project.AddAllPrmInfo(std::move(record));
}
// Only the value 1 counts as yes here, unlike the flags above, where every value but 0 does.
bool ProjectDataAdjustProject::IsDravikProject() const { return m_project.IsDravikProject() == 1; }
QString ProjectDataAdjustProject::DrivenAxisCommandAxisName(int system, const QString& syncName) const {
  return m_project.GetDrivenAxisCommandAxisName(system, syncName);
}

// Both steps take the same node, and SetFilePtrAndDataMap comes before AddOneTimeObject; keep that
// order when adding steps.
void ProjectDataAdjustProject::AddAdjustNode(CKYR2ViewOneTimeAdjustData* node) {
  m_project.SetFilePtrAndDataMap(node);
  m_project.AddOneTimeObject(node);
}
bool ProjectDataAdjustProject::SaveProject() { return m_project.SaveProject() != 0; }
bool ProjectDataAdjustProject::GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const {
  return m_project.GetAxisInfo(system, axis, out) != 0;
}
int ProjectDataAdjustProject::GetDrivenAxisNo(int system, const QString& axisName) const {
  return m_project.GetDrivenAxisNo(system, axisName);
}

// An unknown project gives null and leaves the kept adapter alone. The adapter belongs to this
// object, so a returned pointer must not be kept across a call for another project: that call
// replaces the adapter and destroys the old one.
IAdjustProject* DataMngAdjustProjects::Project(int projectId) {
  CKYR2ViewProjectData* project = m_dataMng.GetProjectDataPointer(projectId);
  if (!project) return nullptr;
  // Compared by address: repeated calls for one project get the same adapter back.
  if (project != m_bound) {
    m_adapter = std::make_unique<ProjectDataAdjustProject>(*project);
    m_bound = project;
  }
  return m_adapter.get();
}
_stNcSysInfo* DataMngAdjustProjects::NcSysInfo(int projectId) { return m_dataMng.GetProjectNCSysInfo(projectId); }

bool MainFrameAdjustShell::HasMainWindow() const { return platform::MainWindow() != 0; }
bool MainFrameAdjustShell::CheckNodeCount(int projectId) { return mainframe::CheckNodeCount(projectId); }
std::optional<IAdjustShell::AddedNode> MainFrameAdjustShell::AddDataNode(int kind, const QString& baseName) {
  const auto added = mainframe::AddDataNode(kind, baseName);
  if (!added) return std::nullopt;
  return AddedNode{added->DataID, added->Name};
}
int MainFrameAdjustShell::GetAdjustLevel(int which) { return mainframe::GetAdjustLevel(which); }
// The message carries addresses of these two locals, so it has to be sent and not posted: the
// handler must be done with them before this method returns.
void MainFrameAdjustShell::UpdateParamPane(int kind, int dataId) {
  std::int32_t k = kind;
  std::int32_t id = dataId;
  platform::SendToMainWindow(WM_UPDATE_PARAM_PANE, mainframe::Arg(&k), mainframe::LArg(&id));
}
void MainFrameAdjustShell::DeleteNode(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData* data) {
  platform::SendToMainWindow(WM_DELETE_NODE, mainframe::Arg(&node), mainframe::LArg(data));
}
// The handler writes both units into the array. An answer of 0 means nobody supplied them; the two
// outputs then keep what the caller had put in.
bool MainFrameAdjustShell::GetUnitInfo(int& inputUnit, int& displayUnit) {
  std::int32_t units[2] = {-1, -1};
  if (platform::SendToMainWindow(WM_GET_UNIT_INFO, mainframe::Arg(units), 0) == 0) return false;
  inputUnit = units[0];
  displayUnit = units[1];
  return true;
}
void MainFrameAdjustShell::MarkComparedNode(const _stNodeMsg& node) {
  platform::SendToMainWindow(WM_MARK_COMPARED_NODE, mainframe::Arg(&node), 0);
}
void MainFrameAdjustShell::WizardFinished() { platform::SendToMainWindow(WM_NOP_4D5); }
QString MainFrameAdjustShell::ReadConfig(const QString& section, const QString& key) {
  return mainframe::ReadConfig(section, key);
}
int MainFrameAdjustShell::GetSystemCount() { return mainframe::GetSystemCount(); }
std::optional<int> MainFrameAdjustShell::GetSystemMask() { return mainframe::GetSystemMask(); }
