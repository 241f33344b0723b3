// The drive tables on a ZK5 NC (X, Y of system 1 on drives of generation
// D, Z2 of system 2): the drive's information, the M-sequence settings in
// its registers, the unit conversion cache and the conversions.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include "atsif_test_support.h"
#include "drive_tables.h"
#include "internal.h"
#include "ncsim/motion.h"
#include "unit_conversion.h"

namespace {

using atsiftest::NcFixture;

class DriveTables : public NcFixture {
 protected:
  void SetUp() override { Begin(""); }
  void Begin(const std::string& items) {
    StartWith(atsiftest::SmallMachine("ZK5", "ZK5-2005K000-D0", items), "ZK500W");
    ASSERT_EQ(atsifNcInit(device_), 0) << kyrtest::ReadText(log_);
    clock_ = std::make_unique<atsiftest::ModelClock>(*model_);
    use_clock_ = std::make_unique<platform::ScopedClockOverride>(*clock_);
  }
  void TearDown() override {
    use_clock_.reset();
    NcFixture::TearDown();
  }
  std::uint16_t Register(std::int32_t axis, std::int32_t reg) {
    std::uint16_t v = 0;
    EXPECT_EQ(atsif::ReadDriveRegister(device_, 1, axis, reg, &v), 0) << reg;
    return v;
  }
  void Sv(std::int32_t axis, std::int32_t number, std::int32_t value) {
    model_->SetItem(ncsim::ItemKey{40, number - 1, 0, axis}, ncsim::ItemValue::Integer(2, value));
  }
  double DrvInfo(std::int32_t axis, std::int32_t kind, std::int32_t* rc) {
    double v = -1;
    *rc = atsifGetSVDrvInfo(device_, 1, axis, kind, &v, kAtsifOutDouble);
    return v;
  }

