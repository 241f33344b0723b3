#include <cmath>
#include <vector>

#include "buffer.h"
#include "fft.h"

namespace kvoservo {

namespace {

bool is_power_of_two(unsigned n) { return n != 0 && (n & (n - 1)) == 0; }

// Radix-2 decimation in time: bit-reversed order, then log2(n) butterfly
// stages with twiddles e^(sign i 2 pi k / n).
void radix2(double* re, double* im, unsigned n, double sign) {
  for (unsigned i = 1, j = 0; i < n; ++i) {
    unsigned bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  std::vector<double> c(n / 2);
  std::vector<double> s(n / 2);
  for (unsigned k = 0; k < n / 2; ++k) {
    const double a = 2.0 * M_PI * k / n;
    c[k] = std::cos(a);
    s[k] = sign * std::sin(a);
  }
  for (unsigned len = 2; len <= n; len <<= 1) {
    const unsigned half = len / 2;
    const unsigned step = n / len;
    for (unsigned start = 0; start < n; start += len) {
      for (unsigned k = 0; k < half; ++k) {
        const double wr = c[k * step];
        const double wi = s[k * step];
        const unsigned a = start + k;
        const unsigned b = a + half;
        const double tr = re[b] * wr - im[b] * wi;
        const double ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

// Any length: every bin summed directly, twiddles read from one table by jk mod n.
void direct_dft(double* re, double* im, unsigned n) {
  std::vector<double> c(n);
  std::vector<double> s(n);
  for (unsigned k = 0; k < n; ++k) {
    const double a = 2.0 * M_PI * k / n;
    c[k] = std::cos(a);
    s[k] = -std::sin(a);
  }
  std::vector<double> out_re(n, 0.0);
  std::vector<double> out_im(n, 0.0);
  for (unsigned k = 0; k < n; ++k) {
    unsigned long long index = 0;
    for (unsigned j = 0; j < n; ++j, index += k) {
      const unsigned t = static_cast<unsigned>(index % n);
      out_re[k] += re[j] * c[t] - im[j] * s[t];
      out_im[k] += re[j] * s[t] + im[j] * c[t];
    }
  }
  std::copy(out_re.begin(), out_re.end(), re);
  std::copy(out_im.begin(), out_im.end(), im);
}

}  // namespace

int fft_core(double* re, double* im, int n) {
  if (n == 0) return 8;
  if (n < 0) {
    unsigned m = 1;
    while (m * 2 <= static_cast<unsigned>(-static_cast<long long>(n))) m *= 2;
    radix2(re, im, m, 1.0);
    return 0;
  }
  const unsigned count = static_cast<unsigned>(n);
  if (is_power_of_two(count)) {
    radix2(re, im, count, -1.0);
  } else {
    direct_dft(re, im, count);
  }
  for (unsigned i = 0; i < count; ++i) {
    re[i] /= n;
    im[i] /= n;
  }
  return 0;
}

int remove_mean(double* out, const double* x) {
  Shape s;
  if (const int rc = get_shape(x, &s)) return rc;
  if (s.cls != kRow && s.cls != kColumn) return 10;
  const int n = s.r * s.c;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += x[2 + i];
  const double mean = sum / n;
  out[0] = x[0];
  out[1] = x[1];
  for (int i = 0; i < n; ++i) out[2 + i] = x[2 + i] - mean;
  return 0;
}

}  // namespace kvoservo
