// The circle and arbitrary-path builders and the draw-data dispatch by
// graph type. The members that give them their data (circle columns and
// reference radius, path axes) belong to the circle evaluation and the
// arbitrary path; here a container supplies them from its source columns.

#include "GraphFixtures.h"

#include <CURVCALC32/curvcalc.h>
#include <platform/numbers.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using graphtest::Header;

// Circle c is source columns 2c + 1 (X) and 2c + 2 (Y); radii by circle
// (-1 skips); path axis k is source column k + 1.
class SuppliedLogic : public CGraphContainerLogic {
 public:
  // A circle past the end of this list also gets -1 from GetRoundRefRadius, so a short list skips
  // the remaining circles.
  std::vector<double> radii;
  // Grows by one entry for each call of ChangeCurveScaleSettingToMM and is not cleared between
  // builds; its size counts the circles that got as far as the conversion.
  std::vector<_stConvertData> inputs;
  int commonScaleRebuilds = 0;

  // Axis 0 is X and 1 is Y here: circle 1, axis 1 asks for column 2 * 1 + 1 + 1 = 4. A missing
  // column returns 0 and leaves out as it was.
  int GetRoundCurveData(int circle, int axis, _stCurveSrcData& out) override {
    const _stCurveSrcData* column = GetCurveSrcData(2 * circle + 1 + axis);
    if (!column) return 0;
    out = *column;
    return 1;
  }
  double GetRoundRefRadius(int, int circle) const override {
    return circle < static_cast<int>(radii.size()) ? radii[static_cast<std::size_t>(circle)] : -1;
  }
  // Records the input and converts nothing. The overridden method is const, hence the cast; the
  // write is defined because logic_ itself is not a const object.
  void ChangeCurveScaleSettingToMM(_stConvertData& input, const _stNodeMsg&) const override {
    const_cast<SuppliedLogic*>(this)->inputs.push_back(input);
  }
  // The axis counts from 1 here, unlike in GetRoundCurveData, while the circle stays a plain
  // index: the first circle is named X0 and Y0.
  QString GetRoundAxisName(int axis, int circle) const override {
    return QString(QChar(axis == 1 ? u'X' : u'Y')) + QString::number(circle);
  }
  // Builds no curves; the counter tells DispatchByGraphType that the common-scale branch was taken
  // in place of the circle builder.
  int RebuildRoundCurveDrawData() override {
    ++commonScaleRebuilds;
    return 1;
  }
  // The array comes from new[] and this class keeps no pointer to it, so it belongs to the caller.
  // count is set to 0 first, so a failed call leaves it defined.
  int GetCurveRandomData(int channel, int& count, QString& name, double*& values) override {
    count = 0;
    const _stCurveSrcData* column = GetCurveSrcData(channel + 1);
    // Channel -1 would find column 0, so the sign is tested as well as the pointer.
    if (channel < 0 || !column) return 0;
    values = new double[static_cast<std::size_t>(column->nCount)];
    std::copy(column->pValue, column->pValue + column->nCount, values);
    count = column->nCount;
    name = column->strName;
    return 1;
  }
};

class DrawBuilders : public ::testing::Test {
 protected:
  // Channel i gets number i, matching the column order of the text. The text is only stored here;
  // each test parses it after choosing its graph type.
  void MakeNode(int channels, const std::string& text, int nodeType = 106) {
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels, 10, nodeType);
    for (int i = 0; i < channels; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    logic_.SetNode(node_.get(), _stNodeMsg{1, 4, 1});
    logic_.SetGraphWindows({&window_});
  }
  // Circles as X,Y column pairs of `points` points around (1, 2); radius by circle.
  static std::string Circles(const std::vector<double>& radii, int points) {
    std::string units, text;
    for (std::size_t c = 0; c < radii.size(); ++c) units += c ? ",mm,mm" : "mm,mm";
    text = Header(points, static_cast<int>(2 * radii.size())) + units + "\n";
    for (int k = 0; k < points; ++k) {
      // The start point is not repeated at the end: 360 points stand 1 degree apart, from 0 to
      // 359. The 17 significant digits written below are enough to restore a double, so the tested
      // micrometres are not lost in the text.
      const double a = 2 * M_PI * k / points;
      for (std::size_t c = 0; c < radii.size(); ++c)
        text += platform::FormatC(c ? ",%.17g,%.17g" : "%.17g,%.17g", 1 + radii[c] * std::cos(a), 2 + radii[c] * std::sin(a));
      text += "\n";
    }
    return text;
  }

