// Reading a function file's result text whole, and the copy of log level 2.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CoreTestSupport.h"
#include "FakeEngine.h"

namespace coreiftest {
namespace {

namespace fs = std::filesystem;

class ReadFileTest : public testing::Test {
 protected:
  // The one copy file in the log folder, or an empty path.
  fs::path CopyFile() const {
    // The first match is enough, as each test has its own temporary folder and the callers expect
    // one copy at most.
    for (const auto& entry : fs::directory_iterator(logs_.path()))
      if (entry.path().filename().string().rfind("SamplingData_", 0) == 0) return entry.path();
    return {};
  }
  // Rebuilds the bytes the engine hands out from their positions, so a lost, repeated or swapped
  // block shows up in the comparison.
  std::string Expected(std::size_t size) const {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = FakeEngine::ReadByte(i);
    return bytes;
  }

  // The engine stands before the core, so it is built first and destroyed last.
  FakeEngine engine_;
  TestCoreIF core_;
  kyrtest::TempDir logs_;
};

TEST_F(ReadFileTest, ALongTextAndItsLevel2CopyByteForByte) {
  ConfigWindow window;
  window.config["LOG/ENABLE"] = "2";
  window.config["LOG/LogOutput"] = (logs_ / "KYR2Log.log").string();
  engine_.read_size = 20971520 + 1000;  // past the shared buffer's size
  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(core_.ReadFile(0x82000001, text, length), 0u);
  // ReadFile hands over an array the caller must free with delete[], so it is owned before any
  // later assertion can leave the test.
  std::unique_ptr<char[]> owned(text);
  ASSERT_EQ(length, static_cast<int>(engine_.read_size));
  const std::string expected = Expected(engine_.read_size);
  EXPECT_EQ(std::memcmp(text, expected.data(), expected.size()), 0);
  // The terminator lies one past the reported length, so length counts the text alone.
  EXPECT_EQ(text[length], '\0');
  const fs::path copy = CopyFile();
  ASSERT_FALSE(copy.empty());
  // The comparison sits inside EXPECT_TRUE so that a failure does not print some 20 million bytes.
  EXPECT_TRUE(kyrtest::ReadText(copy) == expected);
}

TEST_F(ReadFileTest, LevelsAndPaths) {
  ConfigWindow window;
  engine_.read_size = 10;
  // Level 1, and level 2 with a path that is not absolute: no copy (the
  // relative path would land wherever the program runs).
  for (const auto& [level, path] : std::vector<std::pair<std::string, std::string>>{
           {"1", (logs_ / "KYR2Log.log").string()}, {"2", "logs/KYR2Log.log"}, {"3", (logs_ / "x.log").string()}}) {
    window.config["LOG/ENABLE"] = level;
    window.config["LOG/LogOutput"] = path;
    char* text = nullptr;
    int length = 0;
    ASSERT_EQ(core_.ReadFile(0x82000001, text, length), 0u) << level;
    delete[] text;
    EXPECT_EQ(length, 10);
    // Level 3 leaves no copy even with an absolute path, so a higher level does not include what
    // level 2 does.
    EXPECT_TRUE(CopyFile().empty()) << level << " " << path;
    // The engine remembers how far it was read; without the reset the next round would not start
    // at the first byte.
    engine_.read_offset = 0;
  }
}

TEST_F(ReadFileTest, TheCopyNeverFollowsALink) {
  ConfigWindow window;
  window.config["LOG/ENABLE"] = "2";
  window.config["LOG/LogOutput"] = (logs_ / "KYR2Log.log").string();
  engine_.read_size = 100;
  // Every name the next minutes could take is a link to a file elsewhere.
  kyrtest::TempDir elsewhere;
  const fs::path target = elsewhere / "victim";
  kyrtest::WriteText(target, "kept");
  const std::time_t now = std::time(nullptr);
  // The copy's name carries the time to the second, so one link per second for 180 seconds covers
  // whichever name ReadFile picks.
  for (int s = 0; s < 180; ++s) {
    const std::time_t t = now + s;
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    std::snprintf(name, sizeof name, "SamplingData_%02d-%02d-%02d %02d-%02d-%02d.txt", local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    fs::create_symlink(target, logs_ / name);
  }
  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(core_.ReadFile(0x82000001, text, length), 0u);
  delete[] text;
  // The missing copy must not harm the read: the text still arrives with its 100 bytes.
  EXPECT_EQ(length, 100);
  EXPECT_EQ(kyrtest::ReadText(target), "kept");
}

TEST_F(ReadFileTest, FailuresAndAnEmptyResult) {
  // The presets 1 and 7 are values no read would leave, so the checks below can tell that ReadFile
  // itself set null and 0. The pointer is not dereferenced.
  char* text = reinterpret_cast<char*>(1);
  int length = 7;
  EXPECT_EQ(core_.ReadFile(0, text, length), 2u);
  TestCoreIF without;
  // Reading needs the shared buffer; a core without one refuses with 2, as it does for a handle of
  // 0.
  without.SetTempBuffer(nullptr);
  EXPECT_EQ(without.ReadFile(0x82000001, text, length), 2u);

  engine_.read_fails = true;
  EXPECT_EQ(core_.ReadFile(0x82000001, text, length), 4084u);
  EXPECT_EQ(text, nullptr);

  engine_.read_fails = false;
  engine_.read_size = 0;
  // An empty result is a success with a null text, so callers must judge by the returned code and
  // not by the pointer.
  EXPECT_EQ(core_.ReadFile(0x82000001, text, length), 0u);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace coreiftest
