// The graph container's check boxes and messages offscreen, under a fake
// main window: curves shown and hidden from their rows, the notifications
// of the curve controls, the moved node, the saves and the frame's answer to
// a failed one, the template save, the colour themes and the graph type reset.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "CompareFixtures.h"
#include "CurveCtrl.h"
#include "FakeMainWindow.h"
#include "GraphFixtures.h"
#include "GridModel.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

#include <platform/message_router.h>

#include <QAbstractButton>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

// Drives a real container widget with the messages and calls it handles at run time, then checks
// the answers, the settings stored in the node and what the graph windows hold. Open builds a node
// with generated samples, hands it to a fresh container and waits until parsing and drawing have
// ended. Send then delivers numbered messages to the container's window, while the fake main
// window answers theme queries and records save results, and a hook collects message numbers. Data
// manager and node are set before Create, and a container is dropped before the host it was built
// on.
LANGTEST_QT_APPLICATION();

namespace {

using graphtest::Header;
using graphtest::OneAxisRecord;

// `channels` columns of `points` rows; for node 103 a frequency response
// of 10 Hz to 1 kHz whose gain falls after 200 Hz as its phase turns.
std::string Text(int points, int channels, int nodeType) {
  // The header line takes `channels`, but the rows for node 103 have three columns whatever is
  // passed, so that node is opened with 3.
  std::string text = Header(points, channels);
  if (nodeType == 103) {
    text += "Hz,dB,deg\n";
    for (int i = 0; i < points; ++i) {
      // The points are spaced evenly on a logarithmic axis: of 40 points, i = 0 gives 10 Hz and i
      // = 39 gives 10 * 100 = 1000 Hz. At least two points are needed, since one would divide 0 by
      // 0.
      const double hz = 10.0 * std::pow(100.0, i / (points - 1.0));
      const double ratio = hz / 200.0;
      // At 200 Hz the ratio is 1, so the gain is -10 * log10(2), about -3 dB, and the phase -90
      // degrees. At 1 kHz the ratio is 5, which gives about -28 dB and -173 degrees.
      text += std::to_string(hz) + "," + std::to_string(-10.0 * std::log10(1.0 + ratio * ratio * ratio * ratio)) +
              "," + std::to_string(-180.0 * ratio * ratio / (1.0 + ratio * ratio)) + "\n";
    }
    return text;
  }
  for (int c = 0; c < channels; ++c) text += c == 0 ? "mm" : ",mm";
  text += "\n";
  for (int i = 0; i < points; ++i) {
    // Column 0 climbs steadily, 10 to 400 over 40 rows. The others are sawtooths of different
    // slope that wrap at 37: in row 20, column 1 holds 40 % 37 = 3 and column 2 holds 60 % 37 =
    // 23.
    for (int c = 0; c < channels; ++c) text += (c ? "," : "") + std::to_string(c == 0 ? 10 + i * 10 : (i * (c + 1)) % 37);
    text += "\n";
  }
  return text;
}

// Member order counts, because destruction runs backwards: container_ goes before host_ and node_,
// and main_ before theme_ and deferredCloses_, which its lambda reaches through `this`.
class ContainerMessages : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr)); }
  void SetUp() override {
    // A link that cannot be made does not fail the test, because the error code is dropped on
    // purpose.
    std::error_code ignored;
    std::filesystem::create_directory_symlink(KYR_BITMAPS_DIR, folder_.program().path() / "bitmaps", ignored);
    projectId_ = mng_.NewProject(folder_.File("Graphs.kyr"), OneAxisRecord());
    ASSERT_GT(projectId_, 0);
    // The hook answers 1 and keeps the number, so a test can read in messages_ what was shown. It
    // captures this fixture, so TearDown has to remove it before the fixture dies.
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook([this](unsigned int number, const QString&, unsigned int) {
      messages_.push_back(number);
      return 1;
    });
  }
  void TearDown() override {
    // The container is destroyed while the hook is still set, so a message it might raise on the
    // way out still reaches live members.
    container_.reset();
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook(nullptr);
  }

  // A node of `nodeType` with `channels` channels and curves of every set it
  // needs, opened in its container as the frame does; `prepare` may change
  // the node first.
  CKYR2ViewLogicGraphContainerDlg& Open(int nodeType, int channels,
                                        const std::function<void(comparetest::Node&)>& prepare = {}) {
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels, 10, nodeType);
    for (int i = 0; i < node_->Common().ChannelSettings.size(); ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    const std::string text = Text(40, channels, nodeType);
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    // Changes made here come after the samples are set and before the container sees the node, so
    // its first build already uses them.
    if (prepare) prepare(*node_);
    // A test may call Open twice. The old container has to go before the next line replaces its
    // host, and references returned earlier are dead from here on.
    container_.reset();
    host_ = std::make_unique<QWidget>();
    host_->resize(1000, 640);
    container_ = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(host_.get());
    container_->SetDataMng(&mng_);
    container_->SetCreateFlag(1);
    container_->SetOneTimeAdjustData(_stNodeMsg{1, node_->GetNodeFuncType(), projectId_}, node_.get(), 0);
    // EXPECT rather than ASSERT here and below: a fatal assertion returns without a value, which a
    // function returning a reference cannot do.
    EXPECT_TRUE(container_->Create());
    host_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    // Both conditions are needed, since the curves are drawn from the parsed samples. The limit is
    // 20 seconds, and the zero wait that follows lets events already queued run before the test
    // goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return container_->IsParsing() == 0 && container_->IsDrawFinished() == 1; }, 20000));
    QTest::qWait(0);
    return *container_;
  }
  std::intptr_t Send(std::uint32_t number, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return platform::Send(container_->GetWindowId(), number, wParam, lParam);
  }
  std::uint32_t GridColor(int window) const { return container_->GraphDlgs()[window]->GetCurveCtrl()->Model().m_crGrid; }
  std::uint32_t CurveColor(int window, int curve) const {
    _stCurveInfo info;
    container_->GraphDlgs()[window]->GetCurveInfo(curve, info);
    return info.crColor;
  }

  projecttest::ProgramFolder folder_;
  int theme_ = 0;
  std::vector<std::uintptr_t> deferredCloses_;
  // theme_ is read when the query arrives, so a test sets it before it triggers a recolouring. A
  // deferred close is recorded by its wParam, which is 0 after a good save and 1 after a failed
  // one.
  windowtest::FakeMainWindow main_{[this](platform::Message& m) -> std::intptr_t {
    switch (m.number) {
      case WM_GET_THEME_COLOR: return theme_;
      case WM_DEFERRED_CLOSE: deferredCloses_.push_back(m.wParam); return 0;
      default: return m.number == WM_SET_GRAPH_IDLE ? 1 : 0;
    }
  }};
  CKYR2ViewDataMng mng_;
  int projectId_ = 0;
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  std::unique_ptr<QWidget> host_;
  std::unique_ptr<CKYR2ViewLogicGraphContainerDlg> container_;
  std::vector<unsigned int> messages_;
};

