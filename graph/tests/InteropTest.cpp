// CURVCALC32 against numpy (interop/curvcalc_check.py): velocity and
// acceleration against numpy differences, the spectrum against numpy's FFT
// with the same Hann window and 4|X|/n scaling, and the roundness of a
// synthetic circle with known radial errors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "CURVCALC32/curvcalc.h"
#include "testsupport/test_support.h"

namespace {

// Columns of equal length, one line per row, full precision.
void WriteColumns(const std::filesystem::path& file, const std::vector<std::vector<double>>& columns) {
  // The row count comes from the first column, so the list must not be empty and no later column
  // may be shorter, or the read runs past its end.
  std::string text;
  char cell[40];
  for (std::size_t i = 0; i < columns[0].size(); ++i) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // A double at 17 significant digits takes at most 24 characters, so with the separating
      // space and the terminator it fits the 40 bytes.
      std::snprintf(cell, sizeof cell, c ? " %.17g" : "%.17g", columns[c][i]);
      text += cell;
    }
    text += '\n';
  }
  kyrtest::WriteText(file, text);
}

// Seventeen significant digits are enough for Python to read back the identical double, so a
// period such as 0.4444444444444444 is the same number on both sides.
std::string Exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The script's exit code is the verdict and its output becomes the failure text. The data file
// must still exist here, which is why callers keep their TempDir alive past this call.
void Check(const std::string& mode, const std::filesystem::path& file, const std::string& arg) {
  const auto script = kyrtest::SourceDir() / "graph" / "tests" / "interop" / "curvcalc_check.py";
  const auto result = kyrtest::RunProcess({"/usr/bin/python3", "-B", script.string(), mode, file.string(), arg});
  EXPECT_EQ(result.exit_code, 0) << result.output;
}

// The fixed seed repeats the same noise on each run. The two sines have periods of about 2094 and
// 126 samples.
std::vector<double> Positions(int n) {
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0.0, 1e-4);
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = 20.0 * std::sin(0.003 * i) + 0.5 * std::sin(0.05 * i) + noise(random);
  return x;
}

TEST(CurvcalcInterop, VelocityAndAccelerationAgreeWithNumpyDiff) {
  KYR_REQUIRE_PYTHON("numpy");
  const int n = 5000;
  const double period = 0.4444444444444444;
  const auto x = Positions(n);
  std::vector<double> v(n), a(n), a2(n);
  int count = 0;
  // The velocity is the input of the second call, while the third goes straight from the
  // positions, so a and a2 reach the acceleration by two routes. All n rows are written whatever
  // count says; entries the library leaves alone stay 0.
  ASSERT_EQ(grphConvertExtDataVelocity(x.data(), n, v.data(), &count, 0, period), 0);
  ASSERT_EQ(grphConvertExtDataAcceleration(v.data(), count, a.data(), &count, period), 0);
  ASSERT_EQ(grphConvertExtDataAccelerationFromDist(x.data(), n, a2.data(), &count, period), 0);
  kyrtest::TempDir dir;
  WriteColumns(dir / "curves.txt", {x, v, a, a2});
  Check("derivative", dir / "curves.txt", Exact(period));
}

TEST(CurvcalcInterop, SpectrumAgreesWithNumpyFft) {
  KYR_REQUIRE_PYTHON("numpy");
  const int n = 4096;
  const double period = 0.5;
  auto data = Positions(n);
  std::vector<double> freq(n), amp(n);
  const _stFFTConvData in{data.data(), n, period};
  _stFFTConvResult out{freq.data(), amp.data(), 0};
  ASSERT_EQ(grphConvertExtDataFFT(&in, &out), 0);
  kyrtest::TempDir dir;
  WriteColumns(dir / "spectrum.txt", {data, freq, amp});
  Check("spectrum", dir / "spectrum.txt", Exact(period));
}

TEST(CurvcalcInterop, RoundnessOfACircleWithKnownRadialErrors) {
  KYR_REQUIRE_PYTHON("numpy");
  // Radius 50 mm + 3 µm cos(4θ) + 1 µm cos(8θ) about (3, -4): extremes on
  // the axes, so the extent centre is the true one.
  const int n = 7200;
  std::vector<double> x(n), y(n), px(n), py(n);
  for (int j = 0; j < n; ++j) {
    const double t = 2 * M_PI * j / n;
    // On the axes both cosines are 1, giving r = 50.004. The smallest radius lies where cos(4t) =
    // -0.75, about 49.997875, so the radial range is about 6.125 µm.
    const double r = 50.0 + 0.003 * std::cos(4 * t) + 0.001 * std::cos(8 * t);
    x[j] = 3.0 + r * std::cos(t);
    y[j] = -4.0 + r * std::sin(t);
  }
  // The fields are filled by position, so these values must follow the declaration order of the
  // structs.
  _stConvertData in{x.data(), y.data(), n, 0, 0, 15.0, 50.0, 14.0, 0, 1.0, 0.0, 0.0};
  _stConvertedResult out{px.data(), py.data(), 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(grphConvertCircularError(&in, &out), 0);
  kyrtest::TempDir dir;
  WriteColumns(dir / "circle.txt", {x, y});
  char expected[200];
  std::snprintf(expected, sizeof expected, "%d,%.17g,%.17g,%.17g", out.count, out.roundness,
                out.radiusError, out.zoneSpread);
  Check("circle", dir / "circle.txt", expected);
}

}  // namespace
