// The frame's messages across threads: without a frame every Send gives 0;
// a worker's Send waits for the GUI thread, also while a modal waiting
// dialog runs; posts arrive in order; message boxes are plain text.

#include "FrameFakes.h"
#include "FrameMessageBoxes.h"
#include "KYR2ViewWaitingDlg.h"
#include "MainFrameProtocol.h"
#include "langtest/GuiTestApp.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Drives a CMainFrameProtocol from worker threads while the test's own thread plays the GUI
// thread. Once a frame is created, a worker's Send is answered only while the GUI thread runs
// events, so each of those tests pumps first, by a modal dialog or processEvents, and joins the
// worker afterwards. The fakes record the calls the frame makes, and the tests compare those
// records in order.
LANGTEST_QT_APPLICATION();

namespace {

// Both headers define this number, and the build stops if the two drift apart.
static_assert(framesent::WM_ADJUST_THREAD_END == WM_ADJUST_THREAD_END);

// Differs from IDOK, so a dialog ended by the watchdog fails the caller's check of the result.
constexpr int kWatchdogResult = -1;

// Runs the dialog modally; a watchdog ends a loop nothing else ended, so
// that a lost end or a deadlocked worker fails the test instead of hanging it.
int RunModal(CKYR2ViewWaitingDlg& dialog) {
  // The dialog is the timer's context object, so a dialog destroyed within the 30 seconds cancels
  // the timer and the captured reference is not used afterwards.
  QTimer::singleShot(30000, &dialog, [&] { dialog.EndDialog(kWatchdogResult); });
  return dialog.DoModal();
}

TEST(MainFrameRouting, WithoutAFrameEverySendGivesZero) {
  auto everySendIsZero = [](const char* when) {
    std::atomic<int> nonZero{0};
    std::thread worker([&] {
      for (const auto& row : kMainFrameMessages) {
        if (!row.posted && platform::SendToMainWindow(row.number) != 0) ++nonZero;
      }
    });
    // The GUI thread joins without running events, so this returns only because a Send with no
    // frame comes back at once instead of waiting.
    worker.join();
    for (const auto& row : kMainFrameMessages) {
      if (!row.posted) {
        EXPECT_EQ(platform::SendToMainWindow(row.number), 0) << when << " " << row.name;
      }
    }
    EXPECT_EQ(nonZero, 0) << when;
    EXPECT_EQ(mainframe::GetAdjustLevel(2), 0) << when;
    // Qt compares a null and an empty QString as equal, so either passes.
    EXPECT_EQ(mainframe::ReadConfig(QStringLiteral("A"), QStringLiteral("B")), QString()) << when;
    EXPECT_FALSE(mainframe::AddDataNode(5, QStringLiteral("X")).has_value()) << when;
  };
  everySendIsZero("before any frame");
  {
    CMainFrameProtocol frame({});
    everySendIsZero("built, not created");
    ASSERT_TRUE(frame.OnCreate());
    EXPECT_EQ(mainframe::GetAdjustLevel(2), 3) << "created: it answers";
    frame.OnDestroy();
    everySendIsZero("destroyed");
    // Created again and not destroyed by hand, so that leaving the scope tests the destructor on a
    // live frame.
    ASSERT_TRUE(frame.OnCreate());
  }
  everySendIsZero("after its destruction");
}

TEST(MainFrameRouting, AWorkerSendsAThousandTimesWhileTheWaitingDialogIsModal) {
  frametest::FakePrompts prompts;
  frametest::FakeWindows windows;
  CMainFrameProtocol::Parts parts;
  parts.prompts = &prompts;
  parts.windows = &windows;
  CMainFrameProtocol frame(parts);
  ASSERT_TRUE(frame.OnCreate());
  CKYR2ViewWaitingDlg dialog;
  frame.SetWaitingDialog(dialog.GetWindowId());
  std::atomic<int> answers{0};
  std::thread worker([&] {
    for (int i = 0; i < 1000; ++i) answers += mainframe::GetAdjustLevel(2) == 3 ? 1 : 0;
    mainframe::MessageBox(QStringLiteral("done"), kMbIconInformation);
    // Has to be the worker's last message: once the modal loop ends, the GUI thread sits in join
    // and would serve no further Send.
    mainframe::ShowWorkerMessage(QString(), 0);  // ends the wait
  });
  const int result = RunModal(dialog);
  worker.join();
  EXPECT_EQ(result, IDOK) << "the worker's last message ended the modal loop";
  EXPECT_EQ(answers, 1000);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_TRUE(prompts.shown[0].onGuiThread);
  EXPECT_EQ(windows.calls, std::vector<std::string>{"hide waiting"});
}

TEST(MainFrameRouting, PostsArriveInOrder) {
  frametest::FakeWindows windows;
  CMainFrameProtocol::Parts parts;
  parts.windows = &windows;
  CMainFrameProtocol frame(parts);
  ASSERT_TRUE(frame.OnCreate());
  const std::uint32_t cycle[] = {WM_RELAYOUT, WM_ACTIVE_WINDOW_CHANGED, WM_RESET_MDI_TABS};
  // Paired with cycle by index: post 4 gives 4 % 3 = 1, WM_ACTIVE_WINDOW_CHANGED, recorded as
  // "param pane for active".
  const char* const calls[] = {"relayout", "param pane for active", "tabs"};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) platform::PostToMainWindow(cycle[i % 3]);
    // A Send from the same thread runs after every post before it.
    platform::SendToMainWindow(WM_COPY_GRAPH_IMAGE);
    // Set after the Send has returned, so the loop below ends with all 300 posts and the copy
    // recorded, 301 calls.
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  ASSERT_EQ(windows.calls.size(), 301u);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(windows.calls[i], calls[i % 3]) << "post " << i;
  EXPECT_EQ(windows.calls.back(), "copy");
}

