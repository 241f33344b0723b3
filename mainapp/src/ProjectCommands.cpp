// The frame's project commands: new, open, open by path, close one, close
// all, save, save all, save as.

#include "ProjectCommands.h"

#include "FrameCloseRoad.h"
#include "MainFrameMessages.h"
#include "MainFrameProtocol.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "ProjectPaths.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned int kStringNewTitle = 14109;
constexpr unsigned int kStringOpenTitle = 14110;
constexpr unsigned int kStringNcBasicInfo = 14115;
constexpr unsigned int kStringWindowTitle = 14150;
constexpr unsigned int kStringCopying = 14153;
constexpr unsigned int kStringReadingParams = 14167;
constexpr unsigned int kStringSaving = 14163;
constexpr unsigned int kStringTooMany = 20589;
constexpr unsigned int kStringOpenFailed = 20590;
constexpr unsigned int kStringFileExists = 20591;
constexpr unsigned int kStringAlreadyOpen = 20592;
constexpr unsigned int kStringCreateFailed = 20595;
constexpr unsigned int kStringCloseCompare = 20672;
constexpr unsigned int kStringAccessDenied = 20684;
constexpr unsigned int kStringShareViolation = 20685;

// Compared with the error from OpenProject to choose the message. Share and lock violations give
// the same text, and other errors give the general one.
constexpr std::uint32_t kStgAccessDenied = 0x80030005;
constexpr std::uint32_t kStgShareViolation = 0x80030020;
constexpr std::uint32_t kStgLockViolation = 0x80030021;

// Bits for CloseProjectById, combined as needed: Save As first passes 0x1 | 0x8 = 0x9, which saves
// but leaves the project open, and later 0x2 alone, which removes it without saving.
constexpr int kFlagSave = 0x1;
constexpr int kFlagTakeOut = 0x2;
constexpr int kFlagErrorBox = 0x8;
constexpr int kSortByTree = 17101;
constexpr int kCompareKinds[] = {4, 5, 7};

}  // namespace

