// The list control on screen (offscreen): typing opens the popup edit with
// the character appended, Escape and Enter, the click check, the check
// column, spin cells, the popup combo, column widths dragged in the header
// and the row height; list_ctrl*.png show it.

#include "KYR2ListCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ControlTestParent.h"
#include "ValueTypes.h"
#include "langtest/GuiTestApp.h"

// Drives CKYR2ListCtrl with synthetic mouse and key events and checks both its state and the
// messages it sends to its parent. The tests start from the eight-row grid that SetUp builds. An
// edit runs from the selected cell into a popup editor and, on Enter, out as WM_SET_CONTENT, whose
// text a parent handler copies into committed. Tests that need other message fields put their own
// handler in place, and committed is then no longer filled.
LANGTEST_QT_APPLICATION();

namespace {

using controltest::Parent;
using langtest::SaveScreenshot;

// In column 1, row 2 is a combo cell, row 3 a spin cell and the rest plain edits. The parent owns
// the list as its Qt child, so there is no delete. items sits in the fixture because a handler
// gives out its address, which has to stay valid after the handler returns.
struct ListFixture : testing::Test {
  Parent parent{0x6C01};
  CKYR2ListCtrl* list = new CKYR2ListCtrl(&parent);
  ComboBoxContentList items{{"Off", 10}, {"On", 11}, {"Automatic", 12}};
  QString committed;  // the text of the last WM_SET_CONTENT (its pointer lives only during the call)

  void SetUp() override {
    list->setGeometry(0, 0, 380, 200);
    // Widths 110, 90, 70 and 80 put the column edges at x = 110, 200, 270 and 350; the header
    // drags below rely on these positions.
    QList<stHeaderInfo> headers{{0, "Parameter", 110, 0}, {0, "Value", 90, 1}, {0, "Unit", 70, 2}, {0, "Use", 80, 0}};
    list->Init(headers, 0, 8, 0, 0);
    const char* names[] = {"Gain", "Filter", "Mode", "Limit", "Ratio", "Notch", "Delay", "Offset"};
    for (int row = 0; row < 8; ++row) {
      list->SetItemText(row, 0, names[row]);
      list->SetItemText(row, 1, QString::number(row * 10));
      list->SetItemText(row, 2, "rad/s");
      list->SetItemText(row, 3, "axis");
      list->SetEditType(row, 1, POPUP_EDIT);
    }
    // The loop has made column 1 plain edits throughout, so these calls have to come after it.
    list->SetEditType(2, 1, POPUP_COMBOBOX);
    list->SetItemText(2, 1, "On");
    list->SetEditType(3, 1, POPUP_SPINEDIT);
    list->SetSpinInfo(3, 1, {10, 0, 0.5, 1, 1, 1});
    list->SetColCheckBox(3, 1);
    list->SetChecked(1, 3, 2);
    list->SetChecked(5, 3, 0);
    // Colours have blue in the high byte and red in the low one: 0xE0FFFF shows as RGB FF FF E0.
    list->SetTextColor(4, 1, 0x0000C0);
    list->SetBKColor(4, 1, 0xE0FFFF);
    parent.handlers[WM_GET_COMBOBOX_CONTENT] = [this](platform::Message&) {
      return reinterpret_cast<std::intptr_t>(&items);
    };
    parent.handlers[WM_SET_CONTENT] = [this](platform::Message& m) {
      committed = *controlmsg::Ptr<const QString>(static_cast<std::uintptr_t>(m.lParam));
      return std::intptr_t{0};
    };
    parent.show();
    QApplication::setActiveWindow(&parent);
    list->setFocus();
    QApplication::processEvents();
  }

  // CellRect answers in viewport coordinates, and a scroll area gets its mouse events through the
  // viewport, so the click goes there and not to the list itself.
  void Click(int row, int column) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(row, column).center());
  }
  // Drags the header from x to x + dx with the left button.
  void DragHeader(int x, int dx) {
    QWidget* header = list->GetHeaderCtrlEx();
    const QPoint from(x, header->height() / 2), to(x + dx, header->height() / 2);
    QTest::mousePress(header, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), header->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(header, &move);
    QTest::mouseRelease(header, Qt::LeftButton, {}, to);
  }
  QString CommittedText() const { return committed; }
};

