// The sampling triggers on simulated NCs: the caller's kinds set and read
// back (plain on a ZK3 NC, which has no extended triggers, extended on a
// ZK5 NC), the trigger inputs recognised, the check of a request, the
// common-variable check leaving the NC as it was, and a run armed by a
// trigger starting when its condition is met.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "atsif/atsif_sampling.h"
#include "atsif/atsif_trigger.h"
#include "internal.h"
#include "ncsim/motion.h"
#include "sampling_fixture.h"

namespace {

using atsiftest::kSampling;
using atsiftest::Sub;

AtsifSmpTriggerDef Def(std::int32_t number = 0, const char* device = "", const char* axis = "",
                       const char* block = "", std::int16_t value = 0) {
  AtsifSmpTriggerDef d{};
  d.nNumber = number;
  std::strncpy(d.szDevice, device, sizeof d.szDevice - 1);
  std::strncpy(d.szAxisDevice, axis, sizeof d.szAxisDevice - 1);
  std::strncpy(d.szBlock, block, sizeof d.szBlock - 1);
  d.nValue = value;
  return d;
}

// What the NC holds, read through the simulator.
class TriggerNc {
 protected:
  static std::string Text(ncsim::Model& model, std::int32_t subsection) {
    const auto v = model.Item(ncsim::ItemKey{kSampling, subsection, 0, 0});
    return v ? v->text : "<none>";
  }
};

// A ZK5 NC: extended triggers.
class Zk5Trigger : public atsiftest::SamplingFixture, public TriggerNc {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    h_ = OpenPlugin("NCDataSampling");
  }
  AtsifSmpTrigger Read() {
    AtsifSmpTrigger t{};
    EXPECT_EQ(atsifGetSmpTrigger(h_, &t), 0) << kyrtest::ReadText(log_);
    return t;
  }
  ATS_HANDLE h_ = 0;
};

// A ZK3 NC: the plain triggers only.
class Zk3Trigger : public atsiftest::NcFixture, public TriggerNc {
 protected:
  void SetUp() override {
    StartWith(atsiftest::SmallMachine("ZK3", "ZK3-1003K000-D0"), "ZK300");
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    h_ = OpenPlugin("NCDataSampling");
  }
  ATS_HANDLE h_ = 0;
};

struct PlainCase {
  std::int32_t start, end, number;
  const char* text;
  std::int32_t system;
  std::int32_t nc_start, nc_end;  // items 105, 22
  std::uint8_t read_start, read_end;
  std::int16_t read_system;
  const char* start_text;
  const char* end_text;
};
// ZK3 trigger inputs: system 1 "XC12", system 2 "XD52".
const PlainCase kPlainCases[] = {
    {0, 0, 0, nullptr, 2, 2, 2, 0, 0, 2, "XD52", "XD52"},
    {1, 1, 0, nullptr, 1, 0, 0, 1, 1, 0, "", ""},
    {2, 2, 500, nullptr, 1, 1, 1, 2, 2, 0, "500", "500"},
    {3, 3, 0, "X10", 1, 2, 2, 3, 3, 0, "X10", "X10"},
    {2, 1, 501, nullptr, 1, 1, 0, 2, 1, 0, "501", ""},
    // A kind 0 takes the input device for both: it reads back as system 1's.
    {3, 0, 0, "X10", 1, 2, 2, 0, 0, 1, "XC12", "XC12"},
};

TEST_F(Zk3Trigger, PlainKindsSetAndReadBack) {
  for (const auto& c : kPlainCases) {
    SCOPED_TRACE(testing::Message() << c.start << "/" << c.end);
    ASSERT_EQ(atsifSetSmpTrigger(h_, c.start, c.end, c.number, c.text, c.system), 0) << kyrtest::ReadText(log_);
    EXPECT_EQ(ItemValue(kSampling, Sub(105), 0, 0), c.nc_start);
    EXPECT_EQ(ItemValue(kSampling, Sub(22), 0, 0), c.nc_end);
    AtsifSmpTrigger t{};
    ASSERT_EQ(atsifGetSmpTrigger(h_, &t), 0);
    EXPECT_EQ(t.bStartKind, c.read_start);
    EXPECT_EQ(t.bEndKind, c.read_end);
    EXPECT_EQ(t.nSystem, c.read_system);
    EXPECT_STREQ(t.szStart, c.start_text);
    EXPECT_STREQ(t.szEnd, c.end_text);
    EXPECT_EQ(t.nDelay, 0);
    EXPECT_EQ(t.nValue, 0);
  }
}

