// The right-click menu rows by graph type, current curve and visibility.

#include "graph/ContextMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace contextmenu;

// Builds menus from hand-made Inputs, without a window, and compares their rows in order by
// command number. Commands flattens a menu to its numbers, and Grey looks up the disabled mark of
// one row. The test varies graph type, node type, current curve and visibility.
std::vector<int> Commands(const QList<_stMenuItem>& items) {
  std::vector<int> out;
  for (const _stMenuItem& item : items) out.push_back(item.command);
  return out;
}

// An absent command also gives false, so a row's presence has to be checked through Commands.
bool Grey(const QList<_stMenuItem>& items, int command) {
  for (const _stMenuItem& item : items)
    if (item.command == command) return item.flags & kFlagGrey;
  return false;
}

TEST(GraphKeysMenus, MenuRowsByGraphAndState) {
  Inputs time;
  time.nodeType = 106;
  time.currentCurve = 2;
  time.allShown = true;
  EXPECT_EQ(Commands(Build(time)), (std::vector<int>{17117, 17118, 17619, 17119, 17115})) << "all shown: no show-all";
  time.currentCurve = -1;
  EXPECT_EQ(Commands(Build(time)), (std::vector<int>{17619, 17119, 17115})) << "neither hide nor separator";
  // Row 17118 returns together with 17116 although no curve is current, so either 17117 or 17116
  // brings it in.
  time.allShown = false;
  EXPECT_EQ(Commands(Build(time)), (std::vector<int>{17116, 17118, 17619, 17119, 17115}));

  Inputs fft = time;
  fft.graphType = 4;
  fft.currentCurve = 0;
  EXPECT_EQ(Commands(Build(fft)), (std::vector<int>{17117, 17116, 17118, 17119}));
  // Disabling the curve settings keeps row 17119 in the menu and only greys it.
  fft.curveSettingEnabled = false;
  EXPECT_TRUE(Grey(Build(fft), 17119));

  Inputs circle;
  circle.graphType = 2;
  circle.nodeType = 102;
  EXPECT_EQ(Commands(Build(circle)), (std::vector<int>{17115})) << "compose only on 101 and 121";
  for (int type : {101, 121}) {
    circle.nodeType = type;
    EXPECT_EQ(Commands(Build(circle)), (std::vector<int>{17679, 17115})) << type;
    EXPECT_TRUE(Grey(Build(circle), 17679)) << "grey without two position channels";
  }
  circle.composeEnabled = true;
  EXPECT_FALSE(Grey(Build(circle), 17679));

  Inputs torque;
  torque.graphType = 8;
  EXPECT_EQ(Commands(Build(torque)), (std::vector<int>{17115})) << "the torque view: scale setting only";
  Inputs path;
  path.graphType = 3;
  EXPECT_TRUE(Build(path).isEmpty()) << "the path graphs have their own menu";
}

}  // namespace