// ---- check boxes -------------------------------------------------------------

// Four arbitrary paths in the track and the error set, curve 3 over channels
// the node lacks.
void PathCurves(comparetest::Node& node) {
  // Both sets get the same four curves, so a click on one row can be checked in each. Deleting
  // first keeps curves the node already has from shifting the numbers 0 to 3.
  for (int type : {CURVE_RANDOM_TRACK, CURVE_RANDOM_ERROR}) {
    node.DeleteAllCurveSettings(type);
    for (int i = 0; i < 4; ++i) {
      _stSingleCurveSetting curve;
      curve.No = i;
      curve.DealType = 18996;
      curve.ChannelNo1 = i == 3 ? 7 : 1;
      curve.ChannelNo2 = i == 3 ? 8 : 2;
      node.AddCurveSetting(curve, type);
    }
  }
}

TEST_F(ContainerMessages, CheckBoxesShowAndHidePathCurvesInTrackAndErrorSets) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, 3, PathCurves);
  ASSERT_EQ(c.GetGraphType(), 3);
  ASSERT_EQ(c.GraphDlgs()[0]->GetCurveCount(), 4);
  for (int type : {CURVE_RANDOM_TRACK, CURVE_RANDOM_ERROR}) node_->GetCurveSetting(0, type)->CurveAux2 = 0;
  CGridModel table1;
  table1.SetRowCount(4);
  table1.SetColumnCount(2);
  const QString sep(QChar(1));
  QStringList rows;
  for (int i = 0; i < 4; ++i) {
    table1.SetItemText(i, 0, QStringLiteral("No.%1 path").arg(i + 1));
    // A row is the cell text, the character with code 1 as separator, and a second field "0".
    rows << QStringLiteral("No.%1 path").arg(i + 1) + sep + "0";
  }
  c.SetCurveInfoGrids(&table1, nullptr);
  c.SetCheckBoxRows({0, 1, 2, 3});
  ASSERT_EQ(c.GetCurveInfoSelectCtrl(), &table1);
  ASSERT_EQ(c.SetCheckBoxInfo(&table1, rows), 1);
  // The images seen in this test are 1 for unchecked, 2 for checked, 3 for a curve without draw
  // data and 4 for a fixed check.
  EXPECT_EQ(table1.GetCellCheckBox(0, 0), 4) << "the reference path's fixed check";
  EXPECT_EQ(table1.GetCellCheckBox(1, 0), 2);
  EXPECT_EQ(table1.GetCellCheckBox(3, 0), 3) << "no draw data for curve 3";

  // The grid's click: column | row << 16 and the new image. The refill
  // after a click hands the container its own grids: the table stands in
  // for them again.
  const auto click = [&](std::uintptr_t wParam, std::intptr_t image) {
    // The answer is taken before the grids are set again, so it is the click's own result.
    const std::intptr_t done = Send(0xBD1, wParam, image);
    c.SetCurveInfoGrids(&table1, nullptr);
    c.SetCheckBoxRows({0, 1, 2, 3});
    return done;
  };
  // 2 << 16 is row 2 in column 0, and image 1 clears its check. Path 2 must then be hidden in both
  // sets and the node's curve settings marked as changed.
  EXPECT_EQ(click(0 | (2u << 16), 1), 1);
  EXPECT_EQ(node_->GetCurveSetting(2, CURVE_RANDOM_TRACK)->CurveIsShow, 0);
  EXPECT_EQ(node_->GetCurveSetting(2, CURVE_RANDOM_ERROR)->CurveIsShow, 0) << "both sets of the path";
  EXPECT_EQ(node_->GetDataStatus(kStatusCurveSettings), 1);
  EXPECT_EQ(c.IsSelectCurveShowing(2), 0);
  EXPECT_EQ(click(2u << 16, 2), 1);
  EXPECT_EQ(node_->GetCurveSetting(2, CURVE_RANDOM_ERROR)->CurveIsShow, 1);

  // Hiding row 0 is answered with 1 like any handled click, yet the setting does not change. The
  // return value alone therefore does not tell whether a curve was hidden.
  EXPECT_EQ(click(0, 1), 1);
  EXPECT_EQ(node_->GetCurveSetting(0, CURVE_RANDOM_TRACK)->CurveIsShow, 1) << "the reference path stays shown";
  EXPECT_EQ(node_->GetCurveSetting(0, CURVE_RANDOM_ERROR)->CurveIsShow, 1);
  EXPECT_EQ(click(1u << 16, 4), 0) << "a fixed check is no click";
  EXPECT_EQ(c.SetCheckBoxInfo(nullptr, rows), 0);
  EXPECT_EQ(c.GetCurveNo(3), 3);
}

