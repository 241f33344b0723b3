// lzari c | lzari d [--limit N]: compresses or decompresses standard input
// to standard output in the LZARI stream format, streaming in blocks. Exit
// 0 done, 1 the data cannot be coded (a stream that is damaged, cut short or
// over the limit) or read or written, 2 a wrong command line.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "Lzari.h"
#include "LzariFiles.h"
#include "cli/command_line.h"

namespace {

const char* Reason(datamng::LzariError error) {
  switch (error) {
    case datamng::LzariError::kShortInput: return "too short for an LZARI stream (no length)";
    case datamng::LzariError::kOverLimit: return "the stored length is larger than the limit";
    case datamng::LzariError::kTruncated: return "damaged: the stream ends before its stored length is decoded";
    case datamng::LzariError::kTooLarge: return "too large for an LZARI stream (4 GiB at most)";
    case datamng::LzariError::kNoMemory: return "not enough memory";
    case datamng::LzariError::kLengthMismatch: return "it changed its length while it was read";
    case datamng::LzariError::kReadFailed:
    case datamng::LzariError::kWriteFailed:
    case datamng::LzariError::kNone: break;
  }
  return "cannot be coded";
}

int Run(int argc, char** argv) {
  cli::CommandLine line({"lzari", "lzari c\nlzari d [--limit N]",
                         "c compresses standard input to standard output, d decompresses it;\n"
                         "both stream in blocks, whatever the length.",
                         {{"TMPDIR", "c: where input from a pipe is kept while it is measured (default /tmp)"}}},
                        {{"limit", "N", "largest decoded length d accepts (default 4294967295, the most a stream holds)"}});
  if (auto exit = line.Parse(argc, argv)) return *exit;
  const auto& args = line.Positionals();
  if (args.size() != 1 || (args[0] != "c" && args[0] != "d")) {
    return line.UsageError(args.empty() ? "a mode is needed: c or d"
                                        : "unknown mode or extra argument '" + args.back() + "'");
  }
  const bool compress = args[0] == "c";
  if (compress && line.Has("limit")) return line.UsageError("option '--limit' is for d only");
  const auto limit = line.Integer("limit", UINT32_MAX, 0, UINT32_MAX);
  if (!limit) return cli::kExitUsage;

  datamng::LzariFileSource in(STDIN_FILENO);
  datamng::LzariFileSink out(STDOUT_FILENO);
  // A decode that fails leaves a regular output file as it found it; into a
  // pipe, the blocks decoded before the damage have gone out.
  const off_t out_start = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  datamng::LZARI coder;
  datamng::LzariError error;
  if (compress) {
    // The length comes first: a regular file's is known; anything else is
    // copied into an unnamed temporary file first.
    uint64_t length = 0;
    if (const int failure = in.MeasureOrSpool(&length)) {
      return line.Failure("cannot read standard input: " + cli::SystemErrorText(failure));
    }
    error = coder.CompressStream(in, length, out);
  } else {
    error = coder.DecompressStream(in, out, static_cast<uint64_t>(*limit));
    if (error != datamng::LzariError::kNone && out_start >= 0) {
      struct stat st;
      if (fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(STDOUT_FILENO, out_start) != 0) {
        // Nothing more to do: the failure below is reported either way.
      }
    }
  }
  switch (error) {
    case datamng::LzariError::kNone: return cli::kExitOk;
    case datamng::LzariError::kReadFailed:
      return line.Failure("cannot read standard input: " + cli::SystemErrorText(in.Error()));
    case datamng::LzariError::kWriteFailed:
      return line.Failure("cannot write standard output: " + cli::SystemErrorText(out.Error()));
    default: return line.Failure(std::string("standard input: ") + Reason(error));
  }
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("lzari", [&] { return Run(argc, argv); });
}
