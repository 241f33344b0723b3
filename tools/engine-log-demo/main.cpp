// kyr-engine-log-demo: writes many engine log entries quickly, through the
// same code the atscLog export uses, for the backup and trim checks.
//
//   kyr-engine-log-demo [--backup] [--lines N] [--trim] LOGPATH COUNT
//
// Each entry has N lines (default 1); --backup switches on the backup copy at
// 15,000 entries; --trim runs the trim to 10,000 entries afterwards.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_log.h"
#include "platform/numbers.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: kyr-engine-log-demo [--backup] [--lines N] [--trim] LOGPATH COUNT\n");
  return 2;
}

std::string EntryText(long number, long lines) {
  std::string text = platform::FormatC("demo entry %ld\n", number);
  for (long i = 1; i < lines; ++i) text += platform::FormatC("  continuation %ld of entry %ld\n", i, number);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  tunecmn::LogSettings settings;
  settings.output = true;
  bool trim = false;
  long lines = 1;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--backup") == 0) settings.backup = true;
    else if (std::strcmp(argv[arg], "--trim") == 0) trim = true;
    else if (std::strcmp(argv[arg], "--lines") == 0 && arg + 1 < argc) lines = platform::MsvcAtol(argv[++arg]);
    else return Usage();
  }
  if (argc - arg != 2 || lines < 1 || lines > 100) return Usage();
  settings.path = argv[arg];
  long count = platform::MsvcAtol(argv[arg + 1]);
  if (count < 0 || count > 1000000) return Usage();

  tunecmn::EngineLog log;
  log.Start(settings);  // writes the start line as the first entry
  for (long i = 2; i <= count; ++i)
    if (log.Write(EntryText(i, lines)) != 0) return 1;
  if (trim && log.Trim() != 1) return 1;
  std::printf("wrote %ld entries to %s\n", count, settings.path.c_str());
  return 0;
}
