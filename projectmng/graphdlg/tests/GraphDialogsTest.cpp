// The scale and program-offset dialogs on a graph container offscreen, run
// through the container's commands as the user runs them; pictures in
// build/screenshots.

#include "KYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRandomCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRandomErrCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRoundCoordinateSettingDlg.h"
#include "KYR2ViewLogicCurveRoundRadiusSpeedSettingDlg.h"
#include "KYR2ViewLogicCurveTimeScaleSettingDlg.h"
#include "GraphSettingDialogs.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewLogicGraphSettingDlg.h"
#include "KYR2ViewLogicProgramCommandOffsetDlg.h"
#include "KYR2ViewLogicProjectMng.h"

#include "CompareFixtures.h"
#include "Curve.h"
#include "GraphFixtures.h"
#include "KYR2ListCtrl.h"
#include "KYR2CommoEdit.h"
#include "CompareRecords.h"
#include "KYR2ViewDataMng.h"
#include "MainFrameMessages.h"
#include "MainWindowMessages.h"
#include "ProjectFixtures.h"
#include "SmallControls.h"
#include "ValueTypes.h"
#include "graphdlg/ErrScaleCheck.h"
#include "graphdlg/GraphSettingRows.h"
#include "graphdlg/TrackScaleFields.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

#include <platform/message_router.h>
#include <platform/numbers.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

// Drives the dialogs against a real container and node. Open builds the node, shows the container
// and waits for its graphs; Answer or SetRunner then installs the code that plays the user, and a
// menu command or function button opens the dialog and runs that code. The runner therefore has to
// be set before the command. Refusals arrive in messages_ through the container's message hook,
// while accepted values are read back from the node, the curves or the container. The hooks
// outlive a single container, so TearDown clears them after each test.
LANGTEST_QT_APPLICATION();

namespace {

using graphtest::Header;

// One id serves to register the receiver, to name it as the main window and to unregister it, so
// the three calls must agree.
constexpr platform::WindowId kMainId = 0x4D47;

// Builds a small machine record for NewProject: one system with one axis, X. The axis count and
// the nested axis list describe the same layout and have to be changed together.
std::unique_ptr<_stNcSysInfo> OneAxisRecord() {
  auto info = std::make_unique<_stNcSysInfo>();
  info->NCType = QStringLiteral("ZK5");
  info->NCSysNum = 1;
  info->NCAxisNum = {1};
  _stAxisBasicInfo x;
  x.szAxisName = QStringLiteral("X");
  info->SysAxisLists = {{x}};
  return info;
}

// Shared setup for the dialog tests. The container is created with host_ as its parent but is also
// held by a unique_ptr, so it has to be destroyed before the host; declaring it after host_ and
// resetting it first in TearDown both keep that order.
class GraphDialogs : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Loaded once for the whole suite, because the tests compare translated texts such as "Grid"
    // and "X axis".
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
    shots_ = langtest::ScreenshotFolder();
  }
  void SetUp() override {
    // Answers the unit request and returns 0 for other messages. units_ is read when the request
    // comes, so a test can still change the units after Open.
    platform::RegisterReceiver(kMainId, &context_, [this](platform::Message& m) -> std::intptr_t {
      return m.number == WM_GET_UNIT_INFO ? datamng::AnswerUnitInfo(m, units_) : 0;
    });
    platform::SetMainWindow(kMainId);
    projectId_ = mng_.NewProject(folder_.File("Dialogs.kyr"), OneAxisRecord());
    // Open puts this id into the container's node message, so a project that failed to open must
    // stop the test here.
    ASSERT_GT(projectId_, 0);
    // Records each message with its number and answers 1, so a refused entry can be checked
    // without a user at the screen.
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook([this](unsigned int number, const QString& text, unsigned int) {
      messages_.emplace_back(number, text);
      return 1;
    });
  }
  void TearDown() override {
    // The container goes first, while the receiver and hooks it may still call are in place. The
    // hooks capture the fixture or test locals and must not stay behind for the next test.
    container_.reset();
    CKYR2ViewLogicGraphContainerDlg::SetMessageHook(nullptr);
    graphdialogs::SetRunner(nullptr);
    graphcapture::SetDialogHook(nullptr);
    platform::ClearMainWindow();
    platform::UnregisterReceiver(kMainId);
  }

  // Builds node, host and container and returns the container, which stays valid until TearDown.
  // Each test calls it once. `prepare` runs after the channels are numbered but before the sampled
  // data is set, so curve settings and units are in place before the container sees the node.
  CKYR2ViewLogicGraphContainerDlg& Open(int nodeType, const std::string& text, int channels,
                                        const std::function<void(comparetest::Node&)>& prepare = {}) {
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels, 10, nodeType);
    for (int i = 0; i < channels; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    if (prepare) prepare(*node_);
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    host_ = std::make_unique<QWidget>();
    host_->resize(1000, 640);
    container_ = std::make_unique<CKYR2ViewLogicGraphContainerDlg>(host_.get());
    container_->SetDataMng(&mng_);
    container_->SetCreateFlag(1);
    container_->SetOneTimeAdjustData(_stNodeMsg{1, 4, projectId_}, node_.get(), 0);
    EXPECT_TRUE(container_->Create());
    host_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    // Parsing and drawing go on after Create, so the test waits up to 20 seconds for both; curves
    // and initial scales read earlier could be missing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return container_->IsParsing() == 0 && container_->IsDrawFinished() == 1; }, 20000));
    QTest::qWait(0);
    return *container_;
  }
  // Runs `answer` on the dialog the next command opens, shown as the user sees it.
  template <class Dialog>
  void Answer(std::function<void(Dialog&)> answer) {
    graphdialogs::SetRunner([answer](CBaseDialog& dialog, settingdialogs::Dialog) {
      auto* own = dynamic_cast<Dialog*>(&dialog);
      EXPECT_NE(own, nullptr);
      if (!own) return IDCANCEL;
      dialog.Create();
      dialog.show();
      answer(*own);
      return IDOK;
    });
  }
  void Save(QWidget& w, const char* name) const {
    w.grab().toImage().save(QString::fromStdString((shots_ / name).string()), "PNG");
  }
  // The cast is unchecked: the widget must exist and be a button.
  static void Click(QWidget* button) { static_cast<QAbstractButton*>(button)->click(); }

  static inline std::filesystem::path shots_;
  projecttest::ProgramFolder folder_;
  QObject context_;
  CKYR2ViewDataMng mng_;
  int projectId_ = 0;
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  std::unique_ptr<QWidget> host_;
  std::unique_ptr<CKYR2ViewLogicGraphContainerDlg> container_;
  std::vector<std::pair<unsigned int, QString>> messages_;
  _stUnitInfo units_;  // what the main window answers; unknown by default
};

