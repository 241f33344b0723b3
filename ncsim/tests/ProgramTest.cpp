// Programs selected from the NC file system and started by cycle start run
// through the interpreter and move the axes.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "demo_machine.h"
#include "drive_access.h"
#include "ncsim/model.h"
#include "ncsim/motion.h"
#include "ncsim/plc_axis.h"
#include "testsupport/test_support.h"

namespace {

namespace run = ncsim::run;

class Program : public testing::Test {
 protected:
  Program() {
    model_ = std::make_unique<ncsim::Model>(ncsimtest::DemoInTicks(), dir_ / "fs");
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / ("fs/M01/PRG/USER/" + name), std::ios::binary) << text;
  }
  // Selects through the NC's program-selection request, then cycle start.
  void Start(const std::string& name) {
    Select(name);
    model_->SetItem({ncsim::kBlockSection, run::kCycleStart, 1, 0}, ncsim::ItemValue::Integer(3, 1));
  }
  void Select(const std::string& name) {
    ncwire::Request q;
    q.code = 774;
    q.address = 0x100;
    q.record.assign(16, 0);
    ncwire::WriteU32(q.record.data(), 0x100);
    ncwire::WriteU32(q.record.data() + 4, 16);
    std::vector<std::uint8_t> text(4 + name.size() + 1, 0);
    ncwire::WriteU32(text.data(), static_cast<std::uint32_t>(name.size() + 1));
    std::copy(name.begin(), name.end(), text.begin() + 4);
    q.blocks.push_back({8, text, false});
    const auto answer = ncwire::DecodeAnswer(model_->HandleFrame(ncwire::EncodeRequest(q)));
    ASSERT_TRUE(answer && answer->result == 0);
  }
  // An item as the engine reads it: a text, or a number (-1: no such item).
  std::string Text(const ncsim::ItemKey& key) const {
    const auto v = model_->Item(key);
    return v ? v->text : "(none)";
  }
  std::int64_t Int(const ncsim::ItemKey& key) const {
    const auto v = model_->Item(key);
    return v ? v->integer : -1;
  }
  void Set(const ncsim::ItemKey& key, std::int64_t v) { model_->SetItem(key, ncsim::ItemValue::Integer(3, v)); }
  std::int64_t Run(int n) const { return model_->Item({ncsim::kBlockSection, n, 1, 0})->integer; }
  std::string Alarm() const {
    const auto v = model_->Item({ncsim::kBlockSection, run::kAlarm, 1, 0});
    return v ? v->text : "";
  }
  ncsim::AxisSignals Axis(std::size_t serial_index) {
    ncsim::AxisSignals s;
    model_->WithMotion([&](ncsim::Motion& m) { s = m.axis(serial_index).signals(); });
    return s;
  }
  double Target(std::size_t serial_index) {
    double t = 0;
    model_->WithMotion([&](ncsim::Motion& m) { t = m.axis(serial_index).target(); });
    return t;
  }
  // Runs until the program leaves the running state; the ticks it took.
  std::uint64_t RunToEnd(const std::function<void()>& each = {}) {
    std::uint64_t ticks = 0;
    do {
      model_->Advance(8);
      ticks += 8;
      if (each) each();
    } while (Run(run::kState) == run::kRunning && ticks < 9000 * 30);
    return ticks;
  }

  kyrtest::TempDir dir_;
  std::unique_ptr<ncsim::Model> model_;
};

