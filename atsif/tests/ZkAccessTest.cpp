// The ZK families' NC state, signal and axis-text slots against the
// simulated NC, through the call layer's callers: the sampling cycle
// exponent, high-cycle sampling, unit factors, the axis word, the sampling
// set-up clear and manual end, the adjustment G-code, door, alarm and tandem
// signals, the IDX channel value, the ZK5 system groups, spindle flag and
// axis names, the unit texts of sampling channels, the value count of the
// sampling file, the fixed answers of the slots a family lacks and the
// offline table.

#include <cstring>
#include <filesystem>

#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"

namespace {

struct Family {
  const char* family;     // the simulator's family
  const char* type_name;  // the controller type DEVHUB32 knows the device by
  const char* model;      // the model text: characters 4-7 the model code
};

const Family kZk3{"ZK3", "ZK300", "ZK3-1003K000-D0"};
const Family kZk5{"ZK5", "ZK500W", "ZK5-2005K000-D0"};
const Family kZk5y{"ZK5Y", "ZK5VY", "ZK5Y-2061K000-D0"};

// A handle DEVHUB32 does not know.
constexpr ATS_HANDLE kStranger = 0x7FFF0001u;

using Value = ncsim::ItemValue;

class ZkAccess : public atsiftest::NcFixture {
 protected:
  void SetUp() override {}

  void Begin(const Family& f) {
    StartWith(atsiftest::SmallMachine(f.family, f.model), f.type_name);
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    // The PLC signals of all eight part systems the ZK5 family reads; the
    // simulated NC has those of its own two.
    for (std::int32_t i = 1; i <= 8; ++i) {
      Set(53, 12977 + 320 * i, Value::Integer(2, 0));
      Set(53, 2908 + 320 * i, Value::Integer(2, 0));
      Set(53, 2930 + 320 * i, Value::Integer(2, 0));
    }
    seen_.clear();
  }

  void Set(std::int32_t section, std::int32_t subsection, const Value& value, std::int32_t system = 0,
           std::int32_t axis = 0) {
    model_->SetItem(ncsim::ItemKey{section, subsection, system, axis}, value);
  }
  void SetModel(const char* model) { Set(67, 1, Value::Text(model)); }
  void RefuseReads(std::int32_t section, std::int32_t subsection) {
    model_->AddFault(ncsim::Fault{atsiftest::kReqGetData, section, subsection, ncsim::FaultMode::kRefuseAlways,
                                  static_cast<std::int32_t>(0x80000001u), 0});
  }
  bool Asked(std::int32_t section, std::int32_t subsection) const {
    for (const auto& s : seen_)
      if (s.code == atsiftest::kReqGetData && s.section == section && s.subsection == subsection) return true;
    return false;
  }
};

class ZkShared : public ZkAccess, public testing::WithParamInterface<Family> {
 protected:
  void SetUp() override { Begin(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Families, ZkShared, testing::Values(kZk3, kZk5, kZk5y),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.family); });

TEST_F(ZkAccess, TheCycleExponentIsTheNcsOrItsModelsDefault) {
  Begin(kZk3);
  const struct {
    const char* model;
    std::int32_t support;     // item 113
    const char* controller;   // item 119
    bool mode_byte;           // item 102 readable
    std::int32_t result, exponent;
  } kCases[] = {
      {"ZK3-1003K000-D0", 1, "", true, 0, 3},          // the NC's item 97
      {"ZK3-1003K000-D0", 0, "", true, 0, 7},          // no tuning support: the default
      {"ZK3-1009K000-D0", 0, "KVC-30A", true, 0, 7},   // ZK30 without "B"
      {"ZK3-1009K000-D0", 0, "KVC-30B", true, 0, 8},   // ZK30 with "B"
      {"ZK3-1009K000-D0", 0, "KVC-30B", false, 2, -1},
      {"ZK3-1005K000-D0", 0, "", true, 2, -1},         // a model code of no type
  };
  Set(2, 105, Value::Integer(1, 3));
  for (const auto& c : kCases) {
    SetModel(c.model);
    Set(74, 81, Value::Integer(3, c.support));
    Set(68, 3, Value::Text(c.controller));
    model_->ClearFaults();
    if (c.mode_byte) Set(126, 1164, Value::Integer(1, 0));
    else RefuseReads(126, 1164);
    std::int32_t exponent = -1;
    EXPECT_EQ(atsif::CallNcOpGetAtsCycle(device_, &exponent), c.result) << c.model << " " << c.controller;
    EXPECT_EQ(exponent, c.exponent) << c.model << " " << c.controller;
  }
  // A supporting NC whose item 97 does not answer.
  model_->ClearFaults();
  Set(74, 81, Value::Integer(3, 1));
  RefuseReads(2, 105);
  std::int32_t exponent = -1;
  EXPECT_EQ(atsif::CallNcOpGetAtsCycle(device_, &exponent), kAtsifFailed);
}

TEST_P(ZkShared, HighCycleSamplingIsThereWhenItsItemIs) {
  std::int32_t on = -1;
  ASSERT_EQ(atsif::CallNcOpGetHighCycleSmp(device_, &on), 0);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 0), 0);
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 1), kAtsifFailed);

  Set(74, 79, Value::Integer(3, 0));
  ASSERT_EQ(atsif::CallNcOpGetHighCycleSmp(device_, &on), 0);
  EXPECT_EQ(on, 1);
  ASSERT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 1), 0);
  EXPECT_EQ(ItemValue(74, 79, 0, 0), 1);
  ASSERT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 0), 0);
  EXPECT_EQ(ItemValue(74, 79, 0, 0), 0);

  // The NC refuses the switch: 36 in its high-cycle mode; a refused
  // switch-on outside it is a failure, not a success; off stays 0.
  Set(74, 79, Value::Integer(3, 0, false));
  Set(126, 1164, Value::Integer(1, 1));
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 1), 36);
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 0), 0);
  Set(126, 1164, Value::Integer(1, 0));
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 1), kAtsifFailed);
  EXPECT_EQ(ItemValue(74, 79, 0, 0), 0);
}

