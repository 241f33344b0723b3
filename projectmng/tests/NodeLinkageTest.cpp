// Node linkage: the tree selection, the parameter pane and the active
// graph window kept in step without bouncing back to who started it.

#include "NavigatorFakes.h"

#include "navigator/KYR2LinkageDeal.h"
#include "navigator/NavigatorTypes.h"
#include "navigator/ProjectPaneLogic.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace navigator;
using navtest::FakeMainWindow;

// Makes the selection step callable by itself, so a test can see its result without the rest of
// LinkageDeal.
class TestLinkage : public CKYR2LinkageDeal {
 public:
  using CKYR2LinkageDeal::DealLinkageSelectNode;
};

// Takes project, kind, data, which is not the order of the assignments below. For "no node" the
// tests use a default-built _stNodeMsg instead.
_stNodeMsg Node(int project, int kind, int data) {
  _stNodeMsg node;
  node.DataID = data;
  node.FunctionKind = kind;
  node.ProjectID = project;
  return node;
}

class NodeLinkage : public testing::Test {
 protected:
  // The pane numbers the data nodes in the order they are added: A_001 becomes 1 and B_002 becomes
  // 2, the numbers the tests ask for.
  void SetUp() override {
    pane.SetLinkageDealPValue(&linkage);
    pane.AddProject(QStringLiteral("p"), 1);
    pane.AddDataNode(QStringLiteral("A_001 (19-04-25 12:00:00)"), NODEKIND_TIME, 1, 1);
    pane.AddDataNode(QStringLiteral("B_002 (19-04-25 12:00:00)"), NODEKIND_TIME, 1, 1);
  }
  // Runs the posted messages and counts WM_ACTIVE_WINDOW_CHANGED.
  std::size_t PostedActiveChanges() {
    // The notice is posted and not sent, so it is recorded only once events are processed. The
    // count covers everything since the start of the test.
    QCoreApplication::processEvents();
    return frame.Of(WM_ACTIVE_WINDOW_CHANGED).size();
  }

  // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both must
  // outlive it.
  static inline int argc = 1;
  static inline char name[] = "linkage";
  static inline char* argv[] = {name, nullptr};
  // Declared first so that it exists before anything posts a message and is destroyed last.
  QCoreApplication app{argc, argv};
  FakeMainWindow frame;
  TestLinkage linkage;
  CProjectPaneLogic pane;
};

TEST_F(NodeLinkage, StartsAtDefaults) {
  CKYR2LinkageDeal fresh;
  EXPECT_EQ(fresh.IsTreeStarted(), 0);
  EXPECT_EQ(fresh.IsListStarted(), 0);
  EXPECT_EQ(fresh.GetLinkageModel(), 3);
  EXPECT_EQ(fresh.GetActiveWindowStatus(), 0);
  fresh.SetLinkageStatus(1, 1);
  fresh.SetLinkageModel(2);
  CKYR2LinkageDeal copy;
  copy = fresh;
  EXPECT_EQ(copy.IsTreeStarted(), 1);
  EXPECT_EQ(copy.GetLinkageModel(), 2);
}

// The double click leaves a mark that the first activation uses up: the selection stays on node 2,
// yet the change is still posted. With the mark gone, the second activation moves the selection to
// node 1.
TEST_F(NodeLinkage, ADoubleClickOpensWithoutMovingTheSelectionTheNextActivationMovesIt) {
  frame.answers[WM_OPEN_NODE_DATA] = 1;
  frame.answers[WM_OPEN_NODE_WINDOW] = 1;
  pane.SelectNode(1, NODEKIND_TIME, 1);
  ASSERT_TRUE(pane.DBClickNodelLinkage());
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_WINDOW).size(), 1u);
  // The user moves on in the tree before the window comes up.
  pane.SelectNode(1, NODEKIND_TIME, 2);
  _stNodeMsg opened = Node(1, NODEKIND_TIME, 1);
  EXPECT_EQ(linkage.LinkageDeal(1, &opened, &pane), 1);
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetNodePtr(1, NODEKIND_TIME, 2));
  EXPECT_EQ(PostedActiveChanges(), 1u);
  // The next activation, by the user, moves the selection.
  EXPECT_EQ(linkage.LinkageDeal(1, &opened, &pane), 1);
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetNodePtr(1, NODEKIND_TIME, 1));
  EXPECT_EQ(PostedActiveChanges(), 2u);
}

