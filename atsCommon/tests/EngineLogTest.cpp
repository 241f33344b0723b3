// The engine log: count line, numbered entries, backup at 15,000 entries,
// trim to 10,000, switching and moving, and the settings read from ROZ.ini.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_log.h"
#include "log_file.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "testsupport/test_support.h"

namespace fs = std::filesystem;
using tunecmn::EngineLog;
using tunecmn::LogSettings;

namespace {

// 2019-03-07 02:46:29.125 local time, as the log's clock.
platform::Clock::TimePoint FixedTime() {
  return kyrtest::LocalTime(2019, 3, 7, 2, 46, 29) + std::chrono::milliseconds(125);
}

// Gives each test its own folder, a clock that stands still and a log. The member order matters:
// the guard is built from clock_, so clock_ comes before it, and log_ comes last so that it is
// destroyed while the folder and the clock still exist.
class LogTest : public ::testing::Test {
 protected:
  LogTest() : clock_(FixedTime()), clock_guard_(clock_) {}

  std::string LogPath() const { return (dir_.path() / "Log" / "zovora.log").string(); }
  // Start writes an entry of its own when output is on, so a test that calls this has one entry in
  // the log before its first Write.
  void StartLog(bool backup = false) {
    LogSettings settings;
    settings.path = LogPath();
    settings.output = true;
    settings.backup = backup;
    log_.Start(settings);
  }
  std::vector<std::string> Lines(const std::string& path) const {
    std::istringstream in(kyrtest::ReadText(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  kyrtest::TempDir dir_;
  platform::ManualClock clock_;
  platform::ScopedClockOverride clock_guard_;
  EngineLog log_;
};

// A log of n entries as the engine writes it; every third entry has two
// continuation lines that begin with digits, as a caller's text may.
std::string MakeLog(int entries) {
  // The count line holds the number of entries, not of text lines. For 15,000 entries the text has
  // 1 + 15000 + 5000 * 2 = 25001 lines.
  std::string text = tunecmn::CountLine(entries);
  for (int i = 1; i <= entries; ++i) {
    text += tunecmn::EntryStamp(i, FixedTime()) + "entry " + std::to_string(i) + "\n";
    // The five digits and the blank look like an entry number; only the missing time stamp tells
    // this line from a new entry.
    if (i % 3 == 0) text += "12345 continued " + std::to_string(i) + "\n  more\n";
  }
  return text;
}

// FixedTime as the log prints it, with the tab that parts the stamp from the text; the two must be
// changed together.
const char kStamp[] = "2019/03/07 02:46:29.125\t";

TEST_F(LogTest, FirstEntryCreatesFoldersAndFile) {
  StartLog();
  EXPECT_EQ(log_.Write("UI_CALL: atcmOpen\n"), 0);
  EXPECT_EQ(log_.Write("return:(0)\n"), 0);
  std::vector<std::string> lines = Lines(LogPath());
  // The count line, the start entry and the two written ones make four lines, and the count says
  // 3.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "#line  00003");
  EXPECT_EQ(lines[1], std::string("00001 ") + kStamp + "----- Start Kyrolith ------");
  EXPECT_EQ(lines[2], std::string("00002 ") + kStamp + "UI_CALL: atcmOpen");
  EXPECT_EQ(lines[3], std::string("00003 ") + kStamp + "return:(0)");
}

// Leaves settings.output at its default, which is off; Write then answers 0 and not even the
// folder's file appears.
TEST_F(LogTest, OffWritesNothing) {
  LogSettings settings;
  settings.path = LogPath();
  log_.Start(settings);
  EXPECT_EQ(log_.Write("x\n"), 0);
  EXPECT_FALSE(fs::exists(LogPath()));
}

// A bare file name has no folder part to create, so Write answers 1 and no file appears in the
// working directory. A path of 260 characters is too long and gives 6.
TEST_F(LogTest, PathWithoutFolderIsRefusedWhenMissing) {
  LogSettings settings;
  settings.path = kyrtest::UniqueName("zovora") + ".log";
  settings.output = true;
  log_.Start(settings);
  EXPECT_EQ(log_.Write("x\n"), 1);
  EXPECT_FALSE(fs::exists(settings.path));
  settings.path = std::string(260, 'a');
  EngineLog long_path;
  long_path.Start(settings);
  EXPECT_EQ(long_path.Write("x\n"), 6);
}

TEST_F(LogTest, NeverWritesThroughALink) {
  fs::create_directories(dir_.path() / "Log");
  kyrtest::WriteText(dir_ / "target.txt", "keep\n");
  fs::create_symlink(dir_ / "target.txt", LogPath());
  StartLog();
  // The answer is 0 although the line goes nowhere, so the proof is the unchanged text of the
  // link's target.
  EXPECT_EQ(log_.Write("x\n"), 0);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "target.txt"), "keep\n");
}

TEST_F(LogTest, BackupAtFifteenThousandEntries) {
  fs::create_directories(dir_.path() / "Log");
  std::string full = MakeLog(15000);
  kyrtest::WriteText(LogPath(), full);
  StartLog(true);  // the start line is the entry after the 15,000th
  std::string backup = (dir_.path() / "Log" / "zovora_20190307_024629.log").string();
  // Comparing the whole text shows that the copy is exact, continuation lines included, and that
  // the start entry went only to the new log.
  EXPECT_EQ(kyrtest::ReadText(backup), full);
  std::vector<std::string> lines = Lines(LogPath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "#line  00001");
  EXPECT_EQ(lines[1].substr(0, 6), "00001 ");
}

TEST_F(LogTest, FailedBackupKeepsTheLog) {
  fs::create_directories(dir_.path() / "Log");
  std::string full = MakeLog(15000);
  kyrtest::WriteText(LogPath(), full);
  fs::path backup = dir_.path() / "Log" / "zovora_20190307_024629.log";
  fs::create_directory(backup);  // the copy cannot be made
  StartLog(true);
  EXPECT_EQ(log_.Write("still here\n"), 0);
  std::vector<std::string> lines = Lines(LogPath());
  // The log goes on past the limit when the copy fails: 15,000 entries, then the start entry as
  // 15001 and this one as 15002.
  EXPECT_EQ(lines[0], "#line  15002");
  EXPECT_EQ(lines.back(), std::string("15002 ") + kStamp + "still here");
  fs::remove(backup);  // the next entry tries again
  EXPECT_EQ(log_.Write("after\n"), 0);
  std::vector<std::string> copy = Lines(backup.string());
  EXPECT_EQ(copy[0], "#line  15002");
  // The count line, 15,002 entries and two more lines for each of the 5,000 entries divisible by
  // three: 25,003 lines. The clock has not moved, so the retry uses the name that was just freed.
  EXPECT_EQ(copy.size(), 1u + 15002u + (15000u / 3) * 2);
  EXPECT_EQ(Lines(LogPath()), (std::vector<std::string>{"#line  00001", std::string("00001 ") + kStamp + "after"}));
}

TEST_F(LogTest, BackupOffGrowsPastFifteenThousand) {
  fs::create_directories(dir_.path() / "Log");
  kyrtest::WriteText(LogPath(), MakeLog(15000));
  StartLog(false);
  // With backup off the limit has no effect, and the start entry simply becomes number 15001.
  EXPECT_EQ(Lines(LogPath())[0], "#line  15001");
}

// "#line  99999" and its LF take 13 bytes, "#line  100000" takes 14. Writing the longer line over
// the shorter one would eat the first byte of the next entry, so that entry is compared in full
// after each write.
TEST_F(LogTest, CountLineGainingADigitKeepsTheFirstEntry) {
  fs::create_directories(dir_.path() / "Log");
  std::string first = std::string("99999 ") + kStamp + "entry 99999\n";
  // The file holds a single entry but claims 99999, so the next number, 100000, can only come from
  // the count line and not from counting entries.
  kyrtest::WriteText(LogPath(), tunecmn::CountLine(99999) + first);
  StartLog();
  std::vector<std::string> lines = Lines(LogPath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "#line  100000");
  EXPECT_EQ(lines[1] + "\n", first);
  EXPECT_EQ(lines[2], std::string("100000 ") + kStamp + "----- Start Kyrolith ------");
  EXPECT_EQ(log_.Write("next\n"), 0);
  EXPECT_EQ(Lines(LogPath())[0], "#line  100001");
  EXPECT_EQ(Lines(LogPath())[1] + "\n", first);
}

TEST_F(LogTest, TrimKeepsTheLastTenThousandEntries) {
  fs::create_directories(dir_.path() / "Log");
  kyrtest::WriteText(LogPath(), MakeLog(10001));
  LogSettings settings;
  settings.path = LogPath();
  // Output stays off here, so Start adds no entry and the log still has 10,001 when Trim runs.
  log_.Start(settings);
  EXPECT_EQ(log_.Trim(), 1);
  std::vector<std::string> lines = Lines(LogPath());
  EXPECT_EQ(lines[0], "#line  10000");
  // Entry 1 is dropped and the rest are numbered anew from 1, so the old entry 2 now carries
  // 00001.
  EXPECT_EQ(lines[1], std::string("00001 ") + kStamp + "entry 2");
  EXPECT_EQ(lines[2], std::string("00002 ") + kStamp + "entry 3");
  EXPECT_EQ(lines[3], "12345 continued 3");  // continuation lines stay as they were
  EXPECT_EQ(lines[4], "  more");
  // Entries 3 to 9999 keep their continuation lines, 3333 pairs, which gives 1 + 10000 + 6666 =
  // 16667 lines.
  ASSERT_EQ(lines.size(), 1u + 10000u + (9999u / 3) * 2);
  EXPECT_EQ(lines[lines.size() - 5], std::string("09998 ") + kStamp + "entry 9999");
  EXPECT_EQ(lines[lines.size() - 4], "12345 continued 9999");
  EXPECT_EQ(lines[lines.size() - 3], "  more");
  EXPECT_EQ(lines[lines.size() - 2], std::string("09999 ") + kStamp + "entry 10000");
  EXPECT_EQ(lines[lines.size() - 1], std::string("10000 ") + kStamp + "entry 10001");
  // The work file that Trim builds beside the log must be gone once it has succeeded.
  EXPECT_FALSE(fs::exists(dir_.path() / "Log" / "zovora_tmp1.log"));
}

// The limit itself is not over the limit: at exactly 10,000 entries Trim answers 1 and leaves
// every byte as it was.
TEST_F(LogTest, TrimLeavesTenThousandAlone) {
  fs::create_directories(dir_.path() / "Log");
  std::string text = MakeLog(10000);
  kyrtest::WriteText(LogPath(), text);
  LogSettings settings;
  settings.path = LogPath();
  log_.Start(settings);
  EXPECT_EQ(log_.Trim(), 1);
  EXPECT_EQ(kyrtest::ReadText(LogPath()), text);
}

TEST_F(LogTest, TrimRefusals) {
  LogSettings settings;
  settings.path = LogPath();
  log_.Start(settings);
  EXPECT_EQ(log_.Trim(), 0);  // no log
  // The work name needs both a folder and an extension: the first path lacks the extension, the
  // second the folder. The dot in "/a.b" belongs to the folder and must not be taken for the start
  // of an extension.
  EXPECT_EQ(tunecmn::TrimWorkName("/a/b/zovora"), std::nullopt);
  EXPECT_EQ(tunecmn::TrimWorkName("zovora.log"), std::nullopt);
  EXPECT_EQ(tunecmn::TrimWorkName("/a.b/zovora.log"), "/a.b/zovora_tmp1.log");
  // A backup name, unlike a work name, can do without an extension; the stamp then goes at the
  // end.
  EXPECT_EQ(tunecmn::BackupName("/a.b/zovora", FixedTime()), "/a.b/zovora_20190307_024629");
  // The stamp adds 16 characters, so this path of 245 would grow to 261, and no name is given.
  EXPECT_EQ(tunecmn::BackupName("/" + std::string(240, 'x') + ".log", FixedTime()), std::nullopt);
}

// The tool is a process of its own, which the manual clock does not reach. The time in the
// backup's name is therefore unknown, and only the length of the name is compared.
TEST_F(LogTest, ToolWritesThroughTheBackup) {
  std::string tool = (kyrtest::ProgramDir() / "kyr-engine-log-demo").string();
  auto run = kyrtest::RunProcess({tool, "--backup", "--lines", "2", LogPath(), "15001"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> lines = Lines(LogPath());
  EXPECT_EQ(lines[0], "#line  00001");
  // One entry of two text lines follows the count line, so the count is 1 while the file has three
  // lines.
  EXPECT_EQ(lines.size(), 1u + 2u);
  int backups = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "Log")) {
    std::string name = entry.path().filename().string();
    if (name == "zovora.log") continue;
    ++backups;
    EXPECT_EQ(name.size(), std::string("zovora_20190307_024629.log").size()) << name;
    EXPECT_EQ(Lines(entry.path().string())[0], "#line  15000");
  }
  EXPECT_EQ(backups, 1);
}

TEST_F(LogTest, SwitchingAndMoving) {
  StartLog();
  std::string moved = (dir_.path() / "Moved" / "engine.log").string();
  // Output is already on with this path, so the log keeps its two lines: the count and the start
  // entry.
  EXPECT_EQ(log_.SetInfo(1, LogPath().c_str()), 0);  // same path: nothing written
  EXPECT_EQ(Lines(LogPath()).size(), 2u);
  EXPECT_EQ(log_.SetInfo(1, moved.c_str()), 0);
  std::vector<std::string> old_lines = Lines(LogPath());
  // A move leaves a trace at both ends: the old log names the new path, and the new log opens with
  // its own start entry.
  EXPECT_NE(old_lines.back().find("----- LOG OUTPUT CHANGE(" + moved + ") Kyrolith -----"), std::string::npos);
  EXPECT_NE(Lines(moved).back().find("----- LOG START Kyrolith -----"), std::string::npos);
  EXPECT_EQ(log_.SetInfo(0, nullptr), 0);
  EXPECT_NE(Lines(moved).back().find("----- LOG STOP  Kyrolith -----"), std::string::npos);
  EXPECT_EQ(log_.Write("x\n"), 0);  // off: nothing written
  // The count line, the start entry and the stop entry; the Write after the stop added nothing.
  EXPECT_EQ(Lines(moved).size(), 3u);

  char buffer[260];
  std::int32_t error = -1;
  // GetInfo returns 0 even when it refuses, so its outcome has to be read from error.
  EXPECT_EQ(log_.GetInfo(buffer, sizeof buffer, &error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::string(buffer), moved);
  buffer[0] = '#';
  EXPECT_EQ(log_.GetInfo(buffer, 0, &error), 0);
  EXPECT_EQ(error, 6);
  // A size equal to the path's length leaves no room for the terminator and is refused like size
  // 0.
  EXPECT_EQ(log_.GetInfo(buffer, static_cast<std::int32_t>(moved.size()), &error), 0);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(log_.GetInfo(buffer, -1, &error), 0);
  EXPECT_EQ(error, 16);
  // The mark set above is still there, so none of the three refused calls wrote to the buffer.
  EXPECT_EQ(buffer[0], '#');

  // No terminator stands within the first 260 characters, and SetInfo answers 4.
  std::string unterminated(260, 'p');
  EXPECT_EQ(log_.SetInfo(1, unterminated.c_str()), 4);
  EXPECT_EQ(log_.SetInfo(1, "D:\\Logs\\zovora.log"), 4);  // a Windows path with no place here
}

TEST_F(LogTest, StartThatCannotOpenSwitchesOff) {
  LogSettings settings;
  settings.path = LogPath();
  log_.Start(settings);
  // A plain file stands where the log's folder would have to be, so the folder cannot be created
  // and opening fails with 22.
  kyrtest::WriteText(dir_ / "file", "x");
  std::string bad = (dir_.path() / "file" / "zovora.log").string();
  EXPECT_EQ(log_.SetInfo(1, bad.c_str()), 22);
  std::int32_t error = 0;
  EXPECT_EQ(log_.GetInfo(nullptr, 0, &error), 0);
}

// With fixed set, SetInfo answers 67 even for the path and state already in force, a call that
// gives 0 when the settings are not fixed.
TEST_F(LogTest, FixedByRozIniRefusesChanges) {
  LogSettings settings;
  settings.path = LogPath();
  settings.output = true;
  settings.fixed = true;
  log_.Start(settings);
  EXPECT_EQ(log_.SetInfo(0, nullptr), 67);
  EXPECT_EQ(log_.SetInfo(1, LogPath().c_str()), 67);
}

class RozLogTest : public ::testing::Test {
 protected:
  // Each call writes the same ROZ.ini anew, so the settings must be read before the next call
  // replaces it.
  fs::path Roz(const std::string& text) {
    kyrtest::WriteText(dir_ / "ROZ.ini", "[LogSetting]\n" + text);
    return dir_ / "ROZ.ini";
  }
  kyrtest::TempDir dir_;
};

TEST_F(RozLogTest, Settings) {
  // The folder "new" does not exist yet; a path is accepted all the same.
  std::string wanted = (dir_.path() / "new" / "z.log").string();
  auto on = tunecmn::ReadLogSettings(Roz("LogOutput=1\nLogPath=" + wanted + "\nLogBackup=1\n"));
  ASSERT_TRUE(on);
  EXPECT_TRUE(on->output && on->fixed && on->backup);
  EXPECT_EQ(on->path, wanted);

  // With LogOutput=0 the given LogPath is not used: the default path comes back, and nothing is
  // fixed.
  auto off = tunecmn::ReadLogSettings(Roz("LogOutput=0\nLogPath=" + wanted + "\n"));
  ASSERT_TRUE(off);
  EXPECT_FALSE(off->output || off->fixed || off->backup);
  EXPECT_EQ(off->path, tunecmn::DefaultLogPath());

  // An empty LogOutput yields no settings at all, while a missing file yields settings with output
  // off. Callers must tell the two apart.
  EXPECT_FALSE(tunecmn::ReadLogSettings(Roz("LogOutput=\n")));
  auto missing = tunecmn::ReadLogSettings(dir_ / "none.ini");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->output);

  // The part of the path below C:\KVOCNC is carried over to the fixed root folder, with the
  // backslashes turned into separators.
  auto windows = tunecmn::ReadLogSettings(Roz("LogOutput=1\nLogPath=C:\\KVOCNC\\KYR2\\Log\\other.log\n"));
  EXPECT_EQ(windows->path, (platform::FixedRootFolder() / "KYR2" / "Log" / "other.log").string());
}

TEST_F(RozLogTest, LogPathOnlyToAWritableFolder) {
  kyrtest::WriteText(dir_ / "plain", "x");
  // In turn: a relative path, another drive, a plain file in the place of the folder, and a path
  // over the length limit. Each falls back to the default path.
  const std::string refused[] = {"relative/z.log", "D:\\Logs\\z.log", (dir_.path() / "plain" / "z.log").string(),
                                 "/" + std::string(300, 'x') + "/z.log"};
  for (const auto& path : refused) {
    auto settings = tunecmn::ReadLogSettings(Roz("LogOutput=1\nLogPath=" + path + "\n"));
    EXPECT_EQ(settings->path, tunecmn::DefaultLogPath()) << path;
  }
  // Root may write in spite of the mode bits, so the locked folder below would prove nothing; the
  // refusals above have been checked by then.
  if (geteuid() == 0) GTEST_SKIP() << "running as root: every folder is writable";
  fs::create_directory(dir_ / "locked");
  // Mode 0500 lets the owner list and enter the folder but create nothing in it.
  chmod((dir_ / "locked").c_str(), 0500);
  auto locked = tunecmn::ReadLogSettings(Roz("LogOutput=1\nLogPath=" + (dir_ / "locked" / "z.log").string() + "\n"));
  EXPECT_EQ(locked->path, tunecmn::DefaultLogPath());
  chmod((dir_ / "locked").c_str(), 0700);
}

// An entry starts with its number, a blank, the full stamp and a tab. Six digits pass, as they
// must after entry 99999, and so does an empty text; a month of one digit does not.
TEST(LogLines, EntryStartShape) {
  EXPECT_TRUE(tunecmn::IsEntryStart("00001 2019/03/07 02:46:29.125\tx"));
  EXPECT_TRUE(tunecmn::IsEntryStart("123456 2019/03/07 02:46:29.125\t"));
  EXPECT_FALSE(tunecmn::IsEntryStart("12345 continued"));
  EXPECT_FALSE(tunecmn::IsEntryStart("00001 2019/3/07 02:46:29.125\t"));
  EXPECT_FALSE(tunecmn::IsEntryStart("#line  00001"));
  EXPECT_EQ(tunecmn::CountLine(1), "#line  00001\n");
}

}  // namespace
