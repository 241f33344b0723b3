// The dialog base: templates by number, the main font on every control,
// the ways a modal dialog ends, the first look at input events and the
// message of an invalid entry.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lang/BaseDialog.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// Runs `step` once the modal loop of the next DoModal runs; a watchdog ends
// a loop that `step` failed to end, so that a fault fails instead of hanging.
int RunModal(CBaseDialog& dialog, const std::function<void()>& step) {
  QTimer::singleShot(0, &dialog, step);
  QTimer::singleShot(5000, &dialog, [&] { dialog.EndDialog(-1); });
  return dialog.DoModal();
}

struct TemplateCase {
  unsigned int number;
  unsigned int caption;  // 0: no caption
  std::vector<unsigned int> controls;
};

const TemplateCase kTemplateCases[] = {
    {17726, 17726, {17727}},  // waiting dialog
    {17498, 17498, {17499}},  // drawing-in-progress dialog
    {17107, 0, {}},           // graph window: its class makes its control
    {17108, 0, {}},           // graph container: its class makes its controls
    {4711, 0, {}},            // a number the library lacks: an empty dialog
};

TEST(BaseDialog, TemplatesBuildTheirControlsUnderTheirNumbers) {
  for (const TemplateCase& c : kTemplateCases) {
    CBaseDialog dialog(c.number);
    EXPECT_EQ(dialog.GetTemplateID(), c.number);
    EXPECT_EQ(dialog.windowTitle(), c.caption != 0 ? Text(c.caption) : QString()) << c.number;
    for (unsigned int id : c.controls) EXPECT_NE(dialog.GetDlgItem(id), nullptr) << c.number << " " << id;
    EXPECT_EQ(dialog.GetDlgItem(1), nullptr) << c.number;
    if (c.controls.empty()) {
      EXPECT_TRUE(dialog.findChildren<QWidget*>().isEmpty()) << c.number;
    }
  }
  CBaseDialog none;
  EXPECT_EQ(none.GetTemplateID(), 0u);
  EXPECT_TRUE(none.findChildren<QWidget*>().isEmpty());
  EXPECT_NE(none.GetWindowId(), CBaseDialog(17726).GetWindowId());
}

TEST(BaseDialog, TemplateTextsArePlainAndFromTheStringTable) {
  CBaseDialog dialog(17498);
  auto* text = qobject_cast<QLabel*>(dialog.GetDlgItem(17499));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_EQ(text->text(), Text(17499));
  EXPECT_FALSE(text->text().isEmpty());
}

TEST(BaseDialog, InitDialogGivesEveryControlTheMainFont) {
  CFont fonts[5];
  for (int kind = 0; kind < 5; ++kind) fonts[kind].setPixelSize(30 + kind);
  CBaseDialog::InitFont(fonts);
  CBaseDialog dialog(17726);
  dialog.Create();
  EXPECT_EQ(dialog.GetDlgItem(17727)->font().pixelSize(), 30);
  CBaseDialog::InitFont(nullptr);
  ASSERT_NE(CBaseDialog::m_pFontMain, nullptr);
  EXPECT_EQ(CBaseDialog::m_pFontMain[0].pixelSize(), 18);  // the English set again
}

struct EndCase {
  const char* how;
  std::function<void(CBaseDialog&)> end;
  int result;
};

TEST(BaseDialog, ModalDialogEndsWithOkAndCancel) {
  const EndCase cases[] = {
      {"OnOK", [](CBaseDialog& d) { d.OnOK(); }, IDOK},
      {"OnCancel", [](CBaseDialog& d) { d.OnCancel(); }, IDCANCEL},
      {"Enter", [](CBaseDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, IDOK},
      {"Esc", [](CBaseDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
      {"close", [](CBaseDialog& d) { d.close(); }, IDCANCEL},
      {"EndDialog", [](CBaseDialog& d) { d.EndDialog(7); }, 7},
  };
  for (const EndCase& c : cases) {
    CBaseDialog dialog(17498);
    EXPECT_EQ(RunModal(dialog, [&] { c.end(dialog); }), c.result) << c.how;
    EXPECT_FALSE(dialog.isVisible()) << c.how;
    EXPECT_FALSE(dialog.IsModalLoopRunning()) << c.how;
  }
}

TEST(BaseDialog, ModelessDialogHidesOnOkAndCancel) {
  CBaseDialog dialog(17498);
  dialog.Create();
  dialog.show();
  dialog.OnCancel();
  EXPECT_FALSE(dialog.isVisible());
  dialog.show();
  dialog.OnOK();
  EXPECT_FALSE(dialog.isVisible());
}

// Swallows the key presses of its controls and counts the mouse presses.
class FilteringDialog : public CBaseDialog {
 public:
  FilteringDialog() : CBaseDialog(17498) {
    edit = new QLineEdit(this);  // owned by the dialog
    SetDlgItem(1001, edit);
  }
  bool PreTranslateMessage(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) ++mousePresses;
    return target == edit && event->type() == QEvent::KeyPress;
  }
  QLineEdit* edit = nullptr;
  int mousePresses = 0;
};

TEST(BaseDialog, PreTranslateMessageSeesInputBeforeTheControls) {
  FilteringDialog dialog;
  dialog.show();
  QTest::keyClicks(dialog.edit, "abc");
  EXPECT_EQ(dialog.edit->text(), QString());
  QTest::mouseClick(dialog.GetDlgItem(17499), Qt::LeftButton);
  QTest::mouseClick(dialog.edit, Qt::LeftButton);
  EXPECT_EQ(dialog.mousePresses, 2);
}

TEST(BaseDialog, EditErrorShowsTheNumberedMessageAndSelectsTheEdit) {
  FilteringDialog dialog;
  dialog.show();
  dialog.edit->setText("12.5");
  QString shown;
  Qt::TextFormat format = Qt::RichText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    format = box->textFormat();
    box->accept();
  });
  dialog.HandleEditCtrlError(20523, 1001);
  EXPECT_EQ(shown, Text(20523));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(dialog.edit->selectedText(), QString("12.5"));
}

}  // namespace
