// The item catalogue's rows, how the ZK access layer addresses an item, the
// ZK5Y substitutions and the shared internal operations.

#include <cstring>
#include <string>

#include "atsif_data.h"
#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"

namespace {

using namespace atsiftest;
using atsif::CatalogueRow;
using atsif::ItemRow;

// One expected row. The members run item, variant, column, while CatalogueRow takes the variant
// first. Both are 32-bit integers, so the compiler would not catch a swap.
struct RowCase {
  std::int32_t item, variant, column;
  ItemRow row;
};
// Each entry reads item, variant, column, then section, base, type and axis kind. Variants can
// differ in either address part: item 80 in column 0 keeps section 200 and moves its base from 199
// to 2199 and 1199, while in column 1 it keeps base 22199 and moves its section from 27 to 38 and
// 26. A row of four zeros, as for item 133, stands for no item.
const RowCase kRows[] = {
    {7, 0, 0, {59, 38, 16, 1}},     {7, 1, 0, {60, 38, 16, 0}},     {7, 2, 0, {63, 27, 16, 0}},
    {7, 0, 1, {27, 20200, 16, 1}},  {7, 1, 1, {38, 20200, 16, 0}},  {7, 2, 1, {26, 20200, 16, 0}},
    {80, 0, 0, {200, 199, 3, 0}},   {80, 1, 0, {200, 2199, 3, 0}},  {80, 2, 0, {200, 1199, 3, 0}},
    {80, 0, 1, {27, 22199, 3, 0}},  {80, 1, 1, {38, 22199, 3, 0}},  {80, 2, 1, {26, 22199, 3, 0}},
    {271, 0, 0, {37, 2, 3, 0}},     {271, 2, 0, {37, 2, 3, 0}},     {271, 0, 1, {0, 0, 0, 0}},
    {0, 1, 0, {1, 2, 3, 0}},        {1, 0, 0, {2, 1, 3, 0}},        {3, 0, 0, {2, 5, 3, 0}},
    {91, 2, 0, {2, 4, 3, 0}},       {11, 0, 0, {67, 1, 16, 0}},     {54, 1, 0, {130, 9, 16, 0}},
    {124, 2, 0, {97, 31, 16, 0}},   {124, 0, 1, {2, 41021, 3, 0}},  {133, 0, 0, {0, 0, 0, 0}},
    {86, 0, 0, {200, 221, 2, 1}},   {88, 0, 1, {1, 41076, 1, 0}},
    {84, 0, 0, {200, 212, 3, 0}},   {84, 1, 0, {200, 2212, 3, 0}},  {84, 2, 0, {200, 1212, 3, 0}},
    {81, 0, 1, {27, 22200, 3, 0}},  {81, 1, 1, {38, 22200, 3, 0}},  {81, 2, 1, {26, 22200, 3, 0}},
};

TEST(Catalogue, Rows) {
  for (const RowCase& c : kRows) {
    // The entry {7, 1, 0} is looked up as CatalogueRow(1, 7, 0).
    const ItemRow& r = CatalogueRow(c.variant, c.item, c.column);
    EXPECT_EQ(r.section, c.row.section) << c.item << "/" << c.variant << "/" << c.column;
    EXPECT_EQ(r.base, c.row.base) << c.item << "/" << c.variant << "/" << c.column;
    EXPECT_EQ(r.type, c.row.type) << c.item << "/" << c.variant << "/" << c.column;
    EXPECT_EQ(r.axis_kind, c.row.axis_kind) << c.item << "/" << c.variant << "/" << c.column;
  }
}

class Access : public NcFixture {
 protected:
  // Reads one item as text through the access layer. The text comes back whatever the result code,
  // so a test that cares about failure must pass rc.
  std::string Text(std::int32_t item, std::int32_t system, std::int32_t axis, std::int32_t* rc = nullptr) {
    // One byte more than the 32 the record offers, and zeroed, so a text that fills the record
    // still ends in a zero.
    char text[33] = {};
    atsif::NcTextRecord record{32, text};
    const std::int32_t r = atsif::CallNcOpGetData(device_, item, 0, 1, system, axis, &record);
    if (rc != nullptr) *rc = r;
    return text;
  }
};

TEST_F(Access, AnItemTheFamilyLacksIsRefusedWithoutTheNc) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  // Drops the requests recorded during set-up, so that an empty list afterwards speaks for the one
  // call under test.
  seen_.clear();
  std::int32_t value = 0;
  EXPECT_EQ(atsif::atszk3GetData(device_, 133, 0, 1, 0, 0, &value), kAtsifNoSuchItem);
  EXPECT_TRUE(seen_.empty());
  EXPECT_NE(kyrtest::ReadText(log_).find("= kvoGetData(0, System:0, Axis:0, Sect:0, SSect:0, GetData:)"),
            std::string::npos);
}

