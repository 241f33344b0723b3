// The time offset dialog's rows, editors and saves on a compare node of
// compared time nodes, shown by a container logic into a real curve control
// model (the fake container forwards to it).

#include "graphdlg/TimeOffsetSettingModel.h"

#include "GraphFixtures.h"

#include <platform/numbers.h>

#include <string>
#include <vector>

namespace {

using comparetest::Msg;

// Builds one node's sampled data: the header, an mm line, then the values 0 to points - 1, one per
// line.
std::string Text(int points) {
  std::string text = graphtest::Header(points, 1) + "mm\n";
  for (int k = 0; k < points; ++k) text += platform::FormatC("%d\n", k);
  return text;
}

// Lets the dialog model work on the real logic while counting the updates it asks for, so a test
// can tell an Apply that changed something from one that did not. It keeps a reference, so the
// logic must outlive it.
class LogicContainer : public ITimeOffsetContainer {
 public:
  explicit LogicContainer(CGraphContainerLogic& logic) : logic_(logic) {}
  int updates = 0;
  void UpdateTimeOffsetData() override {
    ++updates;
    logic_.UpdateTimeOffsetData();
  }
  double GetCurveSamplingTime(int curve) const override { return logic_.GetCurveSamplingTime(curve); }
  bool HasGraphWindow() const override { return logic_.GetFirstGraphWindow() != nullptr; }

