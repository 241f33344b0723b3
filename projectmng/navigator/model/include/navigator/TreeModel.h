#pragma once
// The project tree's items without widgets: a QAbstractItemModel whose
// items keep their project ID, function kind and data ID apart, with their
// text, image, expanded state and the one selected item. The tree view
// shows it and reports the user's expanding and selecting back; requests
// made here (expand, select) are signalled to the view.

#include <QAbstractItemModel>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace navigator {

struct TreeItem {
  int ProjectID = -1;
  int Kind = 0;    // 0 for a project node
  int DataID = 0;  // 0 for project and function nodes
  QString Text;
  int Image = 0;
  bool Expanded = false;
  TreeItem* Parent = nullptr;
  std::vector<std::unique_ptr<TreeItem>> Children;
  int Row = 0;  // the position among its siblings, kept by the model
  // A data node's time text as the project pane took it from the node's
  // name (its time sort compares it); none for other items.
  std::optional<QString> Tail;
};

// An item's identity: project ID, function kind and data ID.
struct TreeItemIds {
  int ProjectID, Kind, DataID;
  bool operator==(const TreeItemIds&) const = default;
};
struct TreeItemIdsHash {
  std::size_t operator()(const TreeItemIds& ids) const {
    return std::hash<long long>()((static_cast<long long>(ids.ProjectID) << 40) ^
                                  (static_cast<long long>(ids.Kind) << 32) ^ static_cast<unsigned int>(ids.DataID));
  }
};

using HTREEITEM = TreeItem*;

class CNavigatorTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // The item's image index (int).
  static constexpr int ImageRole = Qt::UserRole + 1;

  explicit CNavigatorTreeModel(QObject* parent = nullptr);
  ~CNavigatorTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  QModelIndex IndexOf(HTREEITEM item) const;
  HTREEITEM ItemOf(const QModelIndex& index) const;

  // Inserts at position (-1: last) under parent (null: a root).
  HTREEITEM InsertItem(HTREEITEM parent, int position, const QString& text, int image, int projectId, int kind,
                       int dataId);
  // Deletes the item with its subtree; the selection moves to nothing when
  // it was inside.
  void DeleteItem(HTREEITEM item);
  void DeleteAllItems();

  HTREEITEM GetRootItem() const;  // the first root
  const std::vector<std::unique_ptr<TreeItem>>& Roots() const { return m_roots; }
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSibling(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const { return item ? item->Parent : nullptr; }
  static bool ItemHasChildren(HTREEITEM item) { return item && !item->Children.empty(); }
  // The next item a user sees below this one (children only when expanded).
  HTREEITEM GetNextVisible(HTREEITEM item) const;
  // The root of an item.
  static HTREEITEM RootOf(HTREEITEM item);
  int RowOf(HTREEITEM item) const;

  // The items below a root (never a root itself) that carry these IDs, in
  // no particular order; kept with the tree, so that a lookup by identity
  // does not walk it.
  // The item with the IDs when no other has them too (null for none);
  // *shared when several have them.
  HTREEITEM ItemWithIds(int projectId, int kind, int dataId, bool* shared) const;
  // Gives an item other IDs (the index follows).
  void SetItemIds(HTREEITEM item, int projectId, int kind, int dataId);

  void SetItemText(HTREEITEM item, const QString& text);
  void SetItemImage(HTREEITEM item, int image);

  void Expand(HTREEITEM item, bool expanded);
  // The view reports what the user expanded or collapsed.
  void SetExpandedFromView(HTREEITEM item, bool expanded);

  HTREEITEM GetSelectedItem() const { return m_selected; }
  void SelectItem(HTREEITEM item);
  void SetSelectedFromView(HTREEITEM item) { m_selected = item; }

  // Puts the children of parent in this order: order[i] is the row, before,
  // of the child that goes to row i (a permutation of the rows).
  void ReorderChildren(HTREEITEM parent, const std::vector<std::size_t>& order);

 signals:
  void expansionRequested(navigator::TreeItem* item, bool expanded);
  void selectionRequested(navigator::TreeItem* item);
  // Before an item (and, one by one, its descendants) goes.
  void itemAboutToBeDeleted(navigator::TreeItem* item);

 private:
  std::vector<std::unique_ptr<TreeItem>>& SiblingsOf(HTREEITEM item);
  const std::vector<std::unique_ptr<TreeItem>>& SiblingsOf(HTREEITEM item) const;
  void AnnounceDeletion(HTREEITEM item);
  static void Renumber(std::vector<std::unique_ptr<TreeItem>>& siblings, std::size_t from);
  void Index(HTREEITEM item);
  void Unindex(HTREEITEM item);  // the item and its subtree

  std::vector<std::unique_ptr<TreeItem>> m_roots;
  std::unordered_multimap<TreeItemIds, HTREEITEM, TreeItemIdsHash> m_byIds;
  HTREEITEM m_selected = nullptr;
};

}  // namespace navigator
