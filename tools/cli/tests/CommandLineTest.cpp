// The shared command line of the tools: options, values, positionals, help,
// version, usage errors and the reason texts.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One option of each kind: the empty value name makes "zip" a flag, while "count" takes a value.
cli::CommandLine Sample() {
  return cli::CommandLine({"sample", "sample [--zip] [--count N] FILE...", "Does nothing with FILEs."},
                          {{"zip", "", "compress"}, {"count", "N", "how many"}});
}

// What one call of Parse gave back and printed; an empty exit means the tool may go on.
struct ParseRun {
  std::optional<int> exit;
  std::string out;
  std::string err;
};

// Takes args by value because argv needs writable char pointers; they point into this copy, which
// lives until the call returns. The line keeps its own strings, so it can be queried afterwards.
ParseRun Parse(cli::CommandLine& line, std::vector<std::string> args) {
  // Stands in the program's place at index 0, which Parse skips by default.
  std::vector<char*> argv{const_cast<char*>("sample")};
  for (std::string& arg : args) argv.push_back(arg.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ParseRun run;
  run.exit = line.Parse(static_cast<int>(argv.size()), argv.data());
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

// For rows with an exit code only that code and err_part are compared; count, zip and positionals
// matter only where parsing succeeds.
struct ParseCase {
  std::vector<std::string> args;
  std::optional<int> exit;
  std::optional<std::string> count;
  bool zip;
  std::vector<std::string> positionals;
  const char* err_part;  // expected in the message on standard error
};

// The rows cover both ways to give a value, an empty value, a repeated option, negative numbers as
// positionals and as a value, the effect of "--", and each kind of usage error.
const ParseCase kParseCases[] = {
    {{"a", "--zip", "b"}, std::nullopt, std::nullopt, true, {"a", "b"}, ""},
    {{"--count", "3", "a"}, std::nullopt, "3", false, {"a"}, ""},
    {{"--count=4", "a"}, std::nullopt, "4", false, {"a"}, ""},
    {{"--count=", "a"}, std::nullopt, "", false, {"a"}, ""},
    {{"--count", "1", "--count", "2"}, std::nullopt, "2", false, {}, ""},
    {{"-5", "-.5", "-1e3", "-"}, std::nullopt, std::nullopt, false, {"-5", "-.5", "-1e3", "-"}, ""},
    {{"--", "--zip", "-x"}, std::nullopt, std::nullopt, false, {"--zip", "-x"}, ""},
    {{"--count", "-2"}, std::nullopt, "-2", false, {}, ""},
    {{"--frob"}, 2, std::nullopt, false, {}, "unknown option '--frob'"},
    {{"--frob=1"}, 2, std::nullopt, false, {}, "unknown option '--frob'"},
    {{"-z"}, 2, std::nullopt, false, {}, "unknown option '-z'"},
    {{"--zip=1"}, 2, std::nullopt, false, {}, "'--zip' takes no value"},
    {{"a", "--count"}, 2, std::nullopt, false, {}, "'--count' needs a value"},
};

TEST(CommandLine, OptionsValuesAndPositionals) {
  for (const ParseCase& c : kParseCases) {
    const std::string label = testing::PrintToString(c.args);
    cli::CommandLine line = Sample();
    const ParseRun run = Parse(line, c.args);
    EXPECT_EQ(run.exit, c.exit) << label;
    EXPECT_TRUE(run.out.empty()) << label;
    // A failed Parse keeps what it had stored up to the error: "a --count" leaves "a" among the
    // positionals. The row's results are therefore not compared, only the message and its hint to
    // --help.
    if (c.exit) {
      EXPECT_NE(run.err.find(c.err_part), std::string::npos) << label << ": " << run.err;
      EXPECT_NE(run.err.find("sample --help"), std::string::npos) << label;
      continue;
    }
    EXPECT_TRUE(run.err.empty()) << label;
    EXPECT_EQ(line.Value("count"), c.count) << label;
    EXPECT_EQ(line.Has("zip"), c.zip) << label;
    EXPECT_EQ(line.Positionals(), c.positionals) << label;
  }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  cli::CommandLine line = Sample();
  ParseRun run = Parse(line, {"a", "--help", "--frob"});
  EXPECT_EQ(run.exit, 0) << "--help wins over what follows it";
  EXPECT_TRUE(run.err.empty());
  // rfind from position 0 can only match at the start, so the usage line must come first.
  EXPECT_EQ(run.out.rfind("usage: sample [--zip] [--count N] FILE...\n", 0), 0u) << run.out;
  for (const char* part : {"--count N", "how many", "--version", "Does nothing with FILEs.", "exit status"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  run = Parse(line, {"--version"});
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.out, "sample (Kyrolith) " + std::string(cli::SuiteVersion()) + "\n");
  EXPECT_FALSE(cli::SuiteVersion().empty());
}

TEST(CommandLine, IntegerOptions) {
  cli::CommandLine line = Sample();
  // Integer reads what Parse stored, so even the case without arguments parses first.
  ASSERT_EQ(Parse(line, {}).exit, std::nullopt);
  EXPECT_EQ(line.Integer("count", 7, 0, 10), 7) << "not given: the fallback";
  // Not a number, empty, above the range, below it, a fraction and a trailing space.
  for (const char* text : {"x", "", "11", "-1", "3.5", "3 "}) {
    line = Sample();
    // Parse accepts each of these texts, because it does not look into values; the refusal comes
    // only when Integer reads the option.
    ASSERT_EQ(Parse(line, {"--count", text}).exit, std::nullopt);
    // The capture inside the Parse helper has ended by now, so Integer's message needs one of its
    // own.
    testing::internal::CaptureStderr();
    EXPECT_EQ(line.Integer("count", 7, 0, 10), std::nullopt) << text;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("'--count'"), std::string::npos) << text;
  }
}

// The values sit on both ends of long long and just past them. 9223372036854775808 still fits the
// unsigned magnitude and fails the sign check, while the 23 nines fail earlier, in the digit loop.
TEST(CommandLine, ParseIntegerBounds) {
  EXPECT_EQ(cli::ParseInteger("9223372036854775807", LLONG_MIN, LLONG_MAX), LLONG_MAX);
  EXPECT_EQ(cli::ParseInteger("-9223372036854775808", LLONG_MIN, LLONG_MAX), LLONG_MIN);
  EXPECT_EQ(cli::ParseInteger("9223372036854775808", LLONG_MIN, LLONG_MAX), std::nullopt);
  EXPECT_EQ(cli::ParseInteger("99999999999999999999999", LLONG_MIN, LLONG_MAX), std::nullopt);
  EXPECT_EQ(cli::ParseInteger("+12", 0, 100), 12);
  EXPECT_EQ(cli::ParseInteger("-", -5, 5), std::nullopt);
  EXPECT_EQ(cli::ParseNumber("1.5"), 1.5);
  EXPECT_EQ(cli::ParseNumber("1,5"), std::nullopt);
}

TEST(CommandLine, ReasonTexts) {
  EXPECT_EQ(cli::StorageErrorText(0x80030005u), "access denied (0x80030005)");
  EXPECT_EQ(cli::StorageErrorText(0x80030109u), "the file is damaged (0x80030109)");
  EXPECT_EQ(cli::StorageErrorText(0x12345678u), "error 0x12345678");
  // Only the number is compared, since the words come from the system's strerror.
  EXPECT_NE(cli::SystemErrorText(ENOENT).find("(errno 2)"), std::string::npos);
  cli::CommandLine line = Sample();
  testing::internal::CaptureStderr();
  EXPECT_EQ(line.Failure("cannot open p.kyr: access denied (0x80030005)"), cli::kExitFailure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "sample: cannot open p.kyr: access denied (0x80030005)\n");
}

// An exception that would escape a tool's main is a failure with a reason,
// never an abort; the body's own exit code passes through.
TEST(CommandLine, RunMainTurnsEscapingExceptionsIntoFailures) {
  // The message is the whole of standard error, compared exactly, so an empty one requires
  // silence.
  struct Case {
    std::function<int()> body;
    int exit;
    std::string message;  // standard error
  };
  // One row for a normal return and one for each handler in RunMain. The missing file makes
  // file_size throw a filesystem_error that carries its path, which must lead the message.
  const Case cases[] = {
      {[] { return 2; }, 2, ""},
      {[]() -> int { throw std::runtime_error("basic_string::_M_create"); }, 1,
       "sample: the command failed: basic_string::_M_create\n"},
      {[]() -> int { throw std::bad_alloc(); }, 1, "sample: not enough memory for this command\n"},
      {[]() -> int { return static_cast<int>(std::filesystem::file_size("/no/such/file")); }, 1,
       "sample: /no/such/file: No such file or directory (errno 2)\n"},
      {[]() -> int { throw 7; }, 1, "sample: the command failed for a reason it could not name\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(cli::RunMain("sample", c.body), c.exit) << c.message;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
}

}  // namespace
