// The main frame's parameter pane: opening a data node's window fills it
// with the nodes that share the node's parameters, and closing the last
// window empties it.

#include "FrameWidgetFixture.h"
#include "GridCtrl.h"
#include "KYR2ViewLogicParaSetDockablePane.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"

#include <gtest/gtest.h>

#include <QMdiArea>

namespace {

class ParamPaneFrame : public mainapptest::FrameWidgetFixture {
 protected:
  // A project of three arbitrary-path nodes, opened through the frame.
  int OpenProject() {
    const std::string file = (folders_.work() / "p.kyr").string();
    EXPECT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "new", file, "--nc-axes", "3"}).exit_code, 0);
    const char* times[] = {"100", "200", "200"};
    for (int i = 0; i < 3; ++i) {
      const auto added = kyrtest::RunProcess(
          {KYR_PROJTOOL, "addnode", file, "--type", "118", "--param", "#1206=40000", "--param",
           std::string("#1207=") + times[i], "--serial", "00" + std::to_string(i + 1), "--time",
           "2601011200" + std::to_string(10 + i)});
      EXPECT_EQ(added.exit_code, 0) << added.output;
    }
    const QString path = QString::fromStdString(file);
    EXPECT_EQ(platform::SendToMainWindow(WM_OPEN_PROJECT_FILE, 0, reinterpret_cast<std::intptr_t>(&path)), 1);
    Settle();
    return frame_->ProjectTreePane()->GetSelProjectID();
  }
  CGridCtrl* Grid() const { return frame_->ParamSetPane()->Grid(); }
};

TEST_F(ParamPaneFrame, ANodeWindowFillsThePaneAndClosingTheLastEmptiesIt) {
  Show(1100, 700);
  const int project = OpenProject();
  ASSERT_GT(project, 0);
  EXPECT_EQ(frame_->ParamPane(), frame_->ParamSetPane());
  EXPECT_EQ(Grid()->GetRowCount(), 0);
  _stNodeMsg node;
  node.DataID = 2;
  node.FunctionKind = NODEKIND_RANDOM_PATH;
  node.ProjectID = project;
  ASSERT_EQ(frame_->ProjectTreePane()->SelectNode(project, node.FunctionKind, node.DataID), 1);
  ASSERT_EQ(frame_->OnOpenNodeWindow(node, 0), 1);
  Settle();
  ASSERT_EQ(Grid()->GetColumnCount(), 4);
  EXPECT_EQ(Grid()->GetItemText(0, 2), QStringLiteral("002"));
  EXPECT_TRUE(Grid()->IsCellSelected(1, 2)) << "the window's node";
  EXPECT_EQ(frame_->ParamSetPane()->Model().GetSelectedDataID(), 2);
  const QImage image = frame_->grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(folders_.Screenshot("main_frame_param_pane").string())));

  // The project's NC basic information window opened with it; the pane
  // follows the window that becomes active and is empty after the last.
  while (!frame_->Records().empty()) {
    ASSERT_EQ(frame_->OnCloseGraphWindow(frame_->Records().back().ChildFrame), 1);
    Settle();
  }
  EXPECT_EQ(Grid()->GetRowCount(), 0);
  EXPECT_EQ(frame_->ParamSetPane()->Model().GetNodeList(), nullptr);
}

TEST_F(ParamPaneFrame, ShowParamPaneByKind) {
  Show(900, 600);
  const int project = OpenProject();
  _stNodeMsg node;
  node.ProjectID = project;
  node.FunctionKind = NODEKIND_RANDOM_PATH;
  node.DataID = 3;
  EXPECT_EQ(platform::SendToMainWindow(WM_SHOW_PARAM_PANE, reinterpret_cast<std::uintptr_t>(&node)), 1);
  EXPECT_EQ(Grid()->GetColumnCount(), 4);
  {
    // Posted, the identity travels as the value: the sender's copy is gone
    // before the frame reads it.
    frame_->ShowParamPane(_stNodeMsg{0, NODEKIND_RANDOM_PATH, project});
    _stNodeMsg posted = node;
    ASSERT_TRUE(platform::PostToMainWindow(WM_SHOW_PARAM_PANE, 0, posted));
    posted.DataID = -5;
    Settle();
    EXPECT_EQ(Grid()->GetColumnCount(), 4);
  }
  node.DataID = 0;
  EXPECT_EQ(frame_->ShowParamPane(node), 1) << "nothing to show";
  EXPECT_EQ(Grid()->GetColumnCount(), 4);
  node.DataID = 9;
  EXPECT_EQ(frame_->ShowParamPane(node), 0) << "no such node";
  node.ProjectID = 77;
  node.DataID = 1;
  EXPECT_EQ(frame_->ShowParamPane(node), 0) << "no such project";
  node.FunctionKind = 1;
  EXPECT_EQ(frame_->ShowParamPane(node), 1);
  EXPECT_EQ(Grid()->GetRowCount(), 0) << "kind 1 closes the pane";
}

TEST_F(ParamPaneFrame, AColumnWhoseNodeWasDeletedOpensNothing) {
  Show(900, 600);
  const int project = OpenProject();
  _stNodeMsg node;
  node.ProjectID = project;
  node.FunctionKind = NODEKIND_RANDOM_PATH;
  node.DataID = 1;
  ASSERT_EQ(frame_->ShowParamPane(node), 1);
  CParaSetPaneModel& pane = frame_->ParamSetPane()->Model();
  const int column = pane.GetColByDataID(3);
  ASSERT_GT(column, 0);
  ASSERT_NE(pane.GetOneTime(column), nullptr);
  // The project deletes the node while the pane still shows its column.
  CKYR2ViewProjectData* data = dataMng_->GetProjectDataPointer(project);
  ASSERT_TRUE(data->GetOneTimeAdjustData(3)->DeleteNodeInfo());
  ASSERT_TRUE(data->DeleteNodeInfo(3));
  ASSERT_EQ(data->GetOneTimeAdjustData(3), nullptr);
  EXPECT_EQ(pane.GetOneTime(column), nullptr);
  const std::size_t windows = frame_->Records().size();
  Grid()->SetFocusCell(1, column);
  EXPECT_EQ(pane.OnNMDBlickParamList(), 0);
  Settle();
  EXPECT_EQ(frame_->Records().size(), windows) << "no window for the deleted node";
  // The next fill lists the two nodes that are left.
  ASSERT_EQ(frame_->ShowParamPane(node), 1);
  EXPECT_EQ(Grid()->GetColumnCount(), 3);
}

}  // namespace
