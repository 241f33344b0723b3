// The time graph's boxes: the overshoot figures of a position droop curve
// against its speed command (texts, decimals, configuration, a trigger
// window beyond the columns), the load inertia ratios of line 2, and the
// standard-curve button's slot beside their buttons.

#include "TorqueFixtures.h"

#include "KYR2IniDataFile.h"

#include <CURVCALC32/curvcalc.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Blocks of 1000 points after 100 zeros: +1, 0, -1, 0, +1, 0, -1, 0 as the
// speed command; the droop follows it with a spike of 0.3 ten points into
// each movement and a dip of 0.1 past zero where it ends.
std::vector<std::vector<double>> SquareRows() {
  std::vector<double> command(100, 0.0);
  std::vector<int> starts, ends;
  for (const double sign : {1.0, -1.0, 1.0, -1.0}) {
    starts.push_back(static_cast<int>(command.size()));
    command.insert(command.end(), 1000, sign);
    ends.push_back(static_cast<int>(command.size()));
    command.insert(command.end(), 1000, 0.0);
  }
  std::vector<double> droop = command;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const double s = command[static_cast<std::size_t>(starts[k])];
    droop[static_cast<std::size_t>(starts[k] + 10)] = 1.3 * s;
    droop[static_cast<std::size_t>(ends[k])] = -0.1 * s;
  }
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i < command.size(); ++i) rows.push_back({command[i], droop[i]});
  return rows;
}

using Texts = std::array<QString, 8>;

class GraphInfoBoxes : public torquetest::TorqueTest {
 protected:
  // Channel 0 the speed command, 1 the droop; the droop's box texts.
  const stOvershootData* Overshoot() {
    MakeNode({13492, 13488}, SquareRows());
    logic_.GetOvershootData();
    EXPECT_EQ(logic_.ResetCurveDrawData(0), 1);
    const QMap<int, stOvershootData>& map = logic_.GetOvershootMap();
    EXPECT_FALSE(map.contains(0)) << "a speed command has no box";
    return map.contains(1) ? &map.find(1).value() : nullptr;
  }
};

TEST_F(GraphInfoBoxes, OvershootFiguresOfBothMovements) {
  const stOvershootData* data = Overshoot();
  ASSERT_NE(data, nullptr);
  // Period 8/9 ms: the spike at point 110 is 0.098 s, the dip at 1100 0.978 s,
  // the negative movement's at 2110 and 3100.
  const Texts texts = {"0.098sec  ", "0.300mm   ", "0.978sec  ", "0.100mm   ",
                       "1.876sec  ", "0.300mm   ", "2.756sec  ", "0.100mm   "};
  EXPECT_EQ(data->texts, texts);
  EXPECT_DOUBLE_EQ(data->dSamplingPeriod, 8.0 / 9.0);
  EXPECT_EQ(logic_.IsOverShootBtnEnable(), 1);

  // NC model 1 gives the amounts four decimals.
  project_->GetNcSysInfo()->NCSysType = 1;
  data = Overshoot();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->texts[1], QStringLiteral("0.3000mm  "));
  EXPECT_EQ(data->texts[0], QStringLiteral("0.098sec  ")) << "times keep three";
}

