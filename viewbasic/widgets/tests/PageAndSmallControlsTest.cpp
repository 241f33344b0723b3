// The scrollable page and the small controls on screen (offscreen): the
// page's scroll range, wheel and keys, the split button's drop-down third,
// the colour edit, the tool button, the rich edit and the combo box's drop
// width; base_dialog.png and small_controls.png show them.

#include "KYR2ViewBasicDlg.h"
#include "SmallControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTextCursor>
#include <QtTest/QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ControlTestParent.h"
#include "langtest/GuiTestApp.h"

namespace {

using controltest::Parent;
using langtest::SaveScreenshot;

// Tests a scrolling page of generated controls and a set of small widgets, reading back state,
// messages to the parent and screenshot pixels. TenRows builds the description the page works
// from: parallel lists with one entry per control, whose lengths have to agree with nCtrlCount,
// plus one selection for the single combo box. Rows stand 40 pixels apart, so the last ends at 8 +
// 360 + 24 = 392, beyond the page's height of 200.
_stCtrlInfo TenRows() {
  _stCtrlInfo info;
  for (int i = 0; i < 10; ++i) {
    const bool combo = i == 3;
    info.strTexts << (combo ? QString("Low,Middle,High") : QString("Axis %1 enabled").arg(i + 1));
    info.nKinds << (combo ? 4 : (i == 9 ? 2 : 1));
    info.nStates << (i % 2);
    info.rcRects << QRect(10, 8 + 40 * i, 160, 24);
  }
  info.nCtrlCount = 10;
  info.strSelections << "Middle";
  return info;
}

// The page gets its size, paper count and control description before Create, and InitLayout runs
// once it is shown. As a child of parent, it is deleted with it.
struct PageFixture : testing::Test {
  Parent parent{0x6C03};
  CKYR2ViewBasicDlg* page = new CKYR2ViewBasicDlg(&parent);
  void SetUp() override {
    page->setGeometry(0, 0, 240, 200);
    page->SetPaperCount(5);
    page->SetCtrlInfo(TenRows());
    page->SetWheelScrollLines(3);
    page->Create();
    page->show();
    page->InitLayout();
    parent.show();
    QApplication::setActiveWindow(&parent);
  }
};

TEST_F(PageFixture, TenControlsOnPaperFiveScrollByForty) {
  ASSERT_TRUE(page->ScrollBar()->isVisible());
  EXPECT_EQ(page->Scroll().Maximum(), 400);
  EXPECT_EQ(page->Scroll().Page(), 200);
  EXPECT_EQ(page->Scroll().Line(), 40);
  EXPECT_EQ(page->ComboBoxes().size(), 1u);
  EXPECT_EQ(page->ComboBoxes()[0]->currentText(), "Middle");
  EXPECT_EQ(page->GetDlgItem(40003), page->ComboBoxes()[0]);
  const QImage top = SaveScreenshot(*page, "base_dialog");
  // The position cannot pass 400 - 200 = 200, the content less one page. The thumb is put there at
  // once, so the line-down after it must change nothing. Qt's own bar leaves the page out of its
  // maximum and so ends at 200 too.
  page->OnVScroll(SB_THUMBTRACK, 200);
  page->OnVScroll(SB_LINEDOWN);
  EXPECT_EQ(page->Scroll().Position(), 200);
  EXPECT_EQ(page->Content()->y(), -200);
  EXPECT_EQ(page->ScrollBar()->maximum(), 200);
  EXPECT_EQ(page->ScrollBar()->value(), 200);
  const QImage scrolled = SaveScreenshot(*page, "base_dialog_scrolled");
  // The thumb moved from the upper half of the bar to the lower half.
  const int x = page->ScrollBar()->geometry().center().x();
  EXPECT_NE(top.pixelColor(x, 60), scrolled.pixelColor(x, 60));
  EXPECT_NE(top.pixelColor(x, 150), scrolled.pixelColor(x, 150));
  page->OnVScroll(SB_TOP);
  // One notch of -120 scrolls three lines of 40 pixels from the top. That this also makes 120 is
  // chance: the wheel delta is an angle, the position is in pixels.
  QWheelEvent wheel(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), {}, {0, -120}, Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &wheel);
  QApplication::processEvents();
  EXPECT_EQ(page->Scroll().Position(), 120);  // three line-down requests
  QList<int> states;
  QStringList texts;
  // Eight of the ten entries have kind 1; index 3 is the combo of kind 4, and index 9 has kind 2,
  // for which the call answers 0.
  EXPECT_EQ(page->GetCtrlStatus(1, states, nullptr), 1);
  EXPECT_EQ(states.size(), 8);
  EXPECT_EQ(page->GetCtrlStatus(4, states, &texts), 1);
  EXPECT_EQ(texts, QStringList{"Middle"});
  EXPECT_EQ(page->GetCtrlStatus(2, states, nullptr), 0);
}

