// The validated edit and the masked edit on screen (offscreen): keys typed
// one by one, the parent's messages, leaving the edits; commo_edit.png and
// masked_edit.png show them.

#include "KYR2CommoEdit.h"
#include "KYR2MaskedEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QtTest/QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ControlTestParent.h"
#include "ValueTypes.h"
#include "langtest/GuiTestApp.h"

namespace {

using controltest::Parent;
using langtest::SaveScreenshot;

struct EditFixture : testing::Test {
  Parent parent{0x6C02};
  QLineEdit* other = new QLineEdit(&parent);
  void SetUp() override {
    other->setGeometry(10, 100, 100, 24);
    parent.show();
    QApplication::setActiveWindow(&parent);
  }
  void Leave() {
    other->setFocus();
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
  EXPECT_EQ(parent.Count(WM_EDIT_CHANGED), 3);
  QTest::keyClick(edit, Qt::Key_1);
  EXPECT_EQ(edit->text(), "250");
  EXPECT_EQ(edit->IsEditValueValid(), 1);
  SaveScreenshot(*edit, "commo_edit");
  QString left;
  parent.handlers[WM_SET_CONTENT] = [&left](platform::Message& m) {
    left = *controlmsg::Ptr<const QString>(m.wParam);
    return std::intptr_t{0};
  };
  Leave();
  EXPECT_EQ(left, "250");
  edit->setFocus();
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
  const QChar separator = edit->Model().Positions()[2].m_chValue;
  EXPECT_EQ(edit->text(), QString("__") + separator + "__");
  QTest::keyClicks(edit, "1234");
  EXPECT_EQ(edit->text(), QString("12") + separator + "34");
  EXPECT_EQ(edit->Beeps(), 0);
  SaveScreenshot(*edit, "masked_edit");
}

TEST_F(EditFixture, MaskedUpperCaseAndABeepForAMinus) {
  auto* edit = new CKYR2MaskedEdit("UUUUUUU", &parent);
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
  edit->SetWindowText("xy");
  EXPECT_EQ(edit->text(), "XY_____");
}

TEST_F(EditFixture, MaskedParentRefusingKeepsTheFocus) {
  auto* edit = new CKYR2MaskedEdit("####", &parent);
  edit->setGeometry(10, 10, 120, 24);
  edit->show();
  int caret = 99;
  parent.handlers[WM_NOTIFY] = [&caret](platform::Message& m) {
    auto* notify = controlmsg::Ptr<_stMaskValidateNotify>(static_cast<std::uintptr_t>(m.lParam));
    EXPECT_EQ(notify->hdr.code, NM_MASKEDIT_VALIDATE);
    notify->nAllow = 0;
    notify->nCaretPos = caret;  // far outside the mask: clamped
    return std::intptr_t{0};
  };
  edit->setFocus();
  QApplication::processEvents();
  Leave();
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->Beeps(), 1);
  EXPECT_LE(edit->cursorPosition(), 4);
  parent.handlers.erase(WM_NOTIFY);
  Leave();
  EXPECT_TRUE(other->hasFocus());
}

}  // namespace