TEST_P(ZkShared, UnitFactorsComeFromTheFirstUnitLetter) {
  const struct {
    const char* text;
    double factor;
  } kCases[] = {{"A", 2e5}, {"Cmm", 2e7}, {"E", 2e9}, {"H", 2e12}, {"I", 2e6}, {"a", 2e6}, {"", 2e6}};
  for (const auto& c : kCases) {
    Set(126, 7, Value::Text(c.text), 2, 1);
    double factor = 0;
    ASSERT_EQ(atsif::CallNcOpGetUnitCnvParam(device_, 2, 1, 0, &factor), 0) << c.text;
    EXPECT_EQ(factor, c.factor) << c.text;
  }
  // The PLC-axis system has a row of its own; the spindle system none.
  Set(126, 8, Value::Text("B"), 3, 1);
  double factor = 0;
  ASSERT_EQ(atsif::CallNcOpGetUnitCnvParam(device_, 3, 1, 0, &factor), 0);
  EXPECT_EQ(factor, 2e6);
  EXPECT_EQ(atsif::CallNcOpGetUnitCnvParam(device_, 4, 1, 0, &factor), kAtsifFailed);
}

TEST_P(ZkShared, TheAxisWordOfAnAxisAndOfAMissingPlcSystem) {
  // Z2, the first axis of system 2, is serial axis 3.
  Set(59, 209, Value::Integer(2, 1234), 0, 3);
  std::int16_t value = 0;
  ASSERT_EQ(atsif::CallNcOpGetAxisData10(device_, 2, 1, &value), 0);
  EXPECT_EQ(value, 1234);
  atsif::Head().bPlcAvailable = 1;
  EXPECT_EQ(atsif::CallNcOpGetAxisData10(device_, 3, 1, &value), kAtsifFailed);
  EXPECT_EQ(atsif::Head().bPlcAvailable, 0);
}

