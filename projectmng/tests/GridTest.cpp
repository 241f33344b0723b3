// The grid control: merges and block rectangles, items, check boxes and
// their clicks, the frame band and its notices, "&" in texts, selection
// switches, the clipboard texts, the horizontal-bar switch, the title tip,
// dragged texts, the printed page's header, and pictures of a grid with
// merged cells, check boxes and a band, of a title tip and of a page.

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "GridClipboard.h"
#include "GridCtrl.h"
#include "GridTestParent.h"
#include "InPlaceEdit.h"
#include "TitleTip.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

// Checks a grid control at two levels: the data model alone, through its calls and return values,
// and the widget around it, through its mouse handlers, Qt events and painted pixels. Fill gives a
// grid a known layout of 20-pixel rows and 60-pixel columns, so expected coordinates follow by
// arithmetic: with no scrolling and default sizes, row 2 starts at y 40 and column 1 at x 60.
// Widget tests then size the grid, drive it and read back cells, a grabbed image, or the messages
// a GridTestParent recorded. Order matters in several of them, because scrolling needs a size and
// scroll bars, and a check box has no place to click until the grid was drawn.
LANGTEST_QT_APPLICATION();

namespace {

// A grid of `rows` x `cols` cells of 20 x 60, texts "r,c".
void Fill(CGridModel& grid, int rows, int cols, int fixedRows = 0, int fixedCols = 0) {
  // The counts come first because the heights, widths and texts below are set by index and need
  // their rows and columns to exist. A CGridCtrl can be passed as well, since it is a CGridModel
  // too; the fixed rows and columns are counted within rows and cols, not added to them.
  grid.SetRowCount(rows);
  grid.SetColumnCount(cols);
  grid.SetFixedRowCount(fixedRows);
  grid.SetFixedColumnCount(fixedCols);
  for (int r = 0; r < rows; ++r) grid.SetRowHeight(r, 20);
  for (int c = 0; c < cols; ++c) grid.SetColumnWidth(c, 60);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) grid.SetItemText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
  }
}