TEST_F(PageFixture, EnterTabAndComboConfirmationGoToTheParent) {
  page->CheckBoxes()[0]->setFocus();
  QTest::keyClick(page->CheckBoxes()[0], Qt::Key_Return);
  EXPECT_TRUE(page->isVisible());
  ASSERT_NE(parent.Last(WM_EDIT_CHANGED), nullptr);
  // wParam tells the keys apart: 2 after Return, 1 after Shift+Tab.
  EXPECT_EQ(parent.Last(WM_EDIT_CHANGED)->wParam, 2u);
  QTest::keyClick(page->CheckBoxes()[0], Qt::Key_Tab, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(parent.Last(WM_EDIT_CHANGED)->wParam, 1u);
  // Qt emits activated when the user makes a choice, not when the program changes the index;
  // emitting it here stands in for that choice.
  page->ComboBoxes()[0]->activated(1);
  ASSERT_NE(parent.Last(WM_EN_CHANGED), nullptr);
  EXPECT_EQ(parent.Last(WM_EN_CHANGED)->wParam, 4u);
  EXPECT_EQ(parent.Last(WM_EN_CHANGED)->lParam, reinterpret_cast<std::intptr_t>(page));
}

TEST(BaseDlg, UnequalListsOrNoPaperCreateNoScrollBar) {
  CKYR2ViewBasicDlg page;
  _stCtrlInfo info = TenRows();
  info.nCtrlCount = 9;
  page.setGeometry(0, 0, 240, 200);
  page.SetCtrlInfo(info);
  page.SetPaperCount(0);
  page.InitLayout();
  EXPECT_FALSE(page.ScrollBar()->isVisible());
  EXPECT_TRUE(page.CheckBoxes().empty());
  QComboBox box;
  // The text splits into a, an empty part, b and another empty part. The inner empty one is kept
  // and the last dropped, which leaves three items with b at index 2.
  page.SetComboBoxList("a,,b,", &box);
  EXPECT_EQ(box.count(), 3);
  // An empty text selects nothing even though item 1 is itself empty, and the comparison minds
  // case.
  EXPECT_EQ(SelectComboItemByText("", &box), -1);
  EXPECT_EQ(SelectComboItemByText("B", &box), -1);
  EXPECT_EQ(SelectComboItemByText("b", &box), 2);
}

TEST(SmallControls, SplitButtonDropsDownFromItsRightThird) {
  Parent parent(0x6C04);
  auto* button = new CKYR2CSplitButton("Curves", &parent);
  button->setGeometry(10, 10, 90, 26);
  parent.show();
  // The right third of 90 pixels starts at x = 60: a click at 65 asks for the drop-down and leaves
  // the button unchecked, while one at 55 sends no such message.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(90 - 25, 13));
  EXPECT_EQ(parent.Count(WM_CURVE_CHANGE_DROP_DOWN), 1);
  EXPECT_FALSE(button->isChecked());
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(90 - 35, 13));
  EXPECT_EQ(parent.Count(WM_CURVE_CHANGE_DROP_DOWN), 1);
}

TEST(SmallControls, ColourEditReadOnlyKeepsWhiteAfterEditable) {
  CColorEdit edit;
  edit.SetBkColor(0x00FFFF);
  // Passing through editable replaces the colour set above with white, and going back to read-only
  // does not restore it.
  edit.SetReadOnly(0);
  edit.SetReadOnly(1);
  EXPECT_EQ(edit.BkColor(), 0xFFFFFFu);
  EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_TRUE(edit.isReadOnly());
}

