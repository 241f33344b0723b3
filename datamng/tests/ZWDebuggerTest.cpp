// The application log. The process-wide instance is made once per process
// and moves when a caller names another path; the cases that need a fresh
// writer use a subclass instead of the instance.

#include "ZWDebugger.h"

#include "ProcessFixtures.h"

#include <platform/clock.h>
#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 2024-03-05 06:07:08 local time, as the log's clock.
platform::Clock::TimePoint FixedTime() { return kyrtest::LocalTime(2024, 3, 5, 6, 7, 8); }

// clock_ is declared before guard_ because the guard is built from it and has to go first at the
// end. With time standing still, log file names and line prefixes can be compared as fixed text.
class FixedClockTest : public testing::Test {
 protected:
  FixedClockTest() : clock_(FixedTime()), guard_(clock_) {}
  platform::ManualClock clock_;
  platform::ScopedClockOverride guard_;
};

// A writer of its own, started like the instance.
class TestDebugger : public CZWDebugger {
 public:
  // Mode and path are set before Init, which works from them; a call in the other order would
  // start with the base class's values.
  TestDebugger(int mode, const QString& path) {
    m_nMode = mode;
    m_strLogPath = path;
    Init(QString());
  }
};

// With the error code, a folder that does not exist gives an empty list instead of an exception.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
  return files;
}

// Only the folder of this path decides where the log lies. The file itself is named by the clock,
// here KYR20240305060708.log.
QString LogPathIn(const fs::path& folder) { return QString::fromStdString((folder / "KYR2Log.log").string()); }

using ApplicationLog = FixedClockTest;

TEST_F(ApplicationLog, InstanceCreatesTheTimedFileAndFollowsTheConfiguredPath) {
  CZWDebugger* log = CZWDebugger::InitInstance(2, LogPathIn(projecttest::ProcessLogFolder()));
  ASSERT_NE(log, nullptr);
  const fs::path file = projecttest::ProcessLogFolder() / "KYR20240305060708.log";
  // Mode 0 comes along with the empty path but has no effect: the next Write still reaches the
  // file.
  EXPECT_EQ(CZWDebugger::InitInstance(0, QString()), log) << "the empty text shares the log";
  log->Write(QStringLiteral("after"));
  // Ends the log with its closing line but keeps the object. As the clock does not move, starting
  // again on the same folder finds the same file name and appends to it.
  CZWDebugger::ExitInstance();
  EXPECT_EQ(CZWDebugger::InitInstance(2, LogPathIn(projecttest::ProcessLogFolder())), log)
      << "the object is reused";
  EXPECT_EQ(kyrtest::ReadText(file),
            "2024-03-05 06:07:08  Debugger is created. \r\n"
            "2024-03-05 06:07:08  after \r\n"
            "2024-03-05 06:07:08  Debugger is destroyed. \r\n"
            "2024-03-05 06:07:08  Debugger is created. \r\n");

  // Another configured path moves the log there, with or without ExitInstance.
  kyrtest::TempDir other;
  // The move needs no ExitInstance before it, and pointers that callers already hold stay valid
  // because the same object changes its file.
  EXPECT_EQ(CZWDebugger::InitInstance(2, LogPathIn(other.path())), log);
  log->Write(QStringLiteral("moved"));
  EXPECT_EQ(kyrtest::ReadText(other / "KYR20240305060708.log"),
            "2024-03-05 06:07:08  Debugger is created. \r\n"
            "2024-03-05 06:07:08  moved \r\n");
  EXPECT_EQ(kyrtest::ReadText(file).find("moved"), std::string::npos) << "the first file gets no more lines";
  CZWDebugger::InitInstance(0, LogPathIn(other.path() / "off"));
  EXPECT_FALSE(log->IsLogging()) << "mode 0 of a new path ends the writing";

  // Back to the process's folder, so that the other tests of a whole run
  // find their lines there.
  CZWDebugger::InitInstance(2, LogPathIn(projecttest::ProcessLogFolder()));
  EXPECT_TRUE(log->IsLogging());
}

