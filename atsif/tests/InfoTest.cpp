// What the NC is made of and in what state it is, on the layout machine:
// part systems of X, Y, C (C the C axis of spindle S2) and X2, Z2, the PLC
// axis P1 and the spindles S1, S2 (systems 3 and 4).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"

namespace {

using atsiftest::NcFixture;
using ncsim::ItemKey;


// Exercises the library's query calls against a simulated NC: a test overwrites single model
// items, calls an atsif function on device_, and compares the return code and the outputs. An item
// is found by section, subsection, system and axis, and a changed item takes effect in the next
// call without a new initialisation. The queries rely on atsifNcInit having succeeded, so the
// fixtures run it before a test goes on. Two further fixtures load the layout on other families,
// and the last one builds a small machine and calls the channel decoder beneath the public
// functions.
class Info : public NcFixture {
 protected:
  void SetUp() override {
    Start("layout-zk5.ini");
    // A fatal failure here makes googletest skip the test body, so no query runs on a device that
    // was not initialised; the log text is added to show the cause.
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
  }
  void Put(std::int32_t section, std::int32_t subsection, std::int32_t system, std::int32_t axis, ncsim::ItemValue v) {
    model_->SetItem(ItemKey{section, subsection, system, axis}, std::move(v));
  }
  // Folds the return code into the text, so that one comparison covers both: a refused query reads
  // "rc " and its number instead of a drive text.
  std::string SvText(std::int32_t system, std::int32_t axis, std::int32_t kind) {
    char text[32] = {};
    const std::int32_t rc = atsifGetSVInfo(device_, system, axis, kind, text, kAtsifOutText);
    return rc == 0 ? text : "rc " + std::to_string(rc);
  }
  std::string DisplayName(std::int32_t system, std::int32_t axis) {
    char name[32] = {};
    const std::int32_t rc = atsifGetDispAxNameFromSysAx(device_, system, axis, name);
    return rc == 0 ? name : "rc " + std::to_string(rc);
  }
  // Both outputs start at -1, which is no valid system or axis, so a lookup that reports success
  // without writing them fails the comparison.
  std::pair<std::int32_t, std::int32_t> Find(const char* name, std::int32_t* rc) {
    std::int32_t s = -1, a = -1;
    *rc = atsifGetSysAxFromDispAxName(device_, name, &s, &a);
    return {s, a};
  }
};

// All-serial numbers run through the systems in order and count C as well: three axes in system 1
// make X2 3 + 1 = 4, two in system 2 make P1 5 + 1 = 6, and S2 is 6 + 2 = 8.
TEST_F(Info, AxisNumbersOfTheLayout) {
  const struct {
    std::int32_t system, axis, all_serial;
  } kAllSerial[] = {{2, 1, 4}, {3, 1, 6}, {4, 2, 8}};
  for (const auto& c : kAllSerial) {
    std::int32_t n = 0;
    ASSERT_EQ(atsifCnvSysAxToAllSrlAx(device_, c.system, c.axis, &n), 0);
    EXPECT_EQ(n, c.all_serial) << c.system << "/" << c.axis;
  }
  const struct {
    // Numbers outside the layout's 1 to 8 still return 0: number 0 answers 1/1, and 9, one past
    // S2, answers 5/3. The return code alone therefore does not tell a caller that the number was
    // out of range.
    std::int32_t all_serial, system, axis;
  } kSysAx[] = {{5, 2, 2}, {9, 5, 3}, {0, 1, 1}, {6, 3, 1}};
  for (const auto& c : kSysAx) {
    std::int32_t s = 0, a = 0;
    ASSERT_EQ(atsifCnvAllSrlAxToSysAx(device_, c.all_serial, &s, &a), 0);
    EXPECT_EQ(std::make_pair(s, a), std::make_pair(c.system, c.axis)) << c.all_serial;
  }
  // C, the third axis of system 1, has no serial number.
  std::int32_t n = 0, s = 0, a = 0;
  // X and Y take the serial numbers 1 and 2, so serial 3 is already X2. Its all-serial number is
  // 4, because that numbering does count C.
  ASSERT_EQ(atsifCnvSrlAxToAllSrlAx(device_, 3, &n), 0);
  EXPECT_EQ(n, 4);
  ASSERT_EQ(atsifCnvSrlAxToSysAx(device_, 3, &s, &a), 0);
  EXPECT_EQ(std::make_pair(s, a), std::make_pair(2, 1));
  EXPECT_EQ(atsifCnvSysAxToAllSrlAx(device_, 1, 1, nullptr), kAtsifNull);
}

// The pair is both input and output: C goes in as 1/3 and comes back as S2, 4/2. For an axis that
// is not a spindle C axis the call answers 1 and leaves the pair alone, so a caller can go on with
// it.
TEST_F(Info, ASpindleCAxisBecomesItsSpindle) {
  std::int32_t s = 1, a = 3;
  ASSERT_EQ(atsifCnvSPCNoToSPNo(device_, &s, &a), 0);
  EXPECT_EQ(std::make_pair(s, a), std::make_pair(4, 2));
  s = 1, a = 1;
  EXPECT_EQ(atsifCnvSPCNoToSPNo(device_, &s, &a), 1);
  EXPECT_EQ(std::make_pair(s, a), std::make_pair(1, 1));
  EXPECT_EQ(atsifIsSPCAxis(device_, 1, 3), 1);
  EXPECT_EQ(atsifIsSPCAxis(device_, 1, 1), 0);
  // An axis and a spindle that both lack a connection number are no pair.
  Put(127, 10, 1, 2, ncsim::ItemValue::Text("", true));
  // Y gets the flag of a spindle C axis while its own connection text and that of spindle 1 are
  // both empty. A plain comparison of the two texts would match here, so the empty text has to be
  // ruled out separately.
  Put(127, 9, 1, 2, ncsim::ItemValue::Text("1", true));
  Put(97, 31, 0, 1, ncsim::ItemValue::Text("", true));
  EXPECT_EQ(atsifIsSPCAxis(device_, 1, 2), 0);
  s = 1, a = 2;
  // Y is flagged but finds no spindle, which the conversion reports as kAtsifFailed; s and a are
  // not checked after it.
  EXPECT_EQ(atsifCnvSPCNoToSPNo(device_, &s, &a), kAtsifFailed);
}

// The same layout on the three ZK families: the spindle C axis is found
// through each family's rows (on ZK5Y through its own flag item).
class LayoutFamilies : public NcFixture, public testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  // The parameter's first half is the layout file and its second the NC type that Start is given.
  void SetUp() override {
    Start(GetParam().first, GetParam().second);
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
  }
};

