// KYR2Main's Measure menu on the frame, from the item to the curves, against
// one kyr-ncsim of the demo machine with its operator, started for this
// program (private socket, discovery on 127.0.0.1 on ports of its own,
// stopped by its PID). Each test makes its project with kyr2-shell as a
// user connects one, opens it in the frame, uses a Measure item and looks
// at the node that came into the tree and at its graph window's curves.
// The frame's pictures go to build/screenshots/measure_road_*.png.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Curve.h"
#include "FrameWidgetFixture.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicGraphDlg.h"
#include "KYR2ViewLogicMeasureRateMensurateDlg.h"
#include "KYR2ViewLogicMeasureSamplingDlg.h"
#include "KYR2ViewLogicMeasureWizardDlg.h"
#include "MeasureWizardModel.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureCommandTables.h"
#include "ProjectCommands.h"
#include "SimulatedNc.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

namespace fs = std::filesystem;

// The simulated NC and the folders of the whole program: the NC library
// reads its machine table once per process.
struct ProgramNc {
  mainapptest::AppFolders folders{std::nullopt};
  mainapptest::SimulatedNc nc;
};

class MeasureRoadsOnNcsim : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    nc_ = new ProgramNc;
    started_ = nc_->nc.Start(nc_->folders, mainapptest::SimulatedNc::Operator::kSimulated);
  }
  static void TearDownTestSuite() {
    delete nc_;  // SIGTERM to the simulator's PID, then reaped
    nc_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(started_.empty()) << "kyr-ncsim did not start: " << started_;
    project_ = (nc_->folders.work() / (testing::UnitTest::GetInstance()->current_test_info()->name() +
                                       std::string(".kyr"))).string();
    const auto made = kyrtest::RunProcess({KYR_SHELL_PROGRAM, "new", "--connect", "127.0.0.1", "--to", project_});
    ASSERT_EQ(made.exit_code, 0) << made.output;

    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    mng_ = controller.GetDataMng();
    mng_->Initialize();
    CMainFrame::Context context;
    context.dataMng = mng_;
    context.core = controller.GetCoreIF();
    context.app = &app_;
    context.controller = &controller;  // no factory: the frame's own node windows
    frame_ = std::make_unique<CMainFrame>(context);
    ASSERT_TRUE(frame_->OnCreate());
    frame_->resize(1200, 800);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    ASSERT_EQ(frame_->ProjectCommands().OpenProjectByPath(QString::fromStdString(project_)), 1);
    projectId_ = frame_->ProjectTreePane()->GetSelProjectID();
    ASSERT_GT(projectId_, 0);
    project_data_ = mng_->GetProjectDataPointer(projectId_);
    ASSERT_NE(project_data_, nullptr);
  }

  void TearDown() override {
    frame_.reset();
    if (mng_) mng_->DeleteProData(1, -1);
    CKYR2ViewLogicControlMng::GetInstance().CloseNCHandle();
  }

  // A timed run on the NC: coreifctl samples X's position and speed while
  // nctool runs the program it uploaded, as a user's own measurement does.
  void TimedRun() {
    const fs::path program = nc_->folders.work() / "F";
    kyrtest::WriteText(program, "G91 G01 X30. F1000\nX-30.\nM30\n");
    kyrtest::LineProcess measure({KYR_COREIFCTL_PROGRAM, "--ncwire=" + nc_->nc.socket(), "measure", "--channel",
                                  "1:X:10", "--channel", "1:X:11", "--samples", "2000", "--program", "O4321",
                                  "--text", program.string()});
    std::vector<std::string> lines;
    bool started = false;
    for (std::string line; !(line = measure.Line()).empty();) {
      lines.push_back(line);
      if (!started && line == "percent 30 stage 1") {
        started = true;
        kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire", nc_->nc.socket(), "run", "4321", "--system", "1"});
      }
    }
    ASSERT_EQ(measure.Wait(), 0) << testing::PrintToString(lines);
    ASSERT_TRUE(started);
  }

  // Every box that comes up is noted and answered with OK (or Yes); nothing
  // may hang the test: a modal still open after the limit is rejected.
  void AnswerBoxes(int limitMs = 120000) {
    QObject::connect(&boxTimer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      boxes_.append(box->text());
      QAbstractButton* first = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
      if (first) first->click(); else box->reject();
    });
    boxTimer_.start(50);
    QTimer::singleShot(limitMs, frame_.get(), [] {
      ADD_FAILURE() << "a dialog was still open at the limit";
      while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject(); else modal->close();
        QApplication::processEvents();
      }
    });
  }

  // The graph window the frame opened for the node, once it drew.
  CKYR2ViewLogicGraphContainerDlg* GraphOf(int kind, int dataId) {
    CKYR2ViewLogicGraphContainerDlg* container = nullptr;
    for (const GraphWindowRecord& record : frame_->Records()) {
      if (record.FunctionKind != kind || record.DataID != dataId) continue;
      container = reinterpret_cast<QMdiSubWindow*>(record.ChildFrame)->findChild<CKYR2ViewLogicGraphContainerDlg*>();
    }
    if (!container) return ADD_FAILURE() << "no graph window of the node; windows " << frame_->Records().size(), nullptr;
    if (!QTest::qWaitFor([&] { return container->IsDrawFinished() == 1; }, 20000)) {
      return ADD_FAILURE() << "the graph never drew", nullptr;
    }
    QTest::qWait(50);
    return container;
  }

  // The curves of the container's first window that have points to draw.
  static int CurvesWithPoints(CKYR2ViewLogicGraphContainerDlg* container, int window = 0) {
    if (static_cast<int>(container->GraphDlgs().size()) <= window) return 0;
    CKYR2ViewLogicGraphDlg* graph = container->GraphDlgs()[window];
    int n = 0;
    for (int i = 0; i < graph->GetCurveCount(); ++i) {
      n += graph->IsCurveDrawDataExist(i) == 1 && graph->GetCurve(i) && graph->GetCurve(i)->GetPointCount() > 1;
    }
    return n;
  }

  // The ids of the project's nodes of a kind.
  std::vector<int> NodesOf(int kind) const {
    std::vector<int> ids;
    for (int i = 0; i < project_data_->GetOneTimeCount(); ++i) {
      const CKYR2ViewOneTimeAdjustData* node = project_data_->GetOneTimeAt(i);
      if (node && node->GetNodeFuncType() == kind) ids.push_back(node->GetNodeID());
    }
    return ids;
  }

  void Save(const std::string& name) {
    frame_->grab().save(QString::fromStdString(nc_->folders.Screenshot(name).string()));
  }

  static inline ProgramNc* nc_ = nullptr;
  static inline std::string started_ = "never set up";
  std::string project_;
  int projectId_ = -1;
  CKYR2ViewDataMng* mng_ = nullptr;
  CKYR2ViewProjectData* project_data_ = nullptr;
  mainapptest::FakeApp app_;
  std::unique_ptr<CMainFrame> frame_;
  QTimer boxTimer_;
  QStringList boxes_;
};

