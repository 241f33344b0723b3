// Automatic gain settings: atu_gain, atu_gain_amp with its fixed-point
// tables, and the score maps of gain_search.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "atu_tables.h"
#include "buffers.h"
#include "kvoservo/kvoservo.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

namespace {

// The row atu_gain writes, from its formulas, for base h, group value l and ratio m.
std::vector<double> GainRow(double h, double l, double m, bool corrected) {
  // For m = 1 the root is 1 and this reduces to h x 6.03185664 / 3, which the last check of
  // AtuGainRows uses.
  const double o = h * 6.03185664 * std::sqrt((0.15 * m + 0.85) / m) / 3.0;
  double w = std::pow(l, 0.16844);
  // The correction contains the factor m - 1, so it has no effect for m = 1 whatever the level.
  if (corrected) w *= 1 - 0.096856 * (l - 10) * (m - 1) * std::pow(l, -0.67983) * std::pow(m, -0.98497);
  const double p = w * o * 1.885;
  return {1, 6, o * 2 / 3, o, p, p * m, 0.8 * o, 1000 / (0.8 * o)};
}

// h and l are the table values expected for the level, written out here so that a wrong row choice
// shows up as a wrong result. The flag tells whether the corrected group factor applies.
struct AtuCase {
  double level, b, c;
  double h, l;
  bool corrected;
};
const AtuCase kAtuCases[] = {
    {4.9, 3, 1.5, 14.3, 14.3, false},  // row 4, below level 5: the simple group factor
    {5.0, 3, 1.5, 16.1, 24.0, true},   // row 5 and the corrected factor
    {17.5, 1, 4, 67.1, 67.1, true},    // levels 17-20 take 67.1, not 95.9
    {20, 2, 2, 95.9, 67.1, false},     // m = 1: the correction vanishes
    {32.0, 5, 1, 400.0, 279.9, true},
};

TEST(KvoGainSearch, AtuGainRows) {
  for (const auto& c : kAtuCases) {
    auto out = Out();
    ASSERT_EQ(atu_gain(out.data(), c.level, c.b, c.c), 0) << c.level;
    // Only the quotient b / c enters the formulas: 3 and 1.5 give m = 2.
    auto expected = GainRow(c.h, c.l, c.b / c.c, c.corrected);
    // The sentinel behind the six values catches a write past the end of the row.
    expected.push_back(kUnwritten);
    EXPECT_TRUE(Near(out, expected, 1e-12)) << c.level;
  }
  auto out = Out();
  ASSERT_EQ(atu_gain(out.data(), 12, 7, 7), 0);
  EXPECT_NEAR(out[3], 37.0 * 6.03185664 / 3, 1e-12);  // m = 1
}

TEST(KvoGainSearch, AtuGainArguments) {
  // The level range is 1 to 32 inclusive. NaN fails every ordered comparison, so a check that
  // merely looks for values outside the range would let it through.
  const double bad[][3] = {{32.01, 1, 1}, {0.99, 1, 1}, {5, -1, 1}, {5, 1, -1e-9}, {NAN, 1, 1}, {5, NAN, 1}};
  for (const auto& a : bad) {
    auto out = Out();
    EXPECT_EQ(atu_gain(out.data(), a[0], a[1], a[2]), 108) << a[0] << " " << a[1] << " " << a[2];
    EXPECT_EQ(out[0], kUnwritten);
  }
  // Zero b or c is accepted, and the gains are then not finite.
  for (const auto& a : {std::vector<double>{5, 0, 1}, {5, 1, 0}}) {
    // b = 0 makes m zero and the root divides by it; c = 0 makes m infinite and the root becomes
    // infinity over infinity.
    auto out = Out();
    EXPECT_EQ(atu_gain(out.data(), a[0], a[1], a[2]), 0);
    EXPECT_FALSE(std::isfinite(out[3]) && std::isfinite(out[4]) && std::isfinite(out[5])) << a[1];
  }
}

TEST(KvoGainSearch, FixedPointTablesKeepTheirShapeAndDriveRows) {
  using kvoservo::kAtuLevelTable;
  using kvoservo::kAtuMultiplier;
  using kvoservo::kAtuRatioClass;
  // A changed table size stops the build. The 3001 ratio entries cover ratios 0 to 300 in steps of
  // 0.1, so index 359 stands for ratio 35.9.
  static_assert(sizeof(kAtuLevelTable) / sizeof(kAtuLevelTable[0]) == 32);
  static_assert(sizeof(kAtuRatioClass) / sizeof(kAtuRatioClass[0]) == 3001);
  static_assert(sizeof(kAtuMultiplier) / sizeof(kAtuMultiplier[0]) == 158);
  // The level table is indexed by level minus 1: level 8 reads element 7, which is 1472.
  EXPECT_EQ(kAtuLevelTable[0], 640);
  EXPECT_EQ(kAtuLevelTable[7], 1472);
  EXPECT_EQ(kAtuLevelTable[31], 25600);
  const int first[] = {0, 3, 5, 7, 9, 11, 13, 15, 16, 18, 19};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(kAtuRatioClass[k], first[k]) << k;
  EXPECT_EQ(kAtuRatioClass[358], 99);
  EXPECT_EQ(kAtuRatioClass[359], 100);
  EXPECT_EQ(kAtuRatioClass[2904], 156);
  for (int k = 2905; k <= 3000; ++k) ASSERT_EQ(kAtuRatioClass[k], 157) << k;
  std::set<int> used;
  for (int k = 0; k <= 3000; ++k) {
    used.insert(kAtuRatioClass[k]);
    if (k > 0) {
      // Classes may repeat or skip but must not fall as the ratio grows.
      ASSERT_LE(kAtuRatioClass[k - 1], kAtuRatioClass[k]) << k;
    }
  }
  // These classes have rows in the multiplier table that no ratio selects. Together with the size
  // check below, this proves that the other 148 classes are all reachable.
  for (const int never : {1, 2, 4, 6, 8, 10, 12, 14, 17, 21}) EXPECT_EQ(used.count(never), 0u) << never;
  EXPECT_EQ(used.size(), 158u - 10u);

  // The first number of each entry is the class, followed by the nine columns of its row.
  const std::vector<std::vector<int>> rows = {
      {0, 2058, 189, 205, 222, 241, 246, 266, 289, 313},
      {19, 1563, 287, 287, 298, 310, 313, 323, 332, 338},
      {100, 855, 2963, 2717, 2674, 2612, 2592, 2480, 2304, 2038},
      {157, 804, 22028, 19994, 19550, 18941, 18748, 17736, 16210, 13965},
  };
  for (const auto& r : rows) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(kAtuMultiplier[r[0]][i], r[1 + i]) << r[0] << " " << i;
  }
  // With a rising class the first column must not increase and the other eight must not decrease,
  // so a mistyped entry that breaks the trend is caught even outside the rows listed above.
  for (int c = 1; c < 158; ++c) {
    ASSERT_LE(kAtuMultiplier[c][0], kAtuMultiplier[c - 1][0]) << c;
    for (int i = 1; i < 9; ++i) ASSERT_GE(kAtuMultiplier[c][i], kAtuMultiplier[c - 1][i]) << c << " " << i;
  }
}

