// The lost-motion type 3 adjustment through the control library's file API
// on the simulated demo machine: the settings words, a whole run with its
// progress and measurement text, the stop, and the parameters of X and Y
// put back after every way a run can end early.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atsCommon/ats_codes.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "lm3_run_fixture.h"
#include "lm3_state.h"

namespace {

using plugintest::Lm3Params;

struct WordCase {
  const char* word;
  const char* input;
  std::int32_t code;
  const char* error;
};

class Lm3Words : public plugintest::Lm3Fixture {};

TEST_F(Lm3Words, SettingsAndProgramsRefuseWhatTheyCannotTake) {
  const WordCase cases[] = {
      {"SET_LM3_SETTING", "PI1=$1-X&PI2=$1-X", 4, "ER2=10"},
      {"SET_LM3_SETTING", "PI1=&PI2=$1-Y", 4, "ER1=1"},
      {"SET_LM3_SETTING", "PI1=$1-X&PI2=$1-Q", 4, "ER2=10"},
      {"SET_LM3_SETTING", "PI1=$1-X&PI2=$1-Y&PI3=5", 4, "ER3=13"},
      {"SET_LM3_SETTING", "PI1=$1-X&PI2=$1-Y&PI4=2", 4, "ER4=13"},
      {"SET_LM3_SETTING", "PI1=$1-X&PI2=$1-Y&PI3=4&PI4=1", 0, ""},
      {"SET_LM3_PRG", "PI1=LM3A&PI2=NCPRG/B&PI3=NCPRG/C&PI4=NCPRG/D", 4, "ER1=1"},
      {"SET_LM3_PRG", "PI1=NCPRG/A&PI2=NCPRG/B/Sx&PI3=NCPRG/C&PI4=NCPRG/D", 4, "ER2=1"},
      {"SET_LM3_PRG", "PI1=NCPRG/A&PI2=NCPRG/B&PI3=NCPRG/C&PI4=NCPRG/ABCDEFGHIJKLMNOPQRSTUVWXYZ", 4, "ER4=1"},
      {"SET_LM3_PRG", "PI1=NCPRG/A&PI2=NCPRG/B&PI3=NCPRG/C&PI4=NCPRG/D&PI5=0", 4, "ER5=13"},
      {"SET_LM3_PRG", "PI1=NCPRG/A&PI2=NCPRG/B&PI3=NCPRG/C&PI4=NCPRG/D&PI6=10000", 4, "ER6=13"},
      {"SET_LM3_PRG", "PI1=NCPRG/LM3A/S2&PI2=NCPRG/B&PI3=NCPRG/C/S1&PI4=NCPRG/D", 0, ""},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(Word(c.word, c.input), c.code) << c.word << " " << c.input;
    EXPECT_STREQ(error_, c.error) << c.word << " " << c.input;
  }
  EXPECT_EQ(Word("SET_LM3_SETTING"), 4);
  // Longer than the 263 characters a word takes: refused, never cut.
  const std::string long_input = "PI1=$1-X&PI2=$1-Y&PI3=" + std::string(260, '0');
  EXPECT_EQ(Word("SET_LM3_SETTING", long_input.c_str()), 4);
  EXPECT_STREQ(error_, "ER1=1");
}

TEST_F(Lm3Words, ProgramsKeepTheirPartSystems) {
  ASSERT_EQ(Word("SET_LM3_PRG", "PI1=NCPRG/LM3A/S2&PI2=NCPRG/B&PI3=NCPRG/C/S1&PI4=NCPRG/D&PI5=3.5"), 0);
  const auto* state = static_cast<const lm3opt::Lm3PluginState*>(dvGetPluginData(file_));
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->program[0].name, "NCPRG/LM3A");
  EXPECT_EQ(state->program[0].system, 2);
  EXPECT_EQ(state->program[1].system, 2);  // the previous program's
  EXPECT_EQ(state->program[2].system, 1);
  EXPECT_DOUBLE_EQ(state->program[1].sampling_value, 3.5);
  EXPECT_DOUBLE_EQ(state->program[3].sampling_value, 1.0);
}

