// The conversions of curve channels, their unit rules and the Scale texts.

#include "GraphFixtures.h"

#include "KYR2ViewDataMng.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using graphtest::Header;

// Eight ticks of 1/9 ms each. It must agree with the 4 and 1 that Load passes to Header, because
// the expected velocities and accelerations are computed from it.
constexpr double kPeriodMs = 8.0 / 9.0;  // n = 4, m = 1: 8 ticks

// Feeds small tables through the CSV parser and converts them one channel set at a time. Load has
// to come first, since Run looks up the parsed columns. Run leaves its result in room_ and draw_,
// and Values reads it back from there.
class CurveConversion : public graphtest::ContainerTest {
 protected:
  // Columns given as rows of values (one row per data line); a row shorter
  // than the first leaves its missing columns short.
  void Load(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& units) {
    std::string unitLine;
    for (std::size_t j = 0; j < units.size(); ++j) unitLine += (j ? "," : "") + units[j];
    std::string text = Header(static_cast<long long>(rows.size()), static_cast<int>(units.size()), 4, 1) + unitLine + "\n";
    for (const auto& row : rows) {
      // Seventeen significant digits carry a double through text unchanged, so the expected values
      // can be computed from the same numbers.
      for (std::size_t j = 0; j < row.size(); ++j) text += (j ? "," : "") + platform::FormatC("%.17g", row[j]);
      text += "\n";
    }
    MakeNode(static_cast<int>(units.size()), text);
    // A failed ASSERT returns from Load alone; the test body that called it still goes on.
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    ASSERT_EQ(logic_.GetSamplingTickCount(), 8);
  }
  // Runs one conversion on a draw record prepared as the builder does.
  long Run(int dealType, int c1, int c2 = -1, int c3 = -1, const char* scale = "") {
    _stSingleCurveSetting& s = Curve(0);
    s.DealType = dealType;
    s.ChannelNo1 = c1, s.ChannelNo2 = c2, s.ChannelNo3 = c3;
    s.Scale = QString::fromLatin1(scale);
    // Column 0 of the parsed data is the time column, so channel c1 sits at c1 + 1. A channel
    // without a column gives null here, and the record then starts with a count of 0 and no unit.
    const _stCurveSrcData* vert = logic_.GetCurveSrcData(c1 + 1);
    // The buffer has four values to spare and starts at -7, a number that is in none of the
    // expected lists, so a slot left unwritten shows up in the comparison.
    room_.assign(vert ? static_cast<std::size_t>(vert->nCount) + 4 : 4, -7.0);
    draw_ = _stCurveDrawData();
    draw_.pYData = room_.data();
    // The count goes in as the length of the first channel and comes back as the number of
    // results. A velocity, for example, turns 3 samples into 2.
    draw_.nCount = vert ? vert->nCount : 0;
    draw_.strUnit = vert ? vert->strName : QString();
    const long code = logic_.DealCurve(s, &draw_, -1);
    // The memory belongs to room_, which the next Run may reallocate, so the record must not keep
    // the pointer.
    draw_.pYData = nullptr;
    return code;
  }
  std::vector<double> Values() const { return {room_.begin(), room_.begin() + draw_.nCount}; }

  std::vector<double> room_;
  _stCurveDrawData draw_;
};

// The sizes are asserted first because the loop uses one index for both vectors. The tolerance is
// absolute near zero and relative for large numbers: 1e-9 for an expected 0, about 2e-4 for
// 202500.
void ExpectValues(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * (1 + std::fabs(want[i]))) << what << " " << i;
}

// The result is a * first - b * second for a Scale of "a:b". With "2:0.5" the row (1, 10) gives 2
// - 5 = -3. Some unusable texts, such as "2:" or "2:0", fall back to 1:1 and give 1 - 10 = -9,
// while texts without a number on either side are refused with code 2.
TEST_F(CurveConversion, DifferenceAndItsScales) {
  Load({{1, 10}, {2, 20}, {3, 30}}, {"mm", "mm"});
  struct Case {
    const char* scale;
    long code;
    std::vector<double> values;
  } cases[] = {
      {"2:0.5", 0, {2 - 5, 4 - 10, 6 - 15}},
      {":", 2, {}},
      {"", 2, {}},
      {"2:", 0, {-9, -18, -27}},
      {"1.2.3:4", 0, {-9, -18, -27}},
      {"2:0", 0, {-9, -18, -27}},
      {"a:b", 2, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(18953, 0, 1, -1, c.scale), c.code) << c.scale;
    if (c.code == 0) ExpectValues(Values(), c.values, c.scale);
  }
}

