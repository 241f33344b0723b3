// kyr-engine-log-demo: writes many engine log entries quickly, through the
// same code the atscLog export uses, for the backup and trim checks.
//
//   kyr-engine-log-demo [--backup] [--lines N] [--trim] LOGPATH COUNT
//
// Each entry has N lines (default 1); --backup switches on the backup copy at
// 15,000 entries; --trim runs the trim to 10,000 entries afterwards. The
// engine log drops a write it cannot make without a word (as the export
// does), so the tool checks the file itself: a log that is no writable
// regular file, or that did not grow, is a failure (exit 1).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "engine_log.h"
#include "platform/numbers.h"

namespace {

std::string EntryText(long long number, long long lines) {
  std::string text = platform::FormatC("demo entry %lld\n", number);
  for (long long i = 1; i < lines; ++i) text += platform::FormatC("  continuation %lld of entry %lld\n", i, number);
  return text;
}

// Why the log cannot be written, or "" when it can: a regular file this
// process may open for writing, or a new file with a folder in its path.
std::string WhyNotWritable(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return cli::SystemErrorText(EISDIR);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return cli::SystemErrorText(errno);
    ::close(fd);
    return "";
  }
  if (errno != ENOENT) return cli::SystemErrorText(errno);
  // A new file: the engine log makes its folders, but takes no bare name.
  if (path.find('/') == std::string::npos) return "a new log needs a folder in its path ('./" + path + "')";
  return "";
}

long long SizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
}

int Run(int argc, char** argv) {
  cli::CommandLine line({"kyr-engine-log-demo", "kyr-engine-log-demo [--backup] [--lines N] [--trim] LOGPATH COUNT",
                         "Writes COUNT entries (the start line first) to the engine log LOGPATH."},
                        {{"backup", "", "keep backup copies at 15,000 entries"},
                         {"lines", "N", "lines per entry, 1 to 100 (default 1)"},
                         {"trim", "", "trim the log to 10,000 entries afterwards"}});
  if (auto exit = line.Parse(argc, argv)) return *exit;
  const auto& args = line.Positionals();
  if (args.size() != 2) return line.UsageError("LOGPATH and COUNT are needed");
  const auto lines = line.Integer("lines", 1, 1, 100);
  if (!lines) return cli::kExitUsage;
  const auto count = cli::ParseInteger(args[1], 0, 1000000);
  if (!count) return line.UsageError("COUNT must be a whole number from 0 to 1000000, not '" + args[1] + "'");

  tunecmn::LogSettings settings;
  settings.output = true;
  settings.backup = line.Has("backup");
  settings.path = args[0];
  if (const std::string why = WhyNotWritable(settings.path); !why.empty()) {
    return line.Failure("cannot write the log " + settings.path + ": " + why);
  }
  const long long before = SizeOf(settings.path);

  tunecmn::EngineLog log;
  log.Start(settings);  // writes the start line as the first entry
  for (long long i = 2; i <= *count; ++i) {
    if (const int code = log.Write(EntryText(i, *lines)); code != 0) {
      return line.Failure(platform::FormatC("cannot write entry %lld to the log %s: engine log code %d", i,
                                            settings.path.c_str(), code));
    }
  }
  const long long after = SizeOf(settings.path);
  // With backups the log may start again smaller; without, every entry adds to it.
  if (*count > 0 && (after < 0 || (!settings.backup && after <= before))) {
    return line.Failure("cannot write the log " + settings.path + ": the entries did not reach the file");
  }
  if (line.Has("trim") && log.Trim() != 1) return line.Failure("cannot trim the log " + settings.path);
  std::printf("wrote %lld entries to %s\n", *count, settings.path.c_str());
  return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr-engine-log-demo", [&] { return Run(argc, argv); });
}