TEST_F(Access, ASerialAxisItemGoesOutAsTheSerialAxis) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  atsif::SetVariantForSystem(device_, 2);
  seen_.clear();
  std::int32_t rc = -1;
  // Only the result code and the recorded request matter here; the text is dropped.
  Text(7, 2, 1, &rc);
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].address, 0x01000000u);  // system 0
  // Bit n - 1 stands for serial axis n. Axis 1 of system 2 comes after the three axes of system 1,
  // which makes it 4 and the mask 0x8.
  EXPECT_EQ(seen_[0].mask, 1u << 3);          // axis 4 over all part systems
  EXPECT_EQ(seen_[0].section, 59);
  EXPECT_EQ(seen_[0].subsection, 38);
}

TEST_F(Access, DriveTextsOfTheExtraSystems) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  std::int32_t without = -1;
  seen_.clear();
  ASSERT_EQ(atsif::IsAxisWithoutDrive(device_, 4, 2, &without), 0);  // spindle system: item 90
  EXPECT_EQ(without, 0);
  // Must hold before back() is used, which is undefined on an empty list.
  ASSERT_FALSE(seen_.empty());
  EXPECT_EQ(seen_.back().section, 63);
  EXPECT_EQ(seen_.back().subsection, 27);
  seen_.clear();
  ASSERT_EQ(atsif::IsAxisWithoutDrive(device_, 3, 1, &without), 0);  // PLC system: item 7, variant 1
  EXPECT_EQ(seen_.back().section, 60);
  EXPECT_EQ(seen_.back().subsection, 38);
}

TEST_F(Access, SpindleCAxes) {
  ASSERT_EQ(atsifNcInit(device_), 0);
  EXPECT_EQ(atsifIsSPCAxis(device_, 1, 3), 1);
  EXPECT_EQ(atsifIsSPCAxis(device_, 1, 1), 0);
  EXPECT_EQ(atsifIsSPCAxis(device_, 3, 1), 0);  // the PLC-axis system
  std::int32_t system = 1, axis = 3;
  // Both numbers are passed by address and rewritten on success: the C axis 1/3 becomes spindle
  // axis 4/2.
  EXPECT_EQ(atsifCnvSPCNoToSPNo(device_, &system, &axis), 0);
  EXPECT_EQ(system, 4);
  EXPECT_EQ(axis, 2);
  system = 1, axis = 1;
  // An ordinary axis gives 1 and leaves both numbers as they were. This result is distinct from
  // the failure code 2.
  EXPECT_EQ(atsifCnvSPCNoToSPNo(device_, &system, &axis), 1);
  EXPECT_EQ(system, 1);
  EXPECT_EQ(axis, 1);
}

TEST_F(Access, AnEmptyConnectionTextIsNoConnection) {
  // Axis X and spindle 1 without a drive connection number: no pair.
  for (const ncsim::ItemKey& key : {ncsim::ItemKey{127, 10, 1, 1}, ncsim::ItemKey{97, 31, 0, 1}}) {
    // Works on a copy of the model's item, so that only the text changes and its other properties
    // stay.
    ncsim::ItemValue v = *model_->Item(key);
    v.text.clear();
    model_->SetItem(key, v);
  }
  ASSERT_EQ(atsifNcInit(device_), 0);
  std::int32_t system = 1, axis = 1;
  // Two empty texts are equal, so a plain comparison would pair X with spindle 1. The same axis
  // gives 1 in SpindleCAxes, where the numbers are present.
  EXPECT_EQ(atsifCnvSPCNoToSPNo(device_, &system, &axis), kAtsifFailed);
  EXPECT_EQ(system, 1);
  EXPECT_EQ(axis, 1);
  system = 1, axis = 3;  // the C axis's own number still finds spindle 2
  EXPECT_EQ(atsifCnvSPCNoToSPNo(device_, &system, &axis), kAtsifFailed);  // spindle 1 holds no number
}

TEST_F(Access, Zk5yWritesReachTheVariantsItems) {
  ASSERT_EQ(dvSetTypeName(device_, "ZK5VY"), 0);
  ASSERT_EQ(atsifNcInit(device_), 0);
  struct Case {
    std::int32_t item, section, subsection;
  };
  for (const Case& c : {Case{6, 55, 0}, Case{54, 127, 9}, Case{23, 74, 60}}) {
    seen_.clear();
    char text[8] = "0";
    atsif::NcTextRecord record{2, text};
    std::int32_t value = 0;
    // Item 54 is written as text and needs a record, here of two bytes for "0" and its terminator;
    // the other two take a plain integer.
    atsif::CallNcOpSetData(device_, c.item, 0, 1, 1, c.item == 54 ? static_cast<void*>(&record) : &value);
    ASSERT_FALSE(seen_.empty()) << c.item;
    // Looks at the first request, so a read sent ahead of the write would fail the test.
    EXPECT_EQ(seen_[0].code, kReqSetData);
    EXPECT_EQ(seen_[0].section, c.section) << c.item;
    EXPECT_EQ(seen_[0].subsection, c.subsection) << c.item;
  }
}