TEST_F(Zk3Trigger, PlainRequestsRefused) {
  ASSERT_EQ(atsifSetSmpTrigger(h_, 1, 1, 0, nullptr, 1), 0);
  seen_.clear();
  // An unknown kind writes neither kind.
  EXPECT_EQ(atsifSetSmpTrigger(h_, 1, 4, 0, nullptr, 1), 1);
  EXPECT_EQ(atsifSetSmpTrigger(h_, 7, 1, 0, nullptr, 1), 1);
  for (const auto& s : seen_)
    EXPECT_FALSE(s.code == atsiftest::kReqSetData && (s.subsection == Sub(105) || s.subsection == Sub(22)));
  // A number that is no common variable: 12, and the variable is not written.
  model_->SetItem(ncsim::ItemKey{kSampling, 55, 0, 0}, ncsim::ItemValue::Integer(3, 700));
  EXPECT_EQ(atsifSetSmpTrigger(h_, 2, 2, 5, nullptr, 1), 12);
  EXPECT_EQ(ItemValue(kSampling, 55, 0, 0), 700);
  // A device name longer than the NC's text is refused, not cut.
  const std::string longer(40, '1');
  EXPECT_EQ(atsifSetSmpTrigger(h_, 3, 3, 0, ("X" + longer).c_str(), 1), 13);
  EXPECT_EQ(Text(*model_, 56), "");
}

TEST_F(Zk3Trigger, CommonVariableCheckLeavesTheVariable) {
  model_->SetItem(ncsim::ItemKey{kSampling, 55, 0, 0}, ncsim::ItemValue::Integer(3, 700));
  const struct {
    std::int32_t number, accepted;
  } kCases[] = {{500, 1}, {5, 0}, {0, 1}};
  for (const auto& c : kCases) {
    seen_.clear();
    std::int32_t accepted = -1;
    ASSERT_EQ(atsifChkInputCommonNo(h_, c.number, &accepted), 0) << c.number;
    EXPECT_EQ(accepted, c.accepted) << c.number;
    EXPECT_EQ(ItemValue(kSampling, 55, 0, 0), 700) << c.number;
    // The number was really tried on the NC.
    bool tried = false;
    for (const auto& s : seen_) tried |= s.code == atsiftest::kReqSetData && s.subsection == 55 && s.value == c.number;
    EXPECT_TRUE(tried) << c.number;
  }
  std::int32_t accepted = 0;
  EXPECT_EQ(atsifChkInputCommonNo(h_, 500, nullptr), 1);
  EXPECT_EQ(atsifChkInputPLCDev(h_, "X10", &accepted), 2);
  EXPECT_EQ(accepted, 0);
}

struct CheckCase {
  std::int32_t start, end;
  AtsifSmpTriggerDef start_def, end_def;
  std::uint32_t delay;
  std::int32_t value;
  std::int32_t result;
  std::int16_t detail;
};

// Without extended triggers: equal kinds up to 4, nothing of the end.
TEST_F(Zk3Trigger, CheckWithoutExtendedTriggers) {
  const CheckCase kCases[] = {
      {0, 0, Def(), Def(), 0, 0, 0, 0},
      {1, 1, Def(), Def(), 0, 0, 0, 0},
      {2, 2, Def(500), Def(), 0, 0, 0, 0},
      {3, 3, Def(0, "X10"), Def(), 0, 0, 0, 0},
      {4, 4, Def(0, "", "1"), Def(), 0, 0, 0, 0},
      {2, 1, Def(500), Def(), 0, 0, 41, 2},
      {5, 5, Def(0, "", "", "N10"), Def(), 0, 0, 41, 1},
      {6, 6, Def(0, "", "", "", 3), Def(), 0, 0, 41, 1},
      {3, 3, Def(0, "X10"), Def(0, "X11"), 0, 0, 41, 5},
      {3, 3, Def(0, "X10"), Def(), 1, 0, 41, 6},
      {3, 3, Def(0, "X10"), Def(), 0, 1, 41, 7},
      {2, 2, Def(), Def(), 0, 0, 42, 1},
      // ZK3 has trigger devices of axes 1-4 only.
      {4, 4, Def(0, "", "9"), Def(), 0, 0, 11, 3},
      {4, 4, Def(0, "", "1/S9"), Def(), 0, 0, 11, 3},
  };
  for (const auto& c : kCases) {
    std::int16_t detail = -1;
    EXPECT_EQ(atsifCheckSmpTrigger(h_, c.start, c.end, c.start_def, c.end_def, 1, c.delay, c.value, &detail),
              c.result)
        << c.start << "/" << c.end;
    EXPECT_EQ(detail, c.detail) << c.start << "/" << c.end;
  }
}

