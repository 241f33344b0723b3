/*
 * Keeps a tree of nodes and serves it to Qt views as a one-column item model. A node is owned by
 * its parent's child vector, or by m_roots if it has no parent; the HTREEITEM pointers handed out
 * and stored in model indexes only refer to it. Inserting, deleting and reordering must keep the
 * vectors, the row number cached in each node and the lookup by id triple in step, inside the
 * begin/end or layout notifications Qt expects. Expansion and selection are recorded here and
 * passed on by signals.
 */
#include "navigator/TreeModel.h"


namespace navigator {

CNavigatorTreeModel::CNavigatorTreeModel(QObject* parent) : QAbstractItemModel(parent) {}
CNavigatorTreeModel::~CNavigatorTreeModel() = default;

std::vector<std::unique_ptr<TreeItem>>& CNavigatorTreeModel::SiblingsOf(HTREEITEM item) {
  return item->Parent ? item->Parent->Children : m_roots;
}
const std::vector<std::unique_ptr<TreeItem>>& CNavigatorTreeModel::SiblingsOf(HTREEITEM item) const {
  return item->Parent ? item->Parent->Children : m_roots;
}

// Avoids a search by using the cached Row, but accepts it only if that slot really holds the item.
// A negative Row becomes a huge size_t and fails the bounds test.
int CNavigatorTreeModel::RowOf(HTREEITEM item) const {
  if (!item) return -1;
  const auto& siblings = SiblingsOf(item);
  const auto row = static_cast<std::size_t>(item->Row);
  return row < siblings.size() && siblings[row].get() == item ? item->Row : -1;
}

// Only rows from the changed position on can shift: after an insert at 1 into three siblings, rows
// 1, 2 and 3 are rewritten.
void CNavigatorTreeModel::Renumber(std::vector<std::unique_ptr<TreeItem>>& siblings, std::size_t from) {
  for (std::size_t i = from; i < siblings.size(); ++i) siblings[i]->Row = static_cast<int>(i);
}

void CNavigatorTreeModel::Index(HTREEITEM item) {
  // Parentless items stay out of the id lookup, so ItemWithIds never returns one; their children
  // are still entered.
  if (item->Parent) m_byIds.emplace(TreeItemIds{item->ProjectID, item->Kind, item->DataID}, item);
  for (auto& child : item->Children) Index(child.get());
}

void CNavigatorTreeModel::Unindex(HTREEITEM item) {
  for (auto& child : item->Children) Unindex(child.get());
  // The entry is found through the ids the item holds now, so this must run before they change.
  // Several items may share a key, hence the pointer comparison.
  auto [at, end] = m_byIds.equal_range({item->ProjectID, item->Kind, item->DataID});
  for (; at != end; ++at) {
    if (at->second == item) {
      m_byIds.erase(at);
      return;
    }
  }
}

// A null result means either no match or several; shared tells them apart and must point to a
// bool. With two matches it is true and no item is picked.
HTREEITEM CNavigatorTreeModel::ItemWithIds(int projectId, int kind, int dataId, bool* shared) const {
  auto [at, end] = m_byIds.equal_range({projectId, kind, dataId});
  *shared = false;
  if (at == end) return nullptr;
  HTREEITEM first = at->second;
  *shared = ++at != end;
  return *shared ? nullptr : first;
}

void CNavigatorTreeModel::SetItemIds(HTREEITEM item, int projectId, int kind, int dataId) {
  if (!item) return;
  Unindex(item);
  item->ProjectID = projectId;
  item->Kind = kind;
  item->DataID = dataId;
  Index(item);
}

QModelIndex CNavigatorTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const auto& children = parent.isValid() ? ItemOf(parent)->Children : m_roots;
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex CNavigatorTreeModel::parent(const QModelIndex& child) const {
  HTREEITEM item = ItemOf(child);
  return item && item->Parent ? IndexOf(item->Parent) : QModelIndex();
}

int CNavigatorTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(m_roots.size());
  return static_cast<int>(ItemOf(parent)->Children.size());
}

int CNavigatorTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CNavigatorTreeModel::data(const QModelIndex& index, int role) const {
  HTREEITEM item = ItemOf(index);
  if (!item) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return item->Text;
  if (role == ImageRole) return item->Image;
  return {};
}

QModelIndex CNavigatorTreeModel::IndexOf(HTREEITEM item) const {
  const int row = RowOf(item);
  return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

HTREEITEM CNavigatorTreeModel::ItemOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<HTREEITEM>(index.internalPointer()) : nullptr;
}

HTREEITEM CNavigatorTreeModel::InsertItem(HTREEITEM parent, int position, const QString& text, int image,
                                          int projectId, int kind, int dataId) {
  auto& siblings = parent ? parent->Children : m_roots;
  const int count = static_cast<int>(siblings.size());
  // A negative or too large position appends: with three siblings, -1 and 7 both give row 3.
  const int row = position < 0 || position > count ? count : position;
  auto item = std::make_unique<TreeItem>();
  item->ProjectID = projectId;
  item->Kind = kind;
  item->DataID = dataId;
  item->Text = text;
  item->Image = image;
  item->Parent = parent;
  HTREEITEM raw = item.get();
  // Must precede the change to the vector. For a null parent IndexOf yields an invalid index,
  // which Qt reads as the top level.
  beginInsertRows(IndexOf(parent), row, row);
  siblings.insert(siblings.begin() + row, std::move(item));
  Renumber(siblings, static_cast<std::size_t>(row));
  // Done before endInsertRows so that listeners told of the new row can already find it by its
  // ids.
  Index(raw);
  endInsertRows();
  return raw;
}

