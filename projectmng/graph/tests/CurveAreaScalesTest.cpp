// The shared area and scales of the graph windows, and the channel texts the
// curve-information table asks.

#include "GraphFixtures.h"

#include "AdjustRecords.h"
#include "lang/language_resource.h"

#include <cmath>
#include <string>

namespace {

using graphtest::Header;

class CurveAreaScales : public graphtest::ContainerTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr)); }
  // Node 118 on its track view: one path of 40 points on a circle of 10 mm.
  void MakePath() {
    std::string text = Header(40, 2) + "mm,mm\n";
    for (int k = 0; k < 40; ++k)
      text += std::to_string(10 * std::cos(k * M_PI / 20)) + "," + std::to_string(10 * std::sin(k * M_PI / 20)) + "\n";
    MakeNode(2, text, 118);
    logic_.SetGraphType(kGraphTypeRandom);
    logic_.SetCurveType(CURVE_RANDOM_TRACK);
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    node_->DeleteAllCurveSettings(CURVE_RANDOM_TRACK);
    _stSingleCurveSetting path;
    path.DealType = 18996;
    path.ChannelNo1 = 0, path.ChannelNo2 = 1;
    node_->AddCurveSetting(path, CURVE_RANDOM_TRACK);
  }
  void Store(int mode, double x1, double y1, double x2, double y2) {
    _stCurveRandomCoorSetting s;
    s.Mode = mode;
    s.Values[0] = x1, s.Values[1] = y1, s.Values[2] = x2, s.Values[3] = y2;
    ASSERT_EQ(node_->SetCurveRandomCoordinateSetting(s, CURVE_RANDOM_TRACK), 1);
  }
  _stCurveRandomCoorSetting Stored() { return node_->GetCurveRandomCoordinateSetting(CURVE_RANDOM_TRACK); }
};

TEST_F(CurveAreaScales, ThePathLimitsAreShownReadBackAndCorrected) {
  MakePath();
  model_.SetGraphType(kGraphTypeRandom);  // as the container tells its windows
  Store(0, -4, -2, 8, 6);                  // X minimum, Y minimum, X maximum, Y maximum
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1) << "the rebuild zooms to the stored limits";
  EXPECT_EQ(model_.m_bSameScale, 0) << "mode 0: each axis its own division";
  _DBRECT shown;
  ASSERT_EQ(model_.GetCurveArea(shown), 1);  // left, upper, right, lower
  EXPECT_NEAR(shown.x1, -4, 1e-9);
  EXPECT_NEAR(shown.y1, 6, 1e-9);
  EXPECT_NEAR(shown.x2, 8, 1e-9);
  EXPECT_NEAR(shown.y2, -2, 1e-9);

  // What the window shows after a zoom is what the node keeps, as minimum
  // and maximum; paint after paint the view stays where it is.
  ASSERT_EQ(model_.AreaEnlarge(_DBRECT{-1, -3, 1, 3}, 0), 1);
  for (int paint = 0; paint < 3; ++paint) {
    logic_.GetCurveArea();
    const _stCurveRandomCoorSetting kept = Stored();
    EXPECT_NEAR(kept.Values[0], -1, 1e-9) << paint;
    EXPECT_NEAR(kept.Values[1], -3, 1e-9) << paint;
    EXPECT_NEAR(kept.Values[2], 1, 1e-9) << paint;
    EXPECT_NEAR(kept.Values[3], 3, 1e-9) << paint;
    EXPECT_EQ(kept.Mode, 0) << "the mode stays";
    logic_.SetCurveArea(0);
  }

  // Limits beyond +-999999.999999 are clamped, stored and shown.
  ASSERT_EQ(model_.AreaEnlarge(_DBRECT{-3e6, -5e6, 3e6, 5e6}, 0), 1);
  logic_.GetCurveArea();
  const _stCurveRandomCoorSetting clamped = Stored();
  EXPECT_EQ(CGraphContainerLogic::IsValidRandomCoordinateSetting(clamped), 1);
  EXPECT_NEAR(clamped.Values[0], -999999.999999, 1e-6);
  EXPECT_NEAR(clamped.Values[3], 999999.999999, 1e-6);
  ASSERT_EQ(model_.GetCurveArea(shown), 1);
  EXPECT_NEAR(shown.x1, -999999.999999, 1e-3) << "the window shows the corrected limits";
  EXPECT_NEAR(shown.y1, 999999.999999, 1e-3);

  // Mode 1: X and Y share one division in the window.
  Store(1, -4, -2, 8, 6);
  logic_.SetSameScale();
  EXPECT_EQ(model_.m_bSameScale, 1);
  // Not on the time graph.
  logic_.SetGraphType(kGraphTypeTime);
  Store(0, -4, -2, 8, 6);
  logic_.SetSameScale();
  EXPECT_EQ(model_.m_bSameScale, 1) << "the time graph leaves the mode alone";
  logic_.GetCurveArea();
  EXPECT_NEAR(Stored().Values[0], -4, 1e-12) << "and stores no area";
}

