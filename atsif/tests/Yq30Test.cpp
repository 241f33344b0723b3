// The engine NC interface on a YQ30 machine, through xnctcp against the
// simulated NC's TCP front on loopback: connection, the conversions of the
// numbers the NC keeps for the engine's texts, state and mode bits, NC
// files through local copies, the sampling file's values, the motor and
// detector texts, and parameters.

#include <fstream>

#include "atsif/atsif_adjust.h"
#include "atsif_test_support.h"
#include "entries.h"
#include "internal.h"
#include "ncsim/motion.h"
#include "ncsim/tcp_front.h"
#include "platform/folders.h"

namespace {

using atsiftest::SmallMachine;

class Yq30 : public atsiftest::NcFixture {
 protected:
  // The machine of the test: the small YQ30 machine unless a test needs
  // another.
  virtual ncsim::MachineDescription Description() { return SmallMachine("YQ30", "YQ30-0210A000-B1"); }
  void SetUp() override {
    PrepareEnvironment();
    model_ = std::make_unique<ncsim::Model>(Description(), dir_.path() / "fs");
    front_ = std::make_unique<ncsim::TcpFront>(*model_);
    std::string error;
    ASSERT_TRUE(front_->Start(0, &error)) << error;
    // The engine's port; xnctcp sends its requests two above it.
    setenv("KYR_NC_PORT", std::to_string(front_->port() - 2).c_str(), 1);
    OpenDevice("YQ30");
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
  }

  void TearDown() override {
    NcFixture::TearDown();
    front_.reset();
  }

