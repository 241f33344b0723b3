#pragma once
// CProjectCommands: the main frame's project commands without widgets: new
// and open project, opening by path, closing one project, save as into a
// new project with the chosen nodes (copied by a worker behind the waiting
// dialog) and the moving of their windows, closing all projects, save and
// save all. Dialogs, message boxes, the
// pane, the windows and the controller are reached through interfaces
// (MainFrameParts.h, ProjectCommandParts.h), every one on the GUI thread.

#include "FileDialogFolders.h"
#include "MainFrameParts.h"
#include "ProjectCommandParts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CKYR2ViewDataMng;
class CMainFrameProtocol;

class CProjectCommands {
 public:
  static constexpr int kMaxOpenProjects = 10;

  struct Parts {
    CKYR2ViewDataMng* dataMng = nullptr;  // null: no controller
    CMainFrameProtocol* protocol = nullptr;
    IFrameProjectPane* pane = nullptr;
    IProjectPaneProjects* projects = nullptr;
    IProjectDialogs* dialogs = nullptr;
    IProjectWindows* windows = nullptr;
    IProjectHost* host = nullptr;
    IFramePrompts* prompts = nullptr;
    IFrameCompare* compare = nullptr;
  };

  explicit CProjectCommands(const Parts& parts) : m_parts(parts) {}

  int OnNewProject();
  // 1 when opened, already open or cancelled; 0 otherwise.
  int OnOpenProject();
  int OpenProjectByPath(const QString& path);
  // Flag bits: 0 save unsaved data first, 1 take the project out, 3 an error
  // box when that save fails. 0 failed, 1 done, 2 cancelled by the user.
  int CloseProjectById(int projectId, int flags);
  // 1 done or cancelled, 0 failed.
  int SaveProjectAs();
  int CreateProjectCopy(const QString& name, std::unique_ptr<_stNcSysInfo> info);
  // Command 14054 (exit false) and the frame's close (exit true): every
  // project closed as the shutdown road does it (FrameCloseRoad.h); 1 when
  // all closed, 0 when abandoned or deferred by a running save.
  int CloseAllProjects(bool exit);
  // Commands 14060 and 14061: the handlers of WM_SAVE_PROJECT (the selected
  // project, or all while a close of all runs) and WM_SAVE_ALL_PROJECTS,
  // each with its message boxes; non-zero when saved.
  int SaveProject();
  int SaveAllProjects();

  int OpenProjectCount() const;
  const QString& CurrentProjectPath() const { return m_currentPath; }
  // The initial folder of the file dialogs (FileDialogFolders.h): the data
  // folder (made when missing) while the configuration's IsUseDefFilePath
  // answers 1, else the folder of the user's last choice, else empty;
  // nothing when the data folder cannot be made.
  std::optional<datamng::FileDialogStart> ChooseFileFolder() const;

  // The close's save before it, as the shutdown road does it (set by the frame).
  using SaveBeforeClose = std::function<int(bool errorBox, int projectId)>;  // 0 failed, 1 saved, 2 busy
  void SetSaveBeforeClose(SaveBeforeClose save) { m_saveBeforeClose = std::move(save); }
  // The read of all NC parameters of the selected project after a new one
  // (text number, error box, success box; set by the frame).
  using ReadAllPrm = std::function<int(unsigned int textId, bool errorBox, bool successBox)>;
  void SetReadAllPrm(ReadAllPrm read) { m_readAllPrm = std::move(read); }

 private:
  // The worker's part of the save as: copies the chosen nodes into the new
  // project (each added to the pane through WM_ADD_DATA_NODE) and saves it;
  // the copies' identities in order, or nothing on failure.
  class CloseSteps;

  struct CopyResult {
    bool ok = false;
    QList<_stNodeMsg> copies;
  };
  CopyResult CopyNodesThread(const QList<_stNodeMsg>& chosen, int newProjectId);
  void MoveWindowsToCopies(const QList<_stNodeMsg>& chosen, const QList<_stNodeMsg>& copies, int oldProjectId,
                           int newProjectId);
  // After OK on `chosen`: FILEDEFPATH "1" when the data folder was offered,
  // and the chosen file's folder kept for the next dialog.
  void RememberFileDefPath(const datamng::FileDialogStart& start, const QString& chosen);
  void AddRecentWhenExists(const QString& path);
  void ReadAllParamsOfNewProject(int projectId);
  int Show(unsigned int stringId, const QStringList& args, unsigned int style);
  QString Text(unsigned int stringId) const;

  Parts m_parts;
  QString m_currentPath;
  SaveBeforeClose m_saveBeforeClose;
  ReadAllPrm m_readAllPrm;
};

namespace mainapp {

// A dropped-file list: the one ".kyr" file to open, or nothing; `tooMany`
// when more than one file was dropped.
std::optional<QString> DroppedProjectFile(const QStringList& dropped, bool& tooMany);

// Creates the file only when no file of that name exists: true when this
// call made it (the caller may then delete it).
bool CreateFileExclusively(const QString& path);

}  // namespace mainapp