TEST_F(CurveAreaScales, TheTimeGraphTakesTheStoredDivisionAndMove) {
  std::string text = Header(50, 2) + "mm,mm\n";
  for (int k = 0; k < 50; ++k) text += std::to_string(k) + "," + std::to_string(2 * k) + "\n";
  for (const int type : {106, 120}) {
    MakeNode(2, text, type);
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    Curve(0).Xdiv = 0.002;
    Curve(0).XOffRate = 0.5;
    Curve(1).XOffRate = 3;  // curve 0's move is the graph's
    ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
    if (type == 120) continue;  // the compare builder is not here; its move is the offset's
    ASSERT_NE(model_.GetCurveAt(1), nullptr);
    EXPECT_NEAR(model_.GetCurveAt(1)->GetXDivValue(), 0.002, 1e-12);
    EXPECT_DOUBLE_EQ(model_.GetCurveAt(1)->m_dXMove, 0.5);
  }
  // Without a stored division the window keeps its own.
  MakeNode(2, text);
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  Curve(0).Xdiv = 0;
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  EXPECT_GT(model_.GetCurveAt(0)->GetXDivValue(), 0.0);
}

TEST_F(CurveAreaScales, ChannelTextsOfTheInformationTable) {
  const QString droop = QString::fromStdString(lang::LoadString(13488));
  ASSERT_FALSE(droop.isEmpty());
  MakeNode(4, Header(2, 4) + "mm,mm,mm,mm\n1,2,3,4\n5,6,7,8\n", 111);
  auto& channels = node_->Common().ChannelSettings;
  channels[0] = nodetest::Channel(1, "S1", 13486);
  channels[1] = nodetest::Channel(1, "S2", 13488);
  channels[2] = nodetest::Channel(1, "S1", 13488);
  channels[3] = nodetest::Channel(1, "S2", 13488);
  channels[3].Check = 0;
  for (int i = 0; i < 4; ++i) channels[i].NCChannelNo = i;

  EXPECT_EQ(logic_.GetChannelCheckedAxisName(0), node_->GetChannelDispStr(0, 1));
  EXPECT_FALSE(logic_.GetChannelCheckedAxisName(0).isEmpty());
  EXPECT_TRUE(logic_.GetChannelCheckedAxisName(3).isEmpty()) << "unchecked";
  EXPECT_TRUE(logic_.GetChannelCheckedAxisName(4).isEmpty()) << "no such channel";
  EXPECT_TRUE(logic_.GetChannelCheckedAxisName(-1).isEmpty());

  int first = 7, second = 7;
  logic_.SetNode(nullptr, _stNodeMsg{-1, -1, -1});
  logic_.GetSynSPPosDevChannel(first, second);
  EXPECT_EQ(first, 7) << "no node: untouched";
  logic_.SetNode(node_.get(), _stNodeMsg{1, 4, 1});
  auto* sync = static_cast<_stSPAxisSynInfo*>(node_->GetAdjustDataObject());
  ASSERT_NE(sync, nullptr);
  sync->Header.AxisName1 = QStringLiteral("S1");
  sync->Header.AxisName2 = QStringLiteral("S2");
  logic_.GetSynSPPosDevChannel(first, second);
  EXPECT_EQ(first, 2) << "the first droop channel of S1";
  EXPECT_EQ(second, 1) << "S2's; the unchecked one names nothing";
  sync->Header.AxisName2.clear();
  first = second = 7;
  logic_.GetSynSPPosDevChannel(first, second);
  EXPECT_EQ(first, -1) << "an axis name missing: both -1";
  EXPECT_EQ(second, -1);

  // The first shown droop difference: curve 1 (curve 0 is hidden).
  for (int i : {0, 1}) {
    Curve(i).DealType = 18953;
    Curve(i).ChannelNo1 = 2, Curve(i).ChannelNo2 = 1;
  }
  Curve(0).CurveIsShow = 0;
  Curve(1).Scale = QStringLiteral("2:3");
  ASSERT_GT(node_->GetDataStr(1, 0, CURVE_TIME).indexOf(droop), 0) << node_->GetDataStr(1, 0, CURVE_TIME).toStdString();
  int c1 = -1, c2 = -1;
  double a = 0, b = 0;
  logic_.GetChannelAndCoef(c1, c2, a, b);
  EXPECT_EQ(c1, 2);
  EXPECT_EQ(c2, 1);
  double ea = 0, eb = 0;
  CGraphContainerLogic::ParseScale(QStringLiteral("2:3"), ea, eb);
  EXPECT_EQ(a, ea);
  EXPECT_EQ(b, eb);
  Curve(1).ChannelNo2 = 0;  // a velocity channel: no droop difference left
  c1 = 9;
  logic_.GetChannelAndCoef(c1, c2, a, b);
  EXPECT_EQ(c1, 9) << "untouched";
}

}  // namespace