  void Set(std::int32_t area, std::int32_t subsection, std::int32_t system, std::int32_t axis,
           const ncsim::ItemValue& value) {
    model_->SetItem(ncsim::ItemKey{area, subsection, system, axis}, value);
  }
  std::filesystem::path Program(const std::string& name) const {
    return dir_.path() / "fs" / "M01" / "PRG" / "USER" / name;
  }
  std::string ProgramBytes(const std::string& name) const {
    std::ifstream in(Program(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Item reads and writes of a part system, as the exports make them (the
  // catalogue variant of the part systems).
  std::string ReadText(std::int32_t item, std::int32_t system, std::int32_t axis) {
    atsif::SetVariant(device_, 0);
    char text[33] = {};
    atsif::NcTextRecord record{32, text};
    const std::int32_t rc = atsif::CallNcOpGetData(device_, item, 0, 1, system, axis, &record);
    return rc == 0 ? std::string(text) : "rc " + std::to_string(rc);
  }
  std::int32_t WriteText(std::int32_t item, std::int32_t system, std::int32_t axis, const char* value) {
    atsif::SetVariant(device_, 0);
    char text[33] = {};
    std::strncpy(text, value, 32);
    atsif::NcTextRecord record{static_cast<std::int32_t>(std::strlen(text) + 1), text};
    return atsif::atsyq30SetData(device_, item, 0, 1, system, axis, &record);
  }
  // Local files the engine left in the private folder.
  std::size_t PrivateFiles() const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(platform::PrivateTempFolder()))
      n += e.path().filename().string().rfind("atsif-nc-", 0) == 0;
    return n;
  }

  kyrtest::ScopedEnv port_{"KYR_NC_PORT"};
  std::unique_ptr<ncsim::TcpFront> front_;
};

TEST_F(Yq30, ConnectsAndReadsTheLayout) {
  EXPECT_EQ(atsif::Head().nSystemCount, 4);
  EXPECT_EQ(atsif::Head().anAxisCount[0], 2);
  EXPECT_EQ(atsif::Head().anAxisCount[1], 1);
  atsifNcQuit(device_);
  const std::string log = kyrtest::ReadText(log_);
  EXPECT_NE(log.find("lFunction:13)"), std::string::npos);
  EXPECT_NE(log.find("lFunction:14)"), std::string::npos);
}

TEST_F(Yq30, NumbersTheNcKeepsReadAndWriteAsTheEngineTexts) {
  Set(1, 41285, 0, 0, ncsim::ItemValue::Integer(1, 5));  // NC parameter 1285: a bit field
  EXPECT_EQ(ReadText(249, 0, 0), "00000101");
  Set(2, 41021, 1, 1, ncsim::ItemValue::Integer(3, 0x1A));  // drive connection number
  EXPECT_EQ(ReadText(124, 1, 1), "001a");
  EXPECT_EQ(WriteText(124, 1, 1, "1A"), 0);
  EXPECT_EQ(ItemValue(2, 41021, 1, 1), 26);
  EXPECT_EQ(WriteText(124, 1, 1, "1G"), 2);
  EXPECT_EQ(ItemValue(2, 41021, 1, 1), 26);
  // NC parameter 2017 in hundredths, as 16 bits.
  EXPECT_EQ(WriteText(157, 1, 1, "327.68"), 1);
  EXPECT_EQ(WriteText(157, 1, 1, "1.5"), 0);
  EXPECT_EQ(ItemValue(2, 42017, 1, 1), 150);
  EXPECT_EQ(ReadText(157, 1, 1), "1.50");
  // The axis scaling of 2013: unit letter B, c = 0, n = 0, u = 1.
  Set(1, 41040, 0, 0, ncsim::ItemValue::Integer(1, 1));
  Set(1, 41003, 1, 0, ncsim::ItemValue::Text("B"));
  Set(2, 41017, 1, 1, ncsim::ItemValue::Integer(3, 0));
  Set(2, 41019, 1, 1, ncsim::ItemValue::Integer(2, 0));
  Set(2, 42013, 1, 1, ncsim::ItemValue::Integer(3, 30000));
  EXPECT_EQ(ReadText(256, 1, 1), "1.5000");
  EXPECT_EQ(WriteText(256, 1, 1, "2.25"), 0);
  EXPECT_EQ(ItemValue(2, 42013, 1, 1), 45000);
  // Callers pass the ZK text record for these items on YQ30 too.
  atsif::SetVariant(device_, 0);
  for (std::int32_t item : {54, 124, 249, 157, 256}) EXPECT_EQ(atsif::CallerItemType(device_, item), 16) << item;
  EXPECT_EQ(atsif::CallerItemType(device_, 4), 2);
  Set(2, 41020, 1, 2, ncsim::ItemValue::Integer(2, 0));
  EXPECT_EQ(atsifIsSPCAxis(device_, 1, 2), 0);
}

TEST_F(Yq30, StateAndModeComeFromTheirBits) {
  atsif::SetVariant(device_, 0);
  const struct {
    std::int64_t bits;
    std::int32_t state;
  } kStates[] = {{0x23, 2}, {0x03, 3}, {0x01, 1}, {0x13, 8}, {0x07, 4}};
  for (const auto& c : kStates) {
    Set(23, 24, 1, 0, ncsim::ItemValue::Integer(2, c.bits));
    std::int32_t state = -1;
    ASSERT_EQ(atsif::CallNcOpGetNcState(device_, 1, &state), 0);
    EXPECT_EQ(state, c.state) << c.bits;
  }
  Set(23, 30, 1, 0, ncsim::ItemValue::Integer(2, 0x20));
  std::int32_t mode = -1;
  ASSERT_EQ(atsif::CallNcOpGetOpMode(device_, 1, &mode), 0);
  EXPECT_EQ(mode, 269);
  Set(23, 30, 1, 0, ncsim::ItemValue::Integer(2, 0));
  EXPECT_EQ(atsif::CallNcOpGetOpMode(device_, 1, &mode), kAtsifFailed);
  std::int32_t address = 0;
  ASSERT_EQ(atsif::CallNcOpGetSvParamAddr(device_, 6, 1, &address), 0);
  EXPECT_EQ(address, -1);
  ASSERT_EQ(atsif::CallNcOpGetSvParamAddr(device_, 3, 66, &address), 0);
  EXPECT_EQ(address, 42266);
}

TEST_F(Yq30, WhatTheFamilyLacksHasFixedAnswers) {
  const std::uint64_t before = front_->Count(514);
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 1), kAtsifFailed);
  EXPECT_EQ(atsif::CallNcOpSetHighCycleSmp(device_, 0), 0);
  EXPECT_EQ(front_->Count(514), before);  // no write reached the NC
  std::int32_t on = 9;
  ASSERT_EQ(atsif::CallNcOpGetHighCycleSmp(device_, &on), 0);
  EXPECT_EQ(on, 0);
  double factor = 0;
  ASSERT_EQ(atsif::CallNcOpGetUnitCnvParam(device_, 1, 1, 3, &factor), 0);
  EXPECT_EQ(factor, 1.0);
  char text[16] = {};
  EXPECT_EQ(atsif::CallNcOpGetTrgDeviceName(device_, 1, 8, text), kAtsifNull);
  ASSERT_EQ(atsif::CallNcOpGetTrgDeviceName(device_, 3, 2, text), 0);
  EXPECT_STREQ(text, "X6B2");
  ASSERT_EQ(atsif::CallNcOpGetTrgInputDev(device_, 2, text), 0);
  EXPECT_STREQ(text, "X692");
  // Door, tandem and the adjustment G-code from their rows.
  Set(10025, 809, 0, 0, ncsim::ItemValue::Integer(2, 1));
  std::int32_t open = 0;
  ASSERT_EQ(atsif::CallNcOpGetDoorOpenState(device_, &open), 0);
  EXPECT_EQ(open, 1);
  Set(10218, 2432, 0, 0, ncsim::ItemValue::Integer(3, 0b101));
  std::int32_t tandem = -1;
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 1, 1, 3, &tandem), 0);
  EXPECT_EQ(tandem, 1);
  ASSERT_EQ(atsif::CallNcOpGetTandemInfo(device_, 1, 1, 2, &tandem), 0);
  EXPECT_EQ(tandem, 0);
  EXPECT_EQ(atsif::CallNcOpGetTandemInfo(device_, 1, 1, 2, nullptr), kAtsifNull);
  Set(1, 41037, 0, 0, ncsim::ItemValue::Integer(1, 3));
  char code[16] = {};
  ASSERT_EQ(atsif::CallNcOpGetAdjustGCode(device_, 0, code), 0);
  EXPECT_STREQ(code, "G64");
  Set(1, 41037, 0, 0, ncsim::ItemValue::Integer(1, 1));
  ASSERT_EQ(atsif::CallNcOpGetAdjustGCode(device_, 0, code), 0);
  EXPECT_STREQ(code, "G61.1");
}

