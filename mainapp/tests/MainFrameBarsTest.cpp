// The main frame's bars and menu lists on screen (offscreen): the Window
// menu and the window list, the toolbar customisation kept across a
// restart, the item 14135 behind 14042, and CAP and NUM.

#include "FrameTexts.h"
#include "FrameWidgetFixture.h"
#include "ToolbarCustomizeDlg.h"
#include "WindowListDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

// Drives a real main frame through its menus, toolbars, dialogs and key events and compares what
// it shows with what the frame reports about itself. The helpers find actions and labels by object
// name or by stored command number, so the tests do not depend on positions in a bar. Child
// windows are opened first, then Records() gives their order, which the Window menu and the window
// list have to follow. Modal dialogs are handled from a timer that is set before the command runs,
// since the command returns only when its dialog has ended.
class MainFrameBars : public mainapptest::FrameWidgetFixture {
 protected:
  QAction* ToolButton(int command) const { return frame_->findChild<QAction*>(QStringLiteral("tool%1").arg(command)); }

  // The Window menu's child-window entries, as it lists them when it opens.
  std::vector<QAction*> WindowEntries() const {
    std::vector<QAction*> entries;
    for (QAction* action : frame_->WindowMenu()->actions()) {
      // A command's action carries its number in data(); a child-window entry carries none, so
      // invalid data tells the two apart.
      if (!action->isSeparator() && !action->data().isValid()) entries.push_back(action);
    }
    return entries;
  }

  // Opens the Window menu at its place under the menu bar and waits until it shows.
  QMenu* OpenWindowMenu() {
    QMenu* menu = frame_->WindowMenu();
    const QRect item = frame_->menuBar()->actionGeometry(menu->menuAction());
    // popup() returns at once, unlike exec(), so the caller can go on while the menu is open. The
    // menu makes its window entries anew when it opens, so call WindowEntries() after this and
    // drop pointers taken before it.
    menu->popup(frame_->menuBar()->mapToGlobal(item.bottomLeft()));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    return menu;
  }

  // Runs a modal command of the frame; `act` sees the dialog while it runs
  // and ends it.
  template <typename Dialog>
  void RunModal(int command, const std::function<void(Dialog&)>& act) {
    bool seen = false;
    // The shot must be queued before OnCommand, which blocks in the dialog's own event loop; that
    // loop then runs the lambda. If the modal widget is missing or of another type, `seen` stays
    // false and the check at the end fails.
    QTimer::singleShot(0, frame_.get(), [&] {
      auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      act(*dialog);
    });
    frame_->OnCommand(command);
    EXPECT_TRUE(seen) << "command " << command << " showed no dialog";
  }

  QString Indicator(const char* text) const {
    return frame_->findChild<QLabel*>(QStringLiteral("Indicator%1").arg(QString::fromLatin1(text)))->text();
  }
};