TEST_P(ZkShared, SetUpClearAndManualEndWriteTheirWords) {
  for (std::int32_t subsection : {4, 5, 50}) Set(74, subsection, Value::Integer(3, 5));
  Set(74, 1, Value::Integer(3, 1));
  ASSERT_EQ(atsif::CallNcOpSmpSetupClear(device_), 0);
  for (std::int32_t subsection : {4, 5, 50}) EXPECT_EQ(ItemValue(74, subsection, 0, 0), 0) << subsection;
  ASSERT_EQ(atsif::CallNcOpSmpManualEnd(device_), 0);
  EXPECT_EQ(ItemValue(74, 1, 0, 0), 9);
  // The first refused write ends the clear.
  Set(74, 4, Value::Integer(3, 5));
  Set(74, 5, Value::Integer(3, 5, false));
  Set(74, 50, Value::Integer(3, 5));
  EXPECT_EQ(atsif::CallNcOpSmpSetupClear(device_), kAtsifFailed);
  EXPECT_EQ(ItemValue(74, 4, 0, 0), 0);
  EXPECT_EQ(ItemValue(74, 50, 0, 0), 5);
  Set(74, 1, Value::Integer(3, 1, false));
  EXPECT_EQ(atsif::CallNcOpSmpManualEnd(device_), kAtsifFailed);
}

// ZK3 and ZK5Y write the IDX value to the channel's item 17 (ZK5 sets an
// IDX channel up with its sampling set-up).
class IdxFamilies : public ZkShared {};
INSTANTIATE_TEST_SUITE_P(Families, IdxFamilies, testing::Values(kZk3, kZk5y),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.family); });

TEST_P(IdxFamilies, TheIdxValueGoesToItsChannel) {
  Set(74, 22, Value::Integer(3, 0));
  ASSERT_EQ(atsif::CallNcOpSetChIdx(device_, 0x1234, 0, 0, 2), 0);
  EXPECT_EQ(ItemValue(74, 22, 0, 0), 0x1234);
  EXPECT_EQ(atsif::CallNcOpSetChIdx(0, 0x1234, 0, 0, 2), kAtsifNull);
}

TEST_F(ZkAccess, DoorAlarmAndTandemOfZk3) {
  Begin(kZk3);
  std::int32_t open = -1;
  ASSERT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), 0);
  EXPECT_EQ(open, 0);
  Set(53, 12977 + 320 * 8, Value::Integer(2, 1));  // system 8: not one of the four
  ASSERT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), 0);
  EXPECT_EQ(open, 0);
  Set(53, 12977 + 320 * 4, Value::Integer(2, 1));
  ASSERT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), 0);
  EXPECT_EQ(open, 1);
  Set(53, 12977 + 320 * 4, Value::Integer(2, 0));
  Set(53, 11896, Value::Integer(2, 1));
  ASSERT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), 0);
  EXPECT_EQ(open, 1);
  RefuseReads(53, 11896);
  EXPECT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), kAtsifFailed);
  model_->ClearFaults();

  std::int16_t state = -1;
  Set(53, 2930 + 320 * 2, Value::Integer(2, 1));
  ASSERT_EQ(atsif::CallNcOpGetNcAlarmState(device_, 2, &state), 0);
  EXPECT_EQ(state, 2);
  Set(53, 2908 + 320 * 2, Value::Integer(2, 1));
  ASSERT_EQ(atsif::CallNcOpGetNcAlarmState(device_, 2, &state), 0);
  EXPECT_EQ(state, 1);
  ASSERT_EQ(atsif::CallNcOpGetNcAlarmState(device_, 1, &state), 0);
  EXPECT_EQ(state, 0);
  // System 6 has no signal address on ZK3: the NC's refusal is passed on.
  EXPECT_NE(atsif::CallNcOpGetNcAlarmState(device_, 6, &state), 0);

  // System 2's tandem word: axes 1 and 3.
  Set(55, 102589 + 200, Value::Integer(3, 0b101));
  std::int32_t tandem = -1;
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 2, 1, 3, &tandem), 0);
  EXPECT_EQ(tandem, 1);
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 2, 1, 2, &tandem), 0);
  EXPECT_EQ(tandem, 0);
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 2, 0, 3, &tandem), 0);
  EXPECT_EQ(tandem, 0);
  const std::size_t lines = ErrorCheckLines().size();
  EXPECT_EQ(atsif::CallNcOpGetTandemInfo(device_, 2, 1, 3, nullptr), kAtsifNull);
  EXPECT_EQ(ErrorCheckLines().size(), lines + 1);
}

