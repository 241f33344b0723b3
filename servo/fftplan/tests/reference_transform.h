#pragma once
// The transforms the spectra ran on before FFTW, kept as the tests'
// reference: the radix-2 decimation in time for powers of two (twiddles
// cos(2 pi k/n) and sin(2 pi k/n) from one table, every value divided by n)
// and the direct sum for any length (twiddles indexed by jk mod n).

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace fftreference {

// Forward, scaled by 1/n, in place; n a power of two.
inline void Radix2(std::vector<double>& re, std::vector<double>& im) {
  const unsigned n = static_cast<unsigned>(re.size());
  for (unsigned i = 1, j = 0; i < n; ++i) {
    unsigned bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  std::vector<double> c(n / 2), s(n / 2);
  for (unsigned k = 0; k < n / 2; ++k) {
    c[k] = std::cos(2.0 * M_PI * k / n);
    s[k] = -std::sin(2.0 * M_PI * k / n);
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
  for (unsigned i = 0; i < n; ++i) {
    re[i] /= n;
    im[i] /= n;
  }
}

// Bin k of the forward transform of the real x, scaled by 1/n.
inline std::complex<double> DirectBin(const std::vector<double>& x, long long k) {
  const long long n = static_cast<long long>(x.size());
  std::complex<double> sum = 0.0;
  for (long long j = 0; j < n; ++j) sum += x[j] * std::polar(1.0, -2.0 * M_PI * static_cast<double>(j * k % n) / n);
  return sum / static_cast<double>(n);
}

inline bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// |X_k| (scaled by 1/n) of the real x at the given bins: from the radix-2
// transform for powers of two, else from direct sums.
inline std::vector<double> Magnitudes(const std::vector<double>& x, const std::vector<int>& bins) {
  std::vector<double> out;
  if (IsPowerOfTwo(x.size())) {
    std::vector<double> re = x, im(x.size(), 0.0);
    Radix2(re, im);
    for (const int k : bins) out.push_back(std::hypot(re[k], im[k]));
  } else {
    for (const int k : bins) out.push_back(std::abs(DirectBin(x, k)));
  }
  return out;
}

// The bins a test compares: all of them, or for long rows that are no power
// of two (a direct sum per bin) the ends, the middle and a seeded spread.
inline std::vector<int> BinsToCheck(int n) {
  std::vector<int> bins;
  if (n <= 4096 || IsPowerOfTwo(static_cast<std::size_t>(n))) {
    for (int k = 0; k < n; ++k) bins.push_back(k);
    return bins;
  }
  bins = {0, 1, 2, n / 2, n - 2, n - 1};
  unsigned state = 12345;
  for (int i = 0; i < 24; ++i) {
    state = state * 1103515245u + 12345u;
    bins.push_back(static_cast<int>(state % static_cast<unsigned>(n)));
  }
  return bins;
}

}  // namespace fftreference
