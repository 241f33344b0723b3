// The torque graph: the drive/motor lines in percent and newton metres, the
// measured curve from a motor or feed speed, the fall-backs without a row
// or channel, the settings panel's texts, states and rectangles, what a
// confirmed panel selection changes, and the curve-change cycle.

#include "TorqueFixtures.h"

#include "graph/CurveViews.h"

#include "lang/language_resource.h"

#include <cmath>

namespace {

using torquetest::Xs;
using torquetest::Ys;

// A draw record whose arrays go with it.
struct Draw {
  _stCurveDrawData d;
  // The member itself cannot be given to a function that deletes its record, so a heap copy
  // carrying the same array pointers is handed over. For that reason a Draw must not be copied:
  // two of them would release the same arrays.
  ~Draw() { CGraphContainerLogic::DeleteDrawRecord(new _stCurveDrawData(d)); }
};

class TorqueCurves : public torquetest::TorqueTest {
 protected:
  // Runs once before the first test of the suite. The panel and message tests compare or require
  // texts from this resource, so a failed load is reported here.
  static void SetUpTestSuite() { ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr)); }
  // Speed command (mm/min), current feedback and load current (%) of X.
  void MakeFeedNode(int rows = 4) {
    // Row i holds a speed of -1000 * (i + 1), a current of -50 + i and a constant load of 30. The
    // negative signs are deliberate input: the measured curve is expected to show magnitudes.
    std::vector<std::vector<double>> values;
    for (int i = 0; i < rows; ++i) values.push_back({-1000.0 * (i + 1), -50.0 + i, 30.0});
    MakeNode({13492, 13496, 13497}, values);
  }
};