  // Declaration order is lifetime order: node_ is made with &nc_ and window_ with model_, so each
  // follows what it refers to and is destroyed before it.
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  SuppliedLogic logic_;
  CCurveCtrlModel model_;
  CCurveCtrlGraphWindow window_{model_};
};

TEST_F(DrawBuilders, CirclesThroughTheCircleTest) {
  // The text holds three circles, but the radius list below has two entries, and the 5 mm circle
  // reaches neither inputs nor the model.
  MakeNode(6, Circles({10.001, 10.0, 5.0}, 360));
  logic_.SetGraphType(kGraphTypeCircle);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  _stCurveScaleSetting scale = node_->GetCurveRoundCoordinateSetting();
  scale.RoundAutoScaling = 0;  // the fixed division of the setting
  scale.RoundDiv = QStringLiteral("0.5");
  // The text holds one item per circle, split at @@: 20 for circle 0 and 40 for circle 1.
  scale.RoundProtrusion = QStringLiteral("20@@40");
  scale.RoundXCenter = QStringLiteral("3");  // no item for the second circle
  // scale is a copy, so the build sees the changes only after they are stored back in the node.
  node_->SetCurveRoundCoordinateSetting(scale);
  logic_.radii = {10.0, 10.0};
  ASSERT_EQ(logic_.ResetRoundCurveDrawData(), 1);

  ASSERT_EQ(logic_.inputs.size(), 2u) << "at most two circles of a node that is no circle measurement";
  EXPECT_EQ(logic_.inputs[0].angleWindow, 20);
  EXPECT_EQ(logic_.inputs[1].angleWindow, 40) << "each circle takes its own item";
  EXPECT_EQ(logic_.inputs[0].offsetX, 3);
  EXPECT_EQ(logic_.inputs[1].offsetX, 0) << "a missing item reads as 0";
  EXPECT_EQ(logic_.inputs[0].plotRadius, 14.0);
  EXPECT_EQ(logic_.inputs[0].division, 0.5);
  EXPECT_EQ(logic_.inputs[0].count, 360);

  ASSERT_EQ(model_.GetCurveCount(), 2);
  const CCurve* first = model_.GetCurveAt(0);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->m_XArray.GetSize(), 300) << "the circle less its run-in and run-out";
  EXPECT_EQ(first->m_strName, QStringLiteral("X0"));
  EXPECT_EQ(first->m_strYUnit, QStringLiteral("Y0"));
  const QList<_stAdjustedACC>& results = logic_.GetRoundResults();
  ASSERT_EQ(results.size(), 2);
  EXPECT_EQ(results[0].strRadiusError, QStringLiteral("-1.000")) << "10 mm less 10.001 mm, in um";
  EXPECT_EQ(results[1].strRadiusError, QStringLiteral("0.000"));
  // The build writes its division to the node, so the setting is read again instead of using the
  // copy in scale.
  EXPECT_DOUBLE_EQ(node_->GetCurveRoundCoordinateSetting().RoundDiv.toDouble(), 0.5) << "the largest division";
}

