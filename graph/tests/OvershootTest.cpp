// Overshoot analysis of a response against a square-wave reference.

#include <gtest/gtest.h>

#include <vector>

#include "CURVCALC32/curvcalc.h"

namespace {

// Blocks of 1000 samples: 0, +1, 0, -1, 0, +1, 0, -1, 0 (100 leading zeros),
// and a response equal to it with a spike of 0.3 ten samples into every
// excursion and a dip of 0.1 past zero where it ends.
struct Square {
  // starts[k] is the first sample of excursion k and ends[k] the first zero sample after it: 100
  // and 1100 for k = 0, 2100 and 3100 for k = 1. The whole reference has 8100 samples.
  std::vector<double> ref, resp;
  std::vector<int> starts, ends;
  explicit Square(bool negativeFirst = false) {
    ref.assign(100, 0.0);
    const double signs[] = {1, -1, 1, -1};
    for (double sign : signs) {
      const double s = negativeFirst ? -sign : sign;
      starts.push_back(static_cast<int>(ref.size()));
      ref.insert(ref.end(), 1000, s);
      ends.push_back(static_cast<int>(ref.size()));
      ref.insert(ref.end(), 1000, 0.0);
    }
    resp = ref;
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const double s = ref[starts[k]];
      // Scaling by the excursion's own sign mirrors the negative ones: resp[110] is 1.3 and
      // resp[1100] is -0.1, but resp[2110] is -1.3 and resp[3100] is +0.1.
      resp[starts[k] + 10] = 1.3 * s;
      resp[ends[k]] = -0.1 * s;
    }
  }
};

TEST(Overshoot, SquareWaveFillsBothRecords) {
  for (bool negativeFirst : {false, true}) {
    const Square sq(negativeFirst);
    _stOvershootInfo records[2];
    const _stOvershootParam param{0.0, 0.3, 0.5};
    ASSERT_EQ(grphGetExtDataOvershootInfo(sq.ref.data(), sq.resp.data(), static_cast<int>(sq.ref.size()),
                                          records, 2, &param, 1.0),
              0);
    // Excursions 0 and 1 belong to records[0], 2 and 3 to records[1]. The half is picked by the
    // sign in the reference, so with negativeFirst excursion 0 is looked up in the negative half.
    for (int k = 0; k < 4; ++k) {
      const _stOvershootInfo& r = records[k / 2];
      const bool positive = sq.ref[sq.starts[k]] > 0;
      const _stOvershootHalf& h = positive ? r.positive : r.negative;
      SCOPED_TRACE(k);
      EXPECT_NEAR(h.overshoot, 0.3, 1e-12);
      // One sample counts as 0.001 here, so excursion 0 peaks at 0.110 and dips at 1.1. Both sizes
      // are expected as positive numbers in either direction.
      EXPECT_NEAR(h.peakTime, (sq.starts[k] + 10) * 0.001, 1e-12);
      EXPECT_NEAR(h.undershoot, 0.1, 1e-12);
      EXPECT_NEAR(h.undershootTime, sq.ends[k] * 0.001, 1e-12);
    }
  }
}

TEST(Overshoot, HoldTooShortIsNotMeasurable) {
  const Square sq;
  _stOvershootInfo records[2];
  // The 2.0 is longer than the 1000-sample excursion, which lasts 1.0. The call still succeeds:
  // -2.0 marks the overshoot and its time, while the undershoot is measured as 0.1 - 0.05.
  const _stOvershootParam param{0.05, 2.0, 0.5};
  ASSERT_EQ(grphGetExtDataOvershootInfo(sq.ref.data(), sq.resp.data(), static_cast<int>(sq.ref.size()),
                                        records, 2, &param, 1.0),
            0);
  EXPECT_EQ(records[0].positive.overshoot, -2.0);
  EXPECT_EQ(records[0].positive.peakTime, -2.0);
  EXPECT_NEAR(records[0].positive.undershoot, 0.05, 1e-12);  // less the allowance
}

TEST(Overshoot, Checks) {
  const Square sq;
  const int n = static_cast<int>(sq.ref.size());
  _stOvershootInfo records[2];
  // A second parameter of 0.2 is refused, where the 0.3 of the first test is accepted.
  const _stOvershootParam shortHold{0.0, 0.2, 0.5};
  EXPECT_EQ(grphGetExtDataOvershootInfo(sq.ref.data(), sq.resp.data(), n, records, 2, &shortHold, 1.0), 2);
  EXPECT_EQ(grphGetExtDataOvershootInfo(sq.ref.data(), sq.resp.data(), n, records, 1, nullptr, 1.0), 2);
  EXPECT_EQ(grphGetExtDataOvershootInfo(sq.ref.data(), sq.resp.data(), n, records, 2, nullptr, 0.0), 2);
  // A null parameter block is valid, so the two refusals above come from the single record and the
  // zero period.
  EXPECT_EQ(grphGetExtDataOvershootInfo(sq.ref.data(), sq.resp.data(), n, records, 2, nullptr, 1.0), 0);
  EXPECT_EQ(grphGetOvershootInfo(sq.ref.data(), sq.resp.data(), n, 8193, records, 2, nullptr), 2);

  // A reference that never goes negative has no first excursion pair.
  std::vector<double> positive(3000, 0.0);
  for (int i = 100; i < 1100; ++i) positive[i] = 1.0;
  EXPECT_EQ(grphGetExtDataOvershootInfo(positive.data(), positive.data(), 3000, records, 2, nullptr, 1.0), 2);
  // A refused call still writes the records, with -1.0 for the sizes and 0.0 for the time,
  // distinct from the -2.0 of an excursion that is too short.
  for (const auto& r : records) {
    EXPECT_EQ(r.positive.overshoot, -1.0);
    EXPECT_EQ(r.negative.undershoot, -1.0);
    EXPECT_EQ(r.positive.peakTime, 0.0);
  }
}

}  // namespace
