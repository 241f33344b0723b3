#pragma once
// The project tree pane's behaviour without widgets: the open projects as a
// tree of project, function and data nodes, the data IDs it hands out, the
// stored tails of node names, sorts, deletes, the compare clicks, double
// clicks and keys, the context menus' contents and the exports. The widget
// CKYR2ViewLogicProjectDockablePane holds one and shows its tree; the
// user's actions become messages to the main window.

#include "navigator/KYR2LinkageDeal.h"
#include "navigator/TreeModel.h"
#include "navigator/ViewTreeLogic.h"

#include "NcSysRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;

namespace navigator {

// Message-box styles and answers.
inline constexpr unsigned int kMbOk = 0x0;
inline constexpr unsigned int kMbOkCancel = 0x1;
inline constexpr unsigned int kMbIconError = 0x10;
inline constexpr unsigned int kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;

// What the pane asks of its window: message boxes, the save dialogs and
// the node attribute dialog.
class IPaneUi {
 public:
  virtual ~IPaneUi() = default;
  // The button pressed (kIdOk, 2 for Cancel).
  virtual int MessageBox(const QString& text, unsigned int style) = 0;
  // A save dialog; empty when cancelled. dataFolder: start in the default
  // data folder when the configuration enables default paths.
  virtual QString SaveFileName(const QString& title, const QString& filter, const QString& defaultName,
                               const QString& defaultSuffix, bool dataFolder) = 0;
  // The node attribute dialog, modal; kIdOk when accepted.
  virtual int ShowAttributeDialog(CKYR2ViewOneTimeAdjustData& node) = 0;
};

// One command of a context menu and whether it is enabled.
struct MenuCommand {
  unsigned int id = 0;  // 0 a separator
  bool enabled = true;
};
struct ContextMenuPlan {
  unsigned int menu = 0;
  int subMenu = 0;
  std::vector<MenuCommand> commands;
};

struct ButtonState {
  bool enabled = true;
  bool checked = false;
};

class CProjectPaneLogic : public ILinkagePane {
 public:
  CProjectPaneLogic();
  ~CProjectPaneLogic() override;

  CNavigatorTreeModel& Model() { return m_model; }
  CViewTreeLogic& Tree() { return m_tree; }
  const CViewTreeLogic& Tree() const { return m_tree; }

  void SetUi(IPaneUi* ui) { m_ui = ui; }
  // Where the data manager comes from (the application controller's).
  void SetDataMngSource(std::function<CKYR2ViewDataMng*()> source) { m_dataMng = std::move(source); }
  CKYR2ViewDataMng* DataManager() const { return DataMng(); }
  // The folder of the ALL.PRM temporary files (the private temporary folder).
  void SetTempFolder(std::filesystem::path folder) { m_tempFolder = std::move(folder); }
  void SetHasWindow(bool has) { m_hasWindow = has; }

  // ---- called by the main frame ----
  void AddProject(const QString& name, int projectId);
  int DelProject(int projectId);
  int IsProjectShown(const QString& name) const;
  void Clear();
  int GetSelProjectID() const;
  int SetProItemText(const QString& name);
  QString GetProNodeName() const;
  int AddDataNode(const QString& name, int kind, int showAllPrm, int showTime);
  int GetAddNodeIndex(int projectId);
  int SelectNode(int projectId, int kind, int dataId) override;
  HTREEITEM GetNodePtr(int projectId, int kind, int dataId) const;
  void SelectPrjNode(HTREEITEM item);
  int SelectFirstPrjNode() override;
  int SelectCurrentPrj() override;
  void GetSelectedNodeInfo(_stNodeMsg& node, HTREEITEM item = nullptr) const;
  HTREEITEM GetSelNodeItem() const { return m_model.GetSelectedItem(); }
  static int GetDataNodeID(HTREEITEM item);
  static int GetFunNodeID(HTREEITEM item);
  QString GetProjectNodeName(int projectId) const;
  QString GetNodeName(int projectId, int kind, int dataId) const;
  int GetProjectDataNodeCount(int projectId, int kind) const;
  void GetProjectNodeInfo(QList<_stNodeMsg>& nodes, QStringList& texts, int projectId, HTREEITEM item) const;
  void GetCurProjectName(QStringList& names) const;
  void GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const;
  void DeleteNode(int flag, HTREEITEM item);
  void OnNodeDelete();
  void OnMultiNodeDelete();
  void SetNodeSort(unsigned int command, int projectId);
  int OnNodeSort(unsigned int command);
  void ShowNCBasicInfoDlg(int projectId);
  void SetDataCheckStatus(std::int64_t kinds, int image);
  void SetItemImage(const _stNodeMsg& node, int image);
  void SetItemImage(int kind, HTREEITEM item);
  int IsMultiSelect() const { return m_tree.IsMultiSelect(); }
  int IsAnyNodeChecked() const { return m_tree.IsAnyChecked(); }
  int IsCompareNodeExist() const;
  int IsEnableImportData() const;
  void SetLinkageDealPValue(CKYR2LinkageDeal* linkage);
  CKYR2LinkageDeal* GetLinkage() const { return m_linkage; }
  bool HasWindow() const override { return m_hasWindow; }