TEST_F(MeasureRoadsOnNcsim, NcSamplingAfterATimedRunShowsItsNodeAndCurves) {
  TimedRun();
  ASSERT_TRUE(NodesOf(NODEKIND_TIME).empty());
  AnswerBoxes();
  QAction* item = frame_->Action(mainframe::kCmdNcSampling);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  boxTimer_.stop();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  EXPECT_TRUE(app_.messages.empty()) << app_.messages.front().toStdString();

  const std::vector<int> nodes = NodesOf(NODEKIND_TIME);
  ASSERT_EQ(nodes.size(), 1u);
  CKYR2ViewOneTimeAdjustData* node = mng_->GetOneTimeAdjustDataPtr(projectId_, NODEKIND_TIME, nodes[0]);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->GetNodeName(0).startsWith(QStringLiteral("NCSAMP"))) << node->GetNodeName(0).toStdString();
  EXPECT_NE(frame_->ProjectTreePane()->GetNodePtr(projectId_, NODEKIND_TIME, nodes[0]), nullptr);

  CKYR2ViewLogicGraphContainerDlg* graph = GraphOf(NODEKIND_TIME, nodes[0]);
  ASSERT_NE(graph, nullptr);
  Save("measure_road_ncsampling");
  EXPECT_EQ(CurvesWithPoints(graph), 2) << "X's position and speed";
}

TEST_F(MeasureRoadsOnNcsim, FrequencyResponseOfXShowsItsNodeAndGainAndPhaseCurves) {
  // The user picks $1-X in the dialog's list and presses Measure; the run
  // dialog waits for the operator's cycle start and closes by itself.
  bool driven = false;
  QStringList axes;
  QTimer dialogTimer;
  QObject::connect(&dialogTimer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<CKYR2ViewLogicMeasureRateMensurateDlg*>(QApplication::activeModalWidget());
    if (driven || !dialog || !dialog->isVisible() || !QTest::qWaitForWindowExposed(dialog)) return;
    driven = true;
    dialog->grab().save(QString::fromStdString(nc_->folders.Screenshot("measure_road_frs_dialog").string()));
    for (int i = 0; i < dialog->AxisCombo()->count(); ++i) axes.append(dialog->AxisCombo()->itemText(i));
    auto* measure = qobject_cast<QPushButton*>(dialog->GetDlgItem(13064));
    if (!dialog->SelectAxis(QStringLiteral("$1-X")) || !measure) return dialog->OnCancel();
    measure->click();
  });
  dialogTimer.start(100);
  AnswerBoxes();
  QAction* item = frame_->Action(14042);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  dialogTimer.stop();
  boxTimer_.stop();
  EXPECT_TRUE(driven);
  EXPECT_EQ(axes, (QStringList{"$1-X", "$1-Y", "$1-Z", "$2-B"})) << "the axes of both part systems";
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  EXPECT_TRUE(app_.messages.empty()) << app_.messages.front().toStdString();

  const std::vector<int> nodes = NodesOf(NODEKIND_FREQUENCY_RESPONSE);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_NE(frame_->ProjectTreePane()->GetNodePtr(projectId_, NODEKIND_FREQUENCY_RESPONSE, nodes[0]), nullptr);
  CKYR2ViewLogicGraphContainerDlg* graph = GraphOf(NODEKIND_FREQUENCY_RESPONSE, nodes[0]);
  ASSERT_NE(graph, nullptr);
  Save("measure_road_frs");
  EXPECT_EQ(graph->GetGraphType(), 1);
  EXPECT_EQ(CurvesWithPoints(graph), 2) << "gain and phase of X";
}

