// The curve-change table: the menu per node type, the button's next view
// with and without a torque curve, the axis-type toggle.

#include "graph/CurveViews.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace curveviews;

// Keeps the menu order, so comparing the results checks the sequence of the items as well as their
// presence.
std::vector<unsigned int> Commands(const QList<MenuItem>& items) {
  std::vector<unsigned int> out;
  for (const MenuItem& item : items) out.push_back(item.command);
  return out;
}

// Time comes first and torque last in each menu; the node type decides what stands between them.
// Node 119 is the one with track, error and circle together.
TEST(CurveViews, MenuItemsPerNodeType) {
  struct Case {
    int nodeType;
    std::vector<unsigned int> commands;
  };
  const std::vector<Case> cases = {
      {101, {kCommandTime, kCommandCircle, kCommandTorque}},
      {102, {kCommandTime, kCommandCircle, kCommandTorque}},
      {118, {kCommandTime, kCommandTrack, kCommandError, kCommandTorque}},
      {119, {kCommandTime, kCommandTrack, kCommandError, kCommandCircle, kCommandTorque}},
  };
  for (const Case& c : cases) EXPECT_EQ(Commands(MenuItems(c.nodeType, kViewTime, true)), c.commands) << c.nodeType;
  for (int t : {106, 108, 109, 110, 111, 112, 117})
    EXPECT_EQ(Commands(MenuItems(t, kViewTime, true)), (std::vector<unsigned int>{kCommandTime, kCommandTorque})) << t;
}

// Without a torque curve the torque item stays in the menu and is only greyed. The check mark
// follows the view passed in, here the error view.
TEST(CurveViews, TorqueGreyAndCurrentViewChecked) {
  const QList<MenuItem> items = MenuItems(118, kViewError, false);
  for (const MenuItem& item : items) {
    EXPECT_EQ(item.grey, item.command == kCommandTorque) << item.command;
    EXPECT_EQ(item.checked, item.command == kCommandError) << item.command;
  }
  // back() is the torque item because torque closes the menu of node 118.
  EXPECT_FALSE(MenuItems(118, kViewError, true).back().grey);
  EXPECT_EQ(items.front().text, 17163u);
}

// The button walks through the menu order and wraps to time, leaving out torque when there is no
// torque curve: node 118 goes from error to torque with one, and straight to time without. Node
// 106 without torque has just the time view left, and node 103 answers 0, no command.
TEST(CurveViews, ButtonCycles) {
  struct Case {
    int nodeType, view;
    bool torque;
    unsigned int next;
  };
  const std::vector<Case> cases = {
      {118, kViewTrack, false, kCommandError},   {118, kViewError, false, kCommandTime},
      {118, kViewError, true, kCommandTorque},   {118, kViewTime, false, kCommandTrack},
      {118, kViewTorque, true, kCommandTime},    {101, kViewTime, false, kCommandCircle},
      {102, kViewCircle, false, kCommandTime},   {102, kViewCircle, true, kCommandTorque},
      {106, kViewTime, true, kCommandTorque},    {106, kViewTime, false, kCommandTime},  // stays
      {110, kViewTorque, true, kCommandTime},    {103, kViewFrequency, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonCommand(c.nodeType, c.view, c.torque), c.next) << c.nodeType << " view " << c.view;
  // This step starts from a command, not a view. Leaving torque leads to time even when the flag
  // says there is no torque curve.
  EXPECT_EQ(NextCommand(118, kCommandTorque, false), kCommandTime);
  EXPECT_EQ(NextCommand(118, 4711, false), 4711u) << "no row: the command itself";
}

TEST(CurveViews, InitialViewsAndTheButton) {
  // An unlikely start value, so that a write by the refused call would show.
  int view = -7;
  EXPECT_FALSE(InitialView(105, view));
  EXPECT_EQ(view, -7) << "left unchanged";
  const std::vector<std::pair<int, int>> views = {{101, 3}, {121, 3}, {103, 4}, {104, 4}, {106, 0},
                                                  {117, 0}, {120, 0}, {118, 1}, {119, 1}};
  for (const auto& [type, expected] : views) {
    // The variable is reused from one pass to the next, so a failed call must stop the test;
    // otherwise the previous type's view could pass for this one.
    ASSERT_TRUE(InitialView(type, view)) << type;
    EXPECT_EQ(view, expected) << type;
  }
  // The sweep also covers the gaps and the neighbours outside the range. Having an initial view
  // does not imply having the button: 103 and 104 start with view 4 and show none.
  for (int t = 100; t <= 122; ++t) {
    const bool shown = t == 101 || t == 102 || t == 106 || (t >= 108 && t <= 112) || (t >= 117 && t <= 121);
    EXPECT_EQ(IsShowCurveChangeBtn(t), shown ? 1 : 0) << t;
  }
  const CurveChangeRow* torque = RowOfCommand(kCommandTorque);
  ASSERT_NE(torque, nullptr);
  EXPECT_EQ(torque->graphType, 8);
  EXPECT_EQ(RowOfView(kViewError)->graphType, 3);
  EXPECT_EQ(RowOfCommand(0xFFFFFFFFu), nullptr) << "the end row is no entry";
}

TEST(CurveViews, AxisTypeToggleAndDataAxisGroups) {
  EXPECT_EQ(ToggledAxisType(1), 2);
  EXPECT_EQ(ToggledAxisType(2), 1);
  EXPECT_EQ(ToggledAxisType(0), 0) << "idle";
  EXPECT_EQ(ToggledAxisType(-1), -1) << "idle";
  // Group 0 results when the first argument is 0 or the flag is false. Otherwise the node type
  // sets where group 2 begins: index 2 is already in group 2 for node 103, but still in group 1
  // for node 102, which changes at 3.
  EXPECT_EQ(CurveDataAxisType(0, true, 103, 5), 0);
  EXPECT_EQ(CurveDataAxisType(1, false, 103, 5), 0);
  EXPECT_EQ(CurveDataAxisType(1, true, 103, 1), 1);
  EXPECT_EQ(CurveDataAxisType(1, true, 103, 2), 2);
  EXPECT_EQ(CurveDataAxisType(1, true, 102, 2), 1);
  EXPECT_EQ(CurveDataAxisType(1, true, 102, 3), 2);
}

}  // namespace
