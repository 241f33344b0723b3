// Arbitrary-path error curves: the four sources, the conversion input and
// its units, one common error division for all error curves (also when
// one fails), and the answers about error curves.

#include "GraphFixtures.h"

#include "KYR2ViewDataMng.h"

#include <CURVCALC32/curvcalc.h>
#include <platform/numbers.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using graphtest::Header;

// Tests the error curves of an arbitrary path on synthetic data, from the conversion input to the
// curves drawn in the model. MakeNode has to run first in each test: it writes the sampled text,
// connects node, logic and window, parses the data and sets up one reference curve plus one curve
// per error. OwnScale and FixedY convert a single curve directly, which gives the numbers that the
// rebuild of all curves is compared with. The other tests cover path copies, button states and the
// coordinate settings.
class PathErrorCurves : public ::testing::Test {
 protected:
  // Node type 118: channels 0, 1 the reference path (a circle of 10 mm),
  // then per error curve its X, Y with a deviation of `errors[c]` mm.
  void MakeNode(const std::vector<double>& errors, int points = 400) {
    // Two channels for the reference path and two for each error curve: with two errors that makes
    // 6, and error curve c reads channels 2 + 2c and 3 + 2c.
    const int channels = 2 + 2 * static_cast<int>(errors.size());
    std::string units;
    for (int j = 0; j < channels; ++j) units += j ? ",mm" : "mm";
    std::string text = Header(points, channels) + units + "\n";
    for (int k = 0; k < points; ++k) {
      const double a = 2 * M_PI * k / points;
      text += platform::FormatC("%.17g,%.17g", 10 * std::cos(a), 10 * std::sin(a));
      for (const double e : errors) {
        // The radius swings by e around 10 three times per turn, so a larger e gives a larger path
        // error. The 17 digits in the text keep the doubles exact.
        const double r = 10 + e * std::sin(3 * a);
        text += platform::FormatC(",%.17g,%.17g", r * std::cos(a), r * std::sin(a));
      }
      text += "\n";
    }
    node_ = comparetest::MakeTimeNode(&nc_, 1, channels, 10, 118);
    for (int i = 0; i < channels; ++i) node_->Common().ChannelSettings[i].NCChannelNo = i;
    node_->SetSampledData(text.data(), static_cast<int>(text.size()));
    mng_.Initialize();
    logic_.SetDataMng(&mng_);
    logic_.SetNode(node_.get(), _stNodeMsg{1, 4, 1});
    logic_.SetGraphWindows({&window_});
    logic_.SetGraphType(kGraphTypeRandom);
    logic_.SetCurveType(CURVE_RANDOM_ERROR);
    // A failed ASSERT in a helper leaves only the helper, not the test that called it.
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    // Removes the settings the node came with, so that curve 0 is the reference and curve i shows
    // errors[i - 1].
    node_->DeleteAllCurveSettings(CURVE_RANDOM_ERROR);
    AddCurve(18996, 0, 0, 1);
    for (int c = 0; c < static_cast<int>(errors.size()); ++c) AddCurve(18997, 1, 2 + 2 * c, 3 + 2 * c);
  }
  void AddCurve(int deal, int tag, int x, int y) {
    _stSingleCurveSetting s;
    s.DealType = deal;
    s.ChannelNo1 = x;
    s.ChannelNo2 = y;
    node_->AddCurveSetting(s, CURVE_RANDOM_ERROR);
    // The tag is not stored: set on the node's own copy.
    node_->GetCurveSetting(node_->GetCurveCount(CURVE_RANDOM_ERROR) - 1, CURVE_RANDOM_ERROR)->CurveAux2 = tag;
  }
  _stSingleCurveSetting& Curve(int i) { return *node_->GetCurveSetting(i, CURVE_RANDOM_ERROR); }
  // The automatic scale of error curve i alone, and its Y values drawn with a fixed scale.
  double OwnScale(int i) {
    _stCurveDrawData draw;
    double scale = -1;
    // Without a fixed scale the conversion chooses its own and reports it through the last
    // pointer. FixedY does the opposite: it passes a scale in and asks for none back.
    EXPECT_EQ(logic_.DealCurveRandomErr(Curve(i), &draw, nullptr, &scale), 0);
    // DeleteDrawRecord takes a heap record, so the local one is copied into a new one. The arrays
    // in draw must not be used after this.
    CGraphContainerLogic::DeleteDrawRecord(new _stCurveDrawData(draw));
    return scale;
  }
  std::vector<double> FixedY(int i, double scale) {
    _stCurveDrawData draw;
    EXPECT_EQ(logic_.DealCurveRandomErr(Curve(i), &draw, &scale, nullptr), 0);
    // The values are copied out before the record that holds them is released.
    std::vector<double> y(draw.pYData, draw.pYData + draw.nCount);
    CGraphContainerLogic::DeleteDrawRecord(new _stCurveDrawData(draw));
    return y;
  }

