// Running the NC sampling on a ZK5 NC: arming with its ticks, starting and
// ending by hand, the stop of both kinds, the ROZ state of a tuning run,
// the timer and the record counter's reset.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "atsif/atsif_sampling.h"
#include "internal.h"
#include "sampling_fixture.h"

namespace {

using atsiftest::kSampling;

class SmpRun : public atsiftest::SamplingFixture {
 protected:
  std::int32_t Read(ATS_HANDLE h, std::int32_t item, std::int32_t system = 0, std::int32_t axis = 0) {
    std::int32_t v = -1;
    EXPECT_EQ(atsif::CallNcOpGetData(h, item, 0, 1, system, axis, &v), 0) << item;
    return v;
  }
  void Write(std::int32_t item, std::int32_t value, std::int32_t system = 0, std::int32_t axis = 0) {
    ASSERT_EQ(atsif::CallNcOpSetData(device_, item, 0, system, axis, &value), 0) << item;
  }
  std::int32_t State(ATS_HANDLE h) {
    std::int32_t state = -1;
    EXPECT_EQ(atsifGetSmpStatus(h, &state), 0);
    return state;
  }
  // A start trigger that waits: common variable 500 becoming non-zero.
  void WaitingTrigger() {
    Write(105, 1);
    Write(106, 500);
  }
  // The writes of a value to the sampling command (item 12, ZK5 74/1).
  std::size_t CommandWrites(std::int32_t value) const {
    std::size_t n = 0;
    for (const auto& s : seen_)
      n += s.code == atsiftest::kReqSetData && s.section == kSampling && s.subsection == 1 && s.value == value;
    return n;
  }
};

TEST_F(SmpRun, ArmingTicksOfTheTime) {
  const ATS_HANDLE lm3 = OpenPlugin("Lostmotion3Adjust");
  const struct {
    double seconds;
    std::int32_t ticks;
  } kCases[] = {{0.001, 1}, {0, 0}, {-1, 0}, {2, 1125}, {1e9, std::numeric_limits<std::int32_t>::max()}};
  for (const auto& c : kCases) {
    ASSERT_EQ(atsifInitSmpTrigger(lm3), 0) << kyrtest::ReadText(log_);
    WaitingTrigger();
    ASSERT_EQ(atsifSmpReadyToStart(lm3, c.seconds), 0) << c.seconds;
    EXPECT_EQ(atsif::DataOf(lm3)->bKeptSmpStatus, 255);
    EXPECT_EQ(Read(lm3, 33), c.ticks) << c.seconds;
    EXPECT_EQ(State(lm3), 1) << c.seconds;
  }
  // With an immediate trigger the run starts at once and never shows armed.
  ASSERT_EQ(atsifInitSmpTrigger(lm3), 0);
  Write(105, 0);
  EXPECT_EQ(atsifSmpReadyToStart(lm3, 1), 43);
}

// The M-sequence kind is armed by its own start: only the state is
// forgotten.
TEST_F(SmpRun, TheMSequenceKindIsNotArmedHere) {
  const ATS_HANDLE frs = OpenPlugin("FreqRsps");
  ASSERT_EQ(atsifSmpReadyToStart(frs, 2), 0);
  EXPECT_EQ(CommandWrites(1), 0u);
  EXPECT_EQ(atsif::DataOf(frs)->bKeptSmpStatus, 255);
}

TEST_F(SmpRun, StartedAndEndedByHand) {
  const ATS_HANDLE lm3 = OpenPlugin("Lostmotion3Adjust");
  ASSERT_EQ(atsifInitSmpTrigger(lm3), 0);
  Write(105, 0);
  ASSERT_EQ(atsifSmpManualStart(lm3), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(State(lm3), 2);
  ASSERT_EQ(atsifSmpManualEnd(lm3), 0) << kyrtest::ReadText(log_);
  EXPECT_GT(CommandWrites(9), 0u);
  EXPECT_EQ(State(lm3), 3);
  ASSERT_EQ(atsifInitSmpTrigger(lm3), 0);
  EXPECT_EQ(State(lm3), 0);
  std::int32_t state = 0;
  EXPECT_EQ(atsifGetSmpStatus(lm3, nullptr), kAtsifNull);
  EXPECT_EQ(atsifGetSmpStatus(0, &state), kAtsifNull);
}

// A sampling plug-in's stop leaves its manual run alone; another ends it.
TEST_F(SmpRun, StopOfTheSamplingPluginDoesNotEndItsRun) {
  const ATS_HANDLE sampling = OpenPlugin("NCDataSampling");
  const ATS_HANDLE lm3 = OpenPlugin("Lostmotion3Adjust");
  ASSERT_EQ(atsifInitSmpTrigger(sampling), 0);
  Write(105, 0);
  ASSERT_EQ(atsifSmpManualStart(sampling), 0);
  ASSERT_EQ(atsifSmpStop(sampling), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(CommandWrites(9), 0u);
  EXPECT_EQ(State(sampling), 2);
  ASSERT_EQ(atsifSmpStop(lm3), 0) << kyrtest::ReadText(log_);
  EXPECT_GT(CommandWrites(9), 0u);
  EXPECT_EQ(State(lm3), 3);
}

// The M-sequence kind's stop also turns the generator word and every
// drive's sampling word off.
TEST_F(SmpRun, StopOfTheMSequenceKind) {
  const ATS_HANDLE frs = OpenPlugin("FreqRsps");
  Write(39, 1);
  for (std::int32_t a = 1; a <= 2; ++a) Write(69, 1, 1, a);
  Write(69, 1, 2, 1);
  ASSERT_EQ(atsifSmpStop(frs), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(Read(frs, 39), 0);
  EXPECT_EQ(Read(frs, 69, 1, 1), 0);
  EXPECT_EQ(Read(frs, 69, 1, 2), 0);
  EXPECT_EQ(Read(frs, 69, 2, 1), 0);
}

TEST_F(SmpRun, RozStateOfATuningRun) {
  const ATS_HANDLE lm3 = OpenPlugin("Lostmotion3Adjust");
  const std::int32_t system = 1, axis = 1;
  ASSERT_EQ(atsifSetTargetSysAx(lm3, &system, &axis), 0);
  const struct {
    std::int32_t roz;
    std::int32_t result, state;
  } kCases[] = {{0, 0, 0}, {1, 0, 1}, {4, 0, 2}, {2, 0, 3}, {3, 0, 3}, {5, 2, 0}, {-1, 2, 0}};
  for (const auto& c : kCases) {
    Write(32, c.roz);
    std::int32_t state = 77;
    EXPECT_EQ(atsifGetATSmpStatus(lm3, &state), c.result) << c.roz;
    EXPECT_EQ(state, c.state) << c.roz;
  }
  // In emergency stop: state 0 and 5.
  Write(32, 1);
  model_->SetItem(ncsim::ItemKey{1300, 10, 0, 0}, ncsim::ItemValue::Integer(3, 1));
  model_->Advance(9);
  std::int32_t state = 77;
  EXPECT_EQ(atsifGetATSmpStatus(lm3, &state), 5);
  EXPECT_EQ(state, 0);
}

// 1,000 records over 3 channels are 333 per channel.
TEST_F(SmpRun, TimerOfARun) {
  Write(13, 100);
  Write(14, 3);
  Write(111, 1000);
  Write(109, 500);
  // 2^7 x 125 / 9 µs x 100 = 0.1778 s per record: 59.2 s in all, 166
  // records so far.
  std::int32_t elapsed = 0, remaining = 0;
  ASSERT_EQ(atsifGetSmpTimer(device_, &elapsed, &remaining), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(elapsed, 29);
  EXPECT_EQ(remaining, 31);
  Write(14, 0);
  EXPECT_EQ(atsifGetSmpTimer(device_, &elapsed, &remaining), kAtsifFailed);
  EXPECT_EQ(atsifGetSmpTimer(device_, nullptr, &remaining), kAtsifNull);
}

// The mode word flipped to the other value and back.
TEST_F(SmpRun, RecordCounterReset) {
  for (const std::int32_t mode : {0, 1}) {
    Write(21, mode);
    seen_.clear();
    ASSERT_EQ(atsifResetSmpCounter(device_), 0) << kyrtest::ReadText(log_);
    std::vector<std::int32_t> written;
    for (const auto& s : seen_)
      if (s.code == atsiftest::kReqSetData && s.section == kSampling) written.push_back(s.value);
    EXPECT_EQ(written, (std::vector<std::int32_t>{mode == 0 ? 2 : 0, mode})) << mode;
    EXPECT_EQ(Read(device_, 21), mode);
  }
}

}  // namespace
