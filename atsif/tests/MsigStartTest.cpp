// The start of an M-sequence run on a simulated ZK5 NC: the sampling
// section's set-up for the drive's samples, the refusal of a sampling cycle
// it cannot serve, the drive words put back when a start fails, and the run
// starting on the target system's trigger input.

#include <gtest/gtest.h>

#include <cstdint>

#include "atsif/atsif_sampling.h"
#include "internal.h"
#include "ncsim/motion.h"
#include "sampling_fixture.h"

namespace {

using atsiftest::kSampling;
using atsiftest::Sub;

class MsigStart : public atsiftest::SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    h_ = OpenPlugin("FreqRsps");
    ASSERT_EQ(atsifMsigSetNumOfData(h_, 1, 1, 2048), 0);
  }
  std::int32_t State() {
    std::int32_t state = -1;
    EXPECT_EQ(atsifGetSmpStatus(h_, &state), 0);
    return state;
  }
  bool Wrote(std::int32_t subsection, std::int32_t value) const {
    for (const auto& s : seen_)
      if (s.code == atsiftest::kReqSetData && s.section == kSampling && s.subsection == subsection &&
          s.value == value)
        return true;
    return false;
  }
  ATS_HANDLE h_ = 0;
};

// The second axis of a pair comes as its all-serial number: system 1's
// axis 1 with serial axis 3 (Z2, the axis of system 2).
TEST_F(MsigStart, TheSecondAxisWordsNameItsSerialAxis) {
  std::int32_t started = -1;
  ASSERT_EQ(atsifMsigAddStart(h_, 1, 1, 3, &started), 0) << kyrtest::ReadText(log_);
  const std::int32_t words[] = {0x2000000, 0x2010000, 0x3000000, 0x3010000};
  for (std::int32_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(Wrote(Sub(18) + k, words[k] | 1)) << k;
    EXPECT_TRUE(Wrote(Sub(101) + k, words[k] | 3)) << k;
  }
}

TEST_F(MsigStart, SetUpForTheDriveSamples) {
  const struct {
    std::int32_t data, gen, smp, second;
    std::int32_t length, channels;
  } kCases[] = {
      {2048, 0, 0, 0, 0, 4},
      {2048, 0, 0, 2, 1, 8},
      {8192, 1, 0, 0, 7, 4},
      {8192, 0, 2, 0, 0, 4},
      // Fewer data than one block: no buffer length below 0.
      {1000, 0, 0, 0, 0, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.data << " " << c.gen << " " << c.smp << " " << c.second);
    ASSERT_EQ(atsifInitSmpTrigger(h_), 0);
    atsif::HandleData* d = atsif::DataOf(h_);
    d->nMsigNumOfData = c.data, d->nMsigGenTimeExp = static_cast<std::int16_t>(c.gen),
    d->nMsigSmpTimeExp = static_cast<std::int16_t>(c.smp);
    std::int32_t started = -1;
    ASSERT_EQ(atsifMsigAddStart(h_, 1, 1, c.second, &started), 0) << kyrtest::ReadText(log_);
    EXPECT_EQ(Item(Sub(20)), c.length);
    EXPECT_EQ(Item(3), c.channels);
    EXPECT_EQ(Item(Sub(13)), 1);  // cycle exponent 7
    EXPECT_EQ(d->bKeptSmpStatus, 255);
    EXPECT_EQ(State(), 1);
    // The drive's samples come at the drive cycle.
    EXPECT_DOUBLE_EQ(d->stSmp.dPeriodMs, 1000.0 / 4500);
    EXPECT_DOUBLE_EQ(d->stSmp.dDataPeriodMs, 1000.0 / 4500);
  }
}

TEST_F(MsigStart, FirstStartLeavesTheProgramToTheCaller) {
  seen_.clear();
  std::int32_t started = -1;
  ASSERT_EQ(atsifMsigAddStart(h_, 1, 1, 0, &started), 0);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(Wrote(70, 0));  // no cycle start (item 34)
  ASSERT_EQ(atsifInitSmpTrigger(h_), 0);
  ASSERT_EQ(atsifMsigAddStart(h_, 1, 1, 0, &started), 0);
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(Wrote(70, 0));
  EXPECT_EQ(atsifMsigAddStart(h_, 1, 1, 0, nullptr), 1);
  EXPECT_EQ(atsifMsigAddStart(h_, 3, 1, 0, &started), 11);
}

TEST_F(MsigStart, CycleTheDriveCannotServeWritesNothing) {
  for (const std::int64_t exponent : {5, 9}) {
    Cycle(exponent);
    seen_.clear();
    std::int32_t started = -1;
    EXPECT_EQ(atsifMsigAddStart(h_, 1, 1, 0, &started), 2) << exponent;
    EXPECT_EQ(Count(atsiftest::kReqSetData), 0u) << exponent;
  }
  Cycle(6);
  std::int32_t started = -1;
  ASSERT_EQ(atsifMsigAddStart(h_, 1, 1, 0, &started), 0);
  EXPECT_EQ(Item(Sub(13)), 2);
}

// A start that fails after the drive's sampling word went on puts it back,
// leaves the drive's sampling interval and the trigger's common variable as
// they were and leaves no run armed.
TEST_F(MsigStart, FailedStartPutsTheDriveWordsBack) {
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(39), 1, 0}, ncsim::ItemValue::Integer(3, 3));
  model_->SetItem(ncsim::ItemKey{kSampling, 55, 0, 0}, ncsim::ItemValue::Integer(3, 700));
  model_->AddFault(ncsim::Fault{atsiftest::kReqSetData, kSampling, 1, ncsim::FaultMode::kRefuseAlways,
                                static_cast<std::int32_t>(0x80030103u), 0});
  seen_.clear();
  std::int32_t started = -1;
  EXPECT_EQ(atsifMsigAddStart(h_, 1, 1, 0, &started), 2);
  EXPECT_TRUE(Wrote(Sub(69), 1));  // the drive's sampling word went on
  EXPECT_EQ(Item(Sub(69), 1, 1), 0);
  EXPECT_EQ(Item(Sub(39), 1, 0), 3);
  EXPECT_EQ(Item(55), 700);
  EXPECT_EQ(started, -1);
  model_->ClearFaults();
  EXPECT_NE(State(), 1);
  EXPECT_EQ(atsif::DataOf(h_)->stSmp.bProgramStarted, 0);
}

// The run waits for the target system's trigger input, which the PLC
// holds on while that system's program runs.
TEST_F(MsigStart, RunStartsOnTheTriggerInput) {
  // The drives sample at every drive cycle.
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(39), 0, 0}, ncsim::ItemValue::Integer(3, 1));
  std::int32_t started = -1;
  ASSERT_EQ(atsifMsigAddStart(h_, 1, 1, 0, &started), 0);
  clock_->Sleep(20);
  EXPECT_EQ(State(), 1);
  model_->SetItem(ncsim::ItemKey{ncsim::kPlcDeviceSection, 0xC12, 1, 0}, ncsim::ItemValue::Integer(3, 1));
  clock_->Sleep(20);
  EXPECT_EQ(State(), 2);
}

}  // namespace
