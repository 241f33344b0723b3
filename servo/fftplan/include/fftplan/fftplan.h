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

// Work memory of the calling thread, aligned like Buffer: kept between
// calls (up to 32 MiB a slot), so that repeated spectra of long rows do not
// fault fresh pages in on every call. A slot serves one Scratch at a time;
// kChirp is the transforms' own.
enum class Slot { kInput = 0, kBins = 1, kChirp = 2 };

class Scratch {
 public:
  Scratch(Slot slot, std::size_t bytes);
  ~Scratch();  // gives memory above the bound back
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  bool ok() const { return data_ != nullptr; }
  double* real() const { return static_cast<double*>(data_); }
  std::complex<double>* complex() const { return static_cast<std::complex<double>*>(data_); }

 private:
  int slot_;
  void* data_ = nullptr;
};

// Bins k = 0 .. n/2 of the n real samples in `in`:
//   X_k = sum_j x_j e^(-2 pi i jk/n), unscaled,
// into out (room for n/2 + 1 values); bin n - k is the conjugate of bin k.
// `in` is left as it was. Both from Buffer or Scratch memory. False for
// n < 1, memory of another alignment, or no memory.
bool RealForward(const double* in, int n, std::complex<double>* out);

// In place on the n values of data (Buffer or Scratch memory):
//   X_k = sum_j x_j e^(sign 2 pi i jk/n), sign -1 or +1, unscaled.
bool ComplexTransform(std::complex<double>* data, int n, int sign);

// A table of n values, filled once per (kind, n) and kept with the plans
// (the window tables of the spectra). Null when memory runs out.
using TableFill = void (*)(double* values, int n);
std::shared_ptr<const std::vector<double>> Table(int kind, int n, TableFill fill);

// Whether lengths like n go through the chirp convolution (for the tests
// and the benchmarks, which measure both roads).
bool UsesChirpConvolution(int n);

}  // namespace fftplan
