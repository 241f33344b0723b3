// What the frame's menus list: the child windows of the Window menu and the
// place of 14135 in a popup.

#include "FrameMenus.h"

#include <gtest/gtest.h>

namespace {

using mainframe::ChildWindow;
using mainframe::WindowMenuEntries;

TEST(FrameMenus, WindowMenuNumbersEveryWindowAndChecksTheActiveOne) {
  std::vector<ChildWindow> windows;
  for (int i = 1; i <= 11; ++i) windows.push_back({static_cast<std::uintptr_t>(100 + i), QStringLiteral("Node %1").arg(i)});
  // A single & would mark a mnemonic in a menu text, so the one in a caption has to come out
  // doubled. This window sits at index 2 and has frame 103, the one passed as active below.
  windows[2].title = QStringLiteral("R&D cell - Cell 1");
  const auto entries = WindowMenuEntries(windows, 103);
  ASSERT_EQ(entries.size(), 11u) << "every window, none left for a further dialog";
  EXPECT_EQ(entries[0].text, QStringLiteral("&1 Node 1"));
  EXPECT_EQ(entries[2].text, QStringLiteral("&3 R&&D cell - Cell 1")) << "the caption shows as written";
  EXPECT_EQ(entries[8].text, QStringLiteral("&9 Node 9"));
  EXPECT_EQ(entries[9].text, QStringLiteral("10 Node 10")) << "only nine one-key mnemonics";
  EXPECT_EQ(entries[10].text, QStringLiteral("11 Node 11"));
  // The entries keep the order of the windows, and each carries the frame of its window, so a
  // chosen entry leads back to the right child.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].frame, windows[i].frame);
    EXPECT_EQ(entries[i].checked, i == 2) << i;
  }
  EXPECT_TRUE(WindowMenuEntries({}, 0).empty());
  // The frames start at 101, so an active frame of 0 matches no window.
  for (const auto& entry : WindowMenuEntries(windows, 0)) EXPECT_FALSE(entry.checked) << "no active window";
}

// The index is the place to insert at, one past 14042. In 14041, 14042, 0, 14048 the command sits
// at 1, so the item goes to 2, before the separator. When 14042 is last, the index equals the size
// of the list, which means appending. An empty index means that the item is not inserted at all.
TEST(FrameMenus, MachineFrequencyItemGoesDirectlyBehindTheFrequencyResponse) {
  const struct {
    const char* name;
    std::vector<int> commands;
    bool flag;
    bool customizing;
    std::optional<std::size_t> index;
  } cases[] = {
      {"behind 14042", {14041, 14042, 0, 14048}, true, false, 2},
      {"14042 last", {14041, 14042}, true, false, 2},
      {"14042 first", {14042, 14041}, true, false, 1},
      {"flag off", {14041, 14042, 14048}, false, false, std::nullopt},
      {"while the toolbars are customised", {14042}, true, true, std::nullopt},
      {"a popup without 14042", {14053, 0, 14060}, true, false, std::nullopt},
      {"an empty popup", {}, true, false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mainframe::MachineFrequencyItemIndex(c.commands, c.flag, c.customizing), c.index) << c.name;
  }
}

}  // namespace
