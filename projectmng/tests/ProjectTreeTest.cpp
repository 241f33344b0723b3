// The project tree pane without widgets: projects and their function and
// data nodes as the user sees them, data IDs, names, sorts, deletes, the
// compare clicks, double clicks, keys and context menus, each against a
// main window of the test's own; the tree state file in a program folder of
// the test's own.

#include "NavigatorFakes.h"

#include "navigator/NavigatorTexts.h"
#include "navigator/NavigatorTypes.h"
#include "navigator/NodeNames.h"
#include "navigator/ProjectPaneLogic.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "testsupport/test_support.h"

namespace {

using namespace navigator;
using navtest::FakeMainWindow;
using navtest::FakePaneUi;
using navtest::TreeLines;

// Tests the project tree's rules without widgets: adding, naming, sorting, deleting and comparing
// nodes, opening them, menus, and the state file. A test adds projects and nodes through the pane,
// sets in the fake frame what each message is answered, and calls the handler that a click, key or
// command would reach. It then checks the node model, the messages in the order sent and the texts
// the fake UI was given. A second fixture adds a program folder for tree.ini. Data IDs follow the
// order of adding within a project, so tests rely on that order when they address nodes.
class ProjectTree : public testing::Test {
 protected:
  void SetUp() override { pane.SetUi(&ui); }

  // Adds a data node under the selected project with time shown.
  int Add(const QString& name, int kind, int showAllPrm = 1) { return pane.AddDataNode(name, kind, showAllPrm, 1); }
  static QString Text(unsigned int id) { return NavText(id); }