struct OpenCase {
  int mode;
  const char* name;  // the log path inside the folder; "" for a path without a folder
  bool opens;
};
// Both conditions are varied on their own: modes 1 and 0 with a good folder, and mode 2 with a
// folder that is missing. That folder is not created on demand.
const OpenCase kOpenCases[] = {
    {2, "KYR2Log.log", true},
    {1, "KYR2Log.log", false},
    {0, "KYR2Log.log", false},
    {2, "missing/KYR2Log.log", false},
};

TEST_F(ApplicationLog, OnlyMode2WithAnExistingFolderOpensAFile) {
  for (const auto& c : kOpenCases) {
    kyrtest::TempDir dir;
    TestDebugger log(c.mode, QString::fromStdString((dir / c.name).string()));
    log.Write(QStringLiteral("line"));
    EXPECT_EQ(log.IsLogging(), c.opens) << c.mode << " " << c.name;
    // The file count is checked beside IsLogging, so a writer that reports being off but still
    // leaves an empty file would fail.
    EXPECT_EQ(FilesIn(dir.path()).size(), c.opens ? 1u : 0u) << c.mode << " " << c.name;
  }
  TestDebugger noFolder(2, QStringLiteral("KYR2Log.log"));
  EXPECT_FALSE(noFolder.IsLogging()) << "a path without a separator opens nothing";
}

TEST_F(ApplicationLog, LinesFormatsAndNumbers) {
  kyrtest::TempDir dir;
  TestDebugger log(2, LogPathIn(dir.path()));
  ASSERT_TRUE(log.IsLogging());
  const std::string longText(5000, 'x');
  // The name goes in through %s, so its own "%n%s" is printed and not read as format directives.
  log.Write("FAILED: %s->'%s' Exist", "Create", "%n%s");  // a text with % stays an argument
  // Well beyond usual line buffers; the comparison below shows that long lines are not cut.
  log.Write(QString::fromStdString(longText));
  log.WriteMsgOnly(QStringLiteral("plain"));
  // Numbers are written as signed 32-bit values, so 4294967295, all bits set, appears as -1.
  // WriteMsgOnly also leaves out the time and ends its line with a bare line feed.
  log.WriteMsgOnly(4294967295u);
  log.Write(QString::fromUtf8("Ordner \xC3\xBC"));
  EXPECT_EQ(kyrtest::ReadText(dir / "KYR20240305060708.log"),
            "2024-03-05 06:07:08  FAILED: Create->'%n%s' Exist \r\n"
            "2024-03-05 06:07:08  " + longText + " \r\n"
            "plain\n"
            "-1\n"
            "2024-03-05 06:07:08  Ordner \xC3\xBC \r\n");
}

TEST_F(ApplicationLog, WritersOfSeveralThreadsNeverMixTheirLines) {
  kyrtest::TempDir dir;
  TestDebugger log(2, LogPathIn(dir.path()));
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // The number t is captured by value, since the loop changes it while threads are already
    // running. The log is shared by reference and outlives them because all are joined below.
    writers.emplace_back([&log, t] {
      // Each thread has its own letter and its own length, 300 for 'a' up to 307 for 'h', so a
      // mixed, cut or merged line cannot pass for a good one.
      std::string text(300 + t, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) log.Write("%s", text.c_str());
    });
  }
  for (auto& writer : writers) writer.join();
  std::string all = kyrtest::ReadText(dir / "KYR20240305060708.log");
  int lines = 0;
  for (std::size_t start = 0; start < all.size(); ++lines) {
    std::size_t end = all.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    std::string line = all.substr(start, end - start);
    // The fixed parts take 22 characters: 19 for the time, two blanks after it and one blank
    // before the line end. Anything longer holds text, and the substr below cannot run past the
    // end.
    ASSERT_GT(line.size(), 22u);
    std::string text = line.substr(21, line.size() - 22);
    ASSERT_FALSE(text.empty());
    // The first letter tells which thread wrote the line and so how long it has to be: 'c' means
    // 302 characters of 'c'.
    EXPECT_EQ(text, std::string(300 + (text[0] - 'a'), text[0])) << "line " << lines;
    start = end + 2;
  }
  // 8 threads with 200 lines each make 1600, so no line was lost either.
  EXPECT_EQ(lines, kThreads * kLines);
}