TEST_F(ContainerMessages, TheSelectedPathCurveIsKeptOverARebuild) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, 3, PathCurves);
  // The selection is stored in the node per curve type, and message 0x505 makes the container
  // rebuild and take it from there.
  node_->SetCurCurveSelectStatus(2, c.GetCurveChangeType());
  EXPECT_EQ(Send(0x505), 1);
  EXPECT_EQ(c.GetCurCurveSelect(), 2);
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurCurveNo(), 2) << "the window selects it again";
  // Curves run from 0 to 3, so 9 names none. The rebuild still answers 1, and the window stays on
  // curve 2.
  node_->SetCurCurveSelectStatus(9, c.GetCurveChangeType());
  EXPECT_EQ(Send(0x505), 1);
  EXPECT_EQ(c.GraphDlgs()[0]->GetCurCurveNo(), 2) << "no such curve: the window keeps its own";
}

// ---- notifications and pointer messages ------------------------------------------

TEST_F(ContainerMessages, CurveNotifyAndTheMoveFlag) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(103, 3);
  // The result is written through the pointer in wParam, so the start value -1 shows that a write
  // took place. A null pointer is answered with 0.
  int type = -1;
  EXPECT_EQ(Send(0x529, reinterpret_cast<std::uintptr_t>(&type)), 1);
  EXPECT_EQ(type, 1) << "the graph type";
  EXPECT_EQ(Send(0x529, 0), 0);

  // The curve control allows the next move after each drawing.
  c.MoveCurveHori(1, 1);
  EXPECT_EQ(Send(0x53F, 0), 0);
  EXPECT_EQ(c.IsMoveFlag(), 1);
  // Value 2 only marks a selection as pending; UpdateSelCurve does the work later and clears the
  // mark.
  EXPECT_EQ(Send(0x53F, 2), 0);
  EXPECT_EQ(c.IsSelectionPending(), 1);
  c.UpdateSelCurve();
  EXPECT_EQ(c.IsSelectionPending(), 0) << "cleared in every case";
  c.FuncButton(17077)->setChecked(true);
  EXPECT_EQ(Send(0x53F, 5), 0);
  EXPECT_FALSE(c.FuncButton(17077)->isChecked()) << "the search position ends";
  EXPECT_EQ(Send(0x53F, 1), 0);
  EXPECT_EQ(Send(0x53F, 3), 0);

  QString name;
  EXPECT_EQ(Send(0x555, reinterpret_cast<std::uintptr_t>(&name)), 1);
  EXPECT_EQ(name, mng_.GetProjectDataPointer(projectId_)->GetProjectName());
  EXPECT_EQ(Send(0x555, 0), 0);
  // The list starts with one entry, so finding it empty proves that the handler replaced the
  // contents.
  QList<_stNodeMsg> compared{{9, 9, 9}};
  EXPECT_EQ(Send(0x543, reinterpret_cast<std::uintptr_t>(&compared)), 1);
  EXPECT_TRUE(compared.isEmpty()) << "a node without compared nodes";
  // A posted pointer may be gone when it arrives: posts are not answered.
  EXPECT_TRUE(platform::Post(c.GetWindowId(), 0x555, reinterpret_cast<std::uintptr_t>(&name)));
  // The post is still queued at this point. If it were answered during the wait, the project name
  // would overwrite "kept".
  name = QStringLiteral("kept");
  QTest::qWait(0);
  EXPECT_EQ(name, QStringLiteral("kept"));
}