  // The node is given the address of nc_, so nc_ is declared first and outlives it.
  _stNcSysInfo nc_;
  std::unique_ptr<comparetest::Node> node_;
  CKYR2ViewDataMng mng_;
  CGraphContainerLogic logic_;
  // window_ is constructed on model_, so model_ has to be declared before it. The tests read the
  // drawn curves back from model_.
  CCurveCtrlModel model_;
  CCurveCtrlGraphWindow window_{model_};
};

TEST_F(PathErrorCurves, ConversionInputAndUnits) {
  MakeNode({0.01});
  // Four different lengths and values make it visible which array sets the count and where each
  // one ends up. The source records only point into these vectors.
  std::vector<std::vector<double>> arrays = {std::vector<double>(1000, 1.0), std::vector<double>(1200, 2.0),
                                             std::vector<double>(900, 3.0), std::vector<double>(1000, 4.0)};
  QList<_stCurveSrcData> src;
  for (auto& a : arrays) {
    _stCurveSrcData one;
    one.nCount = static_cast<int>(a.size());
    one.pValue = a.data();
    one.strName = QStringLiteral("[mm]");
    src.append(one);
  }
  _stArbitErrConvTickData in{};
  // A null scale asks for automatic scaling, with 10 as the starting value; a given scale is taken
  // over and turns automatic scaling off.
  ASSERT_EQ(logic_.BuildArBitErrConvData(src, nullptr, in), 1);
  EXPECT_EQ(in.count, 900u) << "the smallest count";
  EXPECT_EQ(in.autoScale, 1u);
  EXPECT_EQ(in.scale, 10.0);
  EXPECT_EQ(in.measX, arrays[2].data()) << "in list order";
  const double fixed = 0.5;
  ASSERT_EQ(logic_.BuildArBitErrConvData(src, &fixed, in), 1);
  EXPECT_EQ(in.autoScale, 0u);
  EXPECT_EQ(in.scale, 0.5);
  src.removeLast();
  EXPECT_EQ(logic_.BuildArBitErrConvData(src, nullptr, in), 0) << "three sources";

  mng_.GetUnitInfo().DisplayUnit = 1;
  // Puts the fourth source back, since the conversion input needs all four.
  src.append(_stCurveSrcData{arrays[3].data(), 1000, QStringLiteral("[mm]"), 0});
  ASSERT_EQ(logic_.BuildArBitErrConvData(src, nullptr, in), 1);
  EXPECT_DOUBLE_EQ(in.scale, 254.0) << "10 x 25.4 with the inch display unit";
  double xs[2] = {25.4, 50.8}, ys[2] = {2.54, 5.08};
  _stArbitErrConvResult result{};
  // The test does not release these arrays itself; after BuildCurveVertData only the draw record
  // is released.
  result.x = new double[2]{xs[0], xs[1]};
  result.y = new double[2]{ys[0], ys[1]};
  result.count = 2;
  result.scale = 25.4;
  _stCurveDrawData draw;
  draw.strName = QStringLiteral("[mm]");
  draw.strUnit = QStringLiteral("[deg]");
  double scale = 0;
  // The name carries the unit of X and strUnit that of Y, and each axis is converted by its own:
  // 50.8 mm becomes 2.0, while 5.08 degrees stays.
  logic_.BuildCurveVertData(result, draw, &scale);
  EXPECT_DOUBLE_EQ(scale, 1.0) << "25.4 reported as 1 thousandth of an inch";
  ASSERT_EQ(draw.nCount, 2);
  EXPECT_DOUBLE_EQ(draw.pXData[1], 2.0) << "X in a length unit converted";
  EXPECT_EQ(draw.pYData[1], 5.08) << "Y in degrees left";
  CGraphContainerLogic::DeleteDrawRecord(new _stCurveDrawData(draw));
}

