// Arbitrary-path error: the nearest-point search (fast against direct), the
// error geometry, the scale and the checks.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "CURVCALC32/curvcalc.h"
#include "nearest.h"

namespace {

struct Path {
  std::vector<double> rx, ry, mx, my;
  curvcalc::PathPoints points() const {
    return {rx.data(), ry.data(), mx.data(), my.data(), static_cast<int>(rx.size())};
  }
};

// Paths that make ties likely: coordinates on a coarse lattice, held
// positions, and loops that come back to where they were.
Path LatticeWalk(int n, unsigned seed, int hold) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> step(-1, 1);
  Path p;
  int x = 0, y = 0;
  for (int i = 0; i < n; ++i) {
    if (hold == 0 || (i / hold) % 2 == 0) {
      x += step(random);
      y += step(random);
    }
    p.rx.push_back(x * 0.5);
    p.ry.push_back(y * 0.5);
    p.mx.push_back((x + step(random)) * 0.5);
    p.my.push_back((y + step(random)) * 0.5);
  }
  return p;
}

Path Loops(int n, double turns) {
  Path p;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * turns * i / n;
    p.rx.push_back(std::cos(t));
    p.ry.push_back(std::sin(t));
    p.mx.push_back(1.001 * std::cos(t - 0.01));
    p.my.push_back(1.001 * std::sin(t - 0.01));
  }
  return p;
}

TEST(NearestReference, FastSearchEqualsTheDirectOne) {
  const Path paths[] = {LatticeWalk(3000, 1, 0), LatticeWalk(3000, 2, 40), LatticeWalk(2000, 3, 7),
                        Loops(4000, 25.0), Loops(500, 1.0)};
  for (const auto& path : paths) {
    const auto p = path.points();
    for (int window : {0, 1, 2, 5, 37, 250, 1000, p.count}) {
      std::vector<int> fast(p.count), direct(p.count);
      curvcalc::NearestReferenceIndices(p, window, fast.data());
      curvcalc::NearestReferenceIndicesDirect(p, window, direct.data());
      EXPECT_EQ(fast, direct) << "window " << window << " n " << p.count;
    }
  }
}

TEST(NearestReference, TiesKeepTheOwnSampleThenTheFirst) {
  // Measured point 3 is as far from references 0, 1 and 3 as from 2... all
  // references coincide: the own sample wins.
  Path p{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
  std::vector<int> w(4);
  curvcalc::NearestReferenceIndices(p.points(), 10, w.data());
  EXPECT_EQ(w, (std::vector<int>{0, 1, 2, 3}));
  // Earlier references nearer than the own one: the first of them.
  Path q{{5, 1, 1, 9}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
  curvcalc::NearestReferenceIndices(q.points(), 10, w.data());
  EXPECT_EQ(w[3], 1);
  curvcalc::NearestReferenceIndices(q.points(), 1, w.data());
  EXPECT_EQ(w[3], 2);  // reference 1 is outside a window of one sample
}

struct Conversion {
  Path path;
  std::vector<double> x, y;
  _stArbitErrConvData in{};
  _stArbitErrConvResult out{};
  explicit Conversion(Path p) : path(std::move(p)), x(path.rx.size()), y(path.rx.size()) {
    in = {path.rx.data(), path.ry.data(), path.mx.data(), path.my.data(),
          static_cast<int32_t>(path.rx.size()), 0, 1.0, 10.0};
    out = {x.data(), y.data(), 0, 0, 0, 0, 0, 0};
  }
};

// A reference along x from 0 to 10 and a measured path on it, except one
// point lifted by `lift`.
Path LineWithOneLift(double lift) {
  Path p;
  for (int i = 0; i <= 10; ++i) {
    p.rx.push_back(i);
    p.ry.push_back(0.0);
    p.mx.push_back(i);
    p.my.push_back(i == 5 ? lift : 0.0);
  }
  return p;
}

TEST(ArbitErr, ErrorIsDrawnPerpendicularAndMagnified) {
  Conversion c(LineWithOneLift(0.0123));
  c.in.autoScale = 1;
  ASSERT_EQ(grphConvertExtDataArbitErr(&c.in, &c.out), 0);
  EXPECT_EQ(c.out.count, 11u);
  EXPECT_NEAR(c.out.scale, 13.0, 1e-9);  // 0.0123 mm rounded up to two digits
  EXPECT_EQ(c.out.refXMax, 10.0);
  EXPECT_EQ(c.out.refXMin, 0.0);
  EXPECT_EQ(c.out.refYMax, 0.0);
  // Box 10 / 0.8 wide, ten divisions, 0.013 mm per division.
  const double k = (10.0 / 0.8 / 10.0) / 0.013;
  EXPECT_NEAR(c.x[5], 5.0, 1e-9);
  EXPECT_NEAR(c.y[5], 0.0123 + k * 0.0123, 1e-9);
  // Points on the reference stay where they are.
  EXPECT_EQ(c.x[2], 2.0);
  EXPECT_EQ(c.y[2], 0.0);

  c.in.autoScale = 0;
  c.in.scale = 26.0;
  ASSERT_EQ(grphConvertExtDataArbitErr(&c.in, &c.out), 0);
  EXPECT_NEAR(c.y[5], 0.0123 + k / 2 * 0.0123, 1e-9);
}

TEST(ArbitErr, Checks) {
  Conversion c(LineWithOneLift(-0.001));
  c.in.scale = 0.0009;
  EXPECT_EQ(grphConvertExtDataArbitErr(&c.in, &c.out), 3);
  c.in.scale = 1000001;
  EXPECT_EQ(grphConvertExtDataArbitErr(&c.in, &c.out), 3);
  c.in.scale = 10;
  c.in.period = 0;
  EXPECT_EQ(grphConvertExtDataArbitErr(&c.in, &c.out), 2);
  EXPECT_EQ(grphConvertExtDataArbitErr(nullptr, &c.out), 2);

  const _stArbitErrConvTickData tick{c.path.rx.data(), c.path.ry.data(), c.path.mx.data(),
                                     c.path.my.data(), 11, 8, 0, 10.0};
  ASSERT_EQ(grphConvertArbitErr(&tick, &c.out), 0);
  EXPECT_LT(c.y[5], -0.001);  // below the line, drawn further below
  _stArbitErrConvTickData bad = tick;
  bad.ticks = 0;
  EXPECT_EQ(grphConvertArbitErr(&bad, &c.out), 2);
}

}  // namespace