TEST_F(ZkAccess, Zk5ReadsTheSignalsOfEightSystems) {
  Begin(kZk5);
  Set(53, 12977 + 320 * 8, Value::Integer(2, 1));
  std::int32_t open = -1;
  ASSERT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), 0);
  EXPECT_EQ(open, 1);
  Set(53, 2930 + 320 * 6, Value::Integer(2, 1));
  std::int16_t state = -1;
  ASSERT_EQ(atsif::CallNcOpGetNcAlarmState(device_, 6, &state), 0);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(atsif::CallNcOpGetNcAlarmState(device_, 9, &state), kAtsifFailed);
  // The tandem pair as on ZK3.
  Set(55, 102589, Value::Integer(3, 0b11));
  std::int32_t tandem = -1;
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 1, 1, 2, &tandem), 0);
  EXPECT_EQ(tandem, 1);
}

TEST_F(ZkAccess, Zk5yHasNoDoorOrAlarmAndTestsTandemByOneAxis) {
  Begin(kZk5y);
  Set(53, 11896, Value::Integer(2, 1));
  Set(53, 2908 + 320, Value::Integer(2, 1));
  std::int32_t open = -1;
  ASSERT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), 0);
  EXPECT_EQ(open, 0);
  std::int16_t state = -1;
  ASSERT_EQ(atsif::CallNcOpGetNcAlarmState(device_, 1, &state), 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(seen_.size(), 0u);
  // One word for the NC: bit 2 is serial axis 3, Z2 of system 2.
  Set(55, 110301, Value::Integer(3, 0b100));
  std::int32_t tandem = -1;
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 2, 1, 2, &tandem), 0);
  EXPECT_EQ(tandem, 1);
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 1, 1, 1, &tandem), 0);
  EXPECT_EQ(tandem, 0);
  EXPECT_EQ(atsif::CallNcOpGetTandemInfo(device_, 2, 1, 2, nullptr), kAtsifNull);
}

// Item 87 (the command type) and bit 0 of item 137 at offset 2.
struct GcodeCase {
  std::int32_t type, bit, flag;
  std::int32_t result;
  const char* code;
};

void CheckAdjustGCodes(ncsim::Model& model, ATS_HANDLE device, const std::vector<GcodeCase>& cases) {
  for (const auto& c : cases) {
    model.SetItem(ncsim::ItemKey{126, 20, 0, 0}, Value::Integer(1, c.type));
    model.SetItem(ncsim::ItemKey{126, 402, 0, 0}, Value::Integer(3, 2 + c.bit));
    char code[16] = "x";
    EXPECT_EQ(atsif::CallNcOpGetAdjustGCode(device, c.flag, code), c.result)
        << "type " << c.type << " bit " << c.bit << " flag " << c.flag;
    if (c.result == 0) {
      EXPECT_STREQ(code, c.code) << "type " << c.type << " bit " << c.bit << " flag " << c.flag;
    }
  }
}

TEST_F(ZkAccess, Zk3AdjustmentGcodes) {
  Begin(kZk3);
  CheckAdjustGCodes(*model_, device_,
                    {{3, 1, 0, 0, ""}, {9, 1, 1, 0, ""}, {3, 0, 0, 0, "G64"}, {4, 0, 1, 0, "G64"},
                     {2, 1, 0, 0, "G08P1"}, {1, 1, 1, 0, "G08P0"}, {2, 0, 0, 0, "G61.1"}, {0, 0, 1, 0, "G64"}});
}

TEST_F(ZkAccess, Zk5AdjustmentGcodesAndTheTypeWithoutARule) {
  Begin(kZk5);
  CheckAdjustGCodes(*model_, device_,
                    {{2, 1, 0, 0, "G08P1"}, {-1, 1, 1, 0, "G08P0"}, {3, 1, 0, 0, ""}, {8, 1, 1, 0, ""},
                     {11, 1, 0, 0, ""}, {9, 1, 0, 52, ""}, {12, 1, 0, 52, ""}});
  // With bit 0 clear the command type is not asked.
  model_->SetItem(ncsim::ItemKey{126, 402, 0, 0}, Value::Integer(3, 0));
  seen_.clear();
  char code[16] = {};
  ASSERT_EQ(atsif::CallNcOpGetAdjustGCode(device_, 0, code), 0);
  EXPECT_STREQ(code, "G61.1");
  ASSERT_EQ(atsif::CallNcOpGetAdjustGCode(device_, 1, code), 0);
  EXPECT_STREQ(code, "G64");
  EXPECT_FALSE(Asked(126, 20));
}

TEST_F(ZkAccess, Zk5yAdjustmentGcodeReportsTheMissingRuleAsAFailure) {
  Begin(kZk5y);
  CheckAdjustGCodes(*model_, device_, {{1, 1, 0, 0, "G08P1"}, {9, 1, 0, kAtsifFailed, ""}});
}

TEST_F(ZkAccess, Zk5SystemGroups) {
  Begin(kZk5);
  const struct {
    const char* model;
    std::int32_t own1, own2;  // item 272 of systems 1 and 2
    std::int32_t first_count, second_count;  // items 273, 274
    std::int32_t result, in1, in2, count;
  } kCases[] = {
      {"ZK5-2005K000-D0", 1, 0, 0, 0, 0, 1, 0, 1},
      {"ZK5-2005K000-D0", 0, 0, 0, 1, 0, 0, 1, 1},   // system 2, one of the last 1
      {"ZK5-2005K000-D0", 0, 0, 0, 0, 0, 0, 0, 0},
      {"ZK5-2005K000-D0", 1, 0, 0, 1, 45, 0, 0, 0},  // groups 1 and 2
      {"ZK5-2005K000-D0", 0, 1, 0, 1, 45, 0, 0, 0},  // system 2 in both
      {"ZK5-2008K000-D0", 0, 0, 2, 0, 0, 1, 1, 2},   // type 16: the last 2 systems
      {"ZK5-2008K000-D0", 1, 1, 1, 0, 0, 0, 1, 1},   // type 16 does not look at item 272
  };
  for (const auto& c : kCases) {
    SetModel(c.model);
    Set(126, 12049, Value::Integer(1, c.own1), 1);
    Set(126, 12049, Value::Integer(1, c.own2), 2);
    Set(126, 1483, Value::Integer(1, c.first_count));
    Set(126, 1474, Value::Integer(1, c.second_count));
    std::int32_t in1 = -1, in2 = -1, count = -1;
    EXPECT_EQ(atsif::CallNcOpIsSystemInGroup(device_, 1, &in1), c.result) << c.model << " " << c.own1 << c.own2;
    EXPECT_EQ(atsif::CallNcOpIsSystemInGroup(device_, 2, &in2), c.result);
    EXPECT_EQ(atsif::CallNcOpCountSystemsInGroup(device_, &count), c.result);
    if (c.result == 0) {
      EXPECT_EQ(in1, c.in1) << c.model << " " << c.own1 << c.own2 << c.first_count << c.second_count;
      EXPECT_EQ(in2, c.in2) << c.model << " " << c.own1 << c.own2 << c.first_count << c.second_count;
      EXPECT_EQ(count, c.count) << c.model << " " << c.own1 << c.own2 << c.first_count << c.second_count;
    }
  }
  std::int32_t flag = -1;
  ASSERT_EQ(atsif::CallNcOpIsSystemInGroup(device_, 3, &flag), 0);
  EXPECT_EQ(flag, 0);
}

TEST_F(ZkAccess, Zk5SpindleFlagAndAxisNamesWithTheirSuffix) {
  Begin(kZk5);
  Set(97, 3139, Value::Integer(1, 1), 0, 1);
  Set(97, 3139, Value::Integer(1, 2), 0, 2);
  EXPECT_EQ(atsif::CallNcOpGetSpFlag(device_, 1), 1);
  EXPECT_EQ(atsif::CallNcOpGetSpFlag(device_, 2), 0);
  EXPECT_EQ(atsif::CallNcOpGetSpFlag(device_, 5), 0);  // not answered

  // The axis names of Y, as the NC information exports read them: with the
  // part systems' catalogue variant.
  atsif::SetVariant(device_, 0);
  Set(127, 1, Value::Text("Y"), 1, 2);
  Set(127, 3, Value::Text("V"), 1, 2);
  Set(127, 1601, Value::Text("Bx"), 1, 2);
  const struct {
    const char* switch_text;  // item 281
    std::int32_t kind;
    std::int32_t result;
    const char* name;
  } kCases[] = {
      {"1", 107, 1, "YB"}, {"101", 108, 1, "VB"}, {"10", 107, 1, "Y"}, {"", 107, 1, "Y"},
      {"12", 107, 1, "Y"}, {"1", 109, 0, "-"},
  };
  for (const auto& c : kCases) {
    Set(126, 401, Value::Text(c.switch_text));
    char name[32] = "-";
    EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(device_, c.kind, 1, 2, name), c.result) << c.switch_text;
    EXPECT_STREQ(name, c.name) << c.switch_text << " " << c.kind;
  }
  // A name that fills its 32 bytes takes no suffix; an empty name none at
  // all; a name the NC does not give answers 0.
  Set(126, 401, Value::Text("1"));
  const std::string full(31, 'N');
  Set(127, 1, Value::Text(full), 1, 1);
  char name[32] = {};
  ASSERT_EQ(atsif::CallNcOpGetSvInfoItem(device_, 107, 1, 1, name), 1);
  EXPECT_EQ(std::string(name), full);
  Set(127, 1, Value::Text(""), 1, 1);
  ASSERT_EQ(atsif::CallNcOpGetSvInfoItem(device_, 107, 1, 1, name), 1);
  EXPECT_STREQ(name, "");
  RefuseReads(127, 1);
  EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(device_, 107, 1, 1, name), 0);
  EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(device_, 107, 1, 1, nullptr), 0);
}

