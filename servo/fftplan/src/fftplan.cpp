#include "fftplan/fftplan.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>

namespace fftplan {

template <class T>
Buffer<T>::Buffer(std::size_t count) {
  data_ = static_cast<T*>(fftw_malloc(std::max<std::size_t>(count, 1) * sizeof(T)));
  if (data_) size_ = count;
}

template <class T>
Buffer<T>::~Buffer() {
  fftw_free(data_);
}

template class Buffer<double>;
template class Buffer<std::complex<double>>;

namespace {

constexpr std::size_t kKeptScratchBytes = std::size_t{32} << 20;

struct ThreadScratch {
  struct Held {
    void* data = nullptr;
    std::size_t bytes = 0;
  };
  Held slots[3];
  ~ThreadScratch() {
    for (Held& held : slots) fftw_free(held.data);
  }
};

ThreadScratch& Mine() {
  thread_local ThreadScratch scratch;
  return scratch;
}

}  // namespace

Scratch::Scratch(Slot slot, std::size_t bytes) : slot_(static_cast<int>(slot)) {
  auto& held = Mine().slots[slot_];
  bytes = std::max<std::size_t>(bytes, 16);
  if (held.bytes < bytes) {
    fftw_free(held.data);
    held.data = fftw_malloc(bytes);
    held.bytes = held.data ? bytes : 0;
  }
  data_ = held.data;
}

Scratch::~Scratch() {
  auto& held = Mine().slots[slot_];
  if (held.bytes <= kKeptScratchBytes) return;
  fftw_free(held.data);
  held = {};
}

namespace {

using Complex = std::complex<double>;

// What the cache keeps at most: plans, chirps and tables of recent lengths.
// A spectrum of 2^20 samples keeps about 40 MiB; one of 1,000,003 (through
// the chirp convolution) about 110 MiB.
constexpr std::size_t kMaxKeptBytes = std::size_t{512} << 20;
constexpr std::size_t kMaxKeptEntries = 64;

// FFTW's planner shares tables between plans and is not thread-safe: every
// plan is made and destroyed under this lock. FFTW's own planner lock is
// installed too, because both math libraries carry this code with a lock of
// their own and may plan at the same time.
// Both are kept until the process ends (never destroyed at exit, where the
// order of static destructors would otherwise decide which goes first).
std::mutex& PlannerLock() {
  static std::mutex* const lock = [] {
    fftw_make_planner_thread_safe();
    return new std::mutex;
  }();
  return *lock;
}

struct Plan {
  fftw_plan plan = nullptr;
  ~Plan() {
    if (!plan) return;
    const std::lock_guard<std::mutex> hold(PlannerLock());
    fftw_destroy_plan(plan);
  }
};

// Bluestein's chirp convolution for n points, bins 0 .. last:
//   X_k = conj(w_k) sum_j (x_j conj(w_j)) w_(k-j),  w_t = e^(i pi t^2/n),
// a cyclic convolution of length m >= n + last (no bin wraps onto another),
// m a length FFTW runs at full speed (SmoothLength).
struct Chirp {
  int n = 0;
  int last = 0;
  int m = 0;
  std::unique_ptr<ComplexBuffer> w;         // w_j, j = 0 .. n-1
  std::unique_ptr<ComplexBuffer> spectrum;  // transform of the w_t row, divided by m
  std::shared_ptr<const Plan> forward;      // in place on m values
  std::shared_ptr<const Plan> backward;
};

enum class Kind { kReal, kComplex, kChirp, kTable };

struct Key {
  Kind kind;
  int sub;  // sign, last bin or table kind
  int n;
  bool operator==(const Key&) const = default;
};

class Cache {
 public:
  // The kept value of key, made by make() (which returns it and its bytes)
  // when missing. Runs under the cache lock, so a value is made once.
  template <class T, class Make>
  std::shared_ptr<const T> Get(const Key& key, Make make) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    ++clock_;
    for (Entry& entry : entries_) {
      if (entry.key == key) {
        entry.used = clock_;
        return std::static_pointer_cast<const T>(entry.value);
      }
    }
    std::size_t bytes = 0;
    std::shared_ptr<const T> value = make(&bytes);
    if (!value || bytes > kMaxKeptBytes) return value;  // too large to keep: made again next time
    entries_.push_back({key, value, bytes, clock_});
    kept_ += bytes;
    Trim();
    return value;
  }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<const void> value;
    std::size_t bytes;
    std::uint64_t used;
  };