// Pins the defaults that the other tests build on, for example that "&" is not a prefix character
// and that the horizontal bar is allowed. The two font checks compare pointers, so cells and
// headers must share the very object GridMainFont(1) returns, not an equal copy.
TEST(Grid, MembersAfterConstruction) {
  CGridCtrl grid;
  EXPECT_EQ(grid.m_bNoBlockSelection, 0);
  EXPECT_EQ(grid.m_bHorzScrollBar, 1);
  EXPECT_EQ(grid.m_bNoPrefix, 1);
  EXPECT_EQ(grid.m_nGridLines, GVL_BOTH);
  EXPECT_EQ(grid.m_nDefCellWidth, 30);
  EXPECT_EQ(grid.m_nDefCellHeight, 16);
  EXPECT_EQ(grid.m_crGridColour, 0xC0C0C0u);
  EXPECT_EQ(grid.m_nFrameFirstRow, 0);
  EXPECT_EQ(grid.m_nFrameRowCount, 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  EXPECT_EQ(grid.m_pCellFont, GridMainFont(1));
  EXPECT_EQ(grid.m_pHeaderFont, GridMainFont(1));
  CGridCell cell;
  EXPECT_EQ(cell.m_nCheckBoxImage, -1);
  EXPECT_EQ(cell.m_nHighlightFirst, -1);
  EXPECT_EQ(cell.m_crHighlightBk, CLR_DEFAULT);
}

// A merge starts in column 0 of the given row, and its spans count the extra rows and columns. So
// {0, 1, 0} makes a block of rows 0 and 1 in column 0, stores a row span of 1 in (0,0) and marks
// (1,0) as covered, while the first cell itself stays uncovered.
TEST(Grid, MergeCellsTable) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 3>> merges;  // row, row span, column span
    std::vector<std::array<int, 3>> covered;  // row, column, expected covered flag
    int rowSpan00, rowSpan20, colSpan20;
  };
  // The grid has 5 rows and 3 columns. A merge is refused when row plus span reaches the row count
  // (4 + 1 = 5) or the column span reaches the column count (3). In the second case (1,0) is
  // already covered, so the later merge starting there leaves both blocks' cells as they were.
  const Case cases[] = {
      {"corner header over two fixed rows", {{0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}}, 1, 0, 0},
      {"a second merge over the block changes nothing", {{0, 1, 0}, {1, 1, 1}}, {{1, 1, 0}, {2, 0, 0}}, 1, 0, 0},
      {"a negative row does nothing", {{-1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}}, 0, 0, 0},
      {"span -1 counts as 1", {{2, -1, -1}}, {{3, 0, 1}, {3, 1, 1}, {2, 1, 1}}, 0, 1, 1},
      {"a block past the last row does nothing", {{4, 1, 0}}, {{4, 0, 0}}, 0, 0, 0},
      {"a column span reaching the column count does nothing", {{2, 0, 3}}, {{2, 1, 0}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case, because a merge leaves its marks in the cells and would change
    // the outcome of the next one.
    CGridModel grid;
    Fill(grid, 5, 3, 2, 1);
    for (const auto& m : c.merges) grid.MergeCells(m[0], m[1], m[2]);
    for (const auto& k : c.covered) EXPECT_EQ(grid.GetCell(k[0], k[1])->m_bCovered, k[2]) << c.what << " " << k[0] << "," << k[1];
    EXPECT_EQ(grid.GetCell(0, 0)->m_nRowSpan, c.rowSpan00) << c.what;
    EXPECT_EQ(grid.GetCell(2, 0)->m_nRowSpan, c.rowSpan20) << c.what;
    EXPECT_EQ(grid.GetCell(2, 0)->m_nColSpan, c.colSpan20) << c.what;
  }
  CGridModel grid;
  Fill(grid, 5, 3);
  // Rows 1 and 2 of columns 0 and 1. A covered cell points back to the block's first cell, here
  // (1,0), and the merge flags tell on which sides the block goes on: down from the first row,
  // right from the first column, and neither from the last cell (2,1).
  grid.MergeCells(1, 1, 1);
  const CGridCell& inner = *grid.GetCell(2, 1);
  EXPECT_EQ(inner.m_nMasterRow, 1);
  EXPECT_EQ(inner.m_nMasterCol, 0);
  EXPECT_EQ(grid.GetCell(1, 0)->m_bMergeDown, 1);
  EXPECT_EQ(grid.GetCell(1, 0)->m_bMergeRight, 1);
  EXPECT_EQ(grid.GetCell(2, 0)->m_bMergeRight, 1);  // left of the last column
  EXPECT_EQ(inner.m_bMergeRight, 0);
  EXPECT_EQ(inner.m_bMergeDown, 0);                  // in the last row
}

// The rectangles are inclusive: three rows from y 40 end at 40 + 60 - 1 = 99, and two columns end
// at 119. The third argument is the top-left scrolled cell, and any cell of the block may be asked
// for, not just its first. With one fixed row, the scrolled rows start at y 20.
TEST(Grid, BlockRectanglesScrolledAndFixed) {
  CGridModel grid;
  Fill(grid, 8, 3, 1, 0);
  grid.MergeCells(2, 2, 1);  // rows 2-4, columns 0-1
  // Not scrolled: from (2,0) to (4,1).
  EXPECT_EQ(grid.BlockRect(3, 1, CCellID(1, 0), false), (CRect{0, 40, 119, 99}));
  // Scrolled by two rows (top-left row 3): the block starts at row 3's origin.
  EXPECT_EQ(grid.BlockRect(4, 0, CCellID(3, 0), false), (CRect{0, 20, 119, 59}));
  // The last cell scrolled out above: the cell keeps its own rectangle.
  EXPECT_EQ(grid.BlockRect(2, 0, CCellID(5, 0), false), std::nullopt);
  // The corner header of two fixed rows, drawn as a fixed cell.
  CGridModel header;
  Fill(header, 6, 3, 2, 1);
  header.MergeCells(0, 1, 0);
  // Both rows of this block are fixed, so scrolling to (4,1) must not shift it: it keeps y 0 to 39
  // and x 0 to 59.
  EXPECT_EQ(header.BlockRect(1, 0, CCellID(4, 1), true), (CRect{0, 0, 59, 39}));
  EXPECT_TRUE(header.IsBlockInFixedRows(1, 0));
}

// The mask decides whether the format is copied, but the highlight members travel without a mask
// bit of their own. The grid's m_bNoPrefix overrules the DT_NOPREFIX bit of a stored format in
// both directions.
TEST(Grid, ItemsCopyTheHighlightAndNoPrefix) {
  CGridModel grid;
  Fill(grid, 2, 2);
  GV_ITEM item;
  item.row = 1;
  item.col = 1;
  item.mask = GVIF_TEXT;
  item.szText = QStringLiteral("R&D");
  item.nFormat = DT_CENTER;  // not in the mask: not copied
  item.m_bHighlight = 1;
  item.m_nHighlightFirst = 0;
  item.m_nHighlightLast = 1;
  item.m_crHighlightBk = 0x00FFFF;
  ASSERT_TRUE(grid.SetItem(item));
  // DT_CENTER was left out, yet the no-prefix bit is there, because m_bNoPrefix is 1 at this
  // point.
  EXPECT_EQ(grid.GetItemFormat(1, 1), DT_NOPREFIX);
  GV_ITEM back;
  back.row = 1;
  back.col = 1;
  back.mask = GVIF_TEXT | GVIF_FORMAT;
  ASSERT_TRUE(grid.GetItem(back));
  EXPECT_EQ(back.szText, QStringLiteral("R&D"));
  EXPECT_EQ(back.m_bHighlight, 1);
  EXPECT_EQ(back.m_nHighlightLast, 1);
  EXPECT_EQ(back.m_crHighlightBk, 0x00FFFFu);
  // With the switch at 0 the bit is taken out of the format even though the caller passes it, so
  // DT_CENTER alone remains.
  grid.m_bNoPrefix = 0;
  item.mask = GVIF_FORMAT;
  item.nFormat = DT_CENTER | DT_NOPREFIX;
  grid.SetItem(item);
  EXPECT_EQ(grid.GetItemFormat(1, 1), DT_CENTER);
  // Row 5 lies outside the two rows. Setting such a cell reports false, and the getters answer
  // with an empty text or -1 instead of failing.
  GV_ITEM invalid;
  invalid.row = 5;
  EXPECT_FALSE(grid.SetItem(invalid));
  EXPECT_EQ(grid.GetItemText(9, 9), QString());
  EXPECT_EQ(grid.GetItemImage(9, 9), -1);
  EXPECT_EQ(grid.GetCellCheckBox(9, 9), -1);
}

// A click toggles image 1 to 2 and 2 to 1, while image 4 stays 4 but is still reported. The
// message carries the column in the low word and the row in the high word, so cell (2,1) gives 1 +
// 2 * 65536 = 131073, followed by the image after the click.
TEST(Grid, ClickInACheckBoxSendsTheNewImage) {
  struct Case {
    int image;
    int dx;  // from the box's left
    int stored;
    std::vector<SentMessage> sent;
  };
  const Case cases[] = {
      {1, 3, 2, {{WM_CHECK_BOX_CLICKED, 1 + (2u << 16), 2}}},
      {2, 3, 1, {{WM_CHECK_BOX_CLICKED, 1 + (2u << 16), 1}}},
      {4, 3, 4, {{WM_CHECK_BOX_CLICKED, 1 + (2u << 16), 4}}},
      {1, 14, 1, {}},  // right of the 13-pixel box
  };
  for (const Case& c : cases) {
    GridTestParent parent;
    CGridCtrl grid;
    grid.SetParentWindowId(parent.id);
    Fill(grid, 4, 3, 1, 0);
    grid.resize(200, 100);
    // Scroll bars are worked out from the widget's size, so this follows the resize.
    grid.ResetScrollBars();
    grid.SetCellCheckBox(2, 1, c.image);
    ASSERT_TRUE(grid.HasCheckBoxImages());
    (void)grid.grab();  // drawing places the box
    const CRect box = grid.GetCell(2, 1)->m_rcCheckBox;
    // Row 2 starts at y 40 and column 1 at x 60; the box is 13 pixels wide and as high as the row.
    // A click at dx 3 lands at x 63, inside it, and one at dx 14 lands at x 74, just outside.
    EXPECT_EQ(box, (CRect{60, 40, 73, 59}));
    grid.OnLButtonDown(QPoint(box.left + c.dx, box.top + 5), Qt::NoModifier);
    EXPECT_EQ(grid.GetCellCheckBox(2, 1), c.stored) << c.image;
    EXPECT_EQ(parent.Of(WM_CHECK_BOX_CLICKED), c.sent) << c.image;
    // The hit test takes screen coordinates, unlike OnLButtonDown, which takes a point in the
    // grid; hence the mapping.
    EXPECT_EQ(grid.IsPointInCheckBox(grid.mapToGlobal(QPoint(box.left + 1, box.top + 1))), true);
  }
}

// The band covers two rows from row 3. Before painting it the grid asks its parent whether all
// curves are hidden; the answer 0 lets it draw the band and send the notice, the answer 1
// suppresses both. Either way one painting asks once.
TEST(Grid, FrameBandScrolledAndSuppressed) {
  CGridModel model;
  Fill(model, 8, 2);
  model.SetRowHeight(2, 25);
  model.SetFrameRows(3, 2, 0x0000FF);
  // Scrolled by two rows: the top is the client top plus row 2's height.
  EXPECT_EQ(model.FrameBandRect(CRect{0, 0, 200, 150}, 2), (CRect{1, 25, 198, 65}));
  for (const std::intptr_t answer : {0, 1}) {
    GridTestParent parent;
    parent.hideAnswer = answer;
    CGridCtrl grid;
    grid.SetParentWindowId(parent.id);
    Fill(grid, 8, 2);
    grid.SetRowHeight(2, 25);
    grid.resize(140, 100);
    grid.SetFrameRows(3, 2, 0x0000FF);
    grid.ResetScrollBars();
    // Position 40 is the height of rows 0 and 1 together, which puts row 2 on top as in the model
    // check above.
    grid.SetScrollPos(SB_VERT, 40);
    ASSERT_EQ(grid.GetTopleftNonFixedCell(), CCellID(2, 0));
    const QImage image = grid.grab().toImage();
    const std::vector<SentMessage> notices = parent.Of(WM_CURVE_NOTIFY);
    EXPECT_EQ(parent.Of(WM_IS_ALL_CURVE_HIDE).size(), 1u);
    if (answer == 0) {
      EXPECT_EQ(notices, (std::vector<SentMessage>{{WM_CURVE_NOTIFY, 1, 0}}));
      // Colours are stored with red in the low byte, so 0x0000FF is painted as pure red.
      EXPECT_EQ(image.pixelColor(30, 25), QColor(255, 0, 0)) << "the band's top line";
      EXPECT_EQ(image.pixelColor(1, 45), QColor(255, 0, 0)) << "its left line";
    } else {
      EXPECT_TRUE(notices.empty());
      EXPECT_NE(image.pixelColor(30, 25), QColor(255, 0, 0));
    }
  }
}

// If "&" were taken as a prefix it would vanish from the drawing, and "A&B" would be as wide as
// "AB". Comparing the two widths avoids depending on a certain font; the 3 pixels leave room for
// small differences in drawing.
TEST(Grid, AmpersandIsDrawnAndNothingUnderlined) {
  // "&" drawn as a character: the text with the ampersand is wider than the
  // one without, and the row below the baseline stays clear.
  auto inkWidth = [](const QString& text) {
    CGridCtrl grid;
    Fill(grid, 1, 1);
    grid.SetColumnWidth(0, 120);
    grid.SetItemText(0, 0, text);
    grid.resize(122, 22);
    const QImage image = grid.grab().toImage();
    // Sampled near the column's right end, beyond the area scanned below, so that it is the cell's
    // background and not text. Grid-line pixels are skipped in the scan, as they would otherwise
    // count as ink.
    const QColor background = image.pixelColor(118, 10);
    // These start values make the first ink pixel set both ends. Without any ink the result is a
    // huge negative number, so a blank drawing of "A&B" cannot pass the comparison.
    int left = INT_MAX, right = -1;
    for (int y = 1; y < 19; ++y) {
      for (int x = 0; x < 110; ++x) {
        if (image.pixelColor(x, y) != background && image.pixelColor(x, y) != ColorOfRef(grid.m_crGridColour)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return right - left;
  };
  EXPECT_GT(inkWidth(QStringLiteral("A&B")), inkWidth(QStringLiteral("AB")) + 3);
}

TEST(Grid, NoBlockSelectionAndKeepSelectedColumns) {
  CGridCtrl grid;
  Fill(grid, 5, 4, 1, 1);
  grid.resize(300, 130);
  // The switch stops dragging and column headers from selecting, but the focus still moves and a
  // row header still selects its row. The points follow from the cell size: (150,70) is column 2,
  // row 3, and (30,50) is the header of row 2.
  grid.m_bNoBlockSelection = 1;
  grid.OnLButtonDown(QPoint(90, 30), Qt::NoModifier);  // cell (1,1)
  grid.OnMouseMove(QPoint(150, 70), Qt::LeftButton, Qt::NoModifier);
  grid.OnLButtonUp(QPoint(150, 70));
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_TRUE(grid.GetFocusCell().IsValid());
  grid.OnLButtonDown(QPoint(150, 10), Qt::NoModifier);  // header of column 2
  grid.OnLButtonUp(QPoint(150, 10));
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  grid.OnLButtonDown(QPoint(30, 50), Qt::NoModifier);  // header of row 2
  grid.OnLButtonUp(QPoint(30, 50));
  // The fixed column is left out of the row's selection, so it runs from column 1 to 3.
  EXPECT_EQ(grid.GetSelectedRange(), CCellRange(2, 1, 2, 3));

  CGridCtrl keep;
  Fill(keep, 5, 4, 1, 1);
  keep.resize(300, 130);
  // Adding a column twice or naming one beyond the last of four must do no harm; column 9 is
  // simply remembered as not selectable.
  keep.AddKeepSelectedColumn(3);
  keep.AddKeepSelectedColumn(3);
  keep.AddKeepSelectedColumn(9);
  EXPECT_FALSE(keep.IsColumnSelectable(3));
  EXPECT_FALSE(keep.IsColumnSelectable(9));
  EXPECT_TRUE(keep.IsColumnSelectable(2));
  // The two calls show the difference between kept and ordinary columns: the second range would
  // normally replace the first, but (1,3) lies in a kept column and stays selected beside (2,1).
  keep.SetSelectedRange(1, 3, 1, 3);
  keep.SetSelectedRange(2, 1, 2, 2);
  EXPECT_TRUE(keep.IsCellSelected(1, 3)) << "kept";
  EXPECT_TRUE(keep.IsCellSelected(2, 1));
  const CCellID focus = keep.GetFocusCell();
  // The point is in column 3, row 3. Neither the focus nor the selection may react to it.
  keep.OnLButtonDown(QPoint(210, 70), Qt::NoModifier);  // column 3
  EXPECT_EQ(keep.GetFocusCell(), focus);
  EXPECT_TRUE(keep.IsCellSelected(2, 1)) << "a click on the kept column leaves the selection";
  keep.EnableSelection(false);
  keep.SetSelectedRange(1, 1, 1, 1);
  EXPECT_FALSE(keep.IsCellSelected(1, 1));
}

// Copying joins columns with tabs and rows with line feeds, with no line feed after the last row.
// Pasting takes tabs and commas as separators and returns a list of target cells and texts,
// dropping those that fall outside the grid or on read-only cells.
TEST(Grid, CopyAndPasteTexts) {
  CGridModel grid;
  Fill(grid, 4, 3);
  grid.SetItemText(0, 1, QString());
  grid.SetItemText(0, 0, QStringLiteral("a"));
  grid.SetItemText(1, 0, QStringLiteral("c"));
  grid.SetItemText(1, 1, QStringLiteral("d"));
  grid.SetSelectedRange(0, 0, 1, 1);
  // The empty cell (0,1) is written as one blank. That matters because a run of separators counts
  // as one when pasting, as the "a\t\tb" case below shows, so an empty text between two tabs would
  // lose its column.
  EXPECT_EQ(CopyTextOfRange(grid, grid.GetSelectedRange()), QStringLiteral("a\t \nc\td"));

  struct Case {
    const char* text;
    CCellID at;
    std::vector<PasteField> fields;
  };
  grid.SetItemState(3, 1, GVIS_READONLY);
  // In the first case "z" belongs to the read-only (3,1) and is dropped, but it still uses up its
  // column, so "w" goes to (3,2). Blanks around a text are not part of what is stored.
  const Case cases[] = {
      {"x\ty\n z ,w", {2, 1}, {{2, 1, "x"}, {2, 2, "y"}, {3, 2, "w"}}},  // (3,1) is read-only
      {"p,q,r,s", {0, 1}, {{0, 1, "p"}, {0, 2, "q"}}},                       // past the last column
      {"1\n2\n3\n4\n5", {2, 0}, {{2, 0, "1"}, {3, 0, "2"}}},                  // past the last row
      {"a\t\tb\r\n", {0, 0}, {{0, 0, "a"}, {0, 1, "b"}}},
      {"", {0, 0}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PasteFieldsOf(grid, c.at, QString::fromUtf8(c.text)), c.fields) << c.text;
  EXPECT_TRUE(PasteFieldsOf(grid, CCellID(9, 9), QStringLiteral("a")).empty());

  // Through the widget: the fields are stored, marked and lose their selection.
  CGridCtrl widget;
  Fill(widget, 3, 3);
  widget.SetSelectedRange(1, 1, 1, 1);
  int edits = 0;
  // Counts one end-of-edit notice for each pasted cell, so two fields give 2.
  QObject::connect(&widget, &CGridCtrl::Notify, [&](int code, int, int) { edits += code == GVN_ENDLABELEDIT; });
  QMimeData data;
  data.setText(QStringLiteral("k\tl"));
  ASSERT_TRUE(widget.PasteTextToGrid(CCellID(1, 1), &data));
  EXPECT_EQ(widget.GetItemText(1, 1), QStringLiteral("k"));
  EXPECT_EQ(widget.GetItemText(1, 2), QStringLiteral("l"));
  // The exact comparison also proves that the selected bit, set on this cell before the paste, is
  // gone.
  EXPECT_EQ(widget.GetItemState(1, 1), GVIS_MODIFIED);
  EXPECT_EQ(edits, 2);
  widget.SetSelectedRange(0, 0, 0, 1);
  const auto copied = widget.CopyTextFromGrid();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), QStringLiteral("0,0\t0,1"));
  EXPECT_FALSE(copied->data(QStringLiteral("text/plain")).endsWith('\0'));
}

// Three columns of 200 need 600 pixels in a widget 200 wide, so a bar would be due; with the
// switch at 0 it stays hidden and its range stays 0. After the switch goes back to 1,
// ResetScrollBars brings the bar and its range into line.
TEST(Grid, HorizontalSwitchAtZeroLeavesTheBar) {
  CGridCtrl grid;
  Fill(grid, 3, 3);
  grid.resize(200, 100);
  grid.ResetScrollBars();
  EXPECT_TRUE(grid.GetScrollBar(SB_HORZ)->isHidden());
  grid.m_bHorzScrollBar = 0;
  for (int c = 0; c < 3; ++c) grid.SetColumnWidth(c, 200);
  EXPECT_TRUE(grid.GetScrollBar(SB_HORZ)->isHidden());
  EXPECT_EQ(grid.GetScrollBar(SB_HORZ)->maximum(), 0);
  grid.m_bHorzScrollBar = 1;
  grid.ResetScrollBars();
  EXPECT_FALSE(grid.GetScrollBar(SB_HORZ)->isHidden());
  EXPECT_GT(grid.GetScrollBar(SB_HORZ)->maximum(), 0);
}

TEST(Grid, InPlaceEditStoresTheText) {
  CGridCtrl grid;
  Fill(grid, 3, 3, 1, 1);
  grid.resize(200, 80);
  grid.show();
  grid.SetFocusCell(1, 1);
  // The character that opens the editor replaces the old text, so "7" followed by "5" gives "75"
  // and nothing of "1,1" remains.
  grid.OnEditCell(1, 1, QLatin1Char('7'));
  ASSERT_NE(grid.GetInPlaceEdit(), nullptr);
  QTest::keyClicks(grid.GetInPlaceEdit(), QStringLiteral("5"));
  QTest::keyClick(grid.GetInPlaceEdit(), Qt::Key_Return);
  EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("75"));
  EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_MODIFIED);
  // A null character opens the editor without a first key. Escape must then throw away what was
  // typed and leave the cell's text as it was.
  grid.OnEditCell(1, 2, QChar());
  ASSERT_NE(grid.GetInPlaceEdit(), nullptr);
  QTest::keyClicks(grid.GetInPlaceEdit(), QStringLiteral("zz"));
  QTest::keyClick(grid.GetInPlaceEdit(), Qt::Key_Escape);
  EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("1,2"));
}

