/*
 * Keeps the project pane's tree of project roots, function nodes and data nodes, and answers the
 * clicks, keys, menus and commands on it. The model holds the items, the tree logic finds, walks
 * and checks them, and the frame functions open, compare and delete the data behind them. Many
 * calls start from the selected item and climb to its root, so the selection decides which project
 * they work on: AddProject selects its new root, and the data nodes added next land there.
 * OnCommand leads a command to its handler, while ContextMenuFor and CommandState decide what is
 * offered.
 */
#include "navigator/ProjectPaneLogic.h"

#include "navigator/AllPrmFiles.h"
#include "navigator/NavigatorTexts.h"
#include "navigator/NavigatorTypes.h"
#include "navigator/NodeExports.h"
#include "navigator/NodeNames.h"
#include "navigator/PaneMessages.h"

#include "DataFile.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

#include <platform/folders.h>

#include <algorithm>

namespace navigator {

namespace {

constexpr unsigned int kStringOpenFailed = 20597;
constexpr unsigned int kStringDeleteNode = 20598;
constexpr unsigned int kStringDeleteChecked = 20665;
constexpr unsigned int kStringCompareFull = 20653;
constexpr unsigned int kStringNoViewer = 20615;
constexpr unsigned int kStringAllPrmMissing = 20616;
constexpr unsigned int kStringNoProgram = 14142;
constexpr unsigned int kStringSampledWritten = 17637;
constexpr unsigned int kStringAnnexCount = 61211;
constexpr unsigned int kStringAnnexKinds = 62001;
constexpr unsigned int kStringProgramTitle = 14141;
constexpr unsigned int kStringProgramFilter = 17728;
constexpr unsigned int kStringCsvSuffix = 17643;
constexpr unsigned int kStringCsvFilter = 17642;
constexpr unsigned int kStringCsvTitle = 17636;
constexpr unsigned int kStringAllPrmFilter = 17724;
constexpr unsigned int kStringAllPrmTitle = 17723;
constexpr int kNodeTypeCircle = 101;

// The commands of the menus (the language resource names them); 0 is a
// separator.
const std::vector<unsigned int> kAllPrmMenu = {ID_NOTEPAD_OPEN_ALLPRM, ID_VRZ2_OPEN_ALLPRM, ID_EXPORT_ALL_PARAM, 0,
                                               ID_EDIT_CLEAR};
const std::vector<unsigned int> kDataMenu = {ID_NODE_RENAME,      ID_EDIT_CLEAR,      0,
                                             ID_SHOW_ATTRIBUTE,   ID_EXPORT_PROGRAM,  ID_EXPORT_SAMPLING_CSV,
                                             ID_DATA_IMPORT,      0,                  ID_ADD_COMPARE,
                                             ID_DEL_FROM_COMPARE};
const std::vector<unsigned int> kMultiSelectMenu = {ID_MULTI_NODE_DELETE, 0, ID_GRAPH_ANNEX};
const std::vector<unsigned int> kProjectMenu = {ID_PROJECT_SAVE_AS, 0, ID_CLOSE_PROJECT};

// The {kind, command, state} rows: commands a kind never offers.
struct KindCommandRow {
  int kind;
  unsigned int command;
  bool enabled;
};
constexpr KindCommandRow kKindCommands[] = {{NODEKIND_FREQUENCY_RESPONSE, ID_EXPORT_PROGRAM, false},
                                            {NODEKIND_FREQUENCY_RESPONSE, ID_SHOW_ATTRIBUTE, false}};

// Project and function nodes carry data ID 0, so they fail here, as does null.
bool IsDataNode(HTREEITEM item) { return item && item->Parent && item->DataID > 0; }

}  // namespace

// m_tree works on m_model by reference. The switch lets compare mode give nodes of type 102 their
// own image.
CProjectPaneLogic::CProjectPaneLogic() : m_tree(m_model) { m_tree.SetCompareImageSwitch(1); }

CProjectPaneLogic::~CProjectPaneLogic() = default;

// Returns the button pressed, or 0 without a UI. A null arg leaves "%s" in the text, while an
// empty but non-null one replaces it with nothing.
int CProjectPaneLogic::Message(unsigned int stringId, unsigned int style, const QString& arg) const {
  if (!m_ui) return 0;
  QString text = NavText(stringId);
  if (!arg.isNull()) text.replace(QStringLiteral("%s"), arg);
  return m_ui->MessageBox(text, style);
}

void CProjectPaneLogic::ExportFailed(const QString& path, const QString& reason) const {
  if (!m_ui) return;
  QString text = NavText(kStringExportFailed);
  const qsizetype first = text.indexOf(QStringLiteral("%s"));
  if (first >= 0) text.replace(first, 2, path);
  // The search goes on behind the inserted path, so that a "%s" inside the path is not taken for
  // the place of the reason.
  const qsizetype second = text.indexOf(QStringLiteral("%s"), first < 0 ? 0 : first + path.size());
  if (second >= 0) text.replace(second, 2, reason);
  m_ui->MessageBox(text, kMbOk | kMbIconError);
}

// Null when there is no data manager, the item is not a data node or its project is unknown;
// callers test just this one result.
CKYR2ViewOneTimeAdjustData* CProjectPaneLogic::NodeData(const _stNodeMsg& node) const {
  CKYR2ViewDataMng* mng = DataMng();
  if (!mng || node.DataID <= 0) return nullptr;
  CKYR2ViewProjectData* project = mng->GetProjectDataPointer(node.ProjectID);
  return project ? project->GetOneTimeAdjustData(node.DataID) : nullptr;
}

// ---- projects ----

void CProjectPaneLogic::AddProject(const QString& name, int projectId) {
  // The counter of data IDs starts at 0, so the project's first data node gets 1.
  m_projectIndex.insert(projectId, 0);
  HTREEITEM root = m_model.InsertItem(nullptr, -1, name, kImageProject, projectId, 0, 0);
  m_model.InsertItem(root, -1, GetFunNodeName(NODEKIND_NC_BASIC_INFO), kImageFunction, projectId,
                     NODEKIND_NC_BASIC_INFO, 0);
  m_model.Expand(root, true);
  // AddFunNode and AddDataNode work under the root of the selected item, so nodes added next go to
  // this project.
  m_model.SelectItem(root);
}

// Deletes the project with this ID, or for 0 and below the one holding the selection. Returns the
// deleted project's ID, or -1 when nothing is selected or the ID is unknown; a selection is needed
// even when an ID is given.
int CProjectPaneLogic::DelProject(int projectId) {
  HTREEITEM selected = m_model.GetSelectedItem();
  if (!selected) return -1;
  HTREEITEM start = nullptr;
  if (projectId > 0) {
    start = m_tree.FindProjectItem(projectId);
    if (!start) return -1;
  } else {
    start = selected->Parent ? selected->Parent : selected;
  }
  HTREEITEM root = CNavigatorTreeModel::RootOf(start);
  // Read before DeleteItem, which destroys the root.
  const int id = root->ProjectID;
  m_model.DeleteItem(root);
  m_projectIndex.remove(id);
  return id;
}

int CProjectPaneLogic::IsProjectShown(const QString& name) const {
  for (const auto& root : m_model.Roots()) {
    if (root->Text == name) return 1;
  }
  return 0;
}

void CProjectPaneLogic::Clear() {
  m_projectIndex.clear();
  m_model.DeleteAllItems();
}

// The project the selection lies in, whatever the level of the selected item; -1 without a
// selection.
int CProjectPaneLogic::GetSelProjectID() const {
  HTREEITEM root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
  return root ? root->ProjectID : -1;
}

int CProjectPaneLogic::SetProItemText(const QString& name) {
  HTREEITEM root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
  if (!root) return 0;
  m_model.SetItemText(root, name);
  return 1;
}

QString CProjectPaneLogic::GetProNodeName() const {
  HTREEITEM root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
  return root ? root->Text : QString();
}

// Counts up for each project: 1, 2, 3. Deleting a node does not lower the count, so its ID is not
// given to a later node; the count goes only with its project or is reset when the project is
// added again.
int CProjectPaneLogic::GetAddNodeIndex(int projectId) {
  const int next = m_projectIndex.value(projectId, 0) + 1;
  m_projectIndex.insert(projectId, next);
  return next;
}

// Returns the existing function node of this kind in the selected project or inserts one; null
// without a selection.
HTREEITEM CProjectPaneLogic::AddFunNode(int kind) {
  HTREEITEM root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
  if (!root) return nullptr;
  if (HTREEITEM existing = GetFunNodeHItem(root, kind)) return existing;
  // Keeps the function nodes in ascending order of kind: the position is one past the last child
  // with a smaller kind. With kinds 1, 3 and 5, kind 4 gets position 2.
  int position = 0;
  for (std::size_t i = 0; i < root->Children.size(); ++i) {
    if (root->Children[i]->Kind < kind) position = static_cast<int>(i) + 1;
  }
  HTREEITEM node = m_model.InsertItem(root, position, GetFunNodeName(kind), kImageFunction, root->ProjectID, kind, 0);
  m_model.Expand(node, true);
  return node;
}

// Adds a data node to the selected project and returns its data ID, or -1 when there is no project
// or the IDs are used up.
int CProjectPaneLogic::AddDataNode(const QString& name, int kind, int showAllPrm, int showTime) {
  // Taken from the full name, since the shown one may have lost its time; the time sort compares
  // this tail, seconds included.
  const QString tail = NodeTail(name);
  QString shown = showTime == 0 ? ShownNodeName(name, 0) : name;
  HTREEITEM root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
  if (!root) return -1;
  const int dataId = GetAddNodeIndex(root->ProjectID);
  if (dataId > kMaxDataId) {
    Message(kStringDataIdsUsedUp, kMbOk | kMbIconError);
    return -1;
  }
  // The ID is already used up here: a hidden ALL.PRM node has a data ID but no item in the tree.
  if (kind == NODEKIND_ALL_PRM && showAllPrm == 0) return dataId;
  HTREEITEM function = AddFunNode(kind);
  if (!function) return -1;
  shown = RemoveSeconds(shown);
  HTREEITEM item = m_model.InsertItem(function, -1, shown, kImageData, root->ProjectID, kind, dataId);
  item->Tail = tail;
  SetItemImage(kind, item);
  // Function node and root are both expanded, because GetNodePtr finds data nodes only while they
  // are visible.
  m_model.Expand(function, true);
  if (!root->Expanded) m_model.Expand(root, true);
  return dataId;
}

// Returns 0 and leaves the selection alone when no visible item has these IDs.
int CProjectPaneLogic::SelectNode(int projectId, int kind, int dataId) {
  HTREEITEM item = GetNodePtr(projectId, kind, dataId);
  if (!item) return 0;
  m_model.SelectItem(item);
  return 1;
}

// Kind 0 with data ID 0 stands for the project itself, which needs its own search because
// FindItemByData does not match roots.
HTREEITEM CProjectPaneLogic::GetNodePtr(int projectId, int kind, int dataId) const {
  if (kind == 0 && dataId == 0) return m_tree.FindProjectItem(projectId);
  return m_tree.FindItemByData(projectId, kind, dataId);
}

void CProjectPaneLogic::SelectPrjNode(HTREEITEM item) { m_model.SelectItem(item); }

int CProjectPaneLogic::SelectFirstPrjNode() {
  HTREEITEM first = m_model.GetRootItem();
  if (!first) return 0;
  m_model.SelectItem(first);
  return 1;
}

int CProjectPaneLogic::SelectCurrentPrj() {
  HTREEITEM root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
  if (!root) return 0;
  m_model.SelectItem(root);
  return 1;
}

// Takes the selected item when none is given. Without either, node keeps the values the caller put
// in.
void CProjectPaneLogic::GetSelectedNodeInfo(_stNodeMsg& node, HTREEITEM item) const {
  if (!item) item = m_model.GetSelectedItem();
  if (item) node = CViewTreeLogic::NodeMsgOf(item);
}

int CProjectPaneLogic::GetDataNodeID(HTREEITEM item) { return item ? item->DataID : -1; }
int CProjectPaneLogic::GetFunNodeID(HTREEITEM item) { return item ? item->Kind : -1; }

QString CProjectPaneLogic::GetProjectNodeName(int projectId) const {
  if (projectId < 0) return {};
  HTREEITEM root = m_tree.FindProjectItem(projectId);
  return root ? root->Text : QString();
}

// The item's text without a time in parentheses; empty when the node is not found.
QString CProjectPaneLogic::GetNodeName(int projectId, int kind, int dataId) const {
  HTREEITEM item = GetNodePtr(projectId, kind, dataId);
  return item ? NodeNameWithoutTime(item->Text) : QString();
}

// Counts the data nodes of one kind, or of every kind for -1. Returns -1 for a negative or unknown
// project ID, which differs from 0 for a project without data nodes.
int CProjectPaneLogic::GetProjectDataNodeCount(int projectId, int kind) const {
  if (projectId < 0) return -1;
  HTREEITEM root = m_tree.FindProjectItem(projectId);
  if (!root) return -1;
  int count = 0;
  for (const auto& function : root->Children) {
    if (kind != -1 && function->Kind != kind) continue;
    for (const auto& child : function->Children) {
      if (child->DataID != 0) ++count;
    }
  }
  return count;
}

// Appends the project and the items below it in tree order, with nodes[i] and texts[i] describing
// the same item when both lists start out equally long. The lists are not cleared first.
void CProjectPaneLogic::GetProjectNodeInfo(QList<_stNodeMsg>& nodes, QStringList& texts, int projectId,
                                           HTREEITEM item) const {
  HTREEITEM root = nullptr;
  if (!item) {
    root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
    if (!root) return;
    // Without an item the selected project's ID replaces the argument; with one, the records carry
    // the projectId the caller gave.
    projectId = root->ProjectID;
  } else {
    root = CNavigatorTreeModel::RootOf(item);
  }
  auto add = [&](HTREEITEM at) {
    _stNodeMsg node = CViewTreeLogic::NodeMsgOf(at);
    node.ProjectID = projectId;
    nodes.append(node);
    texts.append(at->Text);
  };
  add(root);
  if (CNavigatorTreeModel::ItemHasChildren(root)) {
    m_tree.Walk(m_model.GetChildItem(root), [&](HTREEITEM at) {
      add(at);
      return true;
    });
  }
}

void CProjectPaneLogic::GetCurProjectName(QStringList& names) const {
  names.clear();
  for (const auto& root : m_model.Roots()) names.append(root->Text);
}

// Gives the checked items of one project; the list is cleared first, so an unknown project leaves
// it empty.
void CProjectPaneLogic::GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const {
  nodes.clear();
  HTREEITEM root = m_tree.FindProjectItem(projectId);
  if (!root) return;
  std::vector<HTREEITEM> checked;
  m_tree.CollectCheckedItems(root, checked);
  for (HTREEITEM item : checked) nodes.append(CViewTreeLogic::NodeMsgOf(item));
}

// ---- deleting ----

void CProjectPaneLogic::DeleteNode(int flag, HTREEITEM item) {
  if (!item) item = m_model.GetSelectedItem();
  if (!item) return;
  // Copied now, because DeleteItem destroys the item while its kind is still needed below. The
  // root outlives that call, as an item with a data ID lies beneath it.
  const _stNodeMsg node = CViewTreeLogic::NodeMsgOf(item);
  HTREEITEM root = CNavigatorTreeModel::RootOf(item);
  if (node.DataID > 0) {
    frame::CloseNodeWindow(node);
    // With flag 1 the window and the item go but the frame is not asked to delete the data.
    if (flag != 1) frame::DeleteNodeData(node);
    m_model.DeleteItem(item);
  }
  if (!root) return;
  // Looked up after the deletion, so that a function node which just lost its last child goes too.
  // The basic information node stays, being childless from the start.
  HTREEITEM function = GetFunNodeHItem(root, node.FunctionKind);
  if (function && node.FunctionKind != NODEKIND_NC_BASIC_INFO && !CNavigatorTreeModel::ItemHasChildren(function)) {
    m_model.DeleteItem(function);
  }
}

void CProjectPaneLogic::OnNodeDelete() {
  // Nothing is deleted in compare mode. In multi-select the checked nodes go instead of the
  // selected one, with a question of their own.
  if (frame::IsCompareMode()) return;
  if (m_tree.IsMultiSelect()) {
    OnMultiNodeDelete();
    return;
  }
  if (Message(kStringDeleteNode, kMbOkCancel) != kIdOk) return;
  DeleteNode(0, nullptr);
}

void CProjectPaneLogic::OnMultiNodeDelete() {
  if (Message(kStringDeleteChecked, kMbOkCancel) != kIdOk) return;
  std::vector<HTREEITEM> checked;
  // The checked items are gathered before the first deletion, since a walk could not continue from
  // an item already destroyed.
  TraverseViewTree(checked, nullptr);
  for (HTREEITEM item : checked) DeleteNode(0, item);
}

// Collects the leaves showing the checked image. Walk also visits the siblings after its start, so
// starting at the first root covers the whole tree.
void CProjectPaneLogic::TraverseViewTree(std::vector<HTREEITEM>& checked, HTREEITEM item) const {
  m_tree.Walk(item ? item : m_model.GetRootItem(), [&](HTREEITEM at) {
    if (!CNavigatorTreeModel::ItemHasChildren(at) && at->Image == kImageChecked) checked.push_back(at);
    return true;
  });
}

// ---- sorting ----

std::optional<QString> CProjectPaneLogic::StoredTail(HTREEITEM item) const { return item->Tail; }

std::optional<QString> CProjectPaneLogic::SortKey(unsigned int command, HTREEITEM item) const {
  // Each node is looked up by its IDs, shown or not, so that a collapsed
  // function node sorts as well.
  HTREEITEM found = m_tree.FindItemByData(item->ProjectID, item->Kind, item->DataID, false);
  if (!found) return std::nullopt;
  // Text commands sort by the shown text, time commands by the tail that AddDataNode stored.
  if (command == ID_SORT_TEXT_UP || command == ID_SORT_TEXT_DOWN) return found->Text;
  if (command == ID_SORT_TIME_UP || command == ID_SORT_TIME_DOWN) return StoredTail(found);
  return std::nullopt;
}

int CProjectPaneLogic::CompareKeys(unsigned int command, const std::optional<QString>& a,
                                   const std::optional<QString>& b) {
  // A node without a key is equal to every other.
  if (!a || !b) return 0;
  // Descending order swaps the two operands. Times are compared as text, character by character.
  const bool up = command == ID_SORT_TEXT_UP || command == ID_SORT_TIME_UP;
  return up ? QString::compare(*a, *b) : QString::compare(*b, *a);
}

void CProjectPaneLogic::SetNodeSort(unsigned int command, int projectId) {
  // The filter holds for the next OnNodeSort only.
  m_sortFilter = projectId;
  OnNodeSort(command);
}

int CProjectPaneLogic::OnNodeSort(unsigned int command) {
  // Taken and reset before the early returns, so that a refused sort leaves no filter behind for a
  // later one; -1 means every project.
  const int filter = m_sortFilter;
  m_sortFilter = -1;
  // A range test, so the sort commands must keep numbers between these two.
  if (command < ID_SORT_TEXT_UP || command > ID_SORT_TIME_DOWN) return 0;
  HTREEITEM selected = m_model.GetSelectedItem();
  if (!selected) return 0;
  // Nothing stays selected while the rows move; the same item is selected again at the end. Its
  // pointer stays usable because sorting moves items without deleting them.
  m_model.SelectItem(nullptr);
  for (const auto& root : m_model.Roots()) {
    if (filter != -1 && root->ProjectID != filter) continue;
    for (const auto& function : root->Children) {
      // The keys are taken once, by the rows the children have before the sort.
      std::vector<std::optional<QString>> keys;
      keys.reserve(function->Children.size());
      for (const auto& child : function->Children) keys.push_back(SortKey(command, child.get()));
      // Sorts row numbers, not items, which is the form ReorderChildren expects: keys C, A, B
      // ascending turn 0, 1, 2 into 1, 2, 0. The stable sort leaves equal keys in their present
      // order.
      std::vector<std::size_t> order(keys.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return CompareKeys(command, keys[a], keys[b]) < 0; });
      m_model.ReorderChildren(function.get(), order);
    }
  }
  m_model.SelectItem(selected);
  return 1;
}

