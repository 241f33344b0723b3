/*
 * Carries out two imports, a data file into a new node of the selected project and an NC sampling
 * file into a new or the selected project. Both commands ask for a file, hand it to a dialog and
 * ask again until an import succeeds or the user cancels the file choice. The collaborators all
 * come through m_parts, and most of them may be null, so the methods test them before use. After a
 * successful dialog the frame is brought up to date by messages through Call, with node identities
 * passed as addresses of local variables.
 */
#include "DataImportCommands.h"

#include "FileDialogFolders.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "MainFrameProtocol.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr unsigned int kStringMaxData = 20698;
constexpr unsigned int kStringImportFailed = 20699;
constexpr unsigned int kStringImportTitle = 14158;
constexpr unsigned int kStringCsvFiles = 14160;
constexpr unsigned int kStringAllFiles = 14161;
constexpr unsigned int kStringNcSampTitle = 15570;
constexpr unsigned int kStringNcSampKind = 20726;
constexpr int kIdOk = 1;

const QString kNcSampName = QStringLiteral("NCSAMP");

}  // namespace

namespace mainapp {

// Maps the dialog's error number to a string id. 0 means no error and gives 0, and a number
// outside the table gets the general text 20722.
unsigned int NcSampErrorString(int error) {
  switch (error) {
    case 0: return 0;
    case 2: return 20724;
    case 3: return 20725;
    case 4: return kStringNcSampKind;
    case 5: return 20727;
    case 6: return 20723;
    case 7: return 20595;
    default: return 20722;
  }
}

}  // namespace mainapp

QString CDataImportCommands::Text(unsigned int stringId) const {
  return m_parts.prompts ? m_parts.prompts->Text(stringId) : QString();
}

// Replaces each "%d" in the text by the number; texts without it are shown unchanged. Without
// prompts the answer is OK, so a missing prompt object does not block the caller.
int CDataImportCommands::Show(unsigned int stringId, unsigned int style, int number) {
  if (!m_parts.prompts) return kIdOk;
  QString text = Text(stringId);
  text.replace(QStringLiteral("%d"), QString::number(number));
  return m_parts.prompts->ShowText(text, style);
}

// Without a protocol the answer is 0, which the callers that test for 1 take as a refusal.
std::intptr_t CDataImportCommands::Call(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
  return m_parts.protocol ? m_parts.protocol->Call(number, wParam, lParam) : 0;
}

// Returns 1 and sets path only when a file was chosen. On 0 the caller's path keeps its old value.
int CDataImportCommands::ChooseFile(unsigned int titleId, const QStringList& filters, const QString& extension,
                                    QString& path) {
  if (!m_parts.dialogs) return 0;
  const std::optional<datamng::FileDialogStart> start = datamng::FileDialogStartFolder(m_parts.dataMng);
  if (!start) return 0;
  const std::optional<QString> chosen = m_parts.dialogs->OpenFileName(Text(titleId), filters, start->folder, extension);
  if (!chosen) return 0;
  // The accepted file is reported together with the start it was opened from, and only after a
  // real choice, so a cancelled dialog reports nothing.
  datamng::FileDialogAccepted(m_parts.dataMng, *start, *chosen);
  path = *chosen;
  return 1;
}

int CDataImportCommands::ChooseImportFile(QString& path) {
  return ChooseFile(kStringImportTitle,
                    {Text(kStringCsvFiles) + QStringLiteral("|*.csv"), Text(kStringAllFiles) + QStringLiteral("|*.*")},
                    QString(), path);
}

int CDataImportCommands::ChooseNcSamplingFile(QString& path) {
  return ChooseFile(kStringNcSampTitle, {Text(kStringCsvFiles) + QStringLiteral("|*.csv")}, QStringLiteral(".csv"),
                    path);
}

// A file that cannot be opened counts as empty, so the caller needs one test for both cases.
int CDataImportCommands::IsEmptyOrUnreadableFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 1;
  return file.size() == 0 ? 1 : 0;
}

// Returns 0 when the import could not start and 1 once the file choice was reached, even if the
// user then cancelled.
int CDataImportCommands::OnDataImport() {
  if (!m_parts.pane || !m_parts.dataMng) return 0;
  const _stNodeMsg selected = m_parts.pane->GetSelectedNodeInfo();
  if (Call(WM_CHECK_NODE_COUNT, static_cast<std::uintptr_t>(selected.ProjectID)) != 1) return 0;
  CKYR2ViewProjectData* project = m_parts.dataMng->GetProjectDataPointer(selected.ProjectID);
  CKYR2ViewOneTimeAdjustData* source = project ? project->GetOneTimeAdjustData(selected.DataID) : nullptr;
  // The node is read first: a node not opened yet counts no channels.
  if (!source || !source->OpenAdjustData(3) || source->IsMaxDataCount(0)) return Show(kStringMaxData, kMbIconError), 0;
  // The target node is made before a file is chosen, so each way out without an import has to
  // delete it again.
  CKYR2ViewOneTimeAdjustData* node = project->CreateOneTimeAdjustData(selected);
  // The comma expression shows the message first and then returns 0.
  if (!node || !m_parts.dialogs) return Show(kStringImportFailed, kMbIconError), 0;
  QString path;
  if (!ChooseImportFile(path)) {
    project->DeleteOneTimeObject(node);
    return 1;
  }
  // A bad file or an unfinished wizard leads back to the file choice with the same node, so a
  // retry makes no second one.
  for (;;) {
    if (IsEmptyOrUnreadableFile(path)) {
      Show(kStringImportFailed, kMbIconError);
    } else if (RunDataImportWizard(node, path) == 1) {
      return 1;
    }
    if (!ChooseImportFile(path)) {
      // The node may have been taken by the project already: then it stays.
      if (CKYR2ViewProjectData* p = m_parts.dataMng->GetProjectDataPointer(selected.ProjectID)) p->DeleteOneTimeObject(node);
      return 1;
    }
  }
}