// Writes two columns of whole numbers that repeat: the first runs from 2 to 5, the second from -3
// to 4. Point 0 is "2,-3" and point 5 is "3,2".
std::string TimeText(int points) {
  std::string text = Header(points, 2) + "mm,mm/min\n";
  for (int i = 0; i < points; ++i) text += std::to_string(2 + i % 4) + "," + std::to_string(-3 + i % 8) + "\n";
  return text;
}

TEST_F(GraphDialogs, TimeScaleDialogRefusesAndStoresThroughTheScaleButton) {
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(200), 2);
  CKYR2ViewLogicGraphDlg* first = c.GraphDlgs()[0];
  // Set inside the answer and checked at the end: if the button opened no dialog, none of the
  // expectations in the answer would run and the test would pass without them.
  bool ran = false;
  Answer<CKYR2ViewLogicCurveTimeScaleSettingDlg>([&](CKYR2ViewLogicCurveTimeScaleSettingDlg& d) {
    ran = true;
    EXPECT_EQ(d.List()->GetItemText(0, 0), "1");
    EXPECT_EQ(d.List()->GetItemText(31, 0), "32");
    // Two channels fill rows 0 and 1, so row 2 is the first without a curve; it has neither text
    // nor editor.
    EXPECT_EQ(d.List()->GetItemText(2, 2), "") << "rows beyond the curves stay empty";
    EXPECT_EQ(d.List()->GetEditType(2, 2), POPUP_NONE);
    // The horizontal value is refused with its own message and the edit is reset, so the next
    // Apply starts from a valid entry.
    d.HoriEdit()->setText("100000");
    Click(d.GetDlgItem(CKYR2ViewLogicCurveTimeScaleSettingDlg::kApplyId));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 20655u);
    EXPECT_NE(d.HoriEdit()->text(), "100000") << "the edit is put back";
    d.HoriEdit()->setText("0.05");
    // Column 3 is the curve's BasePointY. Apply reads the text as a number, stores 3.5 in the node
    // and fills the list again with six decimals.
    d.List()->SetItemText(0, 3, "3.5");
    Click(d.GetDlgItem(CKYR2ViewLogicCurveTimeScaleSettingDlg::kApplyId));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(d.isVisible()) << "Apply keeps the dialog open";
    EXPECT_EQ(first->GetXDivValue(0), "0.05");
    EXPECT_EQ(node_->GetCurveSetting(0, 0)->BasePointY, 3.5);
    EXPECT_EQ(d.List()->GetItemText(0, 3), "3.500000") << "the list is filled again";
    Save(d, "graph_time_scale_dialog.png");
    // A refused cell gives a different message from the horizontal edit. The cell is then set to
    // 1, since OK closes the dialog only once the entries pass.
    d.List()->SetItemText(1, 3, "99");
    Click(d.GetDlgItem(CKYR2ViewLogicCurveTimeScaleSettingDlg::kOkId));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].first, 20656u);
    EXPECT_TRUE(d.isVisible()) << "a refused OK keeps the dialog open";
    d.List()->SetItemText(1, 3, "1");
    Click(d.GetDlgItem(CKYR2ViewLogicCurveTimeScaleSettingDlg::kOkId));
    EXPECT_FALSE(d.isVisible());
  });
  // The function button carries the same id that the other tests send as a menu command to open
  // their scale dialogs.
  ASSERT_NE(c.FuncButton(17484), nullptr);
  Click(c.FuncButton(17484));
  EXPECT_TRUE(ran);
  Save(*host_, "graph_time_scale_applied.png");
}