  // No test passes this to the pane, yet its `answers` decide what the pane's messages return and
  // its `sent` records them.
  FakeMainWindow frame;
  FakePaneUi ui;
  // Declared after the UI it points to, so it is destroyed first.
  CProjectPaneLogic pane;
};

TEST_F(ProjectTree, AProjectShowsItsNcBasicInformationAndIsSelected) {
  pane.AddProject(QStringLiteral("demo"), 1);
  // A line starts with 0 0 for a project, 1 1 for a function node and 2 2 for a data node,
  // followed by project/kind/data and the text. The NC basic information is kind 1 with data ID 0.
  EXPECT_EQ(TreeLines(pane.Model()),
            (QStringList{QStringLiteral("0 0 1/0/0 demo"), QStringLiteral("1 1 1/1/0 ") + Text(17295)}));
  EXPECT_EQ(pane.GetSelProjectID(), 1);
  EXPECT_EQ(pane.GetProNodeName(), QStringLiteral("demo"));
  EXPECT_TRUE(pane.Model().GetRootItem()->Expanded);
  EXPECT_EQ(pane.IsProjectShown(QStringLiteral("demo")), 1);
  // The whole name has to match; its beginning is not enough.
  EXPECT_EQ(pane.IsProjectShown(QStringLiteral("dem")), 0);
}

TEST_F(ProjectTree, HiddenAllPrmNodesTakeIdsAndLaterIdsStay) {
  pane.AddProject(QStringLiteral("p"), 1);
  EXPECT_EQ(Add(QStringLiteral("VGN_X_001 (19-04-25 12:30:45)"), NODEKIND_TIME, 0), 1);
  // With the third argument 0 an ALL.PRM node is not shown but still uses up ID 2, so the next
  // node is 3. Closing that gap would make the later IDs point at other data.
  EXPECT_EQ(Add(QStringLiteral("ALL.PRM (19-04-25 12:31:00)"), NODEKIND_ALL_PRM, 0), 2);
  EXPECT_EQ(Add(QStringLiteral("VGN_Y_002 (19-04-25 12:32:00)"), NODEKIND_TIME, 0), 3);
  EXPECT_EQ(TreeLines(pane.Model()),
            (QStringList{"0 0 1/0/0 p", "1 1 1/1/0 " + Text(17295), "1 1 1/4/0 " + Text(14126),
                         "2 2 1/4/1 VGN_X_001 (19-04-25 12:30)", "2 2 1/4/3 VGN_Y_002 (19-04-25 12:32)"}));
  // Shown, the ALL.PRM node gets its function node in kind order.
  EXPECT_EQ(Add(QStringLiteral("ALL.PRM (19-04-25 12:33:00)"), NODEKIND_ALL_PRM, 1), 4);
  // Index 0 is the NC basic information; the new function node goes in before the time node
  // although it was added later.
  EXPECT_EQ(pane.Model().GetRootItem()->Children[1]->Kind, NODEKIND_ALL_PRM);
  // Kind -1 counts the shown nodes of every kind: IDs 1, 3 and 4. The hidden node 2 is left out.
  EXPECT_EQ(pane.GetProjectDataNodeCount(1, -1), 3);
  EXPECT_EQ(pane.GetProjectDataNodeCount(1, NODEKIND_TIME), 2);
}

TEST_F(ProjectTree, FunctionNodesStayInKindOrderAndGoWithTheirLastNode) {
  pane.AddProject(QStringLiteral("p"), 1);
  // Added out of kind order on purpose. The IDs follow the adding: kind 7 gets 1, kind 4 gets 2,
  // kind 5 gets 3 and kind 3 gets 4.
  for (int kind : {7, 4, 5, 3}) Add(QStringLiteral("N_%1 (19-04-25 12:30:00)").arg(kind), kind);
  // Reads the model anew at each call, so it shows the state after the latest change.
  auto kinds = [&] {
    std::vector<int> out;
    for (auto& child : pane.Model().GetRootItem()->Children) out.push_back(child->Kind);
    return out;
  };
  EXPECT_EQ(kinds(), (std::vector<int>{1, 3, 4, 5, 7}));

  HTREEITEM time = pane.GetNodePtr(1, NODEKIND_TIME, 2);
  ASSERT_NE(time, nullptr);
  pane.DeleteNode(0, time);
  EXPECT_EQ(kinds(), (std::vector<int>{1, 3, 5, 7}));
  // The window is closed before the data behind it is deleted.
  EXPECT_EQ(frame.Actions(), (std::vector<std::uint32_t>{WM_CLOSE_NODE_WINDOW, WM_DELETE_NODE_DATA}));
  EXPECT_EQ(frame.Of(WM_DELETE_NODE_DATA).at(0).node.DataID, 2);

  // This node gets ID 5, and the time function node comes back at its place between kinds 3 and 5.
  Add(QStringLiteral("T_005 (19-04-25 12:40:00)"), NODEKIND_TIME);
  EXPECT_EQ(kinds(), (std::vector<int>{1, 3, 4, 5, 7}));

  // Flag 1 leaves the node's data to the caller.
  frame.sent.clear();
  pane.DeleteNode(1, pane.GetNodePtr(1, NODEKIND_CIRCLE, 3));
  EXPECT_EQ(frame.Actions(), (std::vector<std::uint32_t>{WM_CLOSE_NODE_WINDOW}));
  // The NC basic information node stays however it is reached.
  pane.DeleteNode(0, pane.Model().GetRootItem()->Children[0].get());
  EXPECT_EQ(kinds().front(), 1);
}

TEST_F(ProjectTree, DelProjectOnlyDeletesAProjectItFinds) {
  EXPECT_EQ(pane.DelProject(1), -1);  // no selection
  pane.AddProject(QStringLiteral("a"), 1);
  pane.AddProject(QStringLiteral("b"), 2);
  Add(QStringLiteral("X_001 (19-04-25 12:30:00)"), NODEKIND_TIME);
  // An unknown ID removes nothing, not even the selected project.
  EXPECT_EQ(pane.DelProject(7), -1);
  EXPECT_EQ(pane.Model().Roots().size(), 2u);
  // The result is the ID of the deleted project, which tells a caller who passed 0 which one went.
  EXPECT_EQ(pane.DelProject(1), 1);
  EXPECT_EQ(pane.GetProjectNodeName(1), QString());
  // Id 0: the project of the selected node.
  pane.SelectNode(2, NODEKIND_TIME, 1);
  EXPECT_EQ(pane.DelProject(0), 2);
  EXPECT_TRUE(pane.Model().Roots().empty());
  // A project opened again starts its data IDs from 1.
  pane.AddProject(QStringLiteral("b"), 2);
  EXPECT_EQ(Add(QStringLiteral("X_001 (19-04-25 12:30:00)"), NODEKIND_TIME), 1);
  pane.Clear();
  EXPECT_TRUE(pane.Model().Roots().empty());
  // An unknown project gives -1, which differs from the 0 of a project without data nodes.
  EXPECT_EQ(pane.GetProjectDataNodeCount(2, -1), -1);
}

// A stored name, whether its time is shown, and the three texts expected from it: the item's text,
// the result of GetNodeName, and the stored tail.
struct NameCase {
  const char* name;
  int showTime;
  const char* shown;
  const char* nameWithoutTime;
  // What follows the last bracket of the stored name, with seconds and closing bracket, also when
  // the time is not shown.
  const char* tail;
};
// The cases turn on the last bracket: in "LMC (SUB)_002 (19-04-25 08:00:01)" the first pair
// belongs to the name. With the time shown, the name without it keeps its trailing blank. "A
// (note)" holds no time, so it is shown whole, although its tail is still "note)".
const NameCase kNameCases[] = {
    {"VGN X_001 (19-04-25 12:30:45)", 1, "VGN X_001 (19-04-25 12:30)", "VGN X_001 ", "19-04-25 12:30:45)"},
    {"VGN X_001 (19-04-25 12:30:45)", 0, "VGN X_001", "VGN X_001", "19-04-25 12:30:45)"},
    {"NCSAMP", 1, "NCSAMP", "NCSAMP", ""},
    {"LMC (SUB)_002 (19-04-25 08:00:01)", 1, "LMC (SUB)_002 (19-04-25 08:00)", "LMC (SUB)_002 ", "19-04-25 08:00:01)"},
    {"A (note)", 1, "A (note)", "A (note)", "note)"},
};

TEST_F(ProjectTree, NamesAsShown) {
  int project = 0;
  for (const NameCase& c : kNameCases) {
    // A new project for each case, so that the nodes do not affect each other.
    pane.AddProject(QStringLiteral("p"), ++project);
    const int id = pane.AddDataNode(QString::fromUtf8(c.name), NODEKIND_TIME, 1, c.showTime);
    HTREEITEM item = pane.GetNodePtr(project, NODEKIND_TIME, id);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->Text, QString::fromUtf8(c.shown)) << c.name;
    EXPECT_EQ(pane.GetNodeName(project, NODEKIND_TIME, id), QString::fromUtf8(c.nameWithoutTime)) << c.name;
    // The fallback "none" tells a missing tail from an empty one, which "NCSAMP" has.
    EXPECT_EQ(pane.StoredTail(item).value_or(QStringLiteral("none")), QString::fromUtf8(c.tail)) << c.name;
  }
}