TEST_F(Lm3Words, ParameterListWithoutSettingsAndInParts) {
  EXPECT_EQ(Word("GET_LM3_PARAM_LIST"), 1);
  ASSERT_EQ(Word("SET_LM3_SETTING", "PI1=$1-X&PI2=$1-Y"), 0) << error_;
  ASSERT_EQ(Word("GET_LM3_PARAM_LIST"), 0);
  EXPECT_EQ(std::string(output_),
            "PO1=\"2216/S1/A1;/S1/A2,LMC1\"&PO2=\"2227/S1/A1;/S1/A2,SSF1\"&PO3=\"2232/S1/A1;/S1/A2,TOF\"&"
            "PO4=\"2282/S1/A1;/S1/A2,SSF5\"&PO5=\"2285/S1/A1;/S1/A2,LMCk\"&PO6=\"2286/S1/A1;/S1/A2,LMCc\"");
  // Longer addresses (synchronous partners) do not fit one answer.
  auto* state = static_cast<lm3opt::Lm3PluginState*>(dvGetPluginData(file_));
  state->sync[0] = state->sync[1] = 1;
  state->partner_system[0] = state->partner_system[1] = 12;
  state->partner_axis[0] = 13, state->partner_axis[1] = 14;
  std::string whole;
  for (int part = 0; part < 3; ++part) {
    ASSERT_EQ(Word("GET_LM3_PARAM_LIST"), 0);
    std::string text = output_;
    EXPECT_LE(text.size(), 255u);
    const bool more = text.size() >= 2 && text.compare(text.size() - 2, 2, "@@") == 0;
    whole += more ? text.substr(0, text.size() - 2) : text;
    if (!more) break;
    EXPECT_EQ(part, 0);
  }
  EXPECT_NE(whole.find("PO4=\"2282/S1/A1;/S1/A2;/S12/A13;/S12/A14,SSF5\""), std::string::npos) << whole;
  EXPECT_NE(whole.find("&PO6=\"2286/"), std::string::npos) << whole;
  EXPECT_EQ(state->list_index, 0);
}

