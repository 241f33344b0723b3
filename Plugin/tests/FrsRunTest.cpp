// FRSOPT32, our frequency-response plug-in, as the control library loads
// it, on the demo machine simulated in the test process: the shake setting
// in the forms the core interface sends and reads, a whole measurement of
// X polled to its end and its result text, a stop, a close during a
// measurement, and refused words that leave the servo parameters alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif_adjust.h"
#include "atsif/atsif_sampling.h"
#include "plugin_test_support.h"

namespace {

const char* const kFour[] = {"FFC", "PGN1", "PGN2", "SHGC"};

class FrsRun : public plugintest::PluginRunFixture {
 protected:
  FrsRun() : PluginRunFixture("FreqRsps") {}
  void SetUp() override {
    OpenDemo();
    if (HasFatalFailure()) return;
    file_ = Open();
    ASSERT_NE(file_, 0u);
  }
  std::vector<std::int32_t> Four() {
    std::vector<std::int32_t> v;
    for (const char* name : kFour) {
      std::int32_t x = -1;
      EXPECT_EQ(atsifGetSVParam(file_, 1, 1, name, &x), 0);
      v.push_back(x);
    }
    return v;
  }
  // Polls to stage 5 or a nonzero code; an excitation armed for the
  // operator's cycle start gets it.
  std::int32_t PollToEnd() {
    for (int i = 0; i < 4000; ++i) {
      const std::int32_t rc = Word("GET_FRS_STATUS");
      if (rc != 0) return rc;
      if (Output("PO2=") == 5) return 0;
      std::int32_t status = 0;
      if (atsifGetSmpStatus(file_, &status) == 0 && status == 1) atsifCycleStart(file_);
    }
    return -1;
  }
  std::string ReadAll() {
    std::string text;
    for (;;) {
      char buffer[1000];
      std::int32_t count = -1;
      EXPECT_EQ(atpnReadFile(file_, buffer, sizeof buffer, &count), 1);
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
  }

  kyrtest::ScopedEnv program_dir_{"KYR_PROGRAM_DIR"};
};

TEST_F(FrsRun, TheShakeSettingInTheCoreInterfacesForms) {
  // Three values; an axis without a setting has level 1 and amplitude 0.
  ASSERT_EQ(Word("GET_FRS_SETTING", "PI1=\"$1-X\""), 0) << error_;
  EXPECT_STREQ(output_, "PO1=\"$1-X\"&PO2=1&PO3=0");
  ASSERT_EQ(Word("SET_FRS_SETTING", "PI1=\"$1-X\"&PI2=2&PI3=-1"), 0) << error_;
  ASSERT_EQ(Word("GET_FRS_SETTING", "PI1=\"$1-X\""), 0);
  EXPECT_STREQ(output_, "PO1=\"$1-X\"&PO2=2&PO3=0");
  ASSERT_EQ(Word("SET_FRS_SETTING", "PI1=\"$1-X\"&PI2=2&PI3=80"), 0) << error_;
  ASSERT_EQ(Word("GET_FRS_SETTING", "PI1=\"$1-X\""), 0);
  EXPECT_STREQ(output_, "PO1=\"$1-X\"&PO2=2&PO3=80");
  ASSERT_EQ(Word("GET_FRS_SETTING", "PI1=\"$1-Y\""), 0);
  EXPECT_STREQ(output_, "PO1=\"$1-Y\"&PO2=1&PO3=0");
  const struct {
    const char* input;
    const char* error;
  } refused[] = {
      {"PI1=\"$1-X\"&PI2=4&PI3=0", "ER2=13"},   {"PI1=\"$1-X\"&PI2=1&PI3=151", "ER3=13"},
      {"PI1=\"$1-X\"&PI2=1&PI3=-2", "ER3=1"},   {"PI1=\"$1-X\"&PI2=a", "ER2=1"},
      {"PI1=\"$1-Q\"&PI2=1&PI3=0", "ER1=1"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(Word("SET_FRS_SETTING", r.input), 4) << r.input;
    EXPECT_STREQ(error_, r.error) << r.input;
  }
  ASSERT_EQ(Word("GET_FRS_SETTING", "PI1=\"$1-X\""), 0);
  EXPECT_STREQ(output_, "PO1=\"$1-X\"&PO2=2&PO3=80");  // refusals change nothing
  ASSERT_EQ(Word("GET_FRS_STATUS"), 0);
  EXPECT_STREQ(output_, "PO1=0&PO2=0");
  EXPECT_EQ(Word("GET_SMP_SIZE"), 51);
  EXPECT_STREQ(output_, "PO1=0");
}

TEST_F(FrsRun, AMeasurementOfXPolledToItsEndGivesTheResultText) {
  const auto before = Four();
  ASSERT_EQ(Word("SET_FRS_SETTING", "PI1=\"$1-X\"&PI2=1&PI3=-1"), 0) << error_;
  ASSERT_EQ(Word("START_FRS"), 0) << kyrtest::ReadText(log_);
  std::vector<long> stages;
  std::int32_t rc = -1;
  for (int i = 0; i < 4000; ++i) {
    rc = Word("GET_FRS_STATUS");
    if (rc != 0) break;
    if (stages.empty() || stages.back() != Output("PO2=")) stages.push_back(Output("PO2="));
    if (Output("PO2=") == 5) break;
    std::int32_t status = 0;
    if (atsifGetSmpStatus(file_, &status) == 0 && status == 1) atsifCycleStart(file_);
  }
  ASSERT_EQ(rc, 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(stages, (std::vector<long>{1, 2, 3, 5}));
  EXPECT_EQ(Output("PO1="), 100);
  EXPECT_EQ(Four(), before);
  ASSERT_EQ(Word("GET_SMP_SIZE"), 0);
  const long size = Output("PO1=");
  const std::string text = ReadAll();
  EXPECT_EQ(static_cast<long>(text.size()), size);
  const std::size_t second = text.find('\n') + 1;
  EXPECT_EQ(text.substr(second, 23), "Axis : $1-X;VGN1 : 150;") << text.substr(0, 300);
}

TEST_F(FrsRun, StopAndCloseDuringAMeasurementPutTheServoParametersBack) {
  const auto before = Four();
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "stop");
    ASSERT_EQ(Word("SET_FRS_SETTING", "PI1=\"$1-X\"&PI2=1&PI3=-1"), 0);
    ASSERT_EQ(Word("START_FRS"), 0);
    for (int i = 0; i < 4000 && Output("PO2=") != 2; ++i) {
      ASSERT_EQ(Word("GET_FRS_STATUS"), 0) << kyrtest::ReadText(log_);
      std::int32_t status = 0;
      if (atsifGetSmpStatus(file_, &status) == 0 && status == 1) atsifCycleStart(file_);
    }
    ASSERT_EQ(Output("PO2="), 2);  // phase 1: FFC, PGN1, PGN2 and SHGC lowered
    EXPECT_NE(Four(), before);
    if (close) {
      ASSERT_EQ(atpnCloseFile(file_), 0);
      file_ = Open();
      ASSERT_NE(file_, 0u);
    } else {
      ASSERT_EQ(Word("STOP_FRS"), 0);
      ASSERT_EQ(Word("GET_FRS_STATUS"), 0);
      EXPECT_STREQ(output_, "PO1=0&PO2=0");
    }
    EXPECT_EQ(Four(), before);
    std::int32_t status = -1;
    ASSERT_EQ(atsifGetSmpStatus(file_, &status), 0);
    EXPECT_NE(status, 2);  // no sampling left running
  }
}

TEST_F(FrsRun, AStartThatIsRefusedLeavesNothingChanged) {
  const auto before = Four();
  ASSERT_EQ(Word("SET_FRS_SETTING", "PI1=\"$1-X\"&PI2=1&PI3=0"), 0);
  ASSERT_EQ(Word("START_FRS"), 0);
  EXPECT_EQ(Word("START_FRS"), 36);  // one at a time
  EXPECT_EQ(Word("SET_FRS_SETTING", "PI1=\"$1-X\"&PI2=1&PI3=0"), 36);
  ASSERT_EQ(Word("STOP_FRS"), 0);
  EXPECT_EQ(Four(), before);
}

}  // namespace
