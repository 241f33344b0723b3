// The circles of a node with one common automatic scale: circle count and
// "@@" items, axes from sampled and converted channels, the mm and
// display-unit conversions, the clamping and the rebuild with its failure.

#include "GraphFixtures.h"

#include "KYR2ViewDataMng.h"

#include <CURVCALC32/curvcalc.h>
#include <platform/numbers.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using graphtest::Header;

// Records what reaches the circle conversion; radius and division may be given.
class CircleLogic : public CGraphContainerLogic {
 public:
  double radius = 10.0;
  int throwAt = -1;        // circle whose radius lookup throws
  double division = -1.0;  // when >= 0, every conversion reports this division
  mutable std::vector<_stConvertData> inputs;

  double GetRoundRefRadius(int, int circle) const override {
    if (circle == throwAt) throw std::runtime_error("circle lost");
    return radius;
  }
  void ChangeCurveScaleSettingToMM(_stConvertData& input, const _stNodeMsg& identity) const override {
    CGraphContainerLogic::ChangeCurveScaleSettingToMM(input, identity);
    inputs.push_back(input);
  }
  void ChangeRoundDataToDisplayUnit(const QString& unit, _stConvertedResult& output) const override {
    if (division >= 0) output.division = division;
    CGraphContainerLogic::ChangeRoundDataToDisplayUnit(unit, output);
  }
};