// Type 2 marks the list as the starter. The activation that follows still selects the node, but it
// posts no change and clears the mark, so only one activation is affected.
TEST_F(NodeLinkage, AWindowOpenedFromTheParameterListDoesNotRefillIt) {
  _stNodeMsg node = Node(1, NODEKIND_TIME, 2);
  EXPECT_EQ(linkage.LinkageDeal(2, &node, &pane), 1);
  EXPECT_EQ(linkage.IsListStarted(), 1);
  EXPECT_EQ(linkage.LinkageDeal(1, &node, &pane), 1);
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetNodePtr(1, NODEKIND_TIME, 2));
  EXPECT_EQ(PostedActiveChanges(), 0u);
  EXPECT_EQ(linkage.IsListStarted(), 0);
}

// Model 2 holds for one call and then returns to 3, which is why it is set again before the second
// half. A node with -1 fields then selects the project node.
TEST_F(NodeLinkage, AfterANodeWindowClosedMinusOneFieldsSelectTheProjectNode) {
  pane.SelectNode(1, NODEKIND_TIME, 2);
  linkage.SetLinkageModel(2);
  _stNodeMsg remembered = Node(1, NODEKIND_TIME, 1);
  // The frame's type 3 for the remembered child does nothing under model 2.
  EXPECT_EQ(linkage.LinkageDeal(3, &remembered, &pane), 1);
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetNodePtr(1, NODEKIND_TIME, 2));
  EXPECT_EQ(linkage.GetLinkageModel(), 3);
  linkage.SetLinkageModel(2);
  _stNodeMsg none;
  EXPECT_EQ(linkage.LinkageDeal(1, &none, &pane), 1);
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetProjectNode(1));
  EXPECT_EQ(linkage.GetLinkageModel(), 3);
}

// Under model 1 the given node is selected. Once the tree is empty the result is 0 with no
// selection, and the unknown model 9 is refused as well.
TEST_F(NodeLinkage, ClosingTheLastProjectWithModel1SelectsNothing) {
  linkage.SetLinkageModel(1);
  _stNodeMsg next = Node(1, NODEKIND_TIME, 2);
  EXPECT_EQ(linkage.DealLinkageSelectNode(&next, &pane), 1);
  EXPECT_EQ(pane.GetSelNodeItem(), pane.GetNodePtr(1, NODEKIND_TIME, 2));
  pane.Clear();
  _stNodeMsg none;
  EXPECT_EQ(linkage.DealLinkageSelectNode(&none, &pane), 0);
  EXPECT_EQ(pane.GetSelNodeItem(), nullptr);
  linkage.SetLinkageModel(9);
  EXPECT_EQ(linkage.DealLinkageSelectNode(&none, &pane), 0);
}

// A refusal is the answer 0: for the unknown type 4, for a missing node or pane, for a pane
// without a window, and for type 0 when there is no main window to send to.
TEST_F(NodeLinkage, RefusesWhatIsMissing) {
  _stNodeMsg node = Node(1, NODEKIND_TIME, 1);
  EXPECT_EQ(linkage.LinkageDeal(4, &node, &pane), 0);
  EXPECT_EQ(linkage.LinkageDeal(0, nullptr, &pane), 0);
  EXPECT_EQ(linkage.LinkageDeal(1, &node, nullptr), 0);
  EXPECT_EQ(linkage.LinkageDeal(3, nullptr, &pane), 0);
  pane.SetHasWindow(false);
  EXPECT_EQ(linkage.LinkageDeal(1, &node, &pane), 0);
  EXPECT_EQ(linkage.LinkageDeal(3, &node, &pane), 0);
  platform::ClearMainWindow();
  EXPECT_EQ(linkage.LinkageDeal(0, &node, &pane), 0);
}

}  // namespace
