// Tick periods, velocity, acceleration, resultant velocity and the
// conversions without a period.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "CURVCALC32/curvcalc.h"

namespace {

using Values = std::vector<double>;

struct TickCase {
  int ticks;
  int rc;
  double period;  // ms, read back through the velocity of a unit step
};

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
  EXPECT_NEAR(out[0], 166.66666666666666, 1e-9);
  EXPECT_NEAR(out[1], 333.3333333333333, 1e-9);

  EXPECT_EQ(grphConvertExtDataVelocity(x, 3, out, &count, 0, 0.0), 2);
  EXPECT_EQ(grphConvertExtDataVelocity(nullptr, 3, out, &count, 0, 1.0), 2);
  EXPECT_EQ(grphConvertExtDataVelocity(x, 3, out, nullptr, 0, 1.0), 2);
}

TEST(Derivatives, FormulasAndCounts) {
  const double v[] = {0, 60, 180, 360};
  double out[4] = {};
  int count = 0;
  ASSERT_EQ(grphConvertExtDataAcceleration(v, 4, out, &count, 2.0), 0);
  EXPECT_EQ(count, 3);
  EXPECT_DOUBLE_EQ(out[1], 120.0 / 2.0 / 60.0);

  ASSERT_EQ(grphConvertExtDataAccelerationFromDist(v, 4, out, &count, 1.0), 0);
  EXPECT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(out[0], 60.0 / 0.001 / 0.001 / 1000.0);
  ASSERT_EQ(grphConvertExtDataAccelerationFromDistForDeg(v, 4, out, &count, 1.0), 0);
  EXPECT_DOUBLE_EQ(out[1], 60.0 / 0.001 / 0.001);

  ASSERT_EQ(grphConvertExtDataAccelerationFromVelForDeg(v, 4, out, &count, 1.0), 0);
  EXPECT_DOUBLE_EQ(out[0], 60.0 / 60.0 / 0.001);
  ASSERT_EQ(grphConvertExtDataAccelerationFromVelForRpm(v, 4, out, &count, 1.0), 0);
  EXPECT_DOUBLE_EQ(out[0], 60.0 * 360.0 / 60.0 / 0.001);

  // These two check the period first and answer a null buffer with 1.
  EXPECT_EQ(grphConvertExtDataAccelerationFromVelForDeg(v, 4, nullptr, &count, 1.0), 1);
  EXPECT_EQ(grphConvertExtDataAccelerationFromVelForDeg(v, 4, nullptr, &count, 0.0), 2);
  EXPECT_EQ(grphConvertExtDataAccelerationFromVelForRpm(nullptr, 4, out, &count, 1.0), 1);
  EXPECT_EQ(grphConvertAccelerationFromVelForRpm(v, 4, 0, out, &count), 2);

  // A one-point curve has no differences.
  for (auto convert : {grphConvertExtDataAcceleration, grphConvertExtDataAccelerationFromDist,
                       grphConvertExtDataAccelerationFromVelForDeg}) {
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
  ASSERT_EQ(grphConvertExtDataResultantVelocity(x, y, nullptr, 2, out, &count, 60000.0), 0);
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(out[0], 5.0);
  ASSERT_EQ(grphConvertExtDataResultantVelocity(x, y, z, 2, out, &count, 60000.0), 0);
  EXPECT_DOUBLE_EQ(out[0], 13.0);
  EXPECT_EQ(grphConvertExtDataResultantVelocity(x, nullptr, z, 2, out, &count, 1.0), 2);

  ASSERT_EQ(grphConvertExtDataResultantVelocityFromVel(y, z, nullptr, 2, out, &count, 1.0), 0);
  EXPECT_EQ(count, 2);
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
  EXPECT_EQ(Values(out, out + 3), (Values{-10, 10, 0.5}));
  EXPECT_EQ(grphConvertLoopBack(x, 3, 0.001, out, &count), 2);
  EXPECT_EQ(grphConvertLoopBack(x, 3, 100000.0, out, &count), 2);

  double same[] = {5, 6, 7.5};
  ASSERT_EQ(grphConvertOffset(same, 3, same[0], same), 0);
  EXPECT_EQ(Values(same, same + 3), (Values{0, 1, 2.5}));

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

namespace {

// Each form next to its formula, evaluated one sample at a time.
struct FormCase {
  const char* name;
  int (*convert)(const double*, int, double*, int*, double);
  int drop;
  double (*formula)(const double* x, int i, double period);
};

int VelocityForm(const double* x, int n, double* out, int* count, double period) {
  return grphConvertExtDataVelocity(x, n, out, count, 0, period);
}
int RotaryVelocityForm(const double* x, int n, double* out, int* count, double period) {
  return grphConvertExtDataVelocity(x, n, out, count, 1, period);
}

const FormCase kForms[] = {
    {"velocity", VelocityForm, 1, [](const double* x, int i, double p) { return 1.0 * (x[i + 1] - x[i]) / (p / 60000.0); }},
    {"rotary velocity", RotaryVelocityForm, 1,
     [](const double* x, int i, double p) { return 0.002777777777777778 * (x[i + 1] - x[i]) / (p / 60000.0); }},
    {"acceleration", grphConvertExtDataAcceleration, 1,
     [](const double* v, int i, double p) { return (v[i + 1] - v[i]) / p / 60.0; }},
    {"from distance", grphConvertExtDataAccelerationFromDist, 2,
     [](const double* x, int i, double p) {
       const double ts = p / 1000.0;
       return ((x[i + 2] - x[i + 1]) - (x[i + 1] - x[i])) / ts / ts / 1000.0;
     }},
    {"from distance, mm", grphConvertExtDataAccelerationFromDistForMm, 2,
     [](const double* x, int i, double p) {
       const double ts = p / 1000.0;
       return ((x[i + 2] - x[i + 1]) - (x[i + 1] - x[i])) / ts / ts;
     }},
    {"from velocity, deg", grphConvertExtDataAccelerationFromVelForDeg, 1,
     [](const double* v, int i, double p) { return (v[i + 1] - v[i]) / 60.0 / (p / 1000.0); }},
    {"from velocity, rpm", grphConvertExtDataAccelerationFromVelForRpm, 1,
     [](const double* v, int i, double p) { return (v[i + 1] - v[i]) * 360.0 / 60.0 / (p / 1000.0); }},
};

// The vectorized passes give every sample's formula to the bit, into a
// separate array and in place (the graph view converts a curve's own
// array), at lengths around the vector widths.
TEST(Derivatives, EveryFormIsItsFormulaToTheBitAlsoInPlace) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> step(-0.5, 0.5);
  const double period = 0.4444444444444444;
  for (const int n : {1, 2, 3, 9, 17, 1000, 4099}) {
    std::vector<double> x(n);
    double position = 0;
    for (double& v : x) v = position += step(random);
    for (const auto& form : kForms) {
      std::vector<double> expected(n), out(n, -1.0), same = x;
      for (int i = 0; i + form.drop < n; ++i) expected[i] = form.formula(x.data(), i, period);
      int count = -1;
      ASSERT_EQ(form.convert(x.data(), n, out.data(), &count, period), 0) << form.name;
      ASSERT_EQ(count, std::max(n - form.drop, 0)) << form.name;
      int inPlace = -1;
      ASSERT_EQ(form.convert(same.data(), n, same.data(), &inPlace, period), 0) << form.name;
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(out[i], expected[i]) << form.name << ", n " << n << ", sample " << i;
        ASSERT_EQ(same[i], expected[i]) << form.name << " in place, n " << n << ", sample " << i;
      }
    }
  }
}

// Resultant speeds next to their formulas, with and without z.
TEST(Derivatives, ResultantSpeedsAreTheirFormulasToTheBit) {
  std::mt19937 random(12);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  const int n = 1001;
  std::vector<double> x(n), y(n), z(n);
  for (int i = 0; i < n; ++i) x[i] = value(random), y[i] = value(random), z[i] = value(random);
  const double period = 0.125;
  for (const bool withZ : {false, true}) {
    std::vector<double> path(n), speed(n);
    int count = 0;
    ASSERT_EQ(grphConvertExtDataResultantVelocity(x.data(), y.data(), withZ ? z.data() : nullptr, n, path.data(), &count, period), 0);
    ASSERT_EQ(count, n - 1);
    ASSERT_EQ(grphConvertExtDataResultantVelocityFromVel(x.data(), y.data(), withZ ? z.data() : nullptr, n, speed.data(), &count, period), 0);
    ASSERT_EQ(count, n);
    for (int i = 0; i < n; ++i) {
      const double vz = withZ ? z[i] * z[i] : 0.0;
      ASSERT_EQ(speed[i], withZ ? std::sqrt(x[i] * x[i] + y[i] * y[i] + vz) : std::sqrt(x[i] * x[i] + y[i] * y[i])) << i;
      if (i == n - 1) break;
      const double dx = x[i + 1] - x[i], dy = y[i + 1] - y[i], dz = z[i + 1] - z[i];
      const double sum = withZ ? dx * dx + dy * dy + dz * dz : dx * dx + dy * dy;
      ASSERT_EQ(path[i], std::sqrt(sum) / (period / 60000.0)) << i;
    }
  }
}

}  // namespace