// YQ30 has neither NC data sampling nor the machine compensation switch:
// its support kinds say so, and the switch is refused before any request.
TEST_F(Yq30, NoNcDataSamplingAndNoCompensationSwitch) {
  for (const std::int32_t kind : {8, 9}) {
    std::int16_t answer = -1;
    ASSERT_EQ(atsifGetSupportStatus(device_, kind, &answer), 0);
    EXPECT_EQ(answer, 0) << kind;
  }
  const std::uint64_t reads = front_->Count(513), writes = front_->Count(514);
  EXPECT_EQ(atsifSetMachineCompSts(device_, 0), kAtsifNoMachineCompSwitch);
  EXPECT_EQ(atsifSetMachineCompSts(device_, 1), kAtsifNoMachineCompSwitch);
  EXPECT_EQ(front_->Count(513), reads);
  EXPECT_EQ(front_->Count(514), writes);
}

TEST_F(Yq30, SamplingStatusAndGcodeFromTheFamilysRows) {
  Set(1, 31210, 0, 0, ncsim::ItemValue::Integer(3, 2));
  Set(1, 31213, 0, 0, ncsim::ItemValue::Integer(3, 0));
  std::int32_t status = -1;
  ASSERT_EQ(atsif::CallNcOpGetSmpStatus(device_, &status), 0);
  EXPECT_EQ(status, 2);
  Set(1, 31210, 0, 0, ncsim::ItemValue::Integer(3, 0));
  ASSERT_EQ(atsif::CallNcOpGetSmpStatus(device_, &status), 0);
  EXPECT_EQ(status, 3);
  Set(1, 41037, 1, 0, ncsim::ItemValue::Integer(1, 4));
  Set(1, 41076, 1, 0, ncsim::ItemValue::Integer(1, 1));
  char code[16] = {};
  atsif::SetVariant(device_, 0);
  ASSERT_EQ(atsif::CallNcOpGetGcode(device_, 1, code), 0);
  EXPECT_STREQ(code, "G94G97");
}