TEST_F(TorqueCurves, DriveLinesInPercentOfTheRatedTorqueAndInNewtonMetres) {
  SetTable({torquetest::DriveRow()});
  MakeFeedNode();
  struct Case {
    int vertType;
    std::vector<double> maxY, ratedY;
    const char* unit;
  };
  // Types 0 and 1 are percent, 2 and 3 newton metres; the choice between current feedback and load
  // current does not affect these lines. The rated torque is 8 Nm, so 20 Nm is 250 %, 10 Nm is 125
  // % and 8 Nm is 100 %.
  const Case cases[] = {{0, {250, 250, 125}, {100, 100, 0}, "[%]"},
                        {1, {250, 250, 125}, {100, 100, 0}, "[%]"},
                        {2, {20, 20, 10}, {8, 8, 0}, "[Nm]"},
                        {3, {20, 20, 10}, {8, 8, 0}, "[Nm]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertType);
    _stTorqueSettingInfo s = Setting();
    s.TorqueVerDataType = c.vertType;
    Draw max, rated;
    ASSERT_EQ(logic_.GetTorqueCurveDriverData(s, 0, &max.d), 1);
    ASSERT_EQ(logic_.GetTorqueCurveDriverData(s, 1, &rated.d), 1);
    EXPECT_EQ(Xs(max.d), (std::vector<double>{0, 2000, 4000}));
    EXPECT_EQ(Ys(max.d), c.maxY);
    // The speed 3000 appears twice because the rated line drops straight down to 0 there.
    EXPECT_EQ(Xs(rated.d), (std::vector<double>{0, 3000, 3000}));
    EXPECT_EQ(Ys(rated.d), c.ratedY);
    EXPECT_EQ(max.d.strName, QStringLiteral("[r/min]"));
    EXPECT_EQ(max.d.strUnit, QString::fromLatin1(c.unit));
  }
  Draw none;
  EXPECT_EQ(logic_.GetTorqueCurveDriverData(Setting(), 2, &none.d), 0) << "only lines 0 and 1";
}

TEST_F(TorqueCurves, RowsThatCannotDrawALine) {
  QStringList shortRow = torquetest::DriveRow();
  // Leaves 12 fields, one fewer than a line needs.
  shortRow.removeLast();
  QStringList zeroRated = torquetest::DriveRow();
  // Field 11 is the rated torque, the divisor of the percent values. With 0 the line is still
  // drawn, but flat at 0.
  zeroRated[11] = QStringLiteral("0");
  for (const QStringList& row : {shortRow, zeroRated}) {
    SetTable({row});
    MakeFeedNode();
    Draw line;
    const int drawn = logic_.GetTorqueCurveDriverData(Setting(), 0, &line.d);
    if (row.size() < 13) {
      EXPECT_EQ(drawn, 0) << "a row of 12 fields";
    } else {
      ASSERT_EQ(drawn, 1);
      EXPECT_EQ(Ys(line.d), (std::vector<double>{0, 0, 0})) << "no division by a rated torque of 0";
    }
  }
  // The table is whole again, so the failure that follows comes from the unknown motor name and
  // not from the row.
  SetTable({torquetest::DriveRow()});
  MakeFeedNode();
  Torque().TorqueMotorName = QStringLiteral("KVM-999");
  Draw line;
  EXPECT_EQ(logic_.GetTorqueCurveDriverData(Setting(), 0, &line.d), 0) << "no row of the motor";
}

TEST_F(TorqueCurves, MeasuredCurveFromAFeedSpeedThroughGearAndLead) {
  SetTable({torquetest::DriveRow()});
  MakeFeedNode();
  // Gear 1:2, lead 10 mm: 1000 mm/min is 200 r/min; in inch display the
  // lead is 10/25.4 in, 1000 in/min 5080 r/min.
  for (const int inch : {0, 1}) {
    // The loops nest display unit and vertical type, so the trace names the unit in which a
    // failure happened.
    SCOPED_TRACE(inch);
    mng_.GetUnitInfo().DisplayUnit = inch;
    // Metric: 1000 / 10 is 100 turns of the screw, times 2 for the gear is 200 r/min. Inch: 1000 /
    // (10 / 25.4) is 2540, times 2 is 5080.
    const double perThousand = inch ? 5080.0 : 200.0;
    for (const int vert : {0, 2}) {
      _stTorqueSettingInfo s = Setting();
      s.TorqueVerDataType = vert;
      Draw measured;
      ASSERT_EQ(logic_.GetTorqueCurveRealData(s, &measured.d), 1);
      ASSERT_EQ(measured.d.nCount, 4);
      for (int i = 0; i < 4; ++i) {
        // The feeds are negative in the node, yet the expected speeds are positive and grow with
        // i.
        EXPECT_NEAR(measured.d.pXData[i], perThousand * (i + 1), 1e-9);
        // 50 % of the rated 8 Nm is 4 Nm.
        EXPECT_NEAR(measured.d.pYData[i], vert == 2 ? (50.0 - i) * 8 / 100 : 50.0 - i, 1e-9);
      }
      EXPECT_EQ(measured.d.strUnit, vert == 2 ? QStringLiteral("[Nm]") : QStringLiteral("[%]"));
    }
  }
  mng_.GetUnitInfo().DisplayUnit = 0;
  // Third holds the lead. The display unit is set back to metric first, so that the lead is the
  // one thing that differs from the successful run.
  node_->Common().ExtraTexts.Third = QStringLiteral("0");
  Draw measured;
  _stTorqueSettingInfo s = Setting();
  EXPECT_EQ(logic_.GetTorqueCurveRealData(s, &measured.d), 0) << "a lead of 0 cannot turn feed into revolutions";
}

TEST_F(TorqueCurves, MeasuredCurveFromAMotorSpeedAndItsFallBacks) {
  SetTable({torquetest::DriveRow()});
  // Motor speed and load current only, of different lengths.
  MakeNode({13495, 13497}, {{-100, 20}, {200, -40}, {300, 60}});
  _stTorqueSettingInfo s = Setting();
  s.TorqueVerDataType = 0;  // current feedback is not there: load current
  Draw measured;
  ASSERT_EQ(logic_.GetTorqueCurveRealData(s, &measured.d), 1);
  // The setting is passed by reference and corrected in place, so the caller learns which vertical
  // type was really drawn.
  EXPECT_EQ(s.TorqueVerDataType, 1);
  EXPECT_EQ(Xs(measured.d), (std::vector<double>{100, 200, 300})) << "a motor speed as it is";
  EXPECT_EQ(Ys(measured.d), (std::vector<double>{20, 40, 60}));

  // Without a row of the drive and motor the curve stays in percent and
  // the setting loses its drive and motor.
  SetTable({});
  s = Setting();
  // Type 3 is load current in newton metres. Without a row there is no rated torque to convert
  // with, so it falls back to type 1, the same current in percent.
  s.TorqueVerDataType = 3;
  Draw bare;
  ASSERT_EQ(logic_.GetTorqueCurveRealData(s, &bare.d), 1);
  EXPECT_EQ(s.TorqueVerDataType, 1);
  EXPECT_TRUE(s.TorqueDirverName.isEmpty());
  EXPECT_EQ(bare.d.strUnit, QStringLiteral("[%]"));
  EXPECT_EQ(Ys(bare.d), (std::vector<double>{20, 40, 60}));
}

TEST_F(TorqueCurves, TheTorqueGraphHandsTheWindowLinesThenTheMeasuredCurve) {
  SetTable({torquetest::DriveRow()});
  MakeFeedNode();
  logic_.SetGraphType(kGraphTypeTorque);
  logic_.SetCurveType(CURVE_TORQUE);
  // The slots are fixed: maximum line, rated line, measured curve.
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  ASSERT_EQ(model_.GetCurveCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(model_.GetCurveAt(i), nullptr) << i;
  EXPECT_EQ(node_->GetCurSelectCurve(CURVE_TORQUE), 2) << "the measured curve selected";

  // Without the row the lines' slots stay empty.
  SetTable({});
  ASSERT_EQ(logic_.ResetCurveDrawData(0), 1);
  // Empty slots still count, which keeps the measured curve at index 2, the index that was
  // selected above.
  ASSERT_EQ(model_.GetCurveCount(), 3);
  EXPECT_EQ(model_.GetCurveAt(0), nullptr);
  EXPECT_EQ(model_.GetCurveAt(1), nullptr);
  EXPECT_NE(model_.GetCurveAt(2), nullptr);
}

// Three rows: two drives that carry motor KVM-104 and a third drive that carries KVM-208. The
// motor list names KVM-104 once, and the drive list is limited to the drives of the selected
// motor, so KVD-80A is missing from it.
TEST_F(TorqueCurves, PanelTextsStatesAndRects) {
  QStringList second = torquetest::DriveRow();
  second[0] = QStringLiteral("KVD-40A");
  second[1] = QStringLiteral("KVD-40*");
  QStringList third = torquetest::DriveRow();
  third[0] = QStringLiteral("KVD-80A");
  third[1] = QStringLiteral("KVD-80*");
  third[2] = QStringLiteral("KVM-208");
  SetTable({torquetest::DriveRow(), second, third});
  MakeFeedNode();
  // Each character 7 x 13.
  const auto extent = [](const QString& t) { return QSize(7 * static_cast<int>(t.size()), 13); };
  _stCtrlInfo info;
  ASSERT_EQ(logic_.GetTorqueCtrlInfo(info, extent, 200), 1);
  ASSERT_EQ(info.nCtrlCount, 8);
  const QStringList texts = {"Axis", "$1-X", "Motor", "KVM-104,KVM-208", "Drive", "KVD-20A,KVD-40A",
                             "Vertical axis", "Current feedback[%],Load current[%],Current feedback[Nm],Load current[Nm]"};
  EXPECT_EQ(info.strTexts, texts);
  // Labels (2) and combos (4) alternate, two controls to a row of the panel; strSelections has one
  // entry per combo.
  EXPECT_EQ(info.nKinds, (QList<int>{2, 4, 2, 4, 2, 4, 2, 4}));
  EXPECT_EQ(info.strSelections, (QStringList{"$1-X", "KVM-104", "KVD-20A", "Current feedback[%]"}));
  EXPECT_EQ(info.nStates[7], 0) << "four vertical types to choose from";
  // Rows of 23 pixels: a label 4 below the row's top, the combo from four blanks' width.
  ASSERT_EQ(info.rcRects.size(), 8);
  EXPECT_EQ(info.rcRects[0], QRect(0, 4, 190, 17));
  // Four blanks of 7 pixels put the combo at 28, and 190 - 28 leaves a width of 162. Labels are 17
  // high, the text height of 13 plus 4.
  EXPECT_EQ(info.rcRects[1], QRect(28, 23, 162, 23));
  EXPECT_EQ(info.rcRects[6], QRect(0, 6 * 23 + 4, 190, 17));

  // One vertical type only: its combo is greyed.
  MakeNode({13495, 13497}, {{100, 20}, {200, 40}});
  // Four vertical types come from two currents in two units. Without current feedback in the node
  // and without a drive for newton metres, just the load current in percent remains.
  Torque().TorqueDirverName.clear();
  ASSERT_EQ(logic_.GetTorqueCtrlInfo(info, extent, 200), 1);
  EXPECT_EQ(info.nStates[7], 1);
}

TEST_F(TorqueCurves, APanelSelectionChangesTheTorqueSet) {
  QStringList second = torquetest::DriveRow();
  // A second drive for the same motor, so that the drive can change while the motor stays.
  second[0] = QStringLiteral("KVD-40A");
  SetTable({torquetest::DriveRow(), second});
  MakeFeedNode();
  constexpr int applied = CGraphContainerLogic::kTorqueApplied;
  constexpr int changed = CGraphContainerLogic::kTorqueChanged | CGraphContainerLogic::kTorqueRestore;
  struct Case {
    QStringList selections;
    int flags;
    const char* drive;
    int vert;
  };
  // The rows build on one another, since each starts from the torque set the previous one left.
  // Row 1 repeats the current set and is applied without a change. A new drive adds both the
  // changed and the restore flag, while a new vertical type adds the changed flag alone. An empty
  // motor or fewer than four selections returns 0 and leaves the set untouched.
  const Case cases[] = {
      {{"$1-X", "KVM-104", "KVD-20A", "Current feedback[%]"}, applied, "KVD-20A", 0},
      {{"$1-X", "KVM-104", "KVD-40A", "Current feedback[%]"}, applied | changed, "KVD-40A", 0},
      {{"$1-X", "KVM-104", "KVD-40A", "Load current[Nm]"}, applied | CGraphContainerLogic::kTorqueChanged, "KVD-40A", 3},
      // A drive that does not carry the motor gives way to its first drive.
      {{"$1-X", "KVM-104", "KVD-99A", "Load current[Nm]"}, applied | changed, "KVD-20A", 3},
      {{"$1-X", "", "KVD-20A", "Load current[Nm]"}, 0, "KVD-20A", 3},
      {{"$1-X", "KVM-104"}, 0, "KVD-20A", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selections.join(u'|').toStdString());
    // Set again before each selection, so a base point of 0 afterwards proves that this very call
    // reset it.
    node_->SetCurveBasicPoint(CURVE_TORQUE, 5.0);
    EXPECT_EQ(logic_.SetTorqueSettingInfo(c.selections), c.flags);
    EXPECT_EQ(Torque().TorqueDirverName, QString::fromLatin1(c.drive));
    EXPECT_EQ(Torque().TorqueVerDataType, c.vert);
    const bool changed = c.flags & CGraphContainerLogic::kTorqueChanged;
    EXPECT_EQ(Torque().Curves[2].BasePointY, changed ? 0.0 : 5.0) << "a change resets the base points";
  }
}

TEST_F(TorqueCurves, AnotherAxisTakesItsOwnDriveAndVerticalType) {
  SetTable({torquetest::DriveRow()});
  // X with current feedback, Y with load current only.
  axes_ = {"X", "X", "Y", "Y"};
  MakeNode({13495, 13496, 13495, 13497}, {{100, 10, 200, 20}, {150, 15, 250, 25}});
  ASSERT_EQ(Torque().TorqueAxisName, QStringLiteral("$1-X"));
  // The selection asks for current feedback, which Y does not have; the vertical type is therefore
  // replaced by load current instead of the call being refused.
  const int flags = logic_.SetTorqueSettingInfo({"$1-Y", "KVM-104", "KVD-20A", "Current feedback[%]"});
  EXPECT_EQ(flags, CGraphContainerLogic::kTorqueApplied | CGraphContainerLogic::kTorqueChanged |
                       CGraphContainerLogic::kTorqueRestore)
      << "the caller posts 0x505 and 0x53B";
  EXPECT_EQ(Torque().TorqueAxisName, QStringLiteral("$1-Y"));
  EXPECT_EQ(Torque().TorqueDirverName, QStringLiteral("KVD-20A")) << "Y's drive as the table names it";
  EXPECT_EQ(Torque().TorqueVerDataType, 1) << "Y has no current feedback";
  Draw measured;
  _stTorqueSettingInfo s = Setting();
  ASSERT_EQ(logic_.GetTorqueCurveRealData(s, &measured.d), 1);
  // 200 and 250 come from the third channel, Y's speed. X's speeds would be 100 and 150, so the
  // curve has followed the axis change.
  EXPECT_EQ(Xs(measured.d), (std::vector<double>{200, 250}));
  EXPECT_EQ(Ys(measured.d), (std::vector<double>{20, 25}));
}

TEST_F(TorqueCurves, CurveChangeCycleAndTheMissingTable) {
  std::vector<std::pair<unsigned int, QString>> messages;
  // Collects what the logic would show to the user, so the test can tell a silent refusal from one
  // with a message.
  logic_.SetMessageSink([&](unsigned int number, const QString& text, unsigned int) {
    messages.emplace_back(number, text);
    return 1;
  });
  SetTable({torquetest::DriveRow()});
  MakeFeedNode();
  ASSERT_EQ(logic_.IsEnableChangeTorqueCurve(), 1);
  EXPECT_EQ(logic_.GetNextCurveChangeType(curveviews::kCommandTime), curveviews::kCommandTorque);
  EXPECT_EQ(logic_.IsCurveChangeMenuEnable(curveviews::kCommandTorque), 1);
  EXPECT_EQ(logic_.HandelCurveChangeTorque(), 1);
  // A successful change posts nothing.
  EXPECT_TRUE(messages.empty());

  // Without the feed parameters a feed speed gives no torque graph: the cycle passes it over.
  node_->Common().ExtraTexts.First = QStringLiteral("0");
  EXPECT_EQ(logic_.IsEnableChangeTorqueCurve(), 0);
  EXPECT_EQ(logic_.IsCurveChangeMenuEnable(curveviews::kCommandTorque), 0);
  EXPECT_NE(logic_.GetNextCurveChangeType(curveviews::kCommandTime), curveviews::kCommandTorque);

  SetTable({});
  EXPECT_EQ(logic_.HandelCurveChangeTorque(), 0);
  // Exactly one message in the whole test: the enable checks and the cycle above stayed silent,
  // and just the explicit command reports the missing table.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, curveviews::kStringNoDriveMotorData);
  EXPECT_FALSE(messages[0].second.isEmpty());
}

}  // namespace