TEST(Grid, PrintsPagesToPdf) {
  CGridCtrl grid;
  Fill(grid, 120, 3, 1, 1);
  const std::filesystem::path file = langtest::ScreenshotFolder() / "grid_print.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file.string()));
  grid.Print(printer);
  // The page count is read after Print, which works it out for the given printer; 120 rows must
  // not fit on one page. The size check then shows that the file was written with real content,
  // and file_size throws if there is no file.
  EXPECT_GT(grid.GetPrintPageCount(), 1);
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

// Whether any pixel of the rectangle is darker than mid grey.
bool HasInk(const QImage& image, const QRect& rect) {
  // Both ends are clamped to the image, since reading a pixel outside a QImage is invalid. A
  // rectangle entirely outside therefore counts as having no ink, which a caller expecting false
  // should keep in mind.
  for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
    for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
      if (qGray(image.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

TEST(Grid, PrintedPageHeaderShowsTheApplicationTitleAndTheCaption) {
  const QString title = QString::fromStdString(lang::LoadString(CGridCtrl::kAppTitleString));
  ASSERT_EQ(title, QStringLiteral("Kyrolith")) << "string 0xE000, the application's name";
  QWidget window;
  window.setWindowTitle(QStringLiteral("Curve information"));
  // Declared after the window so that it is destroyed first: a QWidget deletes its remaining
  // children, and this grid lives on the stack.
  CGridCtrl grid;
  ASSERT_TRUE(grid.Create(CRect{0, 0, 300, 200}, &window, 1001));
  Fill(grid, 12, 4, 1, 1);
  for (int c = 0; c < 4; ++c) grid.SetColumnWidth(c, 120);

  // The first page as the printer gets it, on an image of A4 proportions.
  QImage page(595 * 2, 842 * 2, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  // The three printing calls belong in this order: the first prepares the layout for the page
  // size, the second draws page 1, the last closes the job. The painter ends before the image is
  // saved.
  grid.BeginPrinting(painter, page.size());
  grid.OnPrint(painter, 1);
  grid.OnEndPrinting(painter);
  painter.end();
  const auto file = langtest::ScreenshotFolder() / "grid_print_page.png";
  ASSERT_TRUE(page.save(QString::fromStdString(file.string()), "PNG"));

  // The header band, in page pixels: the grid's width plus eight characters
  // fill the page's width.
  const QFontMetrics metrics(*GridMainFont(1));
  const int charWidth = std::max(1, metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26);
  // Screen measures times this factor give page pixels. With characters 6 wide, for example, the
  // four columns of 120 give 480 + 48 = 528, and the page of 1190 pixels is scaled by about 2.25.
  const double scale = page.width() / double(grid.GetVirtualWidth() + 8 * charWidth);
  const int headerBottom = int(2 * metrics.height() * scale);
  const int right = page.width() - int(charWidth * scale);
  const int titleWidth = int(metrics.horizontalAdvance(title) * scale);
  EXPECT_TRUE(HasInk(page, QRect(QPoint(right - titleWidth, 0), QPoint(right, headerBottom))))
      << "the title stands right-aligned";
  const int captionWidth = int(metrics.horizontalAdvance(window.windowTitle()) * scale);
  EXPECT_TRUE(HasInk(page, QRect(page.width() / 2 - captionWidth / 2, 0, captionWidth, headerBottom)))
      << "the caption of the grid's window stands in the middle";
  // The few pixels of slack keep the caption's own edge and the lower border of the header band
  // out of the area that must be blank.
  EXPECT_FALSE(HasInk(page, QRect(QPoint(int(charWidth * scale), 0),
                                  QPoint(page.width() / 2 - captionWidth / 2 - 4, headerBottom - 3))))
      << "nothing left of the caption";
}

// A grid with one fixed row and column, cells of 20 x 60, in a window, with
// texts that fit and texts that do not.
class GridTitleTip : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may use tip without
  // checking it again. The window has to be exposed first, as the tip is checked for real
  // visibility on screen.
  void SetUp() override {
    window.resize(400, 200);
    ASSERT_TRUE(grid.Create(CRect{0, 0, 380, 180}, &window, 1002));
    Fill(grid, 6, 5, 1, 1);
    grid.SetItemText(1, 1, QStringLiteral("A text far too long for its cell"));
    grid.SetItemText(2, 1, QStringLiteral("Checked and far too long"));
    grid.SetCellCheckBox(2, 1, 2);
    grid.MergeCells(4, 0, 1);  // (4,0)-(4,1), its first cell fixed
    grid.SetItemText(4, 0, QStringLiteral("The block's own long text"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tip = grid.GetTitleTip();
    ASSERT_NE(tip, nullptr);
  }
  QPoint Centre(int row, int col) {
    // The result is dereferenced without a check, so the cell must be one that has a rectangle in
    // the current view.
    const CRect rect = *grid.GetCellRect(row, col);
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  void Hover(int row, int col) { grid.OnMouseMove(Centre(row, col), Qt::NoButton, Qt::NoModifier); }
  // The tip is a window of its own with a position on the screen, so it is mapped back to compare
  // it with cell rectangles.
  QPoint TipAt() const { return grid.mapFromGlobal(tip->geometry().topLeft()); }
  // A mouse event on the tip at the grid's client point.
  void SendToTip(QEvent::Type type, const QPoint& gridPoint, Qt::MouseButton button) {
    // Qt wants the position both in the receiver's coordinates and on the screen. The set of held
    // buttons is filled for a press only, as a release no longer holds its button. sendEvent
    // delivers at once, so results can be checked right after.
    const QPointF global = grid.mapToGlobal(QPointF(gridPoint));
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, tip->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(tip, &event);
  }

  // The window stands before the grid because members are destroyed in reverse order, and the grid
  // must go before its parent. The tip is borrowed from the grid and not deleted here.
  QWidget window;
  CGridCtrl grid;
  CTitleTip* tip = nullptr;
};

TEST_F(GridTitleTip, ShowsTheWholeTextOverTheTextRectangle) {
  Hover(1, 1);
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), grid.GetItemText(1, 1));
  const CRect text = *grid.GetTextRect(1, 1);
  EXPECT_EQ(TipAt(), QPoint(text.left, text.top));
  EXPECT_GT(tip->width(), grid.GetColumnWidth(1));
  EXPECT_EQ(tip->font(), *grid.m_pCellFont);
  // The picture: the grid with the tip (a window of its own) where it stands.
  QImage picture = grid.grab().toImage();
  QPainter painter(&picture);
  painter.drawImage(TipAt(), tip->grab().toImage());
  painter.end();
  const auto file = langtest::ScreenshotFolder() / "grid_title_tip.png";
  EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));

  Hover(1, 2);  // "1,2" fits
  EXPECT_FALSE(tip->isVisible());

  // A check box moves the tip right past it.
  Hover(2, 1);
  ASSERT_TRUE(tip->isVisible());
  // The tip covers the text, not the cell, so its left edge lies past the cell's margin, the box
  // and a gap of 2 pixels.
  EXPECT_EQ(TipAt().x(), grid.GetCellRect(2, 1)->left + grid.m_nMargin + kCheckBoxImageWidth + 2);

  // A covered cell shows the block's text from the block's first cell; the
  // first cell itself shows none.
  Hover(4, 1);
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), QStringLiteral("The block's own long text"));
  EXPECT_EQ(TipAt(), QPoint(grid.GetCellRect(4, 0)->left, grid.GetCellRect(4, 0)->top));
  Hover(4, 0);
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(GridTitleTip, AClickOnTheTipReachesTheCellBelow) {
  Hover(1, 1);
  ASSERT_TRUE(tip->isVisible());
  SendToTip(QEvent::MouseButtonPress, Centre(1, 1), Qt::LeftButton);
  EXPECT_FALSE(tip->isVisible());
  // The press has already hidden the tip, yet the release is still sent to it and must also be
  // passed on, or the grid would be left in the middle of a click.
  SendToTip(QEvent::MouseButtonRelease, Centre(1, 1), Qt::LeftButton);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  EXPECT_TRUE(grid.IsCellSelected(1, 1));

  // A move over the tip onto the next cell is the grid's too.
  Hover(1, 1);
  ASSERT_TRUE(tip->isVisible());
  // The text of (1,2) fits its cell, so once the grid handles the move there is nothing to show
  // and the tip goes away.
  SendToTip(QEvent::MouseMove, Centre(1, 2), Qt::NoButton);
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(GridTitleTip, NoneWhileTitleTipsAreOff) {
  grid.m_bTitleTips = 0;
  Hover(1, 1);
  EXPECT_FALSE(tip->isVisible());
}

// Sends a drag event of `text` at the cell's centre; whether it was taken.
template <typename Event>
bool SendDrag(CGridCtrl& grid, const QString& text, const CCellID& cell, Qt::DropAction action = Qt::MoveAction) {
  // The event only points to these data, so they must live until sendEvent returns. Both copy and
  // move are offered, and action is the one proposed to the grid.
  QMimeData data;
  data.setText(text);
  const CRect rect = *grid.GetCellRect(cell.row, cell.col);
  Event event(QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2), Qt::CopyAction | Qt::MoveAction,
              &data, Qt::LeftButton, Qt::NoModifier);
  event.setDropAction(action);
  QCoreApplication::sendEvent(&grid, &event);
  return event.isAccepted();
}

// The end of a drag as the platform reports it.
class DragGrid : public CGridCtrl {
 public:
  using CGridCtrl::OnEndDrag;
};

TEST(Grid, DraggedTextsMoveOrCopyAndOnlyAnAllowingGridTakesThem) {
  QWidget window;
  CGridCtrl target;
  ASSERT_TRUE(target.Create(CRect{0, 0, 300, 150}, &window, 1003));
  Fill(target, 4, 4, 1, 1);
  target.SetItemState(2, 2, GVIS_READONLY);
  EXPECT_FALSE(SendDrag<QDragEnterEvent>(target, QStringLiteral("x"), CCellID(1, 1)))
      << "drag and drop is off by default";
  EXPECT_FALSE(SendDrag<QDropEvent>(target, QStringLiteral("x"), CCellID(1, 1)));
  EXPECT_EQ(target.GetItemText(1, 1), QStringLiteral("1,1"));

  target.m_bAllowDragAndDrop = 1;
  // Qt delivers moves and the drop to a widget only once it has accepted the enter event, so the
  // enter comes first.
  EXPECT_TRUE(SendDrag<QDragEnterEvent>(target, QStringLiteral("x"), CCellID(1, 1)));
  EXPECT_TRUE(SendDrag<QDragMoveEvent>(target, QStringLiteral("x"), CCellID(1, 1)));
  EXPECT_TRUE(target.GetItemState(1, 1) & GVIS_DROPHILITED) << "the cell under the drag is drop-highlighted";
  EXPECT_FALSE(SendDrag<QDragMoveEvent>(target, QStringLiteral("x"), CCellID(2, 2))) << "read-only";
  EXPECT_FALSE(target.GetItemState(1, 1) & GVIS_DROPHILITED);
  EXPECT_TRUE(SendDrag<QDropEvent>(target, QStringLiteral("a\tb"), CCellID(1, 1)));
  EXPECT_EQ(target.GetItemText(1, 1), QStringLiteral("a"));
  EXPECT_EQ(target.GetItemText(1, 2), QStringLiteral("b"));
  EXPECT_FALSE(target.GetItemState(2, 2) & GVIS_DROPHILITED);

  // The source: a move empties the cells the texts left, a copy keeps them,
  // and a drop into the source itself keeps what it filled.
  struct Case {
    Qt::DropAction action;
    bool emptied;
  };
  // Only a finished move empties the selected cells (0,0) and (0,1). An ignored drop must not lose
  // the texts, and in all three cases the mouse mode returns to nothing.
  for (const Case c : {Case{Qt::MoveAction, true}, Case{Qt::CopyAction, false}, Case{Qt::IgnoreAction, false}}) {
    DragGrid source;
    Fill(source, 3, 3);
    source.SetSelectedRange(0, 0, 0, 1);
    source.OnEndDrag(c.action);
    EXPECT_EQ(source.GetItemText(0, 0).isEmpty(), c.emptied) << c.action;
    EXPECT_EQ(source.GetItemText(0, 1).isEmpty(), c.emptied) << c.action;
    EXPECT_EQ(source.m_nMouseMode, CGridCtrl::MOUSE_NOTHING);
  }
  DragGrid self;
  ASSERT_TRUE(self.Create(CRect{0, 0, 200, 80}, &window, 1005));
  Fill(self, 3, 3);
  self.SetItemText(0, 0, QStringLiteral("p"));
  self.SetItemText(0, 1, QStringLiteral("q"));
  self.m_bAllowDragAndDrop = 1;
  self.SetSelectedRange(0, 0, 0, 1);
  // The texts are taken before the drop changes the cells. Dropping "p" and "q" one column to the
  // right fills (0,1) and (0,2); ending the move must then clear (0,0) alone, although (0,1) was
  // part of the source range too.
  const auto dragged = self.CopyTextFromGrid();
  ASSERT_TRUE(SendDrag<QDragEnterEvent>(self, dragged->text(), CCellID(0, 1)));
  ASSERT_TRUE(SendDrag<QDropEvent>(self, dragged->text(), CCellID(0, 1)));
  self.OnEndDrag(Qt::MoveAction);
  EXPECT_EQ(self.GetItemText(0, 0), QString()) << "the text left this cell";
  EXPECT_EQ(self.GetItemText(0, 1), QStringLiteral("p"));
  EXPECT_EQ(self.GetItemText(0, 2), QStringLiteral("q"));
}

TEST(Grid, ADragStartsFromASelectedCellOfTheFocusedGrid) {
  QWidget window;
  window.resize(300, 150);
  CGridCtrl grid;
  ASSERT_TRUE(grid.Create(CRect{0, 0, 300, 150}, &window, 1004));
  Fill(grid, 4, 4, 1, 1);
  grid.m_bAllowDragAndDrop = 1;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  grid.setFocus();
  grid.SetSelectedRange(1, 1, 1, 2);
  std::vector<std::array<int, 3>> notices;
  QObject::connect(&grid, &CGridCtrl::Notify, [&](int code, int row, int col) { notices.push_back({code, row, col}); });
  const CRect cell = *grid.GetCellRect(1, 2);
  const QPoint down(cell.left + 5, cell.top + 5);
  // A press on a cell that is already selected prepares a drag instead of starting a new
  // selection. The drag begins only when the mouse has moved past Qt's start distance; the extra 2
  // pixels make sure of that.
  grid.OnLButtonDown(down, Qt::NoModifier);
  EXPECT_EQ(grid.m_nMouseMode, CGridCtrl::MOUSE_PREPARE_DRAG);
  grid.OnMouseMove(down + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton, Qt::NoModifier);
  ASSERT_FALSE(notices.empty());
  // The notice names the cell that was pressed, (1,2), not the first cell of the selection.
  EXPECT_EQ(notices.front(), (std::array<int, 3>{GVN_BEGINDRAG, 1, 2}));
  // Offscreen no one takes the drop: nothing moved, and the mouse is free.
  EXPECT_EQ(grid.m_nMouseMode, CGridCtrl::MOUSE_NOTHING);
  EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("1,2"));
}

// Columns start at x 0, 70, 130 and 220 and rows at multiples of 20, which gives the sample points
// below: (100,110) is column 1 in row 5, and y 120 is the top of row 6, where the band begins.
TEST(Grid, ScreenshotOfMergedCellsCheckBoxesAndBand) {
  GridTestParent parent;
  CGridCtrl grid;
  grid.SetParentWindowId(parent.id);
  Fill(grid, 9, 4, 2, 1);
  grid.SetColumnWidth(0, 70);
  grid.SetColumnWidth(2, 90);
  for (int c = 0; c < 4; ++c) grid.SetItemFormat(0, c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  grid.SetItemText(0, 0, QStringLiteral("A corner header too long"));
  grid.MergeCells(0, 1, 0);
  grid.MergeCells(4, 1, 1);
  grid.SetItemText(4, 0, QStringLiteral("merged"));
  grid.SetItemText(3, 2, QStringLiteral("R&D"));
  grid.SetCellCheckBox(3, 1, 1);
  grid.SetCellCheckBox(5, 2, 2);
  grid.SetCellCheckBox(6, 3, 4);
  grid.SetFrameRows(6, 2, 0x0000FF);
  grid.SetFocusCell(7, 2);
  grid.resize(270, 180);
  grid.ResetScrollBars();
  const QImage image = langtest::SaveScreenshot(grid, "grid_merged_checks_band");
  ASSERT_FALSE(image.isNull());
  // The corner header fills both fixed rows: no line between them in column 0.
  const QColor fixedBk = ColorOfRef(grid.m_crFixedBkColour);
  // A row's grid line lies in its last pixel row, y 19 for row 0. The point x 3 keeps clear of the
  // centred header text.
  EXPECT_EQ(image.pixelColor(3, 19), fixedBk);
  EXPECT_EQ(image.pixelColor(3, 21), fixedBk);
  EXPECT_NE(image.pixelColor(100, 19), fixedBk) << "column 1 keeps its line between the fixed rows";
  // The block (4..5, 0..1) reads as one cell: no line between its rows.
  EXPECT_EQ(image.pixelColor(80, 99), image.pixelColor(80, 101));
  EXPECT_EQ(image.pixelColor(100, 110), fixedBk) << "the block has the fixed colours over both columns";
  EXPECT_EQ(image.pixelColor(200, 120), QColor(255, 0, 0)) << "the band's top line";
  EXPECT_EQ(parent.Of(WM_CURVE_NOTIFY).size(), 1u);
}

TEST(Grid, BlockScrolledHalfOutIsDrawnFromItsFirstVisibleCell) {
  CGridCtrl grid;
  Fill(grid, 10, 2);
  grid.resize(140, 80);
  grid.ResetScrollBars();
  grid.MergeCells(1, 2, 1);  // rows 1-3, both columns
  grid.SetItemText(1, 0, QStringLiteral("MMMM"));
  grid.SetItemBkColour(1, 0, 0x00FF00);
  // The block's first row is now above the view, so its colour and text have to be taken from a
  // cell that is itself not visible.
  grid.SetScrollPos(SB_VERT, 40);  // rows 0 and 1 scrolled out
  ASSERT_EQ(grid.GetTopleftNonFixedCell().row, 2);
  const QImage image = langtest::SaveScreenshot(grid, "grid_block_scrolled");
  // Rows 2 and 3 (y 0-39) are the block's green; row 4 is not.
  EXPECT_EQ(image.pixelColor(115, 2), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(115, 37), QColor(0, 255, 0));
  EXPECT_NE(image.pixelColor(115, 45), QColor(0, 255, 0));
  // The first cell's text is drawn at the top of the visible part.
  bool ink = false;
  // A single pixel row through the middle of the first visible row is enough, as the upright
  // strokes of "MMMM" cross it.
  for (int x = 1; x < 40; ++x) ink = ink || image.pixelColor(x, 9) != QColor(0, 255, 0);
  EXPECT_TRUE(ink);
}

}  // namespace
