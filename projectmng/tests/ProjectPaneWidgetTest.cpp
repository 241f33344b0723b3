// The project tree pane on screen: docked in a main window of the test's
// own, its tree with the images of bitmap 17001, the toolbar's states, the
// keys, clicks, rename edit and context menu, the export dialog's first
// folder, and pictures of two projects, compare mode with checked nodes, a
// rename in progress and the export dialog; the pane's words from a string
// table of the test's own.

#include "NavigatorFakes.h"

#include "KYR2ViewLogicProjectDockablePane.h"
#include "ProjectToolBar.h"
#include "TreeEdit.h"
#include "ViewTree.h"

#include "navigator/NavigatorTexts.h"
#include "navigator/NavigatorTypes.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "ProjectFixtures.h"

#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"
#include "testsupport/test_support.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// Shows the real dock pane in a small main window and drives it with QTest keys and clicks, while
// a fake frame answers the messages the pane sends and a fake UI records the texts it would show.
// The fixture builds window and pane afresh for each test, and most tests then load the same two
// projects through the pane's own add calls. Results are read back from the node tree, the frame's
// message list and pixels of saved pictures. Events have to be processed after a change before
// geometry or pictures are used, and modal file dialogs are answered by a timer started
// beforehand.
LANGTEST_QT_APPLICATION();

namespace {

using namespace navigator;
using navtest::FakeMainWindow;
using navtest::FakePaneUi;

class ProjectTreePane : public testing::Test {
 protected:
  // The dock is widened to 260 only after the window is exposed, and the events are processed
  // last, so that layout is settled before a test asks for item rectangles or clicks on them.
  void SetUp() override {
    window.resize(300, 420);
    // Held as a raw pointer because addDockWidget gives the pane to the window, which deletes it.
    pane = new CKYR2ViewLogicProjectDockablePane(&window);
    pane->setWindowTitle(QStringLiteral("Projects"));
    window.addDockWidget(Qt::LeftDockWidgetArea, pane);
    window.setCentralWidget(new QWidget(&window));
    pane->Logic().SetUi(&ui);
    // No data manager by default; a test that needs one sets its own source and has to take it
    // back before that manager dies.
    pane->Logic().SetDataMngSource([] { return nullptr; });
    pane->SetLinkageDealPValue(&linkage);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resizeDocks({pane}, {260}, Qt::Horizontal);
    QApplication::processEvents();
  }

  // Two projects as the frame adds them after opening.
  void FillTwoProjects() {
    // AddDataNode puts a node under the selected project, and AddProject selects the new one, so
    // the nodes of project 1 must be added before project 2. Data IDs count from 1 in each project
    // whatever the kind: VGN_X_001 is 1, TIME_X_002 is 2, TIME_Y_003 is 3 and ALL.PRM is 4, then
    // CIRCLE_XY_001 starts again at 1. The tests address nodes by these numbers.
    pane->AddProject(QStringLiteral("spindle-tuning"), 1);
    pane->AddDataNode(QStringLiteral("VGN_X_001 (19-04-25 12:30:45)"), NODEKIND_FREQUENCY_RESPONSE, 1, 1);
    pane->AddDataNode(QStringLiteral("TIME_X_002 (19-04-25 12:41:10)"), NODEKIND_TIME, 1, 1);
    pane->AddDataNode(QStringLiteral("TIME_Y_003 (19-04-25 12:44:02)"), NODEKIND_TIME, 1, 1);
    pane->AddDataNode(QStringLiteral("ALL.PRM (19-04-25 12:50:00)"), NODEKIND_ALL_PRM, 1, 1);
    pane->AddProject(QStringLiteral("circle-check"), 2);
    pane->AddDataNode(QStringLiteral("CIRCLE_XY_001 (19-05-02 09:12:33)"), NODEKIND_CIRCLE, 1, 1);
    pane->AddDataNode(QStringLiteral("LMC_XY_002 (19-05-02 09:20:01)"), NODEKIND_CIRCLE, 1, 1);
    pane->AddDataNode(QStringLiteral("PATH_XY_003 (19-05-02 09:31:47)"), NODEKIND_RANDOM_PATH, 1, 1);
    // The second argument limits this sort to project 2; the nodes of project 1 keep the order
    // they were added in.
    pane->SetNodeSort(ID_SORT_TIME_UP, 2);
    QApplication::processEvents();
  }
  // The rectangle is in viewport coordinates, which is why clicks are sent to the viewport and not
  // to the tree. Kind 0 with data 0 addresses the project node itself.
  QRect Rect(int project, int kind, int data) { return pane->Tree()->ItemRect(pane->GetNodePtr(project, kind, data)); }
  // The cast picks the overload: an int does not turn into Qt::Key by itself but does turn into
  // char, so a bare int would send a character instead of a key.
  void Key(int key) { QTest::keyClick(pane->Tree(), static_cast<Qt::Key>(key)); }
  // The colour at the middle of the image of an item.
  QColor ImageColour(const QImage& shot, int project, int kind, int data) {
    const QRect rect = Rect(project, kind, data);
    // The picture is of the whole window, so the point is mapped from the viewport to it. A rect
    // at (20, 40) with height 18 gives (30, 49) before mapping.
    const QPoint at = pane->Tree()->viewport()->mapTo(&window, rect.topLeft() + QPoint(8 + 2, rect.height() / 2));
    // Pictures are in device pixels while widget positions are logical: at a ratio of 2 the point
    // (30, 49) is read at (60, 98).
    return shot.pixelColor(at * shot.devicePixelRatio());
  }