// ---- images ----

void CProjectPaneLogic::SetDataCheckStatus(std::int64_t kinds, int image) {
  // Up to 16 kinds are packed four bits each, lowest first: 0x53 sets the image for kind 3, then
  // for kind 5. A zero nibble is an empty place and is skipped.
  for (int nibble = 0; nibble < 16; ++nibble) {
    const int kind = static_cast<int>((static_cast<std::uint64_t>(kinds) >> (4 * nibble)) & 0xF);
    if (kind != 0) m_tree.SetCheckImageOfKind(kind, image);
  }
}

void CProjectPaneLogic::SetItemImage(const _stNodeMsg& node, int image) {
  m_tree.SetCheckImage(m_tree.FindItemByData(node.ProjectID, node.FunctionKind, node.DataID), image);
}

// The starting image of a data node: unchecked in multi-select, and in compare mode for a kind
// that can be compared; the plain one otherwise.
void CProjectPaneLogic::SetItemImage(int kind, HTREEITEM item) {
  int image = m_tree.IsMultiSelect() ? kImageUnchecked : kImageData;
  if (IsComparableKind(kind) && frame::IsCompareMode()) image = kImageUnchecked;
  m_tree.SetCheckImage(item, image);
}

int CProjectPaneLogic::IsCompareNodeExist() const {
  for (int kind : {NODEKIND_CIRCLE, NODEKIND_RANDOM_PATH, NODEKIND_TIME, NODEKIND_TAP}) {
    if (m_tree.HasCheckableNode(kind)) return 1;
  }
  return 0;
}