TEST_F(DrawBuilders, CirclesSkippedFailedAndShort) {
  MakeNode(4, Circles({10.0, 10.0}, 360));
  logic_.SetGraphType(kGraphTypeCircle);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  // Column 2 is the Y column of circle 0. Only its count is reduced, so 360 X values stand against
  // 100 Y values and the smaller count has to win.
  _stCurveSrcData* y = logic_.GetCurveSrcArray()[2];
  y->nCount = 100;  // a Y column shorter than its X column
  logic_.radii = {10.0, -1.0};
  ASSERT_EQ(logic_.ResetRoundCurveDrawData(), 1);
  ASSERT_EQ(logic_.inputs.size(), 1u) << "a negative reference radius skips the circle";
  EXPECT_EQ(logic_.inputs[0].count, 100) << "never read past the shorter axis";
  EXPECT_EQ(model_.GetCurveCount(), 1);

  // A circle the test cannot evaluate (two points) gets an empty slot and
  // an empty result; no division is found, so the text is the smallest.
  logic_.GetCurveSrcArray()[1]->nCount = 1;
  logic_.radii = {10.0};
  ASSERT_EQ(logic_.ResetRoundCurveDrawData(), 1);
  // A circle that fails its evaluation keeps its place as a null curve, while the circle skipped
  // for its negative radius above took no place at all.
  ASSERT_EQ(model_.GetCurveCount(), 1);
  EXPECT_EQ(model_.GetCurveAt(0), nullptr);
  ASSERT_EQ(logic_.GetRoundResults().size(), 1);
  EXPECT_TRUE(logic_.GetRoundResults()[0].strRadiusError.isEmpty());
  EXPECT_DOUBLE_EQ(node_->GetCurveRoundCoordinateSetting().RoundDiv.toDouble(), 0.001);
}

TEST_F(DrawBuilders, CircleMeasurementTakesTheFirstItemForEveryCircle) {
  MakeNode(4, Circles({10.0, 10.0}, 90), 101);
  logic_.SetGraphType(kGraphTypeCircle);
  logic_.SetCurveType(CURVE_TIME);  // four curves: circles 2 and 3 have no columns
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  _stCurveScaleSetting scale = node_->GetCurveRoundCoordinateSetting();
  scale.RoundProtrusion = QStringLiteral("20@@40");
  node_->SetCurveRoundCoordinateSetting(scale);
  // All four circles have a radius, so circles 2 and 3 are stopped by their columns alone: circle
  // 2 asks for column 5, and the source ends at column 4. They keep null slots in the model but
  // give no inputs.
  logic_.radii = {10.0, 10.0, 10.0, 10.0};
  ASSERT_EQ(logic_.ResetRoundCurveDrawData(), 1);
  ASSERT_EQ(logic_.inputs.size(), 2u);
  EXPECT_EQ(logic_.inputs[1].angleWindow, 20);
  ASSERT_EQ(model_.GetCurveCount(), 4);
  EXPECT_EQ(model_.GetCurveAt(3), nullptr);
}

TEST_F(DrawBuilders, PathsFillBothArrays) {
  MakeNode(3, Header(3, 3) + "mm,mm,deg\n1,10,0\n2,20,0\n3,30,0\n");
  logic_.SetGraphType(kGraphTypeRandom);
  logic_.SetCurveType(CURVE_RANDOM_TRACK);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  for (int i = 0; i < 3; ++i) {
    _stSingleCurveSetting& path = *node_->GetCurveSetting(i, CURVE_RANDOM_TRACK);
    path.DealType = 18996;
    // Channel 7 asks GetCurveRandomData for source column 8 of a text with three value columns, so
    // it returns 0.
    path.ChannelNo1 = 0, path.ChannelNo2 = i == 2 ? 7 : 1;  // the third has no Y channel
    // -5 is no index a builder could give, so the 1 read back for curve 1 shows that the number
    // was written during the build.
    path.No = -5;
  }
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  ASSERT_EQ(model_.GetCurveCount(), 3);
  const CCurve* path = model_.GetCurveAt(1);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->m_XArray.GetSize(), 3);
  EXPECT_EQ(path->m_XArray[2], 3);
  EXPECT_EQ(path->m_YArray[2], 30);
  EXPECT_EQ(path->m_strName, QStringLiteral("[mm]"));
  EXPECT_EQ(model_.GetCurveAt(2), nullptr) << "a path without its Y axis";
  EXPECT_EQ(node_->GetCurveSetting(1, CURVE_RANDOM_TRACK)->No, 1) << "the builder numbers the curves";
}