  // Drops the least recently used values beyond the bounds; a value still in
  // use by a transform lives on until that transform ends.
  void Trim() {
    while (entries_.size() > 1 && (kept_ > kMaxKeptBytes || entries_.size() > kMaxKeptEntries)) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.used < b.used; });
      kept_ -= oldest->bytes;
      entries_.erase(oldest);
    }
  }

  std::recursive_mutex lock_;  // a chirp asks for its plans while it is made
  std::vector<Entry> entries_;
  std::size_t kept_ = 0;
  std::uint64_t clock_ = 0;
};

Cache& Kept() {
  static Cache* const cache = new Cache;
  return *cache;
}

std::shared_ptr<const Plan> MakePlan(std::size_t* bytes, int n, bool real, int sign) {
  RealBuffer in(real ? n : 0);
  ComplexBuffer out(real ? n / 2 + 1 : n);
  if (!in.data() || !out.data()) return nullptr;
  auto plan = std::make_shared<Plan>();
  {
    const std::lock_guard<std::mutex> hold(PlannerLock());
    auto* complex = reinterpret_cast<fftw_complex*>(out.data());
    plan->plan = real ? fftw_plan_dft_r2c_1d(n, in.data(), complex, FFTW_ESTIMATE)
                      : fftw_plan_dft_1d(n, complex, complex, sign < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
  }
  if (!plan->plan) return nullptr;
  *bytes = 16 * static_cast<std::size_t>(n);  // about what FFTW keeps for its twiddles
  return plan;
}

// r2c from in to out, not in place.
std::shared_ptr<const Plan> RealPlan(int n) {
  return Kept().Get<Plan>({Kind::kReal, 0, n}, [n](std::size_t* bytes) { return MakePlan(bytes, n, true, -1); });
}

// c2c in place.
std::shared_ptr<const Plan> ComplexPlan(int n, int sign) {
  return Kept().Get<Plan>({Kind::kComplex, sign, n},
                          [n, sign](std::size_t* bytes) { return MakePlan(bytes, n, false, sign); });
}

int LargestPrimeFactor(int n) {
  int largest = 1;
  for (int p = 2; static_cast<long long>(p) * p <= n; ++p) {
    while (n % p == 0) {
      largest = p;
      n /= p;
    }
  }
  return n > 1 ? std::max(largest, n) : largest;
}

// The convolution length for at least `target` points: the smallest with no
// prime factor above 5 and, for long ones, at least 2^8 among its factors
// (lengths like 5^4 7^4 run at half the speed of 2^12 3 5^3 in FFTW).
int SmoothLength(long long target) {
  const long long step = target > 4096 ? 256 : 1;
  for (long long m = (target + step - 1) / step * step;; m += step) {
    long long rest = m;
    for (const int p : {2, 3, 5}) {
      while (rest % p == 0) rest /= p;
    }
    if (rest == 1) return static_cast<int>(m);
  }
}

void Multiply(Complex* a, const Complex* b, std::size_t count) {
  // Written out: the library operator would call into the NaN-checking
  // helper for every product.
  for (std::size_t i = 0; i < count; ++i) {
    const double re = a[i].real() * b[i].real() - a[i].imag() * b[i].imag();
    const double im = a[i].real() * b[i].imag() + a[i].imag() * b[i].real();
    a[i] = {re, im};
  }
}

std::shared_ptr<const Chirp> MakeChirp(std::size_t* bytes, int n, int last) {
  auto chirp = std::make_shared<Chirp>();
  chirp->n = n;
  chirp->last = last;
  chirp->m = SmoothLength(static_cast<long long>(n) + last);
  const int m = chirp->m;
  chirp->w = std::make_unique<ComplexBuffer>(n);
  chirp->spectrum = std::make_unique<ComplexBuffer>(m);
  chirp->forward = ComplexPlan(m, -1);
  chirp->backward = ComplexPlan(m, +1);
  ComplexBuffer& w = *chirp->w;
  ComplexBuffer& b = *chirp->spectrum;
  if (!w.data() || !b.data() || !chirp->forward || !chirp->backward) return nullptr;
  // t^2 taken modulo 2n first, so that the angle stays exact for long rows.
  const unsigned long long period = 2ULL * static_cast<unsigned>(n);
  for (int t = 0; t < n; ++t) {
    const unsigned long long square = static_cast<unsigned long long>(t) * static_cast<unsigned>(t) % period;
    const double angle = M_PI * static_cast<double>(square) / n;
    w[t] = {std::cos(angle), std::sin(angle)};
  }
  std::fill(b.data(), b.data() + m, Complex(0.0, 0.0));
  for (int t = 0; t <= last; ++t) b[t] = w[t];
  for (int t = 1; t < n; ++t) b[m - t] = w[t];
  auto* row = reinterpret_cast<fftw_complex*>(b.data());
  fftw_execute_dft(chirp->forward->plan, row, row);
  for (int t = 0; t < m; ++t) b[t] /= m;
  *bytes = 16 * (static_cast<std::size_t>(n) + m);
  return chirp;
}

std::shared_ptr<const Chirp> ChirpOf(int n, int last) {
  return Kept().Get<Chirp>({Kind::kChirp, last, n},
                           [n, last](std::size_t* bytes) { return MakeChirp(bytes, n, last); });
}

// Bins 0 .. last of the forward transform of x_j = input(j), stored through
// store(k, X_k).
template <class Input, class Store>
bool ChirpForward(int n, int last, Input input, Store store) {
  const auto chirp = ChirpOf(n, last);
  if (!chirp) return false;
  const int m = chirp->m;
  const ComplexBuffer& w = *chirp->w;
  const Scratch scratch(Slot::kChirp, sizeof(Complex) * static_cast<std::size_t>(m));
  if (!scratch.ok()) return false;
  Complex* work = scratch.complex();
  for (int j = 0; j < n; ++j) {
    const Complex x = input(j);
    work[j] = {x.real() * w[j].real() + x.imag() * w[j].imag(), x.imag() * w[j].real() - x.real() * w[j].imag()};
  }
  std::fill(work + n, work + m, Complex(0.0, 0.0));
  auto* row = reinterpret_cast<fftw_complex*>(work);
  fftw_execute_dft(chirp->forward->plan, row, row);
  Multiply(work, chirp->spectrum->data(), static_cast<std::size_t>(m));
  fftw_execute_dft(chirp->backward->plan, row, row);
  for (int k = 0; k <= last; ++k) {
    const Complex c = work[k];
    store(k, Complex(c.real() * w[k].real() + c.imag() * w[k].imag(), c.imag() * w[k].real() - c.real() * w[k].imag()));
  }
  return true;
}

// Lengths from here on with a prime factor above this are faster by the
// chirp convolution than by FFTW's prime-length algorithms.
constexpr int kChirpFrom = 512;
constexpr int kChirpPrimeAbove = 50;

}  // namespace