// Data can be imported into the selected data node if it is of kind time, tap or random path; a
// circle node must also have type 101, so the main frame is asked for circles only.
int CProjectPaneLogic::IsEnableImportData() const {
  HTREEITEM item = m_model.GetSelectedItem();
  if (!IsDataNode(item)) return 0;
  if (item->Kind == NODEKIND_TIME || item->Kind == NODEKIND_TAP || item->Kind == NODEKIND_RANDOM_PATH) return 1;
  return item->Kind == NODEKIND_CIRCLE && mainframe::GetNodeType(CViewTreeLogic::NodeMsgOf(item)) == kNodeTypeCircle
             ? 1
             : 0;
}

// Null is ignored, so a linkage once set stays.
void CProjectPaneLogic::SetLinkageDealPValue(CKYR2LinkageDeal* linkage) {
  if (linkage) m_linkage = linkage;
}

void CProjectPaneLogic::ShowNCBasicInfoDlg(int projectId) {
  _stNodeMsg node;
  node.DataID = 0;
  node.FunctionKind = NODEKIND_NC_BASIC_INFO;
  node.ProjectID = projectId;
  // The linkage opens the window only after the frame has opened the data; without a linkage only
  // the data is opened.
  if (frame::OpenNodeData(node) != 0 && m_linkage) m_linkage->DBClickNodeLinkageDeal(&node);
}

