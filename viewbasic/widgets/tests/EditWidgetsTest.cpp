// The validated edit and the masked edit on screen (offscreen): keys typed
// one by one, the parent's messages, the masked edit's clipboard and mouse,
// leaving the edits; commo_edit.png, masked_edit.png and
// masked_edit_paste.png show them.

#include "KYR2CommoEdit.h"
#include "KYR2MaskedEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QtTest/QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ControlTestParent.h"
#include "ValueTypes.h"
#include "langtest/GuiTestApp.h"

namespace {

using controltest::Parent;
using langtest::SaveScreenshot;

// Gives each test a parent that records messages and a second line edit, other, that exists to
// take the focus. A test adds its own edit under the parent, types or clicks into it, and compares
// the text with the messages received; Leave then makes the edit lose the focus, which sets off
// its checks on leaving. The parent is declared before other because other is constructed with its
// address. Edits are made with new and owned by the parent, so Qt deletes them with it.
struct EditFixture : testing::Test {
  Parent parent{0x6C02};
  QLineEdit* other = new QLineEdit(&parent);
  void SetUp() override {
    other->setGeometry(10, 100, 100, 24);
    parent.show();
    // Qt gives the focus to a widget in the active window only, so without this the setFocus calls
    // of the tests would not take effect.
    QApplication::setActiveWindow(&parent);
  }
  void Leave() {
    other->setFocus();
    // Lets work that was posted while the focus moved finish before the caller checks anything.
    QApplication::processEvents();
  }
};

TEST_F(EditFixture, RangeEditTakes250KeyByKeyAndReportsChanges) {
  auto* edit = new CKYR2CommoEdit(&parent);
  edit->setGeometry(10, 10, 120, 24);
  edit->SetValueType(VALUE_TYPE_RANGE);
  edit->SetValueRange(5, 250);
  edit->show();
  edit->setFocus();
  QTest::keyClicks(edit, "250");
  EXPECT_EQ(edit->text(), "250");
  // One message for each accepted key: 2, 25, 250. The 2 is below the lower limit of 5 and is
  // still taken, because more digits can bring it into the range.
  EXPECT_EQ(parent.Count(WM_EDIT_CHANGED), 3);
  // 2501 is above 250 and no further digit could bring it back, so the key is refused.
  QTest::keyClick(edit, Qt::Key_1);
  EXPECT_EQ(edit->text(), "250");
  EXPECT_EQ(edit->IsEditValueValid(), 1);
  SaveScreenshot(*edit, "commo_edit");
  QString left;
  parent.handlers[WM_SET_CONTENT] = [&left](platform::Message& m) {
    // wParam carries a pointer to the text; the handler copies the string while the message is
    // being handled.
    left = *controlmsg::Ptr<const QString>(m.wParam);
    return std::intptr_t{0};
  };
  Leave();
  EXPECT_EQ(left, "250");
  edit->setFocus();
  // The text goes from 250 over 25 to 2. 25 lies in the range and becomes the last valid text, 2
  // does not; leaving therefore restores 25 before the parent is told.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "2");  // can still become valid
  EXPECT_EQ(edit->IsEditValueValid(), 0);
  Leave();
  EXPECT_EQ(left, "25");  // the last valid text came back first
  EXPECT_EQ(edit->text(), "25");
}

TEST_F(EditFixture, PercentEditShowsOneTenTen) {
  auto* edit = new CKYR2CommoEdit(&parent);
  edit->SetValueType(VALUE_TYPE_PERCENT_INT);
  edit->show();
  edit->setFocus();
  QStringList shown;
  // The text is noted after each key: 1, then 10, then still 10, because 101 is more than a
  // hundred percent.
  for (const char* key : {"1", "0", "1"}) {
    QTest::keyClicks(edit, key);
    shown << edit->text();
  }
  EXPECT_EQ(shown, (QStringList{"1", "10", "10"}));
  // A pasted text that cannot become valid is undone with its selection.
  edit->selectAll();
  edit->insert("abc");
  EXPECT_EQ(edit->text(), "10");
}

TEST_F(EditFixture, MaskedTimeTakesDigitsAroundTheSeparator) {
  auto* edit = new CKYR2MaskedEdit(QString(), &parent);
  edit->SetPromptSymbol(u'_');
  edit->SetMask("##:##");
  edit->setGeometry(10, 10, 120, 24);
  edit->show();
  edit->setFocus();
  // Position 2 of ##:## is the separator. Its character is read from the model, so the test does
  // not presume which one the mask puts there.
  const QChar separator = edit->Model().Positions()[2].m_chValue;
  EXPECT_EQ(edit->text(), QString("__") + separator + "__");
  // The digits land at positions 0, 1, 3 and 4; the caret passes the separator by itself and
  // without a beep.
  QTest::keyClicks(edit, "1234");
  EXPECT_EQ(edit->text(), QString("12") + separator + "34");
  EXPECT_EQ(edit->Beeps(), 0);
  SaveScreenshot(*edit, "masked_edit");
}

TEST_F(EditFixture, MaskedUpperCaseAndABeepForAMinus) {
  auto* edit = new CKYR2MaskedEdit("UUUUUUU", &parent);
  // Set after the mask came in through the constructor, and the free places must still show the
  // new prompt.
  edit->SetPromptSymbol(u'_');
  edit->show();
  edit->setFocus();
  edit->setCursorPosition(0);
  QTest::keyClicks(edit, "abc");
  EXPECT_EQ(edit->text(), "ABC____");
  QTest::keyClick(edit, Qt::Key_Minus);
  EXPECT_EQ(edit->Beeps(), 1);
  EXPECT_EQ(edit->text(), "ABC____");
  // The clipboard keys do nothing.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "ABC____");
  EXPECT_TRUE(edit->selectedText().isEmpty());
  // A text set by the program passes the mask as well: xy turns to upper case, replaces ABC, and
  // the other five places show the prompt.
  edit->SetWindowText("xy");
  EXPECT_EQ(edit->text(), "XY_____");
}

// The edit notifications the parent got since `from`, as their codes.
std::vector<std::uint32_t> EditCodes(const Parent& parent, std::size_t from, std::uintptr_t id, QWidget* edit) {
  std::vector<std::uint32_t> codes;
  for (std::size_t i = from; i < parent.got.size(); ++i) {
    const controltest::Received& r = parent.got[i];
    if (r.number != WM_COMMAND) continue;
    // WM_COMMAND packs two values into wParam: the low 16 bits are the control's id, the high 16
    // bits the notification code. The checks here also mean that a message from another control
    // fails the test instead of being left out.
    EXPECT_EQ(r.wParam & 0xFFFF, id);
    EXPECT_EQ(r.lParam, controlmsg::L(edit));
    codes.push_back(static_cast<std::uint32_t>(r.wParam >> 16));
  }
  return codes;
}

TEST_F(EditFixture, MaskedClipboardWorksWithinTheMaskAndTellsEachChange) {
  auto* edit = new CKYR2MaskedEdit(QString(), &parent);
  // Set before the first key, since EditCodes compares the id of every command message.
  edit->SetControlId(0x41);
  edit->SetPromptSymbol(u'_');
  edit->SetMask("##:##");
  edit->setGeometry(10, 10, 120, 24);
  edit->show();
  edit->setFocus();
  const QChar sep = edit->Model().Positions()[2].m_chValue;
  // One operation tells one pair, however many places of the mask it changes.
  const std::vector<std::uint32_t> once{EN_UPDATE, EN_CHANGE};
  std::size_t from = parent.got.size();
  QTest::keyClicks(edit, "1234");
  EXPECT_EQ(EditCodes(parent, from, 0x41, edit), (std::vector<std::uint32_t>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                                                            EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));

  QClipboard* clipboard = QGuiApplication::clipboard();
  // Selects positions 3 and 4, the digits 34 behind the separator.
  edit->setSelection(3, 2);
  from = parent.got.size();
  edit->OnCut();
  EXPECT_EQ(edit->text(), QString("12") + sep + "__");
  EXPECT_EQ(clipboard->text(), "34");
  EXPECT_EQ(edit->cursorPosition(), 3);
  EXPECT_EQ(EditCodes(parent, from, 0x41, edit), once);

  // Pasted at position 3: 5 goes there, a is refused with a beep, and 6 goes to position 4. The
  // refused character does not stop the rest.
  clipboard->setText("5a6");
  from = parent.got.size();
  edit->OnPaste();
  EXPECT_EQ(edit->text(), QString("12") + sep + "56");
  // The input data leaves the separator out, while a copied selection, checked below, includes it.
  EXPECT_EQ(edit->GetInputData(), "1256");
  EXPECT_EQ(edit->Beeps(), 1);  // the a
  EXPECT_EQ(EditCodes(parent, from, 0x41, edit), once);
  SaveScreenshot(*edit, "masked_edit_paste");
  edit->setSelection(0, 5);
  edit->OnCopy();
  EXPECT_EQ(clipboard->text(), QString("12") + sep + "56");

  // Clear leaves the clipboard alone; the clipboard keys stay discarded.
  clipboard->setText("keep");
  // Clearing the first two places pulls the later digits forward over the separator, so 56 moves
  // from the back to the front.
  edit->setSelection(0, 2);
  edit->OnClear();
  EXPECT_EQ(edit->text(), QString("56") + sep + "__");
  EXPECT_EQ(clipboard->text(), "keep");
  clipboard->setText("99");
  edit->setCursorPosition(3);
  from = parent.got.size();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QString("56") + sep + "__");
  // A key the plain edit would edit with (here one of several characters)
  // would pass the mask by: refused, untold.
  edit->setCursorPosition(3);
  // A single key press that carries the text 78, which a plain line edit would insert as it is.
  QKeyEvent several(QEvent::KeyPress, 0, Qt::NoModifier, "78");
  QApplication::sendEvent(edit, &several);
  EXPECT_EQ(edit->text(), QString("56") + sep + "__");
  EXPECT_EQ(edit->GetInputData(), "56__");
  // Beeps counts from the edit's creation: one for the pasted a and one more since.
  EXPECT_EQ(edit->Beeps(), 2);
  QTest::keyClick(edit, Qt::Key_X);  // refused: nothing changes
  // The range starts before Ctrl+V, so it covers the three refused inputs together.
  EXPECT_TRUE(EditCodes(parent, from, 0x41, edit).empty());