  // Answers the next file dialog once it shows: notes the folder it started
  // in and its picture (when asked), then chooses `path` (Cancel for none).
  void AnswerFileDialog(const QString& path, QString* started, QImage* picture = nullptr) {
    // The dialog blocks its caller in its own event loop, so this must be called before
    // SaveFileName. The function has returned by the time the timer fires; the lambda therefore
    // copies what it needs, and the targets of `started` and `picture` must live until the dialog
    // closes.
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
      // Until the dialog is up the active modal widget is null or something else; the timer then
      // simply tries again at its next tick.
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // Stopped before the dialog is answered, so that no later tick answers a second one. The
      // timer is deleted later because this code runs inside its own signal.
      timer->stop();
      timer->deleteLater();
      *started = dialog->directory().absolutePath();
      // Grabbed while the dialog is still open, since both answers below close it.
      if (picture) *picture = dialog->grab().toImage();
      if (path.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(path);
        // accept is protected in QFileDialog but public in QDialog; the call is virtual, so it
        // still reaches the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, with its checks
      }
    });
    timer->start(20);
  }

  FakeMainWindow frame;
  FakePaneUi ui;
  CKYR2LinkageDeal linkage;
  // Declared after the fakes and the linkage, so it is destroyed before them: the pane goes with
  // the window while the objects it points to still exist.
  QMainWindow window;
  CKYR2ViewLogicProjectDockablePane* pane = nullptr;
};

TEST_F(ProjectTreePane, AnExportDialogStartsInTheDataFolderFirstThenWhereTheUserLastWas) {
  // Declared outside the block because it is saved after the block has put the program folder
  // back.
  QImage picture;
  {
    projecttest::ProgramFolder folders;
    // The stored key runs opposite to the getter: FILEDEFPATH=0 reads as IsUseDefFilePath() 1, and
    // after a successful choice the getter gives 0 while the file holds 1.
    kyrtest::WriteText(folders.program() / "KYR2Config.ini", "[VERSION]\r\nKYR2=1.02\r\n[FILE]\r\nFILEDEFPATH=0\r\n");
    CKYR2ViewDataMng mng;
    pane->Logic().SetDataMngSource([&mng] { return &mng; });
    const QString data = CKYR2ViewDataMng::GetDataPath();
    kyrtest::TempDir work;
    std::filesystem::create_directories(work / "exports");
    const QString exports = QString::fromStdString((work / "exports").string());
    const QString title = QStringLiteral("Export");
    const QString filter = QStringLiteral("CSV files (*.csv)");

    QString started;
    AnswerFileDialog(QString(), &started, &picture);
    // A cancelled dialog gives an empty name and must not use up the one-time offer of the data
    // folder.
    EXPECT_EQ(pane->SaveFileName(title, filter, QStringLiteral("X_001"), QStringLiteral("csv"), true), QString());
    EXPECT_EQ(started, data);
    EXPECT_EQ(mng.GetIniDataFile()->IsUseDefFilePath(), 1) << "cancelled: offered again";

    AnswerFileDialog(exports + QStringLiteral("/X_001.csv"), &started);
    EXPECT_EQ(pane->SaveFileName(title, filter, QStringLiteral("X_001"), QStringLiteral("csv"), true),
              exports + QStringLiteral("/X_001.csv"));
    // The second dialog still opens in the data folder, because the first was cancelled; choosing
    // a file here is what turns the offer off.
    EXPECT_EQ(started, data);
    EXPECT_EQ(mng.GetIniDataFile()->IsUseDefFilePath(), 0);
    EXPECT_NE(kyrtest::ReadText(folders.userConfig()).find("FILEDEFPATH=1"), std::string::npos);

    AnswerFileDialog(QString(), &started);
    pane->SaveFileName(title, filter, QStringLiteral("X_002"), QStringLiteral("csv"), true);
    EXPECT_EQ(started, exports) << "where the user last was";
    // The source captures `mng` by reference, and `mng` ends with this block while the pane lives
    // on.
    pane->Logic().SetDataMngSource([] { return nullptr; });
  }
  // Saved once the build's program folder is back: the pictures go beside it.
  const auto file = langtest::ScreenshotFolder() / "project_tree_export_dialog.png";
  EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG")) << file;
}