// Escape and Enter are tried on the same cell: after Escape the text must still be 10, so the next
// key gives 107 and not 1057.
TEST_F(ListFixture, TypingOpensTheEditorWithTheCharacterAppended) {
  list->SetCurSel(1, 1);
  EXPECT_EQ(parent.Count(WM_SEL_CELL_CHANGED), 1);
  QTest::keyClick(list, Qt::Key_5);
  ASSERT_TRUE(list->PopupEdit()->IsOpen());
  EXPECT_EQ(list->PopupEdit()->text(), "105");
  EXPECT_EQ(parent.Count(WM_POPUP_EDIT_SHOW), 1);
  SaveScreenshot(*list, "list_ctrl_popup_edit");
  QTest::keyClick(list->PopupEdit(), Qt::Key_Escape);
  EXPECT_FALSE(list->PopupEdit()->IsOpen());
  EXPECT_EQ(parent.Count(WM_SET_CONTENT), 0);
  EXPECT_EQ(list->GetItemText(1, 1), "10");
  QTest::keyClick(list, Qt::Key_7);
  QTest::keyClick(list->PopupEdit(), Qt::Key_Return);
  ASSERT_EQ(parent.Count(WM_SET_CONTENT), 1);
  EXPECT_EQ(CommittedText(), "107");
  EXPECT_EQ(list->GetItemText(1, 1), "107");
}

TEST_F(ListFixture, CommitReportsRowShiftedBySixteenPlusColumn) {
  int cell = -1;
  parent.handlers[WM_SET_CONTENT] = [&cell](platform::Message& m) {
    cell = controlmsg::Ptr<_stListCellContent>(m.wParam)->nCell;
    return std::intptr_t{0};
  };
  list->SetCurSel(6, 1);
  QTest::keyClick(list, Qt::Key_1);
  QTest::keyClick(list->PopupEdit(), Qt::Key_Return);
  EXPECT_EQ(cell, (6 << 16) + 1);
}

// The parent's answer gates the editor, not the selection, and it counts for typed keys too: while
// it is 0 the key 3 opens nothing, and once it is 1 the same key does.
TEST_F(ListFixture, ClickCheckAnsweredZeroOpensNothingButTheSelectionMoves) {
  list->SetEnableClickFlag(1);
  parent.answers[WM_IS_ENABLE_CLICK] = 0;
  Click(4, 1);
  EXPECT_FALSE(list->PopupEdit()->IsOpen());
  EXPECT_EQ(parent.Count(WM_SEL_CELL_CHANGED), 1);
  EXPECT_EQ(parent.Count(WM_IS_ENABLE_CLICK), 1);
  QTest::keyClick(list, Qt::Key_3);
  EXPECT_FALSE(list->PopupEdit()->IsOpen());
  parent.answers[WM_IS_ENABLE_CLICK] = 1;
  QTest::keyClick(list, Qt::Key_3);
  EXPECT_TRUE(list->PopupEdit()->IsOpen());
}

TEST_F(ListFixture, ArrowsStopAtTheEdgesAndEnterIsConsumed) {
  list->SetCurSel(0, 0);
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Left);
  int row = 0, column = 0;
  list->GetSelectCell(row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  for (int i = 0; i < 10; ++i) QTest::keyClick(list, Qt::Key_Down);
  list->GetSelectCell(row, column);
  EXPECT_EQ(row, 7);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->PopupEdit()->IsOpen());
}

// A click swaps 1 and 2: row 0 goes from 1 to 2 and row 1 from 2 to 1. State 0 is outside that
// pair, so row 5 keeps it.
TEST_F(ListFixture, CheckColumnTogglesOneAndTwoOnly) {
  Click(0, 3);
  EXPECT_EQ(list->GetChecked(0, 3), 2);
  Click(1, 3);
  EXPECT_EQ(list->GetChecked(1, 3), 1);
  Click(5, 3);
  EXPECT_EQ(list->GetChecked(5, 3), 0);
}

TEST_F(ListFixture, SpinCellClampsAndSnapsThenAPlainCellKeepsItsText) {
  list->SetCurSel(3, 1);
  list->ShowCtrls(3, 1);
  CVrz2PopupEdit* edit = list->PopupEdit();
  ASSERT_TRUE(edit->IsOpen());
  ASSERT_NE(edit->UpDown(), nullptr);
  EXPECT_TRUE(edit->UpDown()->isVisible());
  edit->setText("3.2");
  QTest::keyClick(edit, Qt::Key_Return);
  // With a step of 0.5, 3.2 lies between 3.0 and 3.5; the commit goes up to the next step although
  // 3.0 is nearer.
  EXPECT_EQ(CommittedText(), "3.5");
  list->ShowCtrls(3, 1);
  edit->setText("9.8");
  // One step up from 9.8 would pass the upper limit of 10, so the result is the limit itself,
  // written with one decimal.
  edit->OnSpin(1);
  EXPECT_EQ(edit->text(), "10.0");
  QTest::keyClick(edit, Qt::Key_Return);
  // A plain cell is not committed through the spin cell's settings.
  list->SetCurSel(6, 1);
  list->ShowCtrls(6, 1);
  EXPECT_FALSE(edit->UpDown()->isVisible());
  // The same edit object serves both cells, so its settings must change with the cell: under the
  // old limit of 10, 12.34 could not come back unchanged.
  edit->setText("12.34");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(CommittedText(), "12.34");
}