TEST_F(DrawBuilders, APathConversionOnTheTimeGraphIsLeftOut) {
  std::string text = Header(20, 2) + "mm,mm\n";
  for (int k = 0; k < 20; ++k) text += std::to_string(k) + "," + std::to_string(2 * k) + "\n";
  MakeNode(2, text);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  // Column 2 is channel 1, as column 0 holds the time. The path can have no more points than its
  // shorter channel, 15 of 20.
  logic_.GetCurveSrcArray()[2]->nCount = 15;  // a path of 15 points, time column and channel 1 of 20
  _stSingleCurveSetting& curve = *node_->GetCurveSetting(0, CURVE_TIME);
  curve.DealType = 18996;
  curve.ChannelNo1 = 0, curve.ChannelNo2 = 1;
  // One curve that cannot be drawn does not fail the build: it returns 1, keeps a null slot for
  // curve 0 and still builds curve 1.
  ASSERT_EQ(logic_.ResetStandardCurveDrawData(0), 1);
  ASSERT_EQ(model_.GetCurveCount(), 2);
  EXPECT_EQ(model_.GetCurveAt(0), nullptr) << "its own arrays are not padded to the time column";
  EXPECT_NE(model_.GetCurveAt(1), nullptr);
}

TEST_F(DrawBuilders, DispatchByGraphType) {
  MakeNode(4, Circles({10.0, 10.0}, 90), 102);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  logic_.SetGraphType(kGraphTypeCircle);
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  EXPECT_EQ(logic_.commonScaleRebuilds, 1) << "automatic scale of a lost-motion node: the common scale";
  _stCurveScaleSetting scale = node_->GetCurveRoundCoordinateSetting();
  scale.RoundAutoScaling = 0;
  node_->SetCurveRoundCoordinateSetting(scale);
  // The radii come only now because the first build went to RebuildRoundCurveDrawData, which needs
  // none.
  logic_.radii = {10.0, 10.0};
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  EXPECT_EQ(logic_.commonScaleRebuilds, 1);
  // The time columns of blocks 1 and 2 of a lost-motion node are merged, so
  // its four columns here are one circle.
  EXPECT_EQ(logic_.inputs.size(), 1u) << "a fixed scale: the circles as they are";

  for (const int graph : {kGraphTypeTorque, kGraphTypeRandomCompare, 5, 7}) {
    logic_.SetGraphType(graph);
    EXPECT_EQ(logic_.ResetCurveDrawData(0), 1) << graph << " builds nothing yet";
  }

  // The FFT graph in mode 4 takes the default FFT areas of its curves.
  logic_.SetGraphType(kGraphTypeFFT);
  ASSERT_EQ(logic_.ResetCurveDrawData(4), 1);
  ASSERT_EQ(logic_.GetFFTInfoList().size(), 4);
  // 64 is 2 to the power 6; the next power, 128, would exceed the 90 points.
  EXPECT_EQ(logic_.GetFFTInfoList()[0].nCount, 64) << "the largest power of two of 90 points";
}

TEST_F(DrawBuilders, EmptySourcesFailEveryBuilder) {
  MakeNode(2, "");
  // Taken before the builders run, to show that a failed circle build does not store its smallest
  // division in the node.
  const QString before = node_->GetCurveRoundCoordinateSetting().RoundDiv;
  // With a radius given, the circle builder cannot pass by skipping the circle; it has to fail on
  // the missing columns.
  logic_.radii = {10.0};
  EXPECT_EQ(logic_.ResetStandardCurveDrawData(0), 0);
  EXPECT_EQ(logic_.ResetRoundCurveDrawData(), 0);
  logic_.SetCurveType(CURVE_RANDOM_TRACK);
  EXPECT_EQ(logic_.ResetRandomCurveDrawData(), 0);
  EXPECT_EQ(model_.GetCurveCount(), 0) << "the window is not touched";
  EXPECT_EQ(node_->GetCurveRoundCoordinateSetting().RoundDiv, before) << "nor the setting";
}

}  // namespace