TEST_F(GraphInfoBoxes, ConfiguredHoldAndDwellTimes) {
  // A hold of 2 s is longer than the command's 0.89 s: no run time, no amount.
  mng_.GetIniDataFile()->SetKeyValue(QStringLiteral("ADVANCE"), QStringLiteral("OVST_ConstantSpeedTime"),
                                     QStringLiteral("2"));
  mng_.GetIniDataFile()->SetKeyValue(QStringLiteral("ADVANCE"), QStringLiteral("OVST_OvershootTolerance"),
                                     QStringLiteral("0.04"));
  const stOvershootData* data = Overshoot();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->texts[0], QStringLiteral("RunTime Err "));
  EXPECT_EQ(data->texts[1], QString());
  EXPECT_EQ(data->texts[3], QStringLiteral("0.060mm   ")) << "the dip less the tolerance";

  // Values below their floors are raised to them: 0.2 s is 0.3 s, which the command holds.
  for (const char* text : {"0.2", "x", "nan"}) {
    mng_.GetIniDataFile()->SetKeyValue(QStringLiteral("ADVANCE"), QStringLiteral("OVST_ConstantSpeedTime"),
                                       QString::fromLatin1(text));
    _stOvershootParam param{};
    ASSERT_EQ(logic_.GetOvershootDefaultSetting(&param), 1);
    EXPECT_EQ(param.holdTime, 0.3) << text;
  }
}

TEST_F(GraphInfoBoxes, ATriggerWindowBeyondTheColumnsIsCut) {
  // Trigger position 2000, pre-trigger record 9000 over 8100 points: the
  // evaluation runs from 2000 to the end of the columns, times from 2000.
  headerTail_ = "0,2000,9000";
  extendInfo_ = 1;
  const stOvershootData* data = Overshoot();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->texts[4], QStringLiteral("0.098sec  ")) << "the negative movement 100 points in";
  EXPECT_EQ(data->texts[0], QStringLiteral("1.876sec  "));

  // A window that ends before it starts gives no box.
  headerTail_ = "0,2000,1500";
  MakeNode({13492, 13488}, SquareRows());
  logic_.GetOvershootData();
  EXPECT_TRUE(logic_.GetOvershootCurveInfo().isEmpty());
}

TEST_F(GraphInfoBoxes, NoBoxWhereTheLibraryFindsNoMovementPair) {
  // A command that never reverses: the evaluation answers 2.
  std::vector<std::vector<double>> rows = SquareRows();
  for (auto& row : rows) row[0] = std::fabs(row[0]);
  MakeNode({13492, 13488}, rows);
  logic_.GetOvershootData();
  EXPECT_TRUE(logic_.GetOvershootCurveInfo().isEmpty());
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  EXPECT_TRUE(logic_.GetOvershootMap().isEmpty());
  EXPECT_EQ(logic_.IsOverShootBtnEnable(), 0);
}

TEST_F(GraphInfoBoxes, ACompareNodeHasABoxPerComparedNode) {
  // Two measurements of X, the second with twice the spike, compared (the
  // compare node's text keeps them apart with "@@").
  std::vector<std::unique_ptr<comparetest::Node>> measured;
  for (const double spike : {0.3, 0.6}) {
    textTail_ = spike < 0.5 ? "@@" : "";
    std::vector<std::vector<double>> rows = SquareRows();
    for (auto& row : rows)
      if (std::fabs(row[1]) > 1.2) row[1] = row[1] > 0 ? 1.0 + spike : -1.0 - spike;
    MakeNode({13492, 13488}, rows);
    measured.push_back(std::move(node_));
  }
  auto compare = comparetest::MakeCompareNode(project_->GetNcSysInfo(), 120);
  const _stNodeMsg first{1, 4, projectId_}, second{2, 4, projectId_};
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(measured[0].get(), QStringLiteral("P"), first), 1);
  ASSERT_EQ(compare->AddCurveOneTimeDataToMap(measured[1].get(), QStringLiteral("P"), second), 1);
  logic_.DeleteCurveSrcData(logic_.GetCurveSrcArray());
  logic_.SetNode(compare.get(), _stNodeMsg{0, 9, projectId_});
  ASSERT_EQ(logic_.ParseDataCSV(), 1);
  logic_.GetOvershootData();
  const QList<CGraphContainerLogic::_stOvershootCurveInfo>& infos = logic_.GetOvershootCurveInfo();
  ASSERT_EQ(infos.size(), 2);
  EXPECT_EQ(infos[0].identity.DataID, 1);
  EXPECT_EQ(infos[1].identity.DataID, 2);
  EXPECT_EQ(infos[0].nChannelNo, 1);
  EXPECT_EQ(infos[0].data.texts[1], QStringLiteral("0.300mm   "));
  EXPECT_EQ(infos[1].data.texts[1], QStringLiteral("0.600mm   "));
  EXPECT_EQ(infos[0].data.texts[0], infos[1].data.texts[0]) << "the same times";
  EXPECT_EQ(logic_.GetSamplingTickCount(), 8) << "the container's tick count stays";
  node_ = std::move(measured[0]);
}

