// The 1989 program on memory buffers, through memory streams.

#include <cstdlib>
#include <memory>

#include "lzari_1989.h"

namespace lzari1989 {
namespace {

using Run = int (*)(FILE*, FILE*);

std::vector<uint8_t> OnMemory(Run run, const uint8_t* input, size_t count) {
  static const uint8_t kEmpty = 0;
  // fmemopen refuses a size of 0; an empty input is one byte of which none is read.
  FILE* in = fmemopen(const_cast<uint8_t*>(count ? input : &kEmpty), count ? count : 1, "rb");
  if (in == nullptr) return {};
  if (count == 0) std::fgetc(in);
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

std::vector<uint8_t> Decompress(const uint8_t* input, size_t count) { return OnMemory(Decode, input, count); }

}  // namespace lzari1989
