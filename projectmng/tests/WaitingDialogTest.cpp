// The waiting dialog: ended by WM_ADJUST_THREAD_END from a worker, also one
// that ends before the window exists; not closed by the user; the
// animation's frames and text.

#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "KYR2ViewWaitingDlg.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"
#include "platform/message_router.h"

LANGTEST_QT_APPLICATION();

namespace {

constexpr int kWatchdogResult = -1;

// Runs `step` inside the modal loop; a watchdog ends a loop nothing else
// ended, so that a lost end fails the test instead of hanging it.
int RunModal(CKYR2ViewWaitingDlg& dialog, const std::function<void()>& step = {}) {
  if (step) QTimer::singleShot(0, &dialog, step);
  QTimer::singleShot(5000, &dialog, [&] { dialog.EndDialog(kWatchdogResult); });
  return dialog.DoModal();
}

// Serves the GUI thread's events until the worker has finished.
void ServeUntilDone(std::thread& worker, const std::atomic<bool>& done) {
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
}

TEST(WaitingDialog, EndBeforeTheShowEndsTheNextDoModalAtOnce) {
  struct Case {
    const char* how;
    bool post;
  };
  for (const Case c : {Case{"sent", false}, Case{"posted", true}}) {
    CKYR2ViewWaitingDlg dialog;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      if (c.post) {
        platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END, 7);
      } else {
        platform::Send(dialog.GetWindowId(), WM_ADJUST_THREAD_END, 1, 2);
      }
      done = true;
    });
    ServeUntilDone(worker, done);
    QCoreApplication::processEvents();  // a posted end is delivered now
    bool shown = false;
    EXPECT_EQ(RunModal(dialog, [&] { shown = true; }), IDOK) << c.how;
    EXPECT_FALSE(shown) << c.how << ": no modal loop ran";
    EXPECT_FALSE(dialog.isVisible()) << c.how;
    // The kept end is used up: the next showing waits for an end of its own.
    EXPECT_EQ(RunModal(dialog, [&] { platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END); }), IDOK);
  }
}

TEST(WaitingDialog, WorkerEndsItAfterAThousandOtherMessages) {
  CKYR2ViewWaitingDlg dialog;
  dialog.m_nTextID = 17500;
  std::atomic<int> answered{0};
  std::atomic<bool> done{false};
  // Started before DoModal, as owners do; its Sends wait for the modal loop.
  std::thread worker([&] {
    for (int i = 0; i < 1000; ++i) {
      if (i % 2 == 0) {
        answered += platform::Send(dialog.GetWindowId(), 0x4D4, static_cast<std::uintptr_t>(i)) == 0;
      } else {
        platform::Post(dialog.GetWindowId(), 0x4D7, static_cast<std::uintptr_t>(i));
      }
    }
    platform::Send(dialog.GetWindowId(), WM_ADJUST_THREAD_END);
    done = true;
  });
  EXPECT_EQ(RunModal(dialog), IDOK);
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(answered, 500);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(WaitingDialog, EnterEscAndCloseDoNothing) {
  CKYR2ViewWaitingDlg dialog;
  bool stillOpen = false;
  const int result = RunModal(dialog, [&] {
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    stillOpen = dialog.isVisible() && dialog.IsModalLoopRunning();
    platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, IDOK);
}

TEST(WaitingDialog, TwelveTicksComeBackToTheFrameAndTheFrameIsKept) {
  CKYR2ViewWaitingDlg dialog;
  ASSERT_EQ(dialog.GetImageList().size(), CKYR2ViewWaitingDlg::kFrameCount);
  EXPECT_EQ(dialog.GetCurFrame(), 0);
  RunModal(dialog, [&] {
    for (int tick = 0; tick < 5; ++tick) dialog.OnTimer(1);
    platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END);
  });
  EXPECT_EQ(dialog.GetCurFrame(), 5);
  int atStart = -1;
  int highest = 0;
  RunModal(dialog, [&] {
    atStart = dialog.GetCurFrame();
    for (int tick = 0; tick < 12; ++tick) {
      dialog.OnTimer(1);
      highest = std::max(highest, dialog.GetCurFrame());
    }
    dialog.OnTimer(2);  // another timer leaves the frame alone
    platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END);
  });
  EXPECT_EQ(atStart, 5) << "a new showing starts where the last one stopped";
  EXPECT_EQ(dialog.GetCurFrame(), 5);
  EXPECT_EQ(highest, 11);
}

TEST(WaitingDialog, TextOfTheNumberOrNone) {
  struct Case {
    unsigned int textId;
    QString text;
  };
  const Case cases[] = {
      {0, QString()},
      {17500, QString::fromStdString(lang::LoadString(17500))},
      {64999, QString()},  // a number the library lacks
  };
  for (const Case& c : cases) {
    CKYR2ViewWaitingDlg dialog;
    dialog.m_nTextID = c.textId;
    QString shown = QStringLiteral("unset");
    RunModal(dialog, [&] {
      shown = qobject_cast<QLabel*>(dialog.GetDlgItem(17727))->text();
      platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END);
    });
    EXPECT_EQ(shown, c.text) << c.textId;
  }
}

// The texts the dialog is shown with fit below the animation; one that
// wraps to two lines makes the dialog taller, one line keeps the template's
// height.
TEST(WaitingDialog, ShownTextsFitTheDialog) {
  for (unsigned int textId : {17726u, 16918u, 14149u, 14153u, 14163u, 62002u}) {
    SCOPED_TRACE(textId);
    CKYR2ViewWaitingDlg dialog;
    dialog.m_nTextID = textId;
    const int templateHeight = dialog.height();
    RunModal(dialog, [&] {
      auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(17727));
      ASSERT_NE(label, nullptr);
      EXPECT_FALSE(label->text().isEmpty());
      EXPECT_LE(label->heightForWidth(label->width()), label->height());
      EXPECT_LE(label->geometry().bottom(), dialog.height());
      EXPECT_GE(label->geometry().top(), dialog.GetAnimationRect().bottom());
      const bool oneLine = label->heightForWidth(label->width()) <= label->fontMetrics().height();
      EXPECT_EQ(dialog.height() == templateHeight, oneLine);
      if (textId == 14149) langtest::SaveScreenshot(dialog, "waiting_dialog_two_lines");
      platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END);
    });
  }
}

TEST(WaitingDialog, ScreenshotShowsTheFrameOverTheBackground) {
  CKYR2ViewWaitingDlg dialog;
  dialog.m_nTextID = 17726;
  QImage image;
  RunModal(dialog, [&] {
    for (int tick = 0; tick < 3; ++tick) dialog.OnTimer(1);
    image = langtest::SaveScreenshot(dialog, "waiting_dialog");
    platform::Post(dialog.GetWindowId(), WM_ADJUST_THREAD_END);
  });
  ASSERT_FALSE(image.isNull());
  const QRect area = dialog.GetAnimationRect();
  EXPECT_EQ(area.width(), 48);
  EXPECT_EQ(area.left(), dialog.width() / 2 - 24);
  const QRgb background = dialog.palette().color(QPalette::Window).rgb();
  // The frame's mask pixels (its corner) show the dialog's background, its
  // lit dot (frame 3 lights dot 3, at three o'clock) does not.
  EXPECT_EQ(image.pixel(area.left() + 1, area.top() + 1), background);
  EXPECT_NE(image.pixel(area.left() + 24 + 17, area.top() + 24), background);
}

}  // namespace
