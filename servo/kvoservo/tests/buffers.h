#pragma once
// Small helpers of the KVOSERVO tests: buffers with room to spare and
// comparisons of the doubles a routine wrote.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvotest {

constexpr double kUnwritten = -12345.0;

// A buffer holding the given doubles, padded with a marker that shows
// whether a routine wrote past what it was meant to.
inline std::vector<double> Buf(std::vector<double> values, std::size_t room = 64) {
  values.resize(values.size() + room, kUnwritten);
  return values;
}

// A real row vector buffer [1, n, values...], padded like Buf.
inline std::vector<double> Row(const std::vector<double>& values, std::size_t room = 64) {
  std::vector<double> b = {1, static_cast<double>(values.size())};
  b.insert(b.end(), values.begin(), values.end());
  return Buf(b, room);
}

inline std::vector<double> Out(std::size_t room = 256) { return std::vector<double>(room, kUnwritten); }

// The first expected.size() doubles of actual agree within tol (absolute, and relative above 1).
inline ::testing::AssertionResult Near(const std::vector<double>& actual,
                                       const std::vector<double>& expected, double tol = 1e-12) {
  if (actual.size() < expected.size()) return ::testing::AssertionFailure() << "buffer too short";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const double scale = std::max(1.0, std::fabs(expected[i]));
    if (!(std::fabs(actual[i] - expected[i]) <= tol * scale)) {
      return ::testing::AssertionFailure()
             << "element " << i << ": " << actual[i] << " != " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kvotest