TEST_F(ContainerMessages, TheSelectedComparedCurveMovesByWholePeriods) {
  auto a = comparetest::MakeTimeNode(&nc_, 1, 2, 100);
  auto b = comparetest::MakeTimeNode(&nc_, 2, 2, 100);
  auto compare = comparetest::MakeCompareNode(&nc_);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(a.get(), QStringLiteral("P1"), comparetest::Msg(1)), 1);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(b.get(), QStringLiteral("P2"), comparetest::Msg(2)), 1);
  compare->BuildCompareOneTimeData(0);
  _stNodeTimeDataOffsetInfo info;
  compare->GetNodeTimeDataOffsetInfo(info, 0, -1);
  ASSERT_GT(info.SamplingPeriod, 0.0);
  info.TimeOffset = 0.0012;  // 0.675 periods of 16/9 ms: one period
  compare->SetNodeTimeDataOffsetInfo(info, 0, -1);

  host_ = std::make_unique<QWidget>();
  container_ = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(host_.get());
  container_->SetDataMng(&mng_);
  // The host is never shown in this test, so the wait below asks for the end of parsing and not
  // for a finished drawing.
  container_->SetOneTimeAdjustData(_stNodeMsg{0, compare->GetNodeFuncType(), projectId_}, compare.get(), 0);
  ASSERT_TRUE(container_->Create());
  EXPECT_TRUE(QTest::qWaitFor([&] { return container_->IsParsing() == 0; }, 20000));
  CKYR2ViewLogicGraphContainerDlg& c = *container_;
  ASSERT_EQ(compare->GetCompareNodeIndex(c.GetCurCurveSelect(), c.GetCurveChangeType()), 0);
  // Curve 0 over 4 ms: a shift may reach 2 ms either way.
  auto* record = new _stCurveDrawData;
  record->pXData = new double[2]{0.0, 0.004};
  record->pYData = new double[2]{0.0, 1.0};
  record->nCount = 2;
  QList<_stCurveDrawData*> records{record};
  ASSERT_EQ(c.GraphDlgs()[0]->ResetCurveDrawData(records, -1), 1);
  // The record is freed by the test after the window has been given it.
  CGraphContainerLogic::DeleteDrawRecord(record);
  ASSERT_NEAR(c.Logic().GetCurveSamplingTime(0), 0.004, 1e-12);

  c.MoveCurveHori(1, 1);
  compare->GetNodeTimeDataOffsetInfo(info, 0, -1);
  EXPECT_DOUBLE_EQ(info.TimeOffset, 0.0012) << "no move without the curve control's leave";
  EXPECT_EQ(Send(0x53F, 0), 0);
  // The offset is first rounded to whole periods, 0.675 to 1, and then one is taken off, which
  // leaves 0. Carrying the 0.0012 along would end at a fraction of a period.
  c.MoveCurveHori(1, 1);
  compare->GetNodeTimeDataOffsetInfo(info, 0, -1);
  EXPECT_NEAR(info.TimeOffset, 0.0, 1e-12) << "one period left of one period";
  EXPECT_EQ(c.IsMoveFlag(), 0);
  // Each move uses up the permission, so it is requested anew every time. The first pass goes from
  // 0 to 16/9 ms and the second is refused.
  for (int step = 0; step < 2; ++step) {
    EXPECT_EQ(Send(0x53F, 0), 0);
    c.MoveCurveHori(0, 1);
  }
  compare->GetNodeTimeDataOffsetInfo(info, 0, -1);
  EXPECT_NEAR(info.TimeOffset, 16.0 / 9000.0, 1e-12) << "one period right; a second would pass T/2";
  EXPECT_EQ(c.IsMoveFlag(), 1) << "the refused move leaves the next one allowed";
  // The compared nodes are locals of this test and die before TearDown runs, so the container that
  // points to them has to go here.
  container_.reset();
}

