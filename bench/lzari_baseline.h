#pragma once
// The plain textbook LZARI of 1989 on memory buffers: one bit at a time
// through PutBit/GetBit, int tables, unsigned long arithmetic. It is the
// yardstick of the LZARI benchmark and a cross-check of the library's
// output in its tests; nothing in the suite uses it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzaribench {

// 4-byte little-endian length, then the code bytes.
std::vector<uint8_t> BaselineCompress(const uint8_t* input, size_t count);
// The decoded bytes (no trailing 0); empty when count < 4.
std::vector<uint8_t> BaselineDecompress(const uint8_t* input, size_t count);

}  // namespace lzaribench