TEST_F(Program, CircleRunsAtItsFeedAndEndsWhereItBegan) {
  Write("O1000", "(CIRCLE)\nN10 G90 G17 G00 X10 Y0\nN20 G02 X10 Y0 I-10 J0 F2000\nN30 M30\n");
  Start("O1000");
  model_->Advance(8);
  EXPECT_EQ(Run(run::kState), run::kRunning);
  EXPECT_EQ(Run(run::kStarted), 1);
  double worst = 0;
  bool circling = false;
  const auto ticks = RunToEnd([&] {
    if (Run(run::kBlock) != 20) return;
    circling = true;
    const auto x = Axis(0), y = Axis(1);
    worst = std::max(worst, std::abs(std::hypot(x.position_command, y.position_command) - 10));
  });
  EXPECT_TRUE(circling);
  EXPECT_EQ(Run(run::kState), run::kFinished);
  EXPECT_EQ(Run(run::kStarted), 2);
  EXPECT_LT(worst, 0.005);  // mm: the command stays on the circle
  // 2 pi 10 mm at 2,000 mm/min is 1.885 s, plus the rapid and the ramps.
  const double seconds = ticks * ncsim::kTickSeconds;
  EXPECT_GT(seconds, 1.885);
  EXPECT_LT(seconds, 2.5);
  model_->Advance(9000);
  EXPECT_NEAR(Axis(0).machine_position, 10, 0.003);
  EXPECT_NEAR(Axis(1).machine_position, 0, 0.003);
}

TEST_F(Program, SubprogramCallsRepeatAndArcsByRadius) {
  Write("O1001", "G91 G01 X1 F1000\nM99\n");
  Write("O1002", "G90 G00 X10 Y0\nG02 X0 Y-10 R10 F3000\nM98 P1001 L3\nM30\n");
  Start("O1002");
  double max_off = 0;
  bool arc_done = false;
  RunToEnd([&] {
    const auto x = Axis(0), y = Axis(1);
    arc_done = arc_done || x.position_command < 1e-9;
    if (!arc_done && y.position_command < -0.01)
      max_off = std::max(max_off, std::abs(std::hypot(x.position_command, y.position_command) - 10));
  });
  EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
  EXPECT_LT(max_off, 0.005);
  EXPECT_NEAR(Target(0), 3, 1e-9);
  EXPECT_NEAR(Target(1), -10, 1e-9);
}

TEST_F(Program, ABlockItCannotInterpretRaisesAnAlarm) {
  for (const auto& [text, why] : std::vector<std::pair<std::string, std::string>>{
           {"G01 X5 F100\nG65 P9000\nM30\n", "G65"},
           {"G01 X5\nM30\n", "feed"},
           {"G90 G00 X5 Y0\nG02 X3 Y0 R0.5 F100\n", "radius"},
           {"M98 P4711\n", "O4711"},
           {"G01 X5 Q3 F100\n", "address Q"},
           {"$\nM30\n", "\"$\""},
           {"G90 G01 X1.+#5031 F100\n", "#5031"},
           // Numbers past what the block number and a variable number hold.
           {"N1000000000000000000000000000000 G01 X5 F100\n", "N1000000000000000000000000000000"},
           {"#1e30=1\nM30\n", "#1e30"}}) {
    SCOPED_TRACE(text);
    Write("O2000", text);
    Start("O2000");
    RunToEnd();
    EXPECT_EQ(Run(run::kState), run::kAlarmed);
    EXPECT_NE(Alarm().find(why), std::string::npos) << Alarm();
  }
}

// What the program maker writes beyond the plain blocks: the sections of
// the part systems ("$n"), the adjustment modes, and an absolute address
// plus an axis's position variable, which moves the axis by the value.
TEST_F(Program, PartSystemSectionsAdjustmentModesAndPositionVariables) {
  Write("O1004",
        "(MAKER)\nG91 G64 G01 X5. F3000\n$2\nG01 X99. F100\n$1\nG61.1 G90 G01 X10.+#5021 Y-2.+#5022\n"
        "$2\nM30\n$1\nG91 G01 Y1. F3000\nM30\n");
  Start("O1004");
  RunToEnd();
  EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
  EXPECT_NEAR(Target(0), 15, 1e-9);
  EXPECT_NEAR(Target(1), -1, 1e-9);
}