  std::unique_ptr<atsiftest::ModelClock> clock_;
  std::unique_ptr<platform::ScopedClockOverride> use_clock_;
};

TEST_F(DriveTables, TheDrivesInformation) {
  std::int32_t rc = -1;
  EXPECT_DOUBLE_EQ(DrvInfo(1, 1, &rc), 4500);
  EXPECT_EQ(rc, 0);
  EXPECT_DOUBLE_EQ(DrvInfo(1, 2, &rc), 3);
  std::int32_t n = -1;
  ASSERT_EQ(atsifGetSVDrvInfo(device_, 1, 1, 1, &n, kAtsifOutLong), 0);
  EXPECT_EQ(n, 4500);
  // Form 0 writes nothing.
  n = -7;
  ASSERT_EQ(atsifGetSVDrvInfo(device_, 1, 1, 1, &n, 0), 0);
  EXPECT_EQ(n, -7);
  EXPECT_EQ(atsifGetSVDrvInfo(device_, 1, 1, 1, &n, 5), kAtsifBadSysAx);
  EXPECT_EQ(atsifGetSVDrvInfo(device_, 1, 1, 28, &n, kAtsifOutLong), kAtsifBadSysAx);
  // A drive without a cycle: no value instead of a division by zero.
  ASSERT_EQ(atsif::WriteDriveRegister(device_, 1, 2, 4096, 0), 0);
  EXPECT_EQ(atsifGetSVDrvInfo(device_, 1, 2, 1, &n, kAtsifOutLong), kAtsifFailed);
}

TEST_F(DriveTables, TheGainPerResolutionNeedsAResolution) {
  // An axis without a drive has no detector resolution of its own: "RNG2"
  // and "RNG2ex" 0 give none, and "RNG2" 500 pulses (extension -1) is below
  // a thousand.
  model_->SetItem(ncsim::ItemKey{59, 38, 0, 2}, ncsim::ItemValue::Text("", true));
  struct Case {
    std::int32_t rng2, rng2ex, rc;
  };
  for (const Case& c : {Case{0, 0, 40}, Case{500, -1, 40}, Case{4, 0, 0}}) {
    Sv(2, 20, c.rng2);  // SV020 RNG2
    Sv(2, 118, c.rng2ex);
    double v = 0;
    atsif::RetryFailedConversions();
    EXPECT_EQ(atsifGetSVDrvInfo(device_, 1, 2, 22, &v, kAtsifOutDouble), c.rc) << c.rng2 << " " << c.rng2ex;
  }
}

TEST_F(DriveTables, TheGainPerResolutionIsARealQuotient) {
  // VGN1 150 over 1,000 thousand pulses: 0.06, not the 0 of a whole-number
  // division, which would leave every excitation without a current factor.
  Sv(1, 5, 150);
  double v = 0;
  ASSERT_EQ(atsifGetSVDrvInfo(device_, 1, 1, 22, &v, kAtsifOutDouble), 0);
  EXPECT_DOUBLE_EQ(v, 150.0 / 1000 * 0.4);
}

TEST_F(DriveTables, MSequenceSettingsGoToTheRegisters) {
  // SSF7 with bit 0x80: the gain is given in hundredths.
  Sv(1, 84, 0x80);
  ASSERT_EQ(atsifMsigSetGain(device_, 1, 1, 12345, 1), 0);
  EXPECT_EQ(Register(1, 8192), 123);
  EXPECT_EQ(Register(1, 8193), 0);
  EXPECT_EQ(atsif::DataOf(device_)->nMsigGain, 123);
  ASSERT_EQ(atsifMsigSetGain(device_, 1, 1, -20000, 0), 0);
  EXPECT_EQ(Register(1, 8192), static_cast<std::uint16_t>(-20000 & 0xFFFF));
  EXPECT_EQ(Register(1, 8193), 0xFFFF);
  // The register count within the drive's limits (registers 4110, 4111).
  const std::uint16_t low = Register(1, 4110), high = Register(1, 4111);
  ASSERT_EQ(atsifMsigSetRegNum(device_, 1, 1, high), 0);
  EXPECT_EQ(Register(1, 8194), high);
  EXPECT_EQ(atsifMsigSetRegNum(device_, 1, 1, high + 1), kAtsifFailed);
  EXPECT_EQ(atsifMsigSetRegNum(device_, 1, 1, low - 1), kAtsifFailed);
  EXPECT_EQ(Register(1, 8194), high);
  ASSERT_EQ(atsifMsigSetAddPos(device_, 1, 1, 1), 0);
  EXPECT_EQ(Register(1, 8197), 2);
  ASSERT_EQ(atsifMsigSetInitRegState(device_, 1, 1, 1), 0);
  EXPECT_EQ(Register(1, 8195), 1);
  std::int32_t max = 0, min = 0;
  ASSERT_EQ(atsifMsigGetParamLimit(device_, 1, 1, "REG_NUM", &max, &min), 0);
  EXPECT_EQ(max, low);
  EXPECT_EQ(min, high);
  ASSERT_EQ(atsifMsigGetParamLimit(device_, 1, 1, "SMP_TIME_EXPONENT", &max, &min), 0);
  EXPECT_EQ(std::make_pair(max, min), std::make_pair(0, 0xFFFF));
  EXPECT_EQ(atsifMsigGetParamLimit(device_, 1, 1, "NOSUCH", &max, &min), kAtsifNull);
  ASSERT_EQ(atsifMsigSetNumOfData(device_, 1, 1, 2048), 0);
  EXPECT_EQ(atsif::DataOf(device_)->nMsigNumOfData, 2048);
  EXPECT_EQ(atsifMsigSetNumOfData(device_, 1, 3, 2048), kAtsifBadSysAx);
  EXPECT_EQ(atsifMsigSetNumOfData(device_, 0, 3, 2048), 0);  // system 0 passes any axis
}

TEST_F(DriveTables, AnAxisOfAnotherGenerationHasNoTable) {
  TearDown();
  Begin("200.221@0.1 = int16:5\n");
  EXPECT_EQ(atsifMsigSetAddPos(device_, 1, 1, 1), kAtsifFailed);
  EXPECT_EQ(atsifMsigSetRegNum(device_, 1, 1, 11), kAtsifFailed);
  std::int32_t n = 0;
  EXPECT_EQ(atsifGetSVDrvInfo(device_, 1, 1, 1, &n, kAtsifOutLong), kAtsifFailed);
  EXPECT_EQ(atsifMsigSetAddPos(device_, 1, 2, 1), 0);  // Y keeps its drive of generation D
}

TEST_F(DriveTables, TheCacheReadsAnAxisOnce) {
  // The drives' conversion numbers, computed.
  for (std::int32_t axis : {1, 2}) model_->SetItem(ncsim::ItemKey{59, 209, 0, axis}, ncsim::ItemValue::Integer(2, 1563));
  double factor = 0;
  ASSERT_EQ(atsif::GetUnitCnvParam(device_, 1, 4, &factor, kAtsifOutDouble), 0);
  EXPECT_GT(factor, 0);
  std::int32_t n = 0;
  EXPECT_EQ(atsif::GetUnitCnvParam(device_, 1, 0, &n, kAtsifOutLong), kAtsifNull);
  EXPECT_EQ(atsif::GetUnitCnvParam(device_, 33, 4, &n, kAtsifOutLong), kAtsifNull);
  const auto first = atsif::ConvertValue(device_, 1, 1, 65536);
  ASSERT_EQ(first.failure, 0);
  EXPECT_DOUBLE_EQ(first.value, factor);
  seen_.clear();
  const auto second = atsif::ConvertValue(device_, 1, 1, 131072);
  EXPECT_EQ(second.failure, 0);
  EXPECT_DOUBLE_EQ(second.value, 2 * factor);
  EXPECT_EQ(Count(atsiftest::kReqGetData) + Count(atsiftest::kReqSetData), 0u);
  // A kind whose read failed stays failed until the next set-up retries it.
  model_->AddFault(ncsim::Fault{atsiftest::kReqGetData, 40, 1, ncsim::FaultMode::kRefuseAlways,
                                static_cast<std::int32_t>(0x80000001u), 0});  // SV002 PC2
  EXPECT_NE(atsif::ConvertValue(device_, 2, 3, 100).failure, 0);
  EXPECT_EQ(atsif::ConvertValue(device_, 2, 5, 100).failure, 0);  // type 5 reads PIT only
  EXPECT_EQ(atsif::ConvertValue(device_, 2, 3, 100).failure, 46);
  EXPECT_EQ(atsif::GetUnitCnvParam(device_, 2, 6, &n, kAtsifOutLong), 46);
  model_->ClearFaults();
  atsif::RetryFailedConversions();
  // A drive's PC2 of 0 cannot convert; 1 can.
  EXPECT_EQ(atsif::GetUnitCnvParam(device_, 2, 6, &n, kAtsifOutLong), 38);
  Sv(2, 2, 1);
  atsif::RetryFailedConversions();
  EXPECT_EQ(atsif::GetUnitCnvParam(device_, 2, 6, &n, kAtsifOutLong), 0);
  EXPECT_EQ(n, 1);
  std::int32_t value = 0;
  EXPECT_EQ(atsifGetUnitCnvParam(device_, 1, 1, 4, &value), 0);
  EXPECT_EQ(value, static_cast<std::int32_t>(factor));
}

TEST_F(DriveTables, ADriveIsGivenASecondToComputeItsConversionNumber) {
  // Just after power-on the drive of a motor has no number yet; a second
  // later it has. Without a motor the number stands as it is (0: 1).
  model_->SetItem(ncsim::ItemKey{59, 39, 0, 1}, ncsim::ItemValue::Text("KVM-104", true));
  std::int32_t factor = 0;
  ASSERT_EQ(atsifGetUnitCnvParam(device_, 1, 2, 4, &factor), 0);
  EXPECT_EQ(factor, 1);
  EXPECT_EQ(clock_->Slept(), std::chrono::milliseconds(0));
  ASSERT_EQ(atsifGetUnitCnvParam(device_, 1, 1, 4, &factor), 0);
  EXPECT_EQ(factor, 655);
  EXPECT_EQ(clock_->Slept(), std::chrono::milliseconds(1000));
  EXPECT_NE(kyrtest::ReadText(log_).find("STLCnvNum:(0)"), std::string::npos);
}

TEST_F(DriveTables, ADetectorWithoutResolutionCountsAMillion) {
  Sv(1, 20, 0);
  Sv(1, 118, 0);
  // Drive information 25 of 0 leaves the resolution to RNG2 and RNG2ex.
  ASSERT_EQ(atsif::WriteDriveRegister(device_, 1, 1, 4102, 0), 0);
  ASSERT_EQ(atsif::WriteDriveRegister(device_, 1, 1, 4103, 0), 0);
  double v = 0;
  ASSERT_EQ(atsif::GetUnitCnvParam(device_, 1, 14, &v, kAtsifOutDouble), 0);
  EXPECT_EQ(v, 1000000);
  const std::string log = kyrtest::ReadText(log_);
  const auto at = log.find("SmpConvertReadPara()_ERROR:SerialAxis=1,  RNG2=0, RNG2ex=0");
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(log.find("SmpConvertReadPara()_ERROR", at + 1), std::string::npos);
}

// The conversions by type, on parameters given.
TEST(UnitConversion, Types) {
  atsif::ConversionParams p;
  p.value[1] = atsif::UnitLetterFactor('C');
  EXPECT_EQ(p.value[1], 2e7);
  EXPECT_EQ(atsif::UnitLetterFactor('Z'), 2e6);
  const struct {
    std::int32_t type;
    double x, value;
  } kCases[] = {{16, 123, 12.3}, {8, 123, 1.23}, {11, 123, 123}, {7, 4e7, 2}, {17, 5, 5}, {99, 5, 5}};
  for (const auto& c : kCases) EXPECT_DOUBLE_EQ(atsif::Convert(c.type, c.x, p), c.value) << c.type;
  // Type 6 by its resolution parameters: D, else R and E.
  p.value[7] = 10000;  // PIT
  p.value[13] = 4194304;
  EXPECT_DOUBLE_EQ(atsif::Convert(6, 4194304, p), 10);
  p.value[13] = 0;
  p.value[9] = 2000, p.value[10] = 0;
  EXPECT_DOUBLE_EQ(atsif::Convert(6, 1e6, p), 1e6 * 10000 / 2000 / 1e6);
  p.value[10] = 2, p.value[9] = 0;
  EXPECT_DOUBLE_EQ(atsif::Convert(6, 131072, p), 131072.0 * 10000 / 131072 / 1000);
  EXPECT_EQ(atsif::ResolutionInPulses(4, 0), 4000);
  EXPECT_EQ(atsif::ResolutionInPulses(4000, -1), 4000);
  EXPECT_EQ(atsif::ResolutionInPulses(5, -3), 3 * 65536 + 5);
}

// Every conversion type over a grid of raw values and parameters against an
// independent computation with numpy.
TEST(UnitConversion, EveryTypeMatchesANumpyReference) {
  KYR_REQUIRE_PYTHON("numpy");
  kyrtest::TempDir dir;
  std::ofstream out(dir / "grid.csv");
  out.precision(17);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> raw(-2000000, 2000000), param(1, 40000), pick(0, 3);
  int rows = 0;
  for (std::int32_t type = 0; type <= 18; ++type)
    for (int i = 0; i < 60; ++i) {
      atsif::ConversionParams p;
      for (double& v : p.value) v = param(random);
      // Zeros and the special extensions where the formulas branch on them.
      if (pick(random) == 0) p.value[12] = 0;
      if (pick(random) == 0) p.value[13] = 0;
      if (pick(random) == 0) p.value[9] = 0;
      p.value[10] = std::array<double, 4>{0, -1, 3, -4}[static_cast<std::size_t>(pick(random))];
      if (pick(random) == 0) p.value[15] = 0, p.value[16] = 0;
      p.value[17] = pick(random) == 0 ? 0x2200 : 0x2100;  // low fields equal or not
      p.value[3] = pick(random) == 0 ? -5 : p.value[3];
      const double x = i == 0 ? 0 : raw(random);
      out << type << "," << x;
      for (double v : p.value) out << "," << v;
      out << "," << atsif::Convert(type, x, p) << "\n";
      ++rows;
    }
  out.close();
  const std::string script = R"(
import sys
import numpy as np
d = np.loadtxt(sys.argv[1], delimiter=",", ndmin=2)
bad = 0
for row in d:
    t, x, k, got = int(row[0]), row[1], row[2:20], row[20]
    def div(a, b):
        return a / b
    if t in (1, 2): want = x * k[4] / 65536
    elif t == 3: want = x if 0 in (k[12], k[0], k[14]) else x / k[12] / k[0] / k[14] * k[7] / 1000 * k[5] / k[6]
    elif t == 4: want = x if 0 in (k[12], k[0], k[14]) else x / k[12] / k[0] / k[14] * 60
    elif t == 5: want = x * k[7] / 1000 / 60 / 100
    elif t == 6:
        D, P, R, E = k[13], k[7], k[9], k[10]
        if D != 0: want = x * P / D / 1000
        elif E == 0: want = x * P / 1e6 if R == 0 else x * P / R / 1e6
        elif E == -1: want = x * P / 1e6 if R == 0 else x * P / R / 1000
        else:
            Rp = abs(E) * 65536 + R
            want = x * P / 1000 if Rp == 0 else x * P / Rp / 1000
    elif t == 7: want = x if k[1] == 0 else x / k[1]
    elif t in (8, 15): want = x / 100
    elif t in (9, 12): want = x if k[2] == 0 else x / k[2]
    elif t == 13:
        M = int(k[17])
        if x == 0: want = 0.0
        elif ((M >> 8) & 0xF) == (M >> 12):
            P1 = 0 if k[15] != 0 else k[5]
            P2 = 0 if k[16] != 0 else k[6]
            want = 0.0 if k[13] == 0 or P2 == 0 else x * (P1 / P2) * k[7] / k[13] / 1000
        else: want = 0.0 if k[13] == 0 else x * k[7] / k[13] / 1000
    elif t == 14: want = x / k[3] if k[3] > 0 else x
    elif t == 16: want = x / 10
    else: want = x
    if not np.isclose(got, want, rtol=1e-12, atol=0):
        bad += 1
        print("type", t, "x", x, "got", got, "want", want)
print("rows", len(d), "bad", bad)
)";
  const auto r = kyrtest::RunPython(script, {(dir / "grid.csv").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("rows " + std::to_string(rows) + " bad 0"), std::string::npos) << r.output;
}

}  // namespace
