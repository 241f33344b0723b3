// The 1989 program on memory buffers, through memory streams.

#include <cstdlib>
#include <memory>

#include "lzari_1989.h"

namespace lzari1989 {
namespace {

using Run = int (*)(FILE*, FILE*);

std::vector<uint8_t> OnMemory(Run run, const uint8_t* input, size_t count) {
  // fmemopen refuses a size of 0, so an empty input is an empty temporary
  // file (the encoder takes its length from the end).
  FILE* in = count ? fmemopen(const_cast<uint8_t*>(input), count, "rb") : std::tmpfile();
  if (in == nullptr) return {};
  char* data = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&data, &size);
  if (out == nullptr) {
    std::fclose(in);
    return {};
  }
  run(in, out);
  std::fclose(in);
  std::fclose(out);
  std::vector<uint8_t> bytes(data, data + size);
  std::free(data);
  return bytes;
}

}  // namespace

std::vector<uint8_t> Compress(const uint8_t* input, size_t count) { return OnMemory(Encode, input, count); }

std::vector<uint8_t> Decompress(const uint8_t* input, size_t count, unsigned char tail) {
  static unsigned char ring_tail;  // the program is not reentrant either
  ring_tail = tail;
  return OnMemory([](FILE* in, FILE* out) { return Decode(in, out, ring_tail); }, input, count);
}

}  // namespace lzari1989