TEST_F(MainFrameBars, WindowMenuListsEveryChildWindowAndActivatesTheChosenOne) {
  Show(1000, 640);
  for (int project = 1; project <= 3; ++project) ASSERT_EQ(OpenNcBasicInfo(project), 1);
  Settle();
  const auto records = frame_->Records();
  ASSERT_EQ(records.size(), 3u);

  QMenu* menu = OpenWindowMenu();
  std::vector<QAction*> entries = WindowEntries();
  ASSERT_EQ(entries.size(), 3u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The record holds the child window's pointer as an integer, so it is cast back before use.
    const QString title = reinterpret_cast<QMdiSubWindow*>(records[i].ChildFrame)->windowTitle();
    // The number is the mnemonic: the entry at index 0 reads "&1 " and then the window's title.
    EXPECT_EQ(entries[i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(title));
    EXPECT_EQ(entries[i]->isChecked(), i == 2) << "the newest window is the active one";
  }
  EXPECT_EQ(menu->actions().back()->data().toInt(), CMainFrame::kCmdWindowList) << "the window list closes the menu";

  // The frame with its opened menu over it, as the user sees it.
  QImage picture = frame_->grab().toImage();
  {
    // An open menu is a top-level window of its own and is not part of the frame's grab, so it is
    // painted in at its place relative to the frame.
    QPainter painter(&picture);
    painter.drawPixmap(frame_->mapFromGlobal(menu->pos()), menu->grab());
  }
  EXPECT_TRUE(picture.save(QString::fromStdString(folders_.Screenshot("window_menu").string())));

  // A click on the first entry activates the oldest window.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entries[0]).center());
  Settle();
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), reinterpret_cast<QMdiSubWindow*>(records[0].ChildFrame));
  EXPECT_EQ(frame_->Protocol().ActiveChildRecord.ProjectID, 1);

  // Opened again: the list is the same, the check on the chosen one; a
  // minimised window comes back when it is chosen.
  frame_->OnCommand(CMainFrame::kCmdCascade);
  auto* second = reinterpret_cast<QMdiSubWindow*>(records[1].ChildFrame);
  second->showMinimized();
  // The first window is made active again so that the minimised second one is surely not the
  // active one before it is chosen.
  frame_->MdiArea()->setActiveSubWindow(reinterpret_cast<QMdiSubWindow*>(records[0].ChildFrame));
  Settle();
  OpenWindowMenu();
  entries = WindowEntries();
  ASSERT_EQ(entries.size(), 3u) << "the earlier entries went";
  EXPECT_FALSE(entries[1]->isChecked());
  // trigger() runs the action without a click, which leaves the menu open; it is closed by hand on
  // the next line.
  entries[1]->trigger();
  menu->close();
  Settle();
  EXPECT_FALSE(second->isMinimized());
  EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), second);

  // Without child windows the menu lists none.
  ASSERT_EQ(frame_->OnCloseGraphWindow(0), 1);
  // Closing with 0 has removed the three windows, and opening the menu again makes it drop their
  // entries.
  OpenWindowMenu();
  EXPECT_TRUE(WindowEntries().empty());
  // The last action is the window list command, so the one at size - 2 is where a leftover
  // separator would stand.
  EXPECT_FALSE(menu->actions().at(menu->actions().size() - 2)->isSeparator()) << "no separator for an empty list";
  menu->close();
}

TEST_F(MainFrameBars, WindowListActivatesAndClosesWindows) {
  Show(1000, 640);
  for (int project = 1; project <= 3; ++project) ASSERT_EQ(OpenNcBasicInfo(project), 1);
  Settle();
  const auto records = frame_->Records();

  RunModal<CWindowListDlg>(CMainFrame::kCmdWindowList, [&](CWindowListDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* list = dialog.List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2) << "the active window is selected";
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(folders_.Screenshot("window_list").string())));

    // Close window: the chosen one goes, the one after it is selected.
    list->setCurrentRow(1);
    dialog.findChild<QPushButton*>(QStringLiteral("closeWindow"))->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentItem()->text(), reinterpret_cast<QMdiSubWindow*>(records[2].ChildFrame)->windowTitle());

    // Row 0 is project 1, which was not active when the dialog opened, so its activation
    // afterwards can be put down to OK.
    list->setCurrentRow(0);
    static_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
  });
  Settle();
  ASSERT_EQ(frame_->Records().size(), 2u);
  EXPECT_EQ(frame_->Records()[0].ProjectID, 1);
  EXPECT_EQ(frame_->Records()[1].ProjectID, 3);
  EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), reinterpret_cast<QMdiSubWindow*>(records[0].ChildFrame));

  // Cancel activates nothing.
  RunModal<CWindowListDlg>(CMainFrame::kCmdWindowList, [](CWindowListDlg& dialog) {
    // Row 1 is now project 3 and the active window is project 1, so a cancel that activated the
    // selection would be noticed.
    dialog.List()->setCurrentRow(1);
    dialog.OnCancel();
  });
  EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), reinterpret_cast<QMdiSubWindow*>(records[0].ChildFrame));
}