TEST_F(ProjectTree, SortsByTextAndByStoredTimeAlsoWhenCollapsed) {
  pane.AddProject(QStringLiteral("p"), 1);
  // The IDs are B 1, C 2, A 3 and D 4; neither the texts nor the times are in this order.
  Add(QStringLiteral("B_002 (19-04-25 12:00:00)"), NODEKIND_TIME);
  Add(QStringLiteral("C_003 (18-01-01 09:00:00)"), NODEKIND_TIME);
  Add(QStringLiteral("A_001"), NODEKIND_TIME);
  Add(QStringLiteral("D_004 (20-06-30 23:59:59)"), NODEKIND_TIME);
  HTREEITEM function = pane.GetFunNodeHItem(pane.GetProjectNode(1), NODEKIND_TIME);
  // The first letters of the children in their present order.
  auto order = [&] {
    QStringList texts;
    for (auto& child : function->Children) texts.append(child->Text.left(1));
    return texts.join(QString());
  };
  // Selects C, to see below that the selection stays with the node and not with its place.
  pane.SelectNode(1, NODEKIND_TIME, 2);
  pane.SetNodeSort(ID_SORT_TIME_UP, 1);
  // The stamps begin with the year, so C from 18 comes before B from 19 and D from 20.
  EXPECT_EQ(order(), QStringLiteral("ACBD"));  // no "(": an empty tail, first
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetNodePtr(1, NODEKIND_TIME, 2));
  pane.OnNodeSort(ID_SORT_TIME_DOWN);
  EXPECT_EQ(order(), QStringLiteral("DBCA"));
  // A collapsed function node sorts as well.
  pane.Model().Expand(function, false);
  pane.SelectPrjNode(pane.GetProjectNode(1));
  pane.OnNodeSort(ID_SORT_TEXT_UP);
  EXPECT_EQ(order(), QStringLiteral("ABCD"));
  pane.OnNodeSort(ID_SORT_TEXT_DOWN);
  EXPECT_EQ(order(), QStringLiteral("DCBA"));
  // The filter admits only the project it names, then resets.
  pane.AddProject(QStringLiteral("q"), 2);
  Add(QStringLiteral("Z_001 (19-01-01 00:00:00)"), NODEKIND_TIME);
  Add(QStringLiteral("Y_002 (19-01-01 00:00:00)"), NODEKIND_TIME);
  // Sorts project 2 only, so the order of project 1, read through `function`, stays as it was.
  pane.SetNodeSort(ID_SORT_TEXT_UP, 2);
  EXPECT_EQ(order(), QStringLiteral("DCBA"));
  // Without a filter project 1 is sorted too, although the selection is in project 2. That shows
  // the filter did not stay set.
  pane.OnNodeSort(ID_SORT_TEXT_UP);
  EXPECT_EQ(order(), QStringLiteral("ABCD"));
  // Nothing without a selection, and for another command.
  EXPECT_EQ(pane.OnNodeSort(17098), 0);
  // Without a selection the command returns 0 and leaves the order alone.
  pane.SelectPrjNode(nullptr);
  EXPECT_EQ(pane.OnNodeSort(ID_SORT_TEXT_DOWN), 0);
  EXPECT_EQ(order(), QStringLiteral("ABCD"));
}

TEST_F(ProjectTree, ProjectIdsBeyondEightBitsStayApartAndDataIdsEndAt65535) {
  pane.AddProject(QStringLiteral("first"), 1);
  Add(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_TIME);
  // Cut to eight bits, 257 would be 1 and its nodes would be taken for those of the first project.
  pane.AddProject(QStringLiteral("the 257th"), 257);
  Add(QStringLiteral("B_001 (19-04-25 12:00:00)"), NODEKIND_TIME);
  EXPECT_EQ(pane.GetNodeName(1, NODEKIND_TIME, 1), QStringLiteral("A_001 "));
  EXPECT_EQ(pane.GetNodeName(257, NODEKIND_TIME, 1), QStringLiteral("B_001 "));
  EXPECT_EQ(pane.GetProjectNodeName(257), QStringLiteral("the 257th"));
  ASSERT_EQ(pane.SelectNode(1, NODEKIND_TIME, 1), 1);
  EXPECT_EQ(pane.GetSelProjectID(), 1);

  // Each call hands out an ID, so the empty body is enough. Node A has 1; the loop takes 2 and
  // onwards until it gets kMaxDataId - 1, which leaves exactly the last ID for node C.
  while (pane.GetAddNodeIndex(1) < kMaxDataId - 1) {
  }
  EXPECT_EQ(Add(QStringLiteral("C_002 (19-04-25 12:00:00)"), NODEKIND_TIME), kMaxDataId);
  EXPECT_TRUE(ui.shown.isEmpty());
  // With the IDs used up nothing is added, the result is -1 and the user is told; numbering does
  // not start over.
  EXPECT_EQ(Add(QStringLiteral("D_003 (19-04-25 12:00:00)"), NODEKIND_TIME), -1);
  EXPECT_EQ(ui.shown, QStringList{Text(kStringDataIdsUsedUp)});
  // Nodes A and C: the IDs drawn by the loop have no nodes and do not count.
  EXPECT_EQ(pane.GetProjectDataNodeCount(1, -1), 2);
  // The packed form has one byte for the project, one for the kind and two for the data ID, so 257
  // has no value there, while project 1, kind 4 and data 3 give 0x01040003.
  EXPECT_FALSE(NODE_ITEM_DATA(257, 4, 1).has_value());
  EXPECT_EQ(NODE_ITEM_DATA(1, 4, 3).value(), 0x01040003u);
}