TEST_F(ContainerMessages, CurveOperateFixesTheErrorScaleOnlyOnTheErrorView) {
  CKYR2ViewLogicGraphContainerDlg& time = Open(106, 2);
  _stErrCurveScaleSetting before;
  node_->GetCurveRandomErrCoordinateSetting(before);
  EXPECT_EQ(Send(0x53E, 4), 0);
  _stErrCurveScaleSetting after;
  node_->GetCurveRandomErrCoordinateSetting(after);
  EXPECT_EQ(after.AutoScaling, before.AutoScaling) << "a time graph changes nothing";
  (void)time;

  CKYR2ViewLogicGraphContainerDlg& path = Open(118, 3, PathCurves);
  // The menu command switches the container to the error curves, type 2, the view in which a zoom
  // box may fix the scale.
  ASSERT_EQ(path.OnClickCurveChangeMenu(17120), 1);
  ASSERT_EQ(path.GetCurveChangeType(), 2);
  node_->GetCurveRandomErrCoordinateSetting(before);
  ASSERT_EQ(before.AutoScaling, 1);
  EXPECT_EQ(Send(0x53E, 1), 0);
  node_->GetCurveRandomErrCoordinateSetting(after);
  EXPECT_EQ(after.AutoScaling, 1) << "mode 1 is no pan or zoom box";
  EXPECT_EQ(Send(0x53E, 4), 0);
  node_->GetCurveRandomErrCoordinateSetting(after);
  EXPECT_EQ(after.AutoScaling, 0) << "a zoom box fixes the error scale";
}