TEST_F(ProjectTreePane, TwoProjectsWithTheirFunctionAndDataNodes) {
  FillTwoProjects();
  EXPECT_EQ(pane->Tree()->model()->rowCount(), 2);
  EXPECT_TRUE(pane->Tree()->isExpanded(pane->Tree()->model()->index(0, 0)));
  const QString shown = pane->Tree()->model()->index(0, 0).data().toString();
  EXPECT_EQ(shown, QStringLiteral("spindle-tuning"));
  // The project added last stays selected; adding data nodes does not move the selection to them.
  EXPECT_EQ(pane->GetSelProjectID(), 2);
  const QImage shot = langtest::SaveScreenshot(window, "project_tree_two_projects");
  // The data node image (2) differs from the project image (0).
  const QColor data = ImageColour(shot, 1, NODEKIND_TIME, 2);
  EXPECT_NE(data, ImageColour(shot, 1, 0, 0));
  // Two nodes of the same kind must show the same image, which also confirms that the sampled
  // point lies on the image and not on text.
  EXPECT_EQ(data, ImageColour(shot, 1, NODEKIND_TIME, 3));
  // The tree fills the pane below the toolbar, inset by one pixel.
  EXPECT_EQ(pane->Tree()->geometry().top(), pane->ToolBar()->geometry().bottom() + 2);
  EXPECT_EQ(pane->ToolBar()->geometry().width(), pane->widget()->width());
}

TEST_F(ProjectTreePane, CompareModeShowsBoxesAndImage5AndClicksAddToTheCompare) {
  FillTwoProjects();
  // The answers and the node type must be in place before SetDataCheckStatus, which picks the
  // images from them.
  frame.answers[WM_IS_COMPARE_MODE] = 1;
  frame.SetNodeType(2, 2, kNodeTypeLmc);
  pane->SetDataCheckStatus(0x6475, kImageUnchecked);
  frame.answers[WM_IS_COMPARE_FULL] = 0;
  frame.answers[WM_ADD_TO_COMPARE_BY_KIND] = 1;
  // A click on a node checks it (the frame added it), once for each node.
  QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {}, Rect(1, NODEKIND_TIME, 2).center());
  QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {}, Rect(2, NODEKIND_CIRCLE, 1).center());
  EXPECT_EQ(pane->GetNodePtr(1, NODEKIND_TIME, 2)->Image, kImageChecked);
  EXPECT_EQ(pane->GetNodePtr(2, NODEKIND_CIRCLE, 1)->Image, kImageChecked);
  EXPECT_EQ(pane->GetNodePtr(2, NODEKIND_CIRCLE, 2)->Image, kImageCompareNode);
  // A frequency response node takes no part in the compare, so it keeps its plain data image while
  // its neighbours show boxes.
  EXPECT_EQ(pane->GetNodePtr(1, NODEKIND_FREQUENCY_RESPONSE, 1)->Image, kImageData);
  EXPECT_EQ(frame.Of(WM_ADD_TO_COMPARE_BY_KIND).size(), 2u);
  // No menu for a compare node, and the multi-select button is off.
  EXPECT_EQ(pane->BuildContextMenu(pane->GetSelNodeItem()), nullptr);
  EXPECT_FALSE(pane->ToolBar()->ButtonAt(4)->isEnabled());
  // Moves the selection off the clicked nodes before the picture; node 3 is the unchecked box that
  // checked node 2 is compared with.
  pane->SelectNode(1, NODEKIND_TIME, 3);
  QApplication::processEvents();
  const QImage shot = langtest::SaveScreenshot(window, "project_tree_compare");
  EXPECT_NE(ImageColour(shot, 1, NODEKIND_TIME, 2), ImageColour(shot, 1, NODEKIND_TIME, 3));
  EXPECT_NE(ImageColour(shot, 2, NODEKIND_CIRCLE, 2), ImageColour(shot, 2, NODEKIND_CIRCLE, 1));
}

