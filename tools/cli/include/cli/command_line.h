// The command line of every tool of the suite, with the GNU conventions:
// "--help" prints the usage to standard output and exits 0, "--version"
// prints the suite's version, options take "--name value" or "--name=value",
// "--" ends the options, and an argument that is a negative number is a
// positional argument, not an option. Exit codes (tools/README.md):
//   0  done
//   1  the command could not be done (a sentence names the file and the reason)
//   2  the command line is wrong (the message names the wrong argument)
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The suite's version, as "--version" prints it.
std::string_view SuiteVersion();

struct Option {
  std::string name;        // long name without the leading "--"
  std::string value_name;  // shown in the help ("N", "FILE"); empty for a flag without value
  std::string help;        // one line
};

struct Tool {
  std::string name;         // the program's name, first word of every message
  std::string synopsis;     // usage lines without the leading "usage: " (several lines allowed)
  std::string description;  // printed after the options by --help; may be empty
  // The environment variables the tool reads, each with one line on its use.
  std::vector<std::pair<std::string, std::string>> environment = {};
};

class CommandLine {
 public:
  CommandLine(Tool tool, std::vector<Option> options);

  // Parses argv[first..argc). Returns an exit code when the tool should stop
  // now: after --help or --version (0, printed to standard output) or after a
  // usage error (2, reported on standard error). Returns nothing when the
  // arguments are good to run with.
  std::optional<int> Parse(int argc, char** argv, int first = 1);

  bool Has(std::string_view name) const;
  // The last value given for the option, if any.
  std::optional<std::string> Value(std::string_view name) const;
  // Every value given for an option that may be repeated, in order.
  std::vector<std::string> Values(std::string_view name) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }

  // An integer option within [min, max], or `fallback` when not given. A bad
  // text is reported as a usage error naming the option, and gives nothing:
  // the caller then returns kExitUsage.
  std::optional<long long> Integer(std::string_view name, long long fallback, long long min, long long max) const;

  // "NAME: MESSAGE" and a hint to --help on standard error; returns 2.
  int UsageError(std::string_view message) const;
  // "NAME: MESSAGE" on standard error; returns 1.
  int Failure(std::string_view message) const;
  // The usage text, the options and the description.
  void PrintHelp(std::FILE* out) const;

  const Tool& tool() const { return tool_; }

 private:
  const Option* Find(std::string_view name) const;

  Tool tool_;
  std::vector<Option> options_;
  std::vector<std::pair<std::string, std::string>> given_;  // option name, value ("" for flags)
  std::vector<std::string> positionals_;
};

// Runs the body of a tool's main(). An exception that would escape it ends
// the tool with "NAME: REASON" on standard error and exit 1, never with an
// abort: a user sees why the command failed, and scripts see a failure.
// Before the body it removes what killed processes of this user left
// (platform/leftovers.h).
int RunMain(std::string_view tool, const std::function<int()>& body);

// Whole-text numbers in the C locale; nothing for trailing characters,
// an empty text or a value out of range.
std::optional<long long> ParseInteger(std::string_view text, long long min, long long max);
std::optional<double> ParseNumber(std::string_view text);

// Reasons for messages: the system's text for an errno value
// ("Permission denied (errno 13)") and the storage engine's codes in words
// with the code after them ("access denied (0x80030005)").
std::string SystemErrorText(int errno_value);
std::string StorageErrorText(std::uint32_t code);

}  // namespace cli
