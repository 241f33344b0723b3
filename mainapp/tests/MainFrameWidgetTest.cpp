// The main frame on screen (offscreen): its bars and panes, the node
// windows and their limit, Ctrl+W, the first sizes, drops, theme and
// language, and the theme written back at its end.

#include "FrameTexts.h"
#include "KYR2ViewDataMng.h"
#include "FrameWidgetFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Drives a live CMainFrame through its own calls and through Qt events, then reads back what the
// frame holds: its records, docks, toolbars, MDI windows and protocol state. The fixture's app_
// collects the messages shown and the paths opened, so the tests check a result there instead of a
// dialog. Tests that need a frame in its first state drop frame_ and build a new one from a
// CMainFrame::Context, calling OnCreate before anything else. The data manager has to outlive the
// frame, which is given a plain pointer to it.
class MainFrameWidget : public mainapptest::FrameWidgetFixture {};

TEST_F(MainFrameWidget, ShowsItsBarsPanesAndTabbedWindows) {
  Show(1100, 700);
  ASSERT_EQ(OpenNcBasicInfo(1), 1);
  ASSERT_EQ(OpenNcBasicInfo(2), 1);
  Settle();
  EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Kyrolith"));
  EXPECT_EQ(frame_->ProjectPane()->windowTitle(), mainframe::FrameText(14122));
  EXPECT_EQ(frame_->ParamPane()->windowTitle(), mainframe::FrameText(14119));
  EXPECT_EQ(frame_->dockWidgetArea(frame_->ProjectPane()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(frame_->dockWidgetArea(frame_->ParamPane()), Qt::RightDockWidgetArea);
  // Pane widths are checked with a tolerance of 8 pixels, so a project pane from 192 to 208 wide
  // passes.
  EXPECT_NEAR(frame_->ProjectPane()->width(), 200, 8);
  EXPECT_NEAR(frame_->ParamPane()->width(), 245, 8);
  EXPECT_TRUE(frame_->ToolBar(0)->isVisible());
  EXPECT_TRUE(frame_->ToolBar(1)->isVisible());
  EXPECT_LT(frame_->ToolBar(0)->geometry().left(), frame_->ToolBar(1)->geometry().left()) << "first toolbar left of the second";
  EXPECT_EQ(frame_->MdiArea()->viewMode(), QMdiArea::TabbedView);
  EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 2);
  const QImage image = frame_->grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(folders_.Screenshot("main_frame").string())));
  // The active child's window fills the client area with its colour.
  const QPoint centre = frame_->MdiArea()->mapTo(frame_.get(), frame_->MdiArea()->rect().center());
  // The image covers the whole frame, so the MDI area's centre is first mapped into frame
  // coordinates; its own coordinates would be off by the left pane and the bars. The colour is
  // compared exactly, so the centre must hit plain background and not text.
  EXPECT_EQ(image.pixel(centre), QColor::fromHsv(80, 90, 230).rgb());
}

// The File menu lists the recent files above Exit each time it opens;
// choosing one opens it through the application.
TEST_F(MainFrameWidget, TheFileMenuListsTheRecentFilesAboveExit) {
  // An action without a submenu gives a null menu, hence the check before the menu is used.
  QMenu* file = frame_->menuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  // Separators become "-", so one list comparison covers both the entries and their order.
  const auto texts = [&] {
    QStringList shown;
    for (QAction* action : file->actions()) shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return shown;
  };
  // The signal is emitted by hand: the menu gets refilled as on opening, but no popup appears that
  // would wait for input.
  emit file->aboutToShow();
  EXPECT_EQ(texts().filter(QStringLiteral("/cell")).size(), 0) << "an empty list shows nothing";
  // The baseline for the counts below, taken with no recent files. Two files add two entries and a
  // separator (plain + 3), one file adds one and a separator (plain + 2).
  const int plain = static_cast<int>(file->actions().size());

  app_.recent = {QStringLiteral("/data/cell2.kyr"), QStringLiteral("/data/cell1.kyr")};
  emit file->aboutToShow();
  QStringList shown = texts();
  ASSERT_EQ(shown.size(), plain + 3);
  // The last four actions are the two files, their separator and Exit, which shows that the block
  // sits directly above Exit and that the list's first file gets number 1.
  EXPECT_EQ(shown.mid(shown.size() - 4),
            (QStringList{QStringLiteral("&1 /data/cell2.kyr"), QStringLiteral("&2 /data/cell1.kyr"), QStringLiteral("-"),
                         QStringLiteral("E&xit")}));
  for (QAction* action : file->actions())
    if (action->text().startsWith(QStringLiteral("&2 "))) action->trigger();
  // The path must arrive without the "&2 " that stands before it in the menu text.
  EXPECT_EQ(app_.opened, std::vector<QString>{QStringLiteral("/data/cell1.kyr")});

  app_.recent = {QStringLiteral("/data/cell3.kyr")};
  emit file->aboutToShow();
  shown = texts();
  EXPECT_EQ(shown.size(), plain + 2) << "the earlier entries went";
  EXPECT_EQ(shown.filter(QStringLiteral("/data/")), QStringList{QStringLiteral("&1 /data/cell3.kyr")});
}