// The row holds the header, then reduced, base, product and quotient. For level 1 and ratio 0 the
// base is 2058 x 640 >> 16 = 20, reduced is 683 x 20 >> 10 = 13, the product is 189 x 640 >> 11 =
// 59 and the quotient is 1000 / 16 = 62.5.
struct AmpCase {
  double level, ratio;
  std::vector<double> row;
};
// Worked through the drive rows: base = col0 x hL >> 16, reduced = 683 base >> 10,
// product = col(1 + group) x hL >> 11 (at most 50000), quotient = 1000 / (0.8 base) to 0.1 down.
const AmpCase kAmpCases[] = {
    {1, 0.0, {1, 4, 13, 20, 59, 62.5}},
    {1.9, 0.05, {1, 4, 13, 20, 59, 62.5}},                 // class 0 up to ratio 0.1
    {8, 1.0, {1, 4, 23, 35, 206, 357 * 0.1}},            // level 8 takes 1472
    {13, 35.9, {1, 4, 22, 34, 3402, 367 * 0.1}},         // class 100, level group 3
    {32, 300, {1, 4, 209, 314, 50000, 39 * 0.1}},        // the product is limited
    {32, 1000, {1, 4, 209, 314, 50000, 39 * 0.1}},       // ratios above 300 count as 300
};