TEST_F(ListFixture, PopupEditValueTypeRefusesKeysAndLeavesWithTheLastValidText) {
  // Three digits are taken before the point and two after it: the 4 of 1234 and the 6 of .456 are
  // refused, and the text stays as it was.
  list->SetValueType(0x10, 3, 2);
  list->SetCurSel(7, 1);
  list->ShowCtrls(7, 1);
  CVrz2PopupEdit* edit = list->PopupEdit();
  edit->selectAll();
  QTest::keyClicks(edit, "1234");
  EXPECT_EQ(edit->text(), "123");
  QTest::keyClicks(edit, ".456");
  EXPECT_EQ(edit->text(), "123.45");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(CommittedText(), "123.45");
  // The cell now holds 123.45 from the commit above, and that is the text expected back, not the
  // "2" typed on the way to "2.".
  list->SetValueType(VALUE_TYPE_POS_DEC, 0, 0);
  list->ShowCtrls(7, 1);
  edit->selectAll();
  QTest::keyClicks(edit, "2.");
  EXPECT_EQ(edit->text(), "2.");  // can still become valid
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(CommittedText(), "123.45");  // not valid: the last valid text
}

TEST_F(ListFixture, ComboCellOpensWithTheParentsItemsAndCommitsTheChoice) {
  int index = -2, data = 0;
  parent.handlers[WM_SET_CONTENT] = [&](platform::Message& m) {
    const auto* content = controlmsg::Ptr<_stListCellContent>(m.wParam);
    index = content->nComboIndex, data = content->nComboItemData;
    return std::intptr_t{0};
  };
  list->SetCurSel(2, 1);
  list->ShowCtrls(2, 1);
  CVrz2PopupComboBox* combo = list->PopupCombo();
  ASSERT_TRUE(combo->isVisible());
  EXPECT_EQ(combo->currentText(), "On");
  EXPECT_GE(combo->view()->minimumWidth(), 90);
  // With the drop-down closed, the arrow keys move the combo's own current item: from On at index
  // 1 to Automatic at index 2, whose data is 12.
  combo->hidePopup();
  SaveScreenshot(*list, "list_ctrl_popup_combo");
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Down);  // stays on the last item
  EXPECT_EQ(combo->currentText(), "Automatic");
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(list->GetItemText(2, 1), "Automatic");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(data, 12);
  // An empty answer opens nothing.
  ComboBoxContentList none;
  parent.handlers[WM_GET_COMBOBOX_CONTENT] = [&none](platform::Message&) {
    return reinterpret_cast<std::intptr_t>(&none);
  };
  list->ShowCtrls(2, 1);
  EXPECT_FALSE(combo->isVisible());
}

// The cell number holds the row shifted left by 16 in a signed 32-bit value. Row 32767 gives 32767
// * 65536 + 1 = 2147418113, which still fits; row 32768 would need 2147483649, above the limit of
// 2147483647.
TEST_F(ListFixture, NoEditorWhereTheCellNumberOverflows) {
  list->SetMaxRows(32770);
  list->InitCellProperty();
  list->SetEditType(32768, 1, POPUP_EDIT);
  list->ShowCtrls(32768, 1);
  EXPECT_FALSE(list->PopupEdit()->IsOpen());
  list->SetEditType(32767, 1, POPUP_EDIT);
  list->ShowCtrls(32767, 1);
  EXPECT_TRUE(list->PopupEdit()->IsOpen());
}