TEST_F(Program, SpindleRunsAtItsSpeedAndOrients) {
  Write("O1003", "N1 S1000 M03\nN2 G04 P800\nN3 M19\nN4 G04 P1500\nN5 M30\n");
  const auto calendar = model_->Calendar();
  // The spindle's speed feedback sampled every 8 ticks from the start.
  namespace smp = ncsim::sampling;
  auto set = [&](int item, std::int64_t v) {
    model_->SetItem({smp::kSection, smp::Subsection(item), 0, 0}, ncsim::ItemValue::Integer(3, v));
  };
  set(12, 0), set(13, 8), set(14, 1), set(18, smp::kSpindleBase + (smp::kSpeedFeedback << 8) + 1), set(20, 0);
  set(105, smp::kImmediate), set(22, smp::kImmediate), set(12, 1);
  Start("O1003");
  ncsim::SpindleSignals running;
  RunToEnd([&] {
    if (Run(run::kBlock) == 2) model_->WithMotion([&](ncsim::Motion& m) { running = m.spindle(0).signals(); });
  });
  EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
  EXPECT_NEAR(running.speed_feedback, 1000, 10);
  ncsim::SpindleSignals end;
  model_->WithMotion([&](ncsim::Motion& m) { end = m.spindle(0).signals(); });
  EXPECT_TRUE(end.oriented) << end.position << " deg at " << end.speed_feedback << " r/min";
  std::ifstream file(dir_ / "fs/M01/LOG/NCSAMP.BIN", std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(file)), {});
  ASSERT_EQ(raw.size(), 1250u + 1024 * 8);
  std::int64_t at_800ms = 0;  // record 900 is 800 ms in: the spindle runs at 1,000 r/min
  std::memcpy(&at_800ms, raw.data() + 1250 + 8 * 900, 8);
  EXPECT_NEAR(at_800ms, 100000, 1000);
  // The file took the NC's time when the last of its 1,024 records came.
  const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(dir_ / "fs/M01/LOG/NCSAMP.BIN"));
  EXPECT_NEAR(std::chrono::duration<double>(written - calendar).count(), 1024 * 8 / 9000.0, 0.01);
}

// The ZK rows of the NC state items (per system s unless system 0).
const ncsim::ItemKey kRunState{35, 10, 1, 0}, kMode{35, 11, 1, 0}, kCycleStart{74, 70, 0, 0}, kStartWord{74, 75, 1, 0},
    kTargetAxis{74, 76, 0, 0}, kDoor{53, 11896, 0, 0}, kAlarm{53, 2908 + 320, 0, 0}, kStopAlarm{53, 2930 + 320, 0, 0},
    kEmergency{1300, 10, 0, 0};

TEST_F(Program, TheEngineRoadStartsTheRunArmedSamplingFollowsTheTriggerInputAndTheStateItemsMove) {
  namespace smp = ncsim::sampling;
  Write("O1000", "G91 G01 X1 F1000\nM30\n");
  Select("O1000");
  EXPECT_EQ(Text(kRunState), "RDY");
  EXPECT_EQ(Text(kMode), "MEM");  // memory operation, shown as a text with tuning support
  EXPECT_EQ(Int(kCycleStart), 1);
  // A run armed on system 1's trigger input device, as the M-sequence start arms it.
  auto set = [&](int item, std::int64_t v) { Set({smp::kSection, smp::Subsection(item), 0, 0}, v); };
  set(12, 0), set(13, 1), set(14, 1), set(18, smp::Address(smp::kSpeedFeedback, 1)), set(20, 0);
  set(105, smp::kPlcDevice), set(22, smp::kImmediate);
  // On ZK5 the device text arrives in the extended text items.
  for (const int item : {142, 144})
    model_->SetItem({smp::kSection, smp::Subsection(item), 0, 0}, ncsim::ItemValue::Text("XC12", true));
  set(12, 1);
  model_->Advance(8);
  EXPECT_EQ(Int({smp::kSection, smp::Subsection(110), 0, 0}), smp::kArmed);
  EXPECT_EQ(Int({smp::kSection, smp::Subsection(32), 0, 0}), 1);  // the tuning run waits
  Set(kStartWord, 0), Set(kTargetAxis, 1), Set(kCycleStart, 0);
  model_->Advance(8);
  EXPECT_EQ(Text(kRunState), "AUT");
  EXPECT_EQ(Int(kStartWord), 1);
  EXPECT_EQ(Int(kCycleStart), 1);  // the request taken
  EXPECT_EQ(Int({ncsim::kPlcDeviceSection, 0xC12, 1, 0}), 1);
  model_->Advance(8);
  EXPECT_EQ(Int({smp::kSection, smp::Subsection(110), 0, 0}), smp::kSampling);
  EXPECT_EQ(Int({smp::kSection, smp::Subsection(32), 0, 0}), 4);
  RunToEnd();
  EXPECT_EQ(Text(kRunState), "RDY");
  EXPECT_EQ(Int(kStartWord), 2);
  EXPECT_EQ(Int({ncsim::kPlcDeviceSection, 0xC12, 1, 0}), 0);
  EXPECT_NEAR(Target(0), 1, 1e-9);
  // Target axis 4 is B, the axis of system 2: its (empty) program is started there.
  Set(kTargetAxis, 4), Set(kCycleStart, 0);
  model_->Advance(8);
  EXPECT_NE(Int({ncsim::kBlockSection, run::kStarted, 2, 0}), 0);
}