TEST_F(GraphInfoBoxes, OvershootTextsOfOneFigure) {
  struct Case {
    double value;
    const char* error;
    const char* unit;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.25, "RunTime Err", "sec", 3, "0.250sec  "},
      {-2.0, "RunTime Err", "sec", 3, "RunTime Err "},
      {-2.0, "0.000", "mm", 4, "0.000     "},
      {0.012345, "0.000", "mm", 4, "0.0123mm  "},
      {123.456, "0.000", "deg", 3, "123.456deg "},
      {-0.0, "0.000", "mm", 3, "0.000mm   "},
      {-0.00004, "0.000", "mm", 4, "0.0000mm  "},
      {-0.0006, "0.000", "mm", 3, "-0.001mm  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGraphContainerLogic::TransferOvershootData(c.value, QString::fromLatin1(c.error),
                                                          QString::fromLatin1(c.unit), c.decimals),
              QString::fromLatin1(c.text))
        << c.value;
  }
}

TEST_F(GraphInfoBoxes, LoadInertiaRatiosOfTheProjectsAxes) {
  struct Case {
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {"Axis:X;Load inertia R.(Calc.):250%", "Load inertia R.(Calc.)\r$1-X:250%"},
      {"Axis:X;Load inertia R.(Calc.):6000%;Axis:Y;Load inertia R.(Calc.):-3;Axis:Z;Load inertia R.(Calc.):0",
       "Load inertia R.(Calc.)\r$1-X:Err\r$1-Y:>5000%\r$1-Z:Err"},
      // An axis the project lacks is left out; a fifth axis is one too many.
      {"Axis:Q;Load inertia R.(Calc.):100%;Axis:X;Load inertia R.(Calc.):1%;Axis:Y;Load inertia R.(Calc.):2%;"
       "Axis:Z;Load inertia R.(Calc.):3%;Axis:X;Load inertia R.(Calc.):4%",
       "Load inertia R.(Calc.)\r$1-X:1%\r$1-Y:2%\r$1-Z:3%"},
      // An axis without its ratio, and a ratio without its axis, are dropped.
      {"Axis:X;Axis:Y;Load inertia R.(Calc.):5000%;Load inertia R.(Calc.):7%", "Load inertia R.(Calc.)\r$1-Y:5000%"},
      {"inertia", ""},
      {"Axis:X;Load inertia R.(Calc.)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MakeNode({13492, 13488}, {{0, 0}, {1, 1}}, 106, c.line);
    EXPECT_EQ(logic_.GetLoadInertiaText(), QString::fromLatin1(c.text));
  }
}

TEST_F(GraphInfoBoxes, StandardCurveButtonSlot) {
  struct Case {
    int slot, nodeType, inertiaHidden, overshootHidden, expected;
  };
  const Case cases[] = {
      {-6, 106, 1, 1, -6}, {-7, 106, 0, 0, -7}, {-8, 106, 1, 1, -6},
      {-8, 106, 0, 1, -7}, {-8, 120, 0, 0, -7}, {-9, 120, 1, 1, -7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGraphContainerLogic::AdjustStandardBtnPos(c.slot, c.nodeType, c.inertiaHidden, c.overshootHidden),
              c.expected)
        << c.slot << " " << c.nodeType << " " << c.inertiaHidden << c.overshootHidden;
  }
}

}  // namespace
