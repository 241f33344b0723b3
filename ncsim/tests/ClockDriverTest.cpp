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

}  // namespace
