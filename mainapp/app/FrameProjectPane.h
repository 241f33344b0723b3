#pragma once
// The frame's side of the project tree pane: the calls of the message
// protocol (IFrameProjectPane) and of the project commands
// (IProjectPaneProjects) carried out on the docked pane. Until the frame has
// made the pane, the pane has no window and every call gives its "missing"
// answer.

#include "MainFrameParts.h"
#include "ProjectCommandParts.h"

#include <QPointer>

class CKYR2ViewLogicProjectDockablePane;

class CFrameProjectPane : public IFrameProjectPane, public IProjectPaneProjects {
 public:
  void SetPane(CKYR2ViewLogicProjectDockablePane* pane);
  CKYR2ViewLogicProjectDockablePane* Pane() const;

  // IFrameProjectPane
  bool HasWindow() const override;
  int GetSelProjectID() const override;
  _stNodeMsg GetSelectedNodeInfo() const override;
  int SelectNode(int projectId, int kind, int dataId) override;
  int AddDataNode(const QString& name, int kind, int showAllPrm, int timeDisp) override;
  int GetProjectDataNodeCount(int projectId, int kind) const override;
  QString GetProjectNodeName(int projectId) const override;
  void SetItemImage(const _stNodeMsg& node, int image) override;
  int DeleteNode(int flag) override;
  void ShowNCBasicInfoDlg(int projectId) override;

  // IProjectPaneProjects
  void AddProject(const QString& name, int projectId) override;
  void DelProject(int projectId) override;
  bool IsProjectShown(const QString& name) const override;
  QStringList GetCurProjectName() const override;
  void GetProjectNodeInfo(int projectId, QList<_stNodeMsg>& nodes, QStringList& texts) const override;
  void SetNodeSort(int sort, int projectId) override;

  // The pane's Clear (the close of every project).
  void Clear();

 private:
  QPointer<CKYR2ViewLogicProjectDockablePane> m_pane;
};