TEST_F(GraphDialogs, ProgramPathLaidOverAPathGraphWithOffsets) {
  std::string text = Header(100, 2) + "mm,mm\n";
  for (int i = 0; i < 100; ++i) text += std::to_string(i * 0.2) + "," + std::to_string(5 + (i % 10) * 0.1) + "\n";
  node_ = nullptr;
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, text, 2);
  // The second argument chooses the axis that gets the name: 1 for X and 0 for Y in this test.
  // Name 0 is replaced by C1 further down.
  node_->SaveFullAxisName("$1-X1", 1);
  node_->SaveFullAxisName("$1-Y1", 0);
  ASSERT_NE(node_->GetProgramCommandData(), nullptr);
  const QString program = folder_.File("path.nc");
  {
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%\nG90G01X0.Y5.F500\n(CORNER)\nX10.\nY6.\nX20Y5.5\n");
  }
  // Answers the file choice with the program just written, so the command runs through without a
  // user picking a file.
  graphcapture::SetDialogHook([program](const QString&, const QString&) {
    return std::optional<graphcapture::Choice>(graphcapture::Choice{program, 1});
  });
  EXPECT_EQ(c.OnMenuCommand(17638), 1);
  EXPECT_EQ(c.GetProgramCurveFlag(), 1);
  EXPECT_EQ(c.IsStandarCurveExist(), 1);
  CKYR2ViewLogicGraphDlg* first = c.GraphDlgs()[0];
  const CCurve* standard = nullptr;
  // The program's curve is recognised by data type 1 among the curves of the first graph window.
  for (int i = 0; i < first->GetCurveCount(); ++i)
    if (first->GetDataType(i) == 1) standard = first->GetCurve(i);
  ASSERT_NE(standard, nullptr);
  // Four lines carry positions and give four points; the (CORNER) line gives none. Index 2 comes
  // from the line with Y6. alone, which keeps X at 10 from the line before.
  ASSERT_EQ(standard->m_XArray.GetSize(), 4);
  EXPECT_EQ(standard->m_XArray[2], 10.0);
  EXPECT_EQ(standard->m_YArray[2], 6.0);
  // The whole file in bytes, comment and line ends included: 2 + 17 + 9 + 5 + 4 + 8 = 45. The file
  // was not opened in text mode, so each line end stays one byte on every platform.
  EXPECT_EQ(node_->GetProgramCommandData()->PrgDataLength, 45u);
  Save(*host_, "graph_standard_curve.png");

  // An entry of seven fraction digits is refused; Cancel then sends nothing.
  Answer<CKYR2ViewLogicProgramCommandOffsetDlg>([&](CKYR2ViewLogicProgramCommandOffsetDlg& d) {
    EXPECT_EQ(d.OffsetEdit(0)->text(), "0.000000");
    d.OffsetEdit(0)->setText("1.1234567");
    Click(d.GetDlgItem(CKYR2ViewLogicProgramCommandOffsetDlg::kOkId));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 20657u);
    // The message names the axis whose entry was refused.
    EXPECT_TRUE(messages_[0].second.contains(u'X'));
    EXPECT_EQ(d.OffsetEdit(0)->text(), "0.000000");
    Click(d.GetDlgItem(CKYR2ViewLogicProgramCommandOffsetDlg::kCancelId));
  });
  EXPECT_EQ(c.OnMenuCommand(17639), 1);
  // `standard` still points to the curve found above, so the offset command has to change that
  // curve in place and not replace it.
  EXPECT_EQ(standard->m_dXOffset, 0.0);
  EXPECT_EQ(node_->GetProgramCommandData()->Offset[0], 0.0);

  Answer<CKYR2ViewLogicProgramCommandOffsetDlg>([&](CKYR2ViewLogicProgramCommandOffsetDlg& d) {
    d.OffsetEdit(0)->setText("1.25");
    d.OffsetEdit(1)->setText("-0.5");
    Save(d, "graph_program_offset_dialog.png");
    Click(d.GetDlgItem(CKYR2ViewLogicProgramCommandOffsetDlg::kOkId));
  });
  // OK passes both offsets on to two places, the node's program data and the curve on screen; they
  // are checked separately because one could be updated without the other.
  EXPECT_EQ(c.OnMenuCommand(17639), 1);
  EXPECT_EQ(node_->GetProgramCommandData()->Offset[0], 1.25);
  EXPECT_EQ(node_->GetProgramCommandData()->Offset[1], -0.5);
  EXPECT_EQ(standard->m_dXOffset, 1.25);
  EXPECT_EQ(standard->m_dYOffset, -0.5);
  Save(*host_, "graph_standard_curve_offset.png");

  // Shown again, the offsets are 0; removed, the flag is cleared.
  EXPECT_EQ(platform::Send(c.GetWindowId(), 0x518), 1);
  EXPECT_EQ(node_->GetProgramCommandData()->Offset[0], 0.0);
  EXPECT_EQ(c.OnMenuCommand(19002), 1);
  EXPECT_EQ(c.GetProgramCurveFlag(), 0);
  EXPECT_EQ(c.IsStandarCurveExist(), 0);

  // Axes without a letter: the offset dialog does not open.
  node_->SaveFullAxisName("$1-C1", 0);
  // Reaching this runner is itself the failure. The command has to return 0 from the axis names
  // alone, before it creates a dialog.
  graphdialogs::SetRunner([](CBaseDialog&, settingdialogs::Dialog) {
    ADD_FAILURE() << "no dialog for an axis without X, Y or Z";
    return IDCANCEL;
  });
  EXPECT_EQ(c.OnMenuCommand(17639), 0);
}

