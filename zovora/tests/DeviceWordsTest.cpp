// The device command words through atcmIoctlDevice, against the layout
// machine simulated in the test process: part system 1 with X, Y and the C
// axis of spindle S2, part system 2 (in a system group, so it takes no
// program of its own) with the tandem pair X2 and Z2, the PLC axis P1, the
// spindles S1 and S2 (whose parameters are left out: its spindle flag is 1)
// and the program O1000.

#include <cstring>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsif_test_support.h"
#include "zovora/atcm.h"

namespace {

constexpr std::int32_t kSvSection = 40, kSpSection = 129;

void InsertAfter(std::string* text, const std::string& line, const std::string& lines) {
  const std::size_t at = text->find(line);
  ASSERT_NE(at, std::string::npos) << line;
  text->insert(at + line.size(), lines);
}

class DeviceWords : public atsiftest::NcFixture {
 protected:
  // The fixture's device opened again through the control library, as the
  // core interface opens it.
  void SetUp() override {
    std::string text = kyrtest::ReadText(kyrtest::SourceDir() / "resources/machines/layout-zk5.ini");
    // The command type and a basic axis name of each system.
    text += "\n[NcParameters 1]\n1026=X\n1037=3\n\n[NcParameters 2]\n1026=X2\n1037=3\n";
    text += "\n[Files]\nM01:\\PRG\\USER\\O1000=(SQUARE)\\nG91G01X10.F1000\\nM30\\n\n";
    InsertAfter(&text, "[System2]\n", "Group=1\n");
    InsertAfter(&text, "[Spindle S2]\n", "SpFlag=1\n");
    Edit(&text);
    std::string error;
    auto machine = ncsim::ParseDescription(text, &error);
    ASSERT_TRUE(machine) << error;
    StartWith(std::move(*machine), "ZK500W");
    dvCloseDevice(device_);
    std::int32_t open_error = -1;
    device_ = atcmOpenDevice("127.0.0.1", &open_error);
    ASSERT_NE(device_, 0u);
  }

  virtual void Edit(std::string*) {}

  struct Answer {
    std::int32_t result;
    std::string output;
    std::string error;
  };

  Answer Run(const char* word, const std::string& input) {
    char output[256];
    std::memset(output, 'x', sizeof(output));
    output[255] = '\0';
    char error[256] = {};
    Answer a;
    a.result = atcmIoctlDevice(device_, word, input.c_str(), output, error);
    a.output = output;
    a.error = error;
    return a;
  }

  // A servo parameter of an axis by its serial number as the NC holds it.
  std::int32_t Sv(std::int32_t serial, std::int32_t sv) { return ItemValue(kSvSection, sv - 1, 0, serial); }
  std::int32_t Sp(std::int32_t spindle, std::int32_t sp) { return ItemValue(kSpSection, sp - 1, 0, spindle); }

