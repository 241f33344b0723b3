// Simulated time follows the platform Clock: nothing moves until the clock
// does, 9 ticks per millisecond, and a long stall is not made up for.

#include "ncsim/clock_driver.h"

#include <gtest/gtest.h>

#include "demo_machine.h"
#include "testsupport/test_support.h"

namespace {

TEST(ClockDriver, AdvancesTheModelByTheClock) {
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::Demo(), dir / "fs");
  platform::ManualClock clock({}, 1000);
  ncsim::ClockDriver driver(model, clock);
  EXPECT_EQ(driver.Step(), 0u);
  clock.Advance(std::chrono::milliseconds(5));
  EXPECT_EQ(driver.Step(), 45u);
  EXPECT_EQ(driver.Step(), 0u);
  EXPECT_EQ(model.ticks(), 45u);
  clock.Advance(std::chrono::milliseconds(10000));  // a stall of 10 s
  EXPECT_EQ(driver.Step(), 9000u);
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(driver.Step(), 9u);
  EXPECT_EQ(model.ticks(), 45u + 9000 + 9);
}

// At a speed factor simulated time runs that many times the clock's, and
// the stall it drops is counted in simulated ticks.
TEST(ClockDriver, ASpeedFactorScalesSimulatedTime) {
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::Demo(), dir / "fs");
  platform::ManualClock clock({}, 1000);
  ncsim::ClockDriver fast(model, clock, 20);
  clock.Advance(std::chrono::milliseconds(5));
  EXPECT_EQ(fast.Step(), 900u);
  clock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(fast.Step(), 180u);
  ncsim::ClockDriver slow(model, clock, 0.5);
  clock.Advance(std::chrono::milliseconds(4));
  EXPECT_EQ(slow.Step(), 18u);
  EXPECT_EQ(model.ticks(), 900u + 180 + 18);
}

}  // namespace