TEST(SmallControls, DisabledToolButtonIgnoresClicks) {
  CKYR2ToolButton button;
  button.SetImage(13005, 462);
  int clicks = 0;
  QObject::connect(&button, &QToolButton::clicked, [&clicks] { ++clicks; });
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 0);
  // The button keeps its own enabled state apart from Qt's: isEnabled is true while clicks are
  // still ignored.
  EXPECT_TRUE(button.isEnabled());
  EXPECT_FALSE(button.icon().isNull());
  button.SetEnable(1);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(SmallControls, RichEditColoursTheFirstWholeWordAndTakesNoMarkup) {
  CKYR2RichEditCtrl rich;
  const QString text = "Gain gain Gains <b>Gain</b> Gain";
  EXPECT_EQ(rich.SetWindowTextW(&text), 1);
  EXPECT_EQ(rich.SetWindowTextW(&text), 0);
  EXPECT_EQ(rich.toPlainText(), text);
  const QString word = "gain";
  EXPECT_EQ(rich.SetStrChangeColor(&word, 0x0000FF), 1);
  // The match minds case and word limits: Gain at 0 differs in case, so gain at 5 is the first
  // hit. Gai occurs only inside longer words and gives 0.
  EXPECT_EQ(rich.GetSelection().selectionStart(), 5);
  EXPECT_EQ(rich.GetSelection().selectedText(), "gain");
  QTextCursor probe(rich.document());
  // charFormat describes the character before the cursor, so position 6 reads the one at index 5
  // and position 1 the one at index 0.
  probe.setPosition(6);
  EXPECT_EQ(probe.charFormat().foreground().color(), QColor(0xFF, 0, 0));
  probe.setPosition(1);
  EXPECT_NE(probe.charFormat().foreground().color(), QColor(0xFF, 0, 0));
  const QString missing = "Gai";
  EXPECT_EQ(rich.SetStrChangeColor(&missing, 0x0000FF), 0);
  EXPECT_EQ(rich.SetStrChangeColor(nullptr, 0), 0);
  EXPECT_EQ(rich.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(rich.Compare(text), 0);
}

TEST(SmallControls, ComboDropWidthGrowsButNeverShrinks) {
  CKYR2CComboBox combo;
  combo.resize(80, 22);
  combo.addItems({"a", "b"});
  // The width already set on the view is the floor; only the 80 wide letters added later push the
  // result beyond it.
  combo.view()->setMinimumWidth(300);
  EXPECT_EQ(combo.MeasureDropWidth(), 300);
  combo.addItem(QString(80, u'W'));
  EXPECT_GT(combo.MeasureDropWidth(), 300);
}

TEST(SmallControls, Picture) {
  Parent parent(0x6C05);
  parent.resize(360, 170);
  auto* edit = new CColorEdit(&parent);
  edit->setGeometry(10, 10, 150, 24);
  edit->setText("1500.0");
  edit->SetBkColor(0xC0FFFF);
  edit->SetTextColor(0x0000C0);
  auto* label = new CColorStatic(&parent);
  label->setGeometry(170, 10, 170, 24);
  label->setText("<b>not bold</b>");
  label->SetBkColor(0xFFE0C0);
  auto* combo = new CKYR2CComboBox(&parent);
  combo->setGeometry(10, 44, 150, 24);
  combo->addItems({"Time curve", "Circle"});
  auto* swatch = new CKYR2ColorButton(&parent);
  swatch->setGeometry(170, 44, 40, 24);
  auto* split = new CKYR2CSplitButton("Curves", &parent);
  split->setGeometry(220, 44, 90, 26);
  auto* tool = new CKYR2ToolButton(&parent);
  tool->setGeometry(320, 44, 30, 26);
  tool->SetImage(13005, 462);
  tool->SetEnable(1);
  auto* rich = new CKYR2RichEditCtrl(&parent);
  rich->setGeometry(10, 78, 340, 80);
  const QString text = "Velocity loop gain 150 adjusted\nNotch filter 1 at 820 Hz";
  rich->SetWindowTextW(&text);
  const QString word = "adjusted";
  rich->SetStrChangeColor(&word, 0x0000FF);
  parent.show();
  // The picture is of the parent, so the children's geometry gives its pixels directly, with no
  // mapping.
  const QImage image = SaveScreenshot(parent, "small_controls");
  EXPECT_EQ(image.pixelColor(swatch->geometry().center()), QColor(0, 0, 0xFF));  // blue by default
  EXPECT_EQ(image.pixelColor(edit->geometry().topLeft() + QPoint(4, 4)), QColor(0xFF, 0xFF, 0xC0));
}

}  // namespace
