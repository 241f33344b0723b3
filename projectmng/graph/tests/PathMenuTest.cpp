// The arbitrary-path graphs' menu and the setting dialog each command opens.

#include "graph/PathMenu.h"
#include "graph/SettingDialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace pathmenu;

// Flattens a menu into its command numbers in display order. Entries with command 0 are kept, so
// an expected list also pins where they stand.
std::vector<unsigned int> Commands(const QList<Item>& items) {
  std::vector<unsigned int> out;
  for (const Item& item : items) out.push_back(item.command);
  return out;
}

// Same order as Commands, but limited to greyed entries; an empty result means the whole menu can
// be used.
std::vector<unsigned int> Grey(const QList<Item>& items) {
  std::vector<unsigned int> out;
  for (const Item& item : items)
    if (item.grey) out.push_back(item.command);
  return out;
}

TEST(GraphKeysMenus, PathMenuByDeveloperModeAndState) {
  Inputs path;
  path.graphType = 3;
  path.programCommandCurve = true;
  path.programCurveFlag = true;
  path.composeEnabled = true;
  path.randomScaleEnabled = true;
  path.developerMode = true;
  // With developer mode on, type 3 yields eight entries. Switching it off removes 19003 together
  // with the 0 in front of it, which leaves six and no doubled 0.
  EXPECT_EQ(Commands(Build(path)), (std::vector<unsigned int>{17639, 19001, 19002, 0, 19003, 0, 17679, 17115}))
      << "developer mode: submenu 0 as it is";
  path.developerMode = false;
  EXPECT_EQ(Commands(Build(path)), (std::vector<unsigned int>{17639, 19001, 19002, 0, 17679, 17115}))
      << "without: the fourth item and 19003 gone";
  EXPECT_TRUE(Grey(Build(path)).empty());

  // The same Inputs object is carried on, so graph type 3 and developer mode off still apply here.
  path.programCommandCurve = false;
  path.programCurveFlag = false;
  path.usesNcProgram = true;
  path.composeEnabled = false;
  path.randomScaleEnabled = false;
  EXPECT_EQ(Commands(Build(path)), (std::vector<unsigned int>{19001, 19002, 0, 17679, 17115})) << "no program curve";
  // The four real commands turn grey, while the 0 entry is not reported as grey.
  EXPECT_EQ(Grey(Build(path)), (std::vector<unsigned int>{19001, 19002, 17679, 17115}));

  // A copy that differs from path in the graph type alone, so the changed result comes from type
  // 6: 17639 is back, and 19001 and 19002 are usable although the program flags are off. 17679 and
  // 17115 still follow composeEnabled and randomScaleEnabled.
  Inputs compare = path;
  compare.graphType = 6;
  EXPECT_EQ(Commands(Build(compare)), (std::vector<unsigned int>{17639, 19001, 19002, 0, 17679, 17115}))
      << "the compare graph: submenu 1, its program items untouched";
  EXPECT_EQ(Grey(Build(compare)), (std::vector<unsigned int>{17679, 17115}));
  compare.developerMode = true;
  EXPECT_EQ(Commands(Build(compare)).size(), 8u);

  // These graph types get an empty menu, whatever the remaining flags say.
  for (int graph : {0, 2, 4, 8}) {
    path.graphType = graph;
    EXPECT_TRUE(Build(path).isEmpty()) << graph;
  }
  // Both submenus have the same number of items, and an index past them gives an empty list.
  EXPECT_EQ(Submenu(0).size(), Submenu(1).size());
  EXPECT_TRUE(Submenu(2).empty());
}

TEST(GraphKeysMenus, TheSettingDialogOfEachCommand) {
  using settingdialogs::Dialog;
  // A command alone does not decide the dialog. 17115 opens TimeScale on graph 0, one of the two
  // random coordinate dialogs on graph 6 depending on the view, and nothing on graphs 1 and 4.
  struct Case {
    unsigned int command;
    int graphType, nodeType, view;
    bool roz;
    Dialog dialog;
  } const cases[] = {
      {17119, 0, 106, 0, false, Dialog::CurveSetting},      {17485, 4, 106, 0, false, Dialog::CurveSetting},
      {17616, 3, 118, 1, false, Dialog::GraphSetting},      {17619, 0, 106, 0, false, Dialog::GraphSetting},
      {17655, 2, 101, 3, false, Dialog::RandomCurveSetting}, {17679, 3, 118, 1, false, Dialog::RandomCurveSetting},
      {17484, 0, 106, 0, false, Dialog::TimeScale},         {17115, 0, 107, 0, false, Dialog::TimeScale},
      {17781, 2, 101, 3, false, Dialog::RoundCoordinate},   {17781, 2, 121, 3, false, Dialog::RoundCoordinate},
      {17781, 2, 102, 3, true, Dialog::RoundCoordinate},    {17781, 2, 102, 3, false, Dialog::AdjustCircleCoordinate},
      {17782, 3, 118, 1, false, Dialog::RandomCoordinate},  {17782, 3, 118, 2, false, Dialog::RandomErrCoordinate},
      {17115, 6, 119, 2, false, Dialog::RandomErrCoordinate}, {17115, 6, 119, 1, false, Dialog::RandomCoordinate},
      {17876, 8, 106, 5, false, Dialog::TorqueScale},       {17115, 4, 106, 0, false, Dialog::None},
      {17115, 1, 103, 4, false, Dialog::None},              {17117, 0, 106, 0, false, Dialog::None},
  };
  for (const Case& k : cases) {
    settingdialogs::Inputs in{k.graphType, k.nodeType, k.view, k.roz};
    EXPECT_EQ(settingdialogs::DialogOf(k.command, in), k.dialog) << k.command << " " << k.graphType << " " << k.nodeType;
  }
  // The roz answer matters for node type 102, where the table shows 17781 switching between
  // RoundCoordinate and AdjustCircleCoordinate.
  EXPECT_TRUE(settingdialogs::NeedsRozAnswer(17781, 2, 102));
  EXPECT_FALSE(settingdialogs::NeedsRozAnswer(17781, 2, 101)) << "101 and 121 need no answer";
  EXPECT_FALSE(settingdialogs::NeedsRozAnswer(17119, 2, 102));
}

}  // namespace