TEST_P(ZkShared, TheUnitTextOfASamplingChannel) {
  // Channel 2: item 291 on ZK3, item 149 on ZK5; ZK5Y has no unit texts.
  Set(74, 62 + 1, Value::Text("C3"));
  Set(74, 581 + 1, Value::Text("S"));
  char text[32] = "junk";
  ASSERT_EQ(atsif::CallNcOpGetAxisText(device_, 2, text), 0);
  const std::string family = GetParam().family;
  EXPECT_STREQ(text, family == "ZK3" ? "C3" : family == "ZK5" ? "S" : "");
  EXPECT_EQ(atsif::CallNcOpGetAxisText(0, 2, text), kAtsifNull);
  if (family != "ZK5Y") {
    EXPECT_EQ(atsif::CallNcOpGetAxisText(device_, 2, nullptr), kAtsifNull);
  }
}

TEST_P(ZkShared, FixedAnswersAndTheSlotsAFamilyLacks) {
  const std::string family = GetParam().family;
  const bool zk5 = family == "ZK5", zk5y = family == "ZK5Y";
  EXPECT_EQ(atsif::CallNcOpChkSmpFile(device_), zk5y ? 0 : 1);
  EXPECT_EQ(atsif::CallNcOpGetSmpHeaderFlag(device_), zk5 ? 1 : 0);
  if (!zk5) {
    std::int32_t flag = -1, count = -1;
    EXPECT_EQ(atsif::CallNcOpIsSystemInGroup(device_, 1, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(atsif::CallNcOpCountSystemsInGroup(device_, &count), 0);
    EXPECT_EQ(count, 0);
    Set(97, 3139, Value::Integer(1, 1), 0, 1);
    EXPECT_EQ(atsif::CallNcOpGetSpFlag(device_, 1), 0);
    char name[32] = "-";
    EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(device_, 107, 1, 1, name), 0);
    if (zk5y) {
      EXPECT_EQ(atsif::CallNcOpCountSmpRecords(device_, &count), 0);
      EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(seen_.size(), 0u);  // an empty slot asks nothing
  }
  // Null handles.
  std::int32_t flag = 0;
  char text[32] = {};
  EXPECT_EQ(atsif::CallNcOpChkSmpFile(0), kAtsifNull);
  EXPECT_EQ(atsif::CallNcOpGetSmpHeaderFlag(0), 0);
  EXPECT_EQ(atsif::CallNcOpIsSystemInGroup(0, 1, &flag), kAtsifNull);
  EXPECT_EQ(atsif::CallNcOpCountSystemsInGroup(0, &flag), kAtsifNull);
  EXPECT_EQ(atsif::CallNcOpGetSpFlag(0, 1), 0);
  EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(0, 107, 1, 1, text), 0);
  EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(device_, 107, 1, 1, nullptr), 0);
  // A handle DEVHUB32 refuses: each caller's device-error answer.
  EXPECT_EQ(atsif::CallNcOpChkSmpFile(kStranger), 0);
  EXPECT_EQ(atsif::CallNcOpGetSmpHeaderFlag(kStranger), 0);
  EXPECT_EQ(atsif::CallNcOpIsSystemInGroup(kStranger, 1, &flag), kAtsifFailed);
  EXPECT_EQ(atsif::CallNcOpCountSystemsInGroup(kStranger, &flag), kAtsifFailed);
  EXPECT_EQ(atsif::CallNcOpGetSpFlag(kStranger, 1), 0);
  EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(kStranger, 107, 1, 1, text), kAtsifFailed);
  EXPECT_EQ(atsif::CallNcOpGetAxisText(kStranger, 1, text), kAtsifFailed);
  EXPECT_EQ(atsif::CallNcOpGetAtsCycle(kStranger, &flag), kAtsifFailed);
  EXPECT_EQ(atsif::CallNcOpGetAdjustGCode(kStranger, 0, text), kAtsifBadHandle);
}