TEST_F(PathErrorCurves, CommonErrorDivision) {
  MakeNode({0.002, 0.02});
  // Curve 0 is the reference path, so 1 and 2 are the curves with errors of 0.002 and 0.02.
  const double small = OwnScale(1), large = OwnScale(2);
  ASSERT_GT(large, small) << "the larger error takes the larger division";
  // The common division is the largest of the curves' own scales, so that all error curves can be
  // compared on one scale.
  EXPECT_EQ(logic_.GetErrCurveInitScale(), large);
  ASSERT_EQ(logic_.RebuildRandomErrCurveDrawData(), 1);
  _stErrCurveScaleSetting stored;
  node_->GetCurveRandomErrCoordinateSetting(stored);
  EXPECT_EQ(stored.AutoScaling, 1);
  EXPECT_EQ(stored.Division, large);
  double division = 0;
  EXPECT_EQ(logic_.OnGetRandomErrCoreDiv(&division), 1);
  EXPECT_EQ(division, large);
  ASSERT_EQ(model_.GetCurveCount(), 3);
  const CCurve* first = model_.GetCurveAt(1);
  ASSERT_NE(first, nullptr);
  // Curve 1 alone would have taken the smaller scale. Matching its values at the large one proves
  // that the rebuild did not keep the first conversion.
  const std::vector<double> want = FixedY(1, large);
  ASSERT_EQ(first->m_YArray.GetSize(), static_cast<int>(want.size()));
  for (int k = 0; k < static_cast<int>(want.size()); k += 37)
    EXPECT_EQ(first->m_YArray[k], want[static_cast<std::size_t>(k)]) << "converted again with the common division";
}

TEST_F(PathErrorCurves, FailedFirstErrorCurveKeepsTheCommonDivision) {
  MakeNode({0.002, 0.02});
  const double large = OwnScale(2);
  // Only channels 0 to 5 exist here. The failing curve must neither stop the rebuild nor affect
  // the division, which then comes from curve 2.
  Curve(1).ChannelNo1 = 40;  // no such channel
  ASSERT_EQ(logic_.RebuildRandomErrCurveDrawData(), 1);
  _stErrCurveScaleSetting stored;
  node_->GetCurveRandomErrCoordinateSetting(stored);
  EXPECT_EQ(stored.Division, large);
  // The failed curve still counts, so the model has as many curves as there are settings.
  ASSERT_EQ(model_.GetCurveCount(), 3);
}

TEST_F(PathErrorCurves, PathCopiesAndTheTrackGraph) {
  MakeNode({0.01});
  // Reverses channel 1 only.
  node_->GetAllCurveSettingData(CURVE_TIME)->CurveReverseSettings = {0, 1};
  int count = 0;
  QString unit;
  double* values = nullptr;
  ASSERT_EQ(logic_.GetCurveRandomData(1, count, unit, values), 1);
  ASSERT_EQ(count, 400);
  // Channel 1 is source column 2 because the time column comes first. Point 100 of 400 is a
  // quarter turn, where Y is 10, so a missing sign change would show.
  EXPECT_EQ(values[100], -logic_.GetCurveSrcData(2)->pValue[100]) << "a reversed channel negated";
  EXPECT_EQ(unit, QStringLiteral("[mm]"));
  // The caller owns the returned array. The pointer is cleared so that the check after the failing
  // call does not see the old address.
  delete[] values;
  values = nullptr;
  EXPECT_EQ(logic_.GetCurveRandomData(30, count, unit, values), 0);
  EXPECT_EQ(values, nullptr);

  // The track set shows the path with both its axes.
  graphtest::SetOnePath(*node_, 0, 1);
  logic_.SetCurveType(CURVE_RANDOM_TRACK);
  ASSERT_EQ(logic_.ResetRandomCurveDrawData(), 1);
  ASSERT_EQ(model_.GetCurveCount(), 1);
  ASSERT_NE(model_.GetCurveAt(0), nullptr);
  EXPECT_EQ(model_.GetCurveAt(0)->m_XArray.GetSize(), 400);
}

