// The virtual-scrolling preview grid: the scroll bars of the kept rectangle,
// the WM_VSCROLL steps with their stop ten rows above the maximum, the
// check-box keys and clicks, the notices to the parent, and a picture of
// the preview over a file of millions of lines.

#include <QScrollBar>

#include <gtest/gtest.h>

#include <climits>

#include "GridTestParent.h"
#include "KYR2GridCtrl.h"
#include "LinePreview.h"
#include "VirtualGridMath.h"
#include "langtest/GuiTestApp.h"

namespace {

constexpr int h = 18;

TEST(VirtualGrid, ScrollStepsTable) {
  const int M = 1000 * h;
  const int stop = M - 10 * h;
  struct Case {
    int code, position, track, expected;
  };
  const Case cases[] = {
      {SB_LINEDOWN, 0, 0, h},
      {SB_LINEDOWN, stop, 0, stop},          // at M - 10 rows: unchanged
      {SB_LINEDOWN, stop + 5, 0, stop + 5},
      {SB_LINEUP, 0, 0, 0},
      {SB_LINEUP, 5, 0, 0},
      {SB_PAGEDOWN, 0, 0, 10 * h},
      {SB_PAGEDOWN, stop - 3 * h, 0, stop},  // stops exactly at M - 10 rows
      {SB_PAGEDOWN, stop + 7, 0, stop},      // from between M - 10 rows and M: back there
      {SB_PAGEDOWN, M, 0, M},                // at M: nothing
      {SB_PAGEUP, 4 * h, 0, 0},
      {SB_THUMBTRACK, 0, 12345, 12345},
      {SB_THUMBPOSITION, 0, M + 3, M + 3},   // the thumb position unchanged
      {SB_ENDSCROLL, 77, 0, 77},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualScrollPosition(c.code, c.position, M, h, 10, c.track), c.expected) << c.code << " " << c.position;
}

TEST(VirtualGrid, ScrollBarsOfTheKeptRectangle) {
  // 2,620,416 lines and two fixed rows of 18 in a rectangle of 234 x 300.
  const auto bars = VirtualScrollBarsOf(CRect{10, 20, 310, 254}, 2620418, h, 80, 36, 200);
  ASSERT_TRUE(bars);
  EXPECT_EQ(bars->vert, (ScrollBarSetup{47167488, 180, true}));
  EXPECT_EQ(bars->horz, (ScrollBarSetup{120, 120, false}));  // page min(300-80-17, 120); 282 < 200 is false
  EXPECT_FALSE(VirtualScrollBarsOf(CRect{}, 10, h, 0, 36, 100)) << "an empty kept rectangle";
  EXPECT_FALSE(VirtualScrollBarsOf(CRect{0, 0, 80, 300}, 10, h, 80, 36, 100)) << "fixed columns fill it";
  // A count whose height passes an int clamps instead of wrapping.
  const auto huge = VirtualScrollBarsOf(CRect{0, 0, 300, 234}, INT_MAX / 2, h, 80, 36, 200);
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->vert.maximum, INT_MAX - 36);
  EXPECT_TRUE(huge->vert.enabled);
  // A count left at -1: both vertical arrows disabled.
  EXPECT_FALSE(VirtualScrollBarsOf(CRect{0, 0, 300, 234}, -1, h, 80, 36, 200)->vert.enabled);
}

