// The capped store of a curve's values: whole up to its limit, thinned
// beyond it with the first and last point and every extreme kept.

#include "CurvePointCap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(CurvePointCap, KeepsWholeUpToTheLimitAndTheOutlineBeyondIt) {
  struct Case {
    int limit;
    int points;
  };
  const Case cases[] = {{0, 50000}, {1000, 1000}, {1000, 1001}, {1000, 100000}, {3, 100}, {65536, 1 << 20}};
  for (const Case& c : cases) {
    CCurvePointCap cap(c.limit);
    // A sine with one spike up and one down, each a single point.
    const int up = c.points / 3, down = 2 * c.points / 3;
    for (int i = 0; i < c.points; ++i) {
      const double y = i == up ? 50.0 : i == down ? -50.0 : std::sin(i * 0.001);
      cap.Add(i * 0.5, y);
    }
    const auto& x = cap.X();
    const auto& y = cap.Y();
    ASSERT_EQ(x.size(), y.size());
    EXPECT_EQ(cap.Read(), c.points);
    EXPECT_EQ(cap.Left() + static_cast<std::int64_t>(x.size()), c.points);
    if (c.limit == 0 || c.points <= c.limit) {
      ASSERT_EQ(static_cast<int>(x.size()), c.points) << c.limit << " " << c.points;
      EXPECT_EQ(y[static_cast<std::size_t>(up)], 50.0);
      continue;
    }
    EXPECT_LE(x.size(), static_cast<std::size_t>(std::max(c.limit, 8))) << c.limit << " " << c.points;
    EXPECT_EQ(x.front(), 0.0);
    EXPECT_EQ(x.back(), (c.points - 1) * 0.5);
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));  // the read order
    EXPECT_EQ(std::adjacent_find(x.begin(), x.end()), x.end());  // each point once
    EXPECT_EQ(*std::max_element(y.begin(), y.end()), 50.0);
    EXPECT_EQ(*std::min_element(y.begin(), y.end()), -50.0);
    EXPECT_EQ(x[static_cast<std::size_t>(std::max_element(y.begin(), y.end()) - y.begin())], up * 0.5);
  }
}

}  // namespace