TEST_F(GraphDialogs, GraphSettingDialogWorksOnCopiesUntilApply) {
  // The node has three channels although the text has two columns; the dialog's rows follow the
  // node, giving curves 0 to 2 and then the grid as row 3.
  CKYR2ViewLogicGraphContainerDlg& c = Open(106, TimeText(50), 3);
  // A check box knows only on and off, so style 2 is shown as checked and comes back as 1. This
  // makes the first Apply below a change even though the user touches nothing.
  node_->GetGraphSetting(1, 0)->PtStyle = 2;
  const std::uint32_t grid = node_->GetGridColor(0);
  // Copied by value, so it still holds the old colours if the node's setting is changed.
  const _stGraphSetting before = *node_->GetGraphSetting(0, 0);
  const int status = node_->GetDataStatus(0x10000001);
  Answer<CKYR2ViewLogicGraphSettingDlg>([&](CKYR2ViewLogicGraphSettingDlg& d) {
    EXPECT_EQ(d.RowLabel(0)->text(), "Curve 1");
    EXPECT_EQ(d.RowLabel(3)->text(), "Grid");
    EXPECT_TRUE(d.CurveColorButton(3)->isVisible());
    EXPECT_FALSE(d.PointCheck(3)->isVisible());
    EXPECT_FALSE(d.RowLabel(4)->isVisible());
    EXPECT_FALSE(d.ScrollBar()->isVisible()) << "three curves and the grid fit one page";
    EXPECT_TRUE(d.PointCheck(1)->isChecked()) << "point style 2 shows checked";
    // Reset then Cancel: the node keeps its colours and its grid.
    Click(d.GetDlgItem(CKYR2ViewLogicGraphSettingDlg::kResetId));
    EXPECT_EQ(messages_.back().first, 17721u);
    d.CurveColorButton(0)->SetColor(0x00FF00);
    Save(d, "graph_setting_dialog.png");
    Click(d.GetDlgItem(CKYR2ViewLogicGraphSettingDlg::kCancelId));
  });
  EXPECT_EQ(c.OnMenuCommand(17619), 1);
  EXPECT_EQ(node_->GetGridColor(0), grid);
  EXPECT_EQ(node_->GetGraphSetting(0, 0)->ColorList[0].CurveColor, before.ColorList[0].CurveColor);

  Answer<CKYR2ViewLogicGraphSettingDlg>([&](CKYR2ViewLogicGraphSettingDlg& d) {
    // Applied with no entry made: the point style going from 2 to 1 is enough to store and to set
    // the data status to 1.
    Click(d.GetDlgItem(CKYR2ViewLogicGraphSettingDlg::kApplyId));
  });
  EXPECT_EQ(c.OnMenuCommand(17619), 1);
  EXPECT_EQ(node_->GetGraphSetting(1, 0)->PtStyle, 1) << "saved back as 1, a change";
  EXPECT_EQ(node_->GetDataStatus(0x10000001), 1);

  // The status is put back first; left at 1 by the last Apply, it could not show whether this one
  // stored anything.
  node_->SetDataStatus(0x10000001, status, 0);
  Answer<CKYR2ViewLogicGraphSettingDlg>([&](CKYR2ViewLogicGraphSettingDlg& d) {
    Click(d.GetDlgItem(CKYR2ViewLogicGraphSettingDlg::kApplyId));
  });
  EXPECT_EQ(c.OnMenuCommand(17619), 1);
  EXPECT_EQ(node_->GetDataStatus(0x10000001), status) << "nothing changed, nothing stored";

  Answer<CKYR2ViewLogicGraphSettingDlg>([&](CKYR2ViewLogicGraphSettingDlg& d) {
    d.CurveColorButton(2)->SetColor(0x0000FF);
    // Button 3 is the grid's, so this colour goes to the node's grid colour and not to a curve
    // setting.
    d.CurveColorButton(3)->SetColor(0x303030);
    Click(d.GetDlgItem(CKYR2ViewLogicGraphSettingDlg::kOkId));
    EXPECT_FALSE(d.isVisible());
  });
  // The function button has another id than menu command 17619 but must open the same dialog.
  ASSERT_NE(c.FuncButton(17616), nullptr);
  Click(c.FuncButton(17616));
  EXPECT_EQ(node_->GetGridColor(0), 0x303030u);
  EXPECT_EQ(graphsetting::CurveColor(*node_->GetGraphSetting(2, 0)), 0x0000FFu);
}

