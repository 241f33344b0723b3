// Evaluation of frequency responses: crossings, margins, vibration peaks.

#include <gtest/gtest.h>

#include <vector>

#include "ServoLink/ServoLink.h"
#include "matrix_rows.h"

namespace {

using servolinktest::Make;
using servolinktest::Rows;
using servolinktest::Values;

struct CrossCase {
  Rows data;  // row 0 the level row, row 1 the value row
  double level;
  int rc;
  Rows out;
};

// In the first case level 15 lies halfway between 10 and 20, so the value is halfway between 0 and
// -90, which is -45. The last case crosses at 25, 15 and 5 in column order and expects them sorted
// ascending.
const CrossCase kCrossCases[] = {
    {{{10, 20, 30}, {0, -90, -180}}, 15, 0, {{-45}}},
    {{{10, 20, 30}, {0, -90, -180}}, 20, 0, {{-90}}},  // exact hit counted once
    {{{10, 20, 30}, {0, -90, -180}}, 30, 0, {{-180}}},  // exact hit on the last column
    {{{10, 20, 30}, {0, -90, -180}}, 40, 0, {}},
    {{{3, 1}, {30, 10}}, 2, 0, {{20}}},
    {{{0, 2, 0, 2}, {30, 20, 10, 0}}, 1, 0, {{5, 15, 25}}},
};

TEST(CrossPoint, Table) {
  const CServoLink link;
  for (const auto& c : kCrossCases) {
    // Starts with unrelated contents, so the case without a crossing also proves that the output
    // is emptied.
    CMatrix out = Make({{99, 99}});
    EXPECT_EQ(link.GetCrossPointValue(&out, Make(c.data), 0, 1, c.level), c.rc) << c.level;
    EXPECT_EQ(Values(out), c.out) << c.level;
  }
}

TEST(CrossPoint, FlatCrossingFailsKeepingEarlierValuesUnsorted) {
  // A step below 1e-16 cannot be interpolated: the two values found before
  // it stay in the order found.
  const CServoLink link;
  CMatrix out(0, 0);
  // The first two steps cross 0 halfway, at 25 and 15. The last step, from 0 to 1e-17, is the one
  // too small to divide by. A successful call would have returned {15, 25}.
  const CMatrix data = Make({{1, -1, 1, 0, 1e-17}, {30, 20, 10, 0, 5}});
  EXPECT_EQ(link.GetCrossPointValue(&out, data, 0, 1, 0), 100);
  EXPECT_EQ(Values(out), (Rows{{25, 15}}));
}

Rows Response(const std::vector<double>& f, const std::vector<double>& g, const std::vector<double>& p) {
  return {f, g, p};
}

struct Info {
  int rc;
  Rows peaks, gain, phase, phaseFreqs;
};

// The outputs start as 1x1 matrices holding 1, so a test can tell an output that was left alone,
// {{1}}, from one that was emptied.
Info Evaluate(const Rows& response) {
  const CServoLink link;
  CMatrix peaks = Make({{1}});
  CMatrix gain = Make({{1}});
  CMatrix phase = Make({{1}});
  CMatrix freqs = Make({{1}});
  const int rc = link.GetFreqRspsInfo(Make(response), &peaks, &gain, &phase, &freqs);
  return {rc, Values(peaks), Values(gain), Values(phase), Values(freqs)};
}

// The phase passes -180 halfway between the points, where the gain is -15; the margin is that gain
// with its sign reversed. The gain stays below 0, so no phase margin is expected.
TEST(FreqRspsInfo, GainMarginAtThePhaseCrossing) {
  const Info info = Evaluate(Response({100, 200}, {-10, -20}, {-170, -190}));
  EXPECT_EQ(info.rc, 0);
  ASSERT_EQ(info.gain.size(), 1u);
  ASSERT_EQ(info.gain[0].size(), 1u);
  EXPECT_DOUBLE_EQ(info.gain[0][0], 15.0);
  EXPECT_TRUE(info.phase.empty());
  EXPECT_TRUE(info.peaks.empty());
}

// The gain passes 0 halfway, at 150 Hz with phase -120, which leaves 180 - 120 = 60 degrees. Row 0
// of the phase output is the margin and row 1 its frequency, which is also returned separately.
TEST(FreqRspsInfo, PhaseMarginAtTheGainCrossing) {
  const Info info = Evaluate(Response({100, 200}, {5, -5}, {-100, -140}));
  EXPECT_EQ(info.rc, 0);
  ASSERT_EQ(info.phase.size(), 2u);
  EXPECT_DOUBLE_EQ(info.phase[0][0], 60.0);
  EXPECT_DOUBLE_EQ(info.phase[1][0], 150.0);
  EXPECT_EQ(info.phaseFreqs, (Rows{{150.0}}));
  EXPECT_TRUE(info.gain.empty());
}

// A hit exactly on the first or last column has no neighbour on one side and must still be
// reported once. The -0.0 is the negated gain 0 and compares equal to 0.0.
TEST(FreqRspsInfo, ExactHitsOnTheLastPoint) {
  const Info info = Evaluate(Response({10, 20, 30}, {-3, -2, 0}, {-170, -175, -180}));
  EXPECT_EQ(info.gain, (Rows{{-0.0}}));
  EXPECT_EQ(info.phase, (Rows{{0.0}, {30.0}}));

  const Info first = Evaluate(Response({10, 20, 30}, {-4, -2, -1}, {-180, -175, -170}));
  EXPECT_EQ(first.gain, (Rows{{4.0}}));
}

TEST(FreqRspsInfo, VibrationPeaks) {
  const Info info = Evaluate(Response({1, 2, 3, 5, 7, 8}, {0, -10, 5, 2, -20, 0}, {-10, -20, -30, -40, -50, -60}));
  EXPECT_EQ(info.rc, 0);
  ASSERT_EQ(info.peaks.size(), 3u);
  EXPECT_EQ(info.peaks[0], (std::vector<double>{3}));
  EXPECT_EQ(info.peaks[1], (std::vector<double>{5}));
  // The height is measured from the straight line between the two valleys, -10 at 2 Hz and -20 at
  // 7 Hz. At 3 Hz that line is at -12, so the peak of 5 stands 17 above it.
  EXPECT_DOUBLE_EQ(info.peaks[2][0], 17.0);

  // A maximum in the column just before a valley is not a candidate.
  EXPECT_TRUE(Evaluate(Response({1, 2, 3, 4, 5}, {0, -10, 5, -20, 0}, {0, 0, 0, 0, 0})).peaks.empty());
  // Fewer than 3 points have no valleys and so no peaks.
  EXPECT_TRUE(Evaluate(Response({1, 2}, {0, 5}, {0, 0})).peaks.empty());
}

TEST(FreqRspsInfo, PeakHeightOverTheLowerValleyWhenTheUpperIsHigher) {
  // Valleys at 0, 2 and 5; the peak between 2 and 5 at 3 (gain 4) stands
  // over the lower valley -6 because the upper one (-1) is higher.
  const Info info = Evaluate(Response({1, 2, 3, 4, 5, 6}, {0, -3, -6, 4, 2, -1}, {0, 0, 0, 0, 0, 0}));
  // The rows are frequency, gain and height: 4 - (-6) = 10. Measuring from the line between the
  // valleys would give about 8.33 instead.
  EXPECT_EQ(info.peaks, (Rows{{4}, {4}, {10}}));
}

TEST(FreqRspsInfo, TooFewRowsLeavesTheOutputs) {
  const Info info = Evaluate({{1, 2}, {3, 4}});
  EXPECT_EQ(info.rc, 100);
  EXPECT_EQ(info.peaks, (Rows{{1}}));
  EXPECT_EQ(info.gain, (Rows{{1}}));
  EXPECT_EQ(info.phase, (Rows{{1}}));
  EXPECT_EQ(info.phaseFreqs, (Rows{{1}}));
}

// The gain stays below 0, the phase stays above -180, and the steadily falling gain has no peak
// between valleys. Unlike the call with too few rows, this one succeeds and clears the outputs.
TEST(FreqRspsInfo, NothingFoundLeavesEveryOutputEmpty) {
  const Info info = Evaluate(Response({1, 2, 3}, {-1, -2, -3}, {-10, -20, -30}));
  EXPECT_EQ(info.rc, 0);
  EXPECT_TRUE(info.peaks.empty());
  EXPECT_TRUE(info.gain.empty());
  EXPECT_TRUE(info.phase.empty());
  EXPECT_TRUE(info.phaseFreqs.empty());
}

// The phase alternates between -190 and -170, so 3000 points give 2999 crossings of -180, far
// above the cap. The constant gain of -1 keeps phase margins out of the picture.
TEST(FreqRspsInfo, MoreThan1200MarginsAreCut) {
  std::vector<double> f, g, p;
  for (int i = 0; i < 3000; ++i) {
    f.push_back(i + 1);
    g.push_back(-1);
    p.push_back(i % 2 ? -170 : -190);
  }
  const Info info = Evaluate(Response(f, g, p));
  ASSERT_EQ(info.gain.size(), 1u);
  EXPECT_EQ(info.gain[0].size(), 1200u);
}

}  // namespace
