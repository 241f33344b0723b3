// CServoLink: loading the two libraries by name, the calls into the servo
// math library (inverse, identification with its frequency response) and
// the digital filter.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "ServoLink/ServoLink.h"
#include "matrix_rows.h"
#include "testsupport/test_support.h"

namespace {

namespace fs = std::filesystem;
using servolinktest::Make;
using servolinktest::Rows;
using servolinktest::Values;

// Program folders for the load cases: which of the two libraries is there,
// and whether "servo.dll" is a library without the wrapper's names.
struct LoadCase {
  const char* name;
  bool servo;
  bool servoLacksNames;
  bool kvoServo;
  int expected;
};

const LoadCase kLoadCases[] = {
    {"NeitherLibrary", false, false, false, 100},
    {"ServoWithoutItsNames", true, true, true, 100},
    {"NoKvoServo", true, false, false, 100},
    {"Both", true, false, true, 0},
};

void MakeProgramFolder(const LoadCase& c, const fs::path& folder) {
  const fs::path bin = kyrtest::ProgramDir();
  if (c.servo) {
    const fs::path target = c.servoLacksNames ? bin / "libKVOSERVO.so" : bin / "libservo.so";
    fs::create_symlink(target, folder / "libservo.so");
  }
  if (c.kvoServo) fs::create_symlink(bin / "libKVOSERVO.so", folder / "libKVOSERVO.so");
}

// Runs in a fresh process (the libraries are kept per process): exits with
// the result of Inv, or 1 when a failed Inv touched its output.
[[noreturn]] void ExitWithInvResult(const fs::path& folder) {
  setenv("KYR_PROGRAM_DIR", folder.c_str(), 1);
  const CServoLink link;
  CMatrix out = Make({{7}});
  const int rc = link.Inv(&out, Make({{2, 0}, {0, 4}}));
  CMatrix response = Make({{7}});
  const int frc = link.CalculateFrequencyResponse(&response, Make({{1, 2, 3}, {1, 2, 3}}), 1, 10,
                                                  0.001, 1, 1);
  const bool untouched = Values(out) == Rows{{7}} && Values(response) == Rows{{7}};
  if (rc != 0 && (!untouched || frc != rc)) std::exit(1);
  std::exit(rc);
}

TEST(ServoLinkLoad, FailureCodeUnlessBothLibrariesAreThere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& c : kLoadCases) {
    kyrtest::TempDir folder;
    MakeProgramFolder(c, folder.path());
    EXPECT_EXIT(ExitWithInvResult(folder.path()), ::testing::ExitedWithCode(c.expected), "")
        << c.name;
  }
}

TEST(ServoLink, InvThroughTheServoLibrary) {
  const CServoLink link;
  CMatrix out(0, 0);
  ASSERT_EQ(link.Inv(&out, Make({{4, 7}, {2, 6}})), 0);
  ASSERT_EQ(out.Row(), 2);
  ASSERT_EQ(out.Col(), 2);
  const Rows expected = {{0.6, -0.7}, {-0.2, 0.4}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(out[i][j], expected[i][j], 1e-12);
  }

  // The library's own codes come back unchanged and leave out as it was.
  CMatrix kept = Make({{1}});
  EXPECT_NE(link.Inv(&kept, Make({{1, 2, 3}, {4, 5, 6}})), 0);
  EXPECT_NE(link.Inv(&kept, Make({{1, 2}, {2, 4}})), 0);
  EXPECT_EQ(link.Inv(&kept, CMatrix(0, 0)), 100);
  EXPECT_EQ(Values(kept), (Rows{{1}}));
}