TEST(MainFrameRouting, CloseOfTheActiveChildIsPostedWithItsFrame) {
  frametest::FakeWindows windows;
  CMainFrameProtocol::Parts parts;
  parts.windows = &windows;
  CMainFrameProtocol frame(parts);
  ASSERT_TRUE(frame.OnCreate());
  // The 0x44 here is the 68 in the expected "close 68".
  frame.ActiveChildRecord = GraphWindowRecord{0, 1, 1, 0x44, 0, 0, 0};
  EXPECT_EQ(platform::SendToMainWindow(WM_CLOSE_ACTIVE_CHILD), 0);
  EXPECT_TRUE(windows.calls.empty()) << "runs later";
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.calls, std::vector<std::string>{"close 68"});
  // Zero means a graph is busy: the second close is dropped, and the count stays at the one call
  // from before.
  frame.GraphIdle = 0;
  platform::SendToMainWindow(WM_CLOSE_ACTIVE_CHILD);
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.calls.size(), 1u) << "the graph is busy";
}

TEST(MainFrameRouting, MessageBoxShowsMarkupAsPlainText) {
  CFrameMessageBoxes boxes;
  CMainFrameProtocol::Parts parts;
  parts.prompts = &boxes;
  CMainFrameProtocol frame(parts);
  ASSERT_TRUE(frame.OnCreate());
  Qt::TextFormat format = Qt::AutoText;
  QString shown;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Copies what it needs while the box exists. The zero timer accepts the box from the event loop,
  // after this hook has returned, which lets the worker's call finish.
  boxes.onShow = [&](QMessageBox& box) {
    format = box.textFormat();
    shown = box.text();
    icon = box.icon();
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
  };
  std::thread worker([] { mainframe::MessageBox(QStringLiteral("<a href='x'>link</a>"), kMbIconWarning); });
  while (shown.isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, QStringLiteral("<a href='x'>link</a>"));
  EXPECT_EQ(icon, QMessageBox::Warning);
}

}  // namespace
