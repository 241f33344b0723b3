// The lost-motion fit alone: the simplex's count and stop, its start
// edges, the model's ramp, and the refinement's choice of LMC1.

#include <gtest/gtest.h>

#include "lm3_module.h"
#include "lm3_optimization.h"
#include "lm3_params.h"

namespace {

using lm3opt::CMultiVariableOptimization;

// An objective that is 0 everywhere and notes the points it was asked.
class Flat final : public CMultiVariableOptimization {
 public:
  Flat() { max_evaluations = 5000, tolerance = 1e-8; }
  double Objective(const double* p) override {
    if (calls++ < 4) first.push_back({p[0], p[1], p[2]});
    return 0;
  }
  int Check() override { return 1; }
  int calls = 0;
  std::vector<std::array<double, 3>> first;
};

TEST(Lm3Simplex, AllZeroObjectivesRunTheWholeCountAndSucceed) {
  Flat f;
  const double start[3] = {2, 0, -4};
  lm3opt::SimplexResult r;
  ASSERT_EQ(lm3opt::RunSimplex(f, start, &r), 0);
  EXPECT_EQ(r.evaluations, 5000);
  // The start edges: a component times 1.05, a zero one at 0.00025.
  ASSERT_EQ(f.first.size(), 4u);
  EXPECT_EQ(f.first[1][0], 2 * 1.05);
  EXPECT_EQ(f.first[2][1], 0.00025);
  EXPECT_EQ(f.first[3][2], -4 * 1.05);
}

TEST(Lm3Simplex, EmptyDataFailTheCheck) {
  lm3opt::CLmc3Optimization f;
  const double start[3] = {1, 1, 1};
  lm3opt::SimplexResult r;
  EXPECT_EQ(lm3opt::RunSimplex(f, start, &r), lm3opt::kCheckFailed);
}

TEST(Lm3Model, ARampThatNeverReachesItsEndStaysBelowIt) {
  bool reached = false;
  const double c = 5;
  EXPECT_EQ(lm3opt::LostMotion(0, 3, 1, 1, c, 100, 100, &reached), -c);  // before the reversal
  for (int i = 2; i < 50; ++i) {
    EXPECT_LT(lm3opt::LostMotion(i, 3, 0.01, 0.01, c, i, 1, &reached), c) << i;
    EXPECT_FALSE(reached);
  }
  EXPECT_EQ(lm3opt::LostMotion(60, 3, 1, 1, c, 20, 0, &reached), c);
  EXPECT_EQ(lm3opt::LostMotion(61, 3, 0, 0, c, 0, 0, &reached), c);  // held once reached
}

// Windows whose radius spreads by `spread` in both sets of axis q.
void Spread(int q, double spread) {
  for (auto& set : lm3opt::Lm3Module().fit.window[q])
    for (lm3opt::ReversalWindow& w : set) {
      w.rows.ReNew(3, 7);
      const double radius[3] = {10, 10 + spread, 10 + spread / 2};
      for (int r = 0; r < 3; ++r) w.rows[r][1] = radius[r], w.rows[r][4] = 0;
    }
}

TEST(Lm3Refinement, PassesTryTheNeighboursAndKeepTheSmallestSpread) {
  lm3opt::Module& m = lm3opt::Lm3Module();
  m = lm3opt::Module{};
  const std::int32_t base = 6;
  const double spreads[2][5] = {{5, 3, 4, 2.5, 6}, {1, 2, 3, 4, 5}};
  std::vector<std::int32_t> tried;
  lm3opt::Lm3PluginState state{};
  for (int pass = 0; pass < 5; ++pass) {
    state.pass = static_cast<std::int16_t>(pass);
    for (int q = 0; q < 2; ++q) {
      m.tried_lmc1[q] = lm3opt::PassLmc1(base, pass, 0, 100);
      Spread(q, spreads[q][pass]);
    }
    tried.push_back(m.tried_lmc1[0]);
    lm3opt::EvaluateSpread(state);
  }
  EXPECT_EQ(tried, (std::vector<std::int32_t>{6, 7, 5, 8, 4}));
  EXPECT_EQ(m.value[0][0], 8);  // pass 3 spread least
  EXPECT_EQ(m.value[1][0], 6);  // pass 0 did
  EXPECT_DOUBLE_EQ(m.best_spread[0], 2.5);
  // The NC's limits bound the neighbours.
  EXPECT_EQ(lm3opt::PassLmc1(0, 2, 0, 100), 0);
  EXPECT_EQ(lm3opt::PassLmc1(100, 3, 0, 100), 100);
}

}  // namespace