// The simulated operator gives the cycle start the NC waits for one
// simulated second after it began to wait: the engine's start of a program
// (its start word written 0, the cycle start left to the operator) and an
// excitation armed on a drive, which then starts on the trigger input.
// Without the operator both wait; a cycle start of the engine's own, or the
// end of the sampling that gives a run up, leaves nothing for the operator
// to press.
TEST_F(Program, TheOperatorGivesTheCycleStartOneSimulatedSecondAfterTheNcBeganToWait) {
  namespace smp = ncsim::sampling;
  constexpr std::uint64_t kSecond = ncsim::SimulatedOperator::kDelayTicks;
  const ncsim::ItemKey kState{smp::kSection, smp::Subsection(110), 0, 0}, kTrigger{ncsim::kPlcDeviceSection, 0xC12, 1, 0};
  Write("O1000", "G04 X5.\nM30\n");
  auto fresh = [&](bool on) {
    model_ = std::make_unique<ncsim::Model>(ncsimtest::DemoInTicks(), dir_ / "fs");
    model_->SetOperator(on);
  };
  auto set = [&](int item, std::int64_t v) { Set({smp::kSection, smp::Subsection(item), 0, 0}, v); };
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "with the operator" : "without");
    // The engine's first start of a program.
    fresh(on);
    Select("O1000");
    Set(kTargetAxis, 1), Set(kStartWord, 0);
    model_->Advance(kSecond);
    EXPECT_EQ(Text(kRunState), "RDY");
    model_->Advance(1);
    EXPECT_EQ(Text(kRunState), on ? "AUT" : "RDY");
    EXPECT_EQ(Int(kStartWord), on ? 1 : 0);
    EXPECT_EQ(Int(kCycleStart), 1);
    model_->Advance(5 * kSecond);
    EXPECT_EQ(Int(kStartWord), on ? 1 : 0) << "one cycle start, no more";
    EXPECT_EQ(Text(kRunState), on ? "AUT" : "RDY");

    // An excitation armed on X's drive (its sequence and channel word) and
    // system 1's trigger input, as the engine's first M-sequence start leaves it.
    fresh(on);
    namespace drv = ncsim::drive;
    for (const auto& [reg, value] : std::vector<std::pair<int, int>>{
             {drv::kGainLow, 100}, {drv::kGainHigh, 0}, {drv::kLength, 10}, {drv::kInitial, 1}, {drv::kHold, 0},
             {drv::kPoint, 3}})
      ASSERT_TRUE(ncsimtest::WriteRegister(*model_, 1, reg, value)) << reg;
    set(12, 0), set(13, 1), set(14, 4), set(20, 0), set(39, 1), set(105, smp::kPlcDevice), set(22, smp::kImmediate);
    for (int k = 0; k < 4; ++k) ncsimtest::SetSampling(*model_, 18, 0x2000000 + 0x10000 * (k % 2) + 0x1000000 * (k / 2) + 1, k);
    ncsimtest::SetSampling(*model_, 69, 1, 0, 1, 1);
    for (const int item : {142, 144})
      model_->SetItem({smp::kSection, smp::Subsection(item), 0, 0}, ncsim::ItemValue::Text("XC12", true));
    set(12, 1);
    model_->Advance(kSecond);
    EXPECT_EQ(Int(kState), smp::kArmed);
    model_->Advance(8);
    EXPECT_EQ(Int(kTrigger), on ? 1 : 0);
    model_->Advance(8);
    EXPECT_EQ(Int(kState), on ? smp::kSampling : smp::kArmed);
  }

  // Nothing is left to press after a cycle start of the engine's own, nor
  // after a start the engine gave up (its sampling ended by hand).
  fresh(true);
  Select("O1000");
  Set(kTargetAxis, 1), Set(kStartWord, 0), Set(kCycleStart, 0);
  model_->Advance(8);
  EXPECT_EQ(Int(kStartWord), 1);
  RunToEnd();
  EXPECT_EQ(Int(kStartWord), 2);
  Set(kStartWord, 0), set(12, 9);
  model_->Advance(2 * kSecond);
  EXPECT_EQ(Int(kStartWord), 0);
  EXPECT_EQ(Text(kRunState), "RDY");
}