  std::size_t Writes() const { return Count(atsiftest::kReqSetData); }
};

// Number inputs: the default of an empty input, the ranges, a text that is
// no number, and numbers too long for 32 bits that would wrap into range.
TEST_F(DeviceWords, NumberInputsAreCheckedAgainstTheirRanges) {
  const struct {
    const char* word;
    const char* input;
    std::int32_t result;
  } kCases[] = {
      {"GET_SYSTEM_INFO", "", 0},
      {"GET_SYSTEM_INFO", "PI1=2", 0},
      {"GET_SYSTEM_INFO", "PI1=9", 13},
      {"GET_SYSTEM_INFO", "PI1=0", 13},
      {"GET_SYSTEM_INFO", "PI1=x", 4},
      {"GET_SYSTEM_INFO", "PI1=-1", 4},
      {"GET_SYSTEM_INFO", "PI1=4294967297", 13},  // 2^32 + 1 would wrap to 1
      {"GET_SYSTEM_INFO", "PI1=99999999999999999999999", 13},
      {"GET_AXIS_INFO", "PI2=17", 14},
      {"GET_AXIS_INFO", "PI1=9&PI2=17", 13},
      {"GET_AXIS_INFO", "PI1=1&PI2=4294967298", 14},
      {"GET_AXIS_INFO", "PI1=1&PI2=y", 4},
      {"GET_SP_INFO", "PI1=9", 14},
      {"GET_SP_INFO", "PI1=4294967297", 14},
      {"GET_PLCAX_INFO", "PI1=17", 14},
      {"GET_NC_STATUS", "PI1=9", 13},
      {"GET_NC_STATUS", "PI1=1", 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Run(c.word, c.input).result, c.result) << c.word << " " << c.input;
}

TEST_F(DeviceWords, NcAndSystemInfo) {
  const Answer info = Run("GET_NC_INFO", "");
  ASSERT_EQ(info.result, 0);
  // Two part systems, two spindles, one PLC axis; one system in a group.
  EXPECT_NE(info.output.find("&PO3=2&PO4=2&PO5=1&"), std::string::npos) << info.output;
  EXPECT_EQ(info.output.substr(info.output.size() - 6), "&PO9=1") << info.output;
  EXPECT_EQ(info.output.rfind("PO1=\"", 0), 0u) << info.output;
  const Answer first = Run("GET_SYSTEM_INFO", "");
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(first.output.rfind("PO1=3&PO2=", 0), 0u) << first.output;
  const Answer second = Run("GET_SYSTEM_INFO", "PI1=2");
  EXPECT_EQ(second.output, "PO1=2&PO2=1");
}

TEST_F(DeviceWords, AxisInfoNamesSpindleAxesAndTandemPartners) {
  const Answer x = Run("GET_AXIS_INFO", "PI1=1&PI2=1");
  ASSERT_EQ(x.result, 0);
  EXPECT_NE(x.output.find("&PO9=0&PO10=\"\"&PO11="), std::string::npos) << x.output;
  EXPECT_EQ(x.output.find("PO15=\""), x.output.rfind('&') + 1) << x.output;  // the last piece has no "&"
  const Answer c = Run("GET_AXIS_INFO", "PI1=1&PI2=3");
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(c.output.find("&PO2=\"C-S2\"&"), std::string::npos) << c.output;
  EXPECT_NE(c.output.find("&PO9=1&PO10=\"S2\"&"), std::string::npos) << c.output;
  const Answer z2 = Run("GET_AXIS_INFO", "PI1=2&PI2=2");
  ASSERT_EQ(z2.result, 0);
  EXPECT_NE(z2.output.find("&PO5=1&PO6=\"$2-X2\"&"), std::string::npos) << z2.output;
}

TEST_F(DeviceWords, SpindleAndPlcAxisInfo) {
  const Answer s1 = Run("GET_SP_INFO", "");
  ASSERT_EQ(s1.result, 0);
  EXPECT_EQ(s1.output.rfind("PO1=\"S1\"&PO2=", 0), 0u) << s1.output;
  EXPECT_NE(s1.output.find("&PO11=\""), std::string::npos) << s1.output;
  const Answer p1 = Run("GET_PLCAX_INFO", "");
  ASSERT_EQ(p1.result, 0);
  EXPECT_EQ(p1.output.rfind("PO1=\"", 0), 0u) << p1.output;
  EXPECT_NE(p1.output.find("&PO4="), std::string::npos) << p1.output;
  EXPECT_NE(p1.output.find("&PO15=\""), std::string::npos) << p1.output;
}

// A written servo parameter is in the NC's own state and read back.
TEST_F(DeviceWords, NcParamsWrittenAreReadBack) {
  const std::int32_t before = Sv(1, 5);
  ASSERT_NE(before, 151);
  EXPECT_EQ(Run("SET_NC_PARAMS", "PI1=2205/S1/A1,151").result, 0);
  EXPECT_EQ(Sv(1, 5), 151);
  const Answer got = Run("GET_NC_PARAMS", "PI1=2205/S1/A1");
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.output, "PO1=\"151\"");
  EXPECT_EQ(got.error, "");
  // Blanks outside quotes and a quoted item mean the same.
  EXPECT_EQ(Run("SET_NC_PARAMS", "PI1=\"2205/S1/A2,152\"").result, 0);
  EXPECT_EQ(Sv(2, 5), 152);
  EXPECT_EQ(Run("GET_NC_PARAMS", "PI1=2205 / S1 / A2").output, "PO1=\"152\"");
  // The address letters in any order ("/S" ending the item is read by its
  // leading digits).
  EXPECT_EQ(Run("GET_NC_PARAMS", "PI1=2205/A2/S1").output, "PO1=\"152\"");
  // An NC parameter that is no servo or spindle parameter goes as its text.
  EXPECT_EQ(Run("SET_NC_PARAMS", "PI1=1026/S2,Z2").result, 0);
  EXPECT_EQ(Run("GET_NC_PARAMS", "PI1=1026/S1&PI2=1026/S2").output, "PO1=\"X\"&PO2=\"Z2\"");
}

TEST_F(DeviceWords, NcParamsKeepInputOrderAndWriteHexadecimalParameters) {
  // SV017 and SV025 of X are hexadecimal (4096 and 8720 in the description).
  const Answer got = Run("GET_NC_PARAMS", "PI1=2217/S1/A1&PI2=2225/S1/A1&PI3=2205/S1/A1");
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.output, "PO1=\"1000\"&PO2=\"2210\"&PO3=\"" + std::to_string(Sv(1, 5)) + "\"");