TEST_F(GraphDialogs, CircleScaleDialogFollowsItsChecksAndStores) {
  std::string text = Header(360, 2) + "mm,mm\n";
  for (int k = 0; k < 360; ++k) {
    const double a = 2 * M_PI * k / 360;
    // A circle of radius 10 with a deviation of 0.01 that repeats three times per turn: the radius
    // is 10.01 at 0 degrees and 9.99 at 60 degrees. Nine decimals keep rounding far below that
    // deviation.
    text += platform::FormatC("%.9f,%.9f\n", 10.0 * std::cos(a) * (1 + 0.001 * std::cos(3 * a)),
                              10.0 * std::sin(a) * (1 + 0.001 * std::cos(3 * a)));
  }
  // One circle of radius 10 from channels 0 (X) and 1 (Y).
  CKYR2ViewLogicGraphContainerDlg& c = Open(101, text, 2, [](comparetest::Node& node) {
    // Copied before the list is emptied, because the pointer from GetCurveSetting would not be
    // usable after DeleteAllCurveSettings.
    _stSingleCurveSetting circle = *node.GetCurveSetting(0, CURVE_RANDOM_TRACK);
    circle.ChannelNo1 = 0;
    circle.ChannelNo2 = 1;
    circle.CurveArcRadius = QStringLiteral("10");
    node.DeleteAllCurveSettings(CURVE_RANDOM_TRACK);
    node.AddCurveSetting(circle, CURVE_RANDOM_TRACK);
  });
  ASSERT_EQ(c.GetGraphType(), 2);
  Save(*host_, "graph_circle_before_scale.png");
  using Dlg = CKYR2ViewLogicCurveRoundCoordinateSettingDlg;
  // Taken before the dialog opens, as the reference for the text shown while scaling is automatic.
  const double init = c.Logic().GetRoundCurveInitScale();
  Answer<Dlg>([&](Dlg& d) {
    EXPECT_TRUE(d.Check(circlescale::kAutoScaleId)->isChecked());
    EXPECT_FALSE(d.Edit(circlescale::kScaleId)->isEnabled());
    EXPECT_FALSE(d.Edit(circlescale::kCentreXId)->isEnabled());
    EXPECT_EQ(d.Edit(circlescale::kCentreXId)->text(), "0");
    // Built the way the edit shows it: three decimals with trailing zeros removed, so 2.500 would
    // read 2.5.
    QString shown = QString::fromStdString(platform::FormatC("%.3f", init));
    TrimTrailingZeros(shown);
    EXPECT_EQ(d.Edit(circlescale::kScaleId)->text(), shown) << "automatic scaling shows the initial scale";
    Save(d, "graph_circle_scale_dialog.png");
    // Turning automatic scaling off frees the scale edit and the automatic centre check, which
    // depend on it.
    d.Check(circlescale::kAutoScaleId)->click();
    EXPECT_TRUE(d.Edit(circlescale::kScaleId)->isEnabled());
    EXPECT_TRUE(d.Check(circlescale::kAutoCenterId)->isEnabled());
    // One bad entry holds back the whole Apply: the box is already unchecked, yet the node still
    // has automatic scaling at 1 afterwards.
    d.Edit(circlescale::kScaleId)->setText("0");
    Click(d.GetDlgItem(Dlg::kApplyId));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 17185u);
    EXPECT_EQ(d.Edit(circlescale::kScaleId)->text(),
              circlescale::StoredText(circlescale::Kind::kOneCircle, node_->GetCurveRoundCoordinateSetting(),
                                      circlescale::kScaleId))
        << "the stored scale comes back";
    EXPECT_EQ(node_->GetCurveRoundCoordinateSetting().RoundAutoScaling, 1) << "nothing stored";
    d.Edit(circlescale::kScaleId)->setText("3");
    // The protrusion keeps one decimal, so 30.25 becomes 30.2 both in the edit and in the node.
    d.Edit(circlescale::kProtrusionId)->setText("30.25");
    Click(d.GetDlgItem(Dlg::kApplyId));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Edit(circlescale::kProtrusionId)->text(), "30.2");
    const _stCurveScaleSetting stored = node_->GetCurveRoundCoordinateSetting();
    EXPECT_EQ(stored.RoundAutoScaling, 0);
    EXPECT_EQ(stored.RoundDiv.toDouble(), 3.0);
    EXPECT_EQ(circlescale::Element(stored.RoundProtrusion, 0).toDouble(), 30.2);
    EXPECT_EQ(node_->GetDataStatus(0x10000001), 1);
    Click(d.GetDlgItem(Dlg::kOkId));
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(c.OnMenuCommand(17484), 1);
  QTest::qWait(0);
  Save(*host_, "graph_circle_scale_applied.png");
}

