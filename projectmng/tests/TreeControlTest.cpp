// The tree control's behaviour without widgets: finding items, the check
// images of multi-select and compare mode, the walks and the rename of a
// data node's base name.

#include "NavigatorFakes.h"

#include "navigator/NavigatorTypes.h"
#include "navigator/ProjectPaneLogic.h"

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace navigator;
using navtest::FakeMainWindow;

// Each test starts with one project of four data nodes in a CProjectPaneLogic and works on it
// without a window. Changes go through the model or the tree logic, and results are read from the
// items' text, image and row. FakeMainWindow stands in for the main window: it keeps the messages
// sent to it for checking and gives the answers a test has set beforehand. The last test checks
// the test program's own library list.
class TreeControl : public testing::Test {
 protected:
  void SetUp() override {
    // The project has to exist before nodes are added to it. Data IDs run on across the kinds in
    // the order of adding, so these four nodes get 1 to 4, and the tests look them up by those
    // numbers.
    pane.AddProject(QStringLiteral("p"), 1);
    pane.AddDataNode(QStringLiteral("VGN_X_001 (19-04-25 12:30:00)"), NODEKIND_TIME, 1, 1);
    pane.AddDataNode(QStringLiteral("ALL.PRM (19-04-25 12:31:00)"), NODEKIND_ALL_PRM, 1, 1);
    pane.AddDataNode(QStringLiteral("LMC_003 (19-04-25 12:32:00)"), NODEKIND_CIRCLE, 1, 1);
    pane.AddDataNode(QStringLiteral("FR_004 (19-04-25 12:33:00)"), NODEKIND_FREQUENCY_RESPONSE, 1, 1);
  }
  HTREEITEM Node(int kind, int id) { return pane.GetNodePtr(1, kind, id); }
  CViewTreeLogic& tree() { return pane.Tree(); }

  // Declared before pane, so it is built first and destroyed last, and it outlives the pane that
  // reports to it.
  FakeMainWindow frame;
  CProjectPaneLogic pane;
};

struct RenameCase {
  const char* typed;
  const char* text;
  const char* renamedTo;  // null: no WM_RENAME_NODE
};
// The typed text is trimmed before it is compared. An empty entry, or one equal to the old base
// name, changes nothing and sends no message. Otherwise the part before the last "_" is replaced:
// "VGN_X_001 (...)" with "ABC" typed becomes "ABC_001 (...)".
const RenameCase kRenameCases[] = {
    {"", "VGN_X_001 (2019-04-25 12:30)", nullptr},
    {"  VGN_X ", "VGN_X_001 (2019-04-25 12:30)", nullptr},
    {"ABC", "ABC_001 (2019-04-25 12:30)", "ABC"},
    {" Z_1 ", "Z_1_001 (2019-04-25 12:30)", "Z_1"},
};

TEST_F(TreeControl, RenameChangesOnlyTheBaseName) {
  for (const RenameCase& c : kRenameCases) {
    HTREEITEM item = Node(NODEKIND_TIME, 1);
    // Every case works on the same item, so its text and the recorded messages are reset first;
    // otherwise an earlier rename would show up in the next case.
    pane.Model().SetItemText(item, QStringLiteral("VGN_X_001 (2019-04-25 12:30)"));
    frame.sent.clear();
    const auto base = tree().BeginRename(item);
    ASSERT_EQ(base.value_or(QString()), QStringLiteral("VGN_X")) << c.typed;
    EXPECT_TRUE(tree().IsRenaming());
    tree().EndRename(true, QString::fromUtf8(c.typed));
    EXPECT_EQ(item->Text, QString::fromUtf8(c.text)) << c.typed;
    EXPECT_EQ(tree().LastItem(), item);
    EXPECT_EQ(tree().EditItem(), nullptr);
    const auto renames = frame.Of(WM_RENAME_NODE);
    if (!c.renamedTo) {
      EXPECT_TRUE(renames.empty()) << c.typed;
      continue;
    }
    ASSERT_EQ(renames.size(), 1u) << c.typed;
    // The message carries only the new base name, not the full item text, together with the three
    // IDs of the node.
    EXPECT_EQ(renames[0].text, QString::fromUtf8(c.renamedTo));
    EXPECT_EQ(renames[0].node.DataID, 1);
    EXPECT_EQ(renames[0].node.FunctionKind, NODEKIND_TIME);
    EXPECT_EQ(renames[0].node.ProjectID, 1);
  }
  // Cancelled, and ended twice: nothing changes.
  HTREEITEM item = Node(NODEKIND_TIME, 1);
  const QString before = item->Text;
  frame.sent.clear();
  tree().BeginRename(item);
  tree().EndRename(false, QStringLiteral("XYZ"));
  // The cancel has already closed the edit, so this call finds none open and the typed text is
  // dropped.
  tree().EndRename(true, QStringLiteral("XYZ"));
  EXPECT_EQ(item->Text, before);
  EXPECT_TRUE(frame.Of(WM_RENAME_NODE).empty());
}