bool UsesChirpConvolution(int n) { return n >= kChirpFrom && LargestPrimeFactor(n) > kChirpPrimeAbove; }

namespace {

// Kept plans were made on fftw_malloc memory and run only on memory of the
// same alignment.
bool Aligned(const void* p) { return fftw_alignment_of(static_cast<double*>(const_cast<void*>(p))) == 0; }

}  // namespace

bool RealForward(const double* in, int n, Complex* out) {
  if (n < 1 || !in || !out || !Aligned(in) || !Aligned(out)) return false;
  try {
    if (UsesChirpConvolution(n)) {
      return ChirpForward(
          n, n / 2, [in](int j) { return Complex(in[j], 0.0); }, [out](int k, Complex x) { out[k] = x; });
    }
    const auto plan = RealPlan(n);
    if (!plan) return false;
    fftw_execute_dft_r2c(plan->plan, const_cast<double*>(in), reinterpret_cast<fftw_complex*>(out));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ComplexTransform(Complex* data, int n, int sign) {
  if (n < 1 || !data || !Aligned(data) || (sign != -1 && sign != 1)) return false;
  try {
    if (UsesChirpConvolution(n)) {
      // The inverse is the conjugate of the forward transform of the conjugates.
      const double s = -sign;
      return ChirpForward(
          n, n - 1, [data, s](int j) { return Complex(data[j].real(), s * data[j].imag()); },
          [data, s](int k, Complex v) { data[k] = Complex(v.real(), s * v.imag()); });
    }
    const auto plan = ComplexPlan(n, sign);
    if (!plan) return false;
    auto* row = reinterpret_cast<fftw_complex*>(data);
    fftw_execute_dft(plan->plan, row, row);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::shared_ptr<const std::vector<double>> Table(int kind, int n, TableFill fill) {
  if (n < 0 || !fill) return nullptr;
  try {
    return Kept().Get<std::vector<double>>({Kind::kTable, kind, n}, [n, fill](std::size_t* bytes) {
      auto values = std::make_shared<std::vector<double>>(static_cast<std::size_t>(n));
      fill(values->data(), n);
      *bytes = sizeof(double) * static_cast<std::size_t>(n);
      return values;
    });
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace fftplan