// Slot 68 on ZK3: the values of the first line of the sampling text file,
// which is closed again (the NC gets its sampling request, item 23, back)
// whether the line reads or not.
TEST_F(ZkAccess, Zk3CountsTheValuesOfTheSamplingFilesFirstLine) {
  Begin(kZk3);
  const auto csv = dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.CSV";
  const struct {
    const char* text;  // null: no file
    std::int32_t result, count;
  } kFiles[] = {
      {nullptr, 47, 0}, {"12,-3,+4\r\n5,6,7\n", 0, 3}, {"9\n1,2\n", 0, 1}, {"", 0, 0},
      {"1,x,3\n", kAtsifSmpFileBad, 0}, {"1,-\n", kAtsifSmpFileBad, 0},
  };
  for (const auto& c : kFiles) {
    const std::string name = c.text != nullptr ? c.text : "(no file)";
    std::filesystem::remove(csv);
    if (c.text != nullptr) kyrtest::WriteText(csv, c.text);
    Set(74, 60, Value::Integer(3, 3));
    std::int32_t count = -1;
    EXPECT_EQ(atsif::CallNcOpCountSmpRecords(device_, &count), c.result) << name;
    EXPECT_EQ(count, c.count) << name;
    EXPECT_EQ(ItemValue(74, 60, 0, 0), 3) << name;
  }
  std::int32_t count = -1;
  EXPECT_EQ(atsif::CallNcOpCountSmpRecords(device_, nullptr), kAtsifSmpFileBad);
  EXPECT_EQ(atsif::CallNcOpCountSmpRecords(0, &count), kAtsifNull);
  EXPECT_EQ(atsif::CallNcOpCountSmpRecords(kStranger, &count), kAtsifFailed);
}

TEST_F(ZkAccess, TheOfflineTableAnswers44OrItsEmptySlots) {
  Begin(kZk5);
  const ATS_HANDLE offline = OpenOffline("offline zk5");
  std::int32_t value = -1;
  std::int16_t word = -1;
  double factor = 0;
  char text[32] = "junk";
  EXPECT_EQ(atsif::CallNcOpGetAtsCycle(offline, &value), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpGetHighCycleSmp(offline, &value), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(offline, 1), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpGetUnitCnvParam(offline, 1, 1, 0, &factor), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpGetAxisData10(offline, 1, 1, &word), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpSmpSetupClear(offline), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpGetAdjustGCode(offline, 0, text), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpSmpManualEnd(offline), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpGetDoorOpenState(offline, &value), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpGetNcAlarmState(offline, 1, &word), kAtsifOffline);
  EXPECT_EQ(atsif::CallNcOpGetTandemInfo(offline, 1, 1, 2, &value), kAtsifOffline);
  // Slots 57-73 are empty offline.
  EXPECT_EQ(atsif::CallNcOpIsSystemInGroup(offline, 1, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(atsif::CallNcOpCountSystemsInGroup(offline, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(atsif::CallNcOpGetSpFlag(offline, 1), 0);
  EXPECT_EQ(atsif::CallNcOpGetSvInfoItem(offline, 107, 1, 1, text), 0);
  EXPECT_EQ(atsif::CallNcOpSetChIdx(offline, 1, 0, 0, 0), 0);
  EXPECT_EQ(atsif::CallNcOpChkSmpFile(offline), 0);
  EXPECT_EQ(atsif::CallNcOpGetSmpHeaderFlag(offline), 0);
  EXPECT_EQ(atsif::CallNcOpGetAxisText(offline, 1, text), 0);
  EXPECT_STREQ(text, "");
  value = -1;
  EXPECT_EQ(atsif::CallNcOpCountSmpRecords(offline, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(seen_.size(), 0u);
}

}  // namespace