TEST_F(TreeControl, RenameStartsOnlyOnDataNodesOfKinds3To7) {
  HTREEITEM project = pane.GetProjectNode(1);
  EXPECT_FALSE(tree().BeginRename(project));
  EXPECT_FALSE(tree().BeginRename(pane.GetFunNodeHItem(project, NODEKIND_TIME)));
  // ALL.PRM is a data node too, but its kind cannot be renamed.
  EXPECT_FALSE(tree().BeginRename(Node(NODEKIND_ALL_PRM, 2)));
  EXPECT_FALSE(tree().BeginRename(nullptr));
  EXPECT_FALSE(tree().IsRenaming());
  // This rename is left open on purpose of no further step: the next BeginRename, on another item,
  // still succeeds and takes over the edit.
  EXPECT_TRUE(tree().BeginRename(Node(NODEKIND_FREQUENCY_RESPONSE, 4)));
  // Without "_" the whole text is the base name.
  HTREEITEM item = Node(NODEKIND_CIRCLE, 3);
  pane.Model().SetItemText(item, QStringLiteral("plain"));
  EXPECT_EQ(tree().BeginRename(item).value_or(QString()), QStringLiteral("plain"));
  tree().EndRename(true, QStringLiteral("other"));
  EXPECT_EQ(item->Text, QStringLiteral("other"));
}

TEST_F(TreeControl, FindItemByDataSkipsCollapsedNodesUnlessAskedNotTo) {
  HTREEITEM function = pane.GetFunNodeHItem(pane.GetProjectNode(1), NODEKIND_CIRCLE);
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_CIRCLE, 3), Node(NODEKIND_CIRCLE, 3));
  // Collapsing the function node hides its children from the default search. SelectNode goes by
  // the same rule and returns 0 below.
  pane.Model().Expand(function, false);
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_CIRCLE, 3), nullptr);
  EXPECT_EQ(pane.SelectNode(1, NODEKIND_CIRCLE, 3), 0);
  // With false as the fourth argument, items under collapsed nodes are found as well.
  EXPECT_NE(tree().FindItemByData(1, NODEKIND_CIRCLE, 3, false), nullptr);
  // The function node itself is still seen; roots never are.
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_CIRCLE, 0), function);
  EXPECT_EQ(tree().FindItemByData(1, 0, 0), nullptr);
  // A collapsed project hides all but its first child.
  pane.Model().Expand(function, true);
  // The function node is open again, so what is hidden from here on is due to the project alone.
  pane.Model().Expand(pane.GetProjectNode(1), false);
  EXPECT_NE(tree().FindItemByData(1, NODEKIND_NC_BASIC_INFO, 0), nullptr);
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_TIME, 1), nullptr);
}

// The rows and the lookup by IDs are kept with the tree: after an insert in
// the middle, a delete, a reorder and new IDs every item is found at its row
// and by its IDs, as a walk of the tree finds it.
TEST_F(TreeControl, RowsAndLookupByIdsFollowEveryChange) {
  CNavigatorTreeModel& model = pane.Model();
  HTREEITEM function = pane.GetFunNodeHItem(pane.GetProjectNode(1), NODEKIND_TIME);
  // Position -1 appends. The children are now VGN_X_001, 10, 11, 12, 13.
  for (int id = 10; id < 14; ++id) model.InsertItem(function, -1, QString::number(id), 0, 1, NODEKIND_TIME, id);
  // Position 2 puts "middle" between 10 and 11, which moves the rows of all later items down by
  // one.
  model.InsertItem(function, 2, QStringLiteral("middle"), 0, 1, NODEKIND_TIME, 20);
  model.DeleteItem(tree().FindItemByData(1, NODEKIND_TIME, 11, false));
  // The list gives the old position for each new place. After the delete the order is VGN_X_001,
  // 10, middle, 12, 13, and this turns it round.
  model.ReorderChildren(function, {4, 3, 2, 1, 0});
  // Item 12 gets data ID 30 but keeps its text "12". The arguments start with the kind and then
  // the project, the reverse of FindItemByData.
  tree().SetNodeItemData(NODEKIND_TIME, 1, 30, tree().FindItemByData(1, NODEKIND_TIME, 12, false));
  QStringList texts;
  for (const auto& child : function->Children) {
    EXPECT_EQ(model.IndexOf(child.get()).row(), child->Row);
    // Comparing addresses shows that Row is the item's real place in Children, not merely a number
    // that agrees with the model.
    EXPECT_EQ(&function->Children[static_cast<std::size_t>(child->Row)], &child);
    EXPECT_EQ(tree().FindItemByData(1, NODEKIND_TIME, child->DataID, false), child.get());
    texts << child->Text;
  }
  EXPECT_EQ(texts, (QStringList{"13", "12", "middle", "10", "VGN_X_001 (19-04-25 12:30)"}));
  // The old ID must stop matching once an item has a new one, just as the ID of a deleted item
  // must.
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_TIME, 12, false), nullptr);
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_TIME, 11, false), nullptr);
  // IDs that two items share find the first in tree order.
  HTREEITEM twin = model.InsertItem(function, 0, QStringLiteral("twin"), 0, 1, NODEKIND_TIME, 13);
  // The twin was inserted later but stands at row 0, ahead of the older item 13, so the lookup has
  // to follow tree order and not the order of insertion.
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_TIME, 13, false), twin);
  // Deleting a function node takes its children out of the lookup.
  model.DeleteItem(function);
  // The function pointer must not be used after the delete, so the check goes by IDs: first a
  // former child, then the function node itself.
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_TIME, 10, false), nullptr);
  EXPECT_EQ(tree().FindItemByData(1, NODEKIND_TIME, 0, false), nullptr);
}