TEST_F(ApplicationLog, DataDumpGoesIntoTheProgramLogFolder) {
  kyrtest::TempDir logDir;
  kyrtest::TempDir program;
  // Made beforehand, since the dump goes into the "Log" folder below the program folder and not
  // beside the log file.
  fs::create_directories(program / "Log");
  const kyrtest::ScopedEnv programDir("KYR_PROGRAM_DIR", program.path().string());
  TestDebugger log(2, LogPathIn(logDir.path()));
  const std::uint8_t bytes[] = {1, 0, 255};
  ASSERT_TRUE(log.WriteToFile(QStringLiteral("dump"), bytes, 3));
  // The length is given because the data contains a zero byte; the dump is raw bytes, with nothing
  // added or converted.
  EXPECT_EQ(kyrtest::ReadText(program / "Log" / "dump_20240305060708.txt"), std::string("\x01\x00\xFF", 3));
  EXPECT_EQ(kyrtest::ReadText(logDir / "KYR20240305060708.log"),
            "2024-03-05 06:07:08  Data file 'dump_20240305060708.txt' has been created. \r\n");

  // The name becomes part of a file path, so an empty name, ".." and names with either kind of
  // separator are refused. None of them may leave a file, which the count after the loop checks.
  for (const char* bad : {"", "../dump", "a/b", "a\\b", ".."}) {
    EXPECT_FALSE(log.WriteToFile(QString::fromUtf8(bad), bytes, 3)) << bad;
  }
  EXPECT_EQ(FilesIn(program / "Log").size(), 1u);

  TestDebugger off(1, LogPathIn(logDir.path()));
  EXPECT_FALSE(off.WriteToFile(QStringLiteral("quiet"), bytes, 3)) << "no dump while logging is off";
}

TEST_F(ApplicationLog, MemoryLogWritesNothing) {
  kyrtest::TempDir dir;
  // Points the data folder at an empty directory, so a file written there by the memory log would
  // be seen at the end.
  const kyrtest::ScopedEnv dataHome("XDG_DATA_HOME", dir.path().string());
  CMemoryManageDebugger* memory = CMemoryManageDebugger::InitInstance();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(CMemoryManageDebugger::InitInstance(), memory);
  memory->Write(QStringLiteral("trace"));
  EXPECT_FALSE(memory->IsLogging());
  EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(EscapedPrefix, BoundsAndEscapes) {
  struct Case {
    std::string data;
    std::size_t limit;
    std::string shown;
  };
  // The text ends at the first zero byte. Control characters, bytes such as FF and the backslash
  // itself become \xHH, so an escape cannot be confused with data, while "%" passes through
  // unchanged. Data beyond the limit is replaced by "...": 100 letters with limit 4 show as
  // "yyyy...".
  const Case cases[] = {
      {"abc", 32, "abc"},
      {std::string("a\0b", 3), 32, "a"},
      {"line\r\n%s\\", 32, "line\\x0D\\x0A%s\\x5C"},
      {std::string(100, 'y'), 4, "yyyy..."},
      {"\xFF", 4, "\\xFF"},
  };
  for (const auto& c : cases) {
    // The size is passed separately because a case contains a zero byte, which must reach the
    // function as data.
    EXPECT_EQ(datamng::EscapedPrefix(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size(), c.limit),
              c.shown)
        << c.data;
  }
  // A null pointer gives the empty text even though the size claims 5 bytes.
  EXPECT_EQ(datamng::EscapedPrefix(nullptr, 5, 4), "");
}

}  // namespace