TEST_F(Program, EmergencyStopHaltsTheRunAndAnOpenDoorRefusesTheStartAlarmsShowPerSystem) {
  Write("O1000", "G91 G01 X100 F1000\nM30\n");
  Start("O1000");
  model_->Advance(800);
  ASSERT_EQ(Text(kRunState), "AUT");
  Set(kEmergency, 1);
  model_->Advance(8);
  EXPECT_EQ(Text(kRunState), "EMG");
  EXPECT_EQ(Int(kStopAlarm), 1);
  EXPECT_NE(Run(run::kState), run::kRunning);
  const double stopped = Target(0);
  Set(kCycleStart, 0);
  model_->Advance(80);
  EXPECT_EQ(Text(kRunState), "EMG");
  EXPECT_NEAR(Target(0), stopped, 1e-12);
  Set(kEmergency, 0);
  Set(kDoor, 1);
  model_->Advance(8);
  EXPECT_EQ(Text(kRunState), "RDY");
  EXPECT_EQ(Int(kStopAlarm), 0);
  Set(kCycleStart, 0);
  model_->Advance(8);
  EXPECT_EQ(Text(kRunState), "RDY");  // interlocked by the door
  Set(kDoor, 0);
  Set(kCycleStart, 0);
  model_->Advance(8);
  EXPECT_EQ(Text(kRunState), "AUT");
  Write("O2000", "G01 X5 F100\nG65 P9000\nM30\n");
  Start("O2000");
  RunToEnd();
  EXPECT_EQ(Text(kRunState), "HLD");
  EXPECT_EQ(Int(kAlarm), 1);
  EXPECT_EQ(Int({53, 2908 + 640, 0, 0}), 0);  // system 2 has none
}

TEST_F(Program, Yq30KeepsItsStateWordsAndAlarmByteInItsOwnRows) {
  auto d = ncsimtest::DemoInTicks();
  d.family = "YQ30";
  model_ = std::make_unique<ncsim::Model>(d, dir_ / "yq30");
  const ncsim::ItemKey state{23, 24, 1, 0}, mode{23, 30, 1, 0}, start{1, 31170, 0, 0}, alarm{10024, 1459 + 128, 0, 0};
  std::ofstream(dir_ / "yq30/M01/PRG/USER/O1000", std::ios::binary) << "G91 G01 X100 F1000\nM30\n";
  Select("O1000");
  EXPECT_EQ(Int(state), 0x03);
  EXPECT_EQ(Int(mode), 1);
  Set(start, 0);
  model_->Advance(8);
  EXPECT_EQ(Int(state), 0x07);
  EXPECT_EQ(Int({ncsim::kPlcDeviceSection, 0x612, 1, 0}), 1);
  Set(kEmergency, 1);
  model_->Advance(8);
  EXPECT_EQ(Int(state), 0);
  EXPECT_EQ(Int(alarm), 1);
  EXPECT_EQ(Int(kRunState), -1);  // no ZK rows
}