TEST_F(ProjectTree, NodeInfoListsAndCounts) {
  pane.AddProject(QStringLiteral("p"), 3);
  EXPECT_EQ(pane.GetProjectDataNodeCount(3, -1), 0);
  EXPECT_EQ(pane.GetProjectDataNodeCount(-1, -1), -1);
  // Circle is added first and gets ID 1, time gets 2. The list below follows the tree, where time
  // stands before circle, so the IDs appear as 2 and then 1.
  Add(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_CIRCLE);
  Add(QStringLiteral("B_002 (19-04-25 12:00:00)"), NODEKIND_TIME);
  QList<_stNodeMsg> nodes;
  QStringList texts;
  pane.GetProjectNodeInfo(nodes, texts, -1, nullptr);
  ASSERT_EQ(nodes.size(), 6);  // project, NC basic information, time, its node, circle, its node
  EXPECT_EQ(texts[0], QStringLiteral("p"));
  EXPECT_EQ(nodes[2].FunctionKind, NODEKIND_TIME);
  EXPECT_EQ(nodes[3].DataID, 2);
  EXPECT_EQ(nodes[4].FunctionKind, NODEKIND_CIRCLE);
  EXPECT_EQ(nodes[5].DataID, 1);
  EXPECT_EQ(nodes[5].ProjectID, 3);
  // The number for the next node of a kind, in three digits: one circle node gives 002, a kind
  // without nodes gives 001.
  EXPECT_EQ(pane.OnGetNodeIndex(NODEKIND_CIRCLE).value(), QStringLiteral("002"));
  EXPECT_EQ(pane.OnGetNodeIndex(NODEKIND_TAP).value(), QStringLiteral("001"));
  QStringList names;
  pane.GetCurProjectName(names);
  EXPECT_EQ(names, QStringList{QStringLiteral("p")});
  _stNodeMsg selected;
  pane.GetSelectedNodeInfo(selected);
  EXPECT_EQ(selected.ProjectID, 3);
  // Kind 0 means the project node: adding the two data nodes did not take the selection from it.
  EXPECT_EQ(selected.FunctionKind, 0);
}

TEST_F(ProjectTree, NewNodesInCompareModeShowBoxesAndNodeType102ShowsImage5) {
  pane.AddProject(QStringLiteral("p"), 1);
  // Set before the adds, because a new node gets its image when it is added.
  frame.answers[WM_IS_COMPARE_MODE] = 1;
  // The type is registered for data ID 2, which the second node below will get.
  frame.SetNodeType(1, 2, kNodeTypeLmc);
  Add(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_TIME);
  Add(QStringLiteral("L_002 (19-04-25 12:00:00)"), NODEKIND_CIRCLE);
  Add(QStringLiteral("F_003 (19-04-25 12:00:00)"), NODEKIND_FREQUENCY_RESPONSE);
  EXPECT_EQ(pane.GetNodePtr(1, NODEKIND_TIME, 1)->Image, kImageUnchecked);
  EXPECT_EQ(pane.GetNodePtr(1, NODEKIND_CIRCLE, 2)->Image, kImageCompareNode);
  EXPECT_EQ(pane.GetNodePtr(1, NODEKIND_FREQUENCY_RESPONSE, 3)->Image, kImageData);
  frame.answers[WM_IS_COMPARE_MODE] = 0;
  // Leaving compare mode does not change the images by itself; this call sets them back.
  pane.SetDataCheckStatus(0x6475, kImageData);
  EXPECT_EQ(pane.GetNodePtr(1, NODEKIND_CIRCLE, 2)->Image, kImageData);
  // The answer depends on the nodes present, not on whether compare mode is on.
  EXPECT_EQ(pane.IsCompareNodeExist(), 1);
}

// A compare click on node 1 with the frame's answers; the image after it
// and the messages the pane sent.
struct CompareCase {
  // Printed with a failed check to tell the cases apart.
  const char* what;
  // The image the node has before the click, which decides between adding and removing.
  int image;
  // The frame's answer on whether this is the only node in the compare; -1 means not found.
  std::intptr_t single;
  std::intptr_t full;
  // The answer to the add or the remove message, whichever is sent; 0 leaves the image as it was.
  std::intptr_t done;
  int imageAfter;
  std::vector<std::uint32_t> sent;
  bool fullMessage;
};

TEST_F(ProjectTree, CompareClicksAddOrRemoveByKind) {
  // The question about the single node comes first in each case. An unchecked node then asks
  // whether there is room and is added only on the answer 0; both 1 and -1 stop it, but only 1
  // tells the user. A checked node goes straight to the removal and loses its check if the removal
  // succeeds and it was not the only one.
  const std::vector<CompareCase> cases = {
      {"unchecked, fits", kImageUnchecked, 0, 0, 1, kImageChecked,
       {WM_IS_SINGLE_COMPARE_NODE, WM_IS_COMPARE_FULL, WM_ADD_TO_COMPARE_BY_KIND}, false},
      {"unchecked, full", kImageUnchecked, 0, 1, 1, kImageUnchecked,
       {WM_IS_SINGLE_COMPARE_NODE, WM_IS_COMPARE_FULL}, true},
      {"unchecked, not found", kImageUnchecked, -1, -1, 1, kImageUnchecked,
       {WM_IS_SINGLE_COMPARE_NODE, WM_IS_COMPARE_FULL}, false},
      {"checked, one of several", kImageChecked, 0, 0, 1, kImageUnchecked,
       {WM_IS_SINGLE_COMPARE_NODE, WM_REMOVE_FROM_COMPARE_BY_KIND}, false},
      {"checked, the only one", kImageChecked, 1, 0, 1, kImageChecked,
       {WM_IS_SINGLE_COMPARE_NODE, WM_REMOVE_FROM_COMPARE_BY_KIND}, false},
      {"checked, removal cancelled", kImageChecked, 0, 0, 0, kImageChecked,
       {WM_IS_SINGLE_COMPARE_NODE, WM_REMOVE_FROM_COMPARE_BY_KIND}, false},
  };
  pane.AddProject(QStringLiteral("p"), 1);
  Add(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_RANDOM_PATH);
  HTREEITEM item = pane.GetNodePtr(1, NODEKIND_RANDOM_PATH, 1);
  for (const CompareCase& c : cases) {
    // Replaces the whole map, so no answer of the case before is left over.
    frame.answers = {{WM_IS_COMPARE_MODE, 1},
                     {WM_IS_SINGLE_COMPARE_NODE, c.single},
                     {WM_IS_COMPARE_FULL, c.full},
                     {WM_ADD_TO_COMPARE_BY_KIND, c.done},
                     {WM_REMOVE_FROM_COMPARE_BY_KIND, c.done}};
    // Sets the starting image directly, since the case before may have changed it.
    pane.Model().SetItemImage(item, c.image);
    frame.sent.clear();
    ui.shown.clear();
    // True means that the pane has dealt with the press and the tree is not to handle it further,
    // also where nothing was added.
    EXPECT_TRUE(pane.OnTreeLeftButtonDown(item)) << c.what;
    EXPECT_EQ(item->Image, c.imageAfter) << c.what;
    EXPECT_EQ(frame.Actions(), c.sent) << c.what;
    EXPECT_EQ(ui.shown.size(), c.fullMessage ? 1 : 0) << c.what;
  }
  // Outside compare mode, and on project nodes, the press goes on.
  frame.answers = {};
  EXPECT_FALSE(pane.OnTreeLeftButtonDown(item));
  frame.answers = {{WM_IS_COMPARE_MODE, 1}};
  // The press is passed on, but the project node has become the selected one all the same.
  EXPECT_FALSE(pane.OnTreeLeftButtonDown(pane.GetProjectNode(1)));
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetProjectNode(1));
  // While a graph is being drawn the click neither checks the node nor moves the selection.
  frame.answers = {{WM_IS_COMPARE_MODE, 1}, {WM_IS_GRAPH_DRAWING, 1}};
  EXPECT_FALSE(pane.OnTreeLeftButtonDown(item));
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetProjectNode(1));
}

TEST_F(ProjectTree, DoubleClickOpensThroughTheLinkageAndSaysWhenItCannot) {
  CKYR2LinkageDeal linkage;
  pane.SetLinkageDealPValue(&linkage);
  // A null pointer must leave the earlier linkage in place; IsTreeStarted() below is read from
  // that object.
  pane.SetLinkageDealPValue(nullptr);  // ignored
  pane.AddProject(QStringLiteral("p"), 1);
  Add(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_TIME);
  frame.answers[WM_OPEN_NODE_DATA] = 1;
  pane.SelectNode(1, NODEKIND_TIME, 1);
  pane.OnNMDBlickTree();
  // The data is opened first, and the window is asked for only once the frame has accepted.
  EXPECT_EQ(frame.Actions(), (std::vector<std::uint32_t>{WM_OPEN_NODE_DATA, WM_OPEN_NODE_WINDOW}));
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_WINDOW).at(0).node.DataID, 1);
  EXPECT_EQ(linkage.IsTreeStarted(), 1);
  EXPECT_TRUE(ui.shown.isEmpty());

  frame.sent.clear();
  frame.answers[WM_OPEN_NODE_DATA] = 0;
  pane.OnNMDBlickTree();
  EXPECT_EQ(frame.Actions(), (std::vector<std::uint32_t>{WM_OPEN_NODE_DATA}));
  // The message names the node as it is shown, without seconds.
  EXPECT_EQ(ui.shown, QStringList{Text(20597).replace(QStringLiteral("%s"), QStringLiteral("A_001 (19-04-25 12:00)"))});
  EXPECT_EQ(ui.styles.back(), kMbOk | kMbIconError);

  // A project node does nothing; neither does multi-select mode.
  frame.sent.clear();
  pane.SelectPrjNode(pane.GetProjectNode(1));
  pane.OnNMDBlickTree();
  EXPECT_TRUE(frame.Actions().empty());
  pane.SelectNode(1, NODEKIND_TIME, 1);
  pane.OnMultiSelect();
  pane.OnNMDBlickTree();
  EXPECT_TRUE(frame.Actions().empty());
  // The NC basic information opens with its linkage.
  frame.answers[WM_OPEN_NODE_DATA] = 1;
  // Works although multi-select mode is still on, unlike the double click above.
  pane.ShowNCBasicInfoDlg(1);
  ASSERT_EQ(frame.Of(WM_OPEN_NODE_WINDOW).size(), 1u);
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_WINDOW)[0].node.FunctionKind, NODEKIND_NC_BASIC_INFO);
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_WINDOW)[0].node.DataID, 0);
}