  // A text set from outside: EN_UPDATE, no EN_CHANGE.
  edit->SetWindowText("0815");
  EXPECT_EQ(edit->text(), QString("08") + sep + "15");
  EXPECT_EQ(EditCodes(parent, from, 0x41, edit), std::vector<std::uint32_t>{EN_UPDATE});
  edit->setText("7");
  EXPECT_EQ(edit->text(), QString("7_") + sep + "__");
  EXPECT_EQ(edit->GetInputData(), "7___");
  // The start index has not moved since the refused keys, so this list holds the message of
  // SetWindowText and that of setText.
  EXPECT_EQ(EditCodes(parent, from, 0x41, edit), (std::vector<std::uint32_t>{EN_UPDATE, EN_UPDATE}));
  edit->EmptyData(0);  // the mask goes with its text
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_TRUE(edit->GetMask().isEmpty());

  // Without a mask: a plain edit, every change told.
  auto* plain = new CKYR2MaskedEdit(QString(), &parent);
  plain->SetControlId(0x42);
  plain->show();
  plain->setFocus();
  // Taken after the focus moved, so that messages of that move do not count.
  from = parent.got.size();
  QTest::keyClicks(plain, "ab");
  EXPECT_EQ(EditCodes(parent, from, 0x42, plain), (std::vector<std::uint32_t>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  plain->selectAll();
  plain->OnCut();
  EXPECT_EQ(clipboard->text(), "ab");
  EXPECT_TRUE(plain->text().isEmpty());
}

TEST_F(EditFixture, MaskedMouseSelectsNoFurtherThanTheText) {
  auto* edit = new CKYR2MaskedEdit("####", &parent);  // a blank prompt: "12  "
  edit->setGeometry(10, 10, 160, 24);
  edit->show();
  edit->setFocus();
  edit->SetInputData("12");
  ASSERT_EQ(edit->text(), "12  ");
  // Left lies in the first character and right far behind the text, near the end of the 160 pixel
  // wide edit.
  const QPoint left(3, 12), right(150, 12);
  QTest::mousePress(edit, Qt::LeftButton, {}, left);
  QMouseEvent drag(QEvent::MouseMove, QPointF(right), edit->mapToGlobal(QPointF(right)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(edit, &drag);
  // The blanks of the prompt are real characters of the text, so the edit itself must hold the
  // selection back at position 2.
  EXPECT_EQ(edit->selectedText(), "12");
  QTest::mouseRelease(edit, Qt::LeftButton, {}, right);
  QTest::mouseDClick(edit, Qt::LeftButton, {}, right);
  EXPECT_LE(edit->cursorPosition(), 2);
  EXPECT_LE(edit->selectionEnd(), 2);
  QTest::mouseClick(edit, Qt::LeftButton, {}, right);
  EXPECT_EQ(edit->cursorPosition(), 2);
  // Where the platform has a mouse selection, a plain line edit pastes it on a middle click; the
  // text here must stay.
  QTest::mouseClick(edit, Qt::MiddleButton, {}, left);
  EXPECT_EQ(edit->text(), "12  ");
}

TEST_F(EditFixture, MaskedParentRefusingKeepsTheFocus) {
  auto* edit = new CKYR2MaskedEdit("####", &parent);
  edit->setGeometry(10, 10, 120, 24);
  edit->show();
  int caret = 99;
  parent.handlers[WM_NOTIFY] = [&caret](platform::Message& m) {
    auto* notify = controlmsg::Ptr<_stMaskValidateNotify>(static_cast<std::uintptr_t>(m.lParam));
    EXPECT_EQ(notify->hdr.code, NM_MASKEDIT_VALIDATE);
    // The parent answers through the structure it was sent: nAllow of 0 refuses the leaving, and
    // nCaretPos says where the caret should go.
    notify->nAllow = 0;
    notify->nCaretPos = caret;  // far outside the mask: clamped
    return std::intptr_t{0};
  };
  edit->setFocus();
  QApplication::processEvents();
  // The focus goes to other at first; the refusal brings it back, with one beep and the caret at 4
  // at most.
  Leave();
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->Beeps(), 1);
  EXPECT_LE(edit->cursorPosition(), 4);
  // Without the handler nothing sets nAllow to 0, so the same Leave now succeeds.
  parent.handlers.erase(WM_NOTIFY);
  Leave();
  EXPECT_TRUE(other->hasFocus());
}

}  // namespace