TEST(VirtualGrid, LeftAndRightBetweenCheckBoxes) {
  const std::vector<int> row = {2, -1, 1, 4, -1};
  struct Case {
    bool left;
    int from, to;
  };
  const Case cases[] = {
      {true, 0, 3},   // from column 0 to the last box, never wrapping to 0
      {true, 3, 2},
      {true, 2, 3},   // column 1 has none: the last box from the right
      {false, 3, 0},  // from the last to the first, column 0 included
      {false, 0, 0},  // column 1 has none: the first box is column 0 itself
      {false, 2, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.left ? CheckBoxColumnLeft(row, c.from) : CheckBoxColumnRight(row, c.from), c.to)
        << c.left << " " << c.from;
  EXPECT_EQ(CheckBoxColumnLeft({-1, -1}, 1), 1);
  EXPECT_EQ(ToggledCheckBoxImage(1), 2);
  EXPECT_EQ(ToggledCheckBoxImage(2), 1);
  EXPECT_EQ(ToggledCheckBoxImage(4), 4);
  EXPECT_EQ(ToggledCheckBoxImage(3), std::nullopt);
}

// A preview grid as the import dialogs make it: 2 fixed and 10 data rows.
struct PreviewFixture {
  explicit PreviewFixture(int lines) {
    QByteArray text;
    for (int i = 1; i <= lines; ++i) text += QByteArray::number(i) + "\n";
    table.SetText(text);
    preview = std::make_unique<CLinePreview>(table, 3);
    grid().SetParentWindowId(parent.id);
    parent.forward = [this](const SentMessage& m) {
      if (m.number == WM_GRID_CHECK_CHANGED && m.wParam == 1) preview->FillRows(m.lParam);
    };
    grid().SetCellCheckBox(1, 2, kCheckBoxUnchecked);
    grid().SetCellCheckBox(1, 3, kCheckBoxFixed);
  }
  CKYR2GridCtrl& grid() { return preview->GetGrid(); }
  CLineTable table;
  std::unique_ptr<CLinePreview> preview;
  GridTestParent parent;
};

TEST(VirtualGrid, EveryScrollTellsTheParent) {
  PreviewFixture f(1000);
  CKYR2GridCtrl& grid = f.grid();
  const int M = grid.m_nVScrollMax;
  EXPECT_EQ(M, 1002 * h - 2 * h);
  grid.SetScrollPos(SB_VERT, M - 10 * h);
  grid.OnVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(grid.GetScrollPos(SB_VERT), M - 10 * h);
  grid.OnVScroll(SB_ENDSCROLL, 0);
  EXPECT_EQ(f.parent.Of(WM_GRID_CHECK_CHANGED),
            (std::vector<SentMessage>{{WM_GRID_CHECK_CHANGED, 1, M - 10 * h}, {WM_GRID_CHECK_CHANGED, 1, M - 10 * h}}));
  // The bar's own arrow arrives as a line step of one row.
  f.parent.sent.clear();
  grid.SetScrollPos(SB_VERT, 0);
  grid.GetScrollBar(SB_VERT)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.GetScrollPos(SB_VERT), h);
  EXPECT_EQ(f.parent.Of(WM_GRID_CHECK_CHANGED), (std::vector<SentMessage>{{WM_GRID_CHECK_CHANGED, 1, h}}));
  // Virtual scrolling keeps the first data row at the top.
  EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 2);
}

TEST(VirtualGrid, KeysClicksAndCheckBoxes) {
  PreviewFixture f(100);
  CKYR2GridCtrl& grid = f.grid();
  f.parent.sent.clear();
  grid.OnKeyDown(Qt::Key_Space, Qt::NoModifier);  // no focus cell: nothing
  EXPECT_TRUE(f.parent.sent.empty());
  grid.SetFocusCell(1, 1);
  grid.OnKeyDown(Qt::Key_Space, Qt::NoModifier);
  EXPECT_EQ(grid.GetCellCheckBox(1, 1), kCheckBoxUnchecked);
  EXPECT_EQ(f.parent.Of(WM_GRID_CHECK_CHANGED), (std::vector<SentMessage>{{WM_GRID_CHECK_CHANGED, 0, 0}}));
  EXPECT_EQ(grid.GetCheckedColumnCount(), 0);
  grid.OnKeyDown(Qt::Key_Left, Qt::NoModifier);  // column 0 has no box: the last one
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3));
  grid.OnKeyDown(Qt::Key_Right, Qt::NoModifier);  // from the last to the first
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  grid.OnKeyDown(Qt::Key_PageDown, Qt::NoModifier);
  EXPECT_EQ(grid.GetScrollPos(SB_VERT), 10 * h);
  EXPECT_EQ(f.preview->GetFirstLine(), 10);
  EXPECT_EQ(f.preview->GetShownLines().front(), QStringLiteral("11"));

  // A click on a box of image 4 takes the focus and sends nothing.
  f.parent.sent.clear();
  const auto fixedBox = grid.GetCellRect(1, 3);
  ASSERT_TRUE(fixedBox);
  grid.OnLButtonDown(QPoint(fixedBox->left + 40, fixedBox->top + 5), Qt::NoModifier);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3));
  EXPECT_EQ(grid.GetCellCheckBox(1, 3), kCheckBoxFixed);
  EXPECT_TRUE(f.parent.Of(WM_GRID_CHECK_CHANGED).empty());
  // A click on a cell without a box neither moves the focus nor sends.
  grid.OnLButtonDown(QPoint(5, 50), Qt::NoModifier);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3));
  EXPECT_TRUE(f.parent.sent.empty());
  // Losing the focus clears the focus cell.
  grid.OnKillFocus();
  EXPECT_FALSE(grid.GetFocusCell().IsValid());

  f.parent.sent.clear();
  grid.SetAllCheckBoxes(kCheckBoxChecked);
  EXPECT_EQ(f.parent.Of(WM_GRID_CHECK_CHANGED).size(), 1u);
  EXPECT_EQ(grid.GetCellCheckBox(1, 3), kCheckBoxChecked) << "image 4 changes too";
  EXPECT_EQ(grid.GetCellCheckBox(1, 0), kCheckBoxNone);
  EXPECT_EQ(grid.GetCheckedColumnCount(), 3);
  grid.SetAllCheckBoxes(kCheckBoxChecked);
  EXPECT_EQ(f.parent.Of(WM_GRID_CHECK_CHANGED).size(), 1u) << "all 2 already: nothing sent";
}