  EXPECT_EQ(Run("SET_NC_PARAMS", "PI1=2217/S1/A1,FFFF").result, 0);
  EXPECT_EQ(static_cast<std::uint16_t>(Sv(1, 17)), 0xFFFF);
  EXPECT_EQ(Run("GET_NC_PARAMS", "PI1=2217/S1/A1").output, "PO1=\"FFFF\"");
  const std::size_t writes = Writes();
  const Answer over = Run("SET_NC_PARAMS", "PI1=2217/S1/A1,1FFFF");
  EXPECT_EQ(over.result, 1);
  EXPECT_EQ(over.error, "ER1=1");
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(static_cast<std::uint16_t>(Sv(1, 17)), 0xFFFF);
}

TEST_F(DeviceWords, ThePiNumberGivenTwiceWritesItsLast) {
  std::size_t writes = Writes();
  EXPECT_EQ(Run("SET_NC_PARAMS", "PI1=2205/S1/A1,120&PI1=2205/S1/A1,130").result, 0);
  EXPECT_EQ(Sv(1, 5), 130);
  EXPECT_EQ(Writes(), writes + 1);
  // The earlier one is not even looked at: its bad value is no failure.
  writes = Writes();
  const Answer a = Run("SET_NC_PARAMS", "PI1=2205/S1/A1,abc&PI2=2205/S1/A2,140&PI1=2205/S1/A1,125");
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(Sv(1, 5), 125);
  EXPECT_EQ(Sv(2, 5), 140);
  EXPECT_EQ(Writes(), writes + 2);
}

// Refused items: each one sub-error with its detail code, the others still
// written, the result 1.
TEST_F(DeviceWords, FailedItemsAreSubErrorsInInputOrder) {
  const struct {
    const char* item;
    const char* error;
  } kCases[] = {
      {"PI1=2205/S1/P/A1,100", "ER1=5"},  // both a part system and a PLC axis
      {"PI1=2205/S3/A1,100", "ER1=5"},    // two part systems only
      {"PI1=2205/Sx/A1,100", "ER1=5"},
      {"PI1=2205/S1/A17,100", "ER1=6"},
      {"PI1=2205/S1/A0,100", "ER1=6"},
      {"PI1=2205/S1/A1,", "ER1=1"},       // no value
      {"PI1=2205/S1/A1", "ER1=1"},
      {"PI1=2205/S1/A1,32768", "ER1=1"},  // a decimal servo parameter is 16-bit
      {"PI1=2205/S1/A1,12a", "ER1=1"},
      {"PI1=2205/S1/A1,99999999999999999999", "ER1=1"},
      {"PI1=22x5/S1/A1,100", "ER1=1"},
      {"PI51=2205/S1/A1,100", "ER51=1"},  // items are PI1..PI50
      {"PI1=2205/S1/A1,0123456789012345678901234567890123", "ER1=1"},  // 34 characters
      {"PI1=1026/S1,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "ER1=1"},     // 32 characters
  };
  for (const auto& c : kCases) {
    const std::size_t writes = Writes();
    const Answer a = Run("SET_NC_PARAMS", c.item);
    EXPECT_EQ(a.result, 1) << c.item;
    EXPECT_EQ(a.error, c.error) << c.item;
    EXPECT_EQ(Writes(), writes) << c.item;
  }
  const Answer both = Run("SET_NC_PARAMS", "PI1=2205/S1/A17,100&PI2=2205/S1/A2,141&PI3=2205/S1/P/A1,1");
  EXPECT_EQ(both.result, 1);
  EXPECT_EQ(both.error, "ER1=6&ER3=5");
  EXPECT_EQ(Sv(2, 5), 141);
  // A pair the table parser refuses names its position.
  const Answer syntax = Run("SET_NC_PARAMS", "PI1=2205/S1/A1,100&PI2=2205/S1/A2,100PI3=1");
  EXPECT_EQ(syntax.result, 4);
  EXPECT_EQ(syntax.error, "ER2=1");
  EXPECT_EQ(Run("SET_NC_PARAMS", "PI1=2205/S1/A1," + std::string(250, '1')).result, 4);  // input over 264
}

// Spindle parameters by spindle (the axis); a spindle of the spindles'
// part system whose flag is 1 is left out without an error.
TEST_F(DeviceWords, SpindleParameters) {
  std::size_t writes = Writes();
  EXPECT_EQ(Run("SET_NC_PARAMS", "PI1=13001/A1,1234").result, 0);
  EXPECT_EQ(Sp(1, 1), 1234);
  EXPECT_EQ(Writes(), writes + 1);
  const std::int32_t s2 = Sp(2, 1);
  writes = Writes();
  const Answer left_out = Run("SET_NC_PARAMS", "PI1=13001/A2,4321");
  EXPECT_EQ(left_out.result, 0);
  EXPECT_EQ(left_out.error, "");
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(Sp(2, 1), s2);
  const Answer got = Run("GET_NC_PARAMS", "PI1=13001/A1&PI2=13001/A2");
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.output, "PO1=\"1234\"&PO2=\"\"");
}

