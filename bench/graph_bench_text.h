#pragma once
// The graph benchmarks' sampled data: a header of `lines` points and
// `columns` channels of period 1 ms, units "mm", then the lines of random
// values in -500 .. 500 written with `format` (the same for a seed).

#include <cstdio>
#include <random>
#include <string>

namespace benchsupport {

inline std::string GraphBenchText(int lines, int columns, const char* format, unsigned seed) {
  std::string t = "1," + std::to_string(lines) + "," + std::to_string(columns) + ",X,1,9,,0,0\n\nnames\n";
  for (int j = 0; j < columns; ++j) t += j ? ",mm" : "mm";
  t += "\n";
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-500.0, 500.0);
  char buffer[64];
  for (int i = 0; i < lines; ++i) {
    for (int j = 0; j < columns; ++j) {
      const int n = std::snprintf(buffer, sizeof buffer, format, value(random));
      if (j) t += ',';
      t.append(buffer, static_cast<std::size_t>(n));
    }
    t += '\n';
  }
  return t;
}

}  // namespace benchsupport
