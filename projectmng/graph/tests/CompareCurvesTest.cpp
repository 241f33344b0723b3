// The compare node in the graph logic: the compared nodes' columns as one
// source list, compared time curves and their padding, the axes of a
// compared path, units, reversed channels, names and the time offsets
// snapped to whole sampling periods.

#include "GraphFixtures.h"

#include "Curve.h"

#include <platform/numbers.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using comparetest::Msg;
using graphtest::Header;

// Sampled text of `points` lines and `channels` channels; the last `short2`
// lines carry only the first channel (so channel 2 has fewer values).
std::string Text(int points, int channels, double scale, int short2 = 0) {
  std::string units;
  for (int c = 0; c < channels; ++c) units += c ? ",mm" : "mm";
  std::string text = Header(points, channels) + units + "\n";
  for (int k = 0; k < points; ++k) {
    const int fields = k >= points - short2 ? 1 : channels;
    for (int c = 0; c < fields; ++c) text += platform::FormatC(c ? ",%.17g" : "%.17g", scale * (k + 1) + c);
    text += "\n";
  }
  return text;
}

class CompareCurves : public ::testing::Test {
 protected:
  // A compared time node `id` with its own sampled text and a user period in ms.
  comparetest::Node& AddNode(int id, int channels, const std::string& text, double periodMs = 1.0, int reversed = -1) {
    auto node = comparetest::MakeTimeNode(&nc_, id, channels, 10);
    for (int i = 0; i < channels; ++i) node->Common().ChannelSettings[i].NCChannelNo = i;
    if (reversed >= 0) node->GetCurveSettings(CURVE_TIME)->CurveReverseSettings[reversed] = 1;
    node->SetSampledData(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(compare_->AddCurveOneTimeDataToMap(node.get(), QStringLiteral("P%1").arg(id), Msg(id)), 1);
    const int key = ChangeNodeInfoToKey(Msg(id));
    _stCompareNodeData& record = compare_->GetCompareMap()[key];
    record.HasSamplingPeriod = 1;
    record.SamplingPeriod = periodMs;
    nodes_.push_back(std::move(node));
    return *nodes_.back();
  }
  void Show(int graphType = kGraphTypeTime) {
    logic_.SetNode(compare_.get(), _stNodeMsg{0, 4, 1});
    logic_.SetGraphType(graphType);
    logic_.SetGraphWindows({&window_});
    ASSERT_EQ(logic_.ParseCompareDataCSV(), 1);
  }
  _stSingleCurveSetting& Curve(int b) { return *compare_->GetCurveSetting(b, CURVE_TIME); }
  double Offset(int curve) { return model_.GetCurveAt(curve) ? model_.GetCurveAt(curve)->m_dXOffset : NAN; }
  void SetStoredOffset(int node, double seconds) {
    _stNodeTimeDataOffsetInfo info;
    compare_->GetNodeTimeDataOffsetInfo(info, node, -1);
    info.TimeOffset = seconds;
    compare_->SetNodeTimeDataOffsetInfo(info, node, -1);
  }

  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> compare_ = comparetest::MakeCompareNode(&nc_);
  std::vector<std::unique_ptr<comparetest::Node>> nodes_;
  CGraphContainerLogic logic_;
  CCurveCtrlModel model_;
  CCurveCtrlGraphWindow window_{model_};
};

TEST_F(CompareCurves, EachComparedNodeBringsItsTimeColumnAndChannels) {
  AddNode(1, 2, Text(50, 2, 1.0));
  AddNode(2, 1, Text(30, 1, 10.0));
  Show();
  const QList<_stCurveSrcData*>& columns = logic_.GetCurveSrcArray();
  ASSERT_EQ(columns.size(), 5);
  EXPECT_EQ(columns[0]->nCount, 50);
  EXPECT_EQ(columns[3]->nCount, 30) << "node 2's time column";
  EXPECT_DOUBLE_EQ(columns[4]->pValue[0], 10.0);
  EXPECT_EQ(logic_.GetCurveDataIndex(Msg(2), 0), 4);
  EXPECT_EQ(logic_.GetCurveDataIndex(Msg(1), 1), 2);
  EXPECT_EQ(logic_.GetCurveDataIndex(Msg(3), 0), -1);
  EXPECT_EQ(logic_.GetCurveDataCnt(0), 2);

  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  ASSERT_EQ(model_.GetCurveCount(), 3);
  EXPECT_EQ(model_.GetCurveAt(2)->m_XArray.GetSize(), 30);
}

TEST_F(CompareCurves, ATimeCurveTwoPointsShortIsPaddedThreeShortIsDropped) {
  // Channel 2 lacks its last values: the difference reads up to the shorter one.
  AddNode(1, 2, Text(10000, 2, 1.0, 2));
  AddNode(2, 2, Text(10000, 2, 1.0, 3));
  Show();
  for (int b : {0, 2}) {
    Curve(b).DealType = 18953;
    Curve(b).ChannelNo2 = 1;
    Curve(b).Scale = QStringLiteral("1:1");
  }
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  ASSERT_EQ(model_.GetCurveCount(), 4);
  const CCurve* padded = model_.GetCurveAt(0);
  ASSERT_NE(padded, nullptr);
  ASSERT_EQ(padded->m_YArray.GetSize(), 10000);
  EXPECT_DOUBLE_EQ(padded->m_YArray[9999], padded->m_YArray[9997]);
  EXPECT_DOUBLE_EQ(padded->m_YArray[9998], padded->m_YArray[9997]);
  EXPECT_EQ(model_.GetCurveAt(2), nullptr) << "9,997 of 10,000: an empty entry";
}

TEST_F(CompareCurves, PathAxesComeFromTheSourceNodeAndAConvertedAxisIsPadded) {
  AddNode(1, 2, Text(1000, 2, 1.0), 1.0, 1);
  const _stNodeMsg source = Msg(1);
  Show(kGraphTypeRandomCompare);
  int count = 0;
  QString name;
  double* values = nullptr;
  // Channel 1 is reversed in the compared node: its values come negated.
  ASSERT_EQ(logic_.IsChannelReserved(source, 1), 1);
  EXPECT_EQ(logic_.IsChannelReserved(source, 0), 0);
  ASSERT_EQ(logic_.GetCompareCurveRandomData(source, 1, count, name, values), 1);
  EXPECT_EQ(count, 1000);
  EXPECT_DOUBLE_EQ(values[0], -2.0);
  EXPECT_EQ(name, QStringLiteral("[mm]"));

  // 0x8000 names converted time curve 0 of the source node (velocity: one
  // point fewer), padded with its last value.
  _stSingleCurveSetting* own = compare_->GetCompareTimeCurveSetting(source, 0);
  ASSERT_NE(own, nullptr);
  own->DealType = 18955;
  ASSERT_EQ(logic_.GetCompareCurveRandomData(source, 0x8000, count, name, values), 1);
  ASSERT_EQ(count, 1000) << "999 converted points padded";
  EXPECT_DOUBLE_EQ(values[999], values[998]);
  EXPECT_TRUE(name.isEmpty() || (name.startsWith(u'[') && name.endsWith(u']'))) << name.toStdString();

  // Unknown channels give nothing and free what the pointer held.
  EXPECT_EQ(logic_.GetCompareCurveRandomData(source, 7, count, name, values), 0);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(logic_.GetCompareCurveRandomData(Msg(9), 0x8000, count, name, values), 0);

  // Both axes of a compared path curve.
  _stSingleCurveSetting path;
  path.SrcNodeMsg = source;
  path.ChannelNo1 = 0;
  path.ChannelNo2 = 0x8000;
  _stCurveDrawData draw;
  ASSERT_EQ(logic_.DealCompareCurveRandomPath(path, &draw), 0);
  EXPECT_EQ(draw.nCount, 1000);
  EXPECT_DOUBLE_EQ(draw.pXData[0], 1.0);
  delete[] draw.pXData;
  delete[] draw.pYData;
  path.ChannelNo2 = 9;
  _stCurveDrawData failed;
  EXPECT_EQ(logic_.DealCompareCurveRandomPath(path, &failed), -1);
}

// A measured point on a compared path reads the path's own values, built
// again from the compared node, not the drawn curve's moved ones.
TEST_F(CompareCurves, AMeasuredPointOnAComparedPathReadsThePathValues) {
  // Channel 0 a parabola, channel 1 a sine (reversed in the compared node).
  const int points = 200;
  std::string text = Header(points, 2) + "mm,mm\n";
  std::vector<double> p0(points), p1(points);
  for (int k = 0; k < points; ++k) {
    p0[k] = 0.001 * k * k;
    p1[k] = std::sin(0.05 * k);
    text += platform::FormatC("%.17g,%.17g\n", p0[k], p1[k]);
  }
  compare_ = comparetest::MakeCompareNode(&nc_, kNodeCompareRandomPath);
  AddNode(1, 2, text, 1.0, 1);
  _stSingleCurveSetting path;
  path.DealType = 18996;
  path.SrcNodeMsg = Msg(1);
  path.ChannelNo1 = 1;       // the reversed sine
  path.ChannelNo2 = 0x8000;  // the speed of the source's time curve 0
  compare_->DeleteAllCurveSettings(CURVE_RANDOM_TRACK);
  compare_->AddCurveSetting(path, CURVE_RANDOM_TRACK);
  compare_->GetCompareTimeCurveSetting(Msg(1), 0)->DealType = 18955;
  logic_.SetCurveType(CURVE_RANDOM_TRACK);
  Show(kGraphTypeRandomCompare);
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  CCurve* drawn = model_.GetCurveAt(0);
  ASSERT_NE(drawn, nullptr);
  drawn->m_dXOffset = 7.0;  // the drawing moved: the control's values are no path values
  drawn->m_dYOffset = -3.0;

  // Computed here from the sampled values: x = -sine, y = speed in mm/min
  // over the node's sampling cycle of 16 ticks (16/9 ms), the last speed
  // repeated.
  const double minutes = 16.0 / 9.0 / 60000.0;
  const auto pathX = [&](int k) { return -p1[k]; };
  const auto pathY = [&](int k) {
    const int i = std::min(k, points - 2);
    return (p0[i + 1] - p0[i]) / minutes;
  };
  model_.m_nMeasureState = 3;
  model_.m_MeasureFirst = _MEASUREPOINT{1, 0, 0, 40, 0.0, 0.0};
  model_.m_MeasureSecond = _MEASUREPOINT{1, 0, 0, points - 1, 0.0, 0.0};
  _MEASUREPOINT first, second;
  ASSERT_EQ(logic_.GetMeasurePoint(first, 0), 1);
  ASSERT_EQ(logic_.GetMeasurePoint(second, 1), 1);
  EXPECT_EQ(first.nCurveIndex, 0);
  EXPECT_EQ(first.nPointIndex, 40);
  EXPECT_NEAR(first.x, pathX(40), 1e-12);
  EXPECT_NEAR(first.y, pathY(40), 1e-6);
  EXPECT_NEAR(second.x, pathX(points - 1), 1e-12);
  EXPECT_NEAR(second.y, pathY(points - 1), 1e-6) << "the padded last point";
  const double distance = std::hypot(pathX(points - 1) - pathX(40), pathY(points - 1) - pathY(40));
  EXPECT_EQ(logic_.GetMeasurePt2_Pt1(0), QString::fromStdString(platform::FormatC("%5.6f", distance)));

  // A standard curve, and any other graph type, keep the control's values.
  drawn->m_nDataType = 1;
  ASSERT_EQ(logic_.GetMeasurePoint(first, 0), 1);
  EXPECT_DOUBLE_EQ(first.x, drawn->GetXValue(40));
  drawn->m_nDataType = 0;
  logic_.SetGraphType(kGraphTypeTime);
  ASSERT_EQ(logic_.GetMeasurePoint(first, 0), 1);
  EXPECT_DOUBLE_EQ(first.y, drawn->GetYValue(40));
  // Without the curve's setting the control's values come with 0.
  logic_.SetGraphType(kGraphTypeRandomCompare);
  compare_->DeleteAllCurveSettings(CURVE_RANDOM_TRACK);
  EXPECT_EQ(logic_.GetMeasurePoint(first, 0), 0);
  EXPECT_DOUBLE_EQ(first.x, drawn->GetXValue(40));
}

TEST_F(CompareCurves, NamesOfComparedNodesAndTheirImports) {
  AddNode(1, 1, Text(10, 1, 1.0));
  Show();
  EXPECT_EQ(logic_.IsCompareNodeName(QStringLiteral("curve of X1_001(11-03-04 12:34:56) [mm]")), 1);
  EXPECT_EQ(logic_.IsCompareNodeName(QStringLiteral("X2_002")), 0);
  EXPECT_EQ(logic_.IsCompareNodeName(QString()), 0);
  CGraphContainerLogic empty;
  EXPECT_EQ(empty.IsCompareNodeName(QStringLiteral("X1")), 0);
}

struct OffsetCase {
  double stored;
  double period;
  double shift;
};

TEST(CompareCurvesOffsets, WholePeriodsOfTheRoundedOffset) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const OffsetCase cases[] = {
      {0.00123, 0.000888, 0.000888}, {-0.00123, 0.000888, -0.000888}, {0.0, 0.000888, 0.0},
      {0.00015, 0.0001, 0.0002},     {0.00123, 0.0, 0.0},             {0.00123, -0.001, 0.0},
      {0.00123, nan, 0.0},           {nan, 0.001, 0.0},               {inf, 0.001, 0.0},
      {1e12, 0.001, 67108864 * 0.001}, {-1e12, 0.001, -67108864 * 0.001},
  };
  for (const OffsetCase& c : cases) {
    EXPECT_DOUBLE_EQ(CGraphContainerLogic::WholePeriodOffset(c.stored, c.period), c.shift) << c.stored << " " << c.period;
  }
}

