// The graph setting dialog's pages, colour entries and change test.

#include "graphdlg/GraphSettingRows.h"

#include <gtest/gtest.h>

namespace {

using graphsetting::KindOf;
using graphsetting::RowKind;

// The grid row follows the last curve, so n curves need n + 1 rows. At eight rows a page the last
// page index is n / 8: 7 gives 0, 8 gives 1.
TEST(GraphSettingDialog, PagesOfEightRowsWithTheGridRow) {
  EXPECT_EQ(graphsetting::LastPage(3), 0);
  EXPECT_EQ(graphsetting::LastPage(7), 0) << "seven curves and the grid fill one page";
  EXPECT_EQ(graphsetting::LastPage(8), 1);
  int entry = 0;
  EXPECT_EQ(KindOf(0, 2, 3, entry), RowKind::kCurve);
  EXPECT_EQ(KindOf(0, 3, 3, entry), RowKind::kGrid);
  EXPECT_EQ(KindOf(0, 4, 3, entry), RowKind::kNone);
  // Page 1, row 0 is overall row 8, which equals the curve count and is therefore the grid.
  EXPECT_EQ(KindOf(1, 0, 8, entry), RowKind::kGrid);
  EXPECT_EQ(entry, 8);
  EXPECT_EQ(KindOf(1, 1, 8, entry), RowKind::kNone);
}

TEST(GraphSettingDialog, ColoursOfTheEntryInUse) {
  _stGraphSetting look;
  look.ColorList = {{0x112233, 0x445566}};
  look.ColorSetIndex = 1;
  // Reading is not free of side effects: index 1 lies one past the only entry, so the list grows
  // first and SetColors below then writes the appended entry.
  EXPECT_EQ(graphsetting::CurveColor(look), 0xFFFFFFFFu) << "an entry {-1, -1} is appended";
  EXPECT_EQ(look.ColorList.size(), 2);
  graphsetting::SetColors(look, 0xABCDEF, 0x123456);
  EXPECT_EQ(look.ColorList[1].CurveColor, 0xABCDEF);
  EXPECT_EQ(look.ColorList[0].CurveColor, 0x112233);
}

TEST(GraphSettingDialog, ChangesButNotTheIndexInUse) {
  _stGraphSetting a, b;
  EXPECT_FALSE(graphsetting::IsLookChanged(a, b));
  b.ColorSetIndex = 1;
  EXPECT_FALSE(graphsetting::IsLookChanged(a, b));
  b.PtStyle = 2;
  a.PtStyle = 1;
  EXPECT_TRUE(graphsetting::IsLookChanged(a, b)) << "point style 2 saved as 1 is a change";
  // The copy removes the earlier differences, leaving the appended colour entry as the sole
  // change.
  a = b;
  a.ColorList.append(_stCurveColorInfo{});
  EXPECT_TRUE(graphsetting::IsLookChanged(a, b));
}

}  // namespace
