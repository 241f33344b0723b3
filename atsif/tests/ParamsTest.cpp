// Servo, spindle, acceleration and NC parameters against the simulated NC
// (the layout machine: X, Y, C in system 1, X2, Z2 in system 2, the PLC
// axis P1, the spindles S1 and S2), and the parameter tables.

#include <sstream>

#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"
#include "nc_param_text.h"
#include "param_tables.h"
#include "plc_devices.h"

namespace {

using atsiftest::NcFixture;

// Checks the static parameter tables and the text parser on their own, then drives the get and set
// calls against a simulated NC and compares results with the raw model items. Servo parameters lie
// in section 40 and spindle parameters in section 129, while other NC parameters are mostly texts
// in section 1000; NC numbers such as 2205 and 13031 lead to the same servo and spindle items.
// Later tests call the family functions beneath the public ones. The shared fixture starts a ZK5,
// so a test that needs a ZK3 first tears that machine down and starts another.
constexpr std::int32_t kSvSection = 40, kSpSection = 129;

// The mnemonic servo parameters: SV number and name.
constexpr const char* kNamedServo =
    "1 PC1|2 PC2|3 PGN1|4 PGN2|5 VGN1|6 VGN2|7 VIL|8 VIA|9 IQA|10 IDA|11 IQG|12 IDG|13 ILMT|"
    "14 ILMTsp|15 FFC|16 LMC1|17 SPEC1|18 PIT|19 RNG1|20 RNG2|21 OLT|22 OLL|23 OD1|24 INP|25 MTYP|"
    "26 OD2|27 SSF1|28 MSFT|29 VCS|30 IVC/Icx|31 OVS1|32 TOF|33 SSF2|34 SSF3|35 SSF4|36 PTYP|37 JL|"
    "38 FHz1|39 LMCD|40 LMCT/Icy|41 LMC2|42 OVS2|43 OBS1|44 OBS2|45 TRUB/Ib1|46 FHz2|47 EC|48 EMGrt|"
    "49 PGN1sp|50 PGN2sp|51 DFBT|52 DFBN|53 OD3|54 ORE|55 EMGx|56 EMGt|57 SHGC|58 SHGCsp|59 TCNV|"
    "60 TLMT|61 DA1NO|62 DA2NO|63 DA1MPY|64 DA2MPY|65 TLC|66 OPTION|67 IUNIT|68 TRANS|69 RAPID H|"
    "70 RAPID L|71 CLAMP H|72 CLAMP L|73 FEEDout|74 J|75 C|76 F|77 En0|78 Rn0|79 Pn0 H|80 Pn0 L|"
    "81 SPEC2|82 SSF5|83 SSF6|84 SSF7|85 LMCk|86 LMCc|87 FHz4|88 FHz5|89 TQMAX Kq|90 TQMAX Kd|"
    "91 LMC4G|92 LMC4D|93 LMC4T|101 TMA1|102 TMA2|103 TRES|104 FFR0|105 FFR1|106 RGM|107 FR|108 FA|"
    "109 ZR|110 ZA|111 TDM|112 IFF|113 SSF8|114 SSF9|115 SSF10|116 SSF11|117 RNG1ex|118 RNG2ex|"
    "119 FSP4|120 FSP5|121 MPKpp|122 MPKvp|123 MPKvi|129 Kwf|130 RPITS|131 DPITS|134 RRn0|135 RPn0H|"
    "136 RPn0L|137 RAER|198 NSE|238 SSCFEED|239 SSCRPM|244 DUNIT";

// The counts fix the size of each family's table against the item map of 614 numbers: ZK5 and ZK5Y
// have a row for all of them, ZK3 has 11 fewer and YQ30 31 fewer.
TEST(ParamTables, CountsAndTheNamedServoRows) {
  EXPECT_EQ(atsif::SvParamDefs().size(), 256u);
  EXPECT_EQ(atsif::AccelParamDefs().size(), 12u);
  EXPECT_EQ(atsif::NcParamItemMap().size(), 614u);
  EXPECT_EQ(atsif::NcParamTable(atsif::kFamilyZk3).size(), 603u);
  EXPECT_EQ(atsif::NcParamTable(atsif::kFamilyZk5).size(), 614u);
  EXPECT_EQ(atsif::NcParamTable(atsif::kFamilyZk5y).size(), 614u);
  EXPECT_EQ(atsif::NcParamTable(atsif::kFamilyYq30).size(), 583u);
  std::map<int, std::string> named;
  std::istringstream list(kNamedServo);
  for (std::string entry; std::getline(list, entry, '|');) {
    // Only the first blank separates number and name, because names such as "RAPID H" contain
    // blanks themselves.
    const auto space = entry.find(' ');
    named[std::stoi(entry.substr(0, space))] = entry.substr(space + 1);
  }
  // Guards the list above: a number entered twice would overwrite its entry in the map and lower
  // the count.
  ASSERT_EQ(named.size(), 127u);
  for (const atsif::SvParamDef& row : atsif::SvParamDefs()) {
    // A row missing from the list must be called by its number in three digits, so number 94 is
    // "SV094".
    char other[16];
    std::snprintf(other, sizeof other, "SV%03d", row.number);
    const auto it = named.find(row.number);
    EXPECT_STREQ(row.name, it != named.end() ? it->second.c_str() : other) << row.number;
  }
  // The family tables: types and names by their rules.
  const auto* spec1 = atsif::FindNcParamByNumber(atsif::kFamilyZk5, 2217);
  ASSERT_NE(spec1, nullptr);
  EXPECT_EQ(spec1->type, atsif::kParamUShort);
  EXPECT_STREQ(spec1->name, "SPEC1");
  // The family table may leave a name empty where the servo table has one: 2319 is SV119, which is
  // "FSP4" there.
  EXPECT_STREQ(atsif::FindNcParamByNumber(atsif::kFamilyZk5, 2200 + 119)->name, "");
  EXPECT_STREQ(atsif::FindNcParamByNumber(atsif::kFamilyZk5, 2200 + 94)->name, "");
  EXPECT_STREQ(atsif::FindNcParamByNumber(atsif::kFamilyZk5, 13031)->name, "MTYP");
  EXPECT_EQ(atsif::FindNcParamByNumber(atsif::kFamilyZk5, 13031)->type, atsif::kParamUShort);
  // One number can have a different type on another family, so a type must be looked up together
  // with the family: 1207 is long on ZK5 but short on YQ30.
  EXPECT_EQ(atsif::FindNcParamByNumber(atsif::kFamilyZk5, 1207)->type, atsif::kParamLong);
  EXPECT_EQ(atsif::FindNcParamByNumber(atsif::kFamilyYq30, 1207)->type, atsif::kParamShort);
  EXPECT_EQ(atsif::FindNcParamByNumber(atsif::kFamilyYq30, 1076)->type, atsif::kParamChar);
  // A null row means that the family lacks the parameter: 1442 is missing on ZK3, and 2109 on YQ30
  // although ZK3 has it.
  EXPECT_EQ(atsif::FindNcParamByNumber(atsif::kFamilyZk3, 1442), nullptr);
  EXPECT_EQ(atsif::FindNcParamByNumber(atsif::kFamilyYq30, 2109), nullptr);
  EXPECT_NE(atsif::FindNcParamByNumber(atsif::kFamilyZk3, 2109), nullptr);
  // The map answers the section a number is read from, 40 for servo and 129 for spindle numbers.
  // 2266 falls in the unread stretch from SV066 to SV072, 2273 is the first number after it, and
  // 13245 lies just past the end.
  EXPECT_EQ(atsif::GetNcParamItem(2266), atsif::kUnknownParamItem);
  EXPECT_EQ(atsif::GetNcParamItem(2273), 40);
  EXPECT_EQ(atsif::GetNcParamItem(13244), 129);
  EXPECT_EQ(atsif::GetNcParamItem(13245), atsif::kUnknownParamItem);
  EXPECT_EQ(atsif::GetNcParamItem(1021), 124);
  EXPECT_EQ(atsif::GetNcParamItem(3031), 124);
}

TEST(ParamText, StrictByType) {
  // The whole text has to be a value of its type. "12.9", "5-" and "1e3" are refused rather than
  // cut at the first odd character, and ranges are exact: a char takes -128 but not 200. Text is
  // limited in length, so the 34 characters here are too many, and type 7 is unknown.
  const struct {
    const char* text;
    std::int16_t type;
    bool ok;
    std::int64_t value;
  } kCases[] = {
      {"12", atsif::kParamChar, true, 12},      {"200", atsif::kParamChar, false, 0},
      {"1e3", atsif::kParamChar, false, 0},     {"-128", atsif::kParamChar, true, -128},
      {"12.9", atsif::kParamLong, false, 0},    {"5-", atsif::kParamLong, false, 0},
      {"1-2", atsif::kParamLong, false, 0},     {"-", atsif::kParamLong, false, 0},
      {".", atsif::kParamDouble, false, 0},     {"", atsif::kParamLong, false, 0},
      {"-2147483648", atsif::kParamLong, true, INT32_MIN}, {"2147483648", atsif::kParamLong, false, 0},
      {"4294967295", atsif::kParamULong, true, 4294967295LL}, {"-1", atsif::kParamULong, false, 0},
      {"65535", atsif::kParamUShort, true, 65535}, {"-1", atsif::kParamUShort, false, 0},
      {"-12.5", atsif::kParamDouble, true, 0},  {"1.2.3", atsif::kParamDouble, false, 0},
      {"any text at all", atsif::kParamText, true, 0},
      {"0123456789012345678901234567890123", atsif::kParamText, false, 0},
      {"1", 7, false, 0},
  };
  for (const auto& c : kCases) {
    atsif::ParamValue v;
    const std::int32_t rc = atsif::ParseParamText(c.text, c.type, &v);
    EXPECT_EQ(rc == 0, c.ok) << c.text << " type " << c.type;
    // Only integer types fill the value column; for double and text rows the test checks
    // acceptance alone.
    if (c.ok && c.type != atsif::kParamDouble && c.type != atsif::kParamText) {
      EXPECT_EQ(v.integer, c.value) << c.text;
    }
  }
}

class Params : public NcFixture {
 protected:
  void SetUp() override {
    NcFixture::SetUp();
    ASSERT_EQ(atsifNcInit(device_), 0);
    // Drops the requests made by the initialisation, so that counts and the last request belong to
    // the test.
    seen_.clear();
  }
  // Parameter n is stored at subsection n - 1, so SV005 is item 4. The key has system 0 and the
  // axis's number through all systems, so system 2's first axis is 3 + 1 = 4.
  void SetSv(std::int32_t serial, std::int32_t sv, std::int64_t raw) {
    model_->SetItem(ncsim::ItemKey{kSvSection, sv - 1, 0, serial}, ncsim::ItemValue::Integer(2, raw));
  }
  std::int32_t Sv(std::int32_t serial, std::int32_t sv) { return ItemValue(kSvSection, sv - 1, 0, serial); }
  // Counts the read requests for servo items since seen_ was last cleared.
  std::size_t ServoReads() const {
    std::size_t n = 0;
    for (const auto& s : seen_) n += s.code == atsiftest::kReqGetData && s.section == kSvSection;
    return n;
  }
};

TEST_F(Params, ServoParametersByName) {
  SetSv(2, 25, static_cast<std::int16_t>(0xC200));  // Y: MTYP
  SetSv(2, 32, -10);                                 // Y: TOF
  std::int32_t value = -1;
  ASSERT_EQ(atsifGetSVParam(device_, 1, 2, "MTYP", &value), 0);
  // The item holds 16 bits, and the parameter decides how they are read: MTYP is unsigned, so
  // 0xC200 gives 49664 rather than a negative number, while TOF keeps its sign.
  EXPECT_EQ(value, 49664);
  ASSERT_EQ(atsifGetSVParam(device_, 1, 2, "TOF", &value), 0);
  EXPECT_EQ(value, -10);
  // SV066-SV072 and SV077-SV080 are not read.
  seen_.clear();
  // OPTION is SV066 and Rn0 is SV078. The call succeeds and must write a 0 over the -1, without a
  // request to the NC.
  for (const char* name : {"OPTION", "Rn0"}) {
    value = -1;
    ASSERT_EQ(atsifGetSVParam(device_, 1, 2, name, &value), 0);
    EXPECT_EQ(value, 0);
  }
  EXPECT_EQ(ServoReads(), 0u);
  // Names are compared with regard to case, so "vgn1" matches no row.
  EXPECT_EQ(atsifGetSVParam(device_, 1, 2, "vgn1", &value), kAtsifFailed);
  EXPECT_EQ(atsifGetSVParam(device_, 1, 4, "VGN1", &value), kAtsifBadSysAx);
  EXPECT_EQ(atsifGetSVParam(device_, 1, 2, "VGN1", nullptr), kAtsifNull);
  // Writes: in range, out of the 16 bits (nothing written), the spindle system.
  ASSERT_EQ(atsifSetSVParam(device_, 2, 1, "VGN1", 200), 0);
  EXPECT_EQ(Sv(4, 5), 200);
  // The range is checked before anything is sent. 70000 and -32769 both lie outside a signed
  // 16-bit value, and the item still holds 200 afterwards.
  EXPECT_EQ(atsifSetSVParam(device_, 2, 1, "VGN1", 70000), kAtsifNull);
  EXPECT_EQ(atsifSetSVParam(device_, 2, 1, "VGN1", -32769), kAtsifNull);
  EXPECT_EQ(Sv(4, 5), 200);
  ASSERT_EQ(atsifSetSVParam(device_, 2, 1, "MTYP", 0xC200), 0);
  EXPECT_EQ(static_cast<std::uint16_t>(Sv(4, 25)), 0xC200);
  // For an unsigned parameter the range moves: 0xC200, which is above 32767, was accepted, and -1
  // is refused.
  EXPECT_EQ(atsifSetSVParam(device_, 2, 1, "MTYP", -1), kAtsifNull);
  EXPECT_EQ(atsifSetSVParam(device_, 4, 1, "VGN1", 10), kAtsifNull);
}

TEST_F(Params, ServoNamesNumbersAndLimits) {
  char name[16] = {};
  // Numbers run from 1 to 256. Number 0 is refused with 2 but 257 and -1 with 1, so a caller
  // should test for non-zero rather than for one code.
  const struct {
    std::int32_t number;
    std::int32_t result;
    const char* name;
  } kCases[] = {{5, 0, "VGN1"}, {94, 0, "SV094"}, {256, 0, "SV256"}, {0, 2, ""}, {257, 1, ""}, {-1, 1, ""}};
  for (const auto& c : kCases) {
    // Cleared before each call, so that a refused number cannot pass with the name left by the row
    // before.
    name[0] = '\0';
    EXPECT_EQ(atsifGetParamNoToName(device_, 0, c.number, name), c.result) << c.number;
    EXPECT_STREQ(name, c.name);
  }
  std::int32_t number = 0, count = 0;
  ASSERT_EQ(atsifGetParamNameToNo(device_, 0, "IVC/Icx", &number), 0);
  EXPECT_EQ(number, 30);
  // A name has to match in full: "RAPID" is only the beginning of "RAPID H" and "RAPID L".
  EXPECT_EQ(atsifGetParamNameToNo(device_, 0, "RAPID", &number), kAtsifFailed);
  ASSERT_EQ(atsifGetSVNum(device_, &count), 0);
  EXPECT_EQ(count, 256);
  std::int32_t minimum = 0, maximum = 0, format = 9;
  ASSERT_EQ(atsifGetSVLimit(device_, "LMC1", &minimum, &maximum, &format), 0);
  EXPECT_EQ(minimum, -1);
  EXPECT_EQ(maximum, 200);
  EXPECT_EQ(format, 0);
  EXPECT_EQ(atsifGetSVLimit(device_, "lmc1", &minimum, &maximum, &format), kAtsifFailed);
}

TEST_F(Params, SpindleParametersKeepTheirSign) {
  model_->SetItem(ncsim::ItemKey{kSpSection, 16, 0, 1}, ncsim::ItemValue::Integer(2, static_cast<std::int16_t>(0x8001)));
  model_->SetItem(ncsim::ItemKey{kSpSection, 0, 0, 1}, ncsim::ItemValue::Integer(2, -32767));
  std::int32_t value = 0;
  ASSERT_EQ(atsifGetSPParam(device_, 1, 17, &value), 0);
  // 0x8001 in SP017 reads as 32769, because that parameter is unsigned; SP001 holds a similar bit
  // pattern and reads as -32767.
  EXPECT_EQ(value, 32769);
  ASSERT_EQ(atsifGetSPParam(device_, 1, 1, &value), 0);
  EXPECT_EQ(value, -32767);
  EXPECT_EQ(atsifGetSPParam(device_, 3, 1, &value), kAtsifBadSysAx);
  // Each parameter gets one value it accepts and one it refuses. SP031 is unsigned and takes
  // 0xFFFF but not -1; SP001 is signed and takes -1 but not 40000. The items read afterwards must
  // still hold the accepted values.
  const struct {
    std::int32_t number, value, result;
  } kWrites[] = {{31, 0xFFFF, 0}, {31, -1, 1}, {1, -1, 0}, {1, 40000, 1}};
  for (const auto& w : kWrites) EXPECT_EQ(atsifSetSPParam(device_, 2, w.number, w.value), w.result) << w.number;
  EXPECT_EQ(static_cast<std::uint16_t>(ItemValue(kSpSection, 30, 0, 2)), 0xFFFF);
  EXPECT_EQ(ItemValue(kSpSection, 0, 0, 2), -1);
}

TEST_F(Params, AccelerationParameters) {
  char name[8] = {};
  ASSERT_EQ(atsifGetAccelParamName(device_, 1, 1, 0, name), 0);
  EXPECT_STREQ(name, "clamp");
  // With the first two selectors at 0 the buffer is an input: the call looks up the name it finds
  // there, so a caller must fill or clear the buffer beforehand.
  char given[8] = "G1t1";
  ASSERT_EQ(atsifGetAccelParamName(device_, 0, 0, 0, given), 0);
  EXPECT_STREQ(given, "G1t1");  // looked up by the name, left as it is
  name[0] = '\0';
  EXPECT_EQ(atsifGetAccelParamName(device_, 0, 2, 0, name), kAtsifBadSysAx);
  EXPECT_EQ(atsifGetAccelParamName(device_, 0, 0, 3, name), kAtsifFailed);
  std::int32_t minimum = 0, maximum = 0, format = 9;
  // An empty name is not an error here but yields the general limits of 1 to 1000000, whereas an
  // unknown name fails.
  ASSERT_EQ(atsifGetAccelLimit(device_, "", &minimum, &maximum, &format), 0);
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 1000000);
  EXPECT_EQ(format, 0);
  ASSERT_EQ(atsifGetAccelLimit(device_, "G1t1", &minimum, &maximum, &format), 0);
  EXPECT_EQ(maximum, 5000);
  EXPECT_EQ(atsifGetAccelLimit(device_, "SfiltG0x", &minimum, &maximum, &format), kAtsifFailed);
  // "rapid" (NC parameter 2001) of system 1; the PLC-axis system reads system 1's.
  model_->SetItem(ncsim::ItemKey{1000, 2001, 1, 0}, ncsim::ItemValue::Text("12000", true));
  std::int32_t value = 0;
  ASSERT_EQ(atsifGetAccelParam(device_, 1, 2, 0, 0, 0, &value), 0);
  EXPECT_EQ(value, 12000);
  seen_.clear();
  ASSERT_EQ(atsifGetAccelParam(device_, 3, 1, 0, 0, 0, &value), 0);
  EXPECT_EQ(value, 12000);
  ASSERT_FALSE(seen_.empty());
  // The second byte of the request's address carries the system. It must be 1 although system 3
  // was asked for, which shows that the PLC axes share system 1's value.
  EXPECT_EQ((seen_.back().address >> 8) & 0xFF, 1u);
  ASSERT_EQ(atsifSetAccelParam(device_, 1, 1, 1, 1, 1, 3000), 0);  // G1tL, 2007
  // Reads back with the same selectors to show that the write and the read reach the same
  // parameter; one other combination below has no parameter and fails.
  EXPECT_EQ(atsifGetAccelParam(device_, 1, 1, 1, 1, 1, &value), 0);
  EXPECT_EQ(value, 3000);
  EXPECT_EQ(atsifGetAccelParam(device_, 1, 1, 1, 2, 0, &value), kAtsifFailed);
}

