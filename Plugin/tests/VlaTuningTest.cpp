// VLAOPT32's run with scripted frequency responses on the demo machine
// simulated in the test process: VGN1 raised to its limit, new and deeper
// notch filters, the shallow notch at the phase crossover, polls while the
// NC samples, a stop in the gain step-up pass and the pre-start checks;
// and the tuning rules alone.

#include <gtest/gtest.h>

#include <vector>

#include "vla_script_fixture.h"
#include "vla_tuning.h"

namespace {

using plugintest::Fill;
using plugintest::FlatResponse;
using plugintest::Script;

class VlaTuning : public plugintest::VlaScriptFixture {
 protected:
  // Margins that end each pass at once: the gain margin below its reference.
  static void LowMargins(Script& s) {
    Fill(&s.cross, 1, {{50}});
    Fill(&s.gain_margin, 1, {{5}});
    Fill(&s.phase_margin, 2, {{20, 0}});
  }
  std::vector<std::int32_t> Eleven() {
    std::vector<std::int32_t> v;
    for (const char* name : plugintest::kElevenParameters) v.push_back(Servo(name));
    return v;
  }
};

// A flat response raises VGN1 by the increase step pass by pass; the
// limit is written and sets the skip flag; the step-down pass then
// measures and evaluates once and the run is finished.
TEST_F(VlaTuning, AFlatResponseIsRaisedByTheStepToTheLimit) {
  Start(0, 290);
  ASSERT_EQ(PollToEnd(), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(script_.vgn1, (std::vector<std::int32_t>{150, 180, 210, 240, 270, 290}));
  EXPECT_EQ(Servo("VGN1"), 285);  // one decrease step (5) below the limit
  EXPECT_EQ(percents_.back(), 100);
  EXPECT_EQ(vlaopt::Module().run.stage, 2);
  ASSERT_EQ(Word("UNDO_VLA_PARAMS"), 0);
  EXPECT_EQ(Servo("VGN1"), 150);
}

TEST_F(VlaTuning, TheDecreaseStepInPercentFallsBackToTwoPercent) {
  Settings("[VelocityLoopAdjust]\nVgnStepExecMode=1\nVelocityLoopIncStep%=10\nVelocityLoopDecStep%=150\n");
  ASSERT_EQ(vlaopt::PluginClose(file_), 0);
  ASSERT_EQ(vlaopt::PluginInit(file_), 0);
  Start(0, 300);
  ASSERT_EQ(PollToEnd(), 0) << kyrtest::ReadText(log_);
  // Up by 10 % of 300, down by 2 % of it.
  EXPECT_EQ(script_.vgn1, (std::vector<std::int32_t>{150, 180, 210, 240, 270, 300}));
  EXPECT_EQ(Servo("VGN1"), 294);
}

struct PeakCase {
  double frequency, height;
  std::int32_t fhz, depth_code;  // SSF2 bits 1-3
};
const PeakCase kPeakCases[] = {
    {1000, 20, 1000, 0},  // depth 0, depth band 1 adds nothing
    {500, 10, 500, 2},    // depth 2, depth band 0 takes one off: index 1
    {1450.4, 5.5, 1450, 8}, // depth 4 + 0
};

TEST_F(VlaTuning, APeakAboveTheLimitGetsANewFilterOfItsHeight) {
  for (const auto& c : kPeakCases) {
    SCOPED_TRACE(c.frequency);
    SetServo("FHz1", 0);
    SetServo("SSF2", 0x0101);
    script_ = Script{};
    FlatResponse(script_);
    Fill(&script_.peaks, 3, {{c.frequency, -5, c.height}});
    script_.on_end = [](Script& s) {
      if (s.vgn1.size() == 1) return;
      s.peaks.New(3, 0);
    };
    Start(0, 150);
    ASSERT_EQ(PollToEnd(), 0) << kyrtest::ReadText(log_);
    EXPECT_EQ(Servo("FHz1"), c.fhz);
    EXPECT_EQ(Servo("SSF2"), 0x0101 | c.depth_code);
    ASSERT_GE(script_.fhz1.size(), 2u);
    EXPECT_EQ(script_.fhz1[1], c.fhz);  // measured again with the filter
    ASSERT_EQ(Word("UNDO_VLA_PARAMS"), 0);
  }
}

TEST_F(VlaTuning, ARecurringPeakDeepensItsFilterUntilIndexZero) {
  SetServo("FHz1", 1000);
  SetServo("SSF2", 6);  // depth index 3
  Fill(&script_.peaks, 3, {{1000, -5, 20}});
  Start(0, 150);
  ASSERT_EQ(PollToEnd(), 0) << kyrtest::ReadText(log_);
  ASSERT_GE(script_.ssf2.size(), 5u);
  // The notch pass: 3, 2, 1, 0 and then it ends; the step-down pass follows.
  EXPECT_EQ(std::vector<std::int32_t>(script_.ssf2.begin(), script_.ssf2.begin() + 4),
            (std::vector<std::int32_t>{6, 4, 2, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(script_.vgn1.begin(), script_.vgn1.begin() + 5),
            (std::vector<std::int32_t>{150, 150, 150, 150, 145}));
  EXPECT_EQ(Servo("FHz1"), 1000);
  EXPECT_EQ(Servo("FHz2"), 0);  // no second filter for the same peak
}

struct ShallowCase {
  double crossing;  // Hz of the phase crossing -180 degrees
  std::int32_t fhz1, ssf2;
};
const ShallowCase kShallowCases[] = {
    {1000, 300, 10},  // a target of 500 Hz: the notch at 300, depth 5
    {100, 0, 0},      // a target of 50 Hz, below the limit: none
    {260, 140, 10},   // 130 Hz: the first table value above it
    {12, 0, 0},       // a crossing below 20 Hz is skipped: no usable one
};

TEST_F(VlaTuning, TheShallowNotchFollowsThePhaseCrossover) {
  for (const auto& c : kShallowCases) {
    SCOPED_TRACE(c.crossing);
    SetServo("FHz1", 0);
    SetServo("SSF2", 0);
    script_ = Script{};
    FlatResponse(script_, c.crossing);
    LowMargins(script_);
    Start(3, 150);
    const std::int32_t rc = PollToEnd();
    EXPECT_EQ(rc, c.crossing < 20 ? 60 : 0) << kyrtest::ReadText(log_);
    EXPECT_EQ(Servo("FHz1"), c.fhz1);
    EXPECT_EQ(Servo("SSF2"), c.ssf2);
    ASSERT_EQ(Word("UNDO_VLA_PARAMS"), 0);
  }
}

TEST_F(VlaTuning, APollWhileTheNcSamplesRunsNothing) {
  Start(3, 300);
  PollTo(40);  // stage 4
  script_.smp_status = 2;
  const int starts = script_.starts;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
    EXPECT_STREQ(output_, "PO1=40&PO2=3");
  }
  EXPECT_EQ(script_.starts, starts);
  script_.smp_status = 3;
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);  // stage 4 runs: on to 5
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);  // stage 5 runs: on to 6
  script_.smp_status = 2;
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=40&PO2=4");
  script_.smp_status = 1;
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=40&PO2=1");
  script_.smp_status = 3;
  ASSERT_EQ(PollToEnd(), 0);
  // Finished, the NC sampling again: -1 with result 0.
  vlaopt::Module().run.stage = 1;
  script_.smp_status = 2;
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0&PO2=-1");
}

TEST_F(VlaTuning, StopInTheStepUpPassPutsEverythingBack) {
  const auto before = Eleven();
  Start(3, 200);
  PollTo(50);
  ASSERT_EQ(vlaopt::Module().run.stage, 7);
  EXPECT_EQ(Servo("VGN1"), 200);
  ASSERT_EQ(Word("STOP_VLA"), 0);
  EXPECT_EQ(Eleven(), before);
  EXPECT_EQ(vlaopt::StateOf(file_)->stop_request, 0);  // cleared by the restore
  script_.smp_status = 2;
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=50&PO2=6");
  script_.smp_status = 3;
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0&PO2=5");
  // A stop without a run does nothing more.
  ASSERT_EQ(Word("STOP_VLA"), 0);
}

TEST_F(VlaTuning, AFailedStepPutsEverythingBack) {
  const auto before = Eleven();
  script_.end_code = 27;
  script_.on_end = [](Script& s) { s.end_code = s.vgn1.size() >= 2 ? 33 : 27; };
  Start(0, 300);
  // 27 counts as success in the notch pass; 33 ends the run.
  EXPECT_EQ(PollToEnd(), 33);
  EXPECT_EQ(script_.vgn1, (std::vector<std::int32_t>{150, 180}));
  EXPECT_STREQ(output_, "PO1=0&PO2=-1");
  EXPECT_EQ(Eleven(), before);
}

TEST_F(VlaTuning, ThePreStartChecksComeFirst) {
  script_.pre_check = 18;
  EXPECT_EQ(Word("GET_VLA_STATUS"), 18);
  EXPECT_STREQ(output_, "PO1=0&PO2=5");
  script_.pre_check = 55;
  EXPECT_EQ(Word("GET_VLA_STATUS"), 55);
  EXPECT_STREQ(output_, "PO1=0&PO2=-1");
  EXPECT_EQ(Word("START_VLA"), 55);
  script_.pre_check = 0;
  ASSERT_EQ(Word("GET_VLA_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0&PO2=0");  // no run started
}

struct BandCase {
  double f;
  std::int32_t range;
  double low, centre, high;
};
const BandCase kBandCases[] = {
    {50, 4, 100, 100, 140},      {2250, 4, 1700, 2250, 2250}, {1000, 4, 800, 1000, 1400},
    {1000, 1, 950, 1000, 1125},  {105, 4, 100, 100, 140},     {2100, 25, 450, 2000, 2250},
};

TEST(VlaTuningRules, NotchBandsAndCovers) {
  for (const auto& c : kBandCases) {
    const auto b = vlaopt::BandOf(c.f, c.range);
    EXPECT_EQ(b.low, c.low) << c.f;
    EXPECT_EQ(b.centre, c.centre) << c.f;
    EXPECT_EQ(b.high, c.high) << c.f;
  }
  EXPECT_TRUE(vlaopt::Covers(1000, 1000, 4, 1.35));
  EXPECT_TRUE(vlaopt::Covers(800, 1000, 4, 1.35));
  EXPECT_FALSE(vlaopt::Covers(700, 1000, 4, 1.35));  // below the band
  EXPECT_FALSE(vlaopt::Covers(1400, 1000, 4, 1.35));  // at the band's edge, above centre x 1.35
  EXPECT_FALSE(vlaopt::Covers(1000, 1000, 0, 1.35));
}

TEST(VlaTuningRules, ShallowNotchFrequencies) {
  vlaopt::Module() = vlaopt::VlaModule{};
  const struct {
    double target, notch;
  } cases[] = {{59.9, 0}, {60, 120}, {119.9, 120}, {120, 130}, {287.5, 300}, {299.9, 300}, {300, 300}, {900, 300}};
  for (const auto& c : cases) EXPECT_EQ(vlaopt::ShallowNotchFor(c.target), c.notch) << c.target;
  // The factor E stays within 0.5..0.9.
  EXPECT_DOUBLE_EQ(vlaopt::ShallowTarget(5, 20, 1000), 500);
  EXPECT_DOUBLE_EQ(vlaopt::ShallowTarget(5, 100, 1000), 900);
}

TEST(VlaTuningRules, TheNewFilterDepthFollowsThePeakHeightAndItsBand) {
  const struct {
    double f, h;
    std::int32_t depth;
  } cases[] = {{1000, 18.5, 0}, {1000, 18, 1}, {1000, 12.5, 1}, {1000, 9.5, 2}, {1000, 6.5, 3},
               {1000, 4.5, 4},  {1000, 4, 5},  {500, 20, 0},    {500, 4, 4},    {300, 10, 1}};
  for (const auto& c : cases) EXPECT_EQ(vlaopt::NewFilterDepth({c.f, 0, c.h}), c.depth) << c.f << " " << c.h;
}

}  // namespace