// ---- further members ----

namespace {

constexpr int kTreeStateProjects = 10;
constexpr qsizetype kTreeStateNameChars = 512;

QString TreeStatePath() { return QString::fromStdString((platform::ProgramFolder() / "tree.ini").string()); }

}  // namespace

void CProjectPaneLogic::SaveTreeState() const {
  CDataFile file(TreeStatePath(), false);
  for (int i = 0; i < kTreeStateProjects; ++i)
    file.SetKeyValue(QStringLiteral("PROJECT"), QStringLiteral("PROJECTNAME%1").arg(i), QString());
  file.Save();
}

void CProjectPaneLogic::LoadTreeState(unsigned int* count) {
  if (!count) return;
  CDataFile file(TreeStatePath(), true);
  const QString stored = file.GetKeyValue(QStringLiteral("PROJECT"), QStringLiteral("PROJECTCOUNT"));
  // Text that is no number, or a negative one, gives 0. *count keeps a number above ten: 12 in the
  // file reports 12 and adds ten projects.
  bool ok = false;
  const int projects = stored.toInt(&ok);
  *count = ok && projects > 0 ? static_cast<unsigned int>(projects) : 0;
  // The file holds ten names; a larger count adds no more.
  for (unsigned int i = 0; i < std::min<unsigned int>(*count, kTreeStateProjects); ++i) {
    const QString name =
        file.GetKeyValue(QStringLiteral("PROJECT"), QStringLiteral("PROJECTNAME%1").arg(i)).left(kTreeStateNameChars);
    AddProject(name, 0);
  }
}

// The next free number of a kind in the selected project, as at least three digits. Nodes numbered
// 2 and 7 give "008", as gaps are not filled; no nodes give "001".
std::optional<QString> CProjectPaneLogic::OnGetNodeIndex(int kind) const {
  HTREEITEM root = CNavigatorTreeModel::RootOf(m_model.GetSelectedItem());
  if (!root) return std::nullopt;
  int largest = 0;
  if (HTREEITEM function = GetFunNodeHItem(root, kind)) {
    for (const auto& child : function->Children) largest = std::max(largest, NodeNumberOf(child->Text));
  }
  return QStringLiteral("%1").arg(largest + 1, 3, 10, QChar(u'0'));
}

int CProjectPaneLogic::IsMenuEnable(unsigned int, std::uint64_t mask) const {
  _stNodeMsg node;
  GetSelectedNodeInfo(node);
  // The bits the selected node meets: 1, and 4 as well while it is being compared. The result is 1
  // when mask asks for no other bit: mask 4 gives 4 & ~1 = 4, so 0, but 4 & ~5 = 0, so 1, during a
  // comparison.
  const std::uint64_t state = frame::IsNodeComparing(node) != 0 ? 5 : 1;
  return (mask >> 32) == 0 && ((mask & 0xFFFFFFFFu) & ~state) == 0 ? 1 : 0;
}

// Only time, tap and random path nodes are held to the window limit; other kinds give 0 without
// asking the frame.
int CProjectPaneLogic::IsOpenWndOverBound(const _stNodeMsg& node) const {
  if (node.FunctionKind != NODEKIND_TIME && node.FunctionKind != NODEKIND_TAP &&
      node.FunctionKind != NODEKIND_RANDOM_PATH)
    return 0;
  return frame::IsWindowLimit(node);
}

void CProjectPaneLogic::AddPrjNodeInfo(HTREEITEM item, int projectId) {
  if (item) m_tree.SetNodeItemData(0, projectId, 0, item);
}

void CProjectPaneLogic::AddFunNodeInfo(HTREEITEM item, int kind, int projectId) {
  if (item) m_tree.SetNodeItemData(kind, projectId, 0, item);
}

HTREEITEM CProjectPaneLogic::GetProjectNode(int projectId) const {
  return projectId < 0 ? nullptr : m_tree.FindProjectItem(projectId);
}

// Looks at direct children only. The data ID must be 0, which marks a function node.
HTREEITEM CProjectPaneLogic::GetFunNodeHItem(HTREEITEM projectItem, int kind) const {
  if (!projectItem) return nullptr;
  for (const auto& child : projectItem->Children) {
    if (child->Kind == kind && child->DataID == 0) return child.get();
  }
  return nullptr;
}

QString CProjectPaneLogic::GetFunNodeName(int kind) {
  const unsigned int id = FunctionKindTextId(kind);
  return id == 0 ? QString() : NavText(id);
}

// True for the children of the ALL.PRM function node, not for that node itself.
int CProjectPaneLogic::IsAllPrmNode(HTREEITEM item) {
  return item && item->Parent && item->Parent->Kind == NODEKIND_ALL_PRM ? 1 : 0;
}

int CProjectPaneLogic::IsSampleDataNode() const {
  _stNodeMsg node;
  GetSelectedNodeInfo(node);
  CKYR2ViewOneTimeAdjustData* data = NodeData(node);
  // The data must be open before it can tell; a failure to open counts as not sampled.
  if (!data || !data->OpenAdjustData(1)) return 0;
  return data->IsSampleDataNode(-1);
}

// ---- compare mode ----

int CProjectPaneLogic::IsCompareModelAndSelectCompareNode() const {
  HTREEITEM item = m_model.GetSelectedItem();
  return frame::IsCompareMode() && IsDataNode(item) && IsComparableKind(item->Kind) ? 1 : 0;
}

int CProjectPaneLogic::IsCompareNodeOverBound(const _stNodeMsg& node) const { return frame::IsCompareFull(node); }

// Adds or removes by the selected item's image, while node goes to the frame. Both must therefore
// mean the same item, which OnTreeLeftButtonDown ensures by selecting it first.
void CProjectPaneLogic::SetDataAddCompare(const _stNodeMsg& node) {
  if (!IsComparableKind(node.FunctionKind)) return;
  HTREEITEM item = m_model.GetSelectedItem();
  if (!item) return;
  const int image = item->Image;
  // Asked before the frame changes anything, as a removal could change the answer.
  const int single = frame::IsSingleCompareNode(node);
  int done = 0;
  if (image == kImageUnchecked) {
    const int full = IsCompareNodeOverBound(node);
    // 1 stops with a message and -1 stops silently; other answers let the add go on.
    if (full == 1) {
      Message(kStringCompareFull, kMbOk | kMbIconInformation);
      return;
    }
    if (full == -1) return;
    done = frame::AddToCompareByKind(node);
  } else if (image == kImageChecked) {
    done = frame::RemoveFromCompareByKind(node);
  } else {
    return;
  }
  // The image follows what the frame did: a refused add or a cancelled
  // removal leaves it as it is.
  if (done == 0) return;
  // A node that was the single one in the comparison keeps its checked image even after a removal
  // the frame reported as done.
  if (image == kImageChecked && single == 1) return;
  m_tree.ToggleCheck(item);
}