// The third row has no second value, so the count drops from 3 to 2 and no difference is formed
// with a missing partner.
TEST_F(CurveConversion, ShorterInputLimitsTheCount) {
  Load({{1, 10}, {2, 20}, {3}}, {"mm", "mm"});
  ASSERT_EQ(Run(18953, 0, 1, -1, "1:1"), 0);
  ExpectValues(Values(), {-9, -18}, "the second input has two values");
}

// A pitch of 1.5 makes 360 / 1.5 = 240 degrees per mm. The raw errors are -5, 20 and -10; taking
// off the first one leaves 0, 25 and -5. A pitch of 0 would divide by zero and is refused.
TEST_F(CurveConversion, TappingErrorStartsAtZero) {
  Load({{0.0, 5}, {0.5, 100}, {1.0, 250}}, {"mm", "deg"});
  ASSERT_EQ(Run(18957, 0, 1, -1, "1.5"), 0);
  ExpectValues(Values(), {0, 120 - 95, 240 - 245}, "(240 z - s) less its first value");
  EXPECT_EQ(Run(18957, 0, 1, -1, "0"), 2) << "a pitch of 0";
}

// The values are remainders by the Scale: 120 by 50 leaves 20, and 51 by 2 leaves 1. Text that is
// no number falls back to 50, but a number as small as 0.0005 is refused instead of being
// replaced.
TEST_F(CurveConversion, LoopBack) {
  Load({{0}, {49}, {51}, {120}}, {"mm"});
  ASSERT_EQ(Run(18990, 0, -1, -1, "abc"), 0);
  ExpectValues(Values(), {0, 49, 1, 20}, "letters give 50");
  ASSERT_EQ(Run(18990, 0, -1, -1, "2"), 0);
  ExpectValues(Values(), {0, 1, 1, 0}, "2");
  EXPECT_EQ(Run(18990, 0, -1, -1, "0.0005"), 2);
}

// The bit number is added to 18958. The expected values fit adding 0.5 and cutting toward zero
// before the bit is taken: 7.99 becomes 8 and has bit 3 set, -1 becomes 0 with no bits, and -2
// becomes -1 with all bits set. NaN and infinity give 0.
TEST_F(CurveConversion, Bits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Load({{12}, {7.99}, {-1}, {-2}, {4294967297.0}, {nan}, {inf}}, {"none"});
  ASSERT_EQ(Run(18958 + 3, 0), 0);
  ExpectValues(Values(), {1, 1, 0, 1, 0, 0, 0}, "bit 3");
  ASSERT_EQ(Run(18958, 0), 0);
  ExpectValues(Values(), {0, 0, 0, 1, 1, 0, 0}, "bit 0: 4294967297 wraps to 1");
  node_->GetCurveSettings(CURVE_TIME)->CurveReverseSettings[0] = 1;
  ASSERT_EQ(Run(18958 + 3, 0), 0);
  ExpectValues(Values(), {-1, -1, 0, -1, 0, 0, 0}, "a reversed channel shows 0 and -1");
}

// Both columns hold the same numbers, so the differing results come from the type of channel 0
// alone. On a digital signal just the exact value 1 shows as 1; 0.5, 2 and -1 become 0.
TEST_F(CurveConversion, DigitalSignalsShowZeroAndOneOnly) {
  const QString signal = QString::fromStdString(lang::LoadString(16216));
  // An empty text is contained in every string, so without this check the name test below would
  // pass and prove nothing.
  ASSERT_FALSE(signal.isEmpty()) << "the language tables are not in the build";
  Load({{0, 0}, {1, 1}, {0.5, 0.5}, {2, 2}, {-1, -1}}, {"none", "none"});
  node_->Common().ChannelSettings[0].CuverType = 16216;
  ASSERT_TRUE(node_->GetCalcDataName(0, 0).contains(signal));
  ASSERT_EQ(Run(18952, 0), 0);
  ExpectValues(Values(), {0, 1, 0, 0, 0}, "a digital signal");
  ASSERT_EQ(Run(18952, 1), 0);
  ExpectValues(Values(), {0, 1, 0.5, 2, -1}, "an analog channel as it is");
  node_->GetCurveSettings(CURVE_TIME)->CurveReverseSettings[0] = 1;
  ASSERT_EQ(Run(18952, 0), 0);
  ExpectValues(Values(), {0, -1, 0, 0, 0}, "a reversed digital signal");
}

