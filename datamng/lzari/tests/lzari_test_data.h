#pragma once
// Inputs of the LZARI tests, made by seeded generators.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace lzaritest {

using Bytes = std::vector<uint8_t>;

inline Bytes RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Sampling-data text as the project streams hold it: columns of numbers.
inline Bytes SamplingText(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  double position = 12.0;
  while (text.size() < count) {
    char line[64];
    position += static_cast<double>(random() % 200) / 100000.0;
    std::snprintf(line, sizeof line, "%12.6f,%11.6f,%6u\r\n", position,
                  static_cast<double>(static_cast<int>(random() % 4000) - 2000) / 1e6,
                  static_cast<unsigned>(random() % 3000));
    text += line;
  }
  text.resize(count);
  return Bytes(text.begin(), text.end());
}

}  // namespace lzaritest