TEST_F(TreeControl, MultiSelectChecksAndLeavingItGivesImage2) {
  const std::vector<HTREEITEM> checkable = {Node(NODEKIND_TIME, 1), Node(NODEKIND_ALL_PRM, 2),
                                            Node(NODEKIND_CIRCLE, 3), Node(NODEKIND_FREQUENCY_RESPONSE, 4)};
  // SetMultiSelect is a toggle: this call turns the mode on and the second one below turns it off.
  // Entering it gives the data nodes an unchecked box and leaves the project's image alone.
  tree().SetMultiSelect();
  EXPECT_EQ(tree().IsMultiSelect(), 1);
  for (HTREEITEM item : checkable) EXPECT_EQ(item->Image, kImageUnchecked) << item->Text.toStdString();
  EXPECT_EQ(pane.GetProjectNode(1)->Image, kImageProject);
  EXPECT_EQ(tree().IsAnyChecked(), 0);
  EXPECT_EQ(tree().IsAllChecked(), 0);

  pane.SelectNode(1, NODEKIND_TIME, 1);
  // The space key acts on the selected item, hence the SelectNode before it. A click names its
  // item directly and needs no selection.
  EXPECT_TRUE(tree().OnSpaceKey());
  EXPECT_EQ(checkable[0]->Image, kImageChecked);
  EXPECT_EQ(tree().IsAnyChecked(), 1);
  pane.OnNMClickTree(checkable[2]);
  EXPECT_EQ(checkable[2]->Image, kImageChecked);
  std::vector<HTREEITEM> collected;
  tree().CollectCheckedItems(pane.GetProjectNode(1), collected);
  // Checked items are collected in tree order from the given node downwards.
  EXPECT_EQ(collected, (std::vector<HTREEITEM>{checkable[0], checkable[2]}));
  tree().SetAllChecks(1);
  EXPECT_EQ(tree().IsAllChecked(), 1);

  // One node is unchecked before the mode ends, so the loop below sees both checked and unchecked
  // boxes return to the plain data image.
  pane.Model().SetItemImage(checkable[1], kImageUnchecked);
  tree().SetMultiSelect();
  EXPECT_EQ(tree().IsMultiSelect(), 0);
  for (HTREEITEM item : checkable) EXPECT_EQ(item->Image, kImageData);
  // Outside multi-select the key is not handled, which false tells the caller.
  EXPECT_FALSE(tree().OnSpaceKey());
  // Kind 0 asks about data nodes of any kind; a given kind counts only if the tree holds a node of
  // it.
  EXPECT_EQ(tree().HasCheckableNode(0), 1);
  EXPECT_EQ(tree().HasCheckableNode(NODEKIND_TAP), 0);
  // An empty tree keeps its mode.
  pane.Clear();
  tree().SetMultiSelect();
  EXPECT_EQ(tree().IsMultiSelect(), 0);
}

TEST_F(TreeControl, SpaceOnACompareModeNodeOfType102ChangesNothing) {
  frame.answers[WM_IS_COMPARE_MODE] = 1;
  // The mode answer and the node type must be set before SetMultiSelect, because that call picks
  // the images from them. The arguments are project 1 and data ID 3.
  frame.SetNodeType(1, 3, kNodeTypeLmc);
  tree().SetMultiSelect();
  HTREEITEM lmc = Node(NODEKIND_CIRCLE, 3);
  EXPECT_EQ(lmc->Image, kImageCompareNode);
  pane.SelectNode(1, NODEKIND_CIRCLE, 3);
  // The key still counts as handled, although the image stays as it is; ToggleCheck below reports
  // the same refusal with 0.
  EXPECT_TRUE(tree().OnSpaceKey());
  EXPECT_EQ(lmc->Image, kImageCompareNode);
  EXPECT_EQ(tree().ToggleCheck(lmc), 0);
  // Without the switch (the save dialog's tree) the node shows its box.
  tree().SetCompareImageSwitch(0);
  tree().SetCheckImage(lmc, kImageUnchecked);
  EXPECT_EQ(lmc->Image, kImageUnchecked);
}

TEST_F(TreeControl, ModelLinksNoWidgets) {
  KYR_REQUIRE_TOOL("ldd");
  // The exe link under /proc leads to the running test program, and ldd lists the shared libraries
  // it loads, including those needed by other libraries.
  const auto result = kyrtest::RunProcess({"ldd", "/proc/" + std::to_string(::getpid()) + "/exe"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // Finding the data library first shows that the listing is the right one, so the absence of
  // Qt6Widgets below means something.
  EXPECT_NE(result.output.find("libKYR2ViewDataMng"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Qt6Widgets"), std::string::npos) << result.output;
}

}  // namespace
