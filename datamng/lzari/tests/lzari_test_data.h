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

// Sampled axis data, the benchmark's corpus: a position that creeps, holds
// still for a while and moves again, a small following error and an
// integer column, one line per sample as "   12.345678,  -0.001234,  1234\r\n".
inline Bytes AxisSamples(size_t count) {
  std::mt19937 random(20240601);
  std::string text;
  text.reserve(count + 64);
  double position = 12.345678;
  double step = 0.0;
  int hold = 0;
  int counter = 1234;
  while (text.size() < count) {
    if (hold-- <= 0) {
      hold = static_cast<int>(random() % 400);
      step = (random() % 3 == 0) ? 0.0 : static_cast<double>(random() % 2000) / 1e6;
    }
    position += step;
    const double error = step == 0.0 ? 0.0 : static_cast<double>(static_cast<int>(random() % 2001) - 1000) / 1e6;
    if (random() % 8 == 0) ++counter;
    char line[64];
    std::snprintf(line, sizeof line, "%12.6f,%11.6f,%6d\r\n", position, error, counter);
    text += line;
  }
  text.resize(count);
  return Bytes(text.begin(), text.end());
}

// Settings as an ini file holds them: a section per axis, keys with numbers.
inline Bytes IniText(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  for (int axis = 0; text.size() < count; ++axis) {
    char block[512];
    std::snprintf(block, sizeof block,
                  "[AXIS%d]\r\nName=%c%u\r\nDrive=KVD-%uA\r\nVGN1=%u\r\nVIA1=%u\r\nFilter1=%u.%02u\r\n"
                  "Notch=%u,%u,%u\r\nEnabled=%u\r\n\r\n",
                  axis, "XYZABC"[random() % 6], static_cast<unsigned>(random() % 4 + 1),
                  static_cast<unsigned>(random() % 4 * 10 + 10), static_cast<unsigned>(random() % 5000),
                  static_cast<unsigned>(random() % 3000), static_cast<unsigned>(random() % 100),
                  static_cast<unsigned>(random() % 100), static_cast<unsigned>(random() % 2250),
                  static_cast<unsigned>(random() % 50), static_cast<unsigned>(random() % 30),
                  static_cast<unsigned>(random() % 2));
    text += block;
  }
  text.resize(count);
  return Bytes(text.begin(), text.end());
}

}  // namespace lzaritest