// Returns 1 only when the wizard ended with OK. With 0 the node is left alone, because
// OnDataImport still needs it for another try.
int CDataImportCommands::RunDataImportWizard(CKYR2ViewOneTimeAdjustData* node, const QString& path) {
  if (!node || !m_parts.dialogs || !m_parts.dataMng) return 0;
  const _stNodeMsg selected = m_parts.pane ? m_parts.pane->GetSelectedNodeInfo() : _stNodeMsg{};
  const int result = m_parts.dialogs->RunDataImportWizard(node, path);
  // -1 is a failure and gets a message; other results that are not OK end quietly.
  if (result == -1) return Show(kStringImportFailed, kMbIconError), 0;
  if (result != kIdOk) return 0;
  // Built after the wizard, from the node's id and kind at that moment. The project id is the one
  // selected before the wizard ran.
  _stNodeMsg identity{node->GetNodeID(), node->GetNodeFuncType(), selected.ProjectID};
  Call(WM_SELECT_NODE, reinterpret_cast<std::uintptr_t>(&identity));
  m_parts.dialogs->ResetDefaultGraphType(identity);
  Call(WM_OPEN_NODE_WINDOW, reinterpret_cast<std::uintptr_t>(&identity), 1);
  return 1;
}

// With no project selected the node count check is skipped and the import still goes on, since the
// dialog can make a project itself.
void CDataImportCommands::OnNcSamplingFileImport() {
  const int selected = m_parts.pane ? m_parts.pane->GetSelProjectID() : -1;
  if (selected > 0 && Call(WM_CHECK_NODE_COUNT, static_cast<std::uintptr_t>(selected)) != 1) return;
  for (;;) {
    QString path;
    if (!ChooseNcSamplingFile(path)) return;
    if (RunNcSamplingImport(path) == 1) return;
  }
}

int CDataImportCommands::RunNcSamplingImport(const QString& path) {
  if (!m_parts.dialogs || !m_parts.dataMng) return 0;
  const NcSampDialogResult r = m_parts.dialogs->RunNcSamplingDialog(path);
  if (r.nError != 0) {
    // The detail is raised by one for display: an nDetail of 0 is shown as 1 where the text has a
    // "%d".
    Show(mainapp::NcSampErrorString(r.nError), kMbIconError, r.nDetail + 1);
    return 0;
  }
  if (r.nModal != kIdOk || !r.pNode) return 0;
  // The frame follows the dialog: the project it used and whether it made it.
  if (r.bMadeProject) {
    // The new project is announced and given its node first, so that the save that follows
    // includes it.
    CreateNcSampProject(r.nProjectId, r.pNode);
    SaveSelectedProject();
  } else {
    AddNcSampNodeToSelected(r.pNode);
  }
  return 1;
}

void CDataImportCommands::SaveSelectedProject() {
  // The receiver gets the address of this local, so it is valid only while the call runs.
  const std::int32_t errorBox = 1;
  Call(WM_SAVE_PROJECT, 1, reinterpret_cast<std::intptr_t>(&errorBox));
}

void CDataImportCommands::AddNcSampNodeToSelected(CKYR2ViewOneTimeAdjustData* node) {
  if (!m_parts.protocol || !node) return;
  const int id = m_parts.protocol->AddNodeWithName(kNcSampName, node);
  // Both -1 and 0 mean that no node was added; then nothing is saved and no graph is opened.
  if (id == -1 || id == 0) return;
  SaveSelectedProject();
  _stNodeMsg identity{id, node->GetNodeFuncType(), m_parts.pane ? m_parts.pane->GetSelProjectID() : -1};
  const QString text = kNcSampName;
  Call(WM_SHOW_NODE_GRAPH, reinterpret_cast<std::uintptr_t>(&identity), reinterpret_cast<std::intptr_t>(&text));
}

void CDataImportCommands::CreateNcSampProject(int projectId, CKYR2ViewOneTimeAdjustData* node) {
  if (!node || !m_parts.dataMng || !m_parts.protocol) return;
  CKYR2ViewProjectData* project = m_parts.dataMng->GetProjectDataPointer(projectId);
  if (!project) return;
  // The project goes into the project list before its node is added under it.
  if (m_parts.projects) m_parts.projects->AddProject(project->GetProjectName(), projectId);
  const int id = m_parts.protocol->AddNodeWithName(kNcSampName, node);
  if (id == -1 || id == 0) return;
  if (m_parts.pane) m_parts.pane->ShowNCBasicInfoDlg(projectId);
  const QString file = project->GetFilePath();
  // Only a project file that exists on disk is put in the recent list.
  if (m_parts.host && QFileInfo(file).isFile()) m_parts.host->AddToRecentFileList(file);
}