TEST_F(ProjectTreePane, RenameInTheEditChangesTheBaseName) {
  FillTwoProjects();
  pane->SelectNode(1, NODEKIND_TIME, 2);
  Key(Qt::Key_F2);
  CTreeEdit* edit = pane->Tree()->RenameEdit();
  ASSERT_TRUE(edit->isVisible());
  // The edit offers only the part before the number: "_002" and the time stamp stay out of the
  // user's reach and are put back on Return.
  EXPECT_EQ(edit->text(), QStringLiteral("TIME_X"));
  EXPECT_EQ(edit->maxLength(), 32);
  // The pane's last column is width - 1, so the edit must leave at least one column free at the
  // right.
  EXPECT_LE(pane->Tree()->viewport()->mapTo(pane->widget(), edit->geometry().topRight()).x(),
            pane->widget()->width() - 2);
  edit->setText(QStringLiteral("Z axis run"));
  QApplication::processEvents();
  langtest::SaveScreenshot(window, "project_tree_rename");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(edit->isVisible());
  // The stamp was stored as 12:41:10 but is shown without seconds, before and after the rename.
  EXPECT_EQ(pane->GetNodePtr(1, NODEKIND_TIME, 2)->Text, QStringLiteral("Z axis run_002 (19-04-25 12:41)"));
  ASSERT_EQ(frame.Of(WM_RENAME_NODE).size(), 1u);
  // The frame receives the bare base name, not the full text of the node.
  EXPECT_EQ(frame.Of(WM_RENAME_NODE)[0].text, QStringLiteral("Z axis run"));
  // Escape cancels; function nodes do not start.
  Key(Qt::Key_F2);
  edit->setText(QStringLiteral("other"));
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(edit->isVisible());
  // Still the one message from the Return above, so the cancelled edit told the frame nothing.
  EXPECT_EQ(frame.Of(WM_RENAME_NODE).size(), 1u);
  pane->SelectPrjNode(pane->Logic().GetFunNodeHItem(pane->Logic().GetProjectNode(1), NODEKIND_TIME));
  Key(Qt::Key_F2);
  EXPECT_FALSE(edit->isVisible());
}

TEST_F(ProjectTreePane, KeysMenusAndToolbarFollowTheTree) {
  FillTwoProjects();
  pane->SelectNode(1, NODEKIND_TIME, 2);
  // The frame must accept the data first; without this answer no window message would follow.
  frame.answers[WM_OPEN_NODE_DATA] = 1;
  Key(Qt::Key_Return);
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_WINDOW).size(), 1u);
  const QPoint third = Rect(1, NODEKIND_TIME, 3).center();
  // The press and release select the node, as the first half of a real double click does; the
  // double click then opens whatever is selected.
  QTest::mousePress(pane->Tree()->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseRelease(pane->Tree()->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(pane->Tree()->viewport(), Qt::LeftButton, {}, third);
  EXPECT_EQ(frame.Of(WM_OPEN_NODE_WINDOW).size(), 2u);

  // The caller owns the menu that BuildContextMenu returns.
  std::unique_ptr<QMenu> menu(pane->BuildContextMenu(pane->GetSelNodeItem()));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->objectName(), QStringLiteral("menu17127"));
  QStringList enabled;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->isEnabled()) enabled.append(action->text());
  }
  EXPECT_TRUE(enabled.contains(NavText(ID_NODE_RENAME)));
  EXPECT_TRUE(enabled.contains(NavText(ID_EXPORT_SAMPLING_CSV)));

  // Multi-select from the toolbar: boxes, the sorts off, the button pressed.
  pane->ToolBar()->Button(ID_MULTI_SELECT)->trigger();
  EXPECT_EQ(pane->IsMultiSelect(), 1);
  EXPECT_TRUE(pane->ToolBar()->ButtonAt(4)->isChecked());
  EXPECT_FALSE(pane->ToolBar()->Button(ID_SORT_TEXT_UP)->isEnabled());
  // Space checks the selected node, TIME_Y_003, without a click.
  Key(Qt::Key_Space);
  EXPECT_EQ(pane->GetNodePtr(1, NODEKIND_TIME, 3)->Image, kImageChecked);
  // Checks reach across projects: this node belongs to project 2, and one delete below removes
  // both.
  QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {}, Rect(2, NODEKIND_CIRCLE, 1).center());
  EXPECT_EQ(pane->GetNodePtr(2, NODEKIND_CIRCLE, 1)->Image, kImageChecked);
  QApplication::processEvents();
  langtest::SaveScreenshot(window, "project_tree_multi_select");
  // Delete asks once and takes the checked nodes.
  Key(Qt::Key_Delete);
  EXPECT_EQ(ui.shown.back(), NavText(20665));
  EXPECT_EQ(pane->GetNodePtr(1, NODEKIND_TIME, 3), nullptr);
  EXPECT_EQ(pane->GetNodePtr(2, NODEKIND_CIRCLE, 1), nullptr);
  // Leaving the mode turns the box of the node that was not deleted back into the data image and
  // enables the sorts again.
  pane->ToolBar()->Button(ID_MULTI_SELECT)->trigger();
  EXPECT_EQ(pane->GetNodePtr(1, NODEKIND_TIME, 2)->Image, kImageData);
  EXPECT_TRUE(pane->ToolBar()->Button(ID_SORT_TEXT_UP)->isEnabled());
}