TEST_F(ProjectTree, KeysDeleteAndOpen) {
  pane.AddProject(QStringLiteral("p"), 1);
  Add(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_TIME);
  Add(QStringLiteral("B_002 (19-04-25 12:00:00)"), NODEKIND_TIME);
  pane.SelectNode(1, NODEKIND_TIME, 1);
  ui.button = 2;  // Cancel
  // The result is false although the question was shown; the checks after it tell whether anything
  // was deleted.
  EXPECT_FALSE(pane.OnKey(Qt::Key_Delete));
  EXPECT_EQ(ui.shown, QStringList{Text(20598)});
  EXPECT_NE(pane.GetNodePtr(1, NODEKIND_TIME, 1), nullptr);
  ui.button = kIdOk;
  pane.OnKey(Qt::Key_Delete);
  EXPECT_EQ(pane.GetNodePtr(1, NODEKIND_TIME, 1), nullptr);
  // In compare mode the delete command does nothing.
  frame.answers[WM_IS_COMPARE_MODE] = 1;
  pane.SelectNode(1, NODEKIND_TIME, 2);
  pane.OnCommand(ID_EDIT_CLEAR);
  EXPECT_NE(pane.GetNodePtr(1, NODEKIND_TIME, 2), nullptr);
  // Without an answer for WM_OPEN_NODE_DATA the opening counts as failed, which the next step
  // needs.
  frame.answers.clear();
  // Enter that cannot open is taken and says so.
  ui.shown.clear();
  EXPECT_TRUE(pane.OnKey(Qt::Key_Return));
  EXPECT_EQ(ui.shown.size(), 1);
  frame.answers[WM_OPEN_NODE_DATA] = 1;
  // When the node opens the key is reported as not taken, the reverse of the failure above.
  EXPECT_FALSE(pane.OnKey(Qt::Key_Enter));
  // Checked nodes go together after one question.
  Add(QStringLiteral("C_003 (19-04-25 12:00:00)"), NODEKIND_CIRCLE);
  pane.OnMultiSelect();
  pane.Tree().ToggleCheck(pane.GetNodePtr(1, NODEKIND_TIME, 2));
  pane.Tree().ToggleCheck(pane.GetNodePtr(1, NODEKIND_CIRCLE, 3));
  ui.shown.clear();
  pane.OnNodeDelete();
  EXPECT_EQ(ui.shown, QStringList{Text(20665)});
  EXPECT_EQ(pane.GetProjectDataNodeCount(1, -1), 0);
  // Both function nodes went with their last data nodes; the NC basic information remains.
  EXPECT_EQ(pane.Model().GetRootItem()->Children.size(), 1u);
}

TEST_F(ProjectTree, GraphAnnexNeedsTwoCheckedNodesOfOneKind) {
  pane.AddProject(QStringLiteral("p"), 1);
  Add(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_TIME);
  Add(QStringLiteral("B_002 (19-04-25 12:00:00)"), NODEKIND_TIME);
  Add(QStringLiteral("C_003 (19-04-25 12:00:00)"), NODEKIND_CIRCLE);
  pane.OnMultiSelect();
  // Nothing is checked yet, which has a message of its own, different from that for two kinds.
  EXPECT_EQ(pane.OnGraphAnnex(), 0);
  EXPECT_EQ(ui.shown.back(), Text(61211));
  pane.Tree().ToggleCheck(pane.GetNodePtr(1, NODEKIND_TIME, 1));
  // Two nodes are checked now, but of different kinds, so the number alone is not enough.
  pane.Tree().ToggleCheck(pane.GetNodePtr(1, NODEKIND_CIRCLE, 3));
  EXPECT_EQ(pane.OnGraphAnnex(), 0);
  EXPECT_EQ(ui.shown.size(), 2);
  // Its own text, not the spindle message of the core interface's code 66.
  EXPECT_EQ(ui.shown.back(), Text(62001));
  EXPECT_NE(ui.shown.back(), Text(61212));
  EXPECT_TRUE(frame.Of(WM_GRAPH_ANNEX).empty());
  // Takes the check off again, so that the two time nodes are the ones left.
  pane.Tree().ToggleCheck(pane.GetNodePtr(1, NODEKIND_CIRCLE, 3));
  pane.Tree().ToggleCheck(pane.GetNodePtr(1, NODEKIND_TIME, 2));
  EXPECT_EQ(pane.OnGraphAnnex(), 1);
  ASSERT_EQ(frame.Of(WM_GRAPH_ANNEX).size(), 1u);
  // The message carries both nodes, the first in `node` and its partner in `second`, here in tree
  // order.
  EXPECT_EQ(frame.Of(WM_GRAPH_ANNEX)[0].node.DataID, 1);
  EXPECT_EQ(frame.Of(WM_GRAPH_ANNEX)[0].second.DataID, 2);
  // The annex also moves the selection to the first of the two nodes.
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetNodePtr(1, NODEKIND_TIME, 1));
  QList<_stNodeMsg> checked;
  pane.GetCheckedNodeMsgs(1, checked);
  EXPECT_EQ(checked.size(), 2);
}

// The command IDs of a menu in order, without entries whose ID is 0. With `enabledOnly` a disabled
// command looks the same as a missing one, so tests that need the difference ask for both lists.
std::vector<unsigned int> Ids(const ContextMenuPlan& plan, bool enabledOnly) {
  std::vector<unsigned int> ids;
  for (const MenuCommand& c : plan.commands) {
    if (c.id != 0 && (!enabledOnly || c.enabled)) ids.push_back(c.id);
  }
  return ids;
}

