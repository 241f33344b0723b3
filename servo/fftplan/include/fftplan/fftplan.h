#pragma once
// Discrete Fourier transforms of the servo and curve math libraries, on
// FFTW3. A plan is made once per length and kind and kept (the kept plans
// and tables are bounded in memory, the least recently used go first);
// plans are created and destroyed under one lock and executed through
// FFTW's new-array interface, so any number of threads may transform at
// once. Every length n > 0 costs O(n log n): lengths with a large prime
// factor, where FFTW's own algorithms are slow, go through Bluestein's
// chirp convolution on a smooth length.

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace fftplan {

// Memory aligned as FFTW wants it (fftw_malloc). The transforms take only
// these buffers, so a kept plan always meets the alignment it was made for.
// data() is null when the memory could not be had.
template <class T>
class Buffer {
 public:
  explicit Buffer(std::size_t count);
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  T* data() const { return data_; }
  T& operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return size_; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

using RealBuffer = Buffer<double>;
using ComplexBuffer = Buffer<std::complex<double>>;

// Bins k = 0 .. n/2 of the n real samples in `in`:
//   X_k = sum_j x_j e^(-2 pi i jk/n), unscaled,
// into out (at least n/2 + 1 values); bin n - k is the conjugate of bin k.
// `in` is left as it was. False for n < 1, short buffers or no memory.
bool RealForward(const RealBuffer& in, int n, ComplexBuffer* out);

// In place on the first n values of data:
//   X_k = sum_j x_j e^(sign 2 pi i jk/n), sign -1 or +1, unscaled.
bool ComplexTransform(ComplexBuffer* data, int n, int sign);

// A table of n values, filled once per (kind, n) and kept with the plans
// (the window tables of the spectra). Null when memory runs out.
using TableFill = void (*)(double* values, int n);
std::shared_ptr<const std::vector<double>> Table(int kind, int n, TableFill fill);

// Whether lengths like n go through the chirp convolution (for the tests
// and the benchmarks, which measure both roads).
bool UsesChirpConvolution(int n);

}  // namespace fftplan