// y[k] = u[k] - 0.5 u[k-1]: a lead whose phase starts just above 0 degrees.
TEST(ServoLink, FrequencyResponseOfAnIdentifiedLead) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise;
  const int n = 2000;
  CMatrix data(2, n);
  for (int k = 0; k < n; ++k) {
    data[0][k] = noise(random);
    data[1][k] = data[0][k] - 0.5 * (k > 0 ? data[0][k - 1] : 0.0);
  }
  const double period = 0.001;
  const CServoLink link;
  CMatrix out(0, 0);
  ASSERT_EQ(link.CalculateFrequencyResponse(&out, data, 1.0, 400.0, period, 2, 2), 0);
  ASSERT_EQ(out.Row(), 3);
  ASSERT_EQ(out.Col(), 400);
  EXPECT_NEAR(out[0][0], 1.0, 1e-9);
  EXPECT_NEAR(out[0][399], 400.0, 1e-6);
  for (int j = 0; j < out.Col(); j += 37) {
    const double w = 2 * M_PI * out[0][j] * period;
    const std::complex<double> h = 1.0 - 0.5 * std::polar(1.0, -w);
    EXPECT_NEAR(out[1][j], 20 * std::log10(std::abs(h)), 1e-6) << out[0][j];
    // The phase starts above 0 degrees, so every phase is lowered by 360.
    EXPECT_NEAR(out[2][j], std::arg(h) * 180 / M_PI - 360.0, 1e-6) << out[0][j];
  }
}

TEST(ServoLink, FrequencyResponseFailsOnBadOrders) {
  const CServoLink link;
  CMatrix out = Make({{3}});
  EXPECT_NE(link.CalculateFrequencyResponse(&out, Make({{1, 2, 3, 4}, {1, 2, 3, 4}}), 1, 10, 0.001,
                                            -1, 2),
            0);
  EXPECT_EQ(link.CalculateFrequencyResponse(&out, CMatrix(0, 0), 1, 10, 0.001, 1, 1), 100);
  EXPECT_EQ(Values(out), (Rows{{3}}));
}

struct FilterCase {
  const char* name;
  Rows b, a, x;
  int rc;
  Rows y, bAfter, aAfter;
};

const FilterCase kFilterCases[] = {
    {"Identity", {{1}}, {{1}}, {{1, 2, 3}, {4, 5, 6}}, 0, {{1, 2, 3}, {4, 5, 6}}, {{1}}, {{1}}},
    {"CommonLeadingZero", {{0, 1}}, {{0, 2}}, {{1, 2}, {3, 4}}, 0, {{0.5, 1}, {1.5, 2}}, {{1, 0}}, {{2, 0}}},
    {"LeadingZeroOfAOnly", {{1, 0}}, {{0, 1}}, {{1, 2}}, 100, {}, {{1, 0}}, {{0, 1}}},
    {"TwoRowNumerator", {{1}, {1}}, {{1}}, {{1, 2}}, 100, {}, {{1}, {1}}, {{1}}},
    {"AllZeroDenominator", {{0}}, {{0}}, {{1, 2}}, 100, {}, {{0}}, {{0}}},
    {"MovingSum", {{1, 1}}, {{1}}, {{1, 2, 3}}, 0, {{1, 3, 5}}, {{1, 1}}, {{1}}},
    {"FirstOrderLag", {{1}}, {{1, -0.5}}, {{1, 0, 0}}, 0, {{1, 0.5, 0.25}}, {{1}}, {{1, -0.5}}},
};

TEST(ServoLink, DigitalFilterTable) {
  const CServoLink link;
  for (const auto& c : kFilterCases) {
    CMatrix b = Make(c.b);
    CMatrix a = Make(c.a);
    CMatrix out = Make({{9}});
    EXPECT_EQ(link.DigitalFilter(&out, &b, &a, Make(c.x)), c.rc) << c.name;
    EXPECT_EQ(Values(out), c.rc == 0 ? c.y : Rows{{9}}) << c.name;
    if (c.rc == 0) {
      EXPECT_EQ(Values(b), c.bAfter) << c.name;
      EXPECT_EQ(Values(a), c.aAfter) << c.name;
    }
  }
}

TEST(ServoLink, CopiesShareTheLoadedLibraries) {
  const CServoLink first;
  CServoLink second;
  second = first;
  const CServoLink third(second);
  CMatrix out(0, 0);
  EXPECT_EQ(third.Inv(&out, Make({{2}})), 0);
  EXPECT_EQ(Values(out), (Rows{{0.5}}));
}

}  // namespace