TEST_F(Zk5Trigger, CheckWithExtendedTriggers) {
  const CheckCase kCases[] = {
      {5, 1, Def(0, "", "", "N10/S2"), Def(), 99999999, 99999999, 0, 0},
      {6, 6, Def(0, "", "", "", 255), Def(0, "", "", "", 1), 0, 0, 0, 0},
      {3, 4, Def(0, "X10"), Def(0, "", "2"), 0, 0, 0, 0},
      {2, 3, Def(500), Def(), 0, 0, 42, 2},
      {5, 1, Def(0, "", "", "N10/S9"), Def(), 0, 0, 11, 3},
      {5, 1, Def(0, "", "", "N10/Sx"), Def(), 0, 0, 11, 3},
      {6, 1, Def(0, "", "", "", 256), Def(), 0, 0, 11, 3},
      {3, 6, Def(0, "X10"), Def(0, "", "", "", -1), 0, 0, 11, 5},
      {3, 5, Def(0, "X10"), Def(0, "", "", "N1/S0"), 0, 0, 11, 5},
      {1, 1, Def(), Def(), 100000000, 0, 11, 6},
      {1, 1, Def(), Def(), 0, -1, 11, 7},
      {1, 1, Def(), Def(), 0, 100000000, 11, 7},
      {7, 1, Def(1), Def(), 0, 0, 41, 1},
  };
  for (const auto& c : kCases) {
    std::int16_t detail = -1;
    EXPECT_EQ(atsifCheckSmpTrigger(h_, c.start, c.end, c.start_def, c.end_def, 1, c.delay, c.value, &detail),
              c.result)
        << c.start << "/" << c.end << " " << c.start_def.szBlock;
    EXPECT_EQ(detail, c.detail) << c.start << "/" << c.end;
  }
}

struct ExtendedCase {
  std::int32_t start, end;
  AtsifSmpTriggerDef start_def, end_def;
  std::int32_t system;
  std::int32_t nc_start, nc_end;  // items 141, 143
  std::uint8_t read_start, read_end;
  std::int16_t read_system;
  const char* start_text;
  const char* end_text;
};
// ZK5 trigger inputs: system 1 "XC12", system 2 "XD52"; axis trigger
// devices: axis x 320 + 2904 (kind 1), + 2905 (kind 2). An axis device
// reads back as the device it names; the other kinds as they were set.
const ExtendedCase kExtendedCases[] = {
    {0, 0, Def(), Def(), 2, 2, 2, 0, 0, 2, "XD52", "XD52"},
    {1, 1, Def(), Def(), 1, 0, 0, 1, 1, 0, "", ""},
    {2, 1, Def(500), Def(), 1, 1, 0, 2, 1, 0, "500", ""},
    {3, 3, Def(0, "X10"), Def(), 1, 2, 2, 3, 3, 0, "X10", "X10"},
    {4, 4, Def(0, "", "1"), Def(0, "", "2/S2"), 1, 2, 2, 3, 3, 0, "XC98", "XDD9"},
    {5, 1, Def(0, "", "", "N100/S2"), Def(), 1, 6, 0, 5, 1, 0, "$2$N100", ""},
    {6, 1, Def(0, "", "", "", 0x2A), Def(), 1, 7, 0, 6, 1, 0, "2A", ""},
    {1, 6, Def(), Def(0, "", "", "", 0xFF), 1, 0, 7, 1, 6, 0, "", "FF"},
};

TEST_F(Zk5Trigger, ExtendedKindsSetAndReadBack) {
  for (const auto& c : kExtendedCases) {
    SCOPED_TRACE(testing::Message() << c.start << "/" << c.end);
    ASSERT_EQ(atsifSetSmpTriggerEx(h_, c.start, c.end, c.start_def, c.end_def, c.system, 12, 34), 0)
        << kyrtest::ReadText(log_);
    EXPECT_EQ(Item(Sub(141)), c.nc_start);
    EXPECT_EQ(Item(Sub(143)), c.nc_end);
    const AtsifSmpTrigger t = Read();
    EXPECT_EQ(t.bStartKind, c.read_start);
    EXPECT_EQ(t.bEndKind, c.read_end);
    EXPECT_EQ(t.nSystem, c.read_system);
    EXPECT_STREQ(t.szStart, c.start_text);
    EXPECT_STREQ(t.szEnd, c.end_text);
    EXPECT_EQ(t.nDelay, 12);
    EXPECT_EQ(t.nValue, 34);
  }
}