namespace mainapp {

// Accepts exactly one path that ends in ".kyr" in any letter case. Two dropped files give no path
// and tooMany true; one file of another type gives no path and tooMany false, so the caller can
// tell the cases apart.
std::optional<QString> DroppedProjectFile(const QStringList& dropped, bool& tooMany) {
  tooMany = dropped.size() > 1;
  if (dropped.size() != 1) return std::nullopt;
  if (!dropped.front().endsWith(QStringLiteral(".kyr"), Qt::CaseInsensitive)) return std::nullopt;
  return dropped.front();
}

// O_EXCL makes the test for an existing file and the creation one step, so a file that appears in
// between is not overwritten. A symbolic link at the path also makes it fail. On success an empty
// file is left for the caller to fill or remove.
bool CreateFileExclusively(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace mainapp

int CProjectCommands::OpenProjectCount() const {
  return m_parts.dataMng ? m_parts.dataMng->GetProjectNumber() : 0;
}

QString CProjectCommands::Text(unsigned int stringId) const {
  return m_parts.prompts ? m_parts.prompts->Text(stringId) : QString();
}

int CProjectCommands::Show(unsigned int stringId, const QStringList& args, unsigned int style) {
  // Without prompts the answer is 1, the value CloseProjectById reads as consent to its question.
  if (!m_parts.prompts) return 1;
  return m_parts.prompts->ShowText(mainframe::FormatPercentS(Text(stringId), args), style);
}

std::optional<datamng::FileDialogStart> CProjectCommands::ChooseFileFolder() const {
  return datamng::FileDialogStartFolder(m_parts.dataMng);
}

void CProjectCommands::RememberFileDefPath(const datamng::FileDialogStart& start, const QString& chosen) {
  datamng::FileDialogAccepted(m_parts.dataMng, start, chosen);
}

void CProjectCommands::AddRecentWhenExists(const QString& path) {
  if (m_parts.host && !path.isEmpty() && QFileInfo(path).isFile()) m_parts.host->AddToRecentFileList(path);
}

int CProjectCommands::OnNewProject() {
  // The limit is tested before the dialogs, so the user does not fill them in for nothing.
  if (OpenProjectCount() >= kMaxOpenProjects) return Show(kStringTooMany, {}, kMbIconWarning), 0;
  if (m_parts.protocol) m_parts.protocol->PendingNcBasicInfo = 0;
  if (!m_parts.host || !m_parts.dialogs || !m_parts.dataMng) return 0;
  // The record is owned here until NewProject takes it over; each earlier return frees it.
  std::unique_ptr<_stNcSysInfo> info;
  if (m_parts.host->ShowCommDlg(info) != 1 || !info) return 0;
  QString path;
  // Asks again until the chosen name is free or the user cancels. The folder is remembered even
  // when the name is taken, so the next round can start from it.
  for (;;) {
    const std::optional<datamng::FileDialogStart> start = ChooseFileFolder();
    if (!start) return 0;
    const std::optional<QString> chosen =
        m_parts.dialogs->SaveProjectFileName(Text(kStringNewTitle), start->folder, info->NCSN);
    if (!chosen) return 0;  // the record goes with `info`
    RememberFileDefPath(*start, *chosen);
    if (!QFileInfo::exists(*chosen)) {
      path = *chosen;
      break;
    }
    Show(kStringFileExists, {*chosen}, kMbIconInformation);
  }
  m_currentPath = path;
  const QString name = projectpaths::ProjectNameOfPath(path);
  const int projectId = m_parts.dataMng->NewProject(path, std::move(info));
  if (projectId == -1) return Show(kStringCreateFailed, {}, kMbIconError), 0;
  // The path enters the recent list only if the file is really on disk by now.
  AddRecentWhenExists(path);
  if (m_parts.projects) m_parts.projects->AddProject(name, projectId);
  ReadAllParamsOfNewProject(projectId);
  if (m_parts.protocol) {
    // The field was set to 0 at the start, so this puts the new ID in, beside bits set since then.
    // It is done before the message, which carries no ID of its own.
    m_parts.protocol->PendingNcBasicInfo |= projectId;
    m_parts.protocol->Call(WM_NC_BASIC_INFO_SAVED, 0);
  }
  return 1;
}

// A new project's NC parameters are read at once (not for a Dravik
// project): the error box only while [COMMON] PARAM_DISP is not "0", no
// success box.
void CProjectCommands::ReadAllParamsOfNewProject(int projectId) {
  // The reader is an optional callback; without it the project is made and its parameters are not
  // read.
  if (!m_readAllPrm) return;
  CKYR2ViewProjectData* project = m_parts.dataMng->GetProjectDataPointer(projectId);
  if (!project || project->IsDravikProject()) return;
  // PARAM_DISP as the project reads it (missing: "0").
  m_readAllPrm(kStringReadingParams, project->IsShowAllPrm() != 0, false);
}

int CProjectCommands::OnOpenProject() {
  if (OpenProjectCount() >= kMaxOpenProjects) return Show(kStringTooMany, {}, kMbIconWarning), 0;
  if (!m_parts.dialogs) return 0;
  const std::optional<datamng::FileDialogStart> start = ChooseFileFolder();
  if (!start) return 0;
  const std::optional<QString> chosen = m_parts.dialogs->OpenProjectFileName(Text(kStringOpenTitle), start->folder);
  // A cancelled dialog counts as handled and gives 1, while a missing dialog part or start folder
  // gives 0.
  if (!chosen) return 1;
  RememberFileDefPath(*start, *chosen);
  m_currentPath = *chosen;
  return OpenProjectByPath(*chosen);
}

int CProjectCommands::OpenProjectByPath(const QString& path) {
  if (path.isEmpty() || !m_parts.dataMng) return 0;
  const QString name = projectpaths::ProjectNameOfPath(path);
  // A path without separator or a file name without "." is no project: nothing, silently.
  const int separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  // The last dot must come after the last separator of either kind. In "/a.b/c" the dot is at 2
  // and the separator at 4, so it is refused; "/a/c.kyr" has them at 4 and 2 and goes on.
  if (separator < 0 || path.lastIndexOf(u'.') < separator) return 0;
  if (m_parts.projects && m_parts.projects->IsProjectShown(name)) {
    Show(kStringAlreadyOpen, {name}, kMbIconError);
  } else {
    // Tested again because this method can be called with a path and no dialog before it. It comes
    // after the test for a shown project, so reopening one at the limit reports that it is already
    // open.
    if (OpenProjectCount() >= kMaxOpenProjects) return Show(kStringTooMany, {}, kMbIconWarning), 0;
    std::uint32_t error = 0;
    const int projectId = m_parts.dataMng->OpenProject(path, &error);
    if (projectId == -1) {
      unsigned int text = kStringOpenFailed;
      if (error == kStgAccessDenied) text = kStringAccessDenied;
      if (error == kStgShareViolation || error == kStgLockViolation) text = kStringShareViolation;
      return Show(text, {path}, kMbIconError), 0;
    }
    if (m_parts.projects) m_parts.projects->AddProject(name, projectId);
    CKYR2ViewProjectData* project = m_parts.dataMng->GetProjectDataPointer(projectId);
    if (!project) return Show(kStringOpenFailed, {path}, kMbIconError), 0;
    CKYR2IniDataFile* config = m_parts.dataMng->GetIniDataFile();
    // The time is shown unless TIME_DISP is exactly "0"; without a configuration file it is shown
    // too.
    const bool timeDisp =
        !config || config->GetKeyValue(QStringLiteral("COMMON"), QStringLiteral("TIME_DISP")) != QLatin1String("0");
    if (const QList<_stALLNodeInfo>* list = project->GetAllNodeInfo()) {
      if (m_parts.pane) {
        for (const _stALLNodeInfo& node : *list) {
          if (node.Name.isEmpty() || node.ID == -1) continue;  // ID holds the node's kind
          m_parts.pane->AddDataNode(node.Name, node.ID, project->IsShowAllPrm(), timeDisp ? 1 : 0);
        }
      }
      // The sort is asked for once, after all nodes are in the pane.
      if (m_parts.projects) m_parts.projects->SetNodeSort(kSortByTree, projectId);
    }
    if (m_parts.pane) m_parts.pane->ShowNCBasicInfoDlg(projectId);
    if (m_parts.host) m_parts.host->SetNCType(project->GetNCType());
  }
  // The posted message carries no path, so the path has to be stored before the post.
  if (m_parts.protocol) m_parts.protocol->SetRememberedPath(path);
  platform::PostToMainWindow(WM_ADD_RECENT_FILE);
  return 1;
}

// Result 0 means that there was no such project or the save failed, and 2 that the user refused to
// close the compare windows. Result 1 covers a finished removal, a pass without the take-out flag,
// and a save that is still running. An ID of 0 stands for the selected project.
int CProjectCommands::CloseProjectById(int projectId, int flags) {
  if (!m_parts.dataMng || OpenProjectCount() == 0) return 0;
  if (projectId == 0) projectId = m_parts.pane ? m_parts.pane->GetSelProjectID() : -1;
  if (projectId < 0 || !m_parts.dataMng->GetProjectDataPointer(projectId)) return 0;
  // The result tells whether there is unsaved data. The project stays in the data manager until
  // DeleteProData below, so it can still be saved after this call.
  const bool unsaved = m_parts.dataMng->CloseProject(projectId) != 0;
  if ((flags & kFlagSave) && unsaved) {
    const bool errorBox = (flags & kFlagErrorBox) != 0;
    int saved = 0;
    // The callback can answer 2 for a save already running; the direct save knows only 0 and 1.
    if (m_saveBeforeClose) {
      saved = m_saveBeforeClose(errorBox, projectId);
    } else {
      saved = m_parts.dataMng->SaveProject(projectId) ? 1 : 0;
      if (!saved && errorBox) Show(kStringCreateFailed, {}, kMbIconError);
    }
    if (saved == 0) return 0;
    if (saved == 2) return 1;  // the end of the running save repeats the close
  }
  if ((flags & kFlagSave) && m_parts.compare) {
    bool compareOpen = false;
    for (int kind : kCompareKinds) compareOpen = compareOpen || m_parts.compare->IsCompareWindowOpen(kind);
    // One question is asked however many compare windows are open. Any answer but 1 stops before
    // something is removed.
    if (compareOpen && Show(kStringCloseCompare, {}, kMbOkCancel | kMbIconWarning) != 1) return 2;
  }
  if (!(flags & kFlagTakeOut)) return 1;
  // Windows go first, then the pane entry, and the data last, because graph windows are given a
  // pointer to the project's data.
  if (m_parts.windows) {
    m_parts.windows->RemoveWindowsOfProject(projectId);
    m_parts.windows->RemoveProjectFromCompare(projectId);
  }
  // Counted while this project is still held, so 1 means it is the last. The NC handle is closed
  // only then, as other open projects may still need it.
  const bool last = OpenProjectCount() == 1;
  if (m_parts.projects) m_parts.projects->DelProject(projectId);
  if (last && m_parts.host) m_parts.host->CloseNCHandle();
  m_parts.dataMng->DeleteProData(0, projectId);
  return 1;
}

// Works in a fixed order: save the old project, create the file, make the new project on it, copy
// the nodes, move the windows, and only then take out the old project. Until that last step a
// failure leaves the old project open.
int CProjectCommands::SaveProjectAs() {
  if (!m_parts.dataMng || !m_parts.pane || !m_parts.dialogs) return 0;
  const int oldId = m_parts.pane->GetSelProjectID();
  CKYR2ViewProjectData* project = oldId > 0 ? m_parts.dataMng->GetProjectDataPointer(oldId) : nullptr;
  if (!project) return 0;
  QStringList names = m_parts.projects ? m_parts.projects->GetCurProjectName() : QStringList();
  // The project's own name is taken out, so the dialog gets the names of the other shown projects.
  names.removeOne(projectpaths::ProjectNameOfPath(project->GetFilePath()));
  QList<_stNodeMsg> nodes;
  QStringList texts;
  if (m_parts.projects) m_parts.projects->GetProjectNodeInfo(oldId, nodes, texts);
  // Both lists are read by the same index, so lists of unequal length end the command.
  if (nodes.size() != texts.size()) return 0;
  const std::optional<SaveAsChoice> choice = m_parts.dialogs->ChooseSaveAs(project->GetFilePath(), names, nodes, texts);
  if (!choice) {
    AddRecentWhenExists(m_currentPath);
    return 1;
  }
  // The old project is taken out at the end without a second save, so its
  // unsaved data must be on disk first: a failed save stops here, with the
  // project open as it was.
  const int saved = CloseProjectById(oldId, kFlagSave | kFlagErrorBox);
  if (saved == 2) return 1;
  if (saved == 0) return 0;
  if (m_parts.windows) m_parts.windows->SaveCurveTemplates();
  const QString newPath = projectpaths::NormalizePathSeparators(choice->path);
  const _stNcSysInfo* oldInfo = m_parts.dataMng->GetProjectNCSysInfo(oldId);
  if (!oldInfo) return 0;
  const QString previousPath = m_currentPath;
  // CreateProjectCopy takes the path from m_currentPath, so it must be set before that call. The
  // previous path is kept for a failure.
  m_currentPath = newPath;
  // The copy is made only in a file this command creates: a file that
  // appeared after the dialog's check is never replaced, nor deleted.
  if (!mainapp::CreateFileExclusively(newPath)) {
    m_currentPath = previousPath;
    return Show(kStringCreateFailed, {}, kMbIconError), 0;
  }
  const int newId = CreateProjectCopy(choice->name, std::make_unique<_stNcSysInfo>(*oldInfo));
  if (newId <= 0) {
    // The file was created by this command a few steps above, so the removal does not touch a file
    // of someone else.
    QFile::remove(newPath);
    return 0;
  }
  CopyResult result;
  // The work fills result by reference, so the waiting dialog must not return before the copy has
  // ended. The end is posted for a failed copy too.
  m_parts.dialogs->RunBehindWaitingDialog(kStringCopying, [&](platform::WindowId dialog) {
    result = CopyNodesThread(choice->nodes, newId);
    platform::Post(dialog, framesent::WM_ADJUST_THREAD_END);
  });
  if (!result.ok) {
    // Message boxes of the copy open here, on the GUI thread.
    Show(kStringCreateFailed, {}, kMbIconError);
    // Taken out without the save flag, so there is neither a save nor a question. The file is
    // removed after the project has left the data manager.
    CloseProjectById(newId, kFlagTakeOut);
    QFile::remove(newPath);
    m_currentPath = previousPath;
    return 0;
  }
  // The windows must move before the old project goes, since taking it out removes the windows
  // that still belong to it.
  MoveWindowsToCopies(choice->nodes, result.copies, oldId, newId);
  CloseProjectById(oldId, kFlagTakeOut);
  AddRecentWhenExists(m_currentPath);
  return 1;
}

int CProjectCommands::CreateProjectCopy(const QString& name, std::unique_ptr<_stNcSysInfo> info) {
  if (!m_parts.dataMng || !info || name.isEmpty()) return 0;
  if (m_parts.protocol) m_parts.protocol->PendingNcBasicInfo = 0;
  const int projectId = m_parts.dataMng->NewProject(m_currentPath, std::move(info));
  // Save As needs an ID above 0, because CloseProjectById would read 0 as the selected project.
  if (projectId <= 0) return Show(kStringCreateFailed, {}, kMbIconError), 0;
  if (m_parts.projects) m_parts.projects->AddProject(name, projectId);
  return projectId;
}

// Returns with ok false at the first node that fails, and may then leave a partly filled project,
// which SaveProjectAs takes out again. No box is opened here, as this runs behind the waiting
// dialog.
CProjectCommands::CopyResult CProjectCommands::CopyNodesThread(const QList<_stNodeMsg>& chosen, int newProjectId) {
  CopyResult result;
  CKYR2ViewProjectData* target = m_parts.dataMng->GetProjectDataPointer(newProjectId);
  if (!target || newProjectId < 0) return result;
  int nextId = 1;
  for (const _stNodeMsg& node : chosen) {
    CKYR2ViewProjectData* source = node.ProjectID > 0 ? m_parts.dataMng->GetProjectDataPointer(node.ProjectID) : nullptr;
    if (!source) return result;
    // The ID is kept from before CopyNodeData, and it is the one recorded for the copy. The first
    // copy gets 1.
    const int number = nextId;
    int kind = -1;
    QString name;
    if (!target->CopyNodeData(source, node, nextId, kind, name)) return result;
    // The pane adds the copy under its final name (the new project is selected).
    const std::optional<mainframe::AddedNode> added = mainframe::AddDataNode(kind, name + MARKER_FINAL_NAME);
    if (!added) return result;
    // Copies are added in the order of the chosen nodes, so copies[i] belongs to chosen[i];
    // MoveWindowsToCopies depends on this.
    result.copies.push_back(_stNodeMsg{number, kind, newProjectId});
  }
  if (!target->SaveProject()) return result;
  target->SetProjectMaxNodeID();
  // Set only after the new project is saved, so every earlier return reports a failure.
  result.ok = true;
  return result;
}

// Goes through the windows twice: first those that show a chosen node, then those of kind 1, which
// belong to the project as a whole. A window on a node that was not chosen is not moved and is
// removed with the old project.
void CProjectCommands::MoveWindowsToCopies(const QList<_stNodeMsg>& chosen, const QList<_stNodeMsg>& copies,
                                           int oldProjectId, int newProjectId) {
  if (!m_parts.windows) return;
  CKYR2ViewProjectData* target = m_parts.dataMng->GetProjectDataPointer(newProjectId);
  const QString newName = m_parts.pane ? m_parts.pane->GetProjectNodeName(newProjectId) : QString();
  if (chosen.size() == copies.size()) {
    for (qsizetype i = 0; i < chosen.size(); ++i) {
      for (const GraphWindowRecord& record : m_parts.windows->Records()) {
        if (!record.Shows(chosen[i])) continue;
        m_parts.windows->RetargetRecord(record.ChildFrame, newProjectId, copies[i].DataID);
        CKYR2ViewOneTimeAdjustData* node = target ? target->GetOneTimeAdjustData(copies[i].DataID) : nullptr;
        if (!node) continue;
        m_parts.windows->SetDocumentTitle(
            record.Document, mainframe::FormatPercentS(Text(kStringWindowTitle), {node->GetNodeName(1), newName}));
        if (record.GraphContainer) {
          // The address of the copy's entry is passed along; Send waits for the answer, so the
          // entry has to live only for the call.
          platform::Send(record.GraphContainer, framesent::WM_UPDATE_DATA_MNG, reinterpret_cast<std::uintptr_t>(target),
                         reinterpret_cast<std::intptr_t>(&copies[i]));
        }
      }
    }
  }
  for (const GraphWindowRecord& record : m_parts.windows->Records()) {
    if (record.ProjectID != oldProjectId || record.FunctionKind != 1) continue;
    // The data ID is kept here, because this kind has no copied node; the container likewise gets
    // 0 in place of a node.
    m_parts.windows->RetargetRecord(record.ChildFrame, newProjectId, record.DataID);
    // As the frame titles it when it opens: 14115 names the project too.
    const QString what = mainframe::FormatPercentS(Text(kStringNcBasicInfo), {newName});
    m_parts.windows->SetDocumentTitle(record.Document, mainframe::FormatPercentS(Text(kStringWindowTitle), {what, newName}));
    if (record.GraphContainer) {
      platform::Send(record.GraphContainer, framesent::WM_UPDATE_DATA_MNG, reinterpret_cast<std::uintptr_t>(target), 0);
    }
  }
}

// The steps of the close of every project over the commands' parts: the
// save runs behind the waiting dialog through WM_SAVE_PROJECT (its message
// boxes open on the GUI thread), the windows close through
// WM_CLOSE_GRAPH_WINDOW, and the pane loses every project the data manager
// held.
class CProjectCommands::CloseSteps : public mainframe::IFrameCloseSteps {
 public:
  // Holds references to the commands object and its parts, so it must not outlive them;
  // CloseAllProjects keeps it on the stack for one run.
  explicit CloseSteps(CProjectCommands& commands) : m_commands(commands), m_parts(commands.m_parts) {}

  int OpenProjectCount() const override { return m_commands.OpenProjectCount(); }
  bool HasController() const override { return m_parts.dataMng != nullptr; }
  // The data manager is used without a test here and in the steps below, so HasController has to
  // be asked first.
  bool HasUnsavedData() override { return m_parts.dataMng->CloseAllProject() != 0; }
  bool IsDataSaving(int projectId) const override { return m_parts.dataMng->IsDataSaveing(projectId) != 0; }
  // Has three ways to save: directly through the data manager without a protocol, by Call on this
  // thread without dialogs, and otherwise by Send from the work behind the dialog. Call would not
  // do in that work, since it would run the handler on the worker's thread.
  bool SaveBehindWaitingDialog(bool errorBox) override {
    if (!m_parts.protocol) return m_parts.dataMng->SaveAllProject() != 0;
    // The message carries the address of this flag, so it must live until the save has answered;
    // the waiting dialog returns before it goes out of scope.
    const std::int32_t errorFlag = errorBox ? 1 : 0;
    std::intptr_t saved = 0;
    const auto save = [&] {
      return platform::Send(CMainFrameProtocol::kWindowId, WM_SAVE_PROJECT, 1, reinterpret_cast<std::intptr_t>(&errorFlag));
    };
    if (!m_parts.dialogs) return m_parts.protocol->Call(WM_SAVE_PROJECT, 1, reinterpret_cast<std::intptr_t>(&errorFlag)) != 0;
    m_parts.dialogs->RunBehindWaitingDialog(kStringSaving, [&](platform::WindowId dialog) {
      saved = save();
      platform::Post(dialog, framesent::WM_ADJUST_THREAD_END);
    });
    return saved != 0;
  }
  bool CloseAllGraphWindows() override {
    // Without a protocol no window can refuse, and the step counts as done.
    return !m_parts.protocol || m_parts.protocol->Call(WM_CLOSE_GRAPH_WINDOW, 0) != 0;
  }
  // Must run before ClearProjectPane and CloseAllDocuments, which work from m_ids and would do
  // nothing with an empty list.
  void DeleteAllProjectData() override {
    // The IDs are taken before the projects go: the pane and the windows
    // are cleared of exactly these.
    m_ids.clear();
    const int count = m_commands.OpenProjectCount();
    // IDs can have gaps, so they are probed upward from 1 until as many are found as projects are
    // open. With 2 and 5 open, the IDs 1 to 5 are tried and the loop stops with two entries.
    for (int id = 1; id > 0 && static_cast<int>(m_ids.size()) < count; ++id) {
      if (m_parts.dataMng->GetProjectDataPointer(id)) m_ids.push_back(id);
    }
    // The first argument 1 removes all projects, where CloseProjectById passes 0 and one ID.
    m_parts.dataMng->DeleteProData(1, -1);
  }
  void CloseNCHandle() override {
    if (m_parts.host) m_parts.host->CloseNCHandle();
  }
  void ClearProjectPane() override {
    if (!m_parts.projects) return;
    for (int id : m_ids) m_parts.projects->DelProject(id);
  }
  void CloseAllDocuments() override {
    if (!m_parts.windows) return;
    for (int id : m_ids) m_parts.windows->RemoveWindowsOfProject(id);
  }

 private:
  CProjectCommands& m_commands;
  const Parts& m_parts;
  std::vector<int> m_ids;
};

int CProjectCommands::CloseAllProjects(bool exit) {
  // Stands in for the protocol's CloseMode when there is no protocol, so the road has a mode to
  // work with in either case.
  int ownMode = 0;
  CloseSteps steps(*this);
  mainframe::CFrameCloseRoad road(steps, m_parts.protocol ? m_parts.protocol->CloseMode : ownMode);
  return road.CloseAllProjects(exit);
}

int CProjectCommands::SaveProject() {
  // Passes 0 as the first value, where the save before closing all projects passes 1. Call runs it
  // on this thread, and without a protocol the result is 0, as for a failed save.
  return m_parts.protocol ? static_cast<int>(m_parts.protocol->Call(WM_SAVE_PROJECT, 0, 0)) : 0;
}

int CProjectCommands::SaveAllProjects() {
  return m_parts.protocol ? static_cast<int>(m_parts.protocol->Call(WM_SAVE_ALL_PROJECTS, 0)) : 0;
}