TEST_F(ContainerMessages, UpdateDataMngTakesTheProjectAndTheIds) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, 2);
  CKYR2ViewProjectData* project = mng_.GetProjectDataPointer(projectId_);
  // lParam points to three ints, of which the first is the data ID and the last the project ID. No
  // node has ID 77, so the lookup fails, but the container drops its old node all the same.
  const int missing[3] = {77, 4, projectId_};
  EXPECT_EQ(Send(0x545, reinterpret_cast<std::uintptr_t>(project), reinterpret_cast<std::intptr_t>(missing)), 0);
  EXPECT_EQ(c.GetNodeMsg().DataID, 77) << "the new ids are kept";
  EXPECT_EQ(c.GetNode(), nullptr);
  EXPECT_EQ(Send(0x545, 0, reinterpret_cast<std::intptr_t>(missing)), 0);

  auto stored = std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr);
  stored->SetOnetimeBasicInfo(5, 106, QStringLiteral("X_005(11-03-04 12:34:56)"), nullptr);
  // The raw pointer is kept for the comparison below, since release() hands the node over to the
  // project.
  CKYR2ViewOneTimeAdjustData* node = stored.get();
  project->AddOneTimeObject(stored.release());
  const int present[3] = {5, 4, projectId_};
  EXPECT_EQ(Send(0x545, reinterpret_cast<std::uintptr_t>(project), reinterpret_cast<std::intptr_t>(present)), 1);
  EXPECT_EQ(c.GetNode(), node);
}

// ---- saves -------------------------------------------------------------------

TEST_F(ContainerMessages, AFailedSaveIsShownAndKeepsTheFrameFromClosing) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, 2);
  // The answer is 0 whether the save works or not. The outcome has to be read from the deferred
  // close and from messages_, after a turn of the event loop.
  EXPECT_EQ(Send(0x539), 0);
  QTest::qWait(0);
  EXPECT_EQ(deferredCloses_, (std::vector<std::uintptr_t>{0})) << "saved: the waiting close may run";
  EXPECT_TRUE(messages_.empty());

  // A node that cannot be stored fails the project's save.
  auto broken = std::make_unique<CKYR2ViewOneTimeAdjustData>(nullptr);
  broken->SetOnetimeBasicInfo(9, 119, QStringLiteral("X_009(11-03-04 12:34:56)"), nullptr);
  // The broken node stays in the project, so the later timer save fails as well and adds a third
  // entry, again 1.
  mng_.GetProjectDataPointer(projectId_)->AddOneTimeObject(broken.release());
  EXPECT_EQ(Send(0x438), 0);
  QTest::qWait(0);
  EXPECT_EQ(messages_, (std::vector<unsigned int>{20595}));
  EXPECT_EQ(deferredCloses_, (std::vector<std::uintptr_t>{0, 1}));

  // Timer 4: the same save 500 ms after the request.
  EXPECT_EQ(c.OnSaveProject(), 1);
  EXPECT_EQ(c.IsSaveTimerActive(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return deferredCloses_.size() == 3; }, 5000));
  EXPECT_EQ(deferredCloses_.back(), 1u);
  EXPECT_EQ(c.IsSaveTimerActive(), 0);
}

TEST_F(ContainerMessages, TheTemplateTakesTheNodesCurveSettingsWithoutItsImports) {
  ASSERT_EQ(mng_.OpenMeasureSettingTemplate(), 1);
  CKYR2ViewOneTimeAdjustData* templet = mng_.GetTempletOneTimeAdjustDataPtr(106);
  ASSERT_NE(templet, nullptr);
  templet->UpdataAjustTime();  // stored once, as the measurement wizard does
  ASSERT_EQ(templet->SaveAdjustData(nullptr, 1, 1), 1);
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, 2);
  EXPECT_EQ(Send(0x542), 0) << "creation type 0";

  node_->SetCreatType(static_cast<CREAT_TYPE>(1));
  node_->GetCurveSetting(1, CURVE_TIME)->CurveName = QStringLiteral("speed");
  node_->GetImportKeyList().append(3);
  node_->GetImportMap().insert(3, _stCompareNodeData{});
  // Project and data ID now match those of the opened node, project projectId_ and data 1, which
  // lets the template take over its curve settings.
  templet->SetProjectID(projectId_);
  templet->SetDataID(1);
  EXPECT_EQ(Send(0x542), 1);
  ASSERT_NE(templet->GetCurveSetting(1, CURVE_TIME), nullptr);
  EXPECT_EQ(templet->GetCurveSetting(1, CURVE_TIME)->CurveName, QStringLiteral("speed"));
  EXPECT_TRUE(templet->GetImportKeyList().isEmpty()) << "the imports stay the node's";
  EXPECT_EQ(node_->GetImportKeyList().size(), 1);

  // A template made from another node is saved as it is.
  node_->GetCurveSetting(1, CURVE_TIME)->CurveName = QStringLiteral("torque");
  // Data ID 2 is not the opened node's 1, so "torque" is not copied. The save still answers 1 and
  // the template keeps "speed".
  templet->SetDataID(2);
  EXPECT_EQ(Send(0x542), 1);
  EXPECT_EQ(templet->GetCurveSetting(1, CURVE_TIME)->CurveName, QStringLiteral("speed"));
  (void)c;
}

