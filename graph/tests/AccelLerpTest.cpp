// Acceleration of velocities held for several samples.

#include <gtest/gtest.h>

#include <vector>

#include "CURVCALC32/curvcalc.h"

namespace {

// Four samples at 8 ticks, in ms: 4 x 8/9.
constexpr double kE = 3.5555555555555554;

// Velocities that change every 4 samples, first at sample 2.
std::vector<double> HeldEveryFour(int n) {
  std::vector<double> v(n);
  // Integer division holds each value: samples 2 to 5 are 10, 6 to 9 are 40, 10 to 13 are 90. The
  // squares make the steps grow, so neighbouring slopes differ and interpolating shows.
  for (int i = 0; i < n; ++i) v[i] = i < 2 ? 0.0 : 10.0 * (1 + (i - 2) / 4) * (1 + (i - 2) / 4);
  return v;
}

TEST(AccelerationLerp, EightTicksPhaseAndInterpolation) {
  const int n = 24;
  const auto v = HeldEveryFour(n);
  std::vector<double> out(n, -7.0);
  int count = 0;
  ASSERT_EQ(grphConvertAccelerationLerp(v.data(), n, 8, out.data(), &count), 0);
  // Dividing by 60 goes from per minute to per second; leaving kE in ms supplies the further
  // factor of 1/1000.
  auto slope = [&](int i) { return (v[i + 4] - v[i]) / kE / 60.0; };
  // Phase 2: outputs 0 and 1 are differences over 4 samples, then 2, 6, 10, ...
  EXPECT_DOUBLE_EQ(out[0], slope(0));
  EXPECT_DOUBLE_EQ(out[1], slope(1));
  for (int i = 2; i < n - 4; i += 4) EXPECT_DOUBLE_EQ(out[i], slope(i)) << i;
  EXPECT_EQ(count, 22);
  // Between two of them at 1/4, 1/2 and 3/4.
  for (int k = 2; k + 4 < count - 1; k += 4) {
    // The last pair is 14 and 18, since k = 18 would need an output at 22, past the count.
    for (int j = 1; j < 4; ++j) {
      EXPECT_DOUBLE_EQ(out[k + j], out[k] + 0.25 * j * (out[k + 4] - out[k])) << k + j;
    }
  }
}

TEST(AccelerationLerp, NoPhaseLeavesTheGapsZero) {
  const int n = 12;
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = i * 3.0;  // never held: no phase
  std::vector<double> out(n, -7.0);
  int count = 0;
  ASSERT_EQ(grphConvertAccelerationLerpFromVelForDeg(v.data(), n, 8, out.data(), &count), 0);
  EXPECT_EQ(count, 8);
  for (int i = 0; i < n; ++i) {
    // Only outputs 0 and 4 are differences: 4 samples of 3.0 make 12. The rest, including those
    // from count on, must be overwritten with 0, which the -7 fill makes visible.
    const double want = (i % 4 == 0 && i < 8) ? 12.0 / 60.0 / (kE / 1000.0) : 0.0;
    EXPECT_DOUBLE_EQ(out[i], want) << i;
  }
}

TEST(AccelerationLerp, OtherTickCountsDifferenceEverySample) {
  const double v[] = {0, 1, 3, 6};
  double out[4] = {};
  int count = 0;
  ASSERT_EQ(grphConvertAccelerationLerpFromVelForRpm(v, 4, 4, out, &count), 0);
  EXPECT_EQ(count, 3);
  // The last step is 6 - 3 = 3 rpm, times 360 / 60 for degrees per second, over a period of 4/9
  // ms.
  EXPECT_DOUBLE_EQ(out[2], 3.0 * 360.0 / 60.0 / (4 * 0.1111111111111111 / 1000.0));
  EXPECT_EQ(out[3], 0.0);
  EXPECT_EQ(grphConvertAccelerationLerp(v, 4, 0, out, &count), 2);
  EXPECT_EQ(grphConvertAccelerationLerp(nullptr, 4, 8, out, &count), 1);
}

}  // namespace
