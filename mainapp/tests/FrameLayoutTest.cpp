// The frame's window arithmetic: room for a new window, its own tiling and
// the one-shot pane widths.

#include "FrameWindowLayout.h"

#include <gtest/gtest.h>

namespace {

using mainframe::TileMode;

// The record at index i gets DataID i + 1 and the frame handle 0x1000 + i, so index 0 is the
// oldest window and a test can name a window to spare by its position.
std::vector<GraphWindowRecord> Records(int count) {
  std::vector<GraphWindowRecord> records;
  for (int i = 0; i < count; ++i) {
    GraphWindowRecord r;
    r.DataID = i + 1;
    r.FunctionKind = 4;
    r.ProjectID = 1;
    r.ChildFrame = static_cast<std::uintptr_t>(0x1000 + i);
    records.push_back(r);
  }
  return records;
}

TEST(FrameLayout, RoomForANewWindowClosesTheOldestNonCompareWindow) {
  // Fifteen windows still leave room. From sixteen on, the answer is the index of the window to
  // close, not its handle.
  EXPECT_FALSE(mainframe::WindowToCloseForRoom(Records(15), {}));
  EXPECT_EQ(mainframe::WindowToCloseForRoom(Records(16), {}), 0u);
  // The two oldest are compare windows: they never close for room.
  EXPECT_EQ(mainframe::WindowToCloseForRoom(Records(16), {0x1000, 0x1001}), 2u);
  // One index comes back even when the count is already past sixteen. The window at 0x1000 is
  // passed over, so the next oldest, index 1, is named.
  EXPECT_EQ(mainframe::WindowToCloseForRoom(Records(17), {0x1000}), 1u);
  const auto all = Records(16);
  std::vector<std::uintptr_t> every;
  for (const auto& r : all) every.push_back(r.ChildFrame);
  // With every window in the compare list there is no candidate, so the answer is empty although
  // the limit is reached.
  EXPECT_FALSE(mainframe::WindowToCloseForRoom(all, every));
}

TEST(FrameLayout, TilingTable) {
  const QRect client(0, 0, 900, 600);
  const struct {
    const char* name;
    std::vector<bool> iconic;
    TileMode mode;
    std::vector<QRect> rects;
  } cases[] = {
      {"three side by side", {false, false, false}, TileMode::SideBySide,
       {QRect(0, 0, 300, 600), QRect(300, 0, 300, 600), QRect(600, 0, 300, 600)}},
      {"three stacked", {false, false, false}, TileMode::Stacked,
       {QRect(0, 0, 900, 200), QRect(0, 200, 900, 200), QRect(0, 400, 900, 200)}},
      {"an iconic child keeps its place and leaves a minimised window's height", {false, true, false},
       TileMode::SideBySide, {QRect(0, 0, 450, 570), QRect(), QRect(450, 0, 450, 570)}},
      {"stacked with an iconic child", {true, false, false}, TileMode::Stacked,
       {QRect(), QRect(0, 0, 900, 285), QRect(0, 285, 900, 285)}},
      {"every child iconic: nothing moves", {true, true}, TileMode::SideBySide, {}},
      {"no child", {}, TileMode::Stacked, {}},
  };
  // The last argument, 30, is the height kept free once a child is iconic: 600 - 30 = 570, which
  // two stacked children share as 285 each. An iconic child gets a null rectangle in its own slot,
  // so the result stays parallel to the input. When all are iconic, or there is none, the result
  // is an empty list.
  for (const auto& c : cases) EXPECT_EQ(mainframe::TileRects(client, c.iconic, c.mode, 30), c.rects) << c.name;
}

TEST(FrameLayout, PaneWidthsOnceOnTheFirstWideEnoughSize) {
  mainframe::PaneSizing sizing;
  // A size that is too narrow must not use up the one shot, so the project pane is still pending
  // afterwards.
  auto widths = sizing.OnSize(250, true, true);
  EXPECT_FALSE(widths.project);
  EXPECT_FALSE(widths.param);
  EXPECT_TRUE(sizing.ProjectPending());
  widths = sizing.OnSize(300, true, false);  // the parameter pane floats
  EXPECT_EQ(widths.project, 200);
  EXPECT_FALSE(widths.param);
  // Each pane has its own one shot. The parameter pane got no width while it floated, so it gets
  // its 245 here, while the project pane has already had its 200.
  widths = sizing.OnSize(1200, true, true);
  EXPECT_FALSE(widths.project) << "once only";
  EXPECT_EQ(widths.param, 245);
  widths = sizing.OnSize(1200, true, true);
  EXPECT_FALSE(widths.project);
  EXPECT_FALSE(widths.param);
}

}  // namespace
