// Tick periods, velocity, acceleration, resultant velocity and the
// conversions without a period.

#include <gtest/gtest.h>

#include <vector>

#include "CURVCALC32/curvcalc.h"

namespace {

using Values = std::vector<double>;

// One tick count with the return code it must give; period is compared only when rc is 0.
struct TickCase {
  int ticks;
  int rc;
  double period;  // ms, read back through the velocity of a unit step
};

// The rows sit on the edges of the rounding: 7 to 14 all act as 8 ticks, 15 already as 16. 1 and
// 8192 are the limits of the valid range, 0 and 8193 the first values outside it.
const TickCase kTickCases[] = {
    {1, 0, 0.1111111111111111}, {6, 0, 0.6666666666666666}, {7, 0, 0.8888888888888888},
    {8, 0, 0.8888888888888888}, {14, 0, 0.8888888888888888}, {15, 0, 1.7777777777777777},
    {8192, 0, 8192 * 0.1111111111111111}, {0, 2, 0}, {8193, 2, 0},
};

TEST(TickPeriod, Table) {
  const double x[] = {0.0, 1.0};
  for (const auto& c : kTickCases) {
    double out[2] = {};
    int count = -1;
    ASSERT_EQ(grphConvertVelocity(x, 2, c.ticks, out, &count, 0), c.rc) << c.ticks;
    if (c.rc == 0) {
      // Velocity is per minute, so a step of 1 gives 60000 / period and exposes the period used.
      EXPECT_DOUBLE_EQ(out[0], 1.0 / (c.period / 60000.0)) << c.ticks;
    }
  }
}

TEST(Velocity, PositionsToUnitsPerMinute) {
  const double x[] = {0, 1, 3};
  double out[3] = {};
  int count = 0;
  ASSERT_EQ(grphConvertExtDataVelocity(x, 3, out, &count, 0, 1.0), 0);
  EXPECT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(out[0], 60000.0);
  EXPECT_DOUBLE_EQ(out[1], 120000.0);
  ASSERT_EQ(grphConvertExtDataVelocity(x, 3, out, &count, 1, 1.0), 0);
  // With the flag set the result is divided by 360, degrees per minute becoming revolutions: 60000
  // / 360 = 166.67.
  EXPECT_NEAR(out[0], 166.66666666666666, 1e-9);
  EXPECT_NEAR(out[1], 333.3333333333333, 1e-9);

  EXPECT_EQ(grphConvertExtDataVelocity(x, 3, out, &count, 0, 0.0), 2);
  EXPECT_EQ(grphConvertExtDataVelocity(nullptr, 3, out, &count, 0, 1.0), 2);
  EXPECT_EQ(grphConvertExtDataVelocity(x, 3, out, nullptr, 0, 1.0), 2);
}

// The same four numbers serve as velocities and as positions. Their differences are 60, 120 and
// 180, and their second differences are both 60.
TEST(Derivatives, FormulasAndCounts) {
  const double v[] = {0, 60, 180, 360};
  double out[4] = {};
  int count = 0;
  ASSERT_EQ(grphConvertExtDataAcceleration(v, 4, out, &count, 2.0), 0);
  EXPECT_EQ(count, 3);
  EXPECT_DOUBLE_EQ(out[1], 120.0 / 2.0 / 60.0);

  // Starting from positions takes two differences, so two points are lost instead of one. The
  // linear form divides by a further 1000, which the degree form below leaves out.
  ASSERT_EQ(grphConvertExtDataAccelerationFromDist(v, 4, out, &count, 1.0), 0);
  EXPECT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(out[0], 60.0 / 0.001 / 0.001 / 1000.0);
  ASSERT_EQ(grphConvertExtDataAccelerationFromDistForDeg(v, 4, out, &count, 1.0), 0);
  EXPECT_DOUBLE_EQ(out[1], 60.0 / 0.001 / 0.001);

  ASSERT_EQ(grphConvertExtDataAccelerationFromVelForDeg(v, 4, out, &count, 1.0), 0);
  // 60 per minute is 1 per second, gained in 0.001 s, which gives 1000. The rpm form multiplies
  // this by 360 degrees per turn.
  EXPECT_DOUBLE_EQ(out[0], 60.0 / 60.0 / 0.001);
  ASSERT_EQ(grphConvertExtDataAccelerationFromVelForRpm(v, 4, out, &count, 1.0), 0);
  EXPECT_DOUBLE_EQ(out[0], 60.0 * 360.0 / 60.0 / 0.001);

  // These two check the period first and answer a null buffer with 1.
  EXPECT_EQ(grphConvertExtDataAccelerationFromVelForDeg(v, 4, nullptr, &count, 1.0), 1);
  // Both arguments are bad here, and the 2 shows that the period is judged before the buffer.
  EXPECT_EQ(grphConvertExtDataAccelerationFromVelForDeg(v, 4, nullptr, &count, 0.0), 2);
  EXPECT_EQ(grphConvertExtDataAccelerationFromVelForRpm(nullptr, 4, out, &count, 1.0), 1);
  EXPECT_EQ(grphConvertAccelerationFromVelForRpm(v, 4, 0, out, &count), 2);

  // A one-point curve has no differences.
  for (auto convert : {grphConvertExtDataAcceleration, grphConvertExtDataAccelerationFromDist,
                       grphConvertExtDataAccelerationFromVelForDeg}) {
    // Reset on each pass, so that the 0 below must have been written by this call and not left by
    // the one before.
    count = -1;
    EXPECT_EQ(convert(v, 1, out, &count, 1.0), 0);
    EXPECT_EQ(count, 0);
  }
}

TEST(ResultantVelocity, TwoAndThreeAxes) {
  const double x[] = {0, 3};
  const double y[] = {0, 4};
  const double z[] = {0, 12};
  double out[2] = {};
  int count = 0;
  // A period of 60000 ms is one minute, so the velocity equals the distance moved: 3 and 4 give 5,
  // and adding 12 gives 13. A null z selects two axes, whereas a null y is an error.
  ASSERT_EQ(grphConvertExtDataResultantVelocity(x, y, nullptr, 2, out, &count, 60000.0), 0);
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(out[0], 5.0);
  ASSERT_EQ(grphConvertExtDataResultantVelocity(x, y, z, 2, out, &count, 60000.0), 0);
  EXPECT_DOUBLE_EQ(out[0], 13.0);
  EXPECT_EQ(grphConvertExtDataResultantVelocity(x, nullptr, z, 2, out, &count, 1.0), 2);

  ASSERT_EQ(grphConvertExtDataResultantVelocityFromVel(y, z, nullptr, 2, out, &count, 1.0), 0);
  EXPECT_EQ(count, 2);
  // Velocities need no differencing, so both points remain; the last is sqrt(4² + 12²) =
  // sqrt(160).
  EXPECT_DOUBLE_EQ(out[1], 12.649110640673518);
  EXPECT_EQ(grphConvertResultantVelocityFromVel(y, z, x, 2, 9000, out, &count), 2);
}

TEST(Plain, DifferenceOffsetLoopBackBit) {
  const double x[] = {-10, 370, 720.5};
  const double y[] = {1, 2, 3};
  double out[3] = {};
  int count = 0;
  ASSERT_EQ(grphConvertDifference(x, y, 3, 2.0, 1.0, out, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Values(out, out + 3), (Values{-21, 738, 1438}));

  ASSERT_EQ(grphConvertLoopBack(x, 3, 360.0, out, &count), 0);
  // fmod keeps the sign of its first argument, so -10 stays -10 and is not wrapped to 350.
  EXPECT_EQ(Values(out, out + 3), (Values{-10, 10, 0.5}));
  // Both limits of the length are exclusive.
  EXPECT_EQ(grphConvertLoopBack(x, 3, 0.001, out, &count), 2);
  EXPECT_EQ(grphConvertLoopBack(x, 3, 100000.0, out, &count), 2);

  double same[] = {5, 6, 7.5};
  // Converts in place. The offset is passed by value, so writing 0 to same[0] does not change what
  // the later elements subtract.
  ASSERT_EQ(grphConvertOffset(same, 3, same[0], same), 0);
  EXPECT_EQ(Values(same, same + 3), (Values{0, 1, 2.5}));

  // 5 has bit 0 set, 2 has it clear, and the middle word has only bit 31, the highest valid
  // position before the alias 32.
  const uint32_t words[] = {5, 0x80000000u, 2};
  uint32_t bits[3] = {};
  ASSERT_EQ(grphConvertBit(words, 3, 32, bits, &count), 0);  // 32 reads bit 0
  EXPECT_EQ(bits[0], 1u);
  EXPECT_EQ(bits[2], 0u);
  ASSERT_EQ(grphConvertBit(words, 3, 31, bits, &count), 0);
  EXPECT_EQ(bits[1], 1u);
  EXPECT_EQ(grphConvertBit(words, 3, 33, bits, &count), 2);
  EXPECT_EQ(grphConvertBit(words, 3, -1, bits, &count), 2);
}

}  // namespace
