/*
 * Checks that sleeping on a manual clock moves its time by exactly the amount asked, that an
 * override of the current clock ends with its scope, and that the system clock moves forward.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(ManualClock, SleepAdvancesTimeAtOnce) {
  platform::ManualClock clock(platform::Clock::TimePoint{} + 1000h, 5);
  // 1000 sleeps of 500 ms make 500,000 ms, on top of the 5 ticks at the start.
  for (int i = 0; i < 1000; ++i) clock.Sleep(500);
  EXPECT_EQ(clock.TickCount64(), 5u + 500'000u);
  EXPECT_EQ(clock.Now(), platform::Clock::TimePoint{} + 1000h + 500s);
  EXPECT_EQ(clock.Slept(), 500s);
  clock.Advance(2s);
  EXPECT_EQ(clock.TickCount64(), 5u + 502'000u);
  EXPECT_EQ(clock.Slept(), 500s);  // Advance is not a wait
}

TEST(ManualClock, TickCountWrapsAfter32Bits) {
  platform::ManualClock clock({}, 0xFFFFFFF0ull);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, whose low 32 bits are 0x10.
  clock.Sleep(0x20);
  EXPECT_EQ(clock.TickCount(), 0x10u);
  EXPECT_EQ(clock.TickCount64(), 0x100000010ull);
}

TEST(ManualClock, SleepsFromSeveralThreadsAllCount) {
  platform::ManualClock clock;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) clock.Sleep(2);
    });
  for (auto& thread : threads) thread.join();
  // 4 threads times 250 sleeps of 2 ms; a lost update would give less.
  EXPECT_EQ(clock.TickCount64(), 2000u);
}

TEST(CurrentClock, OverrideIsScoped) {
  platform::Clock* system = &platform::CurrentClock();
  platform::ManualClock manual;
  {
    platform::ScopedClockOverride guard(manual);
    EXPECT_EQ(&platform::CurrentClock(), &manual);
    platform::CurrentClock().Sleep(60'000);  // instant
    EXPECT_EQ(manual.TickCount64(), 60'000u);
  }
  EXPECT_EQ(&platform::CurrentClock(), system);
}

TEST(SystemClock, TickCountIsMonotonic) {
  platform::SystemClock clock;
  uint64_t first = clock.TickCount64();
  clock.Sleep(2);
  // Asks for one tick less than was slept, which leaves room for rounding.
  EXPECT_GE(clock.TickCount64(), first + 1);
}

}  // namespace