// ---- themes ------------------------------------------------------------------

TEST_F(ContainerMessages, ThemesRecolourEveryGraphWindow) {
  // An unknown theme number yields a complete default set of 13 values instead of failing.
  const _stBkColorInfo unknown = CKYR2ViewLogicGraphContainerDlg::GetBkColorInfo(7);
  EXPECT_EQ(unknown.values, (std::array<std::uint32_t, 13>{0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0,
                                                           0x0000FF, 0, 0xFFFFFF, 0x0000FF}));
  CKYR2ViewLogicGraphContainerDlg& c = Open(103, 3);
  ASSERT_EQ(c.GraphDlgs().size(), 2u);
  langtest::SaveScreenshot(*host_, "graph_container_theme0");
  EXPECT_EQ(CurveColor(0, 0), 0xFF0000u);
  EXPECT_EQ(GridColor(0), 0xC0C0C0u);

  // The main window's answer is changed before the message goes out, so a handler that asks for
  // the theme sees the same number as the one in wParam.
  theme_ = 1;
  EXPECT_EQ(Send(framesent::WM_UPDATE_THEME_COLOR, 1), 1);
  EXPECT_EQ(c.BkColorInfo().values[0], 1u);
  EXPECT_EQ(CurveColor(0, 0), 0x0000FFu);
  EXPECT_EQ(CurveColor(0, 1), 0x00FFFFu);
  for (int w = 0; w < 2; ++w) EXPECT_EQ(GridColor(w), 0x505050u) << w;
  langtest::SaveScreenshot(*host_, "graph_container_theme1");

  // Default colours go by curve index modulo 8: curve 8 is curve 0's.
  CKYR2ViewLogicGraphContainerDlg& time = Open(106, 9);
  ASSERT_EQ(time.GraphDlgs()[0]->GetCurveCount(), 9);
  time.OnUpdateThemeColor(1);
  time.SetDefaultColorAndStyle();
  EXPECT_EQ(CurveColor(0, 0), 0x0000FFu);
  EXPECT_EQ(CurveColor(0, 4), 0x98FB98u);
  EXPECT_EQ(CurveColor(0, 8), 0x0000FFu);
  // theme_ is still 1 here, so the expected light grid shows that the number passed in decides.
  time.OnUpdateThemeColor(0);
  time.SetDefaultColorAndStyle();
  EXPECT_EQ(CurveColor(0, 7), 0x000000u);
  EXPECT_EQ(GridColor(0), 0xC0C0C0u);
}

// ---- graph type reset -----------------------------------------------------------

TEST_F(ContainerMessages, ResetDefaultGraphTypeLeavesTheFftGraph) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, 2);
  c.FuncButton(17069)->click();  // the FFT areas
  c.FuncButton(17483)->click();  // their spectra
  ASSERT_EQ(c.GetGraphType(), 4);
  // Qt ignores setChecked on a button that is not checkable, so this call has to come first.
  c.FuncButton(17602)->setCheckable(true);
  c.FuncButton(17602)->setChecked(true);
  c.ResetDefaultGraphType();
  EXPECT_EQ(c.GetGraphType(), 0);
  EXPECT_EQ(c.GetCurCurveSelect(), 0);
  EXPECT_FALSE(c.FuncButton(17602)->isChecked()) << "radius measuring ends";
  EXPECT_EQ(c.GraphDlgs()[0]->IsShowFFTArea(), 0) << "the FFT area selection ends";
  EXPECT_TRUE(c.FuncButton(17060)->isEnabled());

  // Unchanged curve type on the time graph: nothing to do.
  c.FuncButton(17602)->setChecked(true);
  c.ResetDefaultGraphType();
  EXPECT_TRUE(c.FuncButton(17602)->isChecked());
}

}  // namespace