TEST_F(MainFrameBars, CustomizationHidesAButtonAndTheFrameKeepsItHiddenAfterARestart) {
  Show(1000, 640);
  // Finds the row by the command number in its user data, so the order of the buttons in the list
  // does not matter. A failed assertion leaves just this lambda, not the test.
  const auto uncheck = [](CToolbarCustomizeDlg& dialog, int toolbar, int command) {
    QListWidget* list = dialog.ButtonList(toolbar);
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->count(); ++row) {
      if (list->item(row)->data(Qt::UserRole).toInt() == command) list->item(row)->setCheckState(Qt::Unchecked);
    }
  };
  // Checked first, so that the button being hidden later is the work of the dialog.
  ASSERT_TRUE(ToolButton(14168)->isVisible());

  // Cancel keeps every button.
  RunModal<CToolbarCustomizeDlg>(CMainFrame::kCmdCustomize, [&](CToolbarCustomizeDlg& dialog) {
    uncheck(dialog, CMainFrame::kToolBar1, 14060);
    dialog.OnCancel();
  });
  EXPECT_TRUE(ToolButton(14060)->isVisible());

  RunModal<CToolbarCustomizeDlg>(CMainFrame::kCmdCustomize, [&](CToolbarCustomizeDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(frame_->IsCustomizingToolbars());
    QListWidget* first = dialog.ButtonList(CMainFrame::kToolBar1);
    ASSERT_EQ(first->count(), 6) << "every button of the first toolbar, not its customise button";
    EXPECT_EQ(dialog.ButtonList(CMainFrame::kToolBar2)->count(), 4);
    uncheck(dialog, CMainFrame::kToolBar1, 14168);
    // This button is visible under theme 0, so unchecking it tests the user's choice against the
    // theme; 33012 is the opposite case, hidden by the theme without being unchecked.
    uncheck(dialog, CMainFrame::kToolBar2, 33013);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(folders_.Screenshot("toolbar_customize").string())));
    static_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
  });
  EXPECT_FALSE(frame_->IsCustomizingToolbars());
  Settle();  // the toolbar lays its buttons out again
  EXPECT_FALSE(ToolButton(14168)->isVisible());
  // The action and the widget made for it in the toolbar are checked separately, because a hidden
  // action must not leave its button on the bar.
  EXPECT_FALSE(frame_->ToolBar(0)->widgetForAction(ToolButton(14168))->isVisible());
  EXPECT_TRUE(ToolButton(14060)->isVisible());
  EXPECT_FALSE(ToolButton(33013)->isVisible()) << "hidden by the user although theme 0 shows it";
  EXPECT_FALSE(ToolButton(33012)->isVisible()) << "hidden by theme 0";

  // The new frame has to take the hidden buttons from what the first one stored, since no dialog
  // has run in it.
  NewFrame();
  Show(1000, 640);
  EXPECT_TRUE(frame_->ToolbarState().IsHidden(CMainFrame::kToolBar1, 14168));
  EXPECT_FALSE(ToolButton(14168)->isVisible()) << "still hidden after a restart";
  EXPECT_FALSE(frame_->ToolBar(0)->widgetForAction(ToolButton(14168))->isVisible());
  EXPECT_TRUE(ToolButton(14060)->isVisible());
  EXPECT_FALSE(ToolButton(33013)->isVisible());
  frame_->OnCommand(33013);  // to theme 1: its other button shows, the hidden one stays hidden
  EXPECT_TRUE(ToolButton(33012)->isVisible());

  // The dialog opens from the pane context menu and the first toolbar's
  // customise button too.
  std::unique_ptr<QMenu> context(frame_->createPopupMenu());
  EXPECT_EQ(context->actions().back(), frame_->Action(CMainFrame::kCmdCustomize));
  auto* button = frame_->ToolBar(0)->findChild<QToolButton*>(QStringLiteral("CustomizeButton"));
  ASSERT_NE(button, nullptr);
  auto* menu = button->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().contains(frame_->Action(CMainFrame::kCmdCustomize)));
  button->click();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(menu)) << "the button opens its menu";
  menu->close();
  EXPECT_EQ(frame_->Action(CMainFrame::kCmdCustomize)->text(), mainframe::FrameText(14128));
}

TEST_F(MainFrameBars, MachineFrequencyItemFollowsTheConfiguration) {
  QMenu* measure = nullptr;
  for (QAction* action : frame_->menuBar()->actions()) {
    // The menu is found by its content, the action of 14042, so its title does not matter here.
    if (action->menu() && action->menu()->actions().contains(frame_->Action(14042))) measure = action->menu();
  }
  ASSERT_NE(measure, nullptr);
  // The items from 14042 on to the next separator.
  const auto commands = [&] {
    std::vector<int> shown;
    const QList<QAction*> actions = measure->actions();
    // indexOf() gives -1 when the action is not in the menu; the test on i then ends the loop at
    // once and the result is empty.
    for (qsizetype i = actions.indexOf(frame_->Action(14042)); i >= 0 && i < actions.size(); ++i) {
      if (actions[i]->isSeparator()) break;
      shown.push_back(actions[i]->data().toInt());
    }
    return shown;
  };
  // The menu brings its items up to date on this signal, so emitting it is enough and nothing has
  // to be shown.
  emit measure->aboutToShow();
  EXPECT_EQ(commands(), std::vector<int>{14042}) << "MACHINERATEMENUFLAG missing: off";

  dataMng_->AllowDispFrequenceMenuItem(1);
  emit measure->aboutToShow();
  // The second signal stands for a second opening, which must not insert 14135 again.
  emit measure->aboutToShow();
  EXPECT_EQ(commands(), (std::vector<int>{14042, 14135})) << "once, directly behind 14042";
  QAction* item = frame_->Action(14135);
  EXPECT_EQ(item->text(), mainframe::FrameText(14135));
  EXPECT_FALSE(item->text().isEmpty());
  EXPECT_FALSE(item->isEnabled()) << "no handler carries it out";

  // Another popup without 14042 gains nothing.
  std::unique_ptr<QMenu> context(frame_->createPopupMenu());
  emit context->aboutToShow();
  EXPECT_FALSE(context->actions().contains(item));

  dataMng_->AllowDispFrequenceMenuItem(0);
  emit measure->aboutToShow();
  EXPECT_EQ(commands(), std::vector<int>{14042});
}

TEST_F(MainFrameBars, CapAndNumFollowTheLockKeys) {
  Show(1000, 640);
  ASSERT_EQ(OpenNcBasicInfo(1), 1);  // the key goes to the child window's focus first, then up
  Settle();
  EXPECT_EQ(Indicator("CAP"), QString());
  EXPECT_EQ(Indicator("NUM"), QString());
  // The keys are sent to the window, not to a widget, so they take Qt's usual way to the focus
  // widget and up through its parents. A frame that counted the event at more than one stop would
  // switch the indicator on and off again.
  QWindow* window = frame_->windowHandle();
  QTest::keyClick(window, Qt::Key_CapsLock);
  EXPECT_EQ(Indicator("CAP"), QStringLiteral("CAP")) << "one key event, counted once";
  EXPECT_EQ(Indicator("NUM"), QString());
  // A key that is not a lock key must leave the indicator as it is.
  QTest::keyClick(window, Qt::Key_A);
  EXPECT_EQ(Indicator("CAP"), QStringLiteral("CAP"));
  QTest::keyClick(window, Qt::Key_NumLock);
  EXPECT_EQ(Indicator("NUM"), QStringLiteral("NUM"));
  QTest::keyClick(window, Qt::Key_CapsLock);
  EXPECT_EQ(Indicator("CAP"), QString());
  EXPECT_EQ(Indicator("NUM"), QStringLiteral("NUM"));
  auto* caps = frame_->findChild<QLabel*>(QStringLiteral("IndicatorCAP"));
  // The text is empty at this point, so the width must come from the pane itself; otherwise the
  // status bar would shift with each lock key.
  EXPECT_GE(caps->width(), caps->fontMetrics().horizontalAdvance(QStringLiteral("CAP"))) << "the pane keeps its width";
}

}  // namespace
