// lzari-1989 e|d INFILE OUTFILE: the 1989 program's command line, for
// timing whole processes against the lzari tool. Exit 0 done, 1 failure.

#include <cstdio>
#include <cstring>

#include "lzari_1989.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "e") != 0 && std::strcmp(argv[1], "d") != 0)) {
    std::fprintf(stderr, "usage: lzari-1989 e|d INFILE OUTFILE\n");
    return 1;
  }
  FILE* in = std::fopen(argv[2], "rb");
  if (in == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  const int result = argv[1][0] == 'e' ? lzari1989::Encode(in, out) : lzari1989::Decode(in, out);
  std::fclose(in);
  if (std::fclose(out) != 0 || result != 0) {
    std::fprintf(stderr, "lzari-1989: %s failed\n", argv[1][0] == 'e' ? "encoding" : "decoding");
    return 1;
  }
  return 0;
}