TEST_F(Lm3Words, NothingToReadBeforeARun) {
  char buffer[64];
  std::int32_t count = -1;
  EXPECT_EQ(atpnReadFile(file_, buffer, sizeof buffer, &count), 0);
  EXPECT_EQ(Word("GET_SMP_SIZE"), 51);
  EXPECT_EQ(Word("START_LM3"), 1);  // no settings accepted
  EXPECT_EQ(Word("STOP_LM3"), 0);
  EXPECT_EQ(Word("GET_LM3_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0&PO2=0");
}

class Lm3Run : public plugintest::Lm3Fixture {};

TEST_F(Lm3Run, StopDuringTheMeasurementPutsEverythingBack) {
  const Lm3Params x{0x0300, 0x0003, 7, 5, 4, 2}, y{0x0200, 0x0002, 9, 3, 2, -1};
  SetParams(1, x);
  SetParams(2, y);
  Configure();
  ASSERT_EQ(Word("START_LM3"), 0) << error_ << kyrtest::ReadText(log_);
  // The measurement runs without the lost-motion compensation.
  EXPECT_EQ(Params(1)[0], 0x0000);
  EXPECT_EQ(Params(1)[1], 0x0000);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Word("GET_LM3_STATUS"), 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(Word("STOP_LM3"), 0);
  EXPECT_EQ(Params(1), x);
  EXPECT_EQ(Params(2), y);
  ASSERT_EQ(Word("GET_LM3_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0&PO2=5");
}

TEST_F(Lm3Run, CloseDuringTheMeasurementStopsIt) {
  const Lm3Params x{0x0300, 0x0003, 7, 5, 4, 2};
  SetParams(1, x);
  Configure();
  ASSERT_EQ(Word("START_LM3"), 0) << error_;
  ASSERT_EQ(Word("GET_LM3_STATUS"), 0);
  ASSERT_EQ(atpnCloseFile(file_), 0);
  file_ = 0;
  EXPECT_EQ(Params(1), x);
}

// A wait for the operator's cycle start that nobody gives, at the first
// program and at the first after the NC interface lost the handle's
// program-start mark (which a reconnect clears; the start of an
// adjustment clears it too): the status says so (1) on every poll, and
// STOP_LM3 ends the wait at once with all parameters and the machine
// compensation as before.
TEST_F(Lm3Run, AStopEndsTheWaitForTheCycleStart) {
  const Lm3Params x{0x0300, 0x0003, 7, 5, 4, 2}, y{0x0200, 0x0002, 9, 3, 2, -1};
  SetParams(1, x);
  SetParams(2, y);
  const auto compensation = MachineComp();
  for (const bool later : {false, true}) {
    SCOPED_TRACE(later ? "after the mark was lost" : "first program");
    Configure();
    ASSERT_EQ(Word("START_LM3"), 0) << error_ << kyrtest::ReadText(log_);
    if (later) {
      // The first program runs; its run clears the mark before the next start.
      ASSERT_EQ(Word("GET_LM3_STATUS"), 0);
      ASSERT_EQ(Output("PO2="), 1);
      PressCycleStart();
      for (int i = 0; i < 50 && Output("PO2=") != 2; ++i) ASSERT_EQ(Word("GET_LM3_STATUS"), 0);
      ASSERT_EQ(Output("PO2="), 2);
      ASSERT_EQ(atsifAtsStartAdjust(file_), 0);
    }
    std::vector<long> statuses;
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(Word("GET_LM3_STATUS"), 0) << kyrtest::ReadText(log_);
      statuses.push_back(Output("PO2="));
    }
    // Once the start is made, every poll waits.
    EXPECT_EQ(statuses.back(), 1);
    EXPECT_EQ(statuses[statuses.size() - 2], 1);
    ASSERT_EQ(Word("STOP_LM3"), 0);
    ASSERT_EQ(Word("GET_LM3_STATUS"), 0);
    EXPECT_STREQ(output_, "PO1=0&PO2=5");
    EXPECT_EQ(Params(1), x);
    EXPECT_EQ(Params(2), y);
    EXPECT_EQ(MachineComp(), compensation);
  }
}

// The run's progress as the polls saw it: percent, status and phase.
struct Poll {
  long percent, status;
  int phase;
};

class Lm3WholeRun : public plugintest::Lm3Fixture {
 protected:
  const lm3opt::Lm3PluginState& State() const {
    return *static_cast<const lm3opt::Lm3PluginState*>(dvGetPluginData(file_));
  }
  // Starts and polls a run to its end; the polls seen, with LMC1 of X
  // after each in lmc1_.
  std::vector<Poll> Run(std::int32_t* code) {
    std::vector<Poll> polls;
    lmc1_.clear();
    *code = Word("START_LM3");
    if (*code != 0) return polls;
    for (int i = 0; i < 600; ++i) {
      *code = Word("GET_LM3_STATUS");
      polls.push_back({Output("PO1="), Output("PO2="), State().phase});
      lmc1_.push_back(Params(1)[2]);
      if (polls.back().status == 1 && (polls.size() == 1 || polls[polls.size() - 2].status != 1)) PressCycleStart();
      if (*code != 0 || polls.back().status == 5 || polls.back().status == -1) return polls;
    }
    *code = -1;  // neither ended nor failed
    return polls;
  }
  // Every percent a whole number of steps of 100 / divisor, none left out,
  // from the first step to 100.
  static void ExpectSteps(const std::vector<Poll>& polls, int divisor) {
    std::vector<long> expected, seen;
    // The steps add up in floating point (the last may show as 99), and
    // the finished run reports 100.
    double percent = 0;
    for (int k = 1; k <= divisor; ++k) expected.push_back(static_cast<long>(percent += 100.0 / divisor));
    if (expected.back() != 100) expected.push_back(100);
    for (const Poll& p : polls)
      if (seen.empty() || seen.back() != p.percent) seen.push_back(p.percent);
    // START itself made the first step.
    if (!seen.empty() && seen.front() != expected.front()) seen.insert(seen.begin(), expected.front());
    auto text = [](const std::vector<long>& v) {
      std::string t;
      for (long p : v) t += std::to_string(p) + " ";
      return t;
    };
    EXPECT_EQ(seen, expected) << text(seen) << "\n" << text(expected);
  }
  static std::vector<int> Phases(const std::vector<Poll>& polls) {
    std::vector<int> phases;
    for (const Poll& p : polls)
      if (phases.empty() || phases.back() != p.phase) phases.push_back(p.phase);
    return phases;
  }
  std::vector<std::int32_t> lmc1_;
};

TEST_F(Lm3WholeRun, RepeatsZeroStepsByANineteenthThroughPhasesOneFourFive) {
  const Lm3Params x{0x0300, 0x0001, 3, 2, 1, 7}, y{0x0000, 0x0000, 0, 0, 0, -5};
  SetParams(1, x);
  SetParams(2, y);
  const auto compensation = MachineComp();
  Configure("PI1=$1-X&PI2=$1-Y&PI3=0&PI4=0");
  std::int32_t code = -1;
  const auto polls = Run(&code);
  ASSERT_EQ(code, 0) << "step " << State().measurement_step << " phase " << State().phase << " processing "
                     << State().processing_step << kyrtest::ReadText(log_);
  ASSERT_FALSE(polls.empty());
  EXPECT_EQ(polls.back().percent, 100);
  EXPECT_EQ(polls.back().status, 5);
  ExpectSteps(polls, 19);
  EXPECT_EQ(Phases(polls), (std::vector<int>{1, 4, 5}));
  // Type 3 on with the fitted values, the type 2 switch off; TOF untouched
  // with the switch off; the machine compensation back on.
  for (int axis : {1, 2}) {
    const Lm3Params p = Params(axis);
    EXPECT_NE(p[1] & 2, 0) << axis;
    EXPECT_EQ(p[0] & 0x0300, 0) << axis;
    EXPECT_GT(p[2], 0) << axis;
  }
  EXPECT_EQ(Params(1)[5], 7);
  EXPECT_EQ(Params(2)[5], -5);
  EXPECT_EQ(MachineComp(), compensation);
  // The measurement text: two headers, "@@", the lines; the result text
  // is what the NC holds after the checking measurement.
  ASSERT_EQ(Word("GET_LM3_SMPSIZE"), 0);
  const long size = Output("PO1=");
  std::string text;
  char buffer[100];
  for (;;) {
    std::int32_t count = -1;
    ASSERT_EQ(atpnReadFile(file_, buffer, sizeof buffer, &count), 1);
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  EXPECT_EQ(static_cast<long>(text.size()), size);
  EXPECT_NE(text.find("\n@@\n"), std::string::npos);
  char result[120];
  std::snprintf(result, sizeof result, "TOF:7,-5;LMC type2:disable,disable;LMC type3:enable,enable;LMC1:%d,%d;",
                Params(1)[2], Params(2)[2]);
  EXPECT_NE(text.find(result), std::string::npos) << text.substr(0, 600);
  // Undo puts the parameters before the run back.
  EXPECT_EQ(Word("UNDO_LM3_PARAMS"), 0);
  EXPECT_EQ(Params(1), x);
  EXPECT_EQ(Params(2), y);
}

// The third channel of each axis reaches the fit in % of rated torque:
// the values the run's reading gives against the drive's torque command
// (0.01 %, low 32 bits of its lost-motion group) in the NC's file.
TEST_F(Lm3WholeRun, TheThirdChannelIsTheTorqueCommandInPercent) {
  Configure("PI1=$1-X&PI2=$1-Y&PI3=0&PI4=0");
  std::int32_t code = -1;
  Run(&code);
  ASSERT_EQ(code, 0);
  const auto path = dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.BIN";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kHeader = 1250, kRecord = 4 * 8;
  ASSERT_GT(bytes.size(), kHeader + 100 * kRecord);
  auto item = [&](std::size_t record, int k) {
    std::int64_t v = 0;
    std::memcpy(&v, bytes.data() + kHeader + record * kRecord + 8 * static_cast<std::size_t>(k), 8);
    return v;
  };
  ASSERT_EQ(atsifGetSmpFile(file_), 0);
  std::int32_t handle = -1;
  ASSERT_EQ(atsifOpenSmpFile(file_, &handle), 0);
  double peak = 0;
  for (std::size_t r = 0; r < (bytes.size() - kHeader) / kRecord; ++r) {
    double values[6] = {};
    std::int32_t count = 0;
    ASSERT_EQ(atsifReadSmpFileDouble(file_, handle, values, 6, &count), 0);
    ASSERT_EQ(count, 6);
    for (int q = 0; q < 2; ++q) {
      const double torque = static_cast<std::int32_t>(item(r, 1 + 2 * q) & 0xFFFFFFFF) / 100.0;
      EXPECT_NEAR(values[2 + 3 * q], torque, 0.001 * std::fabs(torque) + 0.011) << r << " " << q;
      peak = std::max(peak, std::fabs(torque));
    }
  }
  atsifCloseSmpFile(file_, handle);
  EXPECT_GT(peak, 1.0);
}

TEST_F(Lm3WholeRun, RepeatsTwoStepByAFortyThirdAndWriteTheFittedTof) {
  const Lm3Params x{0x0000, 0x0000, 0, 0, 0, 77};
  SetParams(1, x);
  Configure("PI1=$1-X&PI2=$1-Y&PI3=2&PI4=1");
  std::int32_t code = -1;
  const auto polls = Run(&code);
  ASSERT_EQ(code, 0) << kyrtest::ReadText(log_);
  ExpectSteps(polls, 43);
  EXPECT_EQ(Phases(polls), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_NE(Params(1)[5], 77);  // the fitted offset, a few % at most
  EXPECT_LE(std::abs(Params(1)[5]), 5);
}

// Repeats 4: LMC1 of pass 0 and its neighbours +1, -1, +2, -2 are
// measured in turn; the final LMC1 is one of them.
TEST_F(Lm3WholeRun, RepeatsFourTryTheNeighboursOfTheFittedLmc1) {
  Configure("PI1=$1-X&PI2=$1-Y&PI3=4&PI4=0");
  std::int32_t code = -1;
  const auto polls = Run(&code);
  ASSERT_EQ(code, 0) << kyrtest::ReadText(log_);
  std::vector<std::int32_t> tried;
  for (std::size_t i = 0; i < polls.size(); ++i)
    if (polls[i].phase == 2 && (tried.empty() || tried.back() != lmc1_[i])) tried.push_back(lmc1_[i]);
  ASSERT_EQ(tried.size(), 5u);
  const std::int32_t base = tried[0];
  EXPECT_EQ(tried, (std::vector<std::int32_t>{base, base + 1, base - 1, base + 2, base - 2}));
  EXPECT_GE(Params(1)[2], base - 2);
  EXPECT_LE(Params(1)[2], base + 2);
}

// Every distinct NC request of a whole run refused once in turn: a run
// that then fails leaves the six parameters of X and Y and the machine
// compensation as they were; one that gets through is undone.
TEST_F(Lm3WholeRun, EachRequestOfARunRefusedInTurnLeavesTheParameters) {
  const Lm3Params x{0x0300, 0x0003, 7, 5, 4, 2}, y{0x0200, 0x0002, 9, 3, 2, -1};
  SetParams(1, x);
  SetParams(2, y);
  const auto compensation = MachineComp();
  Configure("PI1=$1-X&PI2=$1-Y&PI3=0&PI4=1");
  run_seen_.clear();
  std::int32_t code = -1;
  Run(&code);
  ASSERT_EQ(code, 0) << kyrtest::ReadText(log_);
  ASSERT_EQ(Word("UNDO_LM3_PARAMS"), 0);
  std::vector<atsiftest::Seen> requests;
  for (const auto& q : run_seen_) {
    bool known = false;
    for (const auto& r : requests)
      known = known || (r.code == q.code && r.section == q.section && r.subsection == q.subsection);
    if (!known && plugintest::Refusal(q.code) != 0) requests.push_back(q);
  }
  ASSERT_GT(requests.size(), 20u);
  int failed = 0, waiting = 0;
  for (const auto& q : requests) {
    SCOPED_TRACE(testing::Message() << "request " << q.code << " item " << q.section << "." << q.subsection);
    model_->AddFault(
        ncsim::Fault{q.code, q.section, q.subsection, ncsim::FaultMode::kRefuseOnce, plugintest::Refusal(q.code), 0});
    Run(&code);
    model_->ClearFaults();
    if (code == -1) {
      // A reconnect clears the engine interface's data of the handle (its
      // program-start mark among them): the run waits for a cycle start
      // that nobody gives. Stopped, it puts everything back as well.
      ++waiting;
      EXPECT_EQ(Word("STOP_LM3"), 0);
    } else if (code != 0) {
      ++failed;
    } else {
      EXPECT_EQ(Word("UNDO_LM3_PARAMS"), 0);
    }
    EXPECT_EQ(Params(1), x);
    EXPECT_EQ(Params(2), y);
    EXPECT_EQ(MachineComp(), compensation);
  }
  EXPECT_GT(failed, 0);
  std::printf("%zu requests refused in turn: %d failed the run, %d left it waiting\n", requests.size(), failed,
              waiting);
}

}  // namespace

namespace {

// The YQ30 demo has no machine compensation switch, which the measurement
// needs: its start answers its own code before anything reaches the NC.
class Lm3RunYq30 : public plugintest::Lm3Fixture {
 protected:
  void SetUp() override {
    atcmSetSmpDataBuffSize(1024);
    OpenYq30Demo();
    if (HasFatalFailure()) return;
    WritePrograms(2.0, 3000, 6000);
    file_ = Open();
    ASSERT_NE(file_, 0u);
  }
};

TEST_F(Lm3RunYq30, TheStartIsRefusedBeforeTheNcIsTouched) {
  Configure();
  const std::uint64_t writes = front_->Count(514);
  const Lm3Params x = Params(1);
  EXPECT_EQ(Word("START_LM3"), ATS_ERR_NO_MACHINE_COMP_SWITCH);
  EXPECT_EQ(front_->Count(514), writes);
  EXPECT_EQ(Params(1), x);
  ASSERT_EQ(Word("GET_LM3_STATUS"), 0);
  EXPECT_EQ(Output("PO2="), 0);
}

}  // namespace