TEST(KvoGainSearch, AtuGainAmpRows) {
  for (const auto& c : kAmpCases) {
    auto out = Out();
    ASSERT_EQ(atu_gain_amp(out.data(), c.level, c.ratio), 0) << c.level << " " << c.ratio;
    auto expected = c.row;
    expected.push_back(kUnwritten);
    // The tolerance is smaller than one rounding step of a number near 35.7, which is why the
    // table writes such quotients as a count of tenths times 0.1.
    EXPECT_TRUE(Near(out, expected, 1e-15)) << c.level << " " << c.ratio;
  }
  // Ratio 0.1 is class 3, no longer class 0.
  auto at0 = Out();
  auto at1 = Out();
  atu_gain_amp(at0.data(), 20, 0.0);
  atu_gain_amp(at1.data(), 20, 0.1);
  // Index 3 is the base, which depends on the class through the first column of the multiplier
  // table.
  EXPECT_NE(at0[3], at1[3]);
}

TEST(KvoGainSearch, AtuGainAmpArguments) {
  // A ratio above 300 is limited, but a negative one is refused. The level must lie in 1 to 32,
  // and NaN is refused in either argument.
  const double bad[][2] = {{5, -0.1}, {0.5, 1}, {33, 1}, {NAN, 1}, {5, NAN}};
  for (const auto& a : bad) {
    auto out = Out();
    EXPECT_EQ(atu_gain_amp(out.data(), a[0], a[1]), 11) << a[0] << " " << a[1];
    EXPECT_EQ(out[0], kUnwritten);
  }
}

// The number of values must equal r x c, since the header is built from r and c alone.
std::vector<double> Map(int r, int c, std::vector<double> v) {
  std::vector<double> b = {static_cast<double>(r), static_cast<double>(c)};
  b.insert(b.end(), v.begin(), v.end());
  return Buf(b);
}
std::vector<double> Filled(int r, int c, double x) {
  return Map(r, c, std::vector<double>(static_cast<std::size_t>(r) * c, x));
}