// Tells OnNMDBlickTree to leave a double click alone, since in compare mode clicks on such an item
// already add or remove it.
int CProjectPaneLogic::IsDBClickCompareNode() const {
  HTREEITEM item = m_model.GetSelectedItem();
  return frame::IsCompareMode() && item && (item->Image == kImageUnchecked || item->Image == kImageChecked) ? 1 : 0;
}

// True means the click was used up by the comparison. While a graph is being drawn the click does
// not even select.
bool CProjectPaneLogic::OnTreeLeftButtonDown(HTREEITEM item) {
  if (frame::IsGraphDrawing()) return false;
  if (item) m_model.SelectItem(item);
  if (!IsDataNode(item) || !IsComparableKind(item->Kind) || !frame::IsCompareMode()) return false;
  SetDataAddCompare(CViewTreeLogic::NodeMsgOf(item));
  return true;
}

// ---- opening ----

bool CProjectPaneLogic::OpenSelectedNode() {
  _stNodeMsg node;
  GetSelectedNodeInfo(node);
  // An ALL.PRM node goes to the external viewer instead of a window. The result is true even if
  // that fails, so DBClickNodelLinkage adds no message to those OpenAllPrmFile shows.
  if (node.FunctionKind == NODEKIND_ALL_PRM) {
    if (node.ProjectID > 0 && node.DataID > 0) OpenAllPrmFile(QStringLiteral(".txt"));
    return true;
  }
  // A project node has kind 0 and data ID 0, so it opens nothing and still counts as a success.
  if (node.ProjectID == -1 || node.FunctionKind > 0 || node.DataID > 0) {
    if (frame::OpenNodeData(node) == 0) return false;
    // Reached only once the data is open. A linkage that opens no window makes it a failure; a
    // missing linkage does not.
    if (m_linkage && m_linkage->DBClickNodeLinkageDeal(&node) == 0) return false;
  }
  return true;
}

bool CProjectPaneLogic::DBClickNodelLinkage() {
  if (OpenSelectedNode()) return true;
  SetDbCickNodeFailMsg(m_model.GetSelectedItem());
  return false;
}

void CProjectPaneLogic::SetDbCickNodeFailMsg(HTREEITEM item) {
  // The literal is empty but not null, so Message still replaces the "%s" when there is no item.
  Message(kStringOpenFailed, kMbOk | kMbIconError, item ? item->Text : QStringLiteral(""));
}

void CProjectPaneLogic::OnNMDBlickTree() {
  if (m_tree.IsMultiSelect() || IsDBClickCompareNode()) return;
  DBClickNodelLinkage();
}

void CProjectPaneLogic::OnNMClickTree(HTREEITEM item, const QString& editText) {
  if (!item) return;
  // A click during a rename commits it unless it hits the last item; the
  // clicked item becomes the last one.
  if (m_tree.IsRenaming()) {
    if (item != m_tree.LastItem()) m_tree.EndRename(true, editText);
    m_tree.SetLastItem(item);
  }
  if (m_tree.IsMultiSelect()) m_tree.ToggleCheck(item);
}

// True only when Enter was pressed on a data node and opening it failed.
bool CProjectPaneLogic::OnKey(int key) {
  HTREEITEM selected = m_model.GetSelectedItem();
  switch (key) {
    case Qt::Key_Delete:
      // During a rename the key belongs to the edit, so no node is deleted. Project and function
      // nodes have data ID 0 and are left alone too.
      if (!m_tree.IsRenaming() && selected && selected->DataID != 0) OnNodeDelete();
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_tree.IsRenaming() || !IsDataNode(selected)) return false;
      if (OpenSelectedNode()) return false;
      SetDbCickNodeFailMsg(selected);
      return true;
    default:
      return false;
  }
}

// ---- ALL.PRM ----

QString CProjectPaneLogic::GetAllPrmTempFileName(const QString& nodeText) const {
  // The name CreateAllPrmTempFile tries first; the file it creates has a number added when this
  // name is taken.
  if (nodeText.isEmpty()) return {};
  const std::filesystem::path folder = m_tempFolder.empty() ? platform::PrivateTempFolder() : m_tempFolder;
  return QString::fromStdString((folder / (AllPrmTempBaseName(nodeText) + QStringLiteral(".PRM")).toStdString()).string());
}

// Writes the selected node's parameter text to a new temporary file and starts the viewer on it; 1
// when the viewer was started. The extension only picks the program name for the message: the file
// is a .PRM and the viewer the same in both cases.
int CProjectPaneLogic::OpenAllPrmFile(const QString& extension) {
  _stNodeMsg node;
  GetSelectedNodeInfo(node);
  _stAllPRM record;
  if (!frame::GetAllPrmData(node, record) || record.Data.isNull()) {
    Message(kStringAllPrmMissing, kMbOk | kMbIconError);
    return 0;
  }
  HTREEITEM item = m_model.GetSelectedItem();
  const QString text = item ? item->Text : QString();
  if (text.isEmpty()) return 0;
  // A folder set in m_tempFolder goes before the platform's private one.
  const std::filesystem::path folder = m_tempFolder.empty() ? platform::PrivateTempFolder() : m_tempFolder;
  if (folder.empty()) return 0;
  std::string why;
  const auto file = CreateAllPrmTempFile(folder, text, record.Data, record.DataLength, &why);
  if (!file) {
    Message(kStringAllPrmMissing, kMbOk | kMbIconError);
    return 0;
  }
  CKYR2ViewDataMng* mng = DataMng();
  if (!mng || !mng->GetIniDataFile()) return 0;
  const QString configured = mng->GetIniDataFile()->GetValue(QStringLiteral("APPFULLPATH"), QStringLiteral("OPENALLPRMAPP"));
  const QString viewer = FindAllPrmViewer(configured);
  const QString viewerName = extension == QStringLiteral(".vr2") ? QStringLiteral("Verzanto") : QStringLiteral("Notepad");
  if (viewer.isEmpty() || !StartAllPrmViewer(viewer, *file)) {
    Message(kStringNoViewer, kMbOk | kMbIconError, viewerName);
    return 0;
  }
  return 1;
}

