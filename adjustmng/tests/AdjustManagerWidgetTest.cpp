// The manager with its real thread launcher and initialising dialog: the
// worker's close ends the modal dialog even when it comes first, and the
// dialog cannot be closed from the keyboard.

#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "KYR2ViewLogicAdjustWizardInitDlg.h"
#include "KYR2ViewLogicAdjustWizardMng.h"
#include "langtest/GuiTestApp.h"

namespace {

TEST(AdjustManagerWidget, TheInitDialogEndsWhenTheWorkerIsDone) {
  // No core interface and no data manager: the worker has nothing to read
  // and releases at once, likely before the dialog's loop runs.
  for (int round = 0; round < 20; ++round) {
    CKYR2ViewLogicAdjustWizardMng manager(nullptr, nullptr);
    manager.SetShowDialog(10);
    manager.ShowAdjustWizardDlg(3);  // returns: the project is unknown
    EXPECT_TRUE(manager.Model().Latch().IsReleased());
    EXPECT_FALSE(manager.WizardDialog().isVisible());
  }
}

TEST(AdjustManagerWidget, EscapeAndAltF4DoNotCloseTheInitDialog) {
  CKYR2ViewLogicAdjustWizardInitDlg dialog;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(dialog.PreTranslateMessage(&dialog, &escape));
  EXPECT_TRUE(dialog.PreTranslateMessage(&dialog, &altF4));
  EXPECT_FALSE(dialog.PreTranslateMessage(&dialog, &other));
  dialog.show();
  langtest::SaveScreenshot(dialog, "adjust_init");
  EXPECT_EQ(std::string(CKYR2ViewLogicAdjustWizardInitDlg::_GetBaseClass()), "CBaseDialog");
}

}  // namespace
