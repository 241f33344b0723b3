// The motor table, the motor kinds and the VGN1 ranges, with the servo
// parameter RNG2 from a test double of the engine NC interface.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "atsCommon/atsc_motor.h"
#include "motor_table.h"
#include "testsupport/test_support.h"

namespace {

// What the double answers for RNG2, and what it was asked.
struct Rng2 {
  // The first two fields are set by a test before the call, and the rest are written by the
  // double, so one global carries the answer in and the question out.
  std::int32_t code = 0, value = 0;
  std::int32_t system = 0, axis = 0;
  std::string name;
  int calls = 0;
} g_rng2;

}  // namespace

// Defined outside the unnamed namespace and with C linkage, so that calls to this name from the
// code under test end here.
extern "C" std::int32_t atsifGetSVParam(ATS_HANDLE, std::int32_t system, std::int32_t axis, const char* name,
                                        std::int32_t* value) {
  ++g_rng2.calls;
  g_rng2.system = system, g_rng2.axis = axis, g_rng2.name = name;
  // A failed read leaves the caller's value alone, while g_rng2.value may still hold a plausible
  // number. The last row of kKinds uses this: code 8 with value 1000 must give kind 9, not the
  // kind 1 that 1000 gives after a good read.
  if (g_rng2.code == 0) *value = g_rng2.value;
  return g_rng2.code;
}