TEST_F(DeviceWords, FailedReadsKeepTheirKeyWithAnEmptyValue) {
  const Answer a = Run("GET_NC_PARAMS", "PI1=2205/S1/A1&PI2=9999/S1/A1&PI3=2205/S1/A17");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.output, "PO1=\"" + std::to_string(Sv(1, 5)) + "\"&PO2=\"\"");
  EXPECT_EQ(a.error, "ER2=3&ER3=6");
}

// An output that would reach 256 characters ends with 4; the pairs written
// before it (the later items) stay, whole.
TEST_F(DeviceWords, NcParamsOutputStaysBelow256Characters) {
  std::string input;
  for (int n = 1; n <= 30; ++n) input += (n > 1 ? "&PI" : "PI") + std::to_string(n) + "=2217/S1/A1";
  const Answer a = Run("GET_NC_PARAMS", input);
  EXPECT_EQ(a.result, 4);
  EXPECT_LT(a.output.size(), 256u);
  EXPECT_GT(a.output.size(), 230u);
  EXPECT_EQ(a.output.substr(a.output.size() - 11), "PO30=\"1000\"") << a.output;
  EXPECT_EQ(a.output.rfind("PO", 0), 0u) << a.output;
}

TEST_F(DeviceWords, DeviceComment) {
  EXPECT_EQ(Run("SET_DEVICE_COMMENT", "PI1=\"line 3, cell 2\"").result, 0);
  EXPECT_EQ(Run("GET_DEVICE_COMMENT", "").output, "PO1=\"line 3, cell 2\"");
  EXPECT_EQ(Run("SET_DEVICE_COMMENT", "PI1=\"" + std::string(31, 'c') + "\"").result, 0);
  EXPECT_EQ(Run("SET_DEVICE_COMMENT", "PI1=\"" + std::string(32, 'c') + "\"").result, 4);
  EXPECT_EQ(Run("SET_DEVICE_COMMENT", "PI1=a" + std::string(60, ' ')).result, 4);  // input of 64
  EXPECT_EQ(Run("GET_DEVICE_COMMENT", "").output, "PO1=\"" + std::string(31, 'c') + "\"");
}