TEST_F(ListFixture, ADraggedColumnKeepsItsWidthAndADragIsRefusedWhereNotAllowed) {
  DragHeader(200, 40);  // the divider after "Value"
  EXPECT_EQ(list->ColumnWidth(1), 90);  // EnableModifyWidht not given
  list->EnableModifyWidht(1);
  DragHeader(110, 40);  // column 0 never
  EXPECT_EQ(list->ColumnWidth(0), 110);
  // An editor open over the old columns commits first.
  list->SetCurSel(1, 1);
  QTest::keyClick(list, Qt::Key_5);
  ASSERT_TRUE(list->PopupEdit()->IsOpen());
  // Grabbed one pixel past the edge at 200, the column grows by the distance moved, 90 + 40 = 130,
  // and not to the pointer's position, which would give 131.
  DragHeader(201, 40);
  EXPECT_FALSE(list->PopupEdit()->IsOpen());
  EXPECT_EQ(CommittedText(), "105");
  EXPECT_EQ(list->ColumnWidth(1), 130);
  EXPECT_EQ(list->CellRect(0, 2).left(), 240);
  // A refresh keeps it: a new header title, the cells' properties, a repaint.
  list->UpdateHeaderItemName(1, "Value [rad/s]");
  list->InitCellProperty();
  list->SetCurSel(-1, -1);
  QApplication::processEvents();  // the scroll bars follow the new widths
  // The widths now add up to 110 + 130 + 70 + 80 = 390, and the scroll range is the part the
  // viewport cannot show.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 390 - list->viewport()->width());
  const QImage image = SaveScreenshot(*list, "list_ctrl_column_dragged");
  EXPECT_EQ(list->ColumnWidth(1), 130);
  // The grid line between "Value" and "Unit" stands 40 pixels further right.
  const auto at = [&](int x) { return image.pixelColor(list->viewport()->mapTo(list, QPoint(x, list->CellRect(6, 1).center().y()))); };
  EXPECT_EQ(at(239), QColor(0xD0, 0xD0, 0xD0));
  EXPECT_EQ(at(199), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(at(215), QColor(0xFF, 0xFF, 0xFF));
  // The resize cursor shows only where a drag is taken.
  QWidget* header = list->GetHeaderCtrlEx();
  const auto cursorAt = [header](int x) {
    // No button is held here. Qt drops such moves for a widget without mouse tracking, so the
    // header needs tracking on for its cursor to change.
    QMouseEvent hover(QEvent::MouseMove, QPointF(x, 5), header->mapToGlobal(QPointF(x, 5)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(header, &hover);
    return header->cursor().shape();
  };
  EXPECT_EQ(cursorAt(241), Qt::SplitHCursor);
  EXPECT_EQ(cursorAt(110), Qt::ArrowCursor);
  list->EnableModifyWidht(0);
  EXPECT_EQ(cursorAt(241), Qt::ArrowCursor);
  DragHeader(240, -30);
  EXPECT_EQ(list->ColumnWidth(1), 130);
}

// The height asked for and the height in use are kept apart: GetRowHeight gives back the 8, while
// RowHeight and CellRect use the 16 of the check images.
TEST_F(ListFixture, RowsTakeTheirHeightButNeverLessThanTheCheckImages) {
  list->SetRowHeight(24);
  EXPECT_EQ(list->CellRect(1, 0).top(), 24);
  Click(1, 2);
  int row = 0, column = 0;
  list->GetSelectCell(row, column);
  EXPECT_EQ(row, 1);
  list->SetRowHeight(8);
  EXPECT_EQ(list->GetRowHeight(), 8);
  EXPECT_EQ(list->RowHeight(), 16);  // the check images' height
  EXPECT_EQ(list->CellRect(1, 0).height(), 16);
}

TEST_F(ListFixture, PictureShowsColoursSelectionAndCheckImages) {
  list->SetCurSel(0, 2);
  const QImage image = SaveScreenshot(*list, "list_ctrl");
  const QPoint topLeft = list->viewport()->mapTo(list, QPoint(0, 0));
  // The selected cell in its fixed colour (0xA05000 is RGB 00 50 A0).
  const QPoint selected = list->viewport()->mapTo(list, list->CellRect(0, 2).topLeft() + QPoint(3, 3));
  EXPECT_EQ(image.pixelColor(selected), QColor(0x00, 0x50, 0xA0));
  // Column 0 in its grey, the coloured cell in its background.
  EXPECT_EQ(image.pixelColor(topLeft + QPoint(3, 3)), QColor(0xD7, 0xD7, 0xD7));
  const QPoint coloured = list->viewport()->mapTo(list, list->CellRect(4, 1).topLeft() + QPoint(3, 3));
  EXPECT_EQ(image.pixelColor(coloured), QColor(0xFF, 0xFF, 0xE0));
}

}  // namespace