namespace {

constexpr ATS_HANDLE kDevice = 0x81000001u;

struct InfoCase {
  std::int32_t key, code;
  int found;
  const char* name;
  std::int32_t value;
};
// The rows not found pair keys and codes that each occur in a found row, or zeros: 12288 and 8705
// both exist, but not together. Their name and value are what Lookup puts in the outputs
// beforehand, so they also check that a miss writes nothing.
const InfoCase kInfo[] = {
    {4096, 8705, 1, "KVM-030", 30},  {4096, 8706, 1, "KVM-060", 60}, {12288, 8723, 1, "KVM-040H", 40},
    {8705, 4096, 0, "", -1},         // the arguments the other way round
    {12288, 8705, 0, "", -1},        {4096, 8723, 0, "", -1},        {0, 0, 0, "", -1},
    {4096, 0, 0, "", -1},            {0, 8705, 0, "", -1},
};

TEST(MotorTable, Lookup) {
  EXPECT_EQ(tunecmn::MotorTable().size(), 171u);
  for (const auto& c : kInfo) {
    char name[12];
    std::memset(name, 0, sizeof name);
    std::int32_t value = -1;
    EXPECT_EQ(atscGetMotorInfo(c.key, c.code, name, &value), c.found) << c.key << "/" << c.code;
    EXPECT_STREQ(name, c.name) << c.key << "/" << c.code;
    EXPECT_EQ(value, c.value) << c.key << "/" << c.code;
  }
  // The pair 4096/8705 exists, so only the null output can make these calls fail, and the other
  // output must stay unwritten.
  char name[12] = {};
  std::int32_t value = 0;
  EXPECT_EQ(atscGetMotorInfo(4096, 8705, nullptr, &value), 0);
  EXPECT_EQ(atscGetMotorInfo(4096, 8705, name, nullptr), 0);
  EXPECT_EQ(name[0], '\0');
  EXPECT_EQ(value, 0);
}

TEST(MotorTable, EveryMotorFindsItsOwnRow) {
  // A second row of the same key and code would never be found.
  int motors = 0;
  for (const tunecmn::MotorRow& row : tunecmn::MotorTable()) {
    if (row.szModel[0] == '\0') {
      // The OR of the three numbers is 0 only when each of them is 0.
      EXPECT_EQ(row.nDetectorKey | row.nMotorCode | row.nValue, 0) << "a row without a model holds no data";
      continue;
    }
    ++motors;
    // strnlen gives the full array size when there is no terminator, so a smaller result proves
    // that the text ends inside its field.
    EXPECT_LT(strnlen(row.szModel, sizeof row.szModel), sizeof row.szModel);
    EXPECT_LT(strnlen(row.szSeries, sizeof row.szSeries), sizeof row.szSeries);
    char name[12] = {};
    std::int32_t value = 0;
    ASSERT_EQ(atscGetMotorInfo(row.nDetectorKey, row.nMotorCode, name, &value), 1) << row.szModel;
    EXPECT_STREQ(name, row.szModel);
    EXPECT_EQ(value, row.nValue) << row.szModel;
  }
  EXPECT_GT(motors, 3);
}

// Each servo axis of the simulated machines has SPEC1 (SV017) and MTYP
// (SV025) that find a row of its Motor.
TEST(MotorTable, TheSimulatedMachinesFindTheirMotors) {
  const char* machines[] = {"zk5-demo.ini", "yq30-demo.ini", "layout-zk3.ini", "layout-zk5.ini",
                            "layout-zk5y.ini", "layout-yq30.ini"};
  int axes = 0;
  for (const char* file : machines) {
    std::ifstream in(kyrtest::SourceDir() / "resources/machines" / file);
    ASSERT_TRUE(in) << file;
    std::string line, section, motor;
    std::int32_t spec1 = -1, mtyp = -1;
    // Judges the section that has just ended, from the values gathered so far. A failed ASSERT in
    // here leaves only the lambda; the failure is recorded and the reading of the file goes on.
    auto check = [&] {
      const bool servo = section.rfind("[Axis ", 0) == 0 || section.rfind("[PlcAxis ", 0) == 0;
      if (!servo) return;
      ++axes;
      char name[12] = {};
      std::int32_t value = 0;
      ASSERT_EQ(atscGetMotorInfo(spec1, mtyp, name, &value), 1) << file << " " << section;
      EXPECT_EQ(motor, name) << file << " " << section;
      // The fixed resolution of 1000000 gives kind 1 unless bits 12-15 of spec1 decide first, and
      // as it is not 0 the double is not asked for RNG2.
      EXPECT_EQ(atscGetMotorType(kDevice, 1, 1, spec1, 1000000, mtyp), 1) << file << " " << section;
    };
    while (std::getline(in, line)) {
      if (line.rfind('[', 0) == 0) {
        // Must run before the values are cleared for the new section. At the first header the
        // section is still empty, and check returns without counting.
        check();
        // Back to -1, so that an axis lacking SV017 or SV025 cannot pass with the numbers of the
        // axis before it.
        section = line, motor.clear(), spec1 = mtyp = -1;
      } else if (line.rfind("Motor=", 0) == 0) {
        motor = line.substr(6);
      } else if (line.rfind("SV017=", 0) == 0) {
        spec1 = std::stoi(line.substr(6));
      } else if (line.rfind("SV025=", 0) == 0) {
        mtyp = std::stoi(line.substr(6));
      }
    }
    // No header follows the last section, so it is checked here.
    check();
  }
  // 31 axes in all. The exact count catches sections that the prefix test would silently pass
  // over.
  EXPECT_EQ(axes, 4 + 3 + 4 * 6);
}

struct KindCase {
  std::int32_t spec1, resolution, mtyp;
  std::int32_t rng2_code, rng2;  // the double's RNG2 answer, read when resolution is 0
  int kind;
};
// For the resolution 260000, bits 4-7 of mtyp choose between kinds 3 and 0: 0xE0 and 0x2EF both
// have 0xE there and give 3, while 0x10 gives 0. Kind 9 is the answer when nothing matches, as for
// 260001.
const KindCase kKinds[] = {
    // Bits 12-15 of SPEC1 decide first.
    {0x6000, 0, 0, 1, 0, 7},
    {0x8000, 1000000, 0, 0, 0, 7},
    {0x6123, 260000, 0xE0, 0, 0, 7},
    {0x7000, 0, 0, 1, 0, 8},
    {0x9000, 4194304, 0, 0, 0, 8},
    {0x9FFF, 0, 0, 1, 0, 8},
    {0x16000, 0, 0, 1, 0, 7},  // bits above 15 do not count
    // Then the detector resolution.
    {0x1000, 16000000, 0, 0, 0, 2},
    {0x1000, 67108864, 0, 0, 0, 6},
    {0x1000, 4194304, 0, 0, 0, 5},
    {0x3000, 1000000, 0, 0, 0, 1},
    {0x1000, 1048576, 0, 0, 0, 4},
    {0x1000, 260000, 0xE0, 0, 0, 3},
    {0x1000, 260000, 0x10, 0, 0, 0},
    {0x1000, 260000, 0x2EF, 0, 0, 3},
    {0x1000, 260001, 0xE0, 0, 0, 9},
    {-1, 2000000, 0, 0, 0, 9},
    // Without a resolution, RNG2 in thousands of pulses.
    {0x1000, 0, 0, 0, 1000, 1},
    {0x1000, 0, 0, 0, 16000, 2},
    {0x1000, 0, 0xE0, 0, 260, 3},
    {0x1000, 0, 0x00, 0, 260, 0},
    {0x1000, 0, 0, 0, 500, 9},
    {0x1000, 0, 0, 0, 0, 9},
    {0x1000, 0, 0, 8, 1000, 9},  // the read fails
};

TEST(MotorTable, MotorKinds) {
  for (const auto& c : kKinds) {
    // A fresh double for each row, so that calls counts this row's reads alone.
    g_rng2 = Rng2{};
    g_rng2.code = c.rng2_code, g_rng2.value = c.rng2;
    EXPECT_EQ(atscGetMotorType(kDevice, 2, 3, c.spec1, c.resolution, c.mtyp), c.kind)
        << std::hex << c.spec1 << " " << std::dec << c.resolution << " " << c.mtyp << " " << c.rng2;
    // RNG2 is read only as a last resort: kinds 7 and 8 come from SPEC1 and need no resolution,
    // and a resolution other than 0 is used as it is.
    const bool asks = c.resolution == 0 && c.kind != 7 && c.kind != 8;
    EXPECT_EQ(g_rng2.calls, asks ? 1 : 0) << std::hex << c.spec1 << " " << std::dec << c.resolution;
    if (asks) {
      EXPECT_EQ(g_rng2.name, "RNG2");
      EXPECT_EQ(g_rng2.system, 2);
      EXPECT_EQ(g_rng2.axis, 3);
    }
  }
}

TEST(MotorTable, Vgn1Ranges) {
  // Indexed by the kind that atscGetMotorType returns, 0 to 9; the unmatched kind 9 has a range
  // too, with the same upper end as kind 3.
  const std::int32_t highest[] = {500, 600, 800, 150, 500, 600, 800, 1500, 9999, 150};
  for (std::int32_t kind = 0; kind < 10; ++kind) {
    std::int32_t low = 0, high = 0;
    ASSERT_EQ(atscGetMotorVgn1Range(kind, &low, &high), 1) << kind;
    EXPECT_EQ(low, 1) << kind;
    EXPECT_EQ(high, highest[kind]) << kind;
  }
  for (const std::int32_t kind : {10, -1, 0x7fffffff}) {
    // The start value -5 shows that a refused kind leaves both outputs untouched.
    std::int32_t low = -5, high = -5;
    EXPECT_EQ(atscGetMotorVgn1Range(kind, &low, &high), 0) << kind;
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, -5);
  }
  std::int32_t value = 0;
  EXPECT_EQ(atscGetMotorVgn1Range(8, nullptr, &value), 0);
  EXPECT_EQ(atscGetMotorVgn1Range(8, &value, nullptr), 0);
  EXPECT_EQ(value, 0);
}

}  // namespace
