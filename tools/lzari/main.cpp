// lzari c | lzari d [--limit N]: compresses or decompresses standard input
// to standard output in the LZARI stream format. Exit 0 done, 1 the data
// cannot be coded (a stream that is damaged, cut short or over the limit),
// 2 a wrong command line.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Lzari.h"
#include "cli/command_line.h"

namespace {

constexpr size_t kMaxInput = UINT32_MAX;  // a stream's length field is 32 bits

// Reads all of standard input; an errno value on failure (EFBIG when too large).
int ReadAll(std::FILE* in, std::vector<uint8_t>* data) {
  uint8_t chunk[1 << 16];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, in);
    if (got > kMaxInput - data->size()) return EFBIG;
    data->insert(data->end(), chunk, chunk + got);
    if (got < sizeof chunk) return std::ferror(in) ? (errno ? errno : EIO) : 0;
  }
}

const char* Reason(datamng::LzariError error) {
  switch (error) {
    case datamng::LzariError::kShortInput: return "too short for an LZARI stream (no length)";
    case datamng::LzariError::kOverLimit: return "the stored length is larger than the limit";
    case datamng::LzariError::kTruncated: return "damaged: the stream ends before its stored length is decoded";
    case datamng::LzariError::kTooLarge: return "too large for an LZARI stream";
    case datamng::LzariError::kNoMemory: return "not enough memory";
    case datamng::LzariError::kNone: break;
  }
  return "cannot be coded";
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLine line({"lzari", "lzari c\nlzari d [--limit N]",
                         "c compresses standard input to standard output, d decompresses it."},
                        {{"limit", "N", "largest decoded length d accepts (default 64 MiB)"}});
  if (auto exit = line.Parse(argc, argv)) return *exit;
  const auto& args = line.Positionals();
  if (args.size() != 1 || (args[0] != "c" && args[0] != "d")) {
    return line.UsageError(args.empty() ? "a mode is needed: c or d"
                                        : "unknown mode or extra argument '" + args.back() + "'");
  }
  const bool compress = args[0] == "c";
  if (compress && line.Has("limit")) return line.UsageError("option '--limit' is for d only");
  const auto limit = line.Integer("limit", static_cast<long long>(datamng::LZARI::kDefaultLimit), 0,
                                  static_cast<long long>(kMaxInput));
  if (!limit) return cli::kExitUsage;

  std::vector<uint8_t> input;
  if (const int error = ReadAll(stdin, &input)) {
    return line.Failure("cannot read standard input: " + cli::SystemErrorText(error));
  }
  datamng::LZARI coder;
  size_t length = 0;
  const uint8_t* output = compress ? coder.Compress(input.data(), input.size(), &length)
                                   : coder.Decompress(input.data(), input.size(), &length,
                                                      static_cast<size_t>(*limit));
  if (output == nullptr) return line.Failure(std::string("standard input: ") + Reason(coder.LastError()));
  if (!compress) --length;  // the library appends one 0 byte
  if (std::fwrite(output, 1, length, stdout) != length || std::fflush(stdout) != 0) {
    return line.Failure("cannot write standard output: " + cli::SystemErrorText(errno));
  }
  return cli::kExitOk;
}
