#pragma once
// The shell's stand-in for the main frame: the frame's message protocol and
// project commands on the controller's data manager and the project tree
// pane's logic, with every dialog and message box answered from the
// command line. Each message that would be shown is printed as
// "message N: TEXT", and the last window a command would show is kept for
// a screenshot.

#include "MainFrameParts.h"
#include "MainFrameProtocol.h"
#include "ProjectCommandParts.h"
#include "ProjectCommands.h"
#include "RecentFileList.h"
#include "navigator/ProjectPaneLogic.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CKYR2ViewDataMng;
class CMeasureCommands;
class CKYR2ViewLogicControlMng;

namespace kyrshell {

class ShellMeasure;
class ShellCompare;

// What the dialogs answer: the file of a save or open dialog, the nodes and
// file of the save-as dialog, and the NC record of the connection step.
struct Answers {
  std::optional<QString> file;
  QList<int> nodes;
  std::function<int(std::unique_ptr<_stNcSysInfo>&)> connect;
};

// The window the last command showed.
struct ShownWindow {
  enum Kind { kNone, kNcBasicInfo, kConnectionDialog, kParamPane, kNodeAttributes, kGraphContainer, kDataImportWizard } kind = kNone;
  int projectId = -1;
  int functionKind = -1;  // the pane and the attribute dialog: the node shown
  int dataId = -1;
};

// A message-box text of a string number carries the number in front, so
// that the printed line names it; `Printable` splits it off again.
QString NumberedText(unsigned int stringId, const QString& text);
void PrintMessage(const QString& text);

class ShellFrame : public IFramePrompts,
                   public IFrameProjectPane,
                   public IFrameWindows,
                   public IFrameProjectCommands,
                   public IProjectPaneProjects,
                   public IProjectDialogs,
                   public IProjectWindows,
                   public IProjectHost,
                   public navigator::IPaneUi {
 public:
  explicit ShellFrame(CKYR2ViewLogicControlMng& controller);
  ~ShellFrame() override;

  bool Start();
  CProjectCommands& Commands() { return *m_commands; }
  CMeasureCommands& Measure();
  ShellMeasure& MeasureDialogs() { return *m_measure; }
  CMainFrameProtocol* Protocol() { return m_protocol.get(); }
  navigator::CProjectPaneLogic& Pane() { return m_pane; }
  CKYR2ViewDataMng& DataMng();
  Answers& answers() { return m_answers; }
  ShownWindow& shown() { return m_shown; }
  const QStringList& RecentFiles() const { return m_recent.Entries(); }
  // Runs the posted messages (the recent-file entry and the like).
  void Settle();
  void PrintTree() const;
  // The compare part told when a project's windows go and when it leaves compare.
  void SetCompare(ShellCompare* compare) { m_compare = compare; }

  // IFramePrompts
  int ShowText(const QString& text, unsigned int style) override;
  QString Text(unsigned int stringId) const override;
  // IFrameProjectPane
  bool HasWindow() const override { return true; }
  int GetSelProjectID() const override { return m_pane.GetSelProjectID(); }
  _stNodeMsg GetSelectedNodeInfo() const override;
  int SelectNode(int projectId, int kind, int dataId) override { return m_pane.SelectNode(projectId, kind, dataId); }
  int AddDataNode(const QString& name, int kind, int showAllPrm, int timeDisp) override {
    return m_pane.AddDataNode(name, kind, showAllPrm, timeDisp);
  }
  int GetProjectDataNodeCount(int projectId, int kind) const override {
    return m_pane.GetProjectDataNodeCount(projectId, kind);
  }
  QString GetProjectNodeName(int projectId) const override { return m_pane.GetProjectNodeName(projectId); }
  void SetItemImage(const _stNodeMsg& node, int image) override { m_pane.SetItemImage(node, image); }
  int DeleteNode(int flag) override;
  void ShowNCBasicInfoDlg(int projectId) override;
  // IFrameWindows
  std::vector<GraphWindowRecord> Records() const override { return m_records; }
  // The graph container the shell opened is the active child (keys reach it
  // through WM_FORWARD_TO_ACTIVE_GRAPH); none before.
  std::optional<GraphWindowRecord> ActiveRecord() const override { return m_activeGraph; }
  void SetActiveGraph(std::optional<GraphWindowRecord> record) { m_activeGraph = record; }
  bool IsPopupMenuOpen() const override { return false; }
  std::uintptr_t GetMdiClient() const override { return 0; }
  int OpenNodeWindow(const _stNodeMsg& node, int refresh) override;
  int CloseGraphWindow(std::uintptr_t childFrame) override;
  int CloseNodeWindow(const _stNodeMsg&) override { return 1; }
  void ResetMdiTabs() override {}
  void CopyGraphImage() override {}
  void SetDocumentTitle(std::uintptr_t, const QString&) override {}
  int ShowParamPane(const _stNodeMsg&) override { return 1; }
  void ShowParamPaneForActive() override {}
  bool IsActiveGraphDrawing() const override { return false; }
  void StartRelayoutTimer() override {}
  void StopTopMostTimer() override {}
  void HideWaitingDialog() override {}
  void CloseFrame() override {}
  // IFrameProjectCommands
  int NewProject() override { return m_commands->OnNewProject(); }
  int OpenProject() override { return m_commands->OnOpenProject(); }
  int CloseProjectById(int projectId, int flags) override { return m_commands->CloseProjectById(projectId, flags); }
  int OpenProjectFile(const QString& path) override { return m_commands->OpenProjectByPath(path); }
  int CloseAllProjects(bool exit) override { return m_commands->CloseAllProjects(exit); }
  void OpenDroppedFile() override {}
  void AddToRecentFileList(const QString& path) override;
  void InstanceHandOver() override {}
  int DataImport() override { return 0; }
  int ModifyTimeCurveSetting(std::uintptr_t node) override;
  // IProjectPaneProjects
  void AddProject(const QString& name, int projectId) override { m_pane.AddProject(name, projectId); }
  void DelProject(int projectId) override { m_pane.DelProject(projectId); }
  bool IsProjectShown(const QString& name) const override { return m_pane.IsProjectShown(name) != 0; }
  QStringList GetCurProjectName() const override;
  void GetProjectNodeInfo(int projectId, QList<_stNodeMsg>& nodes, QStringList& texts) const override;
  void SetNodeSort(int sort, int projectId) override { m_pane.SetNodeSort(static_cast<unsigned int>(sort), projectId); }
  // IProjectDialogs
  std::optional<QString> SaveProjectFileName(const QString&, const QString&, const QString& fileName) override;
  std::optional<QString> OpenProjectFileName(const QString&, const QString&) override;
  std::optional<SaveAsChoice> ChooseSaveAs(const QString& defaultPath, const QStringList& openNames,
                                           const QList<_stNodeMsg>& nodes, const QStringList& texts) override;
  void RunBehindWaitingDialog(unsigned int textId, const std::function<void(platform::WindowId)>& work) override;
  // IProjectWindows
  void RetargetRecord(std::uintptr_t childFrame, int projectId, int dataId) override;
  void RemoveWindowsOfProject(int projectId) override;
  void RemoveProjectFromCompare(int projectId) override;
  void SaveCurveTemplates() override {}
  // IProjectHost
  int ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) override;
  void SetNCType(const QString& ncType) override;
  void CloseNCHandle() override;
  // navigator::IPaneUi
  int MessageBox(const QString& text, unsigned int style) override;
  QString SaveFileName(const QString&, const QString&, const QString&, const QString&, bool) override { return {}; }
  int ShowAttributeDialog(CKYR2ViewOneTimeAdjustData&) override { return 2; }

 private:
  CKYR2ViewLogicControlMng& m_controller;
  navigator::CProjectPaneLogic m_pane;
  std::unique_ptr<CMainFrameProtocol> m_protocol;
  std::unique_ptr<CProjectCommands> m_commands;
  std::unique_ptr<ShellMeasure> m_measure;
  std::vector<GraphWindowRecord> m_records;
  CRecentFileList m_recent;
  Answers m_answers;
  ShownWindow m_shown;
  std::optional<GraphWindowRecord> m_activeGraph;
  ShellCompare* m_compare = nullptr;
};

}  // namespace kyrshell
