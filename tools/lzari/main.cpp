// lzari c | lzari d [--limit N]: compresses or decompresses standard input
// to standard output in the LZARI stream format. Exit 0 on success, 1 on a
// usage error, 2 when the data cannot be coded.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "Lzari.h"

namespace {

constexpr size_t kMaxInput = UINT32_MAX;  // a stream's length field is 32 bits

int Usage() {
  std::fputs("usage: lzari c | lzari d [--limit N]\n", stderr);
  return 1;
}

int Failed(const char* what) {
  std::fprintf(stderr, "lzari: %s\n", what);
  return 2;
}

bool ReadAll(std::FILE* in, std::vector<uint8_t>* data) {
  uint8_t chunk[1 << 16];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, in);
    if (got > kMaxInput - data->size()) return false;
    data->insert(data->end(), chunk, chunk + got);
    if (got < sizeof chunk) return std::ferror(in) == 0;
  }
}

bool ParseSize(std::string_view text, size_t* value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end;
}

const char* Reason(datamng::LzariError error) {
  switch (error) {
    case datamng::LzariError::kShortInput: return "input too short for an LZARI stream";
    case datamng::LzariError::kOverLimit: return "stored length larger than the limit";
    case datamng::LzariError::kTooLarge: return "input too large";
    case datamng::LzariError::kNoMemory: return "out of memory";
    case datamng::LzariError::kNone: break;
  }
  return "failed";
}

bool WriteAll(const uint8_t* data, size_t size) {
  return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view mode = argv[1];
  size_t limit = datamng::LZARI::kDefaultLimit;
  if (mode == "c") {
    if (argc != 2) return Usage();
  } else if (mode == "d") {
    if (argc == 4 && std::strcmp(argv[2], "--limit") == 0) {
      if (!ParseSize(argv[3], &limit)) return Usage();
    } else if (argc != 2) {
      return Usage();
    }
  } else {
    return Usage();
  }

  std::vector<uint8_t> input;
  if (!ReadAll(stdin, &input)) return Failed("cannot read standard input");
  datamng::LZARI coder;
  size_t length = 0;
  const uint8_t* output = mode == "c"
                              ? coder.Compress(input.data(), input.size(), &length)
                              : coder.Decompress(input.data(), input.size(), &length, limit);
  if (output == nullptr) return Failed(Reason(coder.LastError()));
  if (mode == "d") --length;  // the library appends one 0 byte
  if (!WriteAll(output, length)) return Failed("cannot write standard output");
  return 0;
}