// The angle is that of the step between neighbouring points, so five points give four values: (0,
// 1) is 90, (0, -2) is -90, no movement is 0 and (1, 1) is 45. The projections keep all three
// points and start from 0 at the first; a step of (1, 1) counts as 2 * cos 45 = 1.414.
TEST_F(CurveConversion, AngleAndProjections) {
  Load({{1, 1}, {1, 2}, {1, 0}, {1, 0}, {2, 1}}, {"mm", "mm"});
  ASSERT_EQ(Run(18999, 0, 1), 0);
  ExpectValues(Values(), {90, -90, 0, 45}, "angle");
  Load({{1, 1}, {2, 2}, {3, 3}}, {"mm", "mm"});
  ASSERT_EQ(Run(17682, 0, 1), 0);
  const double c45 = std::cos(M_PI / 4);
  ExpectValues(Values(), {0, 2 * c45, 4 * c45}, "45 degrees");
  ASSERT_EQ(Run(17683, 0, 1), 0);
  const double c135 = std::cos(3 * M_PI / 4);
  ExpectValues(Values(), {0, 2 * c135, 4 * c135}, "135 degrees");
}

TEST_F(CurveConversion, VelocitiesPerMinute) {
  Load({{0, 0, 0}, {3, 4, 12}, {6, 8, 24}}, {"mm", "mm", "mm"});
  // 60000 / (8/9) = 67500 samples per minute, so a step of 3 mm is 202500 mm/min.
  const double perMin = 60000.0 / kPeriodMs;
  ASSERT_EQ(Run(18955, 0), 0);
  ExpectValues(Values(), {3 * perMin, 3 * perMin}, "velocity of [mm]");
  ASSERT_EQ(Run(18998, 0, 1), 0);
  ExpectValues(Values(), {5 * perMin, 5 * perMin}, "resultant of two");
  ASSERT_EQ(Run(18998, 0, 1, 2), 0);
  ExpectValues(Values(), {13 * perMin, 13 * perMin}, "resultant of three");
  // This conversion takes the columns as velocities already: it combines them sample by sample,
  // without differences, and so keeps three values where 18998 gives two.
  ASSERT_EQ(Run(18954, 0, 1), 0);
  ExpectValues(Values(), {0, 5, 10}, "resultant of velocities");
  EXPECT_EQ(Run(18956, 0), 2) << "acceleration without a configuration file";
  EXPECT_EQ(Run(18955, 5), 2) << "a channel without a column";
  // An unknown conversion has its own code 1, apart from the 2 for input that cannot be converted.
  EXPECT_EQ(Run(12345, 0), 1) << "no such conversion";
}

