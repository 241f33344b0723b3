// VLAOPT32's words for the axis, its settings and parameters, on the demo
// machine simulated in the test process: the axis and excitation settings
// and their refusals, the VGN1 upper limit per axis, the margin references,
// the parameter list, the result size, the undo of a start whose reads
// failed part-way, and the checks of the settings at start.

#include <gtest/gtest.h>

#include <string>

#include "atsCommon/atsc_motor.h"
#include "ncsim/nc_codes.h"
#include "vla_params.h"
#include "vla_script_fixture.h"

namespace {

class VlaSettings : public plugintest::VlaScriptFixture {};

struct SettingCase {
  const char* input;
  std::int32_t rc;
  const char* error;
};
const SettingCase kSettingCases[] = {
    {"PI1=$1-X", 0, ""},
    {"PI1=\"$1-X\"&PI2=5&PI3=7&PI4=8", 0, ""},
    {"PI1=\"$1-X\"&PI2=6", 4, "ER2=13"},
    {"PI1=\"$1-X\"&PI2=-1", 4, "ER2=1"},
    {"PI1=\"$1-X\"&PI3=x", 4, "ER3=1"},
    {"PI1=\"$1-X\"&PI3=8", 4, "ER3=13"},
    {"PI1=\"$1-X\"&PI4=9", 4, "ER4=13"},
    {"PI1=\"$1-Q\"", 4, "ER1=1"},
    {"PI1=\"$1-XXXXXXXXXX\"", 4, "ER1=1"},  // 12 characters
    {"", 4, "ER1=1"},
};

TEST_F(VlaSettings, SetVlaSettingChecksEachValue) {
  for (const auto& c : kSettingCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Word("SET_VLA_SETTING", c.input), c.rc);
    EXPECT_STREQ(error_, c.error);
  }
  EXPECT_EQ(Word("SET_VLA_SETTING", nullptr), 4);
}

TEST_F(VlaSettings, SetVlaSettingTakesTheAxisWithLevelOneAndAPeripheralKindByDefault) {
  ASSERT_EQ(Word("SET_VLA_SETTING", "PI1=\"$1-Y\""), 0) << error_;
  // The demo machine's motors are in the motor table.
  EXPECT_EQ(std::string(output_).rfind("PO1=\"", 0), 0u);
  EXPECT_GT(std::strlen(output_), 7u);
  const auto* state = vlaopt::StateOf(file_);
  EXPECT_EQ(state->system, 1);
  EXPECT_EQ(state->axis, 2);
  EXPECT_EQ(state->level, 1);
  EXPECT_EQ(state->synchronous, 0);
  EXPECT_TRUE(vlaopt::Module().run.peripheral);
  EXPECT_EQ(state->idle, 1);
}

TEST_F(VlaSettings, TheUpperLimitIsKeptPerAxisWithinTheMotorsRange) {
  // Without a stored limit: the motor's configured one, 100 by default.
  ASSERT_EQ(Word("GET_VLA_VGN_UPLIMIT", "PI1=\"$1-X\""), 0);
  EXPECT_STREQ(output_, "PO1=100");
  ASSERT_EQ(Word("SET_VLA_VGN_UPLIMIT", "PI1=\"$1-X\"&PI2=600"), 0) << error_;
  EXPECT_STREQ(output_, "PO1=600");
  ASSERT_EQ(Word("GET_VLA_VGN_UPLIMIT", "PI1=$1-X"), 0);
  EXPECT_STREQ(output_, "PO1=600");
  ASSERT_EQ(Word("GET_VLA_VGN_UPLIMIT", "PI1=$1-Y"), 0);
  EXPECT_STREQ(output_, "PO1=100");
  for (const char* bad : {"PI1=$1-X&PI2=601", "PI1=$1-X&PI2=0", "PI1=$1-X&PI2=1.5"}) {
    EXPECT_EQ(Word("SET_VLA_VGN_UPLIMIT", bad), 4) << bad;
    EXPECT_STREQ(error_, "ER2=13") << bad;
  }
  EXPECT_EQ(Word("SET_VLA_VGN_UPLIMIT", "PI1=$1-Q&PI2=100"), 4);
  EXPECT_STREQ(error_, "ER1=10");
  EXPECT_NE(Word("GET_VLA_VGN_UPLIMIT", "PI1=$1-Q"), 0);
  EXPECT_EQ(Word("GET_VLA_VGN_UPLIMIT", "PI1=$1-X"), 0);
  EXPECT_STREQ(output_, "PO1=600");  // a refused limit changes nothing
}