TEST_F(Params, NcParametersByNumber) {
  std::int32_t value = 0;
  // SV066 has no item in the map, so its NC number is refused as unknown, whereas the servo call
  // by name answers 0 for it.
  EXPECT_EQ(atsifGetNcParam(device_, 1, 1, 2266, &value, kAtsifOutLong), kAtsifUnknownParam);
  SetSv(1, 5, 150);
  ASSERT_EQ(atsifGetNcParam(device_, 1, 1, 2205, &value, kAtsifOutLong), 0);
  EXPECT_EQ(value, 150);
  model_->SetItem(ncsim::ItemKey{kSpSection, 30, 0, 2}, ncsim::ItemValue::Integer(2, static_cast<std::int16_t>(0xC000)));
  // For a spindle number the axis argument is the spindle's number, and the system argument does
  // not turn it into an axis of system 1.
  ASSERT_EQ(atsifGetNcParam(device_, 1, 2, 13031, &value, kAtsifOutLong), 0);  // SP031 of spindle 2
  EXPECT_EQ(value, 0xC000);
  // Only the outer blanks are removed; the two blanks inside the text have to survive.
  model_->SetItem(ncsim::ItemKey{1000, 1281, 1, 0}, ncsim::ItemValue::Text("  on  hold ", true));
  char text[32] = {};
  ASSERT_EQ(atsifGetNcParam(device_, 1, 0, 1281, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "on  hold");
  // 1021 is the axis's drive connection number (item 124).
  ASSERT_EQ(atsifGetNcParam(device_, 1, 3, 1021, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "2A");
  // A system's parameter answers for each of its axes.
  model_->SetItem(ncsim::ItemKey{1000, 1206, 2, 0}, ncsim::ItemValue::Text("4000", true));
  // The value is kept as text under axis 0 and is converted for the numeric output form, whichever
  // axis the caller names.
  ASSERT_EQ(atsifGetNcParam(device_, 2, 2, 1206, &value, kAtsifOutLong), 0);
  EXPECT_EQ(value, 4000);
}

TEST_F(Params, NcParameterWritesTakeOnlyValuesOfTheirType) {
  model_->SetItem(ncsim::ItemKey{1000, 1001, 1, 0}, ncsim::ItemValue::Text("1", true));
  model_->SetItem(ncsim::ItemKey{1000, 2001, 1, 0}, ncsim::ItemValue::Text("10000", true));
  // Gives the stored value as text, whether the model holds a text or a number, and "-" when the
  // item is missing, so the checks do not depend on how a write stores it.
  auto text_of = [this](std::int32_t number) {
    const auto v = model_->Item(ncsim::ItemKey{1000, number, 1, 0});
    return v ? (v->type == 16 ? v->text : std::to_string(v->integer)) : std::string("-");
  };
  // 1001 takes values of one byte, so 200 is out of range although it is a proper number. The
  // stored "1" must survive all three refusals.
  for (const char* bad : {"200", "1e3", "-"}) EXPECT_EQ(atsifSetNcParam(device_, 1, 0, 1001, bad, kAtsifOutText), kAtsifBadValueText) << bad;
  EXPECT_EQ(text_of(1001), "1");
  ASSERT_EQ(atsifSetNcParam(device_, 1, 0, 1001, "12", kAtsifOutText), 0);
  std::int32_t value = 0;
  ASSERT_EQ(atsifGetNcParam(device_, 1, 0, 1001, &value, kAtsifOutLong), 0);
  EXPECT_EQ(value, 12);
  // 2001 is a 32-bit whole number: fractions, stray signs and a value too large for 32 bits are
  // refused, while outer blanks, as in " 20000 " below, are accepted.
  for (const char* bad : {"12.9", "5-", "1-2", "-", ".", "99999999999"})
    EXPECT_EQ(atsifSetNcParam(device_, 1, 0, 2001, bad, kAtsifOutText), kAtsifBadValueText) << bad;
  EXPECT_EQ(text_of(2001), "10000");
  ASSERT_EQ(atsifSetNcParam(device_, 1, 0, 2001, " 20000 ", kAtsifOutText), 0);
  ASSERT_EQ(atsifGetNcParam(device_, 1, 0, 2001, &value, kAtsifOutLong), 0);
  EXPECT_EQ(value, 20000);
  // A text parameter takes any text.
  ASSERT_EQ(atsifSetNcParam(device_, 1, 0, 1003, "B 0.1um", kAtsifOutText), 0);
  char text[32] = {};
  ASSERT_EQ(atsifGetNcParam(device_, 1, 0, 1003, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "B 0.1um");
  // Servo numbers go through the servo write, with its range.
  EXPECT_EQ(atsifSetNcParam(device_, 1, 1, 2205, "70000", kAtsifOutText), kAtsifBadValueText);
  ASSERT_EQ(atsifSetNcParam(device_, 1, 1, 2205, "321", kAtsifOutText), 0);
  EXPECT_EQ(Sv(1, 5), 321);
  const std::int32_t input = 77;
  // In the numeric form the argument is a pointer to the number, not a text, so the form has to
  // match what is passed; form 9 is unknown and refused.
  ASSERT_EQ(atsifSetNcParam(device_, 1, 0, 1001, &input, kAtsifOutLong), 0);
  EXPECT_EQ(atsifSetNcParam(device_, 1, 0, 1001, &input, 9), kAtsifBadSysAx);
}

TEST_F(Params, ConversionsNamesTypesAndBasicParameters) {
  // A known number converts to itself in both directions, so the conversion serves mainly as a
  // check that the family has the parameter.
  EXPECT_EQ(atsifCnvNcParaToAtsPara(device_, 1442), 1442);
  EXPECT_EQ(atsifCnvAtsParaToNcPara(device_, 2001), 2001);
  EXPECT_EQ(atsifCnvNcParaToAtsPara(device_, 9999), kAtsifUnknownParam);
  EXPECT_EQ(atsifGetDataTypeFromAtsPara(device_, 2217), atsif::kParamUShort);
  EXPECT_EQ(atsifGetDataTypeFromAtsPara(device_, 1207), atsif::kParamLong);
  char name[32] = {};
  ASSERT_EQ(atsifGetParaName(device_, 2109, name), 0);
  EXPECT_STREQ(name, "Rapid(Hprecision)");
  EXPECT_EQ(atsifGetParaName(device_, 8019, name), kAtsifUnknownParam);  // unnamed
  // The buffer still held the name from the call before, so the refusal must have cleared it.
  EXPECT_EQ(name[0], '\0');
  for (int k = 0; k < 36; ++k)
    model_->SetItem(ncsim::ItemKey{126, 400 + k, 0, 0}, ncsim::ItemValue::Integer(3, 100 + k));
  std::int32_t value = 0;
  // Numbers count from 1 to 36 and number n is item 399 + n: 36 reads item 435, which holds 100 +
  // 35 = 135. Both neighbours of the range, 0 and 37, are refused.
  EXPECT_EQ(atsifGetBasicParamExt(device_, 0, &value), kAtsifBadSysAx);
  EXPECT_EQ(atsifGetBasicParamExt(device_, 37, &value), kAtsifBadSysAx);
  ASSERT_EQ(atsifGetBasicParamExt(device_, 36, &value), 0);
  EXPECT_EQ(value, 135);
  ASSERT_EQ(atsifGetBasicParamExt(device_, 1, &value), 0);
  EXPECT_EQ(value, 100);
}

TEST_F(Params, Zk3LacksTheNewerParameters) {
  // The set-up has already started a ZK5, which has to go before another machine starts.
  // googletest calls TearDown again after the test, so it must cope with running twice.
  TearDown();
  StartWith(atsiftest::SmallMachine("ZK3", "ZK3-1003K000-D0"), "ZK300");
  ASSERT_EQ(atsifNcInit(device_), 0);
  EXPECT_EQ(atsifCnvNcParaToAtsPara(device_, 1442), kAtsifUnknownParam);
  EXPECT_EQ(atsifCnvNcParaToAtsPara(device_, 2109), 2109);
  char name[32] = {};
  ASSERT_EQ(atsifGetParaName(device_, 2205, name), 0);
  EXPECT_STREQ(name, "VGN1");
}

// The offsets are worked out from kind and index alone, and -1 means that the family has no such
// signal. For kind 4 ZK5 steps by 320 for each index, so index 3 is 12977 + 960 and index 5 is
// 12977 + 1600; ZK5Y steps by 256 from 11916.
TEST_F(Params, SignalAddressesByFamily) {
  const struct {
    std::int32_t kind, index, zk3, zk5, zk5y;
  } kCases[] = {
      {3, 65, 65, 65, 65},          {3, 129, -1, -1, -1},          {4, 5, -1, 12977 + 1600, -1},
      {4, 3, 12977 + 960, 12977 + 960, 11916 + 768}, {5, 1, 3228, 3228, 532}, {6, 2, 3570, 3570, -1},
      {2, 9, -1, -1, 110301},       {1, 16, 105732, 105732, -1},   {10, 8, 16960, 16960, 16960},
      {11, 1, -1, -1, -1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(atsif::Zk3SignalOffset(c.kind, c.index), c.zk3) << c.kind << "/" << c.index;
    EXPECT_EQ(atsif::Zk5SignalOffset(c.kind, c.index), c.zk5) << c.kind << "/" << c.index;
    EXPECT_EQ(atsif::Zk5ySignalOffset(c.kind, c.index), c.zk5y) << c.kind << "/" << c.index;
  }
}

TEST_F(Params, SharedAnswersOfEveryFamily) {
  std::int32_t out = 0;
  ASSERT_EQ(atsif::CallNcOpCnvDispAx(device_, 3, &out), 0);
  EXPECT_EQ(out, 3);
  model_->SetItem(ncsim::ItemKey{126, 76, 1, 0}, ncsim::ItemValue::Integer(3, 2));
  ASSERT_EQ(atsif::CallNcOpGetNcInfoItem(device_, 1, &out), 0);
  EXPECT_EQ(out, 2);
  EXPECT_EQ(atsif::CallNcOpGetNcInfoItem(device_, 1, nullptr), kAtsifNull);
  // The support flag needs the controller software version.
  std::int16_t flag = -1;
  EXPECT_EQ(atsif::CallNcOpGetSupportFlag(device_, &flag), kAtsifFailed);
  // The version has to be set on the handle first; without it the same call has just failed.
  ASSERT_EQ(dvSetSWVersion(device_, "C1ZK5-2052K000-D0"), 0);
  ASSERT_EQ(atsif::CallNcOpGetSupportFlag(device_, &flag), 0);
  EXPECT_EQ(flag, 1);
  // On a ZK3 of type 10 the version's 14th and 15th characters decide.
  TearDown();
  StartWith(atsiftest::SmallMachine("ZK3", "ZK3-1003K000-D0"), "ZK300");
  ASSERT_EQ(atsifNcInit(device_), 0);
  // The two characters are compared as a pair with the letter first: E9 is too old and F6 is
  // enough, and G1 passes although its digit is lower.
  const struct {
    const char* version;
    std::int16_t flag;
  } kVersions[] = {{"C1ZK3-1003K00E9-D0", 0}, {"C1ZK3-1003K00F6-D0", 1}, {"C1ZK3-1003K00G1-D0", 1}};
  for (const auto& v : kVersions) {
    ASSERT_EQ(dvSetSWVersion(device_, v.version), 0);
    ASSERT_EQ(atsif::CallNcOpGetSupportFlag(device_, &flag), 0);
    EXPECT_EQ(flag, v.flag) << v.version;
  }
}

TEST_F(Params, SamplingStatusGcodeAndTheRequestAroundTheFile) {
  // ZK5: a raw status 4 counts as running; a run that ends reads 3 once.
  const struct {
    std::int64_t raw, records;
    std::int32_t status;
  } kSteps[] = {{1, 0, 1}, {2, 0, 2}, {0, 0, 3}, {0, 0, 0}, {4, 0, 2}, {0, 0, 3}, {0, 12, 3}, {7, 0, 2}};
  for (const auto& step : kSteps) {
    model_->SetItem(ncsim::ItemKey{74, 110, 0, 0}, ncsim::ItemValue::Integer(3, step.raw));
    model_->SetItem(ncsim::ItemKey{74, 74, 0, 0}, ncsim::ItemValue::Integer(3, step.records));
    std::int32_t status = -1;
    ASSERT_EQ(atsif::CallNcOpGetSmpStatus(device_, &status), 0);
    EXPECT_EQ(status, step.status) << step.raw << "/" << step.records;
  }
  // The type picks the leading codes, and an absolute value of 0 adds the incremental one, which
  // is G191 for type 5 and G91 for types 2 and 8. Type 9 has no code: the call answers 52 and the
  // text stays empty.
  const struct {
    std::int64_t type, absolute;
    std::int32_t result;
    const char* code;
  } kCodes[] = {{2, 0, 0, "G91"}, {11, 1, 0, "G98G97"}, {5, 0, 0, "G98G97G191"}, {6, 1, 0, "G94G97"},
                {8, 0, 0, "G94G97G91"}, {9, 0, 52, ""}};
  for (const auto& c : kCodes) {
    model_->SetItem(ncsim::ItemKey{126, 20, 1, 0}, ncsim::ItemValue::Integer(1, c.type));
    model_->SetItem(ncsim::ItemKey{126, 76, 1, 0}, ncsim::ItemValue::Integer(3, c.absolute));
    char code[16] = {};
    EXPECT_EQ(atsif::CallNcOpGetGcode(device_, 1, code), c.result) << c.type;
    EXPECT_STREQ(code, c.code) << c.type;
  }
  // ZK3: the sampling request goes away while the file is read.
  TearDown();
  StartWith(atsiftest::SmallMachine("ZK3", "ZK3-1003K000-D0"), "ZK300");
  ASSERT_EQ(atsifNcInit(device_), 0);
  model_->SetItem(ncsim::ItemKey{74, 60, 0, 0}, ncsim::ItemValue::Integer(3, 0x105));
  // Opening zeroes the request word and closing brings it back, so the two calls belong together
  // in this order. Only the low byte returns: 0x105 becomes 5.
  ASSERT_EQ(atsif::CallNcOpOpenSmpFile(device_), 0);
  EXPECT_EQ(ItemValue(74, 60, 0, 0), 0);
  ASSERT_EQ(atsif::CallNcOpCloseSmpFile(device_), 0);
  EXPECT_EQ(ItemValue(74, 60, 0, 0), 5);  // its low byte
  model_->SetItem(ncsim::ItemKey{126, 20, 1, 0}, ncsim::ItemValue::Integer(1, 7));
  char code[16] = {};
  ASSERT_EQ(atsif::CallNcOpGetGcode(device_, 1, code), 0);
  EXPECT_STREQ(code, "G98G97");
}

TEST(PlcDevices, CheckedAgainstTheirKindLetters) {
  // One name can be accepted or refused depending on its letter and family. On ZK3 letter 'd'
  // takes D100 but not D101, while YQ30 takes both; X1FFF suits ZK3 only, and ZR50000 only YQ30,
  // where it is written "/S50000". The size goes with the letter: 0 for 'b', 0xFFFF for 'c' and -1
  // for 'd'.
  const struct {
    const char* name;
    char letter;
    const char* zk3;   // nullptr: refused
    const char* yq30;  // nullptr: refused
    long size;
  } kCases[] = {
      {"X1FFF", 'b', "/X1FFF", nullptr, 0},      {"X2000", 'b', nullptr, nullptr, 0},
      {"X0AFF", 'b', "/X0AFF", "/X0AFF", 0},     {"D100", 'c', "/D100,S", "/D100", 0xFFFF},
      {"D101", 'd', nullptr, "/D101", -1},       {"D100", 'd', "/D100,D", "/D100", -1},
      {"T2000", 'c', "/T2000", "/T2000", 0xFFFF}, {"T2000", 'd', nullptr, "/T2000", -1},
      {"M5", 'c', nullptr, nullptr, 0},          {"SW1FF", 'c', "/SW1FF,S", "/SW1FF", 0xFFFF},
      {"ZR50000", 'c', nullptr, "/S50000", 0xFFFF}, {"Mx", 'b', nullptr, nullptr, 0},
      {"M5", 'x', nullptr, nullptr, 0},          {"M-5", 'b', nullptr, nullptr, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.letter);
    const auto zk3 = atsif::Zk3PlcDeviceText(c.name, c.letter);
    EXPECT_EQ(zk3.has_value(), c.zk3 != nullptr);
    // EXPECT_EQ does not stop the loop, so both sides are checked again before the optional is
    // read; otherwise a wrong refusal would read an empty optional.
    if (zk3 && c.zk3) {
      EXPECT_EQ(*zk3, c.zk3);
    }
    const auto yq30 = atsif::Yq30PlcDeviceText(c.name, c.letter);
    EXPECT_EQ(yq30.has_value(), c.yq30 != nullptr);
    if (yq30 && c.yq30) {
      EXPECT_EQ(yq30->text, c.yq30);
      EXPECT_EQ(yq30->size, c.size);
    }
  }
}

// ZK5 checks the name and the kind letter only and gives a bit device's bit.
TEST(PlcDevices, Zk5BitNumbers) {
  // The bit is the device number modulo 8, with X and SB numbers read as hexadecimal: X11 is 17
  // and gives 1, SB1F is 31 and gives 7, while M13 is decimal and gives 5. X99999 passes, since no
  // upper limit is checked. D3 with 'd' is refused and D4 is not.
  const struct {
    const char* name;
    char letter;
    int bit;  // -1: refused
  } kCases[] = {{"X11", 'b', 1},  {"M13", 'b', 5},   {"D3", 'd', -1},  {"D4", 'd', 0},   {"SW10", 'b', -1},
                {"SW10", 'c', 0}, {"SB1F", 'b', 7},  {"X99999", 'b', 1}, {"Q1", 'c', -1}, {"X1", 'q', -1}};
  for (const auto& c : kCases) {
    const auto bit = atsif::Zk5PlcDeviceBit(c.name, c.letter);
    // Maps a refusal to -1, which no bit number can be, so one column covers both outcomes.
    EXPECT_EQ(bit.value_or(-1), c.bit) << c.name << " " << c.letter;
  }
}

TEST_F(Params, APlcDeviceBecomesTheChannelsSource) {
  TearDown();
  StartWith(atsiftest::SmallMachine("ZK3", "ZK3-1003K000-D0"), "ZK300");
  ASSERT_EQ(atsifNcInit(device_), 0);
  // Starts from an empty source, so the text checked next can only come from the call, whose last
  // argument 2 selects item 20 + 2.
  model_->SetItem(ncsim::ItemKey{74, 22, 0, 0}, ncsim::ItemValue::Text("", true));
  ASSERT_EQ(atsif::CallNcOpSetChPlcDevice(device_, "D100", 'c', 2), 0);
  EXPECT_EQ(model_->Item(ncsim::ItemKey{74, 22, 0, 0})->text, "/D100,S");
  // A device the family refuses must leave the channel's earlier source in place.
  EXPECT_EQ(atsif::CallNcOpSetChPlcDevice(device_, "D101", 'd', 2), 13);
  EXPECT_EQ(model_->Item(ncsim::ItemKey{74, 22, 0, 0})->text, "/D100,S");
  // The device text alone.
  char text[32] = {};
  ASSERT_EQ(atsif::CallNcOpFormatPlcDevice(device_, "D100", 'd', text), 0);
  EXPECT_STREQ(text, "/D100,D");
  // A device letter without a number cannot be formatted and fails with another code than the
  // refused D101.
  EXPECT_EQ(atsif::CallNcOpFormatPlcDevice(device_, "T", 'd', text), kAtsifFailed);
}

// These functions work from built-in rules and take handle 0, so no NC is started. The input lists
// end at a different index by family: 4 is the last on ZK3 and 7 on YQ30, and the next one is
// refused.
TEST(TriggerDevices, ByFamily) {
  char text[16] = {};
  ASSERT_EQ(atsif::Zk3GetTrgInputDevEntry(0, 4, text), 0);
  EXPECT_STREQ(text, "XFD2");
  EXPECT_EQ(atsif::Zk3GetTrgInputDevEntry(0, 5, text), kAtsifBadSysAx);
  ASSERT_EQ(atsif::Zk5GetTrgInputDevEntry(0, 8, text), 0);
  EXPECT_STREQ(text, "X14D2");
  ASSERT_EQ(atsif::Zk5yGetTrgInputDevEntry(0, 3, text), 0);
  EXPECT_STREQ(text, "X852");
  ASSERT_EQ(atsif::Yq30GetTrgInputDevEntry(0, 7, text), 0);
  EXPECT_STREQ(text, "X912");
  EXPECT_EQ(atsif::Yq30GetTrgInputDevEntry(0, 8, text), kAtsifBadSysAx);
  // The same kind and axis can exist on one family and be missing on another: kind 1 with axis 5
  // gives X1198 on ZK5 but is refused on ZK3. The refusal here is 1, not the kAtsifBadSysAx of the
  // input lists.
  const struct {
    std::int32_t (*entry)(ATS_HANDLE, std::int32_t, std::int32_t, char*);
    std::int32_t kind, axis, result;
    const char* text;
  } kNames[] = {
      {atsif::Zk3GetTrgDeviceNameEntry, 1, 5, 1, ""},       {atsif::Zk5GetTrgDeviceNameEntry, 1, 5, 0, "X1198"},
      {atsif::Zk3GetTrgDeviceNameEntry, 5, 1, 0, "XCB1"},   {atsif::Zk5yGetTrgDeviceNameEntry, 2, 2, 0, "X511"},
      {atsif::Zk5yGetTrgDeviceNameEntry, 3, 4, 0, "XB72"},  {atsif::Zk5yGetTrgDeviceNameEntry, 5, 1, 1, ""},
      {atsif::Yq30GetTrgDeviceNameEntry, 3, 2, 0, "X6B2"},  {atsif::Yq30GetTrgDeviceNameEntry, 1, 8, 1, ""},
      {atsif::Yq30GetTrgDeviceNameEntry, 2, 1, 0, "X331"},
  };
  for (const auto& c : kNames) {
    // Emptied before each call, so a refused row must leave it empty and cannot show the name of
    // the row before.
    text[0] = '\0';
    EXPECT_EQ(c.entry(0, c.kind, c.axis, text), c.result) << c.kind << "/" << c.axis;
    EXPECT_STREQ(text, c.text) << c.kind << "/" << c.axis;
  }
}

}  // namespace