TEST_F(CurveConversion, AccelerationsByUnit) {
  CKYR2ViewDataMng mng;
  mng.Initialize();
  // The logic receives the address of this local manager, so the conversions have to run while it
  // is in scope.
  ASSERT_NE(mng.GetIniDataFile(), nullptr);
  mng.GetIniDataFile()->SetKeyValue(QStringLiteral("DATACONVERSION"), QStringLiteral("LERP"), QStringLiteral("0"));
  logic_.SetDataMng(&mng);
  const double t = kPeriodMs;
  struct Case {
    const char* unit;
    long code;
    // The unit decides the formula. Velocities need one difference and give two values: 3 mm/min
    // per sample is 3 / t / 60 = 0.05625 m/s2. Positions need two differences and give one value:
    // the steps 3 and 6 differ by 3, which is 3796.875 m/s2 for [mm]. Inches come out a thousand
    // times larger than mm, and [m/min] is refused.
    std::vector<double> values;
  } cases[] = {
      {"mm/min", 0, {(5 - 2) / t / 60, (11 - 5) / t / 60}},
      {"inch/min", 0, {3000 / t / 60, 6000 / t / 60}},
      {"mm", 0, {(6.0 - 3.0) / std::pow(t / 1000, 2) / 1000}},
      {"deg", 0, {(6.0 - 3.0) / std::pow(t / 1000, 2)}},
      {"deg/min", 0, {3 / 60.0 / (t / 1000), 6 / 60.0 / (t / 1000)}},
      {"m/min", 2, {}},
  };
  for (const Case& c : cases) {
    Load({{2}, {5}, {11}}, {c.unit});
    logic_.SetDataMng(&mng);
    EXPECT_EQ(Run(18956, 0), c.code) << c.unit;
    if (c.code == 0) ExpectValues(Values(), c.values, c.unit);
  }
  // Combined acceleration from positions: the acceleration of the path
  // velocity, and the container's tick count stays.
  Load({{0, 0}, {3, 4}, {9, 12}}, {"mm", "mm"});
  logic_.SetDataMng(&mng);
  ASSERT_EQ(Run(17725, 0, 1), 0);
  // The path steps are (3, 4) and (6, 8), of length 5 and 10, so the path velocities are 337500
  // and 675000 mm/min.
  const double v1 = 5 * 60000 / t, v2 = 10 * 60000 / t;
  ExpectValues(Values(), {(v2 - v1) / t / 60}, "combined from positions");
  EXPECT_EQ(logic_.GetSamplingTickCount(), 8);
  // Here the same columns count as velocities. Their resultants are 0, 5 and 15, whose differences
  // 5 and 10 give two values.
  ASSERT_EQ(Run(17722, 0, 1), 0);
  ExpectValues(Values(), {5 / t / 60, 10 / t / 60}, "combined from velocities");
}

// Units go in with brackets and come out bare. Mixed units leave a difference without a unit, and
// the mask matters too: the velocity of [deg] is r/min with mask 1 and deg/min with mask 6.
TEST(CurveUnits, Rules) {
  struct Case {
    int deal, mask, last;
    const char *u1, *u2, *u3, *unit;
  } cases[] = {
      {18953, 6, 2, "[mm]", "[mm]", "", "mm"},
      {18953, 6, 2, "[mm]", "[deg]", "", ""},
      {18952, 6, 1, "[deg]", "", "", "deg"},
      {18954, 6, 3, "[mm/min]", "[mm/min]", "[mm/min]", "mm/min"},
      {18998, 6, 3, "[mm]", "[mm]", "[mm]", "mm/min"},
      {18998, 1, 3, "[mm]", "[mm]", "[mm]", ""},
      {18955, 1, 1, "[deg]", "", "", "r/min"},
      {18955, 6, 1, "[deg]", "", "", "deg/min"},
      {18956, 6, 1, "[inch/min]", "", "", "inch/s2"},
      {17725, 6, 2, "[mm]", "[mm]", "", "m/s2"},
      {18957, 6, 2, "[mm]", "[deg]", "", "deg"},
      {18961, 6, 1, "[mm]", "", "", ""},
      {0x7FFFFFFF, 6, 1, "[abc]", "", "", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGraphContainerLogic::UnitMatchDeal(c.deal, c.mask, c.last, QString::fromLatin1(c.u1),
                                                  QString::fromLatin1(c.u2), QString::fromLatin1(c.u3)),
              QString::fromLatin1(c.unit))
        << c.deal << " " << c.u1 << " " << c.u2;
  }
  EXPECT_EQ(CGraphContainerLogic::UnitTableRowCount(), 31);
}

