/*
 * Turns a tool's argv into options and positionals, prints its help and messages with the matching
 * exit codes, and runs its body so that an exception ends as a message. Parse fills given_ and
 * positionals_; the lookups only read them, so it has to run first. Parse checks names against
 * options_, but the lookups do not: a name the tool misspells simply reads as an option not given.
 * Integer takes the last text from Value, has ParseInteger check it and reports a refusal through
 * UsageError.
 */
#include "cli/command_line.h"

#include "platform/leftovers.h"
#include "platform/numbers.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>

#ifndef KYR_SUITE_VERSION
#error "KYR_SUITE_VERSION must be defined by the build"
#endif

namespace cli {

std::string_view SuiteVersion() { return KYR_SUITE_VERSION; }

namespace {

// "-5", "-.5", "-1e3": numbers are arguments, never options.
bool IsNegativeNumber(std::string_view text) {
  // Only the first characters decide: "-5x" counts as a positional too, while "-." is too short
  // and is treated as an option.
  return text.size() >= 2 && text[0] == '-' &&
         ((text[1] >= '0' && text[1] <= '9') || (text[1] == '.' && text.size() >= 3));
}

}  // namespace

CommandLine::CommandLine(Tool tool, std::vector<Option> options)
    : tool_(std::move(tool)), options_(std::move(options)) {}

// The pointer leads into options_ and holds as long as that vector is unchanged; nullptr means the
// tool declares no such option.
const Option* CommandLine::Find(std::string_view name) const {
  for (const Option& option : options_) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::optional<int> CommandLine::Parse(int argc, char** argv, int first) {
  // Starting empty lets one object parse several command lines without mixing their results.
  given_.clear();
  positionals_.clear();
  bool options_ended = false;
  for (int i = first; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After "--" nothing else is looked at, so "--zip" becomes a positional there. An empty
    // argument is a positional as well, since its first character is not a dash.
    if (options_ended || arg == "-" || arg.substr(0, 1) != "-" || IsNegativeNumber(arg)) {
      positionals_.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // There are no one-letter options, so what still begins with a single dash here is refused
    // whole.
    if (arg.substr(0, 2) != "--") return UsageError("unknown option '" + std::string(arg) + "'");
    const std::string_view body = arg.substr(2);
    const std::size_t equals = body.find('=');
    // Without "=" the position is npos and substr takes the whole body. For "--count=4" the body
    // is "count=4", equals is 5, the name is "count" and the value starts at 6.
    const std::string_view name = body.substr(0, equals);
    // Acts as soon as it is met: "--help --frob" prints the help and exits 0, while "--frob
    // --help" stops at the unknown option with 2. "--help=x" goes on to the declared options
    // instead.
    if (name == "help" && equals == std::string_view::npos) {
      PrintHelp(stdout);
      return kExitOk;
    }
    if (name == "version" && equals == std::string_view::npos) {
      std::printf("%s (Kyrolith) %s\n", tool_.name.c_str(), KYR_SUITE_VERSION);
      return kExitOk;
    }
    const Option* option = Find(name);
    if (!option) return UsageError("unknown option '--" + std::string(name) + "'");
    if (option->value_name.empty()) {
      if (equals != std::string_view::npos) return UsageError("option '--" + option->name + "' takes no value");
      given_.emplace_back(option->name, std::string());
      continue;
    }
    if (equals != std::string_view::npos) {
      given_.emplace_back(option->name, std::string(body.substr(equals + 1)));
      continue;
    }
    // The next argument is the value whatever it looks like, so "--count -2" gives "-2" and
    // "--count --zip" gives "--zip". The ++i below keeps it from being read again as an argument.
    if (i + 1 >= argc) return UsageError("option '--" + option->name + "' needs a value");
    given_.emplace_back(option->name, std::string(argv[++i]));
  }
  return std::nullopt;
}

bool CommandLine::Has(std::string_view name) const {
  for (const auto& [given, value] : given_) {
    if (given == name) return true;
  }
  return false;
}

// Later values replace earlier ones: "--count 1 --count 2" gives "2". A flag that was given yields
// an empty text, not nothing.
std::optional<std::string> CommandLine::Value(std::string_view name) const {
  std::optional<std::string> last;
  for (const auto& [given, value] : given_) {
    if (given == name) last = value;
  }
  return last;
}

std::vector<std::string> CommandLine::Values(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [given, value] : given_) {
    if (given == name) values.push_back(value);
  }
  return values;
}

std::optional<long long> CommandLine::Integer(std::string_view name, long long fallback, long long min,
                                              long long max) const {
  const std::optional<std::string> text = Value(name);
  // The fallback goes back unchecked, so it may lie outside min and max, for instance to mark an
  // option not given.
  if (!text) return fallback;
  const std::optional<long long> value = ParseInteger(*text, min, max);
  if (!value) {
    UsageError(platform::FormatC("option '--%.*s' needs a whole number from %lld to %lld, not '%s'",
                                 static_cast<int>(name.size()), name.data(), min, max, text->c_str()));
  }
  return value;
}

int CommandLine::UsageError(std::string_view message) const {
  std::fprintf(stderr, "%s: %.*s\nTry '%s --help' for more information.\n", tool_.name.c_str(),
               static_cast<int>(message.size()), message.data(), tool_.name.c_str());
  return kExitUsage;
}

int CommandLine::Failure(std::string_view message) const {
  std::fprintf(stderr, "%s: %.*s\n", tool_.name.c_str(), static_cast<int>(message.size()), message.data());
  return kExitFailure;
}

void CommandLine::PrintHelp(std::FILE* out) const {
  std::string_view synopsis = tool_.synopsis;
  bool first_line = true;
  while (!synopsis.empty()) {
    const std::size_t end = synopsis.find('\n');
    const std::string_view line = synopsis.substr(0, end);
    std::fprintf(out, "%s%.*s\n", first_line ? "usage: " : "       ", static_cast<int>(line.size()), line.data());
    first_line = false;
    // Moves past the newline just printed. A newline at the very end leaves an empty rest, which
    // ends the loop without an extra blank line.
    synopsis = end == std::string_view::npos ? std::string_view() : synopsis.substr(end + 1);
  }
  std::fputs("\noptions:\n", out);
  for (const Option& option : options_) {
    std::string left = "--" + option.name;
    if (!option.value_name.empty()) left += " " + option.value_name;
    std::fprintf(out, "  %-22s %s\n", left.c_str(), option.help.c_str());
  }
  std::fprintf(out, "  %-22s %s\n", "--help", "show this help and exit");
  std::fprintf(out, "  %-22s %s\n", "--version", "show the version and exit");
  if (!tool_.description.empty()) std::fprintf(out, "\n%s\n", tool_.description.c_str());
  if (!tool_.environment.empty()) {
    std::fputs("\nenvironment:\n", out);
    for (const auto& [name, use] : tool_.environment) std::fprintf(out, "  %-22s %s\n", name.c_str(), use.c_str());
  }
  std::fputs("\nexit status: 0 done, 1 the command could not be done, 2 wrong command line\n", out);
}

std::optional<long long> ParseInteger(std::string_view text, long long min, long long max) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') ++i;
  if (i == text.size()) return std::nullopt;
  unsigned long long magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Tests magnitude * 10 + digit against the unsigned maximum without computing it, because the
    // product would wrap. With 1844674407370955161 read so far, a next digit 5 just fits and a 6
    // is refused.
    if (magnitude > (std::numeric_limits<unsigned long long>::max() - (c - '0')) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
  }
  constexpr unsigned long long kMaxMagnitude = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  // The negative side reaches one further: 9223372036854775808 is accepted only with a minus sign.
  if (magnitude > kMaxMagnitude + (negative ? 1 : 0)) return std::nullopt;
  // Negating as unsigned keeps the lowest value in reach; its magnitude does not fit in a long
  // long, so a signed negation would overflow.
  const long long value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  if (value < min || value > max) return std::nullopt;
  return value;
}

int RunMain(std::string_view tool, const std::function<int()>& body) {
  // Shared ending of the handlers below: prints the reason after the tool's name and gives the
  // exit code to return.
  const auto fail = [&](const std::string& reason) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(tool.size()), tool.data(), reason.c_str());
    return kExitFailure;
  };
  // The sweep stands inside the try as well, so an exception from it is reported like one from the
  // body, which then does not run.
  try {
    // What killed runs of this user left behind goes before this one adds its own.
    platform::SweepLeftovers();
    return body();
  } catch (const std::bad_alloc&) {
    return fail("not enough memory for this command");
  } catch (const std::filesystem::filesystem_error& e) {
    // Only the first path is named; an error without one starts directly with the system's text.
    const std::string path = e.path1().empty() ? std::string() : e.path1().string() + ": ";
    return fail(path + e.code().message() + platform::FormatC(" (errno %d)", e.code().value()));
  } catch (const std::exception& e) {
    return fail(std::string("the command failed: ") + e.what());
  } catch (...) {
    return fail("the command failed for a reason it could not name");
  }
}

std::optional<double> ParseNumber(std::string_view text) { return platform::ParseDouble(text); }

std::string SystemErrorText(int errno_value) {
  return platform::FormatC("%s (errno %d)", std::strerror(errno_value), errno_value);
}

}  // namespace cli