TEST_F(Yq30, APlcDeviceBecomesTheChannelsSourceWithItsSize) {
  ASSERT_EQ(atsif::CallNcOpSetChPlcDevice(device_, "ZR50000", 'c', 1), 0);
  EXPECT_EQ(model_->Item(ncsim::ItemKey{1, 31442, 0, 0})->text, "/S50000");
  EXPECT_EQ(ItemValue(1, 31332, 0, 0), 0xFFFF);
  EXPECT_EQ(atsif::CallNcOpSetChPlcDevice(device_, "ZR60000", 'c', 2), 13);
}

TEST_F(Yq30, AMissingProgramOpensEmptyAndReachesTheNcOnceWritten) {
  std::int32_t file = 0;
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/1000", &file), 0);
  std::int32_t got = -1;
  char buffer[16];
  ASSERT_EQ(atsifReadFile(device_, file, buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(got, 0);
  std::int32_t put = 0;
  ASSERT_EQ(atsifWriteFile(device_, file, "G91\nM30\n", 8, &put), 0);
  EXPECT_EQ(put, 8);
  ASSERT_EQ(atsifCloseFile(device_, file), 0);
  EXPECT_EQ(ProgramBytes("1000.PRG"), "G91\nM30\n");
  EXPECT_EQ(PrivateFiles(), 0u);
}

// An adjustment's program on YQ30: selected, its first start left to the
// caller, the second through the cycle start (item 34 at 1/31170), which
// runs it to its end.
TEST_F(Yq30, TheSecondProgramStartRunsTheSelectedProgram) {
  std::filesystem::create_directories(Program("").parent_path());
  std::ofstream(Program("7100.PRG")) << "G91 G01 X1. F3000\nM30\n";
  ASSERT_EQ(atsifSelectExecPrg(device_, 1, "NCPRG/7100"), 0) << kyrtest::ReadText(log_);
  const std::int32_t system = 1, axis = 1;
  ASSERT_EQ(atsifSetTargetSysAx(device_, &system, &axis), 0);
  ASSERT_EQ(atsifAtsStartAdjust(device_), 0);
  std::int32_t started = -1;
  ASSERT_EQ(atsifNcProgramStart(device_, &started), 0);
  EXPECT_EQ(started, 1);
  ASSERT_EQ(atsifNcProgramStart(device_, &started), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(started, 0);
  model_->Advance(9000);
  const auto start_word = model_->Item(ncsim::ItemKey{1, 31175, 1, 0});
  ASSERT_TRUE(start_word.has_value());
  EXPECT_EQ(start_word->integer, 2);  // the program ran to its end
}

TEST_F(Yq30, OnlyAWrittenCopyGoesBackAndEachOpenHasItsOwn) {
  std::ofstream(Program("O20.PRG"), std::ios::binary) << "(TWENTY)\nM30\n";
  std::int32_t a = 0, b = 0;
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/O20", &a), 0);
  ASSERT_EQ(atsifOpenFile(device_, "NCPRG/O20", &b), 0);
  std::int32_t put = 0;
  ASSERT_EQ(atsifWriteFile(device_, b, "(CHANGED)\n", 10, &put), 0);
  char buffer[64] = {};
  std::int32_t got = 0;
  ASSERT_EQ(atsifReadFile(device_, a, buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "(TWENTY)\nM30\n");  // a copy of its own
  ASSERT_EQ(atsifCloseFile(device_, a), 0);
  EXPECT_EQ(ProgramBytes("O20.PRG"), "(TWENTY)\nM30\n");  // read only: nothing goes back
  ASSERT_EQ(atsifCloseFile(device_, b), 0);
  EXPECT_EQ(ProgramBytes("O20.PRG").substr(0, 10), "(CHANGED)\n");
  // A copy that cannot be fetched for another reason than a missing file
  // opens nothing, so nothing empty can go back over the NC's file.
  front_->AddFault(ncsim::TcpFault{262, ncsim::TcpFaultMode::kStatus, static_cast<std::int32_t>(0x80030E05u), true});
  EXPECT_EQ(atsifOpenFile(device_, "NCPRG/O20", &a), kAtsifFailed);
  EXPECT_EQ(ProgramBytes("O20.PRG").substr(0, 10), "(CHANGED)\n");
  EXPECT_EQ(PrivateFiles(), 0u);
}

TEST_F(Yq30, AListingNamesProgramsAsTheyOpen) {
  std::ofstream(Program("O3000.PRG")) << "(DEMO)\nM30\n";
  const ATS_HANDLE programs = [this] {
    std::int32_t error = 0;
    return dvOpenFile(device_, "NCPRG/", nullptr, &error);
  }();
  ASSERT_NE(programs, 0u);
  std::int32_t dir = 0;
  ASSERT_EQ(atsifOpenNcDir(programs, "NCPRG/", &dir), 0);
  char name[64] = {}, size[16] = "x", date[32] = "x", comment[256] = {};
  ASSERT_EQ(atsifReadNcDir(programs, dir, name, size, date, comment, sizeof name), 0);
  EXPECT_STREQ(name, "O3000");
  EXPECT_STREQ(size, "");  // the family keeps no entry status
  EXPECT_STREQ(date, "");
  EXPECT_EQ(atsifReadNcDir(programs, dir, name, size, date, comment, sizeof name), kAtsifFailed);
  atsifCloseNcDir(programs, dir);
  std::int32_t file = 0;
  EXPECT_EQ(atsifOpenFile(programs, "NCPRG/O3000", &file), 0);
  EXPECT_EQ(atsifCloseFile(programs, file), 0);
  dvCloseFile(programs);
}

TEST_F(Yq30, RefusedNamesAndDeletes) {
  for (const char* name : {"NCPRG/../x", "NCPRG/a\\b", "M01:\\PRG\\USER\\O1.PRG", "NCPRG/"}) {
    std::int32_t file = 0;
    EXPECT_EQ(atsifOpenFile(device_, name, &file), kAtsifFailed) << name;
  }
  EXPECT_EQ(PrivateFiles(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fs" / "M01" / "PRG" / "x.PRG"));
  EXPECT_EQ(atsifDeleteFile(device_, "NCPRG/NOTHERE"), kAtsifNotDeleted);
  std::ofstream(Program("O21.PRG")) << "M30\n";
  EXPECT_EQ(atsifDeleteFile(device_, "NCPRG/O21"), 0);
  EXPECT_FALSE(std::filesystem::exists(Program("O21.PRG")));
}

TEST_F(Yq30, TheFetchedSamplingFileIsReadWhereItLies) {
  std::filesystem::create_directories(dir_.path() / "fs" / "M01" / "LOG");
  std::ofstream(dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.CSV") << "1,2,3\n";
  ASSERT_EQ(atsif::CallNcOpGetSmpFile(device_), 0);
  EXPECT_EQ(atsif::DataOf(device_)->bYqFileMode, 1);
  // The NC's file changes; the opens read the fetched copy, and keep it.
  std::ofstream(dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.CSV") << "9,9,9\n";
  for (int i = 0; i < 2; ++i) {
    std::int32_t file = 0;
    ASSERT_EQ(atsifOpenFile(device_, "M01:\\LOG\\NCSAMP.CSV", &file), 0);
    char buffer[16] = {};
    std::int32_t got = 0;
    ASSERT_EQ(atsifReadFile(device_, file, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "1,2,3\n");
    ASSERT_EQ(atsifCloseFile(device_, file), 0);
  }
  // A failed fetch leaves no copy to read.
  std::filesystem::remove(dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.CSV");
  EXPECT_EQ(atsif::CallNcOpGetSmpFile(device_), kAtsifFailed);
  EXPECT_EQ(atsif::DataOf(device_)->bYqFileMode, 0);
}

TEST_F(Yq30, ParametersByNumber) {
  Set(1, 41026, 1, 0, ncsim::ItemValue::Text("X"));
  char text[32] = {};
  ASSERT_EQ(atsifGetNcParam(device_, 1, 0, 1026, text, kAtsifOutText), 0);
  EXPECT_STREQ(text, "X");
  EXPECT_EQ(atsifCnvNcParaToAtsPara(device_, 2109), kAtsifUnknownParam);
  EXPECT_EQ(atsifGetDataTypeFromAtsPara(device_, 1207), 1);
  model_->SetItem(ncsim::ItemKey{40, 4, 0, 1}, ncsim::ItemValue::Integer(2, 150));
  std::int32_t value = 0;
  ASSERT_EQ(atsifGetSVParam(device_, 1, 1, "VGN1", &value), 0);
  EXPECT_EQ(value, 150);
}

TEST_F(Yq30, TheDriveExchangeHandsTheRequestOnceAndPolls) {
  atsiftest::ModelClock clock(*model_);
  const platform::ScopedClockOverride use(clock);
  std::uint16_t value = 0, second = 0;
  ASSERT_EQ(atsif::atsyq30DriveDataCheck(device_, 1, 2, atsif::kDriveRead, 4096, &value, 4111, &second), 0);
  EXPECT_EQ(value, 1152);  // the drive cycle, 2/9 ms
  EXPECT_EQ(second, 16);
  // A drive without an answer: the word cleared after the first attempt
  // is not handed again, and after 101 attempts the exchange gives up.
  namespace drv = ncsim::drive;
  const ncsim::ItemKey word{drv::kSection, drv::kPartAxisRow + drv::kWord, 1, 1};
  Set(drv::kSection, drv::kPartAxisRow + drv::kNoEcho, 1, 1, ncsim::ItemValue::Integer(3, 1));
  bool first = true;
  clock.on_sleep = [&] {
    if (std::exchange(first, false)) model_->SetItem(word, ncsim::ItemValue::Integer(3, 0));
  };
  EXPECT_EQ(atsif::atsyq30DriveDataCheck(device_, 1, 1, atsif::kDriveRead, 4110, &value, 0, nullptr),
            kAtsifDriveTimeout);
  EXPECT_EQ(model_->Item(word)->integer, 0);
  EXPECT_EQ(clock.Slept(), std::chrono::milliseconds(50 + 101 * 50));
  EXPECT_EQ(atsif::CallNcOpDriveDataCheck(device_, 1, 1, 4100, &value), kAtsifFailed);
}

TEST_F(Yq30, TheSlotsWithoutAnExportCaller) {
  std::ofstream(Program("99999999.PRG")) << "M30\n";
  std::int32_t number = 0;
  ASSERT_EQ(atsif::CallNcOpGetFreePrgNo(device_, "M01:\\PRG\\USER\\", &number), 0);
  EXPECT_EQ(number, 99999998);
  const auto local = dir_.path() / "local.txt";
  kyrtest::WriteText(local, "(UP)\nM30\n");
  ASSERT_EQ(atsif::CallNcOpCopyLocalToNc(device_, local.c_str(), "M01:\\PRG\\USER\\O88.PRG"), 0);
  EXPECT_EQ(ProgramBytes("O88.PRG"), "(UP)\nM30\n");
  EXPECT_EQ(kyrtest::ReadText(local), "(UP)\nM30\n");
  std::int32_t exponent = -1;
  ASSERT_EQ(atsif::CallNcOpGetAtsCycle(device_, &exponent), 0);
  EXPECT_EQ(exponent, 1);
  char text[32] = "x";
  ASSERT_EQ(atsif::CallNcOpFormatPlcDevice(device_, "ZR50000", 'c', text), 0);
  EXPECT_STREQ(text, "/S50000");
  EXPECT_EQ(atsif::CallNcOpFormatPlcDevice(device_, "ZR60000", 'c', text), kAtsifFailed);
}

// Slot 68: the values of the first line of the fetched sampling file.
TEST_F(Yq30, TheValuesOfTheSamplingFilesFirstLine) {
  const auto csv = dir_.path() / "fs" / "M01" / "LOG" / "NCSAMP.CSV";
  std::filesystem::create_directories(csv.parent_path());
  std::ofstream(csv) << "7,-8,+9,10\n1,2,3,4\n";
  std::int32_t count = -1;
  ASSERT_EQ(atsif::CallNcOpCountSmpRecords(device_, &count), 0) << kyrtest::ReadText(log_);
  EXPECT_EQ(count, 4);
  std::ofstream(csv) << "1,2;3\n";
  EXPECT_EQ(atsif::CallNcOpCountSmpRecords(device_, &count), kAtsifSmpFileBad);
  // A file the NC does not have cannot be fetched.
  std::filesystem::remove(csv);
  EXPECT_EQ(atsif::CallNcOpCountSmpRecords(device_, &count), kAtsifFailed);
  EXPECT_EQ(count, 0);
}

// The layout machine: X, Y and C (the C axis of spindle S2) in system 1,
// X2 and Z2 in system 2, the PLC axis P1 (system 3), the spindles S1 and
// S2 (system 4).
class Yq30Layout : public Yq30 {
 protected:
  ncsim::MachineDescription Description() override { return atsiftest::Machine("layout-yq30.ini"); }
};

// The motor (kind 103) and detector (104) texts of a part-system axis, a
// PLC axis and a spindle, as the description names them.
TEST_F(Yq30Layout, MotorAndDetectorOfEveryKindOfAxis) {
  auto sv = [&](std::int32_t system, std::int32_t axis, std::int32_t kind) {
    char text[32] = {};
    const std::int32_t rc = atsifGetSVInfo(device_, system, axis, kind, text, kAtsifOutText);
    return rc == 0 ? std::string(text) : "rc " + std::to_string(rc);
  };
  auto unit = [&](auto info, std::int32_t number, std::int32_t kind) {
    char text[32] = {};
    const std::int32_t rc = info(device_, number, kind, text, kAtsifOutText);
    return rc == 0 ? std::string(text) : "rc " + std::to_string(rc);
  };
  EXPECT_EQ(sv(1, 1, 103), "QVM-104");
  EXPECT_EQ(sv(1, 3, 104), "QVE-20");
  EXPECT_EQ(sv(2, 2, 103), "QVM-204");
  EXPECT_EQ(unit(atsifGetPLCInfo, 1, 103), "QVM-021");
  EXPECT_EQ(unit(atsifGetPLCInfo, 1, 104), "QVE-12");
  EXPECT_EQ(unit(atsifGetSPInfo, 1, 103), "QVP-150");
  EXPECT_EQ(unit(atsifGetSPInfo, 2, 103), "QVP-110");
  EXPECT_EQ(unit(atsifGetSPInfo, 2, 104), "QVE-30");
}

TEST_F(Yq30, TheOperationCheckWordOfTheTargetSystem) {
  Set(1, 31175, 1, 0, ncsim::ItemValue::Integer(3, 2));
  const std::int32_t system = 1, axis = 2;
  ASSERT_EQ(atsifSetTargetSysAx(device_, &system, &axis), 0);
  std::int32_t word = 0;
  ASSERT_EQ(atsifGetATOPCheck(device_, &word), 0);
  EXPECT_EQ(word, 2);
}

TEST_F(Yq30, AChannelsDeviceTakesItsKindFromTheSizeItem) {
  Set(1, 31103, 0, 0, ncsim::ItemValue::Integer(3, 2));
  Set(1, 31441, 0, 0, ncsim::ItemValue::Text("/S50000", true));
  Set(1, 31331, 0, 0, ncsim::ItemValue::Integer(3, 0xFFFF));
  atsif::SmpChannelRecord record{};
  ASSERT_EQ(atsif::CallNcOpGetSmpData(device_, 1, &record), 0);
  EXPECT_EQ(record.nKind, 74);
  EXPECT_STREQ(record.szName, "S50000");
  Set(1, 31442, 0, 0, ncsim::ItemValue::Text("0201", true));
  ASSERT_EQ(atsif::CallNcOpGetSmpData(device_, 2, &record), 0);
  EXPECT_EQ(record.nKind, 1);
  EXPECT_STREQ(record.szName, "$1-Y");
}

}  // namespace