TEST_F(CompareCurves, StoredOffsetsShiftTheSetsCurvesAndStayAfterARebuild) {
  AddNode(1, 1, Text(100, 1, 1.0), 0.888);
  AddNode(2, 2, Text(100, 2, 1.0), 0.888);
  Show();
  SetStoredOffset(1, 0.00123);
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  EXPECT_DOUBLE_EQ(Offset(0), 0.0);
  EXPECT_DOUBLE_EQ(Offset(1), 0.000888);
  EXPECT_DOUBLE_EQ(Offset(2), 0.000888);
  SetStoredOffset(1, -0.00123);
  ASSERT_EQ(logic_.UpdateTimeOffsetData(), 1);
  EXPECT_DOUBLE_EQ(Offset(1), -0.000888);
  EXPECT_DOUBLE_EQ(logic_.GetAppliedTimeOffset(2), -0.000888);
  // A rebuild (an addition, a removal, a reopen) keeps the shift.
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  EXPECT_DOUBLE_EQ(Offset(1), -0.000888);
  EXPECT_DOUBLE_EQ(Offset(0), 0.0);
}

TEST_F(CompareCurves, ASetWithoutAUsablePeriodStaysPut) {
  AddNode(1, 1, Text(100, 1, 1.0), 0.0);
  AddNode(2, 1, Text(100, 1, 1.0), -1.0);
  Show();
  SetStoredOffset(0, 0.01);
  SetStoredOffset(1, 0.01);
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  EXPECT_DOUBLE_EQ(Offset(0), 0.0);
  EXPECT_DOUBLE_EQ(Offset(1), 0.0);
  CGraphContainerLogic none;
  EXPECT_EQ(none.UpdateTimeOffsetData(), 0);
}

}  // namespace
