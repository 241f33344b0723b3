/*
 * Keeps the tree's rules apart from the widgets: finding items by their IDs, renaming a node in
 * two steps, and the check marks of multi-select mode. A check has no flag of its own: it is the
 * item's image, so the queries read Image and the changes write it through SetCheckImage. Sweeps
 * use Walk, whose callback returns true to go on and false to stop. BeginRename saves the item,
 * its base name and its suffix for EndRename, which joins the name again and reports a changed one
 * through mainframe.
 */
#include "navigator/ViewTreeLogic.h"

#include "navigator/NavigatorTypes.h"
#include "navigator/NodeNames.h"
#include "navigator/PaneMessages.h"

namespace navigator {

_stNodeMsg CViewTreeLogic::NodeMsgOf(HTREEITEM item) {
  _stNodeMsg node;
  if (!item) return node;
  node.DataID = item->DataID;
  node.FunctionKind = item->Kind;
  node.ProjectID = item->ProjectID;
  return node;
}

bool CViewTreeLogic::Matches(HTREEITEM item, int projectId, int kind, int dataId) {
  return item && item->ProjectID == projectId && item->Kind == kind && item->DataID == dataId;
}

HTREEITEM CViewTreeLogic::FindItemByData(int projectId, int kind, int dataId, bool visibleOnly) const {
  if (!visibleOnly) {
    // The index holds every item below a root; only IDs that several items
    // share need the walk, which finds the first of them in tree order.
    bool shared = false;
    HTREEITEM only = m_model.ItemWithIds(projectId, kind, dataId, &shared);
    if (!shared) return only;
  }
  for (const auto& root : m_model.Roots()) {
    if (!CNavigatorTreeModel::ItemHasChildren(root.get())) continue;
    if (!visibleOnly) {
      HTREEITEM found = nullptr;
      Walk(m_model.GetChildItem(root.get()), [&](HTREEITEM item) {
        if (Matches(item, projectId, kind, dataId)) found = item;
        return found == nullptr;
      });
      if (found) return found;
      continue;
    }
    for (HTREEITEM item = m_model.GetChildItem(root.get()); item; item = m_model.GetNextVisible(item)) {
      // Roots have no Parent, so this test keeps a project item out of the result if the visible
      // order runs on into one.
      if (item->Parent && Matches(item, projectId, kind, dataId)) return item;
    }
  }
  return nullptr;
}

HTREEITEM CViewTreeLogic::FindProjectItem(int projectId) const {
  for (const auto& root : m_model.Roots()) {
    if (root->ProjectID == projectId) return root.get();
  }
  return nullptr;
}

void CViewTreeLogic::SetNodeItemData(int kind, int projectId, int dataId, HTREEITEM item) {
  m_model.SetItemIds(item, projectId, kind, dataId);
}

// The two kinds bound an inclusive range, so the numeric order of the NODEKIND constants decides
// what can be renamed.
bool CViewTreeLogic::IsRenamableNode(HTREEITEM item) {
  return item && item->Parent && item->Kind >= NODEKIND_FREQUENCY_RESPONSE && item->Kind <= NODEKIND_RANDOM_PATH &&
         item->DataID != 0;
}

bool CViewTreeLogic::IsCheckable(HTREEITEM item) {
  if (!item || CNavigatorTreeModel::ItemHasChildren(item)) return false;
  // An ALL.PRM leaf can be checked even when it fails the rename test, for example with DataID 0.
  // The prefix match is case-sensitive.
  return IsRenamableNode(item) || (item->Parent && item->Text.startsWith(QStringLiteral("ALL.PRM")));
}

std::optional<QString> CViewTreeLogic::BeginRename(HTREEITEM item, bool textRect) {
  if (!IsRenamableNode(item)) return std::nullopt;
  m_editItem = item;
  if (!textRect) return std::nullopt;
  const RenameParts parts = SplitForRename(item->Text);
  m_oldBaseName = parts.base;
  m_suffix = parts.suffix;
  m_editVisible = true;
  return m_oldBaseName;
}

// The visible flag is cleared first, so a second call does nothing. With old base A, suffix _1 and
// the typed text " B ", the message carries B and the item shows A's replacement B_1; blank text
// falls back to A and sends no message.
void CViewTreeLogic::EndRename(bool commit, const QString& editText) {
  if (!m_editVisible) return;
  m_editVisible = false;
  if (commit && m_editItem) {
    QString base = editText.trimmed();
    if (base.isEmpty()) base = m_oldBaseName;
    if (base != m_oldBaseName) mainframe::RenameNode(NodeMsgOf(m_editItem), base);
    m_model.SetItemText(m_editItem, base + m_suffix);
    m_lastItem = m_editItem;
  }
  m_editItem = nullptr;
}

void CViewTreeLogic::SetMultiSelect(HTREEITEM start) {
  // Only a call without a start switches the mode, and not on an empty tree. With a start, the
  // items reached just get the image of the current mode, so turning the mode on begins with the
  // checkable ones unchecked.
  if (!start) {
    if (!m_model.GetRootItem()) return;
    m_multiSelect = m_multiSelect ? 0 : 1;
  }
  const int image = m_multiSelect ? kImageUnchecked : kImageData;
  Walk(StartOr(start), [&](HTREEITEM item) {
    if (IsCheckable(item)) SetCheckImage(item, image);
    return true;
  });
}

int CViewTreeLogic::ToggleCheck(HTREEITEM item) {
  if (!item) item = m_model.GetSelectedItem();
  if (!item) return 0;
  if (item->Image == kImageUnchecked) return SetCheckImage(item, kImageChecked);
  if (item->Image == kImageChecked) return SetCheckImage(item, kImageUnchecked);
  // An item showing neither check image is left as it is and reported as 0.
  return 0;
}

void CViewTreeLogic::SetCheckImageOfKind(int kind, int image, HTREEITEM start) {
  Walk(StartOr(start), [&](HTREEITEM item) {
    if (!CNavigatorTreeModel::ItemHasChildren(item) && item->Kind == kind && item->Parent) SetCheckImage(item, image);
    return true;
  });
}

int CViewTreeLogic::HasCheckableNode(int kind, HTREEITEM start) const {
  bool found = false;
  Walk(StartOr(start), [&](HTREEITEM item) {
    if (!CNavigatorTreeModel::ItemHasChildren(item)) {
      // Kind 0 asks for any checkable leaf; another kind asks only for a leaf of that kind with a
      // parent, whatever its DataID.
      found = kind == 0 ? IsCheckable(item) : (item->Kind == kind && item->Parent);
    }
    return !found;
  });
  return found ? 1 : 0;
}

int CViewTreeLogic::IsAnyChecked(HTREEITEM start) const {
  bool found = false;
  Walk(StartOr(start), [&](HTREEITEM item) {
    found = IsCheckable(item) && item->Image == kImageChecked;
    return !found;
  });
  return found ? 1 : 0;
}

int CViewTreeLogic::IsAllChecked(HTREEITEM start) const {
  bool unchecked = false;
  Walk(StartOr(start), [&](HTREEITEM item) {
    // Only the unchecked image counts against the result, so a walk that meets no checkable item
    // gives 1.
    unchecked = IsCheckable(item) && item->Image == kImageUnchecked;
    return !unchecked;
  });
  return unchecked ? 0 : 1;
}

void CViewTreeLogic::SetAllChecks(int flag, HTREEITEM start) {
  Walk(StartOr(start), [&](HTREEITEM item) {
    if (IsCheckable(item)) SetCheckImage(item, flag ? kImageChecked : kImageUnchecked);
    return true;
  });
}

int CViewTreeLogic::SetCheckImage(HTREEITEM item, int image) {
  if (!item) return 0;
  // In compare mode the requested image is replaced for nodes of this type, so checking or
  // unchecking one shows the compare image instead; the result is still 1.
  if (m_compareImageSwitch == 1 && frame::IsCompareMode() &&
      mainframe::GetNodeType(NodeMsgOf(item)) == kNodeTypeLmc) {
    image = kImageCompareNode;
  }
  m_model.SetItemImage(item, image);
  return 1;
}

void CViewTreeLogic::CollectCheckedItems(HTREEITEM parent, std::vector<HTREEITEM>& out) const {
  if (!CNavigatorTreeModel::ItemHasChildren(parent)) return;
  Walk(m_model.GetChildItem(parent), [&](HTREEITEM item) {
    if (item->Image == kImageChecked) out.push_back(item);
    return true;
  });
}

std::vector<HTREEITEM> CViewTreeLogic::CheckedLeaves() const {
  std::vector<HTREEITEM> out;
  Walk(m_model.GetRootItem(), [&](HTREEITEM item) {
    // Unlike CollectCheckedItems, this leaves out checked items that have children.
    if (!CNavigatorTreeModel::ItemHasChildren(item) && item->Image == kImageChecked) out.push_back(item);
    return true;
  });
  return out;
}

bool CViewTreeLogic::OnSpaceKey() {
  if (!m_multiSelect) return false;
  ToggleCheck(nullptr);
  return true;
}

}  // namespace navigator
