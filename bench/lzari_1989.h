#pragma once
// The LZARI program of 1989, ported faithfully (lzari_1989.cpp): the
// yardstick of the LZARI benchmarks and the cross-check of the library's
// bytes in its tests. Nothing in the suite uses it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace lzari1989 {

// Encodes all of in (a seekable stream: its length is taken first, as the
// program did) to out: the length as 4 bytes little-endian, then the code.
// 0 done, 1 a read or write failed. Not reentrant (the program's globals).
int Encode(FILE* in, FILE* out);
// Decodes in to out. 0 done, 1 fewer than 4 bytes or a write failed.
// tail fills the ring behind the spaces, which the program's globals leave
// zero: a stream that decodes the same with any tail never reads it.
int Decode(FILE* in, FILE* out, unsigned char tail = 0);

// The same on memory, through memory streams: the program's getc and putc
// stay in the loops.
std::vector<uint8_t> Compress(const uint8_t* input, size_t count);
std::vector<uint8_t> Decompress(const uint8_t* input, size_t count, unsigned char tail = 0);

}  // namespace lzari1989
