/*
 * Opens the adjustment wizard for a project. A worker fetches the project, its NC info and, if the
 * project asks for it, the ALL.PRM text, while an init dialog waits on a latch that closes it.
 * ShowAdjustWizardDlg joins the worker before reading the fields it filled, and stops if they are
 * missing or the read failed. The free functions turn the text that was read into a node and a
 * stored record.
 */
#include "AdjustWizardMngModel.h"

#include "AdjustUtilities.h"

// Release and Attach can come in either order from two threads. Each sets its half and reads the
// other under one lock, so whichever comes second calls close. The call is made after unlocking,
// so close may use the latch again.
void CAdjustInitLatch::Release() {
  std::function<void()> close;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
    close = m_close;
  }
  if (close) close();
}

void CAdjustInitLatch::Attach(std::function<void()> close) {
  bool released = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_close = close;
    released = m_released;
  }
  if (released && close) close();
}

void CAdjustInitLatch::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_released = false;
  m_close = nullptr;
}

bool CAdjustInitLatch::IsReleased() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_released;
}

namespace adjustmng {

int ReadAllPrmNode(IAdjustCore& core, IAdjustShell& shell, IAdjustProject& project, IAdjustPrompter& prompter,
                   bool cutAtSecond, int* dataId) {
  QByteArray text;
  const std::uint32_t code = core.ReadAllPrm(text);
  return AddAllPrmNode(code, text, shell, project, prompter, cutAtSecond, dataId);
}

// Returns 0 when the record is stored, -1 when the read failed or no node was added, and 1 when
// the read gave no text. The text is checked before AddDataNode, so a bad read leaves no node
// behind.
int AddAllPrmNode(std::uint32_t readCode, const QByteArray& text, IAdjustShell& shell, IAdjustProject& project,
                  IAdjustPrompter& prompter, bool cutAtSecond, int* dataId) {
  if (readCode != 0) {
    prompter.Ask(20522, kMbIconError);
    return -1;
  }
  if (text.isEmpty()) {
    prompter.Ask(20522, kMbIconError);
    return 1;
  }
  const auto added = shell.AddDataNode(2, QString());
  if (!added) return -1;
  auto record = std::make_unique<_stAllPRM>();
  record->Data = text;
  record->DataLength = static_cast<int>(text.size());
  record->ID = added->DataID;
  // The name's time stamp as digits is the node's storage name (its read
  // time, YYMMDDhhmmss); without one the record is never saved and every
  // later save of the project fails on it. The node's own name stays empty,
  // so that it reads "ALL.PRM" like every other ALL.PRM node, also after
  // the project is opened again.
  record->StorageName = ReduceAllPrmName(added->Name, cutAtSecond);
  if (dataId) *dataId = added->DataID;
  project.AddAllPrm(std::move(record));
  return 0;
}

CAdjustWizardMngModel::~CAdjustWizardMngModel() {
  // The worker captures this, so it must end before the members go.
  if (m_ports.launcher) m_ports.launcher->JoinAll();
}

void CAdjustWizardMngModel::ShowAdjustWizardDlg(int projectId) {
  if (projectId == 0) return;
  m_projectId = projectId;
  m_ncSysInfo = nullptr;
  m_project = nullptr;
  m_allPrmResult = 0;
  // Must come before the worker starts, or a quick worker's release would be wiped and the dialog
  // would stay open.
  m_latch.Reset();
  if (m_ports.launcher)
    m_ports.launcher->Start([this] { HandleAdjustInitThread(); });
  else
    HandleAdjustInitThread();
  if (m_ports.view) m_ports.view->RunInitDialog(m_latch);
  // The worker is done once the latch is released; its fields are ours now.
  if (m_ports.launcher) m_ports.launcher->JoinAll();
  if (!m_ncSysInfo) return;
  if (!m_ports.shell || !m_ports.shell->HasMainWindow() || !m_ports.shell->CheckNodeCount(projectId)) return;
  if (m_allPrmResult.load() != 0) return;
  if (m_ncSysInfo->NCSysNum == 0) {
    if (m_ports.prompter) m_ports.prompter->Ask(20506, kMbIconError);
    return;
  }
  // Reopening the same project keeps the kind's nodes and settings; another project must not
  // inherit them.
  if (m_lastProjectId != projectId) {
    m_wizard.ReleaseAxisLists();
    m_wizard.ReleaseKindData();
  }
  m_lastProjectId = projectId;
  m_wizard.SetNcSysInfo(m_ncSysInfo);
  m_wizard.SetProjectId(projectId);
  if (m_ports.core && m_project) m_wizard.SetProject(m_project);
  if (m_ports.view) m_ports.view->RunWizard(m_wizard);
}

void CAdjustWizardMngModel::HandleAdjustInitThread() {
  if (m_ports.core && m_ports.projects) {
    m_project = m_ports.projects->Project(m_projectId);
    if (m_project) {
      m_ncSysInfo = m_ports.projects->NcSysInfo(m_projectId);
      SaveAllPrmInfo();
    }
  }
  // Reached on every path, also without a project, because the init dialog waits for it.
  CloseAdjustInitDialog();
}

int CAdjustWizardMngModel::SaveAllPrmInfo() {
  if (!m_project || !m_ports.core || !m_ports.shell || !m_ports.shell->HasMainWindow() || !m_ports.prompter)
    return 0;
  if (!m_project->IsReadAllPrm()) return 1;
  int dataId = 0;
  const int result = ReadAllPrmNode(*m_ports.core, *m_ports.shell, *m_project, *m_ports.prompter, false, &dataId);
  if (result == 0) m_allPrmNodeId = dataId;
  // An empty ALL.PRM (1) is reported but still lets the wizard open; a negative result stops it.
  m_allPrmResult = result < 0 ? -1 : 0;
  return 1;
}

}  // namespace adjustmng