class CircleErrorCurves : public ::testing::Test {
 protected:
  // `circles` circles of radius 10 mm (column pairs), 360 points.
  void MakeNode(int nodeType, int circles, const char* unit = "mm") {
    const int points = 360;
    std::string units;
    for (int c = 0; c < 2 * circles; ++c) units += std::string(c ? "," : "") + unit;
    std::string text = Header(points, 2 * circles) + units + "\n";
    for (int k = 0; k < points; ++k) {
      const double a = 2 * M_PI * k / points;
      for (int c = 0; c < circles; ++c)
        text += platform::FormatC(c ? ",%.17g,%.17g" : "%.17g,%.17g", (10 + 0.001 * c) * std::cos(a),
                                  (10 + 0.001 * c) * std::sin(a));
      text += "\n";
    }
    node_ = comparetest::MakeTimeNode(&nc_, 1, std::max(2 * circles, 1), 10, nodeType);
    for (int i = 0; i < 2 * circles; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    logic_.SetNode(node_.get(), _stNodeMsg{1, 4, 1});
    logic_.SetGraphWindows({&window_});
    logic_.SetGraphType(kGraphTypeCircle);
    if (circles == 0) return;
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    if (nodeType != 102) return;
    // Lost motion keeps a time column and two circle axes per block: here
    // the columns are laid out as one time column and the axis pairs.
    QList<_stCurveSrcData*>& columns = logic_.GetCurveSrcArray();
    logic_.DeleteCurveSrcData(columns);
    for (int j = 0; j <= 2 * circles; ++j) {
      auto* column = new _stCurveSrcData;
      column->pValue = new double[points];
      column->nCount = points;
      column->strName = j ? QStringLiteral("[%1]").arg(QLatin1String(unit)) : QStringLiteral("[sec]");
      for (int k = 0; k < points; ++k) {
        const double a = 2 * M_PI * k / points, r = 10 + 0.001 * ((j - 1) / 2);
        column->pValue[k] = j == 0 ? k * 0.001 : j % 2 ? r * std::cos(a) : r * std::sin(a);
      }
      columns.append(column);
    }
  }
  // Node type 101: the first `circles` time curves are the circles (X and
  // Y channels given), the others removed.
  void MakeCircleCurves(const std::vector<std::pair<int, int>>& channels) {
    while (node_->GetCurveCount(CURVE_TIME) > static_cast<int>(channels.size()))
      node_->DeleteCurveSetting(node_->GetCurveCount(CURVE_TIME) - 1, CURVE_TIME);
    for (std::size_t c = 0; c < channels.size(); ++c) {
      _stSingleCurveSetting& s = *node_->GetCurveSetting(static_cast<int>(c), CURVE_TIME);
      s.ChannelNo1 = channels[c].first;
      s.ChannelNo2 = channels[c].second;
    }
  }
  void SetScale(int automatic, const char* division, const char* protrusion = "30@@30") {
    _stCurveScaleSetting scale = node_->GetCurveRoundCoordinateSetting();
    scale.RoundAutoScaling = automatic;
    scale.RoundDiv = QString::fromLatin1(division);
    scale.RoundProtrusion = QString::fromLatin1(protrusion);
    node_->SetCurveRoundCoordinateSetting(scale);
  }

  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  CircleLogic logic_;
  CCurveCtrlModel model_;
  CCurveCtrlGraphWindow window_{model_};
};

TEST_F(CircleErrorCurves, CircleCountAndItems) {
  MakeNode(106, 0);
  EXPECT_EQ(logic_.GetRoundCurveInitScale(), 0.001) << "no circles";
  CGraphContainerLogic bare;
  EXPECT_EQ(bare.GetRoundCurveInitScale(), 0.001) << "no node";

  for (const int circles : {2, 3}) {  // five and seven source columns
    MakeNode(102, circles);
    logic_.inputs.clear();
    logic_.GetRoundCurveInitScale();
    EXPECT_EQ(logic_.inputs.size(), 2u) << 2 * circles + 1 << " sources";
  }

  MakeNode(101, 3);
  MakeCircleCurves({{0, 1}, {2, 3}, {4, 5}});
  SetScale(1, "0.1", "20@@40@@50");
  logic_.inputs.clear();
  const double scale = logic_.GetRoundCurveInitScale();
  ASSERT_EQ(logic_.inputs.size(), 3u);
  for (const _stConvertData& in : logic_.inputs) {
    EXPECT_EQ(in.angleWindow, 20) << "item 0 serves every circle of a circle measurement";
    EXPECT_EQ(in.autoDivision, 1u) << "the initial scale is always automatic";
    EXPECT_EQ(in.count, 360);
  }
  EXPECT_GT(scale, 0.001);
  EXPECT_LE(scale, 999999.999);
}

TEST_F(CircleErrorCurves, ConvertedTimeCurveAsAnAxis) {
  MakeNode(101, 2);
  // Circle 0: X the sampled channel 1, Y the converted time curve 1 (circle
  // 1, whose first channel is 2).
  MakeCircleCurves({{1, 0x8000 | 1}, {2, 3}});
  const auto column = [&](int channel) {
    const _stCurveSrcData* c = logic_.GetCurveSrcData(channel + 1);
    return std::vector<double>(c->pValue, c->pValue + c->nCount);
  };
  _stNodeMsg own{};
  _stCurveSrcData converted;
  ASSERT_EQ(logic_.GetConvertData(1, 0, own, converted), 1);
  ASSERT_EQ(converted.nCount, 360);
  EXPECT_EQ(std::vector<double>(converted.pValue, converted.pValue + converted.nCount), column(2));
  EXPECT_EQ(converted.strName, QStringLiteral("[mm]"));

  // Each axis keeps its own values whatever the other fetch reserves.
  _stCurveSrcData x, y;
  ASSERT_EQ(logic_.GetRoundCurveData(0, x, y), 1);
  EXPECT_EQ(std::vector<double>(x.pValue, x.pValue + x.nCount), column(1));
  EXPECT_EQ(std::vector<double>(y.pValue, y.pValue + y.nCount), column(2));
  EXPECT_EQ(logic_.GetRoundCurveUIChannelNo(0, 1), 0x8000 | 1);
  EXPECT_EQ(logic_.GetRoundCurveUIChannelNo(5, 0), -1) << "beyond the circles";
  EXPECT_EQ(logic_.GetConvertData(7, 0, own, converted), 0) << "no such time curve";

  // A velocity has one value less: padded with its last one.
  node_->GetCurveSetting(1, CURVE_TIME)->DealType = 18955;
  ASSERT_EQ(logic_.GetConvertData(1, 1, own, converted), 1);
  ASSERT_EQ(converted.nCount, 360);
  EXPECT_EQ(converted.pValue[359], converted.pValue[358]);
  EXPECT_NE(converted.pValue[358], converted.pValue[357]);
}

TEST_F(CircleErrorCurves, ClampedScaleAndTidiedText) {
  MakeNode(102, 2);
  SetScale(1, "0.1");
  logic_.division = 1e7;
  EXPECT_EQ(logic_.GetRoundCurveInitScale(), 999999.999);
  ASSERT_EQ(logic_.RebuildRoundCurveDrawData(), 1);
  const _stCurveScaleSetting stored = node_->GetCurveRoundCoordinateSetting();
  EXPECT_EQ(stored.RoundDiv.toDouble(), 999999.999) << "stored as 999999.999";
  EXPECT_EQ(stored.RoundAutoScaling, 1) << "automatic again after the rebuild";
  EXPECT_EQ(model_.GetCurveCount(), 2);

  logic_.division = 2.5;
  ASSERT_EQ(logic_.RebuildRoundCurveDrawData(), 1);
  EXPECT_EQ(node_->GetCurveRoundCoordinateSetting().RoundDiv.toDouble(), 2.5);
  for (const auto& [in, out] : {std::pair{"12.500", "12.5"}, {"3.000", "3"}, {"100", "100"}, {"0.001", "0.001"}}) {
    QString text = QString::fromLatin1(in);
    logic_.ReviseDecimalStr(text);
    EXPECT_EQ(text, QString::fromLatin1(out)) << in;
  }
  logic_.inputs.clear();
  logic_.division = -1;
  ASSERT_EQ(logic_.RebuildRoundCurveDrawData(), 1);
  ASSERT_GE(logic_.inputs.size(), 4u);
  EXPECT_EQ(logic_.inputs[2].autoDivision, 0u) << "the circles are drawn with the common scale fixed";
}

TEST_F(CircleErrorCurves, InchDisplayUnit) {
  CKYR2ViewDataMng mng;
  mng.Initialize();
  mng.GetUnitInfo().DisplayUnit = 1;
  MakeNode(102, 1, "inch");
  logic_.SetDataMng(&mng);
  SetScale(0, "1");
  ASSERT_EQ(logic_.ResetRoundCurveDrawData(), 1);
  ASSERT_EQ(logic_.inputs.size(), 1u);
  EXPECT_DOUBLE_EQ(logic_.inputs[0].division, 25.4) << "1 thousandth of an inch as micrometres";
  EXPECT_EQ(logic_.inputs[0].count, 360);
  EXPECT_DOUBLE_EQ(node_->GetCurveRoundCoordinateSetting().RoundDiv.toDouble(), 1.0) << "shown in thousandths of an inch";

  _stCurveSrcData column;
  double values[] = {1.0, -2.0};
  column.pValue = values;
  column.nCount = 2;
  column.strName = QStringLiteral("[Inch]");
  logic_.ChangeCurveDataUnitToMM(column);
  EXPECT_EQ(column.strName, QStringLiteral("[mm]"));
  EXPECT_EQ(values[1], -50.8);
  _stConvertedResult out{};
  out.division = 25.4, out.radiusError = 2.54, out.centerY = -25.4;
  logic_.ChangeRoundDataToDisplayUnit(QStringLiteral("[deg]"), out);
  EXPECT_EQ(out.division, 25.4) << "no length unit: left as it is";
  logic_.ChangeRoundDataToDisplayUnit(QStringLiteral("[UM]"), out);
  EXPECT_DOUBLE_EQ(out.division, 1.0);
  EXPECT_DOUBLE_EQ(out.radiusError, 0.1);
  EXPECT_DOUBLE_EQ(out.centerY, -1.0);
}

TEST_F(CircleErrorCurves, FailedRebuildKeepsTheSetting) {
  // A node whose columns never parsed: the scale is found (0.001), the
  // rebuild of the draw data fails.
  MakeNode(102, 0);
  SetScale(1, "0.25");
  EXPECT_EQ(logic_.RebuildRoundCurveDrawData(), 0);
  const _stCurveScaleSetting stored = node_->GetCurveRoundCoordinateSetting();
  EXPECT_EQ(stored.RoundAutoScaling, 1) << "the automatic scale is not lost";
  EXPECT_EQ(stored.RoundDiv.toDouble(), 0.25);
}

TEST_F(CircleErrorCurves, ExceptionEndsTheLoop) {
  MakeNode(102, 2);
  SetScale(1, "0.25");
  logic_.division = 3.0;
  logic_.throwAt = 1;
  EXPECT_EQ(logic_.GetRoundCurveInitScale(), 3.0) << "the circles done before it";
  EXPECT_EQ(logic_.GetParseWarning(), QStringLiteral("circle lost"));
  EXPECT_EQ(logic_.RebuildRoundCurveDrawData(), 0);
  EXPECT_EQ(node_->GetCurveRoundCoordinateSetting().RoundDiv.toDouble(), 0.25) << "nothing stored";
  EXPECT_EQ(node_->GetCurveRoundCoordinateSetting().RoundAutoScaling, 1);
}

}  // namespace