TEST_F(MeasureRoadsOnNcsim, CircleOfTheMeasurementWizardShowsItsNodeAndCircleCurves) {
  // The wizard's program waits for its start at the machine: nctool gives
  // it once the sampling is armed (the run dialog's progress says so).
  std::thread start;
  MeasureSamplingPorts runPorts;
  runPorts.progress = [&](int percent, int stage) {
    if (percent != 30 || stage != 1 || start.joinable()) return;
    start = std::thread([] {
      kyrtest::RunProcess({KYR_NCTOOL_PROGRAM, "--ncwire=" + nc_->nc.socket(), "--system", "1", "--timeout", "60", "run",
                           "KYRLITH"});
    });
  };
  CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(&runPorts);
  // The user types radius 10 and feed 3000 into the item list, makes the
  // program and presses Measure; the wizard closes once the node is stored.
  bool driven = false;
  QString program, condition;
  QTimer wizardTimer;
  QObject::connect(&wizardTimer, &QTimer::timeout, [&] {
    auto* wizard = qobject_cast<CKYR2ViewLogicMeasureWizardDlg*>(QApplication::activeModalWidget());
    if (driven || !wizard || !wizard->isVisible() || !QTest::qWaitForWindowExposed(wizard)) return;
    driven = true;
    CMeasureWizardModel& model = wizard->Model();
    model.SetCurrentList(measurewizard::kItemList);
    model.OnListSetValue((1 << 16) + 1, QStringLiteral("10"));
    model.OnListSetValue((2 << 16) + 1, QStringLiteral("3000"));
    wizard->OnBnClickedCreatePrg();
    program = model.ProgramText();
    condition = wizard->Flow().SamplingConditionText();
    wizard->grab().save(QString::fromStdString(nc_->folders.Screenshot("measure_road_circle_wizard").string()));
    auto* measure = qobject_cast<QPushButton*>(wizard->GetDlgItem(measurewizard::kMeasureButton));
    if (!measure) return wizard->EndDialog(IDCANCEL);
    measure->click();
    if (wizard->isVisible()) wizard->EndDialog(IDCANCEL);  // nothing stored
  });
  wizardTimer.start(100);
  AnswerBoxes();
  QAction* item = frame_->Action(14041);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  wizardTimer.stop();
  boxTimer_.stop();
  CKYR2ViewLogicMeasureSamplingDlg::SetDefaultPorts(nullptr);
  if (start.joinable()) start.join();
  EXPECT_TRUE(driven);
  EXPECT_TRUE(program.contains(QStringLiteral("F3000."))) << program.toStdString();
  // The longest sampling time comes as seconds ("2330s"): no second unit.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nLongest sampling time: \\d+s\\n")).match(condition).hasMatch())
      << condition.toStdString();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  EXPECT_TRUE(app_.messages.empty()) << app_.messages.front().toStdString();

  const std::vector<int> nodes = NodesOf(NODEKIND_CIRCLE);
  ASSERT_EQ(nodes.size(), 1u);
  CKYR2ViewOneTimeAdjustData* node = mng_->GetOneTimeAdjustDataPtr(projectId_, NODEKIND_CIRCLE, nodes[0]);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->GetNodeName(0).startsWith(QStringLiteral("$1X_$1Y_R10F3000"))) << node->GetNodeName(0).toStdString();
  EXPECT_NE(frame_->ProjectTreePane()->GetNodePtr(projectId_, NODEKIND_CIRCLE, nodes[0]), nullptr);
  CKYR2ViewLogicGraphContainerDlg* graph = GraphOf(NODEKIND_CIRCLE, nodes[0]);
  ASSERT_NE(graph, nullptr);
  Save("measure_road_circle");
  EXPECT_GE(CurvesWithPoints(graph), 1) << "the measured circle";
}

}  // namespace