// A refused text leaves one of two marks. The pair -1, -1 belongs to texts such as ":" that make
// the difference conversion fail; 1, 1 belongs to texts such as "2:" with which it still runs
// unscaled.
TEST(CurveUnits, ScaleTexts) {
  struct Case {
    const char* text;
    int ok;
    double a, b;
  } cases[] = {{"2:0.5", 1, 2, 0.5}, {":", 0, -1, -1}, {"", 0, -1, -1}, {"3", 0, -1, -1},
               {"2:", 0, 1, 1},      {"1.2.3:4", 0, 1, 1}, {"0:4", 0, 1, 1}, {"x:1", 0, -1, -1}};
  for (const Case& c : cases) {
    // No case expects 0, so a factor that ParseScale leaves unset is noticed.
    double a = 0, b = 0;
    EXPECT_EQ(CGraphContainerLogic::ParseScale(QString::fromLatin1(c.text), a, b), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(a, c.a) << c.text;
    EXPECT_DOUBLE_EQ(b, c.b) << c.text;
  }
  EXPECT_EQ(CGraphContainerLogic::IsStr1OnlyInStr2(QString(), QStringLiteral("1")), 1);
  EXPECT_EQ(CGraphContainerLogic::IsStr1OnlyInStr2(QStringLiteral("12a"), QStringLiteral("123")), 0);
}

}  // namespace

namespace {

// A node whose second channel comes from an import set of period 2 ms.
class ImportedConversion : public graphtest::ContainerTest {
 protected:
  // The node's own text has one column for two channels; the second channel's data come from the
  // set. Its settings are changed before the append, so that the node and the set describe the
  // same channel.
  void SetUp() override {
    MakeNode(2, Header(3, 1, 4, 1) + "mm\n0\n1\n2\n");
    QList<_stChannelSetting>& channels = node_->Common().ChannelSettings;
    channels[1].SampleType = 2;
    channels[1].NCChannelNo = -1;
    _stCompareNodeData set;
    set.ChannelSettings.append(channels[1]);
    const std::string text = "1,3,1\n\n\nmm\n0\n1\n3\n";
    set.SampledData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(text.size()));
    // The terminating zero is not copied; the length passed below tells where the text ends.
    std::memcpy(set.SampledData, text.data(), text.size());
    set.SampledDataLength = static_cast<int>(text.size());
    set.SamplingPeriod = 2.0;
    node_->SetImportDataToMap(0, set);
    ASSERT_EQ(logic_.ParseDataCSV(), 1);
    ASSERT_EQ(logic_.ParseImportDataCSV(), 1);
  }
  long Run(int dealType, int c1, int c2 = -1, const char* unit = "[mm]") {
    _stSingleCurveSetting& s = Curve(0);
    s.DealType = dealType;
    s.ChannelNo1 = c1, s.ChannelNo2 = c2, s.ChannelNo3 = -1;
    room_.assign(8, -7.0);
    draw_ = _stCurveDrawData();
    draw_.pYData = room_.data();
    // The count is set afresh before each conversion because a conversion shortens it.
    draw_.nCount = 3;
    draw_.strUnit = QString::fromLatin1(unit);
    const long code = logic_.DealCurve(s, &draw_, -1);
    draw_.pYData = nullptr;
    return code;
  }
  std::vector<double> room_;
  _stCurveDrawData draw_;
};

TEST_F(ImportedConversion, ColumnsAndTheImportPeriod) {
  const QList<_stCurveSrcData*>& columns = logic_.GetCurveSrcArray();
  ASSERT_EQ(columns.size(), 4) << "own time and channel, the set's time and channel";
  EXPECT_DOUBLE_EQ(columns[2]->pValue[2], 0.004) << "the set's own period";
  int group = -1;
  // Channel 1 is found in column 3, behind the set's own time column 2, which is returned as its
  // group.
  EXPECT_EQ(logic_.GetCurveSrcDataIndex(1, &group, nullptr), 3);
  EXPECT_EQ(group, 2);

  ASSERT_EQ(Run(18955, 1), 0);
  ASSERT_EQ(draw_.nCount, 2);
  // A step of 1 in 2 ms is 30000 per minute. The node's own cycle would give 67500, as the own
  // channel does below.
  EXPECT_DOUBLE_EQ(room_[0], 1 / (2.0 / 60000));
  EXPECT_DOUBLE_EQ(room_[1], 2 / (2.0 / 60000));
  ASSERT_EQ(Run(18955, 0), 0) << "an own channel converts with the node's cycle";
  EXPECT_DOUBLE_EQ(room_[0], 1 / (8.0 / 9 / 60000));

  ASSERT_EQ(Run(17725, 1, 1), 0);
  EXPECT_EQ(logic_.GetSamplingTickCount(), 8) << "the container's cycle is unchanged";
}