 private:
  CGraphContainerLogic& logic_;
};

// Tests add their nodes and edit the records first, then call Show, which parses the compare node
// and fills the rows. Offsets stored after that need another FillList to appear.
class TimeOffset : public ::testing::Test {
 protected:
  // The period is in milliseconds, while the dialog shows seconds: 1.0 reads as 0.0010. A failed
  // ASSERT in here leaves this helper only, not the calling test.
  void AddNode(int id, int points, double periodMs) {
    auto node = comparetest::MakeTimeNode(&nc_, id, 1, 10);
    node->Common().ChannelSettings[0].NCChannelNo = 0;
    const std::string text = Text(points);
    node->SetSampledData(text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(compare_->AddCurveOneTimeDataToMap(node.get(), QStringLiteral("P%1").arg(id), Msg(id)), 1);
    _stCompareNodeData& record = Record(id);
    record.HasSamplingPeriod = 1;
    record.SamplingPeriod = periodMs;
    // Adding the curve passed just a raw pointer, so the fixture keeps the node alive.
    nodes_.push_back(std::move(node));
  }
  // Returns a reference into the compare node's own map, so a test's edits take effect there.
  _stCompareNodeData& Record(int id) { return compare_->GetCompareMap()[ChangeNodeInfoToKey(Msg(id))]; }
  void Show() {
    logic_.SetNode(compare_.get(), _stNodeMsg{0, 4, 1});
    logic_.SetGraphWindows({&window_});
    ASSERT_EQ(logic_.ParseCompareDataCSV(), 1);
    ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
    // FillList returns 0 unless both the node and the container are set, so these two calls come
    // before it.
    dialog_.SetOneTimeAdjustData(compare_.get());
    dialog_.SetContainer(&container_);
    ASSERT_EQ(dialog_.FillList(), 1);
  }
  // Reads the whole record before writing it back, so that the offset is the one value that
  // changes.
  void Store(int node, double seconds) {
    _stNodeTimeDataOffsetInfo info;
    compare_->GetNodeTimeDataOffsetInfo(info, node, -1);
    info.TimeOffset = seconds;
    compare_->SetNodeTimeDataOffsetInfo(info, node, -1);
  }
  double Stored(int node) {
    _stNodeTimeDataOffsetInfo info;
    compare_->GetNodeTimeDataOffsetInfo(info, node, -1);
    return info.TimeOffset;
  }

  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> compare_ = comparetest::MakeCompareNode(&nc_);
  std::vector<std::unique_ptr<comparetest::Node>> nodes_;
  CGraphContainerLogic logic_;
  CCurveCtrlModel model_;
  // Members are built in declaration order, so the window must stay below the model it takes, and
  // the container below the logic.
  CCurveCtrlGraphWindow window_{model_};
  LogicContainer container_{logic_};
  CTimeOffsetSettingModel dialog_;
};

TEST_F(TimeOffset, TwoNodesGiveTwoRowsAndSixNumberedOnes) {
  AddNode(1, 100, 1.0);
  AddNode(2, 100, 1.0);
  Show();
  ASSERT_EQ(dialog_.RowCount(), 8);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(dialog_.Cell(r, 0), QString::number(r + 1));
    EXPECT_EQ(dialog_.Cell(r, 1), QStringLiteral("P%1").arg(r + 1));
    EXPECT_TRUE(dialog_.Cell(r, 2).startsWith(QStringLiteral("X%1_").arg(r + 1))) << dialog_.Cell(r, 2).toStdString();
    // Without any imported set this column reads "-"; once a node has one, the nodes' own rows
    // turn empty and the set's row gets its IN number.
    EXPECT_EQ(dialog_.Cell(r, 3), QStringLiteral("-"));
    EXPECT_EQ(dialog_.Cell(r, 4), QStringLiteral("0.0010"));
    EXPECT_EQ(dialog_.Cell(r, 5), QStringLiteral("0.0000"));
    EXPECT_EQ(dialog_.IsEnableClick(r, 5), 1);
    EXPECT_EQ(dialog_.IsEnableClick(r, 4), 0);
  }
  for (int r = 2; r < 8; ++r) {
    EXPECT_EQ(dialog_.Cell(r, 0), QString::number(r + 1));
    for (int c = 1; c < 6; ++c) EXPECT_TRUE(dialog_.Cell(r, c).isEmpty()) << r << "," << c;
    EXPECT_EQ(dialog_.IsEnableClick(r, 5), 0) << "rows beyond the data sets never edit";
  }
  EXPECT_EQ(dialog_.IsEnableClick(8, 5), 0);
  EXPECT_EQ(dialog_.IsEnableClick(-1, 5), 0);
}

TEST_F(TimeOffset, AnImportedSetOfTheSecondNodeReadsIN1) {
  AddNode(1, 100, 1.0);
  AddNode(2, 100, 1.0);
  _stCompareNodeData set;
  set.NodeName = QStringLiteral("import.csv");
  set.ProjectName = QStringLiteral("P2");
  set.SamplingPeriod = 2.0;
  // The number in ImportValues is the key the set is inserted under.
  Record(2).ImportValues = {0};
  Record(2).ImportedNodes.insert(0, set);
  Show();
  EXPECT_EQ(dialog_.Cell(0, 3), QString());
  EXPECT_EQ(dialog_.Cell(1, 3), QString());
  EXPECT_EQ(dialog_.Cell(2, 3), QStringLiteral("IN1"));
  EXPECT_EQ(dialog_.Cell(2, 2), QStringLiteral("import.csv"));
  EXPECT_EQ(dialog_.Cell(3, 2), QString());
  EXPECT_EQ(dialog_.IsEnableClick(2, 5), 0) << "a set no time curve shows gets no editor";
  stSpinEditConfigInfo info;
  EXPECT_FALSE(dialog_.SpinInfo(2, info));
}

TEST_F(TimeOffset, OffsetsAreCutToFourDigitsAndAnUntouchedCellStoresNothing) {
  AddNode(1, 100, 1.0);
  Show();
  Store(0, 0.00015);
  ASSERT_EQ(dialog_.FillList(), 1);
  EXPECT_EQ(dialog_.Cell(0, 5), QStringLiteral("0.0001"));
  bool changed = true;
  // The stored 0.00015 is cut to 0.0001 before it is compared with the cell. Compared uncut, it
  // would count as changed and lose its last digit on a plain save.
  ASSERT_EQ(dialog_.Save(&changed), 1);
  EXPECT_FALSE(changed);
  EXPECT_DOUBLE_EQ(Stored(0), 0.00015) << "both sides are cut alike";

  dialog_.SetCell(0, 5, QStringLiteral("0.12345"));
  ASSERT_EQ(dialog_.Apply(), 1);
  EXPECT_DOUBLE_EQ(Stored(0), 0.1234) << "cut, not rounded";
  EXPECT_EQ(dialog_.Cell(0, 5), QStringLiteral("0.1234"));
  EXPECT_EQ(container_.updates, 1);
  // 0.1234 s is 123.4 periods of 1 ms, so the curve moves by 123 of them, while the node keeps the
  // offset as cut.
  EXPECT_DOUBLE_EQ(logic_.GetAppliedTimeOffset(0), 0.123) << "whole periods of 1 ms";

  dialog_.SetCell(0, 5, QStringLiteral("abc"));
  ASSERT_EQ(dialog_.Apply(), 1);
  EXPECT_DOUBLE_EQ(Stored(0), 0.1234) << "no number, no change";
  // Apply still returns 1 when nothing changed, but does not ask the container for an update.
  EXPECT_EQ(container_.updates, 1);
}

TEST_F(TimeOffset, TheSpinHoldsHalfTheSpanAndStepsAtLeastATenthOfAMillisecond) {
  AddNode(1, 2001, 1.0);
  AddNode(2, 101, 0.05);
  Show();
  stSpinEditConfigInfo info;
  ASSERT_TRUE(dialog_.SpinInfo(0, info));
  // 2001 points have 2000 intervals of 1 ms, a span of 2 s, so the offset may go 1 s either way.
  // The step is one period.
  EXPECT_DOUBLE_EQ(info.dUpper, 1.0);
  EXPECT_DOUBLE_EQ(info.dLower, -1.0);
  EXPECT_DOUBLE_EQ(info.dStep, 0.001);
  EXPECT_EQ(info.nDecimals, 4);
  EXPECT_EQ(info.nSnap, 1);
  EXPECT_EQ(info.nProcess, 1);
  EXPECT_EQ(dialog_.PopupIntegerDigits(0), 1);
  ASSERT_TRUE(dialog_.SpinInfo(1, info));
  // One period is 0.00005 s, too small for the four decimals shown, so the step is raised to
  // 0.0001. The 100 intervals span 0.005 s, half of which is the 0.0025 below.
  EXPECT_DOUBLE_EQ(info.dStep, 0.0001);
  EXPECT_NEAR(info.dUpper, 0.0025, 1e-12);
}

TEST_F(TimeOffset, WithoutNodeOrContainerNothingIsFilledOrSaved) {
  CTimeOffsetSettingModel empty;
  EXPECT_EQ(empty.RowCount(), 0);
  EXPECT_EQ(empty.FillList(), 0);
  EXPECT_EQ(empty.Save(nullptr), 0);
  EXPECT_EQ(empty.Cell(0, 0), QString());
  empty.SetOneTimeAdjustData(compare_.get());
  EXPECT_EQ(empty.FillList(), 0) << "no container";
}

}  // namespace