TEST(VirtualGrid, KeptRectangleRulesTheBars) {
  // Subclassed instead of created: an empty kept rectangle, nothing set.
  CKYR2GridCtrl loose;
  loose.SetRowCount(12);
  loose.SetColumnCount(2);
  loose.SetFixedRowCount(2);
  loose.m_nVirtualRowCount = 5000;
  loose.resize(300, 234);
  const int before = loose.GetScrollBar(SB_VERT)->maximum();
  loose.ResetScrollBars();
  EXPECT_EQ(loose.GetScrollBar(SB_VERT)->maximum(), before);
  EXPECT_EQ(loose.m_nVScrollMax, 0);

  PreviewFixture f(500);
  CKYR2GridCtrl& grid = f.grid();
  const int page = grid.GetScrollBar(SB_VERT)->pageStep();
  EXPECT_EQ(page, 180);
  grid.resize(grid.width() + 100, grid.height() + 200);
  EXPECT_EQ(grid.GetScrollBar(SB_VERT)->pageStep(), page) << "a resize keeps the pages";
  EXPECT_FALSE(grid.GetScrollBar(SB_HORZ)->isHidden()) << "the bars stay, their arrows disabled";
  EXPECT_FALSE(grid.GetScrollBar(SB_HORZ)->isEnabled());
  CKYR2GridCtrl orphan;
  EXPECT_FALSE(orphan.Create(CRect{0, 0, 100, 100}, nullptr, 1));
}

TEST(VirtualGrid, ScreenshotOfThePreviewOverALargeFile) {
  PreviewFixture f(2620416);
  CKYR2GridCtrl& grid = f.grid();
  grid.SetFocusCell(1, 2);
  grid.SetScrollPos(SB_VERT, 47167400);
  grid.OnKeyDown(Qt::Key_PageDown, Qt::NoModifier);
  EXPECT_EQ(grid.GetScrollPos(SB_VERT), 47167308);
  EXPECT_EQ(f.preview->GetShownLines().back(), QStringLiteral("2620416"));
  const QImage image = langtest::SaveScreenshot(*f.preview, "virtual_grid_preview");
  ASSERT_FALSE(image.isNull());
  // The check box of column 2 is centred in its header cell: its frame is
  // dark, the cell's background around it is not.
  const auto cell = grid.GetCellRect(1, 2);
  ASSERT_TRUE(cell);
  const CRect box = grid.GetCell(1, 2)->m_rcCheckBox;
  EXPECT_EQ(box.left, cell->left + 1 + (cell->right - 1 - (cell->left + 1) - 13) / 2);
  int darkest = 255;
  for (int x = box.left; x < box.left + 5; ++x) darkest = std::min(darkest, image.pixelColor(x, box.top + 6).lightness());
  EXPECT_LT(darkest, 100);
  EXPECT_GT(image.pixelColor(box.left - 3, box.top + 6).lightness(), 200);
}

}  // namespace