TEST_F(DeviceWords, FunctionStatusWords) {
  for (const char* input : {"PI1=hcycsmp", "", "PI1=\"\"", "PI1=HCYCSMPX"}) {
    const Answer a = Run("GET_FUNCTION_STATUS", input);
    EXPECT_EQ(a.result, 4) << input;
    EXPECT_EQ(a.error, "ER1=1") << input;
  }
  for (const char* input : {"PI1=HSYCTAP", "PI1=HCYCSMP", "PI1=\"MAKEPRG\"", "PI1=MULTPRG"}) {
    const Answer a = Run("GET_FUNCTION_STATUS", input);
    EXPECT_EQ(a.result, 0) << input;
    EXPECT_TRUE(a.output == "PO1=0" || a.output == "PO1=1") << input << " " << a.output;
  }
  // NC data sampling and the machine compensation switch, which a ZK has.
  for (const char* input : {"PI1=NCSMP", "PI1=MCOMPSW"}) EXPECT_EQ(Run("GET_FUNCTION_STATUS", input).output, "PO1=1");
}

TEST_F(DeviceWords, SelectExecPrg) {
  EXPECT_EQ(Run("SELECT_EXEC_PRG", "PI1=\"NCPRG/O1000\"").result, 0);
  EXPECT_EQ(model_->SelectedProgram(1), "M01:\\PRG\\USER\\O1000");
  const Answer with_numbers = Run("SELECT_EXEC_PRG", "PI1=\"NCPRG/O1000/N5/B7/S1\"");
  EXPECT_EQ(with_numbers.result, 0);
  EXPECT_EQ(with_numbers.error, "");
  // A system of a group takes no program of its own.
  const Answer grouped = Run("SELECT_EXEC_PRG", "PI1=\"NCPRG/O1000/S2\"");
  EXPECT_EQ(grouped.result, 75);
  EXPECT_EQ(grouped.error, "ER1=1");
  const Answer missing = Run("SELECT_EXEC_PRG", "PI1=\"NCPRG/O4711\"");
  EXPECT_EQ(missing.result, 1);
  EXPECT_EQ(missing.error, "ER1=4");
}

TEST_F(DeviceWords, SelectExecPrgRefusals) {
  const struct {
    const char* input;
    std::int32_t result;
    const char* error;
  } kCases[] = {
      {"PI1=\"O100\"", 4, "ER1=1"},
      {"PI1=\"NCPRG/O100/X1\"", 4, "ER1=1"},
      {"PI1=\"NCPRG/O100/B\"", 4, "ER1=1"},
      {"PI1=\"NCPRG/O100/\"", 4, "ER1=1"},
      {"PI1=\"NCPRG/O100/S9\"", 4, "ER1=1"},  // no part system 9
  };
  for (const auto& c : kCases) {
    const Answer a = Run("SELECT_EXEC_PRG", c.input);
    EXPECT_EQ(a.result, c.result) << c.input;
    EXPECT_EQ(a.error, c.error) << c.input;
  }
}

TEST_F(DeviceWords, ErrCodeAndTheRozWordsWithoutAFile) {
  const Answer a = Run("GET_ERR_CODE", "");
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.output, "PO1=0");
  // The ROZ file words themselves are tested in RozImportTest.cpp.
  for (const char* word : {"GET_ATS_GRAPH_INFO", "LOAD_ATS_FILE"}) {
    const Answer roz = Run(word, "");
    EXPECT_EQ(roz.result, 65) << word;
    EXPECT_EQ(roz.error, "ER1=1") << word;
  }
}

// The layout machine with texts of 31 characters for the drive of X
// (invented names), so that its axis information would pass 255 characters.
class LongTexts : public DeviceWords {
 protected:
  void Edit(std::string* text) override {
    const std::string section = "[Axis X]\n";
    std::string lines;
    for (const char* key : {"Drive", "Motor", "Detector", "DriveVersion", "DriveUnit", "PowerSupply"})
      lines += std::string(key) + "=" + std::string(key).substr(0, 1) + std::string(30, 'L') + "\n";
    text->insert(text->find(section) + section.size(), lines);
  }
};

TEST_F(LongTexts, AxisInfoThatWouldReach256CharactersEndsWith4) {
  // The pieces before the one that does not fit stay.
  const Answer x = Run("GET_AXIS_INFO", "PI1=1&PI2=1");
  EXPECT_EQ(x.result, 4);
  EXPECT_LT(x.output.size(), 256u);
  EXPECT_EQ(x.output.rfind("PO1=", 0), 0u) << x.output;
  EXPECT_EQ(x.output.back(), '&') << x.output;
  EXPECT_NE(x.output.find("&PO11=\"DLLL"), std::string::npos) << x.output;
}

}  // namespace