// Synchronous tapping: the spindle follows Z at F / S mm per turn, in and out;
// with its PGN (SP002) matched to the axis's PGN1 the synchronisation error
// stays small, a third of it lags the spindle behind by about a turn.
TEST_F(Program, SynchronousTappingFollowsTheAxisAndAMismatchedGainShowsInTheError) {
  Write("O1004", "S1000 M03\nG04 P300\nG90 G00 X0 Y0 Z10\nG98 G84 Z-10 R2 F1000\nG80\nM30\n");
  auto tap = [&](int pgn) {
    model_->SetItem({129, 1, 0, 1}, ncsim::ItemValue::Integer(2, pgn));  // SP002 of spindle 1
    Start("O1004");
    double worst = 0, deepest = 10, reverse = 0;
    RunToEnd([&] {
      model_->WithMotion([&](ncsim::Motion& m) {
        const auto& s = m.spindle(0).signals();
        worst = std::max(worst, std::abs(s.tapping_error));
        reverse = std::min(reverse, s.speed_feedback);
        deepest = std::min(deepest, m.axis(2).target());
      });
    });
    EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
    EXPECT_NEAR(deepest, -10, 1e-6);
    EXPECT_LT(reverse, -900);  // out of the hole the spindle turns back at S
    return worst;
  };
  const double matched = tap(33), mismatched = tap(11);
  EXPECT_GT(matched, 0);
  EXPECT_LT(matched, 90);  // degrees, at the start and the reversal; a third of the gain lags a whole turn
  EXPECT_GT(mismatched, 3 * matched) << matched << " " << mismatched;
}