// A copy of the shipped English table with other words for some numbers,
// loaded from a program folder of the test's own; the shipped table comes
// back when the object goes.
class TestTable {
 public:
  // Replaces the words of the given numbers in a copy of the table, puts the copy in a temporary
  // program folder and loads it from there. Failures are only recorded, since the fatal assertions
  // of GoogleTest cannot be used in a constructor.
  explicit TestTable(const std::map<std::string, std::string>& changed) {
    std::string text = kyrtest::ReadText(kyrtest::ProgramDir() / "lang" / "KYR2ViewDataResource_437.txt");
    for (const auto& [number, words] : changed) {
      // The line break before and the tab after make this match a whole number at the start of a
      // line: 14126 is not found inside 114126 or within some text.
      const std::string head = "\n" + number + "\t";
      const std::size_t at = text.find(head);
      EXPECT_NE(at, std::string::npos) << number;
      // Without a match there is no position to calculate with, so this entry is skipped once the
      // failure is noted.
      if (at == std::string::npos) continue;
      // Starts one past `at`, which is itself a line break. For "\n14126\told\n" found at 0 the
      // head has 7 characters and `end` is 10, so 3 characters, "old", are replaced. On a last
      // line without a break the count is huge, and replace stops at the end of the text.
      const std::size_t end = text.find('\n', at + 1);
      text.replace(at + head.size(), end - at - head.size(), words);
    }
    std::filesystem::create_directories(folder_.path() / "lang");
    kyrtest::WriteText(folder_.path() / "lang" / "KYR2ViewDataResource_437.txt", text);
    const std::filesystem::path program =
        kyrtest::LinkedProgramFolder(folder_.path() / "bin", {{"lang", folder_.path() / "lang"}});
    // The variable is changed only until the constructor ends. The table has to be loaded within
    // that time, and the destructor then finds the usual program folder again.
    kyrtest::ScopedEnv programDir("KYR_PROGRAM_DIR", program.string());
    std::string error;
    EXPECT_TRUE(lang::LoadLanguageResource("437", &error)) << error;
  }
  ~TestTable() { lang::LoadLanguageResource("437", nullptr); }

 private:
  kyrtest::TempDir folder_;
};

TEST_F(ProjectTreePane, ItsWordsComeFromTheLanguagesTable) {
  // Loaded before the nodes are added, so that the function nodes get their texts from the changed
  // table.
  const TestTable table({{"14126", "Curves over time (test table)"},
                         {"17058", "Rename (test table)"},
                         {"20598", "Remove this node? (test table)"}});
  FillTwoProjects();
  const QModelIndex project = pane->Tree()->model()->index(0, 0);
  QStringList shown;
  // The rows under the project are its function nodes, and it is their words that come from the
  // table.
  for (int row = 0; row < pane->Tree()->model()->rowCount(project); ++row)
    shown.append(pane->Tree()->model()->index(row, 0, project).data().toString());
  EXPECT_TRUE(shown.contains(QStringLiteral("Curves over time (test table)"))) << shown.join(u'|').toStdString();
  QApplication::processEvents();
  langtest::SaveScreenshot(window, "project_tree_test_table");

  pane->SelectNode(1, NODEKIND_TIME, 2);
  std::unique_ptr<QMenu> menu(pane->BuildContextMenu(pane->GetSelNodeItem()));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("Rename (test table)"));
  Key(Qt::Key_Delete);
  EXPECT_EQ(ui.shown.back(), QStringLiteral("Remove this node? (test table)"));
}

}  // namespace