TEST_F(GraphDialogs, TwoCircleScaleDialogStoresTextsThatDifferFromTheNodes) {
  std::string text = Header(360, 4) + "mm,mm,mm,mm\n";
  for (int k = 0; k < 360; ++k) {
    // Channels 0 and 1 carry a circle whose radius swings between 10.01 at 0 degrees and 9.99 at
    // 90 degrees; channels 2 and 3 carry an exact circle of radius 10.
    const double a = 2 * M_PI * k / 360, r = 10.0 * (1 + 0.001 * std::cos(2 * a));
    text += platform::FormatC("%.9f,%.9f,%.9f,%.9f\n", r * std::cos(a), r * std::sin(a), 10.0 * std::cos(a),
                              10.0 * std::sin(a));
  }
  CKYR2ViewLogicGraphContainerDlg& c = Open(102, text, 4, [](comparetest::Node& node) {
    // The cast is unchecked and holds only for a node whose adjust data is of this type, as with
    // node type 102 here.
    static_cast<_stCircleFlatInfo*>(node.GetAdjustDataObject())->ArcRadius = QStringLiteral("10");
  });
  ASSERT_EQ(c.GetGraphType(), 2);
  using Dlg = CKYR2ViewLogicCurveAdjustCircleCoordinateSettingDlg;
  // Cleared so that a later 1 can come only from a store made by the dialog.
  node_->SetDataStatus(0x10000001, 0, 0);
  Answer<Dlg>([&](Dlg& d) {
    EXPECT_TRUE(d.Check(circlescale::kTwoAutoScaleId)->isChecked());
    // Automatic scaling locks the scale, both automatic centre checks and the centre edits, while
    // the protrusion stays open for entry.
    for (unsigned int id : {circlescale::kTwoScaleId, circlescale::kAutoCenter1Id, circlescale::kAutoCenter2Id,
                            circlescale::kCentreX1Id, circlescale::kCentreY2Id})
      EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(d.Edit(circlescale::kProtrusion2Id)->isEnabled());
    Save(d, "graph_two_circle_scale_dialog.png");
    // A negative protrusion is refused, and the status stays 0. The stored text is then put back
    // by hand, so the following OK works with no entry of its own.
    d.Edit(circlescale::kProtrusion2Id)->setText("-2");
    Click(d.GetDlgItem(Dlg::kApplyId));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 20604u);
    EXPECT_EQ(node_->GetDataStatus(0x10000001), 0) << "nothing stored";
    // Nothing typed: the shown texts lack the node's trailing zeros, so OK stores.
    d.Edit(circlescale::kProtrusion2Id)->setText(
        circlescale::StoredText(circlescale::Kind::kTwoCircles, node_->GetCurveRoundCoordinateSetting(),
                                circlescale::kProtrusion2Id));
    Click(d.GetDlgItem(Dlg::kOkId));
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(c.OnMenuCommand(17484), 1);
  EXPECT_EQ(node_->GetDataStatus(0x10000001), 1);
  Save(*host_, "graph_two_circle_scale_applied.png");
}

TEST_F(GraphDialogs, RadiusListShownInInchAndStoredInTheNodesUnit) {
  std::string text = Header(90, 2) + "mm,mm\n";
  for (int k = 0; k < 90; ++k)
    text += platform::FormatC("%.9f,%.9f\n", 25.4 * std::cos(2 * M_PI * k / 90), 25.4 * std::sin(2 * M_PI * k / 90));
  CKYR2ViewLogicGraphContainerDlg& c = Open(101, text, 2, [](comparetest::Node& node) {
    _stSingleCurveSetting circle = *node.GetCurveSetting(0, CURVE_RANDOM_TRACK);
    circle.ChannelNo1 = 0;
    circle.ChannelNo2 = 1;
    // 25.4 mm is exactly 1 inch and 2540 mm is 100 inches, so the list shows round numbers if the
    // conversion is right.
    circle.CurveArcRadius = QStringLiteral("25.4");
    circle.CurveSpeed = QStringLiteral("2540");
    node.DeleteAllCurveSettings(CURVE_RANDOM_TRACK);
    node.AddCurveSetting(circle, CURVE_RANDOM_TRACK);
    node.Common().UnitInput = 0;
  });
  // Set after Open, which works because the receiver reads units_ at each request. The display is
  // now in inch while the node stays in mm.
  units_ = _stUnitInfo{0, 1};
  using Dlg = CKYR2ViewLogicCurveRoundCoordinateSettingDlg;
  using List = CKYR2ViewLogicCurveRoundRadiusSpeedSettingDlg;
  int lists = 0;
  // One runner serves two nested dialogs. Clicking the list button in the circle dialog enters
  // this function again for the radius list, so the dialog's type decides which part runs.
  graphdialogs::SetRunner([&](CBaseDialog& dialog, settingdialogs::Dialog) {
    dialog.Create();
    dialog.show();
    if (auto* list = dynamic_cast<List*>(&dialog)) {
      ++lists;
      EXPECT_EQ(list->List()->GetItemText(0, 0), "No.1");
      EXPECT_EQ(list->List()->GetItemText(0, 1), "1") << "25.4 mm shown in inch";
      EXPECT_EQ(list->List()->GetItemText(0, 2), "100");
      if (lists == 1) {
        Save(*list, "graph_circle_radius_list.png");
        // An empty radius is refused and its old text returns. An empty speed, entered below, is
        // accepted, so the two columns follow different rules.
        list->List()->SetItemText(0, 1, "");
        Click(list->GetDlgItem(List::kOkId));
        EXPECT_EQ(messages_.back().first, 17911u);
        EXPECT_TRUE(messages_.back().second.contains(u'1')) << "the row number";
        EXPECT_TRUE(list->isVisible()) << "a refused cell keeps the list open";
        EXPECT_EQ(list->List()->GetItemText(0, 1), "1") << "its entry comes back";
        list->List()->SetItemText(0, 1, "2");
        list->List()->SetItemText(0, 2, "");
        Click(list->GetDlgItem(List::kOkId));
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(list->m_nChanged, 1);
      }
      return IDOK;
    }
    auto* circle = dynamic_cast<Dlg*>(&dialog);
    EXPECT_NE(circle, nullptr);
    if (!circle) return IDCANCEL;
    // The list has to be finished before OK closes the circle dialog that opened it.
    Click(circle->GetDlgItem(Dlg::kListButtonId));
    Click(circle->GetDlgItem(Dlg::kOkId));
    return IDOK;
  });
  EXPECT_EQ(c.OnMenuCommand(17484), 1);
  EXPECT_EQ(lists, 1);
  const _stSingleCurveSetting* curve = node_->GetCurveSetting(0, CURVE_RANDOM_TRACK);
  // Compared as text, so the trailing digits belong to the expectation: the result is just under
  // 50.8, and a conversion calculated in another order could end in different digits.
  EXPECT_EQ(curve->CurveArcRadius, "50.7999999999999") << "2 inch in the node's mm";
  EXPECT_EQ(curve->CurveSpeed, "") << "an empty speed is stored empty";
  // Shown again in inch as typed.
  graphdialogs::SetRunner([&](CBaseDialog& dialog, settingdialogs::Dialog) {
    dialog.Create();
    if (auto* list = dynamic_cast<List*>(&dialog)) {
      // The stored 50.7999999999999 mm is slightly less than 2 inch, so the list has to round for
      // display to give back what was typed.
      EXPECT_EQ(list->List()->GetItemText(0, 1), "2");
      EXPECT_EQ(list->List()->GetItemText(0, 2), "");
      return IDCANCEL;
    }
    Click(dialog.GetDlgItem(Dlg::kListButtonId));
    return IDCANCEL;
  });
  EXPECT_EQ(c.OnMenuCommand(17484), 1);
}

TEST_F(GraphDialogs, ErrorViewScaleDialogRefusesAndStores) {
  std::string text = Header(100, 2) + "mm,mm\n";
  for (int i = 0; i < 100; ++i) text += platform::FormatC("%.3f,%.3f\n", i * 0.2, 5 + (i % 10) * 0.01);
  // The path's error set: one curve over both channels.
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, text, 2, [](comparetest::Node& node) {
    _stSingleCurveSetting error;
    error.ChannelNo1 = 0;
    error.ChannelNo2 = 1;
    node.AddCurveSetting(error, CURVE_RANDOM_ERROR);
  });
  // Switches the container to the error view. Command 17484 then opens the error scale dialog,
  // whereas in the track view the same command opens the track one.
  ASSERT_EQ(c.OnClickCurveChangeMenu(17120), 1);
  ASSERT_EQ(c.GetCurveChangeType(), 2);
  using Dlg = CKYR2ViewLogicCurveRandomErrCoordinateSettingDlg;
  const double init = c.Logic().GetErrCurveInitScale();
  node_->SetDataStatus(0x10000001, 0, 0);
  Answer<Dlg>([&](Dlg& d) {
    EXPECT_TRUE(d.AutoCheck()->isChecked());
    EXPECT_FALSE(d.ValueEdit()->isEnabled());
    d.AutoCheck()->click();
    EXPECT_TRUE(d.ValueEdit()->isEnabled());
    const QString before = d.ValueEdit()->text();
    // errscale::CheckDivision cuts this text to 0 and refuses it, so the edit returns to the value
    // it had when it was enabled.
    d.ValueEdit()->setText("0.0005");
    Click(d.GetDlgItem(Dlg::kApplyId));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 17857u);
    EXPECT_EQ(d.ValueEdit()->text(), before) << "the stored value comes back";
    EXPECT_EQ(node_->GetDataStatus(0x10000001), 0);
    d.ValueEdit()->setText("0.05");
    Click(d.GetDlgItem(Dlg::kApplyId));
    EXPECT_EQ(messages_.size(), 1u);
    // The getter fills this copy, which does not follow the node; it has to be read again after
    // OK.
    _stErrCurveScaleSetting stored;
    node_->GetCurveRandomErrCoordinateSetting(stored);
    EXPECT_EQ(stored.AutoScaling, 0);
    EXPECT_EQ(stored.Division, 0.05);
    EXPECT_EQ(node_->GetDataStatus(0x10000001), 1);
    Save(d, "graph_error_scale_dialog.png");
    // Cleared again, so the second Apply with the same values can show that it leaves the node
    // alone.
    node_->SetDataStatus(0x10000001, 0, 0);
    Click(d.GetDlgItem(Dlg::kApplyId));
    EXPECT_EQ(node_->GetDataStatus(0x10000001), 0) << "unchanged: nothing stored";
    // Back to automatic, the edit drops the typed 0.05 and shows the initial scale in the
    // automatic text format.
    d.AutoCheck()->click();
    EXPECT_EQ(d.ValueEdit()->text(), errscale::AutoText(init));
    Click(d.GetDlgItem(Dlg::kOkId));
    EXPECT_FALSE(d.isVisible());
    node_->GetCurveRandomErrCoordinateSetting(stored);
    EXPECT_EQ(stored.AutoScaling, 1);
  });
  EXPECT_EQ(c.OnMenuCommand(17484), 1);
  Save(*host_, "graph_error_scale_applied.png");
}

