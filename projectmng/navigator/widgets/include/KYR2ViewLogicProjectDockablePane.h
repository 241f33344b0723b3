#pragma once
// CKYR2ViewLogicProjectDockablePane: the project tree pane, a dock widget
// of the main frame holding the toolbar (resource 17125) above the tree
// control. The main frame adds and removes projects and nodes through its
// members; the user's actions on the tree become messages to the main
// window. Its behaviour is CProjectPaneLogic's; this class shows it, asks
// the user and lays the pane out.

#include "navigator/KYR2LinkageDeal.h"
#include "navigator/ProjectPaneLogic.h"

#include <QDockWidget>

#include <cstdint>
#include <memory>

class CProjectToolBar;
class CViewTree;
class QMenu;

class CKYR2ViewLogicProjectDockablePane : public QDockWidget, public ILinkagePane, public navigator::IPaneUi {
  Q_OBJECT

 public:
  using HTREEITEM = navigator::HTREEITEM;

  explicit CKYR2ViewLogicProjectDockablePane(QWidget* parent = nullptr);
  ~CKYR2ViewLogicProjectDockablePane() override;

  navigator::CProjectPaneLogic& Logic() { return *m_logic; }
  CViewTree* Tree() const { return m_tree; }
  CProjectToolBar* ToolBar() const { return m_toolBar; }

  void UpdateFont();
  // Adds the project node, selects it and gives the tree the focus.
  void AddProject(const QString& name, int projectId);
  int DelProject(int projectId) { return m_logic->DelProject(projectId); }
  int IsProjectShown(const QString& name) const { return m_logic->IsProjectShown(name); }
  void Clear() { m_logic->Clear(); }
  int GetSelProjectID() const { return m_logic->GetSelProjectID(); }
  int SetProItemText(const QString& name) { return m_logic->SetProItemText(name); }
  QString GetProNodeName() const { return m_logic->GetProNodeName(); }
  int AddDataNode(const QString& name, int kind, int showAllPrm, int showTime) {
    return m_logic->AddDataNode(name, kind, showAllPrm, showTime);
  }
  int GetAddNodeIndex(int projectId) { return m_logic->GetAddNodeIndex(projectId); }
  int SelectNode(int projectId, int kind, int dataId) override { return m_logic->SelectNode(projectId, kind, dataId); }
  HTREEITEM GetNodePtr(int projectId, int kind, int dataId) const { return m_logic->GetNodePtr(projectId, kind, dataId); }
  void SelectPrjNode(HTREEITEM item) { m_logic->SelectPrjNode(item); }
  int SelectFirstPrjNode() override { return m_logic->SelectFirstPrjNode(); }
  int SelectCurrentPrj() override { return m_logic->SelectCurrentPrj(); }
  void GetSelectedNodeInfo(_stNodeMsg& node, HTREEITEM item = nullptr) const { m_logic->GetSelectedNodeInfo(node, item); }
  HTREEITEM GetSelNodeItem() const { return m_logic->GetSelNodeItem(); }
  int GetDataNodeID(HTREEITEM item) const { return navigator::CProjectPaneLogic::GetDataNodeID(item); }
  int GetFunNodeID(HTREEITEM item) const { return navigator::CProjectPaneLogic::GetFunNodeID(item); }
  QString GetProjectNodeName(int projectId) const { return m_logic->GetProjectNodeName(projectId); }
  QString GetNodeName(int projectId, int kind, int dataId) const { return m_logic->GetNodeName(projectId, kind, dataId); }
  int GetProjectDataNodeCount(int projectId, int kind) const { return m_logic->GetProjectDataNodeCount(projectId, kind); }
  void GetProjectNodeInfo(QList<_stNodeMsg>& nodes, QStringList& texts, int projectId, HTREEITEM item) const {
    m_logic->GetProjectNodeInfo(nodes, texts, projectId, item);
  }
  void GetCurProjectName(QStringList& names) const { m_logic->GetCurProjectName(names); }
  void GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const { m_logic->GetCheckedNodeMsgs(projectId, nodes); }
  void DeleteNode(int flag, HTREEITEM item) { m_logic->DeleteNode(flag, item); }
  void OnNodeDelete() { m_logic->OnNodeDelete(); }
  void SetNodeSort(unsigned int command, int projectId) { m_logic->SetNodeSort(command, projectId); }
  void ShowNCBasicInfoDlg(int projectId) { m_logic->ShowNCBasicInfoDlg(projectId); }
  void SetDataCheckStatus(std::int64_t kinds, int image) { m_logic->SetDataCheckStatus(kinds, image); }
  void SetItemImage(const _stNodeMsg& node, int image) { m_logic->SetItemImage(node, image); }
  void SetItemImage(int kind, HTREEITEM item) { m_logic->SetItemImage(kind, item); }
  int IsMultiSelect() const { return m_logic->IsMultiSelect(); }
  int IsAnyNodeChecked() const { return m_logic->IsAnyNodeChecked(); }
  int IsCompareNodeExist() const { return m_logic->IsCompareNodeExist(); }
  int IsEnableImportData() const { return m_logic->IsEnableImportData(); }
  void SetLinkageDealPValue(CKYR2LinkageDeal* linkage) { m_logic->SetLinkageDealPValue(linkage); }
  bool HasWindow() const override { return true; }

  // Command 17058: the rename of the selected node, limited by the pane.
  void OnNodeRename();
  // Runs a command of the menus or the toolbar.
  void OnCommand(unsigned int command);
  // Lays out the toolbar and the tree; WM_PROJECT_TOOLBAR_RESIZED gives the
  // toolbar's height (1 when handled).
  void AdjustLayoutEx(int toolBarHeight = -1);
  int OnProjectToolBarSizeChanged(const QSize* size, CProjectToolBar* toolbar);
  // The context menu of the item (keyboard: the selection) as it would
  // show; null when none shows. The caller owns it.
  QMenu* BuildContextMenu(HTREEITEM item);
  void UpdateCommandStates();

  // IPaneUi
  int MessageBox(const QString& text, unsigned int style) override;
  QString SaveFileName(const QString& title, const QString& filter, const QString& defaultName,
                       const QString& defaultSuffix, bool dataFolder) override;
  int ShowAttributeDialog(CKYR2ViewOneTimeAdjustData& node) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool OnTreeKey(int key);
  void OnContextMenu(const QPoint& viewportPos, bool keyboard);

  std::unique_ptr<navigator::CProjectPaneLogic> m_logic;
  QWidget* m_body = nullptr;
  CProjectToolBar* m_toolBar = nullptr;
  CViewTree* m_tree = nullptr;
};
