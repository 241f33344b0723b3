// The check list's logic: the header images and their toggle, the image
// list made once, and the smallest and largest texts of the ticked columns
// (numbers compared as numbers).

#include <gtest/gtest.h>

#include "CheckListModel.h"

namespace {

using namespace adjustmng;

// Two rows, `columns` ticked-able columns with the given texts.
CCheckListModel MakeList(const QStringList& row0, const QStringList& row1) {
  CCheckListModel list;
  list.InsertColumn(0, "Item", 2, 90);
  list.InsertItem(0, "first");
  list.InsertItem(1, "second");
  // Data columns start at 1 because column 0 holds the row names. The loop runs over row0 only, so
  // row1 must be at least as long.
  for (int c = 0; c < row0.size(); ++c) {
    list.InsertColumn(c + 1, QStringLiteral("$1-A%1").arg(c), 2, 80);
    list.SetItemText(0, c + 1, row0[c]);
    list.SetItemText(1, c + 1, row1[c]);
  }
  // The count leaves out column 0 and comes after the inserts, so the header covers every data
  // column.
  list.InitCheckHeader(static_cast<int>(row0.size()));
  return list;
}

TEST(CheckListCtrl, HeaderClicks) {
  CCheckListModel list;
  list.InsertColumn(0, "Item", 2, 90);
  list.InsertColumn(1, "$1-X", 2, 80);
  EXPECT_FALSE(list.OnHeaderItemClick(1)) << "before the header is fetched";
  list.InitCheckHeader(1);
  // The mask checks that both bits are set and ignores other styles.
  EXPECT_EQ(list.ExtendedStyles() & 0x201u, 0x201u);
  EXPECT_EQ(list.HeaderImage(0), 0);
  EXPECT_EQ(list.HeaderImage(1), 1);
  EXPECT_FALSE(list.OnHeaderItemClick(0));
  EXPECT_EQ(list.HeaderImage(0), 0);
  EXPECT_TRUE(list.OnHeaderItemClick(1));
  EXPECT_TRUE(list.IsTicked(1));
  // The second click unticks the column yet still returns true: the result says that the click
  // toggled a box, not that the box is now ticked.
  EXPECT_TRUE(list.OnHeaderItemClick(1));
  EXPECT_EQ(list.HeaderImage(1), 1);
  EXPECT_FALSE(list.OnHeaderItemClick(2)) << "no such column";
  // Preparing the header again must reuse the image list, so the count stays at 1.
  list.InitCheckHeader(1);
  EXPECT_EQ(list.ImageListsMade(), 1);
  EXPECT_EQ(list.GetColumnHeaderText(1), QStringLiteral("$1-X"));
  EXPECT_FALSE(list.SetItemText(0, 5, "x")) << "outside the columns";
}

// The minimum is taken from the first row and the maximum from the second, over the ticked columns
// only. With 50, 20 above 10, 9 and both ticked, that gives 20 and 10; with nothing ticked both
// are empty.
TEST(CheckListCtrl, SmallestAndLargestOfTheTicked) {
  struct Case {
    QStringList row0, row1;
    QList<int> ticked;
    QString min, max;
  };
  const Case cases[] = {
      {{"50", "20"}, {"10", "9"}, {1, 2}, "20", "10"},  // 10 over 9: numbers
      {{"50", "20"}, {"10", "9"}, {1}, "50", "10"},
      {{"50", "20"}, {"10", "9"}, {}, "", ""},
      {{"1.5", "0.25"}, {" 7", "12"}, {1, 2}, "0.25", "12"},
      {{"abc", "9"}, {"b", "a"}, {1, 2}, "9", "b"},  // not both numbers: texts
      {{"50", "20", "70"}, {"200", "200", "30"}, {1, 2, 3}, "20", "200"},
  };
  for (const Case& c : cases) {
    // A new list for each case starts with all boxes unticked, so one click per column ticks it; a
    // column named twice would end up unticked.
    CCheckListModel list = MakeList(c.row0, c.row1);
    for (const int column : c.ticked) list.OnHeaderItemClick(column);
    EXPECT_EQ(list.GetCheckedRowMin(), c.min) << c.row0.join(',').toStdString();
    EXPECT_EQ(list.GetCheckedRowMax(), c.max) << c.row1.join(',').toStdString();
  }
}

}  // namespace