TEST_F(VlaSettings, AConfiguredUpperLimitOutsideTheMotorsRangeIsKeptWithinIt) {
  const std::int32_t kind = vlaopt::MotorTypeOf(file_, 1, 1);
  Settings("[VelocityLoopAdjust]\nVgn1Tuning.Motor" + std::to_string(kind) + ".UpLimit=20000\n");
  std::int32_t lowest = 0, highest = 0;
  ASSERT_EQ(atscGetMotorVgn1Range(kind, &lowest, &highest), 1);
  ASSERT_EQ(Word("GET_VLA_VGN_UPLIMIT", "PI1=$1-X"), 0);
  EXPECT_EQ(Output("PO1="), highest);
  ASSERT_EQ(Word("SET_VLA_VGN_UPLIMIT", "PI1=$1-X"), 0);
  EXPECT_EQ(Output("PO1="), highest);
}

TEST_F(VlaSettings, MarginReferencesAreWholeNumbersAndRefusedDuringARun) {
  ASSERT_EQ(Word("GET_VLA_ADJUST_PARAM"), 0);
  EXPECT_STREQ(output_, "PO1=8&PO2=30");
  EXPECT_EQ(Word("SET_VLA_ADJUST_PARAM", "PI1=12.5&PI2=40"), 4);
  EXPECT_STREQ(error_, "ER1=1");
  EXPECT_EQ(Word("SET_VLA_ADJUST_PARAM", "PI1=51&PI2=40"), 4);
  EXPECT_STREQ(error_, "ER1=13");
  // PI1 stays in force when PI2 is refused.
  EXPECT_EQ(Word("SET_VLA_ADJUST_PARAM", "PI1=12&PI2=181"), 4);
  EXPECT_STREQ(error_, "ER2=13");
  ASSERT_EQ(Word("GET_VLA_ADJUST_PARAM"), 0);
  EXPECT_STREQ(output_, "PO1=12&PO2=30");
  EXPECT_EQ(Word("SET_VLA_ADJUST_PARAM", "PI1=10&PI2=45"), 0);
  ASSERT_EQ(Word("GET_VLA_ADJUST_PARAM"), 0);
  EXPECT_STREQ(output_, "PO1=10&PO2=45");
  EXPECT_EQ(Word("SET_VLA_ADJUST_PARAM", nullptr), 4);
  Start(0, 200);
  EXPECT_EQ(Word("SET_VLA_ADJUST_PARAM", "PI1=10&PI2=45"), 36);
}

TEST_F(VlaSettings, TheParameterListNamesTheSevenParametersOfTheAxis) {
  ASSERT_EQ(Word("SET_VLA_SETTING", "PI1=$1-Y"), 0);
  ASSERT_EQ(Word("GET_VLA_PARAM_LIST"), 0);
  const std::string list = output_;
  EXPECT_EQ(list.rfind("PO1=\"2205/S1/A2,", 0), 0u) << list;
  for (const char* item : {"&PO2=\"2233/S1/A2,", "&PO3=\"2238/S1/A2,", "&PO4=\"2246/S1/A2,", "&PO5=\"2283/S1/A2,",
                           "&PO6=\"2287/S1/A2,", "&PO7=\"2288/S1/A2,"})
    EXPECT_NE(list.find(item), std::string::npos) << item << " in " << list;
  EXPECT_EQ(Word("GET_VLA_PARAM_LIST", nullptr), 0);
  EXPECT_EQ(vlaopt::PluginIoctl(file_, "GET_VLA_PARAM_LIST", nullptr, nullptr, error_), 4);
}

TEST_F(VlaSettings, TheResultSizeBeforeAnyMeasurementIs51WithZero) {
  EXPECT_EQ(Word("GET_VLA_SMPSIZE"), 51);
  EXPECT_STREQ(output_, "PO1=0");
}