// Kinds the engine never writes: the address kinds read back with their
// triple, the NC's kind 5 as an axis device; others are refused.
TEST_F(Zk5Trigger, NcKindsReadBack) {
  for (const auto& [sub, value] : {std::pair{Sub(282), 0x1000103}, {Sub(283), 0xFFFF}, {Sub(284), 0x20}})
    model_->SetItem(ncsim::ItemKey{kSampling, sub, 0, 0}, ncsim::ItemValue::Integer(3, value));
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(141), 0, 0}, ncsim::ItemValue::Integer(3, 4));
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(143), 0, 0}, ncsim::ItemValue::Integer(3, 5));
  AtsifSmpTrigger t = Read();
  EXPECT_EQ(t.bStartKind, 8);
  EXPECT_STREQ(t.szStart, "01000103/0000FFFF/00000020");
  EXPECT_EQ(t.bEndKind, 4);
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(143), 0, 0}, ncsim::ItemValue::Integer(3, 9));
  EXPECT_EQ(atsifGetSmpTrigger(h_, &t), 2);
  EXPECT_EQ(atsifGetSmpTrigger(h_, nullptr), 1);
}

TEST_F(Zk5Trigger, TriggerInputOfSystemTwoReadsAsKindZero) {
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(141), 0, 0}, ncsim::ItemValue::Integer(3, 2));
  model_->SetItem(ncsim::ItemKey{kSampling, 203, 0, 0}, ncsim::ItemValue::Text("XD52", true));
  model_->SetItem(ncsim::ItemKey{kSampling, Sub(143), 0, 0}, ncsim::ItemValue::Integer(3, 2));
  model_->SetItem(ncsim::ItemKey{kSampling, 208, 0, 0}, ncsim::ItemValue::Text("X10", true));
  const AtsifSmpTrigger t = Read();
  EXPECT_EQ(t.bStartKind, 0);
  EXPECT_EQ(t.nSystem, 2);
  EXPECT_STREQ(t.szStart, "XD52");
  EXPECT_EQ(t.bEndKind, 3);
  EXPECT_STREQ(t.szEnd, "X10");
}

// ZK5 writes the common variable as the trigger texts: the check puts them
// back, and never writes item 106 itself.
TEST_F(Zk5Trigger, CommonVariableCheckLeavesTheTriggerTexts) {
  model_->SetItem(ncsim::ItemKey{kSampling, 55, 0, 0}, ncsim::ItemValue::Integer(3, 700));
  model_->SetItem(ncsim::ItemKey{kSampling, 203, 0, 0}, ncsim::ItemValue::Text("XD52", true));
  model_->SetItem(ncsim::ItemKey{kSampling, 208, 0, 0}, ncsim::ItemValue::Text("X10", true));
  std::int32_t accepted = -1;
  ASSERT_EQ(atsifChkInputCommonNo(h_, 500, &accepted), 0);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(Item(55), 700);
  EXPECT_EQ(Text(*model_, 203), "XD52");
  EXPECT_EQ(Text(*model_, 208), "X10");
}

// Armed by a trigger, the run starts only once its condition is met.
TEST_F(Zk5Trigger, ArmedRunStartsWhenTheTriggerFires) {
  struct Case {
    std::int32_t start;
    AtsifSmpTriggerDef def;
    ncsim::ItemKey condition;
    ncsim::ItemValue met;
  };
  const Case kCases[] = {
      {2, Def(500), ncsim::ItemKey{ncsim::kCommonVariableSection, 500, 0, 0}, ncsim::ItemValue::Real(1)},
      {3, Def(0, "X10"), ncsim::ItemKey{ncsim::kPlcDeviceSection, 0x10, 1, 0}, ncsim::ItemValue::Integer(3, 1)},
      {5, Def(0, "", "", "N30/S2"), ncsim::ItemKey{ncsim::kBlockSection, ncsim::run::kBlock, 2, 0},
       ncsim::ItemValue::Integer(3, 30)},
  };
  const ATS_HANDLE lm3 = OpenPlugin("Lostmotion3Adjust");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start);
    ASSERT_EQ(atsifInitSmpTrigger(lm3), 0);
    ASSERT_EQ(atsifSetSmpTriggerEx(lm3, c.start, 1, c.def, Def(), 1, 0, 0), 0) << kyrtest::ReadText(log_);
    ASSERT_EQ(atsifSmpReadyToStart(lm3, 0), 0);
    clock_->Sleep(20);
    std::int32_t state = -1;
    ASSERT_EQ(atsifGetSmpStatus(lm3, &state), 0);
    EXPECT_EQ(state, 1);
    model_->SetItem(c.condition, c.met);
    clock_->Sleep(20);
    ASSERT_EQ(atsifGetSmpStatus(lm3, &state), 0);
    EXPECT_EQ(state, 2);
    model_->SetItem(c.condition, ncsim::ItemValue::Integer(3, 0));
  }
}

}  // namespace
