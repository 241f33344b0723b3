// Simulated time follows the platform Clock: nothing moves until the clock
// does, 9 ticks per millisecond, and a long stall is not made up for; the
// NC's calendar runs with it.

#include "ncsim/clock_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data_requests.h"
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

// A file request of the NC: its record (the handle word at 4) and its blocks.
ncwire::Answer FileRequest(ncsim::Model& model, std::uint32_t code, std::uint32_t handle,
                           std::vector<ncwire::Block> blocks) {
  ncwire::Request q;
  q.code = code;
  q.address = ncsimtest::Address(1);
  q.record.assign(20, 0);
  ncwire::WriteU32(q.record.data() + 4, handle);
  q.blocks = std::move(blocks);
  return ncsimtest::Send(model, q);
}

std::vector<std::uint8_t> Packed(const std::string& text) {
  std::vector<std::uint8_t> b(4 + text.size() + 1, 0);
  ncwire::WriteU32(b.data(), static_cast<std::uint32_t>(text.size() + 1));
  std::copy(text.begin(), text.end(), b.begin() + 4);
  return b;
}

std::chrono::system_clock::time_point WriteTime(const std::filesystem::path& file) {
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
  return std::chrono::system_clock::time_point{std::chrono::seconds(st.st_mtim.tv_sec) +
                                               std::chrono::nanoseconds(st.st_mtim.tv_nsec)};
}

// The NC's calendar starts at the clock's time and runs in simulated time,
// at a speed factor that many times the clock's; a file the NC makes or
// writes takes the calendar's time, one it only reads keeps its own.
TEST(ClockDriver, TheNcsCalendarAndTheTimesOfTheFilesItWritesRunInSimulatedTime) {
  using std::chrono::milliseconds;
  const auto start = kyrtest::LocalTime(2024, 3, 1, 8, 0, 0);
  platform::ManualClock clock(start, 1000);
  const platform::ScopedClockOverride use(clock);
  kyrtest::TempDir dir;
  ncsim::Model model(ncsimtest::Demo(), dir / "fs");
  EXPECT_EQ(model.Calendar(), start);
  ncsim::ClockDriver fast(model, clock, 10);
  for (int i = 0; i < 50; ++i) clock.Advance(milliseconds(10)), fast.Step();
  EXPECT_EQ(clock.Now(), start + milliseconds(500));
  EXPECT_EQ(model.Calendar(), start + milliseconds(5000));

  constexpr std::uint32_t kOpen = 273, kClose = 274, kCreate = 275, kWrite = 277, kStat = 286;
  const std::string path = "M01:\\LOG\\CAL.TXT";
  const auto file = dir / "fs/M01/LOG/CAL.TXT";
  auto made = FileRequest(model, kCreate, 0, {{8, Packed(path)}, {12, std::vector<std::uint8_t>(4)}});
  ASSERT_EQ(made.result, 0);
  ASSERT_EQ(made.blocks.size(), 1u);
  const std::uint32_t handle = ncwire::ReadU32(made.blocks[0].bytes.data());
  model.Advance(9000);  // written a second later
  std::vector<std::uint8_t> data{3, 0, 0, 0, 'a', 'b', 'c'};
  ASSERT_EQ(FileRequest(model, kWrite, handle, {{8, data}, {12, std::vector<std::uint8_t>(4)}}).result, 0);
  ASSERT_EQ(FileRequest(model, kClose, handle, {}).result, 0);
  EXPECT_EQ(WriteTime(file), start + milliseconds(6000));
  const auto status = FileRequest(model, kStat, 0, {{4, Packed(path)}, {8, std::vector<std::uint8_t>(72)}});
  ASSERT_EQ(status.result, 0);
  ASSERT_EQ(status.blocks.size(), 1u);
  EXPECT_EQ(ncwire::ReadU32(status.blocks[0].bytes.data() + 28),
            static_cast<std::uint32_t>(std::chrono::system_clock::to_time_t(start + milliseconds(6000))));

  model.Advance(9000);
  auto opened = FileRequest(model, kOpen, 0, {{12, Packed(path)}, {16, std::vector<std::uint8_t>(4)}});
  ASSERT_EQ(opened.result, 0);
  ASSERT_EQ(FileRequest(model, kClose, ncwire::ReadU32(opened.blocks[0].bytes.data()), {}).result, 0);
  EXPECT_EQ(WriteTime(file), start + milliseconds(6000)) << "read, not written";
}

}  // namespace