// A valid set of inputs from which each test changes only what it needs. Map 1 alone contributes
// to the score at first: map 4 has weight 0 and lies below the limit, and no point is masked.
struct Search {
  std::vector<double> m1 = Map(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<double> m2 = Filled(3, 3, 5), m3 = Filled(3, 3, 5), m4 = Filled(3, 3, 0), mask = Filled(3, 3, 0);
  std::vector<double> weights = Buf({1, 5, 1, 0, 0, 0, 1});
  double limit = 10;
  std::vector<double> score = Out(), smoothed = Out();
  // The pointers are taken at call time, so a test may replace a whole buffer before running.
  int Run() {
    return gain_search(score.data(), smoothed.data(), m1.data(), m2.data(), m3.data(), m4.data(), mask.data(),
                       weights.data(), limit);
  }
};

TEST(KvoGainSearch, ScoreAndNeighbourMeansOnAThreeByThreeGrid) {
  Search s;
  ASSERT_EQ(s.Run(), 0);
  // Map 1 normalised to 12.5 per step; maps 2 and 3 are constant and add 0.
  EXPECT_TRUE(Near(s.score, {3, 3, 0, 12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100, kUnwritten}));
  // The mean of the neighbours is added to the point's own score: 50 + 32 x 12.5 / 8 = 100. Border
  // points divide by the neighbours they really have, 5 on an edge and 3 in a corner.
  EXPECT_NEAR(s.smoothed[2 + 4], 50 + (0 + 1 + 2 + 3 + 5 + 6 + 7 + 8) * 12.5 / 8, 1e-12);  // centre: 8 neighbours
  EXPECT_NEAR(s.smoothed[2 + 1], 12.5 + (0 + 2 + 3 + 4 + 5) * 12.5 * 0.2, 1e-12);         // edge: 5
  EXPECT_NEAR(s.smoothed[2 + 0], 0 + (1 + 3 + 4) * 12.5 * 0.3333333333333333, 1e-12);      // corner: 3
  EXPECT_EQ(s.smoothed[0], 3);
  EXPECT_EQ(s.smoothed[1], 3);
}

TEST(KvoGainSearch, LimitedMapAndMask) {
  Search s;
  s.weights = Buf({1, 5, 0, 0, 0, 2, 0});
  s.m4 = Map(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  s.limit = 4;  // elements above 4 count 100 unweighted, the rest 25 per step times 2
  s.mask[2 + 8] = 1;
  ASSERT_EQ(s.Run(), 0);
  // Elements 0 to 4 score 0 to 100 in steps of 25, doubled by the fourth weight. Elements 5 to 7
  // exceed the limit and get a flat 100, and the masked last point gets 400 in place of its limit
  // score.
  EXPECT_TRUE(Near(s.score, {3, 3, 0, 50, 100, 150, 200, 100, 100, 100, 400, kUnwritten}));
  s.limit = -1;  // below every element: 100 everywhere
  s.mask[2 + 8] = 0;
  s.weights = Buf({1, 5, 0, 0, 0, 2, 1});
  ASSERT_EQ(s.Run(), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s.score[2 + i], 100.0) << i;
  // A uniform score of 100 has a neighbour mean of 100, which gives 200 at the corner.
  EXPECT_NEAR(s.smoothed[2], 200.0, 1e-12);
}

TEST(KvoGainSearch, MaskedPointEntersItsNeighboursWith400) {
  Search s;
  // A constant map has no range to normalise by and adds 0, so the 400 of the masked centre is the
  // only score. A corner sees it as one of three neighbours.
  s.m1 = Filled(3, 3, 1);
  s.mask[2 + 4] = 7;
  ASSERT_EQ(s.Run(), 0);
  EXPECT_EQ(s.score[2 + 4], 400.0);
  EXPECT_NEAR(s.smoothed[2 + 0], 400.0 / 3, 1e-12);
  EXPECT_NEAR(s.smoothed[2 + 4], 400.0, 1e-12);
}

TEST(KvoGainSearch, ArgumentErrorsLeaveTheOutputs) {
  struct Case {
    const char* what;
    void (*spoil)(Search&);
    int code;
  };
  // Each case spoils one input of an otherwise valid set. The 2 x 3 map also differs in shape from
  // the others but returns 2, so the minimum size is judged before the shapes are compared, which
  // would give 3.
  const Case cases[] = {
      {"weights 1 x 6", [](Search& s) { s.weights = Buf({1, 6, 1, 1, 1, 1, 1, 1}); }, 10},
      {"weights 5 x 1", [](Search& s) { s.weights = Buf({5, 1, 1, 1, 1, 1, 1}); }, 10},
      {"empty map", [](Search& s) { s.m3 = Buf({0, 0}); }, 10},
      {"mixed signs", [](Search& s) { s.m2 = Buf({-3, 3}); }, 1},
      {"two rows", [](Search& s) { s.m4 = Filled(2, 3, 0); }, 2},
      {"complex map", [](Search& s) { s.m1 = Buf({-3, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }, 2},
      {"mask of another shape", [](Search& s) { s.mask = Filled(3, 4, 0); }, 3},
      {"map of another shape", [](Search& s) { s.m2 = Filled(4, 3, 0); }, 3},
  };
  for (const auto& c : cases) {
    Search s;
    c.spoil(s);
    EXPECT_EQ(s.Run(), c.code) << c.what;
    // Both outputs are checked, because a failure found after writing the first would leave them
    // inconsistent.
    EXPECT_EQ(s.score[0], kUnwritten) << c.what;
    EXPECT_EQ(s.smoothed[0], kUnwritten) << c.what;
  }
}

}  // namespace