TEST_F(PathErrorCurves, AnswersAndCoordinateSettings) {
  MakeNode({0.01});
  // Index 1 is the error curve, 0 the reference path, and 9 lies past the last curve; the last two
  // both answer 0.
  EXPECT_EQ(logic_.OnIsErrCurve(1), 1);
  EXPECT_EQ(logic_.OnIsErrCurve(0), 0);
  EXPECT_EQ(logic_.OnIsErrCurve(9), 0);
  EXPECT_EQ(logic_.GetCurveTag(0), QStringLiteral("%s (reference path)"));
  EXPECT_EQ(logic_.GetCurveTag(1), QStringLiteral("%s (error)"));
  // These three buttons are off on the error set and on with the track set. The type is set back
  // each time, so the next id starts on the error set again.
  for (const int id : {17074, 17602, 17622}) {
    EXPECT_EQ(logic_.GetRandomErrCurveBtnEnable(id), 0) << id;
    logic_.SetCurveType(CURVE_RANDOM_TRACK);
    EXPECT_EQ(logic_.GetRandomErrCurveBtnEnable(id), 1) << id;
    logic_.SetCurveType(CURVE_RANDOM_ERROR);
  }
  EXPECT_EQ(logic_.GetRandomErrCurveBtnEnable(17000), 1);

  logic_.SetCurveType(CURVE_RANDOM_TRACK);
  // Automatic scaling is on by default, so a 0 stored by mistake on the track set would be
  // noticed.
  logic_.SaveRoundErrAutoScale(0);
  _stErrCurveScaleSetting untouched;
  node_->GetCurveRandomErrCoordinateSetting(untouched);
  EXPECT_EQ(untouched.AutoScaling, 1) << "only on the error set";
  logic_.SetCurveType(CURVE_RANDOM_ERROR);
  logic_.SaveRoundErrAutoScale(0);
  _stErrCurveScaleSetting stored;
  node_->GetCurveRandomErrCoordinateSetting(stored);
  EXPECT_EQ(stored.AutoScaling, 0);
  EXPECT_EQ(node_->GetDataStatus(0x10000001), 1);

  _stCurveRandomCoorSetting c;
  // Breaks both rules at once: the X bounds are equal, and the lower Y bound lies below the
  // allowed range.
  c.Values[0] = 5, c.Values[2] = 5, c.Values[1] = -2e6, c.Values[3] = 3;
  EXPECT_EQ(CGraphContainerLogic::IsValidRandomCoordinateSetting(c), 0);
  // Equal bounds are separated by moving the lower one down by 0.00001, from 5 to 4.99999. A value
  // outside the range is pulled back to its limit.
  CGraphContainerLogic::AdjustRandomCoordinateSetting(c);
  EXPECT_DOUBLE_EQ(c.Values[0], 4.99999) << "x1 = x2 = 5";
  EXPECT_EQ(c.Values[2], 5);
  EXPECT_EQ(c.Values[1], -999999.999999);
  EXPECT_EQ(CGraphContainerLogic::IsValidRandomCoordinateSetting(c), 1);
  // With both bounds at the lower limit the lower one cannot move down, so the upper one goes up
  // by 0.00001 instead.
  c.Values[1] = c.Values[3] = -999999.999999;
  CGraphContainerLogic::AdjustRandomCoordinateSetting(c);
  EXPECT_DOUBLE_EQ(c.Values[3], -999999.999989) << "at the lower end the upper bound moves";
}

}  // namespace