TEST_F(ImportedConversion, UnitsPickTheFunctionAndSpindlesTurnIntoRevolutions) {
  // The imported column is 0, 1, 3 at 2 ms.
  const double t = 2.0;
  ASSERT_EQ(Run(18956, 1, -1, "[deg/min]"), 0);
  ASSERT_EQ(draw_.nCount, 2);
  EXPECT_DOUBLE_EQ(room_[0], 1 / 60.0 / (t / 1000)) << "through the degree function";
  EXPECT_DOUBLE_EQ(room_[1], 2 / 60.0 / (t / 1000));
  ASSERT_EQ(Run(18956, 1, -1, "[mm/min]"), 0);
  EXPECT_DOUBLE_EQ(room_[1], 2 / t / 60);
  draw_.nCount = 3;
  EXPECT_EQ(Run(18956, 1, -1, "[m/min]"), 2) << "a unit no function takes";
  // A refused conversion keeps the 3 that Run put in; a finished one would have left 2.
  EXPECT_EQ(draw_.nCount, 3) << "leaves the count";

  ASSERT_EQ(Run(18955, 1, -1, "[deg]"), 0);
  EXPECT_DOUBLE_EQ(room_[1], 2 / (t / 60000)) << "a rotary axis in deg/min";
  _stChannelSetting& spindle = node_->Common().ChannelSettings[1];
  spindle.AxisName = QStringLiteral("S1");
  spindle.SysNo = -1;
  // The spindle is told by its display text, so the changed name must really start with S before
  // the result in revolutions means anything: 30000 deg/min / 360 = 83.33 r/min.
  ASSERT_TRUE(node_->GetChannelDispStr(1, 1).startsWith(u'S'));
  ASSERT_EQ(Run(18955, 1, -1, "[deg]"), 0);
  EXPECT_DOUBLE_EQ(room_[0], 1 / (t / 60000) / 360) << "a spindle in r/min";
  EXPECT_DOUBLE_EQ(room_[1], 2 / (t / 60000) / 360);
}

// What counts is the total time, points times period: 1000 points at 1 ms equal 500 at 2 ms, but
// 1000 at 2 ms last twice as long.
TEST(SamplingTimes, OneMillisecondTimesThousandEqualsTwoTimesFiveHundred) {
  struct Case {
    int ownPoints, importPoints;
    double importPeriod;
    int same;
  } cases[] = {{1000, 500, 2.0, 1}, {1000, 1000, 2.0, 0}, {1000, 1000, 1.0, 1}};
  for (const Case& c : cases) {
    _stNcSysInfo nc;
    auto node = comparetest::MakeTimeNode(&nc, 1, 2, 10);
    QList<_stChannelSetting>& channels = node->Common().ChannelSettings;
    channels[0].NCChannelNo = 0;
    channels[1].SampleType = 2;
    channels[1].NCChannelNo = -1;
    std::string own = Header(c.ownPoints, 1) + "mm\n";  // n = 1, m = 9: 1 ms
    for (int k = 0; k < c.ownPoints; ++k) own += "1\n";
    node->SetSampledData(own.data(), static_cast<int>(own.size()));
    _stCompareNodeData set;
    set.ChannelSettings.append(channels[1]);
    std::string text = "1," + std::to_string(c.importPoints) + ",1\n\n\nmm\n";
    for (int k = 0; k < c.importPoints; ++k) text += "2\n";
    set.SampledData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(text.size()));
    std::memcpy(set.SampledData, text.data(), text.size());
    set.SampledDataLength = static_cast<int>(text.size());
    set.SamplingPeriod = c.importPeriod;
    node->SetImportDataToMap(0, set);
    // The logic works on the node through a raw pointer. Being declared after the node, it is
    // destroyed before it.
    CGraphContainerLogic logic;
    logic.SetNode(node.get(), _stNodeMsg{1, 4, 1});
    ASSERT_EQ(logic.ParseDataCSV(), 1);
    ASSERT_EQ(logic.ParseImportDataCSV(), 1);
    EXPECT_EQ(logic.IsSameSamplingTime(), c.same) << c.importPoints << " at " << c.importPeriod << " ms";
  }
}

}  // namespace
