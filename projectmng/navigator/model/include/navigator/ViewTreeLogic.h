#pragma once
// The tree control's behaviour without widgets (CViewTree): finding items
// by their IDs, the check images of multi-select and compare mode, the
// walks over subtrees, and the rename of a data node's base name. The
// widget CViewTree holds one and adds the edit and the keys.

#include "navigator/TreeModel.h"

#include "NcSysRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace navigator {

class CViewTreeLogic {
 public:
  explicit CViewTreeLogic(CNavigatorTreeModel& model) : m_model(model) {}

  CNavigatorTreeModel& Model() { return m_model; }
  const CNavigatorTreeModel& Model() const { return m_model; }

  // The record of an item: {data ID, kind, project ID}; -1s for none.
  static _stNodeMsg NodeMsgOf(HTREEITEM item);
  static bool Matches(HTREEITEM item, int projectId, int kind, int dataId);

  // For each root with children: its first child, then every following
  // visible item, compared by all three IDs; roots never match. With
  // visibleOnly false, items under collapsed nodes are found as well.
  HTREEITEM FindItemByData(int projectId, int kind, int dataId, bool visibleOnly = true) const;
  HTREEITEM FindProjectItem(int projectId) const;
  void SetNodeItemData(int kind, int projectId, int dataId, HTREEITEM item);

  // A data node of kind 3 to 7 with a data ID.
  static bool IsRenamableNode(HTREEITEM item);
  // A leaf that is a renamable node or an ALL.PRM data node.
  static bool IsCheckable(HTREEITEM item);

  // Rename: the text for the edit (the base name before the last "_"), or
  // nothing when the item cannot be renamed or has no text rectangle
  // (textRect false; the edit item then stays set).
  std::optional<QString> BeginRename(HTREEITEM item, bool textRect = true);
  // Ends a rename in progress; with commit the edit text becomes the base
  // name (empty: the old one) and a changed one goes to the main window.
  void EndRename(bool commit, const QString& editText);
  bool IsRenaming() const { return m_editVisible; }
  HTREEITEM EditItem() const { return m_editItem; }
  HTREEITEM LastItem() const { return m_lastItem; }
  void SetLastItem(HTREEITEM item) { m_lastItem = item; }

  int IsMultiSelect() const { return m_multiSelect; }
  // A null start toggles the flag (not in an empty tree); then every
  // checkable leaf below start (the whole tree) shows 3 or 2.
  void SetMultiSelect(HTREEITEM start = nullptr);
  // 3 becomes 4 and 4 becomes 3; 1 when it toggled.
  int ToggleCheck(HTREEITEM item = nullptr);
  void SetCheckImageOfKind(int kind, int image, HTREEITEM start = nullptr);
  int HasCheckableNode(int kind, HTREEITEM start = nullptr) const;
  int IsAnyChecked(HTREEITEM start = nullptr) const;
  int IsAllChecked(HTREEITEM start = nullptr) const;
  void SetAllChecks(int flag, HTREEITEM start = nullptr);
  // The one way images of data nodes are set: in compare mode (with the
  // switch on) a node of type 102 shows image 5 instead.
  int SetCheckImage(HTREEITEM item, int image);
  void CollectCheckedItems(HTREEITEM parent, std::vector<HTREEITEM>& out) const;
  // Every leaf showing image 4 from the first root, depth first.
  std::vector<HTREEITEM> CheckedLeaves() const;
  void SetCompareImageSwitch(int on) { m_compareImageSwitch = on; }

  // Space in multi-select mode; true when the key was taken.
  bool OnSpaceKey();

  // Visits start, its descendants and its following siblings in pre-order
  // until visit returns false; false when stopped.
  template <typename Visit>
  bool Walk(HTREEITEM start, Visit&& visit) const {
    for (HTREEITEM item = start; item; item = m_model.GetNextSibling(item)) {
      if (!visit(item)) return false;
      if (CNavigatorTreeModel::ItemHasChildren(item) && !Walk(m_model.GetChildItem(item), visit)) return false;
    }
    return true;
  }

 private:
  HTREEITEM StartOr(HTREEITEM start) const { return start ? start : m_model.GetRootItem(); }

  CNavigatorTreeModel& m_model;
  QString m_oldBaseName;
  QString m_suffix;
  HTREEITEM m_editItem = nullptr;
  bool m_editVisible = false;
  HTREEITEM m_lastItem = nullptr;
  int m_multiSelect = 0;
  int m_compareImageSwitch = 0;
};

}  // namespace navigator
