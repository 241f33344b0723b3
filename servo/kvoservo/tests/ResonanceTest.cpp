// Resonance pairs: the pair search, the reported pair, the phase correction
// and ReAnalyzData.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"
#include "resonance.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;
using kvotest::Row;

namespace {

// Frequencies 10, 20, 30, ... rad/s for a gain curve of n points.
std::vector<double> Freq(std::size_t n) {
  std::vector<double> f;
  for (std::size_t i = 0; i < n; ++i) f.push_back(10.0 * static_cast<double>(i + 1));
  return Row(f);
}

struct Lists {
  std::vector<double> res_pos = Out(), res_freq = Out(), anti_pos = Out(), anti_freq = Out();
};

int Search(Lists* l, double* limit, std::vector<double>& g, std::vector<double>& f) {
  return kvoservo::FindResonancePairs(l->res_pos.data(), l->res_freq.data(), l->anti_pos.data(),
                                      l->anti_freq.data(), limit, g.data(), f.data());
}

// Two pairs: a dip of 8 dB at data index 2 with its peak at 5, then the dip
// at 6 and a peak at 7 of `second` dB over it.
std::vector<double> TwoPairs(double second) { return {0, 0, -8, 0, 0, 0, -4, -4 + second, 0, 0}; }

TEST(KvoResonance, PairsAreListedWithTheirBufferPositions) {
  auto g = Row(TwoPairs(12));
  auto f = Freq(10);
  Lists l;
  double limit = 1000.0;
  ASSERT_EQ(Search(&l, &limit, g, f), 0);
  EXPECT_TRUE(Near(l.anti_pos, {1, 2, 4, 8, kUnwritten}));
  EXPECT_TRUE(Near(l.anti_freq, {1, 2, 30, 70, kUnwritten}));
  EXPECT_TRUE(Near(l.res_pos, {1, 2, 7, 9, kUnwritten}));
  EXPECT_TRUE(Near(l.res_freq, {1, 2, 60, 80, kUnwritten}));
  EXPECT_EQ(limit, 1000.0);  // 1.2 x 80 rad/s is far below 1000 Hz
}

TEST(KvoResonance, ScanLimitAndItsRaise) {
  auto g = Row({0, 0, -8, 0, 1, 0, 0});
  auto f = Freq(7);
  struct Case {
    double limit;     // Hz
    double raised;    // the limit afterwards
    double res_freq;  // 0 when no pair is found
  };
  // The dip lies at 30 rad/s, its peak at 50 rad/s (1.2 x 50 / 2 pi = 9.549 Hz).
  const Case cases[] = {
      {25.0 / (2 * M_PI), 25.0 / (2 * M_PI), 0},   // scan ends before the dip
      {35.0 / (2 * M_PI), 50 * 0.19098593171027442, 50},  // goes on past the limit to the peak
      {20.0, 20.0, 50},
  };
  for (const auto& c : cases) {
    Lists l;
    double limit = c.limit;
    ASSERT_EQ(Search(&l, &limit, g, f), 0) << c.limit;
    EXPECT_NEAR(limit, c.raised, 1e-12) << c.limit;
    if (c.res_freq == 0) {
      EXPECT_TRUE(Near(l.res_pos, {0, 0, kUnwritten})) << c.limit;
      EXPECT_TRUE(Near(l.anti_freq, {0, 0, kUnwritten})) << c.limit;
    } else {
      EXPECT_TRUE(Near(l.res_freq, {1, 1, c.res_freq})) << c.limit;
    }
  }
}

struct ChoiceCase {
  const char* what;
  std::vector<double> gain;
  double res;
  double anti;
};

TEST(KvoResonance, ReAnalyzDataChoosesThePair) {
  const ChoiceCase cases[] = {
      {"rising only", {0, 1, 2, 3, 4, 5}, 0, 0},
      {"dip of 1.5 dB", {0, 0, -1.5, 0, -1, -1}, 0, 0},
      {"one pair", {0, 0, -3, 0, -1, -1}, 40, 30},
      {"8 and 12 dB", TwoPairs(12), 80, 70},
      {"8 and 9 dB", TwoPairs(9), 60, 30},
      {"open last dip is dropped", {0, 0, -8, 0, -1, -9, -5, -4}, 40, 30},
  };
  for (const auto& c : cases) {
    auto g = Row(c.gain);
    auto f = Freq(c.gain.size());
    double res = -1;
    double anti = -1;
    ASSERT_EQ(ReAnalyzData(&res, &anti, g.data(), f.data(), 0, 1000), 0) << c.what;
    EXPECT_EQ(res, c.res) << c.what;
    EXPECT_EQ(anti, c.anti) << c.what;
  }

  // A dip and a peak at frequencies in the ratio 1.005 do not make a pair.
  auto g = Row({0, 0, -8, 0, -1});
  auto close = Row({1000, 1001, 1002, 1007, 1008});
  double res = -1;
  double anti = -1;
  ASSERT_EQ(ReAnalyzData(&res, &anti, g.data(), close.data(), 0, 1000), 0);
  EXPECT_EQ(res, 0.0);
}

TEST(KvoResonance, BandLimitsTheSearch) {
  auto g = Row(TwoPairs(12));
  auto f = Freq(10);
  struct Case {
    double lower;
    double upper;
    double res;
  };
  // In Hz: the first pair spans 30 .. 60 rad/s, the second 70 .. 80 rad/s.
  const Case cases[] = {
      {0, 40 / (2 * M_PI), 60},  // the first pair's dip is inside, its peak is followed
      {65 / (2 * M_PI), 1000, 80},
      {0, 25 / (2 * M_PI), 0},
  };
  for (const auto& c : cases) {
    double res = -1;
    double anti = -1;
    ASSERT_EQ(ReAnalyzData(&res, &anti, g.data(), f.data(), c.lower, c.upper), 0) << c.lower;
    EXPECT_EQ(res, c.res) << c.lower;
  }
}

TEST(KvoResonance, Errors) {
  auto g = Row(TwoPairs(12));
  auto f = Freq(10);
  auto shorter = Freq(9);
  auto column = Buf({10, 1, 0, 0, -8, 0, 0, 0, -4, 8, 0, 0});
  double res = -1;
  double anti = -1;
  EXPECT_EQ(ReAnalyzData(&res, &anti, column.data(), f.data(), 0, 100), 10);
  EXPECT_EQ(ReAnalyzData(&res, &anti, g.data(), shorter.data(), 0, 100), 4);
  EXPECT_EQ(res, -1.0);  // checks come before the outputs are cleared
  EXPECT_EQ(ReAnalyzData(&res, &anti, g.data(), f.data(), 100, 10), 13);
  EXPECT_EQ(res, 0.0);
  EXPECT_EQ(anti, 0.0);
  auto mixed = Buf({1, -10});
  EXPECT_EQ(ReAnalyzData(&res, &anti, mixed.data(), f.data(), 0, 100), 1);

  // 151 pairs are more than the lists hold.
  std::vector<double> zigzag;
  for (int k = 0; k < 152; ++k) {
    zigzag.push_back(0);
    zigzag.push_back(-5);
  }
  // Frequencies 2 % apart, so that every pair is wide enough to count.
  auto zfreq = [](std::size_t n) {
    std::vector<double> f;
    for (std::size_t i = 0; i < n; ++i) f.push_back(10.0 * std::pow(1.02, static_cast<double>(i)));
    return Row(f);
  };
  auto zg = Row(zigzag);
  auto zf = zfreq(zigzag.size());
  Lists l;
  double limit = 1e9;
  EXPECT_EQ(Search(&l, &limit, zg, zf), 200);
  EXPECT_EQ(l.res_pos[0], kUnwritten);
  EXPECT_EQ(ReAnalyzData(&res, &anti, zg.data(), zf.data(), 0, 1e9), 200);
  zigzag.resize(2 * 150 + 2);  // 150 pairs fit
  zg = Row(zigzag);
  zf = zfreq(zigzag.size());
  EXPECT_EQ(Search(&l, &limit, zg, zf), 0);
  EXPECT_EQ(l.res_pos[1], 150);
}

TEST(KvoResonance, PickResonanceTakesAThreeRowResponse) {
  const std::vector<double> g = {0, 0, -8, 0, 0, 0, -4, 8, 0, 0};
  std::vector<double> response = {3, 10};
  response.insert(response.end(), g.begin(), g.end());
  response.insert(response.end(), 10, 0.0);  // phase
  for (int i = 0; i < 10; ++i) response.push_back(10.0 * (i + 1));
  response = Buf(response);
  double res = -1;
  double anti = -1;
  ASSERT_EQ(kvoservo::PickResonance(&res, &anti, response.data()), 0);
  EXPECT_EQ(res, 80);
  EXPECT_EQ(anti, 70);

  auto two_rows = Buf({2, 3, 0, 0, 0, 1, 2, 3});
  auto row = Buf({1, 3, 0, 0, 0});
  auto complex3 = Buf({-3, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  res = -1;
  EXPECT_EQ(kvoservo::PickResonance(&res, &anti, two_rows.data()), 4);
  EXPECT_EQ(kvoservo::PickResonance(&res, &anti, row.data()), 10);
  EXPECT_EQ(kvoservo::PickResonance(&res, &anti, complex3.data()), 10);
  EXPECT_EQ(res, -1.0);
  auto flat = Buf({3, 3, 0, 0, 0, 0, 0, 0, 1, 2, 3});
  auto no_points = Buf({3, 0});
  for (auto* b : {&flat, &no_points}) {
    res = -1;
    anti = -1;
    ASSERT_EQ(kvoservo::PickResonance(&res, &anti, b->data()), 0);
    EXPECT_EQ(res, 0.0);
    EXPECT_EQ(anti, 0.0);
  }
}

struct PhaseCase {
  const char* what;
  std::vector<double> gain;
  std::vector<double> phase;
  std::vector<double> corrected;
};

TEST(KvoResonance, PhaseCorrection) {
  const PhaseCase cases[] = {
      // Dip at data index 3 (fewer than five before it: its own phase is the
      // reference), peak at 5: -10 - (-200) > 180 lifts the tail by 360;
      // then every phase above 135 comes down by 360.
      {"own phase as reference",
       {0, -1, -2, -10, 0, 5, 0, -1},
       {136, 135, -10, -10, -100, -200, -250, -300},
       {-224, 135, -10, -10, -100, -200, 110, 60}},
      // Dip at 6: the reference is the phase at index 1 (0), not the dip's (-100).
      {"phase five before the dip",
       {0, 0, 0, 0, 0, 0, -10, 0, 5, 0},
       {0, 0, -20, -40, -60, -80, -100, -150, -190, -300},
       {0, 0, -20, -40, -60, -80, -100, -150, -190, 60}},
      {"no lift within 180 degrees",
       {0, 0, 0, 0, 0, 0, -10, 0, 5, 0},
       {0, 0, -20, -40, -60, -80, -100, -150, -170, 140},
       {0, 0, -20, -40, -60, -80, -100, -150, -170, -220}},
      {"no pair leaves the phase alone", {0, 1, 2, 3}, {136, 150, 10, 0}, {136, 150, 10, 0}},
  };
  for (const auto& c : cases) {
    auto g = Row(c.gain);
    auto p = Row(c.phase);
    auto f = Freq(c.gain.size());
    ASSERT_EQ(kvoservo::CorrectResonancePhase(g.data(), p.data(), f.data(), 1000), 0) << c.what;
    std::vector<double> expected = {1, static_cast<double>(c.corrected.size())};
    expected.insert(expected.end(), c.corrected.begin(), c.corrected.end());
    EXPECT_TRUE(Near(p, expected)) << c.what;
  }

  // Rows of different sizes are refused with the phase unchanged.
  auto g = Row({0, 0, -8, 0, 0});
  auto p = Row({150, 150, 150, 150});
  auto f = Freq(5);
  EXPECT_EQ(kvoservo::CorrectResonancePhase(g.data(), p.data(), f.data(), 1000), 4);
  EXPECT_EQ(p[2], 150.0);
}

}  // namespace
