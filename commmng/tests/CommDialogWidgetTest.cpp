// The connection dialog's widgets offscreen on a fake core interface: the
// picture with a list, and a connect through a real worker thread that
// ends the modal dialog with IDOK while keys are swallowed.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "FakeCommCore.h"
#include "KYR2ViewLogicCommDlg.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

// OpenNC waits until the test lets it go, on the worker's thread.
class HeldCore : public FakeCommCore {
 public:
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> opens{0};
  std::uint32_t OpenNC(const QString&) override {
    ++opens;
    released.wait();
    return 0;
  }
};

void AddControllers(FakeCommCore& core) {
  core.controllers = {Controller("192.168.10.31", "KV5-000311", "ZK5", "C1V0125B"),
                      Controller("127.0.0.1", "KV5-000123", "ZK5", "C1V0123A"),
                      Controller("10.1.0.7", "KV3-000070", "ZK3", "BV0113C2")};
}

TEST(CommDialogWidget, ShowsTheControllersAndSavesAPicture) {
  FakeCommCore core;
  AddControllers(core);
  CKYR2ViewLogicCommDlg dialog;
  dialog.SetCommCore(&core, nullptr);
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  auto* list = static_cast<QTreeWidget*>(dialog.GetDlgItem(CKYR2ViewLogicCommDlg::kIdList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "10.1.0.7");
  EXPECT_EQ(list->topLevelItem(2)->text(3), "KV5-000311");
  // No DefaultAddress: the first row is chosen and its address copied.
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
  auto* address = static_cast<QLineEdit*>(dialog.GetDlgItem(CKYR2ViewLogicCommDlg::kIdAddress));
  EXPECT_EQ(address->text(), "10.1.0.7");
  // A click on another row takes its address.
  list->topLevelItem(1)->setSelected(true);
  list->topLevelItem(0)->setSelected(false);
  EXPECT_EQ(address->text(), "127.0.0.1");
  // The route tab needs the registry value; the route controls are hidden.
  EXPECT_EQ(static_cast<QTabBar*>(dialog.GetDlgItem(CKYR2ViewLogicCommDlg::kIdTab))->count(), 1);
  EXPECT_FALSE(dialog.GetDlgItem(CKYR2ViewLogicCommDlg::kIdRouteAddress)->isVisible());
  EXPECT_TRUE(list->isVisible());

  const QImage image = langtest::SaveScreenshot(dialog, "comm_dialog");
  ASSERT_FALSE(image.isNull());
  // The selected row is drawn in the selection colour.
  const QRect row = list->visualItemRect(list->topLevelItem(1));
  const QPoint probe = list->viewport()->mapTo(&dialog, QPoint(row.left() + 4, row.top() + 3));
  const QColor colour = image.pixelColor(probe * image.devicePixelRatio());
  EXPECT_EQ(colour, QColor(0x31, 0x6a, 0xc5)) << colour.name().toStdString();
}

TEST(CommDialogWidget, ConnectOnAWorkerEndsTheDialogWithOk) {
  HeldCore core;
  AddControllers(core);
  core.openInfo = Controller("127.0.0.1", "KV5-000123");
  CKYR2ViewLogicCommDlg dialog;
  dialog.SetCommCore(&core, nullptr);
  bool swallowed = false, enabledWhileBusy = true, secondStarted = true;
  QTimer::singleShot(0, &dialog, [&] {
    auto* list = static_cast<QTreeWidget*>(dialog.GetDlgItem(CKYR2ViewLogicCommDlg::kIdList));
    list->topLevelItem(1)->setSelected(true);  // 127.0.0.1
    static_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
    // Busy at once, before the worker has got past its first call.
    enabledWhileBusy = dialog.GetDlgItem(IDOK)->isEnabled();
    secondStarted = dialog.Model().OnBnClickedButtonTestip();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    swallowed = dialog.PreTranslateMessage(&dialog, &escape);
    dialog.close();  // the close box while busy
    core.release.set_value();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(enabledWhileBusy);
  EXPECT_FALSE(secondStarted);
  EXPECT_TRUE(swallowed);
  EXPECT_EQ(core.opens.load(), 1);
  std::unique_ptr<_stNcSysInfo> record;
  EXPECT_EQ(dialog.GetSelNCInfo(record), 0u);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->NCSN, "KV5-000123");
  EXPECT_EQ(record->NCIP, "127.0.0.1");
}

TEST(CommDialogWidget, PcCardEndsTheWaitingDialogWhenTheWorkIsFaster) {
  FakeCommCore core;
  core.openInfo = Controller("PCI0", "KV5-PC");
  CKYR2ViewLogicCommDlg dialog;
  dialog.SetCommCore(&core, nullptr);
  std::unique_ptr<_stNcSysInfo> record;
  EXPECT_EQ(dialog.GetPCI0NCInfo(record), 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->NCSN, "KV5-PC");
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