bool Has(const std::vector<unsigned int>& ids, unsigned int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(ProjectTree, ContextMenusFollowTheNodeAndTheFrame) {
  pane.AddProject(QStringLiteral("p"), 1);
  Add(QStringLiteral("F_001 (19-04-25 12:00:00)"), NODEKIND_FREQUENCY_RESPONSE);
  Add(QStringLiteral("ALL.PRM (19-04-25 12:00:00)"), NODEKIND_ALL_PRM);
  Add(QStringLiteral("T_003 (19-04-25 12:00:00)"), NODEKIND_TIME);

  EXPECT_EQ(pane.ContextMenuFor(pane.GetProjectNode(1))->menu, kMenuProjectNode);
  // Function nodes have no menu, and neither has a click beside the nodes.
  EXPECT_FALSE(pane.ContextMenuFor(pane.GetFunNodeHItem(pane.GetProjectNode(1), NODEKIND_TIME)).has_value());
  EXPECT_FALSE(pane.ContextMenuFor(nullptr).has_value());
  pane.SelectNode(1, NODEKIND_ALL_PRM, 2);
  EXPECT_EQ(pane.ContextMenuFor(pane.GetSelNodeItem())->menu, kMenuAllPrmNode);

  pane.SelectNode(1, NODEKIND_FREQUENCY_RESPONSE, 1);
  auto plan = pane.ContextMenuFor(pane.GetSelNodeItem());
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->menu, kMenuDataNode);
  // The command is in the menu but disabled: it is found in the full list and missing from the
  // enabled one.
  EXPECT_TRUE(Has(Ids(*plan, false), ID_EXPORT_PROGRAM));
  EXPECT_FALSE(Has(Ids(*plan, true), ID_EXPORT_PROGRAM));
  EXPECT_FALSE(Has(Ids(*plan, true), ID_SHOW_ATTRIBUTE));
  EXPECT_FALSE(Has(Ids(*plan, true), ID_DATA_IMPORT));

  pane.SelectNode(1, NODEKIND_TIME, 3);
  plan = pane.ContextMenuFor(pane.GetSelNodeItem());
  EXPECT_TRUE(Has(Ids(*plan, true), ID_EXPORT_PROGRAM));
  EXPECT_TRUE(Has(Ids(*plan, true), ID_DATA_IMPORT));
  EXPECT_TRUE(Has(Ids(*plan, true), ID_EDIT_CLEAR));
  frame.answers[WM_IS_DRAVIK_PROJECT] = 1;
  // For such a project the command is left out altogether, hence the check against the full list.
  EXPECT_FALSE(Has(Ids(*pane.ContextMenuFor(pane.GetSelNodeItem()), false), ID_EXPORT_PROGRAM));
  frame.answers.clear();
  // In compare mode a comparable node gets no menu; another node cannot delete.
  frame.answers[WM_IS_COMPARE_MODE] = 1;
  EXPECT_FALSE(pane.ContextMenuFor(pane.GetSelNodeItem()).has_value());
  // A frequency response node cannot be compared, so it still gets its menu, but without an
  // enabled delete.
  pane.SelectNode(1, NODEKIND_FREQUENCY_RESPONSE, 1);
  EXPECT_FALSE(Has(Ids(*pane.ContextMenuFor(pane.GetSelNodeItem()), true), ID_EDIT_CLEAR));
  frame.answers.clear();
  // Multi-select: sub-menu 1, only with a checked node, without the annex.
  pane.OnMultiSelect();
  EXPECT_FALSE(pane.ContextMenuFor(pane.GetSelNodeItem()).has_value());
  // One checked node brings up the menu; the annex needs two, which leaves the delete as the only
  // enabled command.
  pane.Tree().ToggleCheck(pane.GetNodePtr(1, NODEKIND_TIME, 3));
  plan = pane.ContextMenuFor(pane.GetSelNodeItem());
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->subMenu, 1);
  EXPECT_EQ(Ids(*plan, true), (std::vector<unsigned int>{ID_MULTI_NODE_DELETE}));
  // The sort buttons are off in multi-select mode; the multi-select button is pressed.
  EXPECT_FALSE(pane.CommandState(ID_SORT_TIME_UP).enabled);
  EXPECT_TRUE(pane.CommandState(ID_MULTI_SELECT).checked);
}

TEST_F(ProjectTree, ImportAndCompareCommandsByKind) {
  pane.AddProject(QStringLiteral("p"), 1);
  // The types belong to project and data ID and are set before the nodes that get these IDs.
  frame.SetNodeType(1, 1, 101);
  frame.SetNodeType(1, 2, 102);
  Add(QStringLiteral("C_001 (19-04-25 12:00:00)"), NODEKIND_CIRCLE);
  Add(QStringLiteral("L_002 (19-04-25 12:00:00)"), NODEKIND_CIRCLE);
  Add(QStringLiteral("R_003 (19-04-25 12:00:00)"), NODEKIND_RANDOM_PATH);
  pane.SelectNode(1, NODEKIND_CIRCLE, 1);
  EXPECT_EQ(pane.IsEnableImportData(), 1);
  pane.SelectNode(1, NODEKIND_CIRCLE, 2);
  // The kind is the same as for node 1; it is the type 102 that rules out import and compare.
  EXPECT_EQ(pane.IsEnableImportData(), 0);
  EXPECT_EQ(pane.OnAddCompare(), 0);
  pane.SelectNode(1, NODEKIND_RANDOM_PATH, 3);
  EXPECT_EQ(pane.OnAddCompare(), 1);
  // The first message on record is for node 3, so the refused node 2 sent none.
  EXPECT_EQ(frame.Of(WM_ADD_TO_COMPARE).at(0).node.DataID, 3);
  pane.OnCommand(ID_DEL_FROM_COMPARE);
  EXPECT_EQ(frame.Of(WM_REMOVE_FROM_COMPARE).size(), 1u);
  frame.answers[WM_IS_NODE_COMPARING] = 1;
  EXPECT_EQ(pane.IsMenuEnable(0, 0x4), 1);
  frame.answers[WM_IS_NODE_COMPARING] = 0;
  EXPECT_EQ(pane.IsMenuEnable(0, 0x4), 0);
  // The value needs more than 32 bits and would read as 1 if it were cut to that size.
  EXPECT_EQ(pane.IsMenuEnable(0, 0x100000001ull), 0);
}