// ---- commands ----

int CProjectPaneLogic::OnAddCompare() {
  HTREEITEM item = m_model.GetSelectedItem();
  // Only random path nodes are added by this command; the other comparable kinds go through
  // SetDataAddCompare.
  if (!IsDataNode(item) || item->Kind != NODEKIND_RANDOM_PATH || item->ProjectID == 0) return 0;
  frame::AddToCompare(CViewTreeLogic::NodeMsgOf(item));
  return 1;
}

void CProjectPaneLogic::OnDelFromCompare() {
  frame::RemoveFromCompare(CViewTreeLogic::NodeMsgOf(m_model.GetSelectedItem()));
}

// Needs exactly two checked leaves of the same kind. They are passed in tree order, the upper one
// first, and that one becomes the selected item.
int CProjectPaneLogic::OnGraphAnnex() {
  const std::vector<HTREEITEM> checked = m_tree.CheckedLeaves();
  if (checked.size() != 2) {
    Message(kStringAnnexCount, kMbOk | kMbIconInformation);
    return 0;
  }
  if (checked[0]->Kind != checked[1]->Kind) {
    Message(kStringAnnexKinds, kMbOk | kMbIconInformation);
    return 0;
  }
  m_model.SelectItem(checked[0]);
  frame::GraphAnnex(CViewTreeLogic::NodeMsgOf(checked[0]), CViewTreeLogic::NodeMsgOf(checked[1]));
  return 1;
}

int CProjectPaneLogic::OnShowAttribute() {
  _stNodeMsg node;
  GetSelectedNodeInfo(node);
  CKYR2ViewOneTimeAdjustData* data = NodeData(node);
  if (!data || !data->OpenAdjustData(1)) return 0;
  // Set before the dialog opens, since the dialog gets this same data object.
  data->SetATSNode(mainframe::IsAtsProject());
  return m_ui && m_ui->ShowAttributeDialog(*data) == kIdOk ? 1 : 0;
}

void CProjectPaneLogic::OnExportProgram() {
  HTREEITEM item = m_model.GetSelectedItem();
  const _stNodeMsg node = CViewTreeLogic::NodeMsgOf(item);
  CKYR2ViewOneTimeAdjustData* data = NodeData(node);
  // Also covers a missing selection: its record holds -1s, for which NodeData gives null, so item
  // can be used below.
  if (!data || !data->GetAdjMeasureCommonInfoPtr()) return;
  // The data is opened only when its samples are not loaded yet.
  if (!data->GetAdjMeasureCommonInfoPtr()->SampledData && !data->OpenAdjustData(1)) return;
  if (data->IsUseNCProgram() == 1 || item->Text.contains(QStringLiteral("(SUB)"))) {
    Message(kStringNoProgram, kMbOk | kMbIconInformation);
    return;
  }
  if (!m_ui) return;
  const QString path = m_ui->SaveFileName(NavText(kStringProgramTitle), NavText(kStringProgramFilter),
                                          ExportFileBaseName(item->Text), QStringLiteral("PRG"), false);
  if (path.isEmpty()) return;
  // Converted before the file is opened, so that a program the code page cannot hold leaves an
  // existing file untouched.
  const auto bytes = ProgramBytes(data->GetProgram());
  if (!bytes) {
    ExportFailed(path, QStringLiteral("the program cannot be written in the language's code page"));
    return;
  }
  if (const QString why = WriteExportFile(path, *bytes); !why.isEmpty()) ExportFailed(path, why);
}

void CProjectPaneLogic::OnExportSamplingDataWithCSV() {
  HTREEITEM item = m_model.GetSelectedItem();
  CKYR2ViewOneTimeAdjustData* data = NodeData(CViewTreeLogic::NodeMsgOf(item));
  if (!data || !m_ui) return;
  const QString path = m_ui->SaveFileName(NavText(kStringCsvTitle), NavText(kStringCsvFilter),
                                          ExportFileBaseName(item->Text), NavText(kStringCsvSuffix), true);
  if (path.isEmpty()) {
    // Called after a cancelled dialog as well as at the end, so every path past the first check
    // reaches it once.
    data->OutPutExtrnalCurveData();
    return;
  }
  data->OpenAdjustData(1);
  QByteArray bytes;
  // Imported source data goes first and is taken up to its terminating zero. Otherwise the samples
  // are taken by their stored length, so zeros among them are kept.
  if (data->IsNCSAMPImportData() == 1 && data->GetNCSAMPSrcData() && *data->GetNCSAMPSrcData()) {
    bytes = QByteArray(data->GetNCSAMPSrcData());
  } else if (const _stMeasurementCommonData* common = data->GetAdjMeasureCommonInfoPtr();
             common && common->SampledData && common->SampledDataLength > 0) {
    bytes = QByteArray(common->SampledData, common->SampledDataLength);
  }
  if (bytes.isEmpty()) {
    ExportFailed(path, QStringLiteral("the node holds no sampled data"));
  } else if (const QString why = WriteExportFile(path, bytes); !why.isEmpty()) {
    ExportFailed(path, why);
  } else {
    Message(kStringSampledWritten, kMbOk | kMbIconInformation);
  }
  data->OutPutExtrnalCurveData();
}

