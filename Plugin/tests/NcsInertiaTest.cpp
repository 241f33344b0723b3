// The load inertia estimate of the sampling plug-in's stream header: the
// target axes of the sampled channels, the decimation, the unit
// conversions and the fit, the results and the line, and an estimate from
// the demo machine's own sampling of X in motion.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "ncs_inertia.h"
#include "ncs_inertia_support.h"
#include "ncsim/motion.h"

namespace {

using inertiatest::Channel;
using inertiatest::Relative;
using inertiatest::Stat;
using ncsmpx::InertiaFit;

// The demo's inertia ratio JL (SV037) and its motor inertia (kg m^2).
constexpr double kDemoRatio = 300;
constexpr double kMotorInertia = 1.2e-3;
// A motion of the demo's size: 3 x Jm, 3 % of 6 N m Coulomb friction, a small
// offset and viscous friction.
constexpr InertiaFit kFit{kDemoRatio / 100 * kMotorInertia, 0.18, 0.05, 6e-4};

class Inertia : public inertiatest::InertiaFixture {};

// The targets in the order found, as (system, axis, velocity, current).
using Found = std::vector<std::array<int, 4>>;
Found FoundTargets(const ncsmpx::InertiaTargets& targets) {
  Found found;
  for (const auto& t : targets) {
    if (t.system < 0) {
      EXPECT_TRUE(t.axis == -1 && t.velocity == -1 && t.current == -1 && t.result == -1) << "an empty target";
      continue;
    }
    found.push_back({t.system, t.axis, t.velocity, t.current});
  }
  return found;
}

// Systems of the demo: 1 X, Y, Z; 2 the rotary B; 3 the PLC axes P1 and the
// rotary P2; 4 the spindle's.
TEST_F(Inertia, TargetsOfTheChannels) {
  struct Case {
    const char* what;
    std::vector<Channel> channels;
    int columns;
    Found found;
  };
  const Case cases[] = {
      {"speed and current command of one axis", {{1, 1, 10, "r/min"}, {1, 1, 11, "%"}}, 2, {{1, 1, 1, 2}}},
      {"a later current command replaces a feedback",
       {{1, 1, 10, "r/min"}, {1, 1, 12, "%"}, {1, 1, 11, "%"}}, 3, {{1, 1, 1, 3}}},
      {"no feedback after a command; an opening command stops once both are set",
       {{1, 1, 11, "%"}, {1, 1, 12, "%"}, {1, 1, 10, "r/min"}, {1, 1, 9, "mm/min"}}, 4, {{1, 1, 3, 1}}},
      {"before a velocity, a later command replaces the opening one",
       {{1, 1, 11, "%"}, {1, 1, 14, "%"}, {1, 1, 10, "r/min"}}, 3, {{1, 1, 3, 2}}},
      {"an opening velocity looks to the last channel, the last of each kind stands",
       {{1, 1, 10, "r/min"}, {1, 1, 11, "%"}, {1, 1, 9, "mm/min"}, {1, 1, 14, "%"}}, 4, {{1, 1, 3, 4}}},
      {"feedback codes 12 and 16", {{1, 1, 9, "inch/min"}, {1, 1, 16, "%"}}, 2, {{1, 1, 1, 2}}},
      {"two axes interleaved",
       {{1, 1, 10, "r/min"}, {1, 2, 9, "mm/min"}, {1, 1, 11, "%"}, {1, 2, 12, "%"}}, 4,
       {{1, 1, 1, 3}, {1, 2, 2, 4}}},
      {"a linear PLC axis, its kind read through the PLC information",
       {{3, 1, 10, "r/min"}, {3, 1, 11, "%"}}, 2, {{3, 1, 1, 2}}},
      {"a rotary PLC axis", {{3, 2, 10, "r/min"}, {3, 2, 11, "%"}}, 2, {}},
      {"the rotary axis B (item 109 is 1)", {{2, 1, 10, "r/min"}, {2, 1, 11, "%"}}, 2, {}},
      {"an axis of the spindle system", {{4, 1, 10, "r/min"}, {4, 1, 11, "%"}}, 2, {}},
      {"axis 0", {{1, 0, 10, "r/min"}, {1, 0, 11, "%"}}, 2, {}},
      {"system 0", {{0, 1, 10, "r/min"}, {0, 1, 11, "%"}}, 2, {}},
      {"a code with another unit", {{1, 1, 10, "rpm"}, {1, 1, 11, "%"}}, 2, {}},
      {"a unit with another code", {{1, 1, 9, "r/min"}, {1, 1, 12, "%"}}, 2, {}},
      {"the load meter is no current", {{1, 1, 10, "r/min"}, {1, 1, 13, "%"}}, 2, {}},
      {"velocities only", {{1, 1, 10, "r/min"}, {1, 1, 9, "mm/min"}}, 2, {}},
      {"currents only", {{1, 1, 11, "%"}, {1, 1, 12, "%"}}, 2, {}},
      {"a target opened on the last channel",
       {{1, 1, 10, "r/min"}, {1, 2, 11, "%"}, {1, 2, 10, "r/min"}}, 2, {}},
      {"the same with the third slot a column", {{1, 1, 10, "r/min"}, {1, 2, 11, "%"}, {1, 2, 10, "r/min"}}, 3,
       {{1, 2, 3, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AtsifSmpFileStat stat{};
    for (std::size_t i = 0; i < c.channels.size(); ++i) {
      const Channel& ch = c.channels[i];
      stat.anSystem[i] = ch.system, stat.anAxis[i] = ch.axis, stat.anCode[i] = ch.code;
      std::snprintf(stat.aszUnit[i], sizeof stat.aszUnit[i], "%s", ch.unit);
    }
    EXPECT_EQ(FoundTargets(ncsmpx::FindInertiaTargets(file_, stat, c.columns)), c.found);
  }
}

TEST(InertiaDecimation, StepForThePeriod) {
  struct Case {
    double period;
    int step;
  };
  // 7.111 / 0.888 + 0.5 = 8.51: every 8th row, dt = 0.007104 s.
  const Case cases[] = {{0.222, 32}, {0.444, 16}, {0.888, 8}, {1.7778, 4}, {3.0, 2}, {7.111, 1}, {7.2, 1}, {20, 1}};
  for (const Case& c : cases) EXPECT_EQ(ncsmpx::DecimationStep(c.period), c.step) << c.period;
}

TEST(InertiaFitTest, CoefficientsOfAnExactMotionComeBack) {
  const double dt = 0.007111;
  const auto m = inertiatest::MakeMotion(300, dt, kFit);
  CMatrix speed(300, 1), torque(300, 1);
  for (int k = 0; k < 300; ++k) speed[k][0] = m.speed[k], torque[k][0] = m.torque[k];
  const auto fit = ncsmpx::FitInertia(speed, torque, dt);
  ASSERT_TRUE(fit.has_value());
  EXPECT_LT(Relative(fit->inertia, kFit.inertia), 1e-9);
  EXPECT_LT(Relative(fit->coulomb, kFit.coulomb), 1e-9);
  EXPECT_LT(Relative(fit->offset, kFit.offset), 1e-9);
  EXPECT_LT(Relative(fit->viscous, kFit.viscous), 1e-9);
  // A motor at rest excites nothing: the normal matrix has no inverse.
  CMatrix rest(300, 1);
  EXPECT_FALSE(ncsmpx::FitInertia(rest, torque, dt).has_value());
}

// The sampled rows of one target become speeds and torques and the fit
// gives the motion's coefficients back: each period with its step and dt,
// each velocity unit with its conversion (Y turns counter-clockwise; PIT
// 10 mm, PC1 = PC2 = 1 on both).
TEST_F(Inertia, EstimateFromTheSampledColumns) {
  struct Case {
    double period;
    int step;
    std::int16_t axis;
    std::int16_t code;
    const char* unit;
    double per_rpm;  // the channel's value of 1 r/min of the motor
  };
  const Case cases[] = {
      {0.888, 8, 1, 10, "r/min", 1},        {0.222, 32, 1, 10, "r/min", 1},   {1.7778, 4, 1, 10, "r/min", 1},
      {7.2, 1, 1, 10, "r/min", 1},          {0.888, 8, 1, 9, "mm/min", 10},   {0.888, 8, 1, 9, "inch/min", 10 / 25.4},
      {0.888, 8, 2, 9, "mm/min", -10},      {0.888, 8, 2, 10, "r/min", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + " " + c.unit + " axis " + std::to_string(c.axis));
    const double dt = c.step * c.period / 1000;
    const auto motion = inertiatest::MakeMotion(120, dt, kFit);
    const CMatrix samples = inertiatest::Samples(motion, c.step, c.per_rpm, FullTorque(1, c.axis));
    const AtsifSmpFileStat stat = Stat(c.period, {{1, c.axis, c.code, c.unit}, {1, c.axis, 11, "%"}});
    const ncsmpx::InertiaEstimate e = ncsmpx::EstimateInertia(file_, stat, samples, {1, c.axis, 1, 2, -1});
    ASSERT_EQ(e.code, 0);
    EXPECT_LT(Relative(e.fit.inertia, kFit.inertia), 1e-9);
    EXPECT_LT(Relative(e.fit.coulomb, kFit.coulomb), 1e-9);
    EXPECT_LT(Relative(e.fit.offset, kFit.offset), 1e-9);
    EXPECT_LT(Relative(e.fit.viscous, kFit.viscous), 1e-9);
  }
}

// The estimates that give a code instead of an inertia.
TEST_F(Inertia, EstimatesThatFail) {
  const auto motion = inertiatest::MakeMotion(120, 0.007104, kFit);
  const CMatrix samples = inertiatest::Samples(motion, 8, 1, FullTorque(1, 1));
  auto rows = [&](int n) { return samples(0, n - 1, 0, 1); };
  CMatrix at_rest(961, 2);
  struct Case {
    const char* what;
    double period;
    CMatrix data;
    std::int16_t velocity;
    std::int32_t code;
    const char* logged;  // a line the failure logs, or null
  };
  const Case cases[] = {
      {"a period below 0.222", 0.2, samples, 1, -1, nullptr},
      {"a velocity column beyond the matrix", 0.888, samples, 3, -1, "DataSetError"},
      {"a velocity column 0", 0.888, samples, 0, -1, "DataSetError"},
      {"four rows after the decimation", 0.888, rows(32), 1, -1, nullptr},
      {"a matrix without rows", 0.888, CMatrix(0, 0), 1, -1, nullptr},
      {"a motor at rest", 0.888, at_rest, 1, -2, "clsInvAtAInput.Row() == 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = Log().size();
    const AtsifSmpFileStat stat = Stat(c.period, {{1, 1, 10, "r/min"}, {1, 1, 11, "%"}});
    EXPECT_EQ(ncsmpx::EstimateInertia(file_, stat, c.data, {1, 1, c.velocity, 2, -1}).code, c.code);
    const std::string logged = Log().substr(before);
    if (c.logged != nullptr) {
      EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    }
    EXPECT_EQ(logged.find("clsInvAtAInput") != std::string::npos, c.code == -2) << logged;
  }
  // Five rows are enough for the four unknowns.
  const auto five_rows = inertiatest::MotionOf({-3, 5, -2, 4, 1}, 0.007104, kFit);
  const AtsifSmpFileStat stat = Stat(0.888, {{1, 1, 10, "r/min"}, {1, 1, 11, "%"}});
  const CMatrix five_samples = inertiatest::Samples(five_rows, 8, 1, FullTorque(1, 1));
  ASSERT_EQ(five_samples.Row(), 33);
  const ncsmpx::InertiaEstimate five = ncsmpx::EstimateInertia(file_, stat, five_samples, {1, 1, 1, 2, -1});
  ASSERT_EQ(five.code, 0);
  EXPECT_LT(Relative(five.fit.inertia, kFit.inertia), 1e-9);
}

TEST(InertiaResult, RatioToResult) {
  struct Case {
    double ratio;
    std::int32_t result;
  };
  const Case cases[] = {{250.7, 250}, {300, 300}, {0.9, 0},   {5000, 5000}, {5000.5, -3},
                        {6000, -3},   {-57.9, -57}, {NAN, -2}, {-1e12, -2}};
  for (const Case& c : cases) EXPECT_EQ(ncsmpx::RatioResult(c.ratio), c.result) << c.ratio;
}

TEST(InertiaLineText, EntriesJoinedAndBounded) {
  using Entry = ncsmpx::InertiaLineEntry;
  const std::string n26(26, 'N'), n27(27, 'N'), n31(31, 'L');
  auto entry = [](const std::string& name) { return "Axis:" + name + ";Load inertia R.(Calc.):300%"; };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::string line;
    bool fits;
  };
  // An entry with a name of L characters and a result of 300 % takes 34 + L
  // characters with its ";": three of 31 and one of 26 make 255, one of 27
  // makes 256.
  const Case cases[] = {
      {"no target", {}, "\n", true},
      {"a ratio", {{"$1-X", 250}}, "Axis:$1-X;Load inertia R.(Calc.):250%\n", true},
      {"a code", {{"$1-X", -3}}, "Axis:$1-X;Load inertia R.(Calc.):-3\n", true},
      {"a ratio of 0", {{"$1-X", 0}}, "Axis:$1-X;Load inertia R.(Calc.):0\n", true},
      {"two", {{"$1-X", 300}, {"$1-Y", -1}},
       "Axis:$1-X;Load inertia R.(Calc.):300%;Axis:$1-Y;Load inertia R.(Calc.):-1\n", true},
      {"255 characters", {{n31.c_str(), 300}, {n31.c_str(), 300}, {n31.c_str(), 300}, {n26.c_str(), 300}},
       entry(n31) + ";" + entry(n31) + ";" + entry(n31) + ";" + entry(n26) + "\n", true},
      {"256 characters", {{n31.c_str(), 300}, {n31.c_str(), 300}, {n31.c_str(), 300}, {n27.c_str(), 300}}, "\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char line[256];
    std::memset(line, 'x', sizeof line);
    EXPECT_EQ(ncsmpx::FormatInertiaLine(c.entries.data(), static_cast<int>(c.entries.size()), line, sizeof line),
              c.fits);
    EXPECT_EQ(std::string(line), c.line);
  }
}

// The ownership marks (item 80) written while the line was made, in order.
std::vector<std::int32_t> MarkValues(const std::vector<atsiftest::Seen>& seen, std::size_t from) {
  std::vector<std::int32_t> values;
  for (std::size_t i = from; i < seen.size(); ++i)
    if (seen[i].code == atsiftest::kReqSetData && seen[i].section == 200 && seen[i].subsection == 199)
      values.push_back(seen[i].value);
  return values;
}

TEST_F(Inertia, WithoutTargetTheLineIsEmptyAndTheNcKeptOwned) {
  const AtsifSmpFileStat stat = Stat(0.888, {{1, 1, 10, "r/min"}, {1, 1, 10, "r/min"}});
  const std::size_t seen = seen_.size();
  char line[256];
  ncsmpx::InertiaLine(file_, stat, 2, CMatrix(10, 2), line, sizeof line);
  EXPECT_STREQ(line, "\n");
  EXPECT_NE(Log().find("EstimateInertia NoTargetAxis"), std::string::npos);
  EXPECT_TRUE(MarkValues(seen_, seen).empty());
}

// A period too short for the estimate: every target shows -1; the NC's
// ownership is given back for the estimate and taken again after it.
TEST_F(Inertia, AShortPeriodGivesEveryTargetMinusOne) {
  const AtsifSmpFileStat stat =
      Stat(0.2, {{1, 1, 10, "r/min"}, {1, 2, 10, "r/min"}, {1, 1, 11, "%"}, {1, 2, 11, "%"}});
  const std::size_t seen = seen_.size();
  char line[256];
  ncsmpx::InertiaLine(file_, stat, 4, CMatrix(100, 4), line, sizeof line);
  EXPECT_STREQ(line, "Axis:$1-X;Load inertia R.(Calc.):-1;Axis:$1-Y;Load inertia R.(Calc.):-1\n");
  const std::string log = Log();
  EXPECT_NE(log.find("EstInertiaTarget:VelFB(CH1),Current(CH3)"), std::string::npos) << log;
  EXPECT_NE(log.find("EstInertiaTarget:VelFB(CH2),Current(CH4)"), std::string::npos) << log;
  EXPECT_NE(log.find("SystemNo(1), AxisNo(2) Inertia Info"), std::string::npos) << log;
  EXPECT_NE(log.find("InertiaEstimate Error"), std::string::npos) << log;
  const std::vector<std::int32_t> marks = MarkValues(seen_, seen);
  ASSERT_FALSE(marks.empty());
  ASSERT_EQ(marks.size() % 2, 0u);
  const std::size_t half = marks.size() / 2;
  EXPECT_EQ(std::vector<std::int32_t>(marks.begin(), marks.begin() + half), std::vector<std::int32_t>(half, 0));
  EXPECT_EQ(std::vector<std::int32_t>(marks.begin() + half, marks.end()), std::vector<std::int32_t>(half, 1));
  EXPECT_EQ(ItemValue(200, 199, 1, 1), 1);
}

// Ratios of synthetic motions on two axes: 3 x Jm shows 300 %, 60 x Jm
// is beyond 5000 % and shows -3.
TEST_F(Inertia, TheLineShowsEachTargetsRatio) {
  const auto motion = inertiatest::MakeMotion(120, 0.007104, kFit);
  InertiaFit heavy = kFit;
  heavy.inertia = 60 * kMotorInertia;
  const auto heavy_motion = inertiatest::MakeMotion(120, 0.007104, heavy);
  const CMatrix x = inertiatest::Samples(motion, 8, 1, FullTorque(1, 1));
  const CMatrix z = inertiatest::Samples(heavy_motion, 8, 1, FullTorque(1, 3));
  CMatrix samples = x & z;
  const AtsifSmpFileStat stat =
      Stat(0.888, {{1, 1, 10, "r/min"}, {1, 1, 11, "%"}, {1, 3, 10, "r/min"}, {1, 3, 11, "%"}});
  char line[256];
  ncsmpx::InertiaLine(file_, stat, 4, samples, line, sizeof line);
  EXPECT_STREQ(line, "Axis:$1-X;Load inertia R.(Calc.):300%;Axis:$1-Z;Load inertia R.(Calc.):-3\n");
  EXPECT_NE(Log().find("dEstimateJL="), std::string::npos);
}

class InertiaLongNames : public Inertia {
 protected:
  InertiaLongNames() { long_names_ = true; }
};

// Four targets whose display names take 31 characters make a line of 260:
// it is left empty and the overflow logged.
TEST_F(InertiaLongNames, ALineThatWouldNotFitIsLeftEmpty) {
  const auto motion = inertiatest::MakeMotion(120, 0.007104, kFit);
  const CMatrix samples = inertiatest::Samples(motion, 8, 1, FullTorque(1, 1), 4);
  const AtsifSmpFileStat stat = Stat(0.888, {{1, 1, 10, "r/min"}, {1, 1, 11, "%"}, {1, 2, 10, "r/min"},
                                             {1, 2, 11, "%"}, {1, 3, 10, "r/min"}, {1, 3, 11, "%"},
                                             {2, 1, 10, "r/min"}, {2, 1, 11, "%"}});
  char line[256];
  ncsmpx::InertiaLine(file_, stat, 8, samples, line, sizeof line);
  EXPECT_STREQ(line, "\n");
  EXPECT_NE(Log().find("bufferOver"), std::string::npos);
  // Three of them fit.
  ncsmpx::InertiaLine(file_, stat, 6, samples, line, sizeof line);
  EXPECT_EQ(std::string(line), "Axis:AXIS-X-OF-THE-DEMO-MACHINE-0001;Load inertia R.(Calc.):300%;"
                               "Axis:AXIS-Y-OF-THE-DEMO-MACHINE-0002;Load inertia R.(Calc.):300%;"
                               "Axis:AXIS-Z-OF-THE-DEMO-MACHINE-0003;Load inertia R.(Calc.):300%\n");
}

// The demo's X moved back and forth, its speed (code 10) and current
// (code 11) sampled by the NC at its own cycle (1.78 ms), the estimate
// made from the file as the plug-in reads it: within 5 % of the demo's JL.
// The NC samples on the base tick its run started on, and the fit's rows,
// 64 ticks apart, meet the position loop's period of 8 ticks always at the
// same phase; runs started on each of those 8 ticks show that the drive's
// speed command, which moves from one position-loop value to the next over
// the period, leaves no torque ripple that would move the estimate.
TEST_F(Inertia, TheDemoMachinesXEstimatesItsLoadInertiaRatio) {
  std::vector<double> ratios;
  for (std::uint64_t phase = 0; phase < 8; ++phase) {
    SCOPED_TRACE(phase);
    AtsifSmpConfigMes c{};
    c.anSystem[0] = c.anSystem[1] = 1;
    c.anAxis[0] = c.anAxis[1] = 1;
    c.anRozCode[0] = 10, c.anRozCode[1] = 11;
    c.nCount = 2, c.nTime = 4, c.nInterval = 1;
    ASSERT_EQ(atsifSetSmpConfigForMesEx(file_, &c), 0) << Log();
    model_->Advance(8 + phase - model_->ticks() % 8);
    ASSERT_EQ(atsifSmpManualStart(file_), 0) << Log();
    // Six periods of 2 Hz, 5 mm either way of the start, from rest to rest.
    double start = 0;
    model_->WithMotion([&](ncsim::Motion& m) { start = m.axis(0).target(); });
    for (int t = 0; t < 27000; ++t) {
      model_->WithMotion([&](ncsim::Motion& m) {
        m.axis(0).SetPositionCommand(start + 5 * (1 - std::cos(inertiatest::kTwoPi * 2 * t * ncsim::kTickSeconds)));
      });
      model_->Advance(1);
    }
    ASSERT_EQ(atsifSmpManualEnd(file_), 0) << Log();
    model_->Advance(1800);  // X settles before the next run

    std::int32_t nc_file = -1;
    ASSERT_EQ(atsifOpenSmpFile(file_, &nc_file), 0) << Log();
    std::vector<std::array<double, 2>> rows;
    for (;;) {
      double v[8] = {};
      std::int32_t count = 0;
      ASSERT_EQ(atsifReadSmpFileDouble(file_, nc_file, v, 8, &count), 0);
      if (count <= 0) break;
      rows.push_back({v[0], v[1]});
    }
    atsifCloseSmpFile(file_, nc_file);
    ASSERT_GT(rows.size(), 1500u);
    AtsifSmpFileStat stat{};
    ASSERT_EQ(atsifStatSmpFile(file_, 0, &stat), 0);
    EXPECT_NEAR(stat.dPeriod, 16.0 / 9, 1e-9);
    stat.anCode[0] = 10, stat.anCode[1] = 11;
    std::snprintf(stat.aszUnit[0], sizeof stat.aszUnit[0], "r/min");
    std::snprintf(stat.aszUnit[1], sizeof stat.aszUnit[1], "%%");
    // The NC's currents come in %, as the estimate takes them.
    CMatrix samples(static_cast<int>(rows.size()), 2);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      samples[static_cast<int>(r)][0] = rows[r][0];
      samples[static_cast<int>(r)][1] = rows[r][1];
    }
    char line[256];
    ncsmpx::InertiaLine(file_, stat, 2, samples, line, sizeof line);
    const std::string text = line;
    const std::string head = "Axis:$1-X;Load inertia R.(Calc.):";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    ASSERT_EQ(text.substr(text.size() - 2), "%\n") << text;
    const double ratio = std::atof(text.c_str() + head.size());
    EXPECT_NEAR(ratio, kDemoRatio, 0.05 * kDemoRatio) << text;
    ratios.push_back(ratio);
  }
  const double mean = std::accumulate(ratios.begin(), ratios.end(), 0.0) / static_cast<double>(ratios.size());
  EXPECT_NEAR(mean, kDemoRatio, 0.05 * kDemoRatio);
  std::printf("load inertia ratio %.0f-%.0f %%\n", *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace
