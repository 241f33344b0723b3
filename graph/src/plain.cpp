// Conversions without a period: weighted difference, offset, wrap-around
// and single bits.

#include <cmath>

#include "CURVCALC32/curvcalc.h"
#include "period.h"

using namespace curvcalc;

extern "C" {

int grphConvertDifference(const double* x, const double* y, int n, double a, double b, double* out,
                          int* count) {
  if (!x || !y || !out || !count) return GRPH_BAD_ARGUMENT;
  const int m = CountLess(n, 0);
  for (int i = 0; i < m; ++i) out[i] = a * x[i] - b * y[i];
  *count = m;
  return GRPH_OK;
}

// The graph view passes the curve's first value as c and one array as x and out.
int grphConvertOffset(const double* x, int n, double c, double* out) {
  if (!x || !out) return GRPH_BAD_ARGUMENT;
  for (int i = 0; i < n; ++i) out[i] = x[i] - c;
  return GRPH_OK;
}

int grphConvertLoopBack(const double* x, int n, double length, double* out, int* count) {
  if (!x || !out || !count) return GRPH_BAD_ARGUMENT;
  if (!(length > 0.001 && length < 100000.0)) return GRPH_BAD_ARGUMENT;
  const int m = CountLess(n, 0);
  for (int i = 0; i < m; ++i) out[i] = std::fmod(x[i], length);
  *count = m;
  return GRPH_OK;
}

// Bit 32 reads bit 0 (the shift is taken modulo 32).
int grphConvertBit(const uint32_t* words, int n, int bit, uint32_t* out, int* count) {
  if (!words || !out || !count || bit < 0 || bit > 32) return GRPH_BAD_ARGUMENT;
  const int m = CountLess(n, 0);
  for (int i = 0; i < m; ++i) out[i] = (words[i] >> (bit % 32)) & 1u;
  *count = m;
  return GRPH_OK;
}

}  // extern "C"
