#pragma once
// What the frame's project commands reach beyond the message protocol's
// parts: the project pane's project calls, the file dialogs and the
// save-as dialog, the waiting dialog, the frame's child windows, the
// controller's NC connection and the application's recent-file list. The
// window layer implements them; the tests give fakes.

#include "MainFrameParts.h"

#include <platform/message_router.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The project pane's calls about whole projects.
class IProjectPaneProjects {
 public:
  virtual ~IProjectPaneProjects() = default;
  // Adds the project's root node and selects it.
  virtual void AddProject(const QString& name, int projectId) = 0;
  virtual void DelProject(int projectId) = 0;
  virtual bool IsProjectShown(const QString& name) const = 0;
  // The names of every project in the pane, in its order.
  virtual QStringList GetCurProjectName() const = 0;
  // The project's nodes (all kinds) and their texts, in tree order.
  virtual void GetProjectNodeInfo(int projectId, QList<_stNodeMsg>& nodes, QStringList& texts) const = 0;
  virtual void SetNodeSort(int sort, int projectId) = 0;
};

// What the user chose in the save-selected-nodes dialog.
struct SaveAsChoice {
  QString path;
  QString name;
  QList<_stNodeMsg> nodes;
};

// The dialogs of the commands, modal on the GUI thread.
class IProjectDialogs {
 public:
  virtual ~IProjectDialogs() = default;
  // The save and open file dialogs ("Project Files(*.kyr)", ".kyr"): the
  // chosen path; nothing on Cancel.
  virtual std::optional<QString> SaveProjectFileName(const QString& title, const QString& folder,
                                                     const QString& fileName) = 0;
  virtual std::optional<QString> OpenProjectFileName(const QString& title, const QString& folder) = 0;
  // The save-selected-nodes dialog; nothing on Cancel.
  virtual std::optional<SaveAsChoice> ChooseSaveAs(const QString& defaultPath, const QStringList& openNames,
                                                   const QList<_stNodeMsg>& nodes, const QStringList& texts) = 0;
  // Runs `work` on a worker thread while the waiting dialog with text
  // `textId` runs its modal loop; `work` posts WM_ADJUST_THREAD_END to the
  // dialog id it is given when it is done.
  virtual void RunBehindWaitingDialog(unsigned int textId, const std::function<void(platform::WindowId)>& work) = 0;
};

// The frame's child windows as the project commands move and close them.
class IProjectWindows {
 public:
  virtual ~IProjectWindows() = default;
  virtual std::vector<GraphWindowRecord> Records() const = 0;
  // The record of that child frame takes the new project and data ID.
  virtual void RetargetRecord(std::uintptr_t childFrame, int projectId, int dataId) = 0;
  virtual void SetDocumentTitle(std::uintptr_t document, const QString& title) = 0;
  // Closes every child window of the project and drops its records.
  virtual void RemoveWindowsOfProject(int projectId) = 0;
  // Takes the project's nodes out of the compare data.
  virtual void RemoveProjectFromCompare(int projectId) = 0;
  // WM_SAVE_CURVE_SETTING_TO_TEMPLET_ONE_TIME to every graph container not minimised.
  virtual void SaveCurveTemplates() = 0;
};

// The controller's NC connection and the application.
class IProjectHost {
 public:
  virtual ~IProjectHost() = default;
  // The controller's connection dialog: 1 with a new record, else anything.
  virtual int ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) = 0;
  virtual void SetNCType(const QString& ncType) = 0;
  virtual void CloseNCHandle() = 0;
  // The application's recent-file list.
  virtual void AddToRecentFileList(const QString& path) = 0;
};