// The limit is 16 windows: after project 17 opens, the records run from project 2 to project 17,
// still in the order of opening.
TEST_F(MainFrameWidget, TheSeventeenthWindowClosesTheOldest) {
  Show(900, 600);
  for (int project = 1; project <= 16; ++project) ASSERT_EQ(OpenNcBasicInfo(project), 1);
  ASSERT_EQ(frame_->Records().size(), 16u);
  ASSERT_EQ(OpenNcBasicInfo(17), 1);
  Settle();
  const auto records = frame_->Records();
  ASSERT_EQ(records.size(), 16u);
  EXPECT_EQ(records.front().ProjectID, 2);
  EXPECT_EQ(records.back().ProjectID, 17);
  EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 16);
  // Opening a node that has a window activates it instead.
  ASSERT_EQ(OpenNcBasicInfo(5), 1);
  EXPECT_EQ(frame_->Records().size(), 16u);
  // With projects 2 to 17 in order, index 3 is project 5 (2, 3, 4, 5). The check therefore also
  // fails if activating a window moves its record.
  EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), reinterpret_cast<QMdiSubWindow*>(frame_->Records()[3].ChildFrame));
}

TEST_F(MainFrameWidget, NoNodeWindowShowsTheMessageAndKeepsNoRecord) {
  Show(900, 600);
  _stNodeMsg node;
  node.DataID = 3;
  node.FunctionKind = 4;
  node.ProjectID = 1;
  CMainFrame::Context context;
  context.dataMng = dataMng_.get();
  context.app = &app_;
  // The old frame must go first: the assignment below builds the new frame before it releases the
  // old one, so without this reset both would exist at once.
  frame_.reset();
  frame_ = std::make_unique<CMainFrame>(context);  // the libraries' own windows: no graph container yet
  ASSERT_TRUE(frame_->OnCreate());
  EXPECT_EQ(frame_->OnOpenNodeWindow(node, 0), 0);
  ASSERT_EQ(app_.messages.size(), 1u);
  EXPECT_EQ(app_.messages[0], mainframe::FrameText(20582));
  EXPECT_TRUE(frame_->Records().empty());
  // From here on just the return value is checked; the single message and the empty records were
  // checked for the first call.
  node.DataID = 0;
  EXPECT_EQ(frame_->OnOpenNodeWindow(node, 0), 0) << "a data kind without data ID";
  node.FunctionKind = 2;
  node.DataID = 4;
  EXPECT_EQ(frame_->OnOpenNodeWindow(node, 0), 0) << "ALL.PRM";
}