// A start whose reads fail part-way keeps what it read; the write-back puts
// back only those values and never zeros for the others.
TEST_F(VlaSettings, AStartWhoseReadsFailPartWayWritesBackOnlyWhatItRead) {
  SetServo("FHz2", 800);
  SetServo("SSF2", 0x0103);
  const std::int32_t vgn1 = Servo("VGN1");
  ASSERT_EQ(Word("SET_VLA_SETTING", "PI1=$1-X&PI3=3"), 0);
  // FHz2 is SV046: item 40.45 of the servo parameters.
  model_->AddFault(ncsim::Fault{atsiftest::kReqGetData, 40, 45, ncsim::FaultMode::kRefuseAlways,
                                ncsim::kDataReadFailed, 0});
  seen_.clear();
  EXPECT_NE(Word("START_VLA"), 0);
  model_->ClearFaults();
  const auto& set = vlaopt::Module().saved_axis;
  EXPECT_TRUE(set.valid);
  EXPECT_EQ(set.read, vlaopt::kReadVgn1 | vlaopt::kReadFrequency0 | vlaopt::kReadSsf2);
  EXPECT_EQ(Servo("FHz2"), 800);
  EXPECT_EQ(Servo("SSF2"), 0x0103);
  EXPECT_EQ(Servo("VGN1"), vgn1);
  ASSERT_EQ(Word("UNDO_VLA_PARAMS"), 0);
  EXPECT_EQ(Servo("FHz2"), 800);
  for (const auto& s : seen_) {
    if (s.code == atsiftest::kReqSetData) {
      EXPECT_NE(s.subsection, 45) << "FHz2 was written";
    }
  }
}

TEST_F(VlaSettings, TheSettingsAreCheckedAtStart) {
  struct Case {
    const char* lines;
    std::int32_t rc;
  };
  const Case cases[] = {
      {"PeakLimit=1\n", 1},
      {"ShallowNochFilterLimit=71\n", 1},
      {"ShallowNochFilterLimit=65\nShallowNochFilterMin=65\n", 1},
      {"NochFilterTableRange=26\n", 1},
      {"Depth=1\n", 1},
      {"Depth=8\n", 1},
      {"Depth=7\nNochFilterTableRange=25\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    Settings(std::string("[VelocityLoopAdjust]\n") + c.lines);
    ASSERT_EQ(vlaopt::PluginClose(file_), 0);
    ASSERT_EQ(vlaopt::PluginInit(file_), 0);
    ASSERT_EQ(Word("SET_VLA_SETTING", "PI1=$1-X"), 0);
    EXPECT_EQ(Word("START_VLA"), c.rc);
    EXPECT_EQ(vlaopt::Module().run.stage, c.rc == 0 ? 3 : 1);
  }
}

// The tandem machine: X2 and Z2 of part system 2 are a synchronous pair,
// on a controller whose software the device does not know (no discovery
// answer gave it a version), so the NC's support of synchronous adjustment
// cannot be confirmed.
class VlaSyncSettings : public plugintest::VlaScriptFixture {
 protected:
  ncsim::MachineDescription Machine() const override { return atsiftest::Machine("zk5-tandem.ini"); }
};

TEST_F(VlaSyncSettings, APairNeedsTheNcsSupportAndListsBothAxes) {
  char version[33] = "unread";
  ASSERT_EQ(dvGetSWVersion(device_, version, 32), 0);
  ASSERT_STREQ(version, "") << "the device took a version from another controller";
  EXPECT_EQ(Word("SET_VLA_SETTING", "PI1=$2-X2"), 4);
  EXPECT_STREQ(error_, "ER1=17");
  auto* state = vlaopt::StateOf(file_);
  EXPECT_EQ(state->system, 1);  // nothing taken from a refused setting
  // The list of a pair, each order of the pair.
  state->system = 2, state->axis = 1, state->partner_system = 2, state->partner_axis = 2;
  for (const std::uint8_t flag : {1, 2}) {
    state->synchronous = flag;
    ASSERT_EQ(Word("GET_VLA_PARAM_LIST"), 0);
    const std::string list = output_;
    const std::string pair = flag == 1 ? "/S2/A1;/S2/A2," : "/S2/A2;/S2/A1,";
    for (const char* number : {"2205", "2233", "2238", "2246", "2283", "2287", "2288"})
      EXPECT_NE(list.find(std::string(number) + pair), std::string::npos) << number << " in " << list;
  }
}

// The notch slots' depth fields: three bits of SSF2 or SSF6, the others kept.
TEST(VlaNotchSlots, TheDepthFieldIsWrittenWithTheOtherBitsKept) {
  EXPECT_EQ(vlaopt::WithDepth(0, 0x0101, 1), 0x0103);
  EXPECT_EQ(vlaopt::WithDepth(1, 0x010F, 7), 0x01EF);
  EXPECT_EQ(vlaopt::WithDepth(2, 0xFFFF, 0), 0xFFF1);
  EXPECT_EQ(vlaopt::WithDepth(3, 0x0000, 3), 0x0060);
  for (int slot = 0; slot < 4; ++slot)
    for (int depth = 0; depth < 8; ++depth)
      EXPECT_EQ(vlaopt::DepthIndexOf(slot, vlaopt::WithDepth(slot, 0x5A5A, depth)), depth) << slot << " " << depth;
}

}  // namespace