// The tapping cycles as the suite's tapping templates write them: feed per
// revolution (G95, F the pitch), the plane the tapping axis is normal to,
// R0 and the depth from where the axis stands; G84 and G88 tap right hand,
// G84.1 and G88.1 left hand; the axis comes back to where it began.
TEST_F(Program, TheTemplatesTappingCyclesTapAtTheirPitchInTheirPlaneAndHand) {
  struct Case {
    const char* program;
    std::size_t axis;  // serial index of the tapping axis
    double depth, turns;  // mm; turns of the spindle at the bottom, signed by its hand
  };
  const Case cases[] = {
      {"G91G95G17\nN1G84Z-6.R0.F1.5S1500\nG04X0.2\nG80G94\nM30\n", 2, -6, 4},
      {"G91G95G17\nN1G84.1Z-3.R0.F1.S1200\nG80G94\nM30\n", 2, -3, -3},
      {"G91G95G19\nN1G88X-4.R0.F2.S900\nG80G94\nM30\n", 0, -4, 2},
      {"G91G95G19\nN1G88.1X-2.R0.F0.5S1000\nG80G94\nM30\n", 0, -2, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Write("O1005", c.program);
    double begin = 0, turned0 = 0;
    model_->WithMotion([&](ncsim::Motion& m) { begin = m.axis(c.axis).target(), turned0 = m.spindle(0).signals().turned; });
    Start("O1005");
    double deepest = 0, at_bottom = 0;
    RunToEnd([&] {
      model_->WithMotion([&](ncsim::Motion& m) {
        const double depth = m.axis(c.axis).target() - begin;
        if (depth < deepest) deepest = depth, at_bottom = (m.spindle(0).signals().turned - turned0) / 360;
      });
    });
    EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
    EXPECT_NEAR(deepest, c.depth, 1e-6);
    EXPECT_NEAR(at_bottom, c.turns, 0.2) << "the spindle's turns at the deepest command";
    EXPECT_NEAR(Target(c.axis), begin, 1e-9);
  }
}

// With two spindles in the system the program names its spindle as the
// program maker writes it for such an NC: "S2=..." gives spindle 2 its
// speed and the M codes, "D2" makes it the tapping spindle, "D-2" turns it
// the other hand; a spindle the system does not have stops with an alarm.
TEST_F(Program, ASystemWithTwoSpindlesTurnsAndTapsWithTheOneItsProgramNames) {
  auto d = ncsimtest::DemoInTicks();
  d.systems[0].spindles.push_back(d.systems[0].spindles[0]);
  d.systems[0].spindles.back().name = "S2";
  model_ = std::make_unique<ncsim::Model>(d, dir_ / "two");
  auto write = [&](const std::string& text) { std::ofstream(dir_ / "two/M01/PRG/USER/O1009", std::ios::binary) << text; };
  struct Case {
    const char* program;
    double turns, speed;  // spindle 2's turns at the deepest command (0: no cycle), its highest speed
  };
  const Case cases[] = {
      {"S2=600M03\nG04X0.5\nM05\nM30\n", 0, 600},
      {"G91G95G17\nN1G84Z-3.R0.F1.S1=900S2=1000D2\nG80G94\nM30\n", 3, 0},
      {"G91G95G17\nN1G84Z-2.R0.F1.S2=800D-2\nG80G94\nM30\n", -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    write(c.program);
    double begin = 0, first0 = 0, second0 = 0, deepest = 0, at_bottom = 0, fastest = 0, first_moved = 0;
    model_->WithMotion([&](ncsim::Motion& m) {
      begin = m.axis(2).target(), first0 = m.spindle(0).signals().turned, second0 = m.spindle(1).signals().turned;
    });
    Start("O1009");
    RunToEnd([&] {
      model_->WithMotion([&](ncsim::Motion& m) {
        const double depth = m.axis(2).target() - begin;
        if (depth < deepest) deepest = depth, at_bottom = (m.spindle(1).signals().turned - second0) / 360;
        fastest = std::max(fastest, std::abs(m.spindle(1).signals().speed_feedback));
        first_moved = std::max(first_moved, std::abs(m.spindle(0).signals().turned - first0));
      });
    });
    EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
    EXPECT_NEAR(at_bottom, c.turns, 0.2);
    if (c.speed > 0) {
      EXPECT_NEAR(fastest, c.speed, 0.15 * c.speed) << "its speed loop overshoots a little";
    }
    EXPECT_LT(first_moved, 1) << "degrees: spindle 1 stands";
  }
  write("S3=100\nM30\n");
  Start("O1009");
  RunToEnd();
  EXPECT_EQ(Run(run::kState), run::kAlarmed);
  EXPECT_EQ(Alarm(), "no spindle S3 in the part system");
}

// G95 feeds a cutting move at F mm per spindle revolution: as fast as G94
// at F times S; G94 gives the feed per minute back.
TEST_F(Program, FeedPerRevolutionMovesAtTheFeedTimesTheSpindleSpeed) {
  Write("O1006", "G91S1000\nG95G01X5.F0.5\nM30\n");
  Write("O1007", "G91G95S1000\nG94G01X5.F500\nM30\n");
  Start("O1006");
  const auto per_revolution = RunToEnd();
  EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
  Start("O1007");
  const auto per_minute = RunToEnd();
  EXPECT_EQ(Run(run::kState), run::kFinished) << Alarm();
  EXPECT_EQ(per_revolution, per_minute);
  Write("O1008", "G91G95G01X5.F0.5\nM30\n");
  Start("O1008");
  RunToEnd();
  EXPECT_EQ(Run(run::kState), run::kAlarmed) << "no spindle speed, no feed";
}

// A PLC axis moves to its target at its feed on the PLC's command, without
// the part systems' interpolation, and samples under its serial number.
TEST_F(Program, APlcAxisMovesToItsTargetOnThePlcsCommand) {
  namespace smp = ncsim::sampling;
  namespace plc = ncsim::plcaxis;
  auto d = ncsimtest::DemoInTicks();
  auto a = d.systems[0].axes[0];
  a.name = "A";
  d.plc_axes.push_back(a);
  model_ = std::make_unique<ncsim::Model>(d, dir_ / "plc");
  const int serial = 5;                     // after X, Y, Z and B
  EXPECT_EQ(Int({40, 4, 0, serial}), 150);  // its SV005
  EXPECT_EQ(Int({plc::kSection, plc::kState, 0, 1}), plc::kIdle);
  Set({plc::kSection, plc::kTarget, 0, 1}, 25000);  // 25 mm
  Set({plc::kSection, plc::kStart, 0, 1}, 1);
  model_->Advance(16);
  EXPECT_EQ(Int({plc::kSection, plc::kState, 0, 1}), plc::kRefused);  // no feed
  Set({plc::kSection, plc::kFeed, 0, 1}, 3000);
  auto set = [&](int item, std::int64_t v) { Set({smp::kSection, smp::Subsection(item), 0, 0}, v); };
  set(12, 0), set(13, 8), set(14, 1), set(18, smp::Address(smp::kSpeedFeedback, serial)), set(20, 0);
  set(105, smp::kImmediate), set(22, smp::kImmediate), set(12, 1);
  Set({plc::kSection, plc::kStart, 0, 1}, 1);
  model_->Advance(8);
  EXPECT_EQ(Int({plc::kSection, plc::kState, 0, 1}), plc::kMoving);
  model_->Advance(9000 * 2);  // 25 mm at 3,000 mm/min: 0.5 s and the ramps
  EXPECT_EQ(Int({plc::kSection, plc::kState, 0, 1}), plc::kArrived);
  EXPECT_NEAR(Axis(4).machine_position, 25, 0.003);
  EXPECT_NEAR(Axis(0).machine_position, 0, 1e-6);
  std::ifstream file(dir_ / "plc/M01/LOG/NCSAMP.BIN", std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(file)), {});
  ASSERT_EQ(raw.size(), 1250u + 1024 * 8);
  std::int64_t at_300ms = 0;  // record 337 is 300 ms in: 3,000 mm/min at 10 mm a turn
  std::memcpy(&at_300ms, raw.data() + 1250 + 8 * 337, 8);
  EXPECT_NEAR(at_300ms, 30000, 300);
}

// A program sets a common variable, which starts a run armed on it; common
// variables and PLC devices are items from power-on, so the NC's data
// requests reach them.
TEST_F(Program, AProgramsCommonVariableStartsARunArmedOnIt) {
  namespace smp = ncsim::sampling;
  EXPECT_TRUE(model_->Item({ncsim::kCommonVariableSection, 500, 0, 0}).has_value());
  EXPECT_FALSE(model_->Item({ncsim::kCommonVariableSection, 300, 0, 0}).has_value());
  EXPECT_TRUE(model_->Item({ncsim::kPlcDeviceSection, 0xC12, 1, 0}).has_value());
  auto set = [&](int item, std::int64_t v) { Set({smp::kSection, smp::Subsection(item), 0, 0}, v); };
  set(12, 0), set(13, 1), set(14, 1), set(18, smp::Address(smp::kSpeedFeedback, 1)), set(20, 0);
  set(105, smp::kCommonVariable), set(22, smp::kImmediate), set(108, 3);
  for (const int item : {142, 144})
    model_->SetItem({smp::kSection, smp::Subsection(item), 0, 0}, ncsim::ItemValue::Text("500", true));
  set(12, 1);
  Write("O1005", "#500=3.\nG04 P100\nM30\n");
  Start("O1005");
  model_->Advance(16);
  EXPECT_DOUBLE_EQ(model_->Item({ncsim::kCommonVariableSection, 500, 0, 0})->real, 3);
  EXPECT_EQ(Int({smp::kSection, smp::Subsection(110), 0, 0}), smp::kSampling);
  for (const char* bad : {"#300=1\n", "#500=\n", "#5.5=1\n"}) {
    SCOPED_TRACE(bad);
    Write("O1006", bad);
    Start("O1006");
    RunToEnd();
    EXPECT_EQ(Run(run::kState), run::kAlarmed);
  }
}

}  // namespace