TEST_F(MainFrameWidget, CtrlWClosesTheActiveWindowOnlyWhileTheGraphIsIdle) {
  Show(900, 600);
  ASSERT_EQ(OpenNcBasicInfo(1), 1);
  ASSERT_EQ(OpenNcBasicInfo(2), 1);
  // GraphIdle is the switch under test: 0 must make the frame ignore Ctrl+W, 1 must let the same
  // key close one window.
  frame_->Protocol().GraphIdle = 0;
  QTest::keyClick(frame_.get(), Qt::Key_W, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(frame_->Records().size(), 2u) << "busy: nothing closes";
  frame_->Protocol().GraphIdle = 1;
  QTest::keyClick(frame_.get(), Qt::Key_W, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(frame_->Records().size(), 1u);
  EXPECT_EQ(frame_->Records()[0].ProjectID, 1) << "the active (newest) window closed";
}

TEST_F(MainFrameWidget, SystemKeysAreSwallowedWhileTheGraphIsBusy) {
  Show(900, 600);
  // Counts the key presses that reach the frame. Returning false passes each event on, so the
  // counter does not change what it measures; a count of 0 means the key was stopped before it got
  // here.
  struct Counter : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return false;
    }
  } counter;
  frame_->installEventFilter(&counter);
  frame_->Protocol().GraphIdle = 0;
  QTest::keyClick(frame_.get(), Qt::Key_F10);
  QTest::keyClick(frame_.get(), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(counter.keys, 0);
  frame_->Protocol().GraphIdle = 1;
  QTest::keyClick(frame_.get(), Qt::Key_F10);
  EXPECT_EQ(counter.keys, 1);
  // The counter is a local object and the frame outlives it, so the filter is taken off before the
  // test ends.
  frame_->removeEventFilter(&counter);
}

// The frame's layout keeps the window itself wider than 300 pixels here,
// so the narrow size event is given to it as the window system would.
TEST_F(MainFrameWidget, ANarrowFirstSizeKeepsThePaneSizes) {
  Show(900, 600);
  frame_.reset();
  CMainFrame::Context context;
  context.dataMng = dataMng_.get();
  context.app = &app_;
  frame_ = std::make_unique<CMainFrame>(context);
  ASSERT_TRUE(frame_->OnCreate());
  // A width of 280 lies below the 300 pixel mark. The event is sent directly to a frame not yet
  // shown, so both panes must still wait for their first size.
  QResizeEvent narrow(QSize(280, 500), QSize(640, 480));
  QApplication::sendEvent(frame_.get(), &narrow);
  EXPECT_TRUE(frame_->PaneSizingState().ProjectPending());
  EXPECT_TRUE(frame_->PaneSizingState().ParamPending());
  // The first wide size settles both panes: the pending flags clear and the widths become the same
  // 200 and 245 as in a frame that started wide.
  frame_->resize(1000, 600);
  frame_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  Settle();
  EXPECT_FALSE(frame_->PaneSizingState().ProjectPending());
  EXPECT_FALSE(frame_->PaneSizingState().ParamPending());
  EXPECT_NEAR(frame_->ProjectPane()->width(), 200, 8);
  EXPECT_NEAR(frame_->ParamPane()->width(), 245, 8);
}

TEST_F(MainFrameWidget, DroppedFiles) {
  Show(900, 600);
  const QString a = QString::fromStdString((folders_.work() / "a.kyr").string());
  const QString b = QString::fromStdString((folders_.work() / "b.kyr").string());
  frame_->OnDropFiles({a, b});
  Settle();
  ASSERT_EQ(app_.messages.size(), 1u);
  EXPECT_EQ(app_.messages[0], mainframe::FrameText(20579));
  // Opening is delayed by half a second, so the list would be empty at first in any case; only
  // after 700 ms does an empty list prove that nothing was scheduled.
  QTest::qWait(700);
  EXPECT_TRUE(app_.opened.empty()) << "two files: nothing opens";

  // One project file opens half a second later, its path whole.
  const QString longPath = QString::fromStdString((folders_.work() / std::string(300, 'p')).string()) + QStringLiteral(".kyr");
  // The 300-letter name checks that the path is not cut on its way through the delay. The test
  // creates no such file; the path alone is handed over.
  frame_->OnDropFiles({longPath});
  Settle();
  EXPECT_TRUE(app_.opened.empty());
  QTest::qWait(700);
  ASSERT_EQ(app_.opened.size(), 1u);
  EXPECT_EQ(app_.opened[0], longPath);
  frame_->OnDropFiles({QStringLiteral("/tmp/notes.txt")});
  QTest::qWait(700);
  EXPECT_EQ(app_.opened.size(), 1u) << "another extension is ignored";
  // Still the one message from the two-file drop: a wrong extension is ignored without a text.
  EXPECT_EQ(app_.messages.size(), 1u);
}

TEST_F(MainFrameWidget, LanguageCommandTellsItAppliesAtTheNextStart) {
  // Choosing the language already set must stay silent, so the single message below belongs to the
  // second command alone.
  frame_->OnCommand(14045);  // English, the configured language
  EXPECT_TRUE(app_.messages.empty());
  frame_->OnCommand(14046);
  ASSERT_EQ(app_.messages.size(), 1u);
  EXPECT_EQ(app_.messages[0], mainframe::FrameText(20588));
  // The file is read while the frame still exists, so the command itself has to write the setting,
  // unlike the theme, which is read after the frame's end.
  EXPECT_NE(kyrtest::ReadText(folders_.userConfig()).find("LANGUAGE=932"), std::string::npos);
}

TEST_F(MainFrameWidget, ThemeIsWrittenBackAtTheEnd) {
  KYR_REQUIRE_PYTHON("configparser");
  frame_->OnCommand(33013);
  EXPECT_EQ(frame_->Protocol().ThemeColor, 1);
  // The tool of the theme in use is hidden and the other one shown; the states are refreshed by
  // hand before they are checked.
  frame_->UpdateCommandStates();
  EXPECT_FALSE(frame_->findChild<QAction*>(QStringLiteral("tool33013"))->isVisible());
  EXPECT_TRUE(frame_->findChild<QAction*>(QStringLiteral("tool33012"))->isVisible());
  // The frame goes before the data manager it points to, and both go before the file is read,
  // since the theme is written back at the end.
  frame_.reset();
  dataMng_.reset();
  // A parser independent of the program reads the file. strict=False accepts repeated sections and
  // keys, and interpolation=None keeps a percent sign in a value from being expanded.
  const auto result = kyrtest::RunPython(
      "import configparser, sys\n"
      "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
      "c.read(sys.argv[1], encoding='utf-8')\n"
      "print(c['COMMON']['THEME_COLOR'])\n",
      {folders_.userConfig().string()});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.output, "1\n");
  EXPECT_EQ(kyrtest::ReadText(folders_.config()), mainapptest::ConfigText("")) << "the shipped file is never written";
}

}  // namespace