TEST(SharedOperations, Tables) {
  EXPECT_EQ(atsif::YqSignalToAtsCode(0x07, 0), 96);
  EXPECT_EQ(atsif::YqSignalToAtsCode(0xE2, 2), 19);
  EXPECT_EQ(atsif::YqSignalToAtsCode(0xE2, 0), 18);
  EXPECT_EQ(atsif::YqSignalToAtsCode(0x01, 2), 1);
  EXPECT_EQ(atsif::YqSignalToAtsCode(0x03, 2), 8);
  EXPECT_EQ(atsif::GetConvClass(16, 1), 2);
  EXPECT_EQ(atsif::GetConvClass(16, 0), 0);
  EXPECT_EQ(atsif::GetConvClass(34, 0), 1);
  EXPECT_EQ(atsif::GetConvClass(99, 1), 0);
  // Two parts add up: 32 when the first argument is 1, and 16 for code 97, hence 48 for both
  // together. Code 5 gets no offset even with a first argument of 1.
  EXPECT_EQ(atsif::GetCodeChannelOffset(1, 96), 32);
  EXPECT_EQ(atsif::GetCodeChannelOffset(0, 97), 16);
  EXPECT_EQ(atsif::GetCodeChannelOffset(1, 97), 48);
  EXPECT_EQ(atsif::GetCodeChannelOffset(1, 5), 0);
}

TEST_F(Access, PluginClassAndMinimumVersion) {
  const auto before = ErrorCheckLines().size();
  EXPECT_EQ(atsif::GetPluginClass(device_), 2);  // a device handle
  // The device handle still gets a class, but the call must leave exactly one more error line.
  EXPECT_EQ(ErrorCheckLines().size(), before + 1);
  EXPECT_EQ(atsif::GetPluginClass(OpenPlugin("FreqRsps")), 2);
  EXPECT_EQ(atsif::GetPluginClass(OpenPlugin("NCDataSampling")), 1);
  EXPECT_EQ(atsif::GetMinVersionCode(device_), 0x4331);
  // The type name changes without another atsifNcInit, so the version code has to follow the
  // current name.
  ASSERT_EQ(dvSetTypeName(device_, "ZK300"), 0);
  EXPECT_EQ(atsif::GetMinVersionCode(device_), 0);
  ASSERT_EQ(dvSetTypeName(device_, "YQ30"), 0);
  EXPECT_EQ(atsif::GetMinVersionCode(device_), -1);
}

TEST(SharedOperations, TempFilePath) {
  // At 250 characters the name alone would fit the 256 bytes of path; the folder in front makes it
  // too long.
  const std::string folder = std::string(250, 'a');
  char path[256] = {};
  // The folder for temporary files of this process is short: a name that
  // fits gives folder + name, one that does not gives 2.
  ASSERT_EQ(atsif::MakeTempFilePath(path, "NCSAMP.CSV"), 0);
  EXPECT_NE(std::string(path).find("NCSAMP.CSV"), std::string::npos);
  EXPECT_EQ(atsif::MakeTempFilePath(path, folder.c_str()), kAtsifFailed);
}

// A value text handed out as text loses its outer blanks and fills the
// caller's 32 bytes with zeros behind it; a text of blanks only leaves
// nothing to copy (it once passed a null source to memcpy).
TEST(SharedOperations, HandOutValueAsText) {
  struct Case {
    const char* text;
    const char* out;
  };
  const Case cases[] = {{" 12 ", "12"}, {"B 0.1um", "B 0.1um"}, {"", ""}, {"    ", ""}};
  for (const Case& c : cases) {
    char text[32] = {};
    std::strncpy(text, c.text, sizeof text - 1);
    char out[32];
    // Filled with a non-zero byte so that the zeros checked below can only come from HandOutValue.
    // For "12" these are bytes 2 to 31.
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(atsif::HandOutValue(text, out, kAtsifOutText), 0) << '"' << c.text << '"';
    EXPECT_STREQ(out, c.out) << '"' << c.text << '"';
    const std::size_t used = std::strlen(c.out);
    for (std::size_t i = used; i < sizeof out; ++i) ASSERT_EQ(out[i], '\0') << '"' << c.text << "\" at " << i;
  }
}

}  // namespace