  // ---- further members ----
  // tree.ini beside the programs (section PROJECT), kept for the class's
  // completeness: nothing calls them while the program runs.
  void SaveTreeState() const;
  void LoadTreeState(unsigned int* count);
  // The next node number of the kind under the selected project, "%03d";
  // nothing without selection.
  std::optional<QString> OnGetNodeIndex(int kind) const;
  int IsMenuEnable(unsigned int command, std::uint64_t mask) const;
  int IsOpenWndOverBound(const _stNodeMsg& node) const;
  int IsGraphAnnexEnable() const { return 0; }
  static int IsProjNode(HTREEITEM item) { return item ? 1 : 0; }
  static int GetPrjNodeID(HTREEITEM item) { return item ? item->ProjectID : -1; }
  void AddPrjNodeInfo(HTREEITEM item, int projectId);
  void AddFunNodeInfo(HTREEITEM item, int kind, int projectId);
  static HTREEITEM GetProNodeHandle(HTREEITEM item) { return CNavigatorTreeModel::RootOf(item); }
  HTREEITEM GetProjectNode(int projectId) const;
  HTREEITEM GetFunNodeHItem(HTREEITEM projectItem, int kind) const;
  int CheckFuncNodeExist(HTREEITEM item, int kind) const { return GetFunNodeHItem(item, kind) ? 1 : 0; }
  static QString GetFunNodeName(int kind);
  static int IsAllPrmNode(HTREEITEM item);
  int IsSampleDataNode() const;
  int IsCompareModelAndSelectCompareNode() const;
  int IsCompareNodeOverBound(const _stNodeMsg& node) const;
  void SetDataAddCompare(const _stNodeMsg& node);
  int IsDBClickCompareNode() const;
  void TraverseViewTree(std::vector<HTREEITEM>& checked, HTREEITEM item) const;
  // Double click and Enter: opens the selected node; false when it failed
  // (the message is shown).
  bool DBClickNodelLinkage();
  void SetDbCickNodeFailMsg(HTREEITEM item);
  QString GetAllPrmTempFileName(const QString& nodeText) const;
  int OpenAllPrmFile(const QString& extension);

  // ---- commands ----
  // Runs a command of the menus or the toolbar; false for an unknown one.
  bool OnCommand(unsigned int command);
  ButtonState CommandState(unsigned int command) const;
  int OnAddCompare();
  void OnDelFromCompare();
  int OnGraphAnnex();
  int OnShowAttribute();
  void OnExportProgram();
  void OnExportSamplingDataWithCSV();
  void OnExportAllParam();
  int OnMultiSelect();

  // ---- the user on the tree ----
  // A left press over item while compare mode may take it; true when the
  // press is taken (not passed on).
  bool OnTreeLeftButtonDown(HTREEITEM item);
  // A click on item; editText is the rename edit's text.
  void OnNMClickTree(HTREEITEM item, const QString& editText = {});
  void OnNMDBlickTree();
  // A key before the tree sees it; true when taken. Keys are Qt::Key values.
  bool OnKey(int key);
  // The menu for the item (null: none); nothing when no menu shows.
  std::optional<ContextMenuPlan> ContextMenuFor(HTREEITEM item) const;

  // The tail stored for an item; nothing when it has no entry.
  std::optional<QString> StoredTail(HTREEITEM item) const;

 private:
  HTREEITEM AddFunNode(int kind);
  CKYR2ViewOneTimeAdjustData* NodeData(const _stNodeMsg& node) const;
  CKYR2ViewDataMng* DataMng() const { return m_dataMng ? m_dataMng() : nullptr; }
  int Message(unsigned int stringId, unsigned int style, const QString& arg = {}) const;
  void ExportFailed(const QString& path, const QString& reason) const;
  // What a sort compares of a node: its text or its stored time tail; none
  // when the node is not found or has no tail.
  std::optional<QString> SortKey(unsigned int command, HTREEITEM item) const;
  static int CompareKeys(unsigned int command, const std::optional<QString>& a, const std::optional<QString>& b);
  bool OpenSelectedNode();

  CNavigatorTreeModel m_model;
  CViewTreeLogic m_tree;
  QHash<int, int> m_projectIndex;  // project ID -> last data ID handed out
  int m_sortFilter = -1;
  CKYR2LinkageDeal* m_linkage = nullptr;
  IPaneUi* m_ui = nullptr;
  std::function<CKYR2ViewDataMng*()> m_dataMng;
  std::filesystem::path m_tempFolder;
  bool m_hasWindow = true;
};

}  // namespace navigator