// tree.ini beside the programs, in a program folder of the test's own.
class ProjectTreeState : public ProjectTree {
 protected:
  // The pane in the base class is built before the variable below is set, so the file is found
  // here because its place is looked up at the call.
  std::filesystem::path File() const { return program.path() / "tree.ini"; }
  void Write(const std::string& text) { kyrtest::WriteText(File(), text); }

  const std::filesystem::path buildProgram = kyrtest::ProgramDir();  // before the folder below
  kyrtest::TempDir program;
  // Declared after the folder, which it needs, and destroyed before it, so the variable no longer
  // names the folder when that is removed.
  kyrtest::ScopedEnv programDir{"KYR_PROGRAM_DIR", program.path().string()};
};

TEST_F(ProjectTreeState, LoadAddsTheStoredProjectsUpToTheCount) {
  // Starts at a value the file cannot give, so that the 0 below must have been written by the
  // call.
  unsigned int count = 99;
  pane.LoadTreeState(&count);
  EXPECT_EQ(count, 0u) << "no file";
  EXPECT_TRUE(pane.Model().Roots().empty());

  // Three names but a count of two: "gamma" must not appear.
  Write("[PROJECT]\nPROJECTCOUNT=2\nPROJECTNAME0=alpha\nPROJECTNAME1=beta\nPROJECTNAME2=gamma\n");
  pane.LoadTreeState(nullptr);
  EXPECT_TRUE(pane.Model().Roots().empty()) << "no count to read into";
  pane.LoadTreeState(&count);
  EXPECT_EQ(count, 2u);
  // Stored projects come in with project ID 0, each with its NC basic information node.
  EXPECT_EQ(TreeLines(pane.Model()), (QStringList{"0 0 0/0/0 alpha", "1 1 0/1/0 " + Text(17295), "0 0 0/0/0 beta",
                                                 "1 1 0/1/0 " + Text(17295)}));
}

TEST_F(ProjectTreeState, LoadBoundsTheCountAndTheNames) {
  struct Case {
    const char* what;
    std::string file;
    // The count handed back, which can be larger than the number of projects added: 12 stored
    // gives 12 here and 10 projects.
    unsigned int count;
    int projects;
  };
  std::string twelve = "[PROJECT]\nPROJECTCOUNT=12\n";
  for (int i = 0; i < 12; ++i) twelve += "PROJECTNAME" + std::to_string(i) + "=p" + std::to_string(i) + "\n";
  const Case cases[] = {
      {"more than the ten names the file holds", twelve, 12, 10},
      {"a count that is no number", "[PROJECT]\nPROJECTCOUNT=two\nPROJECTNAME0=a\n", 0, 0},
      {"a negative count", "[PROJECT]\nPROJECTCOUNT=-3\nPROJECTNAME0=a\n", 0, 0},
      {"another section", "[OTHER]\nPROJECTCOUNT=1\nPROJECTNAME0=a\n", 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh pane for each case, so that the number of roots comes from this file alone.
    CProjectPaneLogic fresh;
    Write(c.file);
    unsigned int count = 99;
    fresh.LoadTreeState(&count);
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(static_cast<int>(fresh.Model().Roots().size()), c.projects) << c.what;
  }
  // 600 characters are cut to 512, and the project is still added.
  Write("[PROJECT]\nPROJECTCOUNT=1\nPROJECTNAME0=" + std::string(600, 'n') + "\n");
  unsigned int count = 0;
  pane.LoadTreeState(&count);
  ASSERT_EQ(pane.Model().Roots().size(), 1u);
  EXPECT_EQ(pane.Model().Roots()[0]->Text, QString(512, u'n')) << "a name holds at most 512 characters";
}

TEST_F(ProjectTreeState, SaveEmptiesTheTenNamesAndKeepsTheRest) {
  const std::filesystem::path shipped = buildProgram / "tree.ini";
  // The build's folder may or may not hold the file, so the test compares before and after instead
  // of expecting one of them.
  const bool shippedBefore = std::filesystem::exists(shipped);
  pane.AddProject(QStringLiteral("shown"), 1);
  pane.SaveTreeState();
  EXPECT_EQ(std::filesystem::exists(shipped), shippedBefore) << "the build's program folder is never written";
  // The shown project's name is not stored, and no PROJECTCOUNT line is made, which is why the
  // load below gives 0.
  std::string expected = "[PROJECT]\r\n";
  for (int i = 0; i < 10; ++i) expected += "PROJECTNAME" + std::to_string(i) + "=\r\n";
  EXPECT_EQ(kyrtest::ReadText(File()), expected);
  unsigned int count = 99;
  CProjectPaneLogic().LoadTreeState(&count);
  EXPECT_EQ(count, 0u);

  // A stored count stays; the names it counted are emptied.
  Write("[PROJECT]\nPROJECTCOUNT=2\nPROJECTNAME0=alpha\nPROJECTNAME1=beta\n[OTHER]\nKEY=1\n");
  pane.SaveTreeState();
  const std::string saved = kyrtest::ReadText(File());
  // Lines written with a bare line feed come back with a carriage return before it, in the
  // sections that were not touched too.
  EXPECT_NE(saved.find("PROJECTCOUNT=2\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("PROJECTNAME0=\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("alpha"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[OTHER]\r\nKEY=1\r\n"), std::string::npos) << saved;
  CProjectPaneLogic reloaded;
  reloaded.LoadTreeState(&count);
  // The count that was kept still brings in two projects, now with empty names.
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(reloaded.Model().Roots().size(), 2u);
  EXPECT_EQ(reloaded.Model().Roots()[0]->Text, QString());
}

}  // namespace
