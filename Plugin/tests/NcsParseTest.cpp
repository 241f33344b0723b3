// The drive-data address and conversion expression of the sampling
// settings: what is taken, what is refused with which sub-code, and that
// a refused text leaves the setting as it was.

#include <clocale>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ncs_parse.h"

namespace ncsmpx {
namespace {

// Runs tables of texts through the two parsers and compares the sub-code and the bytes or
// operations stored. The address tests work on a plain four-byte array, the conversion tests on a
// channel that EmptyChannel prepares. Refusal tests fill the target with known values first, so
// that a partial write shows. Each parser is also paired with its formatter to fix the form in
// which a setting reads back.
TEST(NcsDriveAddress, TakesTwoItemBytesAndAnOptionalBitField) {
  struct Case {
    const char* text;
    std::uint8_t item1, item2, offset, width;
  };
  const Case cases[] = {
      {"1A/2B", 0x1A, 0x2B, 0, 8},   {"1a/2b/", 0x1A, 0x2B, 0, 8}, {"00/FF/0", 0x00, 0xFF, 0, 8},
      {"10/20/6/2", 0x10, 0x20, 6, 2}, {"10/20//4", 0x10, 0x20, 0, 4}, {"10/20/4/4", 0x10, 0x20, 4, 4},
      {"10/20/0/", 0x10, 0x20, 0, 8},
  };
  for (const Case& c : cases) {
    std::uint8_t address[4] = {};
    ASSERT_EQ(ParseDriveAddress(c.text, address), kSubOk) << c.text;
    EXPECT_EQ(address[0], c.item1) << c.text;
    EXPECT_EQ(address[1], c.item2) << c.text;
    EXPECT_EQ(address[2], c.offset) << c.text;
    EXPECT_EQ(address[3], c.width) << c.text;
  }
}

TEST(NcsDriveAddress, RefusesBadFormsAndFieldsOutOfTheirSets) {
  struct Case {
    const char* text;
    int sub;
  };
  // A field of the wrong length or with wrong characters is a bad form, so a width of 16 fails
  // there, while a one-digit value outside its set is a range error. 6/4 would end at bit 10 of 8.
  // 3/2 fits in the byte and is still refused for its odd offset, whereas 2/4 is accepted in the
  // next test.
  const Case cases[] = {
      {"1A", kSubBadForm},          {"", kSubBadForm},           {"1A/2B/0/8/0", kSubBadForm},
      {"1/2B", kSubBadForm},        {"1A2/2B", kSubBadForm},     {"1G/2B", kSubBadForm},
      {"1A/2B/x", kSubBadForm},     {"1A/2B/0/16", kSubBadForm}, {"1A/2B/6/4", kSubRange},
      {"1A/2B/3/2", kSubRange},     {"1A/2B/8/2", kSubRange},    {"1A/2B/0/3", kSubRange},
      {"1A/2B/4", kSubRange},  // the width is 8 when not given
  };
  for (const Case& c : cases) {
    std::uint8_t address[4] = {1, 2, 3, 4};
    EXPECT_EQ(ParseDriveAddress(c.text, address), c.sub) << c.text;
    EXPECT_EQ(std::memcmp(address, "\1\2\3\4", 4), 0) << c.text << " changed the address";
  }
}

TEST(NcsDriveAddress, ReadsBackInItsOwnForm) {
  std::uint8_t address[4] = {};
  // Lower-case hex digits are taken and come back in upper case.
  ASSERT_EQ(ParseDriveAddress("0a/ff/2/4", address), kSubOk);
  EXPECT_EQ(FormatDriveAddress(address), "0A/FF/2/4");
}

// Operator 0 means multiply, so a channel that is only zeroed would read as a row of
// multiplications by 0; every slot has to be marked as none.
NcsChannelSetting EmptyChannel() {
  NcsChannelSetting channel{};
  std::memset(channel.op, kOperatorNone, sizeof channel.op);
  return channel;
}

TEST(NcsConversion, StoresEachOperationInOrder) {
  NcsChannelSetting channel = EmptyChannel();
  ASSERT_EQ(ParseConversion("*2/4", channel), kSubOk);
  EXPECT_EQ(channel.op[0], 0);
  EXPECT_EQ(channel.operand[0], 2.0);
  EXPECT_EQ(channel.op[1], 1);
  EXPECT_EQ(channel.operand[1], 4.0);
  for (int i = 2; i < kOperands; ++i) EXPECT_EQ(channel.op[i], kOperatorNone);

  // Parsing into the filled channel replaces the earlier expression. These five operations are the
  // most one text may hold, and a number may begin or end with its point.
  ASSERT_EQ(ParseConversion("*-1.5e-3/+2e+1*.25*3.*1", channel), kSubOk);
  EXPECT_DOUBLE_EQ(channel.operand[0], -1.5e-3);
  EXPECT_EQ(channel.operand[1], 20.0);
  EXPECT_EQ(channel.operand[2], 0.25);
  EXPECT_EQ(channel.operand[3], 3.0);
  EXPECT_EQ(channel.op[4], 0);
}

TEST(NcsConversion, NumbersWithinTheirDigitAndMagnitudeLimits) {
  struct Case {
    const char* text;
    int sub;
  };
  // With an exponent the limits tighten to one digit before the point and six after.
  // 1234567.1234567890 keeps within both side limits but has 7 + 10 = 17 digits. Zero is exempt
  // from the magnitude limits, so 0e99 passes.
  const Case cases[] = {
      {"*1234567890", kSubOk},           {"*12345678901", kSubRange},  // 10 digits before the point
      {"*0.123456789012345", kSubOk},    {"*0.1234567890123456", kSubRange},  // 15 after
      {"*123456.1234567890", kSubOk},    {"*1234567.1234567890", kSubRange},  // 16 in all
      {"*9.999999e16", kSubOk},          {"*1e17", kSubRange},
      {"*9.999999e-16", kSubOk},         {"*1e-16", kSubRange},
      {"*0e99", kSubOk},                 {"*12e3", kSubRange},  // 1 digit before the point
      {"*1.1234567e3", kSubRange},       {"*1.123456e3", kSubOk},  // 6 after it
  };
  for (const Case& c : cases) {
    NcsChannelSetting channel = EmptyChannel();
    EXPECT_EQ(ParseConversion(c.text, channel), c.sub) << c.text;
  }
}

TEST(NcsConversion, RefusesBadFormsADivisorOfZeroAndASixthOperation) {
  struct Case {
    const char* text;
    int sub;
  };
  const Case cases[] = {
      {"2", kSubBadForm},        {"/0", kSubRange},        {"/0.0e0", kSubRange},  {"*1.2.3", kSubBadForm},
      {"*", kSubBadForm},        {"*2/", kSubBadForm},     {"*+-2", kSubBadForm},  {"*2-1", kSubBadForm},
      {"*e5", kSubBadForm},      {"*1e", kSubBadForm},     {"*1e5e2", kSubBadForm}, {"*1,5", kSubBadForm},
      {"*1E5", kSubBadForm},     {"*.", kSubBadForm},      {"", kSubBadForm},
      {"*1*2*3*4*5*6", kSubBadForm},
  };
  for (const Case& c : cases) {
    NcsChannelSetting channel = EmptyChannel();
    // "*2/" begins with a valid operation; storing it before the whole text is checked would turn
    // this divide by 7 into a multiply by 2.
    channel.op[0] = 1;
    channel.operand[0] = 7.0;
    EXPECT_EQ(ParseConversion(c.text, channel), c.sub) << c.text;
    EXPECT_EQ(channel.op[0], 1) << c.text << " changed the channel";
    EXPECT_EQ(channel.operand[0], 7.0) << c.text << " changed the channel";
  }
}

TEST(NcsConversion, ReadsBackAsPrintfWritesItInTheCLocale) {
  NcsChannelSetting channel = EmptyChannel();
  ASSERT_EQ(ParseConversion("*2/0.5*-1.25e-7", channel), kSubOk);
  EXPECT_EQ(FormatConversion(channel), "*2.000000e+00/5.000000e-01*-1.250000e-07");
  EXPECT_EQ(FormatConversion(EmptyChannel()), "");

  // A process locale with a decimal comma changes neither reading nor writing.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE locale";
  NcsChannelSetting again = EmptyChannel();
  const int sub = ParseConversion("/0.5", again);
  const std::string text = FormatConversion(again);
  // The locale belongs to the whole process, so it is set back before the kept results are
  // checked.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(sub, kSubOk);
  EXPECT_EQ(text, "/5.000000e-01");
}

}  // namespace
}  // namespace ncsmpx