// Goes depth first, so children are announced before their parent, while every node is still
// alive.
void CNavigatorTreeModel::AnnounceDeletion(HTREEITEM item) {
  for (auto& child : item->Children) AnnounceDeletion(child.get());
  if (m_selected == item) m_selected = nullptr;
  emit itemAboutToBeDeleted(item);
}

void CNavigatorTreeModel::DeleteItem(HTREEITEM item) {
  const int row = RowOf(item);
  if (row < 0) return;
  AnnounceDeletion(item);
  // Has to come before the erase, which frees the whole subtree and would leave dangling pointers
  // in the id lookup.
  Unindex(item);
  auto& siblings = SiblingsOf(item);
  beginRemoveRows(IndexOf(item->Parent), row, row);
  siblings.erase(siblings.begin() + row);
  Renumber(siblings, static_cast<std::size_t>(row));
  endRemoveRows();
}

void CNavigatorTreeModel::DeleteAllItems() {
  for (auto& root : m_roots) AnnounceDeletion(root.get());
  beginResetModel();
  m_roots.clear();
  m_byIds.clear();
  m_selected = nullptr;
  endResetModel();
}

HTREEITEM CNavigatorTreeModel::GetRootItem() const { return m_roots.empty() ? nullptr : m_roots.front().get(); }

HTREEITEM CNavigatorTreeModel::GetChildItem(HTREEITEM item) const {
  return ItemHasChildren(item) ? item->Children.front().get() : nullptr;
}

HTREEITEM CNavigatorTreeModel::GetNextSibling(HTREEITEM item) const {
  const int row = RowOf(item);
  if (row < 0) return nullptr;
  const auto& siblings = SiblingsOf(item);
  return row + 1 < static_cast<int>(siblings.size()) ? siblings[static_cast<std::size_t>(row) + 1].get() : nullptr;
}

HTREEITEM CNavigatorTreeModel::GetNextVisible(HTREEITEM item) const {
  if (!item) return nullptr;
  // From an item hidden under a collapsed node, go on after the outermost
  // collapsed one.
  HTREEITEM from = item;
  // The walk goes right to the top and overwrites from each time, so it ends on the outermost
  // collapsed ancestor. For C under B under a collapsed A, the search goes on after A.
  for (HTREEITEM up = item->Parent; up; up = up->Parent) {
    if (!up->Expanded) from = up;
  }
  if (from == item && item->Expanded && ItemHasChildren(item)) return item->Children.front().get();
  // Climbs until some ancestor has a following sibling; null means the item was the last visible
  // one.
  for (HTREEITEM at = from; at; at = at->Parent) {
    if (HTREEITEM next = GetNextSibling(at)) return next;
  }
  return nullptr;
}

HTREEITEM CNavigatorTreeModel::RootOf(HTREEITEM item) {
  while (item && item->Parent) item = item->Parent;
  return item;
}

void CNavigatorTreeModel::SetItemText(HTREEITEM item, const QString& text) {
  if (!item) return;
  item->Text = text;
  const QModelIndex at = IndexOf(item);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

void CNavigatorTreeModel::SetItemImage(HTREEITEM item, int image) {
  if (!item) return;
  item->Image = image;
  const QModelIndex at = IndexOf(item);
  emit dataChanged(at, at, {ImageRole, Qt::DecorationRole});
}

void CNavigatorTreeModel::Expand(HTREEITEM item, bool expanded) {
  if (!item) return;
  item->Expanded = expanded;
  emit expansionRequested(item, expanded);
}

// Unlike Expand, records the state without emitting expansionRequested, so a change that began in
// the view is not sent back to it.
void CNavigatorTreeModel::SetExpandedFromView(HTREEITEM item, bool expanded) {
  if (item) item->Expanded = expanded;
}

void CNavigatorTreeModel::SelectItem(HTREEITEM item) {
  m_selected = item;
  emit selectionRequested(item);
}

// order[i] is the old row of the child that moves to row i: {2, 0, 1} turns A, B, C into C, A, B.
// Each old row must occur exactly once, because its child is moved out of the slot.
void CNavigatorTreeModel::ReorderChildren(HTREEITEM parent, const std::vector<std::size_t>& order) {
  if (!ItemHasChildren(parent) || order.size() != parent->Children.size()) return;
  auto& children = parent->Children;
  emit layoutAboutToBeChanged({IndexOf(parent)});
  const QModelIndexList persistent = persistentIndexList();
  // Nodes are noted before the move because they keep their addresses while their rows change; the
  // loop below uses them to point each persistent index at its new row.
  std::vector<TreeItem*> persistentItems;
  for (const QModelIndex& at : persistent) persistentItems.push_back(ItemOf(at));
  std::vector<std::unique_ptr<TreeItem>> sorted;
  sorted.reserve(children.size());
  for (const std::size_t row : order) sorted.push_back(std::move(children[row]));
  children = std::move(sorted);
  Renumber(children, 0);
  for (qsizetype i = 0; i < persistent.size(); ++i) {
    HTREEITEM item = persistentItems[static_cast<std::size_t>(i)];
    changePersistentIndex(persistent[i], item ? IndexOf(item) : QModelIndex());
  }
  emit layoutChanged({IndexOf(parent)});
}

}  // namespace navigator