TEST_P(LayoutFamilies, NumbersNamesAndTheSpindleCAxis) {
  std::int32_t n = 0, s = 0, a = 0;
  ASSERT_EQ(atsifCnvSrlAxToAllSrlAx(device_, 3, &n), 0);
  EXPECT_EQ(n, 4);
  s = 1, a = 3;
  ASSERT_EQ(atsifCnvSPCNoToSPNo(device_, &s, &a), 0);
  EXPECT_EQ(std::make_pair(s, a), std::make_pair(4, 2));
  char name[32] = {};
  ASSERT_EQ(atsifGetDispAxNameFromSysAx(device_, 1, 3, name), 0);
  EXPECT_STREQ(name, "C-S2");
  // The axis is shown as "C-S2", yet the form with system and axis name finds it too. s and a
  // still hold 4/2 from the conversion above, so 1/3 can only come from this call.
  ASSERT_EQ(atsifGetSysAxFromDispAxName(device_, "$1-C", &s, &a), 0);
  EXPECT_EQ(std::make_pair(s, a), std::make_pair(1, 3));
  // Z2 names X2 as its partner.
  std::int32_t kind = -1;
  // Kind 1 marks the axis that names a partner and kind 2 the axis that is named. The text is the
  // partner's display name in both directions.
  ASSERT_EQ(atsifGetTandemInfo(device_, 2, 2, &kind, name), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_STREQ(name, "$2-X2");
  ASSERT_EQ(atsifGetTandemInfo(device_, 2, 1, &kind, name), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_STREQ(name, "$2-Z2");
}

// Layout file and NC type belong together, so another family needs a matching pair of both.
INSTANTIATE_TEST_SUITE_P(Zk, LayoutFamilies,
                         testing::Values(std::pair{"layout-zk3.ini", "ZK300"}, std::pair{"layout-zk5.ini", "ZK500W"},
                                         std::pair{"layout-zk5y.ini", "ZK5VY"}));

// On ZK5Y an axis whose flag item 268 reads "1" is driven as a spindle: its
// drive texts are the spindle's.
class Zk5yLayout : public NcFixture {
 protected:
  void SetUp() override {
    Start("layout-zk5y.ini", "ZK5VY");
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
  }
};

TEST_F(Zk5yLayout, AnAxisDrivenAsASpindleHasTheSpindlesDriveTexts) {
  char text[32] = {};
  ASSERT_EQ(atsifGetSVInfo(device_, 1, 3, 101, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "KVS-37A");
  // The flag has to equal "1" as a whole. "10" begins with it and the empty text lacks it, and
  // both bring back the axis's own drive text. The change shows at once, without a new
  // atsifNcInit.
  for (const char* flag : {"10", ""}) {
    model_->SetItem(ItemKey{127, 9, 1, 3}, ncsim::ItemValue::Text(flag, true));
    ASSERT_EQ(atsifGetSVInfo(device_, 1, 3, 101, text, kAtsifOutText), 0);
    EXPECT_STREQ(text, "KVD-10A") << flag;
  }
}

TEST_F(Info, DisplayNamesBothWays) {
  EXPECT_EQ(DisplayName(3, 1), "PLC1");
  EXPECT_EQ(DisplayName(4, 2), "S2");
  EXPECT_EQ(DisplayName(1, 1), "$1-X");
  EXPECT_EQ(DisplayName(2, 2), "$2-Z2");
  // System 5 does not exist in this layout, and its refusal comes through the helper as text.
  EXPECT_EQ(DisplayName(5, 1), "rc 11");
  Put(127, 23, 1, 1, ncsim::ItemValue::Text("  XA ", true));
  // A name stored in the NC replaces the one built from system and axis, and its outer blanks are
  // dropped. The table below relies on this item still being set.
  EXPECT_EQ(DisplayName(1, 1), "XA");
  // X is now shown as "XA" but is still found as "$1-X", and a bare "S" means the first spindle.
  // The refusals differ: "X 1" gives 1, while a name that fits no axis, such as "$1-Q" or the
  // empty one, gives 2.
  const struct {
    const char* name;
    std::int32_t rc, system, axis;
  } kCases[] = {
      {"S", 0, 4, 1},     {"S2", 0, 4, 2},   {"PLC1", 0, 3, 1}, {"$2-Z2", 0, 2, 2}, {"XA", 0, 1, 1},
      {"$1-X", 0, 1, 1},  {"X 1", 1, -1, -1}, {"$1-Q", 2, -1, -1}, {"", 2, -1, -1},
  };
  for (const auto& c : kCases) {
    std::int32_t rc = -1;
    const auto [s, a] = Find(c.name, &rc);
    EXPECT_EQ(rc, c.rc) << c.name;
    // The -1 entries of the refused names are fillers; the outputs count only when the call
    // succeeds.
    if (c.rc == 0) {
      EXPECT_EQ(std::make_pair(s, a), std::make_pair(c.system, c.axis)) << c.name;
    }
  }
}

TEST_F(Info, TheTargetIsKeptAsSystemAndAllSerialAxis) {
  // The system is kept as given, but the axis is converted: Y stays 2, while X2, axis 1 of system
  // 2, becomes 3 + 1 = 4.
  const struct {
    std::int32_t system, axis, target_axis;
  } kCases[] = {{1, 2, 2}, {2, 1, 4}};
  for (const auto& c : kCases) {
    ASSERT_EQ(atsifSetTargetSysAx(device_, &c.system, &c.axis), 0);
    const atsif::HandleData* data = atsif::DataOf(device_);
    EXPECT_EQ(data->nTargetSystem, c.system);
    EXPECT_EQ(data->nTargetAxis, c.target_axis);
  }
  // The operation check word of a target on the spindle system is system 1's.
  Put(74, 75, 1, 0, ncsim::ItemValue::Integer(3, 0x5A));
  // The word was stored under system 1 only, so 0x5A can come back only if the query does not use
  // the target's own system 4.
  const std::int32_t spindle_system = 4, spindle = 1;
  ASSERT_EQ(atsifSetTargetSysAx(device_, &spindle_system, &spindle), 0);
  std::int32_t word = 0;
  ASSERT_EQ(atsifGetATOPCheck(device_, &word), 0);
  EXPECT_EQ(word, 0x5A);
}

TEST_F(Info, NcInformationKinds) {
  std::int32_t v = 0;
  ASSERT_EQ(atsifGetNcInfo(device_, 0, 1, &v, kAtsifOutLong), 0);
  EXPECT_EQ(v, 4);
  ASSERT_EQ(atsifGetNcInfo(device_, 0, 2, &v, kAtsifOutLong), 0);
  EXPECT_EQ(v, 2);
  char text[32] = {};
  ASSERT_EQ(atsifGetNcInfo(device_, 0, 3, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "KV5-000777");
  // The model class of the NC's command type.
  const struct {
    char type;
    std::int32_t model;
  } kModels[] = {{2, 0}, {5, 1}, {11, 1}, {12, -1}, {19, 0}, {-1, -1}};
  for (const auto& c : kModels) {
    Put(126, 20, 0, 0, ncsim::ItemValue::Integer(1, c.type));
    ASSERT_EQ(atsifGetNcInfo(device_, 0, 10, &v, kAtsifOutLong), 0);
    EXPECT_EQ(v, c.model) << static_cast<int>(c.type);
  }
  // An unmatched type also leaves a log entry with its number.
  EXPECT_NE(kyrtest::ReadText(log_).find("atscmGetModel CMDTYPE:12"), std::string::npos);
  // An unknown kind and an unknown second argument share one return code, so the code does not
  // tell which of them was wrong.
  EXPECT_EQ(atsifGetNcInfo(device_, 0, 14, &v, kAtsifOutLong), kAtsifBadSysAx);
  EXPECT_EQ(atsifGetNcInfo(device_, 5, 1, &v, kAtsifOutLong), kAtsifBadSysAx);
}

TEST_F(Info, ServoInformationAndItsOutputForms) {
  EXPECT_EQ(SvText(1, 2, 3), "3");
  EXPECT_EQ(SvText(1, 2, 2), "2");  // C is a spindle C axis
  EXPECT_EQ(SvText(1, 1, 101), "KVD-20A");
  EXPECT_EQ(SvText(1, 1, 7), "0");
  // An empty drive version reads "-", as its first byte alone in form 0.
  Put(59, 41, 0, 1, ncsim::ItemValue::Text("", true));
  EXPECT_EQ(SvText(1, 1, 105), "-");
  // The second byte starts as 'y' to show how far the call writes: the character form must fill
  // one byte only, since a caller may pass a single char.
  char one[2] = {'x', 'y'};
  ASSERT_EQ(atsifGetSVInfo(device_, 1, 1, 105, one, kAtsifOutChar), 0);
  EXPECT_EQ(one[0], '-');
  EXPECT_EQ(one[1], 'y');  // no terminator
  // Form 4 trims the outer blanks only.
  Put(59, 39, 0, 1, ncsim::ItemValue::Text("  KVM two  ", true));
  EXPECT_EQ(SvText(1, 1, 103), "KVM two");
  // One stored text serves several output forms: "123" gives '1' as a character and 123 as a
  // number.
  Put(59, 39, 0, 2, ncsim::ItemValue::Text("123", true));
  ASSERT_EQ(atsifGetSVInfo(device_, 1, 2, 103, one, kAtsifOutChar), 0);
  EXPECT_EQ(one[0], '1');
  std::int32_t v = 0;
  ASSERT_EQ(atsifGetSVInfo(device_, 1, 2, 103, &v, kAtsifOutLong), 0);
  EXPECT_EQ(v, 123);
  // Clearing the list leaves only the requests of the next call. The output form is judged after
  // the value is fetched, so even the unknown form 9 costs a request.
  seen_.clear();
  EXPECT_EQ(atsifGetSVInfo(device_, 1, 2, 103, &v, 9), kAtsifBadSysAx);
  EXPECT_GT(Count(atsiftest::kReqGetData), 0u);  // the NC was read
  // Axis 4 does not exist in a system of three axes, and kind 111 is not served; both answer the
  // same code.
  EXPECT_EQ(atsifGetSVInfo(device_, 1, 4, 103, &v, kAtsifOutLong), kAtsifBadSysAx);
  EXPECT_EQ(atsifGetSVInfo(device_, 1, 1, 111, &v, kAtsifOutLong), kAtsifBadSysAx);
}

TEST_F(Info, SpindleAndPlcAxisInformation) {
  std::int32_t v = 0;
  // Number 0 with kind 0 asks for the count. It gives two spindles here and one PLC axis further
  // down, and the first number beyond each count, 3 and 2, is refused.
  ASSERT_EQ(atsifGetSPInfo(device_, 0, 0, &v, kAtsifOutLong), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(atsifGetSPInfo(device_, 3, 0, &v, kAtsifOutLong), kAtsifBadSysAx);
  char text[32] = {};
  ASSERT_EQ(atsifGetSPInfo(device_, 2, 3, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "KVS-37A");
  ASSERT_EQ(atsifGetSPInfo(device_, 2, 1, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "KVS-C0220");
  ASSERT_EQ(atsifGetSPInfo(device_, 1, 7, &v, kAtsifOutLong), 0);
  EXPECT_EQ(v, 4);
  ASSERT_EQ(atsifGetPLCInfo(device_, 1, 1, &v, kAtsifOutLong), 0);
  EXPECT_EQ(v, 3);
  ASSERT_EQ(atsifGetPLCInfo(device_, 0, 0, &v, kAtsifOutLong), 0);
  EXPECT_EQ(v, 1);
  // The PLC axis uses the servo kind number: 101 gives its drive text, as it does for X in the
  // servo test.
  ASSERT_EQ(atsifGetPLCInfo(device_, 1, 101, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "KVD-05A");
  EXPECT_EQ(atsifGetPLCInfo(device_, 2, 101, text, kAtsifOutText), kAtsifBadSysAx);
}

TEST_F(Info, DirectionOfRotationAndTapping) {
  Put(127, 21, 1, 1, ncsim::ItemValue::Integer(3, 1));
  Put(127, 21, 1, 2, ncsim::ItemValue::Integer(3, 0));
  EXPECT_EQ(atsifIsCCWSetting(device_, 1, 1), 1);
  EXPECT_EQ(atsifIsCCWSetting(device_, 1, 2), 0);
  // The two axis numbers belong to the same system. X is set to 1 and Y to 0, so they differ; Y
  // and C agree, with C left as the layout has it.
  EXPECT_EQ(atsifIsEqualCCW(device_, 1, 1, 2), 0);
  EXPECT_EQ(atsifIsEqualCCW(device_, 1, 2, 3), 1);
  // A spindle has no such setting, so the answer 0 must come without any read request to the NC.
  seen_.clear();
  EXPECT_EQ(atsifIsCCWSetting(device_, 4, 1), 0);
  EXPECT_EQ(Count(atsiftest::kReqGetData), 0u);
  // Bit 5 of the base-2 text of NC parameter 1281.
  const struct {
    // "100000" is 32, which is bit 5, and "10000" is 16. "102" is not base 2 and must count as
    // off: read as decimal it would be 64 + 32 + 4 + 2 and have bit 5 on.
    const char* text;
    std::int32_t on;
  } kTaps[] = {{"100000", 1}, {"10000", 0}, {"102", 0}, {"", 0}};
  for (const auto& c : kTaps) {
    Put(1000, 1281, 0, 0, ncsim::ItemValue::Text(c.text, true));
    EXPECT_EQ(atsifIsHighSyncTap(device_), c.on) << c.text;
  }
  std::int32_t answer = -1;
  Put(97, 33, 0, 2, ncsim::ItemValue::Integer(1, 0x0C));
  ASSERT_EQ(atsifCorrectHSyncTap(device_, 2, &answer), 0);
  EXPECT_EQ(answer, 1);
  // 0x0C and 0x05 share bit 2, so that bit alone does not make the answer 1. The variable still
  // holds 1 from the first call, so the 0 must be written.
  Put(97, 33, 0, 2, ncsim::ItemValue::Integer(1, 0x05));
  ASSERT_EQ(atsifCorrectHSyncTap(device_, 2, &answer), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(atsifCorrectHSyncTap(device_, 3, &answer), kAtsifBadSysAx);
}

TEST_F(Info, TandemPairs) {
  // X2 (all-serial 4) names Z2 (5) as its partner; the NC's bit word of
  // system 2 confirms the pair.
  Put(127, 20, 2, 1, ncsim::ItemValue::Integer(3, 5));
  // The layout lets Z2 name X2, so that entry is cleared to leave X2 as the only axis naming a
  // partner.
  Put(127, 20, 2, 2, ncsim::ItemValue::Integer(3, 0));
  // The word of system 2 lies 200 past 102589. Value 0b11 confirms the pair and 0b01 does not, so
  // bit 1, for the second axis, has to be on too.
  const std::int32_t word_offset = 102589 + 200;
  Put(55, word_offset, 0, 0, ncsim::ItemValue::Integer(3, 0b11));
  std::int32_t kind = -1;
  char name[32] = "untouched";
  ASSERT_EQ(atsifGetTandemInfo(device_, 2, 1, &kind, name), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_STREQ(name, "$2-Z2");
  ASSERT_EQ(atsifGetTandemInfo(device_, 2, 2, &kind, name), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_STREQ(name, "$2-X2");
  // Servo kind 4 gives the partner's all-serial number, 5 for Z2, and "0" once the pair no longer
  // holds.
  EXPECT_EQ(SvText(2, 1, 4), "5");
  // Not confirmed by the NC: no pair, an empty name.
  Put(55, word_offset, 0, 0, ncsim::ItemValue::Integer(3, 0b01));
  ASSERT_EQ(atsifGetTandemInfo(device_, 2, 1, &kind, name), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(SvText(2, 1, 4), "0");
  // An axis in no pair leaves the name as it was.
  std::strcpy(name, "untouched");
  // The kind is written even here, so a caller has to look at it before using the name, whose
  // buffer may still hold older text.
  ASSERT_EQ(atsifGetTandemInfo(device_, 1, 1, &kind, name), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_STREQ(name, "untouched");
  // A partner beyond the NC's axes is no partner.
  Put(127, 20, 2, 1, ncsim::ItemValue::Integer(3, 40));
  ASSERT_EQ(atsifGetTandemInfo(device_, 2, 1, &kind, name), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(SvText(2, 1, 4), "0");
  EXPECT_EQ(atsifGetTandemInfo(device_, 3, 1, &kind, name), kAtsifNull);
}

TEST_F(Info, ModeConditionAndReadyTexts) {
  // Mode 3 (MDI) answers 0x103 on the ZK families.
  Put(74, 81, 0, 0, ncsim::ItemValue::Integer(3, 0));
  Put(35, 11, 1, 0, ncsim::ItemValue::Integer(2, 3));
  // Room for three characters and the terminator. Shorter modes are padded, so mode 4 reads "PC "
  // and a comparison with "PC" would fail.
  char text[4] = {};
  ASSERT_EQ(atsifGetNcOpMode(device_, 1, text), 0);
  EXPECT_STREQ(text, "MDI");
  std::int32_t mode = 0;
  ASSERT_EQ(atsifChkTuningExecReady(device_, 1, &mode), 0);
  EXPECT_EQ(mode, 0x103);
  Put(35, 11, 1, 0, ncsim::ItemValue::Integer(2, 4));
  ASSERT_EQ(atsifGetNcOpMode(device_, 1, text), 0);
  EXPECT_STREQ(text, "PC ");
  Put(35, 10, 1, 0, ncsim::ItemValue::Text("RDY", true));
  ASSERT_EQ(atsifGetNcOpCondition(device_, 1, text), 0);
  EXPECT_STREQ(text, "RDY");
  // System 0 has a condition item of its own, separate from the one set for system 1 above.
  Put(35, 10, 0, 0, ncsim::ItemValue::Text("RST", true));
  ASSERT_EQ(atsifGetNcOpCondition(device_, 0, text), 0);
  EXPECT_STREQ(text, "RST");
  EXPECT_EQ(atsifGetNcOpCondition(device_, 5, text), kAtsifBadSysAx);
  // The support word's bits 0-15 only.
  Put(74, 81, 0, 0, ncsim::ItemValue::Integer(3, 0x10001));
  // 0x10001 has bits 0 and 16 on. Bit 0 counts, while function 16 answers 0 although its bit is
  // set.
  EXPECT_EQ(atsifIsNCSprtATSFunc(device_, 0), 1);
  EXPECT_EQ(atsifIsNCSprtATSFunc(device_, 16), 0);
}

TEST_F(Info, SupportKindsAndSwitches) {
  std::int16_t answer = -1;
  ASSERT_EQ(atsifGetSupportStatus(device_, 3, &answer), 0);
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(atsifGetSupportStatus(device_, 4, &answer), 0);
  EXPECT_EQ(answer, 1);
  for (const std::int32_t kind : {8, 9}) {  // NC data sampling, the compensation switch
    answer = -1;
    ASSERT_EQ(atsifGetSupportStatus(device_, kind, &answer), 0);
    EXPECT_EQ(answer, 1) << kind;
  }
  // A refused kind still writes its output: answer held 1 from the loop and must now be 0.
  EXPECT_EQ(atsifGetSupportStatus(device_, 10, &answer), kAtsifBadSysAx);
  EXPECT_EQ(answer, 0);
  char code[16] = {};
  seen_.clear();
  // The refusal comes before any read request, as the empty count shows.
  EXPECT_EQ(atsifGetAdjustGCode(device_, 2, code), kAtsifNull);
  EXPECT_EQ(Count(atsiftest::kReqGetData), 0u);
  EXPECT_EQ(atsifIsNCSupportSP(device_), 0);
  // The two-port setting answers 0 once and switches itself on.
  EXPECT_EQ(atsifIsTwoPortSetting(device_), 0);
  // Asking has a lasting effect: the first call stores the switch in the ini file, and the next
  // call then answers 1.
  EXPECT_NE(kyrtest::ReadText(atsif::MakeIniPath(3)).find("Enable2Port=1"), std::string::npos);
  EXPECT_EQ(atsifIsTwoPortSetting(device_), 1);
  // The ROZ cycle code of the NC's exponent (item 97 while the NC takes
  // tuning requests); an offline device has no cycle of its own.
  Put(74, 81, 0, 0, ncsim::ItemValue::Integer(3, 1));
  // The code is the exponent less 2, so 3 gives 1 and 8 gives 6. Exponent 2 does not follow this
  // and falls back to 5, the same answer an offline device gets.
  const struct {
    char exponent;
    std::int32_t code;
  } kCycles[] = {{3, 1}, {4, 2}, {6, 4}, {7, 5}, {8, 6}, {2, 5}};
  for (const auto& c : kCycles) {
    Put(2, 105, 0, 0, ncsim::ItemValue::Integer(1, c.exponent));
    EXPECT_EQ(atsifGetAtsCycle(device_), c.code) << static_cast<int>(c.exponent);
  }
  EXPECT_EQ(atsifGetAtsCycle(OpenOffline("offline")), 5);
}

}  // namespace

// The set-up of a sampling channel as the NC keeps it, decoded.
class ChannelDecode : public NcFixture {
 protected:
  // Replaces the base set-up and starts nothing, since the family differs by test; a test has to
  // call Begin before it touches the model or the device.
  void SetUp() override {}
  void Begin(const char* family, const char* model, const char* type) {
    StartWith(atsiftest::SmallMachine(family, model), type);
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    // Sets the NC to two sampling channels, which is why channel 3 decodes as empty below.
    model_->SetItem(ItemKey{74, 3, 0, 0}, ncsim::ItemValue::Integer(3, 2));
  }
  // The items of one kind lie side by side, one for each channel: subsection 341 and channel 2
  // give item 342.
  void Text(std::int32_t subsection, std::int32_t channel, const char* text) {
    model_->SetItem(ItemKey{74, subsection + channel - 1, 0, 0}, ncsim::ItemValue::Text(text, true));
  }
  std::int32_t Decode(std::int32_t channel, atsif::SmpChannelRecord* record) {
    // Fills the record with a non-zero pattern, so the zeros and empty texts a test expects must
    // have been written by the decoder.
    std::memset(record, 0x55, sizeof *record);
    return atsif::CallNcOpGetSmpData(device_, channel, record);
  }
};

TEST_F(ChannelDecode, Zk3TextsOfDevicesAndCodes) {
  Begin("ZK3", "ZK3-1003K000-D0", "ZK300");
  model_->SetItem(ItemKey{127, 1, 2, 1}, ncsim::ItemValue::Text("Z2", true));
  // A device text gives its kind by its suffix: none is 73, ",S" is 74 and ",D" is 75. A text that
  // names no source fails with 2, while an empty one is a valid unused channel and returns 0 with
  // kind 0.
  const struct {
    const char* text;
    std::int32_t rc, kind;
    const char* name;
    const char* record_text;
  } kCases[] = {
      {"/X1F,S", 0, 74, "X1F", ""},
      {"/D100,D", 0, 75, "D100", ""},
      {"/M12", 0, 73, "M12", ""},
      {"80001234", 0, 91, "", "80001234"},  // a code the NC describes itself
      {"0301", 0, 1, "$2-Z2", ""},          // signal 0x01 of serial axis 3 (Z2 of system 2)
      {"1000000", 2, 0, "", ""},            // neither an axis nor a spindle
      {"", 0, 0, "", ""},
  };
  for (const auto& c : kCases) {
    Text(20, 1, c.text);
    atsif::SmpChannelRecord r{};
    EXPECT_EQ(Decode(1, &r), c.rc) << c.text;
    EXPECT_EQ(r.nKind, c.kind) << c.text;
    EXPECT_STREQ(r.szName, c.name) << c.text;
    EXPECT_STREQ(r.szText, c.record_text) << c.text;
  }
  atsif::SmpChannelRecord r{};
  EXPECT_EQ(Decode(3, &r), 0);  // beyond the NC's two channels: empty
  EXPECT_EQ(r.nKind, 0);
  // A channel number of 9 is refused outright, unlike 3, which is merely not in use.
  EXPECT_EQ(Decode(9, &r), kAtsifNull);
  EXPECT_EQ(atsif::CallNcOpGetSmpData(device_, 1, nullptr), kAtsifNull);
}

TEST_F(ChannelDecode, Zk5KindNumbers) {
  Begin("ZK5", "ZK5-2005K000-D0", "ZK500W");
  // On ZK5 a number in items 301 onwards says how the channel's other items are to be read; texts
  // start at 341 and names at 381.
  auto kind = [&](std::int32_t channel, std::int64_t n) {
    model_->SetItem(ItemKey{74, 301 + channel - 1, 0, 0}, ncsim::ItemValue::Integer(1, n));
  };
  model_->SetItem(ItemKey{127, 1, 1, 2}, ncsim::ItemValue::Text("Y", true));
  kind(1, 1), Text(341, 1, "01"), Text(381, 1, "$1-Y");
  kind(2, 3), Text(341, 2, "D200");
  model_->SetItem(ItemKey{74, 421 + 1, 0, 0}, ncsim::ItemValue::Integer(1, 4));
  model_->SetItem(ItemKey{74, 501 + 1, 0, 0}, ncsim::ItemValue::Integer(3, 0));
  atsif::SmpChannelRecord r{};
  ASSERT_EQ(Decode(1, &r), 0);
  EXPECT_EQ(r.nKind, 1);
  EXPECT_STREQ(r.szName, "$1-Y");
  ASSERT_EQ(Decode(2, &r), 0);
  EXPECT_EQ(r.nKind, 75);
  EXPECT_STREQ(r.szName, "D200");
  // Number 6 keeps the code as text in szText and takes the name from item 382, where number 1
  // turned its text "01" into the kind.
  kind(2, 6), Text(341, 2, "2ABC"), Text(381, 2, "$1-Y");
  ASSERT_EQ(Decode(2, &r), 0);
  EXPECT_EQ(r.nKind, 95);
  EXPECT_STREQ(r.szText, "2ABC");
  EXPECT_STREQ(r.szName, "$1-Y");
  // Items 342 and 382 still hold their texts, but number 0 alone makes the channel empty.
  kind(2, 0);
  ASSERT_EQ(Decode(2, &r), 0);
  EXPECT_EQ(r.nKind, 0);
}