void CProjectPaneLogic::OnExportAllParam() {
  HTREEITEM item = m_model.GetSelectedItem();
  _stAllPRM record;
  // A null block means the node has no parameter text; the command then ends without a message.
  if (!frame::GetAllPrmData(CViewTreeLogic::NodeMsgOf(item), record) || record.Data.isNull() || !m_ui) return;
  const QString path = m_ui->SaveFileName(NavText(kStringAllPrmTitle), NavText(kStringAllPrmFilter),
                                          AllPrmExportBaseName(item ? item->Text : QString()), QStringLiteral(".PRM"),
                                          true);
  if (path.isEmpty()) return;
  // The text up to its terminating zero.
  const qsizetype end = record.Data.indexOf('\0');
  // "AB", a zero and padding give "AB"; a block without a zero is written whole.
  const QByteArray text = end < 0 ? record.Data : record.Data.left(end);
  if (const QString why = WriteExportFile(path, text); !why.isEmpty()) ExportFailed(path, why);
}

int CProjectPaneLogic::OnMultiSelect() {
  m_tree.SetMultiSelect(nullptr);
  return 1;
}

// True says that the command belongs to the pane, not that it succeeded: the handlers' results are
// dropped.
bool CProjectPaneLogic::OnCommand(unsigned int command) {
  switch (command) {
    case ID_EDIT_CLEAR: OnNodeDelete(); return true;
    case ID_MULTI_NODE_DELETE: OnMultiNodeDelete(); return true;
    case ID_NOTEPAD_OPEN_ALLPRM: OpenAllPrmFile(QStringLiteral(".txt")); return true;
    case ID_VRZ2_OPEN_ALLPRM: OpenAllPrmFile(QStringLiteral(".vr2")); return true;
    // The pane's own close and save-as commands are passed on under the main window's command
    // numbers.
    case ID_CLOSE_PROJECT: frame::Command(ID_PROJECT_CLOSE); return true;
    case ID_PROJECT_SAVE_AS: frame::Command(ID_PROJECT_SAVEAS); return true;
    case ID_DATA_IMPORT: frame::DataImport(); return true;
    case ID_EXPORT_ALL_PARAM: OnExportAllParam(); return true;
    case ID_EXPORT_PROGRAM: OnExportProgram(); return true;
    case ID_EXPORT_SAMPLING_CSV: OnExportSamplingDataWithCSV(); return true;
    case ID_SHOW_ATTRIBUTE: OnShowAttribute(); return true;
    case ID_ADD_COMPARE: OnAddCompare(); return true;
    case ID_DEL_FROM_COMPARE: OnDelFromCompare(); return true;
    case ID_GRAPH_ANNEX: OnGraphAnnex(); return true;
    case ID_SORT_TEXT_UP:
    case ID_SORT_TEXT_DOWN:
    case ID_SORT_TIME_UP:
    case ID_SORT_TIME_DOWN: OnNodeSort(command); return true;
    case ID_MULTI_SELECT: OnMultiSelect(); return true;
    default: return false;
  }
}

ButtonState CProjectPaneLogic::CommandState(unsigned int command) const {
  // Sorting is off during multi-select.
  if (command >= ID_SORT_TEXT_UP && command <= ID_SORT_TIME_DOWN) return {!m_tree.IsMultiSelect(), false};
  if (command == ID_MULTI_SELECT) {
    const bool checkable = m_tree.HasCheckableNode(0) != 0;
    // Tested before compare mode, so that a running multi-select can still be switched off there.
    if (m_tree.IsMultiSelect() && checkable) return {true, true};
    if (frame::IsCompareMode() || !checkable) return {false, false};
    return {true, false};
  }
  return {};
}

// Decides which menu an item gets and which of its commands are enabled; nothing means no menu.
// IsEnableImportData and IsSampleDataNode look at the selected item, so the plan fits only when
// item is the selected one.
std::optional<ContextMenuPlan> CProjectPaneLogic::ContextMenuFor(HTREEITEM item) const {
  if (m_tree.IsMultiSelect()) {
    // The menu needs a data node under the pointer and at least one checked node.
    if (!IsDataNode(item) || !m_tree.IsAnyChecked()) return std::nullopt;
    ContextMenuPlan plan{kMenuDataNode, 1, {}};
    // The list is delete, separator, annex; leaving out the last two makes the delete command the
    // only entry.
    for (std::size_t i = 0; i < kMultiSelectMenu.size(); ++i) {
      // The item at position 1 and the graph annex are taken out.
      if (i == 1 || kMultiSelectMenu[i] == ID_GRAPH_ANNEX) continue;
      plan.commands.push_back({kMultiSelectMenu[i], true});
    }
    return plan;
  }
  if (IsCompareModelAndSelectCompareNode()) return std::nullopt;
  if (!item || item->Text.isEmpty()) return std::nullopt;
  const bool project = item->Parent == nullptr;
  // Function nodes have no menu.
  if (!project && !IsDataNode(item)) return std::nullopt;
  ContextMenuPlan plan;
  const std::vector<unsigned int>* commands = &kProjectMenu;
  plan.menu = kMenuProjectNode;
  if (!project) {
    const bool allPrm = IsAllPrmNode(item) != 0;
    plan.menu = allPrm ? kMenuAllPrmNode : kMenuDataNode;
    commands = allPrm ? &kAllPrmMenu : &kDataMenu;
  }
  const bool dravik = frame::IsDravikProject();
  const bool compareMode = frame::IsCompareMode();
  for (unsigned int id : *commands) {
    // Here the command is left out of the menu, while the tests below only disable it.
    if (id == ID_EXPORT_PROGRAM && dravik) continue;
    MenuCommand command{id, true};
    if (id == ID_EDIT_CLEAR && compareMode) command.enabled = false;
    for (const KindCommandRow& row : kKindCommands) {
      // A row of the table sets the state outright, so it overrides what the compare mode test
      // chose.
      if (row.kind == item->Kind && row.command == id) command.enabled = row.enabled;
    }
    if (id == ID_DATA_IMPORT && !IsEnableImportData()) command.enabled = false;
    plan.commands.push_back(command);
  }
  // Asked last, as it reads the node.
  for (MenuCommand& command : plan.commands) {
    // The node's data is opened only if the program export is in the menu and still enabled.
    if (command.id == ID_EXPORT_PROGRAM && command.enabled && IsSampleDataNode() == 1) command.enabled = false;
  }
  return plan;
}

}  // namespace navigator