TEST_F(GraphDialogs, TrackViewScaleDialogChecksFocusedEditsOnApply) {
  std::string text = Header(100, 2) + "mm,mm\n";
  for (int i = 0; i < 100; ++i) text += platform::FormatC("%.3f,%.3f\n", i * 0.1, 5 + std::sin(i * 0.1));
  CKYR2ViewLogicGraphContainerDlg& c = Open(118, text, 2, [](comparetest::Node& node) {
    _stCurveRandomCoorSetting limits;
    limits.Mode = 1;
    // The values are ordered as both minimums and then both maximums, X before Y: each axis runs
    // from 0 to 10 and is centred on 5.
    limits.Values[0] = 0, limits.Values[1] = 0, limits.Values[2] = 10, limits.Values[3] = 10;
    node.SetCurveRandomCoordinateSetting(limits, CURVE_RANDOM_TRACK);
  });
  ASSERT_EQ(c.GetCurveChangeType(), 1);
  Save(*host_, "graph_track_before_scale.png");
  using Dlg = CKYR2ViewLogicCurveRandomCoordinateSettingDlg;
  node_->SetDataStatus(0x10000001, 0, 0);
  Answer<Dlg>([&](Dlg& d) {
    EXPECT_TRUE(d.SameDivCheck()->isChecked());
    EXPECT_FALSE(d.Edit(trackscale::kYMax)->isEnabled()) << "Y follows X";
    // A range of 10 at 1 per division means ten divisions across the axis.
    EXPECT_EQ(d.Edit(trackscale::kXDiv)->text(), "1.000000");
    // Typed and never left: Apply checks it.
    d.Edit(trackscale::kXDiv)->setFocus();
    d.Edit(trackscale::kXDiv)->setText("0");
    Click(d.GetDlgItem(Dlg::kApplyId));
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().first, 17505u);
    EXPECT_EQ(d.Edit(trackscale::kXDiv)->text(), "1.000000");
    EXPECT_EQ(node_->GetDataStatus(0x10000001), 0) << "nothing stored";
    // Ten divisions of 2 make a range of 20 around the old centre 5, hence -5 to 15. Y follows X
    // and gets the same range around its own centre, which is also 5.
    d.Edit(trackscale::kXDiv)->setText("2");
    Click(d.GetDlgItem(Dlg::kApplyId));
    EXPECT_EQ(d.Edit(trackscale::kXMin)->text(), "-5.000000");
    EXPECT_EQ(d.Edit(trackscale::kXMax)->text(), "15.000000");
    EXPECT_EQ(d.Edit(trackscale::kYMin)->text(), "-5.000000") << "Y centred where it was";
    EXPECT_EQ(node_->GetDataStatus(0x10000001), 1);
    const _stCurveRandomCoorSetting stored = node_->GetCurveRandomCoordinateSetting(CURVE_RANDOM_TRACK);
    EXPECT_EQ(stored.Mode, 1);
    EXPECT_LE(stored.Values[0], -5.0) << "the windows show at least the entered range";
    EXPECT_GE(stored.Values[2], 15.0);
    Save(d, "graph_track_scale_dialog.png");
    // The refusals above are not counted exactly, so the next one is measured from the number of
    // messages so far.
    const std::size_t shown = messages_.size();
    // The maximum now equals the minimum of -5. The empty range is refused with a message that
    // names the axis.
    d.Edit(trackscale::kXMax)->setText("-5");
    Click(d.GetDlgItem(Dlg::kApplyId));
    ASSERT_EQ(messages_.size(), shown + 1);
    EXPECT_EQ(messages_.back().first, 20631u);
    EXPECT_TRUE(messages_.back().second.contains(QStringLiteral("X axis")));
    // Cancel drops only the refused entry; the range applied before it stays in the node for the
    // last picture.
    Click(d.GetDlgItem(Dlg::kCancelId));
  });
  EXPECT_EQ(c.OnMenuCommand(17484), 1);
  QTest::qWait(0);
  Save(*host_, "graph_track_scale_applied.png");
}

}  // namespace
