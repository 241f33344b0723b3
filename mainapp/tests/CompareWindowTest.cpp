// KYR2Main's compare window: command 14151 and two clicks on time nodes in
// the project tree open one window on the time compare node with both
// nodes' curves; leaving compare mode closes it again.

#include "FrameWidgetFixture.h"
#include "FrameCompare.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "ProjectCommands.h"
#include "ViewTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

namespace mainapptest {
namespace {

// Runs a real main frame on a project file with two time nodes and checks that both end up in one
// compare window. SetUp builds the data manager first, then the frame that points to it, and opens
// the project file last. The test then alternates between Press, which clicks a node in the tree,
// and CompareContainer and CurveCount, which read the result from the frame's window records and
// the graph dialogs.
class CompareWindow : public testing::Test {
 protected:
  void SetUp() override {
    dataMng_ = std::make_unique<CKYR2ViewDataMng>();
    dataMng_->Initialize();
    CMainFrame::Context context;
    context.dataMng = dataMng_.get();
    context.app = &app_;
    frame_ = std::make_unique<CMainFrame>(context);
    ASSERT_TRUE(frame_->OnCreate());
    frame_->resize(1200, 800);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    const std::string file = (folders_.work() / "compare.kyr").string();
    ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "new", file, "--nc-axes", "3"}).exit_code, 0);
    // Both nodes have type 106, so their times must differ: two nodes of one kind and time are
    // refused.
    for (const char* time : {"261218070010", "261218070011"}) {
      ASSERT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "addnode", file, "--type", "106", "--points", "400", "--time", time})
                    .exit_code,
                0);
    }
    ASSERT_EQ(frame_->ProjectCommands().OpenProjectByPath(QString::fromStdString(file)), 1);
  }
  // The frame was given raw pointers to the data manager and the app, so it goes first, while both
  // still exist.
  void TearDown() override { frame_.reset(); }

  // A left click on the node's item in the tree.
  void Press(int dataId) {
    CKYR2ViewLogicProjectDockablePane* pane = frame_->ProjectTreePane();
    ASSERT_NE(pane, nullptr);
    const QRect rect = pane->Tree()->ItemRect(pane->GetNodePtr(1, NODEKIND_TIME, dataId));
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(pane->Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    // Handles the events the click has posted, so that the caller sees their effect.
    QTest::qWait(0);
  }
  // Finds the window by its record, function kind 4 with data ID 0x1000000. The record keeps the
  // subwindow as an integer, hence the cast back. Null means that no such record exists, which is
  // how the test sees the window closed.
  CKYR2ViewLogicGraphContainerDlg* CompareContainer() const {
    for (const GraphWindowRecord& record : frame_->Records()) {
      if (record.FunctionKind == 4 && record.DataID == 0x1000000) {
        return reinterpret_cast<QMdiSubWindow*>(record.ChildFrame)->findChild<CKYR2ViewLogicGraphContainerDlg*>();
      }
    }
    return nullptr;
  }
  // Sums over all graph dialogs of the container, so the count does not depend on how the curves
  // are spread among them. Each node here brings two curves: 2 after the first click, 4 after the
  // second.
  int CurveCount(CKYR2ViewLogicGraphContainerDlg& container) const {
    int curves = 0;
    for (const CKYR2ViewLogicGraphDlg* dialog : container.GraphDlgs()) curves += dialog->GetCurveCount();
    return curves;
  }

  AppFolders folders_{ConfigText("")};
  FakeApp app_;
  std::unique_ptr<CKYR2ViewDataMng> dataMng_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(CompareWindow, TwoTimeNodesShareOneWindowWhichLeavingCompareModeCloses) {
  frame_->OnCommand(14151);
  ASSERT_EQ(frame_->Protocol().CompareMode, 1);
  Press(1);
  CKYR2ViewLogicGraphContainerDlg* container = CompareContainer();
  ASSERT_NE(container, nullptr) << "the first compared node opens the window";
  ASSERT_TRUE(QTest::qWaitFor([&] { return container->IsDrawFinished() == 1 && !container->IsParsing(); }, 20000));
  EXPECT_EQ(CurveCount(*container), 2);
  Press(2);
  ASSERT_EQ(CompareContainer(), container) << "one window a kind";
  ASSERT_TRUE(QTest::qWaitFor([&] { return CurveCount(*container) == 4 && !container->IsParsing(); }, 20000));
  EXPECT_TRUE(frame_->Compare().IsCompareWindowOpen(4));
  QTest::qWait(0);
  frame_->grab().toImage().save(QString::fromStdString(folders_.Screenshot("compare_window").string()));

  // Leaving asks (the box is answered with OK) and closes the window.
  QStringList asked;
  // The question box runs its own event loop inside OnCommand, so the answer has to come from a
  // timer started before the command. Each box found is noted before its OK is clicked, which
  // makes the size of the list the number of questions.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked << box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  answer.start(20);
  frame_->OnCommand(14151);
  QTest::qWait(0);
  answer.stop();
  EXPECT_EQ(asked.size(), 1) << "one question before the windows close";
  EXPECT_EQ(frame_->Protocol().CompareMode, 0);
  EXPECT_EQ(CompareContainer(), nullptr);
  EXPECT_FALSE(frame_->Compare().IsCompareWindowOpen(4));
}

}  // namespace
}  // namespace mainapptest
